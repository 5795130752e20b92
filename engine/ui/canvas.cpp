/*
 * Computes where interface objects sit, and maps between canvas space and the window. A layout
 * starts at the nearest canvas and is carried down through child(), each step placing an unscaled
 * rectangle and composing a scale and offset; rect() applies that mapping at the end. The window
 * conversions need the ref_size the layout carries, since an expanding canvas may have outgrown
 * its reference_size.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"

namespace sc {

namespace {
Rect normalised(Vec2 a, Vec2 b) { return {glm::min(a, b), glm::max(a, b)}; }
}  // namespace

void Canvas::set_render_mode(int mode) {
  if (mode != kOverlay && mode != kCamera) {
    log::warn("canvas \"" + name() + "\": unknown render mode " + std::to_string(mode));
    return;
  }
  render_mode = mode;
}

// A negative scale swaps the corners, so they are sorted again.
Rect UiLayout::rect() const { return normalised(offset + scale * local.min, offset + scale * local.max); }

UiLayout UiLayout::root(Vec2 ref_size) {
  UiLayout l;
  l.local = {{0, 0}, ref_size};
  l.ref_size = ref_size;
  return l;
}

UiLayout UiLayout::child(const Object& obj) const {
  UiLayout out;
  out.ref_size = ref_size;
  Vec2 pivot_point;
  if (auto* r = obj.get_component<UiRect>()) {
    Vec2 span_min = local.min + r->anchor_min * local.size();
    Vec2 span_max = local.min + r->anchor_max * local.size();
    // Centred point anchors in a 1280 x 720 parent with size 100 x 100 give (590, 310) to (690,
    // 410); full-stretch anchors with size -20 leave a 10 pixel margin.
    Vec2 size = (span_max - span_min) + r->size;
    // The anchor point moves with the pivot across a stretched span, so a stretched rectangle
    // with no offset fills its span whatever its pivot.
    pivot_point = span_min + r->pivot * (span_max - span_min) + r->position;
    out.local.min = pivot_point - r->pivot * size;
    out.local.max = out.local.min + size;
  } else {
    out.local = local;
    pivot_point = local.center();
  }
  // Own scale about the pivot, composed with the parent's mapping.
  Vec2 s(obj.transform.local_scale().x, obj.transform.local_scale().y);
  // Keeps the pivot fixed: with an identity parent, pivot 100 and scale 2, the offset is -100, so
  // 100 stays at 100 and 150 moves to 200.
  out.offset = offset + scale * pivot_point * (Vec2(1, 1) - s);
  out.scale = scale * s;
  return out;
}

Canvas* canvas_of(const Object* obj) {
  for (const Object* o = obj; o; o = o->parent())
    if (auto* c = o->get_component<Canvas>()) return c;
  return nullptr;
}

Vec2 Canvas::layout_size(Vec2 window) const {
  if (!expand || reference_size.x <= 0 || reference_size.y <= 0 || window.x <= 0 || window.y <= 0)
    return reference_size;
  // A 1600 x 720 window over a 1280 x 720 reference has scale 1, so the layout widens to 1600 x
  // 720.
  return window / ui_scale(reference_size, window);
}

UiLayout layout_of(const Object* obj, Vec2 window) {
  // The walk stops here, so a canvas object's own UiRect and scale are not applied.
  if (auto* c = obj->get_component<Canvas>()) return UiLayout::root(c->layout_size(window));
  if (!obj->parent()) return UiLayout::root({1280, 720}).child(*obj);
  return layout_of(obj->parent(), window).child(*obj);
}

UiLayout layout_of(const Object* obj) {
  if (auto* c = canvas_of(obj)) return layout_of(obj, c->reference_size);
  return layout_of(obj, {1280, 720});
}

Rect UiRect::rect() const { return layout_of(object()).rect(); }

Rect ui_rect(const Object* obj) { return layout_of(obj).rect(); }

Rect window_rect(const Object* obj, Vec2 window) {
  UiLayout l = layout_of(obj, window);
  return reference_to_window(l.rect(), l.ref_size, window);
}

float ui_scale(Vec2 ref_size, Vec2 window) {
  if (ref_size.x <= 0 || ref_size.y <= 0) return 1;
  return std::min(window.x / ref_size.x, window.y / ref_size.y);
}

namespace {
// Half the spare room on each axis, which centres the reference rectangle; zero on the axis that
// fits exactly.
Vec2 margin(Vec2 ref_size, Vec2 window, float s) { return (window - ref_size * s) * 0.5f; }
}  // namespace

Rect reference_to_window(const Rect& r, Vec2 ref_size, Vec2 window) {
  float s = ui_scale(ref_size, window);
  Vec2 m = margin(ref_size, window, s);
  // The y flip makes the rectangle's upper edge, r.max.y, the smaller window y.
  Vec2 a(m.x + r.min.x * s, window.y - (m.y + r.max.y * s));
  Vec2 b(m.x + r.max.x * s, window.y - (m.y + r.min.y * s));
  return normalised(a, b);
}

Vec2 window_to_reference(Vec2 p, Vec2 ref_size, Vec2 window) {
  float s = ui_scale(ref_size, window);
  // A window with a zero side has scale 0, which the division below could not take.
  if (s <= 0) return {0, 0};
  Vec2 m = margin(ref_size, window, s);
  return {(p.x - m.x) / s, (window.y - p.y - m.y) / s};
}

}  // namespace sc
