#pragma once
// The town's moving things besides the player car: traffic and pedestrians on waypoint paths
// that stop for 5 s when the player car runs into them, and animals that chase once the player
// comes near.
//
// Animals, for any level that wants them: an object with a NavAgent (engine/nav) and an
// Animal_Enemy_Handler, and somewhere an Enemy_Near_Trigger whose trigger collider sets the
// handler's flag while a collider tagged "Player" is inside it: a child of the animal, so the
// chase lasts while the player stays within reach of it, or a static trigger round the animal's
// post (cheaper: it is not tested against the static world), with `return_home` sending the
// animal back when the player has gone. The handler sends the agent to its Enemy_Destination every
// frame while the flag is set: an object wired in the scene, or, with the trigger's
// `chase_entrant`, whatever set the trigger off. Speed, reach and stopping distance are the
// agent's and the trigger collider's fields.
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace sc {
class Collider;
struct Collision;
class PathFollower;
}  // namespace sc

namespace game {

// What traffic and pedestrians share: a hit by the player car pauses the path follower on the
// same object for 5 s of game time; hits during the stop are ignored.
class Path_Stopper : public sc::Component {
 public:
  bool can_Stop = true;  // true while driving; false during the stop after a hit

  void on_collision_enter(const sc::Collision& c) override;
  // Drives on: can_Stop again and the path follower resumed.
  void startMove();

 protected:
  sc::PathFollower* follower() const;
};

class Traffic_AI : public Path_Stopper {
 public:
  std::vector<sc::Ref<sc::Object>> tyres;  // wheel models, turned while driving

  void update() override;
};

class Man_AI : public Path_Stopper {};

class Animal_Enemy_Handler : public sc::Component {
 public:
  bool isEnemy_Near_to_Player = false;
  sc::Ref<sc::Object> Enemy_Destination;

  void start() override;
  void update() override;
};

// Sets an animal's chase flag while a collider with `player_tag` is inside this object's trigger.
class Enemy_Near_Trigger : public sc::Component {
 public:
  // The animal whose flag it sets; when not wired, the one on this object or the nearest above.
  sc::Ref<Animal_Enemy_Handler> ref_animal;
  std::string player_tag = "Player";
  // The animal chases what set the trigger off (its rigid body's object) rather than the
  // destination wired in the scene.
  bool chase_entrant = true;
  // Once the player has left, the animal goes back to where it stood when this trigger started.
  bool return_home = false;

  void start() override;
  void on_trigger_enter(sc::Collider& other) override;
  void on_trigger_exit(sc::Collider& other) override;
  void on_disable() override;

 private:
  Animal_Enemy_Handler* animal();
  int inside_ = 0;
  sc::Vec3 home_{0};  // the player's colliders inside (a car has more than one)
};

void register_traffic();

}  // namespace game
