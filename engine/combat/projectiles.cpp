/*
 * Flies shots from a fixed set of slots and turns what they meet into damage, blasts, splashes and
 * debris. awake() builds the slots, the visuals and the debris; fire() takes a slot from free_,
 * step() moves the shot, and stop() hands the slot back. fixed_update() works off the queued
 * deaths before it moves shots, then ages the debris, and late_update() places the visuals.
 * Damageable finds the pool through active(), and step() walks the list of enabled water surfaces,
 * so both rest on state shared by the whole program.
 */
#include "engine/combat/projectiles.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particles.h"
#include "engine/physics/physics.h"

namespace sc {

namespace {

Ref<Projectiles> g_active;

// A static inside the function is built at the first call, so the list is ready whichever source
// file's code asks for it first.
std::vector<WaterSurface*>& surfaces() {
  static std::vector<WaterSurface*> list;
  return list;
}

// A shot's tracer and a missile's body, as drawn (the object is stretched along its flight).
constexpr Vec3 kTracerScale{0.09f, 0.09f, 2.5f};
constexpr Vec3 kMissileScale{0.26f, 0.26f, 1.1f};

// A debris piece this slow for this many steps lies still; it goes to sleep at once then,
// rather than after the simulation's usual two seconds of stillness.
constexpr float kRestSpeed = 0.5f, kRestSpin = 1.0f;
constexpr int kRestSteps = 4;

// The rotation that turns +z (an object's forward axis) onto a direction.
Quat facing(const Vec3& d) {
  const float len = glm::length(d);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = d / len;
  // World up gives no right axis when the flight is nearly vertical, as their cross product
  // shrinks to zero, so +z stands in there.
  const Vec3 up = std::fabs(f.y) > 0.9999f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Vec3 right = glm::normalize(glm::cross(up, f));
  return glm::quat_cast(glm::mat3(right, glm::cross(f, right), f));
}

Vec3 aim_point(Object* o) {
  if (auto* c = o->get_component<Collider>()) return c->bounds().center();
  return o->transform.position();
}

}  // namespace

// ---------------------------------------------------------------- water

bool WaterSurface::covers(const Vec3& p) const {
  const Vec3 c = transform().position();
  // size.y runs along z, and the object's own rotation plays no part: the default 10 by 10 reaches
  // 5 m each way, edges included.
  return std::fabs(p.x - c.x) <= size.x * 0.5f && std::fabs(p.z - c.z) <= size.y * 0.5f;
}

float WaterSurface::crossing(const Vec3& a, const Vec3& b) const {
  const float h = height();
  // A start on the surface counts and an end on it does not, so a shot that ends a step exactly at
  // the water is caught once, by the next step. The test also keeps the divisor below above zero.
  if (!(a.y >= h && b.y < h)) return -1;
  // From y = 3 to y = -1 with the water at 0, t is 3 / 4 = 0.75.
  const float t = (a.y - h) / (a.y - b.y);
  return covers(a + (b - a) * t) ? t : -1.f;
}

const std::vector<WaterSurface*>& WaterSurface::all() { return surfaces(); }

void WaterSurface::on_enable() { surfaces().push_back(this); }
void WaterSurface::on_disable() { std::erase(surfaces(), this); }

// ---------------------------------------------------------------- homing

Vec3 homing_turn(const Vec3& direction, const Vec3& wanted, float max_radians) {
  // Rounding can bring the dot product of two unit vectors just past 1, where acos gives NaN.
  const float cosine = std::clamp(glm::dot(direction, wanted), -1.f, 1.f);
  const float angle = std::acos(cosine);
  if (angle <= max_radians) return wanted;
  Vec3 axis = glm::cross(direction, wanted);
  if (glm::length(axis) < 1e-6f) {
    // Straight away: swing round about the vertical, or about x for a vertical flight.
    axis = glm::length(glm::cross(direction, Vec3(0, 1, 0))) > 1e-6f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  }
  return glm::normalize(glm::angleAxis(max_radians, glm::normalize(axis)) * direction);
}

// ---------------------------------------------------------------- the pool

Projectiles* Projectiles::active() { return g_active.get(); }

void Projectiles::awake() {
  g_active = this;
  audio_ = object()->get_component<AudioSource>();
  capacity = std::max(capacity, 0);
  debris_capacity = std::max(debris_capacity, 0);
  shots_in_.assign(static_cast<size_t>(capacity), Shot{});
  free_.clear();
  free_.reserve(shots_in_.size());
  // Filled from the top down, so slots are handed out from the back starting with 0. The reserve
  // above has room for every slot, so stop() never has to allocate.
  for (int i = capacity - 1; i >= 0; --i) free_.push_back(i);
  World& w = world();
  for (int i = 0; i < capacity; ++i) {
    Object* v = w.create_object("Projectile_" + std::to_string(i), object());
    auto* look = v->add_component<MeshRenderer>();
    look->mesh = "box";
    look->cast_shadows = false;
    look->visible = false;
    visuals_.push_back(v);
    looks_.push_back(look);
  }
  for (int i = 0; i < debris_capacity; ++i) {
    Object* o = w.create_object("Debris_" + std::to_string(i), object());
    o->set_active(false);  // before its body exists, so it never joins the world unused
    o->transform.set_local_scale(Vec3(debris_size));
    auto* rb = o->add_component<Rigidbody>();
    rb->mass = debris_mass;
    // Damped well, so a piece tumbles to rest in a second or two and then sleeps.
    rb->drag = 0.2f;
    rb->angular_drag = 0.6f;
    rb->fragment = true;
    o->add_component<BoxCollider>();
    auto* look = o->add_component<MeshRenderer>();
    look->mesh = "box";
    pieces_.push_back({o, rb, look, false, 0, 0});
  }
  // on_death() compares against this capacity, and both lists need it because run_deaths() swaps
  // them.
  deaths_.reserve(128);
  dying_.reserve(128);
  scratch_.colliders.reserve(64);
  scratch_.damage.reserve(32);
  scratch_.bodies.reserve(32);
}

void Projectiles::on_destroy() {
  // A later pool may already have taken over in awake(); the check keeps an old one going away
  // from unsetting its successor.
  if (g_active.get() == this) g_active = nullptr;
}

bool Projectiles::fire(const Vec3& origin, const Vec3& direction, const ShotSpec& spec, const Rigidbody* shooter,
                       Object* target) {
  const float len = glm::length(direction);
  if (free_.empty() || len < 1e-6f) {
    ++refused_;
    return false;
  }
  const int i = free_.back();
  free_.pop_back();
  Shot& s = shots_in_[static_cast<size_t>(i)];
  s.live = true;
  s.pos = origin;
  s.vel = direction / len * spec.speed;
  s.age = 0;
  s.spec = spec;
  s.shooter = const_cast<Rigidbody*>(shooter);
  s.target = target;
  ++live_;
  ++shots_;
  if (MeshRenderer* look = looks_[static_cast<size_t>(i)].get()) {
    look->color = spec.missile ? missile_color : tracer_color;
    if (Object* v = visuals_[static_cast<size_t>(i)].get()) {
      v->transform.set_local_scale(spec.missile ? kMissileScale : kTracerScale);
      v->transform.set_position_rotation(origin, facing(s.vel));
    }
    look->visible = true;
  }
  return true;
}

void Projectiles::show(int index, bool on) {
  if (MeshRenderer* look = looks_[static_cast<size_t>(index)].get()) look->visible = on;
}

// Must run once for each live shot: a second call would put the index in free_ twice and let two
// shots share a slot. step() therefore returns right after it.
void Projectiles::stop(Shot& s, int index) {
  s.live = false;
  s.shooter = nullptr;
  s.target = nullptr;
  free_.push_back(index);
  --live_;
  show(index, false);
}

void Projectiles::burst(const Ref<ParticleEmitter>& effect, const Vec3& at, int n) {
  ParticleEmitter* e = effect.get();
  if (!e || n <= 0) return;
  e->transform().set_position(at);
  e->emit(n);
}

void Projectiles::sound(const std::string& clip) {
  if (clip.empty()) return;
  if (AudioSource* a = audio_.get()) a->play_one_shot(clip);
}

void Projectiles::explode(const Vec3& at, float radius, float damage, float impulse) {
  ++explosions_;
  burst(explosion_effect, at, explosion_particles);
  burst(smoke_effect, at, smoke_particles * 4);
  sound(explosion_clip);
  // Without a current physics system the effects still play, but nothing is hurt or pushed.
  // scratch_ is shared by the pool's blasts, so one must end before the next begins.
  if (PhysicsSystem* ps = PhysicsSystem::current()) blast(*ps, at, radius, damage, impulse, scratch_);
}

// The order is fuse and steering, gravity, the sweep, then the move. Each ending calls stop()
// last: until then the slot is still live, so a listener that fires from within take_damage()
// cannot be given it.
void Projectiles::step(Shot& s, int index, float dt) {
  s.age += dt;
  const ShotSpec& spec = s.spec;
  const float speed = glm::length(s.vel);
  if (spec.turn_rate > 0 && speed > 1e-4f)
    if (Object* t = s.target.get(); t && t->active_in_hierarchy()) {
      Vec3 to = aim_point(t) - s.pos;
      const float dist = glm::length(to);
      if (spec.fuse_distance > 0 && dist <= spec.fuse_distance) {
        explode(s.pos, spec.blast_radius, spec.blast_damage, spec.blast_impulse);
        stop(s, index);
        return;
      }
      // Steering changes the heading and keeps the speed. At 90 degrees a second and a step of
      // 0.02 s the turn is at most 1.8 degrees.
      if (dist > 1e-4f) s.vel = homing_turn(s.vel / speed, to / dist, glm::radians(spec.turn_rate) * dt) * speed;
    }
  PhysicsSystem* ps = PhysicsSystem::current();
  if (spec.gravity_scale != 0 && ps) s.vel += ps->gravity() * (spec.gravity_scale * dt);
  const Vec3 next = s.pos + s.vel * dt;
  const Vec3 seg = next - s.pos;
  const float len = glm::length(seg);

  RaycastHit hit;
  const bool struck = ps && len > 1e-6f && ps->raycast(s.pos, seg, len, &hit, s.shooter.get());
  float water_t = -1;
  for (WaterSurface* w : surfaces()) {
    const float t = w->crossing(s.pos, next);
    if (t >= 0 && (water_t < 0 || t < water_t)) water_t = t;
  }
  // water_t is a fraction of the segment, so it is scaled to metres to compare: with len 5, water
  // at 0.4 is 2 m along and beats a wall at 3 m.
  if (water_t >= 0 && (!struck || water_t * len < hit.distance)) {
    const Vec3 at = s.pos + seg * water_t;
    ++splashes_;
    burst(splash_effect, at, splash_particles);
    sound(splash_clip);
    if (spec.blast_radius > 0) explode(at, spec.blast_radius, spec.blast_damage, spec.blast_impulse);
    stop(s, index);
    return;
  }
  if (struck) {
    ++hits_;
    const Vec3 dir = s.vel / std::max(speed, 1e-4f);
    if (Damageable* d = damageable_of(hit.collider)) d->take_damage(spec.damage, hit.point, dir);
    if (Rigidbody* rb = hit.rigidbody; rb && !rb->is_kinematic() && spec.impulse > 0) rb->add_impulse(dir * spec.impulse);
    burst(impact_effect, hit.point, impact_particles);
    burst(smoke_effect, hit.point, smoke_particles);
    sound(hit_clip);
    // Just off the surface, so the blast's sphere is not centred inside a wall.
    if (spec.blast_radius > 0) explode(hit.point + hit.normal * 0.2f, spec.blast_radius, spec.blast_damage, spec.blast_impulse);
    stop(s, index);
    return;
  }
  s.pos = next;
  if (s.age >= spec.lifetime) {
    if (spec.missile && spec.blast_radius > 0) explode(s.pos, spec.blast_radius, spec.blast_damage, spec.blast_impulse);
    stop(s, index);
    return;
  }
  if (spec.missile) burst(trail_effect, s.pos, 1);
}

void Projectiles::on_death(Damageable& d) {
  // A death beyond the reserved capacity is dropped and gets no debris, blast or hiding, so the
  // list never grows during play.
  if (deaths_.size() < deaths_.capacity()) deaths_.push_back({&d, d.transform().position()});
}

void Projectiles::run_deaths() {
  if (deaths_.empty()) return;
  // Deaths caused by the blasts below land in the emptied deaths_ and wait for the next call, so a
  // row of barrels goes off one step after another and dying_ does not change while it is walked.
  std::swap(deaths_, dying_);
  for (Death& death : dying_) {
    Damageable* d = death.who.get();
    if (!d) continue;
    Vec3 at = death.at;
    if (auto* c = d->object()->get_component<Collider>()) at = c->bounds().center();
    if (d->debris_pieces > 0) spawn_debris(at, d->debris_pieces, d->debris_color);
    if (d->hide_on_death) d->object()->set_active(false);
    if (d->death_blast_radius > 0) explode(at, d->death_blast_radius, d->death_blast_damage, d->death_blast_impulse);
  }
  dying_.clear();
}

int Projectiles::spawn_debris(const Vec3& at, int count, const Color& color) {
  auto random01 = [this] {
    // A linear congruential generator that relies on unsigned wraparound. The 24 bits left by the
    // shift fit a float exactly, so dividing by 2^24 stays below 1.
    debris_seed_ = debris_seed_ * 1664525u + 1013904223u;
    return static_cast<float>(debris_seed_ >> 8) / 16777216.f;
  };
  int made = 0;
  for (Piece& p : pieces_) {
    if (made >= count) break;
    if (p.live) continue;
    Object* o = p.obj.get();
    if (!o) continue;
    // y runs from 0.6 to 1.6, so pieces fly upward and the vector is never too short to normalise.
    Vec3 d{random01() * 2 - 1, 0.6f + random01(), random01() * 2 - 1};
    d = glm::normalize(d);
    o->set_active(true);
    if (MeshRenderer* look = p.look.get()) look->color = color;
    if (Rigidbody* rb = p.body.get()) {
      rb->teleport(at + d * 0.4f, euler_to_quat({random01() * 360, random01() * 360, 0}));
      rb->set_velocity(d * (debris_speed * (0.6f + 0.4f * random01())));
      rb->set_angular_velocity({random01() * 12 - 6, random01() * 12 - 6, random01() * 12 - 6});
    }
    p.live = true;
    p.age = 0;
    p.rest_steps = 0;
    ++live_debris_;
    ++made;
  }
  return made;
}

void Projectiles::settle_debris(float dt) {
  for (Piece& p : pieces_) {
    if (!p.live) continue;
    p.age += dt;
    Object* o = p.obj.get();
    bool gone = !o || p.age >= debris_lifetime;
    if (o && !gone) {
      const Vec3 at = o->transform.position();
      for (WaterSurface* w : surfaces())
        if (at.y < w->height() && w->covers(at)) {
          ++splashes_;
          // A third of a shot's splash: 30 particles become 10, and fewer than 3 become none.
          burst(splash_effect, {at.x, w->height(), at.z}, splash_particles / 3);
          gone = true;
          break;
        }
    }
    // Only a body that is awake is judged, and one faster step resets the count. After the fourth
    // slow step in a row the test is skipped until the piece is thrown again, so a piece knocked
    // about later comes to rest in the simulation's own time.
    if (!gone && p.rest_steps < kRestSteps)
      if (Rigidbody* rb = p.body.get())
        if (btRigidBody* b = rb->native(); b && b->isActive()) {
          const bool still = b->getLinearVelocity().length() < kRestSpeed && b->getAngularVelocity().length() < kRestSpin;
          p.rest_steps = still ? p.rest_steps + 1 : 0;
          if (p.rest_steps >= kRestSteps) b->setDeactivationTime(1e6f);  // sleeps at the next step
        }
    if (gone) {
      if (o) o->set_active(false);
      p.live = false;
      --live_debris_;
    }
  }
}

void Projectiles::fixed_update() {
  run_deaths();
  const float dt = world().delta_time();
  // Deaths are worked off even when no time passes, but shots are not moved by a zero step.
  // shots_in_ keeps its size after awake(), so the reference given to step() stays good even if a
  // listener fires a new shot.
  if (dt > 0)
    for (size_t i = 0; i < shots_in_.size(); ++i)
      if (shots_in_[i].live) step(shots_in_[i], static_cast<int>(i), dt);
  settle_debris(dt);
}

void Projectiles::late_update() {
  // The visuals are children of this object: one inverse for all of them, not one each.
  const Mat4 to_local = glm::inverse(transform().world_matrix());
  const Quat unturn = glm::inverse(transform().rotation());
  for (size_t i = 0; i < shots_in_.size(); ++i) {
    const Shot& s = shots_in_[i];
    // stop() has already hidden the visual of an idle slot, so it can stay where it was.
    if (!s.live) continue;
    Object* v = visuals_[i].get();
    if (!v) continue;
    v->transform.set_local_position(Vec3(to_local * glm::vec4(s.pos, 1)));
    // A bullet keeps the heading it was fired with (its drop is too slight to show); a
    // missile turns as it homes.
    if (s.spec.missile) v->transform.set_local_rotation(unturn * facing(s.vel));
  }
}

// ---------------------------------------------------------------- registration

void register_combat_components() {
  // The strings are the names scenes use, so they must stay as they are when a member is renamed.
  // Runtime state such as dead_ and the listeners is left out.
  register_component<Damageable>("Damageable", [](TypeBuilder<Damageable>& b) {
    b.field("hit_points", &Damageable::hit_points)
        .field("max_hit_points", &Damageable::max_hit_points)
        .field("invulnerable", &Damageable::invulnerable)
        .field("debris_pieces", &Damageable::debris_pieces)
        .field("debris_color", &Damageable::debris_color)
        .field("death_blast_radius", &Damageable::death_blast_radius)
        .field("death_blast_damage", &Damageable::death_blast_damage)
        .field("death_blast_impulse", &Damageable::death_blast_impulse)
        .field("hide_on_death", &Damageable::hide_on_death)
        .method("revive", &Damageable::revive);
  });
  register_component<WaterSurface>("WaterSurface", [](TypeBuilder<WaterSurface>& b) {
    b.field("size", &WaterSurface::size);
  });
  register_component<Projectiles>("Projectiles", [](TypeBuilder<Projectiles>& b) {
    using P = Projectiles;
    // awake() reads both capacities and the debris size and mass once, so changing them afterwards
    // does not alter the pool already built.
    b.field("capacity", &P::capacity)
        .field("debris_capacity", &P::debris_capacity)
        .field("debris_lifetime", &P::debris_lifetime)
        .field("debris_size", &P::debris_size)
        .field("debris_mass", &P::debris_mass)
        .field("debris_speed", &P::debris_speed)
        .field("tracer_color", &P::tracer_color)
        .field("missile_color", &P::missile_color)
        .field("impact_effect", &P::impact_effect)
        .field("smoke_effect", &P::smoke_effect)
        .field("splash_effect", &P::splash_effect)
        .field("explosion_effect", &P::explosion_effect)
        .field("trail_effect", &P::trail_effect)
        .field("impact_particles", &P::impact_particles)
        .field("smoke_particles", &P::smoke_particles)
        .field("splash_particles", &P::splash_particles)
        .field("explosion_particles", &P::explosion_particles)
        .field("hit_clip", &P::hit_clip)
        .field("explosion_clip", &P::explosion_clip)
        .field("splash_clip", &P::splash_clip);
  });
}

}  // namespace sc
