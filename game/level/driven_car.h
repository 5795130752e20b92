#pragma once
// The car the player drives in the loaded level, for tools that steer it (playtests, bots).
namespace sc {
class Object;
}

namespace game {
// The player's car of the loaded level scene (the one the level placed and switched on), or null
// outside a level.
sc::Object* driven_car();
}  // namespace game
