#include <gtest/gtest.h>

#include <cmath>

#include "engine/data/json.h"
#include "engine/physics/physics.h"
#include "engine/physics/vehicle.h"

using namespace sc;

namespace {

// Counts what a component hears, with the physics step each report came in.
struct Recorder : Component {
  int enter = 0, stay = 0, exit = 0, hits = 0;
  long long enter_step = -1, exit_step = -1;
  std::vector<long long> stay_steps;
  std::vector<Collider*> entered;
  Collision last_hit;
  static long long now() { return PhysicsSystem::current()->step_count(); }
  void on_trigger_enter(Collider& o) override {
    ++enter;
    enter_step = now();
    entered.push_back(&o);
  }
  void on_trigger_stay(Collider&) override {
    ++stay;
    stay_steps.push_back(now());
  }
  void on_trigger_exit(Collider&) override {
    ++exit;
    exit_step = now();
  }
  void on_collision_enter(const Collision& c) override {
    ++hits;
    last_hit = c;
  }
};

// Moves its object along x by a fixed amount every physics step, as game code drives a
// kinematic body.
struct Slider : Component {
  float x0 = 0, per_step = 0;
  int n = 0;
  void fixed_update() override {
    ++n;
    transform().set_position({x0 + per_step * n, 0, 0});
  }
};

struct PhysicsTest : ::testing::Test {
  World w{WorldConfig{}};
  PhysicsSystem phys;
  PhysicsTest() { w.add_system(&phys); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) w.frame(1.0 / 60);
  }
  template <class C = BoxCollider>
  C* collider(Object* o, bool trigger = false) {
    auto* c = o->add_component<C>();
    c->trigger = trigger;
    return c;
  }
  Object* box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
    Object* o = w.create_object(name);
    o->transform.set_position(pos);
    collider(o, trigger)->size = size;
    return o;
  }
  Rigidbody* body(Object* o, bool gravity = true, bool kinematic = false) {
    auto* rb = o->add_component<Rigidbody>();
    rb->use_gravity = gravity;
    rb->kinematic = kinematic;
    return rb;
  }
};

// ---------------------------------------------------------------- triggers

