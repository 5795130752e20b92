// A language file on any bytes, loaded beside the English one: it loads, or is reported and left
// out, and texts are still given for every key.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/locale/localisation.h"
#include "fuzz_check.h"

namespace fs = std::filesystem;

namespace {
// A folder of its own for the run, on memory-backed storage where there is some.
const fs::path& folder() {
  static fs::path dir = [] {
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("sc_fuzz_locale_" + std::to_string(::getpid()));
    fs::create_directories(d);
    std::ofstream(d / "en.json") << R"({"key_play": "Play", "key_exit": "Exit"})";
    return d;
  }();
  static fuzz::RemovedAtExit removal{dir};
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool muted = (sc::log::set_muted(true), true);
  (void)muted;
  {
    std::ofstream out(folder() / "fr.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  sc::Localisation loc;
  std::vector<std::string> errors;
  FUZZ_CHECK(loc.load(folder().string(), &errors));  // English always loads
  FUZZ_CHECK(loc.set_language("en"));
  FUZZ_CHECK(loc.text("key_play") == "Play");
  if (loc.set_language("fr")) {
    for (const std::string& key : loc.all_keys()) (void)loc.text(key);
    FUZZ_CHECK(loc.has("fr", "key_exit") || loc.text("key_exit") == "Exit");  // else English
  } else {
    FUZZ_CHECK(!errors.empty());
  }
  return 0;
}
