// Level 3 of the first mission played headless by a scripted driver: full throttle, steering for
// the next piece of track. Reports how many seconds of play run per wall-clock second and how a
// frame's time splits between the physics step, the game's hooks and the engine's own systems.
// The same for the first taxi level of the town, its traffic, pedestrians and dogs about, driven
// round the town's inner ring; and the cost of a frame of the town with no movers, with its own,
// and with ten times as many.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/backend.h"
#include "engine/core/world.h"
#include "engine/gfx/gfx.h"
#include "engine/physics/components.h"
#include "engine/physics/physics.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/core/game_controller.h"
#include "game/level/scene_organiser.h"
#include "game/level/vehicle_controller.h"
#include "headless_game.h"
#include "game/level/traffic.h"
#include "game/level/vortel.h"
#include "engine/nav/navmesh.h"
#include "engine/nav/path.h"


// Every allocation of the program is counted, so a benchmark can show how many a frame makes.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // our new is malloc, our delete free
#endif
namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using bench::Clock;
using bench::seconds_since;

// Steers for the centre of the next track piece, in the order the track was laid.
class Driver {
 public:
  explicit Driver(sc::Object* level) {
    for (auto& c : level->children())
      if (c->name.rfind("Track_", 0) == 0) points_.push_back(c->transform.position());
    if (sc::Object* p = level->find_child("Parking")) points_.push_back(p->transform.position());
  }
  explicit Driver(std::vector<sc::Vec3> points) : points_(std::move(points)) {}
  void drive(sc::Object* car, sc::Input& in) {
    auto* vc = car->get_component<game::Vehicle_Controller>();
    const sc::Vec3 at = car->transform.position();
    sc::Vec3 fwd = car->transform.forward();
    fwd.y = 0;
    while (next_ + 1 < points_.size()) {
      sc::Vec3 to = points_[next_] - at;
      to.y = 0;
      const float d = glm::length(to);
      if (d > 14 && !(glm::dot(to, fwd) < 0 && d < 40)) break;
      ++next_;
    }
    sc::Vec3 to = points_.empty() ? fwd : points_[next_] - at;
    to.y = 0;
    float angle = 0;
    if (glm::length(to) > 1e-3f && glm::length(fwd) > 1e-3f)
      angle = std::atan2(fwd.z * to.x - fwd.x * to.z, glm::dot(fwd, to));
    sc::Input::Drive d;
    d.steer = std::clamp(angle / 0.4f, -1.f, 1.f);
    // Slows for a bend ahead (the turn at the next point) or under way, else flat out.
    const float speed = vc ? vc->forward_speed() : 0.f;
    float turn = 0;
    if (next_ > 0 && next_ + 1 < points_.size()) {
      sc::Vec3 a = points_[next_] - points_[next_ - 1], b = points_[next_ + 1] - points_[next_];
      a.y = b.y = 0;
      turn = std::fabs(std::atan2(a.z * b.x - a.x * b.z, glm::dot(a, b)));
    }
    const bool bend = (std::fabs(angle) > 0.3f && speed > 10) || (turn > 0.6f && glm::length(to) < 40 && speed > 9);
    d.throttle = bend ? 0.f : 1.f;
    d.brake = bend ? 1.f : 0.f;
    in.set_drive(sc::Input::DriveSource::kScript, d);
  }
  size_t reached() const { return next_; }
  size_t count() const { return points_.size(); }

 private:
  std::vector<sc::Vec3> points_;
  size_t next_ = 0;
};

