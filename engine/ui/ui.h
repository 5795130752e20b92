#pragma once
// The interface: canvases of anchored rectangles (canvas.h), labels and images (graphics.h),
// buttons and sliders (controls.h), and the system that routes the pointer to them.
//
// Drawing order, which hit testing follows in reverse: camera canvases, then overlay canvases,
// each group by sort order and then by hierarchy order; inside a canvas, depth-first in
// hierarchy order (a parent before its children, earlier siblings before later ones). A nested
// canvas is a canvas of its own. Only objects active in the hierarchy, under enabled canvases,
// take part.
//
// The pointer hits the last drawn raycast target under it: an enabled Image (raycast_target on
// by default), Label (off by default), Button or Slider. The control that takes the hit is the
// nearest enabled Button or Slider on the hit object or above it within its canvas; when there
// is none, or it is not interactable, the hit is blocked and nothing below it gets it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace sc {

// Registers the interface component types and their fields (safe to call more than once).
void register_ui_components();

// One thing for the renderer to draw, in draw order.
struct UiDrawItem {
  Object* obj = nullptr;
  Rect rect_window_px;       // top-left origin, y down
  Rect rect_reference;       // in the canvas's reference pixels, bottom-left origin
  int canvas_order = 0;      // index of its canvas in draw order
  Canvas* canvas = nullptr;
  float scale = 1;           // window pixels per reference pixel (font sizes scale by it)
  const Image* image = nullptr;  // enabled image on the object, if any (drawn before the label)
  const Label* label = nullptr;  // enabled label on the object, if any
  const Button* button = nullptr;  // the object's own button, for its tint
};

// Everything drawable in the world, in draw order, for a window of that size.
std::vector<UiDrawItem> collect_draw_list(World& world, Vec2 window);

// What the pointer would hit at a window point.
struct UiHit {
  Object* object = nullptr;  // the raycast target hit (null: nothing under the point)
  Button* button = nullptr;  // the button that takes it, when it is one
  Slider* slider = nullptr;  // the slider that takes it, when it is one
};
UiHit ui_pick(World& world, Vec2 window, Vec2 window_point);

// The label on the object, else the first one below it (depth-first); null when none.
Label* label_of(const Object* obj, bool include_hidden = true);
// The first label at or below `root` (hidden ones too) whose text is exactly `text`.
Label* find_label(const Object* root, std::string_view text);
// Clicks the object's button by the same path as a pointer release; returns an empty string
// when it was clicked, else why not (no button, hidden, not interactable, disabled).
std::string press_object(Object* obj);
// Whether a pointer at the centre of the button's rectangle reaches it: empty when it does,
// else what stops it ("covered by \"Canvas/Dialog\"", or that the point is outside the window
// or on a canvas that is not drawn).
std::string pointer_reaches(World& world, Vec2 window, const Button* button);

// Routes the pointer (mouse or touch, in window pixels) to buttons and sliders once a frame,
// event by event. A button is pressed when the pointer goes down on it and clicked when the
// pointer comes up over that same button, even when both happen inside one frame; a slider
// follows the pointer from a press on it until release.
class UiSystem : public System {
 public:
  // Joins the world's frame; leaves it again when destroyed (the world must outlive it).
  explicit UiSystem(World& world);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;

  // The window size the pointer is measured in (1280 x 720 until told).
  void set_window_size(int w, int h) { window_ = {static_cast<float>(w), static_cast<float>(h)}; }
  Vec2 window_size() const { return window_; }

  // Takes this frame's pointer events in order: press, drag, release.
  void frame_begin() override;

  // The button that a click at this window point would reach; null when none would.
  Button* hit_test(Vec2 window_point) const;
  // The draw list for a window of that size.
  std::vector<UiDrawItem> collect_draw_list(int window_w, int window_h) const;
  // The button held down by the pointer, if any.
  Button* pressed_button() const { return pressed_.get(); }
  // The slider being dragged, if any.
  Slider* dragged_slider() const { return dragging_.get(); }

 private:
  void drag(Slider* s, Vec2 p);
  // One pointer state: down or up at a window point.
  void pointer(bool down, Vec2 p);

  World& world_;
  Vec2 window_{1280, 720};
  bool was_down_ = false;
  Ref<Button> pressed_;
  Ref<Slider> dragging_;
};

}  // namespace sc
