#pragma once
// The OpenGL 3.3 renderer: every active camera of the world in depth order (sky, meshes with their
// materials under one sun light, fog, particles), then the interface from the draw list. It draws
// into its own framebuffer, shown with one blit, so the last frame can be read back at any time.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/desktop/gl.h"
#include "engine/desktop/text.h"
#include "engine/ui/ui.h"

namespace sc {

class Camera;

class Renderer {
 public:
  // Needs a current OpenGL 3.3 core context; textures are read from <content_dir>/textures.
  explicit Renderer(std::string content_dir);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Shaders compiled and buffers made.
  bool ok() const { return ok_; }
  // The language whose fonts labels use ("zh-cn", "ja", "ar", "en" ...).
  void set_language(std::string code) { language_ = std::move(code); }

  // Draws a frame of w x h pixels; the interface comes from `ui` when given (its draw list agrees
  // with its hit test), else from the world directly. Call present() to show it.
  void draw(World& world, int w, int h, const UiSystem* ui = nullptr);
  // Copies the drawn frame to the window's back buffer (the caller swaps).
  void present();
  // Draw calls issued by the last draw().
  int draw_calls() const { return draw_calls_; }
  // The last drawn frame as RGBA rows, top row first; empty before the first draw.
  std::vector<uint8_t> read_pixels(int* w, int* h) const;
  // Writes the last drawn frame as a PNG; false (logged) when there is none or writing fails.
  bool screenshot(const std::string& path) const;

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  struct Texture {
    GLuint id = 0;
    int w = 0, h = 0;
  };
  struct TextEntry {
    Texture tex;
    long long used = 0;
  };

  void make_target(int w, int h);
  const GpuMesh* mesh(const std::string& name);
  const Texture* texture(const std::string& name);
  const Texture* text(const FontFile& font, int px, const std::string& s);
  void draw_camera(World& world, Camera& cam, int w, int h);
  void draw_particles(const Mat4& view_proj, const Camera& cam);
  void draw_ui(World& world, int w, int h, const UiSystem* ui);
  void draw_ui_quad(const Rect& r, const Color& c, const Texture* tex, bool text_rows, int fill_method,
                    float fill_amount, int fill_origin, int w, int h);
  void trim_text_cache();

  bool ok_ = false;
  std::string content_dir_;
  std::string language_;
  GLuint mesh_prog_ = 0, sky_prog_ = 0, ui_prog_ = 0, particle_prog_ = 0;
  GLuint quad_vao_ = 0, quad_vbo_ = 0, empty_vao_ = 0, particle_vbo_ = 0, particle_vao_ = 0;
  GLuint fbo_ = 0, color_rb_ = 0, depth_rb_ = 0;
  int fbo_w_ = 0, fbo_h_ = 0;
  bool drawn_ = false;
  GLuint white_ = 0;
  std::unordered_map<std::string, GpuMesh> meshes_;
  std::unordered_map<std::string, Texture> textures_;
  std::map<std::tuple<std::string, int, int, std::string>, TextEntry> texts_;
  std::unique_ptr<FontCache> fonts_;
  int draw_calls_ = 0;
  long long frame_ = 0;
};

// Writes RGBA rows (top first) as a PNG file; false on failure.
bool write_png(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

}  // namespace sc
