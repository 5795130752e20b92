// The car controller on the real physics: a flat ground, a ramp and a wall.
#include <cmath>

#include "engine/gfx/camera.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/physics/physics.h"
#include "engine/physics/vehicle.h"
#include "game/core/game_controller.h"
#include "game/level/gp_buttons_handler.h"
#include "game/level/vehicle_controller.h"
#include "game_fixture.h"

using game::Vehicle_Controller;

namespace {

// World and physics are built afresh for each test: the tests place a car with make_car, set its
// input with drive and step time with frames. No scene file is loaded, so the ground below and
// whatever a test adds are the only obstacles.
class VehicleTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    world_ = std::make_unique<sc::World>(sc::WorldConfig{});
    physics_ = std::make_unique<sc::PhysicsSystem>();
    world_->add_system(physics_.get());
    sc::Object* ground = world_->create_object("Ground");
    auto* mesh = ground->add_component<sc::MeshCollider>();
    // A square 3000 m across at y = 0. Both triangles are wound so that the cross product of their
    // edges points to +y, toward the car.
    mesh->vertices = {{-1500, 0, -1500}, {1500, 0, -1500}, {1500, 0, 1500}, {-1500, 0, 1500}};
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    // A static flag outlives a test, so it is set here rather than taken over from whatever ran
    // before.
    game::GPButtonsHandler::istilt = false;
  }
  void TearDown() override {
    // The same order as the members' own destruction, the physics system first, but done by hand
    // so that both are gone before GameTest::TearDown runs.
    physics_.reset();
    world_.reset();
    GameTest::TearDown();
  }

  // Returns a car that has already lived through 30 frames, half a second. Those frames step the
  // whole world, so cars made earlier move too, and the last drive() input stays in force while
  // the new one settles. The Taillamps child is made before the controller is added, so it is
  // there when the controller starts.
  Vehicle_Controller* make_car(sc::Vec3 at = {0, 0.3f, 0}, bool tail_lamps = false) {
    sc::Object* car = world_->create_object("Car");
    if (tail_lamps) world_->create_object("Taillamps", car)->add_component<sc::MeshRenderer>();
    car->transform.set_position(at);
    auto* rb = car->add_component<sc::Rigidbody>();
    rb->mass = 1200;
    // Below the underside of the box, which starts at 0.4, so the weight sits low and the body
    // resists rolling over.
    rb->center_of_mass = {0, 0.3f, 0};
    auto* box = car->add_component<sc::BoxCollider>();
    box->size = {1.8f, 0.7f, 4.2f};
    // With a height of 0.7 the box spans 0.4 to 1.1 above the car's origin, leaving room for the
    // wheels beneath it.
    box->center = {0, 0.75f, 0};
    auto* vc = car->add_component<Vehicle_Controller>();
    frames(30);  // settle on the springs
    return vc;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world_->frame(kFrame);
  }
  // Set once, the input holds for all later frames until the next call.
  void drive(float throttle, float steer, float brake = 0, bool handbrake = false) {
    world_->input().set_drive(sc::Input::DriveSource::kScript, {throttle, steer, brake, handbrake});
  }
  // Heading in radians: 0 along +z and growing toward +x, so a forward of (1, 0, 0) gives pi/2.
  // The result jumps at plus or minus pi, so subtract two headings only for turns that stay clear
  // of facing -z.
  static float yaw_of(sc::Object* o) {
    sc::Vec3 f = o->transform.forward();
    return std::atan2(f.x, f.z);
  }

  std::unique_ptr<sc::World> world_;
  std::unique_ptr<sc::PhysicsSystem> physics_;
};

