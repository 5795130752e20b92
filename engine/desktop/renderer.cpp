#include "engine/desktop/renderer.h"

#include <SDL.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <filesystem>
#include <set>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/desktop/model.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/environment.h"
#include "engine/gfx/light.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particles.h"
#include "engine/locale/localisation.h"

namespace sc {

namespace {

// Instanced meshes: the per-instance model matrix, colour, emissive (w: unlit) and texture
// offset/scale come as vertex attributes, so a run of renderers is one call.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 i_model;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_emissive;
layout(location = 9) in vec4 i_uv_st;
layout(location = 10) in vec4 a_color;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_emissive;
void main() {
  vec4 w = i_model * vec4(a_pos, 1.0);
  mat3 m = mat3(i_model);
  // The cofactor matrix keeps normals upright under non-uniform scale without an inverse.
  v_normal = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * a_normal;
  v_world = w.xyz;
  v_uv = a_uv * i_uv_st.zw + i_uv_st.xy;
  v_color = i_color * a_color;
  v_emissive = i_emissive;
  gl_Position = u_view_proj * w;
}
)";

const char* kMeshFs = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_emissive;
uniform sampler2D u_tex;
uniform sampler2DShadow u_shadow_tex;
uniform int u_shadows;
uniform mat4 u_shadow_mat;
uniform vec2 u_shadow_texel;  // x: in shadow-map units, y: in metres
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
uniform vec3 u_cam_pos;
out vec4 o_color;

float sunlit(vec3 n) {
  if (u_shadows == 0) return 1.0;
  // Looked up a little off the surface, so a face does not shadow itself.
  vec4 s = u_shadow_mat * vec4(v_world + n * u_shadow_texel.y * 1.5, 1.0);
  vec3 p = s.xyz / s.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(u_shadow_tex, vec3(p.xy + vec2(x, y) * u_shadow_texel.x, p.z - 0.0003));
  vec2 e = abs(p.xy * 2.0 - 1.0);
  // Shadows fade out towards the edge of the covered area instead of stopping at a line.
  return mix(sum / 9.0, 1.0, smoothstep(0.8, 1.0, max(e.x, e.y)));
}

void main() {
  vec4 base = v_color * texture(u_tex, v_uv);
  vec3 albedo = pow(base.rgb, vec3(2.2));
  vec3 rgb;
  if (v_emissive.w > 0.5) {
    rgb = albedo;
  } else {
    vec3 n = normalize(v_normal);
    // Both faces are drawn, so a face seen from behind is lit as its front.
    if (!gl_FrontFacing) n = -n;
    vec3 l = -u_sun_dir;
    vec3 v = normalize(u_cam_pos - v_world);
    float ndl = dot(n, l);
    float lit = ndl > 0.0 ? sunlit(n) : 0.0;
    vec3 ambient = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5);
    float shine = ndl > 0.0 ? pow(max(dot(n, normalize(l + v)), 0.0), 40.0) * 0.25 : 0.0;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 4.0) * 0.12;
    rgb = albedo * (ambient + u_sun_color * max(ndl, 0.0) * lit) + u_sun_color * shine * lit + u_sky_ambient * rim;
  }
  rgb += pow(v_emissive.rgb, vec3(2.2));
  if (u_fog_range.y > u_fog_range.x) {
    float d = distance(v_world, u_cam_pos);
    float f = clamp((u_fog_range.y - d) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
    rgb = mix(u_fog_color, rgb, f);
  }
  o_color = vec4(pow(clamp(rgb, 0.0, 1.0), vec3(1.0 / 2.2)), base.a);
}
)";

// Depth from the sun for the shadow map.
const char* kShadowVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 3) in mat4 i_model;
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * i_model * vec4(a_pos, 1.0); }
)";

