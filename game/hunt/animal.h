#pragma once
// The hunted animals. Each one roams about its home; a carnivore that sees the car near runs at
// it and bites while it touches it; a grazer that is shot runs away, and a big one that is shot
// turns on the car. Its hit points are the Damageable on the same object; a dead animal falls
// over and lies still.
//
// How an animal gets from place to place sits behind Animal_Movement, one small interface: the
// walker here goes in straight lines over the level's flat ground; a navigation agent on the
// level's mesh can take its place without the animal's rules changing.
#include <string>
#include <vector>

#include "engine/combat/damage.h"
#include "engine/core/object.h"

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
  // Stands, or has come within reach of the point it was sent to.
  virtual bool arrived() const = 0;
  // Metres a second it moved in the last step.
  virtual float current_speed() const = 0;
};

// Straight lines over flat ground, moving a kinematic body: no obstacles are avoided.
class Animal_Walker : public sc::Component, public Animal_Movement {
 public:
  float turn_Speed = 180;    // degrees a second
  float arrive_Distance = 1.5f;

  void move_to(const sc::Vec3& point, float speed) override;
  void follow(sc::Object* target, float speed) override;
  void halt() override;
  bool arrived() const override;
  float current_speed() const override { return moved_speed_; }

  void fixed_update() override;

 private:
  sc::Vec3 goal_{0};
  sc::Ref<sc::Object> target_;
  float speed_ = 0;
  bool moving_ = false;
  float moved_speed_ = 0;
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
  float sight_Range = 35;       // a carnivore notices the car this near
  float give_Up_Range = 70;     // and loses it this far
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
  sc::Ref<sc::Damageable> hp_;
  int listener_ = 0;
  State state_ = kRoam;
  sc::Vec3 home_{0};
  float pause_ = 0;        // seconds it stands before the next roam
  float flee_left_ = 0;
  float bite_wait_ = 0;
  float leg_phase_ = 0;
  int bites_ = 0;
};

void register_animals();

}  // namespace game
