#include "app/content_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {

std::string content_dir() {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("STUNTCAB_CONTENT_DIR"); env && *env) return env;
  // An installed binary finds its content relative to itself, so a package can be unpacked
  // anywhere; a binary in the build tree has no such folder and uses the tree's content.
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path installed = exe.parent_path().parent_path() / "share" / "stuntcab" / "content";
    if (fs::is_regular_file(installed / "scenes" / "build.json", ec)) return installed.string();
  }
  return STUNTCAB_CONTENT_DIR;
}

}  // namespace app
