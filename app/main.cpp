// Stunt Cab: windowed play, headless playtests and the content check.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/content_dir.h"
#include "app/content_check.h"
#include "app/game_app.h"
#include "app/options.h"
#include "engine/base/log.h"

#ifndef STUNTCAB_VERSION
// Turns the command line into one run and its exit status. Help, version and the content check
// return before any GameApp exists. Otherwise the whole script is read first, then the game is
// built and the monkey, the script or ordinary play runs. Status 2 here means a bad argument, an
// unreadable script or a failed start-up.
#define STUNTCAB_VERSION "0"
#endif

namespace {

int check_content() {
  auto errors = app::check_content(app::content_dir());
  for (auto& e : errors) std::cout << e << "\n";
  std::cout << (errors.empty() ? "content ok" : std::to_string(errors.size()) + " errors") << "\n";
  return errors.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = app::parse_options(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "stuntcab: %s\n%s", error.c_str(), app::kUsage);
    return 2;
  }
  if (options->help) {
    std::fputs(app::kUsage, stdout);
    return 0;
  }
  if (options->version) {
    std::printf("stuntcab %s\n", STUNTCAB_VERSION);
    return 0;
  }
  if (options->check_content) return check_content();

  std::string script;
  if (options->script) {
    if (*options->script == "-") {
      std::stringstream ss;
      ss << std::cin.rdbuf();
      script = ss.str();
    } else {
      std::ifstream in(*options->script, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "stuntcab: cannot read the script %s\n", options->script->c_str());
        return 2;
      }
      std::stringstream ss;
      ss << in.rdbuf();
      script = ss.str();
    }
    // Set before the GameApp is built, so start-up already runs with the quiet log.
    sc::log::set_quiet(true);
  }
  if (options->monkey) sc::log::set_quiet(true);
  app::GameApp game(*options);
  // A GameApp that failed to start may lack its world, so nothing may run on it.
  if (!game.error().empty()) {
    std::fprintf(stderr, "stuntcab: %s\n", game.error().c_str());
    return 2;
  }
  // Given both a monkey and a script, the monkey runs.
  if (options->monkey) return game.run_monkey(*options->monkey);
  return options->script ? game.run_script(script) : game.run();
}
