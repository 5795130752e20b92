/*
 * Holds the GLSL source of the renderer's programs as text and assembles it on request; no OpenGL
 * call is made here, Renderer compiles the strings. The mesh stages and the interface fragment
 * stage are built per variant from a block of #defines and shared bodies, while the shadow, sky
 * and particle programs are fixed. Sky and fog functions are pasted into both the sky and the mesh
 * fragment shaders, so reflections, haze and background agree. Attribute locations and uniform
 * names are a contract with the C++ side: a uniform renamed only here makes glGetUniformLocation
 * return -1, and its values are then silently ignored.
 */
#include "engine/desktop/shaders.h"

#include <string>

namespace sc::shaders {

// The sky and the fog, shared by the sky pass and the meshes (water reflects the sky; fog takes
// the horizon's colour, warmer towards the sun). Values are display-linear: after the tone curve.
static const char* const kSky = R"(
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
uniform vec3 u_sun_dir;     // the way the light travels
uniform vec3 u_sun_glow;    // the sun's colour as it shows in the sky
vec3 sky_color(vec3 dir) {
  float up = dir.y;
  vec3 c = mix(u_sky_horizon, u_sky_top, sqrt(clamp(up, 0.0, 1.0)));
  // Below the horizon the haze darkens a little, as over the sea.
  c = mix(c, u_sky_horizon * 0.82, clamp(-up * 3.0, 0.0, 1.0));
  float s = max(dot(dir, -u_sun_dir), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
  // A sharp disc, a halo and a wide warm glow.
  float disc = smoothstep(0.9993, 0.9997, s);
  c += u_sun_glow * (disc * 3.0 + s8 * s4 * 0.22 + s2 * s * 0.06);
  return c;
}
// `dist` metres from the eye, `to_eye` the unit vector back to it.
vec3 fogged(vec3 c, float dist, vec3 to_eye) {
  float f = clamp((dist - u_fog_range.x) / max(u_fog_range.y - u_fog_range.x, 0.001), 0.0, 1.0);
  if (u_fog_range.y <= u_fog_range.x) f = 0.0;
  float s = max(dot(to_eye, u_sun_dir), 0.0);
  float s2 = s * s, s4 = s2 * s2;
  vec3 fog = u_fog_color + u_sun_glow * (s4 * s4 * s4 * 0.22);
  return mix(c, fog, f * f * (3.0 - 2.0 * f));
}
)";

// The mesh programs come in variants, chosen per run of instances: a software rasteriser runs
// every branch of a shader for every pixel, so what a surface does not need is compiled out.
//   UNLIT / WATER / (neither: lit)   what the surface is
//   TEXTURED                         it samples its picture (else it has only colours)
//   SHADOWS                          it looks up the sun's shadow map (it lies in the map's area)
//   LIGHTS                           point and spot lights shine on it (it is within their reach)
//   FOG                              it reaches beyond where the fog starts
static const char* const kMeshVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 i_model;
layout(location = 7) in vec4 i_color;     // linear, alpha as written
layout(location = 8) in vec4 i_emissive;  // linear; w: the material's glow
layout(location = 9) in vec4 i_uv_st;
layout(location = 10) in vec4 a_color;    // linear
layout(location = 11) in vec4 i_params;  // x: specular; y, z: metres a picture repeats; w: 1 laid by size
uniform mat4 u_view_proj;
#ifdef SHADOWS
uniform mat4 u_shadow_mat;
uniform vec2 u_shadow_texel;  // x: in shadow-map units, y: in metres
uniform vec3 u_sun_dir;
uniform vec3 u_cam_pos;
out vec3 v_shadow;            // where the point falls in the shadow map
#endif
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
// The same over each triangle (an instance's values, and a model's colours are a material's a
// face): not interpolated, which saves the rasteriser work a triangle and a pixel.
flat out vec4 v_color;     // linear
flat out vec3 v_emissive;  // linear
flat out float v_glow;
flat out float v_spec;
void main() {
  vec4 w = i_model * vec4(a_pos, 1.0);
  mat3 m = mat3(i_model);
  // The cofactor matrix keeps normals upright under non-uniform scale without an inverse.
  v_normal = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * a_normal;
  v_world = w.xyz;
  vec2 uv = a_uv;
  if (i_params.w > 0.5) {
    // Laid by size: each face takes the two object axes it lies along, in metres.
    vec3 s = vec3(length(m[0]), length(m[1]), length(m[2]));
    vec3 an = abs(a_normal);
    vec2 p, q;
    if (an.y >= an.x && an.y >= an.z) { p = a_pos.xz; q = s.xz; }
    else if (an.x >= an.z) { p = a_pos.zy; q = s.zy; }
    else { p = a_pos.xy; q = s.xy; }
    uv.x = i_params.y > 0.0 ? p.x * q.x / i_params.y : p.x + 0.5;
    uv.y = i_params.z > 0.0 ? p.y * q.y / i_params.z : p.y + 0.5;
  }
  v_uv = uv * i_uv_st.zw + i_uv_st.xy;
  // Both colours come linear (the instance's made so on the CPU, the mesh's when loaded).
  v_color = i_color * a_color;
  v_emissive = i_emissive.rgb;
  v_glow = i_emissive.w;
  v_spec = i_params.x;
#ifdef SHADOWS
  // Looked up a little off the surface (more at grazing angles), so a face does not shadow
  // itself; off the side the eye sees, as both faces of open shapes are drawn. Position and
  // offset are the same across a flat face, so a vertex does it for its pixels.
  vec3 n = normalize(v_normal);
  if (dot(n, u_cam_pos - w.xyz) < 0.0) n = -n;
  float ndl = max(dot(n, -u_sun_dir), 0.0);
  v_shadow = (u_shadow_mat * vec4(w.xyz + n * (u_shadow_texel.y * (3.0 - 2.0 * ndl)), 1.0)).xyz;
#endif
  gl_Position = u_view_proj * w;
}
)";

