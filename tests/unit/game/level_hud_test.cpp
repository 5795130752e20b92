// The level's display pieces that follow the car: the speedometer's scale, the speed lines of
// slow motion, and the revs behind the engine's sound.
#include "engine/core/world.h"
#include "engine/ui/graphics.h"
#include "game/level/car_effects.h"
#include "game/level/hud.h"
#include "game_fixture.h"

TEST(Speedometer, NeedleSweepsTheScaleAndStopsAtItsEnds) {
  game::Speedometer s;
  s.max_kmh = 200;
  s.sweep = 240;
  struct Case {
    float kmh, degrees;
  } cases[] = {{0, 120}, {100, 0}, {200, -120}, {260, -120}, {-5, 120}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(s.needle_angle(c.kmh), c.degrees) << c.kmh << " km/h";
}

TEST(CarEffects, RevsClimbInEachGearAndTheThrottleRevsAStandingCar) {
  game::Car_Effects e;
  e.gears = 5;
  const float top = 40;  // m/s
  EXPECT_FLOAT_EQ(e.revs_for(0, top, 0), 0) << "idle";
  EXPECT_GT(e.revs_for(0, top, 1), 0.5f) << "revving at a standstill";
  // Within a gear the revs rise; at a change they drop back.
  EXPECT_LT(e.revs_for(2, top, 1), e.revs_for(7, top, 1));
  EXPECT_GT(e.revs_for(7.9f, top, 1), e.revs_for(8.1f, top, 1)) << "a gear change at a fifth of top speed";
  EXPECT_FLOAT_EQ(e.revs_for(top, top, 1), 1);
  EXPECT_FLOAT_EQ(e.revs_for(-top, top, 1), 1) << "reversing revs the same";
}

class SpeedLinesTest : public GameTest {};

TEST_F(SpeedLinesTest, ShowOnlyWhileTimeRunsSlow) {
  sc::World w{sc::WorldConfig{}};
  sc::Object* o = w.create_object("Speed_Lines");
  auto* img = o->add_component<sc::Image>();
  auto* lines = o->add_component<game::Speed_Lines>();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) w.frame(1.0 / 60);
  };
  frames(30);
  EXPECT_EQ(img->color.a, 0) << "normal speed";
  w.set_time_scale(0.5f);
  frames(30);
  EXPECT_NEAR(img->color.a, lines->alpha, 1e-4f) << "a stunt section";
  w.set_time_scale(0);
  frames(30);
  EXPECT_EQ(img->color.a, 0) << "paused";
}
