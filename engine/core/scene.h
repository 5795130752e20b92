#pragma once
// Scenes: data files (content/scenes/NAME.json) of object trees with components, prefabs from
// content/prefabs, and the build list (content/scenes/build.json) that gives each scene its index.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace sc {

struct Scene {
  std::string name;
  int build_index = -1;
  bool persistent = false;  // the scene of objects kept across loads
  bool running = false;     // false while it is being built
  long long frames_run = 0;  // whole frames it has run since it switched in
  std::optional<json::Value> environment;  // sky, fog and light settings for drawing
  std::vector<std::unique_ptr<Object>> roots;
};

// A scene file turned into objects that are not yet running. Building never touches the running
// scenes, so a broken file cannot half-load.
struct BuiltScene {
  std::unique_ptr<Scene> scene;
  std::vector<std::string> errors;  // "file:line: field: message"
  bool ok() const { return errors.empty(); }
};

class SceneBuilder {
 public:
  explicit SceneBuilder(std::string content_dir) : content_dir_(std::move(content_dir)) {}

  // Parses and builds a whole scene in one go.
  BuiltScene build_file(const std::string& scene_name);
  // The same in steps: begin, then step() until it returns true, then finish().
  bool begin(const std::string& scene_name);
  bool step(size_t budget_objects);  // true when every root object is built
  float built_fraction() const;
  // Number of root entries of the file being built.
  size_t object_estimate() const { return object_list_ ? object_list_->items.size() : 0; }
  BuiltScene finish();

  // Builds one prefab instance, unattached; null with errors filled when it fails.
  std::unique_ptr<Object> build_prefab(const std::string& prefab_name, std::vector<std::string>* errors);
  // Checks every scene of the build list and every prefab; returns the error lines. `inspect`,
  // when given, sees each one that was built: its name ("Main_Menu", "prefab Coin") and roots.
  using Inspect = std::function<void(const std::string& name, const std::vector<Object*>& roots)>;
  std::vector<std::string> check_all(const Inspect& inspect = {});

  std::string scene_path(const std::string& name) const;
  // Roots outside the built file that its paths may name (the objects kept across loads).
  void set_extra_scope(std::vector<Object*> roots) { extra_scope_ = std::move(roots); }
  const std::string& content_dir() const { return content_dir_; }

 private:
  std::unique_ptr<Object> build_object(const json::Value& v, const std::string& file, int prefab_depth);
  bool read_components(Object* obj, const json::Value& list, const std::string& file);
  void apply_overrides(Object* obj, const json::Value& v, const std::string& file, int prefab_depth);
  const json::Value* prefab(const std::string& name, std::string* file, int line, const std::string& from);
  void resolve(const std::vector<Object*>& scope_roots);

  std::string content_dir_;
  std::map<std::string, std::unique_ptr<json::Value>> prefab_cache_;
  // State of the build in progress.
  std::string file_;
  std::optional<json::Value> doc_;
  const json::Value* object_list_ = nullptr;
  size_t next_root_ = 0;
  BuiltScene out_;
  LoadErrors errors_;
  std::vector<LoadContext::Deferred> deferred_;
  size_t objects_built_ = 0;
  std::vector<Object*> extra_scope_;
};

// The build list: scene names in build order.
std::vector<std::string> read_build_list(const std::string& content_dir, std::string* error);

// Finds an object by path in a list of roots. The first segment is looked for at any depth
// (roots in order, depth-first, children in order), each further segment at any depth below the
// previous match. Hidden objects are found; objects marked for destruction are not.
Object* find_by_path(const std::vector<Object*>& roots, std::string_view path);
// Depth-first search of one subtree (including its root) by exact name.
Object* find_in_subtree(Object* root, std::string_view name);

}  // namespace sc
