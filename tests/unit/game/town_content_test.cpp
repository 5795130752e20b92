// The taxi levels' towns as the scene scripts make them: wherever a taxi has to stand (a
// destination and the parking for 4 s, a start through the countdown) or pull up beside a
// passenger, no traffic car ever drives, so traffic never runs into a car that is doing what the
// level asks of it.
#include <functional>

#include <glm/geometric.hpp>

#include "engine/nav/path.h"
#include "game/level/passenger_controller.h"
#include "footprint.h"
#include "game_fixture.h"

namespace {

using namespace footprints;

class TownContentTest : public GameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TownContentTest, NoTrafficDrivesWhereATaxiStandsOrPullsUp) {
  sc::World w(sc::WorldConfig{STUNTCAB_CONTENT_DIR});
  ASSERT_TRUE(w.load_scene_now(GetParam()));

  // Every traffic car's footprint all the way round its loop, a quarter of a metre apart.
  struct Swept {
    std::string car;
    Rect at;
  };
  std::vector<Swept> traffic;
  for (sc::Object* car : w.find_all_with_tag("Traffic")) {
    auto* follower = car->get_component<sc::PathFollower>();
    auto* box = car->get_component<sc::BoxCollider>();
    ASSERT_TRUE(follower && follower->path.get() && box) << car->name;
    const Rect shape = footprint(*box);
    const sc::WaypointPath& path = *follower->path.get();
    for (float d = 0; d < path.length(); d += 0.25f) {
      const sc::WaypointPath::Pose p = path.at(d);
      Rect r = shape;
      r.v = glm::normalize(flat(p.direction));
      r.u = {r.v.y, -r.v.x};
      r.mid = flat(p.position);
      traffic.push_back({car->name, r});
    }
  }
  ASSERT_GT(traffic.size(), 1000u);

  // The largest of the cars a player can drive, its body or the trigger round it.
  float car_w = 0, car_l = 0;
  std::function<void(sc::Object*)> measure = [&](sc::Object* o) {
    for (auto* box : o->get_components<sc::BoxCollider>()) {
      const Rect r = footprint(*box);
      car_w = std::max(car_w, 2 * r.hu);
      car_l = std::max(car_l, 2 * r.hv);
    }
    for (auto& ch : o->children()) measure(ch.get());
  };
  for (int i = 0; i < 6; ++i) {
    sc::Object* car = w.find_path("Car_" + std::to_string(i));
    ASSERT_NE(car, nullptr);
    measure(car);
  }
  // A passenger boards once the car's middle is within 2 m of them, whichever way it faces.
  const float boarding = 2 + 0.5f * std::hypot(car_w, car_l);

  int places = 0;
  auto clear_of_traffic = [&](const std::string& what, auto&& meets) {
    ++places;
    for (const Swept& s : traffic)
      if (meets(s.at)) {
        ADD_FAILURE() << what << " is driven through by " << s.car << " at (" << s.at.mid.x << ", " << s.at.mid.y << ")";
        return;
      }
  };
  for (int n = 1; sc::Object* level = w.find_path("Level_" + std::to_string(n)); ++n)
    for (auto& child : level->children()) {
      sc::Object* o = child.get();
      const std::string what = level->name + "/" + o->name;
      if (o->tag == "dest" || o->tag == "parking") {
        auto* zone = o->get_component<sc::BoxCollider>();
        ASSERT_NE(zone, nullptr) << what;
        const Rect r = footprint(*zone);
        clear_of_traffic(what, [&](const Rect& t) { return overlap(r, t); });
      } else if (o->name.rfind("Start_", 0) == 0) {
        const Rect car{flat(o->transform.position()), glm::normalize(flat(o->transform.right())),
                       glm::normalize(flat(o->transform.forward())), car_w / 2, car_l / 2};
        clear_of_traffic(what, [&](const Rect& t) { return overlap(car, t); });
      } else if (o->get_component<game::Passenger_Controller>()) {
        const sc::Vec2 at = flat(o->transform.position());
        clear_of_traffic(what, [&](const Rect& t) { return overlap(at, boarding, t); });
      }
    }
  EXPECT_GT(places, 20);
}

INSTANTIATE_TEST_SUITE_P(Towns, TownContentTest, ::testing::Values("Mission2", "Mission3"));

}  // namespace
