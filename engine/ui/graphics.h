#pragma once
// What an interface object shows: a label (text) or an image (a picture or a plain rectangle).
// Both are data only; the renderer draws them from the draw list (ui.h).
#include <memory>
#include <string>

#include "engine/base/bitmap.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace sc {

// Where text sits in its rectangle: rows upper, middle, lower; columns left, centre, right.
enum class TextAlign : int {
  kUpperLeft = 0, kUpperCenter, kUpperRight,
  kMiddleLeft, kMiddleCenter, kMiddleRight,
  kLowerLeft, kLowerCenter, kLowerRight,
};

// Row 0 (upper) to 2 (lower) of an alignment.
inline int align_row(TextAlign a) { return static_cast<int>(a) / 3; }
// Column 0 (left) to 2 (right) of an alignment.
inline int align_column(TextAlign a) { return static_cast<int>(a) % 3; }

// Scene data writes an alignment as a number 0..8 or as a name: "upper_left" .. "lower_right",
// and "left", "center", "right" for the middle row.
template <>
struct FieldCodec<TextAlign> {
  static bool read(TextAlign& out, const json::Value& v, LoadContext& ctx);
};

// Text in a rectangle.
class Label : public Component {
 public:
  // Text colour; its alpha is the label's opacity.
  Color color{0.2f, 0.2f, 0.2f, 1};
  // In reference pixels (the renderer multiplies by the canvas scale).
  int font_size = 14;
  // Where the text sits in the rectangle.
  TextAlign alignment = TextAlign::kUpperLeft;
  // A font family hint; empty lets the renderer choose one that covers the current language.
  std::string font;
  // Text does not catch the pointer unless asked to.
  bool raycast_target = false;
  // The text reads right to left: an alignment to the left or to the right is drawn mirrored.
  bool right_to_left = false;
  // A text too wide for the rectangle (or of several lines and too tall) is drawn smaller until it
  // fits: texts of other languages run longer than the one a layout was made for.
  bool shrink_to_fit = false;

  // The alignment as drawn (mirrored for right-to-left text).
  TextAlign shown_alignment() const;

  // The text as shown.
  const std::string& text() const { return text_; }
  // Replaces the text (as given: shaping right-to-left scripts is the caller's part).
  void set_text(std::string t) { text_ = std::move(t); }
  // Changes only the alpha of the colour.
  void set_alpha(float a) { color.a = a; }
  // A drop shadow: the text again in `shadow_color`, this many reference pixels right and down
  // (0, 0: none). Its alpha is multiplied by the label's.
  Vec2 shadow{0, 0};
  Color shadow_color{0, 0, 0, 0.45f};

 private:
  friend void register_ui_components();
  std::string text_;
};

// Every label's text is drawn this many times its size (a reader's setting: 1 is the size the
// layout was made for). Labels that shrink to fit still keep inside their rectangles.
void set_text_scale(float scale);
float text_scale();

// A picture made at run time from pixels in memory (a downloaded one): the part of the bitmap it
// shows, in the bitmap's pixels counted from its lower-left corner, and its pivot as a fraction of
// that part.
struct Picture {
  std::shared_ptr<const Bitmap> bitmap;
  Rect rect;
  Vec2 pivot{0.5f, 0.5f};

  float width() const { return rect.width(); }
  float height() const { return rect.height(); }
  // A picture of that part of the bitmap; null when the bitmap is empty or its pixels do not add
  // up, or when the rectangle is empty or reaches outside it.
  static std::shared_ptr<const Picture> make(std::shared_ptr<const Bitmap> bitmap, Rect rect, Vec2 pivot);
};

// A picture or a plain coloured rectangle, optionally filled only in part (gauges, timers).
class Image : public Component {
 public:
  // How a partial fill cuts the picture.
  enum FillMethod { kSimple = 0, kHorizontal = 1, kVertical = 2, kRadial360 = 3 };

  // A file under content/textures without its extension; empty: a plain rectangle.
  std::string sprite;
  // A picture made at run time; when set it is shown instead of `sprite`.
  std::shared_ptr<const Picture> picture;
  // Tint of the picture (the colour of a plain rectangle); its alpha is the image's opacity.
  Color color{1, 1, 1, 1};
  // A FillMethod; kSimple ignores the fill amount.
  int fill_method = kSimple;
  // Where the fill starts (for horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial:
  // 0 bottom, 1 right, 2 top, 3 left).
  int fill_origin = 0;
  // Catches the pointer (and so blocks what lies below it).
  bool raycast_target = true;
  // Fits the picture inside the rectangle keeping its proportions.
  bool preserve_aspect = false;
  // Nine slices: the picture's left, bottom, right and top borders in picture pixels keep their
  // size (times `border_scale` reference pixels a picture pixel) while the middle stretches, so
  // one small rounded panel serves every size. All zero: the picture stretches as a whole.
  Vec4 border{0, 0, 0, 0};
  float border_scale = 1;
  // A drop shadow: the same shape in `shadow_color`, this many reference pixels right and down
  // (0, 0: none). Its alpha is multiplied by the image's.
  Vec2 shadow{0, 0};
  Color shadow_color{0, 0, 0, 0.3f};

  // The filled part, 0 to 1.
  float fill_amount() const { return fill_amount_; }
  // Sets the filled part, clamped to 0..1.
  void set_fill_amount(float f);
  // Changes only the alpha of the colour.
  void set_alpha(float a) { color.a = a; }

  // Keeps a scene's fill inside 0..1 as the setter would.
  void awake() override { set_fill_amount(fill_amount_); }

 private:
  friend void register_ui_components();
  float fill_amount_ = 1;
};

}  // namespace sc
