#pragma once
// Every run of a level is recorded, from the moment the car starts its countdown to the finish, a
// failure, or the player leaving: the car's pose ten times a second, its controls, the pick-ups it
// took and the slow-motion sections, on the level's game-time clock (which stands still while the
// game is paused). The run is kept as a replay (run_replays.h) and, on a completed dialog, its
// time is set against the best run's.
//
// The best run of the level drives beside the player as a ghost: a see-through copy of that run's
// car, made of its shapes alone, so it collides with nothing and touches no trigger. The saved
// "Ghost" (1 by default) switches it.
//
// Why key frames and not the inputs: the simulation replays a run exactly from its inputs only
// where every frame is as long as when it was recorded (headless runs). In a window frame times
// vary, and the rules that count frame time (the countdown releasing the car, the fuel, the zones)
// then act a physics step earlier or later than they did, which a car at speed turns into a
// different line within seconds (tests/tools/replay_measure.cpp measures it).
#include <memory>
#include <optional>

#include "engine/core/object.h"
#include "engine/record/recording.h"
#include "engine/ui/graphics.h"

namespace game {

class Run_Recorder : public sc::Component {
 public:
  float key_interval = 0.1f;  // seconds between key frames
  float ghost_opacity = 0.35f;
  // The completed dialog's labels for the run's time and its difference to the best (optional).
  sc::Ref<sc::Label> run_time_text;
  sc::Ref<sc::Label> best_time_text;

  // The recorder of the level being played, if any.
  static Run_Recorder* current();
  // Notes that the car took a pick-up (the object about to be destroyed).
  static void note_taken(const sc::Object* pickup);

  // Seconds of the run so far on its clock (where the last physics step stands).
  float run_time() const;
  bool recording() const { return begun_ && !ended_; }
  // The run as recorded so far.
  const sc::Recording& run() const { return recorder_.recording(); }
  // The ghost's object, while there is one.
  sc::Object* ghost() const { return ghost_.get(); }
  // The path of the file the run was kept in, once it was (empty before).
  const std::string& saved_path() const { return saved_path_; }

  void start() override;
  void late_update() override;
  void on_destroy() override;

 private:
  void begin(sc::Object* car);
  void end(const char* outcome);
  void show_times(const struct Saved_Run& saved);
  void make_ghost();
  void move_ghost();

  sc::Recorder recorder_{0.1f};
  bool begun_ = false, ended_ = false, off_ = false;
  double t0_ = 0;
  float last_scale_ = 1;
  sc::Ref<sc::Object> car_;
  std::string saved_path_;
  std::shared_ptr<const sc::Recording> best_;
  sc::Ref<sc::Object> ghost_;
};

// The path of an object from the root of its scene ("Level_3/Coin_12").
std::string scene_path(const sc::Object* o);
// A car's looks made of its shapes alone (body, cabin, wheels; not its arrow or dashboard), named
// `name`, at `opacity`.
sc::Object* copy_car_looks(const sc::Object& car, const std::string& name, float opacity);
// The game's clock where the last physics step stands: a body's pose belongs to this moment.
double physics_clock();

void register_run_recorder();

}  // namespace game
