// The playtest runner on the real game, headless: what its checks read is what the game reads.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>

#include "app/game_app.h"
#include "app/playtest/runner.h"
#include "app/playtest_world.h"
#include "engine/store/store.h"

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

}  // namespace
