#pragma once
// Canvases and the rectangles of interface objects.
//
// Two coordinate spaces:
//   reference pixels: the canvas's reference size (1280 x 720 by default), origin at the
//     bottom-left corner, y up, like the anchors (0, 0 is the lower-left corner of the parent);
//   window pixels: origin at the top-left corner, y down, as the pointer arrives from the
//     backend.
// A canvas is scaled to the window by the smaller of width / reference width and height /
// reference height, so the whole reference rectangle is always visible and nothing is stretched.
// An expanding canvas (the default) then grows its rectangle to the window's shape: on a wider or
// taller window the anchors reach the window's real edges and corners, and the extra room goes
// between them. A fixed canvas keeps its reference rectangle, centred, with the window's spare
// room around it.
//
// An object's place comes from its UiRect, not from its transform position; the transform's
// local scale does apply (about the pivot, to the object and everything below it), so a scale
// animation shows and hits where it is drawn. Rotation is not used by the layout.
#include "engine/core/object.h"

namespace sc {

// An axis-aligned rectangle; `min` is the corner with the smaller coordinates in its space.
struct Rect {
  Vec2 min{0, 0};
  Vec2 max{0, 0};

  Vec2 size() const { return max - min; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 center() const { return (min + max) * 0.5f; }
  // Minimum edges inside, maximum edges outside, so two touching rectangles never share a point.
  bool contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The root of an interface tree: everything below it is laid out in its reference rectangle.
class Canvas : public Component {
 public:
  // Drawn over everything, or by a camera.
  enum Mode { kOverlay = 0, kCamera = 1 };

  // A Mode.
  int render_mode = kOverlay;
  // In camera mode, the object whose camera draws this canvas (the renderer's concern: layout
  // and hit testing are the same in both modes).
  Ref<Object> camera;
  // Higher orders draw later, so on top; overlay canvases draw after every camera canvas.
  int sort_order = 0;
  // The size everything on the canvas is laid out in; scaled to the window.
  Vec2 reference_size{1280, 720};
  // Grows to the window's shape (see above) rather than keeping the reference shape.
  bool expand = true;
  // The rectangle laid out for a window of that size: the reference size, grown to the window's
  // shape when expanding.
  Vec2 layout_size(Vec2 window) const;

  // Switches between overlay (0) and camera (1); other values are ignored with a warning.
  void set_render_mode(int mode);
};

// The rectangle of an interface object, relative to its parent's rectangle.
class UiRect : public Component {
 public:
  // Corners of the anchored span, as fractions of the parent rectangle (0, 0: lower left).
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  // The point of this rectangle that `position` places, as a fraction of its size.
  Vec2 pivot{0.5f, 0.5f};
  // Offset of the pivot from the anchor point, in reference pixels.
  Vec2 position{0, 0};
  // Added to the anchored span: the whole size for point anchors, a margin for stretched ones.
  Vec2 size{100, 100};

  // This object's rectangle in reference pixels of its canvas.
  Rect rect() const;
};

// Where an object sits, as the layout walk carries it down the tree: its own rectangle before
// any scale, and the scale and offset that map it (and its children) into canvas space.
struct UiLayout {
  Rect local;
  Vec2 offset{0, 0};
  Vec2 scale{1, 1};
  Vec2 ref_size{1280, 720};

  // The rectangle in reference pixels of the canvas.
  Rect rect() const;
  // The layout of a child object laid out in this one.
  UiLayout child(const Object& child) const;
  // The layout of a canvas's full reference rectangle.
  static UiLayout root(Vec2 ref_size);
};

// The nearest canvas on the object or above it; null when it is on none.
Canvas* canvas_of(const Object* obj);
// The layout of any object (one without a UiRect spans its parent; one on no canvas is laid out
// in a default 1280 x 720 reference rectangle), for a window of the reference shape.
UiLayout layout_of(const Object* obj);
// The same for a window of that size (an expanding canvas takes the window's shape).
UiLayout layout_of(const Object* obj, Vec2 window);
// The object's rectangle in reference pixels.
Rect ui_rect(const Object* obj);
// The object's rectangle in window pixels for a window of that size.
Rect window_rect(const Object* obj, Vec2 window);

// Uniform scale from reference pixels to window pixels.
float ui_scale(Vec2 ref_size, Vec2 window);
// Maps a rectangle from reference pixels to window pixels (and flips y).
Rect reference_to_window(const Rect& r, Vec2 ref_size, Vec2 window);
// Maps a window point to reference pixels (the inverse of the above for points).
Vec2 window_to_reference(Vec2 p, Vec2 ref_size, Vec2 window);

}  // namespace sc
