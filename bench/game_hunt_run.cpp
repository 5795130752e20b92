// A hunt level under fire, headless: the bulls' level (eleven animals roaming, fleeing and
// charging) with 200 projectiles kept in flight and 50 pieces of debris kept lying about. The
// argument says how many of the shots are homing missiles that explode where they strike the
// animals: none, or one in fifty (about four in the air at a time, more than a player's launcher
// can keep up). Reports how many seconds of play run per wall-clock second, and how many
// allocations a shot costs once the pools are warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/combat/projectiles.h"
#include "engine/core/world.h"
#include "engine/locale/localisation.h"
#include "engine/nav/navmesh.h"
#include "engine/physics/physics.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "game/core/game_controller.h"
#include "game/game.h"
#include "game/hunt/animal.h"
#include "game/hunt/ui_controller.h"
#include "headless_game.h"

// Every allocation of the process, counted.
static std::atomic<long long> g_allocations{0};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using bench::Clock;
using bench::seconds_since;

// Keeps the level under fire: tops the projectiles up to `live` from above the car, in every
// direction, and the debris up to `pieces`.
class Gunner {
 public:
  // One shot in `missile_every` is a missile (0: none).
  Gunner(sc::World& w, int live, int pieces, int missile_every = 0)
      : live_(live), pieces_(pieces), missile_every_(missile_every) {
    // The level's crates and barrels: where debris comes from.
    if (sc::Object* level = w.find_path("Level_9"))
      for (auto& c : level->children())
        if (c->name.rfind("Crate_", 0) == 0 || c->name.rfind("Explosive_Barrel_", 0) == 0) crates_.push_back(c->transform.position());
    for (sc::Object* a : w.find_all_with_tag("Animal")) {
      animals_.push_back(a);
      // They keep running about under fire, so the load stays the same all through.
      if (auto* d = a->get_component<sc::Damageable>()) d->invulnerable = true;
    }
    bullet_.speed = 120;
    bullet_.lifetime = 2.5f;
    bullet_.damage = 10;
    missile_.missile = true;
    missile_.speed = 40;
    missile_.lifetime = 4;
    missile_.turn_rate = 90;
    missile_.fuse_distance = 1.5f;
    missile_.blast_radius = 5;
    missile_.blast_damage = 100;
    missile_.blast_impulse = 1500;
  }
  // One frame's top-up; returns the shots fired.
  int top_up(sc::Projectiles& pool, const sc::Vec3& from) {
    int fired = 0;
    while (pool.live_count() < live_) {
      const float a = next() * 6.2831853f, up = 0.02f + 0.25f * next();
      const sc::Vec3 dir{std::cos(a), up, std::sin(a)};
      const bool missile = missile_every_ > 0 && (count_++ % missile_every_ == 0) && !animals_.empty();
      sc::Object* target = missile ? animals_[count_ % animals_.size()] : nullptr;
      if (!pool.fire(from + sc::Vec3(0, 2, 0), dir, missile ? missile_ : bullet_, nullptr, target)) break;
      ++fired;
    }
    // Debris comes as a crate breaks: six pieces at a time, thrown up where one of the level's
    // crates stands, falling and coming to rest; a piece is removed after the pool's time.
    if (pieces_ > 0 && pool.live_debris() <= pieces_ - 6) {
      sc::Vec3 at = crates_.empty() ? from : crates_[count_ % crates_.size()];
      at += sc::Vec3(next() * 4 - 2, 0.7f, next() * 4 - 2);
      pool.spawn_debris(at, 6, {0.6f, 0.4f, 0.2f, 1});
      ++count_;
    }
    return fired;
  }
  size_t animals() const { return animals_.size(); }

 private:
  float next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / 16777216.f;
  }
  int live_, pieces_, missile_every_;
  std::vector<sc::Object*> animals_;
  std::vector<sc::Vec3> crates_;
  sc::ShotSpec bullet_, missile_;
  unsigned seed_ = 7;
  long long count_ = 0;
};

sc::Projectiles* load_level(bench::HeadlessGame& g) {
  sc::time::set_scale(1);
  game::Game_Controller::Instance()->selected_Level = 9;
  game::Game_Controller::Instance()->active_Car_no = 0;
  g.world->load_scene_now("Hunt");
  g.world->frame(1.0 / 60);
  // The clock is long enough for any run, and no bite ends the level while it is measured.
  if (auto* ui = game::Game_Controller::Instance()->ref_UIController.get()) ui->oxygen_Value = 1e6f;
  return sc::Projectiles::active();
}

