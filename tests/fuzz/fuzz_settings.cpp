// The player's settings.json on any bytes: merged over the game's own settings, or refused with a
// warning that leaves them as they were; every getter then answers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "engine/services/settings.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool muted = (sc::log::set_muted(true), true);
  (void)muted;
  std::string text(reinterpret_cast<const char*>(data), size);
  sc::Settings s;
  s.merge_text(R"({"host": {"video_seconds": 3, "rewarded_video": "none"}, "mail_domain": "a.b"})", "base");
  bool merged = s.merge_text(text, "settings.json");
  FUZZ_CHECK(merged || s.warnings().size() == 1);
  if (!merged) FUZZ_CHECK(s.get_int("host.video_seconds", -1) == 3);
  for (const char* key : {"host.video_seconds", "host.rewarded_video", "mail_domain", "a", "a.b", ""}) {
    (void)s.get_string(key, "d");
    (void)s.get_int(key, 0);
    (void)s.get_float(key, 0);
    (void)s.get_bool(key, false);
  }
  return 0;
}
