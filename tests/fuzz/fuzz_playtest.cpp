// The playtest script reader on any bytes: a script or the first bad line, never a crash; a
// line it reports is one of the text's lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/playtest/script.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto result = playtest::parse_script(text);
  long long lines = 1;
  for (char c : text) lines += c == '\n';
  if (result.ok()) {
    for (const auto& line : result.script.lines) FUZZ_CHECK(line.number >= 1 && line.number <= lines);
  } else {
    FUZZ_CHECK(result.error->line >= 1 && result.error->line <= lines);
    FUZZ_CHECK(!result.error->describe().empty());
  }
  return 0;
}
