/*
 * Lets the player drag and resize the on-screen driving controls. The saved places are the one
 * source of truth: a drag or a size step reads the control's saved place, changes it, saves it and
 * has place() put it on the screen. Awake has to run first, because place() adds the saved offset
 * to the position recorded there. The wheel and the left and right buttons are never shown
 * together, and the chosen control moves along when its own set is hidden.
 */
#include "game/menus/touch_layout.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/core/bindings.h"
#include "game/menus/menu_common.h"

namespace game {

namespace {
constexpr int kParts = static_cast<int>(std::size(kTouchControls));
constexpr float kSizeStep = 0.1f;

bool is_or_below(const sc::Object* o, const sc::Object* top) {
  for (; o && top; o = o->parent())
    if (o == top) return true;
  return false;
}
}  // namespace

void Touch_Layout::awake() {
  // Sized by kParts rather than by the parts list, so an index below kParts is valid here even if
  // the scene wires fewer parts.
  made_at_.assign(kParts, {0, 0});
  colors_.assign(kParts, {});
  for (int i = 0; i < kParts && i < static_cast<int>(parts.size()); ++i) {
    sc::Object* p = parts[i].get();
    if (!p) continue;
    if (auto* r = p->get_component<sc::UiRect>()) made_at_[i] = r->position;
    if (auto* img = p->get_component<sc::Image>()) colors_[i] = img->color;
  }
}

void Touch_Layout::on_enable() {
  for (int i = 0; i < kParts; ++i) place(i);
  if (wheel_set) Show_Wheel();
  else Show_Buttons();
}

// Computes from the recorded position instead of the current one, so repeated calls do not add up.
// Indexes past the wired parts are skipped.
void Touch_Layout::place(int i) {
  sc::Object* p = i < static_cast<int>(parts.size()) ? parts[i].get() : nullptr;
  auto* r = p ? p->get_component<sc::UiRect>() : nullptr;
  if (!r) return;
  const Touch_Place at = saved_touch_place(kTouchControls[i]);
  r->position = made_at_[i] + at.offset;
  p->transform.set_local_scale({at.size, at.size, 1});
}

void Touch_Layout::show_chosen() {
  for (int i = 0; i < kParts && i < static_cast<int>(parts.size()); ++i)
    if (sc::Object* p = parts[i].get())
      if (auto* img = p->get_component<sc::Image>()) img->color = i == chosen_ ? chosen_color : colors_[i];
  if (sc::Label* l = size_text.get()) {
    char buf[16];
    const float size = chosen_ >= 0 ? saved_touch_place(kTouchControls[chosen_]).size : 1;
    // Adding 0.5 before the cast rounds to the nearest percent: a size of 1.1 reads "110 %" even
    // if the float lands just below it.
    std::snprintf(buf, sizeof buf, "%d %%", static_cast<int>(size * 100 + 0.5f));
    l->set_text(buf);
  }
}

void Touch_Layout::Show_Wheel() {
  wheel_set = true;
  for (int i = 0; i < kParts && i < static_cast<int>(parts.size()); ++i) menu_show(parts[i], i != 1 && i != 2);
  // Left and right are hidden now, so the choice passes to the wheel; otherwise Bigger and Smaller
  // would resize a control nobody sees.
  if (chosen_ == 1 || chosen_ == 2) chosen_ = 0;
  show_chosen();
}

void Touch_Layout::Show_Buttons() {
  wheel_set = false;
  for (int i = 0; i < kParts && i < static_cast<int>(parts.size()); ++i) menu_show(parts[i], i != 0);
  if (chosen_ == 0) chosen_ = 1;
  show_chosen();
}

void Touch_Layout::resize(float step) {
  if (chosen_ < 0) return;
  Touch_Place p = saved_touch_place(kTouchControls[chosen_]);
  p.size = std::clamp(p.size + step, kTouchSizeMin, kTouchSizeMax);
  save_touch_place(kTouchControls[chosen_], p);
  place(chosen_);
  show_chosen();
}

void Touch_Layout::Bigger() {
  menu_click_sound();
  resize(kSizeStep);
}
void Touch_Layout::Smaller() {
  menu_click_sound();
  resize(-kSizeStep);
}

void Touch_Layout::Reset() {
  menu_click_sound();
  reset_touch_places();
  for (int i = 0; i < kParts; ++i) place(i);
  show_chosen();
}

void Touch_Layout::Done() {
  menu_click_sound();
  object()->set_active(false);
}

void Touch_Layout::update() {
  const sc::Input& in = sc::world().input();
  const sc::Vec2 window = in.window_size;
  // True only in the frame the pointer goes down, so sliding onto a control with the finger
  // already down does not grab it.
  const bool down = in.pointer_down, pressed = down && !was_down_;
  was_down_ = down;
  if (pressed) {
    dragging_ = -1;
    sc::Object* hit = sc::ui_pick(sc::world(), window, in.pointer).object;
    for (int i = 0; i < kParts && i < static_cast<int>(parts.size()); ++i)
      if (sc::Object* p = parts[i].get(); p && p->active_in_hierarchy() && is_or_below(hit, p)) {
        dragging_ = chosen_ = i;
        drag_from_ = in.pointer;
        show_chosen();
      }
  }
  // Letting go needs no save, since each step of the drag has already stored its place.
  if (!down) {
    dragging_ = -1;
    return;
  }
  if (dragging_ < 0) return;
  sc::Object* p = parts[dragging_].get();
  auto* r = p ? p->get_component<sc::UiRect>() : nullptr;
  if (!r) return;
  // The pointer moves in window pixels, the layout in reference pixels (y up).
  const sc::Canvas* canvas = sc::canvas_of(p);
  const sc::Vec2 ref = canvas ? canvas->reference_size : sc::Vec2(1280, 720);
  const float scale = sc::ui_scale(ref, window);
  // At a scale of 1.5, a move of 30 pixels right and 15 down gives (20, 10), so the offset changes
  // by (+20, -10). The lower bound avoids a division by zero.
  const sc::Vec2 d = (in.pointer - drag_from_) / std::max(scale, 1e-3f);
  drag_from_ = in.pointer;
  if (d.x == 0 && d.y == 0) return;
  Touch_Place at = saved_touch_place(kTouchControls[dragging_]);
  at.offset += sc::Vec2(d.x, -d.y);
  // Kept on the screen: its middle stays inside the canvas.
  r->position = made_at_[dragging_] + at.offset;
  // Measured after the position was set, so the box is that of the new place. With a middle at x =
  // 1300 on a canvas 1280 wide, the fix is -20; place() then applies the corrected offset.
  const sc::Rect box = sc::ui_rect(p);
  const sc::Vec2 mid = box.center();
  sc::Vec2 fix(std::clamp(mid.x, 0.f, ref.x) - mid.x, std::clamp(mid.y, 0.f, ref.y) - mid.y);
  at.offset += fix;
  save_touch_place(kTouchControls[dragging_], at);
  place(dragging_);
}

void register_touch_layout() {
  sc::register_component<Touch_Layout>("Touch_Layout", [](sc::TypeBuilder<Touch_Layout>& b) {
    using T = Touch_Layout;
    b.field("parts", &T::parts)
        .field("size_text", &T::size_text)
        .field("chosen_color", &T::chosen_color)
        .field("wheel_set", &T::wheel_set)
        .method("Bigger", &T::Bigger)
        .method("Smaller", &T::Smaller)
        .method("Show_Wheel", &T::Show_Wheel)
        .method("Show_Buttons", &T::Show_Buttons)
        .method("Reset", &T::Reset)
        .method("Done", &T::Done);
  });
}

}  // namespace game
