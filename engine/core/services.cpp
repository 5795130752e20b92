/*
 * Holds the process-wide Services instance, created on first use, and passes link requests to its
 * open_url hook.
 */
#include "engine/core/services.h"

#include "engine/base/log.h"

namespace sc {
Services& services() {
  static Services s;
  return s;
}

bool open_link(const std::string& url) {
  auto& open = services().open_url;
  if (!open) {
    log::warn("open-link: nothing here opens pages; not opened: " + url);
    return false;
  }
  return open(url);
}
}  // namespace sc
