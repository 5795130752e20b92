/*
 * Each late update measures how far the point has come from last_ and, once the gap is long
 * enough, lays a box from the pool over it. start() must have filled the pool first, or
 * next_strip() gives null and nothing is laid. Switching emitting off forgets last_, so the next
 * slide spends its first update only on noting where it begins.
 */
#include "engine/gfx/trail_marks.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "engine/core/world.h"
#include "engine/gfx/mesh_renderer.h"

namespace sc {

void TrailMarks::start() {
  // The whole pool at once, hidden until laid: a frame that lays a mark then makes nothing.
  pool_.reserve(static_cast<size_t>(std::max(max_marks, 0)));
  for (int i = 0; i < max_marks; ++i) {
    Object* o = world().create_object(name() + "_Mark");
    auto* r = o->add_component<MeshRenderer>();
    r->mesh = "box";
    r->material_name = material;
    r->cast_shadows = false;
    o->set_active(false);
    pool_.push_back(o);
  }
}

Object* TrailMarks::next_strip() {
  if (pool_.empty()) return nullptr;
  Object* o = pool_[next_ % pool_.size()].get();
  ++next_;
  return o;
}

void TrailMarks::late_update() {
  const Vec3 p = transform().position();
  if (!emitting) {
    has_last_ = false;
    return;
  }
  if (!has_last_) {
    last_ = p;
    has_last_ = true;
    return;
  }
  const Vec3 d = p - last_;
  const float len = glm::length(d);
  // last_ stays put, so short moves add up: at 0.2 m a frame, the third frame reaches 0.6 m and
  // lays one strip.
  if (len < min_step) return;
  if (len > max_step) {
    last_ = p;
    return;
  }
  if (Object* strip = next_strip()) {
    const Vec3 dir = d / len;
    // Lying along the way the point went, flat on the ground it went over.
    Vec3 up(0, 1, 0);
    // A nearly vertical move would leave the cross product below close to zero, with no direction
    // to normalise.
    if (std::fabs(glm::dot(dir, up)) > 0.99f) up = Vec3(1, 0, 0);
    const Vec3 side = glm::normalize(glm::cross(up, dir));
    const Vec3 flat_up = glm::cross(dir, side);
    const Quat rot = glm::quat_cast(glm::mat3(side, flat_up, dir));
    strip->transform.set_position_rotation((p + last_) * 0.5f + flat_up * lift, rot);
    strip->transform.set_local_scale({width, 0.005f, len + 0.02f});
    strip->set_active(true);
    ++laid_;
  }
  last_ = p;
}

void TrailMarks::on_destroy() {
  for (Ref<Object>& o : pool_)
    if (Object* strip = o.get()) world().destroy(strip);
  pool_.clear();
}

}  // namespace sc
