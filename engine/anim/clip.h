#pragma once
// Animation clips as data: keyed moves of position, scale, rotation and opacity, sampled with
// linear interpolation and held at the first and last keys.
//
// In a scene file a clip reads
//   {"name": "Show", "length": 0.5, "loop": false,
//    "tracks": [{"scale": [[0, 0, 0, 1], [0.5, 1, 1, 1]]},
//               {"target": "Panel/Title", "position": [[0, 0, 40, 0], [0.5, 0, 0, 0]],
//                "opacity": [[0, 0], [0.5, 1]]}]}
// A track moves the animated object, or the child at its "target" path below it. Position keys
// are [t, x, y, z]: the local position, or for an interface object (one with a UiRect) the
// rectangle's position in reference pixels (x, y). Scale keys are [t, x, y, z], rotation keys
// [t, x, y, z] in Euler degrees, opacity keys [t, a]: the alpha of the object's image and label.
// A clip without a length lasts until its last key.
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace sc {

// A key of a three-value track.
struct VecKey {
  float t = 0;
  Vec3 v{0, 0, 0};
};
// A key of a one-value track.
struct ScalarKey {
  float t = 0;
  float v = 0;
};

// Keys are written as arrays: [t, x, y, z] and [t, a].
template <>
struct FieldCodec<VecKey> {
  static bool read(VecKey& out, const json::Value& v, LoadContext& ctx);
};
template <>
struct FieldCodec<ScalarKey> {
  static bool read(ScalarKey& out, const json::Value& v, LoadContext& ctx);
};

// The keyed properties of one object.
struct AnimTrack {
  std::string target;  // a child path below the animated object; empty: the object itself
  std::vector<VecKey> position, scale, rotation;
  std::vector<ScalarKey> opacity;

  // Field names in scene data.
  static void describe(RecordBuilder<AnimTrack>& b) {
    b.field("target", &AnimTrack::target)
        .field("position", &AnimTrack::position)
        .field("scale", &AnimTrack::scale)
        .field("rotation", &AnimTrack::rotation)
        .field("opacity", &AnimTrack::opacity);
  }
};

// A named set of tracks played together.
struct AnimClip {
  std::string name;
  float length = 0;  // seconds; 0: until the last key
  bool loop = false;
  std::vector<AnimTrack> tracks;

  // Field names in scene data.
  static void describe(RecordBuilder<AnimClip>& b) {
    b.field("name", &AnimClip::name)
        .field("length", &AnimClip::length)
        .field("loop", &AnimClip::loop)
        .field("tracks", &AnimClip::tracks);
  }
  // The playing time in seconds.
  float duration() const;
  // Puts every track's keys in time order (data may list them in any order).
  void sort_keys();
};

// A track value at time t (linear between keys, held outside them; zero without keys).
Vec3 sample_keys(const std::vector<VecKey>& keys, float t);
float sample_keys(const std::vector<ScalarKey>& keys, float t);

// One animated property of one object.
struct PoseValue {
  enum Prop { kPosition, kScale, kRotation, kOpacity };
  Object* target = nullptr;  // null: the track's target path names nothing
  Prop prop = kPosition;
  Vec3 v{0, 0, 0};           // position or scale
  Quat q{1, 0, 0, 0};        // rotation
  float a = 1;               // opacity
};
using Pose = std::vector<PoseValue>;

// The clip's values at time t for the objects below `root`, in track order.
Pose sample_clip(const AnimClip& clip, Object* root, float t);
// The same properties as they stand now on their objects.
Pose current_pose(const Pose& like);
// Part way from a to b (w from 0 to 1); both must come from the same clip.
Pose blend_poses(const Pose& a, const Pose& b, float w);
// Sets the values on their objects.
void apply_pose(const Pose& pose);

// Where a clip is in its playing: shared by the animation components.
struct ClipCursor {
  int clip = -1;  // index into the component's clips; -1: none
  float time = 0;
  bool playing = false;

  // Moves on by dt seconds: loops wrap, others stop at their end (or at 0 going backwards).
  void advance(const AnimClip& c, float dt);
  // Time as a fraction of the clip: 0 to 1, wrapping for loops.
  float normalized(const AnimClip& c) const;
};

}  // namespace sc
