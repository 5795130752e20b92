/*
 * Sets up the hunt as a whole by running the registration function of each of its parts in turn.
 */
#include "game/hunt/hunt.h"

#include "game/hunt/animal.h"
#include "game/hunt/hunt_controller.h"
#include "game/hunt/hunt_level.h"
#include "game/hunt/roof_gun.h"
#include "game/hunt/ui_controller.h"

namespace game {
void register_hunt() {
  register_ui_controller();
  register_hunt_level();
  register_roof_gun();
  register_animals();
  register_hunt_controller();
}
}  // namespace game
