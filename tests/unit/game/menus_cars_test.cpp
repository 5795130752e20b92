// The car screen: the buy button's labels, the shop purchase, the garage choice that reaches the
// level, the wrap of Next and Previous, and the older chooser's clamps.
#include "engine/store/prefs.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/core/game_controller.h"
#include "game/core/my_helper.h"
#include "game/menus/car_selection.h"
#include "game/menus/top_bar.h"
#include "game/menus/ui_screens.h"
#include "game_fixture.h"

using game::car_selection_Handler;
using game::Game_Controller;
using game::UIScreens;

namespace {

// The price appears in the label only in the shop and only for a car not owned: both garage rows
// pass 1600 and get texts without it. A price of 0 gets no wording of its own and still reads as a
// cost, "花费0".
TEST(BuyButtonLabel, FollowsModeAndOwnership) {
  struct Case {
    bool garage, owned;
    int price;
    const char* label;
  } cases[] = {
      {true, true, 1600, "已拥有\n已选择"},
      {true, false, 1600, "未拥有\n请前往商店购买"},
      {false, true, 1600, "已拥有"},
      {false, false, 1600, "花费1600\n购买"},
      {false, false, 0, "花费0\n购买"},
  };
  for (auto c : cases) EXPECT_EQ(game::buy_button_label(c.garage, c.owned, c.price), c.label) << c.label;
}

// A manager with its top bar and buy button, and a car screen of three cars with models and tiles.
const char* kCars = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UIScreens", "ref_screens": ["S0"]}],
   "children": [
    {"name": "S0"},
    {"name": "Top_Bar", "components": [{"type": "TopBarUI", "Gold_text": "Gold"}], "children": [
      {"name": "Gold", "components": [{"type": "Label"}]},
      {"name": "BuyBtnNew", "components": [{"type": "Button"}], "children": [
        {"name": "BuyText", "components": [{"type": "Label"}]}]}]},
    {"name": "Cars", "components": [{"type": "car_selection_Handler", "car_Name": "Name", "car_price": "Price",
       "Buy_Popup": "Popup", "buy_success": "Popup/Yes", "buy_fail": "Popup/No", "ramp": "Ramp",
       "play_Btn": "Play", "Buy_Car": "BuyOwn",
       "ref_car_Details": [
        {"ref_car_name": "Cab", "ref_car_id": 0, "ref_car_price": 2000, "ref_car_image": "T0", "model": "M0"},
        {"ref_car_name": "Racer", "ref_car_id": 1, "ref_car_price": 1600, "ref_car_image": "T1", "model": "M1"},
        {"ref_car_name": "Jeep", "ref_car_id": 2, "ref_car_price": 1200, "ref_car_image": "T2", "model": "M2"}]}],
     "children": [
      {"name": "Name", "components": [{"type": "Label"}]}, {"name": "Price", "components": [{"type": "Label"}]},
      {"name": "T0", "components": [{"type": "Image"}]}, {"name": "T1", "components": [{"type": "Image"}]},
      {"name": "T2", "components": [{"type": "Image"}]},
      {"name": "Play"}, {"name": "BuyOwn"},
      {"name": "Popup", "children": [{"name": "Yes"}, {"name": "No"}]}]}]},
  {"name": "Ramp"},
  {"name": "M0"}, {"name": "M1", "active": false}, {"name": "M2", "active": false}]})";

// ui_ and cars_ are raw pointers into the objects of world_. They dangle once world_ is reset,
// until load() looks them up in the new world, so a test that restarts the screen must call load()
// again before touching them.
class CarScreenTest : public GameTest {
 protected:
  // The world has to go before the base fixture is torn down. Left to the member's destructor, it
  // would be destroyed only after GameTest::TearDown had run.
  void TearDown() override {
    world_.reset();
    GameTest::TearDown();
  }
  // A failed ASSERT_TRUE returns from load() only, not from the test that called it, so the caller
  // goes on with ui_ and cars_ as they were. One frame runs before the components are looked up,
  // and the tests start from that state.
  void load() {
    world_ = std::make_unique<sc::World>(sc::WorldConfig{make_content({{"Cars", kCars}})});
    ASSERT_TRUE(world_->load_scene_now("Cars"));
    world_->frame(kFrame);
    ui_ = world_->find_path("Canvas")->get_component<UIScreens>();
    cars_ = world_->find_path("Cars")->get_component<car_selection_Handler>();
  }
  // The path may name a nested object without its parents, and the label may sit below the object
  // named: "BuyBtnNew" lies under Canvas/Top_Bar and has only a Button itself, its Label being on
  // the child BuyText.
  std::string text(const char* path) { return sc::label_of(world_->find_path(path))->text(); }
  bool shown(const char* path) { return world_->find_path(path)->active_self(); }
  sc::Color tile(const char* path) { return world_->find_path(path)->get_component<sc::Image>()->color; }
  std::unique_ptr<sc::World> world_;
  UIScreens* ui_ = nullptr;
  car_selection_Handler* cars_ = nullptr;
};