// Declarations for the mesh fragment stage, whose inputs must match kMeshVs in name, type and flat
// qualifier or the program does not link. The sun's direction and glow and the sky and fog
// uniforms are absent because kSky, pasted right after this, declares them; a second declaration
// would not compile. Lights store 1 / range so that falloff is a multiplication: with a range of
// 20, w is 0.05, and 10 metres away the falloff is 1 - 10 * 0.05 = 0.5, squared to 0.25. A cone
// edge of -2 is below any cosine, so a point light's cone factor is 1 everywhere.
static const char* const kMeshFsHead = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
flat in vec4 v_color;
flat in vec3 v_emissive;
flat in float v_glow;
flat in float v_spec;
#ifdef SHADOWS
in vec3 v_shadow;
#endif
uniform sampler2D u_tex;      // an sRGB picture: it samples as linear colour
uniform sampler2DShadow u_shadow_tex;
uniform vec3 u_sun_color;     // linear, before exposure
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform vec3 u_cam_pos;
uniform float u_exposure;
uniform float u_time;
uniform vec4 u_light_pos[4];    // xyz, w: 1 / range
uniform vec4 u_light_color[4];  // linear colour times intensity (black: no light); w: cosine of
                                // a spot's cone edge, -2 for a point light
uniform vec3 u_light_dir[4];
out vec4 o_color;
)";

// The order of colour steps matters. Lit surfaces are summed in linear light, then go through
// tone(), then fog, then encode(): fog colours are already past the tone curve, so fogging first
// would apply exposure to them. Unlit and water surfaces skip tone() and exposure. With exposure
// 1, an input of 1.0 leaves tone() as 0.7 + 0.3 * (1 - exp(-1)), about 0.89. A picture's alpha
// also drives glow: the lower it is, the more of v_glow is added to the light, and without
// TEXTURED the glow stays 0. Flipping normals by gl_FrontFacing relies on the clockwise front face
// set in draw_camera.
static const char* const kMeshFsBody = R"(
// Display-linear to gamma 2.2, close enough (within a percent) for a fraction of a power's cost.
vec3 encode(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return 1.138 * sqrt(c) - 0.138 * c;
}

