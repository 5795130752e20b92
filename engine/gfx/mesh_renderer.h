#pragma once
// A drawn shape: a built-in mesh or a model file, a shared material and an optional tint of its
// own. The object's transform places it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/tracked.h"

namespace sc {

// An optional colour: null (or absent) leaves it unset.
template <>
struct FieldCodec<std::optional<Color>> {
  static bool read(std::optional<Color>& out, const json::Value& v, LoadContext& ctx) {
    if (v.kind == json::Kind::Null) {
      out.reset();
      return true;
    }
    Color c;
    if (!FieldCodec<Color>::read(c, v, ctx)) return false;
    out = c;
    return true;
  }
};

class MeshRenderer : public Component, public Tracked<MeshRenderer> {
 public:
  // "box", "ramp", "cylinder", "sphere", "capsule", "plane", "quad", or a glTF file name under
  // content/models.
  std::string mesh = "box";
  std::string material_name;        // field "material"; "" = the shared "Default"
  std::optional<Color> color;       // this renderer's own tint: when set it replaces the material's
  bool cast_shadows = true;
  bool visible = true;              // the renderer's own switch, apart from the component's
  // Level of detail, by distance from the camera in metres: beyond `lod_distance` the simpler
  // `lod_mesh` is drawn instead (when it is given), beyond `draw_distance` nothing; 0 = never.
  std::string lod_mesh;
  float lod_distance = 0;
  float draw_distance = 0;

  ~MeshRenderer() override;
  void set_material(const std::string& name);
  // A copy of the material for this renderer alone, made on first use and kept while it lives.
  Material* own_material();
  // The shared material (looked up each time, so a renamed material is followed).
  Material* material() const {
    static const std::string kDefault = "Default";  // a string, so no name is copied a call
    return sc::material(material_name.empty() ? kDefault : material_name);
  }
  // The colour to draw with: the tint when set, else the material's.
  Color draw_color() const { return color ? *color : material()->color; }
  // Running and switched on.
  bool drawn() const { return running() && visible; }

 private:
  bool owns_material_ = false;
};

// Vertices of a built-in mesh, in the object's space. Every mesh fills about a unit cube
// centred on the origin, except the ramp (base at y 0) and the flat ones (plane: 10 x 10 in xz
// facing +y; quad: 1 x 1 in xy facing -z, towards a camera that looks along +z).
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<unsigned> indices;  // triangles, counter-clockwise seen from outside
  // It encloses a volume with every face outward, so faces turned away from the eye are hidden
  // by the others and need not be drawn.
  bool closed = false;
};

// Is the name one of the built-in meshes?
bool is_builtin_mesh(const std::string& name);
// The built-in mesh of that name; empty for a model file name. The round ones (sphere, capsule,
// cylinder) come in `kBuiltinDetailLevels` levels of detail: 0 the full one (24 segments round),
// 1 and 2 coarser (12 and 8), for when they are small on the screen.
constexpr int kBuiltinDetailLevels = 3;
MeshData builtin_mesh(const std::string& name, int detail = 0);
bool builtin_mesh_is_round(const std::string& name);

}  // namespace sc

namespace sc {

// A copy of what an object tree shows and nothing else: the same shapes at the same places
// below a new root object named `name` (at the source's world pose), with no colliders,
// behaviour or lights, so it touches nothing. Hidden parts of the source are left out. With an
// `opacity` below 1 every shape is drawn see-through at that opacity and casts no shadow.
// `keep`, when given, is asked for each part below the source: false leaves that part and
// everything below it out.
Object* copy_shapes(const Object& source, const std::string& name, float opacity = 1, Object* parent = nullptr,
                    const std::function<bool(const Object&)>& keep = {});

}  // namespace sc
