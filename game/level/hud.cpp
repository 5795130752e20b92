/*
 * Shows the driven car's speed on a dial and fades streaks in during slow motion. Both components
 * work in late_update and measure their own motion in unscaled time, so they move at the same pace
 * while the game is slowed.
 */
#include "game/level/hud.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/graphics.h"
#include "game/level/driven_car.h"
#include "game/level/vehicle_controller.h"

namespace game {

// Speeds off the scale stop at its ends, and the floor of 1 keeps a zero max_kmh from dividing by
// zero. With 200 and a sweep of 240, 0 km/h gives 120 degrees, 100 gives 0 and 200 gives -120.
float Speedometer::needle_angle(float kmh) const {
  const float f = std::clamp(kmh / std::max(max_kmh, 1.f), 0.f, 1.f);
  return sweep * 0.5f - f * sweep;
}

void Speedometer::late_update() {
  float kmh = 0;
  if (sc::Object* car = driven_car())
    if (auto* vc = car->get_component<Vehicle_Controller>()) kmh = std::fabs(vc->forward_speed()) * 3.6f;
  // A needle has some weight: it swings rather than jumps.
  kmh_ += (kmh - kmh_) * std::clamp(sc::world().unscaled_delta_time() * 8.f, 0.f, 1.f);
  // Easing alone only creeps towards zero, so the last half km/h is dropped once the car is that
  // slow too.
  if (kmh_ < 0.5f) kmh_ = kmh < 0.5f ? 0 : kmh_;
  if (sc::Object* n = needle.get()) n->transform.set_local_euler({0, 0, needle_angle(kmh_)});
  if (sc::Label* l = readout.get()) {
    std::string t = std::to_string(static_cast<int>(std::lround(kmh_)));
    if (l->text() != t) l->set_text(t);
  }
}

void Speed_Lines::start() {
  if (auto* img = object()->get_component<sc::Image>()) {
    img->set_alpha(0);
    // The picture lies over the view and must not catch the pointer meant for the controls.
    img->raycast_target = false;
  }
}

void Speed_Lines::late_update() {
  const float scale = sc::world().time_scale();
  const bool slow = scale > 0.01f && scale < 0.95f;
  const float dt = sc::world().unscaled_delta_time();
  // A share of alpha, not the opacity itself: at fade_speed 4 a full fade takes 0.25 s.
  shown_ = std::clamp(shown_ + (slow ? dt : -dt) * fade_speed, 0.f, 1.f);
  if (auto* img = object()->get_component<sc::Image>()) img->set_alpha(alpha * shown_);
  // The streaks rush outwards: the picture grows a little and starts again.
  const float t = static_cast<float>(std::fmod(sc::world().unscaled_time() * 2.5, 1.0));
  const float s = 1.0f + 0.08f * t;
  transform().set_local_scale({s, s, 1});
}

void register_hud() {
  sc::register_component<Speedometer>("Speedometer", [](sc::TypeBuilder<Speedometer>& b) {
    b.field("needle", &Speedometer::needle)
        .field("readout", &Speedometer::readout)
        .field("max_kmh", &Speedometer::max_kmh)
        .field("sweep", &Speedometer::sweep);
  });
  sc::register_component<Speed_Lines>("Speed_Lines", [](sc::TypeBuilder<Speed_Lines>& b) {
    b.field("alpha", &Speed_Lines::alpha).field("fade_speed", &Speed_Lines::fade_speed);
  });
}

}  // namespace game