#ifdef SHADOWS
float sunlit() {
  // One tap: the sampler blends the comparisons of the 2 x 2 nearest texels. (Each further tap
  // costs a software rasteriser about a tenth of a frame.)
  float lit = texture(u_shadow_tex, v_shadow);
  // Shadows fade out towards the edge of the covered area instead of stopping at a line.
  vec2 e = abs(v_shadow.xy * 2.0 - 1.0);
  return mix(lit, 1.0, smoothstep(0.8, 1.0, max(max(e.x, e.y), v_shadow.z)));
}
#endif

#ifdef LIGHTS
// Light reaching the surface at v_world with normal n from light i, fading to nothing at its
// range; a spot light's fades at the edge of its cone too (a point light's "cone" is the whole
// sphere). Called with constant indices only: a software rasteriser reads a uniform array at a
// varying index lane by lane, which costs several times the light itself.
vec3 lamp(int i, vec3 n) {
  vec3 d = u_light_pos[i].xyz - v_world;
  float len2 = max(dot(d, d), 1e-6);
  float inv = inversesqrt(len2);
  vec3 ld = d * inv;
  float fall = clamp(1.0 - len2 * inv * u_light_pos[i].w, 0.0, 1.0);
  float cone = smoothstep(u_light_color[i].w, u_light_color[i].w + 0.08, dot(-ld, u_light_dir[i]));
  return u_light_color[i].rgb * (max(dot(n, ld), 0.0) * fall * fall * cone);
}
#endif

vec3 tone(vec3 c) {
  c *= u_exposure;
  // Below the knee colours stay as they are; above it they roll off towards white instead of
  // clipping, so a bright highlight keeps its shape and a lit face its shading.
  const float knee = 0.7;
  vec3 over = max(c - knee, 0.0);
  return min(c, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
}

float pow16(float x) { x *= x; x *= x; x *= x; return x * x; }

void main() {
  vec4 base = v_color;
  float glow = 0.0;
#ifdef TEXTURED
  vec4 texel = texture(u_tex, v_uv);
  base *= texel;
  glow = v_glow * (1.0 - texel.a);
#endif
  vec3 to_eye = u_cam_pos - v_world;
  float dist = length(to_eye);
  vec3 v = to_eye / max(dist, 0.001);
  vec3 rgb;
#if defined(UNLIT)
  rgb = base.rgb + v_emissive;
#elif defined(WATER)
  // Three travelling swells; their slopes bend the normal. They calm with distance, where they
  // would only shimmer.
  vec2 q = v_world.xz;
  float calm = clamp(1.0 - dist / 450.0, 0.15, 1.0);
  vec2 g = vec2(0.8, 0.6) * cos(dot(q, vec2(0.8, 0.6)) * 0.31 + u_time * 1.1) * 0.045 +
           vec2(-0.45, 0.9) * cos(dot(q, vec2(-0.45, 0.9)) * 0.57 + u_time * 1.7) * 0.030 +
           vec2(0.97, -0.24) * cos(dot(q, vec2(0.97, -0.24)) * 1.30 + u_time * 2.6) * 0.018;
  vec3 n = normalize(vec3(-g.x * calm, 1.0, -g.y * calm));
  float f = 1.0 - max(dot(n, v), 0.0);
  float f2 = f * f;
  float fres = 0.03 + 0.97 * f2 * f2 * f;
  vec3 r = reflect(-v, n);
  r.y = abs(r.y);
  float glint = pow16(pow16(max(dot(r, -u_sun_dir), 0.0))) * 2.5;
  vec3 body = base.rgb * (0.35 + 0.65 * max(-u_sun_dir.y, 0.0));
  rgb = mix(body, sky_color(r), fres) + u_sun_glow * glint;
#else
  vec3 n = normalize(v_normal);
  // Both faces are drawn, so a face seen from behind is lit as its front.
  if (!gl_FrontFacing) n = -n;
  vec3 l = -u_sun_dir;
  float ndl = max(dot(n, l), 0.0);
#ifdef SHADOWS
  float lit = ndl > 0.0 ? sunlit() : 0.0;
#else
  float lit = 1.0;
#endif
  vec3 ambient = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5);
  float nh = max(dot(n, normalize(l + v)), 0.0);
  float spec = pow16(nh) * pow16(nh) * pow16(nh) * v_spec * ndl;
  vec3 light = ambient + u_sun_color * (ndl * lit);
#ifdef LIGHTS
  // Always the four: the unused ones are black. (Each branch would be run anyway.)
  light += lamp(0, n) + lamp(1, n) + lamp(2, n) + lamp(3, n);
#endif
  rgb = tone(base.rgb * (light + glow) + u_sun_color * (spec * lit) + v_emissive * 1.6);
#endif
#ifdef FOG
  rgb = fogged(rgb, dist, v);
#endif
  o_color = vec4(encode(rgb), base.a);
}
)";

