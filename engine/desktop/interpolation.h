#pragma once
// Smooth motion at any refresh rate: physics moves bodies in fixed steps, so a frame drawn
// between two steps shows each dynamic body (and everything riding on it) part of the way from
// its previous pose to its current one. Objects placed by game code since the step draw where
// they are.
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace sc {

class PoseInterpolator {
 public:
  // Takes the poses of the running physics system (none: nothing is moved) at the world's
  // fraction of the fixed step.
  void update(World& world);
  // The matrix to draw the object with: its world matrix, carried along with the nearest
  // interpolated body at or above it.
  Mat4 matrix(const Object* obj) const;
  // Any matrix placed relative to `obj`'s true pose, carried along the same way (a camera's
  // unscaled pose).
  Mat4 carried(const Object* obj, const Mat4& m) const;
  // Bodies being drawn between poses this frame.
  size_t moving() const { return offsets_.size(); }

 private:
  const Mat4* offset_for(const Object* obj) const;

  std::vector<BodyPoses> poses_;
  // Per body object: drawn pose times the inverse of its true pose.
  std::unordered_map<const Object*, Mat4> offsets_;
};

}  // namespace sc
