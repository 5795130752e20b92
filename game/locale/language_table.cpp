/*
 * Matches the name saved under "setlanguage" against the table by exact comparison, giving -1 when
 * none fits.
 */
#include "game/locale/language_table.h"

#include "engine/store/prefs.h"

namespace game {

int language_index(std::string_view saved_name) {
  for (const Language& l : kLanguageTable)
    if (l.saved_name == saved_name) return l.index;
  return -1;
}

int saved_language_index() { return language_index(sc::prefs::get_string("setlanguage")); }

}  // namespace game
