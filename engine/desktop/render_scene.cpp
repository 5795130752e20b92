// The 3D part of a camera's pass: meshes gathered, culled and batched; the sun's shadow map; the
// sky; point and spot lights; particles.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <string>

#include "engine/base/log.h"
#include "engine/desktop/render_common.h"
#include "engine/desktop/renderer.h"
#include "engine/desktop/shaders.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particles.h"

namespace sc {

namespace {
// Compares squared column lengths and takes one root, giving the longest stretched axis. A scale
// of (1, 3, 2) gives 3, so a bounding sphere of 0.5 grows to 1.5 and still covers the mesh however
// it is turned.
float max_scale(const Mat4& m) {
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}
}  // namespace

// Rebuilds drawables_, which fill_batch then filters once for each batch, so this has to run
// before any batch is filled. Nothing is culled by direction here, because casters outside the
// camera's view may still throw shadows into it.
void Renderer::collect_drawables(const Vec3& cam_pos, float px_per_metre) {
  drawables_.clear();
  for (MeshRenderer* r : MeshRenderer::instances()) {
    if (!r->drawn()) continue;
    const GpuMesh* m = mesh(r->mesh);
    if (!m) continue;
    const Mat4 model = interp_.matrix(r->object());
    const float scale = max_scale(model);
    Vec3 center = Vec3(model * glm::vec4(m->center, 1));
    float radius = m->radius * scale;
    const float dist = glm::distance(center, cam_pos);
    // Measured to the near side of the bounding sphere: with a draw distance of 100, a mesh of
    // radius 5 centred at 104 has its near side at 99 and stays. Zero means no limit.
    if (r->draw_distance > 0 && dist - radius > r->draw_distance) continue;
    // This switch goes by the centre's distance, not the near side. If the far mesh can't be had,
    // the near one stays in use.
    if (r->lod_distance > 0 && !r->lod_mesh.empty() && dist > r->lod_distance) {
      if (const GpuMesh* far = mesh(r->lod_mesh)) {
        m = far;
        // The far mesh has bounds of its own, so the sphere used for culling must follow it; dist
        // keeps the value from the first mesh.
        center = Vec3(model * glm::vec4(m->center, 1));
        radius = m->radius * scale;
      }
    }
    // The second argument is the sphere's radius in pixels: 2 m at 40 m with 800 pixels per metre
    // gives 40. The floor of 0.01 avoids dividing by zero when the camera sits on the centre.
    m = mesh_for_size(m, radius * px_per_metre / std::max(dist, 0.01f));
    const Material* mat = r->material();
    const Texture* t = texture(mat->texture, true);
    const Color c = r->draw_color();
    // Unlit wins over water when a material sets both. The surface kind must stay readable in the
    // low two bits, since fill_batch masks with 3 to find lit surfaces.
    const int kind = (mat->unlit ? shaders::kUnlit : mat->water ? shaders::kWater : shaders::kLit) |
                     (t ? shaders::kTextured : 0);
    // A negative determinant means an odd number of flipped axes, which reverses the winding of
    // the triangles. Culling would then drop the wrong faces, so fill_batch leaves it off for
    // these.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    // Either a transparent material or a faded draw colour moves the mesh to the see-through
    // batch, so an opaque material fading out changes batch as soon as its alpha drops below
    // 0.999.
    Drawable d{m,        t ? t->id : white_, center, radius, dist, r->cast_shadows, mat->transparent || c.a < 0.999f,
               mat->receive_shadows, mirrored, kind, {}};
    Instance& in = d.inst;
    std::copy_n(glm::value_ptr(model), 16, in.model);
    // Linear here, once an instance, rather than in the shader once a vertex.
    const Vec3 lc = linear(c), le = linear(mat->emissive);
    // Alpha is coverage rather than light, so it is passed on without the gamma conversion.
    in.color[0] = lc.r, in.color[1] = lc.g, in.color[2] = lc.b, in.color[3] = c.a;
    in.emissive[0] = le.r, in.emissive[1] = le.g, in.emissive[2] = le.b;
    in.emissive[3] = mat->glow;
    in.uv_st[0] = mat->texture_offset.x, in.uv_st[1] = mat->texture_offset.y;
    in.uv_st[2] = mat->texture_scale.x, in.uv_st[3] = mat->texture_scale.y;
    in.params[0] = mat->specular;
    in.params[1] = mat->tile_metres ? mat->tile_metres->x : 0;
    in.params[2] = mat->tile_metres ? mat->tile_metres->y : 0;
    // Tells a material without a tile size apart from one whose size happens to be zero.
    in.params[3] = mat->tile_metres ? 1.f : 0.f;
    drawables_.push_back(d);
  }
}

// Picks the drawables one batch needs, sorts them and cuts them into runs of instances that share
// all state. The camera batches read the shadow reach, lights and fog from pass_, so those must be
// set first. Picks point into drawables_, which must not change meanwhile.
void Renderer::fill_batch(Batch& b, const Frustum& view, bool casters_only, bool see_through) {
  struct Pick {
    const Drawable* d;
    int variant;
    bool cull;
  };
  // Kept between calls so its memory is reused; each call starts by clearing it.
  static thread_local std::vector<Pick> picked;
  picked.clear();
  for (const Drawable& d : drawables_) {
    if (d.see_through != see_through || (casters_only && !d.cast)) continue;
    if (!view.sees(d.center, d.radius)) continue;
    // Each surface pays only for what can show on it: the shadow map where it covers, the lights
    // where they reach, the fog beyond where it starts.
    int v = d.kind;
    if ((v & 3) == shaders::kLit) {
      // Two spheres overlap when their centres are closer than the sum of their radii, so a mesh
      // that only partly enters the shadowed area still gets the shadow variant.
      if (pass_.shadowed && d.receives_shadows && glm::distance(d.center, pass_.shadow_center) < pass_.shadow_reach + d.radius)
        v |= shaders::kShadows;
      if (pass_.lights > 0 && lit_by_lights(d.center, d.radius)) v |= shaders::kLights;
    }
    // Uses the far side of the sphere: at distance 95 with radius 10, a mesh reaches 105 and gets
    // fog that starts at 100, though its centre is still clear of it.
    if (pass_.fogged && d.dist + d.radius > pass_.lit.fog_start) v |= shaders::kFog;
    // Faces turned away are skipped on closed shapes: in the view those from the eye, in the
    // shadow map those from the sun (the faces towards it are the nearer ones, so the map holds
    // the same depths). Open shapes and see-through ones keep both faces.
    picked.push_back({&d, casters_only ? 0 : v, !see_through && d.mesh->closed && !d.mirrored});
  }
  if (see_through) {
    // Far to near, so nearer glass blends over what is behind it.
    std::stable_sort(picked.begin(), picked.end(), [](const Pick& a, const Pick& b) { return a.d->dist > b.d->dist; });
  } else {
    // By program, mesh and texture so each run is one call, near to far inside a run so that
    // nearer surfaces hide what is behind them before it is shaded.
    std::stable_sort(picked.begin(), picked.end(), [casters_only](const Pick& a, const Pick& b) {
      if (a.variant != b.variant) return a.variant < b.variant;
      if (a.d->mesh != b.d->mesh) return a.d->mesh < b.d->mesh;
      // The shadow map holds depth alone, so casters with different textures may share a run.
      if (!casters_only && a.d->tex != b.d->tex) return a.d->tex < b.d->tex;
      if (a.cull != b.cull) return a.cull;
      return a.d->dist < b.d->dist;
    });
  }
  b.instances.clear();
  b.runs.clear();
  for (const Pick& p : picked) {
    GLuint tex = casters_only ? 0 : p.d->tex;
    // Only neighbours in sorted order are joined. See-through picks with meshes A, A, B, A give
    // three runs of 2, 1 and 1, since joining the last A to the first two would break the far to
    // near order.
    if (b.runs.empty() || b.runs.back().mesh != p.d->mesh || b.runs.back().texture != tex ||
        b.runs.back().variant != p.variant || b.runs.back().cull != p.cull)
      b.runs.push_back({p.d->mesh, tex, p.variant, b.instances.size(), 0, p.cull});
    b.instances.push_back(p.d->inst);
    ++b.runs.back().count;
  }
  // Only the runs move; the instances stay where they are, so each run's first still indexes both
  // picked and the instance array. See-through runs keep their order, which the blending depends
  // on.
  if (!see_through) {
    // Runs whose nearest member is nearest go first.
    std::stable_sort(b.runs.begin(), b.runs.end(),
                     [&](const Run& x, const Run& y) { return picked[x.first].d->dist < picked[y.first].d->dist; });
  }
  instances_drawn_ += static_cast<int>(b.instances.size());
}

// Replaces the contents of the one instance buffer that all batches share, so a batch has to be
// drawn before the next is uploaded.
void Renderer::upload(const Batch& b) {
  size_t bytes = b.instances.size() * sizeof(Instance);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  // Grows to at least double and never shrinks: from 1000 bytes, a need of 1500 gives 2000 and a
  // need of 5000 gives 5000.
  if (bytes > instance_capacity_) instance_capacity_ = std::max(bytes, instance_capacity_ * 2);
  // A fresh store each time, so the driver need not wait for the last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, instance_capacity_, nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, b.instances.data());
}

// Draws each run with one instanced call. It expects face culling to be off on entry and leaves it
// off. With depth_only the caller's program stays bound for every run and no texture is set.
void Renderer::draw_batch(const Batch& b, bool depth_only) {
  if (b.runs.empty()) return;
  upload(b);
  const GLsizei stride = sizeof(Instance);
  bool culling = false;
  for (const Run& run : b.runs) {
    if (run.cull != culling) {
      culling = run.cull;
      if (culling) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
    }
    // The attribute pointers below are stored in the bound vertex array and take whichever buffer
    // is bound at that moment, so both binds must come before them.
    glBindVertexArray(run.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    // The run's start is built into the pointers, so instance 0 of the call reads the run's first
    // entry: a run starting at 10 begins 10 strides into the buffer.
    const size_t base = run.first * sizeof(Instance);
    auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    // A matrix attribute takes four slots, one for each column of four floats, hence steps of 16
    // bytes.
    for (int col = 0; col < 4; ++col) glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, stride, at(col * 16));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, emissive)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, uv_st)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, params)));
    if (!depth_only) {
      use_mesh_program(run.variant);
      glBindTexture(GL_TEXTURE_2D, run.texture);
    }
    glDrawElementsInstanced(GL_TRIANGLES, run.mesh->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(run.count));
    ++draw_calls_;
  }
  if (culling) glDisable(GL_CULL_FACE);
}

