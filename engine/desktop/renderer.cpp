#include "engine/desktop/renderer.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/base/log.h"
#include "engine/desktop/render_common.h"
#include "engine/desktop/shaders.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/environment.h"
#include "engine/gfx/light.h"

namespace sc {

namespace {

const Environment& environment_for(World& world, const Camera& cam) {
  static std::map<std::pair<const Scene*, std::string>, Environment> cache;
  const Scene* scene = cam.object()->scene();
  if (const Environment* o = environment_override(scene)) return *o;
  // A camera kept across loads sits in the kept scene, which has no environment of its own.
  if (!scene || !scene->environment) {
    for (Object* r : world.all_roots())
      if (r->scene() && r->scene()->environment) scene = r->scene();
    if (const Environment* o = environment_override(scene)) return *o;
  }
  auto key = std::make_pair(scene, scene ? scene->name : std::string());
  auto it = cache.find(key);
  if (it == cache.end())
    it = cache.emplace(key, environment_of(scene && scene->environment ? &*scene->environment : nullptr)).first;
  return it->second;
}

// Is this camera-mode canvas drawn by that camera? Without a camera object it draws as an
// overlay; with one whose camera is off (or gone) it is hidden.
enum class CanvasPass { overlay, camera, hidden };
CanvasPass canvas_pass(const Canvas* c) {
  if (c->render_mode != Canvas::kCamera || c->camera.is_null()) return CanvasPass::overlay;
  Object* o = c->camera.get();
  if (!o) return CanvasPass::hidden;
  Camera* cam = o->get_component<Camera>();
  return cam && cam->running() ? CanvasPass::camera : CanvasPass::hidden;
}

// Software rasterisers offer multisampling, but at several times the cost of a frame.
bool software_renderer() {
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!r) return true;
  for (const char* name : {"llvmpipe", "softpipe", "SWR", "Software"})
    if (std::strstr(r, name)) return true;
  return false;
}

}  // namespace

