#pragma once
// Vectors, rotations and colours. World space is y-up with +z forward and +x right; Euler angles
// are degrees, applied z, then x, then y (yaw last), as the level designs give them.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sc {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// Rotation from Euler angles in degrees (yaw y applied last).
Quat euler_to_quat(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 quat_to_euler(const Quat& q);

}  // namespace sc
