#pragma once
// Damage: objects with hit points, and blasts that hurt and push what lies inside their radius.
//
// A hit reaches the nearest Damageable on the collider's object or above it, so an animal made of
// several parts has one pool of hit points on its root. Deaths are reported once; a dead object
// takes no more damage. What dying does beyond that (debris, a blast of its own, hiding) is read
// by the projectile pool (projectiles.h), which owns the effects.
#include <functional>
#include <vector>

#include "engine/core/object.h"

namespace sc {

class Collider;
class PhysicsSystem;
class Rigidbody;

// One hit as the damaged object hears it.
struct DamageEvent {
  float amount = 0;          // hit points taken (after clamping at 0)
  float hit_points_left = 0;
  Vec3 point{0};             // where it struck, world space
  Vec3 direction{0};         // which way it pushed (unit, or zero when it did not)
  bool blast = false;        // from an explosion rather than a direct hit
  bool killed = false;       // this hit took the last hit points
};

class Damageable : public Component {
 public:
  float hit_points = 100;
  // 0 at load: the starting hit points (so a scene gives only hit_points).
  float max_hit_points = 0;
  // Takes hits (they are counted and heard) but loses nothing.
  bool invulnerable = false;
  // On death: pieces of debris of this colour thrown from the object's centre.
  int debris_pieces = 0;
  Color debris_color{0.45f, 0.35f, 0.25f, 1};
  // On death: a blast of its own (an exploding barrel); radius 0 for none.
  float death_blast_radius = 0;
  float death_blast_damage = 0;
  float death_blast_impulse = 0;
  // On death: the object is hidden (after the debris and the blast have left it).
  bool hide_on_death = false;

  // Takes `amount` hit points (never below 0); returns what was taken. Listeners hear every hit
  // of a living object, the killing one with `killed` set; hits on a dead object do nothing.
  float take_damage(float amount, const Vec3& point, const Vec3& direction = Vec3(0), bool blast = false);
  bool dead() const { return dead_; }
  // Hit points as a part of the maximum, 0 to 1.
  float health() const;
  // Back to full hit points and alive (a restarted target).
  void revive();

  // A listener for every hit; returns a token for removing it.
  int add_listener(std::function<void(const DamageEvent&)> fn);
  void remove_listener(int token);

  void awake() override;

 private:
  struct Listener {
    int token;
    std::function<void(const DamageEvent&)> fn;
  };
  std::vector<Listener> listeners_;
  int next_token_ = 1;
  bool dead_ = false;
};

// The Damageable that takes the hits of this collider: on its object or the nearest above it.
Damageable* damageable_of(const Collider* c);

// Share of a blast's damage and push at `distance` from its centre: 1 at the centre, falling in a
// straight line to 0 at `radius` and beyond; 0 for a blast without a radius.
float explosion_falloff(float distance, float radius);

// What one blast touched.
struct BlastResult {
  int damaged = 0;  // Damageable objects that took damage
  int pushed = 0;   // dynamic bodies that were pushed
};

// Reusable storage for blasts, so that one allocates nothing once warm.
struct BlastScratch {
  std::vector<Collider*> colliders;
  std::vector<std::pair<Damageable*, float>> damage;  // the nearest distance of each
  std::vector<std::pair<Rigidbody*, float>> bodies;
};

// A blast at `center`: every Damageable with a collider inside `radius` takes `damage` times the
// falloff at its nearest collider, and every dynamic body with one is pushed away from the centre
// by `impulse` N·s times the same falloff, but never faster than by `max_push_speed` m/s (a blast
// that moves a car would otherwise fire a splinter off like a bullet). Each object counts once
// however many colliders it has.
BlastResult blast(PhysicsSystem& physics, const Vec3& center, float radius, float damage, float impulse,
                  BlastScratch& scratch, float max_push_speed = 30);

}  // namespace sc
