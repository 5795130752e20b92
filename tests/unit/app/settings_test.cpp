// The settings beyond sound and music on the real game, headless: what the pages save survives a
// restart, and each accessibility setting does what it says in a level.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/game_app.h"
#include "app/playtest/runner.h"
#include "app/playtest_world.h"
#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "engine/physics/components.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/core/bindings.h"
#include "game/level/driven_car.h"
#include "game/level/player_handler.h"
#include "game/level/subtitles.h"
#include "game/menus/settings_pages.h"

namespace fs = std::filesystem;

namespace {

// Starts the game on a folder of its own, which start() leaves alone so that a second call acts as
// a restart. Text scale and reduced motion are set through free functions and not through the game
// object, so tests that change them put them back themselves.
struct SettingsGame : ::testing::Test {
  void SetUp() override {
    data_ = fs::temp_directory_path() / ("stuntcab_settings_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data_);
    start();
  }
  void TearDown() override {
    game_.reset();
    fs::remove_all(data_);
  }
  void start() {
    // Frees the running game before the next one opens the same folder.
    game_.reset();
    app::Options o;
    o.headless = true;
    o.script = "";
    o.data_dir = data_.string();
    game_ = std::make_unique<app::GameApp>(o);
    ASSERT_TRUE(game_->error().empty()) << game_->error();
  }
  // A fatal failure here leaves this helper but not the calling test, which goes on to its next
  // line. The script is printed with the output to show which call failed.
  void play(const std::string& script) {
    app::PlaytestWorld world(*game_);
    std::ostringstream out;
    playtest::run_script(std::string_view(script), world, out);
    const std::string o = out.str();
    ASSERT_NE(o.find(" 0 failed\n"), std::string::npos) << script << o;
    ASSERT_EQ(o.find("error"), std::string::npos) << script << o;
  }
  // A switch shows its state by its sprite's name. A wrong path, or an object without an image,
  // gives "?", so the comparison fails without a crash.
  std::string sprite(const char* path) {
    sc::Object* o = game_->world().find_path(path);
    return o && o->get_component<sc::Image>() ? o->get_component<sc::Image>()->sprite : "?";
  }
  // "?" stands for a missing label. An empty string would not do, because a key slot with no key
  // shows just that.
  std::string text(const char* path) {
    sc::Label* l = sc::label_of(game_->world().find_path(path));
    return l ? l->text() : "?";
  }
  int pref(const char* key, int def = -1) { return game_->store()->get_int(key, def); }
  // Works from the main menu, and writes NewLevel before the level's button is pressed. It returns
  // one frame into the mission with the countdown still running, so callers wait more than four
  // seconds before they drive.
  void to_level(int level) {
    play("set-pref int NewLevel " + std::to_string(level) + "\nwait-scene Main_Menu 5\nframes 2\n"
         "press MainMenu_Screen/Play\nseconds 0.2\npress Levels_Screen/Level_" + std::to_string(level) +
         "\nseconds 0.2\npress Levels_Screen/Next\nseconds 0.2\npress Car_Screen/Play\nwait-scene Mission1 10\nframes 1\n");
  }

  fs::path data_;
  std::unique_ptr<app::GameApp> game_;
};

TEST_F(SettingsGame, WhatThePagesSaveSurvivesARestart) {
  // Sound and the ghost go from on to off, the four accessibility switches from off to on. Text
  // size is a button that steps through its values, and two presses bring it to 150 %.
  play("wait-scene Main_Menu 5\nframes 2\npress MainMenu_Screen/Setting\nseconds 0.3\n"
       "press Setting_Dialog/Sound\nseconds 0.2\npress Setting_Dialog/Ghost\nseconds 0.2\n"
       "press Setting_Dialog/Tab_Access\nseconds 0.2\n"
       "press Setting_Dialog/Palette\nseconds 0.2\npress Setting_Dialog/Reduced_Motion\nseconds 0.2\n"
       "press Setting_Dialog/One_Thumb\nseconds 0.2\npress Setting_Dialog/Subtitles\nseconds 0.2\n"
       "press Setting_Dialog/Text_Size\nseconds 0.2\npress Setting_Dialog/Text_Size\nseconds 0.2\n"
       "expect text Setting_Dialog/Text_Size == \"150 %\"\n"
       "press Setting_Dialog/Tab_Controls\nseconds 0.2\n"
       // Accelerate on Q: the key leaves no other action; Space (the handbrake) onto the second key
       // of the brake leaves the handbrake without a key.
       "press Setting_Dialog/Bind_Accelerate_Key1\nseconds 0.2\nexpect text Setting_Dialog/Bind_Accelerate_Key1 == \"…\"\n"
       "key tap q\nframes 1\nexpect text Setting_Dialog/Bind_Accelerate_Key1 == \"Q\"\n"
       "press Setting_Dialog/Bind_Brake_Key2\nseconds 0.2\nkey tap space\nframes 1\n"
       "expect text Setting_Dialog/Bind_Brake_Key2 == \"Space\"\n"
       "press Setting_Dialog/Touch_Controls\nseconds 0.2\npress Touch_Layout/Touch_Bigger\npress Touch_Layout/Touch_Bigger\n"
       "expect text Touch_Layout/Touch_Size == \"120 %\"\npress Touch_Layout/Touch_Done\n"
       "press Setting_Dialog/OK\nseconds 0.2\n");
  EXPECT_EQ(text("Setting_Dialog/Bind_Handbrake_Key1"), "");
  EXPECT_FLOAT_EQ(sc::text_scale(), 1.5f);

  // Put back by hand before the restart, so that the 1.5 and the reduced motion found below can
  // only come from what was saved.
  sc::set_text_scale(1);
  sc::set_reduced_motion(false);
  start();
  play("wait-scene Main_Menu 5\nframes 2\npress MainMenu_Screen/Setting\nseconds 0.3\n");
  EXPECT_EQ(sprite("Setting_Dialog/Sound"), "Menu_Switch_Off");
  // Music was not touched and must still be on, which shows that the switches are saved one by
  // one.
  EXPECT_EQ(sprite("Setting_Dialog/Music"), "Menu_Switch_On");
  EXPECT_EQ(sprite("Setting_Dialog/Ghost"), "Menu_Switch_Off");
  for (const char* s : {"Setting_Dialog/Palette", "Setting_Dialog/Reduced_Motion", "Setting_Dialog/One_Thumb",
                        "Setting_Dialog/Subtitles"})
    EXPECT_EQ(sprite(s), "Menu_Switch_On") << s;
  EXPECT_EQ(text("Setting_Dialog/Text_Size"), "150 %");
  EXPECT_EQ(text("Setting_Dialog/Bind_Accelerate_Key1"), "Q");
  EXPECT_EQ(text("Setting_Dialog/Bind_Accelerate_Key2"), "W") << "the second key kept";
  EXPECT_EQ(text("Setting_Dialog/Bind_Brake_Key2"), "Space");
  EXPECT_EQ(text("Setting_Dialog/Bind_Handbrake_Key1"), "");
  EXPECT_FLOAT_EQ(sc::text_scale(), 1.5f) << "applied from the first screen on";
  EXPECT_TRUE(sc::reduced_motion());
  const sc::Input& in = game_->world().input();
  // The label shows a capital "Q", while the binding holds the key's name in lower case.
  EXPECT_EQ(in.binding(sc::Input::Action::kAccelerate).keys[0], "q");
  // Two presses on Touch_Bigger brought the size to 120 %, saved as the factor 1.2.
  EXPECT_FLOAT_EQ(game::saved_touch_place("Gas").size, 1.2f);

  // The new bindings drive: Q accelerates once the countdown is over.
  play("press Setting_Dialog/OK\nseconds 0.2\n");
  to_level(1);
  // No frame runs after the key is let go, so the throttle read next still holds the value of the
  // last frame with Q down.
  play("seconds 4.2\nkey down q\nframes 2\nkey up q\n");
  EXPECT_FLOAT_EQ(game_->world().input().throttle, 1);

  // Back to the defaults.
  game_->world().input().set_binding(sc::Input::Action::kAccelerate, sc::Input::default_binding(sc::Input::Action::kAccelerate));
  // These two outlive the game and would otherwise carry over into the next test in the same
  // process.
  sc::set_text_scale(1);
  sc::set_reduced_motion(false);
}

// Reduced motion: a stunt section still slows time, but the chase camera stays on.
TEST_F(SettingsGame, ReducedMotionDrivesTheStuntUnderTheChaseCamera) {
  // The same stretch is driven with the setting off and then on. Time slows to half in both
  // passes, but the circling camera runs in the first and the chase camera in the second. Each
  // pass ends in the main menu, where to_level() starts.
  for (int reduced : {0, 1}) {
    SCOPED_TRACE(reduced);
    game_->store()->set_int("ReducedMotion", reduced);
    to_level(3);
    play("seconds 4.5\ngoto Level_3/rotate_path\nframes 3\nexpect timescale 0.5\n");
    auto* ph = game::driven_car()->get_component<game::Player_Handler>();
    EXPECT_EQ(ph->circleCamera->enabled(), reduced == 0);
    EXPECT_EQ(ph->firstCamera->enabled(), reduced == 1);
    play("press Pause\nseconds 0.2\npress Game_Paused/Home\nwait-scene Main_Menu\n");
  }
  sc::set_reduced_motion(false);
}

// One-thumb driving: with no pedal touched the car drives on, and it stops in the parking by
// itself, where standing the four seconds finishes the level.
TEST_F(SettingsGame, OneThumbDrivesOnAndStopsInTheParking) {
  game_->store()->set_int("OneThumb", 1);
  to_level(1);
  // The countdown takes about four of these seconds, which leaves some three for the car to gain
  // speed with no key pressed.
  play("seconds 7\n");
  sc::Object* car = game::driven_car();
  auto* rb = car->get_component<sc::Rigidbody>();
  EXPECT_GT(rb->speed(), 6) << "accelerated by itself";
  sc::Object* park = game_->world().find_path("Level_1/Parking");
  ASSERT_NE(park, nullptr);
  const sc::Vec3 ahead = park->transform.forward();
  // Set 45 units short of the parking, facing it. At the 18 units a second given next it would be
  // there in 2.5 s and run on past unless it braked. The 14 s that follow leave time for the stop
  // and the four seconds of standing.
  car->transform.set_position_rotation(park->transform.position() - ahead * 45.f + sc::Vec3(0, 0.6f, 0),
                                       park->transform.rotation());
  rb->set_velocity(ahead * 18.f);
  play("seconds 14\nexpect active Game_Completed yes\nexpect active Game_Failed no\n");
  EXPECT_LT(glm::distance(car->transform.position(), park->transform.position()), 4.5f);
}

// Three cases in turn: a spoken line with the setting off, a sound that is no passenger's line
// with it on, and a spoken line with it on.
TEST_F(SettingsGame, SubtitlesWriteThePassengersLinesWhenOn) {
  play("wait-scene Main_Menu 5\nload-scene Mission2\nwait-scene Mission2\nframes 1\n");
  game::Subtitles::say("thankyou_sound");
  play("frames 1\nexpect active Subtitle_Text no\n");
  game_->store()->set_int("Subtitles", 1);
  game::Subtitles::say("money_Collect_sound");
  play("frames 1\nexpect active Subtitle_Text no\n");
  game::Subtitles::say("thankyou_sound");
  // Brackets how long a line stays: still shown after two seconds, gone after three.
  play("frames 1\nexpect active Subtitle_Text yes\nexpect text Subtitle_Text == \"Passenger: “Thank you!”\"\n"
       "seconds 2\nexpect active Subtitle_Text yes\nseconds 1\nexpect active Subtitle_Text no\n");
}

}  // namespace
