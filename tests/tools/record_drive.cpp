// Drives a level of the real game headless with an autopilot and writes what it did as a
// playtest: the menu route to the level, then `drive` lines whenever the held controls change and
// `frames` between them, then the checks that the level was completed.
//
//     record_drive MISSION LEVEL OUT.play [--period N] [--max-seconds S] [--trace]
//         taxi levels: [--can-after LEG] [--grip M/S2] [--brakes M/S2] [--pass-speed M/S] [--turn-round M]
//                      [--stop-at-passengers]
//
// The autopilot follows the centre line of the track pieces in the order they were laid, looks
// further ahead the faster it goes, and keeps to a speed it can still brake down from before the
// next bend or the parking zone. On a taxi level it drives the town's road grid instead, in the
// lane on the right: for each passenger in turn it plans the cheapest way over the intersections
// (never turning back, unless `--turn-round` weighs a turn on the spot, from a standstill; a car
// standing in a crossing may turn in it), passes close by the passenger so they board, stops in
// the destination until the fare is paid, and at last stops in the parking. The tank lasts 40 s and
// the level's one can fills it up again rather than adding to it, so `--can-after LEG` chooses after
// which leg (passenger, destination, ..., 0: before the first) the can is fetched; until then the
// line keeps a lane off it. The town's traffic, pedestrians and animals move on their own: the
// autopilot follows one ahead in its lane at its speed and stops short of it, brakes for one that
// its line or its own way would meet within two seconds, and standing where one is about to run
// into it, moves out of its way. A run in which the car ran into traffic or a pedestrian is not
// written. Only quantised controls (two decimals, changed at most every `period` frames) reach the
// car, and the recording starts from the state the playtest's own menu route reaches, so the
// written file replays exactly. The file's second line names every option it was recorded with
// (all but `--trace`, which only prints what the autopilot did).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/core/world.h"
#include "game/core/game_controller.h"
#include "game/level/driven_car.h"
#include "game/level/passenger_controller.h"
#include "game/level/scene_organiser.h"
#include "game/level/traffic.h"
#include "game/level/vehicle_controller.h"
#include "game/level/vortel.h"
#include "engine/ui/ui.h"
#include "engine/nav/navmesh.h"
#include "engine/nav/path.h"
#include "engine/physics/physics.h"

namespace {

constexpr float kPi = 3.14159265f;

struct Controls {
  float throttle = 0, steer = 0, brake = 0;
};

// Two decimals, as written, read back the way the playtest runner reads them.
float quantised(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return float(std::strtod(buf, nullptr));
}

std::string number_text(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  if (s == "-0.00") s = "0.00";
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s.empty() ? "0" : s;
}

// A point of the track's centre line, on the driving surface.
struct Point {
  sc::Vec3 at;
  float max_speed = 1e9f;  // m/s the autopilot allows when passing it
  bool gap_after = false;  // the track stops here and goes on after a jump
};

class Autopilot {
 public:
  // Tuning, found by driving the levels.
  float decel = 7.0f;         // m/s² the brakes are trusted for
  float corner_grip = 5.5f;   // m/s² of sideways pull allowed in a bend
  float lookahead_base = 7;   // m
  float lookahead_per_speed = 0.45f;  // s
  float jump_speed = 22;      // m/s at the ramp
  float jump_min_speed = 18;  // m/s the last stretch before a ramp is never slower than
  float bend_reach = 9;       // m: radius times turn of the line through a bend
  float flight = 18;          // m past the gap the car is still in the air
  float stop_share = 0.6f;    // share of `decel` used to stop in the parking

  explicit Autopilot(sc::Object* level) {
    std::vector<sc::Object*> pieces;
    for (auto& c : level->children())
      if (c->name.rfind("Track_", 0) == 0) pieces.push_back(c.get());
    float prev_w = 0;
    bool after_straight = false;
    for (sc::Object* p : pieces) {
      const sc::Vec3 c = p->transform.position();
      const sc::Vec3 s = p->transform.lossy_scale();
      sc::Vec3 f = p->transform.forward();
      f.y = 0;
      f = glm::normalize(f);
      const float top = c.y + s.y / 2;
      const bool pad = std::fabs(s.x - s.z) < 1e-3f && s.x > prev_w + 1e-3f;
      if (pad) {
        add({c.x, top, c.z});
        after_straight = false;
      } else {
        const sc::Vec3 a = c - f * (s.z / 2), b = c + f * (s.z / 2);
        if (!points_.empty() && after_straight) {
          sc::Vec3 d = a - points_.back().at;
          d.y = 0;
          if (glm::length(d) > 1.5f) points_.back().gap_after = true;
        }
        add({a.x, top, a.z});
        add({b.x, top, b.z});
        prev_w = s.x;
        after_straight = true;
      }
    }
    if (sc::Object* park = level->find_child("Parking")) {
      const sc::Vec3 p = park->transform.position();
      // The parking lies on the last piece: cut the line there and stop on it.
      while (points_.size() >= 2) {
        const sc::Vec3 a = points_[points_.size() - 2].at, b = points_.back().at;
        sc::Vec3 ab = b - a, ap = p - a;
        ab.y = ap.y = 0;
        if (glm::dot(ab, ap) >= 0) break;
        points_.pop_back();
      }
      points_.back().at = {p.x, points_.back().at.y, p.z};
      parking_ = p;
      has_parking_ = true;
    }
    set_speeds();
  }

  // A town route: a line along the roads that either stops at its end (a zone to stand in) or is
  // only passed through (a passenger or a can picked up on the way), with a speed cap per point.
  Autopilot(const std::vector<sc::Vec3>& line, const std::vector<float>& caps, bool stop_at_end, float grip,
            float brakes) {
    town_ = stop_at_end;
    corner_grip = grip;
    bend_reach = 24;
    stop_share = 0.9f;
    decel = brakes;
    for (size_t i = 0; i < line.size(); ++i) {
      const size_t before = points_.size();
      add(line[i]);
      if (points_.size() > before) points_.back().max_speed = caps[i];
      else points_.back().max_speed = std::min(points_.back().max_speed, caps[i]);
    }
    if (stop_at_end) {
      parking_ = points_.back().at;
      has_parking_ = true;
    }
    set_speeds();
  }

  // Speeds for bends: the sharper the turn at a point, the slower.
  void set_speeds() {
    for (size_t i = 1; i + 1 < points_.size(); ++i) {
      sc::Vec3 a = points_[i].at - points_[i - 1].at, b = points_[i + 1].at - points_[i].at;
      a.y = b.y = 0;
      if (glm::length(a) < 1e-3f || glm::length(b) < 1e-3f) continue;
      const float turn = std::fabs(std::atan2(a.z * b.x - a.x * b.z, glm::dot(a, b)));
      if (turn < 0.15f) continue;
      // The sharper the bend, the tighter the line through it.
      const float radius = std::max(4.f, bend_reach / std::max(turn, 0.3f));
      points_[i].max_speed = std::min(points_[i].max_speed, std::sqrt(corner_grip * radius));
    }
    // Jumps are taken at one speed: enough to clear the gap, not so much that the car flies
    // past its landing.
    for (size_t i = 1; i < points_.size(); ++i)
      if (points_[i].gap_after) {
        points_[i].max_speed = std::min(points_[i].max_speed, jump_speed);
        points_[i - 1].max_speed = std::min(points_[i - 1].max_speed, jump_speed);
      }
    points_.back().max_speed = 0;
  }

