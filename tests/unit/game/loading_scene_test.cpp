/*
 * Checks how a loading screen picks its target scene, waits, and shows progress until the new
 * scene is active. Small scenes are written as JSON; activating the hidden Loading_Screen object
 * starts its script, which waits in game time before it begins the load. The target is the fixed
 * next_Scene when isGamePlay is set, otherwise the entry of ref_sceneList chosen by the
 * controller's selected_Mission, which therefore has to be set before the screen is shown. The
 * last test runs the same path on the game's real content.
 */
#include "game/core/game_controller.h"
#include "game/core/loading_scene.h"
#include "engine/ui/graphics.h"
#include "game_fixture.h"

using game::Game_Controller;
using game::loadingScene;

TEST(LoadingSceneText, ProgressRoundsHalvesToEven) {
  struct Case {
    // Eighths are exact in binary, so 12.5, 37.5, 62.5 and 87.5 are true ties and go to 12, 38, 62
    // and 88. Rounding halves up would give 13 and 63.
    float progress;
    const char* text;
  } cases[] = {{0.f, "0 %"}, {0.125f, "12 %"}, {0.375f, "38 %"}, {0.9f, "90 %"}, {0.625f, "62 %"},
               {0.875f, "88 %"}, {0.5f, "50 %"}, {1.f, "100 %"}};
  for (auto& c : cases) EXPECT_EQ(loadingScene::progress_text(c.progress), c.text) << c.progress;
}

class LoadingSceneTest : public GameTest {
 protected:
  // Scenes Mission1..3 (each an object named after its scene) and Loader, whose loading screen
  // object starts hidden.
  void make_world(bool is_game_play) {
    std::map<std::string, std::string> scenes;
    for (const char* m : {"Mission1", "Mission2", "Mission3", "Home"})
      scenes[m] = std::string(R"({"objects": [{"name": ")") + m + "_Root\"}]}";
    scenes["Loader"] = std::string(R"({"objects": [{"name": "Loading_Screen", "active": false, "components": [
        {"type": "loadingScene", "isGamePlay": )") + (is_game_play ? "true" : "false") + R"(,
         "next_Scene": "Home", "ref_sceneList": ["Mission1", "Mission2", "Mission3"],
         "ref_Image": "Loading_Screen/Loading_Bar", "ref_loadingBarText": "Loading_Screen/Loading_Text"}],
        "children": [
          {"name": "Loading_Bar", "components": [{"type": "Image", "fill_amount": 0}]},
          {"name": "Loading_Text", "components": [{"type": "Label", "text": ""}]}]}]})";
    world_ = std::make_unique<sc::World>(sc::WorldConfig{make_content(scenes)});
    ASSERT_TRUE(world_->load_scene_now("Loader"));
  }
  void TearDown() override {
    world_.reset();
    GameTest::TearDown();
  }
  // Runs frames until the scene is active or `seconds` of game time have passed.
  bool run_until_scene(const std::string& name, double seconds) {
    // Counts frames at 60 a second, so 4.0 allows at most 240 of them. The loop stops early once
    // the scene is active.
    for (int i = 0; i < seconds * 60 && world_->active_scene_name() != name; ++i) world_->frame(kFrame);
    return world_->active_scene_name() == name;
  }
  std::unique_ptr<sc::World> world_;
};

TEST_F(LoadingSceneTest, LoadsTheSelectedMissionFromTheSceneList) {
  make_world(false);
  // Missions count from one: 3 picks the third list entry.
  Game_Controller::Instance()->selected_Mission = 3;
  sc::Object* screen = world_->find_path("Loading_Screen");
  auto* loader = screen->get_component<loadingScene>();
  screen->set_active(true);
  for (int i = 0; i < 60; ++i) world_->frame(kFrame);  // one second: still waiting
  EXPECT_FALSE(loader->canLoad);
  EXPECT_EQ(loader->ref_Loading_Sync, nullptr);
  auto* bar = world_->find_path("Loading_Bar")->get_component<sc::Image>();
  auto* text = world_->find_path("Loading_Text")->get_component<sc::Label>();
  // While it loads, the bar and the percentage follow the load's progress every frame.
  int shown = 0;
  for (int i = 0; i < 240 && world_->active_scene_name() != "Mission3"; ++i) {
    // The display shows the progress its per-frame hook saw, which runs before the load's step.
    bool loading = loader->canLoad;
    float p = loading ? loader->ref_Loading_Sync->progress() : 0.f;
    world_->frame(kFrame);
    // Frames before the load began have no progress to compare. Once Mission3 is active, the bar
    // and label belonged to the scene that was replaced, so their pointers must not be read any
    // more.
    if (!loading || world_->active_scene_name() == "Mission3") continue;
    EXPECT_FLOAT_EQ(bar->fill_amount(), p);
    EXPECT_EQ(text->text(), loadingScene::progress_text(p));
    ++shown;
  }
  // Without this the test would pass even if no loading frame had been compared.
  EXPECT_GT(shown, 0);
  ASSERT_EQ(world_->active_scene_name(), "Mission3");
  EXPECT_NE(world_->find_path("Mission3_Root"), nullptr);
}

TEST_F(LoadingSceneTest, GamePlayScreenLoadsItsFixedNextScene) {
  make_world(true);
  // A selection that would lead to Mission2 if the screen used the list; it has to be ignored.
  Game_Controller::Instance()->selected_Mission = 2;
  world_->find_path("Loading_Screen")->set_active(true);
  EXPECT_TRUE(run_until_scene("Home", 4.0));
}

TEST_F(LoadingSceneTest, PausedTimeNeverEndsTheWait) {
  make_world(false);
  world_->set_time_scale(0);
  sc::Object* screen = world_->find_path("Loading_Screen");
  screen->set_active(true);
  // Five seconds' worth of frames, more than the other tests allow for a whole load, yet the wait
  // does not advance.
  EXPECT_FALSE(run_until_scene("Mission1", 5.0));
  EXPECT_FALSE(screen->get_component<loadingScene>()->canLoad);
}

// The real restart scene shows its loading screen at once and loads the selected mission.
TEST_F(LoadingSceneTest, NewGameLoadsTheSelectedMission) {
  world_ = std::make_unique<sc::World>(sc::WorldConfig{STUNTCAB_CONTENT_DIR});
  Game_Controller::Instance()->selected_Mission = 2;
  ASSERT_TRUE(world_->load_scene_now("NewGame"));
  sc::Object* text = world_->find_path("Loading_Screen/Loading_Text");
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(run_until_scene("Mission2", 4.0));
  EXPECT_NE(world_->find_path("Scene_Organiser"), nullptr);
  EXPECT_EQ(Game_Controller::Instance()->selected_Mission, 2);
}
