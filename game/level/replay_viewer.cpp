/*
 * Plays back a recorded run by moving a copy of its car along the recorded poses. A run comes
 * either from the file named in replay_to_watch, read on the first update(), or from the scene's
 * own recorder through Watch_Last(); both go through open(), which hides the scene and sets up the
 * playback. From then on t_ is the one clock: update() or the slider changes it, seek() puts car,
 * pick-ups and slider at that time, and show_state() brings the texts and buttons in line. Close()
 * either loads the menu or undoes what open() hid, depending on from_dialog_.
 */
#include "game/level/replay_viewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/locale/localisation.h"
#include "engine/ui/ui.h"
#include "game/core/game_controller.h"
#include "game/level/driven_car.h"
#include "game/level/run_recorder.h"
#include "game/level/run_replays.h"
#include "game/level/scene_organiser.h"
#include "game/level/vehicle_controller.h"
#include "game/locale/themed_text.h"

namespace game {

namespace {

// Multiplying by it turns degrees into radians, dividing turns radians into degrees.
constexpr float kDeg = 3.14159265f / 180.f;

// Acts only on a difference, as show_state() calls it every frame.
void show(const sc::Ref<sc::Object>& o, bool on) {
  if (sc::Object* obj = o.get(); obj && obj->active_self() != on) obj->set_active(on);
}

void show_label(const sc::Ref<sc::Label>& l, bool on) {
  if (sc::Label* label = l.get(); label && label->object()->active_self() != on) label->object()->set_active(on);
}

// "1:05.3" for 65.3 seconds.
std::string clock_text(float s) {
  // A negative time shows as zero.
  s = std::max(s, 0.f);
  const int minutes = static_cast<int>(s / 60);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%04.1f", minutes, s - minutes * 60.f);
  return buf;
}

const char* refusal_key(sc::RecordingError e) {
  switch (e) {
    case sc::RecordingError::kForeign: return "key_replay_foreign";
    case sc::RecordingError::kNewer: return "key_replay_newer";
    case sc::RecordingError::kTruncated: return "key_replay_truncated";
    // Any other error, including one added later, is reported as a damaged file.
    default: return "key_replay_damaged";
  }
}

// A text shown once and set again only when it changes (themed texts are shaped on every set).
void set_themed(sc::Label* l, std::string_view key, const std::vector<std::string>& args, std::string& shown) {
  // The caller keeps one `shown` string per label. Without a label it stays untouched, so the text
  // is still set once a label is there.
  if (!l) return;
  std::string id(key);
  // The separator keeps argument lists apart that would otherwise join to the same text, such as
  // "ab", "c" and "a", "bc".
  for (const std::string& a : args) id += "\x1f" + a;
  if (id == shown) return;
  shown = id;
  show_themed(*l, key, args);
}

}  // namespace

void Replay_Viewer::start() {
  show(panel, false);
  // A scene loaded to watch a replay opens it once everything in the scene has started.
  pending_ = !Game_Controller::Instance()->replay_to_watch.empty();
}

void Replay_Viewer::Watch_Last() {
  if (open_) return;
  Run_Recorder* rec = nullptr;
  for (sc::Object* r : sc::world().all_roots())
    if ((rec = r->get_component_in_children<Run_Recorder>(true))) break;
  // Only the first recorder found is considered; if it holds no poses, nothing opens.
  if (!rec || rec->run().poses.empty()) return;
  // The viewer gets its own copy of the run, so playback does not depend on what the recorder does
  // next.
  open(std::make_shared<const sc::Recording>(rec->run()), true);
}

// A null `run` means the file was refused: the viewer still opens, but only to show `refused`
// until it is closed. from_dialog_ has to be set before hide_scene_for_viewing(), which reads it.
void Replay_Viewer::open(std::shared_ptr<const sc::Recording> run, bool from_dialog, const std::string& refused) {
  run_ = std::move(run);
  open_ = true;
  from_dialog_ = from_dialog;
  Game_Controller* gc = Game_Controller::Instance();
  // The replay's car is copied before the player's car is hidden, which hides its shapes.
  if (run_) {
    Scene_Organiser* so = gc->ref_Scene_Organiser.get();
    // The car that was recorded is preferred, number 0 if the run names none; the driven car
    // stands in when the organiser has no such car.
    const sc::Object* model = so ? so->car(static_cast<int>(run_->get_number(run_info::kCar, 0))) : nullptr;
    if (!model) model = driven_car();
    if (model) look_ = copy_car_looks(*model, "Replay_Car", 1);
  }
  hide_scene_for_viewing();
  show(panel, true);
  pickups_.clear();
  scales_.clear();
  t_ = 0;
  // An index into kSpeeds, not a factor.
  speed_ = 2;
  free_ = false;
  playing_ = false;
  if (!run_) {
    if (sc::Label* l = outcome_text.get()) show_themed(*l, "key_replay_cannot_play", {refused});
    show_label(outcome_text, true);
    show_state();
    return;
  }

  // A run without a level number is titled with the level selected now.
  const int level = static_cast<int>(run_->get_number(run_info::kLevel, gc->selected_Level));
  if (sc::Label* l = title_text.get()) show_themed(*l, "key_replay_title", {std::to_string(level)});
  if (sc::Label* l = subtitle_text.get()) {
    std::string date = run_->get(run_info::kDate);
    // Keeps characters 0 to 9 and 11 to 15 with a space between them, which drops the separator at
    // 10 and whatever follows the minutes. A shorter text is shown as it is.
    if (date.size() >= 16) date = date.substr(0, 10) + " " + date.substr(11, 5);
    if (from_dialog) show_themed(*l, "key_replay_this_run");
    else if (gc->replay_to_watch.ends_with("best.replay")) show_themed(*l, "key_replay_best_run", {date});
    else show_themed(*l, "key_replay_run_of", {date});
  }

  // The subject of a "took" event is the path of an object, that of a "scale" event a number
  // written as text. The scales stay in event order, and update() relies on that order being by
  // time.
  for (const sc::RunEvent& e : run_->events) {
    if (e.kind == "took") {
      // Taken in this very scene (a dialog's replay), a pick-up is gone and stays gone.
      if (sc::Object* o = sc::world().find_path(e.subject); o && !o->pending_destroy()) pickups_.push_back({e.time, o});
    } else if (e.kind == "scale") {
      scales_.emplace_back(e.time, static_cast<float>(std::atof(e.subject.c_str())));
    }
  }
  if (sc::Slider* s = scrub.get()) {
    s->min_value = 0;
    // Keeps the slider's range from being empty: a run of 0 seconds gets 0 to 0.01.
    s->max_value = std::max(run_->duration(), 0.01f);
  }
  playing_ = true;
  // The car is put at its first pose before the cameras are given it as their target.
  seek(0);
  place_cameras();
  if (Vehicle_Camera* vc = chase_camera.get()) vc->snap();
  show_state();
}

// Notes only what it switches off itself, so restore_scene() does not show things that were hidden
// before.
void Replay_Viewer::hide_scene_for_viewing() {
  hidden_.clear();
  cameras_on_.clear();
  renderers_hidden_.clear();
  // The level's own interface goes, the viewer's stays.
  if (sc::Object* canvas = object()->parent())
    for (const auto& c : canvas->children())
      if (c.get() != object() && c->active_self()) {
        hidden_.push_back(c.get());
        c->set_active(false);
      }
  for (sc::Camera* c : sc::Camera::instances())
    if (c->enabled() && c->object()->active_in_hierarchy()) {
      cameras_on_.push_back(c);
      c->set_enabled(false);
    }
  // Kept because place_cameras() points the chase camera at the replay's car.
  if (Vehicle_Camera* vc = chase_camera.get()) chase_target_ = vc->target();
  if (!from_dialog_) return;
  // Over the finished level: the player's car and its ghost step aside for the replay's car.
  if (sc::Object* car = driven_car()) {
    // Only the renderers' visible flags are cleared, through the whole tree below the car; the car
    // object itself stays active.
    std::vector<sc::Object*> stack{car};
    while (!stack.empty()) {
      sc::Object* o = stack.back();
      stack.pop_back();
      for (sc::MeshRenderer* r : o->get_components<sc::MeshRenderer>())
        if (r->visible) {
          r->visible = false;
          renderers_hidden_.push_back(r);
        }
      for (const auto& ch : o->children()) stack.push_back(ch.get());
    }
  }
  for (sc::Object* r : sc::world().all_roots())
    if (r->name == "Ghost_Car" && r->active_self()) {
      hidden_.push_back(r);
      r->set_active(false);
    }
}

// Counterpart of hide_scene_for_viewing(). Each handle is checked, since an object may have been
// destroyed during the replay.
void Replay_Viewer::restore_scene() {
  for (auto& o : hidden_)
    if (sc::Object* obj = o.get()) obj->set_active(true);
  hidden_.clear();
  if (sc::Camera* f = free_camera.get()) f->set_enabled(false);
  if (Vehicle_Camera* vc = chase_camera.get()) {
    // Must come before the loop over cameras_on_: the chase camera may be in that list, and
    // switching it off afterwards would leave the level without it.
    if (auto* cam = vc->object()->get_component<sc::Camera>()) cam->set_enabled(false);
    vc->set_target(chase_target_.get());
    vc->snap();
  }
  for (auto& c : cameras_on_)
    if (sc::Camera* cam = c.get()) cam->set_enabled(true);
  cameras_on_.clear();
  for (auto& r : renderers_hidden_)
    if (sc::MeshRenderer* mr = r.get()) mr->visible = true;
  renderers_hidden_.clear();
}

void Replay_Viewer::Close() {
  if (!open_) return;
  open_ = false;
  playing_ = false;
  if (!from_dialog_) {
    // Watched from the menus: back to them, to the replay list.
    Game_Controller* gc = Game_Controller::Instance();
    // start() opens a replay whenever this path is set, so it is cleared before another scene
    // loads.
    gc->replay_to_watch.clear();
    gc->back_to_replays = true;
    sc::world().load_scene("Main_Menu");
    // The scene is being replaced, so nothing in it is put back.
    return;
  }
  // seek() may have hidden some of these as taken, yet they still belong to the level on screen.
  for (Pickup& p : pickups_)
    if (sc::Object* o = p.object.get()) o->set_active(true);
  pickups_.clear();
  if (look_.alive()) sc::world().destroy(look_.get());
  look_ = nullptr;
  show(panel, false);
  restore_scene();
}

void Replay_Viewer::Play_Pause() {
  if (!open_ || !run_) return;
  // At the end, play starts again from the beginning.
  if (!playing_ && t_ >= run_->duration()) t_ = 0;
  playing_ = !playing_;
  show_state();
}

void Replay_Viewer::Set_Speed(int index) {
  // Numbers outside the table are ignored, which keeps speed_ a valid index for update().
  if (index < 0 || index >= static_cast<int>(std::size(kSpeeds))) return;
  speed_ = index;
  show_state();
}

void Replay_Viewer::Scrub() {
  if (!open_ || !run_) return;
  if (sc::Slider* s = scrub.get()) t_ = std::clamp(s->value(), 0.f, run_->duration());
  // While the slider is dragged the run holds still under it.
  scrubbed_frame_ = sc::world().frame_count();
  seek(t_);
  show_state();
}

void Replay_Viewer::Toggle_Camera() {
  if (!open_ || !look_) return;
  free_ = !free_;
  if (free_) {
    // The free camera starts where the chase camera stands, then turns round the car as asked.
    sc::Object* chase = chase_camera ? chase_camera->object() : nullptr;
    // The cameras aim one unit above the car's origin; steer_free_camera() uses the same point, so
    // the switch does not shift the picture.
    const sc::Vec3 target = look_->transform.position() + sc::Vec3(0, 1, 0);
    sc::Vec3 off = chase ? chase->transform.position() - target : sc::Vec3(0, 4, -10);
    distance_ = std::clamp(glm::length(off), 4.f, 60.f);
    // Divides by the true length, not the limited distance_, to get a direction; the lower bound
    // avoids a division by zero when the camera stands on the target.
    off /= std::max(glm::length(off), 1e-3f);
    // Inverse of the formula in steer_free_camera(). For the fallback offset (0, 4, -10) the
    // length is about 10.8 and the direction (0, 0.37, -0.93), which gives yaw 0 and pitch about
    // 21.8 degrees.
    yaw_ = std::atan2(-off.x, -off.z) / kDeg;
    // Rounding can push off.y just past 1, where asin gives no number, so it is limited first.
    pitch_ = std::clamp(std::asin(std::clamp(off.y, -1.f, 1.f)) / kDeg, -5.f, 80.f);
  }
  place_cameras();
  show_state();
}

void Replay_Viewer::Zoom(int direction) {
  // The two factors undo each other: 10 becomes 8, then 10 again. A direction of 0 zooms out.
  distance_ = std::clamp(distance_ * (direction > 0 ? 0.8f : 1.25f), 3.f, 80.f);
}

// Keeps just one of the viewer's two cameras on, chosen by free_. The chase camera gets its target
// in both modes, so it is ready when the view switches back.
void Replay_Viewer::place_cameras() {
  sc::Camera* chase = chase_camera ? chase_camera->object()->get_component<sc::Camera>() : nullptr;
  if (chase) chase->set_enabled(!free_);
  if (sc::Camera* f = free_camera.get()) f->set_enabled(free_);
  if (Vehicle_Camera* vc = chase_camera.get()) vc->set_target(look_.get());
}

void Replay_Viewer::seek(float t) {
  if (!run_) return;
  t_ = t;
  if (sc::Object* car = look_.get()) {
    const sc::Placement p = run_->pose_at(t);
    car->transform.set_position_rotation(p.position, p.rotation);
  }
  // Decided from t alone, so moving backwards brings pick-ups back: one taken at 12 seconds shows
  // at 11.9 and is gone from 12 on.
  for (Pickup& p : pickups_)
    if (sc::Object* o = p.object.get(); o && o->active_self() != (t < p.time)) o->set_active(t < p.time);
  // A notifying set would count as a drag and call Scrub(), which would hold the playback still.
  if (sc::Slider* s = scrub.get()) s->set_value_without_notify(t);
}

void Replay_Viewer::steer_free_camera(float dt) {
  sc::Camera* cam = free_camera.get();
  sc::Object* car = look_.get();
  if (!cam || !car) return;
  const sc::Input& in = sc::world().input();
  // Arrow key and letter count as one key; holding opposite directions cancels out.
  auto held = [&](const char* a, const char* b) { return in.key_held(a) || in.key_held(b); };
  yaw_ += ((held("right", "d") ? 1.f : 0.f) - (held("left", "a") ? 1.f : 0.f)) * 90 * dt;
  pitch_ += ((held("up", "w") ? 1.f : 0.f) - (held("down", "s") ? 1.f : 0.f)) * 45 * dt;
  // The change is proportional to the distance, so it feels alike near and far: at 60 frames a
  // second, one second of holding changes it about 2.7 times.
  if (in.key_held("q")) distance_ /= 1 + dt;
  if (in.key_held("e")) distance_ *= 1 + dt;
  // A drag that starts on the picture (not on a control) turns the camera round the car.
  const sc::Vec2 window = in.window_size;
  // The pick is made only on the frame of the press, so a drag begun on a control does not turn
  // the camera even after leaving it. Starting drag_from_ at the pointer makes the first step
  // zero.
  if (in.pointer_down && !was_down_)
    dragging_ = sc::ui_pick(sc::world(), window, in.pointer).object == nullptr, drag_from_ = in.pointer;
  if (!in.pointer_down) dragging_ = false;
  was_down_ = in.pointer_down;
  if (dragging_) {
    // A drag across the whole window is one full turn: in a window 1200 wide a pixel is 0.3
    // degrees, so 100 pixels turn 30. Pitch uses the same scale.
    const float per_px = 360.f / std::max(window.x, 1.f);
    yaw_ += (in.pointer.x - drag_from_.x) * per_px;
    pitch_ += (in.pointer.y - drag_from_.y) * per_px;
    drag_from_ = in.pointer;
  }
  // The upper limit keeps the camera from passing straight over the car, where look_at() would
  // have no clear heading. Yaw needs no limit, since sine and cosine repeat.
  pitch_ = std::clamp(pitch_, -5.f, 80.f);
  distance_ = std::clamp(distance_, 3.f, 80.f);
  const sc::Vec3 target = car->transform.position() + sc::Vec3(0, 1, 0);
  const float cp = std::cos(pitch_ * kDeg);
  // A direction of length 1 from the target to the camera, so distance_ is the true distance. Yaw
  // 0 and pitch 0 give (0, 0, -1), a camera on the -z side looking along +z.
  const sc::Vec3 back(-std::sin(yaw_ * kDeg) * cp, std::sin(pitch_ * kDeg), -std::cos(yaw_ * kDeg) * cp);
  cam->transform().set_position(target + back * distance_);
  cam->transform().look_at(target);
}

void Replay_Viewer::update() {
  if (pending_) {
    // Cleared before the file is read, so a refused one is not read again every frame.
    pending_ = false;
    const std::string path = Game_Controller::Instance()->replay_to_watch;
    sc::DecodedRecording d = read_replay(path);
    // Goes on into the playback below in this same frame.
    if (d.recording) open(std::make_shared<const sc::Recording>(std::move(*d.recording)), false);
    else open(nullptr, false, sc::tr(refusal_key(d.error)));
  }
  if (!open_) return;
  const sc::Input& in = sc::world().input();
  if (in.back_pressed()) {
    Close();
    return;
  }
  // Unscaled, so the world's own time scale does not slow the replay; the recorded scales are
  // applied separately.
  const float dt = sc::world().unscaled_delta_time();
  if (run_) {
    if (playing_ && sc::world().frame_count() - scrubbed_frame_ > 1) {
      // Slow-motion sections play slowed, as they were driven.
      float scale = 1;
      // The last change at or before t_ counts, and 1 applies before the first. It is looked up
      // afresh each frame so that it stays right after scrubbing. With a change to 0.5 at 10
      // seconds, a frame of 0.02 seconds at t_ 11 and speed factor 1 moves the run by 0.01.
      for (const auto& [at, s] : scales_)
        if (at <= t_) scale = s;
      t_ += dt * kSpeeds[speed_] * scale;
      if (t_ >= run_->duration()) {
        // Stops exactly on the end, the state in which show_state() shows the outcome and
        // Play_Pause() starts over.
        t_ = run_->duration();
        playing_ = false;
      }
    }
    seek(t_);
  }
  if (free_) steer_free_camera(dt);
  show_state();
}

// Runs every frame as well as after each control, so texts are compared before they are set.
void Replay_Viewer::show_state() {
  if (sc::Label* l = play_text.get()) {
    const char* want = playing_ ? "II" : "\u25B6";
    if (l->text() != want) l->set_text(want);
  }
  // The buttons must be in the order of kSpeeds, because their position is compared with speed_.
  for (int i = 0; i < static_cast<int>(speed_buttons.size()); ++i)
    if (sc::Button* b = speed_buttons[i].get()) {
      if (auto* img = b->object()->get_component<sc::Image>()) img->color = i == speed_ ? speed_color : other_speed_color;
      // The speed in force stands out by its size too, not by its colour alone.
      const float s = i == speed_ ? 1.12f : 1.f;
      if (b->object()->transform.local_scale().x != s) b->object()->transform.set_local_scale({s, s, 1});
    }
  // For a refused file this return also keeps the message open() put in outcome_text; the code
  // below would hide it.
  if (!run_) return;
  if (sc::Label* l = time_text.get()) {
    std::string want = clock_text(t_) + " / " + clock_text(run_->duration());
    if (l->text() != want) l->set_text(want);
  }
  set_themed(camera_text.get(), free_ ? "key_replay_free_camera" : "key_replay_chase_camera", {}, camera_shown_);
  show(free_hint, free_);
  show(zoom_buttons, free_);
  const bool at_end = t_ >= run_->duration() && !playing_;
  // Scrubbing back from the end hides the outcome again.
  show_label(outcome_text, at_end);
  if (at_end) {
    const std::string outcome = run_->get(run_info::kOutcome);
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f", run_->get_number(run_info::kFinish));
    if (outcome == "completed") set_themed(outcome_text.get(), "key_replay_completed", {secs}, outcome_shown_);
    else if (outcome == "failed")
      set_themed(outcome_text.get(), "key_replay_failed",
                 {sc::tr(run_->get(run_info::kReason).empty() ? "key_gfailed" : run_->get(run_info::kReason))},
                 outcome_shown_);
    else set_themed(outcome_text.get(), "key_replay_left", {}, outcome_shown_);
  }
}

void register_replay_viewer() {
  // Only what a scene sets or calls by name is listed; playback state such as t_ and hidden_ is
  // set up by open() and the methods it calls.
  sc::register_component<Replay_Viewer>("Replay_Viewer", [](sc::TypeBuilder<Replay_Viewer>& b) {
    using R = Replay_Viewer;
    b.field("panel", &R::panel)
        .field("play_text", &R::play_text)
        .field("speed_buttons", &R::speed_buttons)
        .field("scrub", &R::scrub)
        .field("time_text", &R::time_text)
        .field("title_text", &R::title_text)
        .field("subtitle_text", &R::subtitle_text)
        .field("outcome_text", &R::outcome_text)
        .field("camera_text", &R::camera_text)
        .field("free_hint", &R::free_hint)
        .field("zoom_buttons", &R::zoom_buttons)
        .field("chase_camera", &R::chase_camera)
        .field("free_camera", &R::free_camera)
        .field("speed_color", &R::speed_color)
        .field("other_speed_color", &R::other_speed_color)
        .method("Watch_Last", &R::Watch_Last)
        .method("Play_Pause", &R::Play_Pause)
        .method("Set_Speed", &R::Set_Speed)
        .method("Scrub", &R::Scrub)
        .method("Toggle_Camera", &R::Toggle_Camera)
        .method("Zoom", &R::Zoom)
        .method("Close", &R::Close);
  });
}

}  // namespace game
