// Replays and ghosts on the real game, headless: a run driven through a level is kept, plays back
// to where it ended, refuses files it cannot read without touching them, and its ghost touches
// nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game_app.h"
#include "app/playtest/runner.h"
#include "app/playtest_world.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/physics/components.h"
#include "engine/physics/physics.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/core/game_controller.h"
#include "game/level/driven_car.h"
#include "game/level/replay_viewer.h"
#include "game/level/run_recorder.h"
#include "game/level/run_replays.h"
#include "game/menus/replay_list.h"

namespace fs = std::filesystem;

namespace {

// Read in binary, so the bytes come back exactly as they lie on disk and can be compared or cut by
// count. A file that cannot be opened gives an empty string.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Level 1 of mission 1 driven to its parking finish (a recorded drive-through).
std::string drive_through() { return read_file(fs::path(STUNTCAB_TEST_DATA) / ".." / "playtests" / "level_drive_m1_l1.play"); }

struct ReplayGame : ::testing::Test {
  void SetUp() override {
    // The process id and the test's name go into the folder name, so tests running side by side do
    // not share saved runs.
    data_ = fs::temp_directory_path() / ("stuntcab_replay_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Anything left under the same name is cleared before the game starts, so a run begins with no
    // best and no earlier replays.
    fs::remove_all(data_);
    start();
  }
  void TearDown() override {
    // The game goes first, so its folder is removed when no game is using it any more.
    game_.reset();
    fs::remove_all(data_);
  }
  // The game as a player starts it, on this test's data folder (kept across restarts).
  void start() {
    // The old game is destroyed before the new one is built. Assigning alone would build the
    // second while the first still lived, with both on one data folder.
    game_.reset();
    app::Options o;
    o.headless = true;
    o.script = "";
    o.data_dir = data_.string();
    game_ = std::make_unique<app::GameApp>(o);
    ASSERT_TRUE(game_->error().empty()) << game_->error();
  }
  // Runs a script against the game as it stands, so several calls in a test carry on from each
  // other. The space before the 0 matters: "10 failed" does not contain " 0 failed". The word
  // "error" in the output fails the call even when the count is zero.
  void play(const std::string& script) {
    app::PlaytestWorld world(*game_);
    std::ostringstream out;
    playtest::run_script(std::string_view(script), world, out);
    const std::string o = out.str();
    ASSERT_NE(o.find(" 0 failed\n"), std::string::npos) << o;
    ASSERT_EQ(o.find("error"), std::string::npos) << o;
  }
  template <class T>
  T* find() const {
    return game_->world().find_component<T>(true);
  }
  fs::path level_folder() const { return fs::path(data_) / "replays" / "mission1" / "level1"; }
  // Steps of a sixtieth of a second: frames(60) is one second.
  void frames(int n) {
    for (int i = 0; i < n; ++i) game_->step(1.0 / 60);
  }

  fs::path data_;
  std::unique_ptr<app::GameApp> game_;
};

TEST_F(ReplayGame, ARunPlaysBackToWhereItEndedFromTheDialogAndFromTheMenus) {
  play(drive_through());
  sc::Object* car = game::driven_car();
  ASSERT_NE(car, nullptr);
  // Copied while the car stands where the drive left it. Both playbacks below are measured against
  // this point.
  const sc::Vec3 end = car->transform.position();
  auto* recorder = find<game::Run_Recorder>();
  ASSERT_NE(recorder, nullptr);
  // A copy, because the run's events are still needed after the scene with this recorder has been
  // left.
  const sc::Recording run = recorder->run();
  ASSERT_EQ(run.get(game::run_info::kOutcome), "completed");
  const double finish = run.get_number(game::run_info::kFinish);
  EXPECT_GT(finish, 30);
  int taken = 0;
  for (const sc::RunEvent& e : run.events) taken += e.kind == "took";
  EXPECT_GT(taken, 5) << "the drive takes coins on its way";
  ASSERT_TRUE(fs::exists(level_folder() / "best.replay"));
  ASSERT_TRUE(fs::exists(level_folder() / "run-000001.replay"));

  // From the completed dialog, at four times the speed, to the end.
  play("press Game_Completed/Watch_Replay\nexpect active Replay_View yes\nexpect active Game_Completed no\n"
       "press Replay_Speed_4\n");
  auto* viewer = find<game::Replay_Viewer>();
  ASSERT_TRUE(viewer && viewer->is_open());
  // The cap is 1800 frames, 30 s of stepping, which at four times the speed covers 120 s of
  // recording. It keeps a playback that does not end from hanging the test, and the check after it
  // then fails.
  for (int i = 0; i < 60 * 30 && viewer->playing(); ++i) frames(1);
  EXPECT_FALSE(viewer->playing());
  ASSERT_NE(viewer->replay_car(), nullptr);
  EXPECT_LT(glm::distance(viewer->replay_car()->transform.position(), end), 0.05f);
  char text[64];
  // Two decimals, as the label shows them: a finish of 41.237 gives "Completed in 41.24 s".
  std::snprintf(text, sizeof text, "Completed in %.2f s", finish);
  play(std::string("expect text Replay_Outcome == \"") + text + "\"\npress Replay_Close\nseconds 0.2\n"
       "expect active Game_Completed yes\nexpect active Replay_View no\n");

  // From the menus' list: the scene loads to watch it, every pick-up in place at the start and
  // those the run took gone by its end.
  play("press Game_Completed/Home\nwait-scene Main_Menu\npress MainMenu_Screen/Play\nseconds 0.2\n"
       "press Levels_Screen/Level_1\nseconds 0.2\npress Levels_Screen/Replays\nseconds 0.2\n"
       "expect text Replay_Row_0 contains \"Best\"\npress Replays_Dialog/Replay_Row_0\nwait-scene Mission1\nframes 2\n"
       "expect active Replay_View yes\nexpect active Game_Completed no\nexpect active countDown_txt no\n");
  // Looked up again, since the viewer found earlier belonged to the scene that was left.
  viewer = find<game::Replay_Viewer>();
  ASSERT_TRUE(viewer && viewer->is_open());
  std::vector<std::string> took;
  for (const sc::RunEvent& e : run.events)
    if (e.kind == "took") took.push_back(e.subject);
  // Only two frames have run since the scene loaded, so the playback has not yet reached its first
  // pick-up.
  for (const std::string& p : took) EXPECT_TRUE(game_->world().find_path(p)->active_self()) << p;
  // The player's own car is hidden while watching; the motion is shown by the viewer's
  // replay_car().
  EXPECT_FALSE(game::driven_car()->active_self()) << "no run of its own";
  play("press Replay_Speed_4\n");
  for (int i = 0; i < 60 * 30 && viewer->playing(); ++i) frames(1);
  EXPECT_LT(glm::distance(viewer->replay_car()->transform.position(), end), 0.05f);
  // The paths must still resolve here: a taken pick-up is switched off and not destroyed, which is
  // what lets the scrub below bring it back.
  for (const std::string& p : took) EXPECT_FALSE(game_->world().find_path(p)->active_self()) << p;
  // Scrubbed back to the start the pick-ups stand again.
  sc::Slider* scrub = game_->world().find_path("Replay_Scrub")->get_component<sc::Slider>();
  // Zero is the start of the run. The frame after it gives the viewer the chance to follow the
  // slider.
  scrub->set_value(0);
  frames(1);
  for (const std::string& p : took) EXPECT_TRUE(game_->world().find_path(p)->active_self()) << p;
  // A replay opened from the list closes back to that list. The one opened from the completed
  // dialog went back to the dialog.
  play("press Replay_Close\nwait-scene Main_Menu\nframes 2\nexpect active Levels_Screen yes\n"
       "expect active Replays_Dialog yes\n");
}

TEST_F(ReplayGame, TheGhostTouchesNoTriggerAndNotThePlayer) {
  // This drive is here to leave a best run behind, which the ghost then repeats.
  play(drive_through());
  auto best = game::best_run(1, 1);
  ASSERT_TRUE(best);
  // Level 1 again, standing still: the ghost drives the best run past the car.
  play("press Game_Completed/Home\nwait-scene Main_Menu\npress MainMenu_Screen/Play\nseconds 0.2\n"
       "press Levels_Screen/Level_1\nseconds 0.2\npress Levels_Screen/Next\nseconds 0.2\npress Car_Screen/Play\n"
       "wait-scene Mission1 10\nframes 1\nexpect active Level_1 yes\n");
  auto* recorder = find<game::Run_Recorder>();
  ASSERT_NE(recorder, nullptr);
  sc::Object* ghost = recorder->ghost();
  ASSERT_NE(ghost, nullptr);
  // Walks the ghost's whole tree, with the list growing as children are found. It goes by index
  // because push_back may move the vector's storage, which would break iterators. The ghost's root
  // counts as one of the parts.
  std::vector<sc::Object*> parts{ghost};
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_TRUE(parts[i]->get_components<sc::Collider>().empty()) << parts[i]->name;
    EXPECT_EQ(parts[i]->get_component<sc::Rigidbody>(), nullptr) << parts[i]->name;
    for (const auto& c : parts[i]->children()) parts.push_back(c.get());
  }
  EXPECT_GT(parts.size(), 5u) << "body, cabin and wheels";

