#pragma once
// A recorded run of one moving object: its pose at a steady rate (key frames), the controls it was
// driven with, timed events, and a few named text fields about the run, all on one clock (seconds
// from the start of the run).
//
// Played back by interpolating the key frames, never by simulating again: a run recorded in a
// window, where frame times vary, shows what happened whatever the frame times of the playback.
//
// The file form is small (a few kilobytes a minute at ten key frames a second): positions are
// kept to the centimetre and rotations to a few hundredths of a degree, each value predicted from
// the two before it and stored as a variable-length difference. A file starts with "SCRP" and a
// format version and ends with a checksum of its body, so a file of another kind, one cut short
// and one damaged are each told apart and refused.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/math.h"

namespace sc {

// Where an object stands and how it is turned, in world space.
struct Placement {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
};

struct PoseKey {
  float time = 0;
  Placement pose;
};

// The controls as given at a moment; kept when they change.
struct ControlKey {
  float time = 0;
  float throttle = 0, steer = 0;  // -1 to 1
  float brake = 0;                // 0 to 1
  bool handbrake = false;
  bool same_controls(const ControlKey& o) const;
};

// Something that happened at a moment: a kind ("took", "scale" ...) and what it concerns.
struct RunEvent {
  float time = 0;
  std::string kind;
  std::string subject;
};

// Why a file was refused.
enum class RecordingError { kNone, kForeign, kNewer, kTruncated, kDamaged };

class Recording {
 public:
  // Named text fields, in the order first set.
  std::vector<std::pair<std::string, std::string>> info;
  std::vector<PoseKey> poses;        // by time
  std::vector<ControlKey> controls;  // by time, each a change
  std::vector<RunEvent> events;      // by time

  // A field's text, or null.
  const std::string* find(std::string_view key) const;
  std::string get(std::string_view key, std::string fallback = {}) const;
  // A field as a number; `fallback` when absent or not a number.
  double get_number(std::string_view key, double fallback = 0) const;
  void set(std::string_view key, std::string value);

  // Time of the last key frame (0 without any).
  float duration() const;
  // The pose at a moment, between key frames by a smooth curve through them; the first or last
  // pose outside the recorded time.
  Placement pose_at(float time) const;
  // The controls in force at a moment (all off before the first change).
  ControlKey controls_at(float time) const;

  // The file form.
  std::string encode() const;

  // Reads the file form; a file of another kind, a newer format, one cut short or one whose
  // checksum does not match is refused with its reason.
  static struct DecodedRecording decode(std::string_view bytes);
};

struct DecodedRecording {
  std::optional<Recording> recording;
  RecordingError error = RecordingError::kNone;
  std::string message;  // what is wrong, in words, when refused
};

// Builds a recording as a run goes on: samples may come as often as they like (every physics
// step); a key frame is kept once per interval, and the controls at key frames where they changed.
class Recorder {
 public:
  explicit Recorder(float key_interval = 0.1f) : interval_(key_interval) {}

  // The object's pose and controls at `time` (non-decreasing).
  void sample(float time, const Placement& pose, const ControlKey& controls);
  void event(float time, std::string kind, std::string subject = {});
  // Ends the run: the last pose is kept exactly as it was at `time`.
  void finish(float time, const Placement& pose);

  Recording& recording() { return rec_; }
  const Recording& recording() const { return rec_; }
  float key_interval() const { return interval_; }

 private:
  Recording rec_;
  float interval_;
  float next_key_ = 0;
};

// CRC-32 (the common polynomial) of some bytes.
uint32_t crc32(std::string_view bytes);

}  // namespace sc
