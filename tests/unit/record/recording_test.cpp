// Recorded runs: what a file keeps, how small it is, how playback fills in between key frames, and
// which files are refused.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/record/recording.h"

namespace {

constexpr float kPi = 3.14159265f;

// A car going round a circle of radius r at speed v (m/s), heading along the circle.
sc::Placement on_circle(float t, float r, float v) {
  // Distance driven over radius is the angle in radians. At 25 m/s on a 60 m circle, a minute
  // gives 25 radians, nearly four laps.
  const float a = v * t / r;
  sc::Placement p;
  p.position = {r * std::sin(a), 0.6f + 0.2f * std::sin(t), r * (1 - std::cos(a))};
  p.rotation = sc::euler_to_quat({0, a * 180 / kPi, 0});
  return p;
}

// Degrees between two rotations (in doubles: a float's acos near 1 is off by hundredths).
double angle_between(const sc::Quat& a, const sc::Quat& b) {
  // The absolute value is needed because q and -q are the same rotation. Dividing by both lengths
  // keeps the result right when a decoded quaternion is not exactly of unit length.
  const double d = std::fabs(double(a.w) * b.w + double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z) /
                   std::sqrt((double(a.w) * a.w + double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z) *
                             (double(b.w) * b.w + double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z));
  // The dot product is the cosine of half the angle, hence the 2. Rounding can push it slightly
  // above 1, where acos would return NaN, so it is capped.
  return 2 * std::acos(std::min(1.0, d)) * 180 / 3.141592653589793;
}

// A minute of driving sampled every physics step, as the game records it.
sc::Recorder minute_of_driving() {
  sc::Recorder rec(0.1f);
  // The bound is inclusive: 3601 samples at 60 a second, the last exactly at 60 s. With key frames
  // 0.1 s apart that makes 600 intervals and 601 key frames.
  for (int step = 0; step <= 3600; ++step) {
    const float t = step / 60.f;
    sc::ControlKey c;
    c.throttle = t < 50 ? 1.f : 0.f;
    // Rounding to halves gives steps such as 0, 0.5 and 1, so the value stays put for many
    // samples. A raw sine would change at nearly every step and defeat keeping controls by change.
    c.steer = std::round(std::sin(t * 0.7f) * 2) / 2;  // keys: a few changes a second at most
    c.brake = t >= 50 ? 1.f : 0.f;
    rec.sample(t, on_circle(t, 60, 25), c);
  }
  // Events carry their own times, so they can be added after the samples that surround them.
  rec.event(3.5f, "took", "Level_1/Coin_1");
  rec.event(12.25f, "scale", "0.5");
  rec.finish(60.f, on_circle(60.f, 60, 25));
  rec.recording().set("mission", "1");
  rec.recording().set("outcome", "completed");
  rec.recording().set("finish", "57.3");
  return rec;
}

TEST(Recording, AMinuteOfDrivingComesBackFromAFewKilobytes) {
  const sc::Recorder rec = minute_of_driving();
  const sc::Recording& original = rec.recording();
  EXPECT_EQ(original.poses.size(), 601u) << "ten key frames a second, and the last one";
  const std::string bytes = original.encode();
  // With 601 key frames this leaves less than 10 bytes for each, far below seven raw floats for
  // position and rotation.
  EXPECT_LT(bytes.size(), 6000u) << "a minute of driving";

  auto d = sc::Recording::decode(bytes);
  ASSERT_TRUE(d.recording) << d.message;
  const sc::Recording& back = *d.recording;
  EXPECT_EQ(back.get("outcome"), "completed");
  EXPECT_DOUBLE_EQ(back.get_number("finish"), 57.3);
  // A name that was not set returns the fallback passed in.
  EXPECT_EQ(back.get_number("absent", -1), -1);
  ASSERT_EQ(back.poses.size(), original.poses.size());
  for (size_t i = 0; i < back.poses.size(); ++i) {
    // Encoding rounds, so values are compared within bounds: 0.6 ms, 9 mm and 0.04 degrees. ASSERT
    // stops at the first key frame that is off instead of reporting hundreds.
    ASSERT_NEAR(back.poses[i].time, original.poses[i].time, 0.0006f) << i;
    ASSERT_LE(glm::distance(back.poses[i].pose.position, original.poses[i].pose.position), 0.009f) << i;
    ASSERT_LE(angle_between(back.poses[i].pose.rotation, original.poses[i].pose.rotation), 0.04) << i;
  }
  ASSERT_EQ(back.controls.size(), original.controls.size());
  for (size_t i = 0; i < back.controls.size(); ++i) EXPECT_TRUE(back.controls[i].same_controls(original.controls[i])) << i;
  ASSERT_EQ(back.events.size(), 2u);
  EXPECT_EQ(back.events[0].subject, "Level_1/Coin_1");
  EXPECT_NEAR(back.events[1].time, 12.25f, 0.001f);
  EXPECT_NEAR(back.duration(), 60.f, 0.001f);
}

TEST(Recording, PlaybackFollowsABendBetweenKeyFrames) {
  // A tight bend at speed: a straight line between key frames would cut it by several centimetres.
  sc::Recorder rec(0.1f);
  // The car covers 2.5 m between key frames. On a 20 m radius the arc bulges about 2.5 * 2.5 / (8
  // * 20) = 0.039 m from its chord, so straight interpolation fails the 0.012 m bound below.
  for (int step = 0; step <= 600; ++step) rec.sample(step / 60.f, on_circle(step / 60.f, 20, 25), {});
  auto back = sc::Recording::decode(rec.recording().encode());
  ASSERT_TRUE(back.recording) << back.message;
  float worst = 0;
  double worst_angle = 0;
  // Starts at 0.12 s and ends at 9.82 s, leaving out the first and last intervals, which have no
  // key frame beyond them on one side to show the bend. The extra 0.004 s puts each test time
  // between physics steps.
  for (int i = 7; i < 590; ++i) {
    const float t = i / 60.f + 0.004f;
    const sc::Placement want = on_circle(t, 20, 25), got = back.recording->pose_at(t);
    worst = std::max(worst, glm::distance(want.position, got.position));
    worst_angle = std::max(worst_angle, angle_between(want.rotation, got.rotation));
  }
  EXPECT_LT(worst, 0.012f);
  EXPECT_LT(worst_angle, 0.2f);
  // Outside the run the ends hold.
  EXPECT_EQ(back.recording->pose_at(-1).position, back.recording->poses.front().pose.position);
  EXPECT_EQ(back.recording->pose_at(99).position, back.recording->poses.back().pose.position);
}

TEST(Recording, ControlsAreKeptWhenTheyChangeAndReadBackInForce) {
  sc::Recorder rec(0.1f);
  auto controls = [](float throttle, float steer) {
    sc::ControlKey c;
    c.throttle = throttle;
    c.steer = steer;
    return c;
  };
  // Two seconds of samples: throttle goes on at step 30 (0.5 s) and steering at step 90 (1.5 s).
  // The neutral start needs no key of its own.
  for (int step = 0; step < 120; ++step) rec.sample(step / 60.f, {}, controls(step >= 30 ? 1.f : 0.f, step >= 90 ? -0.5f : 0.f));
  const sc::Recording& r = rec.recording();
  ASSERT_EQ(r.controls.size(), 2u) << "nothing until the throttle, then one change of steering";
  // Before the first key the controls read as neutral. Later times use the latest key at or before
  // them, so 0.6 s gets the one from 0.5 s.
  EXPECT_EQ(r.controls_at(0.2f).throttle, 0.f);
  EXPECT_EQ(r.controls_at(0.6f).throttle, 1.f);
  EXPECT_EQ(r.controls_at(1.9f).steer, -0.5f);
}

TEST(Recording, FilesOfAnotherKindOrCutShortOrDamagedAreRefused) {
  const std::string good = minute_of_driving().recording().encode();
  std::string flipped = good;
  // One flipped bit leaves the length as it was, so this must be caught by the checksum.
  flipped[good.size() / 2] ^= 0x20;
  std::string newer = good;
  // The byte after the four magic letters is the format version, which is 1 in the file built by
  // hand in the next test.
  newer[4] = 2;
  struct Case {
    const char* what;
    std::string bytes;
    sc::RecordingError error;
    const char* says;
  };
  // Each refusal has its own error code. The magic alone is a file cut short, while an empty one
  // can't be told from any other file and counts as foreign.
  const Case cases[] = {
      {"empty", "", sc::RecordingError::kForeign, "not a replay file"},
      {"a picture", std::string("\x89PNG\r\n\x1a\n", 8) + good, sc::RecordingError::kForeign, "not a replay file"},
      {"the magic alone", "SCRP", sc::RecordingError::kTruncated, "cut short"},
      {"half of it", good.substr(0, good.size() / 2), sc::RecordingError::kTruncated, "cut short"},
      {"all but the last byte", good.substr(0, good.size() - 1), sc::RecordingError::kTruncated, "cut short"},
      {"a byte changed", flipped, sc::RecordingError::kDamaged, "checksum"},
      {"bytes after its end", good + "x", sc::RecordingError::kDamaged, "more than its length"},
      {"a newer format", newer, sc::RecordingError::kNewer, "newer version"},
  };
  for (const Case& c : cases) {
    auto d = sc::Recording::decode(c.bytes);
    EXPECT_FALSE(d.recording) << c.what;
    EXPECT_EQ(d.error, c.error) << c.what;
    EXPECT_NE(d.message.find(c.says), std::string::npos) << c.what << ": " << d.message;
  }
}

// The count is eight bytes of 0x80, each adding seven zero bits, then 0x40, which lands 56 bits
// up: 2^6 * 2^56 = 2^62. The explicit length of 10 keeps the leading zero byte from ending the
// string. A decoder that reserved room for the count before comparing it with the bytes left would
// fail here.
TEST(Recording, ABodyThatSaysMoreThanItHoldsIsDamageNotACrash) {
  // A consistent header and checksum around a body whose count promises 2^62 key frames.
  const std::string body("\x00\x80\x80\x80\x80\x80\x80\x80\x80\x40", 10);  // no fields, then the count
  std::string file = "SCRP";
  file += '\x01';
  // Length and checksum are stored low byte first, so a body of 10 bytes gives 0A 00 00 00.
  for (int i = 0; i < 4; ++i) file += static_cast<char>((body.size() >> (8 * i)) & 0xFF);
  file += body;
  // The checksum matches, so the refusal has to come from reading the count itself.
  const uint32_t c = sc::crc32(body);
  for (int i = 0; i < 4; ++i) file += static_cast<char>((c >> (8 * i)) & 0xFF);
  auto d = sc::Recording::decode(file);
  EXPECT_FALSE(d.recording);
  EXPECT_EQ(d.error, sc::RecordingError::kDamaged) << d.message;
}

TEST(Recording, TimesAndPlacesNoRunCouldHaveAreDamage) {
  struct Case {
    const char* what;
    float time, x;
    bool kept;
  } cases[] = {
      {"a long run far out", 3600 * 5, 5e6f, true},
      {"a place beyond 10,000 km", 1, 2e7f, false},
      {"a clock past a year", 4e7f, 0, false},
  };
  // encode() writes the checksum for these values as for any others, so decode has to judge the
  // numbers. 5e6 m is 5,000 km and is kept, 2e7 m is 20,000 km, and 4e7 s is about 463 days.
  for (const Case& c : cases) {
    sc::Recording rec;
    rec.poses.push_back({0, {}});
    rec.poses.push_back({c.time, {{c.x, 0, 0}, {1, 0, 0, 0}}});
    auto d = sc::Recording::decode(rec.encode());
    EXPECT_EQ(d.recording.has_value(), c.kept) << c.what << ": " << d.message;
    if (!c.kept) EXPECT_EQ(d.error, sc::RecordingError::kDamaged) << c.what;
  }
}

}  // namespace