// Depth-only counterpart of kMeshVs. It reads the position at location 0 and the instance matrix
// from location 3 (a mat4 fills 3 to 6), the same slots as the mesh programs, so both can draw
// from one vertex layout. The world position has to be computed as in kMeshVs, or shadows would
// part from the meshes that cast them.
const char* const shadow_vs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 3) in mat4 i_model;
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * i_model * vec4(a_pos, 1.0); }
)";

// Writes no colour; the depth comes from rasterisation itself. Nothing is sampled or discarded, so
// a caster's shadow has the full outline of its triangles even where its picture is transparent.
const char* const shadow_fs = R"(#version 330 core
void main() {}
)";

// A full-screen triangle on the far plane: drawn after the opaque meshes, it shades only the
// pixels they left uncovered. Each corner carries its view direction; on the far plane those
// interpolate linearly across the screen.
const char* const sky_vs = R"(#version 330 core
uniform mat4 u_inv_view_proj;
uniform vec3 u_eye;
out vec3 v_dir;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vec4 far = u_inv_view_proj * vec4(p, 1.0, 1.0);
  v_dir = far.xyz / far.w - u_eye;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Kept apart from the body so that kSky can go between them: #version has to precede all other
// code, and sky_color() has to be defined before main() calls it.
static const char* const kSkyFsHead = R"(#version 330 core
in vec3 v_dir;
out vec4 o_color;
)";

// The direction is normalised per pixel because interpolation between the corners does not keep
// unit length, and sky_color() expects a unit vector for its sun disc. The clamp is needed since
// the disc adds three times the glow, well above 1. The last formula repeats encode() from
// kMeshFsBody, which is not part of this shader; change both together, or distant fog and water
// reflections would no longer match the sky behind them.
static const char* const kSkyFsBody = R"(
void main() {
  vec3 c = clamp(sky_color(normalize(v_dir)), 0.0, 1.0);
  o_color = vec4(1.138 * sqrt(c) - 0.138 * c, 1.0);
}
)";

