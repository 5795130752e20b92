#include "game/level/driven_car.h"

#include "game/core/game_controller.h"
#include "game/level/scene_organiser.h"

namespace game {
// The car at active_Car_no of the loaded level's organiser; an organiser of an unloaded scene is
// no longer alive, so outside a level there is none.
sc::Object* driven_car() {
  Scene_Organiser* so = Game_Controller::Instance()->ref_Scene_Organiser.get();
  return so ? so->car(Game_Controller::Instance()->active_Car_no) : nullptr;
}
}  // namespace game
