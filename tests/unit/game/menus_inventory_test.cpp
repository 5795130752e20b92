// The wallet and stock: first-start gift, the add and take operations, and store purchases.
#include "engine/store/prefs.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/core/constants.h"
#include "game/menus/store_inventory.h"
#include "game/menus/ui_screens.h"
#include "game_fixture.h"

using game::Store_Inventroy;

namespace {

// Type 0 medikits, type 1 four weapons with buttons and markers, type 2 armour.
const char* kStore = R"({"objects": [
  {"name": "Inventory", "components": [{"type": "Store_Inventroy", "ref_Madikit_Text": "Medikits",
    "ref_Inventory_Types": [
      {"inventory_name": "Medikits", "_PlayerPrefesKey": "Madikit",
       "ref_Inventory_Sub_Types": [{"inventory_Sub_name": "Pack", "price": 300, "quantity": 2}]},
      {"inventory_name": "Weapons", "ref_Inventory_Sub_Types": [
        {"inventory_Sub_name": "Pistol", "ref_obj": "W0", "equipped_text": "W0/Owned"},
        {"inventory_Sub_name": "Shotgun", "ref_obj": "W1", "equipped_text": "W1/Owned"},
        {"inventory_Sub_name": "Rifle", "ref_obj": "W2", "equipped_text": "W2/Owned", "price": 400},
        {"inventory_Sub_name": "Sniper", "ref_obj": "W3", "equipped_text": "W3/Owned", "price": 800}]},
      {"inventory_name": "Armour", "_PlayerPrefesKey": "Armor",
       "ref_Inventory_Sub_Types": [{"inventory_Sub_name": "Vest", "price": 100, "quantity": 1}]}]}]},
  {"name": "Medikits", "components": [{"type": "Label"}]},
  {"name": "W0", "components": [{"type": "Button"}], "children": [{"name": "Owned"}]},
  {"name": "W1", "components": [{"type": "Button"}], "children": [{"name": "Owned"}]},
  {"name": "W2", "components": [{"type": "Button"}], "children": [{"name": "Owned"}]},
  {"name": "W3", "components": [{"type": "Button"}], "children": [{"name": "Owned", "active": false}]}]})";

// start() may be called twice in one test to act as a second launch: the world is rebuilt while
// prefs keep their values. It sets updates_ back to 0 but leaves dialogs_ counting.
class InventoryTest : public GameTest {
 protected:
  // open_purchase_dialog is static and holds a lambda that captures this fixture, so it has to be
  // cleared or it would outlive the fixture and point to a destroyed object.
  void TearDown() override {
    Store_Inventroy::open_purchase_dialog = nullptr;
    world_.reset();
    GameTest::TearDown();
  }
  Store_Inventroy* start() {
    world_.reset();
    world_ = std::make_unique<sc::World>(sc::WorldConfig{make_content({{"Store", kStore}})});
    EXPECT_TRUE(world_->load_scene_now("Store"));
    updates_ = 0;
    // Subscribed after the scene is loaded and before its first frame, so updates raised during
    // that frame are counted.
    game::ActionHandler::ref_UpdateUI().subscribe([this] { ++updates_; }, world_->find_path("Inventory"));
    Store_Inventroy::open_purchase_dialog = [this](bool) { ++dialogs_; };
    world_->frame(kFrame);
    return world_->find_path("Inventory")->get_component<Store_Inventroy>();
  }
  // Besides returning the marker's state, this checks that marker and button agree: an owned
  // weapon shows its marker and its button cannot be pressed. The scene starts with W2's marker on
  // and W3's off, so the right answer for an unowned W2 and a bought W3 has to come from the
  // component.
  bool weapon_owned_shown(int i) {
    auto* b = world_->find_path("W" + std::to_string(i))->get_component<sc::Button>();
    bool marker = world_->find_path("W" + std::to_string(i) + "/Owned")->active_self();
    EXPECT_EQ(marker, !b->interactable) << "weapon " << i;
    return marker;
  }
  std::unique_ptr<sc::World> world_;
  int updates_ = 0;
  int dialogs_ = 0;
};

TEST_F(InventoryTest, FirstStartGivesOneMedikitAndTheFirstTwoWeaponsOnce) {
  Store_Inventroy* inv = start();
  EXPECT_EQ(sc::prefs::get_int("Madikit", -1), 1);
  EXPECT_EQ(sc::prefs::get_int("First_Time", -1), 1);
  // Each gift weapon is recorded under two keys, one made from its index and one from its name.
  // The default of -1 makes a missing key fail.
  for (const char* key : {"Weapon_Sub_Item0", "Weapon_Sub_Item1", "Pistol", "Shotgun"})
    EXPECT_EQ(sc::prefs::get_int(key, -1), 1) << key;
  EXPECT_FALSE(sc::prefs::has_key("Weapon_Sub_Item2"));
  EXPECT_TRUE(weapon_owned_shown(0));
  EXPECT_TRUE(weapon_owned_shown(1));
  EXPECT_FALSE(weapon_owned_shown(2));
  EXPECT_EQ(world_->find_path("Medikits")->get_component<sc::Label>()->text(), "1");
  EXPECT_GT(updates_, 0);
  inv->Consume_Madikit();  // spent: a later start must not give it again
  // This destroys the world that inv points into, so inv must not be used after it.
  start();
  EXPECT_EQ(sc::prefs::get_int("Madikit", -1), 0);
}

