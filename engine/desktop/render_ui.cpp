// The interface part of a frame: pictures (nine-sliced, with drop shadows), text, fills, the
// keyboard focus frame and the full-window panel.
#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "engine/desktop/render_common.h"
#include "engine/desktop/renderer.h"
#include "engine/desktop/shaders.h"
#include "engine/locale/localisation.h"

namespace sc {

void Renderer::draw_ui_quad(const Rect& r, const Color& c, const Texture* tex, bool text_rows, int fill_method,
                            float fill_amount, int fill_origin, int w, int h, float angle, const float* border_px,
                            const Rect* uv) {
  if (r.width() <= 0 || r.height() <= 0 || c.a <= 0) return;
  if (fill_method != Image::kSimple && fill_amount <= 0) return;
  const bool sliced = border_px && tex && tex->w > 0 && tex->h > 0;
  const bool filled = fill_method != Image::kSimple && fill_amount < 1;
  int variant = (filled ? shaders::kUiFill : 0) | (sliced ? shaders::kUiSlice : 0);
  if (!ui_program(variant)) variant = 0;
  if (variant != ui_variant_) {
    ui_variant_ = variant;
    uu_ = ui_uniforms_[variant];
    glUseProgram(ui_progs_[variant]);
    glUniform1i(uu_.tex, 0);
  }
  glUniform4f(uu_.rect, r.min.x, r.min.y, r.width(), r.height());
  glUniform1f(uu_.angle, angle);
  glUniform2f(uu_.screen, float(w), float(h));
  // Pictures are stored bottom row first, text top row first.
  if (uv)
    glUniform4f(uu_.uv, uv->min.x, uv->min.y, uv->max.x, uv->max.y);
  else if (text_rows)
    glUniform4f(uu_.uv, 0, 0, 1, 1);
  else
    glUniform4f(uu_.uv, 0, 1, 1, 0);
  glUniform4f(uu_.color, c.r, c.g, c.b, c.a);
  glUniform1i(uu_.fill_method, fill_method);
  glUniform1f(uu_.fill_amount, fill_amount);
  glUniform1i(uu_.fill_origin, fill_origin);
  glUniform2f(uu_.size_px, r.width(), r.height());
  if (sliced) {
    // border_px: the picture's borders (left, bottom, right, top) in picture pixels, then the
    // same in window pixels; borders wider than the rectangle shrink to fit it.
    float fit = std::min({1.f, r.width() / std::max(border_px[4] + border_px[6], 1e-3f),
                          r.height() / std::max(border_px[5] + border_px[7], 1e-3f)});
    glUniform4f(uu_.border_px, border_px[4] * fit, border_px[5] * fit, border_px[6] * fit, border_px[7] * fit);
    glUniform4f(uu_.border_uv, border_px[0] / tex->w, border_px[1] / tex->h, border_px[2] / tex->w, border_px[3] / tex->h);
  }
  glBindTexture(GL_TEXTURE_2D, tex ? tex->id : white_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++draw_calls_;
}

int Renderer::covering_item(const std::vector<const UiDrawItem*>& items, int w, int h) {
  for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
    const UiDrawItem& it = *items[i];
    const Image* img = it.image;
    if (!img || img->fill_method != Image::kSimple || img->preserve_aspect) continue;
    Color c = img->color;
    if (it.button) c = mul(c, it.button->current_color());
    if (c.a < 1) continue;
    const Rect& r = it.rect_window_px;
    if (r.min.x > 0 || r.min.y > 0 || r.max.x < w || r.max.y < h) continue;
    if (std::fmod(it.obj->transform.euler().z, 360.f) != 0) continue;
    if (img->picture) continue;  // made at run time: its alpha is not looked at
    const Texture* t = texture(img->sprite);
    if (!img->sprite.empty() && (!t || !t->opaque)) continue;
    return i;
  }
  return -1;
}

void Renderer::begin_ui(int, int) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  ui_variant_ = -1;  // the first quad picks its program
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(quad_vao_);
}

void Renderer::draw_frame(const Rect& r, float t, const Color& c, int w, int h) {
  draw_ui_quad(Rect{{r.min.x - t, r.min.y - t}, {r.max.x + t, r.min.y}}, c, nullptr, false, 0, 1, 0, w, h);
  draw_ui_quad(Rect{{r.min.x - t, r.max.y}, {r.max.x + t, r.max.y + t}}, c, nullptr, false, 0, 1, 0, w, h);
  draw_ui_quad(Rect{{r.min.x - t, r.min.y}, {r.min.x, r.max.y}}, c, nullptr, false, 0, 1, 0, w, h);
  draw_ui_quad(Rect{{r.max.x, r.min.y}, {r.max.x + t, r.max.y}}, c, nullptr, false, 0, 1, 0, w, h);
}

void Renderer::draw_text(const std::string& s, float px, Vec2 center, const Color& c, int w, int h) {
  FontFile font = choose_font(localisation().language(), s);
  const Texture* t = text(font, std::max(1, static_cast<int>(std::lround(px))), s);
  if (!t) return;
  float x = std::round(center.x - t->w * 0.5f), y = std::round(center.y - t->h * 0.5f);
  draw_ui_quad(Rect{{x, y}, {x + t->w, y + t->h}}, c, t, true, Image::kSimple, 1, 0, w, h);
}

