// The screen manager's history, the relay's start-up request, and the host rewards reaching (or
// not finding) a menu.
#include <algorithm>

#include "engine/store/prefs.h"
#include "engine/ui/graphics.h"
#include "game/host/adss.h"
#include "game/menus/selection.h"
#include "game/menus/top_bar.h"
#include "game/menus/ui_screens.h"
#include "game_fixture.h"

using game::ActionHandler;
using game::UIScreens;

namespace {

// Counts how often its object's screen is shown and hidden.
class MenuProbe : public sc::Component {
 public:
  // The counters rise on each callback, so a test can tell a screen that was switched off and on
  // again from one that was never touched; the final active state is the same in both cases.
  int enables = 0, disables = 0;
  void on_enable() override { ++enables; }
  void on_disable() override { ++disables; }
};

// Screens 0, 2, 5 and 6 under one manager, the top bar with its counters, the video offers and a
// level screen of three levels; the relay is listed first, as in the menu scene.
const char* kMenu = R"({"objects": [
  {"name": "ActionHandler", "components": [{"type": "ActionHandler"}]},
  {"name": "Bridge", "components": [{"type": "ADSS"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"},
    {"type": "UIScreens", "ref_screens": ["S0", null, "Levels_Screen", null, null, "S5", "S6"]}],
   "children": [
    {"name": "S0", "components": [{"type": "MenuProbe"}]},
    {"name": "Levels_Screen", "active": false, "components": [
      {"type": "Level_SelectionUI", "ref_total_levels": [
        {"ref_level": "L1", "ref_lockImg": "L1/Lock"}, {"ref_level": "L2", "ref_lockImg": "L2/Lock"},
        {"ref_level": "L3", "ref_lockImg": "L3/Lock"}]}],
     "children": [
      {"name": "L1", "components": [{"type": "Image"}, {"type": "Button"}], "children": [{"name": "Lock"}]},
      {"name": "L2", "components": [{"type": "Image"}, {"type": "Button"}], "children": [{"name": "Lock"}]},
      {"name": "L3", "components": [{"type": "Image"}, {"type": "Button"}], "children": [{"name": "Lock"}]},
      {"name": "Button_UnlockLevel", "components": [{"type": "Button"}]}]},
    {"name": "S5", "active": false},
    {"name": "S6", "active": false},
    {"name": "Top_Bar", "components": [{"type": "TopBarUI", "Gold_text": "Gold", "Gems_Text": "Gems",
       "ExitButton": "Top_Bar/Exit", "BackButton": "Top_Bar/Back"}],
     "children": [
      {"name": "Gold", "components": [{"type": "Label"}]},
      {"name": "Gems", "components": [{"type": "Label"}]},
      {"name": "Exit"}, {"name": "Back", "active": false},
      {"name": "BuyBtnNew", "components": [{"type": "Button"}], "children": [
        {"name": "BuyText", "components": [{"type": "Label"}]}]}]},
    {"name": "MyPanel", "children": [
      {"name": "Button_Sure", "components": [{"type": "Button"}]},
      {"name": "Button_Sure2", "components": [{"type": "Button"}]}]}]}]})";

class MenuScreensTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // kMenu names this component by its string, so the type has to be registered before any test
    // calls load().
    sc::register_component<MenuProbe>("MenuProbe");
  }
  void TearDown() override {
    // The world goes before the base teardown, so the components' own cleanup still runs inside a
    // complete fixture.
    world_.reset();
    GameTest::TearDown();
  }
  // Starts a fresh world on the given menu and leaves its screen manager in ui_. ASSERT_TRUE needs
  // a function returning void, so the manager is handed over through the member. ui_ belongs to
  // the world and is valid only until the next load() or reset.
  void load(const char* menu = kMenu) {
    world_.reset();  // one world at a time
    // The second, empty scene gives a test somewhere to go when it has to leave the menu.
    world_ = std::make_unique<sc::World>(sc::WorldConfig{make_content({{"Menu", menu}, {"Other", kEmptyScene}})});
    ASSERT_TRUE(world_->load_scene_now("Menu"));
    // One frame runs before anything is inspected, so the tests see the menu after its start-up
    // work.
    world_->frame(kFrame);
    ui_ = world_->find_path("Canvas")->get_component<UIScreens>();
  }
  // The screens shown now, by index.
  std::vector<int> shown() const {
    std::vector<int> out;
    // Empty slots are skipped but still counted: kMenu fills 0, 2, 5 and 6 of seven slots, so the
    // numbers returned are the same indices that setScreen() takes.
    for (int i = 0; i < static_cast<int>(ui_->ref_screens.size()); ++i)
      if (sc::Object* s = ui_->ref_screens[i].get(); s && s->active_self()) out.push_back(i);
    return out;
  }
  std::unique_ptr<sc::World> world_;
  UIScreens* ui_ = nullptr;
};

// A negative value cannot collide with a screen index, so both kinds of step fit in one list.
constexpr int kBack = -1;

// Each table row is a walk from screen 0 with the expected end screen and the screens left to go
// back to, oldest first. In the first row, 2 stores 0 and 5 stores 2, giving {0, 2}; the first
// back returns to 2 and leaves {0}, the second returns to 0 and leaves nothing. Index 9 lies
// outside the seven slots and must change neither the screen nor the history.
TEST_F(MenuScreensTest, HistoryWalks) {
  struct Case {
    const char* name;
    std::vector<int> steps;  // screen indices, or kBack
    int shown;
    std::vector<int> history;
  } cases[] = {
      {"levels, cars, back, back", {2, 5, kBack, kBack}, 0, {}},
      {"levels, cars, back, cars again", {2, 5, kBack, 5}, 5, {0, 2}},
      {"cars twice in a row", {5, 5}, 5, {0}},
      {"back with nothing to return to", {kBack}, 0, {}},
      {"back past the first screen", {2, kBack, kBack}, 0, {}},
      {"relay request to the language screen, then back", {6, kBack}, 0, {}},
      {"unknown screen index", {9}, 0, {}},
  };
  for (const Case& c : cases) {
    // Every row needs its own menu, since screenList would otherwise carry over from the row
    // before.
    load();
    for (int step : c.steps) {
      // Step 6 is sent through the relay's static call instead of the manager, so that row also
      // proves that the request arrives and is recorded in the history like a direct one.
      if (step == kBack) ui_->BackPressed();
      else if (step == 6) ActionHandler::setUIScreen(6);
      else ui_->setScreen(step);
    }
    // Comparing with a list of one element also proves that the previous screen was hidden, which
    // current_Screen alone would not show.
    EXPECT_EQ(shown(), std::vector<int>{c.shown}) << c.name;
    EXPECT_EQ(ui_->current_Screen, c.shown) << c.name;
    EXPECT_EQ(ui_->screenList, c.history) << c.name;
  }
}

TEST_F(MenuScreensTest, RequestingTheShownScreenReshowsItWithoutHistory) {
  load();
  auto* probe = world_->find_path("S0")->get_component<MenuProbe>();
  // Loading has already shown S0, so the counts are taken here and only the differences are
  // checked.
  const int enables = probe->enables, disables = probe->disables;
  ui_->setScreen(0);
  EXPECT_EQ(probe->enables, enables + 1);
  EXPECT_EQ(probe->disables, disables + 1);
  EXPECT_EQ(shown(), std::vector<int>{0});
  EXPECT_TRUE(ui_->screenList.empty());
}

// The relay is listed before the Canvas, so its start-up request goes out before the manager
// listens and screen 0 stays up. The second half creates a relay afterwards to show the opposite
// order, where the same request does switch to screen 6.
TEST_F(MenuScreensTest, TheRelayCreatedFirstLeavesTheMenuOnTheMainScreen) {
  load();
  EXPECT_EQ(shown(), std::vector<int>{0});
  EXPECT_EQ(ui_->current_Screen, 0);
  // A menu scene that brings the relay again while the manager listens: that copy removes itself,
  // and its request is the one that does reach the manager.
  sc::Object* copy = world_->create_object("ActionHandler2");
  copy->add_component<ActionHandler>();
  world_->frame(kFrame);
  EXPECT_EQ(world_->find_path("ActionHandler2"), nullptr);
  EXPECT_EQ(shown(), std::vector<int>{6});
}

