// What the renderer keeps on the GPU: meshes (built in or from model files), pictures and text.
#include <SDL.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/desktop/model.h"
#include "engine/desktop/render_common.h"
#include "engine/desktop/renderer.h"

namespace sc {

namespace {

// sRGB bytes to linear light and back, for averaging pictures whose colours are stored sRGB.
const std::array<float, 256>& srgb_to_linear() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const float c = i / 255.f;
      t[i] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    }
    return t;
  }();
  return table;
}

uint8_t linear_to_srgb(float v) {
  static const std::array<uint8_t, 4096> table = [] {
    std::array<uint8_t, 4096> t{};
    for (int i = 0; i < 4096; ++i) {
      const float c = i / 4095.f;
      const float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
      t[i] = static_cast<uint8_t>(std::lround(std::clamp(s, 0.f, 1.f) * 255));
    }
    return t;
  }();
  return table[static_cast<size_t>(std::clamp(v, 0.f, 1.f) * 4095 + 0.5f)];
}

// Uploads an RGBA picture with its whole chain of smaller levels, each a box filter of the one
// above, made here rather than by the driver: a software rasteriser compiles a program of its own
// for the first mipmap it makes of each format, a tenth of a second or more at start.
void upload_with_levels(const uint8_t* px, int w, int h, bool srgb) {
  const GLenum format = srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
  glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  const auto& lin = srgb_to_linear();
  std::vector<uint8_t> above(px, px + size_t(w) * h * 4), below;
  for (int level = 1; w > 1 || h > 1; ++level) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    below.resize(size_t(nw) * nh * 4);
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        const uint8_t* q[4] = {&above[(size_t(y0) * w + x0) * 4], &above[(size_t(y0) * w + x1) * 4],
                               &above[(size_t(y1) * w + x0) * 4], &above[(size_t(y1) * w + x1) * 4]};
        uint8_t* out = &below[(size_t(y) * nw + x) * 4];
        for (int c = 0; c < 3; ++c) {
          if (srgb) {
            out[c] = linear_to_srgb(0.25f * (lin[q[0][c]] + lin[q[1][c]] + lin[q[2][c]] + lin[q[3][c]]));
          } else {
            out[c] = static_cast<uint8_t>((q[0][c] + q[1][c] + q[2][c] + q[3][c] + 2) / 4);
          }
        }
        out[3] = static_cast<uint8_t>((q[0][3] + q[1][3] + q[2][3] + q[3][3] + 2) / 4);
      }
    glTexImage2D(GL_TEXTURE_2D, level, format, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, below.data());
    above.swap(below);
    w = nw;
    h = nh;
  }
}

}  // namespace

const Renderer::GpuMesh* Renderer::mesh(const std::string& name) {
  if (auto it = meshes_.find(name); it != meshes_.end()) return it->second.count ? &it->second : nullptr;
  GpuMesh& g = meshes_[name];
  ModelData model;
  if (is_builtin_mesh(name)) model.mesh = builtin_mesh(name);
  else model = load_model(content_dir_, name);
  if (model.mesh.indices.empty()) return nullptr;  // load_model has said why
  upload_mesh(g, model);
  if (builtin_mesh_is_round(name)) {
    // Its coarser levels, each drawn when the shape is small enough on the screen for it.
    for (int detail = 1; detail < kBuiltinDetailLevels; ++detail) {
      ModelData coarse;
      coarse.mesh = builtin_mesh(name, detail);
      auto& level = coarse_meshes_.emplace_back(std::make_unique<GpuMesh>());
      upload_mesh(*level, coarse);
      g.coarser[detail - 1] = level.get();
    }
  }
  return &g;
}

const Renderer::GpuMesh* Renderer::mesh_for_size(const GpuMesh* m, float radius_px) const {
  // The round shapes' outlines stay within half a pixel of the full shape's: 8 segments round a
  // circle up to 6 pixels across the radius, 12 up to 16.
  if (!m->coarser[0]) return m;
  if (radius_px < 6) return m->coarser[1];
  if (radius_px < 16) return m->coarser[0];
  return m;
}

