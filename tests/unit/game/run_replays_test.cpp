// The replays kept in the data folder: the last runs, the best completed run, and files that
// cannot be read, which are refused and kept.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/services.h"
#include "game/level/run_replays.h"
#include "game_fixture.h"

namespace fs = std::filesystem;

namespace {

class ReplayFiles : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Redirects the replay folder into the test's own directory; it has to be set before any call
    // that saves or lists runs.
    sc::services().data_dir = dir_.string();
  }
  void TearDown() override {
    sc::services().data_dir.clear();
    GameTest::TearDown();
  }
  // A run of mission 1 level 2; `finish` < 0 for one that failed.
  static sc::Recording run(double finish) {
    sc::Recorder rec(0.1f);
    for (int i = 0; i <= 30; ++i) rec.sample(i / 10.f, {{float(i), 0, 0}, {1, 0, 0, 0}}, {});
    sc::Recording r = rec.recording();
    r.set(game::run_info::kMission, "1");
    r.set(game::run_info::kLevel, "2");
    r.set(game::run_info::kOutcome, finish < 0 ? "failed" : "completed");
    if (finish >= 0) r.set(game::run_info::kFinish, std::to_string(finish));
    return r;
  }
  // The numbers match the mission and level stored by run(), since save_run() is given only the
  // recording to find its folder.
  fs::path folder() const { return game::replay_folder(1, 2); }
  static std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(folder())) out.push_back(e.path().filename().string());
    // Directory order is not specified, so the names are sorted before they are compared.
    std::sort(out.begin(), out.end());
    return out;
  }
};

// Five runs are saved with a limit of three, so numbers 1 and 2 are dropped and 3 to 5 remain. The
// best run is a separate file outside that limit, which makes four.
TEST_F(ReplayFiles, TheLastRunsAndTheFastestFinishAreKept) {
  EXPECT_TRUE(game::save_run(run(50), 3).new_best) << "a first finish is the best";
  EXPECT_FALSE(game::save_run(run(-1), 3).new_best) << "a failure is never the best";
  auto slower = game::save_run(run(55), 3);
  EXPECT_FALSE(slower.new_best);
  ASSERT_TRUE(slower.previous_best);
  EXPECT_DOUBLE_EQ(*slower.previous_best, 50);
  EXPECT_TRUE(game::save_run(run(42.5), 3).new_best);
  EXPECT_FALSE(game::save_run(run(42.5), 3).new_best) << "a tie keeps the first";

  EXPECT_EQ(names(), (std::vector<std::string>{"best.replay", "run-000003.replay", "run-000004.replay",
                                               "run-000005.replay"}));
  auto best = game::best_run(1, 2);
  ASSERT_TRUE(best);
  EXPECT_DOUBLE_EQ(best->get_number(game::run_info::kFinish), 42.5);
  auto list = game::saved_replays(1, 2);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_TRUE(list[0].best);
  EXPECT_NE(list[1].path.find("run-000005"), std::string::npos) << "the newest run comes first after the best";
}

TEST_F(ReplayFiles, FilesThatCannotBeReadAreRefusedAndKept) {
  game::save_run(run(50), 2);
  fs::create_directories(folder());
  const std::string good = bytes_of(folder() / "best.replay");
  const std::string cut = good.substr(0, good.size() / 2);
  // The temporary stream closes at the end of the statement, so the shortened file is complete on
  // disk before it is listed.
  std::ofstream(folder() / "best.replay", std::ios::binary | std::ios::trunc) << cut;
  std::ofstream(folder() / "run-000000.replay", std::ios::binary) << "{\"a\": \"json file\"}";

  auto list = game::saved_replays(1, 2);
  // The cut best comes first, then run-000001, then the foreign file, whose number 0 makes it the
  // oldest.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(list[0].best);
  EXPECT_FALSE(list[0].recording);
  EXPECT_EQ(list[0].error, sc::RecordingError::kTruncated);
  EXPECT_FALSE(list[2].recording) << list[2].path;
  EXPECT_EQ(list[2].error, sc::RecordingError::kForeign);
  EXPECT_FALSE(game::best_run(1, 2)) << "a best that cannot be read brings no ghost";

  // Runs come and go past the number kept; the foreign file stays, and the cut best is moved
  // aside, byte for byte, for the new best.
  for (double t : {60.0, 61.0, 62.0}) game::save_run(run(t), 2);
  std::vector<std::string> n = names();
  EXPECT_EQ(std::count(n.begin(), n.end(), "run-000000.replay"), 1);
  EXPECT_EQ(std::count_if(n.begin(), n.end(), [](const std::string& s) { return s.rfind("run-", 0) == 0; }), 3)
      << "two readable runs and the foreign one";
  // The end of the name is left open, so the file is looked up by its prefix.
  auto aside = std::find_if(n.begin(), n.end(), [](const std::string& s) { return s.rfind("best.replay.broken-", 0) == 0; });
  ASSERT_NE(aside, n.end());
  EXPECT_EQ(bytes_of(folder() / *aside), cut);
  auto best = game::best_run(1, 2);
  ASSERT_TRUE(best);
  EXPECT_DOUBLE_EQ(best->get_number(game::run_info::kFinish), 60);
}

}  // namespace
