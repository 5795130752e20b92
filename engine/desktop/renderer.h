#pragma once
// The OpenGL 3.3 renderer: every active camera of the world in depth order (a sun shadow map
// fitted to what the camera sees nearby, meshes with their materials under the sun and a
// sky/ground ambient, the sky behind them, fog, particles, then the canvases that camera draws),
// then the overlay canvases. It draws into its own framebuffer (multisampled where the driver
// offers it cheaply), shown with one blit, so the last frame can be read back at any time.
//
// Meshes go out instanced: one draw call per run of renderers sharing a mesh, a texture and the
// lit/unlit switch, whatever their transforms and colours, so a level of thousands of boxes costs
// a handful of calls. What lies outside the view (or, for the shadow map, outside the sun's box)
// is not drawn; far renderers switch to their simpler mesh or are left out (MeshRenderer's level
// of detail).
//
// The pieces: renderer.cpp (the frame, targets, read-back), render_scene.cpp (meshes, shadows,
// lights, particles), render_ui.cpp (the interface), render_assets.cpp (meshes, pictures and
// text on the GPU), shaders.cpp (the programs).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/desktop/frustum.h"
#include "engine/desktop/gl.h"
#include "engine/desktop/interpolation.h"
#include "engine/desktop/text.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/ui/ui.h"