TEST_F(PhysicsTest, BodyPassingThroughTriggerReportsEnterEveryStayAndExit) {
  struct Case {
    const char* name;
    bool kinematic;
  };
  for (Case cs : {Case{"kinematic body vs static trigger", true}, Case{"dynamic body vs static trigger", false}}) {
    SCOPED_TRACE(cs.name);
    Object* zone = box("zone", {0, 0, 0}, {1, 1, 1}, true);
    auto* zone_rec = zone->add_component<Recorder>();
    Object* mover = box("mover", {-3, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto* rec = mover->add_component<Recorder>();
    Rigidbody* rb = body(mover, false, cs.kinematic);
    if (cs.kinematic) {
      auto* s = mover->add_component<Slider>();
      s->x0 = -3;
      s->per_step = 0.1f;
    } else {
      rb->set_velocity({6, 0, 0});  // 0.1 m a step
    }
    frames(70);
    for (Recorder* r : {rec, zone_rec}) {
      EXPECT_EQ(r->enter, 1);
      EXPECT_EQ(r->exit, 1);
      // Stay comes on every step from the enter step up to the step before the exit.
      ASSERT_FALSE(r->stay_steps.empty());
      EXPECT_EQ(r->stay_steps.front(), r->enter_step);
      EXPECT_EQ(r->stay_steps.back(), r->exit_step - 1);
      EXPECT_EQ(r->stay, r->exit_step - r->enter_step);
    }
    if (cs.kinematic) {
      // Half sizes 0.5 + 0.25: overlapping at x = -0.7 ... 0.7, fifteen positions.
      EXPECT_EQ(rec->stay, 15) << rec->enter_step << " " << rec->exit_step;
    } else {
      EXPECT_NEAR(rec->stay, 15, 1);
    }
    w.destroy(zone);
    w.destroy(mover);
    frames(1);
  }
}

TEST_F(PhysicsTest, TriggerOnChildOfBodyReportsToTheBodysComponentsAndFollowsIt) {
  Object* car = box("car", {0, 0, 0}, {1, 1, 1});
  Rigidbody* rb = body(car, false);
  auto* car_rec = car->add_component<Recorder>();
  Object* sensor = w.create_object("sensor", car);
  sensor->transform.set_local_position({5, 0, 0});
  Collider* sensor_col = collider(sensor, true);
  Object* coin = box("coin", {5, 0, 0}, {1, 1, 1}, true);
  auto* coin_rec = coin->add_component<Recorder>();
  rb->set_velocity({0, 0, 5});

  frames(2);
  EXPECT_EQ(sensor_col->attached_rigidbody(), rb);
  ASSERT_EQ(car_rec->enter, 1);
  EXPECT_EQ(car_rec->entered[0], coin->get_component<Collider>());
  ASSERT_EQ(coin_rec->enter, 1);
  EXPECT_EQ(coin_rec->entered[0], sensor_col);
  frames(30);  // the sensor rides along with the car and leaves the coin
  EXPECT_EQ(car_rec->exit, 1);
  EXPECT_EQ(coin_rec->exit, 1);
  EXPECT_GT(sensor_col->bounds().center().z, 2.0f);
}

TEST_F(PhysicsTest, TriggerTurnedSolidCatchesAFallingBody) {
  for (bool make_solid : {true, false}) {
    SCOPED_TRACE(make_solid ? "made solid" : "left a trigger");
    Object* floor = box("floor", {0, -0.5f, 0}, {10, 1, 10}, true);
    Object* crate = box("crate", {0, 3, 0}, {1, 1, 1});
    body(crate);
    frames(10);
    if (make_solid) floor->get_component<Collider>()->set_trigger(false);
    frames(180);
    float y = crate->transform.position().y;
    if (make_solid) EXPECT_NEAR(y, 0.5f, 0.05f);
    else EXPECT_LT(y, -2.0f);
    w.destroy(floor);
    w.destroy(crate);
    frames(1);
  }
}

TEST_F(PhysicsTest, TriggerLeavingTheWorldReportsExitToTheOtherSide) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroyed" : "hidden");
    Object* player = box("player", {0, 0, 0}, {1, 1, 1});
    body(player, false, true);
    auto* rec = player->add_component<Recorder>();
    Object* coin = box("coin", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    frames(3);
    ASSERT_EQ(rec->enter, 1);
    if (destroy) w.destroy(coin);
    else coin->set_active(false);
    frames(3);
    EXPECT_EQ(rec->exit, 1);
    EXPECT_EQ(rec->enter, 1);
    if (!destroy) {  // back in the world: a new pair
      coin->set_active(true);
      frames(1);
      EXPECT_EQ(rec->enter, 2);
      w.destroy(coin);
    }
    w.destroy(player);
    frames(1);
  }
}

// ---------------------------------------------------------------- collisions

TEST_F(PhysicsTest, KinematicBodyPushingADynamicOneReportsOneHitToBoth) {
  // The pushed box moves clear within each step (it is touched in the first substep only), so
  // only a report that looks at every substep hears the contact.
  Object* pusher = box("pusher", {-3, 0, 0}, {1, 1, 1});
  body(pusher, false, true);
  auto* s = pusher->add_component<Slider>();
  s->x0 = -3;
  s->per_step = 0.1f;
  auto* pusher_rec = pusher->add_component<Recorder>();
  Object* pushed = box("pushed", {0, 0, 0}, {1, 1, 1});
  body(pushed, false);
  auto* pushed_rec = pushed->add_component<Recorder>();
  frames(60);
  EXPECT_GT(pushed->transform.position().x, 2) << "pushed along";
  EXPECT_EQ(pusher_rec->hits, 1);
  EXPECT_EQ(pushed_rec->hits, 1);
  EXPECT_EQ(pushed_rec->last_hit.collider->object(), pusher);
}

TEST_F(PhysicsTest, DroppedBoxReportsCollisionEnterOnceWithContactData) {
  Object* ground = box("ground", {0, -0.5f, 0}, {20, 1, 20});
  auto* ground_rec = ground->add_component<Recorder>();
  Object* crate = box("crate", {0, 2, 0}, {1, 1, 1});
  Rigidbody* rb = body(crate);
  auto* rec = crate->add_component<Recorder>();
  frames(240);  // falls, lands, rests (and may fall asleep)
  EXPECT_EQ(rec->hits, 1);
  EXPECT_EQ(ground_rec->hits, 1);
  EXPECT_NEAR(crate->transform.position().y, 0.5f, 0.03f);
  const Collision& c = rec->last_hit;
  EXPECT_EQ(c.collider, ground->get_component<Collider>());
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_GT(c.normal.y, 0.9f);
  EXPECT_LT(c.relative_velocity.y, -4.0f);  // about 5.4 m/s after a 1.5 m fall
  EXPECT_GT(c.impulse, 0.0f);
  EXPECT_NEAR(c.point.y, 0.0f, 0.1f);
  EXPECT_EQ(ground_rec->last_hit.rigidbody, rb);
  EXPECT_LT(ground_rec->last_hit.normal.y, -0.9f);
  EXPECT_GT(ground_rec->last_hit.relative_velocity.y, 4.0f);
}

TEST_F(PhysicsTest, FastSphereDoesNotTunnelThroughThinWall) {
  Object* wall = box("wall", {5, 0, 0}, {0.1f, 4, 4});
  (void)wall;
  Object* ball = w.create_object("ball");
  collider<SphereCollider>(ball)->radius = 0.25f;
  Rigidbody* rb = body(ball, false);
  rb->set_velocity({100, 0, 0});  // 0.83 m a substep, eight times the wall's thickness
  float furthest = 0;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    furthest = std::max(furthest, ball->transform.position().x);
  }
  EXPECT_GT(furthest, 4.0f);
  EXPECT_LT(furthest, 4.95f);
}

