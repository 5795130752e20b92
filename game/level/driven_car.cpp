#include "game/level/driven_car.h"

namespace game {
// No level scene exists yet, so there is never a car to drive.
sc::Object* driven_car() { return nullptr; }
}  // namespace game
