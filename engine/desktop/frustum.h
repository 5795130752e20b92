#pragma once
// The six planes of a view (or of the sun's shadow box), for leaving out what cannot be seen.
#include "engine/base/math.h"

namespace sc {

struct Frustum {
  // Planes as (normal, distance), normals pointing inwards: a point p is inside when
  // dot(n, p) + d >= 0 for every plane.
  glm::vec4 planes[6];

  // The planes of a view-projection matrix in GL's clip conventions (-w..w on every axis).
  static Frustum of(const Mat4& view_proj);
  // Does any part of the sphere lie inside?
  bool sees(const Vec3& center, float radius) const;
};

}  // namespace sc