void BM_Mission1Level3(benchmark::State& state) {
  bench::HeadlessGame g("level");
  double wall = 0, physics = 0, systems = 0, played = 0;
  long long frames = 0, runs = 0, finished = 0;
  double reached = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sc::time::set_scale(1);
    game::Game_Controller::Instance()->selected_Level = 3;
    game::Game_Controller::Instance()->active_Car_no = 0;
    g.world->load_scene_now("Mission1");
    g.world->frame(1.0 / 60);
    sc::Object* level = g.world->find_path("Level_3");
    sc::Object* car = g.world->find_path("Car_0");
    if (!level || !car) {
      state.SkipWithError("Mission1 has no Level_3 or Car_0");
      break;
    }
    Driver driver(level);
    g.physics->spent = 0;
    state.ResumeTiming();
    // Up to two minutes of play, until the level ends (completed or failed stops the clock).
    auto run_start = Clock::now();
    double sys = 0;
    int n = 0;
    for (; n < 120 * 60 && sc::time::scale() > 0; ++n) {
      driver.drive(car, g.world->input());
      g.world->frame(1.0 / 60);
      sys += g.systems_seconds();
    }
    wall += seconds_since(run_start);
    physics += g.physics->spent;
    systems += sys;
    played += n / 60.0;
    frames += n;
    ++runs;
    reached += static_cast<double>(driver.reached()) / std::max<size_t>(driver.count(), 1);
    if (auto* so = game::Game_Controller::Instance()->ref_Scene_Organiser.get(); so && so->is_game_completed) ++finished;
  }
  if (wall > 0) {
    state.counters["play_s_per_wall_s"] = played / wall;
    state.counters["frame_us"] = 1e6 * wall / std::max<long long>(frames, 1);
    state.counters["physics_share"] = physics / wall;
    state.counters["engine_share"] = systems / wall;
    state.counters["game_share"] = 1 - (physics + systems) / wall;
    state.counters["played_s_per_run"] = played / std::max<long long>(runs, 1);
    state.counters["track_reached"] = reached / std::max<long long>(runs, 1);
    state.counters["runs_finished"] = static_cast<double>(finished);
  }
}
BENCHMARK(BM_Mission1Level3)->Unit(benchmark::kMillisecond)->Iterations(3);

// Allocations in frames of the same level: the car under way after the countdown, no scene
// change. The target is none in a steady frame; the frames that allocate are counted apart
// (a pick-up destroyed, a trigger entered for the first time).
void BM_Mission1Level3_Allocations(benchmark::State& state) {
  bench::HeadlessGame g("level_alloc");
  long long counted = 0, frames = 0, allocating = 0;
  for (auto _ : state) {
    sc::time::set_scale(1);
    game::Game_Controller::Instance()->selected_Level = 3;
    game::Game_Controller::Instance()->active_Car_no = 0;
    g.world->load_scene_now("Mission1");
    g.world->frame(1.0 / 60);
    sc::Object* level = g.world->find_path("Level_3");
    sc::Object* car = g.world->find_path("Car_0");
    if (!level || !car) {
      state.SkipWithError("Mission1 has no Level_3 or Car_0");
      break;
    }
    Driver driver(level);
    // Past the countdown, and long enough for every list and cache to have grown to its size.
    for (int i = 0; i < 10 * 60 && sc::time::scale() > 0; ++i) {
      driver.drive(car, g.world->input());
      g.world->frame(1.0 / 60);
    }
    int n = 0;
    for (; n < 5 * 60 && sc::time::scale() > 0; ++n) {
      driver.drive(car, g.world->input());
      const long long before = g_allocations.load();
      g.world->frame(1.0 / 60);
      const long long made = g_allocations.load() - before;
      counted += made;
      allocating += made > 0;
    }
    frames += n;
  }
  state.counters["allocations_per_frame"] = static_cast<double>(counted) / std::max<long long>(frames, 1);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["frames_allocating"] = static_cast<double>(allocating);
}
BENCHMARK(BM_Mission1Level3_Allocations)->Unit(benchmark::kMillisecond)->Iterations(1);

