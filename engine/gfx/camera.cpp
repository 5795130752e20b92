#include "engine/gfx/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace sc {

Mat4 Camera::projection(float aspect) const {
  return glm::perspective(glm::radians(fov), aspect > 0 ? aspect : 1.f, near, far);
}

Mat4 Camera::view() const {
  const Transform& t = transform();
  Vec3 eye = t.position();
  // Our forward is +z while a GL view looks down -z, so look at the point ahead.
  return glm::lookAt(eye, eye + t.forward(), t.up());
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