// Does nothing while the size is unchanged. On a new size it gives the same texture fresh storage
// and keeps the frame buffer.
void Renderer::make_shadow_target() {
  if (shadow_fbo_ && shadow_made_size_ == shadow_size_) return;
  if (!shadow_tex_) glGenTextures(1, &shadow_tex_);
  glBindTexture(GL_TEXTURE_2D, shadow_tex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size_, shadow_size_, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  // Compared in the sampler with linear filtering: each tap is already a 2 x 2 blend.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes a lookup return the result of comparing a reference depth with the stored one, instead
  // of the depth itself.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  if (!shadow_fbo_) glGenFramebuffers(1, &shadow_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_, 0);
  // There is no colour attachment, so drawing to and reading from colour buffers is switched off.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  shadow_made_size_ = shadow_size_;
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log::error("shadow frame buffer incomplete: shadows off");
    shadows_ = false;
  }
}

// Fits an orthographic box around the near part of the view, draws the casters into the depth map
// and returns the matrix from world space to map coordinates. It also sets the shadow centre and
// reach that fill_batch tests, so it belongs after collect_drawables and before the lit batches
// are filled.
Mat4 Renderer::shadow_pass(const Camera& cam, const Mat4& cam_pose, float aspect, const Vec3& sun_dir) {
  // The part of the view within the shadow distance, wrapped in a sphere so the map's size does
  // not change as the camera turns; its centre moves in whole texels so edges do not crawl.
  const float far = std::min(cam.far, shadow_distance_);
  // Keeps the near plane in front of the far one even when the shadow distance is very short.
  const float near = std::min(cam.near, far * 0.5f);
  Mat4 slice = glm::perspective(glm::radians(cam.fov), aspect, near, far) * view_of(cam_pose);
  Mat4 inv = glm::inverse(slice);
  Vec3 corners[8];
  Vec3 center(0);
  for (int i = 0; i < 8; ++i) {
    // The three bits of i choose the signs of a corner of the clip cube: i = 5 gives (1, -1, 1).
    // Dividing by w afterwards undoes the perspective.
    glm::vec4 p = inv * glm::vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
    corners[i] = Vec3(p) / p.w;
    center += corners[i] / 8.f;
  }
  float radius = 0;
  for (const Vec3& c : corners) radius = std::max(radius, glm::distance(c, center));
  // Rounding up hides tiny float differences between frames; otherwise the texel size would waver
  // and the snapping below would not hold still.
  radius = std::ceil(radius);
  // lookAt needs an up vector that is not parallel to the view direction, so a sun almost straight
  // overhead uses z instead.
  Vec3 up = std::fabs(sun_dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 light_view = glm::lookAt(Vec3(0), sun_dir, up);
  Vec3 c = Vec3(light_view * glm::vec4(center, 1));
  // Metres covered by one texel. A radius of 64 with a 2048 map gives 0.0625, and a centre at x =
  // 10.10 then snaps down to 161 texels, or 10.0625.
  const float texel = 2 * radius / shadow_size_;
  shadow_texel_metres_ = texel;
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // Casters up to 200 m towards the sun still reach the covered area.
  Mat4 light_proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - radius - 200, -c.z + radius);
  // What lies farther than this from the centre is outside the map's square: no shadow falls there.
  pass_.shadow_center = Vec3(glm::inverse(light_view) * glm::vec4(c, 1));
  // Just over the square root of two: the map is a square of half side radius, so its corners lie
  // that much farther from the centre.
  pass_.shadow_reach = radius * 1.4143f;
  Mat4 light_vp = light_proj * light_view;
  // Maps clip coordinates from -1..1 to 0..1, depth included: -1 becomes 0, 0 becomes 0.5 and 1
  // stays 1.
  const Mat4 to_texture = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));

  fill_batch(casters_, Frustum::of(light_vp), true, false);
  // With no casters the map is neither made nor cleared, yet the matrix, centre and reach are
  // valid.
  if (casters_.runs.empty()) return to_texture * light_vp;
  make_shadow_target();
  if (!shadows_) return to_texture * light_vp;
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glViewport(0, 0, shadow_size_, shadow_size_);
  // glClear obeys the depth mask, so writes must be on before the clear.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the sun so that lit surfaces do not shadow
  // themselves through rounding.
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(shadow_prog_);
  glUniformMatrix4fv(shadow_view_proj_, 1, GL_FALSE, glm::value_ptr(light_vp));
  // The sun's view has no mirrored axis: faces counter-clockwise from outside stay so.
  glFrontFace(GL_CCW);
  draw_batch(casters_, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, fbo_w_, fbo_h_);
  return to_texture * light_vp;
}