TEST_F(VehicleTest, AcceleratesToItsTopSpeedStopsUnderBrakeThenReverses) {
  // Starts far back to have room: 20 s at 140 km/h, or 38.9 m/s, cover at most about 780 m, and
  // the ground ends at z = 1500.
  Vehicle_Controller* car = make_car({0, 0.3f, -1000});
  ASSERT_NE(car->vehicle(), nullptr);
  EXPECT_EQ(car->wheels_on_ground(), 4);
  EXPECT_NEAR(car->forward_speed(), 0, 0.1f);

  drive(1, 0);
  frames(180);
  const float after3s = car->forward_speed() * 3.6f;
  EXPECT_GT(after3s, 40) << "3 s of full throttle";
  // With the 3 s above this makes 20 s of full throttle, enough for the speed to level off near
  // its limit.
  frames(60 * 17);
  EXPECT_EQ(car->wheels_on_ground(), 4);
  const float top = car->forward_speed() * 3.6f;
  EXPECT_GT(top, car->max_speed_kmh * 0.8f);
  EXPECT_LT(top, car->max_speed_kmh * 1.05f);
  EXPECT_NEAR(car->object()->transform.position().x, 0, 1.0f) << "runs straight";

  drive(0, 0, 1);
  int n = 0;
  // The cap of 15 s ends the loop even if the car never slows down; the count is then checked
  // against the stricter 8 s.
  while (car->forward_speed() > 0.8f && n < 60 * 15) {
    frames(1);
    ++n;
  }
  EXPECT_LT(n, 60 * 8) << "stops from top speed within 8 s";
  // Still holding the brake once stopped: the car backs up, no faster than its reverse limit.
  frames(60 * 6);
  EXPECT_LT(car->forward_speed(), -2.0f);
  EXPECT_GT(car->forward_speed() * 3.6f, -car->max_reverse_kmh * 1.05f);
  // An up.y of 0.95 allows a lean of about 18 degrees.
  EXPECT_GT(car->object()->transform.up().y, 0.95f);
}

TEST_F(VehicleTest, TailLampsLightUpWhileTheBrakesAreOn) {
  Vehicle_Controller* car = make_car({0, 0.3f, -600}, true);
  auto* lamps = car->object()->find_child("Taillamps")->get_component<sc::MeshRenderer>();
  // The steps run in order on one car, each from the speed the previous one left. The three short
  // ones last 5 frames so that the car is still rolling from the first. The last gives it 4 s to
  // stop and change to reverse, where the same pedal no longer counts as braking.
  struct Step {
    const char* what;
    float throttle, brake;
    bool handbrake;
    int frames;
    bool lit;
  } steps[] = {
      {"rolling on the throttle", 1, 0, false, 120, false},
      {"the pedal while rolling", 0, 1, false, 5, true},
      {"coasting", 0, 0, false, 5, false},
      {"the handbrake", 0, 0, true, 5, true},
      {"the pedal held at a standstill backs the car up", 0, 1, false, 240, false},
  };
  for (const Step& s : steps) {
    drive(s.throttle, 0, s.brake, s.handbrake);
    frames(s.frames);
    EXPECT_EQ(car->braking(), s.lit) << s.what;
    EXPECT_EQ(lamps->material_name, s.lit ? "Car_Brakelamp" : "Car_Taillamp") << s.what;
  }
}

TEST_F(VehicleTest, SteeringTurnsTheCarTheWayAsked) {
  for (float steer : {1.f, -1.f}) {
    SCOPED_TRACE(steer);
    Vehicle_Controller* car = make_car({steer * 50, 0.3f, 0});
    drive(0.6f, 0);
    frames(120);
    const float yaw0 = yaw_of(car->object());
    drive(0.6f, steer);
    frames(60);
    // Taken over one second of steering, too short for the heading to pass the jump at pi.
    // Multiplying by steer lets one bound serve both sides: a left turn of -0.5 times -1 is 0.5.
    const float turned = yaw_of(car->object()) - yaw0;
    EXPECT_GT(turned * steer, 0.3f) << "positive steer turns right (toward +x)";
    EXPECT_GT(car->object()->transform.up().y, 0.9f);
    world_->destroy(car->object());
    // The destroyed car goes before the next one is made, as both would answer the same input.
    frames(1);
  }
}

TEST_F(VehicleTest, StaysUprightDrivingOverARampAndLanding) {
  sc::Object* ramp = world_->create_object("Ramp");
  ramp->transform.set_position({0, 0, 60});
  // 1.6 m of height over 8 m of length is a slope of about 11 degrees.
  ramp->transform.set_local_scale({8, 1.6f, 8});
  ramp->add_component<sc::MeshCollider>()->shape = "ramp";
  Vehicle_Controller* car = make_car();
  drive(1, 0);
  float highest = 0;
  bool flew = false;
  // Sampled every frame, because the flight is brief and would be over by the time the 9 s end.
  for (int i = 0; i < 60 * 9; ++i) {
    frames(1);
    highest = std::max(highest, car->object()->transform.position().y);
    flew |= car->wheels_on_ground() == 0;
  }
  EXPECT_TRUE(flew) << "left the ground off the ramp";
  EXPECT_GT(highest, 1.5f);
  EXPECT_GT(car->object()->transform.position().z, 120) << "carried on past the ramp";
  EXPECT_GT(car->object()->transform.up().y, 0.95f);
  EXPECT_EQ(car->wheels_on_ground(), 4);
}

