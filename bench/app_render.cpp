// Frames of the real game in a hidden 1280 x 720 window under SDL's offscreen video driver (Mesa's
// software renderer on machines without a GPU): the main menu, the garage, the first level of
// Mission1 (a stunt track over the sea) and of Mission2 (a taxi level in the town), each with the
// car driving, and the town again by night (lamps, lit windows, headlights). Each iteration is one
// frame including the swap and glFinish.
// Counters: frame time median, p99 and max in milliseconds, the process's processor time a frame
// (all the renderer's threads), draw calls per frame, and the renderer's own buffers in MiB.
// Set APP_RENDER_SHOTS to a folder to keep the last frame of each as a PNG.
//
// Under callgrind the timed frames alone are counted (the warm-up is left out), so instruction
// counts compare the work of a frame whatever else the machine is doing; APP_RENDER_FRAMES=N
// times N frames instead of 300, APP_RENDER_WARMUP=N runs N frames before them instead of the
// start's countdown and a second (the car then stands at the start), and LP_NUM_THREADS=0 keeps
// the software renderer's work on the counted thread:
//   LP_NUM_THREADS=0 APP_RENDER_FRAMES=5 APP_RENDER_WARMUP=20 xvfb-run -a valgrind
//     --tool=callgrind --instr-atstart=no --smc-check=all-non-file build/bench/bench_app_render
//     --benchmark_filter=Mission2Night
#include <benchmark/benchmark.h>

#include "bench/frame_stats.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "app/game_app.h"
#include "engine/core/world.h"
#include "engine/desktop/desktop.h"
#include "engine/desktop/renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui.h"

namespace {

void run(benchmark::State& state, const char* scene, const char* shot, bool night = false) {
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
  sc::World& world = game.world();
  const char* w = std::getenv("APP_RENDER_WARMUP");
  const int warmup = w ? std::max(0, std::atoi(w)) : 0;
  auto step_until = [&](const std::string& name) {
    for (int i = 0; i < 900 && world.active_scene_name() != name; ++i) game.step(1.0 / 60);
  };
  step_until("Main_Menu");
  if (night) sc::prefs::set_int("DayNight", 1);
  const std::string which = scene;
  if (which == "garage") {
    for (const char* b : {"MainMenu_Screen/Play", "Levels_Screen/Next"}) {
      for (int i = 0; i < 30; ++i) game.step(1.0 / 60);
      sc::press_object(world.find_path(b));
    }
  } else if (which != "Main_Menu") {
    world.load_scene(which);
    step_until(which);
    if (!warmup) {
      for (int i = 0; i < 300; ++i) game.step(1.0 / 60);  // past the countdown
      sc::Input::Drive gas;
      gas.throttle = 1;
      game.world().input().set_drive(sc::Input::DriveSource::kScript, gas);
    }
  }
  // Text textures, shaders, buffers warm.
  for (int i = 0; i < (warmup ? warmup : 60); ++i) game.step(1.0 / 60);
  FrameTimer timer;
  CALLGRIND_START_INSTRUMENTATION;
  for (auto _ : state) {
    timer.start();
    game.step(1.0 / 60);
    glFinish();
    timer.stop(game.desktop()->renderer()->draw_calls());
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  timer.report(state);
  state.counters["target_MiB"] = double(game.desktop()->renderer()->target_bytes()) / (1 << 20);
  if (const char* dir = std::getenv("APP_RENDER_SHOTS")) game.desktop()->screenshot(std::string(dir) + "/" + shot + ".png");
}

}  // namespace

int main(int argc, char** argv) {
  const char* n = std::getenv("APP_RENDER_FRAMES");
  const benchmark::IterationCount frames = n && std::atoi(n) > 0 ? std::atoi(n) : 300;
  const struct {
    const char* name;
    const char* scene;
    const char* shot;
    bool night;
  } cases[] = {{"BM_MainMenu", "Main_Menu", "menu", false},
               {"BM_Garage", "garage", "garage", false},
               {"BM_Mission1Level1", "Mission1", "mission1", false},
               {"BM_Mission2Level1", "Mission2", "mission2", false},
               {"BM_Mission2Night", "Mission2", "mission2_night", true}};
  for (const auto& c : cases)
    benchmark::RegisterBenchmark(c.name, [c](benchmark::State& state) { run(state, c.scene, c.shot, c.night); })
        ->Iterations(frames)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
