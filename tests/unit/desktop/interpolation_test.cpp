// Drawing between physics steps: no window needed, only the physics world and the interpolator.
#include <gtest/gtest.h>

#include "engine/desktop/interpolation.h"
#include "engine/physics/physics.h"

namespace sc {
namespace {

struct InterpolationTest : ::testing::Test {
  World w{WorldConfig{}};
  PhysicsSystem phys;
  PoseInterpolator interp;
  Object* car = nullptr;
  Object* roof = nullptr;
  Rigidbody* rb = nullptr;

  InterpolationTest() {
    w.add_system(&phys);
    car = w.create_object("Car");
    car->add_component<BoxCollider>();
    rb = car->add_component<Rigidbody>();
    rb->use_gravity = false;
    roof = w.create_object("Roof", car);
    roof->transform.set_local_position({0, 1, 0});
  }
  float drawn_x(const Object* o) { return interp.matrix(o)[3].x; }
};

TEST_F(InterpolationTest, BodyAndItsChildrenDrawPartWayBetweenTheLastTwoSteps) {
  w.frame(1.0 / 60);  // builds the body
  rb->set_velocity({6, 0, 0});  // 0.1 m a step
  w.frame(1.0 / 60);
  const float before = car->transform.position().x - 0.1f;
  // Half a step of time: no new step, the car is drawn halfway along its last one.
  w.frame(0.5 / 60);
  interp.update(w);
  EXPECT_NEAR(w.physics_step_fraction(), 0.5f, 1e-3f);
  EXPECT_EQ(interp.moving(), 1u);
  EXPECT_NEAR(drawn_x(car), before + 0.05f, 1e-3f);
  EXPECT_NEAR(drawn_x(roof), before + 0.05f, 1e-3f) << "what rides on the body moves with it";
  EXPECT_NEAR(interp.matrix(roof)[3].y, 1.f, 1e-4f);

  // The other half: the next step lands and the drawing starts over from its beginning.
  w.frame(0.5 / 60);
  interp.update(w);
  EXPECT_NEAR(drawn_x(car), car->transform.position().x - 0.1f, 2e-3f);
}

TEST_F(InterpolationTest, ObjectsPlacedByGameCodeDrawWhereTheyAre) {
  w.frame(1.0 / 60);
  rb->set_velocity({6, 0, 0});
  w.frame(1.0 / 60);
  w.frame(0.5 / 60);
  // A respawn after the step: no glide from the old place.
  car->transform.set_position({50, 0, 0});
  interp.update(w);
  EXPECT_FLOAT_EQ(drawn_x(car), 50.f);
  EXPECT_EQ(interp.moving(), 0u);

  // Kinematic bodies follow game code and are never moved by drawing.
  Object* lift = w.create_object("Lift");
  lift->add_component<BoxCollider>();
  lift->add_component<Rigidbody>()->kinematic = true;
  lift->transform.set_position({0, 5, 0});
  w.frame(1.0 / 60);
  w.frame(0.5 / 60);
  interp.update(w);
  EXPECT_FLOAT_EQ(interp.matrix(lift)[3].y, 5.f);
}

}  // namespace
}  // namespace sc