// ---------------------------------------------------------------- bodies and time

TEST_F(PhysicsTest, KinematicSwitchStopsAndRestartsFalling) {
  Object* crate = box("crate", {0, 5, 0}, {1, 1, 1});
  Rigidbody* rb = body(crate, true, true);
  frames(30);
  EXPECT_FLOAT_EQ(crate->transform.position().y, 5.0f);
  rb->set_kinematic(false);
  EXPECT_FALSE(rb->is_kinematic());
  frames(30);
  EXPECT_LT(crate->transform.position().y, 4.0f);  // half a second of free fall: 1.2 m
  rb->set_kinematic(true);
  float y = crate->transform.position().y;
  frames(30);
  EXPECT_FLOAT_EQ(crate->transform.position().y, y);
  EXPECT_EQ(rb->velocity(), Vec3(0));
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesBodies) {
  Object* crate = box("crate", {0, 5, 0}, {1, 1, 1});
  Rigidbody* rb = body(crate);
  frames(10);
  float y = crate->transform.position().y;
  Vec3 v = rb->velocity();
  ASSERT_LT(v.y, -1.0f);
  w.set_time_scale(0);
  frames(60);
  EXPECT_EQ(crate->transform.position().y, y);
  EXPECT_EQ(rb->velocity(), v);
  w.set_time_scale(1);
  frames(10);
  EXPECT_LT(crate->transform.position().y, y - 0.2f);
}

