/*
 * Stands in for the game so that a script can run without an engine: queries read public fields
 * that a test fills in, and commands change those fields or append to the log. Object ids are
 * positions in `objects`, handed out by find and used as plain indexes elsewhere, so the list must
 * not be reordered or shortened while an id is in use. Within the class only run_frames moves
 * time; it also makes the scene switch and stops at the quit frame.
 */
#pragma once
// A small in-memory game for the runner's tests: objects by full path, a frame counter, a scene
// that switches after a number of frames, saved values and counters. Every call that acts on the
// game is written to `log` so a test can check what ran and in which order.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/playtest/world.h"

namespace playtest::fake {

struct FakeObject {
  std::string path;
  bool active = true;
  // An empty optional means the object has no such part at all, which differs from a part with a
  // false, zero or empty value: a label of "" is still a label.
  std::optional<bool> interactable = std::nullopt;
  std::optional<std::string> label = std::nullopt;
  std::optional<float> fill = std::nullopt;
  std::optional<Color> color = std::nullopt;
};

class FakeWorld : public World {
 public:
  std::vector<FakeObject> objects;
  long long frame = 0;
  std::string scene = "Splash";
  std::string next_scene;       // becomes active once `frame` reaches switch_frame
  // Compared for equality just after `frame` goes up, so -1, or a frame already passed, means no
  // switch.
  long long switch_frame = -1;
  long long scene_since = -1;   // the frame the active scene switched in; ready after it
  bool in_level = false;
  float scale = 1;
  long long quit_frame = -1;  // the game quits when `frame` reaches it
  std::map<std::string, PrefValue, std::less<>> prefs;
  // A key listed here also needs an entry in prefs, because pref() looks there first and reports
  // the key as absent otherwise.
  std::map<std::string, std::string, std::less<>> unreadable;  // why the game cannot read a key
  std::map<std::string, long long, std::less<>> requests, sounds;
  std::vector<std::string> log;

  // The returned reference lasts only until the next add, which may move the vector's storage.
  FakeObject& add(FakeObject o) { return objects.emplace_back(std::move(o)); }

  void run_frames(long long n) override {
    // The quit test comes before each step, so the count stops exactly on quit_frame: with
    // quit_frame 3, a request for 10 frames from 0 leaves `frame` at 3.
    for (long long i = 0; i < n && !has_quit(); ++i) {
      ++frame;
      if (frame == switch_frame) {
        scene = next_scene;
        scene_since = frame;
      }
    }
    // Records the number asked for, even when a quit cut the run short.
    log.push_back("frames " + std::to_string(n));
  }
  std::string active_scene() const override { return scene; }
  // A scene that switched in at frame 59 is ready from frame 60. The initial scene_since of -1
  // makes the first scene ready at frame 0.
  bool scene_ready(std::string_view name) const override { return scene == name && frame > scene_since; }
  // Fixed at 60 frames a second whatever `scale` holds, so 0.1 s is 6 frames.
  double unscaled_seconds() const override { return double(frame) / 60.0; }
  Refusal load_scene(std::string_view name) override {
    if (name != "Main_Menu" && name != "Mission1") return "no scene named " + std::string(name);
    scene = name;
    scene_since = frame;
    // Only a load through this method updates in_level; the timed switch in run_frames leaves it
    // as it was.
    in_level = name == "Mission1";
    return std::nullopt;
  }
  float time_scale() const override { return scale; }
  bool has_quit() const override { return quit_frame >= 0 && frame >= quit_frame; }