// Builds a variant's program the first time it is asked for. A failed build stays in the map with
// id 0, so later calls return null at once instead of compiling again.
Renderer::MeshProgram* Renderer::mesh_program(int variant) {
  auto it = mesh_programs_.find(variant);
  if (it != mesh_programs_.end()) return it->second.id ? &it->second : nullptr;
  MeshProgram& p = mesh_programs_[variant];
  p.id = gl::program(shaders::mesh_vs(variant).c_str(), shaders::mesh_fs(variant).c_str(),
                     "mesh (variant " + std::to_string(variant) + ")");
  if (!p.id) return nullptr;
  auto m = [&](const char* n) { return glGetUniformLocation(p.id, n); };
  // The names must follow the order of the fields in MeshUniforms. A uniform the variant lacks
  // gets location -1, which GL ignores when set, so one upload path serves every variant.
  p.u = {m("u_view_proj"),   m("u_shadow_mat"), m("u_shadow_texel"), m("u_sun_dir"),       m("u_sun_color"),
         m("u_sun_glow"),    m("u_sky_ambient"), m("u_ground_ambient"), m("u_sky_top"),    m("u_sky_horizon"),
         m("u_fog_color"),   m("u_fog_range"),  m("u_cam_pos"),      m("u_exposure"),      m("u_time"),
         m("u_tex"),         m("u_shadow_tex"), m("u_light_pos"),    m("u_light_color"),   m("u_light_dir")};
  return &p;
}