TEST_F(PhysicsTest, GameCodeMovesAreFollowed) {
  // A static collider moved by game code, a dynamic body put somewhere else, a teleport.
  Object* wall = box("wall", {0, 0, 0}, {1, 1, 1});
  wall->transform.set_position({10, 0, 0});
  EXPECT_NEAR(wall->get_component<Collider>()->bounds().center().x, 10.0f, 1e-4f);
  RaycastHit hit;
  ASSERT_TRUE(phys.raycast({0, 0, 0}, {1, 0, 0}, 20, &hit));
  EXPECT_NEAR(hit.distance, 9.5f, 0.05f);
  EXPECT_EQ(hit.collider, wall->get_component<Collider>());

  Object* crate = box("crate", {0, 50, 0}, {1, 1, 1});
  Rigidbody* rb = body(crate);
  frames(10);
  Vec3 v = rb->velocity();
  crate->transform.set_position({3, 50, 0});
  frames(1);
  EXPECT_NEAR(crate->transform.position().x, 3.0f, 1e-4f);
  EXPECT_LT(rb->velocity().y, v.y);  // still falling: a move keeps the velocity
  rb->teleport({-3, 20, 0}, Quat(1, 0, 0, 0));
  EXPECT_EQ(rb->velocity(), Vec3(0));
  frames(1);
  EXPECT_NEAR(crate->transform.position().x, -3.0f, 1e-4f);
  EXPECT_GT(crate->transform.position().y, 19.9f);
}

// ---------------------------------------------------------------- queries

TEST_F(PhysicsTest, OverlapSphereListsEnabledCollidersInJoinOrder) {
  Object* a = box("a", {3, 0, 0}, {1, 1, 1});
  Object* b = box("b", {-1, 0, 0}, {1, 1, 1}, true);
  Object* far = box("far", {50, 0, 0}, {1, 1, 1});
  Object* off = box("off", {0, 0, 0}, {1, 1, 1});
  off->get_component<Collider>()->set_enabled(false);
  Object* hidden = box("hidden", {0, 0, 0}, {1, 1, 1});
  hidden->set_active(false);
  // A body whose own collider is out of reach but whose child collider is inside.
  Object* car = box("car", {0, 10, 0}, {1, 1, 1});
  body(car, false, true);
  Object* bumper = w.create_object("bumper", car);
  bumper->transform.set_position({0, 0, 1});
  Collider* bumper_col = collider(bumper);

  std::vector<Collider*> want = {a->get_component<Collider>(), b->get_component<Collider>(), bumper_col};
  EXPECT_EQ(phys.overlap_sphere({0, 0, 0}, 3.5f), want);
  // A sphere round everything: every collider, both of the car's, in the same order.
  std::vector<Collider*> all = {a->get_component<Collider>(), b->get_component<Collider>(), far->get_component<Collider>(),
                                car->get_component<Collider>(), bumper_col};
  EXPECT_EQ(phys.overlap_sphere({0, 0, 0}, 1000), all);
  off->get_component<Collider>()->set_enabled(true);  // joins now, so comes last
  want.push_back(off->get_component<Collider>());
  EXPECT_EQ(phys.overlap_sphere({0, 0, 0}, 3.5f), want);
  // Rays pass through triggers.
  RaycastHit hit;
  ASSERT_TRUE(phys.raycast({-5, 0, 0}, {1, 0, 0}, 20, &hit));
  EXPECT_EQ(hit.collider, off->get_component<Collider>());
}

