// Frames of the real game in a hidden 1280 x 720 window under SDL's offscreen video driver (Mesa's
// software renderer on machines without a GPU): the main menu, and the first level of Mission1
// with the car driving. Each iteration is one frame including the swap and glFinish.
// Counters: frame time median, p99 and max in milliseconds, and draw calls per frame.
#include <benchmark/benchmark.h>

#include "bench/frame_stats.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "app/game_app.h"
#include "engine/core/world.h"
#include "engine/desktop/desktop.h"
#include "engine/desktop/renderer.h"

namespace {

void run(benchmark::State& state, bool level) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  app::Options o;
  o.window_hidden = true;
  o.vsync = false;
  o.script = "";  // a fresh data folder, removed at the end, as a playtest has
  app::GameApp game(o);
  if (!game.error().empty() || !game.desktop()) {
    state.SkipWithError(("cannot start the game: " + game.error()).c_str());
    return;
  }
  for (int i = 0; i < 600 && game.world().active_scene_name() != "Main_Menu"; ++i) game.step(1.0 / 60);
  if (level) {
    game.world().load_scene("Mission1");
    for (int i = 0; i < 600 && game.world().active_scene_name() != "Mission1"; ++i) game.step(1.0 / 60);
    for (int i = 0; i < 300; ++i) game.step(1.0 / 60);  // past the countdown
    sc::Input::Drive gas;
    gas.throttle = 1;
    game.world().input().set_drive(sc::Input::DriveSource::kScript, gas);
  }
  for (int i = 0; i < 30; ++i) game.step(1.0 / 60);  // text textures, shaders, buffers warm
  std::vector<double> ms;
  long long calls = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    game.step(1.0 / 60);
    glFinish();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    calls += game.desktop()->renderer()->draw_calls();
  }
  report_frames(state, ms, calls);
}

void BM_MainMenu(benchmark::State& state) { run(state, false); }
void BM_Mission1Level1(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_MainMenu)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mission1Level1)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
