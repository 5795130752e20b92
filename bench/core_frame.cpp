// One frame of a scene of 1,000 objects, each with one per-frame component, against a plain loop
// making the same 1,000 virtual calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"

namespace {

struct Spinner : sc::Component {
  float angle = 0;
  void update() override { angle += sc::time::delta(); }
};

struct Plain {
  virtual ~Plain() = default;
  virtual void update(float dt) = 0;
};
struct PlainSpinner : Plain {
  float angle = 0;
  void update(float dt) override { angle += dt; }
};

void BM_WorldFrame1000(benchmark::State& state) {
  sc::World w(sc::WorldConfig{});
  for (int i = 0; i < 1000; ++i) w.create_object("o" + std::to_string(i))->add_component<Spinner>();
  w.frame(1.0 / 60);  // start hooks
  for (auto _ : state) w.frame(1.0 / 60);
}
BENCHMARK(BM_WorldFrame1000);

void BM_PlainVirtualLoop1000(benchmark::State& state) {
  std::vector<std::unique_ptr<Plain>> v;
  for (int i = 0; i < 1000; ++i) v.push_back(std::make_unique<PlainSpinner>());
  for (auto _ : state) {
    for (auto& p : v) p->update(1.f / 60);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainVirtualLoop1000);

}  // namespace

BENCHMARK_MAIN();
