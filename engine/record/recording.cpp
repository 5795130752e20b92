/*
 * Stores a run as info fields, pose keys, control keys and events, plays it back at a given time,
 * and turns it into a compact checksummed byte string and back. encode() and decode() mirror each
 * other: sections, field order, units and the Predicted state must match, so a change to one needs
 * the same change in the other. decode() checks the envelope first, then reads the body through a
 * Reader whose failure sticks, and hands over the recording only when everything has passed.
 * Recorder fills a recording from frequent samples, thinning poses to a fixed interval and
 * controls to their changes.
 */
#include "engine/record/recording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace sc {

namespace {

constexpr char kMagic[4] = {'S', 'C', 'R', 'P'};
constexpr uint8_t kVersion = 1;
constexpr size_t kHeader = 4 + 1 + 4;  // magic, version, body length
constexpr float kPositionUnit = 0.01f;  // metres
// One step is about 0.00024, so a component of 1 is stored as 4096.
constexpr float kRotationUnit = 4096;   // steps per unit of a quaternion component
constexpr float kControlUnit = 100;
constexpr int64_t kMaxMs = int64_t(1000) * 3600 * 24 * 365;  // a year
constexpr int64_t kMaxPosition = int64_t(1e9);                 // 10,000 km in centimetres

// Widened to double before scaling, so the multiplication loses no precision that the float still
// had; 1.5 s becomes 1500.
int64_t to_ms(float t) { return static_cast<int64_t>(std::llround(double(t) * 1000.0)); }

// Interleaves the signs so that small values of either sign stay small and take few bytes: 0, -1,
// 1, -2 become 0, 1, 2, 3.
uint64_t zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t unzigzag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

class Writer {
 public:
  // Seven bits per byte, lowest first, with the top bit meaning that more follow: 300 is written
  // as 0xAC 0x02. Values below 128 take one byte, the largest take ten.
  void varint(uint64_t v) {
    while (v >= 0x80) {
      out_.push_back(static_cast<char>((v & 0x7F) | 0x80));
      v >>= 7;
    }
    out_.push_back(static_cast<char>(v));
  }
  void signed_varint(int64_t v) { varint(zigzag(v)); }
  void byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
  void text(std::string_view s) {
    varint(s.size());
    out_.append(s);
  }
  void u32(uint32_t v) {
    // Lowest byte first, whatever the machine's own byte order; read_u32 expects the same.
    for (int i = 0; i < 4; ++i) byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Reads what Writer wrote; every read checks the bounds, and the first failure sticks.
class Reader {
 public:
  // Keeps only a view, so the bytes must outlive the reader.
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  // Also true after a failure, since fail() jumps to the end; a caller has to check ok() as well.
  bool at_end() const { return pos_ == in_.size(); }
  uint64_t varint() {
    uint64_t v = 0;
    // Ten bytes at most (shifts 0 to 63). If the tenth still announces another, the number is
    // refused.
    for (int shift = 0; shift < 64; shift += 7) {
      if (pos_ >= in_.size()) return fail();
      const auto b = static_cast<uint8_t>(in_[pos_++]);
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    return fail();
  }
  int64_t signed_varint() { return unzigzag(varint()); }
  uint8_t byte() {
    if (pos_ >= in_.size()) return static_cast<uint8_t>(fail());
    return static_cast<uint8_t>(in_[pos_++]);
  }
  std::string text() {
    const uint64_t n = varint();
    // The length is compared with what remains instead of being added to pos_, where a huge value
    // could wrap round.
    if (!ok_ || n > in_.size() - pos_) return fail(), std::string();
    std::string s(in_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  // A count of items each at least `min_bytes` long: a count the rest cannot hold is damage, and
  // refusing it keeps a damaged file from asking for a huge allocation.
  size_t count(size_t min_bytes) {
    // With 20 bytes left and items of at least 8 bytes, a count of 2 passes and 3 fails. The max()
    // keeps a minimum of 0 from dividing by zero.
    const uint64_t n = varint();
    if (!ok_ || n > (in_.size() - pos_) / std::max<size_t>(min_bytes, 1)) return fail(), 0;
    return static_cast<size_t>(n);
  }

 private:
  // Moving to the end makes later reads fail at once, and the returned 0 gives callers a harmless
  // value until they look at ok().
  uint64_t fail() {
    ok_ = false;
    pos_ = in_.size();
    return 0;
  }
  std::string_view in_;
  size_t pos_ = 0;
  bool ok_ = true;
};

uint32_t read_u32(std::string_view b, size_t at) {
  uint32_t v = 0;
  // The caller makes sure four bytes exist at `at`. The cast through uint8_t stops a negative char
  // from filling the upper bits.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
  return v;
}

// Values predicted from the two before (a steady change goes on) and stored as what is left over.
class Predicted {
 public:
  // Sums wrap round (as unsigned numbers do) rather than overflow: a damaged file's huge
  // differences give huge values, which the reader refuses, never undefined arithmetic.
  int64_t residual(int64_t v) {
    // For 100, 110, 121 the predictions are 0, 100 and 120, so the residuals are 100, 10 and 1:
    // steady motion shrinks to small numbers that take one byte.
    const int64_t r = wrap(u(v) - u(predict()));
    push(v);
    return r;
  }
  // Undoes residual(). It pushes the rebuilt value, so reader and writer predict from the same
  // history and rounding does not build up along the run.
  int64_t value(int64_t r) {
    const int64_t v = wrap(u(predict()) + u(r));
    push(v);
    return v;
  }

 private:
  static uint64_t u(int64_t v) { return static_cast<uint64_t>(v); }
  static int64_t wrap(uint64_t v) { return static_cast<int64_t>(v); }
  // No history predicts 0, one value predicts itself, and two or more continue the line through
  // the last two.
  int64_t predict() const { return n_ == 0 ? 0 : n_ == 1 ? a_ : wrap(2 * u(a_) - u(b_)); }
  void push(int64_t v) {
    b_ = a_;
    a_ = v;
    ++n_;
  }
  int64_t a_ = 0, b_ = 0;
  int n_ = 0;
};

// Here unit means steps per whole, so positions pass 1 / kPositionUnit: 12.34 m becomes 1234.
int64_t quantise(float v, float unit) { return static_cast<int64_t>(std::llround(double(v) * unit)); }

int8_t control_byte(float v) {
  // The clamp keeps the result within int8_t: -0.25 gives -25 and 1.7 gives 100.
  return static_cast<int8_t>(std::clamp<long>(std::lround(v * kControlUnit), -100, 100));
}

Quat normalised(Quat q) {
  const float n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  // Written as a negated test so that a NaN length also ends in the identity rotation, as a zero
  // quaternion does.
  if (!(n > 1e-6f)) return Quat(1, 0, 0, 0);
  return Quat(q.w / n, q.x / n, q.y / n, q.z / n);
}

}  // namespace

uint32_t crc32(std::string_view bytes) {
  // The table is built once, on the first call: entry i is the remainder of byte i under the
  // reflected CRC-32 polynomial, which lets the loop below take a whole byte at a time.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = table[(c ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Compares at the stored resolution, so 0.501 and 0.503 are equal (both 50) and make no new key.
// Time is left out.
bool ControlKey::same_controls(const ControlKey& o) const {
  return control_byte(throttle) == control_byte(o.throttle) && control_byte(steer) == control_byte(o.steer) &&
         control_byte(brake) == control_byte(o.brake) && handbrake == o.handbrake;
}

// ---------------------------------------------------------------- fields

const std::string* Recording::find(std::string_view key) const {
  // The first match wins. The pointer leads into info, so adding a field may invalidate it.
  for (auto& [k, v] : info)
    if (k == key) return &v;
  return nullptr;
}

std::string Recording::get(std::string_view key, std::string fallback) const {
  const std::string* v = find(key);
  return v ? *v : fallback;
}

double Recording::get_number(std::string_view key, double fallback) const {
  const std::string* v = find(key);
  if (!v || v->empty()) return fallback;
  char* end = nullptr;
  const double d = std::strtod(v->c_str(), &end);
  // The whole text must be a finite number: "12.5" is accepted, while "12.5s", "abc" and "inf"
  // give the fallback.
  return end && *end == '\0' && std::isfinite(d) ? d : fallback;
}

void Recording::set(std::string_view key, std::string value) {
  // Replaces the value in place, so a field keeps its position; a new key goes to the end.
  for (auto& [k, v] : info)
    if (k == key) {
      v = std::move(value);
      return;
    }
  info.emplace_back(std::string(key), std::move(value));
}

// ---------------------------------------------------------------- playback

float Recording::duration() const { return poses.empty() ? 0.f : poses.back().time; }

// Needs poses sorted by time. Before the first key and after the last the end poses hold, and no
// keys at all give a default placement.
Placement Recording::pose_at(float t) const {
  if (poses.empty()) return {};
  if (t <= poses.front().time) return poses.front().pose;
  if (t >= poses.back().time) return poses.back().pose;
  // Finds the first key later than t. As t lies inside the run, that key has one before it: with
  // keys at 0, 1 and 2 s, t = 1 gives i0 = 1, i1 = 2 and s = 0.
  auto it = std::upper_bound(poses.begin(), poses.end(), t, [](float v, const PoseKey& k) { return v < k.time; });
  const size_t i1 = static_cast<size_t>(it - poses.begin()), i0 = i1 - 1;
  const PoseKey& a = poses[i0];
  const PoseKey& b = poses[i1];
  const float h = b.time - a.time;
  if (!(h > 0)) return b.pose;
  const float s = (t - a.time) / h;

  // A cubic through the key frames (Hermite, with the slopes of the neighbouring keys), so a car
  // in a bend follows the bend between key frames instead of cutting its corners.
  auto slope = [&](size_t i) -> Vec3 {
    // The slope at a key runs from its previous to its next neighbour; the end keys use themselves
    // for the missing side. With x = 0, 1, 4 at 0, 1, 2 s, the middle slope is 4 / 2 = 2 m/s.
    const size_t lo = i > 0 ? i - 1 : i, hi = i + 1 < poses.size() ? i + 1 : i;
    const float dt = poses[hi].time - poses[lo].time;
    return dt > 0 ? (poses[hi].pose.position - poses[lo].pose.position) / dt : Vec3(0);
  };
  // The curve runs over s from 0 to 1, so slopes per second are scaled by the interval's length.
  const Vec3 m0 = slope(i0) * h, m1 = slope(i1) * h;
  const float s2 = s * s, s3 = s2 * s;
  Placement p;
  // At s = 0 the weights are 1, 0, 0, 0 and the curve meets a exactly; at s = 0.5 they are 0.5,
  // 0.125, 0.5, -0.125.
  p.position = (2 * s3 - 3 * s2 + 1) * a.pose.position + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.pose.position +
               (s3 - s2) * m1;
  Quat qb = b.pose.rotation;
  // Both signs mean the same rotation; the one on a's side makes the blend take the short way
  // round.
  if (glm::dot(a.pose.rotation, qb) < 0) qb = -qb;
  p.rotation = normalised(glm::slerp(a.pose.rotation, qb, s));
  return p;
}

ControlKey Recording::controls_at(float t) const {
  // Controls are held, not blended: the last key at or before t counts. Before the first key the
  // defaults apply, which fits Recorder::sample writing no key until a control is used.
  auto it = std::upper_bound(controls.begin(), controls.end(), t, [](float v, const ControlKey& k) { return v < k.time; });
  if (it == controls.begin()) return ControlKey{t};
  ControlKey c = *(it - 1);
  c.time = t;
  return c;
}

// ---------------------------------------------------------------- the file form

std::string Recording::encode() const {
  // The body gets its own writer because the header in front of it needs the finished length.
  Writer w;
  w.varint(info.size());
  for (auto& [k, v] : info) {
    w.text(k);
    w.text(v);
  }

  w.varint(poses.size());
  int64_t last_ms = 0;
  Predicted px, py, pz, qw, qx, qy, qz;
  Quat prev(1, 0, 0, 0);
  for (const PoseKey& k : poses) {
    // Time is stored as the gap to the previous key, which must not be negative as it is written
    // unsigned. A key at 0.990 s after one at 1.000 s is stored with gap 0 and reads back as 1.000
    // s.
    const int64_t ms = std::max(to_ms(k.time), last_ms);
    w.varint(static_cast<uint64_t>(ms - last_ms));
    last_ms = ms;
    w.signed_varint(px.residual(quantise(k.pose.position.x, 1 / kPositionUnit)));
    w.signed_varint(py.residual(quantise(k.pose.position.y, 1 / kPositionUnit)));
    w.signed_varint(pz.residual(quantise(k.pose.position.z, 1 / kPositionUnit)));
    // q and -q are the same turn: keep the sign next to the last one, so the values run on smoothly.
    Quat q = normalised(k.pose.rotation);
    if (glm::dot(q, prev) < 0) q = -q;
    prev = q;
    w.signed_varint(qw.residual(quantise(q.w, kRotationUnit)));
    w.signed_varint(qx.residual(quantise(q.x, kRotationUnit)));
    w.signed_varint(qy.residual(quantise(q.y, kRotationUnit)));
    w.signed_varint(qz.residual(quantise(q.z, kRotationUnit)));
  }

  w.varint(controls.size());
  // Each timed section starts its clock again at 0, and decode() does the same.
  last_ms = 0;
  for (const ControlKey& c : controls) {
    const int64_t ms = std::max(to_ms(c.time), last_ms);
    w.varint(static_cast<uint64_t>(ms - last_ms));
    last_ms = ms;
    w.byte(static_cast<uint8_t>(control_byte(c.throttle)));
    w.byte(static_cast<uint8_t>(control_byte(c.steer)));
    w.byte(static_cast<uint8_t>(control_byte(c.brake)));
    w.byte(c.handbrake ? 1 : 0);
  }

  w.varint(events.size());
  last_ms = 0;
  for (const RunEvent& e : events) {
    const int64_t ms = std::max(to_ms(e.time), last_ms);
    w.varint(static_cast<uint64_t>(ms - last_ms));
    last_ms = ms;
    w.text(e.kind);
    w.text(e.subject);
  }

  const std::string& body = w.bytes();
  Writer out;
  for (char c : kMagic) out.byte(static_cast<uint8_t>(c));
  out.byte(kVersion);
  out.u32(static_cast<uint32_t>(body.size()));
  out.bytes() += body;
  // The checksum covers the body only; magic, version and length are checked on their own when
  // reading.
  out.u32(crc32(body));
  return std::move(out.bytes());
}

DecodedRecording Recording::decode(std::string_view b) {
  DecodedRecording d;
  // Leaves d.recording untouched, so a refusal carries only the error and its message.
  auto refuse = [&](RecordingError e, std::string msg) {
    d.error = e;
    d.message = std::move(msg);
    return d;
  };
  if (b.size() < 4 || !std::equal(kMagic, kMagic + 4, b.begin()))
    return refuse(RecordingError::kForeign, "not a replay file (it does not begin with \"SCRP\")");
  if (b.size() < kHeader)
    return refuse(RecordingError::kTruncated, "cut short: " + std::to_string(b.size()) + " bytes, less than its header");
  const auto version = static_cast<uint8_t>(b[4]);
  if (version > kVersion || version == 0)
    return refuse(RecordingError::kNewer, "made by a newer version of the game (format " + std::to_string(version) + ")");
  const uint32_t body_len = read_u32(b, 5);
  // Header, body and four bytes of checksum: a body of 20 bytes makes a file of 33. The size must
  // match exactly, and knowing it here lets the checksum be read without going past the end.
  const size_t whole = kHeader + size_t(body_len) + 4;
  if (b.size() < whole)
    return refuse(RecordingError::kTruncated,
                  "cut short: " + std::to_string(b.size()) + " of its " + std::to_string(whole) + " bytes");
  if (b.size() > whole)
    return refuse(RecordingError::kDamaged, std::to_string(b.size() - whole) + " bytes more than its length says");
  const std::string_view body = b.substr(kHeader, body_len);
  if (crc32(body) != read_u32(b, kHeader + body_len))
    return refuse(RecordingError::kDamaged, "damaged: its checksum does not match");

  Reader r(body);
  Recording rec;
  // The arguments to count() are the smallest sizes encode() can write: 2 for two empty texts
  // here, 8 for a pose (gap and seven residuals), 5 for a control key, 3 for an event. They must
  // follow any change of the format.
  const size_t n_info = r.count(2);
  for (size_t i = 0; i < n_info && r.ok(); ++i) {
    std::string k = r.text();
    std::string v = r.text();
    rec.info.emplace_back(std::move(k), std::move(v));
  }
  // Values no run could have (a clock past a year, a place beyond 10,000 km, a rotation's part
  // far from at most 1) are damage, as is a count the rest cannot hold.
  bool out_of_range = false;
  auto step = [&](int64_t& ms) {
    const uint64_t d = r.varint();
    // Compared with the room left before adding, so ms neither overflows nor passes kMaxMs.
    if (d > uint64_t(kMaxMs - ms)) out_of_range = true;
    else ms += static_cast<int64_t>(d);
  };
  auto place = [&](Predicted& p) {
    const int64_t v = p.value(r.signed_varint());
    if (v > kMaxPosition || v < -kMaxPosition) out_of_range = true;
    return static_cast<float>(double(v) * kPositionUnit);
  };
  auto turn = [&](Predicted& p) {
    const int64_t v = p.value(r.signed_varint());
    // A written component is at most 1, or 4096 steps; the limit of 8192 leaves slack for
    // rounding.
    if (v > 2 * int64_t(kRotationUnit) || v < -2 * int64_t(kRotationUnit)) out_of_range = true;
    return static_cast<float>(double(v) / kRotationUnit);
  };
  const size_t n_poses = r.count(8);
  rec.poses.reserve(n_poses);
  int64_t ms = 0;
  Predicted px, py, pz, qw, qx, qy, qz;
  for (size_t i = 0; i < n_poses && r.ok() && !out_of_range; ++i) {
    step(ms);
    PoseKey k;
    k.time = static_cast<float>(ms / 1000.0);
    k.pose.position.x = place(px);
    k.pose.position.y = place(py);
    k.pose.position.z = place(pz);
    Quat q;
    q.w = turn(qw);
    q.x = turn(qx);
    q.y = turn(qy);
    q.z = turn(qz);
    // Rounding the four parts to steps leaves the length slightly off 1, so it is restored here.
    k.pose.rotation = normalised(q);
    rec.poses.push_back(k);
  }
  const size_t n_controls = r.count(5);
  rec.controls.reserve(n_controls);
  ms = 0;
  for (size_t i = 0; i < n_controls && r.ok() && !out_of_range; ++i) {
    step(ms);
    ControlKey c;
    c.time = static_cast<float>(ms / 1000.0);
    // The cast through int8_t brings the sign back: byte 0xCE is -50, so -0.5.
    c.throttle = static_cast<int8_t>(r.byte()) / kControlUnit;
    c.steer = static_cast<int8_t>(r.byte()) / kControlUnit;
    c.brake = static_cast<int8_t>(r.byte()) / kControlUnit;
    c.handbrake = r.byte() != 0;
    rec.controls.push_back(c);
  }
  const size_t n_events = r.count(3);
  ms = 0;
  for (size_t i = 0; i < n_events && r.ok() && !out_of_range; ++i) {
    step(ms);
    RunEvent e;
    e.time = static_cast<float>(ms / 1000.0);
    e.kind = r.text();
    e.subject = r.text();
    rec.events.push_back(std::move(e));
  }
  // Tested first, because an out-of-range value stops the loops early and the unread bytes would
  // otherwise be reported as contents that do not add up.
  if (out_of_range) return refuse(RecordingError::kDamaged, "damaged: it holds times or places no run could have");
  if (!r.ok() || !r.at_end()) return refuse(RecordingError::kDamaged, "damaged: its contents do not add up");
  d.recording = std::move(rec);
  return d;
}

// ---------------------------------------------------------------- recorder

void Recorder::sample(float time, const Placement& pose, const ControlKey& controls) {
  // The first sample is kept, later ones once they are due, with a small slack for float rounding.
  // At an interval of 0.1 s starting from 0, a sample at 0.11 is taken and the next is due at 0.2,
  // not 0.21; after a gap until 0.5 the next is due at 0.6.
  if (!rec_.poses.empty() && time < next_key_ - 1e-4f) return;
  rec_.poses.push_back({time, pose});
  // The next key frame is due one interval after this one was due, so the rate holds whatever
  // the sampling; a long gap (a pause) starts the count afresh.
  next_key_ = (rec_.poses.size() == 1 || time > next_key_ + interval_) ? time + interval_ : next_key_ + interval_;
  // The controls are shown, not driven from, so their state at each key frame is enough.
  if (rec_.controls.empty() ? (controls.throttle != 0 || controls.steer != 0 || controls.brake != 0 || controls.handbrake)
                            : !rec_.controls.back().same_controls(controls)) {
    // Reached at the first control that is not neutral, and from then on only when the stored form
    // would change.
    ControlKey c = controls;
    c.time = time;
    rec_.controls.push_back(c);
  }
}

void Recorder::event(float time, std::string kind, std::string subject) {
  // Kept in call order. encode() does not sort, so an event reported with an earlier time than the
  // one before it is stored at that one's time.
  rec_.events.push_back({time, std::move(kind), std::move(subject)});
}

void Recorder::finish(float time, const Placement& pose) {
  // The final pose replaces a last key at practically the same time or later, so the run ends with
  // this pose and duration() gives the finishing time.
  if (!rec_.poses.empty() && rec_.poses.back().time >= time - 1e-4f) rec_.poses.pop_back();
  rec_.poses.push_back({time, pose});
}

}  // namespace sc
