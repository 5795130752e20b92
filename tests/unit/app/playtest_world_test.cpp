// The playtest runner on the real game, headless: what its checks read is what the game reads.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>

#include "app/game_app.h"
#include "app/playtest/runner.h"
#include "app/playtest_world.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/level/driven_car.h"
#include "game/level/vortel.h"

namespace {

struct GameTest : ::testing::Test {
  app::GameApp& game() {
    if (!game_) {
      app::Options o;
      o.headless = true;
      o.script = "";  // a fresh data folder, removed at the end
      game_ = std::make_unique<app::GameApp>(o);
    }
    return *game_;
  }
  std::string run(const std::string& script) {
    app::PlaytestWorld world(game());
    std::ostringstream out;
    playtest::run_script(std::string_view(script), world, out);
    return out.str();
  }
  // Runs a script whose every line must be carried out and every check hold.
  void play(const std::string& script) {
    const std::string out = run(script);
    EXPECT_NE(out.find(" 0 failed\n"), std::string::npos) << script << "\n" << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << script << "\n" << out;
  }
  std::unique_ptr<app::GameApp> game_;
};

// A saved integer outside the int range (another program's write): the game's read falls back
// to its default, so no comparison can say what the game sees; the check says what it found.
TEST_F(GameTest, ExpectPrefReadsAsTheGameDoes) {
  ASSERT_TRUE(game().error().empty()) << game().error();
  game().store()->set_int("Small", -7);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(game().store()->path().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "INSERT OR REPLACE INTO sc_prefs (key, type, value) VALUES ('Big', 0, 4294967297)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_EQ(game().store()->get_int("Big", 5), 5) << "the game reads its default";

  const std::string out = run("expect pref Big == 1\nexpect pref Big != 1\nexpect pref Big absent\n"
                              "expect pref Small == -7\n");
  EXPECT_EQ(out,
            "FAIL 1: expect pref Big == 1: found 4294967297, an integer outside the int range (the game reads its default)\n"
            "FAIL 2: expect pref Big != 1: found 4294967297, an integer outside the int range (the game reads its default)\n"
            "FAIL 3: expect pref Big absent: found 4294967297, an integer outside the int range (the game reads its default)\n"
            "ok 4: expect pref Small == -7\n"
            "1 passed, 3 failed\n");
}

// Whatever comes first in the last frames of a level (the pause button, the parking finish, the
// way out), the scene the player goes to runs with the clock going, and its buttons answer.
TEST_F(GameTest, NoWayOutOfALevelLeavesTheClockStopped) {
  struct Case {
    const char* what;
    const char* before;  // between frames, once the parking count has one step left
    const char* lands_in;
  };
  const Case cases[] = {
      // The race a random soak found: Pause in the frame the finish fires, then Home.
      {"pause, then home as the count ends", "press Pause\npress Game_Paused/Home\n", "Main_Menu"},
      {"pause, then restart as the count ends", "press Pause\npress Game_Paused/Restart\n", "NewGame"},
      {"home from the completed dialog", "frames 2\npress Game_Completed/Home\n", "Main_Menu"},
      {"next level from the completed dialog", "frames 2\npress Game_Completed/Nextlevel\n", "Mission1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game_.reset();
    play("wait-scene Main_Menu 5\nload-scene Mission1\nwait-scene Mission1\nseconds 4.5\n"
         "goto Level_1/Parking\n");
    sc::Object* car = game::driven_car();
    ASSERT_NE(car, nullptr);
    auto* run_rules = car->get_component<game::Vortel>();
    const float step = game().world().fixed_delta_time();
    for (int i = 0; i < 600 && run_rules->timeLeft >= step; ++i) game().step(step);
    ASSERT_LT(run_rules->timeLeft, step) << "the next physics step finishes the parking";
    play(c.before);
    play(std::string("wait-scene ") + c.lands_in + " 10\nexpect timescale 1\n");
    if (std::string(c.lands_in) == "Main_Menu")
      play("press MainMenu_Screen/Play\nseconds 0.2\nexpect active Levels_Screen yes\n");
    if (std::string(c.lands_in) == "NewGame") play("wait-scene Mission1 10\n");
    if (std::string(c.lands_in) != "Main_Menu")
      play("seconds 1.5\nexpect timescale 1\nexpect text countDown_txt == \"2\"\n");
  }
}

}  // namespace
