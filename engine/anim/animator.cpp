/*
 * Moves a cursor through keyframed clips and writes the sampled poses to an object and its
 * children. In both components awake sorts the keys, on_enable may start a clip, and update
 * advances the cursor, samples the clip at the new time and applies the pose. Animation can also
 * blend that sample with a pose captured when a fade began. The cursor holds an index into a
 * public list, so it is checked against the list's size before use.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/world.h"

namespace sc {

void register_anim_components() {
  register_component<Animator>("Animator", [](TypeBuilder<Animator>& b) {
    b.field("states", &Animator::states)
        .field("default_state", &Animator::default_state)
        .field("speed", &Animator::speed)
        .field("unscaled", &Animator::unscaled)
        .method("play", &Animator::Play);
  });
  // The data form of cross_fade takes only a name, so it fades over the default 0.3 seconds.
  register_component<Animation>("Animation", [](TypeBuilder<Animation>& b) {
    b.field("clips", &Animation::clips)
        .field("play_automatically", &Animation::play_automatically)
        .field("unscaled", &Animation::unscaled)
        .method("play", &Animation::Play)
        .method("cross_fade", &Animation::CrossFade)
        .method("stop", &Animation::stop);
  });
}

namespace {
// The first of several clips with the same name wins; -1 means none.
int find_clip(const std::vector<AnimClip>& clips, const std::string& name) {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return static_cast<int>(i);
  return -1;
}
float frame_seconds(bool unscaled) {
  return unscaled ? world().unscaled_delta_time() : world().delta_time();
}
}  // namespace

// ---------------------------------------------------------------- Animator

int Animator::find(const std::string& name) const { return find_clip(states, name); }

// Sampling searches the keys by time and reads the first and last as the ends, so they must be in
// order. Clips put in the list later are not sorted here.
void Animator::awake() {
  for (auto& s : states) s.sort_keys();
}

void Animator::on_enable() {
  // Only the first time: enabling again resumes the state it was in.
  if (cursor_.clip < 0 && !default_state.empty()) play(default_state);
}

void Animator::play(const std::string& state) {
  int i = find(state);
  if (i < 0) {
    if (warned_.insert(state).second)
      log::warn("animator on \"" + name() + "\" has no state \"" + state + "\"");
    return;
  }
  // Restarts from 0 even if this state is already playing.
  cursor_ = {i, 0, true};
  apply_pose(sample_clip(states[i], object(), 0));
}

const AnimClip* Animator::current() const {
  // The list is plain data that game code may replace; a stale index plays nothing.
  return cursor_.clip >= 0 && cursor_.clip < static_cast<int>(states.size()) ? &states[cursor_.clip] : nullptr;
}

std::string Animator::current_state() const { return current() ? current()->name : std::string(); }

float Animator::normalized_time() const { return current() ? cursor_.normalized(*current()) : 0.f; }

void Animator::update() {
  if (!cursor_.playing || !current()) return;
  const AnimClip& c = *current();
  // The step that reaches the end clears the playing flag, but the pose is still applied below, so
  // the last key is shown exactly.
  cursor_.advance(c, frame_seconds(unscaled) * speed);
  apply_pose(sample_clip(c, object(), cursor_.time));
}

// ---------------------------------------------------------------- Animation

int Animation::find(const std::string& name) {
  int i = find_clip(clips, name);
  if (i < 0 && warned_.insert(name).second)
    log::warn("animation on \"" + this->name() + "\" has no clip \"" + name + "\"");
  return i;
}

void Animation::awake() {
  for (auto& c : clips) c.sort_keys();
}

void Animation::on_enable() {
  if (auto_played_) return;
  // Set even when nothing starts, so automatic play gets one chance; a clip already chosen by a
  // call is kept.
  auto_played_ = true;
  if (play_automatically && !clips.empty() && cursor_.clip < 0) play(clips.front().name);
}

bool Animation::play(const std::string& name) {
  int i = find(name);
  if (i < 0) return false;
  // Without this, update would go on blending the new clip with the pose of an unfinished fade.
  fading_ = false;
  fade_from_.clear();
  cursor_ = {i, 0, true};
  apply_pose(sample_clip(clips[i], object(), 0));
  return true;
}

bool Animation::cross_fade(const std::string& name, float fade_seconds) {
  // Also keeps update from dividing by a zero fade length.
  if (fade_seconds <= 0) return play(name);
  int i = find(name);
  if (i < 0) return false;
  cursor_ = {i, 0, true};
  // The new clip's first sample only says which objects and properties to read; their present
  // values are stored in the same order, as blend_poses needs. A fade begun during another starts
  // from the half-blended pose.
  fade_from_ = current_pose(sample_clip(clips[i], object(), 0));
  fading_ = true;
  fade_length_ = fade_seconds;
  fade_elapsed_ = 0;
  return true;
}

const AnimClip* Animation::current() const {
  return cursor_.clip >= 0 && cursor_.clip < static_cast<int>(clips.size()) ? &clips[cursor_.clip] : nullptr;
}

bool Animation::is_playing(const std::string& name) const {
  return current() && current()->name == name && is_playing();
}

void Animation::stop() {
  cursor_.playing = false;
  fading_ = false;
  fade_from_.clear();
}

void Animation::update() {
  if (!current() || !is_playing()) return;
  const AnimClip& c = *current();
  float dt = frame_seconds(unscaled);
  cursor_.advance(c, dt);
  Pose pose = sample_clip(c, object(), cursor_.time);
  if (fading_) {
    fade_elapsed_ += dt;
    // With a 0.3 s fade, 0.1 s in gives a weight of 1/3. A clip shorter than the fade holds its
    // last pose until the weight reaches 1.
    float w = std::min(1.f, fade_elapsed_ / fade_length_);
    pose = blend_poses(fade_from_, pose, w);
    if (w >= 1) {
      fading_ = false;
      fade_from_.clear();
    }
  }
  apply_pose(pose);
}

}  // namespace sc
