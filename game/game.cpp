// The game's top: each folder registers its own components, and this is the one place that
// knows them all.
#include "game/game.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/combat/projectiles.h"
#include "engine/gfx/gfx.h"
#include "engine/nav/navmesh.h"
#include "engine/physics/components.h"
#include "engine/ui/ui.h"
#include "game/audio/audio.h"
#include "game/core/core.h"
#include "game/environment/environment.h"
#include "game/host/host.h"
#include "game/hunt/hunt.h"
#include "game/level/level.h"
#include "game/locale/locale.h"
#include "game/menus/menus.h"
#include "game/radar/radar.h"

namespace game {
void register_all() {
  sc::register_physics_components();
  sc::register_ui_components();
  sc::register_anim_components();
  sc::register_audio_components();
  sc::register_gfx_components();
  sc::register_combat_components();
  sc::register_nav_components();
  register_core();
  register_audio();
  register_host();
  register_menus();
  register_locale();
  register_level();
  register_hunt();
  register_environment();
  register_radar();
}
}  // namespace game
