#pragma once
// Model files for mesh renderers: glTF (.gltf or .glb) under <content>/models.
#include <string>
#include <vector>

#include "engine/gfx/mesh_renderer.h"

namespace sc {

// A model's triangles with a colour per vertex (its material's base colour).
struct ModelData {
  MeshData mesh;
  std::vector<Color> colors;
};

// Every triangle primitive of the file's default scene, placed by its node transforms, in one
// mesh (positions, normals, first texture coordinates, base colours; textures are not read).
// The file's right-handed axes become ours by mirroring x (+y up and +z forward stay). The name
// may leave out the extension; a relative name is looked up in <content_dir>/models. Empty,
// with a warning, when the file is missing or unreadable.
ModelData load_model(const std::string& content_dir, const std::string& name);

}  // namespace sc
