// Drives a stunt level of the real game headless with an autopilot and writes what it did as a
// playtest: the menu route to the level, then `drive` lines whenever the held controls change and
// `frames` between them, then the checks that the level was completed.
//
//     record_drive MISSION LEVEL OUT.play [--period N] [--max-seconds S]
//
// The autopilot follows the centre line of the track pieces in the order they were laid, looks
// further ahead the faster it goes, and keeps to a speed it can still brake down from before the
// next bend or the parking zone. Only quantised controls (two decimals, changed at most every
// `period` frames) reach the car, and the recording starts from the state the playtest's own menu
// route reaches, so the written file replays exactly.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/core/world.h"
#include "game/core/game_controller.h"
#include "game/level/driven_car.h"
#include "game/level/scene_organiser.h"
#include "game/level/vehicle_controller.h"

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
    // Speeds for bends: the sharper the turn at a point, the slower.
    for (size_t i = 1; i + 1 < points_.size(); ++i) {
      sc::Vec3 a = points_[i].at - points_[i - 1].at, b = points_[i + 1].at - points_[i].at;
      a.y = b.y = 0;
      if (glm::length(a) < 1e-3f || glm::length(b) < 1e-3f) continue;
      const float turn = std::fabs(std::atan2(a.z * b.x - a.x * b.z, glm::dot(a, b)));
      if (turn < 0.15f) continue;
      // The sharper the bend, the tighter the line through it.
      const float radius = std::max(4.f, bend_reach / std::max(turn, 0.3f));
      points_[i].max_speed = std::sqrt(corner_grip * radius);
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
    for (size_t i = seg_; i + 1 < points_.size() && i < seg_ + 4; ++i) {
      const float d = distance_to_segment(at, i);
      if (d < best - 0.01f) {
        best = d;
        best_seg = i;
      }
    }
    seg_ = best_seg;
    // The point to steer for: a distance ahead along the line.
    const float ahead = lookahead_base + lookahead_per_speed * std::max(speed, 0.f);
    const sc::Vec3 target = along_line(at, ahead);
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

    // The speed allowed here: what the brakes can still bring down to each bend ahead.
    float allowed = 1e9f;
    float dist = distance_to_point(at, seg_ + 1);
    bool jump_soon = false;
    for (size_t i = seg_ + 1; i < points_.size() && dist < 250; ++i) {
      allowed = std::min(allowed, std::sqrt(points_[i].max_speed * points_[i].max_speed + 2 * decel * dist));
      if (points_[i].gap_after && dist < 60) jump_soon = true;
      if (i + 1 < points_.size()) {
        sc::Vec3 d = points_[i + 1].at - points_[i].at;
        d.y = 0;
        // No braking over a gap, nor while still flying beyond it.
        dist = points_[i].gap_after ? std::max(dist - flight, 0.f) : dist + glm::length(d);
      }
    }
    // Way off the line: slow down to find it again.
    if (std::fabs(alpha) > 0.6f) allowed = std::min(allowed, 12.f);
    const bool final_leg = has_parking_ && seg_ + 2 >= points_.size();
    if (final_leg) {
      sc::Vec3 d = parking_ - at;
      d.y = 0;
      const float left = glm::dot(d, glm::normalize(fwd));
      allowed = std::sqrt(2 * decel * 0.6f * std::max(left - 0.5f, 0.f));
      if (left < 1.5f) {
        // In the zone: stand still, releasing the brake before it would reverse the car.
        out.throttle = 0;
        out.brake = speed > 0.9f ? 1.f : 0.f;
        out.steer = speed > 2 ? out.steer : 0;
        return out;
      }
    }
    if (jump_soon && !final_leg) allowed = std::max(allowed, jump_min_speed);
    // In the air: wheels straight for the landing.
    if (points_[seg_].gap_after || at.y > points_[seg_].at.y + 1.2f) out.steer = 0;
    if (speed > allowed + 0.8f) {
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
  size_t reached() const { return seg_; }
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
  sc::Vec3 parking_{0};
  bool has_parking_ = false;
};

int usage() {
  std::fprintf(stderr, "usage: record_drive MISSION LEVEL OUT.play [--period N] [--max-seconds S] [--trace]\n");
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
  for (int i = 4; i < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--trace") {
      trace = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) return usage();
    if (a == "--period") period = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--max-seconds") max_seconds = std::atof(argv[i + 1]);
    else return usage();
  }
  if (mission < 1 || level < 1 || level > 10) return usage();

  // The route a player takes: saved progress opens the level, the menus choose it.
  std::ostringstream route;
  route << "# Mission" << mission << " level " << level
        << " driven from the countdown to its parking finish with ordinary controls.\n"
        << "# Recorded by tests/tools/record_drive.cpp (" << "record_drive " << mission << ' ' << level
        << " FILE); the controls replay exactly in a headless run.\n";
  if (mission > 1) route << "set-pref int UnlockedMissions " << mission << "\n";
  if (level > 1) route << "set-pref int NewLevel " << level << "\n";
  route << "wait-scene Main_Menu 5\nframes 2\npress MainMenu_Screen/Play\nseconds 0.2\n";
  if (mission > 1) route << "press Levels_Screen/Missions\nseconds 0.2\npress Missions_Screen/Mission_" << mission << "\nseconds 0.2\n";
  route << "press Levels_Screen/Level_" << level << "\nseconds 0.2\npress Levels_Screen/Next\nseconds 0.2\n"
        << "press Car_Screen/Play\nwait-scene Mission" << mission << " 10\nframes 2\n"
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
  Autopilot pilot(level_obj);
  if (trace) pilot.print();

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
  for (; frame < max_frames; ++frame) {
    if (since_change >= period) {
      const float speed = vc ? vc->forward_speed() : 0.f;
      Controls want = pilot.drive(car, speed, *vc);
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
        auto& in = w.input();
        in.throttle = held.throttle;
        in.steer = held.steer;
        in.brake = held.brake;
        since_change = 0;
        first = false;
        ++drives;
      }
    }
    if (trace && frame % 15 == 0) {
      const sc::Vec3 p = car->transform.position();
      std::fprintf(stderr, "%7.2f s  point %2zu  at (%7.1f %5.1f %7.1f)  %5.1f m/s  drive %.2f %.2f %.2f\n",
                   frame / 60.0, pilot.reached(), p.x, p.y, p.z, vc->forward_speed(), held.throttle,
                   held.steer, held.brake);
    }
    game.step(1.0 / 60.0);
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
  std::fprintf(stderr, "record_drive: Mission%d level %d %s after %.2f s of play, track point %zu of %zu, car at (%.1f, %.1f, %.1f), %lld drive lines\n",
               mission, level, done ? "completed" : (failed->active_in_hierarchy() ? "FAILED" : "NOT FINISHED"),
               (frame + 1) / 60.0, pilot.reached(), pilot.count(), at.x, at.y, at.z, drives);
  if (!done) return 1;
  flush();
  // A few frames more, and the level's end as the player sees it.
  std::ofstream out(out_path, std::ios::binary);
  out << route.str() << body.str() << "frames 30\n"
      << "expect active Game_Completed yes\n"
      << "expect active Game_Failed no\n"
      << "expect timescale 0\n"
      << "expect pref NewLevel >= " << level + 1 << "\n";
  if (!out) {
    std::fprintf(stderr, "record_drive: cannot write %s\n", out_path.c_str());
    return 1;
  }
  return 0;
}
