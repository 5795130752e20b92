#pragma once
// Input for one frame: keys by name, the pointer with the presses and releases that happened
// since the last frame, and the driving axes.
//
// Backends and scripts write it between frames (or at the start of one); the world's input step
// (World::frame, after the systems' frame_begin) combines the driving sources, and the game reads
// the result. Nothing here is lost to timing: a key or pointer that goes down and up again
// inside one frame is still seen as a press and a release, in order.
//
// Driving: the keys and gamepad inputs bound to the driving actions (arrows or WASD, Space, the
// left stick and the triggers unless the player binds others), the on-screen controls and a
// script's drive each feed in; update_drive() adds them up, clamped to the axes' ranges, the same
// way headless and in a window. The combined `throttle`, `steer`, `brake`, `handbrake` and `tilt`
// are rewritten by every input step, so write a source, not them.
//
// Touch: every finger held is a touch of its own, so two controls can be held at once (steering
// and gas); the first finger down is also the pointer that presses buttons.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/math.h"

namespace sc {

class Input {
 public:
  // --- keys; names are lower case ("escape", "space", "left", "a" ...) ---
  // A key held down or let go (a keyboard, a script's `key down`).
  void set_key(const std::string& name, bool down);
  // A key that is down for this one frame only, as a phone delivers its back button: set at
  // the start of a frame, let go at its end. `repeat` marks a key repeat of a key still held on
  // the keyboard: held for the frame, but not a new press.
  void tap_key(const std::string& name, bool repeat = false);
  bool key_held(const std::string& name) const;
  // Pressed / released since the previous frame (both can hold for a key tapped inside one).
  bool key_pressed(const std::string& name) const;
  bool key_released(const std::string& name) const;
  // The device back key ("escape") is down this frame.
  bool back_key() const { return key_held("escape"); }
  // It went down since the previous frame (not a key repeat).
  bool back_pressed() const { return key_pressed("escape"); }

  // --- the pointer (mouse or touch), in window pixels ---
  enum class PointerAction { kDown, kUp, kMove };
  struct PointerEvent {
    PointerAction action;
    Vec2 at;
  };
  // Queues a pointer event and moves the state below to it.
  void pointer_event(PointerAction action, Vec2 at);
  // This frame's pointer events in the order they happened.
  const std::vector<PointerEvent>& pointer_events() const { return pointer_events_; }
  // Where the pointer is and whether it is held, after this frame's events. Tests and tools may
  // also set them directly; the interface takes a change without an event as one.
  Vec2 pointer{0, 0};
  bool pointer_down = false;
  // The size of the window the pointer is measured in (the interface's reference size headless).
  Vec2 window_size{1280, 720};
  // The pointer is a finger on a touch screen (not a mouse): it moves only while it is down.
  bool pointer_touch = false;
  // A mouse pointer is over the window (a touch screen has no such state): buttons under it light up.
  bool pointer_hover = false;

  // --- touch ---
  struct Touch {
    long long id = 0;
    Vec2 at{0, 0};        // window pixels
    bool began = false;   // went down since the previous frame
  };
  // A finger down, moved or lifted (`down` false), by the id the device gives it.
  void touch(long long id, Vec2 at, bool down);
  // Every finger held now, in the order they went down.
  const std::vector<Touch>& touches() const { return touches_; }

  // --- gamepad inputs, each from 0 to 1, by name; the backend writes them every frame ---
  // Buttons "pad_a", "pad_b", "pad_x", "pad_y", "pad_lb", "pad_rb", "pad_back", "pad_start",
  // "pad_lstick", "pad_rstick", the d-pad "pad_up", "pad_down", "pad_left", "pad_right"; the
  // triggers "pad_lt", "pad_rt"; each stick's four directions "pad_lstick_left" ... "pad_rstick_down".
  void set_pad_input(const std::string& name, float value);
  float pad_input(std::string_view name) const;
  // The input went past half way since the previous frame.
  bool pad_pressed(std::string_view name) const;
  // The gamepad inputs and keys that went down since the previous frame, by name (for binding).
  std::vector<std::string> pad_inputs_pressed() const;
  std::vector<std::string> keys_pressed() const;

  // --- the player's bindings ---
  enum class Action { kSteerLeft, kSteerRight, kAccelerate, kBrake, kHandbrake, kCamera };
  static constexpr int kActionCount = 6;
  // Up to two keys and two gamepad inputs per action; an empty name binds nothing.
  struct Binding {
    std::string keys[2];
    std::string pads[2];
    friend bool operator==(const Binding&, const Binding&) = default;
  };
  static Binding default_binding(Action a);
  void set_binding(Action a, Binding b);
  const Binding& binding(Action a) const { return bindings_[static_cast<int>(a)]; }
  // How far the action is held, 0 to 1: 1 while one of its keys is, else its gamepad input.
  float action_value(Action a) const;
  // The action went on since the previous frame.
  bool action_pressed(Action a) const;

  // --- driving ---
  struct Drive {
    float throttle = 0, steer = 0;  // -1 to 1
    float brake = 0;                // 0 to 1
    bool handbrake = false;
  };
  // Where a driving input comes from besides the bound keys and gamepad inputs (kPad: a gamepad
  // read as axes by some other means).
  enum class DriveSource { kPad, kScreen, kScript };
  void set_drive(DriveSource source, const Drive& drive);
  const Drive& drive(DriveSource source) const { return sources_[static_cast<int>(source)]; }
  // The device's own tilt from -1 (left) to 1 (right), where it has a sensor; without one the
  // combined steering stands in for it.
  void set_device_tilt(std::optional<float> tilt) { device_tilt_ = tilt; }

  // The combined controls of this frame.
  float throttle = 0, steer = 0, brake = 0;
  bool handbrake = false;
  float tilt = 0;
  // The input step: combines keys and sources into the fields above.
  void update_drive();
  // Looking or aiming (a gamepad's right stick), each axis from -1 to 1: x right, y up.
  Vec2 look{0, 0};

  // Called by the world once a frame, after the game has read this frame's input.
  void end_frame();

 private:
  struct Key {
    bool held = false;
    bool pressed = false, released = false;
    bool tapped = false;  // let go at the end of this frame
  };
  bool key_down_now(const char* name) const;

  // Looked up by any string type without making a std::string: bindings are read every frame.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Key, NameHash, std::equal_to<>> keys_;
  std::vector<PointerEvent> pointer_events_;
  std::vector<Touch> touches_;
  std::unordered_map<std::string, float, NameHash, std::equal_to<>> pad_, pad_before_;
  Binding bindings_[kActionCount] = {default_binding(Action::kSteerLeft), default_binding(Action::kSteerRight),
                                     default_binding(Action::kAccelerate), default_binding(Action::kBrake),
                                     default_binding(Action::kHandbrake), default_binding(Action::kCamera)};
  Drive sources_[3];
  std::optional<float> device_tilt_;
};

// Shakes the player's gamepad at `strength` (0 to 1) for `seconds`, where the backend has one
// that can; does nothing headless or without a gamepad.
void rumble(float strength, float seconds);
// What rumble() calls: set by a backend while it runs, null to stop.
using RumbleHandler = void (*)(float strength, float seconds);
void set_rumble_handler(RumbleHandler fn);

}  // namespace sc
