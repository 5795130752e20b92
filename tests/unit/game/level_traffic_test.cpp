// Traffic, pedestrians, animals and exploding barrels, on a level scene built in code.
#include "engine/audio/audio.h"
#include "engine/nav/navmesh.h"
#include "engine/nav/path.h"
#include "game/level/barrel.h"
#include "game/level/traffic.h"
#include "level_fixture.h"


// Level fixture with headless audio and vehicles that follow a path. Tests either hand a collision
// to the script through hit(), which fixes its moment exactly, or place a vehicle where the
// physics will produce one. The audio system is created after the world and released before the
// base TearDown runs.
class TrafficTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    make_world(true);
    audio_ = std::make_unique<sc::AudioSystem>(sc::make_headless_audio(), STUNTCAB_CONTENT_DIR);
  }
  void TearDown() override {
    audio_.reset();
    LevelTest::TearDown();
  }

  // A vehicle on a straight looping path along +z, with two wheels.
  template <class T>
  T* vehicle(const std::string& name, sc::Vec3 at = {0, 0, 0}) {
    sc::Object* path = make(name + "_Path", nullptr, at);
    auto* wp = path->add_component<sc::WaypointPath>();
    // The first leg is 200 units, about 33 s at speed 6, so no test here drives long enough to
    // reach the first corner and motion stays along +z.
    wp->points = {{0, 0, 0}, {0, 0, 200}, {5, 0, 200}, {5, 0, 0}};
    sc::Object* v = make(name, nullptr, at);
    auto* rb = v->add_component<sc::Rigidbody>();
    rb->kinematic = true;
    v->add_component<sc::BoxCollider>()->size = {2, 1.4f, 4};
    auto* f = v->add_component<sc::PathFollower>();
    f->path = wp;
    f->speed = 6;
    T* ai = v->add_component<T>();
    // The tyre code is not instantiated for Man_AI, so the walker gets no tyres.
    if constexpr (std::is_same_v<T, game::Traffic_AI>)
      for (int i = 0; i < 2; ++i) ai->tyres.push_back(make("Tyre_" + std::to_string(i), v));
    return ai;
  }
  // A collision report as the physics world gives it, from a collider with that tag.
  void hit(game::Path_Stopper* ai, const std::string& tag) {
    // The hitter stands far from the vehicles and is destroyed again at the end of the call, so
    // the physics adds no contact of its own. The script has to find the tag through the collider
    // in the report.
    sc::Object* o = make("Hitter_" + tag, nullptr, {50, 50, 50});
    o->tag = tag;
    auto* box = o->add_component<sc::BoxCollider>();
    sc::Collision c;
    c.collider = box;
    ai->on_collision_enter(c);
    world_->destroy(o);
  }
  float distance(game::Path_Stopper* ai) { return ai->object()->get_component<sc::PathFollower>()->distance(); }

  std::unique_ptr<sc::AudioSystem> audio_;
};

TEST_F(TrafficTest, AHitStopsForFiveSecondsOnceAndLaterHitsStopAgain) {
  auto* car = vehicle<game::Traffic_AI>("Taxi");
  auto* man = vehicle<game::Man_AI>("Walker", {20, 0, 0});
  // Both scripts are driven through their common base in one world. The walker keeps moving during
  // the taxi's round, so distances are compared with `held` and not with fixed values.
  for (game::Path_Stopper* ai : std::vector<game::Path_Stopper*>{car, man}) {
    SCOPED_TRACE(ai->name());
    run(1);
    hit(ai, "Player");
    EXPECT_FALSE(ai->can_Stop);
    const float held = distance(ai);
    run(3);
    hit(ai, "Player");  // during the stop: ignored, the stop still ends 5 s after the first hit
    // At 3 + 1.9 = 4.9 s after the first hit the stop still holds, and 0.2 s later it is over. Had
    // the second hit restarted the timer, the stop would last until 8 s.
    run(1.9);
    EXPECT_FALSE(ai->can_Stop);
    EXPECT_NEAR(distance(ai), held, 1e-4);
    run(0.2);
    EXPECT_TRUE(ai->can_Stop);
    run(1);
    EXPECT_GT(distance(ai), held + 4);
    hit(ai, "Player");
    EXPECT_FALSE(ai->can_Stop) << "stopped again after the first stop ended";
    run(5.1);
    EXPECT_TRUE(ai->can_Stop);
  }
}

