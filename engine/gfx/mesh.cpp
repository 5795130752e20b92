/*
 * Manages a renderer's private material, generates the built-in meshes and clones the shapes of an
 * object tree. Flat shapes are put together from quad() and triangle(); round ones come from
 * lathe(), which turns a profile about the y axis. builtin_mesh() chooses the builder by name, and
 * copy_shapes() walks the source's children to make new objects with renderers alone.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/world.h"
#include "engine/gfx/mesh_renderer.h"

namespace sc {

// A private copy sits in the shared registry, which would keep it for good if it were not released
// here.
MeshRenderer::~MeshRenderer() {
  if (owns_material_) release_material(material_name);
}

// The old copy is released before its name is overwritten, as the name is the only way to find it.
void MeshRenderer::set_material(const std::string& name) {
  if (owns_material_) release_material(material_name);
  owns_material_ = false;
  material_name = name;
}

// The first call makes the copy and points material_name at it; later calls return the same one,
// so this may be called every frame.
Material* MeshRenderer::own_material() {
  if (!owns_material_) {
    material_name = copy_material(material_name.empty() ? "Default" : material_name)->name;
    owns_material_ = true;
  }
  return material();
}

namespace {
constexpr float kPi = 3.14159265f;

// A flat four-sided face a-b-c-d (counter-clockwise seen from the front).
void quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  // The corner order decides which way the face looks. Corners are not shared between faces, which
  // keeps edges hard; a face without area has no valid normal.
  Vec3 n = glm::normalize(glm::cross(b - a, c - a));
  // Taken before the corners are added: with 8 vertices present, the triangles are 8 9 10 and 8 10
  // 11.
  auto base = static_cast<unsigned>(m.positions.size());
  for (Vec3 p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
  }
  m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void triangle(MeshData& m, Vec3 a, Vec3 b, Vec3 c) {
  Vec3 n = glm::normalize(glm::cross(b - a, c - a));
  auto base = static_cast<unsigned>(m.positions.size());
  for (Vec3 p : {a, b, c}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
  }
  m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

MeshData box() {
  MeshData m;
  const float h = 0.5f;
  quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +z
  quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // -z
  quad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // +x
  quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -x
  quad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});      // +y
  quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // -y
  return m;
}

// A wedge on the ground: 1 wide (x), 1 long (z), rising from y 0 at z -0.5 to y 1 at z +0.5.
MeshData ramp() {
  MeshData m;
  const float h = 0.5f;
  // The edges (0, 1, 1) and (1, 1, 1) give the normal (0, 1, -1) before scaling: up and towards
  // the low end.
  quad(m, {-h, 0, -h}, {-h, 1, h}, {h, 1, h}, {h, 0, -h});  // the slope
  quad(m, {-h, 0, h}, {h, 0, h}, {h, 1, h}, {-h, 1, h});    // the high end, facing +z
  quad(m, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h});  // the base, facing down
  triangle(m, {h, 0, -h}, {h, 1, h}, {h, 0, h});            // the sides
  triangle(m, {-h, 0, -h}, {-h, 0, h}, {-h, 1, h});
  return m;
}

// A surface of revolution about y: `ring(v)` gives radius and height for v from 0 (bottom) to 1.
template <class F>
MeshData lathe(int rings, int segments, F ring) {
  MeshData m;
  for (int i = 0; i <= rings; ++i) {
    float v = static_cast<float>(i) / rings;
    auto [r, y, ny] = ring(v);
    // One column more than there are segments: the last lies on the first but has u 1 where that
    // has 0. Sharing them would squeeze the whole texture backwards into the last segment.
    for (int j = 0; j <= segments; ++j) {
      float u = static_cast<float>(j) / segments;
      float a = u * 2 * kPi;
      Vec3 dir{std::sin(a), 0, std::cos(a)};
      m.positions.push_back({dir.x * r, y, dir.z * r});
      // `ny` is the upward part of a unit normal and the rest points outwards: 0.6 up leaves 0.8
      // out. The max keeps rounding from putting a negative number under the root.
      Vec3 n = dir * std::sqrt(std::max(0.f, 1 - ny * ny)) + Vec3(0, ny, 0);
      m.normals.push_back(glm::normalize(n));
      m.uvs.push_back({u, v});
    }
  }
  auto w = static_cast<unsigned>(segments + 1);
  for (unsigned i = 0; i < static_cast<unsigned>(rings); ++i)
    for (unsigned j = 0; j < static_cast<unsigned>(segments); ++j) {
      // a and b are neighbours in one ring, c and d lie above them. With 8 segments a ring has 9
      // vertices, so i 1, j 2 gives 11, 12, 20, 21.
      unsigned a = i * w + j, b = a + 1, c = a + w, d = c + 1;
      m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
    }
  return m;
}

// Radius, height and upward part of the normal at one v. lathe() unpacks them by position, so
// their order matters.
struct Ring {
  float r, y, ny;
};

// Segments round a built-in round shape at each detail level (0 is the full one).
constexpr int kRoundSegments[] = {24, 12, 8};

// `detail` indexes the table unchecked; builtin_mesh() clamps it first. 24, 12 and 8 segments give
// 16, 8 and 5 rings.
MeshData sphere(int detail) {
  const int seg = kRoundSegments[detail];
  return lathe(seg * 2 / 3, seg, [](float v) {
    float t = (v - 0.5f) * kPi;  // latitude
    return Ring{0.5f * std::cos(t), 0.5f * std::sin(t), std::sin(t)};
  });
}

// A capsule 1 wide and 2 tall: two half spheres on a 1-tall tube.
MeshData capsule(int detail) {
  // The rings come in threes: a third for each half sphere and one for the tube.
  const int seg = kRoundSegments[detail];
  // 24, 12 and 8 segments give 18, 9 and 6 rings, all multiples of three, so a ring falls on each
  // joint. A new segment count must keep this.
  return lathe(seg * 3 / 4, seg, [](float v) {
    // At v 1/3 this formula and the tube's both give radius 0.5 and height -0.5, so rounding at
    // the joint does no harm; the upper joint matches likewise at 0.5.
    if (v < 1.f / 3) {
      float t = (v * 3 - 1) * kPi / 2;
      return Ring{0.5f * std::cos(t), -0.5f + 0.5f * std::sin(t), std::sin(t)};
    }
    if (v > 2.f / 3) {
      float t = (v * 3 - 2) * kPi / 2;
      return Ring{0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t), std::sin(t)};
    }
    return Ring{0.5f, (v * 3 - 1.5f), 0};
  });
}

// A cylinder 1 wide and 2 tall with flat caps.
MeshData cylinder(int detail) {
  const int seg = kRoundSegments[detail];
  MeshData m = lathe(1, seg, [](float v) { return Ring{0.5f, v * 2 - 1, 0}; });
  // The caps need rim vertices of their own, since their normals point along y and the side's
  // point outwards. With 24 segments that makes 50 + 2 * 26 = 102 vertices.
  for (float y : {-1.f, 1.f}) {
    auto centre = static_cast<unsigned>(m.positions.size());
    m.positions.push_back({0, y, 0});
    m.normals.push_back({0, y, 0});
    m.uvs.push_back({0.5f, 0.5f});
    for (int j = 0; j <= seg; ++j) {
      float a = j * 2 * kPi / seg;
      m.positions.push_back({0.5f * std::sin(a), y, 0.5f * std::cos(a)});
      m.normals.push_back({0, y, 0});
      m.uvs.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (unsigned j = 0; j < static_cast<unsigned>(seg); ++j) {
      unsigned a = centre + 1 + j, b = a + 1;
      // The bottom cap swaps a and b so that it faces down.
      if (y > 0) m.indices.insert(m.indices.end(), {centre, a, b});
      else m.indices.insert(m.indices.end(), {centre, b, a});
    }
  }
  return m;
}
}  // namespace

// Keep this list in step with builtin_mesh(), which returns an empty mesh for a name it does not
// know.
bool is_builtin_mesh(const std::string& name) {
  for (const char* n : {"box", "ramp", "cylinder", "sphere", "capsule", "plane", "quad"})
    if (name == n) return true;
  return false;
}

bool builtin_mesh_is_round(const std::string& name) {
  return name == "sphere" || name == "capsule" || name == "cylinder";
}

MeshData builtin_mesh(const std::string& name, int detail) {
  MeshData m;
  // The number of levels must not exceed the entries of kRoundSegments, which this value indexes.
  detail = std::clamp(detail, 0, kBuiltinDetailLevels - 1);
  for (auto [n, make] : {std::pair{"sphere", &sphere}, {"capsule", &capsule}, {"cylinder", &cylinder}})
    if (name == n) {
      m = make(detail);
      m.closed = true;
      return m;
    }
  for (auto [n, make] : {std::pair{"box", &box}, {"ramp", &ramp}})
    if (name == n) {
      m = make();
      m.closed = true;
      return m;
    }
  // Open surfaces, so `closed` is not set: the plane is 10 by 10 and faces up, the quad is 1 by 1
  // and faces -z.
  if (name == "plane") quad(m, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5});
  else if (name == "quad") quad(m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
  return m;
}

}  // namespace sc

namespace sc {

namespace {
// Copies the renderers of one object, then makes and fills an object for each child that is kept.
void copy_shapes_below(const Object& from, Object& to, float opacity, const std::function<bool(const Object&)>& keep) {
  for (const MeshRenderer* r : from.get_components<MeshRenderer>()) {
    auto* c = to.add_component<MeshRenderer>();
    c->mesh = r->mesh;
    c->material_name = r->material_name;
    c->visible = r->visible;
    c->cast_shadows = r->cast_shadows;
    if (opacity < 1) {
      // Alpha 0.8 at opacity 0.5 becomes 0.4. The value comes from the source each time, so it
      // does not fade further with depth.
      Color col = r->draw_color();
      col.a *= opacity;
      c->color = col;
      c->cast_shadows = false;
    } else {
      c->color = r->color;
    }
  }
  for (const auto& child : from.children()) {
    // Skipping a child skips everything below it. An empty `keep` accepts every active child, and
    // it is never asked about the source itself.
    if (!child->active_self() || (keep && !keep(*child))) continue;
    Object* copy = world().create_object(child->name, &to);
    copy->transform.set_local_position(child->transform.local_position());
    copy->transform.set_local_rotation(child->transform.local_rotation());
    copy->transform.set_local_scale(child->transform.local_scale());
    copy_shapes_below(*child, *copy, opacity, keep);
  }
}
}  // namespace

Object* copy_shapes(const Object& source, const std::string& name, float opacity, Object* parent,
                    const std::function<bool(const Object&)>& keep) {
  Object* root = world().create_object(name, parent);
  // The new parent need not be the source's, so the root takes its world position and rotation;
  // the objects below it can use local values.
  root->transform.set_position_rotation(source.transform.position(), source.transform.rotation());
  root->transform.set_local_scale(source.transform.local_scale());
  copy_shapes_below(source, *root, opacity, keep);
  return root;
}

}  // namespace sc
