#pragma once
// A camera: what a renderer needs to draw the scene from this object's transform. The game
// switches cameras with the component's enabled flag.
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/tracked.h"

namespace sc {

class Camera : public Component, public Tracked<Camera> {
 public:
  float fov = 60;     // vertical field of view, degrees
  float near = 0.3f;  // clip planes, metres
  float far = 1000;
  int depth = 0;      // active cameras draw in depth order, higher on top
  Color clear_color{0.53f, 0.75f, 0.95f, 1};
  bool clear_depth_only = false;  // keeps what lower cameras drew (overlays, mirrors)

  // The projection for a viewport of that width over height.
  Mat4 projection(float aspect) const;
  // World to camera space (the camera looks along its forward axis, +z).
  Mat4 view() const;

  // The ray from the camera through a point of a window of that size (window pixels, origin at
  // the top left, y down): its origin on the near plane and its unit direction.
  void screen_ray(Vec2 point, Vec2 window, Vec3* origin, Vec3* direction) const;
  // Where a world point shows in a window of that size (window pixels); false when it lies
  // behind the camera.
  bool world_to_screen(const Vec3& world, Vec2 window, Vec2* point) const;
};

// Motion that is only for show (a shaking camera, a camera circling a stunt) is left out while
// this is set (a player's setting); what the game needs to be seen moves as before.
void set_reduced_motion(bool reduced);
bool reduced_motion();

// The running cameras in drawing order: lowest depth first; equal depths in making order.
std::vector<Camera*> active_cameras();

}  // namespace sc
