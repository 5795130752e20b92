/*
 * Evaluates keyframed clips and carries the results to objects as poses, flat lists of target,
 * property and value. sample_clip builds a pose from a clip at a given time, current_pose reads
 * the live values for the same entries, blend_poses mixes two such lists, and apply_pose writes
 * one out. Lists are matched by index, so they must come from the same clip to blend. Keys must be
 * sorted by time before sampling or asking for a duration.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"

namespace sc {

bool FieldCodec<VecKey>::read(VecKey& out, const json::Value& v, LoadContext& ctx) {
  float f[4];
  // On a failed read the key is left untouched.
  if (!read_floats(v, ctx, f, 4, "a key [t, x, y, z]")) return false;
  out = {f[0], {f[1], f[2], f[3]}};
  return true;
}

bool FieldCodec<ScalarKey>::read(ScalarKey& out, const json::Value& v, LoadContext& ctx) {
  float f[2];
  if (!read_floats(v, ctx, f, 2, "a key [t, a]")) return false;
  out = {f[0], f[1]};
  return true;
}

namespace {
template <class K>
float last_time(const std::vector<K>& keys) {
  return keys.empty() ? 0.f : keys.back().t;
}
template <class K>
void sort_by_time(std::vector<K>& keys) {
  // Stable, so keys at the same time keep their order in the data; two such keys make a jump from
  // the first value to the second.
  std::stable_sort(keys.begin(), keys.end(), [](const K& a, const K& b) { return a.t < b.t; });
}
// Interpolates linearly and holds the end values outside the keys. With keys 0 at t = 0 and 10 at
// t = 2, t = 0.5 gives weight 0.25 and value 2.5.
template <class K>
auto sample(const std::vector<K>& keys, float t) -> decltype(K::v) {
  if (keys.empty()) return {};
  if (t <= keys.front().t) return keys.front().v;
  if (t >= keys.back().t) return keys.back().v;
  // The two returns above guarantee a key on each side of t, so hi is neither begin nor end.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const K& k) { return x < k.t; });
  auto lo = hi - 1;
  float span = hi->t - lo->t;
  float w = span > 0 ? (t - lo->t) / span : 1.f;
  return lo->v + (hi->v - lo->v) * w;
}
}  // namespace

float AnimClip::duration() const {
  // A set length wins even if keys lie beyond it.
  if (length > 0) return length;
  float d = 0;
  for (auto& tr : tracks)
    d = std::max({d, last_time(tr.position), last_time(tr.scale), last_time(tr.rotation), last_time(tr.opacity)});
  return d;
}

void AnimClip::sort_keys() {
  for (auto& tr : tracks) {
    sort_by_time(tr.position);
    sort_by_time(tr.scale);
    sort_by_time(tr.rotation);
    sort_by_time(tr.opacity);
  }
}

Vec3 sample_keys(const std::vector<VecKey>& keys, float t) { return sample(keys, t); }
float sample_keys(const std::vector<ScalarKey>& keys, float t) { return sample(keys, t); }

Pose sample_clip(const AnimClip& clip, Object* root, float t) {
  Pose out;
  for (const AnimTrack& tr : clip.tracks) {
    Object* target = tr.target.empty() ? root : root->find_child(tr.target);
    auto add = [&](PoseValue::Prop prop) -> PoseValue& {
      // The entry is added even for a null target, which keeps samples of one clip aligned by
      // index; the functions that read or write objects skip it. The returned reference holds only
      // until the next add.
      PoseValue& p = out.emplace_back();
      p.target = target;
      p.prop = prop;
      return p;
    };
    if (!tr.position.empty()) add(PoseValue::kPosition).v = sample(tr.position, t);
    if (!tr.scale.empty()) add(PoseValue::kScale).v = sample(tr.scale, t);
    // Angles are interpolated before conversion, so keys of 0 and 360 degrees make a full turn,
    // which interpolating quaternions would lose.
    if (!tr.rotation.empty()) add(PoseValue::kRotation).q = euler_to_quat(sample(tr.rotation, t));
    if (!tr.opacity.empty()) add(PoseValue::kOpacity).a = sample(tr.opacity, t);
  }
  return out;
}

Pose current_pose(const Pose& like) {
  // Starting from a copy means that entries with nothing to read, such as opacity without an Image
  // or Label, keep the sampled value.
  Pose out = like;
  for (PoseValue& p : out) {
    Object* o = p.target;
    if (!o) continue;
    switch (p.prop) {
      case PoseValue::kPosition:
        if (auto* r = o->get_component<UiRect>()) p.v = {r->position.x, r->position.y, 0};
        else p.v = o->transform.local_position();
        break;
      case PoseValue::kScale: p.v = o->transform.local_scale(); break;
      case PoseValue::kRotation: p.q = o->transform.local_rotation(); break;
      case PoseValue::kOpacity:
        if (auto* im = o->get_component<Image>()) p.a = im->color.a;
        else if (auto* lb = o->get_component<Label>()) p.a = lb->color.a;
        break;
    }
  }
  return out;
}

Pose blend_poses(const Pose& a, const Pose& b, float w) {
  Pose out = b;
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // An entry without a partner keeps b's value, unblended.
    if (a[i].target != b[i].target || a[i].prop != b[i].prop) continue;
    out[i].v = a[i].v + (b[i].v - a[i].v) * w;
    out[i].q = glm::slerp(a[i].q, b[i].q, w);
    out[i].a = a[i].a + (b[i].a - a[i].a) * w;
  }
  return out;
}

void apply_pose(const Pose& pose) {
  for (const PoseValue& p : pose) {
    Object* o = p.target;
    if (!o) continue;
    switch (p.prop) {
      case PoseValue::kPosition:
        // An object with a UiRect is moved by its 2D position and z is dropped; current_pose makes
        // the same choice.
        if (auto* r = o->get_component<UiRect>()) r->position = {p.v.x, p.v.y};
        else o->transform.set_local_position(p.v);
        break;
      case PoseValue::kScale: o->transform.set_local_scale(p.v); break;
      case PoseValue::kRotation: o->transform.set_local_rotation(p.q); break;
      case PoseValue::kOpacity:
        for (auto* im : o->get_components<Image>()) im->set_alpha(p.a);
        for (auto* lb : o->get_components<Label>()) lb->set_alpha(p.a);
        break;
    }
  }
}

void ClipCursor::advance(const AnimClip& c, float dt) {
  if (!playing) return;
  float d = c.duration();
  time += dt;
  // Wraps both ways: with d = 2, a time of 2.2 becomes 0.2 and -0.3 becomes 1.7. A loop of zero
  // length skips this, as fmod by zero is not a number, and stops below.
  if (c.loop && d > 0) {
    time = std::fmod(time, d);
    if (time < 0) time += d;
    return;
  }
  // Clamped to the exact end so that the final pose is sampled. The start stops only backward
  // play; otherwise a clip at time 0 would end on a frame with no elapsed time.
  if (time >= d) {
    time = d;
    playing = false;
  } else if (time <= 0 && dt < 0) {
    time = 0;
    playing = false;
  }
}

float ClipCursor::normalized(const AnimClip& c) const {
  float d = c.duration();
  // A clip without length counts as finished.
  return d > 0 ? time / d : 1.f;
}

}  // namespace sc