const char* kShadowFs = R"(#version 330 core
void main() {}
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
uniform float u_angle;  // turn about the rectangle's centre, counter-clockwise on screen
out vec2 v_local;
out vec2 v_uv;
void main() {
  vec2 p = u_rect.xy + a_corner * u_rect.zw;
  vec2 c = u_rect.xy + 0.5 * u_rect.zw, d = p - c;
  float cs = cos(u_angle), sn = sin(u_angle);
  p = c + vec2(cs * d.x + sn * d.y, -sn * d.x + cs * d.y);  // window rows grow downward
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
uniform vec3 u_streak;  // non-zero: drawn as a streak this long, behind the particle (rain)
out vec2 v_local;
out float v_age;
void main() {
  vec2 c = a_corner - 0.5;
  vec3 along = dot(u_streak, u_streak) > 0.0 ? u_streak * c.y : u_up * c.y * u_size;
  vec3 p = a_particle.xyz + u_right * c.x * u_size + along;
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
// A colour as written (gamma-encoded) to the linear value lighting works on.
Vec3 linear(const Color& c) { return glm::pow(glm::max(rgb(c), Vec3(0)), Vec3(2.2f)); }

Color mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Our world is left-handed (+z forward); GL's eye space looks down -z. Flipping z between the
// camera's inverse pose and the projection keeps +x on the right of the picture.
Mat4 view_of(const Mat4& pose) { return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(pose); }

Mat4 pose_of(const Transform& t) { return glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()); }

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

}  // namespace

