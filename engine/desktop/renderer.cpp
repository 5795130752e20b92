#include "engine/desktop/renderer.h"

#include <SDL.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include <glm/gtc/type_ptr.hpp>

#include "engine/base/log.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/environment.h"
#include "engine/gfx/light.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particles.h"

namespace sc {

namespace {

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_mat;
uniform vec4 u_uv_st;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  vec4 w = u_model * vec4(a_pos, 1.0);
  v_world = w.xyz;
  v_normal = u_normal_mat * a_normal;
  v_uv = a_uv * u_uv_st.zw + u_uv_st.xy;
  gl_Position = u_view_proj * w;
}
)";

const char* kMeshFs = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_color;
uniform vec3 u_emissive;
uniform int u_unlit;
uniform sampler2D u_tex;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
uniform vec3 u_cam_pos;
out vec4 o_color;
void main() {
  vec4 base = u_color * texture(u_tex, v_uv);
  vec3 rgb = base.rgb;
  if (u_unlit == 0) {
    vec3 n = normalize(v_normal);
    // Both faces are drawn, so a face seen from behind is lit as its front.
    if (!gl_FrontFacing) n = -n;
    float lambert = max(dot(n, -u_sun_dir), 0.0);
    // A little wrap keeps the shadowed sides of the low-poly shapes readable.
    float wrap = max(dot(n, -u_sun_dir) * 0.5 + 0.5, 0.0) * 0.25;
    rgb = base.rgb * (u_ambient + u_sun_color * (lambert + wrap) * 0.6);
  }
  rgb += u_emissive;
  if (u_fog_range.y > u_fog_range.x) {
    float d = distance(v_world, u_cam_pos);
    float f = clamp((u_fog_range.y - d) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
    rgb = mix(u_fog_color, rgb, f);
  }
  o_color = vec4(rgb, base.a);
}
)";

// A full-screen triangle whose pixels look up the view direction for the sky gradient.
const char* kSkyVs = R"(#version 330 core
out vec2 v_ndc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(#version 330 core
in vec2 v_ndc;
uniform mat4 u_inv_view_proj;
uniform vec3 u_top;
uniform vec3 u_horizon;
out vec4 o_color;
void main() {
  vec4 a = u_inv_view_proj * vec4(v_ndc, -1.0, 1.0);
  vec4 b = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float t = pow(clamp(dir.y, 0.0, 1.0), 0.6);
  o_color = vec4(mix(u_horizon, u_top, t), 1.0);
}
)";

// Interface quads in window pixels, with the fill shapes cut in the fragment shader.
const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 a_corner;
uniform vec4 u_rect;
uniform vec2 u_screen;
uniform vec4 u_uv;
out vec2 v_local;
out vec2 v_uv;
void main() {
  vec2 p = u_rect.xy + a_corner * u_rect.zw;
  v_local = a_corner;
  v_uv = mix(u_uv.xy, u_uv.zw, a_corner);
  gl_Position = vec4(p.x / u_screen.x * 2.0 - 1.0, 1.0 - p.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiFs = R"(#version 330 core
in vec2 v_local;
in vec2 v_uv;
uniform vec4 u_color;
uniform sampler2D u_tex;
uniform int u_fill_method;
uniform float u_fill_amount;
uniform int u_fill_origin;
out vec4 o_color;
const float PI = 3.14159265;
void main() {
  float x = v_local.x, y = 1.0 - v_local.y;  // y up inside the rectangle
  if (u_fill_method == 1) {
    if (u_fill_origin == 0 ? x > u_fill_amount : x < 1.0 - u_fill_amount) discard;
  } else if (u_fill_method == 2) {
    if (u_fill_origin == 0 ? y > u_fill_amount : y < 1.0 - u_fill_amount) discard;
  } else if (u_fill_method == 3) {
    // Clockwise from the origin side: 0 bottom, 1 right, 2 top, 3 left.
    float start = u_fill_origin == 0 ? -0.5 * PI : u_fill_origin == 1 ? 0.0 : u_fill_origin == 2 ? 0.5 * PI : PI;
    float a = mod(start - atan(y - 0.5, x - 0.5), 2.0 * PI);
    if (a > u_fill_amount * 2.0 * PI) discard;
  }
  o_color = u_color * texture(u_tex, v_uv);
}
)";

// Particles: camera-facing discs, one instanced draw per emitter, fading out with age.
const char* kParticleVs = R"(#version 330 core
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_particle;  // world position, age as a fraction of the lifetime
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
uniform float u_size;
out vec2 v_local;
out float v_age;
void main() {
  vec2 c = a_corner - 0.5;
  vec3 p = a_particle.xyz + (u_right * c.x + u_up * c.y) * u_size;
  v_local = c * 2.0;
  v_age = a_particle.w;
  gl_Position = u_view_proj * vec4(p, 1.0);
}
)";

