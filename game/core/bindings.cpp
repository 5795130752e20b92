/*
 * Keeps the driving bindings and the touch controls' places in the saved store and turns input
 * names into labels. For bindings the store is the source: bind_input() and reset_bindings() write
 * there first, then apply_bindings() reads every action back through saved_binding() and hands it
 * to the engine's input. bindable() guards both directions, what the player picks and what is read
 * back. Touch places are only saved and read here, with no step that applies them.
 */
#include "game/core/bindings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/world.h"
#include "engine/store/prefs.h"

namespace game {

namespace {

using Action = sc::Input::Action;

constexpr const char* kSlotNames[kBindingSlots] = {"Key1", "Key2", "Pad1", "Pad2"};

std::string slot_key(Action a, int slot) {
  return "Bind_" + std::string(action_name(a)) + "_" + kSlotNames[slot];
}

// Maps the flat slot number onto the two arrays: slots 0 and 1 are keys[0] and keys[1], slots 2
// and 3 are pads[0] and pads[1]. The caller keeps the slot within 0 to 3.
std::string& slot_of(sc::Input::Binding& b, int slot) { return slot < 2 ? b.keys[slot] : b.pads[slot - 2]; }
const std::string& slot_of(const sc::Input::Binding& b, int slot) { return slot < 2 ? b.keys[slot] : b.pads[slot - 2]; }

bool is_pad(std::string_view input) { return input.rfind("pad_", 0) == 0; }

// Writes all four slots, empty ones too, since an absent key would bring the default back.
void save(Action a, const sc::Input::Binding& b) {
  for (int s = 0; s < kBindingSlots; ++s) sc::prefs::set_string(slot_key(a, s), slot_of(b, s));
}

}  // namespace

// These names are part of the saved keys, so changing one would leave the player's earlier
// bindings under the old key unread.
std::string_view action_name(Action a) {
  switch (a) {
    case Action::kSteerLeft: return "SteerLeft";
    case Action::kSteerRight: return "SteerRight";
    case Action::kAccelerate: return "Accelerate";
    case Action::kBrake: return "Brake";
    case Action::kHandbrake: return "Handbrake";
    case Action::kCamera: return "Camera";
  }
  return "";
}

sc::Input::Binding saved_binding(Action a) {
  sc::Input::Binding b = sc::Input::default_binding(a);
  for (int s = 0; s < kBindingSlots; ++s) {
    const std::string key = slot_key(a, s);
    // Absent and empty differ: an absent key keeps the default, an empty text leaves the slot
    // unbound. bindable() refuses an empty name, hence the separate test for it below.
    if (!sc::prefs::has_key(key)) continue;
    const std::string v = sc::prefs::get_string(key);
    // A saved name that is not fit for its slot (another program's write) keeps the default.
    if (v.empty() || bindable(s, v)) slot_of(b, s) = v;
  }
  return b;
}

void apply_bindings() {
  if (!sc::has_world()) return;
  for (int i = 0; i < sc::Input::kActionCount; ++i)
    sc::world().input().set_binding(static_cast<Action>(i), saved_binding(static_cast<Action>(i)));
}

bool bindable(int slot, std::string_view input) {
  if (input.empty() || slot < 0 || slot >= kBindingSlots) return false;
  // Slots 2 and 3 need a gamepad name and the others a key: "pad_x" for slot 1 compares true with
  // false and is refused.
  if (is_pad(input) != (slot >= 2)) return false;
  // Escape is the back key; the pause key and the window's own keys keep their jobs; a gamepad's
  // A, B and Start work the menus and the pause.
  static constexpr std::string_view kReserved[] = {"escape", "start", "f11", "f12", "enter", "tab",
                                                   "pad_a", "pad_b", "pad_start"};
  return std::find(std::begin(kReserved), std::end(kReserved), input) == std::end(kReserved);
}

void bind_input(Action a, int slot, const std::string& input) {
  if (!bindable(slot, input)) return;
  // Goes through every action, because the input may sit in a slot of another one. Moving a key
  // from Brake slot 0 to Accelerate slot 1 empties and saves the first, then fills and saves the
  // second. Within one action the old slot is emptied in the same way, and only changed actions
  // are written.
  for (int i = 0; i < sc::Input::kActionCount; ++i) {
    const Action other = static_cast<Action>(i);
    sc::Input::Binding b = saved_binding(other);
    bool changed = false;
    for (int s = 0; s < kBindingSlots; ++s)
      if (slot_of(b, s) == input && !(other == a && s == slot)) {
        slot_of(b, s).clear();
        changed = true;
      }
    if (other == a) {
      slot_of(b, slot) = input;
      changed = true;
    }
    if (changed) save(other, b);
  }
  apply_bindings();
}

void reset_bindings() {
  // Saves the defaults as values of their own rather than removing the keys.
  for (int i = 0; i < sc::Input::kActionCount; ++i) save(static_cast<Action>(i), sc::Input::default_binding(static_cast<Action>(i)));
  apply_bindings();
}

std::string input_label(std::string_view in) {
  if (in.empty()) return {};
  static const std::pair<std::string_view, std::string_view> kNames[] = {
      {"left", "\u2190"}, {"right", "\u2192"}, {"up", "\u2191"}, {"down", "\u2193"}, {"space", "Space"},
      {"shift", "Shift"}, {"ctrl", "Ctrl"}, {"alt", "Alt"}, {"backspace", "Backspace"}, {"insert", "Insert"},
      {"delete", "Delete"}, {"home", "Home"}, {"end", "End"}, {"pageup", "Page \u2191"}, {"pagedown", "Page \u2193"},
      {"pad_x", "X"}, {"pad_y", "Y"}, {"pad_lb", "LB"}, {"pad_rb", "RB"}, {"pad_lt", "LT"}, {"pad_rt", "RT"},
      {"pad_back", "Back"}, {"pad_lstick", "L3"}, {"pad_rstick", "R3"},
      {"pad_up", "D-pad \u2191"}, {"pad_down", "D-pad \u2193"}, {"pad_left", "D-pad \u2190"}, {"pad_right", "D-pad \u2192"},
      {"pad_lstick_left", "L-stick \u2190"}, {"pad_lstick_right", "L-stick \u2192"},
      {"pad_lstick_up", "L-stick \u2191"}, {"pad_lstick_down", "L-stick \u2193"},
      {"pad_rstick_left", "R-stick \u2190"}, {"pad_rstick_right", "R-stick \u2192"},
      {"pad_rstick_up", "R-stick \u2191"}, {"pad_rstick_down", "R-stick \u2193"}};
  for (const auto& [name, label] : kNames)
    if (in == name) return std::string(label);
  // A keypad name keeps what follows "kp", so "kp5" shows as "Num 5"; a bare "kp" falls through to
  // the general case.
  if (in.rfind("kp", 0) == 0 && in.size() > 2) return "Num " + std::string(in.substr(2));
  std::string s(in);
  // A single character is put in upper case ("w" gives "W"), and a longer name starting with f
  // gets a capital ("f5" gives "F5"). The character passes as unsigned because toupper() is
  // undefined for negative values.
  if (s.size() == 1) std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  else if (s[0] == 'f') s[0] = 'F';
  return s;
}

Touch_Place saved_touch_place(std::string_view control) {
  const std::string k = "Touch_" + std::string(control);
  Touch_Place p;
  // What another program wrote there may be anything: a place or size that is not a number
  // leaves the control where the layout puts it.
  auto finite = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
  p.offset = {finite(sc::prefs::get_float(k + "_X", 0), 0), finite(sc::prefs::get_float(k + "_Y", 0), 0)};
  // The finite test has to come before the clamp, which would let a NaN through. A saved size of 5
  // becomes 1.8, an infinite one becomes 1.
  p.size = std::clamp(finite(sc::prefs::get_float(k + "_Size", 1), 1), kTouchSizeMin, kTouchSizeMax);
  return p;
}

void save_touch_place(std::string_view control, const Touch_Place& p) {
  const std::string k = "Touch_" + std::string(control);
  sc::prefs::set_float(k + "_X", p.offset.x);
  sc::prefs::set_float(k + "_Y", p.offset.y);
  sc::prefs::set_float(k + "_Size", std::clamp(p.size, kTouchSizeMin, kTouchSizeMax));
}

void reset_touch_places() {
  for (const char* c : kTouchControls) save_touch_place(c, {});
}

}  // namespace game
