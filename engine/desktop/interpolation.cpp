/*
 * Once per update, works out for each body that moved in the last physics step a correction from
 * its true pose to the pose to draw. The matrix calls then look for the nearest corrected body at
 * or above an object and multiply its correction in on the left.
 */
#include "engine/desktop/interpolation.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace sc {

namespace {
Mat4 pose_matrix(const Vec3& p, const Quat& q) { return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(q); }
}  // namespace

void PoseInterpolator::update(World& world) {
  // Emptied before the early return, so without a physics system everything draws at its true
  // pose.
  offsets_.clear();
  PhysicsSystem* ps = PhysicsSystem::current();
  if (!ps) return;
  ps->body_poses(poses_);
  const float f = std::clamp(world.physics_step_fraction(), 0.f, 1.f);
  for (const BodyPoses& b : poses_) {
    const Transform& t = b.object->transform;
    Vec3 pos = t.position();
    Quat rot = t.rotation();
    // Moved by game code after the step (a respawn, a reset): no glide from the old pose.
    if (glm::distance(pos, b.position) > 1e-4f || std::fabs(glm::dot(rot, b.rotation)) < 1 - 1e-6f) continue;
    if (b.previous_position == b.position && b.previous_rotation == b.rotation) continue;
    Vec3 p = glm::mix(b.previous_position, b.position, f);
    Quat q = glm::slerp(b.previous_rotation, b.rotation, f);
    // With the previous x at 0, the current at 1 and f at 0.25, this is a shift of -0.75 in x,
    // which suits the body and whatever rides on it alike.
    offsets_[b.object] = pose_matrix(p, q) * glm::inverse(pose_matrix(pos, rot));
  }
}

// The first body found on the way up wins; corrections further up are not combined with it. The
// pointer is good until the next update.
const Mat4* PoseInterpolator::offset_for(const Object* obj) const {
  if (offsets_.empty()) return nullptr;
  for (const Object* o = obj; o; o = o->parent())
    if (auto it = offsets_.find(o); it != offsets_.end()) return &it->second;
  return nullptr;
}

Mat4 PoseInterpolator::matrix(const Object* obj) const {
  const Mat4& m = obj->transform.world_matrix();
  const Mat4* d = offset_for(obj);
  return d ? *d * m : m;
}

Mat4 PoseInterpolator::carried(const Object* obj, const Mat4& m) const {
  const Mat4* d = offset_for(obj);
  return d ? *d * m : m;
}

}  // namespace sc
