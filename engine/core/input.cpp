#include "engine/core/input.h"

#include <algorithm>

namespace sc {

void Input::set_key(const std::string& name, bool down) {
  Key& k = keys_[name];
  if (down && !k.held) k.pressed = true;
  if (!down && k.held) k.released = true;
  k.held = down;
  k.tapped = false;
}

void Input::tap_key(const std::string& name, bool repeat) {
  Key& k = keys_[name];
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
  auto it = keys_.find(name);
  // A key pressed and let go inside the frame still counts for it.
  return it != keys_.end() && (it->second.held || it->second.pressed);
}

void Input::update_drive() {
  auto either = [&](const char* a, const char* b) { return key_down_now(a) || key_down_now(b); };
  Drive keys;
  keys.steer = (either("right", "d") ? 1.f : 0.f) - (either("left", "a") ? 1.f : 0.f);
  keys.throttle = (either("up", "w") ? 1.f : 0.f) - (either("down", "s") ? 1.f : 0.f);
  keys.brake = either("down", "s") ? 1.f : 0.f;
  keys.handbrake = key_down_now("space");

  float t = keys.throttle, s = keys.steer, b = keys.brake;
  bool hb = keys.handbrake;
  for (const Drive& d : sources_) {
    t += d.throttle;
    s += d.steer;
    b += d.brake;
    hb = hb || d.handbrake;
  }
  throttle = std::clamp(t, -1.f, 1.f);
  steer = std::clamp(s, -1.f, 1.f);
  brake = std::clamp(b, 0.f, 1.f);
  handbrake = hb;
  tilt = device_tilt_ ? std::clamp(*device_tilt_, -1.f, 1.f) : steer;
}

void Input::end_frame() {
  for (auto& [_, k] : keys_) {
    k.pressed = k.released = false;
    if (k.tapped) {
      k.tapped = false;
      k.held = false;
      k.released = true;  // seen by the next frame, as a release between the two
    }
  }
  pointer_events_.clear();
}

namespace {
RumbleHandler rumble_handler = nullptr;
}  // namespace

void rumble(float strength, float seconds) {
  if (rumble_handler) rumble_handler(strength, seconds);
}

void set_rumble_handler(RumbleHandler fn) { rumble_handler = fn; }

}  // namespace sc