// The query by tag gives exactly the tagged part of the full query, in the same order: standalone
// colliders, triggers, colliders inside a body's compound, shown, hidden and re-enabled ones.
TEST_F(PhysicsTest, OverlapSphereByTagIsTheTaggedPartOfTheFullQuery) {
  std::vector<Object*> all;
  for (int i = 0; i < 24; ++i) {
    Object* o = box("o" + std::to_string(i), {float(i % 6) * 2 - 5, 0, float(i / 6) * 3 - 4}, {1, 1, 1}, i % 5 == 0);
    o->tag = i % 3 == 0 ? "passenger" : "scenery";
    all.push_back(o);
  }
  Object* car = box("car", {1, 2, 0}, {1, 1, 1});
  car->tag = "scenery";
  body(car, false, true);
  Object* rider = w.create_object("rider", car);
  rider->transform.set_position({0, 0, 1.5f});
  collider(rider);
  rider->tag = "passenger";
  all[3]->set_active(false);
  all[6]->get_component<Collider>()->set_enabled(false);
  frames(1);
  all[6]->get_component<Collider>()->set_enabled(true);  // rejoins: last in the order now

  std::vector<Collider*> tagged;
  for (Vec3 c : {Vec3(0, 0, 0), Vec3(-5, 0, -4), Vec3(1, 2, 1.5f), Vec3(40, 0, 0), Vec3(0, 0, 0)}) {
    for (float r : {0.5f, 2.f, 6.f, 10000.f}) {
      std::vector<Collider*> want;
      for (Collider* col : phys.overlap_sphere(c, r))
        if (col->object()->tag == "passenger") want.push_back(col);
      phys.overlap_sphere(c, r, "passenger", tagged);
      EXPECT_EQ(tagged, want) << "centre " << c.x << " " << c.y << " " << c.z << ", radius " << r;
    }
  }
  phys.overlap_sphere({0, 0, 0}, 10000, "passenger", tagged);
  EXPECT_EQ(tagged.size(), 8u);  // the 7 tagged boxes shown, and the rider
  phys.overlap_sphere({0, 0, 0}, 10000, "nobody", tagged);
  EXPECT_TRUE(tagged.empty());
}

TEST_F(PhysicsTest, SceneFieldsUseTheirSceneNames) {
  register_physics_components();
  struct Case {
    const char* type;
    const char* field;
    const char* value;
  };
  for (Case c : {Case{"Rigidbody", "is_kinematic", "true"}, Case{"BoxCollider", "is_trigger", "true"},
                 Case{"MeshCollider", "shape", "\"ramp\""}, Case{"CapsuleCollider", "direction", "2"}}) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field);
    const TypeInfo* t = TypeRegistry::find(c.type);
    ASSERT_NE(t, nullptr);
    const FieldInfo* f = t->find_field(c.field);
    ASSERT_NE(f, nullptr);
    auto comp = t->make();
    json::Error err;
    auto v = json::parse(c.value, &err);
    ASSERT_TRUE(v);
    LoadContext ctx;
    EXPECT_TRUE(f->read(*comp, *v, ctx));
  }
}

TEST_F(PhysicsTest, RampMeshRisesAlongZ) {
  Object* ramp = w.create_object("ramp");
  ramp->transform.set_local_scale({4, 2, 8});
  collider<MeshCollider>(ramp)->shape = "ramp";
  // Straight down onto the slope: height grows linearly from 0 at z=-4 to 2 at z=+4.
  for (float z : {-3.f, 0.f, 3.f}) {
    RaycastHit hit;
    ASSERT_TRUE(phys.raycast({0, 10, z}, {0, -1, 0}, 20, &hit));
    EXPECT_NEAR(hit.point.y, (z + 4) / 8 * 2, 1e-3f);
  }
  Bounds bb = ramp->get_component<Collider>()->bounds();
  EXPECT_NEAR(bb.size().x, 4, 0.1f);
  EXPECT_NEAR(bb.min.y, 0, 0.05f);
}

// ---------------------------------------------------------------- vehicle

