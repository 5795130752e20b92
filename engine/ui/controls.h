#pragma once
// Buttons and sliders: what the player acts on. The pointer reaches them through UiSystem (ui.h);
// a playtest's press calls the same click().
#include <functional>
#include <vector>

#include "engine/core/object.h"

namespace sc {

class UiSystem;

// A clickable control. Its looks come from the Image on the same object, tinted by the colour
// that matches its state.
class Button : public Component {
 public:
  // Off: the button shows disabled, takes no clicks and still blocks the pointer.
  bool interactable = true;
  // Calls wired in data, run first on every click, in order.
  std::vector<Call> on_click;
  // Calls wired in data for a button that acts while it is held (a fire button): run when the
  // pointer goes down on it, and when that pointer comes up again wherever it is then.
  std::vector<Call> on_down;
  std::vector<Call> on_up;
  // Tints for the three states (see current_color()).
  Color normal_color{1, 1, 1, 1};
  Color pressed_color{0.78f, 0.78f, 0.78f, 1};
  Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};

  // Adds a code listener, run after the data calls; returns a token for removing it.
  int add_listener(std::function<void()> fn);
  // Removes one listener by its token; false when there is none with it.
  bool remove_listener(int token);
  // Removes every code listener (the data calls stay).
  void remove_all_listeners();
  // Number of code listeners.
  size_t listener_count() const { return listeners_.size(); }

  // Can a click reach this button now: interactable, enabled, shown and not being destroyed.
  bool clickable() const;
  // The click path of both a pointer release and a playtest press: runs the data calls, then
  // the listeners in the order added, each list from a snapshot taken as the click starts
  // (a listener added or removed during a click takes effect from the next click). Returns
  // false, doing nothing, when the button is not clickable.
  bool click();
  // Method form for data calls and messages.
  void Click() { click(); }
  // The pointer goes down on the button (of a pointer, or a playtest's hold): runs on_down and
  // marks it held. False, doing nothing, when it is not clickable or already held.
  bool hold();
  // The pointer that held it comes up: runs on_up. False when it was not held. A button that
  // stops being clickable while held (hidden, say) still hears its release.
  bool release();
  // Held down, from hold() to release().
  bool held() const { return held_; }

  // Held down by the pointer, which is still over it (for drawing).
  bool pressed() const { return pressed_; }
  // The tint for the current state: disabled, pressed or normal.
  Color current_color() const;

 private:
  friend class UiSystem;
  struct Listener {
    int token;
    std::function<void()> fn;
  };
  std::vector<Listener> listeners_;
  int next_token_ = 1;
  bool pressed_ = false;
  bool held_ = false;
};

// A value in a range, dragged from left (min) to right (max).
class Slider : public Component {
 public:
  // Off: the pointer cannot drag it (code can still set it).
  bool interactable = true;
  // The range of the value, at the left and right ends.
  float min_value = 0;
  float max_value = 1;
  // Values are rounded to whole numbers.
  bool whole_numbers = false;
  // Calls wired in data on every change; a call without an argument gets the new value.
  std::vector<Call> on_value_changed;
  // What shows the value, both optional: an object whose rectangle is stretched from the left
  // edge of its parent to the value (its right anchor follows), and a handle whose anchors sit
  // at the value across its parent.
  Ref<Object> fill_rect;
  Ref<Object> handle_rect;

  // The current value, always inside the range.
  float value() const { return value_; }
  // Clamps (and rounds) the value; data calls and listeners run only when it changes.
  void set_value(float v);
  // The same without notifying anyone (for showing a saved setting).
  void set_value_without_notify(float v);
  // The value as a fraction of the range (0 when the range is empty).
  float normalized_value() const;
  // Sets the value from a fraction of the range, as dragging does (notifies on change).
  void drag_to(float normalized);

  // Adds a listener given the new value; returns a token for removing it.
  int add_listener(std::function<void(float)> fn);
  // Removes one listener by its token; false when there is none with it.
  bool remove_listener(int token);
  // Removes every code listener (the data calls stay).
  void remove_all_listeners();

  // A scene's value is brought into the range, without notifying.
  void awake() override { set_value_without_notify(value_); }

 private:
  friend void register_ui_components();
  float constrain(float v) const;
  void show_value();
  struct Listener {
    int token;
    std::function<void(float)> fn;
  };
  std::vector<Listener> listeners_;
  int next_token_ = 1;
  float value_ = 0;
};

}  // namespace sc