TEST_F(InventoryTest, AddAndTakeIgnoreAmountsBelowOne) {
  Store_Inventroy* inv = start();
  sc::prefs::set_int("Gold", 100);
  inv->Set_Total_Gold(-50);
  inv->Consume_Total_Gold(-50);
  inv->Set_Total_Gold(0);
  EXPECT_EQ(inv->Get_Total_Gold(), 100);
  // Despite its name, Set_Total_Gold adds to the balance: 100 + 25 = 125, and taking 200 leaves
  // -75.
  inv->Set_Total_Gold(25);
  inv->Consume_Total_Gold(200);  // the balance is the caller's to check
  EXPECT_EQ(inv->Get_Total_Gold(), -75);
  inv->Set_Total_Gems(-3);
  inv->Set_Armor(2);
  // Unlike the calls above, Set_Inventory applies a negative amount: 2 - 1 = 1.
  inv->Set_Inventory("Armor", -1);  // any sign
  EXPECT_EQ(inv->Get_Total_Gems(), 0);
  EXPECT_EQ(inv->Get_Armor(), 1);
  // The check is inclusive: with a balance of -75, a price of -75 passes and -74 does not.
  EXPECT_TRUE(inv->isValidPurchase(-75));
  EXPECT_FALSE(inv->isValidPurchase(-74));
}

// The result tells what is left, not whether one was used: taking the last medikit, 1 to 0,
// returns false. A negative stock of -3 is brought up to 0 instead of going lower.
TEST_F(InventoryTest, ConsumeMadikitReportsWhetherAnyRemain) {
  Store_Inventroy* inv = start();
  struct Case {
    int before, after;
    bool result;
  } cases[] = {{2, 1, true}, {1, 0, false}, {0, 0, false}, {-3, 0, false}};
  for (auto c : cases) {
    sc::prefs::set_int("Madikit", c.before);
    EXPECT_EQ(inv->Consume_Madikit(), c.result) << c.before;
    EXPECT_EQ(inv->Get_Madikit(), c.after) << c.before;
  }
}

// The pack costs 300 and holds 2, so gold goes 500 - 300 = 200 and the stock is the first-start
// medikit plus 2, making 3. The dialog opens for a refusal too; isValidPurchase tells the two
// apart.
TEST_F(InventoryTest, StockPurchasesNeedEnoughGold) {
  Store_Inventroy* inv = start();
  sc::prefs::set_int("Gold", 500);
  // start() has already raised updates, so the purchase is measured against this count.
  int updates = updates_;
  inv->ItemClicked(0, 0);
  EXPECT_EQ(inv->Get_Total_Gold(), 200);
  EXPECT_EQ(inv->Get_Madikit(), 3);
  EXPECT_EQ(world_->find_path("Medikits")->get_component<sc::Label>()->text(), "3");
  EXPECT_GT(updates_, updates);
  EXPECT_TRUE(game::Constants::isValidPurchase);
  EXPECT_EQ(dialogs_, 1);
  inv->ItemClicked(0, 0);  // 200 is short of 300
  EXPECT_EQ(inv->Get_Total_Gold(), 200);
  EXPECT_EQ(inv->Get_Madikit(), 3);
  EXPECT_FALSE(game::Constants::isValidPurchase);
  EXPECT_EQ(dialogs_, 2);
  inv->ItemClicked(2, 0);
  EXPECT_EQ(inv->Get_Armor(), 1);
  EXPECT_EQ(inv->Get_Total_Gold(), 100);
}

TEST_F(InventoryTest, WeaponsAreBoughtOnceAndShownOwned) {
  Store_Inventroy* inv = start();
  sc::prefs::set_int("Gold", 1000);
  // Indexes are type, then item: type 1 is the weapons and item 3 the Sniper at 800, so 1000 gold
  // leaves 200.
  inv->ItemClicked(1, 3);
  EXPECT_EQ(inv->Get_Total_Gold(), 200);
  EXPECT_EQ(sc::prefs::get_int("Weapon_Sub_Item3", 0), 1);
  EXPECT_EQ(sc::prefs::get_int("Sniper", 0), 1);
  EXPECT_TRUE(weapon_owned_shown(3));
  EXPECT_TRUE(game::Constants::isValidPurchase);
  EXPECT_EQ(dialogs_, 1);
  sc::prefs::set_int("Gold", 900);
  inv->ItemClicked(1, 3);  // owned, enough gold: ignored, no dialog
  EXPECT_EQ(inv->Get_Total_Gold(), 900);
  EXPECT_EQ(dialogs_, 1);
  // Gold is checked before ownership, so an owned weapon still brings up the dialog when gold is
  // short. isValidPurchase was true since the purchase, so finding it false shows that this click
  // wrote it.
  sc::prefs::set_int("Gold", 200);
  inv->ItemClicked(1, 3);  // owned, short of gold: the not-enough dialog
  EXPECT_FALSE(game::Constants::isValidPurchase);
  EXPECT_EQ(dialogs_, 2);
  EXPECT_EQ(inv->Get_Total_Gold(), 200);
}

}  // namespace
