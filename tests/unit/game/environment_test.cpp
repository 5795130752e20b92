// Day and night, rain, blinking lights and the small scene effects.
#include "engine/audio/audio_source.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/locale/localisation.h"
#include "game/core/constants.h"
#include "game/environment/day_night.h"
#include "game/environment/scene_effects.h"
#include "game_fixture.h"

class EnvironmentTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    world_ = std::make_unique<sc::World>(sc::WorldConfig{});
  }
  void TearDown() override {
    world_.reset();
    GameTest::TearDown();
  }
  sc::Object* make(const std::string& name, sc::Object* parent = nullptr) { return world_->create_object(name, parent); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world_->frame(kFrame);
  }
  static float angle_about(const sc::Quat& q, sc::Vec3 axis) {
    // The signed angle of a rotation about one axis (the rotation is about that axis only).
    const sc::Vec3 v(q.x, q.y, q.z);
    // A turn by a about a unit axis has w = cos(a/2) and a vector part of axis * sin(a/2), so
    // atan2 gives half the angle. For 90 degrees both are 0.7071, atan2 gives 45 degrees, and
    // doubling gives 90. The axis must have length 1.
    return glm::degrees(2 * std::atan2(glm::dot(v, axis), q.w));
  }
  std::unique_ptr<sc::World> world_;
};

TEST_F(EnvironmentTest, BuildingsTakeNightTexturesForAnyNonZeroDayNight) {
  struct Case {
    const char* name;
    bool set;
    int value;
    bool night;
  };
  for (Case c : {Case{"absent", false, 0, false}, Case{"0", true, 0, false}, Case{"1", true, 1, true},
                 Case{"-3", true, -3, true}, Case{"7", true, 7, true}}) {
    SCOPED_TRACE(c.name);
    // The absent case must run first: the test's store starts empty, but once a later case writes
    // the key it stays for the rest of the loop.
    if (c.set) sc::prefs::set_int("DayNight", c.value);
    auto* h = make("DayNight")->add_component<game::DayAndNightHandler>();
    h->ref_bulding_materials = {{"Test_Wall", {"wall_day", "wall_night"}}, {"Test_Roof", {"roof_day", "roof_night"}}};
    frames(1);
    EXPECT_EQ(sc::material("Test_Wall")->texture, c.night ? "wall_night" : "wall_day");
    EXPECT_EQ(sc::material("Test_Roof")->texture, c.night ? "roof_night" : "roof_day");
    EXPECT_EQ(game::is_night(), c.night);
    world_->destroy(h->object());
  }
  // An empty list changes nothing.
  make("Empty")->add_component<game::DayAndNightHandler>();
  frames(1);
  EXPECT_EQ(sc::material("Test_Wall")->texture, "wall_night");
}

TEST_F(EnvironmentTest, RainFallsInAboutHalfOfTheStartsWithItsSound) {
  int on = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    world_.reset();
    world_ = std::make_unique<sc::World>(sc::WorldConfig{"", seed});
    sc::Object* rain = make("Rain");
    auto* sound = make("Rain_Sound")->add_component<sc::AudioSource>();
    auto* env = make("Environment")->add_component<game::Change_environment>();
    env->ref_rain = rain;
    env->ref_audio = sound;
    frames(1);
    ASSERT_EQ(rain->active_self(), sound->enabled()) << "seed " << seed;
    on += rain->active_self();
  }
  // A fair draw gives 100 on average with a spread of about 7 (the root of 200 * 0.25), so 80 to
  // 120 leaves nearly three spreads on either side.
  EXPECT_GE(on, 80);
  EXPECT_LE(on, 120);
}