const char* kParticleFs = R"(#version 330 core
in vec2 v_local;
in float v_age;
uniform vec4 u_color;
out vec4 o_color;
void main() {
  float r = dot(v_local, v_local);
  if (r > 1.0) discard;
  o_color = vec4(u_color.rgb, u_color.a * (1.0 - v_age) * (1.0 - r * r));
}
)";

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

Color mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Our world is left-handed (+z forward); GL's eye space looks down -z. Flipping z between the
// camera's inverse pose and the projection keeps +x on the right of the picture.
Mat4 view_of(const Camera& cam) {
  const Transform& t = cam.transform();
  Mat4 pose = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(pose);
}

const Environment& environment_for(World& world, const Camera& cam) {
  static std::map<std::pair<const Scene*, std::string>, Environment> cache;
  const Scene* scene = cam.object()->scene();
  // A camera kept across loads sits in the kept scene, which has no environment of its own.
  if (!scene || !scene->environment) {
    for (Object* r : world.all_roots())
      if (r->scene() && r->scene()->environment) scene = r->scene();
  }
  auto key = std::make_pair(scene, scene ? scene->name : std::string());
  auto it = cache.find(key);
  if (it == cache.end())
    it = cache.emplace(key, environment_of(scene && scene->environment ? &*scene->environment : nullptr)).first;
  return it->second;
}

}  // namespace

Renderer::Renderer(std::string content_dir) : content_dir_(std::move(content_dir)) {
  mesh_prog_ = gl::program(kMeshVs, kMeshFs, "mesh");
  sky_prog_ = gl::program(kSkyVs, kSkyFs, "sky");
  ui_prog_ = gl::program(kUiVs, kUiFs, "interface");
  particle_prog_ = gl::program(kParticleVs, kParticleFs, "particle");
  if (!mesh_prog_ || !sky_prog_ || !ui_prog_ || !particle_prog_) return;

  const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  glGenVertexArrays(1, &quad_vao_);
  glGenBuffers(1, &quad_vbo_);
  glBindVertexArray(quad_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenVertexArrays(1, &empty_vao_);

  glGenVertexArrays(1, &particle_vao_);
  glGenBuffers(1, &particle_vbo_);
  glBindVertexArray(particle_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  glVertexAttribDivisor(1, 1);
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  fonts_ = std::make_unique<FontCache>();
  ok_ = true;
}

Renderer::~Renderer() {
  for (auto& [_, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [_, t] : textures_) glDeleteTextures(1, &t.id);
  for (auto& [_, t] : texts_) glDeleteTextures(1, &t.tex.id);
  glDeleteTextures(1, &white_);
  glDeleteVertexArrays(1, &quad_vao_);
  glDeleteVertexArrays(1, &empty_vao_);
  glDeleteVertexArrays(1, &particle_vao_);
  glDeleteBuffers(1, &quad_vbo_);
  glDeleteBuffers(1, &particle_vbo_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_rb_) glDeleteRenderbuffers(1, &color_rb_);
  if (depth_rb_) glDeleteRenderbuffers(1, &depth_rb_);
  for (GLuint p : {mesh_prog_, sky_prog_, ui_prog_, particle_prog_})
    if (p) glDeleteProgram(p);
}

void Renderer::make_target(int w, int h) {
  if (fbo_ && w == fbo_w_ && h == fbo_h_) return;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_rb_);
    glGenRenderbuffers(1, &depth_rb_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, color_rb_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_rb_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_rb_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_rb_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) log::error("frame buffer incomplete");
  fbo_w_ = w;
  fbo_h_ = h;
}

const Renderer::GpuMesh* Renderer::mesh(const std::string& name) {
  if (auto it = meshes_.find(name); it != meshes_.end()) return it->second.count ? &it->second : nullptr;
  GpuMesh& g = meshes_[name];
  MeshData d = builtin_mesh(name);
  if (d.indices.empty()) {
    // Model files are not loaded yet: report each once and draw nothing for them.
    log::warn("mesh \"" + name + "\" is not drawn (model files are not supported yet)");
    return nullptr;
  }
  std::vector<float> v;
  v.reserve(d.positions.size() * 8);
  for (size_t i = 0; i < d.positions.size(); ++i) {
    Vec3 n = i < d.normals.size() ? d.normals[i] : Vec3(0, 1, 0);
    Vec2 uv = i < d.uvs.size() ? d.uvs[i] : Vec2(0, 0);
    v.insert(v.end(), {d.positions[i].x, d.positions[i].y, d.positions[i].z, n.x, n.y, n.z, uv.x, uv.y});
  }
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, v.size() * sizeof(float), v.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, d.indices.size() * sizeof(unsigned), d.indices.data(), GL_STATIC_DRAW);
  for (int a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  const GLsizei stride = 8 * sizeof(float);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(d.indices.size());
  return &g;
}

const Renderer::Texture* Renderer::texture(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto it = textures_.find(name); it != textures_.end()) return it->second.id ? &it->second : nullptr;
  Texture& t = textures_[name];
  std::string path = content_dir_ + "/textures/" + name + ".png";
  int n = 0;
  // Rows bottom first, as GL's texture coordinates count from the bottom.
  stbi_set_flip_vertically_on_load(1);
  unsigned char* px = stbi_load(path.c_str(), &t.w, &t.h, &n, 4);
  if (!px) {
    log::warn("texture " + path + " not loaded: " + (stbi_failure_reason() ? stbi_failure_reason() : "?"));
    return nullptr;
  }
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.w, t.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  stbi_image_free(px);
  return &t;
}

const Renderer::Texture* Renderer::text(const FontFile& font, int px, const std::string& s) {
  auto key = std::make_tuple(font.path, font.index, px, s);
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.used = frame_;
    return it->second.tex.id ? &it->second.tex : nullptr;
  }
  TextEntry& e = texts_[key];
  e.used = frame_;
  SDL_Surface* surf = fonts_ ? fonts_->render(font, px, s) : nullptr;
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
}