// Binds the variant's program, or the plain lit one if it failed to build; that fallback must
// therefore have built.
void Renderer::use_mesh_program(int variant) {
  MeshProgram* p = mesh_program(variant);
  if (!p) p = mesh_program(shaders::kLit);
  glUseProgram(p->id);
  // Uniform values stay with their program, so each program needs them once a pass. A pass that
  // changes pass_ needs a new id, or programs already used would keep the old values.
  if (p->pass == pass_.id) return;
  p->pass = pass_.id;
  const MeshUniforms& u = p->u;
  const Lighting& lit = pass_.lit;
  glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, glm::value_ptr(pass_.view_proj));
  glUniformMatrix4fv(u.shadow_mat, 1, GL_FALSE, glm::value_ptr(pass_.shadow_mat));
  // The same texel in two units: first as a fraction of the map, then in metres.
  glUniform2f(u.shadow_texel, 1.f / shadow_size_, shadow_texel_metres_);
  glUniform3fv(u.sun_dir, 1, glm::value_ptr(lit.sun_dir));
  glUniform3fv(u.sun_color, 1, glm::value_ptr(lit.sun_color));
  glUniform3fv(u.sun_glow, 1, glm::value_ptr(lit.sun_glow));
  glUniform3fv(u.sky_ambient, 1, glm::value_ptr(lit.sky_ambient));
  glUniform3fv(u.ground_ambient, 1, glm::value_ptr(lit.ground_ambient));
  glUniform3fv(u.sky_top, 1, glm::value_ptr(lit.sky_top));
  glUniform3fv(u.sky_horizon, 1, glm::value_ptr(lit.sky_horizon));
  glUniform3fv(u.fog_color, 1, glm::value_ptr(lit.fog_color));
  glUniform2f(u.fog_range, lit.fog_start, lit.fog_end);
  glUniform3fv(u.cam_pos, 1, glm::value_ptr(pass_.cam_pos));
  glUniform1f(u.exposure, lit.exposure);
  // Wrapped while still a double, because a float loses fine steps as it grows: 3725.5 seconds
  // becomes 125.5.
  glUniform1f(u.time, static_cast<float>(std::fmod(time_, 3600.0)));
  glUniform1i(u.tex, 0);
  glUniform1i(u.shadow_tex, 1);
  // All four, the unused ones black.
  glUniform4fv(u.light_pos, shaders::kMaxLights, pass_.light_pos);
  glUniform4fv(u.light_color, shaders::kMaxLights, pass_.light_color);
  glUniform3fv(u.light_dir, shaders::kMaxLights, pass_.light_dir);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, pass_.shadowed ? shadow_tex_ : 0);
  // Leaves unit 0 active, where draw_batch binds the run's own texture.
  glActiveTexture(GL_TEXTURE0);
}

