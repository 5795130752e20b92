// The content files' JSON reader on any bytes: it answers with a value or an error, and from
// valid UTF-8 it makes only valid UTF-8 (its escapes included).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/data/json.h"
#include "fuzz_check.h"

namespace {
void check_strings(const sc::json::Value& v) {
  if (v.is_string()) FUZZ_CHECK(fuzz::valid_utf8(v.text));
  for (const auto& item : v.items) check_strings(item);
  for (const auto& member : v.members) {
    FUZZ_CHECK(fuzz::valid_utf8(member.first));
    check_strings(member.second);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  sc::json::Error err;
  auto v = sc::json::parse(text, &err);
  if (v) {
    if (fuzz::valid_utf8(text)) check_strings(*v);
    sc::json::Value copy = *v;  // copies and moves of deep values hold up too
    sc::json::Value moved = std::move(copy);
    (void)moved;
  } else {
    FUZZ_CHECK(!err.message.empty());
    FUZZ_CHECK(err.line >= 0);
  }
  return 0;
}
