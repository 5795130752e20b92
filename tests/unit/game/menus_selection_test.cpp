// Level locks and choice, mission purchase, and the picture carousel.
#include "engine/store/prefs.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/core/game_controller.h"
#include "game/menus/selection.h"
#include "game_fixture.h"

using game::Game_Controller;
using game::Level_SelectionUI;

namespace {

// Builds a level screen with n levels as scene text. The level entries are a list of their own, so
// a comma is put only before the second and later ones; the level objects follow
// Button_UnlockLevel in the children list, so each of them begins with a comma, the first
// included.
std::string levels_scene(int n) {
  std::string entries, objects;
  for (int i = 1; i <= n; ++i) {
    std::string l = "L" + std::to_string(i);
    entries += (i > 1 ? "," : "") + std::string("{\"ref_level\": \"") + l + "\", \"ref_lockImg\": \"" + l + "/Lock\"}";
    objects += ",{\"name\": \"" + l + "\", \"components\": [{\"type\": \"Image\"}, {\"type\": \"Button\"}]," +
               "\"children\": [{\"name\": \"Lock\"}]}";
  }
  return R"({"objects": [{"name": "Levels", "components": [{"type": "Level_SelectionUI",
    "NormalSprite": "normal", "ClickedSprite": "clicked", "ref_total_levels": [)" + entries + R"(]}],
    "children": [{"name": "Button_UnlockLevel", "components": [{"type": "Button"}]})" + objects + "]}]}";
}

// Three missions priced 0, 500 and 900, a popup, and a wallet.
const char* kMissions = R"({"objects": [
  {"name": "Wallet", "components": [{"type": "Store_Inventroy"}]},
  {"name": "Missions", "components": [{"type": "Mission_SelectionUI", "ref_popUP": "Popup",
    "ref_heading": "Popup/Heading", "ref_msg": "Popup/Message", "ref_total_missions": [
     {"ref_lockImg": "M1/Lock", "price": 0}, {"ref_lockImg": "M2/Lock", "price": 500}, {"ref_lockImg": "M3/Lock", "price": 900}]}],
   "children": [
    {"name": "M1", "children": [{"name": "Lock"}]}, {"name": "M2", "children": [{"name": "Lock"}]},
    {"name": "M3", "children": [{"name": "Lock"}]},
    {"name": "Popup", "children": [{"name": "Heading", "components": [{"type": "Label"}]},
                                   {"name": "Message", "components": [{"type": "Label"}]}]}]}]})";

const char* kCarousel = R"({"objects": [{"name": "Row", "components": [{"type": "change_Mission_Sprites",
  "mission_Sprites": ["P0", "P1", "P2"]}]}, {"name": "P0"}, {"name": "P1", "active": false}, {"name": "P2", "active": false}]})";

class SelectionTest : public GameTest {
 protected:
  void TearDown() override {
    // The world is destroyed before the base teardown, so no component outlives the fixture it was
    // made in.
    world_.reset();
    GameTest::TearDown();
  }
  // Saved values that the scene reads at start-up must be set before this call, because the scene
  // is loaded and run for one frame here.
  void load(const std::string& body) {
    world_ = std::make_unique<sc::World>(sc::WorldConfig{make_content({{"S", body}})});
    ASSERT_TRUE(world_->load_scene_now("S"));
    world_->frame(kFrame);
  }
  // Runs the 0.1 s wait of a button routine.
  void settle() {
    // The ten frames together must last longer than the wait, so a shorter kFrame would need more
    // of them.
    for (int i = 0; i < 10; ++i) world_->frame(kFrame);
  }
  bool shown(const std::string& path) { return world_->find_path(path)->active_self(); }
  std::string sprite(int level) {
    return world_->find_path("L" + std::to_string(level))->get_component<sc::Image>()->sprite;
  }
  std::unique_ptr<sc::World> world_;
};

// With "NewLevel" at 3, levels 1 to 3 are open and the locks stay on 4 to 10. A press on 3 is
// accepted and one on 4 refused, which leaves the earlier choice and its highlight alone.
TEST_F(SelectionTest, LocksFollowNewLevelAndLockedLevelsAreRefused) {
  sc::prefs::set_int("NewLevel", 3);
  load(levels_scene(10));
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(shown("L" + std::to_string(i) + "/Lock"), i >= 4) << "level " << i;
  auto* levels = world_->find_path("Levels")->get_component<Level_SelectionUI>();
  EXPECT_EQ(levels->availableLevels, 11);  // no saved count: every button enabled
  EXPECT_TRUE(shown("Button_UnlockLevel"));
  levels->ButtonClicked(3);
  settle();
  EXPECT_EQ(Game_Controller::Instance()->selected_Level, 3);
  EXPECT_EQ(sprite(3), "clicked");
  EXPECT_EQ(sprite(1), "normal");
  levels->ButtonClicked(4);
  // The wait matters for a refused press too: checked at once, the selection would still be 3
  // simply because the routine had not finished.
  settle();
  EXPECT_EQ(Game_Controller::Instance()->selected_Level, 3);
  EXPECT_EQ(sprite(4), "normal");
  // Showing the screen again chooses level 1 but keeps the old highlight.
  levels->object()->set_active(false);
  levels->object()->set_active(true);
  // The choice is checked straight after the object is switched back on, so it has to be made
  // during activation and not in a later frame.
  EXPECT_EQ(Game_Controller::Instance()->selected_Level, 1);
  EXPECT_EQ(sprite(3), "clicked");
}