TEST_F(TrafficTest, OnlyThePlayerStopsTrafficAndStoppedWheelsStandStill) {
  auto* car = vehicle<game::Traffic_AI>("Taxi");
  frame();
  for (const char* tag : {"Untagged", "Traffic", "Pedestrian", "Obstacle"}) {
    hit(car, tag);
    EXPECT_TRUE(car->can_Stop) << tag;
  }
  sc::Object* tyre = car->tyres[0].get();
  const sc::Quat before = tyre->transform.local_rotation();
  frame();
  // -20 degrees a frame about the wheel's own x axis, whatever the frame time.
  const sc::Quat turned = tyre->transform.local_rotation();
  // Multiplying on the right applies the turn in the wheel's own frame; on the left it would turn
  // about the parent's axis.
  EXPECT_TRUE(level_test::same_rotation(sc::quat_to_euler(turned), sc::quat_to_euler(before * glm::angleAxis(glm::radians(-20.f), sc::Vec3(1, 0, 0)))));
  hit(car, "Player");
  const sc::Quat held = tyre->transform.local_rotation();
  run(2);
  EXPECT_EQ(tyre->transform.local_rotation(), held);
  // Paused game: no stop timer, no wheels.
  sc::time::set_scale(0);
  // Two of the five seconds have passed. Ten paused seconds add nothing, and the 3.1 s after the
  // pause bring the total to 5.1 s.
  run(10);
  EXPECT_FALSE(car->can_Stop);
  sc::time::set_scale(1);
  run(3.1);
  EXPECT_TRUE(car->can_Stop);
  EXPECT_NE(tyre->transform.local_rotation(), held);
}

TEST_F(TrafficTest, ThePlayerCarDrivingIntoTrafficStopsIt) {
  build();
  show();
  run(4.2);  // the countdown holds the car as a kinematic body, which traffic passes through
  // Traffic coming head-on at the car, which stands at level 1's start (the origin).
  auto* car = vehicle<game::Traffic_AI>("Taxi", {0, 0.5f, -20});
  run(1);
  EXPECT_TRUE(car->can_Stop);
  run(3);
  EXPECT_FALSE(car->can_Stop) << "the body of the car (tagged \"Player\") was hit";
  // Unstopped, the taxi would cover about 4 x 6 = 24 units and stand near z = 4. Staying below z =
  // -1 shows that it halted at the car.
  EXPECT_LT(car->transform().position().z, -1);
}

TEST_F(TrafficTest, AnimalChasesThePlayerWhileItIsNear) {
  build();
  sc::Object* g = make("Ground", nullptr);
  auto* m = g->add_component<sc::MeshCollider>();
  m->vertices = {{-60, 0, -60}, {60, 0, -60}, {60, 0, 60}, {-60, 0, 60}};
  m->triangles = {0, 2, 1, 0, 3, 2};
  auto* nav = make("NavMesh", nullptr)->add_component<sc::NavMesh>();
  nav->size = {120, 10, 120};
  sc::Object* dog = make("Dog", nullptr, {0, 0, 30});
  dog->tag = "Animal";
  auto* agent = dog->add_component<sc::NavAgent>();
  agent->speed = 6;
  agent->stopping_distance = 3;
  auto* animal = dog->add_component<game::Animal_Enemy_Handler>();
  animal->isEnemy_Near_to_Player = true;  // cleared when it starts
  sc::Object* sense = make("Sense", dog, {0, 0, 30});
  auto* trig = sense->add_component<sc::SphereCollider>();
  // With the dog at z = 30, the car at the origin is 30 units away and outside the radius; moved
  // to z = 20 it is 10 away and inside.
  trig->radius = 15;
  trig->trigger = true;
  sense->add_component<game::Enemy_Near_Trigger>()->ref_animal = animal;
  show();
  EXPECT_FALSE(animal->isEnemy_Near_to_Player);
  run(1);
  EXPECT_LT(glm::length(dog->transform.position() - sc::Vec3(0, 0, 30)), 0.5f) << "idles while the player is far";

  sc::Object* player = cars_[0].obj;
  cars_[0].body->teleport({0, 0.5f, 20}, sc::Quat(1, 0, 0, 0));
  run(0.1);
  EXPECT_TRUE(animal->isEnemy_Near_to_Player);
  EXPECT_EQ(animal->Enemy_Destination.get(), player);
  // From 10 units away the dog has 7 to run before its stopping distance of 3, little more than a
  // second at speed 6. The limit of 4 below leaves one unit of slack.
  run(3);
  sc::Vec3 d = dog->transform.position() - player->transform.position();
  d.y = 0;
  EXPECT_LT(glm::length(d), 4.f) << "ran up to the car and stopped short of it";

  // The car gets away: the chase ends.
  cars_[0].body->teleport({0, 0.5f, -50}, sc::Quat(1, 0, 0, 0));
  run(0.1);
  EXPECT_FALSE(animal->isEnemy_Near_to_Player);
}