Renderer::Renderer(std::string content_dir) : content_dir_(std::move(content_dir)) {
  mesh_prog_ = gl::program(kMeshVs, kMeshFs, "mesh");
  shadow_prog_ = gl::program(kShadowVs, kShadowFs, "shadow");
  sky_prog_ = gl::program(kSkyVs, kSkyFs, "sky");
  ui_prog_ = gl::program(kUiVs, kUiFs, "interface");
  particle_prog_ = gl::program(kParticleVs, kParticleFs, "particle");
  if (!mesh_prog_ || !shadow_prog_ || !sky_prog_ || !ui_prog_ || !particle_prog_) return;

  auto m = [&](const char* n) { return glGetUniformLocation(mesh_prog_, n); };
  mu_ = {m("u_view_proj"),   m("u_shadow_mat"),     m("u_shadows"),     m("u_shadow_texel"), m("u_sun_dir"),
         m("u_sun_color"),   m("u_sky_ambient"),    m("u_ground_ambient"), m("u_fog_color"), m("u_fog_range"),
         m("u_cam_pos"),     m("u_tex"),            m("u_shadow_tex")};
  auto u = [&](const char* n) { return glGetUniformLocation(ui_prog_, n); };
  uu_ = {u("u_rect"), u("u_screen"), u("u_uv"), u("u_color"), u("u_fill_method"), u("u_fill_amount"),
         u("u_fill_origin"), u("u_tex"), u("u_angle")};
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
  glGenBuffers(1, &instance_vbo_);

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
  for (auto& [_, b] : bitmaps_) glDeleteTextures(1, &b.tex.id);
  glDeleteTextures(1, &white_);
  glDeleteVertexArrays(1, &quad_vao_);
  glDeleteVertexArrays(1, &empty_vao_);
  glDeleteVertexArrays(1, &particle_vao_);
  glDeleteBuffers(1, &quad_vbo_);
  glDeleteBuffers(1, &particle_vbo_);
  glDeleteBuffers(1, &instance_vbo_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_rb_) glDeleteRenderbuffers(1, &color_rb_);
  if (depth_rb_) glDeleteRenderbuffers(1, &depth_rb_);
  if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
  if (shadow_tex_) glDeleteTextures(1, &shadow_tex_);
  for (GLuint p : {mesh_prog_, shadow_prog_, sky_prog_, ui_prog_, particle_prog_})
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

void Renderer::make_shadow_target() {
  if (shadow_fbo_) return;
  glGenTextures(1, &shadow_tex_);
  glBindTexture(GL_TEXTURE_2D, shadow_tex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size_, shadow_size_, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  // Compared in the sampler with linear filtering: each tap is already a 2 x 2 blend.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadow_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log::error("shadow frame buffer incomplete: shadows off");
    shadows_ = false;
  }
}

const Renderer::GpuMesh* Renderer::mesh(const std::string& name) {
  if (auto it = meshes_.find(name); it != meshes_.end()) return it->second.count ? &it->second : nullptr;
  GpuMesh& g = meshes_[name];
  ModelData model;
  if (is_builtin_mesh(name)) model.mesh = builtin_mesh(name);
  else model = load_model(content_dir_, name);
  const MeshData& d = model.mesh;
  if (d.indices.empty()) return nullptr;  // load_model has said why
  // Position, normal, texture coordinate and colour (a model's base colour; white otherwise).
  std::vector<float> v;
  v.reserve(d.positions.size() * 12);
  for (size_t i = 0; i < d.positions.size(); ++i) {
    Vec3 n = i < d.normals.size() ? d.normals[i] : Vec3(0, 1, 0);
    Vec2 uv = i < d.uvs.size() ? d.uvs[i] : Vec2(0, 0);
    Color c = i < model.colors.size() ? model.colors[i] : Color{};
    v.insert(v.end(), {d.positions[i].x, d.positions[i].y, d.positions[i].z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
  }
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
  for (int a = 3; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(d.indices.size());
  return &g;
}

const Renderer::Texture* Renderer::texture(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto it = textures_.find(name); it != textures_.end()) return it->second.id ? &it->second : nullptr;
  Texture& t = textures_[name];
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
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.tex.w, e.tex.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, bitmap->rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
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

  interp_.update(world);
  ui_items_ = ui ? ui->collect_draw_list(w, h) : collect_draw_list(world, Vec2(w, h));
  std::vector<const UiDrawItem*> overlay, mine;
  for (const UiDrawItem& it : ui_items_)
    if (canvas_pass(it.canvas) == CanvasPass::overlay) overlay.push_back(&it);

  for (Camera* cam : active_cameras()) {
    draw_camera(world, *cam, w, h);
    // The canvases this camera draws go over its own 3D, still in screen space.
    mine.clear();
    for (const UiDrawItem& it : ui_items_)
      if (canvas_pass(it.canvas) == CanvasPass::camera && it.canvas->camera.get() == cam->object()) mine.push_back(&it);
    if (!mine.empty()) draw_ui_items(mine, w, h);
  }
  draw_ui_items(overlay, w, h);
  if (!panel_title_.empty()) draw_panel(w, h);
  glBindVertexArray(0);
  drawn_ = true;
  if (frame_ % 120 == 0) trim_text_cache();
}

void Renderer::gather_meshes(const Vec3& cam_pos) {
  struct Item {
    const GpuMesh* mesh;
    GLuint tex;
    float dist;
    bool cast;
    Instance inst;
  };
  static thread_local std::vector<Item> opaque, transparent;
  opaque.clear();
  transparent.clear();
  for (MeshRenderer* r : MeshRenderer::instances()) {
    if (!r->drawn()) continue;
    const GpuMesh* m = mesh(r->mesh);
    if (!m) continue;
    const Material* mat = r->material();
    const Texture* t = texture(mat->texture);
    Item it{m, t ? t->id : white_, 0, r->cast_shadows, {}};
    Mat4 model = interp_.matrix(r->object());
    std::copy_n(glm::value_ptr(model), 16, it.inst.model);
    Color c = r->draw_color();
    it.inst.color[0] = c.r, it.inst.color[1] = c.g, it.inst.color[2] = c.b, it.inst.color[3] = c.a;
    it.inst.emissive[0] = mat->emissive.r, it.inst.emissive[1] = mat->emissive.g,
    it.inst.emissive[2] = mat->emissive.b, it.inst.emissive[3] = mat->unlit ? 1.f : 0.f;
    it.inst.uv_st[0] = mat->texture_offset.x, it.inst.uv_st[1] = mat->texture_offset.y,
    it.inst.uv_st[2] = mat->texture_scale.x, it.inst.uv_st[3] = mat->texture_scale.y;
    it.dist = glm::distance(Vec3(model[3]), cam_pos);
    bool see_through = mat->transparent || c.a < 0.999f;
    (see_through ? transparent : opaque).push_back(it);
  }
  // Opaque ones by mesh and texture so each run is one call; see-through ones far to near.
  std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
    return a.mesh != b.mesh ? a.mesh < b.mesh : a.tex < b.tex;
  });
  std::stable_sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) { return a.dist > b.dist; });

  auto fill = [](Batch& b, const std::vector<Item>& items, bool casters_only) {
    b.instances.clear();
    b.runs.clear();
    for (const Item& it : items) {
      if (casters_only && !it.cast) continue;
      GLuint tex = casters_only ? 0 : it.tex;
      if (b.runs.empty() || b.runs.back().mesh != it.mesh || b.runs.back().texture != tex)
        b.runs.push_back({it.mesh, tex, b.instances.size(), 0});
      b.instances.push_back(it.inst);
      ++b.runs.back().count;
    }
  };
  fill(opaque_, opaque, false);
  fill(casters_, opaque, true);
  fill(transparent_, transparent, false);
}

