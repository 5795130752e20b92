#pragma once
// Objects and components. An object has a name, a tag, an active flag, a parent with ordered
// children, a transform and an ordered list of components. It is active in the hierarchy when it
// and all its parents are active; a component runs only while it is enabled and its object is
// active in the hierarchy. The hook order is kept by the world (world.h).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/core/routine.h"

namespace sc {

class Object;
class Component;
class Collider;
struct Collision;
struct TypeInfo;
struct Scene;
class World;

// Position, rotation and scale of an object, local to its parent, with the world values derived
// and cached.
class Transform {
 public:
  explicit Transform(Object* owner) : owner_(owner) {}

  const Vec3& local_position() const { return pos_; }
  const Quat& local_rotation() const { return rot_; }
  const Vec3& local_scale() const { return scale_; }
  void set_local_position(const Vec3& p);
  void set_local_rotation(const Quat& q);
  void set_local_euler(const Vec3& degrees) { set_local_rotation(euler_to_quat(degrees)); }
  void set_local_scale(const Vec3& s);
  Vec3 local_euler() const { return quat_to_euler(rot_); }

  // World values.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 euler() const { return quat_to_euler(rotation()); }
  Vec3 lossy_scale() const;
  void set_position(const Vec3& world);
  void set_rotation(const Quat& world);
  void set_euler(const Vec3& degrees) { set_rotation(euler_to_quat(degrees)); }
  // Sets world position and rotation together (one change notification).
  void set_position_rotation(const Vec3& world_pos, const Quat& world_rot);

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  // Turns the object so that its forward axis points at the target.
  void look_at(const Vec3& target, const Vec3& world_up = Vec3(0, 1, 0));
  // Moves by a world-space offset.
  void translate(const Vec3& world_delta) { set_position(position() + world_delta); }

  const Mat4& world_matrix() const;
  Object* object() const { return owner_; }
  // Bumped on every change of this transform or of a parent's.
  unsigned version() const { return version_; }

 private:
  friend class Object;
  friend class SceneBuilder;
  void changed();  // marks this subtree's world values stale
  Object* owner_;
  Vec3 pos_{0, 0, 0};
  Quat rot_{1, 0, 0, 0};
  Vec3 scale_{1, 1, 1};
  mutable Mat4 world_{1.0f};
  mutable Quat world_rot_{1, 0, 0, 0};
  mutable bool dirty_ = true;
  unsigned version_ = 0;
};

// Installed by the physics module: called when an object that carries a physics proxy moves.
void set_transform_moved_hook(void (*hook)(Object*));

class Object final : public Entity {
 public:
  explicit Object(std::string name);
  ~Object() override;

  std::string name;
  std::string tag = "Untagged";
  Transform transform{this};

  bool active_self() const { return active_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Shows or hides the object; hooks of its subtree run at once.
  void set_active(bool active);

  Object* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  size_t child_count() const { return children_.size(); }
  Object* child(size_t i) const { return children_[i].get(); }
  // Moves the object under a new parent (null: a root of its scene); world pose kept by default.
  void set_parent(Object* parent, bool keep_world = true);
  // A direct child by name, or a path of direct children "a/b/c"; null when absent.
  Object* find_child(std::string_view name_or_path) const;
  // Depth-first search of the subtree below this object (not the object itself).
  Object* find_descendant(std::string_view name) const;

  Scene* scene() const { return scene_; }
  bool pending_destroy() const { return pending_destroy_; }
  // Is this object in a scene that is running (not being built)?
  bool live() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Adds a component of a registered type; on an active object its hooks run at once.
  Component* add_component(const TypeInfo& type);
  template <class T>
  T* add_component();
  template <class T>
  T* get_component() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // First T on this object or below it (depth-first); hidden objects only when asked.
  template <class T>
  T* get_component_in_children(bool include_hidden = false) const {
    if (auto* t = get_component<T>()) return t;
    for (auto& ch : children_) {
      if (!include_hidden && !ch->active_self()) continue;
      if (auto* t = ch->get_component_in_children<T>(include_hidden)) return t;
    }
    return nullptr;
  }
  Component* get_component(const TypeInfo& type) const;

  // Opaque per-object slot for the physics module.
  void* physics_proxy = nullptr;

 private:
  friend class World;
  friend class Transform;
  friend class SceneBuilder;
  void set_scene_recursive(Scene* s);
  void update_hierarchy_flags(bool parent_active);

  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;
  bool active_ = true;
  bool active_in_hierarchy_ = false;  // false until the object is in a running scene
  bool pending_destroy_ = false;
};

class Component : public Entity {
 public:
  ~Component() override;

  Object* object() const { return object_; }
  Transform& transform() const { return object_->transform; }
  const std::string& name() const { return object_->name; }
  const TypeInfo& type() const { return *type_; }

  bool enabled() const { return enabled_; }
  // Enables or disables the component; hooks run at once when that changes whether it runs.
  void set_enabled(bool e);
  // Enabled, object active in the hierarchy, created, and not marked for destruction.
  bool running() const { return running_; }
  bool started() const { return started_; }

  // Calls `fn` after `delay` seconds of game time (the next frame at the earliest).
  void invoke(std::function<void()> fn, float delay, std::string name = {});
  // Calls `fn` after `delay`, then every `period` seconds.
  void invoke_repeating(std::function<void()> fn, float delay, float period, std::string name = {});
  // Cancels the delayed calls of this component with that name (all of them when empty).
  void cancel_invoke(const std::string& name = {});
  bool is_invoking(const std::string& name = {}) const;
  // Starts a routine; it runs at once up to its first wait. By default it ends when the object is
  // hidden (and a hidden object starts none); kWhenDestroyed keeps it going until the object is
  // destroyed or stop_routines() is called.
  void start_routine(Routine r, RoutineEnd end = RoutineEnd::kWhenHidden);
  // Ends every routine of this component.
  void stop_routines();

  // Hooks, called by the world.
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void fixed_update() {}
  virtual void on_destroy() {}
  virtual void on_trigger_enter(Collider&) {}
  virtual void on_trigger_stay(Collider&) {}
  virtual void on_trigger_exit(Collider&) {}
  virtual void on_collision_enter(const Collision&) {}

 private:
  friend class Object;
  friend class World;
  friend class SceneBuilder;
  friend struct TypeInfo;
  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool running_ = false;
  bool queued_start_ = false;
};

}  // namespace sc

#include "engine/core/types.h"

template <class T>
T* sc::Object::add_component() {
  return static_cast<T*>(add_component(sc::type_of<T>()));
}

template <class T>
bool sc::FieldCodec<sc::Ref<T>, std::enable_if_t<std::is_base_of_v<sc::Component, T>>>::read(
    Ref<T>& out, const json::Value& v, LoadContext& ctx) {
  if (v.kind == json::Kind::Null) {
    out = nullptr;
    return true;
  }
  if (!expect_kind(v, json::Kind::String, ctx, "a path")) return false;
  ctx.defer(v.line, v.text, std::string("a component ") + type_of<T>().name, [&out](Object* o) {
    T* c = o->get_component<T>();
    out = c;
    return c != nullptr;
  });
  return true;
}
