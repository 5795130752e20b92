/*
 * Turns Euler angles into quaternions and back; both directions must keep the same y * x * z order
 * or a round trip changes the rotation.
 */
#include "engine/base/math.h"

#include <cmath>

namespace sc {

Quat euler_to_quat(const Vec3& d) {
  Vec3 r = glm::radians(d);
  Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 quat_to_euler(const Quat& q) {
  // Inverse of y * x * z: read the rotation matrix of the composed turn.
  Mat4 m = glm::mat4_cast(q);
  float sx = -m[2][1];
  sx = std::fmax(-1.f, std::fmin(1.f, sx));
  float x = std::asin(sx), y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x near 90 or 270 degrees, y and z turn about the same axis, so y takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.f);
    if (deg < 0) deg += 360.f;
    // -90 becomes 270, while -0.0001 would become 359.9999 and so gives 0.
    if (deg >= 359.9995f) deg = 0;
    return deg;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

}  // namespace sc