  Controls drive(sc::Object* car, float speed, const game::Vehicle_Controller& vc) {
    Controls out;
    const sc::Vec3 at = car->transform.position();
    // Progress along the line, never backwards.
    float best = 1e9f;
    size_t best_seg = seg_;
    sc::Vec3 heading = car->transform.forward();
    heading.y = 0;
    for (size_t i = seg_; i + 1 < points_.size() && i < seg_ + 4; ++i) {
      // Not on to a leg the car is heading against (the way back of a tight turn beside it).
      sc::Vec3 leg = points_[i + 1].at - points_[i].at;
      leg.y = 0;
      if (i > seg_ && glm::dot(leg, heading) < 0) break;
      const float d = distance_to_segment(at, i);
      if (d < best - 0.01f) {
        best = d;
        best_seg = i;
      }
    }
    seg_ = best_seg;
    // The point to steer for: a distance ahead along the line.
    const float ahead = lookahead_base + lookahead_per_speed * std::max(speed, 0.f);
    sc::Vec3 target = along_line(at, ahead);
    if (nudge_ != 0) {
      sc::Vec3 d = along_line(at, ahead + 1) - target;
      d.y = 0;
      if (glm::length(d) > 1e-3f) target += sc::Vec3{d.z, 0, -d.x} * (nudge_ / glm::length(d));
    }
    sc::Vec3 fwd = car->transform.forward();
    fwd.y = 0;
    sc::Vec3 to = target - at;
    to.y = 0;
    float alpha = 0;
    if (glm::length(to) > 1e-3f && glm::length(fwd) > 1e-3f)
      alpha = std::atan2(fwd.z * to.x - fwd.x * to.z, glm::dot(fwd, to));
    const float ld = std::max(glm::length(to), 1.f);
    const float wheel = std::atan(2 * vc.wheel_base * std::sin(alpha) / ld);
    const float fast = std::clamp(std::fabs(speed) / std::max(vc.max_speed_kmh / 3.6f, 1.f), 0.f, 1.f);
    const float lock = (vc.steer_angle + (vc.steer_angle_fast - vc.steer_angle) * fast) * kPi / 180;
    out.steer = std::clamp(wheel / std::max(lock, 0.01f), -1.f, 1.f);
    const bool final_leg = has_parking_ && seg_ + 2 >= points_.size();
    // The point to steer for behind the car: round on full lock, slowly.
    const bool behind = std::fabs(alpha) > kPi / 2 && !final_leg && !at_end(at);
    if (behind) out.steer = alpha > 0 ? 1.f : -1.f;

    // The speed allowed here: what the brakes can still bring down to each bend ahead.
    float allowed = 1e9f;
    float dist = distance_to_point(at, seg_ + 1);
    bool jump_soon = false;
    bool stopping = false;  // the stop at the line's end is what holds the speed down
    for (size_t i = seg_ + 1; i < points_.size() && dist < 250; ++i) {
      const bool stop_here = town_ && i + 1 == points_.size();
      const float here = std::sqrt(points_[i].max_speed * points_[i].max_speed + 2 * decel * (stop_here ? stop_share : 1) * dist);
      if (here < allowed) stopping = stop_here;
      allowed = std::min(allowed, here);
      if (points_[i].gap_after && dist < 60) jump_soon = true;
      if (i + 1 < points_.size()) {
        sc::Vec3 d = points_[i + 1].at - points_[i].at;
        d.y = 0;
        // No braking over a gap, nor while still flying beyond it.
        dist = points_[i].gap_after ? std::max(dist - flight, 0.f) : dist + glm::length(d);
      }
    }
    // Way off the line: slow down to find it again.
    if (std::fabs(alpha) > 0.6f) allowed = std::min(allowed, behind ? 5.f : 12.f);
    if (final_leg) {
      sc::Vec3 d = parking_ - at;
      d.y = 0;
      const float left = glm::dot(d, glm::normalize(fwd));
      allowed = std::sqrt(2 * decel * stop_share * std::max(left - 0.5f, 0.f));
      if (left < 1.5f) {
        // In the zone: stand still, releasing the brake before it would reverse the car.
        out.throttle = 0;
        out.brake = speed > 0.9f ? 1.f : 0.f;
        out.steer = speed > 2 ? out.steer : 0;
        return out;
      }
    }
    if (jump_soon && !final_leg) allowed = std::max(allowed, jump_min_speed);
    if (limit_ < allowed) {
      allowed = limit_;
      // Close behind something standing in the lane: wait there, on the brake.
      if (allowed < 0.6f) {
        out.throttle = 0;
        out.brake = speed > 0.3f ? 1.f : 0.f;
        return out;
      }
    }
    // In the air: wheels straight for the landing.
    if (points_[seg_].gap_after || at.y > points_[seg_].at.y + 1.2f) out.steer = 0;
    if (town_ && (final_leg || stopping) && speed > allowed + 0.3f) {
      // Braking for a town stop: the brakes are trusted for a lot, so none of it is held back.
      out.brake = 1;
    } else if (speed > allowed + 0.8f) {
      out.brake = std::clamp((speed - allowed) / 3.f, 0.3f, 1.f);
    } else if (speed < allowed - 0.5f) {
      out.throttle = 1;
    } else {
      out.throttle = 0.3f;
    }
    return out;
  }

  void print() const {
    for (size_t i = 0; i < points_.size(); ++i)
      std::fprintf(stderr, "point %2zu  (%7.1f %5.1f %7.1f)  max %.1f%s\n", i, points_[i].at.x, points_[i].at.y,
                   points_[i].at.z, std::min(points_[i].max_speed, 99.f), points_[i].gap_after ? "  gap after" : "");
  }
  // The fastest the car may go for a reason the line does not know (a mover ahead in its lane).
  void limit(float speed) { limit_ = speed; }
  // Metres to the right of the line the car steers for a while (round something standing on it).
  void nudge(float side) { nudge_ = side; }
  size_t reached() const { return seg_; }
  // On the last leg, and at its end or past it.
  bool at_end(const sc::Vec3& at) const {
    if (points_.size() < 2 || seg_ + 2 < points_.size()) return false;
    sc::Vec3 to = points_.back().at - at, leg = points_.back().at - points_[points_.size() - 2].at;
    to.y = leg.y = 0;
    return glm::length(to) < 4 || glm::dot(to, leg) < 0;
  }
  // Where the car will be after `ahead` metres more along the line.
  sc::Vec3 ahead_of(const sc::Vec3& at, float ahead) const { return along_line(at, ahead); }
  size_t count() const { return points_.size(); }

 private:
  void add(sc::Vec3 p) {
    if (!points_.empty()) {
      sc::Vec3 d = p - points_.back().at;
      d.y = 0;
      if (glm::length(d) < 0.5f) return;
    }
    points_.push_back({p});
  }
  float distance_to_segment(const sc::Vec3& p, size_t i) const {
    sc::Vec3 a = points_[i].at, b = points_[i + 1].at;
    sc::Vec2 A{a.x, a.z}, B{b.x, b.z}, P{p.x, p.z};
    sc::Vec2 ab = B - A;
    float t = glm::dot(P - A, ab) / std::max(glm::dot(ab, ab), 1e-6f);
    t = std::clamp(t, 0.f, 1.f);
    return glm::length(P - (A + ab * t)) + std::fabs(p.y - a.y) * 0.5f;
  }
  float distance_to_point(const sc::Vec3& p, size_t i) const {
    if (i >= points_.size()) return 0;
    sc::Vec3 d = points_[i].at - p;
    d.y = 0;
    return glm::length(d);
  }
  // The point `ahead` metres further along the line than the car's projection on it.
  sc::Vec3 along_line(const sc::Vec3& p, float ahead) const {
    size_t i = seg_;
    sc::Vec3 a = points_[i].at, b = points_[std::min(i + 1, points_.size() - 1)].at;
    sc::Vec3 ab = b - a;
    ab.y = 0;
    float len = glm::length(ab);
    float t = len > 1e-3f ? std::clamp(glm::dot(p - a, ab) / (len * len), 0.f, 1.f) : 1.f;
    float left = ahead + t * len;
    while (true) {
      if (left <= len || i + 2 >= points_.size()) {
        if (len < 1e-3f) return b;
        if (left > len && i + 2 >= points_.size()) return b;
        return a + (b - a) * (left / len);
      }
      left -= len;
      ++i;
      a = points_[i].at;
      b = points_[i + 1].at;
      ab = b - a;
      ab.y = 0;
      len = glm::length(ab);
    }
  }