  // Past the countdown, the player's car stands where the ghost will pass 8 s into the run.
  play("seconds 4.5\n");
  sc::Object* car = game::driven_car();
  const sc::Placement at = best->pose_at(8.f);
  auto* rb = car->get_component<sc::Rigidbody>();
  // Put down 5 cm above the recorded pose so that it does not start inside the road. Its velocity
  // is cleared separately, as a new position does not stop a moving body.
  car->transform.set_position_rotation(at.position + sc::Vec3(0, 0.05f, 0), at.rotation);
  rb->set_velocity({0, 0, 0});
  // One second to settle. The resting place and the gold are read after it, so the drop, and any
  // coin lying at that spot, do not count against the ghost.
  frames(60);
  const sc::Vec3 parked = car->transform.position();
  const int gold_parked = game_->store()->get_int("Gold", 0);
  // What the ghost drives through from here on, away from where the player's car stands.
  std::vector<std::string> passed;
  // Keeps the pick-ups that only the ghost can reach: taken after the 8 s mark where the car
  // stands, before the 20 s at which the wait below ends, and more than 6 units from the car. One
  // taken at 12 s and 9 units away is kept; at 4 units it is left out.
  for (const sc::RunEvent& e : best->events)
    if (e.kind == "took" && e.time > 10 && e.time < 20 &&
        glm::distance(game_->world().find_path(e.subject)->transform.position(), parked) > 6)
      passed.push_back(e.subject);
  ASSERT_GE(passed.size(), 3u);
  // Waits until the run's clock reads 20 s, by which time the ghost has gone through the parked
  // car and the pick-ups listed above. The cap is 2400 frames, or 40 s.
  for (int i = 0; i < 60 * 40 && recorder->run_time() < 20; ++i) frames(1);
  ASSERT_GE(recorder->run_time(), 20) << "the run goes on";
  EXPECT_LT(glm::distance(car->transform.position(), parked), 0.05f) << "the ghost drove through the car";
  EXPECT_LT(glm::length(rb->velocity()), 0.1f);
  for (const std::string& p : passed) {
    sc::Object* o = game_->world().find_path(p);
    EXPECT_TRUE(o && o->active_in_hierarchy()) << p << " was taken by the ghost";
  }
  // The gold is checked besides the objects, so a coin paid out without vanishing would show as
  // well.
  EXPECT_EQ(game_->store()->get_int("Gold", 0), gold_parked);
  play("expect active Game_Completed no\nexpect active Game_Failed no\n");
  // Off in the settings: no ghost.
  game_->store()->set_int("Ghost", 0);
  // The level is restarted because the ghost of the run under way was set up with the setting
  // still on.
  play("press Pause\nseconds 0.2\npress Game_Paused/Restart\nwait-scene NewGame\nwait-scene Mission1 10\nframes 2\n");
  EXPECT_EQ(find<game::Run_Recorder>()->ghost(), nullptr);
}

TEST_F(ReplayGame, FilesThatCannotBeReadAreRefusedWithTheirReasonAndKept) {
  play(drive_through());
  const std::string good = read_file(level_folder() / "best.replay");
  // The start of the file stays intact and only its last ten bytes go, so it is known as a replay
  // but found incomplete. That gives another reason than the foreign bytes written to the second
  // file.
  const std::string cut = good.substr(0, good.size() - 10);
  // The unnamed stream is closed at the end of the statement, so the whole content is on disk
  // before the menus read it.
  std::ofstream(level_folder() / "best.replay", std::ios::binary | std::ios::trunc) << cut;
  std::ofstream(level_folder() / "run-000001.replay", std::ios::binary | std::ios::trunc) << "GIF89a not a replay";
  // Unreadable files keep their rows and show the reason there. Pressing such a row must load
  // nothing, hence the wait before the scene is checked.
  play("press Game_Completed/Home\nwait-scene Main_Menu\npress MainMenu_Screen/Play\nseconds 0.2\n"
       "press Levels_Screen/Level_1\nseconds 0.2\npress Levels_Screen/Replays\nseconds 0.2\n"
       "expect text Replay_Row_0 == \"Cannot be played: the file is cut short\"\n"
       "expect text Replay_Row_1 == \"Cannot be played: it is not a replay file\"\n"
       "press Replays_Dialog/Replay_Row_0\nseconds 0.3\nexpect scene Main_Menu\n");
  EXPECT_EQ(read_file(level_folder() / "best.replay"), cut);
  EXPECT_EQ(read_file(level_folder() / "run-000001.replay"), "GIF89a not a replay");
  // No ghost from a best that cannot be read; and a viewer asked for it says why.
  play("press Replays_Dialog/Close\nseconds 0.2\npress Levels_Screen/Next\nseconds 0.2\npress Car_Screen/Play\n"
       "wait-scene Mission1 10\nframes 2\n");
  EXPECT_EQ(find<game::Run_Recorder>()->ghost(), nullptr);
  // The path is handed straight to the controller, past the list that refuses it, so the viewer
  // itself has to deal with the broken file when the scene loads.
  game::Game_Controller::Instance()->replay_to_watch = (level_folder() / "best.replay").string();
  play("load-scene Mission1\nwait-scene Mission1\nframes 2\n"
       "expect text Replay_Outcome == \"This replay cannot be played: the file is cut short\"\n");
  EXPECT_EQ(read_file(level_folder() / "best.replay"), cut);
}

}  // namespace
