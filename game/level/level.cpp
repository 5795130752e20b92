/*
 * Gathers the registration of the level-play components behind one call, so start-up code needs to
 * know only register_level.
 */
#include "game/level/level.h"

#include "game/level/barrel.h"
#include "game/level/car_effects.h"
#include "game/level/drive_controls.h"
#include "game/level/gameplay_panels.h"
#include "game/level/hud.h"
#include "game/level/level_meta.h"
#include "game/level/passenger_controller.h"
#include "game/level/player_handler.h"
#include "game/level/replay_viewer.h"
#include "game/level/run_recorder.h"
#include "game/level/scene_organiser.h"
#include "game/level/traffic.h"
#include "game/level/subtitles.h"
#include "game/level/vehicle_controller.h"
#include "game/level/vortel.h"

namespace game {
// A new component type in a group already listed belongs in that group's own function, as
// GPButtonsHandler does in register_gameplay_panels; only a new group needs a line here.
void register_level() {
  register_level_meta();
  register_scene_organiser();
  register_vortel();
  register_player_handler();
  register_passenger_controller();
  register_gameplay_panels();
  register_vehicle();
  register_drive_controls();
  register_traffic();
  register_barrels();
  register_car_effects();
  register_hud();
  register_run_recorder();
  register_replay_viewer();
  register_subtitles();
}
}  // namespace game
