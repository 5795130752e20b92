/*
 * Turns a list of waypoints into a chain of straight lines and circular arcs in world space, and
 * moves objects along it by distance travelled. The chain is cached: each query first calls
 * ensure(), which makes it again when the object's transform or the number of points has changed.
 * A follower keeps a single number, its distance along the path; each physics step advances it,
 * brings it into range and places the object at the pose the path gives for it.
 */
#include "engine/nav/path.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace sc {

namespace {

constexpr float kPi = 3.14159265358979f;

// A rotation whose forward axis (+z) points along `dir`, upright where it can be.
Quat facing(const Vec3& dir) {
  Vec3 f = glm::normalize(dir);
  Vec3 up(0, 1, 0);
  // Within about 0.8 degrees of vertical the cross product with the usual up axis nearly vanishes,
  // so another axis stands in.
  if (std::abs(glm::dot(f, up)) > 0.9999f) up = Vec3(0, 0, 1);
  Vec3 right = glm::normalize(glm::cross(up, f));
  // The columns are right, up and forward; a direction along +z gives no rotation.
  return glm::quat_cast(glm::mat3(right, glm::cross(f, right), f));
}

}  // namespace

// ---------------------------------------------------------------- the path

void WaypointPath::rebuild() {
  // Needed after a point is edited in place or when looping or corner_radius changes, because
  // ensure() notices only a new transform version or a different number of points.
  built_ = false;
  ensure();
}

void WaypointPath::ensure() const {
  const unsigned version = transform().version();
  if (built_ && version == built_version_ && points.size() == built_points_) return;
  built_ = true;
  built_version_ = version;
  built_points_ = points.size();
  pieces_.clear();
  length_ = 0;
  loop_ = false;
  // Points in world space, with repeats dropped (a leg of no length has no direction).
  std::vector<Vec3> p;
  const Mat4& m = transform().world_matrix();
  for (const Vec3& local : points) {
    Vec3 w = Vec3(m * glm::vec4(local, 1));
    if (p.empty() || glm::length(w - p.back()) > 1e-4f) p.push_back(w);
  }
  // A loop whose last point repeats its first would have a closing leg of no length, so the repeat
  // goes: a square given as five points becomes four.
  if (looping && p.size() > 2 && glm::length(p.front() - p.back()) < 1e-4f) p.pop_back();
  const size_t n = p.size();
  if (n < 2) {
    // A single point still gives a place to stand, facing +z.
    if (n == 1) pieces_.push_back({p[0], {0, 0, 1}, {0, 0, 1}, 0, 0, 0, 0});
    return;
  }
  // Two points cannot enclose anything, so they make an open path even when looping is set.
  const bool loop = looping && n > 2;
  loop_ = loop;
  const size_t legs = loop ? n : n - 1;
  auto leg_dir = [&](size_t i) { return glm::normalize(p[(i + 1) % n] - p[i]); };
  auto leg_len = [&](size_t i) { return glm::length(p[(i + 1) % n] - p[i]); };
  // The bend at each point: how far back along the legs its arc begins and ends, and its radius.
  std::vector<float> cut(n, 0), radius(n, 0), turn(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (!loop && (i == 0 || i == n - 1)) continue;
    const size_t in = (i + n - 1) % n;
    const Vec3 a = leg_dir(in), b = leg_dir(i);
    const float th = std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f));
    // A nearly straight bend needs no arc, and for a full turn back the tangent below would grow
    // without bound. Such points stay sharp, with a cut of 0.
    if (th < 1e-3f || th > kPi - 1e-3f || corner_radius <= 0) continue;
    const float tan_half = std::tan(th / 2);
    // An arc of radius r through angle th begins r * tan(th / 2) before the point. Taking at most
    // half of the shorter leg keeps the arcs at both its ends from overlapping. For a right angle
    // and radius 4 the cut is 4 m; if the shorter leg is 6 m, it becomes 3 and the radius shrinks
    // to 3 with it.
    const float t = std::min(corner_radius * tan_half, 0.5f * std::min(leg_len(in), leg_len(i)));
    cut[i] = t;
    radius[i] = t / tan_half;
    turn[i] = th;
  }
  // Pieces are added in the order of travel, so begin only grows; at() relies on that for its
  // search.
  auto add = [&](Piece piece) {
    piece.begin = length_;
    length_ += piece.length;
    pieces_.push_back(piece);
  };
  for (size_t i = 0; i < legs; ++i) {
    const size_t j = (i + 1) % n;
    const Vec3 d = leg_dir(i);
    const Vec3 from = p[i] + d * cut[i], to = p[j] - d * cut[j];
    add({from, d, d, 0, 0, glm::length(to - from), 0});
    if (turn[j] > 0) {
      const Vec3 out = leg_dir(j);
      // The arc's length is radius times angle: 4 m through a right angle is about 6.28 m.
      add({to, d, out, turn[j], radius[j], radius[j] * turn[j], 0});
    }
  }
}

