#include "game/menus/menu_common.h"

#include "game/audio/sound_controller.h"
#include "game/host/adss.h"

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

void start_button_routine(sc::Component& c, sc::Routine r) {
  c.start_routine(std::move(r), sc::RoutineEnd::kWhenDestroyed);
}

void MenuPanel::Close() {
  menu_click_sound();
  object()->set_active(false);
}

}  // namespace game
