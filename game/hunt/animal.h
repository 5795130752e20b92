#pragma once
// The hunted animals. Each one roams about its home; a carnivore runs at the car once the car
// comes within its sight (its Enemy_Near_Trigger) and bites while it touches it; a grazer that is
// shot runs away, and a big one that is shot turns on the car. Its hit points are the Damageable
// on the same object; a dead animal falls over and lies still.
//
// How an animal gets from place to place sits behind Animal_Movement, one small interface. The
// one the hunt uses, Animal_Navigator, walks it over the level's navigation mesh with its
// NavAgent, round trees, rocks and the other animals, and follows through the animal's
// Animal_Enemy_Handler.
#include <string>
#include <vector>

#include "engine/combat/damage.h"
#include "engine/core/object.h"
#include "engine/nav/navmesh.h"
#include "game/level/traffic.h"

namespace game {

// Moves an animal; implemented by a component on the animal's object.
class Animal_Movement {
 public:
  virtual ~Animal_Movement() = default;
  // Heads for a point at `speed` m/s, turning to face the way it goes.
  virtual void move_to(const sc::Vec3& point, float speed) = 0;
  // Keeps heading for a moving object, wherever it goes, until told otherwise.
  virtual void follow(sc::Object* target, float speed) = 0;
  // Stands where it is.
  virtual void halt() = 0;
  // Stands, or has come within reach of the point it was sent to; a follow ended by someone else
  // counts too.
  virtual bool arrived() const = 0;
  // Metres a second it moves now.
  virtual float current_speed() const = 0;
  // Lets go of the animal for good (it is dead: the physics world moves its body from now on).
  virtual void let_go() {}
};

// Animal_Movement on the level's navigation mesh: the NavAgent on the same object walks the
// animal, and a follow is the Animal_Enemy_Handler's (its Enemy_Destination and flag), so a
// chase started by the animal's Enemy_Near_Trigger and one started here are the same chase.
// A follower stops short of its target's body instead of pushing into it.
class Animal_Navigator : public sc::Component, public Animal_Movement {
 public:
  float arrive_Distance = 1.5f;  // a point counts as reached this near (metres, over the ground)
  float follow_Gap = 0.4f;       // a follower stands this far from its target's solid body
  // Standing this long short of the point counts as having arrived: the point lay off the mesh
  // (in a tree, beyond the fence) or others stand on it.
  float stall_Seconds = 1;

  void move_to(const sc::Vec3& point, float speed) override;
  void follow(sc::Object* target, float speed) override;
  void halt() override;
  bool arrived() const override;
  float current_speed() const override;
  void let_go() override;

  void awake() override;
  void update() override;

 private:
  sc::NavAgent* agent() const { return agent_.get(); }
  sc::Ref<sc::NavAgent> agent_;
  sc::Ref<Animal_Enemy_Handler> handler_;
  bool moving_ = false;     // sent to a point, not yet there
  bool following_ = false;  // following through the handler
  sc::Vec3 goal_{0};
  float still_ = 0;         // seconds it has stood while moving_
};

class Hunt_Animal : public sc::Component {
 public:
  enum State { kRoam = 0, kChase = 1, kFlee = 2, kDead = 3 };

  std::string species;
  bool carnivore = false;       // hunts the car when it comes near
  bool angry_When_Hit = false;  // a grazer that charges when it is shot
  bool is_target = true;        // counts for the level's completion
  float walk_Speed = 2.5f;
  float run_Speed = 8;
  float roam_Radius = 25;       // about where it stood at the start
  // A carnivore notices the car through its Enemy_Near_Trigger (its reach is the trigger's) and
  // loses it this far away.
  float give_Up_Range = 70;
  float attack_Range = 1;       // gap between its body and the car at which it bites
  float attack_Damage = 8;      // percent of the car's health a bite takes
  float attack_Interval = 1.2f;
  float flee_Time = 6;
  std::vector<sc::Ref<sc::Object>> ref_legs;  // swing while it walks
  std::string attack_Clip;
  std::string hurt_Clip;
  std::string death_Clip;

  State state() const { return state_; }
  bool dead() const { return state_ == kDead; }
  // Bites landed on the car so far.
  int bites() const { return bites_; }

  void awake() override;
  void start() override;
  void on_destroy() override;
  void update() override;

 private:
  void on_hit(const sc::DamageEvent& e);
  void roam();
  void chase();
  void flee();
  void die(const sc::DamageEvent& e);
  void bite_if_touching(float dt);
  void swing_legs(float dt);
  void play(const std::string& clip);
  sc::Object* car() const;
  float gap_to_car(sc::Object* car) const;

  Animal_Movement* mover_ = nullptr;
  sc::Ref<Animal_Enemy_Handler> senses_;  // told by the animal's trigger that the car is near
  sc::Ref<sc::Damageable> hp_;
  int listener_ = 0;
  State state_ = kRoam;
  sc::Vec3 home_{0};
  float pause_ = 0;        // seconds it stands before the next roam
  float flee_left_ = 0;
  float bite_wait_ = 0;
  float leg_phase_ = 0;
  bool legs_at_rest_ = false;
  int bites_ = 0;
};

void register_animals();

}  // namespace game