namespace sc {

class Camera;
struct Environment;
struct ModelData;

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
  // Mesh instances drawn by the last draw() (after culling), all cameras and the shadow map.
  int instances_drawn() const { return instances_drawn_; }
  // Sun shadows on or off (on by default); off also skips the shadow pass.
  void set_shadows(bool on) { shadows_ = on; }
  bool shadows() const { return shadows_; }
  // Metres from the camera that shadows reach; the shadow map covers that much of the view.
  void set_shadow_distance(float metres) { shadow_distance_ = metres; }
  // Side of the square shadow map in texels (made again at the next draw when it changes).
  void set_shadow_size(int texels);
  int shadow_size() const { return shadow_size_; }
  // Samples per pixel of the frame (1: no multisampling); capped at what the driver offers.
  void set_samples(int samples);
  int samples() const { return samples_; }
  // The sample count chosen at start: 4 on drivers that draw on a GPU, 1 on software renderers,
  // where multisampling costs more than the frame has to spare. STUNTCAB_MSAA overrides it.
  int default_samples() const { return default_samples_; }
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
  // Bytes of GPU memory the renderer's own targets take (frame, multisample and shadow buffers).
  size_t target_bytes() const;

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    Vec3 center{0};  // bounding sphere in the mesh's own space
    float radius = 0;
    bool closed = false;  // faces turned away need not be drawn (MeshData::closed)
    // A built-in round shape's coarser levels of detail (null for other meshes).
    const GpuMesh* coarser[kBuiltinDetailLevels - 1] = {};
  };
  struct Texture {
    GLuint id = 0;
    int w = 0, h = 0;
    bool opaque = false;  // every pixel's alpha is full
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
    float emissive[4];  // w: the material's glow
    float uv_st[4];
    float params[4];    // x: specular strength
  };
  // Consecutive instances drawn with one call.
  struct Run {
    const GpuMesh* mesh;
    GLuint texture;
    int variant;  // the mesh program's variant (shaders.h)
    size_t first, count;
    bool cull;  // faces turned away from the eye are skipped
  };
  struct Batch {
    std::vector<Instance> instances;
    std::vector<Run> runs;
  };
  // A renderer as this frame sees it: its mesh after the level of detail, where it is drawn and
  // how large it is in the world.
  struct Drawable {
    const GpuMesh* mesh;
    GLuint tex;
    Vec3 center;
    float radius;
    float dist;
    bool cast;
    bool see_through;
    bool receives_shadows;
    bool mirrored;  // its transform turns the mesh inside out (a negative scale)
    int kind;  // the variant bits that belong to the material: lit, unlit or water, textured
    Instance inst;
  };
  struct MeshUniforms {
    GLint view_proj, shadow_mat, shadow_texel, sun_dir, sun_color, sun_glow, sky_ambient, ground_ambient,
        sky_top, sky_horizon, fog_color, fog_range, cam_pos, exposure, time, tex, shadow_tex, light_pos, light_color,
        light_dir;
  };
  struct MeshProgram {
    GLuint id = 0;
    MeshUniforms u{};
    long long pass = -1;  // the camera pass its uniforms were last set for
  };
  struct SkyUniforms {
    GLint inv_view_proj, eye, sky_top, sky_horizon, fog_color, fog_range, sun_dir, sun_glow;
  };
  struct UiUniforms {
    GLint rect, screen, uv, color, fill_method, fill_amount, fill_origin, tex, angle, border_px, border_uv, size_px;
  };
  struct ParticleUniforms {
    GLint view_proj, right, up, size, color, end_color, soft, streak;
  };
  // The sun and sky of one camera's pass, in the shaders' colour spaces.
  struct Lighting {
    Vec3 sun_dir, sun_color, sun_glow, sky_top, sky_horizon, fog_color, sky_ambient, ground_ambient;
    float fog_start, fog_end, exposure;
  };
  // What every mesh program of one camera's pass is given.
  struct Pass {
    long long id = 0;
    Mat4 view_proj{1.0f}, shadow_mat{1.0f};
    Vec3 cam_pos{0};
    Lighting lit{};
    bool shadowed = false;
    Vec3 shadow_center{0};  // the middle of the shadow map's area, and how far from it shadows fall
    float shadow_reach = 0;
    bool fogged = false;
    int lights = 0;
    float light_pos[16] = {}, light_color[16] = {}, light_dir[12] = {}, light_range[4] = {};
  };

  // renderer.cpp
  void make_target(int w, int h);
  // The frame's depth buffer, made the first time a camera draws (a menu under a full-window
  // picture never needs one).
  void ensure_depth();
  void draw_camera(World& world, Camera& cam, int w, int h);
  Lighting lighting_for(const Environment& env) const;
  // render_assets.cpp
  const GpuMesh* mesh(const std::string& name);
  // The level of detail of a mesh to draw at that radius in pixels on the screen.
  const GpuMesh* mesh_for_size(const GpuMesh* m, float radius_px) const;
  void upload_mesh(GpuMesh& g, const ModelData& model);
  // A picture by name; `linear` ones (for 3D surfaces) are stored as sRGB so they sample as
  // linear colour, interface pictures as they are.
  const Texture* texture(const std::string& name, bool linear = false);
  const Texture* bitmap_texture(const std::shared_ptr<const Bitmap>& bitmap);
  const Texture* text(const FontFile& font, int px, const std::string& s, int line_align = 0);
  void trim_text_cache();
  // render_scene.cpp
  // `px_per_metre`: pixels on the screen a metre across covers one metre from the camera.
  void collect_drawables(const Vec3& cam_pos, float px_per_metre);
  void fill_batch(Batch& b, const Frustum& view, bool casters_only, bool see_through);
  void upload(const Batch& b);
  void draw_batch(const Batch& b, bool depth_only);
  Mat4 shadow_pass(const Camera& cam, const Mat4& cam_pose, float aspect, const Vec3& sun_dir);
  void make_shadow_target();
  void gather_lights(const Vec3& cam_pos);
  // Does the reach of one of the pass's lights touch that sphere?
  bool lit_by_lights(const Vec3& center, float radius) const;
  MeshProgram* mesh_program(int variant);
  void use_mesh_program(int variant);
  void draw_sky(const Mat4& view_proj, const Vec3& cam_pos, const Lighting& lit);
  void draw_particles(const Mat4& view_proj, const Mat4& cam_pose, const Frustum& view);
  // render_ui.cpp
  GLuint ui_program(int variant);  // 0 when it does not build (logged once)
  // The index of the last overlay item that hides the whole window (nothing under it shows), or
  // -1 when there is none.
  int covering_item(const std::vector<const UiDrawItem*>& items, int w, int h);
  void begin_ui(int w, int h);
  void draw_ui_items(const std::vector<const UiDrawItem*>& items, int w, int h);
  // `uv`, when given, is the texture's part shown: the coordinates at the rectangle's top-left
  // corner (min) and bottom-right corner (max).
  void draw_ui_quad(const Rect& r, const Color& c, const Texture* tex, bool text_rows, int fill_method,
                    float fill_amount, int fill_origin, int w, int h, float angle = 0, const float* border_px = nullptr,
                    const Rect* uv = nullptr);
  void draw_text(const std::string& s, float px, Vec2 center, const Color& c, int w, int h);
  void draw_frame(const Rect& r, float thickness, const Color& c, int w, int h);
  void draw_panel(int w, int h);

  bool ok_ = false;
  std::string content_dir_;
  GLuint shadow_prog_ = 0, sky_prog_ = 0, particle_prog_ = 0;
  GLuint ui_progs_[4] = {};  // by interface variant (shaders.h), made when first needed
  bool ui_failed_[4] = {};
  UiUniforms ui_uniforms_[4]{};
  int ui_variant_ = -1;      // the variant in use while drawing the interface
  std::map<int, MeshProgram> mesh_programs_;
  Pass pass_;
  SkyUniforms su_{};
  UiUniforms uu_{};  // the variant in use's
  ParticleUniforms pu_{};
  GLint shadow_view_proj_ = -1;
  GLuint instance_vbo_ = 0;
  size_t instance_capacity_ = 0;
  GLuint shadow_fbo_ = 0, shadow_tex_ = 0;
  int shadow_size_ = 1024, shadow_made_size_ = 0;
  bool shadows_ = true;
  float shadow_distance_ = 50;
  float shadow_texel_metres_ = 0.05f;
  int samples_ = 1, default_samples_ = 1, max_samples_ = 1;
  std::vector<Drawable> drawables_;
  Batch opaque_, transparent_, casters_;
  PoseInterpolator interp_;
  std::vector<UiDrawItem> ui_items_;
  const Object* focus_ = nullptr;
  std::string panel_title_, panel_detail_;
  GLuint quad_vao_ = 0, quad_vbo_ = 0, empty_vao_ = 0, particle_vbo_ = 0, particle_vao_ = 0;
  // The frame: drawn into fbo_ (multisampled when samples_ > 1), resolved into resolve_fbo_ when
  // it is, so the single-sample picture is always in `shown_fbo()`.
  GLuint fbo_ = 0, color_rb_ = 0, depth_rb_ = 0;
  GLuint resolve_fbo_ = 0, resolve_rb_ = 0;
  int fbo_w_ = 0, fbo_h_ = 0, fbo_samples_ = 0;
  bool depth_ready_ = false;
  bool clear_pending_ = false;  // the frame's colour and depth are still to be cleared
  GLuint shown_fbo() const { return resolve_fbo_ ? resolve_fbo_ : fbo_; }
  bool drawn_ = false;
  GLuint white_ = 0;
  std::unordered_map<std::string, GpuMesh> meshes_;
  std::vector<std::unique_ptr<GpuMesh>> coarse_meshes_;  // the levels GpuMesh::coarser points to
  std::unordered_map<std::string, Texture> textures_, linear_textures_;
  std::unordered_map<const Bitmap*, BitmapEntry> bitmaps_;
  std::map<std::tuple<std::string, int, int, std::string, int>, TextEntry> texts_;
  std::unique_ptr<FontCache> fonts_;
  int draw_calls_ = 0;
  int instances_drawn_ = 0;
  long long frame_ = 0;
  double time_ = 0;  // seconds of unscaled time drawn, for the water's waves
};

// Writes RGBA rows (top first) as a PNG file; false on failure.
bool write_png(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

}  // namespace sc
