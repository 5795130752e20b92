#pragma once
// What the physics module keeps per collider, body and object; shared by its own sources only.
#include <btBulletDynamicsCommon.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/vehicle.h"

namespace sc::physics_detail {

// Broadphase groups: static pairs never meet, a kinematic body meets triggers but not the static
// world, triggers that ride on a body meet everything, and fragments meet everything but each
// other.
enum Group : int {
  kStatic = 1,
  kKinematic = 2,
  kDynamic = 4,
  kTriggerStatic = 8,
  kTriggerMoving = 16,
  kFragment = 32,
  kAll = 63,
};
int mask_for(int group);

// The longest substep unless a scene says otherwise (PhysicsSettings).
constexpr float kDefaultMaxSubstep = 1.f / 120.f;

// Steps a whole number of equal substeps each call: the library's own accumulator would drift
// and take one substep this call and three the next.
class StepWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void step_exact(btScalar dt, int n) {
    btScalar fixed = dt / btScalar(n);
    m_localTime = fixed * btScalar(0.5);
    stepSimulation(dt, n, fixed);
  }
};

// A ray through the world as btCollisionWorld::rayTest casts it, but meeting boxes with an exact
// slab test rather than the library's general convex cast, which costs many times more (a
// projectile's ray each step past crates, walls and the ground). Other shapes go the library's
// way. The wheels keep the library's cast unless a scene's PhysicsSettings asks for this one:
// the missions' cars were tuned, and their drives recorded, on it.
void ray_test(btCollisionWorld* world, const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& result);

// Every object of the subtree, depth first.
inline void walk(Object* o, const std::function<void(Object*)>& fn) {
  fn(o);
  for (auto& ch : o->children()) walk(ch.get(), fn);
}

// User index on simulation objects telling what the user pointer is.
enum Tag : int { kTagCollider = 1, kTagBody = 2 };

inline btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat quat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

struct Proxy;
struct BodyState;

struct ColliderState {
  Collider* c = nullptr;
  uint32_t order = 0;         // when it joined the world: the order of queries
  Proxy* proxy = nullptr;
  BodyState* attached = nullptr;  // the body it is part of (solid) or follows (trigger)
  bool in_compound = false;
  int child_index = -1;
  bool pending = false;
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // its own simulation object when not in a compound
  btTransform local = btTransform::getIdentity();  // in the body frame, when in a compound
};

struct BodyState {
  Rigidbody* rb = nullptr;
  Proxy* proxy = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderState*> children;  // compound order
  std::vector<ColliderState*> members;   // everything attached (children and riding triggers)
  Vec3 com{0};  // centre of mass offset, scaled, in the object's axes
  bool built_kinematic = false;
  bool pending = false;
  bool compound_dirty = false;
  bool direct = false;  // one collider at the body's origin: its own shape, not a compound
  bool in_world = false;
  btVector3 pre_velocity{0, 0, 0};
  bool was_active = false;
  // The object's pose before and after the last step, for drawing between them.
  Vec3 prev_pos{0}, cur_pos{0};
  Quat prev_rot{1, 0, 0, 0}, cur_rot{1, 0, 0, 0};
  bool posed = false;
};

// Per object: what of it is in the physics world.
struct Proxy {
  Object* obj = nullptr;
  std::vector<ColliderState*> colliders;
  BodyState* body = nullptr;
  bool queued = false;
  Vec3 scale{1, 1, 1};
};

// Pair keys to positions in a list, cleared and refilled every step: open addressing in one
// array, so once it has grown to the step's size it allocates nothing (a hash map would
// allocate a node per pair, every step).
class PairIndex {
 public:
  // The position stored for key, or stores `value` for it; second is true when it was new.
  std::pair<size_t, bool> try_emplace(uint64_t key, size_t value) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    size_t i = slot_of(key);
    if (slots_[i].key == key) return {slots_[i].value, false};
    slots_[i] = {key, value};
    ++used_;
    return {value, true};
  }
  bool contains(uint64_t key) const { return !slots_.empty() && slots_[slot_of(key)].key == key; }
  void clear() {
    if (used_ == 0) return;
    for (Slot& s : slots_) s = {};
    used_ = 0;
  }

 private:
  struct Slot {
    uint64_t key = 0;  // 0: empty (a pair key holds two join orders, both at least 1)
    size_t value = 0;
  };
  size_t slot_of(uint64_t key) const {
    uint64_t h = key * 0x9E3779B97F4A7C15ull;
    size_t mask = slots_.size() - 1;
    size_t i = static_cast<size_t>(h >> 32) & mask;
    while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & mask;
    return i;
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    used_ = 0;
    for (const Slot& s : old)
      if (s.key != 0) try_emplace(s.key, s.value);
  }
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

