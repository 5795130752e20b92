/*
 * Keeps a tree of named objects, each with a transform and components, and passes changes in a
 * running scene on to the world. Transform setters write local values and mark the node and its
 * descendants stale; the world matrix is rebuilt only when read, parents first. A parent or the
 * scene's root list owns each attached object, and set_parent() moves that ownership. Component
 * timers and routines are handed to the world with the component as their key.
 */
#include "engine/core/object.h"

#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace sc {

namespace {
// Set by the physics module so it can follow objects that game code moves.
void (*g_moved_hook)(Object*) = nullptr;
}  // namespace

void set_transform_moved_hook(void (*hook)(Object*)) { g_moved_hook = hook; }

// ---------------------------------------------------------------- Transform

void Transform::changed() {
  // Counts up even when the node is already stale, so a second move before any read still changes
  // the version.
  ++version_;
  // The early return relies on world_matrix() refreshing every ancestor before it clears a node's
  // own flag, so a fresh node never sits below a stale one.
  if (dirty_) return;  // a stale node has only stale descendants, all already reported
  dirty_ = true;
  if (owner_->physics_proxy && g_moved_hook) g_moved_hook(owner_);
  for (auto& ch : owner_->children_) ch->transform.changed();
}

void Transform::set_local_position(const Vec3& p) {
  pos_ = p;
  changed();
}
void Transform::set_local_rotation(const Quat& q) {
  rot_ = glm::normalize(q);
  changed();
}
void Transform::set_local_scale(const Vec3& s) {
  scale_ = s;
  changed();
}

const Mat4& Transform::world_matrix() const {
  if (dirty_) {
    // Applied right to left: scale, then rotation, then translation.
    Mat4 local = glm::translate(Mat4(1.0f), pos_) * glm::mat4_cast(rot_) * glm::scale(Mat4(1.0f), scale_);
    if (Object* p = owner_->parent_) {
      world_ = p->transform.world_matrix() * local;
      // Read directly, without a check, because the world_matrix() call just above has already
      // refreshed the parent's rotation.
      world_rot_ = p->transform.world_rot_ * rot_;
    } else {
      world_ = local;
      world_rot_ = rot_;
    }
    dirty_ = false;
  }
  return world_;
}

Vec3 Transform::position() const { return Vec3(world_matrix()[3]); }

Quat Transform::rotation() const {
  // Called for its side effect of bringing world_rot_ up to date.
  world_matrix();
  return world_rot_;
}

Vec3 Transform::lossy_scale() const {
  const Mat4& m = world_matrix();
  // Column lengths carry no sign, so a local scale of -2 reads back as 2.
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::set_position(const Vec3& world) {
  if (Object* p = owner_->parent_)
    pos_ = Vec3(glm::inverse(p->transform.world_matrix()) * glm::vec4(world, 1.0f));
  else
    pos_ = world;
  changed();
}

void Transform::set_rotation(const Quat& world) {
  if (Object* p = owner_->parent_)
    rot_ = glm::normalize(glm::inverse(p->transform.rotation()) * world);
  else
    rot_ = glm::normalize(world);
  changed();
}

void Transform::set_position_rotation(const Vec3& world_pos, const Quat& world_rot) {
  if (Object* p = owner_->parent_) {
    pos_ = Vec3(glm::inverse(p->transform.world_matrix()) * glm::vec4(world_pos, 1.0f));
    rot_ = glm::normalize(glm::inverse(p->transform.rotation()) * world_rot);
  } else {
    pos_ = world_pos;
    rot_ = glm::normalize(world_rot);
  }
  // One call after both values are written, so the moved hook never sees the new position with the
  // old rotation.
  changed();
}

void Transform::look_at(const Vec3& target, const Vec3& world_up) {
  Vec3 dir = target - position();
  // A target at the object's own position gives no direction, so the rotation is left alone.
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  Vec3 up = world_up;
  // An up vector nearly parallel to the direction makes the cross product below almost zero, which
  // cannot be normalized. Looking straight down with y up switches to +z and gives right = (1, 0,
  // 0).
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
  // Columns of the rotation: right, up, forward (+z).
  Vec3 right = glm::normalize(glm::cross(up, dir));
  Vec3 real_up = glm::cross(dir, right);
  glm::mat3 m(right, real_up, dir);
  set_rotation(glm::quat_cast(m));
}

// ---------------------------------------------------------------- Object

Object::Object(std::string n) : name(std::move(n)) {}

Object::~Object() {
  // Components go while the children still exist; the children are destroyed after them.
  components_.clear();
  children_.clear();
}

bool Object::live() const { return scene_ && scene_->running; }

void Object::set_active(bool a) {
  if (active_ == a) return;
  active_ = a;
  if (live()) world().on_active_changed(this);
}

void Object::set_scene_recursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->set_scene_recursive(s);
}

