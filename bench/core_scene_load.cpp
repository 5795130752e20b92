// Loading a 1,000-object scene from its file, each object with a transform and one component with
// a few fields (target: under 20 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/world.h"

namespace {

// Has a text, a number, a vector and a reference to another object, so a load has to convert four
// kinds of field.
struct Marker : sc::Component {
  std::string label;
  float weight = 0;
  sc::Vec3 offset{0};
  sc::Ref<sc::Object> peer;
};

// Writes a build list and the scene it names to a temporary folder and returns that folder. Both
// files are closed by the time it returns, so the world reads them whole.
std::string make_content() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "stuntcab_bench_scene";
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes/build.json") << "{\"scenes\": [\"Big\"]}";
  std::ofstream f(dir / "scenes/Big.json");
  f << "{\"objects\": [\n";
  for (int i = 0; i < 1000; ++i) {
    // The comma goes before every object but the first, since JSON allows none after the last.
    // Object 365 gets a yaw of 5 and the peer O182; O0 names itself.
    f << (i ? ",\n" : "") << "{\"name\": \"O" << i << "\", \"tag\": \"coins\", \"position\": [" << i
      << ", 1.5, -2], \"rotation\": [0, " << i % 360 << ", 0], \"components\": [{\"type\": \"Marker\", \"label\": \"m"
      << i << "\", \"weight\": 0.5, \"offset\": [1, 2, 3], \"peer\": \"O" << (i / 2) << "\"}]}";
  }
  f << "\n]}\n";
  return dir.string();
}

void BM_LoadScene1000(benchmark::State& state) {
  // The scene names its component type as text, so the type is registered before the first load.
  sc::register_component<Marker>("Marker", [](sc::TypeBuilder<Marker>& b) {
    b.field("label", &Marker::label).field("weight", &Marker::weight).field("offset", &Marker::offset).field("peer", &Marker::peer);
  });
  std::string content = make_content();
  sc::World w(sc::WorldConfig{content, 1});
  for (auto _ : state) {
    if (!w.load_scene_now("Big")) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadScene1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
