#pragma once
// The car screen: one car at a time on the display ramp, its name, picture and price, a row of
// tiles, and the two purposes it serves (the garage that picks the car for the coming level, the
// shop that sells cars for gold). Also the older car chooser with its own ownership keys, and two
// colour components that choose no colour.
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"

namespace game {

class Store_Inventroy;

// The label of the shop buy button for a mode and an ownership ("\n" breaks the line).
std::string buy_button_label(bool is_garage, bool is_buy, int price);
// Sets the label and clickability of the shop buy button of the live screen manager.
void ChangeBuyBtnText(bool isBuy, int price);
// The buy button's label and clickability for the car it acts on (UIScreens.CurrentCarIndex) in
// the current mode, so it is never a blank box when the car screen opens.
void ShowBuyBtnForCurrentCar();

// One car of the car screen; its id is its position in the list.
struct car_Details {
  std::string ref_car_name;   // also its name-ownership key
  int ref_car_id = 0;
  int ref_car_price = 0;
  std::string ref_car_sprite;
  sc::Ref<sc::Image> ref_car_image;  // its tile
  sc::Ref<sc::Object> model;
  static void describe(sc::RecordBuilder<car_Details>& b);
};

class car_selection_Handler : public sc::Component {
 public:
  sc::Ref<sc::Label> car_Name;
  sc::Ref<sc::Image> Car_Image;
  int previous_Car = 0;
  int current_Car = 0;
  sc::Ref<sc::Object> Buy_Car;
  sc::Ref<sc::Label> car_price;
  int temp_car_no = 0;
  sc::Ref<sc::Object> ramp;
  sc::Ref<sc::Object> play_Btn;
  sc::Ref<sc::Object> newlight;
  std::vector<car_Details> ref_car_Details;
  sc::Ref<sc::Object> Buy_Popup;
  sc::Ref<sc::Object> buy_success;
  sc::Ref<sc::Object> buy_fail;
  sc::Ref<sc::Object> Video_Btn;  // wired, unused
  sc::Ref<sc::Object> Video_Dialouge;
  sc::Ref<sc::Object> loadingScreen;

  void start() override;
  // Play and Buy follow the play mode and the name key of the shown car.
  void update() override;
  // The top bar's buy button belongs to this screen: it goes when the screen goes, whichever
  // way the player left (Back, the back key, a screen request).
  void on_disable() override;

  // A tile was pressed: show that car; it is driven only when really owned, else car 0.
  void click_Car(int carno);
  void next_button();
  void previous_button();
  // The screen's own purchase by name ownership (more gold than the price is needed).
  void buy_Car_Btn();
  // "Cancel", "Video" and "Play".
  void other_buttons_Clicks(std::string btn_name);
  // Tiles from car 1 on: magenta when owned by name, else black.
  void Car_lock_Settings();
  // Every tile by the same rule, then the shown car's cyan.
  void click_Car_Effect();

 private:
  void buttons_by_ownership(int car);
  void show_model(int car, bool shown);
  bool valid(int car) const { return car >= 0 && car < static_cast<int>(ref_car_Details.size()); }
};

// A car of the older chooser.
struct car_Types {
  std::string car_name;
  sc::Ref<sc::Object> Car_Parent;
  int car_Price = 0;
  static void describe(sc::RecordBuilder<car_Types>& b);
};

struct Total_Cars {
  std::vector<car_Types> Player_Cars;
  static void describe(sc::RecordBuilder<Total_Cars>& b);
};

// The older chooser: owned cars by "car" + index, clamped Next and Back, no wrap-around.
class Car_Selection_Handler : public sc::Component {
 public:
  static inline sc::Ref<Car_Selection_Handler> _instance;
  static inline int selected_Car = 0;
  int ref_active_Car_no = 0;
  int selected_Color = 0;
  std::vector<std::string> car_Controls_sprites;
  std::vector<sc::Ref<sc::Object>> car_bodies;  // unused
  sc::Ref<sc::Image> car_controls_Image;
  sc::Ref<sc::Object> buy_Button;
  Total_Cars ref_Total_Cars;
  sc::Ref<sc::Label> car_Price_text;
  sc::Ref<Store_Inventroy> ref_store;
  sc::Ref<sc::Object> nextscreen_Button;

  void awake() override;
  void on_enable() override;
  void start() override;
  void update() override;

  // "Next", "Back", "Buy" and "NextScreen".
  void Click_Button(std::string name);
  void Active_Car(int car_no);
  void is_Car_Purchase(int car_no);
  void buy_Car();

 private:
  int last_car() const { return static_cast<int>(ref_Total_Cars.Player_Cars.size()) - 1; }
};

// Carries no colour choice: nothing it holds is shown or stored.
class Color_Manager : public sc::Component {
 public:
  sc::Ref<sc::Object> ref_Body;
  int carnois = 0;
  int coloris = 0;
};

// Carries no colour choice.
class Choose_Color_Handler : public sc::Component {};

}  // namespace game
