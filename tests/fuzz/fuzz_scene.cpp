// The scene and prefab loader on any bytes, with every component type of the game and the game's
// own prefabs at hand: the bytes are read as a scene file and as a prefab file. Each build ends
// with objects or with errors, never with both, and never with a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "fuzz_check.h"
#include "game/game.h"

namespace fs = std::filesystem;

namespace {
// A content folder of its own: the game's prefabs linked in, and the input as "Fuzz".
const fs::path& content() {
  static fs::path dir = [] {
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("sc_fuzz_scene_" + std::to_string(::getpid()));
    fs::create_directories(d / "scenes");
    fs::create_directories(d / "prefabs");
    std::ofstream(d / "scenes" / "build.json") << R"({"scenes": ["Fuzz"]})";
    for (const auto& e : fs::directory_iterator(fs::path(STUNTCAB_CONTENT_DIR) / "prefabs"))
      fs::create_symlink(e.path(), d / "prefabs" / e.path().filename());
    return d;
  }();
  static fuzz::RemovedAtExit removal{dir};
  return dir;
}

void write(const fs::path& p, const uint8_t* data, size_t size) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    sc::log::set_muted(true);
    game::register_all();
    return true;
  }();
  (void)ready;
  write(content() / "scenes" / "Fuzz.json", data, size);
  write(content() / "prefabs" / "Fuzz.json", data, size);

  sc::SceneBuilder scenes(content().string());
  sc::BuiltScene built = scenes.build_file("Fuzz");
  FUZZ_CHECK(built.ok() == (built.scene != nullptr));

  sc::SceneBuilder prefabs(content().string());
  std::vector<std::string> errors;
  auto obj = prefabs.build_prefab("Fuzz", &errors);
  FUZZ_CHECK((obj != nullptr) == errors.empty());
  return 0;
}
