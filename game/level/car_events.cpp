/*
 * Ends the level as wrecked when a hard crash finds the car's health used up; a null car or one
 * without a Player_Handler is ignored.
 */
#include "game/level/car_events.h"

#include "engine/core/object.h"
#include "game/core/game_controller.h"
#include "game/level/player_handler.h"
#include "game/level/scene_organiser.h"

namespace game {

void on_car_crash(sc::Object* car) {
  Player_Handler* ph = car ? car->get_component<Player_Handler>() : nullptr;
  if (!ph || ph->health_Bar_value > 0) return;
  if (Scene_Organiser* so = Game_Controller::Instance()->ref_Scene_Organiser.get()) so->fail(FailReason::kWrecked);
}

}  // namespace game