// Mission2 level 1 with the car driven round the town's inner ring of roads (laps of the four
// crossings at two blocks from the middle), its tank kept full so the run lasts two minutes.
void BM_Mission2Town(benchmark::State& state) {
  bench::HeadlessGame g("level");
  double wall = 0, physics = 0, played = 0;
  long long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sc::time::set_scale(1);
    game::Game_Controller::Instance()->selected_Level = 1;
    game::Game_Controller::Instance()->active_Car_no = 0;
    g.world->load_scene_now("Mission2");
    g.world->frame(1.0 / 60);
    sc::Object* car = g.world->find_path("Car_0");
    if (!car || !g.world->find_path("Traffic_1")) {
      state.SkipWithError("Mission2 has no Car_0 or no traffic");
      break;
    }
    std::vector<sc::Vec3> ring;
    for (int lap = 0; lap < 12; ++lap)
      for (sc::Vec3 p : {sc::Vec3{-140, 0, 140}, sc::Vec3{140, 0, 140}, sc::Vec3{140, 0, -140}, sc::Vec3{-140, 0, -140}})
        ring.push_back(p);
    Driver driver(ring);
    auto* run = car->get_component<game::Vortel>();
    g.physics->spent = 0;
    state.ResumeTiming();
    auto run_start = Clock::now();
    int n = 0;
    for (; n < 120 * 60 && sc::time::scale() > 0; ++n) {
      if (run) run->FuelLeft = 40;
      driver.drive(car, g.world->input());
      g.world->frame(1.0 / 60);
    }
    wall += seconds_since(run_start);
    physics += g.physics->spent;
    played += n / 60.0;
    frames += n;
  }
  if (wall > 0) {
    state.counters["play_s_per_wall_s"] = played / wall;
    state.counters["frame_us"] = 1e6 * wall / std::max<long long>(frames, 1);
    state.counters["physics_share"] = physics / wall;
    state.counters["played_s_per_run"] = played / std::max<double>(state.iterations(), 1);
  }
}
BENCHMARK(BM_Mission2Town)->Unit(benchmark::kMillisecond)->Iterations(3);

// Copies of each mover: on the same path further along, or (an animal) sent across the town.
void multiply_movers(sc::World& w, int times) {
  std::vector<sc::Object*> originals;
  for (const char* tag : {"Traffic", "Pedestrian", "Animal"})
    for (sc::Object* o : w.find_all_with_tag(tag)) originals.push_back(o);
  if (times == 0) {
    for (sc::Object* o : originals) w.destroy(o);
    return;
  }
  int k = 0;
  for (sc::Object* o : originals) {
    // Every animal walks, the originals too, so each copy adds what its original costs.
    if (auto* agent = o->get_component<sc::NavAgent>()) agent->set_destination({std::sin(float(k)) * 200, 0, 0});
    for (int c = 1; c < times; ++c, ++k) {
      const char* prefab = o->tag == "Traffic" ? "Traffic_Car_0" : o->tag == "Pedestrian" ? "Pedestrian_0" : "Dog";
      sc::Object* copy = w.instantiate(prefab, o->transform.position(), o->transform.rotation());
      if (!copy) continue;
      copy->name = o->name + "_copy_" + std::to_string(c);
      if (auto* f = o->get_component<sc::PathFollower>()) {
        auto* cf = copy->get_component<sc::PathFollower>();
        cf->path = f->path;
        cf->speed = f->speed;
        const float lap = f->path.get() ? f->path.get()->length() : 0;
        cf->start_distance = f->distance() + lap * c / times;
      }
      if (auto* ai = copy->get_component<game::Traffic_AI>())
        for (int wheel = 0; wheel < 4; ++wheel) ai->tyres.push_back(copy->find_child("Wheel_" + std::to_string(wheel)));
      if (auto* agent = copy->get_component<sc::NavAgent>())
        agent->set_destination({std::sin(float(k)) * 200, 0, std::cos(float(k) * 1.7f) * 200});
    }
  }
}

void BM_TownMovers(benchmark::State& state) {
  bench::HeadlessGame g("level");
  const int times = static_cast<int>(state.range(0));
  sc::time::set_scale(1);
  game::Game_Controller::Instance()->selected_Level = 1;
  game::Game_Controller::Instance()->active_Car_no = 0;
  g.world->load_scene_now("Mission2");
  g.world->frame(1.0 / 60);
  multiply_movers(*g.world, times);
  int movers = 0;
  for (const char* tag : {"Traffic", "Pedestrian", "Animal"}) movers += static_cast<int>(g.world->find_all_with_tag(tag).size());
  // Past the countdown; the car stands at its start.
  for (int i = 0; i < 5 * 60; ++i) g.world->frame(1.0 / 60);
  for (auto _ : state) g.world->frame(1.0 / 60);
  state.counters["movers"] = movers;
}
BENCHMARK(BM_TownMovers)->Arg(0)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond)->Iterations(1200)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
