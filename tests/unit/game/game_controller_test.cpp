/*
 * Checks which missions and levels a finished level or an unlock call saves, what a fresh store
 * reads as, how a child object is found by name and how long the controller lives. The unlock
 * rules are a table: each row holds the stored keys, the controller's fields, the operation and
 * the keys expected afterwards, and one loop runs the rows with a new store and world for each.
 * The controller is an object in the current world, reached through Instance(), so a world must
 * exist before a test asks for it.
 */
#include <optional>
#include <vector>

#include "game/core/game_controller.h"
#include "game/core/my_helper.h"
#include "game_fixture.h"

using game::Game_Controller;
using game::MyHelper;

namespace {

enum class Op { NextLevel, NextMission, MissionNO, SetLevel };

struct UnlockCase {
  const char* name;
  std::map<std::string, int> stored;
  int mission, level, total_missions, total_levels;
  Op op;
  int arg;
  // Saved state afterwards; nullopt = the key must still be absent.
  std::map<std::string, std::optional<int>> saved;
  // NextLevel also moves the selection on, but not past the last level: 5 becomes 6, while 10 of
  // 10 stays 10.
  int selected_level_after;  // -1: not checked
};

// NewLevel becomes level + 1 unless a larger value is stored: level 1 saves 2, but level 3 leaves
// a stored 7. The level key of a mission older than the newest open one also grows by one, from 4
// to 5, and stops at the level total, 10. Finishing the last level of the newest mission opens the
// next mission instead, and that level key stays absent. SetLevel keeps the larger of the stored
// value and its argument capped at 11, so 12 saves 11 and 5 leaves 7.
const std::vector<UnlockCase> kUnlockCases = {
    {"level 1 on a fresh store", {}, 1, 1, 3, 10, Op::NextLevel, 0,
     {{"NewLevel", 2}, {"Mission1Levels", std::nullopt}, {"UnlockedMissions", std::nullopt}}, 2},
    {"level 5 of the newest mission opens mission 2", {}, 1, 5, 3, 10, Op::NextLevel, 0,
     {{"UnlockedMissions", 2}, {"Mission1Levels", std::nullopt}, {"NewLevel", 6}}, 6},
    {"level 5 with mission 2 already open", {{"UnlockedMissions", 2}}, 1, 5, 3, 10, Op::NextLevel, 0,
     {{"UnlockedMissions", 2}, {"Mission1Levels", std::nullopt}, {"NewLevel", 6}}, 6},
    {"level 5 of the last mission opens nothing", {{"UnlockedMissions", 3}}, 3, 5, 3, 10, Op::NextLevel, 0,
     {{"UnlockedMissions", 3}, {"Mission3Levels", std::nullopt}, {"NewLevel", 6}}, 6},
    {"last level, highest open, older mission", {{"UnlockedMissions", 3}}, 2, 10, 3, 10, Op::NextLevel, 0,
     {{"Mission2Levels", 10}, {"NewLevel", 11}, {"UnlockedMissions", 3}}, 10},
    {"last level of the newest mission opens the next", {{"UnlockedMissions", 2}}, 2, 10, 3, 10, Op::NextLevel, 0,
     {{"UnlockedMissions", 3}, {"Mission2Levels", std::nullopt}, {"NewLevel", 11}}, 10},
    {"highest open level below the last saves one more", {{"UnlockedMissions", 2}, {"Mission1Levels", 4}}, 1, 4,
     3, 10, Op::NextLevel, 0, {{"Mission1Levels", 5}, {"NewLevel", 5}}, 5},
    {"replaying an earlier level keeps NewLevel", {{"NewLevel", 7}}, 1, 3, 3, 10, Op::NextLevel, 0,
     {{"NewLevel", 7}, {"Mission1Levels", std::nullopt}}, 4},
    {"next mission is capped at the mission list", {{"UnlockedMissions", 3}}, 1, 1, 3, 10, Op::NextMission, 0,
     {{"UnlockedMissions", 3}}, -1},
    {"unlockMissionNO lowers the count", {{"UnlockedMissions", 3}}, 1, 1, 3, 10, Op::MissionNO, 2,
     {{"UnlockedMissions", 2}}, -1},
    {"SetLevel 11 opens every level", {{"NewLevel", 3}}, 1, 1, 3, 10, Op::SetLevel, 11, {{"NewLevel", 11}}, -1},
    {"SetLevel 12 saves 11", {{"NewLevel", 3}}, 1, 1, 3, 10, Op::SetLevel, 12, {{"NewLevel", 11}}, -1},
    {"SetLevel never lowers", {{"NewLevel", 7}}, 1, 1, 3, 10, Op::SetLevel, 5, {{"NewLevel", 7}}, -1},
};

}  // namespace

class GameControllerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    world_ = std::make_unique<sc::World>(sc::WorldConfig{});
  }
  void TearDown() override {
    world_.reset();
    GameTest::TearDown();
  }
  std::unique_ptr<sc::World> world_;
};

