/*
 * Turns clicks, holds and drags into the calls wired in data and then into code listeners. Button
 * checks clickable() before a click or a hold, while a release needs only the held flag. Slider
 * passes a new value through constrain(), moves its fill and handle, and only then notifies. Both
 * notify from copies of their lists and watch a Ref to themselves, since a callback may change the
 * lists or destroy the control.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"

namespace sc {

// ---------------------------------------------------------------- Button

int Button::add_listener(std::function<void()> fn) {
  // Tokens count up and are not reused after a removal, so an old token cannot remove a later
  // listener.
  int token = next_token_++;
  listeners_.push_back({token, std::move(fn)});
  return token;
}

bool Button::remove_listener(int token) {
  return std::erase_if(listeners_, [token](const Listener& l) { return l.token == token; }) > 0;
}

void Button::remove_all_listeners() { listeners_.clear(); }

bool Button::clickable() const {
  return interactable && enabled() && object()->active_in_hierarchy() && !object()->pending_destroy();
}

bool Button::click() {
  if (!clickable()) return false;
  // Copies: a call may add or remove listeners, or rewire this button, while the click runs.
  std::vector<Call> calls = on_click;
  std::vector<Listener> listeners = listeners_;
  Ref<Button> self(this);
  for (const Call& c : calls) c.invoke();
  for (const Listener& l : listeners) {
    // A listener may destroy what the rest would touch; the button itself lives to the frame's end.
    if (!self) return true;
    if (l.fn) l.fn();
  }
  return true;
}

bool Button::hold() {
  if (held_ || !clickable()) return false;
  // Set before the calls run, so a call that holds the button again gets false instead of looping.
  held_ = true;
  std::vector<Call> calls = on_down;
  for (const Call& c : calls) c.invoke();
  return true;
}

bool Button::release() {
  if (!held_) return false;
  // There is no clickable() test here: a button hidden while held must still run on_up to stop
  // what on_down began.
  held_ = false;
  std::vector<Call> calls = on_up;
  for (const Call& c : calls) c.invoke();
  return true;
}

Color Button::current_color() const {
  if (!interactable) return disabled_color;
  return pressed_ || held_ ? pressed_color : normal_color;
}

// ---------------------------------------------------------------- Slider

float Slider::constrain(float v) const {
  float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  // Clamping lets NaN through, because its comparisons are all false.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  // Rounding can step outside a fractional range, hence the second clamp: in 0.5 to 3.5, the value
  // 3.5 rounds to 4 and comes back to 3.
  if (whole_numbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
  return v;
}

void Slider::show_value() {
  const float t = std::clamp(normalized_value(), 0.f, 1.f);
  if (Object* f = fill_rect.get())
    if (auto* r = f->get_component<UiRect>()) r->anchor_max.x = t;
  if (Object* h = handle_rect.get())
    if (auto* r = h->get_component<UiRect>()) r->anchor_min.x = r->anchor_max.x = t;
}

void Slider::set_value_without_notify(float v) {
  value_ = constrain(v);
  show_value();
}

void Slider::set_value(float v) {
  float nv = constrain(v);
  // Compared after constraining, so dragging a whole-number slider from 3 to 3.3 notifies nobody.
  if (nv == value_) return;
  value_ = nv;
  show_value();
  std::vector<Call> calls = on_value_changed;
  std::vector<Listener> listeners = listeners_;
  Ref<Slider> self(this);
  for (Call c : calls) {
    // `c` is a copy, so the value filled in here does not stick to the wired call.
    if (c.arg.kind == Arg::Kind::None) c.arg = Arg::of(nv);
    c.invoke();
  }
  for (const Listener& l : listeners) {
    if (!self) return;
    if (l.fn) l.fn(nv);
  }
}

float Slider::normalized_value() const {
  if (max_value == min_value) return 0;
  // Also right for a reversed range: with min 10 and max 0, the value 7.5 gives -2.5 / -10 = 0.25.
  return (value_ - min_value) / (max_value - min_value);
}

void Slider::drag_to(float normalized) {
  if (std::isnan(normalized)) return;
  set_value(min_value + std::clamp(normalized, 0.f, 1.f) * (max_value - min_value));
}

int Slider::add_listener(std::function<void(float)> fn) {
  int token = next_token_++;
  listeners_.push_back({token, std::move(fn)});
  return token;
}

bool Slider::remove_listener(int token) {
  return std::erase_if(listeners_, [token](const Listener& l) { return l.token == token; }) > 0;
}

void Slider::remove_all_listeners() { listeners_.clear(); }

}  // namespace sc
