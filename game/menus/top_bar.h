#pragma once
// The strip over every menu screen (gold and gems, Back or Exit, the shop, the device back key and
// the two drawing modes of the interface) and the main menu's button table.
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/graphics.h"

namespace game {

// The car screen is drawn by `maincam` with the canvas in camera space and `modelcam` off; every
// other screen by `modelcam` with a flat overlay.
void draw_car_screen(const sc::Ref<sc::Object>& maincam, const sc::Ref<sc::Object>& modelcam,
                     const sc::Ref<sc::Object>& canvas);

class TopBarUI : public sc::Component {
 public:
  sc::Ref<sc::Object> BackButton;
  sc::Ref<sc::Object> ExitButton;
  sc::Ref<sc::Object> maincam;     // draws the car screen and its 3D model
  sc::Ref<sc::Object> modelcam;    // the camera of every other screen
  sc::Ref<sc::Object> screencheck; // wired, unused
  sc::Ref<sc::Object> ref_canvas;
  sc::Ref<sc::Label> Gold_text;
  sc::Ref<sc::Label> Gems_Text;

  void on_enable() override;
  void on_disable() override;
  void start() override;
  // The device back key, tested while held: Exit on the main menu, else one step back.
  void update() override;

  // A top-bar button by name; ignored while the item store's result dialog is up.
  void ButtonClicked(std::string name);
  // Gold and gems from the saved store.
  void UpdateTopbar();
  // Shows the car buy button with an empty label.
  void InitBuyBtn();
  // Swaps Exit and Back.
  void ChangeButton();

  // The car screen is drawn by maincam with the canvas in camera space.
  void car_screen_drawing();
  // Every other screen: modelcam, flat overlay.
  void flat_drawing();

 private:
  sc::Routine click(std::string name);
  sc::Event<>::Token sub_ = 0;
  bool subscribed_ = false;
};

class MainMenuUI : public sc::Component {
 public:
  sc::Ref<sc::Object> ref_MarkeringBanner;
  sc::Ref<sc::Object> SettingDialouge;
  sc::Ref<sc::Object> ExitDialouge;
  sc::Ref<sc::Object> Daily_Panel;
  // Set when the main menu is hidden, so showing it again swaps the top bar back.
  bool enable = false;
  sc::Ref<sc::Object> Video_Dialouge;
  sc::Ref<sc::Object> Language_Pannel;
  // True while the car screen chooses the car to play with.
  bool isplaypressed = false;

  void awake() override;
  void start() override;
  void on_enable() override;
  void on_disable() override;

  // A main-menu button by name: an interstitial first, then (after the click, except for Exit)
  // the table's effect.
  void ButtonClicked(std::string name);
  void show_MarketBanner();
  void ShowChart() {}
  void showInterstitail() {}
  // The connectivity probe, started at the main menu's start: pings the probe host's port and,
  // 8 s of game time later (checked every 0.1 s, however soon the answer came), writes
  // "Connected!" or "Not Connected!" to the log. Nothing else changes.
  sc::Routine CheckForConnection();
  void start_CheckForConnection() { start_routine(CheckForConnection()); }

 private:
  sc::Routine click(std::string name);
};

}  // namespace game