void Renderer::draw(World& world, int w, int h, const UiSystem* ui) {
  if (!ok_ || w <= 0 || h <= 0) return;
  ++frame_;
  draw_calls_ = 0;
  make_target(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  for (Camera* cam : active_cameras()) draw_camera(world, *cam, w, h);
  draw_ui(world, w, h, ui);
  glBindVertexArray(0);
  drawn_ = true;
  if (frame_ % 120 == 0) trim_text_cache();
}

void Renderer::draw_camera(World& world, Camera& cam, int w, int h) {
  const Environment& env = environment_for(world, cam);
  const Mat4 proj = cam.projection(float(w) / float(h));
  const Mat4 view_proj = proj * view_of(cam);
  const Vec3 cam_pos = cam.transform().position();

  glDepthMask(GL_TRUE);
  if (cam.clear_depth_only) {
    glClear(GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(sky_prog_);
    glUniformMatrix4fv(glGetUniformLocation(sky_prog_, "u_inv_view_proj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(view_proj)));
    glUniform3fv(glGetUniformLocation(sky_prog_, "u_top"), 1, glm::value_ptr(rgb(env.sky_top)));
    glUniform3fv(glGetUniformLocation(sky_prog_, "u_horizon"), 1, glm::value_ptr(rgb(env.sky_horizon)));
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draw_calls_;
  }

  // The scene's sun, unless a running directional light stands in for it.
  Vec3 sun_dir = glm::normalize(env.sun_direction);
  Vec3 sun_color = rgb(env.sun_color);
  for (Light* l : active_lights())
    if (l->type == LightType::directional) {
      sun_dir = l->transform().forward();
      sun_color = rgb(l->color) * l->intensity;
      break;
    }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  // The z flip of the view mirrors the winding: faces counter-clockwise from outside reach the
  // screen clockwise.
  glFrontFace(GL_CW);
  glUseProgram(mesh_prog_);
  auto loc = [&](const char* n) { return glGetUniformLocation(mesh_prog_, n); };
  const GLint l_model = loc("u_model"), l_normal = loc("u_normal_mat"), l_uv = loc("u_uv_st"),
              l_color = loc("u_color"), l_emissive = loc("u_emissive"), l_unlit = loc("u_unlit");
  glUniformMatrix4fv(loc("u_view_proj"), 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniform3fv(loc("u_sun_dir"), 1, glm::value_ptr(sun_dir));
  glUniform3fv(loc("u_sun_color"), 1, glm::value_ptr(sun_color));
  glUniform3fv(loc("u_ambient"), 1, glm::value_ptr(rgb(env.ambient)));
  glUniform3fv(loc("u_fog_color"), 1, glm::value_ptr(rgb(env.fog_color)));
  glUniform2f(loc("u_fog_range"), env.fog_start, env.fog_end);
  glUniform3fv(loc("u_cam_pos"), 1, glm::value_ptr(cam_pos));
  glUniform1i(loc("u_tex"), 0);
  glActiveTexture(GL_TEXTURE0);

  struct Item {
    MeshRenderer* r;
    const GpuMesh* m;
    float dist;
  };
  std::vector<Item> opaque, transparent;
  for (MeshRenderer* r : MeshRenderer::instances()) {
    if (!r->drawn()) continue;
    const GpuMesh* m = mesh(r->mesh);
    if (!m) continue;
    Material* mat = r->material();
    float d = glm::distance(r->transform().position(), cam_pos);
    bool see_through = mat->transparent || r->draw_color().a < 0.999f;
    (see_through ? transparent : opaque).push_back({r, m, d});
  }
  // Far to near for blending; opaque ones by mesh so buffers switch less.
  std::sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) { return a.dist > b.dist; });
  std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) { return a.m < b.m; });

  auto draw_items = [&](const std::vector<Item>& items) {
    const GpuMesh* bound = nullptr;
    for (const Item& it : items) {
      const Material* mat = it.r->material();
      const Mat4& model = it.r->transform().world_matrix();
      glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
      glUniformMatrix4fv(l_model, 1, GL_FALSE, glm::value_ptr(model));
      glUniformMatrix3fv(l_normal, 1, GL_FALSE, glm::value_ptr(normal));
      glUniform4f(l_uv, mat->texture_offset.x, mat->texture_offset.y, mat->texture_scale.x, mat->texture_scale.y);
      Color c = it.r->draw_color();
      glUniform4f(l_color, c.r, c.g, c.b, c.a);
      glUniform3f(l_emissive, mat->emissive.r, mat->emissive.g, mat->emissive.b);
      glUniform1i(l_unlit, mat->unlit ? 1 : 0);
      const Texture* t = texture(mat->texture);
      glBindTexture(GL_TEXTURE_2D, t ? t->id : white_);
      if (bound != it.m) {
        glBindVertexArray(it.m->vao);
        bound = it.m;
      }
      glDrawElements(GL_TRIANGLES, it.m->count, GL_UNSIGNED_INT, nullptr);
      ++draw_calls_;
    }
  };
  glDisable(GL_BLEND);
  draw_items(opaque);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  draw_items(transparent);
  draw_particles(view_proj, cam);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
}

void Renderer::draw_particles(const Mat4& view_proj, const Camera& cam) {
  // Blending and depth writes off are already set by the transparent pass.
  const Vec3 right = cam.transform().right(), up = cam.transform().up();
  bool bound = false;
  std::vector<float> data;
  for (ParticleEmitter* e : ParticleEmitter::instances()) {
    if (!e->object()->active_in_hierarchy() || e->particles().empty()) continue;
    if (!bound) {
      glUseProgram(particle_prog_);
      glUniformMatrix4fv(glGetUniformLocation(particle_prog_, "u_view_proj"), 1, GL_FALSE, glm::value_ptr(view_proj));
      glUniform3fv(glGetUniformLocation(particle_prog_, "u_right"), 1, glm::value_ptr(right));
      glUniform3fv(glGetUniformLocation(particle_prog_, "u_up"), 1, glm::value_ptr(up));
      glBindVertexArray(particle_vao_);
      bound = true;
    }
    data.clear();
    for (const Particle& p : e->particles())
      data.insert(data.end(), {p.position.x, p.position.y, p.position.z,
                               p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f});
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float), data.data(), GL_STREAM_DRAW);
    glUniform1f(glGetUniformLocation(particle_prog_, "u_size"), e->size);
    glUniform4f(glGetUniformLocation(particle_prog_, "u_color"), e->color.r, e->color.g, e->color.b, e->color.a);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(e->particles().size()));
    ++draw_calls_;
  }
  if (bound) glUseProgram(mesh_prog_);
}