void Renderer::upload_mesh(GpuMesh& g, const ModelData& model) {
  const MeshData& d = model.mesh;
  // Position, normal, texture coordinate and colour (a model's base colour; white otherwise).
  std::vector<float> v;
  v.reserve(d.positions.size() * 12);
  Vec3 lo(1e30f), hi(-1e30f);
  for (size_t i = 0; i < d.positions.size(); ++i) {
    Vec3 n = i < d.normals.size() ? d.normals[i] : Vec3(0, 1, 0);
    Vec2 uv = i < d.uvs.size() ? d.uvs[i] : Vec2(0, 0);
    // Stored linear, as the shaders light with them.
    const Color c = i < model.colors.size() ? model.colors[i] : Color{};
    const Vec3 lc = linear(c);
    v.insert(v.end(), {d.positions[i].x, d.positions[i].y, d.positions[i].z, n.x, n.y, n.z, uv.x, uv.y, lc.r, lc.g, lc.b, c.a});
    lo = glm::min(lo, d.positions[i]);
    hi = glm::max(hi, d.positions[i]);
  }
  g.closed = d.closed;
  g.center = (lo + hi) * 0.5f;
  g.radius = glm::length(hi - lo) * 0.5f;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, v.size() * sizeof(float), v.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, d.indices.size() * sizeof(unsigned), d.indices.data(), GL_STATIC_DRAW);
  for (int a : {0, 1, 2, 10}) glEnableVertexAttribArray(a);
  const GLsizei stride = 12 * sizeof(float);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  // Instance attributes: their buffer and offsets are set per run when drawing.
  for (int a : {3, 4, 5, 6, 7, 8, 9, 11}) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(d.indices.size());
}

namespace {
// An interface picture is drawn flat, at one size: from the one level at or above that size
// (never a smaller one stretched), filtered within it. Half the reads of blending two levels, and
// sharper, as the larger level is the one taken.
void interface_filtering() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, -0.5f);
}
}  // namespace

const Renderer::Texture* Renderer::texture(const std::string& name, bool linear) {
  if (name.empty()) return nullptr;
  auto& cache = linear ? linear_textures_ : textures_;
  if (auto it = cache.find(name); it != cache.end()) return it->second.id ? &it->second : nullptr;
  Texture& t = cache[name];
  if (std::string problem = content_name_problem(name); !problem.empty()) {
    log::warn("texture \"" + name + "\" refused: " + problem);
    return nullptr;
  }
  std::string path = content_dir_ + "/textures/" + name + ".png";
  int n = 0;
  // Rows bottom first, as GL's texture coordinates count from the bottom.
  stbi_set_flip_vertically_on_load(1);
  unsigned char* px = stbi_load(path.c_str(), &t.w, &t.h, &n, 4);
  if (!px) {
    log::warn("texture " + path + " not loaded: " + (stbi_failure_reason() ? stbi_failure_reason() : "?"));
    return nullptr;
  }
  t.opaque = true;
  for (size_t i = 3; i < size_t(t.w) * t.h * 4 && t.opaque; i += 4) t.opaque = px[i] == 255;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  upload_with_levels(px, t.w, t.h, linear);
  if (linear) {
    // Surfaces in 3D recede: blended between levels, so no seam shows where one gives way.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    interface_filtering();
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  stbi_image_free(px);
  return &t;
}

const Renderer::Texture* Renderer::bitmap_texture(const std::shared_ptr<const Bitmap>& bitmap) {
  if (!bitmap) return nullptr;
  BitmapEntry& e = bitmaps_[bitmap.get()];
  if (e.tex.id && e.source.lock() == bitmap) return &e.tex;
  // New, or a new bitmap where a freed one stood.
  if (e.tex.id) glDeleteTextures(1, &e.tex.id);
  e.source = bitmap;
  e.tex = {};
  glGenTextures(1, &e.tex.id);
  e.tex.w = bitmap->width;
  e.tex.h = bitmap->height;
  glBindTexture(GL_TEXTURE_2D, e.tex.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Rows top first, as they are held; the quad's texture coordinates say so.
  upload_with_levels(bitmap->rgba.data(), e.tex.w, e.tex.h, false);
  interface_filtering();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return &e.tex;
}

const Renderer::Texture* Renderer::text(const FontFile& font, int px, const std::string& s, int line_align) {
  auto key = std::make_tuple(font.path, font.index, px, s, line_align);
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.used = frame_;
    return it->second.tex.id ? &it->second.tex : nullptr;
  }
  TextEntry& e = texts_[key];
  e.used = frame_;
  SDL_Surface* surf = fonts_ ? fonts_->render(font, px, s, line_align) : nullptr;
  if (!surf) return nullptr;
  e.tex.w = surf->w;
  e.tex.h = surf->h;
  glGenTextures(1, &e.tex.id);
  glBindTexture(GL_TEXTURE_2D, e.tex.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, surf->pitch / 4);
  // ARGB8888 words are B, G, R, A bytes in memory on little-endian machines.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, surf->w, surf->h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, surf->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SDL_FreeSurface(surf);
  return &e.tex;
}

void Renderer::trim_text_cache() {
  // Texts not shown for a few seconds (a changing score, a closed dialog) give their textures back.
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.used > 300) {
      glDeleteTextures(1, &it->second.tex.id);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = bitmaps_.begin(); it != bitmaps_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.tex.id);
      it = bitmaps_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace sc
