/*
 * Calls five register functions in turn, from the game controller to the loading scene, and holds
 * no state.
 */
#include "game/core/core.h"

#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/core/loading_scene.h"
#include "game/core/palette.h"
#include "game/core/splash_settings.h"

namespace game {
void register_core() {
  register_game_controller();
  register_constants();
  register_palette();
  register_splash_settings();
  register_loading_scene();
}
}  // namespace game
