// A replay file on any bytes: read as it stands, and again wrapped in a right header and checksum
// so the fuzzer reaches the body's reader. Either it is refused with a reason or it reads, and
// what it read writes out and reads back the same, and plays back at any moment.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/record/recording.h"
#include "fuzz_check.h"

namespace {

void check(std::string_view bytes) {
  sc::DecodedRecording d = sc::Recording::decode(bytes);
  if (!d.recording) {
    FUZZ_CHECK(d.error != sc::RecordingError::kNone && !d.message.empty());
    return;
  }
  const sc::Recording& r = *d.recording;
  const float end = r.duration();
  FUZZ_CHECK(std::isfinite(end) && end >= 0);
  for (float t : {-1.f, 0.f, end * 0.37f, end, end + 1}) {
    sc::Placement p = r.pose_at(t);
    FUZZ_CHECK(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z));
    FUZZ_CHECK(std::isfinite(p.rotation.w) && std::isfinite(p.rotation.x));
    sc::ControlKey c = r.controls_at(t);
    FUZZ_CHECK(std::isfinite(c.throttle) && std::isfinite(c.steer) && std::isfinite(c.brake));
  }
  for (size_t i = 1; i < r.poses.size(); ++i) FUZZ_CHECK(r.poses[i].time >= r.poses[i - 1].time);
  sc::DecodedRecording again = sc::Recording::decode(r.encode());
  FUZZ_CHECK(again.recording);
  FUZZ_CHECK(again.recording->info == r.info);
  FUZZ_CHECK(again.recording->poses.size() == r.poses.size());
  FUZZ_CHECK(again.recording->controls.size() == r.controls.size());
  FUZZ_CHECK(again.recording->events.size() == r.events.size());
}

void put_u32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  // The same bytes as the body of a file of the right kind and format.
  std::string file = "SCRP";
  file += '\x01';
  put_u32(file, static_cast<uint32_t>(size));
  file += bytes;
  put_u32(file, sc::crc32(bytes));
  check(file);
  return 0;
}
