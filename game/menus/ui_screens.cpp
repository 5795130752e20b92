/*
 * Runs the menu's screens: one of ref_screens is shown at a time, and screenList remembers where
 * Back leads. A request raised through ActionHandler's event reaches setScreen while this
 * component is enabled; the top bar also calls setScreen and BackPressed directly. Awake finds the
 * widgets by name and wires their buttons, and start then publishes the object through
 * Game_Controller. Car purchases and the hooks that run after a reward are handled here too.
 */
#include "game/menus/ui_screens.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/store/prefs.h"
#include "game/core/game_controller.h"
#include "game/core/my_helper.h"
#include "game/host/adss.h"
#include "game/menus/car_selection.h"
#include "game/menus/selection.h"
#include "game/menus/top_bar.h"

namespace game {

// ------------------------------------------------------------------ UIScreens

void UIScreens::awake() {
  Ins = this;
  InitUI();
}

void UIScreens::InitUI() {
  sc::Object* self = object();
  if (sc::Object* bar = self->find_child("Top_Bar")) Top_Bar = bar->get_component<TopBarUI>();
  mypanel = self->find_child("MyPanel");
  sc::Transform* panel = mypanel ? &mypanel->transform : nullptr;
  if (auto* sure = MyHelper::FindChild<sc::Button>(panel, "Button_Sure"))
    sure->add_listener([] {
      if (ADSS* a = ADSS::Instance.get()) a->ShowAD_AddCoin();
    });
  sc::Transform* bar = Top_Bar ? &Top_Bar->transform() : nullptr;
  BuyBtnNew = MyHelper::FindChild<sc::Button>(bar, "BuyBtnNew");
  if (sc::Button* buy = BuyBtnNew.get()) {
    BuyBtn_Text = buy->object()->get_component_in_children<sc::Label>(true);
    // Hidden until a car screen needs it: enter_garage and the top bar's InitBuyBtn show it, and
    // the top bar's Back hides it again.
    buy->object()->set_active(false);
    // The listener holds a Ref and checks it on each click, so a click after this component is
    // gone does nothing.
    sc::Ref<UIScreens> me = this;
    buy->add_listener([me] {
      if (UIScreens* ui = me.get()) ui->BuyClick();
    });
  }
  // The first car is marked as bought on every awake, so a new player has one to drive and
  // BuyClick does not charge for it.
  MyHelper::SetBuyCar(0);
  if (sc::Object* levels = self->find_child("Levels_Screen")) Levels_Screen = levels->get_component<Level_SelectionUI>();
  // The mission count must be known before the first level is finished, also by a player who
  // never opens the mission screen (it starts hidden, so its own start may never run).
  if (auto* missions = self->get_component_in_children<Mission_SelectionUI>(true))
    Game_Controller::Instance()->totalMissions = static_cast<int>(missions->ref_total_missions.size());
  if (auto* sure2 = MyHelper::FindChild<sc::Button>(panel, "Button_Sure2"))
    sure2->add_listener([] {
      if (ADSS* a = ADSS::Instance.get()) a->ShowAD_UnLockLevel();
    });
}

void UIScreens::on_enable() {
  sub_ = ActionHandler::ref_UIScreens().subscribe([this](int i) { setScreen(i); }, this);
  subscribed_ = true;
}

void UIScreens::on_disable() {
  if (subscribed_) ActionHandler::ref_UIScreens().unsubscribe(sub_);
  subscribed_ = false;
}

void UIScreens::start() {
  // Every menu button waits 0.1 s of game time: a menu opened with the clock stopped (a level
  // left by a way that did not restore it) would never answer.
  if (sc::time::scale() != 1) {
    sc::log::warn("the menu opened at time scale " + std::to_string(sc::time::scale()) + "; time runs again");
    sc::time::set_scale(1);
  }
  // The history starts empty: a screen change made before this point leaves nothing for Back to
  // return to.
  screenList.clear();
  Game_Controller::Instance()->ref_UIScreens = this;
  install_reward_hooks();
}

// The hooks capture nothing and look up Ins when called, so one installed by an earlier menu acts
// on the current UIScreens, or returns if there is none.
void UIScreens::install_reward_hooks() {
  ADSS::MenuHooks& hooks = ADSS::menu_hooks();
  hooks.update_top_bar = [] {
    UIScreens* ui = Ins.get();
    if (!ui) return;
    if (TopBarUI* bar = ui->Top_Bar.get()) bar->UpdateTopbar();
  };
  hooks.level_screen_unlocked = [] {
    UIScreens* ui = Ins.get();
    if (!ui) return;
    Level_SelectionUI* levels = ui->Levels_Screen.get();
    if (!levels) return;
    if (sc::Button* video = levels->vedioLevelBtn.get()) video->object()->set_active(false);
    // The component ends up enabled as before; the pair is there to make it go through being
    // enabled again, so neither call is redundant.
    levels->set_enabled(false);
    levels->set_enabled(true);
  };
}

void UIScreens::setScreen(int screenIndex) {
  const int count = static_cast<int>(ref_screens.size());
  if (screenIndex < 0 || screenIndex >= count) {
    sc::log::warn("UIScreens: no screen " + std::to_string(screenIndex));
    return;
  }
  prev_Screen = current_Screen;
  current_Screen = screenIndex;
  // The old screen is hidden before the new one is shown. Asking for the current screen therefore
  // closes and reopens it, and the history stays as it was.
  if (prev_Screen >= 0 && prev_Screen < count)
    if (sc::Object* s = ref_screens[prev_Screen].get()) s->set_active(false);
  if (sc::Object* s = ref_screens[screenIndex].get()) s->set_active(true);
  // A screen is listed once and keeps its earlier position. With the history at 0, 2, 5 and screen
  // 2 showing, going to 7 adds nothing, so Back from 7 leads to 5 and not to 2.
  if (screenIndex != prev_Screen && std::find(screenList.begin(), screenList.end(), prev_Screen) == screenList.end())
    screenList.push_back(prev_Screen);
}

// Goes to the newest entry and removes it. The screen being left is not recorded, so repeated
// presses walk down the list until it is empty.
void UIScreens::BackPressed() {
  // Nothing to return to (a screen reached without setScreen): stay.
  if (screenList.empty()) return;
  const int target = screenList.back();
  prev_Screen = current_Screen;
  if (prev_Screen >= 0 && prev_Screen < static_cast<int>(ref_screens.size()))
    if (sc::Object* s = ref_screens[prev_Screen].get()) s->set_active(false);
  current_Screen = target;
  if (target >= 0 && target < static_cast<int>(ref_screens.size()))
    if (sc::Object* s = ref_screens[target].get()) s->set_active(true);
  std::erase(screenList, target);
}

// An unknown car, one already owned or too little gold ends this without any change. Gold equal to
// the price is enough: with 700 gold and a price of 500, 200 remain. The new amount is stored
// before the top bar is refreshed, because the bar reads it from the saved store.
void UIScreens::BuyClick() {
  const int i = CurrentCarIndex;
  if (i < 0 || i >= static_cast<int>(carPrice.size()) || MyHelper::GetBuyCar(i)) return;
  const int gold = sc::prefs::get_int("Gold", 0);
  if (gold < carPrice[i]) return;
  sc::prefs::set_int("Gold", gold - carPrice[i]);
  MyHelper::SetBuyCar(i);
  if (TopBarUI* bar = Top_Bar.get()) bar->UpdateTopbar();
  ChangeBuyBtnText(true, 0);
}

// Opens the car screen for choosing a car to play with: the buy button is visible but does not
// start out pressable. The top bar's Store does the opposite, setting isGarage and isplaypressed
// to false.
void UIScreens::enter_garage() {
  if (sc::Button* buy = BuyBtnNew.get()) {
    buy->object()->set_active(true);
    buy->interactable = false;
  }
  isGarage = true;
  // Its label would otherwise stay empty, or left from the shop, until the first Next.
  ShowBuyBtnForCurrentCar();
  if (MainMenuUI* menu = Game_Controller::Instance()->ref_MainMenuUI.get()) menu->isplaypressed = true;
}

// ------------------------------------------------------------------ ActionHandler

sc::Event<int>& ActionHandler::ref_UIScreens() {
  // Created at the first call, so components can subscribe in whatever order they wake up.
  static sc::Event<int> e;
  return e;
}

sc::Event<>& ActionHandler::ref_UpdateUI() {
  static sc::Event<> e;
  return e;
}

void ActionHandler::awake() {
  // The first handler survives scene changes; a later one finds it alive and destroys its own
  // object.
  if (instance.alive()) {
    sc::world().destroy(object());
  } else {
    instance = this;
    sc::world().dont_destroy_on_load(object());
  }
  // Reached from both branches, so a duplicate on its way out still asks for the language screen.
  setUIScreen(kLanguageScreen);
}

// A separate event from ActionHandler::ref_UpdateUI: raising this one does not refresh the top
// bar, which subscribes to the other.
sc::Event<int>& EventManager::updateUI() {
  static sc::Event<int> e;
  return e;
}

}  // namespace game