WaypointPath::Pose WaypointPath::on_piece(const Piece& pc, float s) const {
  s = std::clamp(s, 0.f, pc.length);
  if (pc.turn <= 0) return {pc.start + pc.a * s, pc.a};
  // A circular arc from direction a to direction b in their plane.
  const float th = pc.turn, phi = pc.radius > 0 ? s / pc.radius : 0;
  const float sin_th = std::sin(th);
  // At phi = 0 both terms vanish, leaving the start; at phi = th the point lies one cut past the
  // corner along b, where the next line begins. The division is sound because ensure() makes arcs
  // only for angles well away from 0 and half a turn.
  const Vec3 pos = pc.start + (pc.radius / sin_th) * ((std::cos(th - phi) - std::cos(th)) * pc.a + (1 - std::cos(phi)) * pc.b);
  const Vec3 dir = glm::normalize(std::sin(th - phi) * pc.a + std::sin(phi) * pc.b);
  return {pos, dir};
}

float WaypointPath::length() const {
  ensure();
  return length_;
}

WaypointPath::Pose WaypointPath::at(float distance) const {
  ensure();
  // Without points the path object's own place is used.
  if (pieces_.empty()) return {transform().position(), transform().forward()};
  if (length_ <= 0) return {pieces_[0].start, pieces_[0].a};
  float d = distance;
  if (loop_) {
    d = std::fmod(d, length_);
    // fmod keeps the sign of its input: on a 40 m loop, -5 stays -5 and becomes 35 here.
    if (d < 0) d += length_;
  } else {
    d = std::clamp(d, 0.f, length_);
  }
  // Finds the first piece that begins beyond d; the one before it holds d. With pieces beginning
  // at 0, 10 and 16, a distance of 12 falls 2 m into the second.
  auto it = std::upper_bound(pieces_.begin(), pieces_.end(), d, [](float v, const Piece& p) { return v < p.begin; });
  const Piece& pc = it == pieces_.begin() ? pieces_.front() : *(it - 1);
  return on_piece(pc, d - pc.begin);
}

float WaypointPath::nearest_distance(const Vec3& q) const {
  ensure();
  float best = 1e30f, best_d = 0;
  for (const Piece& pc : pieces_) {
    if (pc.turn <= 0) {
      const float t = std::clamp(glm::dot(q - pc.start, pc.a), 0.f, pc.length);
      const float e = glm::length(pc.start + pc.a * t - q);
      if (e < best) best = e, best_d = pc.begin + t;
      continue;
    }
    // Arcs are tried at nine evenly spaced places rather than solved, so on a bend the answer can
    // be off by about a sixteenth of the arc's length. Lines are exact.
    for (int k = 0; k <= 8; ++k) {
      const float s = pc.length * k / 8;
      const float e = glm::length(on_piece(pc, s).position - q);
      if (e < best) best = e, best_d = pc.begin + s;
    }
  }
  return best_d;
}

// ---------------------------------------------------------------- the follower

void PathFollower::start() {
  distance_ = start_distance;
  paused_ = !play_on_start;
  // Done even when paused, so a waiting follower already stands at its starting place.
  place();
}

void PathFollower::pause() { paused_ = true; }
void PathFollower::resume() { paused_ = false; }

void PathFollower::set_distance(float d) {
  distance_ = d;
  place();
}

bool PathFollower::finished() const {
  const WaypointPath* p = path.get();
  // place() holds the distance at exactly the path's length on an open path, so this comparison is
  // met on arrival.
  return p && !p->loops() && distance_ >= p->length();
}

void PathFollower::fixed_update() {
  if (paused_ || !path.get()) return;
  distance_ += speed * world().delta_time();
  place();
}

void PathFollower::place() {
  const WaypointPath* p = path.get();
  if (!p) return;
  const float len = p->length();
  // Kept inside one lap, so a long run loses no precision.
  if (len > 0 && p->loops()) {
    distance_ = std::fmod(distance_, len);
    if (distance_ < 0) distance_ += len;
  } else {
    // An open path holds the follower at either end; a path of no length gives 0.
    distance_ = std::clamp(distance_, 0.f, len);
  }
  const WaypointPath::Pose pose = p->at(distance_);
  // Otherwise the object keeps the rotation it has.
  if (face_along && glm::length(pose.direction) > 1e-6f)
    transform().set_position_rotation(pose.position, facing(pose.direction));
  else
    transform().set_position(pose.position);
}

void register_path_components() {
  register_component<WaypointPath>("WaypointPath", [](TypeBuilder<WaypointPath>& b) {
    b.field("points", &WaypointPath::points)
        .field("looping", &WaypointPath::looping)
        .field("corner_radius", &WaypointPath::corner_radius)
        .method("rebuild", &WaypointPath::rebuild);
  });
  register_component<PathFollower>("PathFollower", [](TypeBuilder<PathFollower>& b) {
    b.field("path", &PathFollower::path)
        .field("speed", &PathFollower::speed)
        .field("start_distance", &PathFollower::start_distance)
        .field("face_along", &PathFollower::face_along)
        .field("play_on_start", &PathFollower::play_on_start)
        .method("pause", &PathFollower::pause)
        .method("resume", &PathFollower::resume)
        .method("set_distance", &PathFollower::set_distance);
  });
}

}  // namespace sc
