/*
 * Turns the world around the car into marker places once a frame. late_update runs search at
 * intervals to refresh the candidates, then measures each one in the car's axes, keeps the nearest
 * and lays them on pooled images from marker. Candidates and markers are held by references that
 * are tested before use, since their objects can go away between frames. Without a car no blips
 * are made, so the markers are hidden and north sits straight up.
 */
#include "game/radar/radar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/services/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"
#include "game/core/game_controller.h"
#include "game/level/passenger_controller.h"
#include "game/level/scene_organiser.h"

namespace game {

void Radar::Tracked::describe(sc::RecordBuilder<Tracked>& b) {
  b.field("tag", &Tracked::tag).field("color", &Tracked::color).field("size", &Tracked::size);
}

void Radar::start() {
  if (sc::Settings* s = sc::services().settings) radar_distance = s->get_float("radar.distance", radar_distance);
  // Zero makes the first late_update search at once.
  next_search_ = 0;
}

sc::Object* Radar::car() const {
  // The car the level placed and drives (one index for placing, driving and the camera).
  Scene_Organiser* so = Game_Controller::Instance()->ref_Scene_Organiser.get();
  return so ? so->car(so->selected_Car) : nullptr;
}

void Radar::search() {
  candidates_.clear();
  // One walk over the shown objects for every tracked tag at once.
  std::vector<sc::Object*>& stack = stack_;
  sc::world().all_roots(stack);
  while (!stack.empty()) {
    sc::Object* o = stack.back();
    stack.pop_back();
    // A hidden or dying object takes its whole subtree out of the walk, as its children are not
    // pushed.
    if (!o->active_in_hierarchy() || o->pending_destroy()) continue;
    for (size_t k = 0; k < tracked.size(); ++k)
      if (o->tag == tracked[k].tag) {
        candidates_.push_back({o, static_cast<int>(k), o->get_component<Passenger_Controller>()});
        // The first matching entry of tracked wins, so an object gets one marker at most.
        break;
      }
    for (auto& ch : o->children()) stack.push_back(ch.get());
  }
}

Radar::Marker* Radar::marker(size_t i) {
  while (markers_.size() <= i) {
    sc::Object* m = sc::world().create_object("Radar_Marker_" + std::to_string(markers_.size()), object());
    auto* rect = m->add_component<sc::UiRect>();
    auto* img = m->add_component<sc::Image>();
    img->sprite = marker_sprite;
    img->raycast_target = false;
    markers_.push_back({m, rect, img});
  }
  // The pointer goes into markers_ and holds only until the list grows, so late_update finishes
  // with it before asking for the next.
  Marker* mk = &markers_[i];
  return mk->obj.get() && mk->rect.get() && mk->image.get() ? mk : nullptr;
}

void Radar::late_update() {
  sc::Object* c = car();
  const double now = sc::world().unscaled_time();
  if (now >= next_search_) {
    search();
    next_search_ = now + search_period;
  }
  shown_.clear();
  std::vector<Blip>& blips = blips_;
  blips.clear();
  sc::Vec3 fwd{0, 0, 1};
  if (c) {
    fwd = c->transform.forward();
    fwd.y = 0;
    // A car pointing straight up or down has no flat heading, and normalising a zero vector would
    // give NaN places.
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : sc::Vec3(0, 0, 1);
    const sc::Vec3 right{fwd.z, 0, -fwd.x};
    const sc::Vec3 me = c->transform.position();
    for (const Candidate& cand : candidates_) {
      sc::Object* o = cand.obj.get();
      if (!o || o == c || !o->active_in_hierarchy() || o->pending_destroy()) continue;
      // A passenger who has boarded rides in the car.
      if (Passenger_Controller* pc = cand.passenger.get(); pc && pc->ref_passenger_picked) continue;
      sc::Vec3 off = o->transform.position() - me;
      off.y = 0;
      const float d = glm::length(off);
      if (d > radar_distance) continue;
      // Car facing +x, thing 50 m off along +z: right is (0, 0, -1), so it lands at (-50, 0), on
      // the left.
      blips.push_back({o, cand.kind, d, {glm::dot(off, right), glm::dot(off, fwd)}});
    }
  }
  // A negative limit becomes 0 first; cast directly it would turn into a huge count.
  const size_t shown = std::min(blips.size(), static_cast<size_t>(std::max(max_markers, 0)));
  std::partial_sort(blips.begin(), blips.begin() + static_cast<long>(shown), blips.end(),
                    [](const Blip& a, const Blip& b) { return a.d < b.d; });
  blips.resize(shown);
  auto* rect = object()->get_component<sc::UiRect>();
  const float radius = rect ? 0.5f * std::min(rect->size.x, rect->size.y) : 100.f;
  for (size_t i = 0; i < blips.size(); ++i) {
    const Blip& b = blips[i];
    const Tracked& t = tracked[b.kind];
    Marker* mk = marker(i);
    if (!mk) continue;
    const float f = radar_distance > 0 ? b.d / radar_distance : 0.f;
    // Inside the rim with room for the marker itself.
    const float reach = std::max(radius - t.size * 0.5f, 0.f);
    sc::UiRect* r = mk->rect.get();
    // With radius 100, size 12 and distance 150, reach is 94 and a thing 75 m ahead sits at (0,
    // 47).
    r->position = b.at * (reach / std::max(radar_distance, 1e-3f));
    r->size = {t.size, t.size};
    sc::Image* img = mk->image.get();
    img->color = t.color;
    // Halfway out with rim_opacity 0.3 the factor is 1 - 0.7 * 0.5 = 0.65.
    img->color.a = t.color.a * (1 - (1 - rim_opacity) * std::clamp(f, 0.f, 1.f));
    if (sc::Object* m = mk->obj.get(); !m->active_self()) m->set_active(true);
    shown_.push_back(b.obj);
  }
  // Markers left from a fuller frame are hidden, not destroyed: with 5 blips and 8 markers, 5 to 7
  // are switched off.
  for (size_t i = blips.size(); i < markers_.size(); ++i)
    if (sc::Object* m = markers_[i].obj.get(); m && m->active_self()) m->set_active(false);
  // North on the rim: with the car heading up, north lies at the car's bearing turned back.
  if (sc::Object* n = ref_north.get())
    if (auto* r = n->get_component<sc::UiRect>()) {
      const sc::Vec3 right{fwd.z, 0, -fwd.x};
      // Facing +x gives (-1, 0), so north is on the left.
      const sc::Vec2 north{right.z, fwd.z};  // world +z in the car's axes
      r->position = north * (radius - 0.5f * std::max(r->size.x, r->size.y));
    }
}

void register_radar() {
  sc::register_component<Radar>("Radar", [](sc::TypeBuilder<Radar>& b) {
    b.field("tracked", &Radar::tracked)
        .field("radar_distance", &Radar::radar_distance)
        .field("marker_sprite", &Radar::marker_sprite)
        .field("ref_north", &Radar::ref_north)
        .field("search_period", &Radar::search_period)
        .field("rim_opacity", &Radar::rim_opacity)
        .field("max_markers", &Radar::max_markers);
  });
}

}  // namespace game
