/*
 * Drives the game frame by frame with random actions and reports what it cost in memory. Each
 * frame may start one action, then steps the game, then releases a tapped key and handles a
 * request to quit. Before an action touches the game its description goes into a global buffer,
 * because the signal handler can reach nothing inside the Monkey object. Memory figures are taken
 * by the periodic reports, and the closing summary compares the first full-minute figures with the
 * last ones.
 */
#include "app/monkey.h"

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/playtest_world.h"
#include "engine/core/world.h"
#include "engine/ui/controls.h"
#include "game/level/driven_car.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// What a crash report says: written before each action, read by the signal handler.
char g_last_action[256] = "starting";
// Set before the handlers are installed, so a crash line carries the real seed.
unsigned g_seed = 0;
volatile long long g_frames = 0;

// Writes straight to the file descriptor, since stream buffers may be in a broken state after a
// crash.
void on_crash(int sig) {
  char line[512];
  int n = std::snprintf(line, sizeof line, "monkey: crashed with signal %d (%s) after %lld frames, seed %u; last action: %s\n",
                        sig, strsignal(sig), static_cast<long long>(g_frames), g_seed, g_last_action);
  if (n > 0) (void)!write(STDOUT_FILENO, line, static_cast<size_t>(n));
  // With the default action back, raising the signal again ends the process as a crash; otherwise
  // this handler would be entered again.
  signal(sig, SIG_DFL);
  raise(sig);
}

// The second field of statm is the resident size in pages: 25600 pages of 4096 bytes give 100 MB.
// An unreadable file gives 0.
double rss_mb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Bytes the program holds from the allocator: grows with a leak, unlike the resident size,
// which also follows the allocator's own caching.
double heap_mb() {
  // `uordblks` counts blocks in use inside the arenas and `hblkhd` the large blocks mapped on
  // their own, so both are needed.
  struct mallinfo2 mi = mallinfo2();
  return static_cast<double>(mi.uordblks + mi.hblkhd) / (1024.0 * 1024.0);
}

// A hidden or dying object cuts off its whole subtree, while a button that is merely disabled
// still lets its children be searched.
void collect_buttons(sc::Object* o, std::vector<sc::Button*>& out) {
  if (!o->active_in_hierarchy() || o->pending_destroy()) return;
  if (auto* b = o->get_component<sc::Button>(); b && b->interactable && b->enabled()) out.push_back(b);
  for (auto& c : o->children()) collect_buttons(c.get(), out);
}

// The path a playtest would use for the object, for the crash report.
std::string path_of(sc::Object* o) {
  std::string p = o->name;
  for (sc::Object* up = o->parent(); up; up = up->parent()) p = up->name + "/" + p;
  return p;
}

// String literals live for the whole run, so `tapped_` can keep a bare pointer to one.
const char* const kKeys[] = {"escape", "space", "left", "right", "up", "down", "w", "a", "s", "d", "f"};

class Monkey {
 public:
  Monkey(GameApp& game, std::ostream& out) : game_(game), pw_(game), out_(out) {}