// Interface quads in window pixels, with the fill shapes cut and the nine slices mapped in the
// fragment shader.
const char* const ui_vs = R"(#version 330 core
layout(location = 0) in vec2 a_corner;
uniform vec4 u_rect;
uniform vec2 u_screen;
uniform float u_angle;  // turn about the rectangle's centre, counter-clockwise on screen
uniform vec4 u_uv;      // texture coordinates of the left/top and right/bottom edges
out vec2 v_local;
out vec2 v_uv;          // the picture's place, unless it is nine-sliced
void main() {
  vec2 p = u_rect.xy + a_corner * u_rect.zw;
  vec2 c = u_rect.xy + 0.5 * u_rect.zw, d = p - c;
  float cs = cos(u_angle), sn = sin(u_angle);
  p = c + vec2(cs * d.x + sn * d.y, -sn * d.x + cs * d.y);  // window rows grow downward
  v_local = a_corner;
  // u_uv maps the rectangle's left/bottom .. right/top onto the picture's rows as stored.
  v_uv = vec2(mix(u_uv.x, u_uv.z, a_corner.x), mix(u_uv.w, u_uv.y, 1.0 - a_corner.y));
  gl_Position = vec4(p.x / u_screen.x * 2.0 - 1.0, 1.0 - p.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// The #version line is left to ui_fs(), which puts the defines after it. Fill tests and slices
// work with y up, hence the flip of v_local.y. Radial example: with origin 2 (top), a pixel
// straight right of the centre has atan 0, so a is a quarter turn and it shows once the amount
// reaches 0.25. Slice example: a 200 pixel side with 20 pixel borders that are 0.25 of the picture
// puts pixel 10 at 10 / 20 * 0.25 = 0.125, and pixel 100 at 0.25 + 80 / 160 * 0.5 = 0.5.
static const char* const kUiFs = R"(
in vec2 v_local;
in vec2 v_uv;
uniform vec4 u_color;
uniform sampler2D u_tex;
uniform vec4 u_uv;          // texture coordinates of the left/top and right/bottom edges
uniform vec4 u_border_px;   // nine slices: left, bottom, right, top border in window pixels
uniform vec4 u_border_uv;   // the same borders as fractions of the picture
uniform vec2 u_size_px;     // the rectangle in window pixels
uniform int u_fill_method;
uniform float u_fill_amount;
uniform int u_fill_origin;
out vec4 o_color;
const float PI = 3.14159265;
#ifdef SLICE
// One axis of a nine-slice picture: the borders keep their size, the middle stretches.
float slice(float t, float size, float lo_px, float hi_px, float lo_uv, float hi_uv) {
  float px = t * size;
  if (px < lo_px) return px / max(lo_px, 1e-4) * lo_uv;
  if (px > size - hi_px) return 1.0 - (size - px) / max(hi_px, 1e-4) * hi_uv;
  float mid = max(size - lo_px - hi_px, 1e-4);
  return lo_uv + (px - lo_px) / mid * (1.0 - lo_uv - hi_uv);
}
#endif
void main() {
  float x = v_local.x, y = 1.0 - v_local.y;  // y up inside the rectangle
#ifdef FILL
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
#endif
#ifdef SLICE
  vec2 t;
  t.x = slice(x, u_size_px.x, u_border_px.x, u_border_px.z, u_border_uv.x, u_border_uv.z);
  t.y = slice(y, u_size_px.y, u_border_px.y, u_border_px.w, u_border_uv.y, u_border_uv.w);
  vec2 uv = vec2(mix(u_uv.x, u_uv.z, t.x), mix(u_uv.w, u_uv.y, t.y));
#else
  // Straight onto the picture: the vertices have placed it.
  vec2 uv = v_uv;
#endif
  o_color = u_color * texture(u_tex, uv);
}
)";

// Particles: camera-facing discs, one instanced draw per emitter.
const char* const particle_vs = R"(#version 330 core
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_particle;  // world position, age as a fraction of the lifetime
layout(location = 2) in float a_seed;     // 0..1, turns each disc its own way
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec2 u_size;                      // at birth and at the end of life
uniform vec3 u_streak;  // non-zero: drawn as a streak this long, behind the particle (rain)
out vec2 v_local;
out float v_age;
void main() {
  vec2 c = a_corner - 0.5;
  float size = mix(u_size.x, u_size.y, a_particle.w);
  vec3 p;
  if (dot(u_streak, u_streak) > 0.0) {
    p = a_particle.xyz + u_right * c.x * size + u_streak * c.y;
  } else {
    float a = a_seed * 6.2831853;
    c = vec2(cos(a) * c.x - sin(a) * c.y, sin(a) * c.x + cos(a) * c.y);
    p = a_particle.xyz + (u_right * c.x + u_up * c.y) * size;
  }
  v_local = c * 2.0;
  v_age = a_particle.w;
  gl_Position = u_view_proj * vec4(p, 1.0);
}
)";