TEST_F(MenuScreensTest, FirstStartOwnsCarZeroAndHidesTheBuyButton) {
  load();
  EXPECT_EQ(sc::prefs::get_int("NewCar0", 0), 1);
  // kMenu sets only ref_screens on the manager, so the button, its text and Levels_Screen must
  // have been found by the manager itself at run time. The assertions come first because the next
  // lines dereference the references.
  ASSERT_TRUE(ui_->BuyBtnNew.alive());
  EXPECT_FALSE(ui_->BuyBtnNew->object()->active_self());
  ASSERT_TRUE(ui_->BuyBtn_Text.alive());
  EXPECT_EQ(ui_->BuyBtn_Text->object()->name, "BuyText");
  EXPECT_TRUE(ui_->Levels_Screen.alive());
}

TEST_F(MenuScreensTest, CoinRewardRedrawsTheLiveTopBar) {
  load();
  auto* gold = world_->find_path("Top_Bar/Gold")->get_component<sc::Label>();
  EXPECT_EQ(gold->text(), "0");
  // No frame runs between the reward and the checks, so both the saved 500 and the new label text
  // have to be in place when the call returns.
  game::ADSS::Instance->CallBack_AddCoin("");
  EXPECT_EQ(sc::prefs::get_int("Gold", 0), 500);
  EXPECT_EQ(gold->text(), "500");
}

TEST_F(MenuScreensTest, LevelRewardHidesTheVideoButtonAndOpensEveryLock) {
  load();
  ui_->setScreen(2);
  // Levels_Screen starts inactive, so it gets a frame after being shown. The lock on level 2 is
  // then checked as up, which makes its disappearance after the reward meaningful.
  world_->frame(kFrame);
  EXPECT_TRUE(world_->find_path("L2/Lock")->active_self());
  game::ADSS::Instance->CallBack_UnLockLevel("");
  EXPECT_EQ(sc::prefs::get_int("NewLevel", 0), 11);
  EXPECT_FALSE(world_->find_path("Button_UnlockLevel")->active_self());
  for (const char* lock : {"L1/Lock", "L2/Lock", "L3/Lock"}) EXPECT_FALSE(world_->find_path(lock)->active_self()) << lock;
}

// Once a menu has existed, its hooks are installed, yet the menu can be gone when a reward
// arrives. The reward must still be saved, without reaching for the vanished screens.
TEST_F(MenuScreensTest, RewardsWithNoMenuUpOnlySave) {
  load();  // installs the hooks
  // The frame after this request lets the scene change happen; the assertion then confirms that no
  // manager is left before the rewards are tried.
  world_->load_scene("Other");
  world_->frame(kFrame);
  ASSERT_FALSE(UIScreens::Ins.alive());
  sc::Object* bridge = world_->create_object("ADSS");
  auto* ads = bridge->add_component<game::ADSS>();
  ads->CallBack_AddCoin("");
  ads->CallBack_UnLockLevel("");
  EXPECT_EQ(sc::prefs::get_int("Gold", 0), 500);
  EXPECT_EQ(sc::prefs::get_int("NewLevel", 0), 11);
  // And in a new run of the game, whose first world never had a menu.
  world_.reset();
  // This world has no content and loads no scene. The saved gold outlives the old world, so a
  // second reward of 500 makes 1000.
  world_ = std::make_unique<sc::World>(sc::WorldConfig{});
  ads = world_->create_object("ADSS")->add_component<game::ADSS>();
  ads->CallBack_AddCoin("");
  EXPECT_EQ(sc::prefs::get_int("Gold", 0), 1000);
}

}  // namespace