TEST_F(PhysicsTest, VehicleDrivesForwardAndSteersRight) {
  Object* ground = w.create_object("ground");
  auto* mesh = collider<MeshCollider>(ground);
  mesh->vertices = {{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}};
  mesh->triangles = {0, 2, 1, 0, 3, 2};
  Object* car = box("car", {0, 1, 0}, {1.8f, 0.6f, 4});
  Rigidbody* rb = body(car);
  rb->mass = 800;
  VehicleBody v(*rb);
  for (float z : {1.3f, -1.3f})
    for (float x : {-0.85f, 0.85f}) v.add_wheel({x, 0, z}, 0.35f, 0.45f, z > 0);  // inside the chassis

  frames(60);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(v.wheel_on_ground(i)) << i;
    EXPECT_NEAR(v.wheel_world_transform(i).position.y, 0.35f, 0.05f);
    EXPECT_TRUE(v.wheel_on_ground(i)) << "placing wheel " << i << " for drawing keeps its contact";
  }
  EXPECT_NEAR(v.forward_speed(), 0, 0.05f);
  float z0 = car->transform.position().z;

  for (int i : {2, 3}) v.set_engine_force(i, 2000);  // rear wheels
  frames(120);
  EXPECT_GT(v.forward_speed(), 3.0f);
  EXPECT_NEAR(v.speed_kmh(), v.forward_speed() * 3.6f, 1e-3f);
  EXPECT_GT(car->transform.position().z, z0 + 3);
  EXPECT_NEAR(car->transform.position().x, 0, 0.1f);

  for (int i : {0, 1}) v.set_steering(i, 0.3f);
  frames(60);
  EXPECT_GT(car->transform.position().x, 0.5f);
  EXPECT_GT(rb->velocity().x, 0.5f);
}

