/*
 * Holds the theme's font and picture names and looks them up by id. The first UI_Theme to wake
 * publishes itself through the static instance and the game controller, and outlives scene loads.
 * ref_updateAllText raises one shared event, which is built on first use and so needs no theme
 * object.
 */
#include "game/locale/ui_theme.h"

#include "engine/core/world.h"
#include "game/core/game_controller.h"

namespace game {

namespace {
// An id outside the list gives an empty string: with two entries, 1 works while 2 and -1 come back
// empty.
std::string at(const std::vector<std::string>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : std::string();
}
}  // namespace

sc::Event<>& UI_Theme::ref_Language_UI_Theme() {
  static sc::Event<> e;
  return e;
}

void UI_Theme::ref_updateAllText() {
  if (ref_Language_UI_Theme().size() > 0) ref_Language_UI_Theme().raise();
}

void UI_Theme::awake() {
  if (instance.alive()) {
    sc::world().destroy(object());
    // Leaving here keeps the first holder published.
    return;
  }
  instance = this;
  Game_Controller::Instance()->ref_UI_Theme_Meta = this;
  sc::world().dont_destroy_on_load(object());
}

std::string UI_Theme::get_Font(int font_ID) const { return at(ref_Text_Font, font_ID); }
std::string UI_Theme::get_BG(int BG_ID) const { return at(ref_bg_Sprite, BG_ID); }
std::string Template_Settings::get_Font(int font_ID) const { return at(ref_Text_Font, font_ID); }
std::string Template_Settings::get_BG(int BG_ID) const { return at(ref_bg_Sprite, BG_ID); }

void register_ui_theme() {
  sc::register_component<UI_Theme>("UI_Theme", [](sc::TypeBuilder<UI_Theme>& b) {
    b.field("ref_text", &UI_Theme::ref_text)
        .field("ref_Text_Font", &UI_Theme::ref_Text_Font)
        .field("ref_bg_Sprite", &UI_Theme::ref_bg_Sprite);
  });
  sc::register_component<Template_Settings>("Template_Settings", [](sc::TypeBuilder<Template_Settings>& b) {
    b.field("ref_Text_Font", &Template_Settings::ref_Text_Font).field("ref_bg_Sprite", &Template_Settings::ref_bg_Sprite);
  });
}

}  // namespace game
