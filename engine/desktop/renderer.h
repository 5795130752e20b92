#pragma once
// The OpenGL 3.3 renderer: every active camera of the world in depth order (a sun shadow map
// fitted to what the camera sees nearby, sky, meshes with their materials under the sun and a
// sky/ground ambient, fog, particles, then the canvases that camera draws), then the overlay
// canvases. It draws into its own framebuffer, shown with one blit, so the last frame can be read
// back at any time.
//
// Meshes go out instanced: one draw call per run of renderers sharing a mesh, a texture and the
// lit/unlit switch, whatever their transforms and colours, so a level of thousands of boxes costs
// a handful of calls. Lighting is done on linear colours and written back gamma-encoded.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/desktop/gl.h"
#include "engine/desktop/interpolation.h"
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

  // Draws a frame of w x h pixels; the interface comes from `ui` when given (its draw list agrees
  // with its hit test), else from the world directly. Call present() to show it.
  void draw(World& world, int w, int h, const UiSystem* ui = nullptr);
  // Copies the drawn frame to the window's back buffer (the caller swaps).
  void present();
  // Draw calls issued by the last draw().
  int draw_calls() const { return draw_calls_; }
  // Sun shadows on or off (on by default); off also skips the shadow pass.
  void set_shadows(bool on) { shadows_ = on; }
  bool shadows() const { return shadows_; }
  // Metres from the camera that shadows reach; the shadow map covers that much of the view.
  void set_shadow_distance(float metres) { shadow_distance_ = metres; }
  // The interface object drawn with the keyboard focus frame (null: none).
  void set_focus(const Object* obj) { focus_ = obj; }
  // A full-window panel over everything (a video playing): its title and the smaller line under
  // it; an empty title shows none.
  void set_screen_panel(std::string title, std::string detail) {
    panel_title_ = std::move(title);
    panel_detail_ = std::move(detail);
  }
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
  // A picture made at run time; its texture goes when the last picture of it has gone.
  struct BitmapEntry {
    std::weak_ptr<const Bitmap> source;
    Texture tex;
  };

  // Per-instance values, as the mesh shader reads them.
  struct Instance {
    float model[16];
    float color[4];
    float emissive[4];  // w: 1 for unlit
    float uv_st[4];
  };
  // Consecutive instances drawn with one call.
  struct Run {
    const GpuMesh* mesh;
    GLuint texture;
    size_t first, count;
  };
  struct Batch {
    std::vector<Instance> instances;
    std::vector<Run> runs;
  };
  struct MeshUniforms {
    GLint view_proj, shadow_mat, shadows, shadow_texel, sun_dir, sun_color, sky_ambient, ground_ambient,
        fog_color, fog_range, cam_pos, tex, shadow_tex;
  };
  struct UiUniforms {
    GLint rect, screen, uv, color, fill_method, fill_amount, fill_origin, tex, angle;
  };

  void make_target(int w, int h);
  void make_shadow_target();
  const GpuMesh* mesh(const std::string& name);
  const Texture* texture(const std::string& name);
  const Texture* bitmap_texture(const std::shared_ptr<const Bitmap>& bitmap);
  const Texture* text(const FontFile& font, int px, const std::string& s, int line_align = 0);
  void gather_meshes(const Vec3& cam_pos);
  void upload(const Batch& b);
  void draw_batch(const Batch& b, bool depth_only);
  Mat4 shadow_pass(const Camera& cam, const Mat4& cam_pose, float aspect, const Vec3& sun_dir);
  void draw_camera(World& world, Camera& cam, int w, int h);
  void draw_particles(const Mat4& view_proj, const Mat4& cam_pose);
  void begin_ui(int w, int h);
  void draw_ui_items(const std::vector<const UiDrawItem*>& items, int w, int h);
  // `uv`, when given, is the texture's part shown: the coordinates at the rectangle's top-left
  // corner (min) and bottom-right corner (max).
  void draw_ui_quad(const Rect& r, const Color& c, const Texture* tex, bool text_rows, int fill_method,
                    float fill_amount, int fill_origin, int w, int h, float angle = 0, const Rect* uv = nullptr);
  void draw_text(const std::string& s, float px, Vec2 center, const Color& c, int w, int h);
  void draw_frame(const Rect& r, float thickness, const Color& c, int w, int h);
  void draw_panel(int w, int h);
  void trim_text_cache();

  bool ok_ = false;
  std::string content_dir_;
  GLuint mesh_prog_ = 0, shadow_prog_ = 0, sky_prog_ = 0, ui_prog_ = 0, particle_prog_ = 0;
  MeshUniforms mu_{};
  UiUniforms uu_{};
  GLint shadow_view_proj_ = -1;
  GLuint instance_vbo_ = 0;
  size_t instance_capacity_ = 0;
  GLuint shadow_fbo_ = 0, shadow_tex_ = 0;
  int shadow_size_ = 2048;
  bool shadows_ = true;
  float shadow_distance_ = 70;
  float shadow_texel_metres_ = 0.05f;
  Batch opaque_, transparent_, casters_;
  PoseInterpolator interp_;
  std::vector<UiDrawItem> ui_items_;
  const Object* focus_ = nullptr;
  std::string panel_title_, panel_detail_;
  GLuint quad_vao_ = 0, quad_vbo_ = 0, empty_vao_ = 0, particle_vbo_ = 0, particle_vao_ = 0;
  GLuint fbo_ = 0, color_rb_ = 0, depth_rb_ = 0;
  int fbo_w_ = 0, fbo_h_ = 0;
  bool drawn_ = false;
  GLuint white_ = 0;
  std::unordered_map<std::string, GpuMesh> meshes_;
  std::unordered_map<std::string, Texture> textures_;
  std::unordered_map<const Bitmap*, BitmapEntry> bitmaps_;
  std::map<std::tuple<std::string, int, int, std::string, int>, TextEntry> texts_;
  std::unique_ptr<FontCache> fonts_;
  int draw_calls_ = 0;
  long long frame_ = 0;
};

// Writes RGBA rows (top first) as a PNG file; false on failure.
bool write_png(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

}  // namespace sc
