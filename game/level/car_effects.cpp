/*
 * Derives a car's sounds, dust and tyre marks from its motion. start looks up the pieces once by
 * name; late_update then works out a slide and a rev value each frame, eases them into slide_ and
 * revs_, and drives the squeal, engine, dust and marks from the eased values. set_loops has to run
 * before the volumes are written, because it starts a loop at volume 0. The pick-up sparkle is
 * separate and comes from the trigger callback.
 */
#include "game/level/car_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/trail_marks.h"
#include "engine/physics/components.h"
#include "engine/store/prefs.h"
#include "game/level/vehicle_controller.h"

namespace game {

namespace {
float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
}  // namespace

float Car_Effects::revs_for(float speed, float top_speed, float throttle) const {
  const float f = clamp01(std::fabs(speed) / std::max(top_speed, 1.f));
  const float g = std::max(gears, 1.f);
  // Within each gear the revs rise from a third to the top; at a standstill the throttle alone
  // revs the engine up.
  const float in_gear = f >= 1 ? 1 : f * g - std::floor(f * g);
  // With 5 gears at half the top speed, f * g is 2.5, in_gear 0.5 and rolling 0.65. At full speed
  // in_gear is forced to 1, since the floor would drop it to 0 there.
  const float rolling = f > 0.02f ? 0.3f + 0.7f * in_gear : 0.f;
  return clamp01(std::max(rolling, 0.55f * std::fabs(throttle) * (1 - f)));
}

void Car_Effects::start() {
  body_ = object()->get_component<sc::Rigidbody>();
  car_ = object()->get_component<Vehicle_Controller>();
  engine_.clear();
  for (int i = 0;; ++i) {
    sc::Object* o = object()->find_child("Engine_Rev_" + std::to_string(i));
    // The search ends at the first missing number, so the recordings must be numbered without
    // gaps.
    if (!o) break;
    engine_.push_back(o->get_component<sc::AudioSource>());
  }
  if (sc::Object* o = object()->find_child("Tyre_Squeal")) squeal_ = o->get_component<sc::AudioSource>();
  if (sc::Object* o = object()->find_child("Wind")) wind_ = o->get_component<sc::AudioSource>();
  if (sc::Object* o = object()->find_child("Dust")) dust_ = o->get_component<sc::ParticleEmitter>();
  for (const char* n : {"Skid_L", "Skid_R"})
    if (sc::Object* o = object()->find_child(n)) skids_.push_back(o->get_component<sc::TrailMarks>());
  // A missing wheel is stored as null, which keeps Wheel_3 at index 1 for the pairing in
  // late_update.
  for (const char* n : {"Wheel_2", "Wheel_3"}) rear_wheels_.push_back(object()->find_child(n));
}

void Car_Effects::set_loops(bool on) {
  // Called every frame: no list is made of the sources (a frame should not allocate).
  auto set = [on](sc::AudioSource* s) {
    if (!s) return;
    if (on && !s->is_playing()) {
      s->loop = true;
      s->volume = 0;
      s->play();
    } else if (!on && s->is_playing()) {
      s->stop();
    }
  };
  for (auto& r : engine_) set(r.get());
  set(squeal_.get());
  set(wind_.get());
}

void Car_Effects::on_disable() { set_loops(false); }

void Car_Effects::late_update() {
  sc::Rigidbody* rb = body_.get();
  Vehicle_Controller* car = car_.get();
  if (!rb || !car) return;
  const bool driving = !rb->is_kinematic();
  const sc::Input& in = sc::world().input();
  const float v = car->forward_speed();
  const float top = car->max_speed_kmh / 3.6f;
  const bool grounded = car->wheels_on_ground() >= 2;

  // Sliding: sideways speed over the tyres' grip, or locked brakes at speed.
  float slide = 0;
  if (driving && grounded) {
    const float side = std::fabs(glm::dot(rb->velocity(), transform().right()));
    // By default 3.75 m/s sideways gives (3.75 - 1.5) / 4.5 = 0.5. The 0.1 keeps the divisor above
    // zero when the two speeds are set alike.
    slide = clamp01((side - slide_speed) / std::max(full_slide_speed - slide_speed, 0.1f));
    // Braking starts to count above 5 m/s and counts fully from 15 m/s: at 10 m/s the handbrake
    // gives a slide of at least 0.45.
    const float fast = clamp01((std::fabs(v) - 5) / 10);
    if (in.handbrake) slide = std::max(slide, 0.9f * fast);
    else if (car->braking()) slide = std::max(slide, 0.55f * fast);
  }
  // Eased so a squeal swells and dies away rather than clicking on and off.
  const float dt = sc::world().unscaled_delta_time();
  // A frame of 0.02 s closes 20 % of the gap; the clamp keeps a frame longer than 0.1 s from
  // overshooting.
  slide_ += (slide - slide_) * clamp01(dt * 10);
  const float target_revs = driving ? revs_for(v, top, in.throttle) : 0.f;
  revs_ += (target_revs - revs_) * clamp01(dt * 6);

  set_loops(driving && sc::prefs::get_int("SoundValue", 0) == 0);
  // The test also keeps size() - 1 from wrapping round at 0. With four recordings and revs of 0.5,
  // pos is 1.5, so numbers 1 and 2 each play at half of loud.
  if (!engine_.empty()) {
    // Neighbouring recordings crossfade: at any revs two of them sound, weighted by nearness.
    const float pos = revs_ * static_cast<float>(engine_.size() - 1);
    const float loud = 0.35f + 0.3f * std::fabs(in.throttle);
    for (size_t i = 0; i < engine_.size(); ++i)
      if (sc::AudioSource* s = engine_[i].get()) s->volume = loud * clamp01(1 - std::fabs(pos - static_cast<float>(i)));
  }
  if (sc::AudioSource* s = squeal_.get()) s->volume = 0.55f * clamp01((slide_ - 0.15f) / 0.6f);
  if (sc::AudioSource* s = wind_.get()) {
    const float w = clamp01(std::fabs(v) * 3.6f / wind_full_kmh);
    // Squared, so at half of wind_full_kmh the volume is 0.125, a quarter of its highest.
    s->volume = 0.5f * w * w;
  }
  if (sc::ParticleEmitter* d = dust_.get()) d->set_rate(slide_ > 0.2f ? dust_rate * slide_ : 0.f);
  for (size_t k = 0; k < skids_.size(); ++k) {
    sc::TrailMarks* t = skids_[k].get();
    if (!t) continue;
    // The ground is tested again because slide_ is still dying away after the wheels have left it.
    t->emitting = grounded && slide_ > 0.35f;
    // The marks start where the tyre touches the ground: under the wheel, whatever the springs do.
    sc::Object* wheel = k < rear_wheels_.size() ? rear_wheels_[k].get() : nullptr;
    if (wheel) t->transform().set_position(wheel->transform.position() - transform().up() * car->wheel_radius);
  }
}

void Car_Effects::on_trigger_enter(sc::Collider& other) {
  const std::string& tag = other.object()->tag;
  if (sparkle.empty() || (tag != "coins" && tag != "coinscheck" && tag != "Fuel")) return;
  sc::world().instantiate(sparkle, other.transform().position(), sc::Quat(1, 0, 0, 0));
}

void register_car_effects() {
  sc::register_component<Car_Effects>("Car_Effects", [](sc::TypeBuilder<Car_Effects>& b) {
    b.field("gears", &Car_Effects::gears)
        .field("slide_speed", &Car_Effects::slide_speed)
        .field("full_slide_speed", &Car_Effects::full_slide_speed)
        .field("wind_full_kmh", &Car_Effects::wind_full_kmh)
        .field("dust_rate", &Car_Effects::dust_rate)
        .field("sparkle", &Car_Effects::sparkle);
  });
}

}  // namespace game
