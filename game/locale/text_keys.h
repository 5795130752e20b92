#pragma once
// What the content check needs of the themed labels: every key they use, and the places where a
// themed label lacks the label it fills.
#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace game {

struct TextKeyUse {
  // Key -> where it is first used ("Main_Menu: MainMenu_Screen/Play").
  std::map<std::string, std::string> keys;
  // "Main_Menu: Top_Bar/Back: a Buttons_Handler needs its caption label on its first child".
  std::vector<std::string> errors;
};

// A component that shows texts by key from code (a failure's reason, a hint, names held in its
// data) names those keys, so the content check looks for them in every language as it does for
// the keys of the themed labels.
class Text_Key_User {
 public:
  virtual ~Text_Key_User() = default;
  virtual void used_text_keys(std::vector<std::string>& out) const = 0;
};

// Adds the keys of every themed label and Text_Key_User at or below the roots; `source` names the scene or prefab.
void collect_text_keys(const std::string& source, const std::vector<sc::Object*>& roots, TextKeyUse& out);

// The language codes the game switches to, in table order.
std::vector<std::string> language_codes();

}  // namespace game
