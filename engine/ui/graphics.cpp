/*
 * Reads text alignments from scene data, validates pictures made at run time and works out how
 * labels and fills are shown. Bad alignments are reported through the load context, while a bad
 * picture yields null. The text scale is one global shared by all labels.
 */
#include "engine/ui/graphics.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace sc {

namespace {
// Must keep the order of TextAlign, because read() casts an index in this table straight to the
// enum.
constexpr std::string_view kAlignNames[] = {"upper_left",  "upper_center",  "upper_right",
                                            "middle_left", "middle_center", "middle_right",
                                            "lower_left",  "lower_center",  "lower_right"};
}  // namespace

bool FieldCodec<TextAlign>::read(TextAlign& out, const json::Value& v, LoadContext& ctx) {
  if (v.is_number()) {
    if (!v.integral || v.number < 0 || v.number > 8)
      return ctx.error(v.line, "expected an alignment from 0 (upper left) to 8 (lower right)");
    out = static_cast<TextAlign>(static_cast<int>(v.number));
    return true;
  }
  if (v.is_string()) {
    const std::string& s = v.text;
    for (int i = 0; i < 9; ++i)
      if (s == kAlignNames[i]) {
        out = static_cast<TextAlign>(i);
        return true;
      }
    if (s == "left") return out = TextAlign::kMiddleLeft, true;
    if (s == "center") return out = TextAlign::kMiddleCenter, true;
    if (s == "right") return out = TextAlign::kMiddleRight, true;
    return ctx.error(v.line, "unknown alignment \"" + s + "\"");
  }
  return ctx.error(v.line, std::string("expected an alignment, found ") + v.kind_name());
}

std::shared_ptr<const Picture> Picture::make(std::shared_ptr<const Bitmap> bitmap, Rect rect, Vec2 pivot) {
  // Width is widened to size_t first, so the byte count is not multiplied in int, where a large
  // bitmap could overflow.
  if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 ||
      bitmap->rgba.size() != static_cast<size_t>(bitmap->width) * bitmap->height * 4)
    return nullptr;
  // Written as a negated "all good" test so that a NaN coordinate, which fails every comparison,
  // is refused too.
  if (!(rect.min.x >= 0 && rect.min.y >= 0 && rect.max.x <= bitmap->width && rect.max.y <= bitmap->height &&
        rect.width() > 0 && rect.height() > 0))
    return nullptr;
  auto p = std::make_shared<Picture>();
  p->bitmap = std::move(bitmap);
  p->rect = rect;
  p->pivot = pivot;
  return p;
}

void Image::set_fill_amount(float f) {
  // NaN would survive the clamp, so it becomes an empty fill.
  fill_amount_ = std::isnan(f) ? 0.f : std::clamp(f, 0.f, 1.f);
}

TextAlign Label::shown_alignment() const {
  if (!right_to_left || align_column(alignment) == 1) return alignment;
  // Removes the column and adds its mirror, leaving the row alone: upper left is 0 - 0 + 2 = 2,
  // upper right; lower right is 8 - 2 + 0 = 6, lower left.
  const int a = static_cast<int>(alignment);
  return static_cast<TextAlign>(a - align_column(alignment) + (2 - align_column(alignment)));
}

namespace {
float g_text_scale = 1;
}  // namespace

// A scale of 0.1 or less, or NaN, falls back to 1 rather than to the nearest allowed value.
void set_text_scale(float scale) { g_text_scale = scale > 0.1f ? scale : 1.f; }
float text_scale() { return g_text_scale; }

}  // namespace sc