  std::vector<Point> points_;
  size_t seg_ = 0;
  float limit_ = 1e9f;
  float nudge_ = 0;
  bool town_ = false;  // a town line ending in a stop
  sc::Vec3 parking_{0};
  bool has_parking_ = false;
};

// The town of the taxi levels: north-south roads at x = cx + i * pitch and east-west roads at
// z = cz + j * pitch, i and j from -half to half, crossing at the intersections.
class Town {
 public:
  static constexpr float pitch = 70;
  static constexpr int half = 3;
  float turn_cost = 35;  // m a turn is worth: the car slows for it
  float uturn_cost = 130;  // m turning round on the spot is worth: slow, and from a standstill
  float standing_right_turn_cost = 150;  // m more a turn to the right from a stop in a crossing is worth

  Town(float cx, float cz) : cx_(cx), cz_(cz) {}

  static constexpr float lane = 3.5f;  // m from a road's middle to the middle of either lane

  // A line along the roads: its points, the speed allowed at each, and which points stay exactly
  // where they are (a target, the side of the road a passenger is passed on, a turn on the spot,
  // where the car stands). The others are laid on the road's middle, and `keep_lane` moves them
  // over into the lane on the right.
  struct Line {
    std::vector<sc::Vec3> at;
    std::vector<float> caps;
    std::vector<char> exact;
    void add(sc::Vec3 p, float cap, bool keep) {
      at.push_back(p);
      caps.push_back(cap);
      exact.push_back(keep);
    }
    void clear() {
      at.clear();
      caps.clear();
      exact.clear();
    }
  };

  // A line along the roads from the car, in the way it faces (no turning round), to `target` on a
  // north-south road or a crossing. `pass` is the sideways offset at the target (a passenger
  // stands beside the road) and `stop` whether the car stops there; the line goes on past a
  // target only passed. With `may_turn`, turning round on the spot first is weighed too. The line
  // keeps to the lane on the right.
  bool plan(sc::Vec3 at, sc::Vec3 fwd, sc::Vec3 target, float pass, float target_speed, bool stop, bool may_turn,
            Line& line) const {
    int dir;  // 0 north (+z), 1 east (+x), 2 south, 3 west
    if (std::fabs(fwd.z) >= std::fabs(fwd.x)) dir = fwd.z > 0 ? 0 : 2;
    else dir = fwd.x > 0 ? 1 : 3;
    float ahead_cost = 1e9f, back_cost = 1e9f;
    const bool ahead = plan_dir(at, dir, target, pass, target_speed, stop, true, line, ahead_cost);
    bool found = ahead;
    if (may_turn) {
      // Round in a loop a little ahead, wide enough for the car's lock, into the other lane.
      const int di[4] = {0, 1, 0, -1}, dj[4] = {1, 0, -1, 0};
      const sc::Vec3 f{float(di[dir]), 0, float(dj[dir])}, r{f.z, 0, -f.x};
      const sc::Vec3 c = (dir == 0 || dir == 2) ? sc::Vec3{cx_ + std::round((at.x - cx_) / pitch) * pitch, 0, at.z}
                                                : sc::Vec3{at.x, 0, cz_ + std::round((at.z - cz_) / pitch) * pitch};
      Line loop;
      loop.add(c + f * 3.f + r * 3.f, 4, true);
      const sc::Vec3 mid = c + f * 9.f - r * 1.5f;
      for (int k = 0; k <= 6; ++k) {
        const float th = kPi * k / 6;
        loop.add(mid + r * (4.5f * std::cos(th)) + f * (4.5f * std::sin(th)), 4, true);
      }
      loop.add(c + f * 2.f - r * 4.f, 4, true);
      Line back;
      const bool back_ok =
          plan_dir(c - f * 3.f, (dir + 2) % 4, target, pass, target_speed, stop, false, back, back_cost);
      if (back_ok && (!ahead || back_cost + uturn_cost < ahead_cost)) {
        line = loop;
        for (size_t i = 0; i < back.at.size(); ++i) line.add(back.at[i], back.caps[i], back.exact[i]);
        found = true;
      }
    }
    if (found) keep_lane(line);
    return found;
  }

