#pragma once
// Opening pages: the desktop's open-link operation. Only http and https addresses are opened, each
// as one argument of a child process (xdg-open), never through a shell.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace sc {

class Settings;

// Whether the text is an http or https address (the scheme in any case) with more after it.
bool is_web_address(std::string_view url);

// Starts the desktop's browser on an http(s) page; false with *error for any other address or when
// it cannot be started. *pid gets the child.
bool open_in_browser(const std::string& url, pid_t* pid, std::string* error);

// The game's open-link operation. Every page accepted is recorded; it is started in the browser
// unless the setting host.open_pages is false (playtests record without opening).
class LinkOpener {
 public:
  // The settings, when given, must outlive the opener.
  explicit LinkOpener(const Settings* settings = nullptr) : settings_(settings) {}
  // Collects the browser starters that have finished.
  ~LinkOpener();
  LinkOpener(const LinkOpener&) = delete;
  LinkOpener& operator=(const LinkOpener&) = delete;

  // Opens the page; false with a warning when the address is refused or the browser cannot start.
  bool open(const std::string& url);
  // The latest addresses accepted, in order: every one up to kHistory, and at least the last
  // kHistory after that (a long session keeps its count, not every address).
  const std::vector<std::string>& opened() const { return opened_; }
  // How many addresses were accepted since the start or the last clear.
  long long count() const { return count_; }
  // Forgets them.
  void clear() {
    opened_.clear();
    count_ = 0;
  }
  static constexpr size_t kHistory = 256;

 private:
  void reap();
  const Settings* settings_;
  std::vector<std::string> opened_;
  long long count_ = 0;
  std::vector<pid_t> children_;
};

}  // namespace sc
