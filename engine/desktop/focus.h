#pragma once
// Keyboard focus on the interface, so menus and dialogs work without a pointer: Enter clicks
// the focused button, Tab (Shift+Tab backwards) moves the focus, Escape stays the back key. A
// gamepad works it the same way: A is Enter, the d-pad moves the focus, B is the back key.
//
// The buttons the keyboard reaches are those a pointer at their centre would reach, on the canvas
// of the last-drawn one. When that one's top-level panel covers other buttons (a dialog over a
// screen), only the buttons sharing that panel are reached (a dialog's own); a panel that covers
// nothing (a top bar) leaves the canvas's other buttons in reach. The focus starts on the topmost
// button and falls back to it when the focused one goes away.
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace sc {

// The buttons the keyboard reaches now, in Tab order (reading order: rows from the top, then
// left to right); `topmost` gets the default focus (null when there are none).
std::vector<Button*> focusable_buttons(World& world, Vec2 window, Button** topmost = nullptr);

class KeyboardFocus {
 public:
  // Takes this frame's keys; clicks go through the button's own click path.
  void update(World& world, Vec2 window, const Input& in);
  // The focused button (null: none reachable).
  Button* focused() const { return focus_.get(); }
  // Whether to draw the focus: after Tab or Enter, until the pointer is used again.
  bool shown() const { return shown_ && focus_.get(); }

 private:
  Ref<Button> focus_;
  bool shown_ = false;
};

}  // namespace sc
