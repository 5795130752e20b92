/*
 * Checks the steering switch and the pause and result panels. The canvas tests click a button by
 * name or report a result, then run frames, because the effect comes after a delay in game time,
 * which a time scale of 0 freezes. The steering test reads two static flags shared by the
 * handlers. SetUp() makes a world with loadable scenes, since Restart has to reload one.
 */
#include "game/level/gameplay_panels.h"
#include "level_fixture.h"

using game::GPButtonsHandler;

class PanelsTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    make_world(true);
    // The flags are static and outlive a test. With both false at the outset, a true isSteering in
    // the first steering check can only come from the button's own start.
    GPButtonsHandler::isSteering = GPButtonsHandler::istilt = false;
  }
  // A canvas with its three hidden status panels and a hidden loading screen.
  game::GamePlayCanvasPanel* canvas() {
    sc::Object* o = make("GamePlayCanvas", nullptr);
    auto* c = o->add_component<game::GamePlayCanvasPanel>();
    // The order matters: panel(c, i) finds pause at 0, completion at 1 and failure at 2.
    for (const char* n : {"Pause_Panel", "Complete_Panel", "Failed_Panel"}) {
      sc::Object* p = make(n, o);
      p->set_active(false);
      c->ref_gameStatusPanel.push_back(p);
    }
    sc::Object* l = make("Loading", o);
    l->set_active(false);
    c->ref_LoadingScreen = l;
    return c;
  }
  bool panel(game::GamePlayCanvasPanel* c, int i) { return c->ref_gameStatusPanel[i]->active_self(); }
};

TEST_F(PanelsTest, SteeringModeCyclesWheelTiltButtons) {
  auto* h = make("DriveMode", nullptr)->add_component<GPButtonsHandler>();
  frame();  // started: wheel
  struct Mode {
    bool steering, tilt;
  } expect[] = {{true, false}, {false, true}, {false, false}, {true, false}};
  for (int press = 0; press < 4; ++press) {
    SCOPED_TRACE(press);
    if (press > 0) h->ChangeDriveMode();
    EXPECT_EQ(GPButtonsHandler::isSteering, expect[press].steering);
    EXPECT_EQ(GPButtonsHandler::istilt, expect[press].tilt);
  }
  // A new level's button starts the cycle afresh, whatever was chosen before.
  h->ChangeDriveMode();  // tilt
  make("DriveMode2", nullptr)->add_component<GPButtonsHandler>();
  frame();
  EXPECT_TRUE(GPButtonsHandler::isSteering);
  EXPECT_FALSE(GPButtonsHandler::istilt);
  // An unknown mode leaves everything as it is.
  h->DriveMode = 7;
  h->ChangeDriveMode();
  EXPECT_EQ(h->DriveMode, 7);
  EXPECT_TRUE(GPButtonsHandler::isSteering);
}

TEST_F(PanelsTest, PauseActsAfterTheClickAndResumeWithResetTime) {
  auto* c = canvas();
  frame();
  EXPECT_EQ(gc()->ref_GamePlayCanvas.get(), c);
  c->ButtonClicked("Pause");
  run(0.05);
  EXPECT_EQ(sc::time::scale(), 1);
  EXPECT_FALSE(panel(c, 0));
  run(0.1);
  EXPECT_EQ(sc::time::scale(), 0);
  EXPECT_TRUE(panel(c, 0));
  // Resume waits 0.1 s of game time, so its button also resets the clock.
  c->ButtonClicked("Resume");
  run(1);
  EXPECT_TRUE(panel(c, 0));
  c->ResetTime();
  EXPECT_EQ(sc::time::scale(), 1);
  run(0.15);
  EXPECT_FALSE(panel(c, 0));
}

TEST_F(PanelsTest, HomeShowsTheLoadingScreenAndRestartReloads) {
  auto* c = canvas();
  frame();
  c->ButtonClicked("Next");
  c->ButtonClicked("Home");
  run(0.15);
  EXPECT_TRUE(c->ref_LoadingScreen->active_self());
  c->ButtonClicked("Restart");
  run(0.15);
  // Mission1 was active before too, so the name alone proves no reload. The canvas was made by
  // code, not by the scene's content, so its absence does. From here on c points to a destroyed
  // object and must not be used.
  EXPECT_EQ(world_->active_scene_name(), "Mission1");
  EXPECT_EQ(world_->find_path("GamePlayCanvas"), nullptr);  // a fresh copy of the scene
}

TEST_F(PanelsTest, CompletionAndFailureTimingsCountGameTime) {
  auto* c = canvas();
  frame();
  c->GameCompleted();
  sc::time::set_scale(0);  // paused at once: nothing comes while time stands
  run(10);
  EXPECT_FALSE(panel(c, 1));
  sc::time::set_scale(1);
  // The 10 s at scale 0 counted for nothing: 6.9 s of running time are still too few, and 7.1 s
  // are enough.
  run(6.9);
  EXPECT_FALSE(panel(c, 1));
  run(0.2);
  EXPECT_TRUE(panel(c, 1));
  c->GameFailed();
  run(0.2);
  EXPECT_FALSE(panel(c, 2));
  // 0.06 s rounds up to 4 frames, so 16 have run since GameFailed(), about 0.267 s; the first 12,
  // 0.2 s, were too few.
  run(0.06);
  EXPECT_TRUE(panel(c, 2));
}

TEST_F(PanelsTest, CompletePanelAdvancesOncePerShowingAndStopsTime) {
  sc::Object* p = make("Complete", nullptr);
  p->set_active(false);
  p->add_component<game::GameCompletePanel>();
  int level = gc()->selected_Level;
  p->set_active(true);
  // Progress moves during set_active(true) itself, before a frame runs; time is found stopped
  // after the next frame.
  EXPECT_EQ(gc()->selected_Level, level + 1);
  frame();
  EXPECT_EQ(sc::time::scale(), 0);
  sc::time::set_scale(1);
  p->set_active(false);
  p->set_active(true);
  EXPECT_EQ(gc()->selected_Level, level + 2);
  frame();
  EXPECT_EQ(sc::time::scale(), 1);  // only the first start stops time
}

TEST_F(PanelsTest, FailedPanelStopsTimeWhenItFirstStarts) {
  make("Failed", nullptr)->add_component<game::LevelFailedPanel>();
  frame();
  EXPECT_EQ(sc::time::scale(), 0);
}
