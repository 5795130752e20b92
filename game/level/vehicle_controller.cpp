#include "game/level/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/physics/physics.h"
#include "engine/physics/vehicle.h"
#include "engine/store/prefs.h"
#include "game/core/accessibility.h"
#include "game/core/game_controller.h"
#include "game/level/car_events.h"
#include "game/level/gp_buttons_handler.h"
#include "game/level/one_thumb.h"

namespace game {

namespace {
constexpr float kDeg = 3.14159265f / 180.f;
// Below this forward speed (m/s) the car counts as standing: the brake pedal becomes reverse.
constexpr float kStanding = 0.8f;

// Full force up to 70 % of the limit, then down to nothing at the limit.
float power_left(float speed, float limit) {
  if (limit <= 0) return 0;
  return std::clamp((limit - speed) / (0.3f * limit), 0.f, 1.f);
}
}  // namespace

Vehicle_Controller::Vehicle_Controller() = default;
Vehicle_Controller::~Vehicle_Controller() = default;

DriveCommand Vehicle_Controller::command(float throttle, float steer, float brake, bool handbrake,
                                         float v) const {
  throttle = std::clamp(throttle, -1.f, 1.f);
  steer = std::clamp(steer, -1.f, 1.f);
  brake = std::clamp(brake, 0.f, 1.f);
  const float vmax = max_speed_kmh / 3.6f, vrev = max_reverse_kmh / 3.6f;
  const float ahead = std::max(throttle, 0.f);
  const float back = std::max(-throttle, brake);  // pedal or stick backwards
  DriveCommand c;
  if (v > kStanding) {
    // Rolling forward: backwards means brake; the brake pedal beats the throttle.
    if (back > 0) c.brake = back * brake_force;
    else c.engine = ahead * engine_force * power_left(v, vmax);
  } else if (v < -kStanding) {
    // Rolling backwards: forward throttle brakes first, then drives once the car stands.
    if (ahead > 0) c.brake = ahead * brake_force;
    else if (back > 0) c.engine = -back * reverse_force * power_left(-v, vrev);
  } else if (ahead > 0 && ahead >= back) {
    c.engine = ahead * engine_force * power_left(v, vmax);
  } else if (back > 0) {
    c.engine = -back * reverse_force * power_left(-v, vrev);
  }
  if (c.engine == 0 && c.brake == 0) c.brake = rolling_resistance;
  if (handbrake) {
    c.engine = 0;
    c.rear_brake = handbrake_force;
  }
  const float fast = std::clamp(std::fabs(v) / std::max(vmax, 1.f), 0.f, 1.f);
  const float lock = steer_angle + (steer_angle_fast - steer_angle) * fast;
  c.steer = steer * lock * kDeg;
  return c;
}

float Vehicle_Controller::steering_input(float steer_axis, float tilt, bool tilt_mode, float sensitivity) {
  float s = steer_axis;
  // Tilting steers too, but keys and pads are never shut out: the stronger of the two wins.
  if (tilt_mode && std::fabs(tilt) > std::fabs(s)) s = tilt;
  const float scale = std::clamp(sensitivity, 0.05f, 1.f) / 0.5f;  // 0.5 is the normal feel
  return std::clamp(s * scale, -1.f, 1.f);
}

void Vehicle_Controller::build() {
  if (vehicle_) return;
  auto* rb = object()->get_component<sc::Rigidbody>();
  if (!rb) return;
  body_ = rb;
  vehicle_ = std::make_unique<sc::VehicleBody>(*rb);
  const float x = track_width * 0.5f, z = wheel_base * 0.5f;
  // Front left, front right, rear left, rear right.
  const sc::Vec3 mounts[4] = {{-x, wheel_height, z}, {x, wheel_height, z}, {-x, wheel_height, -z}, {x, wheel_height, -z}};
  for (int i = 0; i < 4; ++i) vehicle_->add_wheel(mounts[i], wheel_radius, suspension_rest, i < 2);
  vehicle_->set_suspension_stiffness(suspension_stiffness);
  vehicle_->set_suspension_damping(suspension_damping);
  vehicle_->set_suspension_compression(suspension_compression);
  vehicle_->set_friction_slip(grip);
  vehicle_->set_roll_influence(roll_influence);
  vehicle_->set_max_suspension_travel(suspension_rest);
  vehicle_->set_max_suspension_force(rb->mass * 60);
  wheel_meshes_.clear();
  for (int i = 0; i < 4; ++i) wheel_meshes_.push_back(object()->find_child("Wheel_" + std::to_string(i)));
  if (sc::Object* t = object()->find_child("Taillamps")) tail_lamps_ = t->get_component<sc::MeshRenderer>();
}

void Vehicle_Controller::start() {
  sensitivity_ = sc::prefs::get_float("Rotation_Sensitivity", 0.5f);
  one_thumb_ = one_thumb();
  build();
}

void Vehicle_Controller::on_enable() {
  if (started()) {
    sensitivity_ = sc::prefs::get_float("Rotation_Sensitivity", 0.5f);
    one_thumb_ = one_thumb();
  }
}

void Vehicle_Controller::on_disable() {}

float Vehicle_Controller::forward_speed() const { return vehicle_ ? vehicle_->forward_speed() : 0.f; }

int Vehicle_Controller::wheels_on_ground() const {
  if (!vehicle_) return 0;
  int n = 0;
  for (int i = 0; i < vehicle_->wheel_count(); ++i) n += vehicle_->wheel_on_ground(i) ? 1 : 0;
  return n;
}

void Vehicle_Controller::fixed_update() {
  sc::Rigidbody* rb = body_.get();
  if (!vehicle_ || !rb) return;
  if (rb->is_kinematic()) {  // held for the countdown
    steer_now_ = 0;
    braking_ = false;
    applied_ = {};
    for (int i = 0; i < 4; ++i) {
      vehicle_->set_engine_force(i, 0);
      vehicle_->set_steering(i, 0);
    }
    return;
  }
  const float dt = sc::world().fixed_delta_time();
  const sc::Input& in = sc::world().input();
  const float steer = steering_input(in.steer, in.tilt, GPButtonsHandler::istilt, sensitivity_);
  const float v = vehicle_->forward_speed();
  float throttle = in.throttle, brake = in.brake;
  if (one_thumb_) {
    bool stop = false;
    const float d = one_thumb_target(*object(), &stop);
    const Pedals p = one_thumb_pedals({throttle, brake}, v, d, stop);
    throttle = p.throttle;
    brake = p.brake;
  }
  DriveCommand c = command(throttle, steer, brake, in.handbrake, v);
  applied_ = {throttle, steer, brake, in.handbrake};
  braking_ = c.brake > rolling_resistance || c.rear_brake > 0;

  // The wheels swing toward the asked angle instead of jumping (keys give only -1, 0 and 1).
  const float max_step = steer_rate * steer_angle * kDeg * dt;
  steer_now_ += std::clamp(c.steer - steer_now_, -max_step, max_step);
  for (int i = 0; i < 4; ++i) {
    const bool front = i < 2;
    const bool driven = drive == 2 || (drive == 0) == front;
    const int driven_count = drive == 2 ? 4 : 2;
    vehicle_->set_engine_force(i, driven ? c.engine * 4.f / driven_count : 0.f);
    vehicle_->set_brake(i, c.brake + (front ? 0.f : c.rear_brake));
    vehicle_->set_steering(i, front ? steer_now_ : 0.f);
  }
  vehicle_->set_friction_slip(in.handbrake ? handbrake_grip : grip);

  const int grounded = wheels_on_ground();
  const sc::Vec3 up = transform().up();
  if (grounded >= 2) {
    // Pressing the car onto the track keeps it on thin pieces and over crests at speed.
    rb->add_force(-up * (downforce * v * v));
  } else if (grounded == 0) {
    // In the air: lose some spin and turn gently back toward level, so landings are on wheels.
    sc::Vec3 w = rb->angular_velocity();
    const sc::Vec3 level_axis = glm::cross(up, sc::Vec3(0, 1, 0));
    const float keep = std::max(0.f, 1.f - air_spin_damping * dt);
    sc::Vec3 yaw = sc::Vec3(0, w.y, 0);
    w = (w - yaw) * keep + yaw + level_axis * (air_level_rate * dt);
    rb->set_angular_velocity(w);
  }
}

void Vehicle_Controller::late_update() {
  if (!vehicle_) return;
  for (int i = 0; i < static_cast<int>(wheel_meshes_.size()); ++i) {
    sc::Object* w = wheel_meshes_[i].get();
    if (!w) continue;
    sc::WheelPose p = vehicle_->wheel_world_transform(i);
    w->transform.set_position_rotation(p.position, p.rotation);
  }
  if (auto* lamps = tail_lamps_.get()) lamps->set_material(braking_ ? "Car_Brakelamp" : "Car_Taillamp");
}

void Vehicle_Controller::on_collision_enter(const sc::Collision& c) {
  // The contact impulse of the first touching step says little about a fast hit (continuous
  // collision stops the car over several steps), so the hit is judged by the closing speed: the
  // force that stops this car's mass from that speed within one physics step.
  const sc::Rigidbody* rb = body_.get();
  const float n = glm::length(c.normal);
  const float closing = n > 0.5f ? std::fabs(glm::dot(c.relative_velocity, c.normal / n)) : glm::length(c.relative_velocity);
  const float mass = rb ? rb->mass : 1.f;
  const float force = std::max(c.impulse, mass * closing) / sc::world().fixed_delta_time();
  if (force < min_collision_force) return;
  ++crashes_;
  if (auto* src = object()->get_component<sc::AudioSource>()) src->play_one_shot(crash_clip);
  sc::rumble(0.8f, 0.25f);  // a gamepad that can shake does; elsewhere nothing happens
  Vehicle_Camera::shake_all(0.35f, 0.4f);
  on_car_crash(object());
}

// ---------------------------------------------------------------- camera

namespace {
std::vector<Vehicle_Camera*>& cameras() {
  static std::vector<Vehicle_Camera*> list;
  return list;
}
}  // namespace

void Vehicle_Camera::on_enable() { cameras().push_back(this); }
void Vehicle_Camera::on_disable() { std::erase(cameras(), this); }

void Vehicle_Camera::shake(float metres, float seconds) {
  if (sc::reduced_motion()) return;  // the player asked for a steady view
  shake_metres_ = std::max(shake_metres_ * shake_left_ / std::max(shake_length_, 1e-3f), metres);
  shake_left_ = shake_length_ = seconds;
}

void Vehicle_Camera::shake_all(float metres, float seconds) {
  for (Vehicle_Camera* c : cameras()) c->shake(metres, seconds);
}

void Vehicle_Camera::awake() {
  const int i = Game_Controller::Instance()->active_Car_no;
  if (i >= 0 && i < static_cast<int>(cars.size())) target_ = cars[i].get();
}

void Vehicle_Camera::snap() {
  placed_ = false;
  late_update();
}

void Vehicle_Camera::late_update() {
  sc::Object* car = target_.get();
  if (!car || !car->active_in_hierarchy()) return;
  // Real time, so the camera stays smooth in slow motion.
  const float dt = sc::world().unscaled_delta_time();
  // Follow the car where it is drawn (between physics steps), so it does not shake in the view.
  sc::PhysicsSystem* physics = sc::PhysicsSystem::current();
  const sc::Vec3 at = physics ? physics->drawn_position(car) : car->transform.position();
  sc::Vec3 fwd = car->transform.forward();
  fwd.y = 0;
  if (glm::length(fwd) > 0.1f) {
    fwd = glm::normalize(fwd);
    heading_ = placed_ ? glm::normalize(heading_ + (fwd - heading_) * (1 - std::exp(-turn_speed * dt))) : fwd;
    if (!std::isfinite(heading_.x)) heading_ = fwd;
  }
  const sc::Vec3 want = at - heading_ * distance + sc::Vec3(0, height, 0);
  sc::Vec3 pos = placed_ ? transform().position() + (want - transform().position()) * (1 - std::exp(-follow_speed * dt)) : want;
  transform().set_position(pos);
  transform().look_at(at + sc::Vec3(0, look_height, 0));
  placed_ = true;
  if (shake_left_ > 0) {
    // A short jolt that dies away: the view is moved, not the camera's place, so following
    // picks up again where it was.
    shake_left_ = std::max(0.f, shake_left_ - dt);
    shake_time_ += dt;
    const float a = shake_metres_ * shake_left_ / std::max(shake_length_, 1e-3f);
    const sc::Vec3 jolt(std::sin(shake_time_ * 61.f) * a, std::sin(shake_time_ * 47.f + 1.3f) * a * 0.7f,
                        std::sin(shake_time_ * 53.f + 2.1f) * a * 0.3f);
    transform().set_position(pos + transform().rotation() * jolt);
  }
}

void register_vehicle() {
  sc::register_component<Vehicle_Controller>("Vehicle_Controller", [](sc::TypeBuilder<Vehicle_Controller>& b) {
    using V = Vehicle_Controller;
    b.field("engine_force", &V::engine_force)
        .field("reverse_force", &V::reverse_force)
        .field("brake_force", &V::brake_force)
        .field("handbrake_force", &V::handbrake_force)
        .field("max_speed_kmh", &V::max_speed_kmh)
        .field("max_reverse_kmh", &V::max_reverse_kmh)
        .field("steer_angle", &V::steer_angle)
        .field("steer_angle_fast", &V::steer_angle_fast)
        .field("steer_rate", &V::steer_rate)
        .field("grip", &V::grip)
        .field("handbrake_grip", &V::handbrake_grip)
        .field("drive", &V::drive)
        .field("wheel_radius", &V::wheel_radius)
        .field("wheel_base", &V::wheel_base)
        .field("track_width", &V::track_width)
        .field("wheel_height", &V::wheel_height)
        .field("suspension_rest", &V::suspension_rest)
        .field("suspension_stiffness", &V::suspension_stiffness)
        .field("suspension_damping", &V::suspension_damping)
        .field("suspension_compression", &V::suspension_compression)
        .field("roll_influence", &V::roll_influence)
        .field("downforce", &V::downforce)
        .field("air_level_rate", &V::air_level_rate)
        .field("air_spin_damping", &V::air_spin_damping)
        .field("rolling_resistance", &V::rolling_resistance)
        .field("min_collision_force", &V::min_collision_force)
        .field("crash_clip", &V::crash_clip);
  });
  sc::register_component<Vehicle_Camera>("Vehicle_Camera", [](sc::TypeBuilder<Vehicle_Camera>& b) {
    b.field("cars", &Vehicle_Camera::cars)
        .field("distance", &Vehicle_Camera::distance)
        .field("height", &Vehicle_Camera::height)
        .field("look_height", &Vehicle_Camera::look_height)
        .field("follow_speed", &Vehicle_Camera::follow_speed)
        .field("turn_speed", &Vehicle_Camera::turn_speed)
        .method("snap", &Vehicle_Camera::snap);
  });
}

}  // namespace game
