#pragma once
// The language screen's handler (the seven entries, the default row, the saved choice) and the
// title picture that follows the saved language.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/graphics.h"

namespace game {

class Language_Handler : public sc::Component {
 public:
  sc::Ref<sc::Object> dropdown;  // wired, unused
  sc::Ref<sc::Label> ref_Default_language_Text;
  sc::Ref<sc::Image> ref_Default_Language_img;
  // One entry a language, in table order: an image (its background) and, as first child, the
  // language's name label.
  std::vector<sc::Ref<sc::Object>> ref_languages;
  std::vector<std::string> flag_sprites;
  std::string normal_Sprite;
  std::string selected_Sprite;
  sc::Ref<sc::Object> MM;           // wired, unused
  sc::Ref<sc::Object> Camera_Anim;  // wired, unused
  int prev_lang = 0;
  int current_lang = 0;
  int mydefaulat = 0;  // counts Change_Lang calls; nothing reads it

  // Creation: registers in the game controller; applies the Chinese default only when no valid
  // language is saved yet (a saved choice is never overwritten).
  void awake() override;
  // Re-applies the saved language.
  void start() override;

  // Applies and saves Chinese, the default language, and shows it on the default row.
  void set_System_Language();
  // Selects the saved language (English when none of the seven is saved).
  void check_Selected_Language();
  // Selects, applies and saves the language at that table index, with the button click.
  void Change_Lang(int Lang_index);
  // "Language" (an index nothing else reads).
  void set_Language(int language_Index);
  int get_Language() const;
  void onValueChanged() {}
  void back() {}

 private:
  void show_default_row();
  void mark_entry(int index, bool selected);
};

class tittle_Change_Sprite : public sc::Component {
 public:
  sc::Ref<sc::Image> Tittle_Image;
  // In table order, one a language.
  std::vector<std::string> tittle_Sprites;

  // Shows the title of the saved language (picture 0 when none of the seven is saved).
  void on_enable() override;
};

void register_language_handler();

}  // namespace game
