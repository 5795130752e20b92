#pragma once
// A raycast vehicle on an object's Rigidbody: each wheel is a suspension ray cast down from its
// connection point; the chassis itself is never hit by its own rays. Frame: y up, +z forward,
// +x right. The body must stay a dynamic Rigidbody; while it is out of the world (its object
// hidden) the vehicle is out too and comes back with it.
#include <memory>
#include <vector>

#include "engine/physics/components.h"

class btRaycastVehicle;

namespace sc {

class PhysicsSystem;

// A world pose.
struct WheelPose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};

class VehicleBody {
 public:
  // A vehicle on `body`, which must be on an object in a world with a PhysicsSystem.
  explicit VehicleBody(Rigidbody& body);
  ~VehicleBody();
  VehicleBody(const VehicleBody&) = delete;

  // Adds a wheel at a point in the body object's local space; returns its index.
  int add_wheel(const Vec3& connection_point_local, float radius, float suspension_rest, bool is_front);
  int wheel_count() const { return static_cast<int>(wheels_.size()); }

  // Drive force in newtons (positive pushes forward).
  void set_engine_force(int wheel, float newtons);
  // Braking impulse per step.
  void set_brake(int wheel, float brake);
  // Steering angle in radians (positive turns toward +x, right).
  void set_steering(int wheel, float radians);
  float steering(int wheel) const;

  // Suspension and grip, for every wheel (and the ones added later).
  void set_suspension_stiffness(float k);
  void set_suspension_damping(float d);      // while extending
  void set_suspension_compression(float c);  // while compressing
  void set_friction_slip(float f);
  void set_roll_influence(float r);
  void set_max_suspension_travel(float metres);
  void set_max_suspension_force(float newtons);

  // Speed along the chassis' forward axis in km/h (negative when reversing).
  float speed_kmh() const;
  // Speed along the chassis' forward axis in m/s.
  float forward_speed() const;
  // Wheel centre and orientation (steering and spin included).
  WheelPose wheel_world_transform(int i) const;
  // Whether the wheel's ray touches the ground.
  bool wheel_on_ground(int i) const;
  Rigidbody* body() const { return body_.get(); }

 private:
  friend class PhysicsSystem;
  friend struct physics_detail::Impl;
  struct Wheel {
    Vec3 connection;
    float radius, rest;
    bool front;
    float engine = 0, brake = 0, steering = 0;
  };
  struct Tuning {
    float stiffness = 20, damping = 2.3f, compression = 4.4f, friction = 10.5f, roll = 0.1f;
    float travel = 0.5f, max_force = 20000;
  };
  struct Caster;
  void bind();    // builds the simulation vehicle once the body is in the world
  void unbind();  // takes it out before the body goes
  void apply_tuning();
  bool bound() const { return vehicle_ != nullptr; }

  Ref<Rigidbody> body_;
  PhysicsSystem* system_ = nullptr;
  std::vector<Wheel> wheels_;
  Tuning tuning_;
  std::unique_ptr<Caster> caster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
};

}  // namespace sc