  // `from_here`: the car itself stands at `at`; in a crossing it may turn there.
  bool plan_dir(sc::Vec3 at, int dir, sc::Vec3 target, float pass, float target_speed, bool stop, bool from_here,
                Line& line, float& route_cost) const {
    line.clear();
    const int tx = int(std::lround((target.x - cx_) / pitch));
    const float tz = (target.z - cz_) / pitch;
    const bool at_crossing = std::fabs(tz - std::round(tz)) < 1e-3f;
    // The car's road and the first intersection ahead of it.
    const float gx = (at.x - cx_) / pitch, gz = (at.z - cz_) / pitch;
    int si, sj;
    float along, across;  // grid units the car is along its road, and off its middle
    if (dir == 0 || dir == 2) {
      si = int(std::lround(gx));
      along = gz;
      across = gx - si;
    } else {
      sj = int(std::lround(gz));
      along = gx;
      across = gz - sj;
    }
    const int di[4] = {0, 1, 0, -1}, dj[4] = {1, 0, -1, 0};
    // Standing in a crossing (a destination's, say), the car may turn in it: the crossing is the
    // first one on its way.
    const bool in_crossing = from_here && std::fabs(along - std::round(along)) * pitch < 6 &&
                             std::fabs(across) * pitch < 6;
    const float margin = 3 / pitch;
    int next = in_crossing ? int(std::lround(along))
               : (dir == 0 || dir == 1) ? int(std::floor(along + margin)) + 1
                                        : int(std::ceil(along - margin)) - 1;
    if (dir == 0 || dir == 2) sj = next;
    else si = next;
    const sc::Vec3 start_on_road = (dir == 0 || dir == 2) ? sc::Vec3{cx_ + si * pitch, 0, at.z}
                                                          : sc::Vec3{at.x, 0, cz_ + sj * pitch};
    // The target straight ahead, before the next intersection.
    const float dz = target.z - at.z;
    const bool ahead_now = !in_crossing && (dir == 0 || dir == 2) && si == tx && (dir == 0 ? dz > 2 : dz < -2) &&
                           (dir == 0 ? tz <= sj + 1e-3f : tz >= sj - 1e-3f);
    std::vector<std::pair<int, int>> cross;
    int final_dir = dir;
    if (ahead_now) route_cost = std::fabs(dz);
    if (!ahead_now) {
      if (std::abs(si) > half || std::abs(sj) > half) return false;
      // Cheapest way over the intersections, by way and heading, never turning back.
      const int n = 2 * half + 1;
      auto id = [&](int i, int j, int d) { return ((i + half) * n + (j + half)) * 4 + d; };
      std::vector<float> cost(n * n * 4, 1e9f);
      std::vector<int> from(n * n * 4, -1);
      const float first = std::fabs((dir == 0 || dir == 2) ? sj - along : si - along) * pitch;
      cost[id(si, sj, dir)] = first;
      std::vector<bool> done(n * n * 4, false);
      float best = 1e9f;
      int best_state = -1, best_dir = dir;
      for (;;) {
        int u = -1;
        for (int k = 0; k < n * n * 4; ++k)
          if (!done[k] && cost[k] < 1e9f && (u < 0 || cost[k] < cost[u])) u = k;
        if (u < 0) break;
        done[u] = true;
        const int d = u % 4, j = (u / 4) % n - half, i = (u / 4) / n - half;
        // A turn from where the car stands: to the right it would swing out into the far lane of
        // the road it turns into, so it is the last choice.
        auto turn = [&](int nd) {
          if (nd == d) return 0.f;
          return in_crossing && u == id(si, sj, dir) && nd == (d + 1) % 4 ? turn_cost + standing_right_turn_cost : turn_cost;
        };
        // Reaching the target from here (not the crossing the car stands in).
        if (i == tx && at_crossing && j == int(std::lround(tz)) && cost[u] < best && !(in_crossing && u == id(si, sj, dir))) {
          best = cost[u];
          best_state = u;
          best_dir = d;
        }
        for (int nd = 0; nd < 4; nd += 2) {
          if (i != tx || at_crossing || nd == (d + 2) % 4) continue;
          float rest = -1;
          if (nd == 0 && tz > j && tz < j + 1) rest = (tz - j) * pitch;
          if (nd == 2 && tz < j && tz > j - 1) rest = (j - tz) * pitch;
          if (rest < 0) continue;
          rest += turn(nd);
          if (cost[u] + rest < best) {
            best = cost[u] + rest;
            best_state = u;
            best_dir = nd;
          }
        }
        for (int nd = 0; nd < 4; ++nd) {
          if (nd == (d + 2) % 4) continue;
          const int ni = i + di[nd], nj = j + dj[nd];
          if (std::abs(ni) > half || std::abs(nj) > half) continue;
          const float c = cost[u] + pitch + turn(nd);
          if (c < cost[id(ni, nj, nd)]) {
            cost[id(ni, nj, nd)] = c;
            from[id(ni, nj, nd)] = u;
          }
        }
      }
      if (best_state < 0) return false;
      route_cost = best;
      for (int u = best_state; u >= 0; u = from[u]) cross.push_back({(u / 4) / n - half, (u / 4) % n - half});
      std::reverse(cross.begin(), cross.end());
      final_dir = best_dir;
      if (at_crossing) final_dir = -1;
    }
    if (in_crossing) {
      // From where the car stands, out of the crossing into the lane of the road it leaves by.
      line.add({at.x, 0, at.z}, 1e9f, true);
      const sc::Vec3 here{cx_ + cross[0].first * pitch, 0, cz_ + cross[0].second * pitch};
      sc::Vec3 out{0};
      if (cross.size() > 1) out = sc::Vec3{float(cross[1].first - cross[0].first), 0, float(cross[1].second - cross[0].second)};
      else if (final_dir >= 0) out = sc::Vec3{float(di[final_dir]), 0, float(dj[final_dir])};
      if (glm::length(out) > 0) line.add(here + glm::normalize(out) * 10.f, 1e9f, false);
      cross.erase(cross.begin());
    } else {
      line.add(start_on_road, 1e9f, false);
    }
    for (auto [i, j] : cross) line.add({cx_ + i * pitch, 0, cz_ + j * pitch}, 1e9f, false);
    if (at_crossing && !ahead_now) {
      // A target on an intersection: the last crossing is the target itself, in its middle.
      if (cross.empty()) return false;
      line.at.back() = {target.x, 0, target.z};
      line.exact.back() = true;
      return true;
    }
    const float sign = final_dir == 0 ? 1.f : -1.f;  // the way along the north-south road
    const sc::Vec3 road_target{cx_ + tx * pitch, 0, target.z};
    if (pass != 0) {
      // Move over to the side of the road a little before the passenger; when they stand close
      // past the last intersection, take the side of the road already on it.
      const sc::Vec3 before = road_target + sc::Vec3{pass, 0, -sign * 18};
      if (line.at.size() > 1 && sign * (before.z - line.at.back().z) < 10) {
        line.at.back().x += pass;
        line.caps.back() = std::min(line.caps.back(), target_speed);
        line.exact.back() = true;
      } else {
        line.add(before, target_speed, true);
      }
    }
    line.add(road_target + sc::Vec3{pass, 0, 0}, stop ? 0 : target_speed, true);
    if (!stop) {
      // On past it, back to the lane by the next intersection.
      const float next_z = cz_ + (sign > 0 ? std::floor(tz) + 1 : std::ceil(tz) - 1) * pitch;
      line.add({road_target.x + pass, 0, target.z + sign * 12}, target_speed, pass != 0);
      line.add({road_target.x, 0, next_z}, 1e9f, false);
    }
    return true;
  }

  // Moves the points laid on a road's middle over to the middle of the lane on the right, along
  // the legs that join them (at a turn, where the two lanes meet). A point kept where it is is
  // met from the lane, or left for it, within the last 15 m of a longer leg. A turn to the right
  // is the tight one, round the inside corner, so it is taken slower.
  static void keep_lane(Line& l, float right_turn_speed = 9.f) {
    constexpr float reach = 15;
    for (size_t i = 0; i + 1 < l.at.size(); ++i) {
      if (l.exact[i] == l.exact[i + 1]) continue;
      sc::Vec3 d = l.at[i + 1] - l.at[i];
      d.y = 0;
      const float len = glm::length(d);
      if (len < 2 * reach) continue;
      const sc::Vec3 p = l.exact[i] ? l.at[i] + d * (reach / len) : l.at[i + 1] - d * (reach / len);
      l.at.insert(l.at.begin() + long(i + 1), p);
      l.caps.insert(l.caps.begin() + long(i + 1), std::min(l.caps[i], l.caps[i + 1]));
      l.exact.insert(l.exact.begin() + long(i + 1), char(0));
      ++i;
    }
    const std::vector<sc::Vec3> p = l.at;
    auto right = [](sc::Vec3 d) {
      d.y = 0;
      const float len = glm::length(d);
      return len > 1e-3f ? sc::Vec3{d.z, 0, -d.x} / len : sc::Vec3{0};
    };
    for (size_t i = 0; i < p.size(); ++i) {
      if (l.exact[i]) continue;
      const sc::Vec3 in = i > 0 && !l.exact[i - 1] ? right(p[i] - p[i - 1]) : sc::Vec3{0};
      const sc::Vec3 out = i + 1 < p.size() && !l.exact[i + 1] ? right(p[i + 1] - p[i]) : sc::Vec3{0};
      sc::Vec3 shift{0};
      if (glm::length(in) > 0 && glm::length(out) > 0) {
        const float d = glm::dot(in, out);
        if (d > -0.5f) shift = (in + out) * (lane / (1 + d));
        // The way turns right when the right of the way out points back along the way in.
        const sc::Vec3 way_in{-in.z, 0, in.x};
        if (d < 0.7f && glm::dot(out, way_in) < 0) l.caps[i] = std::min(l.caps[i], right_turn_speed);
      } else {
        shift = (glm::length(in) > 0 ? in : out) * lane;
      }
      l.at[i] += shift;
    }
  }