// Moves the object, with its subtree, under p, or to the scene's roots when p is null. An object
// attached nowhere must be on the heap with no other owner, since the tree takes it over here.
void Object::set_parent(Object* p, bool keep_world) {
  if (p == parent_) return;
  for (Object* a = p; a; a = a->parent_)
    if (a == this) return;  // would make a cycle
  // The world pose is read while the old parent is still linked, because it is computed through
  // parent_.
  Vec3 wpos = transform.position();
  Quat wrot = transform.rotation();
  Vec3 wscale = transform.lossy_scale();

  std::unique_ptr<Object> self;
  auto take = [&](std::vector<std::unique_ptr<Object>>& v) {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == this) {
        // Ownership is moved out before the erase, which would otherwise destroy this object in
        // the middle of the call.
        self = std::move(*it);
        v.erase(it);
        return;
      }
  };
  if (parent_) take(parent_->children_);
  else if (scene_) take(scene_->roots);
  if (!self) self.reset(this);  // not yet attached anywhere

  parent_ = p;
  if (p) {
    p->children_.push_back(std::move(self));
    set_scene_recursive(p->scene_);
  } else if (scene_) {
    scene_->roots.push_back(std::move(self));
  } else {
    // With neither parent nor scene nothing can hold the object, so the pointer is let go without
    // deleting it and the caller owns it.
    self.release();
  }
  if (keep_world) {
    Vec3 ps = p ? p->transform.lossy_scale() : Vec3(1);
    // Divides out the parent's scale on each axis: world 6 under a parent of 2 becomes local 3. An
    // axis where the parent's scale is zero keeps the world value, avoiding a division by zero.
    transform.scale_ = Vec3(ps.x ? wscale.x / ps.x : wscale.x, ps.y ? wscale.y / ps.y : wscale.y,
                            ps.z ? wscale.z / ps.z : wscale.z);
    // changed() stops at a stale node, so the flag must be down for the move to reach the physics
    // hook and the descendants.
    transform.dirty_ = false;  // recomputed below through the setters
    transform.set_position_rotation(wpos, wrot);
  } else {
    transform.dirty_ = false;
    transform.changed();
  }
  if (live()) world().on_active_changed(this);
}

// Walks one level per segment and takes the first matching child, without going back to try a
// later one of the same name. An empty path gives null, and a trailing slash is ignored.
Object* Object::find_child(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    const Object* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name == seg && !c->pending_destroy_) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<Object*>(cur);
}

// Searches depth first, so a deep match under an earlier child wins over a later direct child. The
// whole subtree of an object awaiting destruction is skipped.
Object* Object::find_descendant(std::string_view n) const {
  for (auto& c : children_) {
    if (c->pending_destroy_) continue;
    if (c->name == n) return c.get();
    if (Object* hit = c->find_descendant(n)) return hit;
  }
  return nullptr;
}

Component* Object::add_component(const TypeInfo& type) {
  std::unique_ptr<Component> c = type.make();
  if (!c) return nullptr;
  Component* raw = c.get();
  // The owner is set before the world hears of the component, so on_added() can already reach the
  // object.
  raw->object_ = this;
  components_.push_back(std::move(c));
  if (live()) world().on_added(raw);
  return raw;
}

Component* Object::get_component(const TypeInfo& type) const {
  // Compares type addresses, so only the exact type matches, and the first one added wins.
  for (auto& c : components_)
    if (c->type_ == &type) return c.get();
  return nullptr;
}

// ---------------------------------------------------------------- Component

Component::~Component() = default;

void Component::set_enabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // A component not yet added to an object has no object_, so only its flag changes.
  if (object_ && object_->live()) world().on_enabled_changed(this);
}

void Component::invoke(std::function<void()> fn, float delay, std::string name) {
  // Shares schedule() with invoke_repeating(), passing -1 where that one passes its period.
  world().schedule(this, std::move(fn), delay, -1, std::move(name));
}
void Component::invoke_repeating(std::function<void()> fn, float delay, float period, std::string name) {
  world().schedule(this, std::move(fn), delay, period, std::move(name));
}
void Component::cancel_invoke(const std::string& name) { world().cancel(this, name); }
bool Component::is_invoking(const std::string& name) const { return world().invoking(this, name); }
void Component::start_routine(Routine r, RoutineEnd end) { world().start_routine(this, std::move(r), end); }
void Component::stop_routines() { world().stop_routines(this); }

}  // namespace sc
