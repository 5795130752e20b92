#pragma once
// The player cars' driving: an arcade-real controller on the engine's raycast vehicle, and the
// chase camera that follows the car the garage chose.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/components.h"

namespace sc {
class VehicleBody;
class AudioSource;
class MeshRenderer;
struct Collision;
}  // namespace sc

namespace game {

// What the controller asks of the wheels in one physics step, worked out from the player's
// controls and the car's speed alone (no physics), so the rules can be tested on their own.
struct DriveCommand {
  float engine = 0;       // newtons on each driven wheel, negative backwards
  float brake = 0;        // brake on every wheel
  float rear_brake = 0;   // extra brake on the rear wheels (handbrake)
  float steer = 0;        // front wheel angle, radians, positive to the right
};

// Drives one car. Sits on the car's root object beside its dynamic Rigidbody; the wheels are made
// from the fields when the car first runs. (Its sounds and marks are Car_Effects'.) While the body is kinematic (the start countdown) the
// car does nothing. Wheel meshes are the children "Wheel_0" .. "Wheel_3" (front left, front
// right, rear left, rear right) when present.
class Vehicle_Controller : public sc::Component {
 public:
  // Feel.
  float engine_force = 3000;      // newtons per driven wheel at full throttle from standstill
  float reverse_force = 1500;     // newtons per driven wheel backwards
  float brake_force = 60;         // wheel brake at full pedal
  float handbrake_force = 120;    // rear wheel brake with the handbrake
  float max_speed_kmh = 140;      // the engine gives nothing above this
  float max_reverse_kmh = 30;
  float steer_angle = 32;         // degrees of front-wheel lock at walking pace
  float steer_angle_fast = 8;     // degrees of lock at top speed
  float steer_rate = 4;           // how fast the wheels reach the asked angle, full locks a second
  float grip = 2.2f;              // tyre friction slip
  float handbrake_grip = 0.9f;    // rear friction slip while the handbrake is held
  int drive = 2;                  // driven wheels: 0 front, 1 rear, 2 all
  // Shape of the wheel set, in the car object's space.
  float wheel_radius = 0.38f;
  float wheel_base = 2.6f;        // front to rear axle
  float track_width = 1.6f;       // left to right wheel
  float wheel_height = 0.55f;     // height of the suspension mount above the car's origin
  float suspension_rest = 0.45f;
  float suspension_stiffness = 28;
  float suspension_damping = 3.2f;
  float suspension_compression = 4.6f;
  float roll_influence = 0.05f;   // low keeps the car flat in turns
  // Stability.
  float downforce = 2.5f;         // newtons per (m/s)² pressing the car onto the track
  float air_level_rate = 1.6f;    // how firmly the car turns itself level in the air (1/s)
  float air_spin_damping = 1.2f;  // fraction of spin lost per second in the air
  float rolling_resistance = 1.5f;  // brake with no pedal, so a car left alone rolls to a stop
  // Crashes.
  float min_collision_force = 300000;  // newtons: mass times closing speed over one physics step
  std::string crash_clip = "crash";

  // The command for these controls at this forward speed (m/s). `throttle` and `steer` from -1
  // to 1, `brake` 0 to 1.
  DriveCommand command(float throttle, float steer, float brake, bool handbrake, float forward_speed) const;
  // The steering input after the steering mode and the saved sensitivity have been applied.
  static float steering_input(float steer_axis, float tilt, bool tilt_mode, float sensitivity);

  // Speed along the car's heading, m/s (0 before the car runs).
  float forward_speed() const;
  // The raycast vehicle (null before the car first runs).
  sc::VehicleBody* vehicle() const { return vehicle_.get(); }
  // Wheels on the ground in the last step.
  int wheels_on_ground() const;
  // Crashes heard since the car was made.
  int crash_count() const { return crashes_; }
  // The brakes (pedal or handbrake) are on in the last physics step: the tail lamps show it.
  bool braking() const { return braking_; }
  // The controls the car was driven with in the last physics step (all off while it is held).
  struct Controls {
    float throttle = 0, steer = 0, brake = 0;
    bool handbrake = false;
  };
  const Controls& applied() const { return applied_; }

  Vehicle_Controller();
  ~Vehicle_Controller() override;
  void start() override;
  void on_enable() override;
  void on_disable() override;
  void fixed_update() override;
  void late_update() override;
  void on_collision_enter(const sc::Collision& c) override;

 private:
  void build();
  sc::Ref<sc::Rigidbody> body_;
  std::unique_ptr<sc::VehicleBody> vehicle_;
  std::vector<sc::Ref<sc::Object>> wheel_meshes_;
  sc::Ref<sc::MeshRenderer> tail_lamps_;  // child "Taillamps": its material follows the brakes
  float sensitivity_ = 0.5f;
  float steer_now_ = 0;  // radians, eased toward what is asked
  int crashes_ = 0;
  bool braking_ = false;
  Controls applied_;
  bool one_thumb_ = false;  // the saved one-thumb driving, read when the car starts
};

// The level's chase camera. On creation it takes from `cars` the car at the game controller's
// `active_Car_no` and from then on stays behind and above it, looking at it.
class Vehicle_Camera : public sc::Component {
 public:
  std::vector<sc::Ref<sc::Object>> cars;
  float distance = 7;      // metres behind the car
  float height = 2.8f;     // metres above it
  float look_height = 1;   // the point looked at, above the car's origin
  float follow_speed = 6;  // 1/s: how quickly the camera closes on its place
  float turn_speed = 4;    // 1/s: how quickly it swings round behind a turning car

  // The car followed (null when the list has none at that index).
  sc::Object* target() const { return target_.get(); }
  void set_target(sc::Object* car) { target_ = car; }
  // Puts the camera at its place behind the target at once.
  void snap();
  // Jolts the view by up to `metres` for `seconds` of real time, dying away (a crash).
  void shake(float metres, float seconds);
  // The same for every chase camera that runs.
  static void shake_all(float metres, float seconds);
  bool shaking() const { return shake_left_ > 0; }

  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void late_update() override;

 private:
  sc::Ref<sc::Object> target_;
  sc::Vec3 heading_{0, 0, 1};
  bool placed_ = false;
  float shake_metres_ = 0, shake_left_ = 0, shake_length_ = 0, shake_time_ = 0;
};

// Registers Vehicle_Controller and Vehicle_Camera.
void register_vehicle();

}  // namespace game
