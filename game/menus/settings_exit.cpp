#include "game/menus/settings_exit.h"

#include "engine/core/services.h"
#include "engine/services/settings.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/menus/menu_common.h"

namespace game {

namespace {
Constants* constants() { return Game_Controller::Instance()->ref_Constants.get(); }

void show_sprite(const sc::Ref<sc::Object>& obj, const std::string& sprite) {
  if (sc::Object* o = obj.get())
    if (auto* img = o->get_component<sc::Image>()) img->sprite = sprite;
}
}  // namespace

// ------------------------------------------------------------------ Setting_Screen

void Setting_Screen::on_enable() {
  // Shown as saved, without a change event: showing the dialog writes nothing.
  if (sc::Slider* s = sensitivity_Slider.get())
    if (Constants* c = constants()) s->set_value_without_notify(c->_Get_Sensitivity_Bar());
}

void Setting_Screen::start() { ChangeSprite(); }

void Setting_Screen::ChangeSprite() {
  Constants* c = constants();
  if (!c) return;
  show_sprite(Music_btn, c->_Get_Music_Status() ? OnSprite : OffSprite);
  show_sprite(Sound_btn, c->_Get_Sound_Status() ? OnSprite : OffSprite);
}

void Setting_Screen::Set_Sensitivity() {
  sc::Slider* s = sensitivity_Slider.get();
  Constants* c = constants();
  if (s && c) c->_Set_Sensitivity_Bar(s->value());
}

void Setting_Screen::ButtonClicked(std::string name) { start_button_routine(*this, click(std::move(name))); }

sc::Routine Setting_Screen::click(std::string name) {
  // The click sounds under the old switch and saving the sound switch clicks under the new one,
  // so a press of "Sound" is heard exactly once either way.
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  Constants* c = constants();
  if (name == "OK") {
    object()->set_active(false);
  } else if (name == "Sound" && c) {
    c->_Set_Sound_Status(c->_Get_Sound_Status() ? 1 : 0);
    ChangeSprite();
  } else if (name == "Music" && c) {
    c->_Set_Music_Status(c->_Get_Music_Status() ? 1 : 0);  // off stops it, on starts it afresh
    ChangeSprite();
  }
}

// ------------------------------------------------------------------ Exit_Screen

void Exit_Screen::Ref_HotGames_Meta::describe(sc::RecordBuilder<Ref_HotGames_Meta>& b) {
  b.field("item_Name", &Ref_HotGames_Meta::item_Name)
      .field("iD", &Ref_HotGames_Meta::iD)
      .field("game_Sprite", &Ref_HotGames_Meta::game_Sprite)
      .field("game_Image", &Ref_HotGames_Meta::game_Image)
      .field("game_Link", &Ref_HotGames_Meta::game_Link);
}

void Exit_Screen::Set_Images() {
  for (const Ref_HotGames_Meta& game : ref_Hot_Games)
    if (sc::Image* img = game.game_Image.get()) img->sprite = game.game_Sprite;
}

std::string Exit_Screen::link_of(int Id) const {
  if (Id < 0 || Id >= static_cast<int>(ref_Hot_Games.size())) return {};
  const Ref_HotGames_Meta& game = ref_Hot_Games[Id];
  if (sc::Settings* s = sc::services().settings) return s->get_string("promoted_games." + game.item_Name, game.game_Link);
  return game.game_Link;
}

void Exit_Screen::ButtonClicked(int Id) { start_button_routine(*this, game_click(Id)); }

sc::Routine Exit_Screen::game_click(int Id) {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  // The open-link operation takes http and https addresses only and starts no shell.
  std::string link = link_of(Id);
  if (!link.empty() && sc::services().open_url) sc::services().open_url(link);
}

void Exit_Screen::BaiscButton(std::string name) { start_button_routine(*this, answer(std::move(name))); }

sc::Routine Exit_Screen::answer(std::string name) {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  if (name == "YES") {
    // The engine's own quit: the exit screen asks the host for nothing.
    if (sc::services().quit) sc::services().quit();
  } else if (name == "NO") {
    object()->set_active(false);
  }
}

}  // namespace game
