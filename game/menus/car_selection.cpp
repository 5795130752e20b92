/*
 * Drives two car choosers and the shop's buy button. In car_selection_Handler, tile presses and
 * the next and previous buttons all end in click_Car, which swaps the model, fills in name,
 * picture and price, and sets the car to be driven. Car_Selection_Handler steps through its own
 * list, where Active_Car shows one car and is_Car_Purchase decides whether it becomes the selected
 * one. Ownership is read in three ways: a preference under the car's name, one under "car" plus
 * the index, and MyHelper::GetBuyCar. Spending goes through the loaded inventory, or straight to
 * the saved "Gold" without one.
 */
#include "game/menus/car_selection.h"

#include "engine/store/prefs.h"
#include "game/core/game_controller.h"
#include "game/core/my_helper.h"
#include "game/locale/themed_text.h"
#include "game/menus/menu_common.h"
#include "game/menus/store_inventory.h"
#include "game/menus/top_bar.h"
#include "game/menus/ui_screens.h"

namespace game {

// The price matters only for an unowned car in the shop: 500 gives a cost line with 500 and the
// word for buying on the next line. In the garage an unowned car gets a pointer to the shop
// instead.
std::string buy_button_label(bool is_garage, bool is_buy, int price) {
  if (is_garage) return is_buy ? "已拥有\n已选择" : "未拥有\n请前往商店购买";
  return is_buy ? "已拥有" : "花费" + std::to_string(price) + "\n购买";
}

void ChangeBuyBtnText(bool isBuy, int price) {
  UIScreens* ui = UIScreens::Ins.get();
  if (!ui) return;
  if (sc::Label* t = ui->BuyBtn_Text.get()) set_themed_value(*t, buy_button_label(ui->isGarage, isBuy, price));
  // Only the shop sells: in the garage the button is a notice.
  if (sc::Button* b = ui->BuyBtnNew.get()) b->interactable = !ui->isGarage;
}

void car_Details::describe(sc::RecordBuilder<car_Details>& b) {
  b.field("ref_car_name", &car_Details::ref_car_name)
      .field("ref_car_id", &car_Details::ref_car_id)
      .field("ref_car_price", &car_Details::ref_car_price)
      .field("ref_car_sprite", &car_Details::ref_car_sprite)
      .field("ref_car_image", &car_Details::ref_car_image)
      .field("model", &car_Details::model);
}

void car_Types::describe(sc::RecordBuilder<car_Types>& b) {
  b.field("car_name", &car_Types::car_name).field("Car_Parent", &car_Types::Car_Parent).field("car_Price", &car_Types::car_Price);
}

void Total_Cars::describe(sc::RecordBuilder<Total_Cars>& b) { b.field("Player_Cars", &Total_Cars::Player_Cars); }

static bool play_pressed() {
  MainMenuUI* menu = Game_Controller::Instance()->ref_MainMenuUI.get();
  return menu && menu->isplaypressed;
}

// Only the exact value 1 counts as owned; a missing key reads as 0, so not owned.
static bool owned_by_name(const car_Details& car) { return sc::prefs::get_int(car.ref_car_name, 0) == 1; }

// The wallet of the menu, or the saved gold itself when no inventory is loaded.
static void consume_gold(int price) {
  if (Store_Inventroy* store = Game_Controller::Instance()->ref_Store_Inventory.get()) {
    store->Consume_Total_Gold(price);
  } else if (price > 0) {
    // Without an inventory the saved balance is lowered directly, and a price of zero or less
    // leaves it untouched.
    sc::prefs::set_int("Gold", sc::prefs::get_int("Gold", 0) - price);
    ActionHandler::Update_UI();
  }
}

// Reads the balance from the same source that consume_gold charges, so a check against it and the
// payment that follows agree.
static int gold_of_wallet() {
  if (Store_Inventroy* store = Game_Controller::Instance()->ref_Store_Inventory.get()) return store->Get_Total_Gold();
  return sc::prefs::get_int("Gold", 0);
}

// ------------------------------------------------------------------ car_selection_Handler

void car_selection_Handler::show_model(int car, bool shown) {
  // An index outside the list is ignored, so callers may pass current_Car even when there are no
  // cars.
  if (valid(car)) menu_show(ref_car_Details[car].model, shown);
}

void car_selection_Handler::start() {
  menu_show(newlight, true);
  // Every listed car gets its name key set here, so the name test passes for all of them from now
  // on. Which car is actually driven is still decided by MyHelper::GetBuyCar in click_Car.
  for (const car_Details& car : ref_car_Details) sc::prefs::set_int(car.ref_car_name, 1);
  click_Car(0);
  menu_show(Buy_Popup, false);
  menu_show(loadingScreen, false);
  menu_show(Buy_Car, false);
  Car_lock_Settings();
  click_Car_Effect();
}

void car_selection_Handler::update() {
  // Repeated each frame so that the buttons follow a change of play mode or of the name key
  // without another click.
  if (valid(temp_car_no)) buttons_by_ownership(temp_car_no);
}

// The index is used unchecked; both update and click_Car test it with valid first. Play needs the
// play mode as well as ownership, while Buy depends on ownership alone.
void car_selection_Handler::buttons_by_ownership(int car) {
  const bool owned = owned_by_name(ref_car_Details[car]);
  menu_show(play_Btn, play_pressed() && owned);
  menu_show(Buy_Car, !owned);
}

void car_selection_Handler::click_Car(int carno) {
  if (!valid(carno)) return;
  menu_click_sound();
  const car_Details& car = ref_car_Details[carno];
  if (sc::Label* n = car_Name.get()) set_themed_name(*n, car.ref_car_name);
  if (sc::Image* img = Car_Image.get()) img->sprite = car.ref_car_sprite;
  previous_Car = current_Car;
  // Hiding comes before showing because both can be the same car, as when its tile is pressed
  // again; the other way round its model would end up hidden.
  show_model(previous_Car, false);
  current_Car = carno;
  show_model(current_Car, true);
  if (sc::Label* p = car_price.get()) set_themed_value(*p, std::to_string(car.ref_car_price));
  // This id is later used as an index by update, buy_Car_Btn and the Cancel branch, so each car's
  // id must equal its position in the list.
  temp_car_no = car.ref_car_id;
  // A car not really owned is never driven: car 0 goes instead.
  Game_Controller::Instance()->active_Car_no = MyHelper::GetBuyCar(carno) ? carno : 0;
  buttons_by_ownership(carno);
  click_Car_Effect();
}

static void point_buy_button_at(int car) {
  UIScreens* ui = UIScreens::Ins.get();
  if (!ui) return;
  ui->CurrentCarIndex = car;
  // The price comes from the screen manager's own list, not from ref_car_Details, and an index
  // beyond that list is priced at 0. Ownership here is that of MyHelper::GetBuyCar, not the name
  // key.
  const int price = car >= 0 && car < static_cast<int>(ui->carPrice.size()) ? ui->carPrice[car] : 0;
  ChangeBuyBtnText(MyHelper::GetBuyCar(car), price);
}

void ShowBuyBtnForCurrentCar() {
  if (UIScreens* ui = UIScreens::Ins.get()) point_buy_button_at(ui->CurrentCarIndex);
}

void car_selection_Handler::on_disable() {
  if (object()->pending_destroy()) return;  // the menu scene is going
  if (UIScreens* ui = UIScreens::Ins.get())
    if (sc::Button* b = ui->BuyBtnNew.get()) b->object()->set_active(false);
}

void car_selection_Handler::next_button() {
  if (ref_car_Details.empty()) return;
  menu_click_sound();
  const int old = current_Car;
  // Wraps at the end: with three cars, 2 is followed by 0.
  current_Car = current_Car + 1 >= static_cast<int>(ref_car_Details.size()) ? 0 : current_Car + 1;
  // The old model has to be hidden here. current_Car has already moved on, so click_Car takes the
  // new car for the previous one and would leave the old model standing.
  show_model(old, false);
  show_model(current_Car, true);
  click_Car(current_Car);
  // click_Car does not touch the shop's buy button, so it is pointed at the new car separately.
  point_buy_button_at(current_Car);
}

void car_selection_Handler::previous_button() {
  if (ref_car_Details.empty()) return;
  menu_click_sound();
  const int old = current_Car;
  // Wraps the other way: with three cars, 0 goes to 2.
  current_Car = current_Car - 1 < 0 ? static_cast<int>(ref_car_Details.size()) - 1 : current_Car - 1;
  show_model(current_Car, true);
  show_model(old, false);
  click_Car(current_Car);
  point_buy_button_at(current_Car);
}

void car_selection_Handler::buy_Car_Btn() {
  // The model and the ramp stay hidden behind the popup until "Cancel" brings both back.
  show_model(current_Car, false);
  menu_click_sound();
  if (!valid(temp_car_no)) return;
  const car_Details& car = ref_car_Details[temp_car_no];
  const int gold = sc::prefs::get_int("Gold", 0);
  menu_show(Buy_Popup, true);
  menu_show(ramp, false);
  // Strictly more gold than the price: an equal balance is not enough here.
  if (car.ref_car_price < gold) {
    consume_gold(car.ref_car_price);
    sc::prefs::set_int(car.ref_car_name, 1);
    menu_show(buy_success, true);
    menu_show(buy_fail, false);
  } else {
    menu_show(buy_fail, true);
    menu_show(buy_success, false);
  }
}

void car_selection_Handler::other_buttons_Clicks(std::string btn_name) {
  menu_click_sound();
  if (btn_name == "Cancel") {
    show_model(current_Car, true);
    if (valid(current_Car))
      if (sc::Image* img = Car_Image.get()) img->sprite = ref_car_Details[current_Car].ref_car_sprite;
    menu_show(Buy_Popup, false);
    menu_show(buy_success, false);
    menu_show(buy_fail, false);
    menu_show(ramp, true);
    // Selects the car again after the popup, which brings its labels, buttons and driven car up to
    // date with any purchase just made.
    click_Car(temp_car_no);
    Car_lock_Settings();
  } else if (btn_name == "Video") {
    menu_show(Video_Dialouge, true);
  } else if (btn_name == "Play") {
    // The loading screen loads the mission's scene, or the hunt's when the garage was entered
    // from the animal picker.
    show_model(current_Car, false);
    menu_show(ramp, false);
    menu_show(newlight, false);
    menu_show(loadingScreen, true);
  }
}

static void tile_colour(const car_Details& car, sc::Color c) {
  if (sc::Image* img = car.ref_car_image.get()) img->color = c;
}

void car_selection_Handler::Car_lock_Settings() {
  for (size_t i = 1; i < ref_car_Details.size(); ++i)
    tile_colour(ref_car_Details[i], owned_by_name(ref_car_Details[i]) ? sc::Color{1, 0, 1, 1} : sc::Color{0, 0, 0, 1});
}

void car_selection_Handler::click_Car_Effect() {
  for (const car_Details& car : ref_car_Details)
    tile_colour(car, owned_by_name(car) ? sc::Color{1, 0, 1, 1} : sc::Color{0, 0, 0, 1});
  // Painted after the loop, which would otherwise cover the highlight with the ownership colour.
  if (valid(current_Car)) tile_colour(ref_car_Details[current_Car], sc::Color{0, 1, 1, 1});
}

// ------------------------------------------------------------------ Car_Selection_Handler

static std::string old_key(int car) { return "car" + std::to_string(car); }

void Car_Selection_Handler::awake() {
  // The first live chooser stays published. A later one takes over only when that one is gone, and
  // is otherwise left in place without being published.
  if (_instance.is_null() || !_instance.alive()) {
    _instance = this;
    Game_Controller::Instance()->ref_Car_Selection_Handler = this;
  }
}

void Car_Selection_Handler::on_enable() { menu_show(nextscreen_Button, play_pressed()); }

void Car_Selection_Handler::start() {
  // selected_Car below is static and outlives the component, so each start puts it back to car 0,
  // whose key is then saved as owned.
  selected_Color = 0;
  menu_show(buy_Button, false);
  if (sc::Label* t = car_Price_text.get()) set_themed_value(*t, "");
  selected_Car = 0;
  sc::prefs::set_int(old_key(0), 1);
}

// Copies the selection to the controller each frame, so other code here only has to set
// selected_Car.
void Car_Selection_Handler::update() { Game_Controller::Instance()->player_selected_Car = selected_Car; }

void Car_Selection_Handler::Click_Button(std::string name) {
  menu_click_sound();
  if (name == "Next" || name == "Back") {
    const int limit = name == "Next" ? last_car() : 0;
    // At either end the index stays put: with three cars, "Next" goes from 1 to 2 and then remains
    // at 2.
    if (ref_active_Car_no == limit)
      Game_Controller::Instance()->player_selected_Car = selected_Car;
    else
      ref_active_Car_no += name == "Next" ? 1 : -1;
    // The controls pictures are a separate list that may be shorter than the car list; a car
    // without one keeps the picture already shown.
    if (ref_active_Car_no >= 0 && ref_active_Car_no < static_cast<int>(car_Controls_sprites.size()))
      if (sc::Image* img = car_controls_Image.get()) img->sprite = car_Controls_sprites[ref_active_Car_no];
    Active_Car(ref_active_Car_no);
  } else if (name == "Buy") {
    buy_Car();
  } else if (name == "NextScreen") {
    ActionHandler::setUIScreen(kAfterOldCarScreen);
  }
}

void Car_Selection_Handler::Active_Car(int car_no) {
  auto& cars = ref_Total_Cars.Player_Cars;
  // Exactly the car at car_no is shown; an index outside the list hides them all.
  for (int i = 0; i < static_cast<int>(cars.size()); ++i) menu_show(cars[i].Car_Parent, i == car_no);
  is_Car_Purchase(car_no);
}

// More than a query: an owned car also becomes the selected one, while looking at an unowned car
// leaves the last owned choice in force. Any nonzero value under the key counts as owned.
void Car_Selection_Handler::is_Car_Purchase(int car_no) {
  const bool owned = sc::prefs::get_int(old_key(car_no), 0) != 0;
  menu_show(buy_Button, !owned);
  if (sc::Label* t = car_Price_text.get()) {
    const auto& cars = ref_Total_Cars.Player_Cars;
    const bool in_list = car_no >= 0 && car_no < static_cast<int>(cars.size());
    set_themed_value(*t, owned || !in_list ? "" : std::to_string(cars[car_no].car_Price));
  }
  if (owned) selected_Car = car_no;
  // Outside play mode the button keeps the hidden state that on_enable gave it.
  if (play_pressed()) menu_show(nextscreen_Button, owned);
}

void Car_Selection_Handler::buy_Car() {
  const auto& cars = ref_Total_Cars.Player_Cars;
  const int car = ref_active_Car_no;
  if (car < 0 || car >= static_cast<int>(cars.size())) return;
  Store_Inventroy* store = ref_store.get();
  // The wired inventory comes first, then the wallet of the controller. The payment at the end
  // makes the same choice, so the balance tested is the one charged.
  const int gold = store ? store->Get_Total_Gold() : gold_of_wallet();
  // A balance equal to the price is enough here: 500 gold buys a car for 500.
  if (gold < cars[car].car_Price) return;
  selected_Car = car;
  // Saved before is_Car_Purchase runs, since that reads the key back to hide the buy button and
  // clear the price.
  sc::prefs::set_int(old_key(car), 1);
  is_Car_Purchase(car);
  if (store) store->Consume_Total_Gold(cars[car].car_Price);
  else consume_gold(cars[car].car_Price);
}

}  // namespace game