  // Steers the line round `thing` on the road (the fuel can, kept for later), passing it a lane
  // to the side.
  static void keep_off(sc::Vec3 thing, Line& line) {
    for (size_t i = 0; i + 1 < line.at.size(); ++i) {
      sc::Vec3 a = line.at[i], b = line.at[i + 1], ab = b - a;
      ab.y = 0;
      const float len = glm::length(ab);
      if (len < 1e-3f) continue;
      const sc::Vec3 d = ab / len, n{d.z, 0, -d.x};
      sc::Vec3 ap = thing - a;
      ap.y = 0;
      const float t = glm::dot(ap, d);
      if (t <= 0 || t >= len || std::fabs(glm::dot(ap, n)) > 2.5f) continue;
      const float before = std::min(7.f, t - 1), after = std::min(7.f, len - t - 1);
      const sc::Vec3 on{thing.x, a.y, thing.z};
      const sc::Vec3 side = n * 3.6f;
      const std::vector<sc::Vec3> round{on - d * before + side, on + side, on + d * after + side};
      line.at.insert(line.at.begin() + long(i + 1), round.begin(), round.end());
      line.caps.insert(line.caps.begin() + long(i + 1), 3, 1e9f);
      line.exact.insert(line.exact.begin() + long(i + 1), 3, char(1));
      i += 3;
    }
  }
 private:
  float cx_, cz_;
};

// The town's own movers (traffic, pedestrians, animals) and where each will be a moment from now:
// a path follower goes on along its path, an agent at its velocity. The autopilot waits for one
// that would meet the car ahead on its line, so a recording does not depend on shunting traffic.
class Movers {
 public:
  void gather(sc::World& w) {
    for (const char* tag : {"Traffic", "Pedestrian", "Animal"})
      for (sc::Object* o : w.find_all_with_tag(tag)) list_.push_back(o);
    was_stopped_.assign(list_.size(), false);
  }
  // Animals chase the car and stop a few metres short of it: they are driven round, not
  // followed or made way for.
  static bool animal(const sc::Object* o) { return o->tag == "Animal"; }
  static sc::Vec3 predicted(sc::Object* o, float t) {
    if (auto* f = o->get_component<sc::PathFollower>(); f && f->path.get() && !f->paused())
      return f->path.get()->at(f->distance() + f->speed * t).position;
    if (auto* a = o->get_component<sc::NavAgent>()) return o->transform.position() + a->velocity() * t;
    return o->transform.position();
  }
  // The nearest mover within `reach` of a point, for traces.
  sc::Object* nearest(const sc::Vec3& p, float reach) const {
    sc::Object* best = nullptr;
    for (sc::Object* o : list_)
      if (float d = glm::length(o->transform.position() - p); d < reach) {
        reach = d;
        best = o;
      }
    return best;
  }
  // A mover found in the way, and how far ahead along the line.
  struct Seen {
    sc::Object* mover = nullptr;
    float ahead = 0;
  };

  // Metres a second the mover goes now.
  static sc::Vec3 velocity(sc::Object* o) { return (predicted(o, 0.25f) - predicted(o, 0)) * 4.f; }

  // The speed the car may go behind the nearest mover ahead of it in its lane (on its line, going
  // its way or standing): no faster than the mover, and able to stop `gap` metres short of it.
  float follow_speed(sc::Object* car, const Autopilot& pilot, float decel, float reach = 60.f, float gap = 8.f,
                     Seen* seen = nullptr) const {
    const sc::Vec3 at = car->transform.position();
    float best = 1e9f;
    for (sc::Object* o : list_) {
      if (animal(o)) continue;
      if (!o->active_in_hierarchy()) continue;
      sc::Vec3 rel = o->transform.position() - at;
      rel.y = 0;
      if (glm::length(rel) > reach + 5) continue;
      for (float s = 0; s <= reach; s += 1) {
        const sc::Vec3 here = pilot.ahead_of(at, s);
        sc::Vec3 dir = pilot.ahead_of(at, s + 1) - here;
        dir.y = 0;
        if (glm::length(dir) < 1e-3f) break;
        dir = glm::normalize(dir);
        sc::Vec3 d = o->transform.position() - here;
        d.y = 0;
        if (std::fabs(glm::dot(d, dir)) > 0.5f || std::fabs(d.x * dir.z - d.z * dir.x) > 1.6f) continue;
        const float its = glm::dot(velocity(o), dir);
        if (its < -0.5f) break;  // coming at the car: not one to follow
        const float v = std::sqrt(std::max(its, 0.f) * std::max(its, 0.f) + 2 * decel * 0.7f * std::max(s - gap, 0.f));
        if (v < best) {
          best = v;
          if (seen) *seen = {o, s};
        }
        break;
      }
    }
    return best;
  }

  // A mover whose way over the next few seconds runs into the car where it stands (the car in its
  // lane, after turning round or pulling up): the controls that take the car out of its way, to
  // the side away from the mover's line (by default the car's own right, where its lane is),
  // backing off from one ahead and pulling forward from one behind.
  bool make_way(sc::Object* car, float speed, Controls& out, float horizon = 3.f) const {
    if (std::fabs(speed) > 1.5f) return false;
    const sc::Vec3 at = car->transform.position();
    sc::Vec3 fwd = car->transform.forward();
    fwd.y = 0;
    fwd = glm::length(fwd) > 1e-3f ? glm::normalize(fwd) : sc::Vec3(0, 0, 1);
    const sc::Vec3 right{fwd.z, 0, -fwd.x};
    for (sc::Object* o : list_) {
      if (animal(o)) continue;
      if (!o->active_in_hierarchy()) continue;
      sc::Vec3 v = velocity(o);
      v.y = 0;
      if (glm::length(v) < 0.5f) continue;
      bool meets = false;
      for (float t = 0.25f; t <= horizon && !meets; t += 0.25f) {
        sc::Vec3 d = predicted(o, t) - at;
        d.y = 0;
        meets = std::fabs(glm::dot(d, fwd)) < 4.6f && std::fabs(glm::dot(d, right)) < 2.2f;
      }
      if (!meets) continue;
      const sc::Vec3 m = glm::normalize(v), m_right{m.z, 0, -m.x};
      sc::Vec3 off = at - o->transform.position();
      off.y = 0;
      const float side = glm::dot(off, m_right);  // the car's side of the mover's line
      const sc::Vec3 away = std::fabs(side) > 0.5f ? m_right * (side > 0 ? 1.f : -1.f) : right;
      const float steer = glm::dot(away, right) >= 0 ? 1.f : -1.f;
      const bool ahead = glm::dot(o->transform.position() - at, fwd) > 0;
      // Backing with the wheels turned to a side moves the car to that side, as pulling forward does.
      out = ahead ? Controls{-0.6f, steer, 0} : Controls{0.6f, steer, 0};
      return true;
    }
    return false;
  }

  // How far to the right of its line the car steers to pass an animal standing on the line ahead
  // (on the side of the line it does not stand on); 0 when there is none.
  float go_round(sc::Object* car, const Autopilot& pilot, float reach = 14.f) const {
    const sc::Vec3 at = car->transform.position();
    for (sc::Object* o : list_) {
      if (!animal(o) || !o->active_in_hierarchy() || glm::length(velocity(o)) >= 1) continue;
      sc::Vec3 rel = o->transform.position() - at;
      rel.y = 0;
      if (glm::length(rel) > reach + 3) continue;
      for (float s = 0; s <= reach; s += 1) {
        const sc::Vec3 here = pilot.ahead_of(at, s);
        sc::Vec3 dir = pilot.ahead_of(at, s + 1) - here;
        dir.y = 0;
        if (glm::length(dir) < 1e-3f) break;
        dir = glm::normalize(dir);
        sc::Vec3 d = o->transform.position() - here;
        d.y = 0;
        const float side = d.x * dir.z - d.z * dir.x;  // to the right of the line
        if (std::fabs(glm::dot(d, dir)) > 0.5f || std::fabs(side) > 2.2f) continue;
        return side > 0 ? side - 2.6f : side + 2.6f;
      }
    }
    return 0;
  }

