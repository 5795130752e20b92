/*
 * Applies, saves and displays the player's choice of language. awake registers the handler and
 * applies the default when no choice is saved, then start selects the saved entry. Both the
 * default and the saved choice go through Change_Lang, which moves the highlight, switches the
 * localisation, stores the choice and refreshes the texts. A small second component picks a title
 * image by the saved language index.
 */
#include "game/locale/language_handler.h"

#include "engine/base/log.h"
#include "engine/locale/localisation.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui.h"
#include "game/core/game_controller.h"
#include "game/locale/language_table.h"
#include "game/locale/ui_theme.h"
#include "game/menus/menu_common.h"

namespace game {

namespace {
// Indexes both kLanguageTable and flag_sprites, so the two must list languages in the same order.
constexpr int kDefaultLanguage = 1;  // Chinese
constexpr sc::Color kNameWhite{1, 1, 1, 1};
constexpr sc::Color kNameGreen{0, 1, 0, 1};
}  // namespace

void Language_Handler::awake() {
  Game_Controller::Instance()->ref_Language_Handler = this;
  // Applying Chinese at every creation would throw the player's choice away each time the screen
  // is first shown after a scene load: the default serves a first start only.
  if (saved_language_index() < 0) set_System_Language();
  else show_default_row();
}

void Language_Handler::start() { check_Selected_Language(); }

// Only fills the default row and changes no setting. With fewer than two flag sprites the image
// keeps what it has.
void Language_Handler::show_default_row() {
  if (sc::Label* t = ref_Default_language_Text.get()) t->set_text("Default(Chinese)");
  if (sc::Image* img = ref_Default_Language_img.get())
    if (kDefaultLanguage < static_cast<int>(flag_sprites.size())) img->sprite = flag_sprites[kDefaultLanguage];
}

// Goes through Change_Lang so that the default is highlighted and saved just like a player's
// choice.
void Language_Handler::set_System_Language() {
  sc::localisation().set_language(kLanguageTable[kDefaultLanguage].code);
  show_default_row();
  Change_Lang(kDefaultLanguage);
}

// With nothing saved this selects entry 0, not kDefaultLanguage.
void Language_Handler::check_Selected_Language() {
  const int index = saved_language_index();
  Change_Lang(index < 0 ? 0 : index);
}

// Indexes without a row are ignored, so the table may hold more languages than the screen shows.
// The name label has to be the entry's first child.
void Language_Handler::mark_entry(int index, bool selected) {
  if (index < 0 || index >= static_cast<int>(ref_languages.size())) return;
  sc::Object* entry = ref_languages[index].get();
  if (!entry) return;
  if (sc::Image* bg = entry->get_component<sc::Image>()) bg->sprite = selected ? selected_Sprite : normal_Sprite;
  if (entry->child_count())
    if (sc::Label* name = entry->child(0)->get_component<sc::Label>()) name->color = selected ? kNameGreen : kNameWhite;
}

void Language_Handler::Change_Lang(int Lang_index) {
  if (Lang_index < 0 || Lang_index >= static_cast<int>(kLanguageTable.size())) {
    // A scene wiring fault; an index outside the table would name no language at all.
    sc::log::warn("Language_Handler: no language " + std::to_string(Lang_index));
    return;
  }
  menu_click_sound();
  prev_lang = current_lang;
  current_lang = Lang_index;
  // The old row is cleared before the new one is marked. Choosing language 1 while it is current
  // makes both indexes 1, and the row still ends up highlighted; the reverse order would leave it
  // plain.
  mark_entry(prev_lang, false);
  mark_entry(current_lang, true);
  const Language& lang = kLanguageTable[Lang_index];
  sc::localisation().set_language(lang.code);
  // Stored as a name rather than a number, so reordering the table does not change what the saved
  // value says.
  sc::prefs::set_string("setlanguage", std::string(lang.saved_name));
  // Must follow set_language, so that the refreshed texts are in the new language.
  UI_Theme::ref_updateAllText();
  ++mydefaulat;
}

// Writes a separate "Language" number; the current language and the "setlanguage" entry stay as
// they are.
void Language_Handler::set_Language(int language_Index) { sc::prefs::set_int("Language", language_Index); }

int Language_Handler::get_Language() const { return sc::prefs::get_int("Language", 0); }

// Runs each time the object is enabled, so a change made while it is showing appears at the next
// enable. No saved language counts as 0, and an index past the sprite list leaves the image
// unchanged.
void tittle_Change_Sprite::on_enable() {
  const int index = std::max(0, saved_language_index());
  sc::Image* img = Tittle_Image.get();
  if (img && index < static_cast<int>(tittle_Sprites.size())) img->sprite = tittle_Sprites[index];
}

void register_language_handler() {
  using L = Language_Handler;
  // prev_lang and current_lang are registered fields, so a scene can preset which row the first
  // change clears.
  sc::register_component<L>("Language_Handler", [](sc::TypeBuilder<L>& b) {
    b.field("dropdown", &L::dropdown)
        .field("ref_Default_language_Text", &L::ref_Default_language_Text)
        .field("ref_Default_Language_img", &L::ref_Default_Language_img)
        .field("ref_languages", &L::ref_languages)
        .field("flag_sprites", &L::flag_sprites)
        .field("normal_Sprite", &L::normal_Sprite)
        .field("selected_Sprite", &L::selected_Sprite)
        .field("MM", &L::MM)
        .field("Camera_Anim", &L::Camera_Anim)
        .field("prev_lang", &L::prev_lang)
        .field("current_lang", &L::current_lang)
        .field("mydefaulat", &L::mydefaulat)
        .method("set_System_Language", &L::set_System_Language)
        .method("check_Selected_Language", &L::check_Selected_Language)
        .method("Change_Lang", &L::Change_Lang)
        .method("set_Language", &L::set_Language)
        .method("onValueChanged", &L::onValueChanged)
        .method("back", &L::back);
  });
  using T = tittle_Change_Sprite;
  sc::register_component<T>("tittle_Change_Sprite", [](sc::TypeBuilder<T>& b) {
    b.field("Tittle_Image", &T::Tittle_Image).field("tittle_Sprites", &T::tittle_Sprites);
  });
}

}  // namespace game
