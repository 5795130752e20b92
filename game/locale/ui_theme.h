#pragma once
// The theme holder: the theme's fonts and button backgrounds, and the broadcast through which a
// language change reaches every enabled themed text and button at once.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"

namespace game {

class UI_Theme : public sc::Component {
 public:
  sc::Ref<sc::Label> ref_text;             // wired, unused
  std::vector<std::string> ref_Text_Font;  // font family names, by font id
  std::vector<std::string> ref_bg_Sprite;  // button pictures, by background id
  // The live theme holder; unset until the first one is created.
  static inline sc::Ref<UI_Theme> instance;

  // The text refresh broadcast: each enabled themed text and button is subscribed.
  static sc::Event<>& ref_Language_UI_Theme();
  // Calls every subscriber in subscription order; with none it does nothing.
  static void ref_updateAllText();

  // A second holder removes its whole object; the first becomes `instance` and is kept across
  // scene loads.
  void awake() override;

  // The font (background) at that id; empty outside the list.
  std::string get_Font(int font_ID) const;
  std::string get_BG(int BG_ID) const;
};

// An older holder of the same two lists that nothing reads.
class Template_Settings : public sc::Component {
 public:
  std::vector<std::string> ref_Text_Font;
  std::vector<std::string> ref_bg_Sprite;

  std::string get_Font(int font_ID) const;
  std::string get_BG(int BG_ID) const;
};

void register_ui_theme();

}  // namespace game
