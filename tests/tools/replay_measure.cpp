// Measures what the replays rest on, with the real game headless. Not a test: its figures are in
// the README.
//
//     replay_measure info FILE...            what a replay file holds, and its size a minute
//     replay_measure drift PLAYTEST [RUNS]   can a run be replayed from its inputs in a window?
//
// `drift` plays a level drive-through (tests/playtests/level_drive_*.play) as recorded, with fixed
// frames of 1/60 s, and keeps the controls of every physics step and the car's pose after it. It
// then drives the level again from those controls, step by step, twice: with fixed frames (which
// must come out the same, or the measurement itself is wrong) and with frames of varying length
// as a window has them (1/60 s give or take up to a third, seeded; RUNS such runs, 5 by default).
// It prints how far each run ends from the original and how it ended. Then it reads the original
// through key frames at 5, 10 and 20 a second and prints how far playback strays from the
// car's real path, and the file's size a minute.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/playtest/runner.h"
#include "app/playtest_world.h"
#include "engine/core/world.h"
#include "engine/record/recording.h"
#include "game/core/game_controller.h"
#include "game/level/driven_car.h"
#include "game/level/run_replays.h"
#include "game/level/scene_organiser.h"

namespace {

struct Step {
  double time;  // game time after the step
  sc::ControlKey controls;
  sc::Placement pose;  // after the step
};

// Joins the world's frame: keeps every physics step's controls and the car's pose after it, and
// when `feed` is given, gives the car the controls of each step instead of the player's.
class StepTap : public sc::System {
 public:
  explicit StepTap(const std::vector<Step>* feed = nullptr) : feed_(feed) {}
  std::vector<Step> steps;
  bool on = false;

  void frame_begin() override {
    if (on && feed_) give(next_);
  }
  void physics_step(float) override {
    if (!on) return;
    sc::Input& in = sc::world().input();
    Step s;
    s.time = sc::world().time();
    s.controls = {0, in.throttle, in.steer, in.brake, in.handbrake};
    if (sc::Object* car = game::driven_car()) s.pose = {car->transform.position(), car->transform.rotation()};
    steps.push_back(s);
    ++next_;
    // The next step of this frame reads the combined controls directly.
    if (feed_ && next_ < feed_->size()) {
      const sc::ControlKey& c = (*feed_)[next_].controls;
      in.throttle = c.throttle, in.steer = c.steer, in.brake = c.brake, in.handbrake = c.handbrake;
    }
  }

 private:
  // Before the frame's input step: the script source carries the next step's controls.
  void give(size_t i) {
    sc::Input::Drive d;
    if (i < feed_->size()) {
      const sc::ControlKey& c = (*feed_)[i].controls;
      d = {c.throttle, c.steer, c.brake, c.handbrake};
    }
    sc::world().input().set_drive(sc::Input::DriveSource::kScript, d);
  }
  const std::vector<Step>* feed_;
  size_t next_ = 0;
};

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The playtest up to the level's first frame (the menu route), and the driving after it.
void split(const std::string& text, std::string* route, std::string* drive) {
  std::istringstream in(text);
  std::string line;
  bool in_level = false, waited = false;
  while (std::getline(in, line)) {
    if (!in_level) {
      *route += line + "\n";
      if (line.rfind("wait-scene Mission", 0) == 0) waited = true;
      else if (waited && line.rfind("frames", 0) == 0) in_level = true;
    } else {
      *drive += line + "\n";
    }
  }
}

struct Outcome {
  std::string how;
  size_t steps = 0;
  sc::Placement last;
};

Outcome outcome_of(const std::vector<Step>& steps) {
  Outcome o;
  game::Scene_Organiser* so = game::Game_Controller::Instance()->ref_Scene_Organiser.get();
  o.how = !so ? "no level" : so->is_game_failed ? "failed" : so->is_game_completed ? "completed" : "still driving";
  o.steps = steps.size();
  if (!steps.empty()) o.last = steps.back().pose;
  return o;
}

std::unique_ptr<app::GameApp> new_game() {
  app::Options o;
  o.headless = true;
  o.script = "";
  return std::make_unique<app::GameApp>(o);
}

int drift(const std::string& path, int runs) {
  std::string route, drive;
  split(read_text(path), &route, &drive);
  std::ostringstream sink;

  // The original, as the playtest drives it.
  std::vector<Step> original;
  Outcome first;
  {
    auto game = new_game();
    StepTap tap;
    game->world().add_system(&tap);
    app::PlaytestWorld pw(*game);
    playtest::run_script(std::string_view(route), pw, sink);
    tap.on = true;
    playtest::run_script(std::string_view(drive), pw, sink);
    original = tap.steps;
    first = outcome_of(original);
    game->world().remove_system(&tap);
  }
  std::printf("%s: %s after %zu physics steps at (%.2f, %.2f, %.2f)\n", path.c_str(), first.how.c_str(), first.steps,
              first.last.position.x, first.last.position.y, first.last.position.z);

  // Again from the kept controls; `jitter` 0 is the fixed frames of a headless run.
  auto again = [&](double jitter, unsigned seed) {
    auto game = new_game();
    StepTap tap(&original);
    game->world().add_system(&tap);
    app::PlaytestWorld pw(*game);
    playtest::run_script(std::string_view(route), pw, sink);
    tap.on = true;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-jitter, jitter);
    game::Scene_Organiser* so = game::Game_Controller::Instance()->ref_Scene_Organiser.get();
    while (tap.steps.size() < original.size() && so && !so->is_game_completed && !so->is_game_failed)
      game->step((1.0 + u(rng)) / 60.0);
    Outcome o = outcome_of(tap.steps);
    const size_t n = std::min(tap.steps.size(), original.size());
    double worst = 0;
    size_t first_off = n;
    for (size_t i = 0; i < n; ++i) {
      const double d = glm::distance(tap.steps[i].pose.position, original[i].pose.position);
      if (d > 0.01 && first_off == n) first_off = i;
      worst = std::max(worst, d);
    }
    const double end = n ? glm::distance(tap.steps[n - 1].pose.position, original[n - 1].pose.position) : 0;
    std::printf("  frames %s: %s after %zu steps; %.3f m apart at step %zu, at most %.3f m; 1 cm apart from step %s\n",
                jitter == 0 ? "fixed        " : "of 1/60 s +-33%", o.how.c_str(), o.steps, end, n, worst,
                first_off == n ? "never" : std::to_string(first_off).c_str());
    game->world().remove_system(&tap);
  };
  again(0, 1);
  for (int i = 0; i < runs; ++i) again(1.0 / 3.0, 100 + i);

