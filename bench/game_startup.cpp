// Time from process start to the first frame of the main menu, headless and in a window (SDL's
// offscreen video driver, Mesa's software renderer where there is no GPU): the game binary is
// started with a playtest that waits for "Main_Menu" and ends there, so the figure also holds the
// process's exit (an upper bound on the start-up alone).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace {

void start_to_menu(benchmark::State& state, bool windowed) {
  auto script = std::filesystem::temp_directory_path() / "stuntcab_bench_startup.play";
  std::ofstream(script) << "wait-scene Main_Menu\nexpect scene Main_Menu\n";
  std::string bin = STUNTCAB_BINARY, s = script.string();
  for (auto _ : state) {
    char* headless[] = {bin.data(), const_cast<char*>("--headless"), const_cast<char*>("--script"), s.data(), nullptr};
    char* window[] = {bin.data(), const_cast<char*>("--script"), s.data(), nullptr};
    char** argv = windowed ? window : headless;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the game binary");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&fa);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the start-up playtest failed");
      break;
    }
  }
}
void BM_StartToMainMenu(benchmark::State& state) { start_to_menu(state, false); }
void BM_StartToMainMenuWindowed(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  start_to_menu(state, true);
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartToMainMenuWindowed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