  // An animal standing close in front of the car, where the line does not lead round it (the car
  // knocked off its line, say): slow controls steering round it, to the side it does not stand on.
  bool dodge(sc::Object* car, float speed, Controls& out, float reach = 8.f) const {
    const sc::Vec3 at = car->transform.position();
    sc::Vec3 fwd = car->transform.forward();
    fwd.y = 0;
    if (glm::length(fwd) < 1e-3f) return false;
    fwd = glm::normalize(fwd);
    const sc::Vec3 right{fwd.z, 0, -fwd.x};
    for (sc::Object* o : list_) {
      if (!animal(o) || !o->active_in_hierarchy() || glm::length(velocity(o)) >= 1) continue;
      sc::Vec3 d = o->transform.position() - at;
      d.y = 0;
      const float along = glm::dot(d, fwd), side = glm::dot(d, right);
      if (along < 0 || along > reach || std::fabs(side) > 1.6f) continue;
      out = Controls{speed < 3 ? 0.5f : 0.f, side > 0 ? -1.f : 1.f, speed > 4 ? 0.5f : 0.f};
      return true;
    }
    return false;
  }

  // Movers the car has run into (a vehicle or a pedestrian stopped by the hit) since last asked.
  std::vector<sc::Object*> knocked() {
    std::vector<sc::Object*> out;
    for (size_t i = 0; i < list_.size(); ++i) {
      auto* stopper = list_[i]->get_component<game::Path_Stopper>();
      const bool stopped = stopper && !stopper->can_Stop;
      if (stopped && !was_stopped_[i]) out.push_back(list_[i]);
      was_stopped_[i] = stopped;
    }
    return out;
  }

  // Seconds until the car, going on along the line, would overlap a mover that is not behind it
  // (within `length` ahead or behind the car's middle and `width` to its side: the car's half size
  // and the mover's together); negative when none would within `horizon`. Traffic in its lane
  // beside the line is clear of it.
  float conflict(sc::Object* car, const Autopilot& pilot, float speed, float length = 4.8f, float width = 2.4f,
                 float horizon = 2.2f) const {
    const sc::Vec3 at = car->transform.position();
    sc::Vec3 fwd = car->transform.forward();
    fwd.y = 0;
    fwd = glm::length(fwd) > 1e-3f ? glm::normalize(fwd) : sc::Vec3(0, 0, 1);
    const float v = std::max(speed, 5.f);
    for (sc::Object* o : list_) {
      if (animal(o) && glm::length(velocity(o)) < 1) continue;  // standing: driven round
      if (!o->active_in_hierarchy()) continue;
      sc::Vec3 rel = o->transform.position() - at;
      rel.y = 0;
      if (glm::length(rel) > 70 || glm::dot(rel, fwd) < -1) continue;
      for (float t = 0; t <= horizon; t += 0.1f) {
        const sc::Vec3 here = pilot.ahead_of(at, v * t);
        sc::Vec3 dir = pilot.ahead_of(at, v * t + 1) - here;
        dir.y = 0;
        dir = glm::length(dir) > 1e-3f ? glm::normalize(dir) : fwd;
        sc::Vec3 d = predicted(o, t) - here;
        d.y = 0;
        const float along = glm::dot(d, dir), side = std::fabs(d.x * dir.z - d.z * dir.x);
        if (std::fabs(along) < length && side < width) return t;
        // Where the car's own way takes it meanwhile: it swings wide of the line out of a bend.
        if (t <= 1.2f) {
          const sc::Vec3 coast = at + fwd * (std::max(speed, 0.f) * t);
          sc::Vec3 e = predicted(o, t) - coast;
          e.y = 0;
          const float a2 = glm::dot(e, fwd), s2 = std::fabs(e.x * fwd.z - e.z * fwd.x);
          if (std::fabs(a2) < length && s2 < width) return t;
        }
      }
    }
    return -1;
  }

