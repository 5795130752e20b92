#include "engine/desktop/frustum.h"

namespace sc {

Frustum Frustum::of(const Mat4& m) {
  // Rows of the matrix (glm stores columns): a clip coordinate c_i = row_i . p, and p is inside
  // when -w <= c_i <= w, so each plane is row_w +- row_i.
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const glm::vec4 w = row(3);
  Frustum f;
  for (int axis = 0; axis < 3; ++axis) {
    f.planes[axis * 2] = w + row(axis);
    f.planes[axis * 2 + 1] = w - row(axis);
  }
  for (glm::vec4& p : f.planes) {
    float len = glm::length(Vec3(p));
    if (len > 0) p /= len;
  }
  return f;
}

bool Frustum::sees(const Vec3& c, float radius) const {
  for (const glm::vec4& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -radius) return false;
  return true;
}

}  // namespace sc