Renderer::Renderer(std::string content_dir) : content_dir_(std::move(content_dir)) {
  shadow_prog_ = gl::program(shaders::shadow_vs, shaders::shadow_fs, "shadow");
  sky_prog_ = gl::program(shaders::sky_vs, shaders::sky_fs(), "sky");
  // The plain interface program stands for its variants, which are made when first drawn.
  const bool ui_ok = ui_program(0) != 0;
  particle_prog_ = gl::program(shaders::particle_vs, shaders::particle_fs, "particle");
  // The plain lit variant stands for them all: if it builds, the others do.
  if (!mesh_program(shaders::kLit) || !shadow_prog_ || !sky_prog_ || !ui_ok || !particle_prog_) return;
  auto s = [&](const char* n) { return glGetUniformLocation(sky_prog_, n); };
  su_ = {s("u_inv_view_proj"), s("u_eye"), s("u_sky_top"), s("u_sky_horizon"), s("u_fog_color"), s("u_fog_range"),
         s("u_sun_dir"), s("u_sun_glow")};
  auto p = [&](const char* n) { return glGetUniformLocation(particle_prog_, n); };
  pu_ = {p("u_view_proj"), p("u_right"), p("u_up"), p("u_size"), p("u_color"), p("u_end_color"), p("u_soft"), p("u_streak")};
  shadow_view_proj_ = glGetUniformLocation(shadow_prog_, "u_view_proj");

  const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  glGenVertexArrays(1, &quad_vao_);
  glGenBuffers(1, &quad_vbo_);
  glBindVertexArray(quad_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenVertexArrays(1, &empty_vao_);

  // Particles: the quad's corners, then per particle its position and age and a turn.
  glGenVertexArrays(1, &particle_vao_);
  glGenBuffers(1, &particle_vbo_);
  glBindVertexArray(particle_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  glGenBuffers(1, &instance_vbo_);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  GLint max_samples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  max_samples_ = std::max(1, static_cast<int>(max_samples));
  default_samples_ = software_renderer() ? 1 : std::min(4, max_samples_);
  if (const char* env = std::getenv("STUNTCAB_MSAA")) default_samples_ = std::max(1, std::atoi(env));
  set_samples(default_samples_);

  fonts_ = std::make_unique<FontCache>();
  ok_ = true;
}

Renderer::~Renderer() {
  auto free_mesh = [](GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  };
  for (auto& [_, m] : meshes_) free_mesh(m);
  for (auto& m : coarse_meshes_) free_mesh(*m);
  for (auto* cache : {&textures_, &linear_textures_})
    for (auto& [_, t] : *cache) glDeleteTextures(1, &t.id);
  for (auto& [_, t] : texts_) glDeleteTextures(1, &t.tex.id);
  for (auto& [_, b] : bitmaps_) glDeleteTextures(1, &b.tex.id);
  glDeleteTextures(1, &white_);
  glDeleteVertexArrays(1, &quad_vao_);
  glDeleteVertexArrays(1, &empty_vao_);
  glDeleteVertexArrays(1, &particle_vao_);
  glDeleteBuffers(1, &quad_vbo_);
  glDeleteBuffers(1, &particle_vbo_);
  glDeleteBuffers(1, &instance_vbo_);
  for (GLuint f : {fbo_, resolve_fbo_, shadow_fbo_})
    if (f) glDeleteFramebuffers(1, &f);
  for (GLuint r : {color_rb_, depth_rb_, resolve_rb_})
    if (r) glDeleteRenderbuffers(1, &r);
  if (shadow_tex_) glDeleteTextures(1, &shadow_tex_);
  for (auto& [_, p] : mesh_programs_)
    if (p.id) glDeleteProgram(p.id);
  for (GLuint p : {shadow_prog_, sky_prog_, particle_prog_, ui_progs_[0], ui_progs_[1], ui_progs_[2], ui_progs_[3]})
    if (p) glDeleteProgram(p);
}

GLuint Renderer::ui_program(int variant) {
  if (ui_progs_[variant] || ui_failed_[variant]) return ui_progs_[variant];
  GLuint p = gl::program(shaders::ui_vs, shaders::ui_fs(variant).c_str(), "interface (variant " + std::to_string(variant) + ")");
  ui_failed_[variant] = p == 0;
  ui_progs_[variant] = p;
  auto u = [&](const char* n) { return glGetUniformLocation(p, n); };
  ui_uniforms_[variant] = {u("u_rect"),        u("u_screen"),      u("u_uv"),  u("u_color"), u("u_fill_method"),
                           u("u_fill_amount"), u("u_fill_origin"), u("u_tex"), u("u_angle"), u("u_border_px"),
                           u("u_border_uv"),   u("u_size_px")};
  return p;
}

void Renderer::set_samples(int samples) { samples_ = std::clamp(samples, 1, max_samples_); }

void Renderer::set_shadow_size(int texels) { shadow_size_ = std::clamp(texels, 128, 8192); }

size_t Renderer::target_bytes() const {
  size_t px = size_t(fbo_w_) * fbo_h_;
  // Colour and (once a camera has drawn) depth-stencil, 4 bytes each a sample.
  size_t frame = px * (depth_ready_ ? 8 : 4) * std::max(1, fbo_samples_);
  if (resolve_fbo_) frame += px * 4;
  size_t shadow = shadow_fbo_ ? size_t(shadow_made_size_) * shadow_made_size_ * 4 : 0;
  return frame + shadow;
}

void Renderer::make_target(int w, int h) {
  // Above about 2560 x 1440 four samples of colour and depth would cost a quarter of a gigabyte:
  // two do there.
  const int samples = size_t(w) * h > 3'700'000 ? std::min(samples_, 2) : samples_;
  if (fbo_ && w == fbo_w_ && h == fbo_h_ && samples == fbo_samples_) return;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_rb_);
    glGenRenderbuffers(1, &depth_rb_);
  }
  const int n = samples > 1 ? samples : 0;
  glBindRenderbuffer(GL_RENDERBUFFER, color_rb_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_rb_);
  fbo_w_ = w;
  fbo_h_ = h;
  fbo_samples_ = samples;
  if (depth_ready_) {
    depth_ready_ = false;
    ensure_depth();
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) log::error("frame buffer incomplete");
  if (n) {
    // The resolved picture: colour only, kept for presenting and reading back.
    if (!resolve_fbo_) {
      glGenFramebuffers(1, &resolve_fbo_);
      glGenRenderbuffers(1, &resolve_rb_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, resolve_rb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolve_rb_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) log::error("resolve buffer incomplete");
  } else if (resolve_fbo_) {
    glDeleteFramebuffers(1, &resolve_fbo_);
    glDeleteRenderbuffers(1, &resolve_rb_);
    resolve_fbo_ = resolve_rb_ = 0;
  }
}

void Renderer::ensure_depth() {
  if (depth_ready_) return;
  glBindRenderbuffer(GL_RENDERBUFFER, depth_rb_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, fbo_samples_ > 1 ? fbo_samples_ : 0, GL_DEPTH24_STENCIL8, fbo_w_,
                                   fbo_h_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_rb_);
  depth_ready_ = true;
}

void Renderer::draw(World& world, int w, int h, const UiSystem* ui) {
  if (!ok_ || w <= 0 || h <= 0) return;
  ++frame_;
  draw_calls_ = 0;
  instances_drawn_ = 0;
  time_ = world.time();
  make_target(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  // Cleared by the first camera after its shadow map is drawn, with its depth: a clear of its
  // own before the shadow pass would be a whole pass over the frame more for a software
  // rasteriser (it draws the frame in pieces at each change of target).
  clear_pending_ = true;

  interp_.update(world);
  ui_items_ = ui ? ui->collect_draw_list(w, h) : collect_draw_list(world, Vec2(w, h));
  std::vector<const UiDrawItem*> overlay, mine;
  for (const UiDrawItem& it : ui_items_)
    if (canvas_pass(it.canvas) == CanvasPass::overlay) overlay.push_back(&it);

  // A full-window opaque picture (a menu's background) hides the cameras and everything drawn
  // before it: they are not drawn at all.
  const int cover = covering_item(overlay, w, h);
  if (cover >= 0) overlay.erase(overlay.begin(), overlay.begin() + cover);
  for (Camera* cam : active_cameras()) {
    if (cover >= 0) break;
    draw_camera(world, *cam, w, h);
    // The canvases this camera draws go over its own 3D, still in screen space.
    mine.clear();
    for (const UiDrawItem& it : ui_items_)
      if (canvas_pass(it.canvas) == CanvasPass::camera && it.canvas->camera.get() == cam->object()) mine.push_back(&it);
    if (!mine.empty()) draw_ui_items(mine, w, h);
  }
  if (clear_pending_) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    clear_pending_ = false;
  }
  draw_ui_items(overlay, w, h);
  if (!panel_title_.empty()) draw_panel(w, h);
  glBindVertexArray(0);
  if (resolve_fbo_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  drawn_ = true;
  if (frame_ % 120 == 0) trim_text_cache();
}

Renderer::Lighting Renderer::lighting_for(const Environment& env) const {
  Lighting l;
  // The scene's sun, unless a running directional light stands in for it.
  l.sun_dir = glm::normalize(env.sun_direction);
  l.sun_color = linear(env.sun_color);
  for (Light* light : active_lights())
    if (light->type == LightType::directional) {
      l.sun_dir = light->transform().forward();
      l.sun_color = linear(light->color) * light->intensity;
      break;
    }
  // The disc and glow in the sky follow the sun's colour, dimmer when it is low or weak.
  l.sun_glow = glm::min(l.sun_color, Vec3(1.5f));
  l.sky_top = linear(env.sky_top);
  l.sky_horizon = linear(env.sky_horizon);
  l.fog_color = linear(env.fog_color);
  const Vec3 ambient = linear(env.ambient);
  // Light from the sky above and, dimmer and warmer, bounced off the ground below.
  l.sky_ambient = glm::mix(ambient, l.sky_top, 0.25f);
  l.ground_ambient = ambient * Vec3(0.62f, 0.58f, 0.52f);
  l.fog_start = env.fog_start;
  l.fog_end = env.fog_end;
  l.exposure = env.exposure;
  return l;
}

void Renderer::draw_camera(World& world, Camera& cam, int w, int h) {
  const Environment& env = environment_for(world, cam);
  const Lighting lit = lighting_for(env);
  const float aspect = float(w) / float(h);
  const Mat4 cam_pose = interp_.carried(cam.object(), pose_of(cam.transform()));
  const Mat4 proj = cam.projection(aspect);
  const Mat4 view_proj = proj * view_of(cam_pose);
  const Vec3 cam_pos = Vec3(cam_pose[3]);
  const Frustum view = Frustum::of(view_proj);

  ensure_depth();
  collect_drawables(cam_pos, float(h) / (2 * std::tan(glm::radians(cam.fov) * 0.5f)));
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  ++pass_.id;
  pass_.view_proj = view_proj;
  pass_.cam_pos = cam_pos;
  pass_.lit = lit;
  pass_.shadow_mat = Mat4(1.0f);
  pass_.shadowed = false;
  pass_.fogged = lit.fog_end > lit.fog_start;
  if (shadows_) {
    pass_.shadow_mat = shadow_pass(cam, cam_pose, aspect, lit.sun_dir);
    pass_.shadowed = shadows_ && !casters_.runs.empty();
  }
  gather_lights(cam_pos);
  fill_batch(opaque_, view, false, false);
  fill_batch(transparent_, view, false, true);

  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT | (clear_pending_ ? GL_COLOR_BUFFER_BIT : 0));
  clear_pending_ = false;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The z flip of the view mirrors the winding: faces counter-clockwise from outside reach the
  // screen clockwise.
  glFrontFace(GL_CW);
  draw_batch(opaque_, false);
  // The sky after the opaque meshes: only the pixels they left open are shaded.
  if (!cam.clear_depth_only) draw_sky(view_proj, cam_pos, lit);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  draw_batch(transparent_, false);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  draw_particles(view_proj, cam_pose, view);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);
}

void Renderer::present() {
  if (!drawn_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, shown_fbo());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, fbo_w_, fbo_h_, 0, 0, fbo_w_, fbo_h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<uint8_t> Renderer::read_pixels(int* w, int* h) const {
  *w = *h = 0;
  if (!drawn_) return {};
  std::vector<uint8_t> px(size_t(fbo_w_) * fbo_h_ * 4), out(px.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, shown_fbo());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, fbo_w_, fbo_h_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL reads bottom row first.
  const size_t row = size_t(fbo_w_) * 4;
  for (int y = 0; y < fbo_h_; ++y) std::copy_n(&px[(fbo_h_ - 1 - y) * row], row, &out[y * row]);
  *w = fbo_w_;
  *h = fbo_h_;
  return out;
}

bool Renderer::screenshot(const std::string& path) const {
  int w = 0, h = 0;
  std::vector<uint8_t> px = read_pixels(&w, &h);
  if (px.empty()) {
    log::warn("screenshot " + path + ": nothing drawn yet");
    return false;
  }
  // Alpha left by blending is not part of the picture.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return write_png(path, w, h, px);
}

bool write_png(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  std::error_code ec;
  auto dir = std::filesystem::path(path).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    log::error("cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace sc