void Renderer::draw_ui_items(const std::vector<const UiDrawItem*>& items, int w, int h) {
  if (items.empty()) return;
  begin_ui(w, h);
  for (const UiDrawItem* pitem : items) {
    const UiDrawItem& item = *pitem;
    const float s = item.scale;
    if (const Image* img = item.image) {
      Color c = img->color;
      if (item.button) c = mul(c, item.button->current_color());
      const Texture* t = nullptr;
      Rect uv;
      Vec2 pic_size;
      if (const Picture* pic = img->picture.get()) {
        t = bitmap_texture(pic->bitmap);
        // The picture's part of a bitmap held top row first, its rectangle counted from below.
        float bw = float(pic->bitmap->width), bh = float(pic->bitmap->height);
        uv = Rect{{pic->rect.min.x / bw, (bh - pic->rect.max.y) / bh}, {pic->rect.max.x / bw, (bh - pic->rect.min.y) / bh}};
        pic_size = pic->rect.size();
      } else {
        t = texture(img->sprite);
        if (t) pic_size = Vec2(t->w, t->h);
      }
      const Rect* part = img->picture && t ? &uv : nullptr;
      Rect r = item.rect_window_px;
      if (t && img->preserve_aspect && pic_size.x > 0 && pic_size.y > 0) {
        // Fit inside, centred.
        float f = std::min(r.width() / pic_size.x, r.height() / pic_size.y);
        Vec2 size(pic_size.x * f, pic_size.y * f), mid = r.center();
        r = Rect{mid - size * 0.5f, mid + size * 0.5f};
      }
      // A turned picture (the on-screen steering wheel) turns about its centre.
      float z = item.obj->transform.euler().z;
      float angle = glm::radians(z > 180 ? z - 360 : z);
      const bool sliced = img->border != Vec4(0) && t && !img->preserve_aspect && !part;
      float border[8];
      if (sliced) {
        for (int i = 0; i < 4; ++i) {
          border[i] = img->border[i];
          border[4 + i] = std::round(img->border[i] * img->border_scale * s);
        }
      }
      if (img->shadow != Vec2(0) && img->shadow_color.a > 0) {
        Color sc = img->shadow_color;
        sc.a *= c.a;
        Vec2 off = img->shadow * s;
        Rect sr{r.min + off, r.max + off};
        draw_ui_quad(sr, sc, t, false, img->fill_method, img->fill_amount(), img->fill_origin, w, h, angle,
                     sliced ? border : nullptr, part);
      }
      draw_ui_quad(r, c, t, false, img->fill_method, img->fill_amount(), img->fill_origin, w, h, angle,
                   sliced ? border : nullptr, part);
    }
    if (focus_ && item.obj == focus_) {
      // The keyboard focus: a bright frame just outside the button, under its own text.
      float t = std::max(2.f, std::round(4 * s));
      draw_frame(item.rect_window_px, t, {1.0f, 0.84f, 0.15f, 1}, w, h);
    }
    if (const Label* lab = item.label) {
      if (lab->text().empty() || lab->color.a <= 0) continue;
      int px = std::max(1, static_cast<int>(std::lround(lab->font_size * s * text_scale())));
      // Fonts follow the language of the texts shown, so a Latin caption in Japanese is drawn
      // in the Japanese font like its neighbours.
      FontFile font = choose_font(localisation().language(), lab->text(), lab->font);
      const TextAlign align = lab->shown_alignment();
      const Texture* t = text(font, px, lab->text(), align_column(align));
      if (!t) continue;
      const Rect& r = item.rect_window_px;
      if (lab->shrink_to_fit && t->w > 0 && t->h > 0) {
        // The height counts only for several lines: the line box of some scripts' fonts is far
        // taller than their letters.
        // A little room is kept at the sides, so a shrunk text does not touch the edges.
        const bool lines = lab->text().find('\n') != std::string::npos;
        const float f = std::min(0.94f * r.width() / t->w, lines ? r.height() / t->h : 1.f);
        if (f < 1) {
          const Texture* smaller = text(font, std::max(1, static_cast<int>(px * f)), lab->text(), align_column(align));
          if (smaller) t = smaller;
        }
      }
      float x = align_column(align) == 0 ? r.min.x : align_column(align) == 1 ? r.center().x - t->w * 0.5f : r.max.x - t->w;
      // Window rows grow downward: the upper row starts at min.y.
      float y = align_row(align) == 0 ? r.min.y : align_row(align) == 1 ? r.center().y - t->h * 0.5f : r.max.y - t->h;
      x = std::round(x);
      y = std::round(y);
      Color c = lab->color;
      if (item.button) c = mul(c, item.button->current_color());
      if (lab->shadow != Vec2(0) && lab->shadow_color.a > 0) {
        Color sc = lab->shadow_color;
        sc.a *= c.a;
        float dx = std::round(lab->shadow.x * s), dy = std::round(lab->shadow.y * s);
        draw_ui_quad(Rect{{x + dx, y + dy}, {x + dx + t->w, y + dy + t->h}}, sc, t, true, Image::kSimple, 1, 0, w, h);
      }
      draw_ui_quad(Rect{{x, y}, {x + t->w, y + t->h}}, c, t, true, Image::kSimple, 1, 0, w, h);
    }
  }
  glDepthMask(GL_TRUE);
}

void Renderer::draw_panel(int w, int h) {
  begin_ui(w, h);
  const float s = ui_scale({1280, 720}, Vec2(w, h));
  draw_ui_quad(Rect{{0, 0}, {float(w), float(h)}}, {0.04f, 0.05f, 0.08f, 0.92f}, nullptr, false, 0, 1, 0, w, h);
  const Vec2 mid(w * 0.5f, h * 0.5f);
  draw_text(panel_title_, 72 * s, mid - Vec2(0, 40 * s), {1, 1, 1, 1}, w, h);
  if (!panel_detail_.empty()) draw_text(panel_detail_, 40 * s, mid + Vec2(0, 50 * s), {0.8f, 0.85f, 0.9f, 1}, w, h);
  glDepthMask(GL_TRUE);
}

}  // namespace sc
