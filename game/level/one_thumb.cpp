#include "game/level/one_thumb.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "game/core/game_controller.h"
#include "game/level/passenger_controller.h"
#include "game/level/player_handler.h"
#include "game/level/scene_organiser.h"

namespace game {

namespace {
constexpr float kDecel = 4.5f;       // m/s² the car is slowed with on the way to a stop
constexpr float kPassSpeed = 7.f;    // m/s past a waiting passenger
constexpr float kStandRadius = 2.f;  // m from the zone's middle where the car stands
constexpr float kSlack = 0.6f;       // m/s around the allowed speed where the car only rolls
constexpr double kSearchEvery = 0.25;

float ground_distance(const sc::Vec3& a, const sc::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The nearest object with the tag that is shown, below the level being played.
sc::Object* nearest(std::string_view tag, const sc::Vec3& from, const sc::Object* level) {
  sc::Object* best = nullptr;
  float best_d = 0;
  for (sc::Object* o : sc::world().find_all_with_tag(tag)) {
    if (!o->active_in_hierarchy() || o->pending_destroy()) continue;
    if (level) {
      const sc::Object* up = o;
      while (up && up != level) up = up->parent();
      if (!up) continue;
    }
    if (tag == "passenger")
      if (auto* pc = o->get_component<Passenger_Controller>(); pc && (pc->ref_passenger_picked || pc->reached_passenger))
        continue;
    const float d = ground_distance(o->transform.position(), from);
    if (!best || d < best_d) best = o, best_d = d;
  }
  return best;
}
}  // namespace

Pedals one_thumb_pedals(Pedals player, float v, float d, bool stop) {
  // The player's own brake or reverse win.
  if (player.brake > 0 || player.throttle < 0) return player;
  if (d < 0) return {1, 0};
  float allowed = std::sqrt(2 * kDecel * std::max(d - kStandRadius * 0.5f, 0.f));
  if (!stop) allowed = std::max(allowed, kPassSpeed);
  else if (d < kStandRadius) allowed = 0;
  if (allowed <= 0) return {0, 1};
  if (v > allowed + kSlack) return {0, std::clamp((v - allowed) / 4, 0.3f, 1.f)};
  if (v < allowed - kSlack) return {1, 0};
  return {0, 0};
}

float one_thumb_target(const sc::Object& car, bool* stop) {
  static sc::Ref<sc::Object> target;
  static bool target_stop = false;
  static const sc::Object* for_car = nullptr;
  static double searched = -1e9;
  const double now = sc::world().time();
  if (for_car != &car || now - searched >= kSearchEvery || now < searched || !target.alive()) {
    for_car = &car;
    searched = now;
    target = nullptr;
    Scene_Organiser* so = Game_Controller::Instance()->ref_Scene_Organiser.get();
    const sc::Object* level = so && so->ref_selected_level_Meta ? so->ref_selected_level_Meta->object() : nullptr;
    const auto* ph = car.get_component<Player_Handler>();
    const sc::Vec3 at = car.transform.position();
    if (!so || so->total_Passengers <= 0) {
      target = nearest("parking", at, level);
      target_stop = true;
    } else if (ph && ph->is_car_busy) {
      target = nearest("dest", at, level);
      target_stop = true;
    } else {
      target = nearest("passenger", at, level);
      target_stop = false;
    }
  }
  sc::Object* t = target.get();
  if (!t || !t->active_in_hierarchy()) return -1;
  *stop = target_stop;
  return ground_distance(t->transform.position(), car.transform.position());
}

}  // namespace game
