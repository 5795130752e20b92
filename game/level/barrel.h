#pragma once
// Exploding barrels. A barrel in the town is lit by a hit of the player car; its fuse burns a
// moment and then shows the blast object below it, whose barelExplosion plays the explosion and
// fails the level when the player car is within the blast.
#include <string>

#include "engine/core/object.h"

namespace sc {
struct Collision;
}

namespace game {

// The blast: it acts once, as its object first becomes active.
class barelExplosion : public sc::Component {
 public:
  float damage_radius = 6;             // metres round the barrel
  std::string ref_explos = "barrelsound";  // clip played on this object's audio source

  void start() override;
};

// The barrel itself: a hit by a collider tagged "Player" lights the fuse once.
class Barrel_Fuse : public sc::Component {
 public:
  float fuse_time = 1.5f;        // seconds of game time from the hit to the blast
  sc::Ref<sc::Object> ref_fuse;  // shown while the fuse burns (sparks, smoke)
  sc::Ref<sc::Object> ref_blast; // shown at the end of the fuse: carries the barelExplosion
  sc::Ref<sc::Object> ref_model; // hidden at the blast
  float remove_after = 4;        // seconds after the blast the barrel is removed
  bool lit = false;

  void on_collision_enter(const sc::Collision& c) override;
  // Lights the fuse (once).
  void Light_Fuse();
  // The end of the fuse.
  void Explode();
};

void register_barrels();

}  // namespace game
