/*
 * Turns a camera's transform into view and projection matrices and uses their product to convert
 * between window pixels and world points. Picking and its reverse both go through projection() and
 * view(), so they agree for the same window size.
 */
#include "engine/gfx/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace sc {

Mat4 Camera::projection(float aspect) const {
  // A zero or negative aspect would break the matrix, so a square picture stands in.
  return glm::perspective(glm::radians(fov), aspect > 0 ? aspect : 1.f, near, far);
}

Mat4 Camera::view() const {
  const Transform& t = transform();
  const Mat4 pose = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // Our world is left-handed (+z forward) and a GL view looks down -z: flipping z after the
  // inverse pose keeps +x on the right of the picture, as the renderer draws it.
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(pose);
}

void Camera::screen_ray(Vec2 point, Vec2 window, Vec3* origin, Vec3* direction) const {
  const float w = std::max(window.x, 1.f), h = std::max(window.y, 1.f);
  const Mat4 inv = glm::inverse(projection(w / h) * view());
  // Pixels become -1 to 1 with y turned up: in an 800 by 600 window, (400, 150) gives x 0, y 0.5.
  const float x = point.x / w * 2 - 1, y = 1 - point.y / h * 2;
  glm::vec4 a = inv * glm::vec4(x, y, -1, 1), b = inv * glm::vec4(x, y, 1, 1);
  const Vec3 from = Vec3(a) / a.w, to = Vec3(b) / b.w;
  if (origin) *origin = from;
  if (direction) *direction = glm::normalize(to - from);
}

bool Camera::world_to_screen(const Vec3& world, Vec2 window, Vec2* point) const {
  const float w = std::max(window.x, 1.f), h = std::max(window.y, 1.f);
  glm::vec4 c = projection(w / h) * view() * glm::vec4(world, 1);
  // w is the distance in front of the camera. Dividing by a negative one would mirror points
  // behind it into the window.
  if (c.w <= 1e-6f) return false;
  const float x = c.x / c.w, y = c.y / c.w;
  if (point) *point = {(x + 1) * 0.5f * w, (1 - y) * 0.5f * h};
  return true;
}

std::vector<Camera*> active_cameras() {
  std::vector<Camera*> out;
  for (Camera* c : Camera::instances())
    if (c->running()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

namespace {
bool g_reduced_motion = false;
}  // namespace

void set_reduced_motion(bool reduced) { g_reduced_motion = reduced; }
bool reduced_motion() { return g_reduced_motion; }

}  // namespace sc
