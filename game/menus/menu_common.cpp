/*
 * Gives the menu screens helpers that skip unset handles, the carousel arithmetic and the delayed
 * button press. A press goes from Click into start_button_routine, whose coroutine plays the
 * click, waits 0.1 s and then applies its effect, while MenuPanel::Close acts at once.
 */
#include "game/menus/menu_common.h"

#include "game/audio/sound_controller.h"
#include "game/core/game_controller.h"
#include "game/host/adss.h"
#include "game/menus/ui_screens.h"

namespace game {

void menu_click_sound() {
  if (Sound_Controller* s = Sound_Controller::_instance.get()) s->_BtnSound();
}

void menu_interstitial() {
  if (ADSS* a = ADSS::Instance.get()) a->ShowAD_Button();
}

void menu_show(const sc::Ref<sc::Object>& obj, bool shown) {
  if (sc::Object* o = obj.get()) o->set_active(shown);
}

bool menu_shown(const sc::Ref<sc::Object>& obj) {
  sc::Object* o = obj.get();
  return o && o->active_in_hierarchy();
}

int carousel_step(int index, int n, bool forward) {
  if (n <= 0) return 0;
  const int next = index + (forward ? 1 : -1);
  // With n = 3, index 2 forward gives 3, past the last slot, so 0; index 0 back gives -1, so 2.
  if (next > n - 1) return 0;
  if (next < 0) return n - 1;
  return next;
}

void carousel_move(const std::vector<sc::Ref<sc::Object>>& items, int& index, bool forward) {
  const int n = static_cast<int>(items.size());
  if (n == 0) return;
  const int old = index;
  index = carousel_step(index, n, forward);
  // A single item steps onto itself (0 to 0), and hiding it would leave nothing shown. An old
  // index outside the list must not be used as a subscript either.
  const bool moved = old != index && old >= 0 && old < n;
  if (!forward && moved) menu_show(items[old], false);
  menu_show(items[index], true);
  if (forward && moved) menu_show(items[old], false);
}

void start_button_routine(sc::Component& c, sc::Routine r) {
  c.start_routine(std::move(r), sc::RoutineEnd::kWhenDestroyed);
}

void MenuButton::Click() { start_button_routine(*this, click()); }

sc::Routine MenuButton::click() {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  if (screen >= 0)
    if (UIScreens* ui = Game_Controller::Instance()->ref_UIScreens.get()) ui->setScreen(screen);
  menu_show(open, true);
}

void MenuPanel::Close() {
  menu_click_sound();
  object()->set_active(false);
}

}  // namespace game