void Renderer::upload(const Batch& b) {
  size_t bytes = b.instances.size() * sizeof(Instance);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  if (bytes > instance_capacity_) {
    instance_capacity_ = std::max(bytes, instance_capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, instance_capacity_, nullptr, GL_STREAM_DRAW);
  } else {
    // A fresh store each time, so the driver need not wait for the last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, instance_capacity_, nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, b.instances.data());
}

void Renderer::draw_batch(const Batch& b, bool depth_only) {
  if (b.runs.empty()) return;
  upload(b);
  const GLsizei stride = sizeof(Instance);
  for (const Run& run : b.runs) {
    glBindVertexArray(run.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    const size_t base = run.first * sizeof(Instance);
    for (int col = 0; col < 4; ++col)
      glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + col * 16));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, emissive)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, uv_st)));
    if (!depth_only) glBindTexture(GL_TEXTURE_2D, run.texture);
    glDrawElementsInstanced(GL_TRIANGLES, run.mesh->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(run.count));
    ++draw_calls_;
  }
}

Mat4 Renderer::shadow_pass(const Camera& cam, const Mat4& cam_pose, float aspect, const Vec3& sun_dir) {
  // The part of the view within the shadow distance, wrapped in a sphere so the map's size does
  // not change as the camera turns; its centre moves in whole texels so edges do not crawl.
  const float far = std::min(cam.far, shadow_distance_);
  const float near = std::min(cam.near, far * 0.5f);
  Mat4 slice = glm::perspective(glm::radians(cam.fov), aspect, near, far) * view_of(cam_pose);
  Mat4 inv = glm::inverse(slice);
  Vec3 corners[8];
  Vec3 center(0);
  for (int i = 0; i < 8; ++i) {
    glm::vec4 p = inv * glm::vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
    corners[i] = Vec3(p) / p.w;
    center += corners[i] / 8.f;
  }
  float radius = 0;
  for (const Vec3& c : corners) radius = std::max(radius, glm::distance(c, center));
  radius = std::ceil(radius);
  Vec3 up = std::fabs(sun_dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 light_view = glm::lookAt(Vec3(0), sun_dir, up);
  Vec3 c = Vec3(light_view * glm::vec4(center, 1));
  const float texel = 2 * radius / shadow_size_;
  shadow_texel_metres_ = texel;
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // Casters up to 200 m towards the sun still reach the covered area.
  Mat4 light_proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - radius - 200, -c.z + radius);
  Mat4 light_vp = light_proj * light_view;

  make_shadow_target();
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glViewport(0, 0, shadow_size_, shadow_size_);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(shadow_prog_);
  glUniformMatrix4fv(shadow_view_proj_, 1, GL_FALSE, glm::value_ptr(light_vp));
  draw_batch(casters_, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, fbo_w_, fbo_h_);
  const Mat4 to_texture = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  return to_texture * light_vp;
}

