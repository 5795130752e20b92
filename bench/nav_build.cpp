// Building a navigation mesh over a grid of blocks as large as the taxi levels' town (490 m square,
// 36 buildings, four walls), at several cell sizes, and one physics step of a crowd of agents
// running across it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/nav/navmesh.h"
#include "engine/physics/physics.h"

namespace {

struct Town {
  sc::World w{sc::WorldConfig{}};
  sc::PhysicsSystem phys;
  sc::NavMesh* mesh = nullptr;
  static constexpr float half = 245, pitch = 70;

  Town() {
    sc::register_nav_components();
    w.add_system(&phys);
    sc::Object* g = w.create_object("Ground");
    auto* m = g->add_component<sc::MeshCollider>();
    m->vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    m->triangles = {0, 2, 1, 0, 3, 2};
    for (int i = -3; i < 3; ++i)
      for (int j = -3; j < 3; ++j) {
        sc::Object* b = w.create_object("Building");
        const float h = 8 + 4 * ((i * 7 + j * 3 + 21) % 9);
        b->transform.set_position({(i + 0.5f) * pitch, h / 2, (j + 0.5f) * pitch});
        b->add_component<sc::BoxCollider>()->size = {48, h, 48};
      }
    for (int s = 0; s < 4; ++s) {
      sc::Object* wall = w.create_object("Wall");
      const bool x = s < 2;
      wall->transform.set_position({x ? 0 : (s == 2 ? half : -half), 2, x ? (s == 0 ? half : -half) : 0});
      wall->add_component<sc::BoxCollider>()->size = {x ? 2 * half : 1, 4, x ? 1 : 2 * half};
    }
    mesh = w.create_object("NavMesh")->add_component<sc::NavMesh>();
    mesh->size = {2 * half, 12, 2 * half};
    mesh->agent_radius = 0.5f;
    mesh->agent_height = 1;
    w.frame(1.0 / 60);
  }
};

void BM_BuildTownMesh(benchmark::State& state) {
  Town t;
  t.mesh->cell_size = static_cast<float>(state.range(0)) / 100;
  for (auto _ : state) {
    if (!t.mesh->build()) {
      state.SkipWithError("nothing was built");
      break;
    }
  }
  state.counters["cell_cm"] = static_cast<double>(state.range(0));
  state.counters["polygons"] = t.mesh->polygon_count();
}
BENCHMARK(BM_BuildTownMesh)->Arg(50)->Arg(75)->Arg(100)->Unit(benchmark::kMillisecond);

// Agents chasing points across the town; the time is one frame (one physics step) of the crowd.
void BM_CrowdStep(benchmark::State& state) {
  Town t;
  t.mesh->cell_size = 1;
  std::vector<sc::NavAgent*> agents;
  for (int i = 0; i < state.range(0); ++i) {
    sc::Object* o = t.w.create_object("Agent");
    o->transform.set_position({-210.f + 7 * (i % 60), 0, -210.f + 35 * (i / 60)});
    agents.push_back(o->add_component<sc::NavAgent>());
  }
  t.w.frame(1.0 / 60);
  long long n = 0;
  for (auto _ : state) {
    // A new target every two seconds, far across the grid.
    if (n % 120 == 0)
      for (size_t i = 0; i < agents.size(); ++i)
        agents[i]->set_destination({std::sin(float(i + n)) * 200, 0, std::cos(float(i * 3 + n)) * 200});
    t.w.frame(1.0 / 60);
    ++n;
  }
  state.counters["agents"] = static_cast<double>(agents.size());
}
BENCHMARK(BM_CrowdStep)->Arg(3)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
