#pragma once
// Footprints on the ground of what the tests place: rectangles (a box collider as the physics
// world places it, turned with its object) and whether two of them, or a disc and one, meet.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/components.h"

namespace footprints {

// A rectangle on the ground: its middle, its two unit axes and its half sizes along them.
struct Rect {
  sc::Vec2 mid{0}, u{1, 0}, v{0, 1};
  float hu = 0, hv = 0;
};

inline sc::Vec2 flat(const sc::Vec3& p) { return {p.x, p.z}; }

// The ground footprint of a box collider on an object, as the physics world places it.
inline Rect footprint(const sc::BoxCollider& box) {
  const sc::Transform& t = box.object()->transform;
  const sc::Vec3 s = t.lossy_scale() * box.size * 0.5f;
  sc::Vec3 right = t.right(), fwd = t.forward();
  right.y = fwd.y = 0;
  return {flat(t.position() + t.rotation() * (box.center * t.lossy_scale())), glm::normalize(flat(right)),
          glm::normalize(flat(fwd)), s.x, s.z};
}

inline float reach(const Rect& r, sc::Vec2 axis) { return r.hu * std::abs(glm::dot(r.u, axis)) + r.hv * std::abs(glm::dot(r.v, axis)); }

inline bool overlap(const Rect& a, const Rect& b) {
  const sc::Vec2 d = b.mid - a.mid;
  for (sc::Vec2 axis : {a.u, a.v, b.u, b.v})
    if (std::abs(glm::dot(d, axis)) > reach(a, axis) + reach(b, axis)) return false;
  return true;
}

// Whether a disc meets the rectangle.
inline bool overlap(sc::Vec2 centre, float radius, const Rect& r) {
  const sc::Vec2 d = centre - r.mid;
  const sc::Vec2 nearest = r.mid + r.u * std::clamp(glm::dot(d, r.u), -r.hu, r.hu) + r.v * std::clamp(glm::dot(d, r.v), -r.hv, r.hv);
  return glm::length(centre - nearest) < radius;
}

}  // namespace footprints