void Renderer::draw_camera(World& world, Camera& cam, int w, int h) {
  const Environment& env = environment_for(world, cam);
  const float aspect = float(w) / float(h);
  const Mat4 cam_pose = interp_.carried(cam.object(), pose_of(cam.transform()));
  const Mat4 proj = cam.projection(aspect);
  const Mat4 view_proj = proj * view_of(cam_pose);
  const Vec3 cam_pos = Vec3(cam_pose[3]);

  // The scene's sun, unless a running directional light stands in for it.
  Vec3 sun_dir = glm::normalize(env.sun_direction);
  Vec3 sun_color = linear(env.sun_color);
  for (Light* l : active_lights())
    if (l->type == LightType::directional) {
      sun_dir = l->transform().forward();
      sun_color = linear(l->color) * l->intensity;
      break;
    }

  gather_meshes(cam_pos);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  Mat4 shadow_mat(1.0f);
  const bool shadowed = shadows_ && !casters_.runs.empty();
  if (shadowed) shadow_mat = shadow_pass(cam, cam_pose, aspect, sun_dir);

  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  if (!cam.clear_depth_only) {
    glDisable(GL_DEPTH_TEST);
    glUseProgram(sky_prog_);
    glUniformMatrix4fv(glGetUniformLocation(sky_prog_, "u_inv_view_proj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(view_proj)));
    glUniform3fv(glGetUniformLocation(sky_prog_, "u_top"), 1, glm::value_ptr(rgb(env.sky_top)));
    glUniform3fv(glGetUniformLocation(sky_prog_, "u_horizon"), 1, glm::value_ptr(rgb(env.sky_horizon)));
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draw_calls_;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The z flip of the view mirrors the winding: faces counter-clockwise from outside reach the
  // screen clockwise.
  glFrontFace(GL_CW);
  glUseProgram(mesh_prog_);
  const Vec3 ambient = linear(env.ambient);
  glUniformMatrix4fv(mu_.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniformMatrix4fv(mu_.shadow_mat, 1, GL_FALSE, glm::value_ptr(shadow_mat));
  glUniform1i(mu_.shadows, shadowed ? 1 : 0);
  glUniform2f(mu_.shadow_texel, 1.f / shadow_size_, shadow_texel_metres_);
  glUniform3fv(mu_.sun_dir, 1, glm::value_ptr(sun_dir));
  glUniform3fv(mu_.sun_color, 1, glm::value_ptr(sun_color));
  // Light from the sky above and, dimmer and warmer, bounced off the ground below.
  Vec3 sky_ambient = glm::mix(ambient, linear(env.sky_top), 0.25f);
  Vec3 ground_ambient = ambient * Vec3(0.62f, 0.58f, 0.52f);
  glUniform3fv(mu_.sky_ambient, 1, glm::value_ptr(sky_ambient));
  glUniform3fv(mu_.ground_ambient, 1, glm::value_ptr(ground_ambient));
  glUniform3fv(mu_.fog_color, 1, glm::value_ptr(linear(env.fog_color)));
  glUniform2f(mu_.fog_range, env.fog_start, env.fog_end);
  glUniform3fv(mu_.cam_pos, 1, glm::value_ptr(cam_pos));
  glUniform1i(mu_.tex, 0);
  glUniform1i(mu_.shadow_tex, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowed ? shadow_tex_ : 0);
  glActiveTexture(GL_TEXTURE0);

  draw_batch(opaque_, false);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  draw_batch(transparent_, false);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  draw_particles(view_proj, cam_pose);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
}

void Renderer::draw_particles(const Mat4& view_proj, const Mat4& cam_pose) {
  // Blending and depth writes off are already set by the transparent pass.
  const Vec3 right = Vec3(cam_pose[0]), up = Vec3(cam_pose[1]);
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
    Vec3 mean_velocity(0);
    for (const Particle& p : e->particles()) {
      data.insert(data.end(), {p.position.x, p.position.y, p.position.z,
                               p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f});
      mean_velocity += p.velocity;
    }
    const Vec3 streak = e->stretch > 0 ? mean_velocity * (e->stretch / float(e->particles().size())) : Vec3(0);
    glUniform3fv(glGetUniformLocation(particle_prog_, "u_streak"), 1, glm::value_ptr(streak));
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
                            float fill_amount, int fill_origin, int w, int h, float angle, const Rect* uv) {
  if (r.width() <= 0 || r.height() <= 0 || c.a <= 0) return;
  if (fill_method != Image::kSimple && fill_amount <= 0) return;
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
  glBindTexture(GL_TEXTURE_2D, tex ? tex->id : white_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++draw_calls_;
}

void Renderer::begin_ui(int, int) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(ui_prog_);
  glUniform1i(uu_.tex, 0);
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
      Rect r = item.rect_window_px;
      if (t && img->preserve_aspect && pic_size.x > 0 && pic_size.y > 0) {
        // Fit inside, centred.
        float s = std::min(r.width() / pic_size.x, r.height() / pic_size.y);
        Vec2 size(pic_size.x * s, pic_size.y * s), mid = r.center();
        r = Rect{mid - size * 0.5f, mid + size * 0.5f};
      }
      // A turned picture (the on-screen steering wheel) turns about its centre.
      float z = item.obj->transform.euler().z;
      float angle = glm::radians(z > 180 ? z - 360 : z);
      draw_ui_quad(r, c, t, false, img->fill_method, img->fill_amount(), img->fill_origin, w, h, angle,
                   img->picture && t ? &uv : nullptr);
    }
    if (focus_ && item.obj == focus_) {
      // The keyboard focus: a bright frame just outside the button, under its own text.
      float t = std::max(2.f, std::round(4 * item.scale));
      draw_frame(item.rect_window_px, t, {1.0f, 0.84f, 0.15f, 1}, w, h);
    }
    if (const Label* lab = item.label) {
      if (lab->text().empty() || lab->color.a <= 0) continue;
      int px = std::max(1, static_cast<int>(std::lround(lab->font_size * item.scale * text_scale())));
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