// v_local runs from -1 to 1 across the quad and r is the squared distance from its middle, so the
// discard cuts the inscribed circle; on a streak, whose quad is stretched, the same test gives a
// long ellipse. Both edge curves reach 0 at r = 1, which leaves no hard rim. Halfway out r is
// 0.25: a puff keeps 0.75 squared, about 0.56 of its alpha, a dot about 0.94.
const char* const particle_fs = R"(#version 330 core
in vec2 v_local;
in float v_age;
uniform vec4 u_color;
uniform vec4 u_end_color;
uniform int u_soft;  // 1: a soft puff (smoke, dust), 0: a bright dot
out vec4 o_color;
void main() {
  float r = dot(v_local, v_local);
  if (r > 1.0) discard;
  vec4 c = mix(u_color, u_end_color, v_age);
  float edge = u_soft == 1 ? (1.0 - r) * (1.0 - r) : 1.0 - r * r;
  o_color = vec4(c.rgb, c.a * edge);
}
)";

// Joined once at start-up and kept for the program's life, so the pointer sky_fs() hands out stays
// valid. It is an ordinary dynamic initialiser, so sky_fs() must not be called from another file's
// static initialisation, which may run earlier.
static const std::string sky_fs_text = std::string(kSkyFsHead) + kSky + kSkyFsBody;

// The preamble of both mesh stages. Both must be built from the same variant, as SHADOWS adds an
// output to one and the matching input to the other.
static std::string mesh_defines(int variant) {
  std::string s = "#version 330 core\n";
  // The two low bits hold one surface kind as a number, not as flags, so it is compared for
  // equality below. A kind that is neither unlit nor water gets no define and falls to the lit
  // branch.
  const int kind = variant & 3;
  if (kind == kUnlit) s += "#define UNLIT 1\n";
  if (kind == kWater) s += "#define WATER 1\n";
  // Affects the fragment stage only; the vertex stage works out v_uv either way.
  if (variant & kTextured) s += "#define TEXTURED 1\n";
  if (variant & kShadows) s += "#define SHADOWS 1\n";
  // Has an effect on lit surfaces only: the unlit and water branches never call lamp().
  if (variant & kLights) s += "#define LIGHTS 1\n";
  if (variant & kFog) s += "#define FOG 1\n";
  return s;
}

// kSky is not pasted here, which is why kMeshVs declares u_sun_dir itself under SHADOWS; the
// fragment stage's uniform of that name and type is the same one once linked.
std::string mesh_vs(int variant) { return mesh_defines(variant) + kMeshVs; }

// The order is fixed: the defines steer the #ifdefs after them, and kSky supplies the uniforms and
// functions that the body uses.
std::string mesh_fs(int variant) { return mesh_defines(variant) + kMeshFsHead + kSky + kMeshFsBody; }

const char* sky_fs() { return sky_fs_text.c_str(); }

// Fill and slice are independent bits, giving four combinations, as many as Renderer keeps
// programs for. Uniforms that a variant does not use may be dropped by the driver; their location
// is then -1 and setting them does nothing, so the caller can treat all variants alike. The text
// is returned by value, so a c_str() taken from it lasts only for the calling expression.
std::string ui_fs(int variant) {
  std::string s = "#version 330 core\n";
  if (variant & kUiFill) s += "#define FILL 1\n";
  if (variant & kUiSlice) s += "#define SLICE 1\n";
  return s + kUiFs;
}

}  // namespace sc::shaders