// Fills the pass's light slots, which both lit_by_lights and the mesh uniforms read, so it must
// run before the lit batches are filled.
void Renderer::gather_lights(const Vec3& cam_pos) {
  // The nearest point and spot lights whose reach comes nearest the camera.
  struct Near {
    Light* light;
    float dist;
  };
  std::vector<Near> lights;
  for (Light* l : active_lights()) {
    // Dropping lights without range also keeps the 1 / range below finite.
    if (l->type == LightType::directional || l->intensity <= 0 || l->range <= 0) continue;
    // Distance to the edge of the light's reach, negative when the camera is inside it. A light of
    // range 30 at 40 m scores 10 and goes before one of range 2 at 15 m, which scores 13.
    lights.push_back({l, glm::distance(l->transform().position(), cam_pos) - l->range});
  }
  std::stable_sort(lights.begin(), lights.end(), [](const Near& a, const Near& b) { return a.dist < b.dist; });
  const int n = std::min<int>(static_cast<int>(lights.size()), shaders::kMaxLights);
  // Every slot is reset first, so a pass with fewer lights does not inherit colours from the one
  // before.
  for (int i = 0; i < shaders::kMaxLights; ++i) {
    // An unused light: black, a point light with a reach of a metre.
    pass_.light_pos[i * 4 + 3] = 1;
    for (int k = 0; k < 4; ++k) pass_.light_color[i * 4 + k] = k == 3 ? -2.f : 0.f;
  }
  for (int i = 0; i < n; ++i) {
    const Light& l = *lights[i].light;
    const Vec3 p = l.transform().position(), d = l.transform().forward(), c = linear(l.color) * l.intensity;
    float* pos = &pass_.light_pos[i * 4];
    float* col = &pass_.light_color[i * 4];
    float* dir = &pass_.light_dir[i * 3];
    pos[0] = p.x, pos[1] = p.y, pos[2] = p.z, pos[3] = 1 / l.range;
    col[0] = c.r, col[1] = c.g, col[2] = c.b;
    // The cosine of half the cone: a spot angle of 60 degrees gives cos 30, about 0.866. Point
    // lights use -2, below any cosine, so no direction falls outside their cone.
    col[3] = l.type == LightType::spot ? std::cos(glm::radians(l.spot_angle * 0.5f)) : -2.f;
    dir[0] = d.x, dir[1] = d.y, dir[2] = d.z;
    pass_.light_range[i] = l.range;
  }
  pass_.lights = n;
}