  // The time limit is tested once per batch of 256 frames (about 4.3 s of play), so a run can
  // overshoot by part of a batch.
  int run(double seconds) {
    const auto start = Clock::now();
    auto next_report = start + std::chrono::minutes(1);
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
      for (int i = 0; i < 256; ++i) frame();
      if (Clock::now() >= next_report) {
        report(std::chrono::duration<double>(Clock::now() - start).count());
        // Counted from the previous due time instead of from now, so late batches don't make the
        // reports drift.
        next_report += std::chrono::minutes(1);
      }
    }
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // `next_report` less a minute is when the last report fell due, or the start. A 90 s run thus
    // gets a closing report 30 s after the first; one ending within a second of that moment gets
    // none.
    if (Clock::now() - (next_report - std::chrono::minutes(1)) > std::chrono::seconds(1)) report(elapsed);
    out_ << "monkey: done, no crash: " << frames_ << " frames (" << static_cast<long long>(frames_ / 60)
         << " s of play), " << presses_ << " presses, " << loads_ << " scene loads, " << restarts_
         << " restarts after a quit; frames by scene:";
    // Adding 0.5 rounds to the nearest percent: 2 frames of 3 print as 67%.
    for (const auto& [scene, n] : scene_frames_)
      out_ << " " << scene << " " << static_cast<int>(100.0 * n / std::max(frames_, 1LL) + 0.5) << "%";
    if (first_rss_ > 0)
      out_ << "; since the first minute rss " << fmt(first_rss_) << " -> " << fmt(last_rss_) << " MB, heap "
           << fmt(first_heap_) << " -> " << fmt(last_heap_) << " MB";
    out_ << std::endl;
    return 0;
  }

 private:
  sc::World& world() { return game_.world(); }
  int random(int n) { return world().random_range(0, n); }
  float random_axis() { return world().random_value() * 2 - 1; }

  // The action comes before the step, so the frame that follows is the one that meets it.
  void frame() {
    if (--wait_ <= 0) act();
    game_.step(1.0 / 60.0);
    g_frames = ++frames_;
    ++scene_frames_[world().active_scene_name()];
    // Released after the step, so a tapped key is down for exactly one frame.
    if (tapped_) {
      pw_.key_up(tapped_);
      tapped_ = nullptr;
    }
    if (game_.quit_requested()) {
      // The game asked to quit (its exit dialog): start over from the first scene.
      set_action("restart after the game asked to quit");
      game_.cancel_quit();
      world().load_scene(0);
      ++restarts_;
    }
  }

  void act() {
    // The indexing below relies on `random(n)` staying under n. The next action is then 6 to 35
    // frames away, and of 100 rolls 50 press, 22 drive, 18 tap a key, 4 load a scene and 6 do
    // nothing.
    wait_ = 6 + random(30);
    int roll = random(100);
    if (roll < 50) {
      press();
    } else if (roll < 72) {
      // The values are drawn before the car is looked for, so the same random numbers are used up
      // whether or not there is one. The brake is used in about one roll of four.
      float throttle = random_axis(), steer = random_axis(), brake = random(4) == 0 ? world().random_value() : 0.f;
      if (game::driven_car()) {
        set_action("drive " + std::to_string(throttle) + " " + std::to_string(steer) + " " + std::to_string(brake));
        pw_.drive(throttle, steer, brake);
      }
    } else if (roll < 90) {
      const char* key = kKeys[random(static_cast<int>(std::size(kKeys)))];
      set_action(std::string("key tap ") + key);
      pw_.key_down(key);
      tapped_ = key;
    } else if (roll < 94) {
      const auto& list = world().build_list();
      if (!list.empty()) {
        const std::string& name = list[static_cast<size_t>(random(static_cast<int>(list.size())))];
        set_action("load-scene " + name);
        pw_.load_scene(name);
        // A player never loads a scene from a paused dialog; the scene then starts as it would
        // for a player, with time running.
        world().set_time_scale(1);
        ++loads_;
      }
    }  // else: leaves the game to itself for a while
  }

  void press() {
    // Gathered afresh for each press, because objects found earlier may have been destroyed since.
    buttons_.clear();
    for (sc::Object* r : world().all_roots()) collect_buttons(r, buttons_);
    if (buttons_.empty()) return;
    sc::Button* b = buttons_[static_cast<size_t>(random(static_cast<int>(buttons_.size())))];
    set_action("press " + path_of(b->object()));
    // Clicks the button directly, so neither its place on the screen nor anything drawn over it
    // matters.
    b->click();
    ++presses_;
  }

  void set_action(const std::string& what) {
    // snprintf cuts a long description to 255 characters and keeps it terminated for the handler.
    std::snprintf(g_last_action, sizeof g_last_action, "%s (frame %lld, scene %s)", what.c_str(), frames_,
                  world().active_scene_name().c_str());
  }

  static std::string fmt(double mb) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", mb);
    return b;
  }

  void report(double elapsed) {
    last_rss_ = rss_mb();
    last_heap_ = heap_mb();
    // The first report at 59 s or later becomes the baseline, which leaves out the growth of
    // start-up. A shorter run has no baseline, and its summary omits the comparison.
    if (elapsed >= 59 && first_rss_ == 0) {
      first_rss_ = last_rss_;
      first_heap_ = last_heap_;
    }
    int s = static_cast<int>(elapsed + 0.5);
    char clock[16];
    // 125.4 s prints as 2:05.
    std::snprintf(clock, sizeof clock, "%d:%02d", s / 60, s % 60);
    out_ << "monkey " << clock << ": " << frames_ << " frames (" << static_cast<long long>(frames_ / 60)
         << " s of play), scene " << world().active_scene_name() << ", rss " << fmt(last_rss_) << " MB, heap "
         << fmt(last_heap_) << " MB, " << presses_ << " presses, " << loads_ << " scene loads" << std::endl;
  }

  GameApp& game_;
  PlaytestWorld pw_;
  std::ostream& out_;
  std::vector<sc::Button*> buttons_;
  std::map<std::string, long long> scene_frames_;
  const char* tapped_ = nullptr;
  // Starting at 0 makes the very first frame act.
  int wait_ = 0;
  long long frames_ = 0, presses_ = 0, loads_ = 0, restarts_ = 0;
  double first_rss_ = 0, first_heap_ = 0, last_rss_ = 0, last_heap_ = 0;
};

}  // namespace

int run_monkey(GameApp& game, double seconds, unsigned seed, std::ostream& out) {
  g_seed = seed;
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) signal(sig, on_crash);
  out << "monkey: playing for " << seconds << " s with seed " << seed << std::endl;
  return Monkey(game, out).run(seconds);
}

}  // namespace app
