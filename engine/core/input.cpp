/*
 * Collects key, pointer, touch and gamepad reports into the state of one frame and blends them
 * with other driving sources into the final controls. The setters record levels and press or
 * release edges, the queries read them, and update_drive() adds the bound actions to the stored
 * sources. end_frame() has to run after the readers, because it drops the edges and queued pointer
 * events and saves the pad values as the baseline for the next press test. Touches, pad values and
 * driving sources carry over until they are written again.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace sc {

// An edge is set only when the level changes, so a second down while held is no new press. Down
// and up inside one frame leave both edges set with held false.
void Input::set_key(const std::string& name, bool down) {
  Key& k = keys_[name];
  if (down && !k.held) k.pressed = true;
  if (!down && k.held) k.released = true;
  k.held = down;
  // A plain key report takes over from an earlier tap, so end_frame() will not let the key go by
  // itself.
  k.tapped = false;
}

void Input::tap_key(const std::string& name, bool repeat) {
  Key& k = keys_[name];
  // Tested before held is overwritten, since a key already down must not count as pressed again.
  if (!k.held && !repeat) k.pressed = true;
  k.held = true;
  k.tapped = true;
}

bool Input::key_held(const std::string& name) const {
  auto it = keys_.find(name);
  return it != keys_.end() && it->second.held;
}

bool Input::key_pressed(const std::string& name) const {
  auto it = keys_.find(name);
  return it != keys_.end() && it->second.pressed;
}

bool Input::key_released(const std::string& name) const {
  auto it = keys_.find(name);
  return it != keys_.end() && it->second.released;
}

void Input::pointer_event(PointerAction action, Vec2 at) {
  pointer_events_.push_back({action, at});
  pointer = at;
  if (action == PointerAction::kDown) pointer_down = true;
  if (action == PointerAction::kUp) pointer_down = false;
}

void Input::set_drive(DriveSource source, const Drive& drive) { sources_[static_cast<int>(source)] = drive; }

bool Input::key_down_now(const char* name) const {
  auto it = keys_.find(std::string_view(name));
  // A key pressed and let go inside the frame still counts for it.
  return it != keys_.end() && (it->second.held || it->second.pressed);
}

void Input::touch(long long id, Vec2 at, bool down) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
  if (!down) {
    if (it != touches_.end()) touches_.erase(it);
    return;
  }
  // A known finger only moves: its began flag and its place in the order stay as they were.
  if (it == touches_.end()) touches_.push_back({id, at, true});
  else it->at = at;
}

void Input::set_pad_input(const std::string& name, float value) { pad_[name] = std::clamp(value, 0.f, 1.f); }

float Input::pad_input(std::string_view name) const {
  auto it = pad_.find(name);
  return it == pad_.end() ? 0.f : it->second;
}

bool Input::pad_pressed(std::string_view name) const {
  auto before = pad_before_.find(name);
  // An upward crossing of one half: 0.4 then 0.6 is a press, 0.6 then 0.9 is not. An input with no
  // saved value counts as having been below half.
  return pad_input(name) >= 0.5f && (before == pad_before_.end() || before->second < 0.5f);
}

std::vector<std::string> Input::pad_inputs_pressed() const {
  std::vector<std::string> out;
  for (const auto& [name, v] : pad_)
    if (pad_pressed(name)) out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Input::keys_pressed() const {
  std::vector<std::string> out;
  for (const auto& [name, k] : keys_)
    if (k.pressed) out.push_back(name);
  // The map has no fixed order, so sorting makes the result the same for the same keys.
  std::sort(out.begin(), out.end());
  return out;
}

Input::Binding Input::default_binding(Action a) {
  switch (a) {
    case Action::kSteerLeft: return {{"left", "a"}, {"pad_lstick_left", "pad_left"}};
    case Action::kSteerRight: return {{"right", "d"}, {"pad_lstick_right", "pad_right"}};
    case Action::kAccelerate: return {{"up", "w"}, {"pad_rt", "pad_up"}};
    case Action::kBrake: return {{"down", "s"}, {"pad_lt", "pad_down"}};
    case Action::kHandbrake: return {{"space", ""}, {"pad_x", ""}};
    case Action::kCamera: return {{"c", ""}, {"pad_y", ""}};
  }
  return {};
}

void Input::set_binding(Action a, Binding b) {
  const int i = static_cast<int>(a);
  if (i >= 0 && i < kActionCount) bindings_[i] = std::move(b);
}

float Input::action_value(Action a) const {
  const Binding& b = binding(a);
  for (const std::string& k : b.keys)
    if (!k.empty() && key_down_now(k.c_str())) return 1;
  // With no bound key down the stronger pad input decides: 0.3 and 0.8 give 0.8.
  float v = 0;
  for (const std::string& p : b.pads)
    if (!p.empty()) v = std::max(v, pad_input(p));
  return v;
}

bool Input::action_pressed(Action a) const {
  const Binding& b = binding(a);
  for (const std::string& k : b.keys)
    if (!k.empty() && key_pressed(k)) return true;
  for (const std::string& p : b.pads)
    if (!p.empty() && pad_pressed(p)) return true;
  return false;
}

void Input::update_drive() {
  Drive keys;
  keys.steer = action_value(Action::kSteerRight) - action_value(Action::kSteerLeft);
  // Braking feeds two axes: it pulls the throttle down and sets the brake. Accelerator and brake
  // both full give throttle 0 and brake 1.
  const float back = action_value(Action::kBrake);
  keys.throttle = action_value(Action::kAccelerate) - back;
  keys.brake = back;
  keys.handbrake = action_value(Action::kHandbrake) >= 0.5f;

  float t = keys.throttle, s = keys.steer, b = keys.brake;
  bool hb = keys.handbrake;
  for (const Drive& d : sources_) {
    t += d.throttle;
    s += d.steer;
    b += d.brake;
    hb = hb || d.handbrake;
  }
  // Clamping waits for the whole sum so that opposing sources can cancel: 1 + 1 - 1 stays 1, where
  // clamping at each step would give 0.
  throttle = std::clamp(t, -1.f, 1.f);
  steer = std::clamp(s, -1.f, 1.f);
  brake = std::clamp(b, 0.f, 1.f);
  handbrake = hb;
  tilt = device_tilt_ ? std::clamp(*device_tilt_, -1.f, 1.f) : steer;
}

void Input::end_frame() {
  for (auto& [_, k] : keys_) {
    // Edges are cleared before the tap is handled, so the release set below survives into the next
    // frame.
    k.pressed = k.released = false;
    if (k.tapped) {
      k.tapped = false;
      k.held = false;
      k.released = true;  // seen by the next frame, as a release between the two
    }
  }
  pointer_events_.clear();
  for (Touch& t : touches_) t.began = false;
  pad_before_ = pad_;
}

namespace {
RumbleHandler rumble_handler = nullptr;
}  // namespace

void rumble(float strength, float seconds) {
  if (rumble_handler) rumble_handler(strength, seconds);
}

void set_rumble_handler(RumbleHandler fn) { rumble_handler = fn; }

}  // namespace sc