// Compares squared distances to save the root. A spot light counts as its whole sphere, so a mesh
// behind the cone may get the light variant needlessly but none inside it is missed.
bool Renderer::lit_by_lights(const Vec3& center, float radius) const {
  for (int i = 0; i < pass_.lights; ++i) {
    const float reach = radius + pass_.light_range[i];
    const Vec3 d = center - Vec3(pass_.light_pos[i * 4], pass_.light_pos[i * 4 + 1], pass_.light_pos[i * 4 + 2]);
    if (glm::dot(d, d) < reach * reach) return true;
  }
  return false;
}

void Renderer::draw_sky(const Mat4& view_proj, const Vec3& cam_pos, const Lighting& lit) {
  glUseProgram(sky_prog_);
  // The sky leaves no depth behind, so it can't hide anything drawn after it; writes are turned
  // back on at the end.
  glDepthMask(GL_FALSE);
  glUniformMatrix4fv(su_.inv_view_proj, 1, GL_FALSE, glm::value_ptr(glm::inverse(view_proj)));
  glUniform3fv(su_.eye, 1, glm::value_ptr(cam_pos));
  glUniform3fv(su_.sky_top, 1, glm::value_ptr(lit.sky_top));
  glUniform3fv(su_.sky_horizon, 1, glm::value_ptr(lit.sky_horizon));
  glUniform3fv(su_.fog_color, 1, glm::value_ptr(lit.fog_color));
  glUniform2f(su_.fog_range, lit.fog_start, lit.fog_end);
  glUniform3fv(su_.sun_dir, 1, glm::value_ptr(lit.sun_dir));
  glUniform3fv(su_.sun_glow, 1, glm::value_ptr(lit.sun_glow));
  // The triangle has no vertex data, but a core profile still needs a vertex array bound to draw.
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++draw_calls_;
  glDepthMask(GL_TRUE);
}

