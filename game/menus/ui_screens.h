#pragma once
// The menu's screen manager: one screen shown at a time by index, a back history, and the shared
// controls several screens use (the top bar, its car buy button, the two video offers). Beside it
// the persistent relay of two events through which screens without a reference to the manager
// request a screen or a redraw of the currency counters.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace game {

class TopBarUI;
class Level_SelectionUI;

// Screen indices the menus request.
enum MenuScreen {
  kMainMenuScreen = 0,
  kAfterOldCarScreen = 1,
  kLevelScreen = 2,
  kMissionScreen = 3,
  kStoreScreen = 4,
  kCarScreen = 5,
  kLanguageScreen = 6,
  kAnimalScreen = 7,
  kWeaponsScreen = 8,
};

class UIScreens : public sc::Component {
 public:
  std::vector<sc::Ref<sc::Object>> ref_cams;   // wired, unused
  sc::Ref<sc::Object> ref_anim;                // wired, unused
  std::vector<sc::Ref<sc::Object>> ref_screens;
  int prev_Screen = 0;
  int current_Screen = 0;
  // Screens to return to, oldest first, never an index twice.
  std::vector<int> screenList;
  // The manager of the loaded menu scene.
  static inline sc::Ref<UIScreens> Ins;
  sc::Ref<TopBarUI> Top_Bar;
  sc::Ref<sc::Object> mypanel;
  sc::Ref<sc::Button> BuyBtnNew;
  sc::Ref<sc::Label> BuyBtn_Text;
  // The car the shop's buy button acts on.
  int CurrentCarIndex = 0;
  std::vector<int> carPrice{2000, 1600, 1200, 1000, 800, 600};
  // True while the car screen chooses the car to play with; false while it is the shop.
  bool isGarage = false;
  sc::Ref<Level_SelectionUI> Levels_Screen;

  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void start() override;

  // Hides the current screen, shows `screenIndex` and records where the player came from.
  void setScreen(int screenIndex);
  // Returns to the newest screen of the history. With an empty history it stays where it is.
  void BackPressed();
  // Finds and wires the shared controls; run once at creation.
  void InitUI();
  // The shop buy button: buys the car CurrentCarIndex for its carPrice when gold allows.
  void BuyClick();
  // The car screen as the garage that picks the car for the coming level: the buy button shown
  // but not clickable, Play offered. The caller switches the drawing mode and the screen.
  void enter_garage();

  // Makes the host bridge's reward callbacks redraw this menu; each hook tests for a live manager.
  static void install_reward_hooks();

 private:
  sc::Event<int>::Token sub_ = 0;
  bool subscribed_ = false;
};

// The relay: a persistent component whose two static events reach whoever listens now.
class ActionHandler : public sc::Component {
 public:
  static inline sc::Ref<ActionHandler> instance;
  // Show this screen; the live UIScreens listens while enabled.
  static sc::Event<int>& ref_UIScreens();
  // Currency changed; every enabled TopBarUI listens.
  static sc::Event<>& ref_UpdateUI();

  // A later copy removes itself; both make the screen-6 request, which reaches a manager only if
  // one is already enabled (the menu scene lists the relay first, so it never does).
  void awake() override;

  static void setUIScreen(int screenIndex) { ref_UIScreens().raise(screenIndex); }
  static void Update_UI() { ref_UpdateUI().raise(); }
};

// An interface status event that nothing raises or listens to.
class EventManager : public sc::Component {
 public:
  static sc::Event<int>& updateUI();
  static void UIStatus(int s) { updateUI().raise(s); }
};

}  // namespace game
