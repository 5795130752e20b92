// The game's components register themselves with the engine here.
#include "game/core/game.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/gfx/gfx.h"
#include "engine/physics/components.h"
#include "engine/ui/ui.h"
#include "game/audio/sound_controller.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/core/loading_scene.h"
#include "game/core/splash_settings.h"
#include "game/host/adss.h"
#include "game/host/registration.h"
#include "game/menus/menus.h"
#include "game/level/drive_controls.h"
#include "game/level/level.h"
#include "game/level/vehicle_controller.h"

namespace game {
// Registers the engine's component groups (physics, interface, animation, audio, graphics) ahead
// of the game's own types. Each call tells the engine about one or more component types.
void register_all() {
  sc::register_physics_components();
  sc::register_ui_components();
  sc::register_anim_components();
  sc::register_audio_components();
  sc::register_gfx_components();
  register_game_controller();
  register_constants();
  register_splash_settings();
  register_loading_scene();
  // One call can cover several types: this one registers both Sound_Controller and
  // MenuMusicStarter, with the names of the fields and methods that the engine may reach.
  register_sound_controller();
  register_adss();
  register_registration();
  register_menus();
  register_level();
  register_vehicle();
  register_drive_controls();
}
}  // namespace game
