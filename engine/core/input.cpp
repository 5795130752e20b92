#include "engine/core/input.h"

namespace sc {

void Input::set_key(const std::string& name, bool down) {
  Key& k = keys_[name];
  if (down && !k.held) k.pressed = true;
  if (!down && k.held) k.released = true;
  k.held = down;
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

void Input::end_frame() {
  for (auto& [_, k] : keys_) {
    k.pressed = k.released = false;
  }
  pointer_went_down = false;
}

namespace {
RumbleHandler rumble_handler = nullptr;
}  // namespace

void rumble(float strength, float seconds) {
  if (rumble_handler) rumble_handler(strength, seconds);
}

void set_rumble_handler(RumbleHandler fn) { rumble_handler = fn; }

}  // namespace sc
