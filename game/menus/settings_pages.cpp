/*
 * Drives the tabbed settings dialog: its switches, text size and key bindings. A button's press
 * starts the click coroutine, which sounds the click, waits 0.1 s, changes the saved setting and
 * then redraws what depends on it from the saved state, so the pictures follow what was stored.
 * Rebinding spans many frames: click puts a button index into capture_, update polls the input
 * until something bindable arrives or the time runs out, and -1 in capture_ means that nothing is
 * awaited.
 */
#include "game/menus/settings_pages.h"

#include <cstdio>

#include "engine/core/world.h"
#include "engine/locale/localisation.h"
#include "engine/store/prefs.h"
#include "game/core/accessibility.h"
#include "game/core/bindings.h"
#include "game/locale/themed_text.h"
#include "game/menus/menu_common.h"

namespace game {

namespace {

// Tells click which button was pressed; the meaning of its arg depends on this value: a page index
// for kTab, a binding button index for kBind, unused otherwise.
enum What { kTab, kToggle, kTextSize, kBind, kReset, kTouch };

using Action = sc::Input::Action;

// The caption key of an action on the controls page.
const char* action_key(Action a) {
  // The switch has no default, so an action without a case falls through to the empty key below.
  switch (a) {
    case Action::kSteerLeft: return "key_bind_steer_left";
    case Action::kSteerRight: return "key_bind_steer_right";
    case Action::kAccelerate: return "key_bind_accelerate";
    case Action::kBrake: return "key_bind_brake";
    case Action::kHandbrake: return "key_bind_handbrake";
    case Action::kCamera: return "key_bind_camera";
  }
  return "";
}

void caption(sc::Button* b, const std::string& text) {
  if (!b) return;
  // The text is set only when it differs, so redrawing all the binding buttons leaves unchanged
  // labels alone.
  if (sc::Label* l = b->object()->get_component_in_children<sc::Label>(true); l && l->text() != text) l->set_text(text);
}

}  // namespace

void Settings_Pages::Setting_Switch::describe(sc::RecordBuilder<Setting_Switch>& b) {
  b.field("key", &Setting_Switch::key).field("fallback", &Setting_Switch::fallback).field("button", &Setting_Switch::button);
}

void Settings_Pages::on_enable() {
  // A wait left over from an earlier showing is dropped first. stop_waiting redraws only if there
  // was one, so show_bindings is still called below.
  stop_waiting();
  show_page(0);
  show_switches();
  show_bindings();
}

void Settings_Pages::Tab(int index) { start_button_routine(*this, click(kTab, index, {})); }
void Settings_Pages::Toggle(std::string key) { start_button_routine(*this, click(kToggle, 0, std::move(key))); }
void Settings_Pages::Text_Size() { start_button_routine(*this, click(kTextSize, 0, {})); }
void Settings_Pages::Bind(int index) { start_button_routine(*this, click(kBind, index, {})); }
void Settings_Pages::Reset_Controls() { start_button_routine(*this, click(kReset, 0, {})); }
void Settings_Pages::Arrange_Touch() { start_button_routine(*this, click(kTouch, 0, {})); }

sc::Routine Settings_Pages::click(int what, int arg, std::string key) {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  switch (what) {
    case kTab:
      // Without this the wait would go on behind another page, and the next key pressed there
      // would be bound.
      stop_waiting();
      show_page(arg);
      break;
    case kToggle:
      // Looking the key up in the list supplies the switch's fallback and ignores unknown keys.
      // With nothing saved and a fallback of 1 the switch counts as on, so the first press saves
      // 0.
      for (const Setting_Switch& s : switches)
        if (s.key == key) set_access_setting(key, sc::prefs::get_int(key, s.fallback) != 0 ? 0 : 1);
      show_switches();
      break;
    case kTextSize:
      // Steps through the three sizes and wraps: 0, 1, 2, then 0 again.
      set_access_setting("TextSize", (text_size() + 1) % 3);
      show_switches();
      break;
    case kBind:
      if (capture_ == arg) {
        stop_waiting();
      } else if (arg >= 0 && arg < sc::Input::kActionCount * kBindingSlots) {
        // A wait for another slot ends before the new one starts, so at most one slot waits at a
        // time and each wait gets the full capture_seconds.
        stop_waiting();
        capture_ = arg;
        capture_left_ = capture_seconds;
        show_bindings();
      }
      break;
    case kReset:
      stop_waiting();
      reset_bindings();
      show_bindings();
      break;
    case kTouch:
      stop_waiting();
      menu_show(touch_layout, true);
      break;
  }
}

void Settings_Pages::show_page(int index) {
  // An index without a page leaves the current page up instead of hiding them all.
  if (index < 0 || index >= static_cast<int>(pages.size())) return;
  page_ = index;
  for (int i = 0; i < static_cast<int>(pages.size()); ++i) menu_show(pages[i], i == index);
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i)
    if (sc::Button* t = tabs[i].get()) {
      if (auto* img = t->object()->get_component<sc::Image>()) img->color = i == index ? chosen_tab_color : tab_color;
      // The chosen tab stands out by its size as well as its colour.
      const float s = i == index ? 1.08f : 1.f;
      t->object()->transform.set_local_scale({s, s, 1});
    }
}

