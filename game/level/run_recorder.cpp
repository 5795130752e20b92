/*
 * Records a level's run frame by frame and drives the ghost of the best one beside it. late_update
 * waits until the driven car's Vortel has started, then begin fixes the run's zero moment; from
 * there each frame with a car adds a sample and asks the scene organiser whether the run is over.
 * end completes the recording, hands it to save_run and has the times shown. The flags begun_,
 * ended_ and off_ hold the stage of the run, and one static reference lets pick-ups reach the
 * recorder.
 */
#include "game/level/run_recorder.h"

#include <cmath>
#include <cstdio>

#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/services/clock.h"
#include "engine/store/prefs.h"
#include "game/core/accessibility.h"
#include "game/core/game_controller.h"
#include "game/level/driven_car.h"
#include "game/level/run_replays.h"
#include "game/level/scene_organiser.h"
#include "game/level/vehicle_controller.h"
#include "game/level/vortel.h"
#include "game/locale/themed_text.h"

namespace game {

namespace {

// Set by start, except in a scene loaded to watch a replay, and read by current().
sc::Ref<Run_Recorder>& live() {
  static sc::Ref<Run_Recorder> r;
  return r;
}

// Runs shorter than this (a restart straight away) are not worth a replay.
constexpr float kShortestRun = 1.0f;

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", s);
  return buf;
}

}  // namespace

// Takes the unfinished part of a step off the world's time: at 10.03 s, with steps of 0.02 s and a
// fraction of 0.5, the last step stands at 10.02 s.
double physics_clock() {
  const sc::World& w = sc::world();
  return w.time() - double(w.physics_step_fraction()) * w.fixed_delta_time();
}

// Climbs from the object to its root, putting each parent's name in front; null gives an empty
// path.
std::string scene_path(const sc::Object* o) {
  std::string p;
  for (; o; o = o->parent()) p = p.empty() ? o->name : o->name + "/" + p;
  return p;
}

sc::Object* copy_car_looks(const sc::Object& car, const std::string& name, float opacity) {
  return sc::copy_shapes(car, name, opacity, nullptr, [&car](const sc::Object& part) {
    // The guidance arrow and the interior belong to the player's view, not to the car's looks.
    return !(part.parent() == &car && (part.name == "Arrow" || part.name == "Dashboard"));
  });
}

// Null before begin and after end, so a pick-up taken outside a run leaves no event.
Run_Recorder* Run_Recorder::current() {
  Run_Recorder* r = live().get();
  return r && r->recording() ? r : nullptr;
}

void Run_Recorder::note_taken(const sc::Object* pickup) {
  if (Run_Recorder* r = current()) r->recorder_.event(r->run_time(), "took", scene_path(pickup));
}

// The subtraction is done in double and only the small result narrowed, so a large world time does
// not coarsen the run's times.
float Run_Recorder::run_time() const { return begun_ ? static_cast<float>(physics_clock() - t0_) : 0.f; }

void Run_Recorder::start() {
  recorder_ = sc::Recorder(key_interval);
  // A scene loaded to watch a replay has no run of its own.
  off_ = !Game_Controller::Instance()->replay_to_watch.empty();
  if (!off_) live() = this;
  // Blanked here because show_times fills them only for a completed run of at least kShortestRun
  // seconds.
  for (const auto& l : {run_time_text, best_time_text})
    if (sc::Label* label = l.get()) label->set_text("");
}

void Run_Recorder::begin(sc::Object* car) {
  begun_ = true;
  car_ = car;
  t0_ = physics_clock();
  // The scale in force at the start is the baseline; only later changes become events.
  last_scale_ = sc::time::scale();
  Game_Controller* gc = Game_Controller::Instance();
  sc::Recording& r = recorder_.recording();
  r.set(run_info::kMission, std::to_string(gc->selected_Mission));
  r.set(run_info::kLevel, std::to_string(gc->selected_Level));
  r.set(run_info::kCar, std::to_string(gc->active_Car_no));
  if (sc::services().clock) r.set(run_info::kDate, sc::format_datetime_iso(sc::services().clock->now()));
  // Comes after the mission and level are set, since make_ghost reads them back from the
  // recording.
  if (ghost_on()) make_ghost();
}

void Run_Recorder::make_ghost() {
  const sc::Recording& r = recorder_.recording();
  std::optional<sc::Recording> best = best_run(static_cast<int>(r.get_number(run_info::kMission)),
                                               static_cast<int>(r.get_number(run_info::kLevel)));
  if (!best || best->poses.empty()) return;
  Scene_Organiser* so = Game_Controller::Instance()->ref_Scene_Organiser.get();
  // The ghost looks like the car the best run was driven with, or like the player's present car
  // when the organiser gives no model for that number.
  const sc::Object* model = so ? so->car(static_cast<int>(best->get_number(run_info::kCar, 0))) : nullptr;
  if (!model) model = car_.get();
  if (!model) return;
  best_ = std::make_shared<const sc::Recording>(std::move(*best));
  ghost_ = copy_car_looks(*model, "Ghost_Car", ghost_opacity);
  // Needs both best_ and ghost_ set; it puts the copy at its place at once instead of leaving it
  // where it was made until the next frame.
  move_ghost();
}

