#pragma once
// Small helpers the renderer's sources share.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/math.h"
#include "engine/core/object.h"

namespace sc {

inline Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }
// A colour as written (gamma-encoded) to the linear value lighting works on.
inline Vec3 linear(const Color& c) { return glm::pow(glm::max(rgb(c), Vec3(0)), Vec3(2.2f)); }

inline Color mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Our world is left-handed (+z forward); GL's eye space looks down -z. Flipping z between the
// camera's inverse pose and the projection keeps +x on the right of the picture.
inline Mat4 view_of(const Mat4& pose) { return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(pose); }

inline Mat4 pose_of(const Transform& t) {
  return glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

}  // namespace sc
