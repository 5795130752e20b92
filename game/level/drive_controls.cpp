#include "game/level/drive_controls.h"


#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/types.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/core/accessibility.h"
#include "game/core/bindings.h"
#include "game/level/gp_buttons_handler.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = 180.f / kPi;

std::function<sc::Vec2()>& window_source() {
  static std::function<sc::Vec2()> source;
  return source;
}

// The difference of two angles in degrees, brought into -180..180.
float angle_step(float to, float from) {
  float d = std::fmod(to - from, 360.f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

bool is_or_below(const sc::Object* o, const sc::Object* top) {
  for (; o && top; o = o->parent())
    if (o == top) return true;
  return false;
}

void set_shown(sc::Object* o, bool shown) {
  if (o && o->active_self() != shown) o->set_active(shown);
}

}  // namespace

// Joins the world's frame after the backend and the interface, so it sees the pointer they have
// just read and writes its source before the input step combines the axes.
class Drive_Controls::Pump : public sc::System {
 public:
  explicit Pump(Drive_Controls& owner) : owner_(owner) { sc::world().add_system(this); }
  ~Pump() override {
    if (sc::has_world()) sc::world().remove_system(this);
  }
  void frame_begin() override {
    if (owner_.running()) owner_.step(Drive_Controls::window_size(), sc::world().unscaled_delta_time());
  }

 private:
  Drive_Controls& owner_;
};

Drive_Controls::Drive_Controls() = default;
Drive_Controls::~Drive_Controls() = default;

Drive_Controls::Mode Drive_Controls::current_mode() {
  if (GPButtonsHandler::isSteering) return Mode::kWheel;
  if (GPButtonsHandler::istilt) return Mode::kTilt;
  return Mode::kButtons;
}

float Drive_Controls::steer_for_angle(float degrees, float max_degrees) {
  if (max_degrees <= 0) return 0;
  return std::clamp(degrees / max_degrees, -1.f, 1.f);
}

void Drive_Controls::set_window_size_source(std::function<sc::Vec2()> source) {
  window_source() = std::move(source);
}

sc::Vec2 Drive_Controls::window_size() {
  if (window_source()) return window_source()();
  return sc::world().input().window_size;
}

void Drive_Controls::awake() {
  one_thumb_ = one_thumb();
  find_parts();
  if (!pump_) pump_ = std::make_unique<Pump>(*this);
  show_mode();
}

void Drive_Controls::find_parts() {
  auto part = [this](sc::Object* under, const char* name) -> sc::Object* {
    sc::Object* o = under ? under->find_descendant(name) : nullptr;
    if (!o) sc::log::warn(std::string("Drive_Controls on ") + object()->name + " has no \"" + name + "\"");
    return o;
  };
  sc::Object* root = object();
  wheel_ = part(root, "Wheel");
  knob_ = wheel_ ? wheel_->find_descendant("Wheel_Knob") : nullptr;
  tilt_hint_ = part(root, "Tilt_Hint");
  tilt_track_ = tilt_hint_ ? tilt_hint_->find_descendant("Tilt_Track") : nullptr;
  tilt_marker_ = tilt_hint_ ? tilt_hint_->find_descendant("Tilt_Marker") : nullptr;
  sc::Object* buttons = part(root, "Buttons");
  left_ = part(buttons, "Left");
  right_ = part(buttons, "Right");
  gas_ = part(buttons, "Gas");
  brake_ = part(buttons, "Brake");
  sc::Object* pads[4] = {left_.get(), right_.get(), gas_.get(), brake_.get()};
  for (int i = 0; i < 4; ++i)
    if (auto* img = pads[i] ? pads[i]->get_component<sc::Image>() : nullptr) base_colors_[i] = img->color;
  apply_places();
}

void Drive_Controls::apply_places() {
  sc::Object* parts[] = {wheel_.get(), left_.get(), right_.get(), gas_.get(), brake_.get()};
  for (int i = 0; i < 5; ++i) {
    auto* r = parts[i] ? parts[i]->get_component<sc::UiRect>() : nullptr;
    if (!r) continue;
    const Touch_Place p = saved_touch_place(kTouchControls[i]);
    r->position += p.offset;
    parts[i]->transform.set_local_scale({p.size, p.size, 1});
  }
}

void Drive_Controls::show_mode() {
  mode_ = current_mode();
  set_shown(wheel_.get(), mode_ == Mode::kWheel);
  set_shown(tilt_hint_.get(), mode_ == Mode::kTilt);
  set_shown(left_.get(), mode_ == Mode::kButtons);
  set_shown(right_.get(), mode_ == Mode::kButtons);
  // One-thumb driving: the car drives itself on, the player only steers.
  set_shown(gas_.get(), !one_thumb_);
  set_shown(brake_.get(), !one_thumb_);
}

Drive_Controls::Control Drive_Controls::control_at(sc::Vec2 window, sc::Vec2 point) const {
  // The topmost thing under the pointer decides: a dialog over the pedals keeps them from it.
  sc::Object* hit = sc::ui_pick(sc::world(), window, point).object;
  if (!hit) return Control::kNone;
  if (is_or_below(hit, wheel_.get())) {
    // The wheel is round: the corners of its square take no grip.
    sc::Rect r = sc::window_rect(wheel_.get(), window);
    sc::Vec2 d = point - r.center();
    float radius = 0.5f * std::min(r.width(), r.height());
    return d.x * d.x + d.y * d.y <= radius * radius ? Control::kWheel : Control::kNone;
  }
  if (is_or_below(hit, left_.get())) return Control::kLeft;
  if (is_or_below(hit, right_.get())) return Control::kRight;
  if (is_or_below(hit, gas_.get())) return Control::kGas;
  if (is_or_below(hit, brake_.get())) return Control::kBrake;
  return Control::kNone;
}

float Drive_Controls::pointer_angle(sc::Vec2 window, sc::Vec2 point, bool* near_hub) const {
  sc::Rect r = sc::window_rect(wheel_.get(), window);
  sc::Vec2 c = r.center();
  // Window rows grow downward; the angle is clockwise from straight up, as a wheel turns right.
  float dx = point.x - c.x, dy = c.y - point.y;
  float radius = 0.5f * std::min(r.width(), r.height());
  *near_hub = std::sqrt(dx * dx + dy * dy) < hub_radius * radius;
  return std::atan2(dx, dy) * kDeg;
}

bool Drive_Controls::holds(Control c) const {
  if (c == Control::kWheel) return grabbed_;
  return std::find(holding_.begin(), holding_.end(), c) != holding_.end();
}

void Drive_Controls::write() {
  sc::Input::Drive d;
  if (grabbed_) d.steer = steer_for_angle(wheel_angle_, max_wheel_angle);
  for (Control c : holding_) {
    switch (c) {
      case Control::kLeft: d.steer -= 1; break;
      case Control::kRight: d.steer += 1; break;
      case Control::kGas: d.throttle = 1; break;
      case Control::kBrake: d.brake = 1; break;
      default: break;
    }
  }
  d.steer = std::clamp(d.steer, -1.f, 1.f);
  sc::world().input().set_drive(sc::Input::DriveSource::kScreen, d);
}

void Drive_Controls::step(sc::Vec2 window, float dt) {
  show_mode();
  const sc::Input& in = sc::world().input();
  // Every finger holds a control of its own; without a touch screen the mouse is the one finger.
  struct Finger {
    long long id;
    sc::Vec2 at;
    bool began;
  };
  constexpr long long kMouse = -1;
  std::vector<Finger> fingers;
  for (const sc::Input::Touch& t : in.touches()) fingers.push_back({t.id, t.at, t.began});
  if (fingers.empty() && in.pointer_down) fingers.push_back({kMouse, in.pointer, !was_down_});
  was_down_ = in.pointer_down;

  if (mode_ != Mode::kWheel || !wheel_) grabbed_ = false;
  const Finger* on_wheel = nullptr;
  for (const Finger& f : fingers)
    if (grabbed_ && f.id == grab_id_) on_wheel = &f;
  if (!on_wheel) grabbed_ = false;
  bool near_hub = false;
  if (!grabbed_ && mode_ == Mode::kWheel && wheel_) {
    for (const Finger& f : fingers)
      if (f.began && control_at(window, f.at) == Control::kWheel) {
        // The wheel is taken where the finger lands: it turns by how far the finger goes round.
        grabbed_ = true;
        grab_id_ = f.id;
        grab_angle_ = pointer_angle(window, f.at, &near_hub);
        grab_aimed_ = !near_hub;
        on_wheel = nullptr;
        break;
      }
  } else if (on_wheel) {
    float a = pointer_angle(window, on_wheel->at, &near_hub);
    if (!near_hub) {
      // Taken on the hub, the wheel starts turning from where the finger first leaves it.
      if (grab_aimed_) wheel_angle_ = std::clamp(wheel_angle_ + angle_step(a, grab_angle_), -max_wheel_angle, max_wheel_angle);
      grab_angle_ = a;
      grab_aimed_ = true;
    }
  }
  if (!grabbed_) {
    float back = wheel_return_speed * dt;
    wheel_angle_ = wheel_angle_ > 0 ? std::max(0.f, wheel_angle_ - back) : std::min(0.f, wheel_angle_ + back);
  }
  // Shown: the finger's turn while it holds the wheel; otherwise the wheel follows the steering
  // of the keys or the gamepad (last frame's, all sources added up), turning at its return speed.
  if (grabbed_) {
    shown_angle_ = wheel_angle_;
  } else {
    const float target = std::clamp(in.steer, -1.f, 1.f) * max_wheel_angle;
    const float turn = wheel_return_speed * dt;
    shown_angle_ = std::clamp(target, shown_angle_ - turn, shown_angle_ + turn);
  }

  // Once taken, the wheel keeps its finger until it lifts; the pedals and buttons follow their
  // fingers, so a finger can slide from brake to gas.
  holding_.clear();
  for (const Finger& f : fingers) {
    if (grabbed_ && f.id == grab_id_) continue;
    const Control c = control_at(window, f.at);
    if (c != Control::kNone && c != Control::kWheel) holding_.push_back(c);
  }
  held_ = grabbed_ ? Control::kWheel : holding_.empty() ? Control::kNone : holding_.front();
  write();

  show_wheel();
  show_tilt();
  show_held();
}

void Drive_Controls::show_held() {
  const std::pair<sc::Object*, Control> pads[4] = {
      {left_.get(), Control::kLeft}, {right_.get(), Control::kRight},
      {gas_.get(), Control::kGas}, {brake_.get(), Control::kBrake}};
  // A control lights while a finger holds it, and while the keys or the gamepad do what it does
  // (last frame's controls, all sources added up), so the pedals show the car's pedals.
  const sc::Input& in = sc::world().input();
  const bool driven[4] = {in.steer < -0.3f, in.steer > 0.3f, in.throttle > 0.3f, in.brake > 0.3f || in.throttle < -0.3f};
  for (int i = 0; i < 4; ++i)
    if (auto* img = pads[i].first ? pads[i].first->get_component<sc::Image>() : nullptr)
      img->color = holds(pads[i].second) || driven[i] ? held_color : base_colors_[i];
}

void Drive_Controls::show_wheel() {
  if (!wheel_ || mode_ != Mode::kWheel) return;
  wheel_->transform.set_local_euler({0, 0, -shown_angle_});  // clockwise about the view axis
  // The layout does not turn pictures, so a knob on the rim shows the turn.
  if (!knob_) return;
  auto* wheel_rect = wheel_->get_component<sc::UiRect>();
  auto* knob_rect = knob_->get_component<sc::UiRect>();
  if (!wheel_rect || !knob_rect) return;
  float r = knob_radius * 0.5f * std::min(wheel_rect->size.x, wheel_rect->size.y);
  float a = shown_angle_ / kDeg;
  knob_rect->anchor_min = knob_rect->anchor_max = {0.5f, 0.5f};
  knob_rect->position = {r * std::sin(a), r * std::cos(a)};
}

void Drive_Controls::show_tilt() {
  if (!tilt_marker_ || !tilt_track_ || mode_ != Mode::kTilt) return;
  auto* track = tilt_track_->get_component<sc::UiRect>();
  auto* marker = tilt_marker_->get_component<sc::UiRect>();
  if (!track || !marker) return;
  float reach = 0.5f * std::max(0.f, track->size.x - marker->size.x);
  marker->anchor_min = marker->anchor_max = {0.5f, 0.5f};
  marker->position = {std::clamp(sc::world().input().tilt, -1.f, 1.f) * reach, 0};
}

void Drive_Controls::on_disable() {
  // Hidden mid-press (a dialog took over the canvas): let go of what is held.
  held_ = Control::kNone;
  holding_.clear();
  grabbed_ = false;
  write();
  was_down_ = false;
  show_held();
}

void Drive_Controls::on_destroy() { pump_.reset(); }

void register_drive_controls() {
  sc::register_component<Drive_Controls>("Drive_Controls", [](sc::TypeBuilder<Drive_Controls>& b) {
    b.field("max_wheel_angle", &Drive_Controls::max_wheel_angle)
        .field("wheel_return_speed", &Drive_Controls::wheel_return_speed)
        .field("hub_radius", &Drive_Controls::hub_radius)
        .field("knob_radius", &Drive_Controls::knob_radius)
        .field("held_color", &Drive_Controls::held_color);
  });
}

}  // namespace game
