#pragma once
// The on-screen driving controls of a level: a steering wheel that is dragged, a tilt indicator,
// left and right buttons, and the gas and brake pedals, shown by the steering mode in force.
//
// They are the on-screen source of the driving axes, added to the keyboard, the gamepad and a
// playtest's drive command by the input step; the source holds only what the pointer holds now.
//
// The pointer is read once a frame after the backend has polled the window and before the
// input step, so the car sees a held pedal in the same frame.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace game {

class Drive_Controls : public sc::Component {
 public:
  // The steering modes, numbered as the mode button's DriveMode values that select them.
  enum class Mode { kButtons = 1, kWheel = 2, kTilt = 3 };
  // What the pointer holds.
  enum class Control { kNone, kWheel, kLeft, kRight, kGas, kBrake };

  // Degrees the wheel turns either way; full lock steers fully.
  float max_wheel_angle = 135;
  // Degrees a second the wheel turns back to the middle once let go.
  float wheel_return_speed = 540;
  // Part of the wheel's radius around its hub where a drag does not turn it (the angle of a
  // point that close to the centre jumps with every pixel).
  float hub_radius = 0.15f;
  // Where the knob that shows the wheel's turn sits, as a part of the wheel's radius.
  float knob_radius = 0.78f;
  // The colour of a button or pedal while it is held.
  sc::Color held_color{0.98f, 0.56f, 0.1f, 0.8f};

  // The mode the mode button's flags select (neither flag: the plain buttons).
  static Mode current_mode();
  // The steer axis for a wheel angle in degrees, positive to the right.
  static float steer_for_angle(float degrees, float max_degrees);
  // The window size the pointer is measured in; by default the current GL drawable, else
  // 1280 x 720 (headless). Tests set their own; null restores the default.
  static void set_window_size_source(std::function<sc::Vec2()> source);
  static sc::Vec2 window_size();

  // The mode shown since the last frame.
  Mode mode() const { return mode_; }
  // The wheel's turn in degrees, positive clockwise (to the right).
  float wheel_angle() const { return wheel_angle_; }
  // The control the pointer holds now (the wheel first, when a finger holds it).
  Control held() const { return held_; }
  // Whether any finger (or the mouse) holds this control now: two fingers can hold two.
  bool holds(Control c) const;

  // Takes this frame's pointer: shows the mode's controls, turns the wheel, writes the axes.
  // Run by the world at the start of each frame; public for the system that calls it.
  void step(sc::Vec2 window, float dt);

  Drive_Controls();
  ~Drive_Controls() override;
  void awake() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  class Pump;
  void find_parts();
  void show_mode();
  Control control_at(sc::Vec2 window, sc::Vec2 point) const;
  float pointer_angle(sc::Vec2 window, sc::Vec2 point, bool* near_hub) const;
  // The on-screen source for what the fingers hold.
  void write();
  // The saved places and sizes of the wheel, buttons and pedals (moved on touch screens).
  void apply_places();
  void show_wheel();
  void show_tilt();
  void show_held();

  std::unique_ptr<Pump> pump_;
  sc::Ref<sc::Object> wheel_, knob_, tilt_hint_, tilt_track_, tilt_marker_, left_, right_, gas_, brake_;
  Mode mode_ = Mode::kButtons;
  Control held_ = Control::kNone;
  std::vector<Control> holding_;  // what each finger holds, besides the wheel
  bool was_down_ = false;
  bool grabbed_ = false;       // the wheel is being dragged
  long long grab_id_ = 0;      // by this finger (or the mouse)
  float grab_angle_ = 0;       // the pointer's angle around the hub in the last frame, degrees
  bool grab_aimed_ = false;    // grab_angle_ is known (false while the wheel is held by its hub)
  float wheel_angle_ = 0;
  float shown_angle_ = 0;  // the wheel as drawn
  sc::Color base_colors_[4];   // of Left, Right, Gas and Brake as the scene made them
  bool one_thumb_ = false;     // the saved one-thumb driving: no pedals
};

// Registers Drive_Controls.
void register_drive_controls();

}  // namespace game
