#pragma once
// Where saved data lives: --data-dir, else $STUNTCAB_DATA_DIR, else $XDG_DATA_HOME/stuntcab, else
// ~/.local/share/stuntcab. A playtest without --data-dir gets a fresh folder removed at exit.
#include <optional>
#include <string>

namespace app {

class DataDir {
 public:
  DataDir(const std::optional<std::string>& given, bool fresh_for_playtest);
  ~DataDir();
  const std::string& path() const { return path_; }
  // Empty when the folder is usable; otherwise why not.
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
  bool remove_at_exit_ = false;
};

}  // namespace app
