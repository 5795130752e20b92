#pragma once
// Materials: named and shared, so one change (a colour swap on a bought car) reaches every
// renderer that uses the name. They are made on first use, from content/materials/<name>.json
// when that file exists, else with the defaults below.
#include <string>

#include "engine/base/math.h"

namespace sc {

struct Material {
  std::string name;
  Color color{1, 1, 1, 1};
  std::string texture;  // picture name ("" = none)
  Vec2 texture_offset{0, 0};
  Vec2 texture_scale{1, 1};
  Color emissive{0, 0, 0, 1};
  bool unlit = false;
  bool transparent = false;
};

// The shared material of that name, made on first use; never null, and never moves.
Material* material(const std::string& name);
// A new material with the values `base` has now, under a name of its own, for one renderer to
// change without touching the shared one (a scrolling texture).
Material* copy_material(const std::string& base);
// Forgets a material made by copy_material (nothing for a shared one).
void release_material(const std::string& name);
// Where material files are read from: the content folder (files in its materials/ folder) or the
// materials folder itself. Set once at start-up; materials already made are kept.
void set_material_dir(const std::string& dir);

}  // namespace sc