// Rays meet boxes on their faces exactly, turned or not; a ray that starts inside a box passes out
// of it to what lies beyond.
TEST_F(PhysicsTest, RaysMeetBoxFacesExactly) {
  Object* turned = box("turned", {10, 0, 0}, {2, 2, 2});
  turned->transform.set_euler({0, 45, 0});
  Object* wall = box("wall", {30, 0, 0}, {1, 10, 10});
  RaycastHit hit;
  ASSERT_TRUE(phys.raycast({0, 0.5f, 0}, {1, 0, 0}, 100, &hit));
  EXPECT_EQ(hit.collider->object(), turned);
  EXPECT_NEAR(hit.point.x, 10 - std::sqrt(2.f), 1e-3f);  // the corner of the turned box
  ASSERT_TRUE(phys.raycast({0, 0.5f, 0.5f}, {1, 0, 0}, 100, &hit));
  EXPECT_NEAR(hit.normal.x, -std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(std::fabs(hit.normal.z), std::sqrt(0.5f), 1e-3f);
  ASSERT_TRUE(phys.raycast({10, 0, 0}, {1, 0, 0}, 100, &hit));  // from inside the turned box
  EXPECT_EQ(hit.collider->object(), wall);
  EXPECT_NEAR(hit.point.x, 29.5f, 1e-3f);
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
  EXPECT_FALSE(phys.raycast({0, 0.5f, 0}, {1, 0, 0}, 8, &hit));  // too short to reach
}

// Rays far from every collider are let go at once; the ones that reach a static or a moving
// collider from afar still meet it.
TEST_F(PhysicsTest, RaysFarFromEverythingMeetNothingAndOthersStillMeetTheirTarget) {
  box("ground", {0, -1, 0}, {100, 2, 100});
  Object* ball = box("ball", {0, 5, 300}, {1, 1, 1});  // a moving body far beyond the ground
  body(ball, false);
  RaycastHit hit;
  EXPECT_FALSE(phys.raycast({0, 50, 0}, {1, 0, 0}, 40, &hit)) << "over the sky";
  EXPECT_FALSE(phys.raycast({200, 1, 0}, {0, 0, 1}, 40, &hit)) << "off the edge";
  ASSERT_TRUE(phys.raycast({10, 80, 10}, {0, -1, 0}, 200, &hit));
  EXPECT_NEAR(hit.point.y, 0, 1e-3f);
  ASSERT_TRUE(phys.raycast({0, 5, 150}, {0, 0, 1}, 200, &hit));
  EXPECT_EQ(hit.collider->object(), ball);
}

// A vehicle made on a body that is already built (nothing else in the world changes afterwards)
// stands on its wheels all the same.
TEST_F(PhysicsTest, VehicleOnABodyBuiltBeforeItStandsOnItsWheels) {
  Object* ground = w.create_object("ground");
  ground->add_component<BoxCollider>()->size = {200, 2, 200};
  ground->transform.set_position({0, -1, 0});
  Object* car = box("car", {0, 1, 0}, {1.8f, 0.6f, 4});
  Rigidbody* rb = body(car);
  rb->mass = 800;
  phys.flush();
  ASSERT_NE(rb->native(), nullptr);
  VehicleBody v(*rb);
  for (float z : {1.3f, -1.3f})
    for (float x : {-0.85f, 0.85f}) v.add_wheel({x, 0, z}, 0.35f, 0.45f, z > 0);
  frames(60);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(v.wheel_on_ground(i)) << i;
  EXPECT_GT(car->transform.position().y, 0.3f);
}

// A scene's physics settings while it runs: whole 1/60 s steps, through which a fast ball still
// does not pass a thin wall, and wheels that stand and drive on a box by the exact rays; the
// defaults again once the settings go.
TEST_F(PhysicsTest, SceneSettingsTakeWholeStepsAndExactWheelRaysWhileTheyRun) {
  EXPECT_EQ(phys.substeps_for(1.f / 60), 2);
  Object* settings = w.create_object("settings");
  auto* ps = settings->add_component<PhysicsSettings>();
  ps->max_substep = 1.f / 60;
  ps->exact_wheel_rays = true;
  settings->set_active(false);
  settings->set_active(true);  // the fields are applied as it starts running
  EXPECT_EQ(phys.substeps_for(1.f / 60), 1);
  EXPECT_TRUE(phys.exact_wheel_rays());

  Object* ground = w.create_object("ground");
  ground->add_component<BoxCollider>()->size = {200, 2, 200};
  ground->transform.set_position({0, -1, 0});
  box("wall", {20, 1, 30}, {0.1f, 4, 4});
  Object* ball = w.create_object("ball");
  ball->transform.set_position({0, 1, 30});
  collider<SphereCollider>(ball)->radius = 0.25f;
  Rigidbody* ball_rb = body(ball, false);
  ball_rb->set_velocity({80, 0, 0});  // 1.3 m a step
  Object* car = box("car", {0, 1, 0}, {1.8f, 0.6f, 4});
  Rigidbody* rb = body(car);
  rb->mass = 800;
  VehicleBody v(*rb);
  for (float z : {1.3f, -1.3f})
    for (float x : {-0.85f, 0.85f}) v.add_wheel({x, 0, z}, 0.35f, 0.45f, z > 0);
  float furthest = 0;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    furthest = std::max(furthest, ball->transform.position().x);
  }
  EXPECT_LT(furthest, 19.95f) << "the ball passed through the wall";
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(v.wheel_on_ground(i)) << i;
    EXPECT_NEAR(v.wheel_world_transform(i).position.y, 0.35f, 0.05f) << i;
  }
  for (int i : {2, 3}) v.set_engine_force(i, 2000);
  frames(120);
  EXPECT_GT(v.forward_speed(), 3.0f);

  w.destroy(settings);
  frames(1);
  EXPECT_EQ(phys.substeps_for(1.f / 60), 2);
  EXPECT_FALSE(phys.exact_wheel_rays());
}

}  // namespace

TEST_F(PhysicsTest, DrawnPositionLiesBetweenTheLastTwoStepsUntilGameCodeMovesTheBody) {
  Object* ball = box("ball", {0, 10, 0}, {1, 1, 1});
  body(ball);
  frames(30);  // falling
  std::vector<BodyPoses> poses;
  w.frame(1.0 / 120);  // half a step: no step runs, the drawing is half way
  PhysicsSystem::current()->body_poses(poses);
  ASSERT_EQ(poses.size(), 1u);
  Vec3 mid = glm::mix(poses[0].previous_position, poses[0].position, 0.5f);
  EXPECT_NEAR(PhysicsSystem::current()->drawn_position(ball).y, mid.y, 1e-3f);
  EXPECT_GT(poses[0].previous_position.y - poses[0].position.y, 1e-3f);  // it really moved
  ball->transform.set_position({5, 20, 0});
  EXPECT_EQ(PhysicsSystem::current()->drawn_position(ball), Vec3(5, 20, 0));
}