void Settings_Pages::show_switches() {
  for (const Setting_Switch& s : switches)
    if (sc::Object* o = s.button.get())
      if (auto* img = o->get_component<sc::Image>())
        img->sprite = sc::prefs::get_int(s.key, s.fallback) != 0 ? OnSprite : OffSprite;
  if (sc::Label* l = text_size_text.get()) {
    char buf[16];
    // The cast cuts off decimals, so 0.5 is added to round to the nearest percent: a product of
    // 114.99 shows as 115 %, not 114 %.
    std::snprintf(buf, sizeof buf, "%d %%", static_cast<int>(kTextScales[text_size()] * 100 + 0.5f));
    l->set_text(buf);
  }
}

void Settings_Pages::show_bindings() {
  for (int i = 0; i < static_cast<int>(bind_buttons.size()); ++i) {
    // Buttons run action by action, two keys and then two gamepad inputs: button 6 gives action 1
    // and slot 2, which is pads[0].
    const int a = i / kBindingSlots, slot = i % kBindingSlots;
    // Buttons beyond the last action have no binding to show and are left as they are.
    if (a >= sc::Input::kActionCount) break;
    const sc::Input::Binding b = saved_binding(static_cast<Action>(a));
    const std::string& input = slot < 2 ? b.keys[slot] : b.pads[slot - 2];
    caption(bind_buttons[i].get(), i == capture_ ? std::string("\u2026") : input_label(input));
  }
  if (sc::Label* h = bind_hint.get()) {
    if (capture_ < 0) {
      show_themed(*h, "key_bind_hint");
    } else {
      const Action a = static_cast<Action>(capture_ / kBindingSlots);
      show_themed(*h, capture_ % kBindingSlots < 2 ? "key_bind_waiting_key" : "key_bind_waiting_pad", {sc::tr(action_key(a))});
    }
  }
}

// Does nothing when no slot waits, so callers need not check first.
void Settings_Pages::stop_waiting() {
  if (capture_ < 0) return;
  capture_ = -1;
  show_bindings();
}

void Settings_Pages::update() {
  if (capture_ < 0) return;
  // Unscaled time keeps the countdown running even when game time is slowed or stopped.
  capture_left_ -= sc::world().unscaled_delta_time();
  if (capture_left_ <= 0) {
    stop_waiting();
    return;
  }
  const int slot = capture_ % kBindingSlots;
  const sc::Input& in = sc::world().input();
  // A key slot listens to the keyboard only and a gamepad slot to the gamepad only; input from the
  // other device does not end the wait.
  const std::vector<std::string> pressed = slot < 2 ? in.keys_pressed() : in.pad_inputs_pressed();
  for (const std::string& input : pressed) {
    // An input that the slot does not accept is passed over and the wait goes on; the first
    // accepted one is taken.
    if (!bindable(slot, input)) continue;
    bind_input(static_cast<Action>(capture_ / kBindingSlots), slot, input);
    // Cleared before the redraw, otherwise the button would still show the ellipsis instead of its
    // new input.
    capture_ = -1;
    show_bindings();
    return;
  }
}

void register_settings_pages() {
  // The strings are the registered names of the members, separate from the C++ identifiers;
  // renaming a member does not change them.
  sc::register_component<Settings_Pages>("Settings_Pages", [](sc::TypeBuilder<Settings_Pages>& b) {
    using P = Settings_Pages;
    b.field("tabs", &P::tabs)
        .field("pages", &P::pages)
        .field("tab_color", &P::tab_color)
        .field("chosen_tab_color", &P::chosen_tab_color)
        .field("OnSprite", &P::OnSprite)
        .field("OffSprite", &P::OffSprite)
        .field("switches", &P::switches)
        .field("text_size_text", &P::text_size_text)
        .field("bind_buttons", &P::bind_buttons)
        .field("bind_hint", &P::bind_hint)
        .field("touch_layout", &P::touch_layout)
        .field("capture_seconds", &P::capture_seconds)
        .method("Tab", &P::Tab)
        .method("Toggle", &P::Toggle)
        .method("Text_Size", &P::Text_Size)
        .method("Bind", &P::Bind)
        .method("Reset_Controls", &P::Reset_Controls)
        .method("Arrange_Touch", &P::Arrange_Touch);
  });
}

}  // namespace game
