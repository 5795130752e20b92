#include "engine/desktop/focus.h"

#include <algorithm>
#include <cmath>

namespace sc {

namespace {

// The object right below the canvas on the way down to `o`; the canvas itself for objects
// placed straight on it.
const Object* region_of(const Object* o, const Canvas* canvas) {
  const Object* root = canvas ? canvas->object() : nullptr;
  if (o->parent() == root || !o->parent()) return root;
  while (o->parent() && o->parent() != root) o = o->parent();
  return o;
}

}  // namespace

std::vector<Button*> focusable_buttons(World& world, Vec2 window, Button** topmost) {
  if (topmost) *topmost = nullptr;
  struct Entry {
    Button* button;
    const Object* region;
    const Canvas* canvas;
    Vec2 center;
  };
  std::vector<Entry> reachable;
  std::vector<std::pair<const Canvas*, const Object*>> covering;  // regions that cover a button
  std::vector<const Button*> seen;
  for (const UiDrawItem& it : collect_draw_list(world, window)) {
    Button* b = const_cast<Button*>(it.button);
    if (!b || !b->clickable()) continue;
    if (std::find(seen.begin(), seen.end(), b) != seen.end()) continue;
    seen.push_back(b);
    Vec2 c = it.rect_window_px.center();
    UiHit hit = ui_pick(world, window, c);
    if (hit.button != b) {
      if (hit.object) {
        // What covers a button is its own top-level panel when it lies straight on the canvas.
        const Canvas* cv = canvas_of(hit.object);
        const Object* root = cv ? cv->object() : nullptr;
        covering.emplace_back(cv, hit.object->parent() == root ? hit.object : region_of(hit.object, cv));
      }
      continue;
    }
    reachable.push_back({b, region_of(b->object(), it.canvas), it.canvas, c});
  }
  if (reachable.empty()) return {};
  const Entry top = reachable.back();
  // A region that covers other buttons (a dialog over the screen) keeps the keyboard to its own
  // buttons; a bar or panel that covers nothing leaves every button of its canvas in reach.
  const bool modal = std::find(covering.begin(), covering.end(), std::make_pair(top.canvas, top.region)) != covering.end();
  std::vector<Entry> region;
  for (const Entry& e : reachable)
    if (e.canvas == top.canvas && (!modal || e.region == top.region)) region.push_back(e);
  // Rows a few pixels apart count as one row.
  std::stable_sort(region.begin(), region.end(), [](const Entry& a, const Entry& b) {
    if (std::fabs(a.center.y - b.center.y) > 4) return a.center.y < b.center.y;
    return a.center.x < b.center.x;
  });
  std::vector<Button*> out;
  for (const Entry& e : region) out.push_back(e.button);
  if (topmost) *topmost = top.button;
  return out;
}

void KeyboardFocus::update(World& world, Vec2 window, const Input& in) {
  if (in.pointer_down) shown_ = false;
  // A gamepad's d-pad moves the focus like Tab (down and right) and Shift+Tab (up and left).
  const bool pad_back = in.pad_pressed("pad_up") || in.pad_pressed("pad_left");
  const bool pad_on = in.pad_pressed("pad_down") || in.pad_pressed("pad_right");
  const bool tab = in.key_pressed("tab") || pad_back || pad_on, enter = in.key_pressed("enter");
  const bool backwards = pad_back || (!pad_on && in.key_held("shift"));
  // Finding the buttons walks the interface; skip it while nothing about the focus is needed.
  if (!tab && !enter && !shown_) {
    focus_ = nullptr;
    return;
  }
  Button* top = nullptr;
  std::vector<Button*> buttons = focusable_buttons(world, window, &top);
  auto at = std::find(buttons.begin(), buttons.end(), focus_.get());
  if (at == buttons.end()) {
    focus_ = top;
    at = std::find(buttons.begin(), buttons.end(), top);
  } else if (tab) {
    // The first Tab after the focus was hidden only shows it.
    if (shown_) {
      long n = static_cast<long>(buttons.size()), i = at - buttons.begin();
      i = (i + (backwards ? n - 1 : 1)) % n;
      focus_ = buttons[i];
    }
  }
  if (tab || enter) shown_ = true;
  if (enter) {
    if (Button* b = focus_.get()) b->click();
  }
}

}  // namespace sc