TEST_F(VehicleTest, AKinematicCarIgnoresTheThrottle) {
  Vehicle_Controller* car = make_car();
  auto* rb = car->object()->get_component<sc::Rigidbody>();
  rb->set_kinematic(true);
  const sc::Vec3 p = car->object()->transform.position();
  drive(1, 1);
  frames(120);
  EXPECT_LT(glm::length(car->object()->transform.position() - p), 0.01f);
  // The input is not set again: the full throttle ignored so far takes hold once the body is
  // dynamic.
  rb->set_kinematic(false);
  frames(120);
  EXPECT_GT(car->forward_speed(), 3.0f) << "released, it drives";
}

TEST_F(VehicleTest, AHardHitIsACrashAndAGentleOneIsNot) {
  sc::Object* wall = world_->create_object("Wall");
  wall->transform.set_position({0, 1.5f, 70});
  wall->add_component<sc::BoxCollider>()->size = {20, 3, 1};
  sc::Object* kerb = world_->create_object("Kerb");
  // A bar from 0.6 to 1.2 m above the ground, so it meets the car's body and not its wheels. Its
  // near face is at z = 3 and the car's nose at 2.1, which leaves 0.9 m to creep.
  kerb->transform.set_position({0, 0.9f, 3.5f});
  kerb->add_component<sc::BoxCollider>()->size = {20, 0.6f, 1};
  Vehicle_Controller* car = make_car();
  drive(0.1f, 0);  // creeps into the kerb
  frames(60 * 4);
  EXPECT_EQ(car->crash_count(), 0);
  // Puts the car beyond the kerb, facing +z, with some 47 m between its nose and the wall to
  // gather speed.
  car->object()->get_component<sc::Rigidbody>()->teleport({0, 0.3f, 20}, sc::Quat(1, 0, 0, 0));
  drive(1, 0);
  frames(60 * 5);
  // At least one, since the throttle stays down and the car may strike the wall again.
  EXPECT_GE(car->crash_count(), 1);
}

TEST_F(VehicleTest, AHardCrashJoltsTheChaseCameraBrieflyUnlessMotionIsReduced) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    sc::set_reduced_motion(reduced);
    // The walls are 20 m wide, so 40 m between centres keeps them 20 m apart. The first car is
    // still there, pushing, in the second round.
    const float x = reduced ? 40.f : 0.f;  // side by side, each against its own wall
    Vehicle_Controller* car = make_car({x, 0.3f, 300});
    sc::Object* cam = world_->create_object("Cam");
    auto* follow = cam->add_component<game::Vehicle_Camera>();
    follow->set_target(car->object());
    sc::Object* wall = world_->create_object("Wall");
    wall->transform.set_position({x, 1, 330});
    wall->add_component<sc::BoxCollider>()->size = {20, 4, 1};
    drive(1, 0);
    int n = 0;
    while (car->crash_count() == 0 && n++ < 600) frames(1);
    // The loop stops in the frame that counts the crash, so the shake is checked at its start.
    // Running out of frames leaves the count at 0 and fails here.
    ASSERT_EQ(car->crash_count(), 1);
    EXPECT_EQ(follow->shaking(), !reduced);
    frames(30);  // half a second
    EXPECT_FALSE(follow->shaking()) << "the jolt dies away";
    cam->set_active(false);
  }
  // The setting is global and would otherwise carry over into later tests.
  sc::set_reduced_motion(false);
}

// No world or physics is needed: command() turns pedals and a speed in m/s into engine and brake
// values, so a bare controller with its default settings will do.
TEST(VehicleCommand, PedalsFollowTheCarsDirectionOfTravel) {
  Vehicle_Controller v;
  struct Case {
    const char* what;
    float throttle, brake, speed;
    int engine_sign;  // -1, 0, 1
    bool brakes;
  } cases[] = {
      {"throttle from standstill", 1, 0, 0, 1, false},
      {"brake pedal at standstill reverses", 0, 1, 0, -1, false},
      {"stick back at standstill reverses", -1, 0, 0, -1, false},
      {"brake pedal while rolling forward", 0, 1, 10, 0, true},
      {"brake beats throttle while rolling", 1, 1, 10, 0, true},
      {"stick back while rolling forward brakes", -1, 0, 10, 0, true},
      {"throttle while rolling back brakes", 1, 0, -5, 0, true},
      {"brake held while rolling back keeps reversing", 0, 1, -3, -1, false},
      {"no engine at the top speed", 1, 0, 140 / 3.6f, 0, false},
      {"no engine at the reverse limit", 0, 1, -30 / 3.6f, 0, false},
  };
  for (const Case& c : cases) {
    game::DriveCommand d = v.command(c.throttle, 0, c.brake, false, c.speed);
    int sign = d.engine > 1e-3f ? 1 : d.engine < -1e-3f ? -1 : 0;
    EXPECT_EQ(sign, c.engine_sign) << c.what;
    // Only braking beyond the rolling resistance counts as the driver's, so a coasting car's drag
    // is not mistaken for the pedal.
    EXPECT_EQ(d.brake > v.rolling_resistance, c.brakes) << c.what;
  }
  game::DriveCommand h = v.command(1, 0, 0, true, 10);
  // The handbrake cuts the engine even at full throttle and acts through the rear brake.
  EXPECT_EQ(h.engine, 0);
  EXPECT_GT(h.rear_brake, 0);
}