  // Playback through key frames against the car's real path.
  for (float interval : {0.2f, 0.1f, 0.05f}) {
    sc::Recorder rec(interval);
    for (const Step& s : original) rec.sample(static_cast<float>(s.time - original.front().time), s.pose, s.controls);
    rec.finish(static_cast<float>(original.back().time - original.front().time), original.back().pose);
    auto d = sc::Recording::decode(rec.recording().encode());
    const sc::Recording& r = *d.recording;
    double worst = 0, sum = 0, worst_deg = 0;
    for (const Step& s : original) {
      const sc::Placement p = r.pose_at(static_cast<float>(s.time - original.front().time));
      const double e = glm::distance(p.position, s.pose.position);
      worst = std::max(worst, e);
      sum += e;
      const double dot = std::min(1.0, std::fabs(double(glm::dot(p.rotation, s.pose.rotation))));
      worst_deg = std::max(worst_deg, 2 * std::acos(dot) * 180 / 3.14159265358979);
    }
    const double minutes = r.duration() / 60.0;
    std::printf("  key frames every %.2f s: %zu bytes for %.1f s (%.1f KB a minute); playback %.1f cm off on average, "
                "at most %.1f cm and %.1f degrees\n",
                interval, rec.recording().encode().size(), r.duration(),
                rec.recording().encode().size() / 1024.0 / std::max(minutes, 1e-9), 100 * sum / original.size(),
                100 * worst, worst_deg);
  }
  return 0;
}

int info(const std::vector<std::string>& files) {
  int bad = 0;
  for (const std::string& f : files) {
    const std::string bytes = read_text(f);
    auto d = sc::Recording::decode(bytes);
    if (!d.recording) {
      std::printf("%s: refused: %s\n", f.c_str(), d.message.c_str());
      ++bad;
      continue;
    }
    const sc::Recording& r = *d.recording;
    std::printf("%s: %zu bytes, %.1f s (%.1f KB a minute), %zu key frames, %zu control changes, %zu events\n",
                f.c_str(), bytes.size(), r.duration(), bytes.size() / 1024.0 / std::max(r.duration() / 60.0, 1e-9),
                r.poses.size(), r.controls.size(), r.events.size());
    for (auto& [k, v] : r.info) std::printf("  %s: %s\n", k.c_str(), v.c_str());
  }
  return bad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "info") return info({args.begin() + 1, args.end()});
  if (args.size() >= 2 && args[0] == "drift") return drift(args[1], args.size() >= 3 ? std::stoi(args[2]) : 5);
  std::fprintf(stderr, "usage: replay_measure info FILE... | drift PLAYTEST [RUNS]\n");
  return 2;
}