void Renderer::draw_ui_quad(const Rect& r, const Color& c, const Texture* tex, bool text_rows, int fill_method,
                            float fill_amount, int fill_origin, int w, int h) {
  if (r.width() <= 0 || r.height() <= 0 || c.a <= 0) return;
  if (fill_method != Image::kSimple && fill_amount <= 0) return;
  glUniform4f(glGetUniformLocation(ui_prog_, "u_rect"), r.min.x, r.min.y, r.width(), r.height());
  glUniform2f(glGetUniformLocation(ui_prog_, "u_screen"), float(w), float(h));
  // Pictures are stored bottom row first, text top row first.
  if (text_rows)
    glUniform4f(glGetUniformLocation(ui_prog_, "u_uv"), 0, 0, 1, 1);
  else
    glUniform4f(glGetUniformLocation(ui_prog_, "u_uv"), 0, 1, 1, 0);
  glUniform4f(glGetUniformLocation(ui_prog_, "u_color"), c.r, c.g, c.b, c.a);
  glUniform1i(glGetUniformLocation(ui_prog_, "u_fill_method"), fill_method);
  glUniform1f(glGetUniformLocation(ui_prog_, "u_fill_amount"), fill_amount);
  glUniform1i(glGetUniformLocation(ui_prog_, "u_fill_origin"), fill_origin);
  glBindTexture(GL_TEXTURE_2D, tex ? tex->id : white_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++draw_calls_;
}

void Renderer::draw_ui(World& world, int w, int h, const UiSystem* ui) {
  std::vector<UiDrawItem> items = ui ? ui->collect_draw_list(w, h) : collect_draw_list(world, Vec2(w, h));
  if (items.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(ui_prog_);
  glUniform1i(glGetUniformLocation(ui_prog_, "u_tex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(quad_vao_);

  for (const UiDrawItem& item : items) {
    if (const Image* img = item.image) {
      Color c = img->color;
      if (item.button) c = mul(c, item.button->current_color());
      const Texture* t = texture(img->sprite);
      Rect r = item.rect_window_px;
      if (t && img->preserve_aspect && t->w > 0 && t->h > 0) {
        // Fit inside, centred.
        float s = std::min(r.width() / t->w, r.height() / t->h);
        Vec2 size(t->w * s, t->h * s), mid = r.center();
        r = Rect{mid - size * 0.5f, mid + size * 0.5f};
      }
      draw_ui_quad(r, c, t, false, img->fill_method, img->fill_amount(), img->fill_origin, w, h);
    }
    if (const Label* lab = item.label) {
      if (lab->text().empty() || lab->color.a <= 0) continue;
      int px = std::max(1, static_cast<int>(std::lround(lab->font_size * item.scale)));
      FontFile font = choose_font(language_, lab->text(), lab->font);
      const Texture* t = text(font, px, lab->text());
      if (!t) continue;
      const Rect& r = item.rect_window_px;
      float x = align_column(lab->alignment) == 0 ? r.min.x
                : align_column(lab->alignment) == 1 ? r.center().x - t->w * 0.5f : r.max.x - t->w;
      // Window rows grow downward: the upper row starts at min.y.
      float y = align_row(lab->alignment) == 0 ? r.min.y
                : align_row(lab->alignment) == 1 ? r.center().y - t->h * 0.5f : r.max.y - t->h;
      x = std::round(x);
      y = std::round(y);
      Color c = lab->color;
      if (item.button) c = mul(c, item.button->current_color());
      draw_ui_quad(Rect{{x, y}, {x + t->w, y + t->h}}, c, t, true, Image::kSimple, 1, 0, w, h);
    }
  }
  glDepthMask(GL_TRUE);
}

void Renderer::present() {
  if (!drawn_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, fbo_w_, fbo_h_, 0, 0, fbo_w_, fbo_h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<uint8_t> Renderer::read_pixels(int* w, int* h) const {
  *w = *h = 0;
  if (!drawn_) return {};
  std::vector<uint8_t> px(size_t(fbo_w_) * fbo_h_ * 4), out(px.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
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