TEST_F(EnvironmentTest, RainIsSilentWithTheSoundSwitchedOff) {
  make("Settings")->add_component<game::Constants>();
  for (int off : {0, 1}) {
    SCOPED_TRACE(off ? "sound off" : "sound on");
    sc::prefs::set_int("SoundValue", off);
    sc::Object* rain = make("Rain");
    auto* sound = make("Rain_Sound")->add_component<sc::AudioSource>();
    sound->volume = 0.5f;
    auto* env = make("Environment")->add_component<game::Change_environment>();
    env->ref_rain = rain;
    env->ref_audio = sound;
    frames(1);
    // The start picks rain or no rain by chance, so the rain is turned on by hand to make the
    // outcome certain. A stored SoundValue of 1 means sound off: the source is still enabled, but
    // its volume goes from 0.5 to 0.
    env->activateRain(true);
    EXPECT_TRUE(rain->active_self());
    EXPECT_TRUE(sound->enabled());
    EXPECT_FLOAT_EQ(sound->volume, off ? 0.f : 0.5f);
  }
}

TEST_F(EnvironmentTest, LightsBlinkTogetherAndStandStillWhilePaused) {
  auto* h = make("Lights")->add_component<game::lightsHandler>();
  std::vector<sc::Object*> lamps;
  for (int i = 0; i < 3; ++i) lamps.push_back(make("Lamp_" + std::to_string(i)));
  lamps[1]->set_active(false);  // mixed states
  for (auto* l : lamps) h->carlights.push_back(l);
  // Frame 1 is the start, so after 60 frames 59 steps of time have passed, one short of the second
  // that brings the first blink.
  frames(60);  // started in the first frame
  EXPECT_FALSE(lamps[1]->active_self());
  EXPECT_TRUE(lamps[0]->active_self());
  frames(1);  // 1 s after the start: all take the opposite of the first light
  // Lamp 0 was on, so all go off, lamp 1 included, which was off already. From here on the three
  // are in step.
  for (auto* l : lamps) EXPECT_FALSE(l->active_self());
  frames(60);
  for (auto* l : lamps) EXPECT_TRUE(l->active_self());
  sc::time::set_scale(0);
  frames(240);
  for (auto* l : lamps) EXPECT_TRUE(l->active_self());
  sc::time::set_scale(1);
  frames(60);
  for (auto* l : lamps) EXPECT_FALSE(l->active_self());
  // No lights: nothing to do.
  make("None")->add_component<game::lightsHandler>();
  frames(120);
}

TEST_F(EnvironmentTest, ScrollersAreAFunctionOfGameTime) {
  sc::material("Arrow_Paint")->texture = "arrows";
  sc::Object* a = make("Arrows_A");
  auto* ra = a->add_component<sc::MeshRenderer>();
  ra->material_name = "Arrow_Paint";
  a->add_component<game::Offset_Handler>();
  sc::Object* b = make("Arrows_B");
  auto* rb = b->add_component<sc::MeshRenderer>();
  rb->material_name = "Arrow_Paint";
  b->add_component<game::ArrowMove>()->rend = rb;
  frames(1);  // the start frame
  // 240 frames are 4 s, and an offset of 2 after them means 0.5 a second, with the opposite sign
  // for ArrowMove.
  frames(240);
  EXPECT_NEAR(ra->material()->texture_offset.x, 2, 1e-3);
  EXPECT_NEAR(rb->material()->texture_offset.x, -2, 1e-3);
  EXPECT_EQ(ra->material()->texture, "arrows") << "the copy keeps the shared material's picture";
  EXPECT_EQ(sc::material("Arrow_Paint")->texture_offset, sc::Vec2(0, 0)) << "each renderer scrolls its own copy";
  sc::time::set_scale(0);
  // Running time would add 100 / 60 * 0.5, about 0.83, so the unchanged offsets show that
  // scrolling stops with game time.
  frames(100);
  EXPECT_NEAR(ra->material()->texture_offset.x, 2, 1e-3);
  EXPECT_NEAR(rb->material()->texture_offset.x, -2, 1e-3);
}