// Draws each visible emitter with one instanced call of six vertices a particle. The camera's
// right and up axes are passed along so that the quads can face the viewer.
void Renderer::draw_particles(const Mat4& view_proj, const Mat4& cam_pose, const Frustum& view) {
  // Blending and depth writes off are already set by the transparent pass. Glowing emitters
  // (fire, sparks) add their light after the others have blended.
  const Vec3 right = Vec3(cam_pose[0]), up = Vec3(cam_pose[1]);
  std::vector<ParticleEmitter*> emitters;
  for (ParticleEmitter* e : ParticleEmitter::instances())
    if (e->object()->active_in_hierarchy() && !e->particles().empty()) emitters.push_back(e);
  if (emitters.empty()) return;
  std::stable_partition(emitters.begin(), emitters.end(), [](ParticleEmitter* e) { return !e->additive; });
  glUseProgram(particle_prog_);
  glUniformMatrix4fv(pu_.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniform3fv(pu_.right, 1, glm::value_ptr(right));
  glUniform3fv(pu_.up, 1, glm::value_ptr(up));
  glBindVertexArray(particle_vao_);
  static thread_local std::vector<float> data;
  for (ParticleEmitter* e : emitters) {
    data.clear();
    // The bounds start inside out so that the first particle sets both. Empty emitters were left
    // out above, so they are always filled in.
    Vec3 lo(1e30f), hi(-1e30f), mean_velocity(0);
    unsigned k = 0;
    for (const Particle& p : e->particles()) {
      // Five floats a particle: position, age as a fraction of its life, and a number spread over
      // 0..1 from its index (0, 0.618, 0.236, 0.854). An age of 1 in a lifetime of 4 gives 0.25;
      // without a lifetime the particle counts as fully aged.
      data.insert(data.end(), {p.position.x, p.position.y, p.position.z,
                               p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f,
                               std::fmod(static_cast<float>(k++) * 0.618034f, 1.f)});
      lo = glm::min(lo, p.position);
      hi = glm::max(hi, p.position);
      mean_velocity += p.velocity;
    }
    // One streak for the whole emitter, from the mean velocity: four particles whose velocities
    // sum to 8 upward, with a stretch of 0.5, give 1 upward.
    const Vec3 streak = e->stretch > 0 ? mean_velocity * (e->stretch / float(e->particles().size())) : Vec3(0);
    // The bounds cover only the particles' centres, so the larger of the two sizes and the streak
    // are added before culling.
    const float size = std::max(e->size, e->end_size_or_size()) + glm::length(streak);
    if (!view.sees((lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f + size)) continue;
    if (e->additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float), data.data(), GL_STREAM_DRAW);
    const Color end = e->end_color_or_fade();
    glUniform2f(pu_.size, e->size, e->end_size_or_size());
    glUniform4f(pu_.color, e->color.r, e->color.g, e->color.b, e->color.a);
    glUniform4f(pu_.end_color, end.r, end.g, end.b, end.a);
    glUniform1i(pu_.soft, e->soft ? 1 : 0);
    glUniform3fv(pu_.streak, 1, glm::value_ptr(streak));
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(e->particles().size()));
    ++draw_calls_;
  }
  // Puts back ordinary blending, since the last emitter drawn may have been an additive one.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace sc