TEST_F(CarScreenTest, ShopBuysCarOneForExactlyItsPrice) {
  // The two rows sit on either side of the limit for car 1, priced 1600: 1600 gold is enough and
  // leaves 0, while 1599 is one short and must leave gold, ownership and label unchanged.
  struct Case {
    int gold;
    bool bought;
  } cases[] = {{1600, true}, {1599, false}};
  for (auto c : cases) {
    // The old world is dropped before the prefs are written, so the new screen starts from these
    // values. NewCar1 must go back to 0 because the first case buys the car and prefs outlast the
    // world.
    world_.reset();
    sc::prefs::set_int("Gold", c.gold);
    sc::prefs::set_int("NewCar1", 0);
    load();
    ui_->Top_Bar->InitBuyBtn();  // as the top bar's "Store" does
    EXPECT_EQ(text("BuyBtnNew"), "已拥有") << "the label of car 0, owned, at once";
    // InitBuyBtn is not called again here, so next_button itself has to move CurrentCarIndex and
    // refresh the top bar's button.
    cars_->next_button();
    EXPECT_EQ(ui_->CurrentCarIndex, 1);
    EXPECT_EQ(text("BuyBtnNew"), "花费1600\n购买") << c.gold;
    ASSERT_TRUE(ui_->BuyBtnNew->interactable);
    ui_->BuyBtnNew->click();
    EXPECT_EQ(sc::prefs::get_int("Gold", 0), c.bought ? 0 : c.gold) << c.gold;
    EXPECT_EQ(game::MyHelper::GetBuyCar(1), c.bought) << c.gold;
    EXPECT_EQ(text("Gold"), std::to_string(c.bought ? 0 : c.gold)) << c.gold;
    EXPECT_EQ(text("BuyBtnNew"), c.bought ? "已拥有" : "花费1600\n购买") << c.gold;
  }
}

// In garage mode, stepping onto an owned car also selects it. Car 1 is passed without being
// selected, so active_Car_no stays 0 there and then goes straight to 2.
TEST_F(CarScreenTest, GarageDrivesOnlyCarsReallyOwned) {
  load();
  ui_->isGarage = true;
  cars_->next_button();  // car 1, not bought
  EXPECT_EQ(text("BuyBtnNew"), "未拥有\n请前往商店购买");
  EXPECT_FALSE(ui_->BuyBtnNew->interactable);
  EXPECT_EQ(Game_Controller::Instance()->active_Car_no, 0);
  // Ownership is recorded before the step, because next_button reads it when it puts car 2 on
  // screen.
  game::MyHelper::SetBuyCar(2);
  cars_->next_button();
  EXPECT_EQ(text("BuyBtnNew"), "已拥有\n已选择");
  EXPECT_EQ(Game_Controller::Instance()->active_Car_no, 2);
}

// With three cars, Previous from 0 gives 2 and Next from 2 gives 0. Each step is checked on both
// models, since showing the new one without hiding the old would leave two cars on the ramp.
TEST_F(CarScreenTest, NextAndPreviousWrapAndMoveTheModel) {
  load();
  cars_->previous_button();
  EXPECT_EQ(cars_->current_Car, 2);
  EXPECT_EQ(text("Name"), "Jeep");
  EXPECT_EQ(text("Price"), "1200");
  EXPECT_TRUE(shown("M2"));
  EXPECT_FALSE(shown("M0"));
  cars_->next_button();
  EXPECT_EQ(cars_->current_Car, 0);
  EXPECT_TRUE(shown("M0"));
  EXPECT_FALSE(shown("M2"));
}

// The screen keeps two positions: current_Car, which a tile press moves, and CurrentCarIndex,
// which the shop button works from. After Next both stand at 1; click_Car(2) moves the first to 2
// and selects that car, while the second stays at 1.
TEST_F(CarScreenTest, TilePressLeavesTheShopButtonAlone) {
  load();
  game::MyHelper::SetBuyCar(2);
  cars_->next_button();
  // The label taken here is that of car 1, which is not bought. Car 2 is owned, so a refresh
  // caused by the tile press would give a different text and fail the last comparison.
  const std::string label = text("BuyBtnNew");
  cars_->click_Car(2);
  EXPECT_EQ(cars_->current_Car, 2);
  EXPECT_EQ(Game_Controller::Instance()->active_Car_no, 2);
  EXPECT_EQ(ui_->CurrentCarIndex, 1);
  EXPECT_EQ(text("BuyBtnNew"), label);
  // The shown car's tile is cyan, the other owned ones magenta.
  EXPECT_EQ(tile("T2"), (sc::Color{0, 1, 1, 1}));
  // Car 1 counts as owned here although only car 2 went through SetBuyCar, so the tiles do not
  // follow that record.
  EXPECT_EQ(tile("T1"), (sc::Color{1, 0, 1, 1}));
}