  // The first object wins when two share a path, and hidden objects are found too.
  std::optional<ObjectId> find(std::string_view path) const override {
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i].path == path) return i;
    return std::nullopt;
  }
  bool active_in_hierarchy(ObjectId id) const override { return objects[id].active; }
  std::optional<bool> interactable(ObjectId id) const override { return objects[id].interactable; }
  std::optional<std::string> label_text(ObjectId id) const override { return objects[id].label; }
  std::optional<float> fill_amount(ObjectId id) const override { return objects[id].fill; }
  std::optional<Color> color(ObjectId id) const override { return objects[id].color; }
  std::string describe(ObjectId id) const override {
    return objects[id].path + (objects[id].active ? " shown" : " hidden");
  }

  // Accepts any object, shown or not, with or without a button, so a refusal to press one has to
  // come from the caller.
  Refusal press(ObjectId id) override {
    log.push_back("press " + objects[id].path);
    return std::nullopt;
  }
  void key_down(std::string_view key) override { log.push_back("down " + std::string(key)); }
  void key_up(std::string_view key) override { log.push_back("up " + std::string(key)); }

  // Shared gate for the driving commands: outside a level the text is dropped unlogged and the
  // reason returned; inside, it is logged and nullopt means success.
  Refusal level_only(std::string what) {
    if (!in_level) return "no driven car outside a level";
    log.push_back(std::move(what));
    return std::nullopt;
  }
  Refusal drive(float t, float s, float b) override {
    return level_only("drive " + std::to_string(t) + " " + std::to_string(s) + " " +
                      std::to_string(b));
  }
  Refusal goto_tag(std::string_view tag) override { return level_only("goto-tag " + std::string(tag)); }
  Refusal goto_object(ObjectId id) override { return level_only("goto " + objects[id].path); }
  Refusal teleport(float, float, float) override { return level_only("teleport"); }

  void set_pref(std::string_view key, const PrefValue& value) override {
    prefs.insert_or_assign(std::string(key), value);
  }
  std::optional<SavedValue> pref(std::string_view key) const override {
    auto it = prefs.find(key);
    if (it == prefs.end()) return std::nullopt;
    auto bad = unreadable.find(key);
    // An empty reason marks the value as readable; otherwise the stored value is returned together
    // with the reason.
    return SavedValue{it->second, bad == unreadable.end() ? std::string() : bad->second};
  }
  void override_setting(std::string_view key, std::string_view value) override {
    log.push_back("setting " + std::string(key) + "=" + std::string(value));
  }
  // A missing value is logged as "-", so a call without one reads "host ADSS.CallBack_AddCoin(-)".
  void host_message(std::string_view target, std::string_view method,
                    const std::optional<std::string>& value) override {
    log.push_back("host " + std::string(target) + "." + std::string(method) + "(" +
                  value.value_or("-") + ")");
  }
  void clock_set(const DateTime& t) override {
    log.push_back("clock " + std::to_string(t.year) + "/" + std::to_string(t.month) + "/" +
                  std::to_string(t.day));
  }
  void clock_advance(double s) override { log.push_back("advance " + std::to_string(s)); }

  long long request_count(std::string_view m) const override {
    auto it = requests.find(m);
    return it == requests.end() ? 0 : it->second;
  }
  long long sound_count(std::string_view c) const override {
    auto it = sounds.find(c);
    return it == sounds.end() ? 0 : it->second;
  }
  void clear_counters() override {
    requests.clear();
    sounds.clear();
  }
  std::string screenshot(std::string_view file) override {
    return "screenshot " + std::string(file) + " skipped: headless";
  }

  // Ids of the buttons now held. Holding one twice logs twice but keeps one entry, so a single
  // release frees it.
  std::set<ObjectId> held;
  Refusal hold(ObjectId id) override {
    held.insert(id);
    log.push_back("hold " + objects[id].path);
    return std::nullopt;
  }
  Refusal release(ObjectId id) override {
    if (!held.erase(id)) return "the button is not held";
    log.push_back("release " + objects[id].path);
    return std::nullopt;
  }
  Refusal aim(ObjectId id) override { return level_only("aim " + objects[id].path); }
  void move_pointer(float x, float y) override { log.push_back("pointer " + std::to_string(x) + " " + std::to_string(y)); }
};

}  // namespace playtest::fake