// The animals charge and bite under fire; the car's health is kept up so the level runs on.
void keep_playing() {
  if (auto* ui = game::Game_Controller::Instance()->ref_UIController.get()) ui->reset_HealthBAR();
}

void BM_HuntUnderFire(benchmark::State& state) {
  bench::HeadlessGame g("hunt");
  double wall = 0, physics = 0, played = 0;
  long long frames = 0, shots = 0;
  double live_sum = 0, debris_sum = 0, animals = 0, explosions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sc::Projectiles* pool = load_level(g);
    sc::Object* car = g.world->find_path("Car_0");
    if (!pool || !car) {
      state.SkipWithError("the Hunt scene has no projectile pool or no Car_0");
      break;
    }
    Gunner gunner(*g.world, 200, 50, static_cast<int>(state.range(0)));
    animals = static_cast<double>(gunner.animals());
    for (int i = 0; i < 120; ++i) {  // fill the pools first
      gunner.top_up(*pool, car->transform.position());
      keep_playing();
      g.world->frame(1.0 / 60);
    }
    g.physics->spent = 0;
    const long long explosions_before = pool->explosions();
    state.ResumeTiming();
    auto start = Clock::now();
    const int n = 60 * 60;  // a minute of play
    for (int f = 0; f < n; ++f) {
      shots += gunner.top_up(*pool, car->transform.position());
      live_sum += pool->live_count();
      debris_sum += pool->live_debris();
      keep_playing();
      g.world->frame(1.0 / 60);
    }
    wall += seconds_since(start);
    physics += g.physics->spent;
    played += n / 60.0;
    frames += n;
    explosions += static_cast<double>(pool->explosions() - explosions_before);
  }
  if (wall > 0) {
    state.counters["play_s_per_wall_s"] = played / wall;
    state.counters["frame_us"] = 1e6 * wall / static_cast<double>(std::max<long long>(frames, 1));
    state.counters["physics_share"] = physics / wall;
    state.counters["live_projectiles"] = live_sum / static_cast<double>(std::max<long long>(frames, 1));
    state.counters["live_debris"] = debris_sum / static_cast<double>(std::max<long long>(frames, 1));
    state.counters["animals"] = animals;
    state.counters["shots_per_s"] = static_cast<double>(shots) / std::max(played, 1e-9);
    state.counters["explosions_per_s"] = explosions / std::max(played, 1e-9);
  }
}
BENCHMARK(BM_HuntUnderFire)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

// Building the field's navigation mesh, as the hunt does the first time it steps.
void BM_FieldMeshBuild(benchmark::State& state) {
  bench::HeadlessGame g("hunt");
  load_level(g);
  sc::Object* o = g.world->find_path("Hunt_NavMesh");
  auto* mesh = o ? o->get_component<sc::NavMesh>() : nullptr;
  if (!mesh) {
    state.SkipWithError("the Hunt scene has no Hunt_NavMesh");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(mesh->build());
  state.counters["polygons"] = mesh->polygon_count();
}
BENCHMARK(BM_FieldMeshBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

// Allocations of a shot: the same frames with and without bullets fired (the level's own work
// allocates a little in both), the difference divided by the shots.
void BM_AllocationsPerShot(benchmark::State& state) {
  bench::HeadlessGame g("hunt");
  double per_shot = 0;
  long long shots = 0;
  for (auto _ : state) {
    sc::Projectiles* pool = load_level(g);
    sc::Object* car = g.world->find_path("Car_0");
    if (!pool || !car) {
      state.SkipWithError("the Hunt scene has no projectile pool or no Car_0");
      break;
    }
    Gunner gunner(*g.world, 200, 0);
    for (int i = 0; i < 300; ++i) {  // warm: every slot used, the effects' particle stores grown
      gunner.top_up(*pool, car->transform.position());
      keep_playing();
      g.world->frame(1.0 / 60);
    }
    const int n = 600;
    long long before = g_allocations.load();
    for (int f = 0; f < n; ++f) {
      keep_playing();
      g.world->frame(1.0 / 60);
    }
    const long long quiet = g_allocations.load() - before;
    long long fired = 0;
    before = g_allocations.load();
    for (int f = 0; f < n; ++f) {
      fired += gunner.top_up(*pool, car->transform.position());
      keep_playing();
      g.world->frame(1.0 / 60);
    }
    const long long busy = g_allocations.load() - before;
    shots += fired;
    per_shot = fired > 0 ? static_cast<double>(busy - quiet) / static_cast<double>(fired) : 0;
  }
  state.counters["allocations_per_shot"] = per_shot;
  state.counters["shots"] = static_cast<double>(shots);
}
BENCHMARK(BM_AllocationsPerShot)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
