// Every recorded drive-through (tests/playtests/level_drive_m<M>_l<L>.play) played headless by the
// real game: the menus up to the level run first, untimed; then the recorded controls, timed.
// Reports seconds of play per wall-clock second for each level; the target is at least 600.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/playtest/runner.h"
#include "app/playtest_world.h"
#include "engine/base/log.h"
#include "engine/core/world.h"

namespace fs = std::filesystem;

namespace {

struct Recording {
  std::string head;  // up to the level's first frames
  std::string tail;  // the recorded controls and checks
};

Recording split(const std::string& text) {
  // The head ends with the "frames" line after "wait-scene Mission...".
  size_t at = text.find("wait-scene Mission");
  at = at == std::string::npos ? std::string::npos : text.find('\n', text.find("frames", at));
  if (at == std::string::npos) return {text, ""};
  return {text.substr(0, at + 1), text.substr(at + 1)};
}

void BM_Level(benchmark::State& state, fs::path file) {
  std::ifstream in(file);
  Recording rec = split({std::istreambuf_iterator<char>(in), {}});
  sc::log::set_quiet(true);
  double wall = 0, played = 0;
  std::ostringstream sink;
  for (auto _ : state) {
    state.PauseTiming();
    app::Options o;
    o.headless = true;
    o.script = file.string();  // a fresh data folder and the playtests' settings
    auto game = std::make_unique<app::GameApp>(o);
    app::PlaytestWorld pw(*game);
    if (playtest::run_script(rec.head, pw, sink) != 0) {
      state.SkipWithError("the menus did not lead to the level");
      break;
    }
    const double before = game->world().unscaled_time();
    state.ResumeTiming();
    auto t = std::chrono::steady_clock::now();
    int status = playtest::run_script(rec.tail, pw, sink);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    played += game->world().unscaled_time() - before;
    state.PauseTiming();
    if (status != 0) state.SkipWithError("the recorded drive no longer reaches its finish");
    game.reset();
    state.ResumeTiming();
  }
  if (wall > 0) {
    state.counters["play_s_per_wall_s"] = played / wall;
    state.counters["played_s"] = played / static_cast<double>(state.iterations());
  }
}

int register_levels() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(STUNTCAB_SOURCE_DIR) / "tests" / "playtests"))
    if (e.path().filename().string().rfind("level_drive_", 0) == 0) files.push_back(e.path());
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    // m1_l2 before m1_l10
    auto key = [](const fs::path& p) {
      std::string s = p.stem().string();
      int m = 0, l = 0;
      std::sscanf(s.c_str(), "level_drive_m%d_l%d", &m, &l);
      return m * 100 + l;
    };
    return key(a) < key(b);
  });
  for (const fs::path& f : files)
    benchmark::RegisterBenchmark(f.stem().string().substr(12).c_str(), BM_Level, f)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  return 0;
}
const int registered = register_levels();

}  // namespace

BENCHMARK_MAIN();