// Stored state -> a completion (or unlock call) -> saved state, for every unlock rule.
TEST_F(GameControllerTest, UnlockRules) {
  for (const UnlockCase& c : kUnlockCases) {
    SCOPED_TRACE(c.name);
    // gtest has already set up once, and its own TearDown follows the last row, so each row tears
    // down first and then sets up. A store carried over from the row before would break the checks
    // that a key is absent.
    TearDown();
    SetUp();
    for (auto& [k, v] : c.stored) sc::prefs::set_int(k, v);
    Game_Controller* gc = Game_Controller::Instance();
    gc->selected_Mission = c.mission;
    gc->selected_Level = c.level;
    gc->totalMissions = c.total_missions;
    gc->totalLevels = c.total_levels;
    switch (c.op) {
      case Op::NextLevel: gc->unlockNextLevel(); break;
      case Op::NextMission: gc->unlockNextMission(); break;
      case Op::MissionNO: gc->unlockMissionNO(c.arg); break;
      case Op::SetLevel: MyHelper::SetLevel(c.arg); break;
    }
    for (auto& [k, want] : c.saved) {
      SCOPED_TRACE(k);
      if (want) {
        // -999 is in no row, so a key that was never saved fails here instead of matching by its
        // default.
        EXPECT_EQ(sc::prefs::get_int(k, -999), *want);
      } else {
        EXPECT_FALSE(sc::prefs::has_key(k));
      }
    }
    if (c.selected_level_after >= 0) {
      EXPECT_EQ(gc->selected_Level, c.selected_level_after);
    }
  }
}

TEST_F(GameControllerTest, FreshStoreReadsDefaults) {
  Game_Controller* gc = Game_Controller::Instance();
  EXPECT_EQ(gc->getAailableMissions(), 1);
  EXPECT_EQ(MyHelper::GetLevel(), 0);
  EXPECT_EQ(gc->getAvailableLevels(), 0);  // the level screen has not told the level count yet
  gc->totalLevels = 12;
  // With no count saved for the mission, 10 levels are open, cut to the level total: 12 gives 10,
  // 8 gives 8, and the 0 above gave 0.
  EXPECT_EQ(gc->getAvailableLevels(), 10);
  gc->totalLevels = 8;
  EXPECT_EQ(gc->getAvailableLevels(), 8);
  gc->selected_Mission = 2;
  sc::prefs::set_int("Mission2Levels", 3);
  EXPECT_EQ(gc->getAvailableLevels(), 3);
  EXPECT_FALSE(MyHelper::GetBuyCar(3));
  MyHelper::SetBuyCar(3);
  EXPECT_TRUE(MyHelper::GetBuyCar(3));
  EXPECT_EQ(sc::prefs::get_int("NewCar3", 0), 1);
}

TEST_F(GameControllerTest, FindChildPrefersDirectChildThenDepthFirstInOrder) {
  sc::World& w = *world_;
  // The tree: root has A, Dup and B in that order; A has Dup and Target; B has Target and C, with
  // X inside C and Deep inside X.
  sc::Object* root = w.create_object("root");
  sc::Object* a = w.create_object("A", root);
  sc::Object* a_dup = w.create_object("Dup", a);
  sc::Object* a_target = w.create_object("Target", a);
  sc::Object* dup = w.create_object("Dup", root);
  sc::Object* b = w.create_object("B", root);
  w.create_object("Target", b);
  sc::Object* deep = w.create_object("Deep", w.create_object("X", w.create_object("C", b)));
  (void)a_dup;

  auto find = [&](const char* n) {
    sc::Transform* t = MyHelper::FindChild(&root->transform, n);
    return t ? t->object() : nullptr;
  };
  EXPECT_EQ(find("Dup"), dup);            // a direct child beats an earlier grandchild
  EXPECT_EQ(find("Target"), a_target);    // the first match in child order
  EXPECT_EQ(find("Deep"), deep);          // any depth
  EXPECT_EQ(find("C/X"), deep->parent()); // a child path works below some child
  EXPECT_EQ(find("Nothing"), nullptr);
  EXPECT_EQ(MyHelper::FindChild<sc::Component>(&root->transform, "Nothing"), nullptr);
  EXPECT_EQ(MyHelper::FindChild<Game_Controller>(&root->transform, "Deep"), nullptr);  // found, no such component
}

TEST_F(GameControllerTest, SingletonKeepsItsIdentityAndFieldsAcrossLoads) {
  world_.reset();
  world_ = std::make_unique<sc::World>(sc::WorldConfig{make_content({{"One", kEmptyScene}, {"Two", kEmptyScene}})});
  sc::World& w = *world_;
  ASSERT_TRUE(w.load_scene_now("One"));
  Game_Controller* gc = Game_Controller::Instance();
  ASSERT_NE(gc, nullptr);
  EXPECT_EQ(Game_Controller::Instance(), gc);
  EXPECT_EQ(gc->object()->name, "-SingletonManager");
  EXPECT_EQ(gc->selected_Mission, 1);
  EXPECT_EQ(gc->total_Guns, 5);
  gc->selected_Level = 7;
  gc->active_Car_no = 3;

  ASSERT_TRUE(w.load_scene("Two"));
  w.frame(kFrame);
  w.frame(kFrame);
  ASSERT_EQ(w.active_scene_name(), "Two");
  EXPECT_EQ(Game_Controller::Instance(), gc);
  EXPECT_EQ(gc->selected_Level, 7);
  EXPECT_EQ(gc->active_Car_no, 3);
  EXPECT_EQ(w.find_path("-SingletonManager"), gc->object());
  // Both scenes hold an object called Empty, so the scene's name is what shows that the one found
  // came with Two.
  EXPECT_EQ(w.find_path("Empty")->scene()->name, "Two");

  // A new world is a new run of the game: a new controller with the defaults.
  world_.reset();
  world_ = std::make_unique<sc::World>(sc::WorldConfig{});
  Game_Controller* fresh = Game_Controller::Instance();
  ASSERT_NE(fresh, nullptr);
  // A new controller could land at the old address, so a field is compared and not the pointer:
  // the 7 set above is back at 1.
  EXPECT_EQ(fresh->selected_Level, 1);
}
