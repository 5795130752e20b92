#pragma once
// A taxi passenger: waits facing the car, boards when it comes within 2 units, and on delivery
// pays its bonus time and cash once, gets out at the drop point and walks away.
#include <string>

#include "engine/core/object.h"

namespace game {

class Player_Handler;

class Passenger_Controller : public sc::Component {
 public:
  sc::Ref<sc::Object> ref_self_Starting_POS;
  sc::Ref<sc::Object> ref_self_Dest_POS;
  float ref_self_Bonus = 0;
  bool ref_passenger_picked = false;
  int ref_self_Reward_Cash = 0;
  sc::Ref<sc::Object> ref_player;
  sc::Ref<sc::Object> ref_passenger_skin;
  sc::Ref<sc::Object> Passenger_out_position;
  std::string lets_Go_sound;  // clip names
  std::string thankyou_sound;
  std::string money_Collect_sound;
  bool reached_passenger = false;
  float near_to_car = 0;
  // Filled from active_Car_no: the passenger follows the car that is actually driven.
  int seleted_Car = 0;

  void awake() override;
  void update() override;

  // Hides the passenger's body once it sits in the car.
  void activefalsepassenger();
  // Moves the passenger to its exit point.
  void goAway();

 private:
  Player_Handler* handler() const;
  void find_car();
  void board(Player_Handler* ph);
  void deliver(Player_Handler* ph);
};

// Shows the first hidden, not yet delivered passenger below the level object that holds
// `delivered` (hierarchy order); returns it, or null when there is none.
Passenger_Controller* show_next_passenger(Passenger_Controller* delivered);

void register_passenger_controller();

}  // namespace game
