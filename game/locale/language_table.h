#pragma once
// The seven languages of the interface: the position is the index of the language screen, the
// title picture and the flags; the saved name is what "setlanguage" holds; the code is what the
// localisation package switches to.
#include <array>
#include <string_view>

namespace game {

struct Language {
  int index;
  std::string_view saved_name;
  std::string_view code;
};

inline constexpr std::array<Language, 7> kLanguageTable{{
    {0, "English", "en"},
    {1, "Chinese", "zh-CN"},
    {2, "Dutch", "nl"},
    {3, "Japanese", "ja"},
    {4, "Portuguese", "pt-BR"},
    {5, "French", "fr-FR"},
    {6, "Arabic", "ar"},
}};

// The index of a saved name (exact, case kept), -1 for anything else.
int language_index(std::string_view saved_name);
// The index of the language saved under "setlanguage", -1 when none of the seven is saved.
int saved_language_index();

}  // namespace game