class BarrelTest : public TrafficTest {
 protected:
  // A barrel whose blast object below it waits hidden, at `at`.
  game::Barrel_Fuse* barrel(sc::Vec3 at, float radius) {
    sc::Object* b = make("Barrel", nullptr, at);
    b->tag = "Barrel";
    b->add_component<sc::BoxCollider>();
    auto* fuse = b->add_component<game::Barrel_Fuse>();
    sc::Object* model = make("Model", b, at);
    sc::Object* blast = make("Blast", b, at);
    // Hidden before its components are added, so sound and explosion stay idle until the object is
    // activated.
    blast->set_active(false);
    blast->add_component<sc::AudioSource>();
    blast->add_component<game::barelExplosion>()->damage_radius = radius;
    fuse->ref_model = model;
    fuse->ref_blast = blast;
    fuse->fuse_time = 1;
    return fuse;
  }
  int explosions() {
    int n = 0;
    for (sc::Object* r : world_->all_roots()) n += r->name == "Explosion";
    return n;
  }
};

TEST_F(BarrelTest, CarOutsideTheBlastHearsItAndNothingElse) {
  build();
  show();
  // The car stands at the origin, 30 units from a blast that reaches 6. The sound starts all the
  // same.
  auto* fuse = barrel({30, 0, 0}, 6);
  run(0.5);
  fuse->Light_Fuse();
  run(1.1);
  EXPECT_EQ(audio_->start_count("barrelsound"), 1);
  EXPECT_EQ(explosions(), 0);
  EXPECT_FALSE(so_->is_game_failed);
  run(1);
  EXPECT_FALSE(dialogs_["Game_Failed"]->active_self());
  EXPECT_EQ(host_.count("ShowAD_Button"), 0);
}

TEST_F(BarrelTest, CarInTheBlastGetsOneEffectPerColliderAndFailsOnce) {
  build();
  show();
  // The car's body and its larger pick-up trigger are both within reach.
  auto* fuse = barrel({2, 0, 0}, 6);
  run(0.5);
  fuse->Light_Fuse();
  fuse->Light_Fuse();  // lit once
  run(1.2);
  // Two colliders in reach give two effects, but the level fails once: the ad button is requested
  // a single time.
  EXPECT_EQ(explosions(), 2);
  EXPECT_TRUE(so_->is_game_failed);
  EXPECT_TRUE(dialogs_["Game_Failed"]->active_self());
  EXPECT_EQ(host_.count("ShowAD_Button"), 1);
  EXPECT_EQ(audio_->start_count("barrelsound"), 1);
  EXPECT_FALSE(fuse->ref_model.get()->active_self());
}

TEST_F(BarrelTest, TheCarHittingABarrelLightsItsFuse) {
  build();
  show();
  auto* fuse = barrel({0, 0.5f, 8}, 6);
  auto* body = fuse->object()->add_component<sc::Rigidbody>();
  body->mass = 20;
  body->use_gravity = false;
  run(4.1);  // the countdown holds the car
  // A velocity set during the countdown would not move the kinematic body. At 8 units a second the
  // car covers the 8 units to the barrel within the next second.
  cars_[0].body->set_velocity({0, 0, 8});
  run(1);
  EXPECT_TRUE(fuse->lit);
}
