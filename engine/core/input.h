#pragma once
// Input state for one frame: keys by name, the pointer, and the driving axes that a gamepad, the
// keyboard or a playtest feeds. Backends write it at the start of a frame; the game reads it.
#include <string>
#include <unordered_map>

#include "engine/base/math.h"

namespace sc {

class Input {
 public:
  // Called by the backend; names are lower case ("escape", "space", "left", "a" ...).
  void set_key(const std::string& name, bool down);
  bool key_held(const std::string& name) const;
  // Pressed / released since the previous frame.
  bool key_pressed(const std::string& name) const;
  bool key_released(const std::string& name) const;
  // The device back key.
  bool back_pressed() const { return key_pressed("escape"); }

  // Pointer (mouse or touch) in window pixels; the interface maps it to its reference size.
  Vec2 pointer{0, 0};
  // The size of the window the pointer is measured in (the interface's reference size headless).
  Vec2 window_size{1280, 720};
  bool pointer_down = false;
  // A mouse pointer is over the window (a touch screen has no such state): buttons under it light up.
  bool pointer_hover = false;

  // Driving controls from -1 to 1 (brake 0 to 1), set by gamepad, keys or a playtest.
  float throttle = 0, steer = 0, brake = 0;
  bool handbrake = false;
  // Device tilt from -1 (left) to 1 (right).
  float tilt = 0;

  // Called by the world once a frame, after the game has read this frame's presses.
  void end_frame();

 private:
  struct Key {
    bool held = false;
    bool pressed = false, released = false;
  };
  std::unordered_map<std::string, Key> keys_;
};

// Shakes the player's gamepad at `strength` (0 to 1) for `seconds`, where the backend has one
// that can; does nothing headless or without a gamepad.
void rumble(float strength, float seconds);
// What rumble() calls: set by a backend while it runs, null to stop.
using RumbleHandler = void (*)(float strength, float seconds);
void set_rumble_handler(RumbleHandler fn);

}  // namespace sc
