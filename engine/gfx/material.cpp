/*
 * Keeps the registry of materials by name and fills a new entry from its JSON file, when there is
 * one, over the defaults. Shared materials and private copies live in the same map, told apart by
 * a mark in the copy's name. Entries are held by pointer, so a Material stays where it is while
 * the map grows.
 */
#include "engine/gfx/material.h"

#include <filesystem>
#include <map>
#include <memory>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/core/fields.h"

namespace sc {

namespace {
// `copies` only counts up and is not lowered on release, so a released copy's number is not handed
// out again.
struct Registry {
  std::map<std::string, std::unique_ptr<Material>, std::less<>> by_name;
  std::string dir;
  unsigned copies = 0;
};
// Copies carry a character no material file name has.
constexpr char kCopyMark = '#';
// Made on first use, so it is ready even for callers that run during static initialisation.
Registry& registry() {
  static Registry r;
  return r;
}

// Reads a material file over the defaults; errors are logged with file and line, and what was
// read correctly is kept.
void read_file(Material& m, const std::string& path) {
  json::Error err;
  auto doc = json::parse_file(path, &err);
  if (!doc) {
    log::error(path + ":" + std::to_string(err.line) + ": " + err.message);
    return;
  }
  LoadErrors errors;
  LoadContext ctx;
  ctx.file = path;
  ctx.errors = &errors;
  if (!doc->is_object()) {
    ctx.error(doc->line, "expected an object");
  } else {
    for (const auto& [key, v] : doc->members) {
      ctx.field = key;
      if (key == "color") FieldCodec<Color>::read(m.color, v, ctx);
      else if (key == "texture") read_content_name(m.texture, v, ctx);
      else if (key == "texture_offset") FieldCodec<Vec2>::read(m.texture_offset, v, ctx);
      else if (key == "texture_scale") FieldCodec<Vec2>::read(m.texture_scale, v, ctx);
      else if (key == "emissive") FieldCodec<Color>::read(m.emissive, v, ctx);
      else if (key == "unlit") FieldCodec<bool>::read(m.unlit, v, ctx);
      else if (key == "transparent") FieldCodec<bool>::read(m.transparent, v, ctx);
      else if (key == "specular") FieldCodec<float>::read(m.specular, v, ctx);
      else if (key == "tile_metres") {
        // Read into a local first: a failed read must not leave the pair half-written.
        Vec2 t;
        if (FieldCodec<Vec2>::read(t, v, ctx)) m.tile_metres = t;
      }
      else if (key == "water") FieldCodec<bool>::read(m.water, v, ctx);
      else if (key == "receive_shadows") FieldCodec<bool>::read(m.receive_shadows, v, ctx);
      else if (key == "glow") FieldCodec<float>::read(m.glow, v, ctx);
      else ctx.error(v.line, "unknown field \"" + key + "\"");
    }
  }
  for (auto& e : errors.lines()) log::error(e);
}
}  // namespace

void set_material_dir(const std::string& dir) {
  std::error_code ec;
  // The error code overload makes a missing folder count as "no" where the other would throw.
  registry().dir = std::filesystem::is_directory(dir + "/materials", ec) ? dir + "/materials" : dir;
}

// The file is looked for only when the name is new. A name asked for before set_material_dir()
// therefore gets the defaults and keeps them.
Material* material(const std::string& name) {
  Registry& r = registry();
  auto it = r.by_name.find(name);
  if (it != r.by_name.end()) return it->second.get();
  auto m = std::make_unique<Material>();
  m->name = name;
  if (!r.dir.empty() && !name.empty()) {
    // The name becomes part of a path, so it is checked before the disk is touched. A refused name
    // is still stored with the defaults, which keeps the result non-null and logs the problem
    // once.
    if (std::string problem = content_name_problem(name); !problem.empty()) {
      log::error("material \"" + name + "\": " + problem);
      return r.by_name.emplace(name, std::move(m)).first->second.get();
    }
    std::string path = r.dir + "/" + name + ".json";
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) read_file(*m, path);
  }
  return r.by_name.emplace(name, std::move(m)).first->second.get();
}

Material* copy_material(const std::string& base) {
  Material copy = *material(base);
  Registry& r = registry();
  // With the counter at 0, "Road" gives "Road#1"; copying that next gives "Road#1#2".
  copy.name = (base.empty() ? "Default" : base) + kCopyMark + std::to_string(++r.copies);
  auto m = std::make_unique<Material>(std::move(copy));
  return r.by_name.emplace(m->name, std::move(m)).first->second.get();
}

void release_material(const std::string& name) {
  // Erasing destroys the Material, so pointers to the copy must be dropped before this.
  if (name.find(kCopyMark) != std::string::npos) registry().by_name.erase(name);
}

}  // namespace sc
