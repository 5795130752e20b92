#pragma once
// The player's key and gamepad bindings of the driving actions, saved as
// "Bind_<Action>_Key1", "_Key2", "_Pad1", "_Pad2" (text: an input's name, empty for none; absent
// for the default), and the on-screen controls' places and sizes on touch screens, saved as
// "Touch_<Control>_X", "_Y" (reference pixels from where the layout puts it) and "_Size" (1 as
// made).
#include <string>
#include <string_view>

#include "engine/core/input.h"

namespace game {

// The saved name of an action ("SteerLeft" ...).
std::string_view action_name(sc::Input::Action a);
// Slots of a binding, in the order the settings show them: two keys, then two gamepad inputs.
inline constexpr int kBindingSlots = 4;
// The saved binding of an action (its default where nothing is saved).
sc::Input::Binding saved_binding(sc::Input::Action a);
// Puts every saved binding into the engine's input (at start and after a change).
void apply_bindings();
// Binds `input` to a slot of an action and saves it; the same input leaves any other slot it had,
// so one key or button drives one action. A gamepad input goes to a gamepad slot, a key to a key slot.
void bind_input(sc::Input::Action a, int slot, const std::string& input);
// Every binding back to its default.
void reset_bindings();
// Whether an input may be bound: the back key, the pause and the window's own keys may not, and a
// key slot takes keys and a gamepad slot gamepad inputs.
bool bindable(int slot, std::string_view input);
// How an input is shown: "←", "W", "Space", "RT", "Left stick ←", "D-pad ↑" ...; empty for none.
std::string input_label(std::string_view input);

// The on-screen controls that can be moved and resized.
inline constexpr const char* kTouchControls[] = {"Wheel", "Left", "Right", "Gas", "Brake"};
struct Touch_Place {
  sc::Vec2 offset{0, 0};
  float size = 1;
};
Touch_Place saved_touch_place(std::string_view control);
void save_touch_place(std::string_view control, const Touch_Place& p);
void reset_touch_places();
// The range a control's size is kept in.
inline constexpr float kTouchSizeMin = 0.6f, kTouchSizeMax = 1.8f;

}  // namespace game
