#pragma once
// What the level rules do when the vehicle controller reports a hard crash of a player car.
namespace sc {
class Object;
}

namespace game {
// Called by the vehicle controller on a hit at or above its minimum collision force (after its
// crash sound): fails the level when the car's health gauge is at 0 or below.
void on_car_crash(sc::Object* car);
}  // namespace game
