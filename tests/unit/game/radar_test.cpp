// The level interface's radar.
#include "engine/core/services.h"
#include "engine/services/settings.h"
#include "game/radar/radar.h"
#include "level_fixture.h"

class RadarTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    make_world(true);
    build();
    sc::Object* canvas = make("Canvas", root_);
    canvas->add_component<sc::Canvas>();
    radar_obj_ = make("Radar", canvas);
    // The radar's half width of 100 is the rim distance used in the expected positions. The marker
    // sizes 10 and 14 below take 5 and 7 off it, so markers stay wholly inside.
    radar_obj_->add_component<sc::UiRect>()->size = {200, 200};
    radar_ = radar_obj_->add_component<game::Radar>();
    radar_->tracked = {{"Traffic", {1, 0, 0, 1}, 10}, {"Animal", {1, 1, 0, 1}, 14}};
    radar_->radar_distance = 150;
  }
  sc::Object* thing(const std::string& tag, sc::Vec3 at) {
    // The running number keeps names unique when several things share a tag.
    sc::Object* o = make(tag + "_" + std::to_string(n_++), root_, at);
    o->tag = tag;
    return o;
  }
  // Marker i belongs to entry i of shown(), so its number follows the order of distance and not a
  // particular thing.
  sc::Object* marker(int i) { return world_->find_path("Radar/Radar_Marker_" + std::to_string(i)); }
  sc::Vec2 marker_at(int i) { return marker(i)->get_component<sc::UiRect>()->position; }
  float marker_alpha(int i) { return marker(i)->get_component<sc::Image>()->color.a; }

  sc::Object* radar_obj_ = nullptr;
  game::Radar* radar_ = nullptr;
  int n_ = 0;
};

TEST_F(RadarTest, MarkersInsideTheDistanceNearestFirstAndNoneOutside) {
  sc::Object* far = thing("Traffic", {0, 0, 160});
  sc::Object* ahead = thing("Traffic", {0, 0, 75});
  sc::Object* dog = thing("Animal", {-30, 0, 0});
  thing("Pedestrian", {0, 0, 5});  // not tracked
  show();
  frame();
  ASSERT_EQ(radar_->shown().size(), 2u);
  EXPECT_EQ(radar_->shown()[0], dog);
  EXPECT_EQ(radar_->shown()[1], ahead);
  EXPECT_EQ(marker(2), nullptr);
  // Heading +z is up; half the distance is half way to the rim (less the marker's half size).
  EXPECT_NEAR(marker_at(1).x, 0, 1e-3);
  EXPECT_NEAR(marker_at(1).y, 0.5f * (100 - 5), 1e-3);
  // For the dog this is -30/150 of 93, or -18.6; the car ahead sits at half of 95, or 47.5.
  EXPECT_NEAR(marker_at(0).x, -30 / 150.f * (100 - 7), 1e-3);
  // Fainter farther out.
  EXPECT_GT(marker_alpha(0), marker_alpha(1));
  // At half the distance the marker has lost half of 0.7, leaving 0.65.
  EXPECT_NEAR(marker_alpha(1), 1 - 0.7f * 0.5f, 1e-3);

  // Things move; the markers follow. One goes out of reach: its marker goes.
  far->transform.set_position({0, 0, 149});
  // The two cars swap sides of the 150 limit by one unit each, so the count stays at two while the
  // second entry changes.
  ahead->transform.set_position({0, 0, 151});
  frame();
  ASSERT_EQ(radar_->shown().size(), 2u);
  EXPECT_EQ(radar_->shown()[1], far);
  world_->destroy(dog);
  frame();
  frame();
  EXPECT_EQ(radar_->shown().size(), 1u);
  // A marker that was once made is hidden and kept, unlike marker 2 above, which was never
  // created.
  EXPECT_FALSE(marker(1)->active_self());
}

TEST_F(RadarTest, TurnsWithTheCarAndTakesItsDistanceFromTheSettings) {
  sc::Settings settings;
  // Replaces the 150 given in SetUp().
  settings.set("radar.distance", "60");
  sc::services().settings = &settings;
  thing("Traffic", {50, 0, 0});  // east
  show();
  frame();
  // The settings object is local, so the shared pointer is cleared before an assertion can leave
  // the test. The later checks still expect 60, so the radar must have kept the value.
  sc::services().settings = nullptr;
  ASSERT_EQ(radar_->shown().size(), 1u);
  EXPECT_NEAR(marker_at(0).x, 50 / 60.f * 95, 1e-2) << "east is to the right of a car heading north";
  // The car turns to face east: the thing is straight ahead.
  cars_[0].body->teleport(cars_[0].obj->transform.position(), sc::euler_to_quat({0, 90, 0}));
  frame();
  EXPECT_NEAR(marker_at(0).x, 0, 1e-2);
  EXPECT_NEAR(marker_at(0).y, 50 / 60.f * 95, 1e-2);
  // At 70 it would be inside the radar's original 150, so its absence shows that the setting still
  // holds.
  thing("Traffic", {0, 0, 70});  // beyond 60 m
  run(1);
  EXPECT_EQ(radar_->shown().size(), 1u);
}