void Run_Recorder::move_ghost() {
  sc::Object* g = ghost_.get();
  if (!g || !best_) return;
  // Between physics steps too, so the ghost glides as smoothly as the player's car is drawn.
  const sc::Placement p = best_->pose_at(static_cast<float>(sc::world().time() - t0_));
  g->transform.set_position_rotation(p.position, p.rotation);
}

void Run_Recorder::late_update() {
  if (off_ || ended_) return;
  Scene_Organiser* so = Game_Controller::Instance()->ref_Scene_Organiser.get();
  if (!begun_) {
    sc::Object* car = driven_car();
    Vortel* v = car && car->active_in_hierarchy() ? car->get_component<Vortel>() : nullptr;
    if (!v || !v->started()) return;
    // No return after this: the frame that begins the run also gives it its first sample.
    begin(car);
  }
  sc::Object* car = car_.get();
  // Without the car there is nothing to sample, and the ending is not looked for either;
  // on_destroy then closes the run as left.
  if (!car) return;
  const float t = run_time();
  const float scale = sc::time::scale();
  // Slow motion (a stunt section) and back; a stop (a pause or a dialog) is no part of the run.
  if (scale > 0 && scale != last_scale_) {
    // A pause from 1 to 0 and back writes nothing, as last_scale_ is still 1, while a change from
    // 1 to 0.5 writes "0.50".
    recorder_.event(t, "scale", seconds_text(scale));
    last_scale_ = scale;
  }
  // The controls keep their defaults when the car has no Vehicle_Controller.
  sc::ControlKey c;
  if (auto* vc = car->get_component<Vehicle_Controller>()) {
    c.throttle = vc->applied().throttle;
    c.steer = vc->applied().steer;
    c.brake = vc->applied().brake;
    c.handbrake = vc->applied().handbrake;
  }
  recorder_.sample(t, {car->transform.position(), car->transform.rotation()}, c);
  move_ghost();
  if (!so) return;
  // Tested after the sample, so the last frame is in the run. A failure counts before a
  // completion, and both before leaving.
  if (so->is_game_failed) end("failed");
  else if (so->is_game_completed) end("completed");
  else if (so->leaving()) end("left");
}

void Run_Recorder::end(const char* outcome) {
  // Set first: it stops late_update and on_destroy from ending the run a second time, and makes
  // current() null.
  ended_ = true;
  sc::Object* car = car_.get();
  const float t = run_time();
  if (car) recorder_.finish(t, {car->transform.position(), car->transform.rotation()});
  sc::Recording& r = recorder_.recording();
  r.set(run_info::kOutcome, outcome);
  if (Scene_Organiser* so = Game_Controller::Instance()->ref_Scene_Organiser.get()) {
    r.set(run_info::kCash, std::to_string(so->cash + so->add_cash));
    if (std::string(outcome) == "failed") r.set(run_info::kReason, fail_reason_key(so->fail_reason()));
  }
  // Kept to hundredths, so 83.456 is stored as "83.46"; save_run and show_times both read this
  // stored value and so work with the same time.
  if (std::string(outcome) == "completed") r.set(run_info::kFinish, seconds_text(t));
  // The recording is complete in memory by now, but no file is written, saved_path_ stays empty
  // and the labels stay blank.
  if (t < kShortestRun) return;
  Saved_Run saved = save_run(r, replays_kept());
  if (saved.ok) saved_path_ = saved.path;
  if (std::string(outcome) == "completed") show_times(saved);
}

// Compares with the best as it was before this run was saved. Against a best of 85.00, a finish of
// 83.46 shows a gain of 1.54, and one of 86.00 shows 1.00 slower along with the 85.00. An equal
// time is no new best and shows as 0.00 slower.
void Run_Recorder::show_times(const Saved_Run& saved) {
  const double finish = recorder_.recording().get_number(run_info::kFinish);
  if (sc::Label* l = run_time_text.get()) show_themed(*l, "key_run_time", {seconds_text(finish)});
  sc::Label* l = best_time_text.get();
  if (!l) return;
  if (!saved.previous_best) {
    show_themed(*l, "key_run_first_finish");
  } else if (saved.new_best) {
    show_themed(*l, "key_run_new_best", {seconds_text(*saved.previous_best - finish)});
  } else {
    show_themed(*l, "key_run_slower", {seconds_text(finish - *saved.previous_best), seconds_text(*saved.previous_best)});
  }
}

void Run_Recorder::on_destroy() {
  // The scene goes with a run under way (the game closed): it is kept as left.
  if (begun_ && !ended_ && !off_) end("left");
}

// Registers the settings and labels alone; the state of the run is built by start and begin.
void register_run_recorder() {
  sc::register_component<Run_Recorder>("Run_Recorder", [](sc::TypeBuilder<Run_Recorder>& b) {
    b.field("key_interval", &Run_Recorder::key_interval)
        .field("ghost_opacity", &Run_Recorder::ghost_opacity)
        .field("run_time_text", &Run_Recorder::run_time_text)
        .field("best_time_text", &Run_Recorder::best_time_text);
  });
}

}  // namespace game