TEST_F(SelectionTest, EveryLevelOpenHidesTheVideoButton) {
  // This is the value the level reward saves. It is past the last of the ten levels, so no lock
  // remains and there is nothing left for the video button to offer.
  sc::prefs::set_int("NewLevel", 11);
  load(levels_scene(10));
  EXPECT_FALSE(shown("Button_UnlockLevel"));
  for (int i = 1; i <= 10; ++i) EXPECT_FALSE(shown("L" + std::to_string(i) + "/Lock")) << i;
}

TEST_F(SelectionTest, MissionCountDisablesButtonsBeyondIt) {
  sc::prefs::set_int("NewLevel", 11);
  // The saved count for mission 1 allows two levels, so of four buttons 1 and 2 stay enabled and 3
  // and 4 do not. "NewLevel" is set high above to keep locks out of this check.
  sc::prefs::set_int(game::mission_levels_key(1), 2);
  load(levels_scene(4));
  for (int i = 1; i <= 4; ++i) {
    auto* b = world_->find_path("L" + std::to_string(i))->get_component<sc::Button>();
    EXPECT_EQ(b->enabled(), i <= 2) << i;
  }
  // Fresh install: "NewLevel" reads 0, so level 1's own press is refused, yet level 1 is played.
  sc::prefs::set_int("NewLevel", 0);
  auto* levels = world_->find_path("Levels")->get_component<Level_SelectionUI>();
  // The routine's inner step is called directly, so the selection can be checked without settle().
  levels->changeSprite(1);
  EXPECT_EQ(Game_Controller::Instance()->selected_Level, 1);
}

// The two rows sit on either side of the price of mission 2, which is 500: with 500 the purchase
// succeeds and leaves 0, with 499 it is refused and nothing is taken.
TEST_F(SelectionTest, MissionIsBoughtWithGoldAtLeastItsPrice) {
  struct Case {
    int gold;
    bool bought;
    // Both texts are compared letter for letter, odd spelling included, so changing the popup's
    // wording means changing the table as well.
    const char* heading;
    const char* message;
  } cases[] = {
      {500, true, "Congratulation", "You have successfully unlocked the next Mission."},
      {499, false, "Not enough Coins", "Go to sotre and purchase some Coins."},
  };
  for (auto c : cases) {
    // Assigning a new world would build it while the old one still exists, so the old one is
    // released first. The saved values are then set before the scene reads them.
    world_.reset();
    sc::prefs::set_int("Gold", c.gold);
    sc::prefs::set_int("UnlockedMissions", 1);
    load(kMissions);
    EXPECT_TRUE(shown("M2/Lock"));
    EXPECT_FALSE(shown("M1/Lock"));
    auto* missions = world_->find_path("Missions")->get_component<game::Mission_SelectionUI>();
    // Mission numbers start at 1 while the list starts at 0, so this press concerns
    // ref_total_missions[1], the entry priced 500.
    missions->ButtonClicked(2);
    settle();
    EXPECT_TRUE(shown("Popup")) << c.gold;
    EXPECT_EQ(sc::label_of(world_->find_path("Heading"))->text(), c.heading);
    EXPECT_EQ(sc::label_of(world_->find_path("Message"))->text(), c.message);
    // The fallback of -1 separates a missing key from a real balance of 0, which is what a
    // successful purchase leaves.
    EXPECT_EQ(sc::prefs::get_int("Gold", -1), c.bought ? 0 : c.gold);
    EXPECT_EQ(sc::prefs::get_int("UnlockedMissions", -1), c.bought ? 2 : 1);
    EXPECT_EQ(shown("M2/Lock"), !c.bought);
    EXPECT_EQ(missions->ref_total_missions[1].is_Available, c.bought);
  }
}

TEST_F(SelectionTest, OpenMissionShowsItsLevels) {
  load(kMissions);
  auto* missions = world_->find_path("Missions")->get_component<game::Mission_SelectionUI>();
  // The total comes from the number of entries in the scene's mission list, three in kMissions.
  EXPECT_EQ(Game_Controller::Instance()->totalMissions, 3);
  missions->ButtonClicked(1);
  settle();
  EXPECT_EQ(Game_Controller::Instance()->selected_Mission, 1);
  EXPECT_FALSE(shown("Popup"));
}

// With three pictures, going back from 0 wraps to 2, going on from 2 wraps to 0, and the next step
// reaches 1.
TEST_F(SelectionTest, CarouselWrapsBothWays) {
  load(kCarousel);
  auto* row = world_->find_path("Row")->get_component<game::change_Mission_Sprites>();
  // The flags are read afresh on each call, and all three are compared, so a picture left on by
  // mistake would be noticed.
  auto visible = [&] { return std::vector<bool>{shown("P0"), shown("P1"), shown("P2")}; };
  row->Back_button();
  EXPECT_EQ(row->btn_index, 2);
  EXPECT_EQ(visible(), (std::vector<bool>{false, false, true}));
  row->Next_button();
  EXPECT_EQ(row->btn_index, 0);
  EXPECT_EQ(visible(), (std::vector<bool>{true, false, false}));
  row->Next_button();
  EXPECT_EQ(visible(), (std::vector<bool>{false, true, false}));
}

}  // namespace
