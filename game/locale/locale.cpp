/*
 * Runs the registrations of theme, themed labels and language screen in one call.
 */
#include "game/locale/locale.h"

#include "game/locale/language_handler.h"
#include "game/locale/themed_text.h"
#include "game/locale/ui_theme.h"

namespace game {
void register_locale() {
  register_ui_theme();
  register_themed_text();
  register_language_handler();
}
}  // namespace game
