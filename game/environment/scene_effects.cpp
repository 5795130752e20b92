/*
 * Moves small decorations a step on every update. The scrollers derive their offset from game
 * time, the ramp and the pinned object rewrite their transform, and the sway eases toward the
 * pointer on top of a saved rotation. Where a component has a start, it must run before the first
 * update, as it captures the time, position or rotation the update builds on.
 */
#include "game/environment/scene_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/gfx/mesh_renderer.h"

namespace game {

namespace {
// The offset is a function of the game time since the start, not a running sum: pausing
// freezes it and it never drifts.
void scroll(const sc::Ref<sc::MeshRenderer>& rend, double started, float speed) {
  sc::MeshRenderer* r = rend.get();
  if (!r) return;
  const float x = static_cast<float>((sc::world().time() - started) * speed);
  r->own_material()->texture_offset = {x, 0};
}
}  // namespace

void Offset_Handler::start() {
  if (!rend.get()) rend = object()->get_component<sc::MeshRenderer>();
  started_ = sc::world().time();
}
void Offset_Handler::update() { scroll(rend, started_, scrollSpeed); }

void ArrowMove::start() { started_ = sc::world().time(); }
void ArrowMove::update() { scroll(rend, started_, scrollSpeed); }

void Ramp_Rotation::update() {
  transform().set_local_rotation(transform().local_rotation() * glm::angleAxis(glm::radians(1.f), sc::Vec3(0, 0, 1)));
}

void Test_Axe::start() { curPos = transform().position(); }
void Test_Axe::update() {
  transform().set_position(curPos);
  transform().set_local_rotation(sc::Quat(1, 0, 0, 0));
}

void PanWM::start() {
  if (!mTrans.get()) mTrans = object();
  if (sc::Object* o = mTrans.get()) mStart = o->transform.local_rotation();
}

void PanWM::update() {
  sc::Object* o = mTrans.get();
  if (!o) return;
  const float dt = sc::time::delta();
  t += shake_speed * dt;
  shake = {std::sin(5 * t) * shake_value, std::sin(3 * t) * shake_value};
  const sc::Input& in = sc::world().input();
  const float w = std::max(in.window_size.x, 1.f), h = std::max(in.window_size.y, 1.f);
  // The pointer measured from the lower-left corner, as the sway is designed.
  const sc::Vec2 p{in.pointer.x, h - in.pointer.y};
  // The floor keeps the divisor below away from zero.
  if (range < 0.1f) range = 0.1f;
  // In a window 800 wide, x = 600 lies 0.5 of the way from centre to edge; with range 0.5 that
  // gives 1, the full sway.
  const sc::Vec2 target{std::clamp(((p.x - w / 2) / (w / 2)) / range, -1.f, 1.f),
                        std::clamp(((p.y - h / 2) / (h / 2)) / range, -1.f, 1.f)};
  // A frame of 0.02 s closes a tenth of the remaining gap; the clamp stops a frame longer than 0.2
  // s from overshooting.
  mRot = glm::mix(mRot, target, std::clamp(5 * dt, 0.f, 1.f));
  sc::Transform& tr = o->transform;
  tr.set_local_rotation(mStart * sc::euler_to_quat({shake.y - mRot.y * degrees.y, mRot.x * degrees.x + shake.x, 0}));
  // Combining the start rotation with pitch and yaw can bring in roll, so z is cleared afterwards.
  const sc::Vec3 e = tr.euler();
  tr.set_euler({e.x, e.y, 0});
}

}  // namespace game