 private:
  std::vector<sc::Object*> list_;
  std::vector<bool> was_stopped_;
};

int usage() {
  std::fprintf(stderr,
               "usage: record_drive MISSION LEVEL OUT.play [--period N] [--max-seconds S] [--trace]\n"
               "       taxi levels: [--can-after STOP] [--grip M/S2] [--brakes M/S2] [--pass-speed M/S] [--turn-round M]\n"
               "                    [--stop-at-passengers]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return usage();
  const int mission = std::atoi(argv[1]);
  const int level = std::atoi(argv[2]);
  const std::string out_path = argv[3];
  int period = 6;
  bool trace = false;
  double max_seconds = 150;
  // Town levels only: after which stop the fuel can is fetched (0: on the way to the first
  // passenger), the sideways pull trusted in bends, the braking trusted, the speed past a passenger.
  int can_after = 0;
  float turn_round = 0;  // m turning round on the spot after a stop is worth; 0: never
  bool stop_at_passengers = false;  // pull up beside each passenger rather than pass them slowly
  float town_grip = 12, town_decel = 11, pass_speed = 12;
  std::string options;  // as given, for the file's second line
  for (int i = 4; i < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--stop-at-passengers") options += " " + a;
    else if (a != "--trace" && i + 1 < argc) options += " " + a + " " + argv[i + 1];
    if (a == "--trace") {
      trace = true;
      --i;
      continue;
    }
    if (a == "--stop-at-passengers") {
      stop_at_passengers = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) return usage();
    if (a == "--period") period = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--can-after") can_after = std::atoi(argv[i + 1]);
    else if (a == "--turn-round") turn_round = float(std::atof(argv[i + 1]));
    else if (a == "--grip") town_grip = float(std::atof(argv[i + 1]));
    else if (a == "--brakes") town_decel = float(std::atof(argv[i + 1]));
    else if (a == "--pass-speed") pass_speed = float(std::atof(argv[i + 1]));
    else if (a == "--max-seconds") max_seconds = std::atof(argv[i + 1]);
    else return usage();
  }
  if (mission < 1 || level < 1 || level > 10) return usage();

  // The route a player takes: saved progress opens the level, the menus choose it.
  std::ostringstream route;
  route << "# Mission" << mission << " level " << level
        << " driven from the countdown to its parking finish with ordinary controls.\n"
        << "# Recorded by tests/tools/record_drive.cpp (" << "record_drive " << mission << ' ' << level
        << options << " FILE); the controls replay exactly in a headless run.\n";
  if (mission > 1) route << "set-pref int UnlockedMissions " << mission << "\n";
  if (level > 1) route << "set-pref int NewLevel " << level << "\n";
  route << "wait-scene Main_Menu 5\nframes 2\npress MainMenu_Screen/Play\nseconds 0.2\n";
  if (mission > 1) route << "press Levels_Screen/Missions\nseconds 0.2\npress Missions_Screen/Mission_" << mission << "\nseconds 0.2\n";
  route << "press Levels_Screen/Level_" << level << "\nseconds 0.2\npress Levels_Screen/Next\nseconds 0.2\n"
        << "press Car_Screen/Play\nwait-scene Mission" << mission << " 10\nframes 1\n"
        << "expect active Level_" << level << " yes\n";

  app::Options o;
  o.headless = true;
  o.script = "";  // a fresh data folder, removed at the end, as a playtest has
  app::GameApp game(o);
  if (!game.error().empty()) {
    std::fprintf(stderr, "record_drive: cannot start the game: %s\n", game.error().c_str());
    return 1;
  }
  if (int rc = game.run_script(route.str()); rc != 0) {
    std::fprintf(stderr, "record_drive: the menu route failed (%d)\n", rc);
    return 1;
  }
  sc::World& w = game.world();
  sc::Object* level_obj = w.find_path("Level_" + std::to_string(level));
  sc::Object* car = game::driven_car();
  sc::Object* completed = w.find_path("Game_Completed");
  sc::Object* failed = w.find_path("Game_Failed");
  if (!level_obj || !car || !completed || !failed) {
    std::fprintf(stderr, "record_drive: the level, its car or its dialogs are missing\n");
    return 1;
  }
  auto* vc = car->get_component<game::Vehicle_Controller>();
  const std::string level_path = "Level_" + std::to_string(level);
  // A taxi level: its passengers, one after another, then the parking, all over the town's roads.
  const bool town_mode = w.find_path(level_path + "/Pickup_Zone_1") != nullptr;
  std::unique_ptr<Autopilot> pilot;
  std::unique_ptr<Town> town;
  struct Leg {
    enum Kind { fuel, passenger, dest, parking } kind;
    std::string path;
  };
  std::vector<Leg> legs;
  size_t leg = 0;
  int passengers = 0;
  game::Passenger_Controller* rider = nullptr;
  if (town_mode) {
    sc::Object* rx = w.find_path("Road_X_3");
    sc::Object* rz = w.find_path("Road_Z_3");
    if (!rx || !rz) {
      std::fprintf(stderr, "record_drive: the town's roads are missing\n");
      return 1;
    }
    town = std::make_unique<Town>(rx->transform.position().x, rz->transform.position().z);
    // The can half-way along a long leg is passed on the way: the line goes through it.
    auto via_can = [&](const std::string& stop) {
      const std::string can = level_path + "/Way_Fuel_" + stop;
      if (w.find_path(can)) legs.push_back({Leg::fuel, can});
    };
    for (int p = 1; w.find_path(level_path + "/Passenger_" + std::to_string(p)); ++p) {
      via_can("Passenger_" + std::to_string(p));
      legs.push_back({Leg::passenger, level_path + "/Passenger_" + std::to_string(p)});
      via_can("Dest_" + std::to_string(p));
      legs.push_back({Leg::dest, level_path + "/Dest_" + std::to_string(p)});
      passengers = p;
    }
    via_can("Parking");
    legs.push_back({Leg::parking, level_path + "/Parking"});
    // The can fills the tank up again rather than adding to it: fetched later, it lasts longer.
    // `--can-after` counts the stops (passengers and destinations), not the cans on the way.
    if (w.find_path(level_path + "/Fuel_1")) {
      size_t at = 0;
      for (int stops = 0; at + 1 < legs.size() && stops < can_after; ++at)
        if (legs[at].kind != Leg::fuel) ++stops;
      legs.insert(legs.begin() + long(at), Leg{Leg::fuel, level_path + "/Fuel_1"});
    }
  } else {
    pilot = std::make_unique<Autopilot>(level_obj);
    if (trace) pilot->print();
  }
  // Whether the current town leg is over: the can taken, the passenger aboard, the fare paid.
  auto leg_over = [&]() -> bool {
    const Leg& l = legs[leg];
    if (l.kind == Leg::fuel) return w.find_path(l.path) == nullptr || pilot->reached() + 2 >= pilot->count();
    if (l.kind == Leg::passenger) return rider && rider->ref_passenger_picked;
    if (l.kind == Leg::dest) return w.find_path(l.path) == nullptr;
    return false;
  };
  // Whether turning round on the spot is weighed for a leg: after a stop, with `--turn-round`.
  auto turn_weighed = [&](size_t l) {
    return turn_round > 0 && l > 0 && (legs[l - 1].kind == Leg::dest || legs[l - 1].kind == Leg::passenger);
  };
  // The line to the current leg's target, from where the car is now.
  auto plan_leg = [&](bool again = false) -> bool {
    // A can taken on the way already is not fetched again.
    while (leg + 1 < legs.size() && legs[leg].kind == Leg::fuel && !w.find_path(legs[leg].path)) ++leg;
    const Leg& l = legs[leg];
    sc::Object* t = w.find_path(l.path);
    if (!t) return false;
    sc::Vec3 target = t->transform.position();
    float pass = 0, speed = 1e9f;
    bool stop = l.kind == Leg::dest || l.kind == Leg::parking || (l.kind == Leg::passenger && stop_at_passengers);
    if (l.kind == Leg::passenger) {
      rider = t->get_component<game::Passenger_Controller>();
      // The passenger stands at the roadside: pass close by them, slowly enough to stay on line.
      const float road_x = std::round(target.x / Town::pitch) * Town::pitch;
      pass = target.x - road_x - 1.0f;
      target.x = road_x;
      speed = pass_speed;
    }
    sc::Vec3 fwd = car->transform.forward();
    fwd.y = 0;
    Town::Line line;
    // Planned again (the passenger missed, the car stuck), it may always turn round.
    town->uturn_cost = again && turn_round <= 0 ? 130.f : turn_round;
    const bool may_turn = again || turn_weighed(leg);
    if (!town->plan(car->transform.position(), fwd, target, pass, speed, stop, may_turn, line)) return false;
    if (l.kind != Leg::fuel)
      if (sc::Object* can = w.find_path(level_path + "/Fuel_1")) Town::keep_off(can->transform.position(), line);
    pilot = std::make_unique<Autopilot>(line.at, line.caps, stop, town_grip, town_decel);
    if (trace) {
      std::fprintf(stderr, "leg %zu: %s\n", leg, l.path.c_str());
      pilot->print();
    }
    return true;
  };
  Movers movers;
  if (town_mode) movers.gather(w);
  if (town_mode && !plan_leg()) {
    std::fprintf(stderr, "record_drive: no way over the roads to %s\n", legs[leg].path.c_str());
    return 1;
  }

  std::ostringstream body;
  Controls held;
  bool first = true;
  long long pending = 0, since_change = 1 << 30, frame = 0, drives = 0;
  auto flush = [&] {
    if (pending > 0) body << "frames " << pending << "\n";
    pending = 0;
  };
  const long long max_frames = static_cast<long long>(max_seconds * 60);
  bool done = false;
  float last_scale = w.time_scale();
  // Town levels: frames the car has pushed without moving (against a wall), and frames left of
  // backing away from it.
  int stuck = 0, backing = 0;
  bool making_way = false;
  // Movers the car ran into: a recording that only finishes by shunting traffic is refused.
  std::vector<std::string> knocks;
  for (; frame < max_frames; ++frame) {
    if (since_change >= period) {
      const float speed = vc ? vc->forward_speed() : 0.f;
      bool waiting = false;
      Controls want;
      // The end of the line and the leg not done (a passenger passed too far off): round again.
      const bool missed = town_mode && !backing && !leg_over() && pilot->at_end(car->transform.position()) &&
                          legs[leg].kind != Leg::parking && legs[leg].kind != Leg::dest;
      if (std::fabs(speed) > 1 && (missed || (town_mode && leg + 1 < legs.size() && leg_over() && turn_weighed(leg + 1)))) {
        // A turn round is planned from a standstill: pull up first.
        want = Controls{0, 0, 1};
        waiting = true;
      } else {
        if (town_mode && leg + 1 < legs.size() && leg_over()) {
          ++leg;
          if (!plan_leg()) {
            std::fprintf(stderr, "record_drive: no way over the roads to %s\n", legs[leg].path.c_str());
            return 1;
          }
        } else if (missed) {
          if (trace) std::fprintf(stderr, "%7.2f s  leg %zu not done at the end of its line\n", frame / 60.0, leg);
          if (!plan_leg(true)) return 1;
        }
        if (town_mode) {
          // Behind a mover in the lane: no faster than it goes, and stopping short of it.
          Movers::Seen ahead;
          pilot->limit(movers.follow_speed(car, *pilot, town_decel, 60, 8, &ahead));
          pilot->nudge(movers.go_round(car, *pilot));
          if (trace && ahead.mover && frame % 15 < period)
            std::fprintf(stderr, "          behind %s, %.1f m ahead\n", ahead.mover->name.c_str(), ahead.ahead);
        }
        want = pilot->drive(car, speed, *vc);
        Controls away;
        if (town_mode && !backing && movers.dodge(car, speed, away)) {
          // An animal standing in front: round it.
          want = away;
          waiting = true;
        } else if (town_mode && !backing && movers.make_way(car, speed, away)) {
          // Standing where a mover is about to run into the car: out of its way.
          if (trace && !making_way) std::fprintf(stderr, "%7.2f s  making way\n", frame / 60.0);
          want = away;
          waiting = true;
          making_way = true;
        } else {
          making_way = false;
          if (town_mode && !backing && want.throttle > 0 && movers.conflict(car, *pilot, speed) >= 0) {
            // Something would cross the line ahead: let it go by.
            want.throttle = 0;
            want.brake = speed > 0.5f ? 1.f : 0.f;
            waiting = true;
          }
        }
      }
      if (town_mode) {
        // Pushing against a wall: back away from it, then find the way again.
        const auto* rb = car->get_component<sc::Rigidbody>();
        const bool held_still = rb && rb->is_kinematic();  // the countdown
        stuck = !waiting && !held_still && want.throttle > 0.5f && std::fabs(speed) < 0.5f ? stuck + period : 0;
        if (stuck > 60 && !backing) {
          if (trace) std::fprintf(stderr, "%7.2f s  stuck, backing away\n", frame / 60.0);
          backing = 90;
        }
        if (backing > 0) {
          want = Controls{-1, 0, 0};
          backing -= period;
          if (backing <= 0) {
            backing = 0;
            stuck = 0;
            if (!plan_leg(true)) return 1;
            want = pilot->drive(car, speed, *vc);
          }
        }
      }
      want.throttle = quantised(std::clamp(want.throttle, -1.f, 1.f));
      want.steer = quantised(std::clamp(want.steer, -1.f, 1.f));
      want.brake = quantised(std::clamp(want.brake, 0.f, 1.f));
      const bool change = first || want.throttle != held.throttle || want.brake != held.brake ||
                          std::fabs(want.steer - held.steer) >= 0.04f ||
                          (want.steer == 0 && held.steer != 0);
      if (change) {
        flush();
        body << "drive " << number_text(want.throttle) << ' ' << number_text(want.steer);
        if (want.brake != 0) body << ' ' << number_text(want.brake);
        body << "\n";
        held = want;
        sc::Input::Drive d;
        d.throttle = held.throttle;
        d.steer = held.steer;
        d.brake = held.brake;
        w.input().set_drive(sc::Input::DriveSource::kScript, d);
        since_change = 0;
        first = false;
        ++drives;
      }
    }
    if (trace && frame % 15 == 0) {
      const sc::Vec3 p = car->transform.position();
      // Standing after the countdown: what holds the car.
      if (std::fabs(vc->forward_speed()) < 0.5f && frame > 300)
        for (sc::Collider* c : sc::PhysicsSystem::current()->overlap_sphere(p, 3.5f))
          if (!c->is_trigger() && c->object() != car) std::fprintf(stderr, "          touching %s\n", c->object()->name.c_str());
      if (sc::Object* m = movers.nearest(p, 8))
        std::fprintf(stderr, "          near %s at (%.1f %.1f %.1f)\n", m->name.c_str(), m->transform.position().x,
                     m->transform.position().y, m->transform.position().z);
      std::fprintf(stderr, "%7.2f s  point %2zu  at (%7.1f %5.1f %7.1f)  %5.1f m/s  drive %.2f %.2f %.2f\n",
                   frame / 60.0, pilot->reached(), p.x, p.y, p.z, vc->forward_speed(), held.throttle,
                   held.steer, held.brake);
    }
    game.step(1.0 / 60.0);
    if (town_mode)
      for (sc::Object* m : movers.knocked()) {
        char when[32];
        std::snprintf(when, sizeof when, " at %.2f s", (frame + 1) / 60.0);
        knocks.push_back(m->name + when);
        if (trace) std::fprintf(stderr, "%7.2f s  ran into %s\n", (frame + 1) / 60.0, m->name.c_str());
      }
    ++pending;
    ++since_change;
    // A stunt section slows time and its end speeds it up again: the playtest checks both where
    // they happened.
    if (const float scale = w.time_scale(); scale != last_scale && scale > 0) {
      flush();
      body << "expect timescale " << number_text(scale) << "\n";
      last_scale = scale;
    }
    if (completed->active_in_hierarchy()) {
      done = true;
      break;
    }
    if (failed->active_in_hierarchy()) break;
  }
  const sc::Vec3 at = car->transform.position();
  if (!done)
    if (auto* run = car->get_component<game::Vortel>())
      std::fprintf(stderr, "record_drive: fuel left %.1f s, drive time left %s\n", run->FuelLeft,
                   w.find_path("Drive_Time") ? sc::label_of(w.find_path("Drive_Time"))->text().c_str() : "?");
  std::string why;
  if (failed->active_in_hierarchy())
    if (game::Scene_Organiser* so = game::Game_Controller::Instance()->ref_Scene_Organiser.get())
      why = std::string(" (") + game::fail_reason_key(so->fail_reason()) + ")";
  std::fprintf(stderr, "record_drive: Mission%d level %d %s%s after %.2f s of play, track point %zu of %zu, car at (%.1f, %.1f, %.1f), leg %zu of %zu, %lld drive lines\n",
               mission, level, done ? "completed" : (failed->active_in_hierarchy() ? "FAILED" : "NOT FINISHED"),
               why.c_str(), (frame + 1) / 60.0, pilot->reached(), pilot->count(), at.x, at.y, at.z, leg, legs.size(), drives);
  if (!done) return 1;
  if (!knocks.empty()) {
    std::string list;
    for (const std::string& k : knocks) list += (list.empty() ? "" : ", ") + k;
    std::fprintf(stderr, "record_drive: not written: the car ran into %s\n", list.c_str());
    return 1;
  }
  flush();
  // A few frames more, and the level's end as the player sees it.
  std::ofstream out(out_path, std::ios::binary);
  out << route.str() << body.str() << "frames 30\n"
      << "expect active Game_Completed yes\n"
      << "expect active Game_Failed no\n"
      << "expect timescale 0\n"
      << "expect pref NewLevel >= " << level + 1 << "\n";
  // Every fare was paid on the way: each destination went when its passenger got out.
  for (int p = 1; p <= passengers; ++p) out << "expect exists " << level_path << "/Dest_" << p << " no\n";
  if (!out) {
    std::fprintf(stderr, "record_drive: cannot write %s\n", out_path.c_str());
    return 1;
  }
  return 0;
}
