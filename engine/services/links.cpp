/*
 * Checks that an address is a web page and starts the desktop's opener on it as a child process.
 * LinkOpener adds a record of accepted addresses and keeps the child ids, which it must collect
 * later because starting a page does not wait for it to finish.
 */
#include "engine/services/links.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/base/log.h"
#include "engine/services/settings.h"

extern char** environ;

namespace sc {

bool is_web_address(std::string_view url) {
  auto starts = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

bool open_in_browser(const std::string& url, pid_t* pid, std::string* error) {
  if (!is_web_address(url)) {
    *error = "refused to open \"" + url + "\": only http and https pages are opened";
    return false;
  }
  // The address is one argument of a child process, never part of a shell command.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  // posix_spawnp returns the error number itself, hence strerror(rc) below. Success means only
  // that the child was started, not that a page appeared.
  int rc = posix_spawnp(pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    *error = "cannot start xdg-open for " + url + ": " + std::strerror(rc);
    return false;
  }
  return true;
}

LinkOpener::~LinkOpener() { reap(); }

void LinkOpener::reap() {
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; }),
                  children_.end());
}

bool LinkOpener::open(const std::string& url) {
  // Collecting here keeps finished children from piling up as zombies during a long session.
  reap();
  if (!is_web_address(url)) {
    log::warn("open-link: refused to open \"" + url + "\": only http and https pages are opened");
    return false;
  }
  if (opened_.size() >= 2 * kHistory) opened_.erase(opened_.begin(), opened_.begin() + static_cast<long>(kHistory));
  opened_.push_back(url);
  // Counts acceptance, so a page that is only recorded or fails to start is included.
  ++count_;
  // Without settings the page is opened.
  if (settings_ && !settings_->get_bool("host.open_pages", true)) {
    log::note("open-link " + url + " (recorded, not opened)");
    return true;
  }
  log::note("open-link " + url);
  pid_t pid = 0;
  std::string error;
  if (!open_in_browser(url, &pid, &error)) {
    log::warn("open-link: " + error);
    return false;
  }
  children_.push_back(pid);
  return true;
}

}  // namespace sc
