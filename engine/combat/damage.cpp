/*
 * Takes hit points from Damageable components, directly or through blast(), which gathers the
 * colliders in a sphere and reduces them to one entry per component and per body. It pushes the
 * bodies first, then passes each share of the damage to take_damage(). That tells the listeners
 * and then queues a death with the active Projectiles pool, which acts on it later, so a death
 * blast does not overwrite the scratch lists while blast() is walking them.
 */
#include "engine/combat/damage.h"

#include <algorithm>
#include <cmath>

#include "engine/combat/projectiles.h"
#include "engine/physics/physics.h"

namespace sc {

void Damageable::awake() {
  if (max_hit_points <= 0) max_hit_points = hit_points;
}

float Damageable::health() const {
  if (max_hit_points <= 0) return dead_ ? 0.f : 1.f;
  return std::clamp(hit_points / max_hit_points, 0.f, 1.f);
}

float Damageable::take_damage(float amount, const Vec3& point, const Vec3& direction, bool blast) {
  // Written as !(amount > 0) so that NaN is refused along with zero and negative amounts.
  if (dead_ || !(amount > 0)) return 0;
  // A hit of 30 on 20 hit points takes 20 and kills; an invulnerable target loses 0, yet its
  // listeners still hear the hit.
  float taken = invulnerable ? 0.f : std::min(amount, hit_points);
  hit_points -= taken;
  DamageEvent e;
  e.amount = taken;
  e.hit_points_left = hit_points;
  e.point = point;
  e.direction = direction;
  e.blast = blast;
  e.killed = !invulnerable && hit_points <= 0;
  // Set before the listeners run, so a hit dealt from inside one returns 0 and the death is not
  // reported twice.
  if (e.killed) dead_ = true;
  // A listener may remove listeners (or the object): each hit walks the list as it stood.
  Ref<Damageable> self(this);
  for (size_t i = 0; i < listeners_.size() && self; ++i) {
    // Copied out, because a listener that removes itself would otherwise destroy the function
    // while it runs.
    auto fn = listeners_[i].fn;
    if (fn) fn(e);
  }
  if (e.killed && self)
    if (Projectiles* p = Projectiles::active()) p->on_death(*this);
  return taken;
}

void Damageable::revive() {
  dead_ = false;
  if (max_hit_points > 0) hit_points = max_hit_points;
}

int Damageable::add_listener(std::function<void(const DamageEvent&)> fn) {
  int token = next_token_++;
  listeners_.push_back({token, std::move(fn)});
  return token;
}

void Damageable::remove_listener(int token) {
  std::erase_if(listeners_, [token](const Listener& l) { return l.token == token; });
}

Damageable* damageable_of(const Collider* c) {
  if (!c) return nullptr;
  // A Damageable that is not running is passed over, and the search goes on to the parent.
  for (Object* o = c->object(); o; o = o->parent())
    if (auto* d = o->get_component<Damageable>(); d && d->running()) return d;
  return nullptr;
}

float explosion_falloff(float distance, float radius) {
  if (!(radius > 0)) return 0;
  return std::clamp(1.f - std::max(distance, 0.f) / radius, 0.f, 1.f);
}

namespace {
// Distance from a point to a box, 0 inside it.
float distance_to(const Bounds& b, const Vec3& p) {
  Vec3 nearest = glm::clamp(p, b.min, b.max);
  return glm::length(p - nearest);
}

template <class T>
void keep_nearest(std::vector<std::pair<T*, float>>& list, T* item, float d) {
  // A body with colliders 4 m and 1 m away keeps one entry at 1 m, so it is not hurt or pushed
  // twice.
  for (auto& [have, dist] : list)
    if (have == item) {
      dist = std::min(dist, d);
      return;
    }
  list.emplace_back(item, d);
}
}  // namespace

BlastResult blast(PhysicsSystem& physics, const Vec3& center, float radius, float damage, float impulse,
                  BlastScratch& scratch, float max_push_speed) {
  BlastResult result;
  if (!(radius > 0)) return result;
  physics.overlap_sphere(center, radius, scratch.colliders);
  scratch.damage.clear();
  scratch.bodies.clear();
  for (Collider* c : scratch.colliders) {
    if (c->is_trigger()) continue;
    const float d = distance_to(c->bounds(), center);
    if (Damageable* dmg = damageable_of(c)) keep_nearest(scratch.damage, dmg, d);
    if (Rigidbody* rb = c->attached_rigidbody(); rb && !rb->is_kinematic()) keep_nearest(scratch.bodies, rb, d);
  }
  // Pushes first: a hit that kills may switch a body to dynamic or hide it.
  for (auto& [rb, d] : scratch.bodies) {
    const float share = explosion_falloff(d, radius);
    if (share <= 0 || !(impulse > 0)) continue;
    Vec3 away = rb->transform().position() - center;
    float len = glm::length(away);
    Vec3 dir = len > 1e-4f ? away / len : Vec3(0, 1, 0);
    // The cap is mass times max_push_speed: at 0.5 kg and 30 m/s no more than 15 N·s gets through,
    // however strong the blast.
    rb->add_impulse(dir * std::min(impulse * share, std::max(rb->mass, 1e-3f) * max_push_speed));
    ++result.pushed;
  }
  for (auto& [dmg, d] : scratch.damage) {
    const float share = explosion_falloff(d, radius);
    if (share <= 0 || !(damage > 0)) continue;
    Vec3 away = dmg->transform().position() - center;
    float len = glm::length(away);
    dmg->take_damage(damage * share, center, len > 1e-4f ? away / len : Vec3(0, 1, 0), true);
    ++result.damaged;
  }
  return result;
}

}  // namespace sc
