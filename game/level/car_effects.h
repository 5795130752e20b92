#pragma once
// What a player car shows and sounds like as it drives, apart from how it drives: the engine's
// note following the revs, tyres squealing in a slide, the wind at speed, dust and skid marks
// from the rear wheels, and a sparkle where a pick-up is taken.
//
// It sits on the car's root beside its Vehicle_Controller and finds its pieces among the car's
// children by name: "Engine_Rev_0" ... (engine loops recorded at rising revs, crossfaded),
// "Tyre_Squeal" and "Wind" (loops), "Dust" (a particle emitter), "Skid_L" and "Skid_R" (trail
// marks, kept under the rear wheels "Wheel_2" and "Wheel_3"). Missing pieces are simply not used.
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace sc {
class AudioSource;
class ParticleEmitter;
class TrailMarks;
class Rigidbody;
}  // namespace sc

namespace game {

class Vehicle_Controller;

class Car_Effects : public sc::Component {
 public:
  float gears = 5;                 // the revs climb and drop this many times up to top speed
  float slide_speed = 1.5f;        // m/s sideways before the tyres begin to squeal
  float full_slide_speed = 6;      // m/s sideways at a full squeal
  float wind_full_kmh = 170;       // the wind is at its loudest here
  float dust_rate = 45;            // puffs a second in a full slide
  std::string sparkle = "Sparkle"; // prefab shown where a coin, multiplier or fuel can is taken

  // How hard the car slides, 0 to 1 (sideways, or braking and handbraking at speed).
  float slide() const { return slide_; }
  // The engine's revs, 0 (idle) to 1 (the top of a gear).
  float revs() const { return revs_; }
  // The revs for a forward speed (m/s) out of the top speed and a throttle from -1 to 1.
  float revs_for(float speed, float top_speed, float throttle) const;

  void start() override;
  void late_update() override;
  void on_disable() override;
  void on_trigger_enter(sc::Collider& other) override;

 private:
  void set_loops(bool on);

  sc::Ref<sc::Rigidbody> body_;
  sc::Ref<Vehicle_Controller> car_;
  std::vector<sc::Ref<sc::AudioSource>> engine_;
  sc::Ref<sc::AudioSource> squeal_, wind_;
  sc::Ref<sc::ParticleEmitter> dust_;
  std::vector<sc::Ref<sc::TrailMarks>> skids_;
  std::vector<sc::Ref<sc::Object>> rear_wheels_;  // "Wheel_2", "Wheel_3": where the marks are laid
  float slide_ = 0, revs_ = 0;
};

void register_car_effects();

}  // namespace game
