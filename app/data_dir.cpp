/*
 * Picks one folder for saved data from the first source that applies and makes sure it exists; the
 * destructor deletes it only if this object made it as a temporary one.
 */
#include "app/data_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

DataDir::DataDir(const std::optional<std::string>& given, bool fresh) {
  if (given) {
    path_ = *given;
  } else if (fresh) {
    // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer.
    std::string tmpl = (fs::temp_directory_path() / "stuntcab-playtest-XXXXXX").string();
    if (char* made = mkdtemp(tmpl.data())) {
      path_ = made;
      remove_at_exit_ = true;
    } else {
      error_ = "cannot make a temporary data directory under " + fs::temp_directory_path().string();
    }
    // The folder either exists by now or `error_` is set, so the creation below is skipped.
    return;
  } else if (const char* env = std::getenv("STUNTCAB_DATA_DIR"); env && *env) {
    // A variable that is set but empty counts as unset.
    path_ = env;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    path_ = std::string(xdg) + "/stuntcab";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    path_ = std::string(home) + "/.local/share/stuntcab";
  } else {
    path_ = "./stuntcab-data";
  }
  std::error_code ec;
  fs::create_directories(path_, ec);
  if (ec || !fs::is_directory(path_)) error_ = "cannot use the data directory " + path_ + ": " + ec.message();
}

DataDir::~DataDir() {
  if (remove_at_exit_) {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
}

}  // namespace app
