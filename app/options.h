#pragma once
// The command line of the game.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  std::optional<std::string> script;  // a file, or "-" for standard input
  std::optional<double> monkey;       // seconds of a random soak run
  std::optional<std::string> data_dir;
  uint32_t seed = 1;
  bool check_content = false;
  int width = 1280, height = 720;  // the window's size (--size)
  bool help = false;
  bool version = false;
  // Not on the command line: benchmarks draw into a hidden window as fast as they can.
  bool window_hidden = false;
  bool vsync = true;
};

// Parses argv; on a bad argument returns nullopt and fills `error`.
std::optional<Options> parse_options(int argc, char** argv, std::string* error);
extern const char* const kUsage;

}  // namespace app
