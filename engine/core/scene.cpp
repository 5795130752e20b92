/*
 * Turns scene and prefab JSON into object trees that are not yet running. A scene build runs
 * begin(), step() until it returns true, then finish(). build_object() makes one object, from a
 * prefab if the entry names one, and apply_overrides() lays the entry's own keys on top, recursing
 * into children. Component fields that name objects by path wait in deferred_ until resolve() can
 * search the whole tree. Errors collect in errors_, and a single one makes the build yield no
 * objects.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/base/paths.h"

namespace sc {

namespace fs = std::filesystem;

namespace {
// Ends a prefab that contains itself with an error instead of endless recursion. Scene entries sit
// at depth 0, so a chain of 16 prefabs builds and naming a 17th fails.
constexpr int kMaxPrefabDepth = 16;
constexpr size_t kMaxObjects = 200000;

const char* const kObjectKeys[] = {"name", "tag", "active", "position", "rotation", "scale",
                                   "components", "children", "prefab"};
}  // namespace

std::string SceneBuilder::scene_path(const std::string& name) const {
  // A name that would lead out of the folder names no file: the load then fails as for a
  // missing one.
  if (!is_content_name(name)) return {};
  return content_dir_ + "/scenes/" + name + ".json";
}

// Returns the parsed document, owned by prefab_cache_, or null after adding an error. The file
// name is set on a cache hit too, since callers place their messages with it. Failures are not
// cached, so a broken prefab is read and reported again at each use.
const json::Value* SceneBuilder::prefab(const std::string& name, std::string* file, int line,
                                        const std::string& from) {
  if (std::string problem = content_name_problem(name); !problem.empty()) {
    errors_.add(from + ":" + std::to_string(line) + ": prefab \"" + name + "\": " + problem);
    return nullptr;
  }
  *file = content_dir_ + "/prefabs/" + name + ".json";
  auto it = prefab_cache_.find(name);
  if (it != prefab_cache_.end()) return it->second.get();
  json::Error err;
  auto doc = json::parse_file(*file, &err);
  if (!doc) {
    if (err.line)
      errors_.add(*file + ":" + std::to_string(err.line) + ": " + err.message);
    else
      errors_.add(from + ":" + std::to_string(line) + ": prefab \"" + name + "\": " + err.message);
    return nullptr;
  }
  if (!doc->is_object()) {
    errors_.add(*file + ":" + std::to_string(doc->line) + ": a prefab is one object");
    return nullptr;
  }
  // The document lives on the heap, so pointers already handed out stay valid when nested prefabs
  // add entries while an outer one is still being read.
  auto& slot = prefab_cache_[name];
  slot = std::make_unique<json::Value>(std::move(*doc));
  return slot.get();
}

// Goes on after a bad entry, so one load reports as many faults as it can. apply_overrides()
// ignores the result: what fails the build is the line added to errors_.
bool SceneBuilder::read_components(Object* obj, const json::Value& list, const std::string& file) {
  LoadContext ctx;
  ctx.file = file;
  ctx.owner = obj;
  ctx.errors = &errors_;
  ctx.deferred = &deferred_;
  if (!list.is_array()) return ctx.error(list.line, "\"components\" is an array");
  bool ok = true;
  std::vector<Component*> matched;  // prefab components already overridden by this list
  for (const json::Value& cv : list.items) {
    if (!cv.is_object()) {
      ok &= ctx.error(cv.line, "a component is an object with a \"type\"");
      continue;
    }
    const json::Value* tv = cv.find("type");
    if (!tv || !tv->is_string()) {
      ok &= ctx.error(cv.line, "a component needs a \"type\"");
      continue;
    }
    const TypeInfo* type = TypeRegistry::find(tv->text);
    if (!type || !type->create) {
      ok &= ctx.error(tv->line, "unknown component type \"" + tv->text + "\"");
      continue;
    }
    // A component of a type the object already has (from its prefab) is overridden in place.
    Component* c = nullptr;
    // Entries pair with components of the same type one by one: if the prefab has two, the first
    // two entries override them in order and a third adds a new one. Added components count as
    // matched too, so two equal entries on a plain object make two components.
    for (auto& existing : obj->components())
      if (&existing->type() == type && std::find(matched.begin(), matched.end(), existing.get()) == matched.end()) {
        c = existing.get();
        break;
      }
    if (!c) {
      auto made = type->make();
      c = made.get();
      // Attached by hand rather than through add_component(), so no hook runs during a build.
      // Deferred assignments refer to fields of this component, so it must keep its address;
      // growing components_ moves only the owning pointers.
      c->object_ = obj;
      obj->components_.push_back(std::move(made));
    }
    matched.push_back(c);
    for (const auto& [key, val] : cv.members) {
      if (key == "type") continue;
      ctx.field = type->name + "." + key;
      if (key == "enabled") {
        if (val.is_bool()) c->enabled_ = val.boolean;
        else ok &= ctx.error(val.line, "expected true or false");
        continue;
      }
      const FieldInfo* f = type->find_field(key);
      if (!f) {
        ctx.field = type->name;
        ok &= ctx.error(val.line, "unknown field \"" + key + "\"");
        continue;
      }
      ok &= f->read(*c, val, ctx);
    }
  }
  return ok;
}

// Keys absent from the entry keep what the prefab or the defaults gave; children are appended to
// those of the prefab. Members are written directly, without change notices or hooks. "prefab"
// passes the key check but has no branch, because build_object() has already used it.
void SceneBuilder::apply_overrides(Object* obj, const json::Value& v, const std::string& file, int prefab_depth) {
  LoadContext ctx;
  ctx.file = file;
  ctx.errors = &errors_;
  for (const auto& [key, val] : v.members) {
    ctx.field = key;
    if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys)) {
      ctx.error(val.line, "unknown key \"" + key + "\" of an object");
      continue;
    }
    if (key == "name") {
      FieldCodec<std::string>::read(obj->name, val, ctx);
    } else if (key == "tag") {
      FieldCodec<std::string>::read(obj->tag, val, ctx);
    } else if (key == "active") {
      FieldCodec<bool>::read(obj->active_, val, ctx);
    } else if (key == "position") {
      Vec3 p;
      if (FieldCodec<Vec3>::read(p, val, ctx)) obj->transform.pos_ = p;
    } else if (key == "rotation") {
      Quat q;
      if (FieldCodec<Quat>::read(q, val, ctx)) obj->transform.rot_ = q;
    } else if (key == "scale") {
      Vec3 s;
      if (val.is_number()) {
        if (check_range<float>(val, ctx)) obj->transform.scale_ = Vec3(static_cast<float>(val.number));
      } else if (FieldCodec<Vec3>::read(s, val, ctx)) obj->transform.scale_ = s;
    } else if (key == "components") {
      read_components(obj, val, file);
    } else if (key == "children") {
      if (!val.is_array()) {
        ctx.error(val.line, "\"children\" is an array");
        continue;
      }
      for (const json::Value& cv : val.items) {
        auto child = build_object(cv, file, prefab_depth);
        if (!child) continue;
        child->parent_ = obj;
        obj->children_.push_back(std::move(child));
      }
    }
  }
}

// Builds one entry with its subtree, or returns null after an error. A prefab document is built
// first, then the keys of the entry are applied, so the outermost entry has the last word: a
// prefab tagged A, used with the tag B, ends up as B.
std::unique_ptr<Object> SceneBuilder::build_object(const json::Value& v, const std::string& file, int prefab_depth) {
  if (!v.is_object()) {
    errors_.add(file + ":" + std::to_string(v.line) + ": an object is written as { ... }");
    return nullptr;
  }
  // Counts calls, not finished objects: an entry using a one-object prefab adds 2, one for the
  // entry and one for the document. The error is added once, at 200001; later calls just return
  // null.
  if (++objects_built_ > kMaxObjects) {
    if (objects_built_ == kMaxObjects + 1)
      errors_.add(file + ": more than " + std::to_string(kMaxObjects) + " objects");
    return nullptr;
  }
  std::unique_ptr<Object> obj;
  if (const json::Value* pv = v.find("prefab")) {
    if (!pv->is_string()) {
      errors_.add(file + ":" + std::to_string(pv->line) + ": prefab: expected a prefab name");
      return nullptr;
    }
    if (prefab_depth >= kMaxPrefabDepth) {
      errors_.add(file + ":" + std::to_string(pv->line) + ": prefab \"" + pv->text +
                            "\": prefabs nested deeper than " + std::to_string(kMaxPrefabDepth));
      return nullptr;
    }
    std::string pfile;
    const json::Value* pdoc = prefab(pv->text, &pfile, pv->line, file);
    if (!pdoc) return nullptr;
    obj = build_object(*pdoc, pfile, prefab_depth + 1);
    if (!obj) return nullptr;
  } else {
    const json::Value* nv = v.find("name");
    obj = std::make_unique<Object>(nv && nv->is_string() ? nv->text : "Object");
  }
  apply_overrides(obj.get(), v, file, prefab_depth);
  return obj;
}

// Resets the build state, then parses the file and checks its top-level keys. After false,
// finish() still has to be called to collect the errors.
bool SceneBuilder::begin(const std::string& scene_name) {
  out_ = BuiltScene{};
  errors_ = LoadErrors{};
  out_.scene = std::make_unique<Scene>();
  out_.scene->name = scene_name;
  deferred_.clear();
  next_root_ = 0;
  objects_built_ = 0;
  object_list_ = nullptr;
  file_ = scene_path(scene_name);
  if (file_.empty()) {
    errors_.add("scene \"" + scene_name + "\": " + content_name_problem(scene_name));
    return false;
  }
  json::Error err;
  doc_ = json::parse_file(file_, &err);
  if (!doc_) {
    errors_.add(file_ + ":" + std::to_string(err.line) + ": " + err.message);
    return false;
  }
  if (!doc_->is_object()) {
    errors_.add(file_ + ":" + std::to_string(doc_->line) + ": a scene file is an object with \"objects\"");
    return false;
  }
  for (const auto& [key, val] : doc_->members) {
    // The list pointer refers into doc_, which therefore has to stay until finish().
    if (key == "objects") {
      if (!val.is_array()) errors_.add(file_ + ":" + std::to_string(val.line) + ": \"objects\" is an array");
      else object_list_ = &val;
    } else if (key == "environment") {
      out_.scene->environment = val;
    } else {
      errors_.add(file_ + ":" + std::to_string(val.line) + ": unknown key \"" + key + "\" of a scene");
    }
  }
  if (!object_list_ && errors_.empty())
    errors_.add(file_ + ":1: a scene file needs \"objects\"");
  return errors_.empty();
}

// The budget is tested only between roots: with a budget of 100, a root of 500 objects is still
// built whole before the step ends. A failed root is skipped and the rest are still built, to
// gather their errors.
bool SceneBuilder::step(size_t budget) {
  if (!object_list_) return true;
  size_t start = objects_built_;
  while (next_root_ < object_list_->items.size()) {
    auto obj = build_object(object_list_->items[next_root_++], file_, 0);
    if (obj) {
      obj->set_scene_recursive(out_.scene.get());
      out_.scene->roots.push_back(std::move(obj));
    }
    if (objects_built_ - start >= budget) break;
  }
  return next_root_ >= object_list_->items.size();
}

// Counts roots, not objects: 3 of 4 roots done gives 0.75 whatever their sizes. An absent or empty
// list counts as complete, which also avoids dividing by zero.
float SceneBuilder::built_fraction() const {
  if (!object_list_ || object_list_->items.empty()) return 1;
  return static_cast<float>(next_root_) / static_cast<float>(object_list_->items.size());
}

// Paths starting with "." are relative to the owner, others search scope_roots. For an owner C in
// A/B/C, "../../Door" climbs to A and searches below it; climbing past a root names nothing.
void SceneBuilder::resolve(const std::vector<Object*>& scope_roots) {
  for (auto& d : deferred_) {
    Object* found = nullptr;
    std::string_view p = d.path;
    if (p == ".") {
      found = d.owner;
    } else if (p.starts_with("./") || p.starts_with("../")) {
      Object* base = d.owner;
      while (p.starts_with("../")) {
        base = base ? base->parent() : nullptr;
        p.remove_prefix(3);
      }
      if (p.starts_with("./")) p.remove_prefix(2);
      if (base) {
        std::vector<Object*> below;
        for (auto& c : base->children()) below.push_back(c.get());
        found = p.empty() ? base : find_by_path(below, p);
      }
    } else {
      found = find_by_path(scope_roots, p);
    }
    std::string where = d.field.empty() ? "" : d.field + ": ";
    // Errors name the file and line of the field that holds the path.
    if (!found) {
      errors_.add(d.file + ":" + std::to_string(d.line) + ": " + where + "the path \"" + d.path + "\" names nothing");
    } else if (!d.assign(found)) {
      errors_.add(d.file + ":" + std::to_string(d.line) + ": " + where + "\"" + d.path + "\" has no " + d.want.substr(d.want.find(' ') + 1));
    }
  }
  deferred_.clear();
}

BuiltScene SceneBuilder::finish() {
  // Paths are resolved only after an error-free build, as gaps in the tree would add misleading
  // errors about paths that name nothing.
  if (errors_.empty() && out_.scene) {
    std::vector<Object*> roots;
    for (auto& r : out_.scene->roots) roots.push_back(r.get());
    // Searched last, so an object of the built file wins over a kept one of the same name.
    for (Object* r : extra_scope_) roots.push_back(r);
    resolve(roots);
  }
  if (!errors_.empty()) out_.scene.reset();
  out_.errors = errors_.lines();
  errors_ = LoadErrors{};
  doc_.reset();
  object_list_ = nullptr;
  return std::move(out_);
}

BuiltScene SceneBuilder::build_file(const std::string& scene_name) {
  if (begin(scene_name))
    while (!step(1u << 30)) {
    }
  return finish();
}

// Clears out_, errors_ and deferred_, which scene builds use too, so it must not run between
// begin() and finish().
std::unique_ptr<Object> SceneBuilder::build_prefab(const std::string& prefab_name, std::vector<std::string>* errors) {
  out_ = BuiltScene{};
  errors_ = LoadErrors{};
  deferred_.clear();
  objects_built_ = 0;
  std::string pfile;
  std::unique_ptr<Object> obj;
  if (const json::Value* doc = prefab(prefab_name, &pfile, 0, content_dir_ + "/prefabs")) {
    obj = build_object(*doc, pfile, 1);
    if (obj && errors_.empty()) {
      std::vector<Object*> roots{obj.get()};
      for (Object* r : extra_scope_) roots.push_back(r);
      resolve(roots);
    }
  }
  if (!errors_.empty()) obj.reset();
  if (errors) *errors = errors_.lines();
  errors_ = LoadErrors{};
  deferred_.clear();
  out_ = BuiltScene{};
  return obj;
}

// The error string is written only on failure. A bad entry empties the whole list instead of being
// skipped: position gives the build index, and dropping the second of three names would move the
// third from 2 to 1.
std::vector<std::string> read_build_list(const std::string& content_dir, std::string* error) {
  std::string file = content_dir + "/scenes/build.json";
  json::Error err;
  auto doc = json::parse_file(file, &err);
  std::vector<std::string> out;
  if (!doc) {
    if (error) *error = file + ":" + std::to_string(err.line) + ": " + err.message;
    return out;
  }
  const json::Value* list = doc->is_object() ? doc->find("scenes") : nullptr;
  if (!list || !list->is_array()) {
    if (error) *error = file + ":" + std::to_string(doc->line) + ": expected {\"scenes\": [names]}";
    return out;
  }
  for (auto& v : list->items) {
    if (!v.is_string()) {
      if (error) *error = file + ":" + std::to_string(v.line) + ": a scene name is a string";
      return {};
    }
    if (std::string problem = content_name_problem(v.text); !problem.empty()) {
      if (error) *error = file + ":" + std::to_string(v.line) + ": the scene \"" + v.text + "\": " + problem;
      return {};
    }
    out.push_back(v.text);
  }
  return out;
}

// Each result is dropped at the end of its loop pass, so the objects given to inspect are valid
// only during that call.
std::vector<std::string> SceneBuilder::check_all(const Inspect& inspect) {
  std::vector<std::string> errors;
  std::string err;
  auto list = read_build_list(content_dir_, &err);
  if (!err.empty()) errors.push_back(err);
  for (auto& name : list) {
    if (!fs::exists(scene_path(name))) {
      errors.push_back(content_dir_ + "/scenes/build.json: the scene \"" + name + "\" has no file " + scene_path(name));
      continue;
    }
    BuiltScene b = build_file(name);
    errors.insert(errors.end(), b.errors.begin(), b.errors.end());
    if (inspect && b.scene) {
      std::vector<Object*> roots;
      for (auto& r : b.scene->roots) roots.push_back(r.get());
      inspect(name, roots);
    }
  }
  std::error_code ec;
  std::vector<std::string> prefabs;
  for (auto& e : fs::directory_iterator(content_dir_ + "/prefabs", ec))
    if (e.path().extension() == ".json") prefabs.push_back(e.path().stem().string());
  std::sort(prefabs.begin(), prefabs.end());
  for (auto& p : prefabs) {
    std::vector<std::string> perr;
    std::unique_ptr<Object> built = build_prefab(p, &perr);
    errors.insert(errors.end(), perr.begin(), perr.end());
    if (inspect && built) inspect("prefab " + p, {built.get()});
  }
  return errors;
}

// ---------------------------------------------------------------- paths

Object* find_in_subtree(Object* root, std::string_view name) {
  // A marked object cuts off its whole subtree, even children that are not marked.
  if (root->pending_destroy()) return nullptr;
  if (root->name == name) return root;
  for (auto& c : root->children())
    if (Object* hit = find_in_subtree(c.get(), name)) return hit;
  return nullptr;
}

// Takes the first match of each segment and never goes back: with two objects named Panel,
// "Panel/Ok" gives null when the first has no Ok below it, even if the second does.
Object* find_by_path(const std::vector<Object*>& roots, std::string_view path) {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  Object* cur = nullptr;
  for (Object* r : roots)
    if ((cur = find_in_subtree(r, first))) break;
  while (cur && slash != std::string_view::npos) {
    path.remove_prefix(slash + 1);
    slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    cur = cur->find_descendant(seg);
  }
  return cur;
}

}  // namespace sc