struct PairState {
  Ref<Collider> a, b;
  bool trigger = false;
  uint64_t stamp = 0;
};

struct Event {
  enum Type { Enter, Stay, Exit, Hit } type;
  uint64_t key;
  Ref<Collider> a, b;
  Collision for_a, for_b;
};


struct Impl {
  // Pairs a collider had when it left: the other side and whether it was a trigger pair.
  using Lost = std::vector<std::pair<Ref<Collider>, bool>>;

  PhysicsSystem* self = nullptr;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btEmptyShape empty_shape;

  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<BodyState*> dynamic_bodies;
  std::unordered_map<Object*, std::unique_ptr<Proxy>> proxies;
  std::vector<Proxy*> moved;
  std::vector<Proxy*> moving;  // the list sync_moved works through
  bool syncing = false;
  Proxy* suppress = nullptr;  // the object whose pose the physics world is writing back
  std::vector<ColliderState*> pending_colliders;
  std::vector<BodyState*> pending_bodies;
  bool structure_dirty = false;
  std::vector<std::unique_ptr<btTriangleMesh>> dead_meshes;  // outlive the shapes made on them
  std::vector<std::unique_ptr<btCollisionShape>> dead_shapes;
  std::vector<std::unique_ptr<btCompoundShape>> dead_compounds;
  std::vector<VehicleBody*> vehicles;

  std::unordered_map<uint64_t, PairState> pairs;
  uint64_t stamp = 0;
  uint32_t next_order = 1;
  long long steps = 0;
  int substeps = 2;
  int substeps_done = 0;  // of the current step
  float max_substep = kDefaultMaxSubstep;
  bool exact_wheel_rays = false;

  // Scratch kept between steps so a step allocates nothing once warm.
  struct Found {
    ColliderState* a;
    ColliderState* b;
    uint64_t key;
    btVector3 point, normal;
    float impulse;
  };
  std::vector<Found> found;
  PairIndex found_index;
  // Solid contacts met in the substeps of the current step (see note_solid_contacts).
  std::vector<Found> substep_found;
  PairIndex substep_index;
  std::vector<uint64_t> gone;
  std::vector<Event> events;
  std::vector<ColliderState*> overlap_hits;  // the sphere query's
  std::vector<btCollisionObject*> overlap_candidates;  // and what its box met

  Proxy* proxy_of(Object* o);
  void release_proxy(Proxy* p);
  void on_moved(Object* o);
  void sync_moved();
  void sync_proxy(Proxy* p);

  BodyState* body_above(Object* o) const;
  void add_collider(Collider* c);
  void remove_collider(Collider* c);
  void add_body(Rigidbody* rb);
  void remove_body(Rigidbody* rb);
  void mark_pending(ColliderState* cs);
  void mark_pending(BodyState* b);
  void flush();
  void detach(ColliderState* cs);
  void home(ColliderState* cs);
  void build_shape(ColliderState* cs);
  void make_standalone(ColliderState* cs);
  btTransform child_local(const BodyState* b, const ColliderState* cs) const;
  btTransform collider_world(const ColliderState* cs) const;
  btTransform body_pose_from_object(const BodyState* b) const;
  void rebuild_body(BodyState* b);
  void take_out(BodyState* b);
  Lost drop_pairs_of(ColliderState* cs);
  void collect_dead();
  void prepare() { flush(); sync_moved(); }
  // Whether the box round a segment meets the box of any collider at all (the broadphase's two
  // trees hold those of every moving and every static one at their roots): a ray over open sky
  // or off the edge of the world goes no further.
  bool may_meet(const btVector3& from, const btVector3& to) const;
  void retrigger(ColliderState* cs);
  void report_lost(Collider& self, const Lost& lost);

  ColliderState* resolve(const btCollisionObject* o, int child) const;
  btVector3 velocity_of(const ColliderState* cs) const;
  void step(float dt);
  void find_pairs(std::vector<Event>& events);
  // The touching points of every manifold, each pair once: `solid_only` leaves trigger pairs out.
  void collect_contacts(std::vector<Found>& out, PairIndex& index, bool solid_only);
  // Called after each substep: adds that substep's solid contacts to substep_found.
  void note_solid_contacts() { collect_contacts(substep_found, substep_index, true); }
  void dispatch(std::vector<Event>& events);
  static void deliver(Collider& self, Collider& other, Event::Type type, const Collision* hit);
};

}  // namespace sc::physics_detail