// This button compares strictly, unlike the top bar's: 1600 gold is refused for a price of 1600,
// and 1601 is accepted and leaves 1. It records the purchase under the car's name, "Racer".
TEST_F(CarScreenTest, OwnBuyButtonNeedsMoreGoldThanThePrice) {
  load();
  sc::prefs::set_int("Racer", 0);  // not owned by name
  cars_->click_Car(1);
  world_->frame(kFrame);
  EXPECT_TRUE(shown("BuyOwn"));
  EXPECT_FALSE(shown("Play"));  // the shop, not the garage
  EXPECT_EQ(tile("T0"), (sc::Color{1, 0, 1, 1}));
  sc::prefs::set_int("Gold", 1600);
  cars_->buy_Car_Btn();
  EXPECT_TRUE(shown("Popup/No"));
  EXPECT_FALSE(shown("Popup/Yes"));
  EXPECT_EQ(sc::prefs::get_int("Gold", 0), 1600);
  cars_->other_buttons_Clicks("Cancel");
  EXPECT_FALSE(shown("Popup"));
  EXPECT_TRUE(shown("Ramp"));
  EXPECT_TRUE(shown("M1"));
  sc::prefs::set_int("Gold", 1601);
  // The same popup serves both outcomes, and "No" was turned on by the refusal above, so a success
  // must turn it off as well as turn "Yes" on.
  cars_->buy_Car_Btn();
  EXPECT_TRUE(shown("Popup/Yes"));
  EXPECT_FALSE(shown("Popup/No"));
  EXPECT_EQ(sc::prefs::get_int("Gold", 0), 1);
  EXPECT_EQ(sc::prefs::get_int("Racer", 0), 1);
}

// The older chooser: three cars, Next and Back clamp, ownership by "car" + index.
const char* kOldChooser = R"({"objects": [
  {"name": "Chooser", "components": [{"type": "Car_Selection_Handler", "buy_Button": "Buy", "car_Price_text": "Price",
    "ref_Total_Cars": {"Player_Cars": [{"Car_Parent": "C0", "car_Price": 0}, {"Car_Parent": "C1", "car_Price": 500},
                                       {"Car_Parent": "C2", "car_Price": 900}]}}]},
  {"name": "Buy"}, {"name": "Price", "components": [{"type": "Label"}]},
  {"name": "C0"}, {"name": "C1"}, {"name": "C2"}]})";

// The world is built here instead of by load(), so ui_ and cars_ stay null and must not be used in
// this test.
TEST_F(CarScreenTest, OlderChooserClampsAndSellsByItsOwnKeys) {
  world_ = std::make_unique<sc::World>(sc::WorldConfig{make_content({{"Old", kOldChooser}})});
  ASSERT_TRUE(world_->load_scene_now("Old"));
  world_->frame(kFrame);
  // Car_Selection_Handler is a separate class from the car_selection_Handler used above; the names
  // differ only in capitals.
  auto* old = world_->find_path("Chooser")->get_component<game::Car_Selection_Handler>();
  old->Click_Button("Back");
  EXPECT_EQ(old->ref_active_Car_no, 0);
  EXPECT_TRUE(shown("C0"));
  EXPECT_FALSE(shown("C1"));
  old->Click_Button("Next");
  EXPECT_EQ(text("Price"), "500");
  EXPECT_TRUE(shown("Buy"));
  old->Click_Button("Next");
  // This third Next has nowhere to go: the index runs 0, 1, 2 and stays at 2.
  old->Click_Button("Next");
  EXPECT_EQ(old->ref_active_Car_no, 2);
  // One short of car 2's price of 900, so nothing is sold. Exactly 900 is enough below, as in the
  // top bar's shop and unlike the car screen's own button.
  sc::prefs::set_int("Gold", 899);
  old->Click_Button("Buy");
  EXPECT_EQ(sc::prefs::get_int("car2", 0), 0);
  sc::prefs::set_int("Gold", 900);
  old->Click_Button("Buy");
  EXPECT_EQ(sc::prefs::get_int("car2", 0), 1);
  // The default of -1 tells a stored balance of 0 from a missing key.
  EXPECT_EQ(sc::prefs::get_int("Gold", -1), 0);
  EXPECT_FALSE(shown("Buy"));
  world_->frame(kFrame);
  EXPECT_EQ(Game_Controller::Instance()->player_selected_Car, 2);
}

}  // namespace
