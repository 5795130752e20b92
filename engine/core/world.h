#pragma once
// The world: every loaded scene, the frame loop, time, delayed calls, routines, input and the
// seeded random numbers. One world exists at a time; game code reaches it through sc::world().
//
// One frame, in this order (World::frame):
//   1. begin: systems read input, the host's answers are delivered, finished downloads taken up;
//      then the input step combines the driving controls of every source (Input::update_drive);
//   2. start hooks that are due;
//   3. the physics steps due: fixed steps of 1/60 s of scaled time, each running the physics
//      hooks, then the systems' step (the physics world, then trigger and collision hooks); the
//      frame time inside them is the fixed step;
//   4. start hooks that are due, then the per-frame hooks;
//   5. delayed calls that came due, in due order, then routines whose wait ended;
//   6. late per-frame hooks;
//   7. objects marked for destruction are removed (disable and destroy hooks run now);
//   8. a scene switch that is due happens (or an asynchronous load takes its next step);
//   9. systems end the frame (drawing).
// Every pass walks a snapshot: what is added during a pass waits for the next one.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace sc {

// A part of the engine that joins the frame at fixed points (physics, audio, interface, host).
class System {
 public:
  virtual ~System() = default;
  virtual void frame_begin() {}
  // One fixed physics step of `dt` seconds, after the physics hooks.
  virtual void physics_step(float /*dt*/) {}
  virtual void frame_end() {}
};

// An asynchronous scene load: progress goes from 0 to 0.9 while the scene is prepared and
// reaches 1 when it switches in.
class SceneLoad {
 public:
  float progress() const { return progress_; }
  bool done() const { return done_; }
  bool failed() const { return failed_; }
  const std::string& scene_name() const { return name_; }

 private:
  friend class World;
  std::string name_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  bool ready_ = false;  // prepared; switches in at the end of the next frame
};

struct WorldConfig {
  std::string content_dir;
  uint32_t seed = 1;
};

class World {
 public:
  explicit World(WorldConfig config);
  ~World();
  World(const World&) = delete;

  // --- scenes ---
  // The build list (scene names in build order); read from content at construction.
  const std::vector<std::string>& build_list() const { return build_list_; }
  // Replaces every object not kept across loads with the named scene at the end of this frame.
  // Returns false when the scene is not in the build list or its file does not exist.
  bool load_scene(const std::string& name);
  bool load_scene(int build_index);
  std::shared_ptr<SceneLoad> load_scene_async(const std::string& name);
  // Loads a scene at once, outside the frame (start-up and tests); false with errors logged.
  bool load_scene_now(const std::string& name);
  const std::string& active_scene_name() const;
  int active_scene_build_index() const;
  // The scene a load is under way for (switching in at the end of a frame); empty when none.
  std::string loading_scene_name() const;
  // Whole frames the active scene has run since it switched in: 0 until the frame that runs
  // the start hooks of its objects has ended.
  long long active_scene_frames() const;
  // Errors of the last scene load that failed, for messages.
  const std::vector<std::string>& last_load_errors() const { return last_errors_; }
  SceneBuilder& builder() { return builder_; }

  // --- objects ---
  // A new root object of the active scene (or a child of `parent`), active, without components.
  Object* create_object(const std::string& name, Object* parent = nullptr);
  // A copy of a prefab at a world position and rotation; null (with a warning) when it fails.
  Object* instantiate(const std::string& prefab, const Vec3& pos, const Quat& rot, Object* parent = nullptr);
  // Marks the object and its subtree for destruction at the end of the frame.
  void destroy(Object* obj);
  // Keeps a root object (the root of `obj`) across scene loads.
  void dont_destroy_on_load(Object* obj);
  // Roots of every loaded scene, scene by scene in load order (kept objects first).
  std::vector<Object*> all_roots() const;
  // The same into `out` (cleared first), which keeps its storage from call to call.
  void all_roots(std::vector<Object*>& out) const;
  // An active object by name (first found).
  Object* find(std::string_view name) const;
  Object* find_with_tag(std::string_view tag) const;
  std::vector<Object*> find_all_with_tag(std::string_view tag) const;
  // Path lookup as playtests use it (hidden objects too).
  Object* find_path(std::string_view path) const;
  // The first T in any loaded scene (hidden objects too when asked).
  template <class T>
  T* find_component(bool include_hidden = false) const {
    for (Object* r : all_roots())
      if (T* t = r->get_component_in_children<T>(include_hidden)) {
        if (include_hidden || t->object()->active_in_hierarchy()) return t;
      }
    return nullptr;
  }