TEST(VehicleCommand, SteeringLockNarrowsWithSpeed) {
  Vehicle_Controller v;
  const float slow = v.command(0, 1, 0, false, 0).steer;
  const float half = v.command(0, 1, 0, false, v.max_speed_kmh / 3.6f / 2).steer;
  const float fast = v.command(0, 1, 0, false, v.max_speed_kmh / 3.6f).steer;
  // The setting is in degrees, the command in radians.
  EXPECT_NEAR(slow, v.steer_angle * 3.14159265f / 180, 1e-4f);
  EXPECT_NEAR(fast, v.steer_angle_fast * 3.14159265f / 180, 1e-4f);
  EXPECT_LT(fast, half);
  EXPECT_LT(half, slow);
  EXPECT_NEAR(v.command(0, -1, 0, false, 0).steer, -slow, 1e-6f);
}

// The axis is scaled by twice the sensitivity and clamped, so 0.8 at 1.0 gives 1.6 and ends at 1.
// In tilt mode the larger of axis and tilt by magnitude wins, sign included.
TEST(VehicleCommand, SteeringInputByModeAndSensitivity) {
  struct Case {
    float axis, tilt;
    bool tilt_mode;
    float sensitivity, want;
  } cases[] = {
      {0.5f, 0, false, 0.5f, 0.5f},   // normal sensitivity passes the axis on
      {0.5f, 0, false, 1.0f, 1.0f},   // double sensitivity
      {0.5f, 0, false, 0.25f, 0.25f},
      {0.8f, 0, false, 1.0f, 1.0f},   // clamped to full lock
      {0, 0.6f, false, 0.5f, 0},      // tilt ignored outside tilt mode
      {0, 0.6f, true, 0.5f, 0.6f},    // tilt steers in tilt mode
      {-0.9f, 0.3f, true, 0.5f, -0.9f},  // keys still win when stronger
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Vehicle_Controller::steering_input(c.axis, c.tilt, c.tilt_mode, c.sensitivity), c.want, 1e-5f)
        << c.axis << " " << c.tilt << " " << c.tilt_mode << " " << c.sensitivity;
}

TEST_F(VehicleTest, CameraFollowsTheCarAtActiveCarNo) {
  game::Game_Controller::Instance()->active_Car_no = 2;
  std::vector<Vehicle_Controller*> cars;
  for (int i = 0; i < 3; ++i) cars.push_back(make_car({i * 10.f, 0.3f, 0}));
  sc::Object* cam_obj = world_->create_object("Main Camera");
  // Kept inactive until its car list is filled, so that the camera picks its target from the
  // complete list when it is switched on.
  cam_obj->set_active(false);
  auto* cam = cam_obj->add_component<game::Vehicle_Camera>();
  for (auto* c : cars) cam->cars.push_back(c->object());
  cam_obj->set_active(true);
  EXPECT_EQ(cam->target(), cars[2]->object());
  drive(1, 0);
  frames(240);
  const sc::Vec3 car = cars[2]->object()->transform.position();
  const sc::Vec3 at = cam_obj->transform.position();
  // The cars drive along +z, so behind means a smaller z. The 0.99 below allows about 8 degrees
  // off the line to the car.
  EXPECT_LT(at.z, car.z - 3) << "behind";
  EXPECT_GT(at.y, car.y + 1) << "above";
  EXPECT_NEAR(at.x, car.x, 1.0f);
  EXPECT_GT(glm::dot(cam_obj->transform.forward(), glm::normalize(car - at)), 0.99f) << "looking at it";
}

}  // namespace
