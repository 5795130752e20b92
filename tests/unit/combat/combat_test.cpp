/*
 * Checks the turning and falloff arithmetic on its own, then flies shots, blasts and debris
 * through a small world. The fixture builds one pool of eight projectiles and twelve debris pieces
 * with three effects, and the tests add boxes, ground or water around it. A test fires or explodes
 * through the pool, runs a number of frames, then reads the pool's counters, hit points and body
 * velocities. Most expected values follow from a step of 1/60 s, so speeds, distances and frame
 * counts have to be changed together.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/combat/projectiles.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particles.h"
#include "engine/physics/physics.h"

using namespace sc;

namespace {

// The result is in radians. Rounding can carry the dot product of two unit vectors slightly past
// 1, where acos gives NaN, hence the clamp. Neither vector may be zero, since it is normalized
// first.
float angle_between(Vec3 a, Vec3 b) { return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.f, 1.f)); }

TEST(HomingTurn, TurnsByAtMostTheLimitTowardTheTarget) {
  const float limit = glm::radians(10.f);
  struct Case {
    const char* name;
    Vec3 dir, want;
  } cases[] = {
      {"within the limit: straight onto the target", {0, 0, 1}, glm::normalize(Vec3(0.1f, 0, 1))},
      {"to the side", {0, 0, 1}, {1, 0, 0}},
      {"upward", {0, 0, 1}, {0, 1, 0}},
      {"straight behind", {0, 0, 1}, {0, 0, -1}},
      {"straight behind, vertical", {0, 1, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 out = homing_turn(c.dir, c.want, limit);
    EXPECT_NEAR(glm::length(out), 1.f, 1e-5f);
    // The starting angle picks the expectation. For "to the side" it is 90 degrees, so the result
    // must lie 10 degrees from dir and 80 from want; both hold together only if the turn follows
    // the shortest arc. The first case starts about 5.7 degrees off, inside the limit, and must
    // land on the target.
    const float start = angle_between(c.dir, c.want);
    if (start <= limit) {
      EXPECT_NEAR(angle_between(out, c.want), 0.f, 1e-3f);
    } else {
      EXPECT_NEAR(angle_between(c.dir, out), limit, 1e-3f);
      EXPECT_NEAR(angle_between(out, c.want), start - limit, 1e-3f);
    }
  }
  // Turning from straight behind keeps to the level plane: a missile swings round, not over.
  EXPECT_NEAR(homing_turn({0, 0, 1}, {0, 0, -1}, limit).y, 0.f, 1e-5f);
}

TEST(ExplosionFalloff, FallsInAStraightLineToTheEdge) {
  // The share is 1 - distance / radius, held between 0 and 1: 1 m of 4 gives 0.75, and 6 of 4
  // gives 0. A negative distance counts as the centre, while a radius of zero or less gives
  // nothing even at distance 0.
  struct Case {
    float distance, radius, share;
  } cases[] = {{0, 4, 1}, {1, 4, 0.75f}, {2, 4, 0.5f}, {4, 4, 0}, {6, 4, 0}, {-1, 4, 1}, {0, 0, 0}, {1, -2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " of " << c.radius);
    EXPECT_NEAR(explosion_falloff(c.distance, c.radius), c.share, 1e-6f);
  }
}

struct CombatTest : ::testing::Test {
  World w{WorldConfig{}};
  PhysicsSystem phys;
  Projectiles* pool = nullptr;
  ParticleEmitter *impact = nullptr, *splash = nullptr, *blast_fx = nullptr;

  CombatTest() {
    w.add_system(&phys);
    register_combat_components();
    Object* p = w.create_object("Projectiles");
    // A component added to an active object wakes at once, so the parent stays inactive until the
    // capacities and effects are set; set_active(true) at the end then wakes the pool with its
    // final settings.
    p->set_active(false);
    pool = p->add_component<Projectiles>();
    pool->capacity = 8;
    pool->debris_capacity = 12;
    impact = w.create_object("Impact", p)->add_component<ParticleEmitter>();
    splash = w.create_object("Splash", p)->add_component<ParticleEmitter>();
    blast_fx = w.create_object("Blast", p)->add_component<ParticleEmitter>();
    // No steady emission, so the particles counted later come from hits, splashes and explosions.
    for (ParticleEmitter* e : {impact, splash, blast_fx}) e->rate = 0;
    pool->impact_effect = impact;
    pool->splash_effect = splash;
    pool->explosion_effect = blast_fx;
    p->set_active(true);
  }
  // One frame is one physics step here, so 60 frames make a second.
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.frame(1.0 / 60);
  }
  // A mass of 0 leaves out the Rigidbody and gives a fixed box; an hp of 0 leaves out the
  // Damageable. Size is the full edge length, so a face lies half of it from the centre. Gravity
  // is off to leave a body's velocity to shots and blasts alone.
  Object* box(const char* name, Vec3 at, Vec3 size, float mass = 0, float hp = 0) {
    Object* o = w.create_object(name);
    o->transform.set_position(at);
    if (mass > 0) {
      auto* rb = o->add_component<Rigidbody>();
      rb->mass = mass;
      rb->use_gravity = false;
    }
    o->add_component<BoxCollider>()->size = size;
    if (hp > 0) o->add_component<Damageable>()->hit_points = hp;
    return o;
  }
  Object* ground() {
    Object* g = w.create_object("Ground");
    auto* m = g->add_component<MeshCollider>();
    m->vertices = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
    // Both triangles are wound so that their normals point up, by the right-hand rule.
    m->triangles = {0, 2, 1, 0, 3, 2};
    return g;
  }
  // Only for boxes made with hp above 0: without a Damageable this would follow a null pointer.
  static float hp(Object* o) { return o->get_component<Damageable>()->hit_points; }
};

TEST_F(CombatTest, AFastBulletStopsAtAThinWallAndDamagesIt) {
  // 1200 m/s is 20 m a step: the wall, 5 cm thick, lies inside one step's travel.
  Object* wall = box("Wall", {0, 1, 30}, {4, 4, 0.05f}, 0, 100);
  Object* beyond = box("Beyond", {0, 1, 60}, {4, 4, 1}, 0, 100);
  ShotSpec s;
  s.speed = 1200;
  s.damage = 25;
  ASSERT_TRUE(pool->fire({0, 1, 0}, {0, 0, 1}, s));
  EXPECT_EQ(pool->live_count(), 1);
  // Four steps cover 80 m, enough to reach the box at 60 m had the bullet slipped through the wall
  // at 30 m.
  frames(4);
  EXPECT_EQ(pool->live_count(), 0);
  EXPECT_EQ(pool->hits(), 1);
  EXPECT_FLOAT_EQ(hp(wall), 75);
  EXPECT_FLOAT_EQ(hp(beyond), 100);
  EXPECT_GE(impact->particles().size(), 1u);
}

TEST_F(CombatTest, AHitPushesADynamicBodyAndTheShooterIsPassedThrough) {
  Object* shooter = box("Shooter", {0, 1, 0}, {2, 2, 4}, 1000);
  Object* crate = box("Crate", {0, 1, 20}, {1, 1, 1}, 2, 50);
  ShotSpec s;
  s.speed = 300;
  s.damage = 10;
  s.impulse = 4;
  // Fired from inside the shooter's own box.
  ASSERT_TRUE(pool->fire({0, 1, 0}, {0, 0, 1}, s, shooter->get_component<Rigidbody>()));
  // At 5 m a step the shot meets the crate's face, 19.5 m away, in the fourth step.
  frames(10);
  EXPECT_EQ(pool->hits(), 1);
  EXPECT_FLOAT_EQ(hp(crate), 40);
  EXPECT_NEAR(crate->get_component<Rigidbody>()->velocity().z, 2.f, 0.05f);  // 4 N·s on 2 kg
}

TEST_F(CombatTest, AHomingMissileComesRoundToItsTargetAndExplodesOnItsFuse) {
  Object* target = box("Target", {30, 1, 10}, {2, 2, 2}, 0, 200);
  ShotSpec m;
  m.missile = true;
  m.speed = 40;
  m.turn_rate = 120;
  m.fuse_distance = 1.5f;
  m.lifetime = 5;
  m.blast_radius = 4;
  m.blast_damage = 100;
  // Fired away from the target: it has to turn through more than 90 degrees.
  ASSERT_TRUE(pool->fire({0, 1, 0}, {-1, 0, 0}, m, nullptr, target));
  // This spans the whole lifetime, so the missile would explode in any case. The damage check
  // tells the fuse from the timer: 1.5 m of a 4 m radius leaves a share of 0.625, about 62 points,
  // and the test asks for 50.
  frames(5 * 60);
  EXPECT_EQ(pool->explosions(), 1);
  EXPECT_EQ(pool->live_count(), 0);
  // Exploded within its fuse of the target's centre, so at least half the blast reached it.
  EXPECT_LE(hp(target), 200 - 50);
  EXPECT_GE(blast_fx->emitted_total(), 1);
}

TEST_F(CombatTest, AMissileWithoutATargetExplodesWhenItsLifetimeEnds) {
  ShotSpec m;
  m.missile = true;
  m.speed = 10;
  m.lifetime = 0.5f;
  m.blast_radius = 3;
  ASSERT_TRUE(pool->fire({0, 5, 0}, {0, 0, 1}, m));
  // The lifetime of 0.5 s is 30 steps: 25 frames stop short of it and 10 more pass it. Nothing
  // stands in the way, so time alone sets the missile off.
  frames(25);
  EXPECT_EQ(pool->explosions(), 0);
  frames(10);
  EXPECT_EQ(pool->explosions(), 1);
}

TEST_F(CombatTest, ABlastHurtsAndPushesByDistanceAndCountsEachObjectOnce) {
  Object* near = box("Near", {2, 0, 0}, {0.2f, 0.2f, 0.2f}, 0, 100);   // nearest face 1.9 m away
  Object* far = box("Far", {-12, 0, 0}, {1, 1, 1}, 0, 100);           // outside the radius
  Object* body = box("Body", {0, 0, 4.1f}, {0.2f, 0.2f, 0.2f}, 5);     // 4 m: half the radius
  // One object with two colliders, both inside: damaged once, at its nearer collider.
  Object* twin = box("Twin", {0, 6.05f, 0}, {0.1f, 0.1f, 0.1f}, 0, 100);
  auto* second = twin->add_component<BoxCollider>();
  second->size = {0.1f, 0.1f, 0.1f};
  second->center = {0, 2, 0};
  frames(1);
  pool->explode({0, 0, 0}, 8, 80, 50);
  // The share at 1.9 m of 8 is 0.7625, so 61 of the 80 points are taken and 39 remain. The twin's
  // nearer face is 6 m away, a share of 0.25, which takes 20.
  EXPECT_NEAR(hp(near), 100 - 80 * (1 - 1.9f / 8), 0.1f);
  EXPECT_FLOAT_EQ(hp(far), 100);
  EXPECT_NEAR(hp(twin), 100 - 80 * (1 - 6.0f / 8), 0.1f);
  const Vec3 v = body->get_component<Rigidbody>()->velocity();
  // Half the impulse, 25 N·s, on 5 kg gives 5 m/s straight away from the centre.
  EXPECT_NEAR(v.z, 50 * 0.5f / 5, 0.05f);
  EXPECT_NEAR(v.x, 0, 1e-3f);
  // A light splinter is thrown no faster than the blast's cap, whatever the impulse.
  Object* splinter = box("Splinter", {0, 0, 2.1f}, {0.2f, 0.2f, 0.2f}, 0.5f);
  frames(1);
  // Uncapped, a share of 0.75 at 2 m would give 3750 N·s on 0.5 kg, or 7500 m/s; the cap holds it
  // to 30.
  pool->explode({0, 0, 0}, 8, 0, 5000);
  EXPECT_NEAR(glm::length(splinter->get_component<Rigidbody>()->velocity()), 30, 0.5f);
}

TEST_F(CombatTest, ADeathThrowsDebrisThatSettlesAndIsRemoved) {
  ground();
  Object* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 0, 20);
  auto* d = crate->get_component<Damageable>();
  d->debris_pieces = 5;
  d->hide_on_death = true;
  pool->debris_lifetime = 4;
  int kills = 0;
  // Adds 1 for an event that reports a kill, so the second blow on the dead crate must not report
  // another.
  d->add_listener([&](const DamageEvent& e) { kills += e.killed; });
  frames(1);
  EXPECT_FLOAT_EQ(d->take_damage(50, {0, 0.5f, 0}), 20);  // never more than it has
  EXPECT_TRUE(d->dead());
  EXPECT_FLOAT_EQ(d->take_damage(10, {0, 0.5f, 0}), 0);
  EXPECT_EQ(kills, 1);
  // The death takes effect in the next step, which hides the crate and throws the pieces.
  frames(1);
  EXPECT_FALSE(crate->active_in_hierarchy());
  EXPECT_EQ(pool->live_debris(), 5);
  // Three of the four seconds of debris_lifetime: time enough to settle, and too early for
  // removal. The 60 frames after the count use up the rest.
  frames(3 * 60);
  int resting = 0;
  for (auto& c : pool->object()->children()) {
    // The pool's children also include effects and pieces not in use, so the name's prefix and the
    // active state pick out the thrown debris.
    if (c->name.rfind("Debris_", 0) != 0 || !c->active_in_hierarchy()) continue;
    auto* rb = c->get_component<Rigidbody>();
    resting += c->transform.position().y < 0.6f && glm::length(rb->velocity()) < 0.2f;
  }
  EXPECT_EQ(resting, 5);
  frames(60);
  EXPECT_EQ(pool->live_debris(), 0);
}

TEST_F(CombatTest, ABlastThatKillsABarrelSetsItOffAtTheNextStep) {
  Object* a = box("BarrelA", {0, 0, 0}, {1, 1, 1}, 0, 10);
  Object* b = box("BarrelB", {3, 0, 0}, {1, 1, 1}, 0, 10);
  Object* c = box("BarrelC", {6, 0, 0}, {1, 1, 1}, 0, 10);
  for (Object* o : {a, b, c}) {
    auto* d = o->get_component<Damageable>();
    d->death_blast_radius = 4;
    d->death_blast_damage = 50;
  }
  frames(1);
  // Damage dealt between frames only marks the barrel dead; its blast waits for the next step.
  // Neighbouring faces are 2.5 m away, a share of 0.375, so 18.75 points kill a barrel of 10. C's
  // face is 5.5 m from A, beyond the radius of 4, so only B's blast reaches it, one step later.
  a->get_component<Damageable>()->take_damage(10, {});
  EXPECT_EQ(pool->explosions(), 0);
  frames(1);
  EXPECT_EQ(pool->explosions(), 1);
  EXPECT_TRUE(b->get_component<Damageable>()->dead());
  EXPECT_FALSE(c->get_component<Damageable>()->dead());
  frames(1);
  EXPECT_EQ(pool->explosions(), 2);
  EXPECT_TRUE(c->get_component<Damageable>()->dead());
}

TEST_F(CombatTest, WaterStopsShotsWithASplashAndSwallowsDebris) {
  ground();
  Object* pond = w.create_object("Pond");
  pond->transform.set_position({0, 0.3f, 10});
  pond->add_component<WaterSurface>()->size = {6, 6};
  ShotSpec s;
  s.speed = 200;
  ASSERT_TRUE(pool->fire({0, 3, 0}, glm::normalize(Vec3(0, -2.7f, 10)), s));  // meets the ground under the pond
  frames(5);
  EXPECT_EQ(pool->splashes(), 1);
  // The ground lies 0.3 m below the water on the same path, so a shot that went on would count as
  // a hit here.
  EXPECT_EQ(pool->hits(), 0);
  EXPECT_GE(splash->particles().size(), 1u);
  // A shot beside the pond hits the ground.
  ASSERT_TRUE(pool->fire({10, 3, 0}, glm::normalize(Vec3(0, -2.7f, 10)), s));
  frames(5);
  EXPECT_EQ(pool->hits(), 1);
  // Debris falling into the pond is gone before its time.
  pool->debris_speed = 1;
  EXPECT_EQ(pool->spawn_debris({0, 2, 10}, 3, {1, 1, 1, 1}), 3);
  frames(90);
  EXPECT_EQ(pool->live_debris(), 0);
  // One splash is the first shot's, so at least one more must come from the debris.
  EXPECT_GE(pool->splashes(), 2);
}

TEST_F(CombatTest, AFullPoolRefusesShotsUntilSlotsComeFree) {
  ShotSpec s;
  s.speed = 10;
  s.lifetime = 0.2f;
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(pool->fire({0, 50, 0}, {0, 0, 1}, s));
  EXPECT_FALSE(pool->fire({0, 50, 0}, {0, 0, 1}, s));
  EXPECT_EQ(pool->refused(), 1);
  // Refused for its zero direction, whatever room the pool has.
  EXPECT_FALSE(pool->fire({0, 50, 0}, {0, 0, 0}, s));  // no direction: nothing to fire
  // The shots live 0.2 s, or 12 steps, so 20 frames free all eight slots.
  frames(20);
  EXPECT_EQ(pool->live_count(), 0);
  EXPECT_TRUE(pool->fire({0, 50, 0}, {0, 0, 1}, s));
  // Eight shots and the one after the wait; refused calls do not count.
  EXPECT_EQ(pool->shots(), 9);
}

TEST_F(CombatTest, TracersAreDrawnOnlyInFlight) {
  ShotSpec s;
  s.speed = 60;
  s.lifetime = 0.1f;
  ASSERT_TRUE(pool->fire({0, 50, 0}, {1, 0, 0}, s));
  frames(2);
  int drawn = 0;
  Vec3 at{0};
  for (auto& c : pool->object()->children())
    if (auto* m = c->get_component<MeshRenderer>(); m && c->name.rfind("Projectile_", 0) == 0 && m->visible) {
      ++drawn;
      at = c->transform.position();
    }
  EXPECT_EQ(drawn, 1);
  EXPECT_NEAR(at.x, 2.f, 0.01f);  // two steps of 1 m
  // The shot lives 6 steps, so by now it is over. The check reads the renderer's visible flag, as
  // the pool's projectile objects may remain.
  frames(10);
  drawn = 0;
  for (auto& c : pool->object()->children())
    if (auto* m = c->get_component<MeshRenderer>(); m && m->visible && c->name.rfind("Projectile_", 0) == 0) ++drawn;
  EXPECT_EQ(drawn, 0);
}

}  // namespace