TEST_F(EnvironmentTest, RampTurnsAndPinKeepsHoldingWhilePaused) {
  sc::Object* ramp = make("Ramp");
  ramp->add_component<game::Ramp_Rotation>();
  sc::Object* base = make("Base");
  base->transform.set_position({3, 1, 2});
  base->add_component<game::Test_Axe>();
  frames(1);
  sc::time::set_scale(0);
  for (int i = 0; i < 30; ++i) {
    // The base is pushed and turned ahead of each frame, and after the last one it must still
    // stand at its starting place, unturned. The pin therefore works at time scale 0 too.
    base->transform.translate({1, 0, 0});
    base->transform.set_euler({0, 40, 0});
    frames(1);
  }
  // One start frame and 30 paused ones make 31 frames at 1 degree each: the ramp turns per frame,
  // not by game time.
  EXPECT_NEAR(angle_about(ramp->transform.local_rotation(), {0, 0, 1}), 31, 1e-3);
  EXPECT_LT(glm::length(base->transform.position() - sc::Vec3(3, 1, 2)), 1e-5f);
  EXPECT_EQ(base->transform.local_rotation(), sc::Quat(1, 0, 0, 0));
}

TEST_F(EnvironmentTest, SwayFollowsThePointerEasedAndRangeIsAtLeastATenth) {
  auto& in = world_->input();
  in.window_size = {1280, 720};
  in.pointer = {1280, 360};  // the right edge
  sc::Object* cam = make("Camera");
  auto* pan = cam->add_component<game::PanWM>();
  // The camera eases towards its target, so two seconds pass before the check. The right edge is
  // (1280 - 640) / 640 = 1, full sway, which is 5 degrees about y.
  frames(120);
  EXPECT_NEAR(cam->transform.euler().y, 5, 0.01);
  in.pointer = {640, 0};  // the top edge
  frames(120);
  float x = cam->transform.euler().x;
  EXPECT_NEAR(x > 180 ? x - 360 : x, -3, 0.01);
  EXPECT_NEAR(std::remainder(cam->transform.euler().y, 360.f), 0, 0.01);
  // Paused: it stands.
  in.pointer = {640, 360};
  sc::time::set_scale(0);
  frames(30);
  x = cam->transform.euler().x;
  EXPECT_NEAR(x > 180 ? x - 360 : x, -3, 0.01);
  sc::time::set_scale(1);
  frames(120);
  // The dot product of two unit quaternions is the cosine of half the angle between them, and abs
  // is needed because q and -q are the same turn. Above 0.99999 the camera is within about half a
  // degree of rest.
  EXPECT_GT(std::abs(glm::dot(cam->transform.local_rotation(), sc::Quat(1, 0, 0, 0))), 0.99999f) << "back at rest";
  // A range of 0 behaves as 0.1 and is stored so: a pointer a twentieth off centre gives half sway.
  pan->range = 0;
  // 32 pixels of the 640 half width is 0.05, divided by the range 0.1 gives 0.5, and half of 5
  // degrees is 2.5.
  in.pointer = {640 + 32, 360};
  frames(240);
  EXPECT_FLOAT_EQ(pan->range, 0.1f);
  EXPECT_NEAR(std::remainder(cam->transform.euler().y, 360.f), 2.5, 0.01);
}

TEST_F(EnvironmentTest, DayNightSwitchFlipsTheSavedLook) {
  auto* label = make("Label")->add_component<sc::Label>();
  auto* sw = make("Switch")->add_component<game::DayNight_Switch>();
  sw->ref_label = label;
  sw->Switch_DayNight();
  EXPECT_EQ(sc::prefs::get_int("DayNight", 0), 1);
  EXPECT_EQ(label->text(), sc::tr("key_Night"));
  sw->Switch_DayNight();
  EXPECT_EQ(sc::prefs::get_int("DayNight", -1), 0);
  sw->Set_DayNight(-2);
  EXPECT_TRUE(game::is_night());
}
