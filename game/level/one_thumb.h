#pragma once
// One-thumb driving: the car accelerates by itself and the player only steers. So that the
// zones a level is finished in can still be stood in, the car slows down on its own as it comes
// to the one that counts (the parking once every fare is paid, the destination of the passenger
// on board) and stands in it until its count is done; it also slows past a waiting passenger, so
// steering close enough lets them board. The player's own brake and reverse still act.
#include "engine/base/math.h"

namespace sc {
class Object;
}

namespace game {

struct Pedals {
  float throttle = 0;  // -1 to 1
  float brake = 0;     // 0 to 1
};

// The pedals for a car at `forward_speed` (m/s) whose player gives `player`: full throttle, or
// the braking curve down to a stop at the zone that counts. `target_distance` < 0 when there is
// none; `stop` false for a place to pass slowly rather than stop at.
Pedals one_thumb_pedals(Pedals player, float forward_speed, float target_distance, bool stop);

// What the car drives to in one-thumb mode on this level: its distance along the ground (< 0:
// nothing) and whether the car is to stop there. The search through the level runs a few times a
// second.
float one_thumb_target(const sc::Object& car, bool* stop);

}  // namespace game