  // --- time ---
  float delta_time() const { return delta_; }
  float unscaled_delta_time() const { return unscaled_delta_; }
  float fixed_delta_time() const { return fixed_step_; }
  double time() const { return time_; }
  double unscaled_time() const { return unscaled_time_; }
  float time_scale() const { return time_scale_; }
  // How far scaled time has run past the last physics step, as a fraction of the fixed step
  // (0 to 1): drawing places physics bodies this far between their last two poses.
  float physics_step_fraction() const { return static_cast<float>(physics_accum_ / fixed_step_); }
  void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
  long long frame_count() const { return frame_; }

  // --- the frame ---
  // Runs one frame of `unscaled_dt` seconds (capped at 0.1 s).
  void frame(double unscaled_dt);

  Input& input() { return input_; }
  // A whole number from min (inclusive) to max (exclusive); min when the range is empty.
  int random_range(int min, int max);
  float random_value();  // from 0 to 1

  void add_system(System* s) { systems_.push_back(s); }
  void remove_system(System* s) { std::erase(systems_, s); }

  // --- used by objects and components ---
  void on_added(Component* c);
  void on_enabled_changed(Component* c);
  void on_active_changed(Object* o);
  void schedule(Component* c, std::function<void()> fn, float delay, float period, std::string name);
  void cancel(Component* c, const std::string& name);
  bool invoking(const Component* c, const std::string& name) const;
  void start_routine(Component* c, Routine r, RoutineEnd end = RoutineEnd::kWhenHidden);
  // Ends every routine of the component (with hidden_only, those that end when it is hidden).
  void stop_routines(Component* c, bool hidden_only = false);
  // Called when a component is about to be destroyed.
  void forget(Component* c);

  // Runs the hooks of `o`'s subtree now that it sits in a running scene.
  void activate_subtree(Object* o);

 private:
  struct Delayed {
    Handle owner;
    std::function<void()> fn;
    double due;
    float period;  // < 0: once
    std::string name;
    uint64_t seq;
    long long made_in_frame;
  };
  struct RoutineEntry {
    Handle owner;
    Routine::handle_type h;
    RoutineEnd end = RoutineEnd::kWhenHidden;
  };

  void refresh(Object* o);
  void refresh(Component* c);
  void run_starts();
  void run_hook_list(std::vector<Handle>& list, void (Component::*hook)());
  void run_delayed();
  void run_routines();
  bool routine_ready(RoutineEntry& r);
  void arm_wait(RoutineEntry& r);
  void remove_destroyed();
  void collect_doomed(Object* o);
  static void mark_for_destruction(Object* o);
  template <class Match>
  static Object* first_active(Object* o, const Match& match);
  void destroy_now(Object* o);
  void switch_scenes();
  bool switch_to(BuiltScene built, const std::string& name);
  void async_step();
  Scene* active_scene() const;

  WorldConfig config_;
  SceneBuilder builder_;
  std::vector<std::string> build_list_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // [0] holds the objects kept across loads
  std::string pending_load_;
  std::shared_ptr<SceneLoad> async_;
  SceneBuilder async_builder_{config_.content_dir};
  bool async_begun_ = false;
  Routine::handle_type running_routine_{};
  bool killed_running_ = false;
  std::vector<std::string> last_errors_;
  bool destroy_pending_ = false;
  std::vector<Handle> doomed_;  // scratch of remove_destroyed

  std::vector<Handle> starts_;
  std::vector<Handle> updates_, late_updates_, fixed_updates_;
  std::vector<Delayed> delayed_;
  std::vector<std::pair<double, uint64_t>> due_;  // scratch of run_delayed
  uint64_t delayed_seq_ = 0;
  std::vector<RoutineEntry> routines_;

  float time_scale_ = 1, delta_ = 0, unscaled_delta_ = 0;
  const float fixed_step_ = 1.f / 60.f;
  double time_ = 0, unscaled_time_ = 0, physics_accum_ = 0;
  long long frame_ = 0;
  bool in_fixed_ = false;

  Input input_;
  std::mt19937 rng_;
  std::vector<System*> systems_;
  std::vector<System*> systems_pass_;  // the snapshot a pass over the systems walks
};

// The world of this process (set while a World exists).
World& world();
bool has_world();

// Shorthands for game code.
namespace time {
inline float delta() { return world().delta_time(); }
inline float scale() { return world().time_scale(); }
inline void set_scale(float s) { world().set_time_scale(s); }
}  // namespace time

}  // namespace sc
