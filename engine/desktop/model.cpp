/*
 * Turns a glTF file into one flat mesh. The name is resolved to a path, tinygltf parses the file,
 * and the node tree is walked with each node's matrix multiplied onto its parent's. Every triangle
 * primitive met on the way is appended to the same output, its vertices already placed and
 * mirrored, so later primitives must shift their indices past the vertices already there.
 */
#include "engine/desktop/model.h"

#include <tiny_gltf.h>

#include <filesystem>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/base/log.h"
#include "engine/base/paths.h"

namespace sc {

namespace {

// Textures are not drawn on models yet: skip decoding their pictures.
bool skip_image(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  // Reporting success lets the loader carry on with the rest of the file.
  return true;
}

std::string find_file(const std::string& content_dir, const std::string& name) {
  namespace fs = std::filesystem;
  // An absolute name is taken as it is (tools and tests load files of their own); a relative one
  // must stay inside the models folder.
  if (!fs::path(name).is_absolute() && !is_content_name(name)) {
    log::warn("mesh \"" + name + "\": " + content_name_problem(name));
    return {};
  }
  fs::path base = fs::path(name).is_absolute() ? fs::path(name) : fs::path(content_dir) / "models" / name;
  // The bare name goes first, so one that already has its extension is found as written; "tree"
  // then tries tree.glb before tree.gltf. The error code keeps a failed file query from throwing.
  for (const char* ext : {"", ".glb", ".gltf"}) {
    fs::path p = base;
    p += ext;
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

// Element `i` of a float accessor with `n` components; false when the accessor is not floats.
bool read_floats(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t i, int n, float* out) {
  if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.bufferView < 0) return false;
  const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
  const tinygltf::Buffer& b = m.buffers[v.buffer];
  // A stride of 0 means tightly packed elements, 12 bytes for three floats. In an interleaved view
  // with a stride of 24, element 2 starts 48 bytes after the two offsets.
  size_t stride = v.byteStride ? v.byteStride : sizeof(float) * n;
  size_t at = v.byteOffset + a.byteOffset + i * stride;
  // The whole element must fit in the buffer; otherwise `out` keeps what the caller put there.
  if (at + sizeof(float) * n > b.data.size()) return false;
  std::memcpy(out, &b.data[at], sizeof(float) * n);
  return true;
}

bool read_index(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t i, unsigned* out) {
  if (a.bufferView < 0) return false;
  const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
  const tinygltf::Buffer& b = m.buffers[v.buffer];
  int size = tinygltf::GetComponentSizeInBytes(a.componentType);
  // An unknown component type gives a size that is not positive.
  if (size <= 0) return false;
  size_t at = v.byteOffset + a.byteOffset + i * (v.byteStride ? v.byteStride : size);
  if (at + size > b.data.size()) return false;
  const unsigned char* p = &b.data[at];
  if (size == 1) *out = p[0];
  else if (size == 2) *out = uint16_t(p[0] | p[1] << 8);
  else std::memcpy(out, p, 4);
  return true;
}

Mat4 node_matrix(const tinygltf::Node& n) {
  // A full matrix takes the place of separate translation, rotation and scale. Both glTF and glm
  // store columns first, so the 16 values copy straight across.
  if (n.matrix.size() == 16) {
    Mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[i]);
    return m;
  }
  // Built as translation * rotation * scale, so a point is scaled first and moved last; parts the
  // node leaves out count as identity.
  Mat4 m(1.0f);
  if (n.translation.size() == 3) m = glm::translate(m, Vec3(n.translation[0], n.translation[1], n.translation[2]));
  // glTF stores a quaternion as x, y, z, w, while glm's constructor takes w first.
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(Quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
  if (n.scale.size() == 3) m = glm::scale(m, Vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

void add_primitive(const tinygltf::Model& m, const tinygltf::Primitive& p, const Mat4& xf, ModelData& out,
                   const std::string& file) {
  // -1 is a mode left unset, which glTF takes as triangles.
  if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return;
  auto pos_it = p.attributes.find("POSITION");
  if (pos_it == p.attributes.end()) return;
  const tinygltf::Accessor& pa = m.accessors[pos_it->second];
  const tinygltf::Accessor* na = nullptr;
  const tinygltf::Accessor* ta = nullptr;
  if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end()) na = &m.accessors[it->second];
  if (auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end()) ta = &m.accessors[it->second];
  // White unless the material gives a base colour. A linear channel of 0.5 comes out of the power
  // below as about 0.73; alpha is left alone.
  Color color{1, 1, 1, 1};
  if (p.material >= 0 && p.material < static_cast<int>(m.materials.size())) {
    const auto& f = m.materials[p.material].pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4) color = {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
  }
  // glTF colours are linear; ours are written as seen.
  color = {std::pow(color.r, 1 / 2.2f), std::pow(color.g, 1 / 2.2f), std::pow(color.b, 1 / 2.2f), color.a};
  const Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
  // The mirror is applied last, after all node transforms, so it flips the finished model and not
  // each node's own axes.
  const Mat4 place = mirror * xf;
  // The inverse transpose keeps normals at right angles to their faces under uneven scaling, and
  // as it is taken from `place` it mirrors them too.
  const glm::mat3 normal_mat = glm::transpose(glm::inverse(glm::mat3(place)));
  // Where this primitive's vertices start, used both to shift its indices and to roll back if its
  // positions cannot be read.
  const unsigned first = static_cast<unsigned>(out.mesh.positions.size());
  for (size_t i = 0; i < pa.count; ++i) {
    // Fresh defaults for each vertex: a normal or texture coordinate that is absent or unreadable
    // stays at straight up or (0, 0).
    float v[3] = {0, 0, 0}, n[3] = {0, 1, 0}, t[2] = {0, 0};
    if (!read_floats(m, pa, i, 3, v)) {
      log::warn("model " + file + ": positions that are not floats are skipped");
      // All four arrays are cut back together, as they must stay the same length; earlier
      // primitives are kept.
      out.mesh.positions.resize(first);
      out.mesh.normals.resize(first);
      out.mesh.uvs.resize(first);
      out.colors.resize(first);
      return;
    }
    if (na) read_floats(m, *na, i, 3, n);
    if (ta) read_floats(m, *ta, i, 2, t);
    out.mesh.positions.push_back(Vec3(place * glm::vec4(v[0], v[1], v[2], 1)));
    out.mesh.normals.push_back(glm::normalize(normal_mat * Vec3(n[0], n[1], n[2])));
    out.mesh.uvs.push_back({t[0], t[1]});
    out.colors.push_back(color);
  }
  std::vector<unsigned> idx;
  if (p.indices >= 0) {
    const tinygltf::Accessor& ia = m.accessors[p.indices];
    // An index that cannot be read or lies past the vertex count becomes 0, so none points outside
    // this primitive's vertices.
    idx.resize(ia.count);
    for (size_t i = 0; i < ia.count; ++i)
      if (!read_index(m, ia, i, &idx[i]) || idx[i] >= pa.count) idx[i] = 0;
  } else {
    // Without indices, every three vertices in a row form a triangle. Either way, with `first` at
    // 24 the corners 0, 1, 2 are stored below as 24, 26, 25.
    for (unsigned i = 0; i < pa.count; ++i) idx.push_back(i);
  }
  // Mirroring turns the winding round: swap two corners to keep faces counter-clockwise.
  for (size_t i = 0; i + 2 < idx.size(); i += 3)
    out.mesh.indices.insert(out.mesh.indices.end(), {first + idx[i], first + idx[i + 2], first + idx[i + 1]});
}

}  // namespace

ModelData load_model(const std::string& content_dir, const std::string& name) {
  ModelData out;
  std::string file = find_file(content_dir, name);
  if (file.empty()) {
    log::warn("mesh \"" + name + "\": no model file in " + content_dir + "/models");
    return out;
  }
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&skip_image, nullptr);
  tinygltf::Model m;
  std::string err, warn;
  bool binary = file.size() > 4 && file.compare(file.size() - 4, 4, ".glb") == 0;
  bool ok = binary ? loader.LoadBinaryFromFile(&m, &err, &warn, file) : loader.LoadASCIIFromFile(&m, &err, &warn, file);
  if (!ok) {
    log::warn("model " + file + " not read: " + err);
    return out;
  }
  // Depth first, handing each child the matrix accumulated so far; a node index out of range is
  // passed over.
  std::function<void(int, const Mat4&)> visit = [&](int node, const Mat4& parent) {
    if (node < 0 || node >= static_cast<int>(m.nodes.size())) return;
    const tinygltf::Node& n = m.nodes[node];
    Mat4 xf = parent * node_matrix(n);
    if (n.mesh >= 0 && n.mesh < static_cast<int>(m.meshes.size()))
      for (const tinygltf::Primitive& p : m.meshes[n.mesh].primitives) add_primitive(m, p, xf, out, file);
    for (int c : n.children) visit(c, xf);
  };
  if (!m.scenes.empty()) {
    // A missing or invalid default scene falls back to the first one.
    int s = m.defaultScene >= 0 && m.defaultScene < static_cast<int>(m.scenes.size()) ? m.defaultScene : 0;
    for (int root : m.scenes[s].nodes) visit(root, Mat4(1.0f));
  } else {
    // With no scene there is no tree to walk, so the meshes are taken as they stand, without node
    // transforms.
    for (const tinygltf::Mesh& mesh : m.meshes)
      for (const tinygltf::Primitive& p : mesh.primitives) add_primitive(m, p, Mat4(1.0f), out, file);
  }
  if (out.mesh.indices.empty()) log::warn("model " + file + " has no triangles to draw");
  return out;
}

}  // namespace sc
