/*
 * Sets up and tears down the Bullet world, answers ray, sphere and triangle queries, and turns
 * component calls into calls on the simulation. A component joins through PhysicsSystem::current()
 * when it is enabled and holds a state pointer while it is registered; later calls go through that
 * pointer and g_impl. Field changes are only queued with mark_pending. Queries, and the methods
 * that need the simulation body, therefore call prepare() first, which builds what is queued and
 * then takes over the poses of moved objects. During a step, two tick callbacks keep trigger
 * overlaps fresh and gather solid contacts.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/internal.h"

namespace sc {

using namespace physics_detail;

// The physics system: setup, queries and the components' side of the module. Bodies and
// colliders are built in physics_bodies.cpp, the step and its contacts in physics_step.cpp.

namespace {

// Set together by the constructor. Component methods use g_impl unchecked once they have seen a
// non-null state_, which holds because the destructor nulls the state_ of its colliders and bodies
// before it clears these.
PhysicsSystem* g_current = nullptr;
Impl* g_impl = nullptr;


// Before each substep's narrowphase: trigger manifolds start empty, so an overlap is what that
// substep finds. Old points are kept otherwise, and one whose depth only grows (a box passing a
// trigger's centre) would keep a pair alive after the boxes parted. Pairs that will not be tested
// (both sides asleep) keep their points: they still overlap.
void clear_trigger_manifolds(btDynamicsWorld* world, btScalar) {
  btDispatcher* d = world->getDispatcher();
  for (int i = 0, n = d->getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    // An object without contact response is what marks a pair as a trigger pair here. One awake
    // side is enough for the pair to be tested again and its points found anew.
    if ((!a->hasContactResponse() || !b->hasContactResponse()) && (a->isActive() || b->isActive()))
      m->clearManifold();
  }
}

// After each substep: solid contacts of that substep are kept for the step's report. A body that
// a kinematic one pushes is touched in the substep of the push and has moved clear by the end of
// the step, so the last substep alone would never see that contact. The last substep's own
// contacts are read with the step's pairs, so they are not gathered twice.
void note_substep_contacts(btDynamicsWorld* world, btScalar) {
  // Both tick callbacks are registered with the same Impl as world user info. With 2 substeps the
  // first call counts to 1 and gathers, the second counts to 2 and does not; the count has to
  // start from zero at each step.
  auto* im = static_cast<Impl*>(world->getWorldUserInfo());
  if (++im->substeps_done < im->substeps) im->note_solid_contacts();
}

// The transform hook carries no context of its own, so the Impl is found through the global.
void moved_hook(Object* o) {
  if (g_impl) g_impl->on_moved(o);
}

}  // namespace

namespace physics_detail {

namespace {
// Where a ray from `a` to `b` (box space) first enters a box of half extents `half`: the fraction
// along it and the face's normal. False when it misses, or starts inside (it only leaves).
bool ray_box(const btVector3& a, const btVector3& b, const btVector3& half, btScalar* fraction, btVector3* normal) {
  // Slab test: each axis narrows the stretch [enter, leave] of the ray that lies between the box's
  // two faces on it. From (-3,0,0) to (3,0,0) against half extents of 1, the x axis gives t0 = 2/6
  // and t1 = 4/6; y and z are parallel and within their slabs. The result is fraction 1/3 with
  // normal (-1,0,0).
  const btVector3 d = b - a;
  btScalar enter = 0, leave = 1;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces would divide by almost zero. It is either outside the
    // slab for its whole length, a miss, or the axis does not limit it.
    if (btFabs(d[i]) < btScalar(1e-12)) {
      if (a[i] < -half[i] || a[i] > half[i]) return false;
      continue;
    }
    btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
    btScalar s = -1;
    // Running towards negative on this axis, the ray meets the plus face first, so the two
    // fractions swap and the normal turns positive.
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    // Because enter begins at 0 and the comparison is strict, a start inside the box leaves axis
    // at -1. A box beyond the ray's end has t0 above 1 and one behind its start has t1 below 0, so
    // both fail the enter > leave check.
    if (t0 > enter) {
      enter = t0;
      axis = i;
      side = s;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;  // starts inside
  *fraction = enter;
  *normal = btVector3(0, 0, 0);
  (*normal)[axis] = side;
  return true;
}

// Handed to the broadphase, which calls process for objects whose boxes the ray may cross. It
// holds a reference to the caller's result, so that must outlive the cast.
struct RayThroughWorld : btBroadphaseRayCallback {
  btCollisionWorld* world;
  btVector3 from, to;
  btTransform from_t, to_t;
  btCollisionWorld::RayResultCallback& result;

  // The two ends must differ, since the direction between them is normalised.
  RayThroughWorld(btCollisionWorld* w, const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& r)
      : world(w), from(a), to(b), result(r) {
    from_t.setIdentity();
    from_t.setOrigin(a);
    to_t.setIdentity();
    to_t.setOrigin(b);
    btVector3 dir = (b - a).normalized();
    for (int i = 0; i < 3; ++i) {
      // A zero component gets a huge inverse instead of a division by zero, which keeps the
      // broadphase's own slab test finite.
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // The direction is a unit vector, so this is the ray's length in world units, while hit
    // fractions run from 0 to 1.
    m_lambda_max = dir.dot(b - a);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // Nothing can be nearer than a hit at fraction zero, so the remaining objects are not tested.
    if (result.m_closestHitFraction == btScalar(0)) return false;
    auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(co->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = co->getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const btTransform& t = co->getWorldTransform();
      const btTransform inv = t.inverse();
      btScalar fraction;
      btVector3 normal;
      // Bullet stores a box's extents shrunk by its collision margin; adding the margin back gives
      // the real faces.
      const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      // Moving both ends into box space keeps lengths, so the fraction holds in the world too.
      // Only the normal has to be rotated back, and the final true tells the result that this has
      // been done. A box inside a compound does not come this way, as the compound's own shape
      // type is tested.
      if (ray_box(inv * from, inv * to, half, &fraction, &normal) && fraction < result.m_closestHitFraction) {
        btCollisionWorld::LocalRayResult hit(co, nullptr, t.getBasis() * normal, fraction);
        result.addSingleResult(hit, true);
      }
      return true;
    }
    btCollisionWorld::rayTestSingle(from_t, to_t, co, shape, co->getWorldTransform(), result);
    return true;
  }
};
}  // namespace

// A cheap early out: true only means that a hit is possible. The cast relies on the constructor
// having made a btDbvtBroadphase, and a tree with nothing in it has a null root.
bool Impl::may_meet(const btVector3& from, const btVector3& to) const {
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  auto* bp = static_cast<btDbvtBroadphase*>(broadphase.get());
  for (const btDbvt& set : bp->m_sets)
    if (set.m_root && Intersect(set.m_root->volume, btDbvtVolume::FromMM(lo, hi))) return true;
  return false;
}

void ray_test(btCollisionWorld* world, const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& result) {
  RayThroughWorld cb(world, from, to, result);
  world->getBroadphase()->rayTest(from, to, cb);
}

// A pair is meant to meet only when each side's group is in the other's mask, so the table must
// stay symmetric: kStatic leaves out kKinematic and kKinematic leaves out kStatic. A fragment gets
// 63 without 32, that is 31. A new group has to be added to kAll and to both sides of each pair it
// joins.
int mask_for(int group) {
  switch (group) {
    case kStatic: return kDynamic | kTriggerMoving | kFragment;
    case kKinematic: return kDynamic | kTriggerStatic | kTriggerMoving | kFragment;
    case kTriggerStatic: return kKinematic | kDynamic | kTriggerMoving | kFragment;
    case kFragment: return kAll & ~kFragment;
    default: return kAll;
  }
}

}  // namespace physics_detail

// ---------------------------------------------------------------- the system

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {
  register_physics_components();
  Impl& im = *impl_;
  im.self = this;
  // Each part keeps raw pointers to those made before it, the world to all four. Impl declares
  // them in this same order, so they are destroyed in reverse and the world goes first.
  im.config = std::make_unique<btDefaultCollisionConfiguration>();
  im.dispatcher = std::make_unique<btCollisionDispatcher>(im.config.get());
  im.broadphase = std::make_unique<btDbvtBroadphase>();
  im.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  im.world = std::make_unique<StepWorld>(im.dispatcher.get(), im.broadphase.get(), im.solver.get(), im.config.get());
  im.world->setGravity(btVector3(0, -9.81f, 0));
  // Only awake objects get their boxes refreshed; static ones are refreshed when they move.
  im.world->setForceUpdateAllAabbs(false);
  // The last argument picks the moment: true runs the callback before each substep, false after
  // it.
  im.world->setInternalTickCallback(&clear_trigger_manifolds, &im, true);
  im.world->setInternalTickCallback(&note_substep_contacts, &im, false);
  g_current = this;
  g_impl = &im;
  set_transform_moved_hook(&moved_hook);
  if (has_world()) {  // components that started before the system
    for (Object* r : world().all_roots())
      walk(r, [&](Object* o) {
        // Objects that are inactive and components that are not running are left out; they join
        // through their own on_enable later.
        if (!o->active_in_hierarchy()) return;
        for (auto& c : o->components()) {
          if (!c->running()) continue;
          if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) im.add_body(rb);
          else if (auto* col = dynamic_cast<Collider*>(c.get())) im.add_collider(col);
        }
      });
  }
}

// Takes everything out while the world still exists: vehicles let go of their bodies first, then
// colliders and bodies leave. Clearing each state_ makes a later on_disable or velocity call on a
// surviving component do nothing instead of reaching freed memory.
PhysicsSystem::~PhysicsSystem() {
  if (has_world()) world().remove_system(this);
  Impl& im = *impl_;
  for (VehicleBody* v : im.vehicles) {
    v->unbind();
    v->system_ = nullptr;
  }
  im.vehicles.clear();
  for (auto& cs : im.colliders) {
    // A collider that is part of a compound has no object of its own and leaves with its body
    // below.
    if (cs->object) im.world->removeCollisionObject(cs->object.get());
    cs->c->state_ = nullptr;
  }
  for (auto& b : im.bodies) {
    if (b->body && b->in_world) im.world->removeRigidBody(b->body.get());
    b->rb->state_ = nullptr;
  }
  for (auto& [o, p] : im.proxies) o->physics_proxy = nullptr;
  im.bodies.clear();  // bodies before the shapes their compounds point at
  im.colliders.clear();
  im.proxies.clear();
  if (has_world()) world().remove_system(this);
  set_transform_moved_hook(nullptr);
  if (g_current == this) {
    g_current = nullptr;
    g_impl = nullptr;
  }
}

PhysicsSystem* PhysicsSystem::current() { return g_current; }

void PhysicsSystem::physics_step(float dt) { impl_->step(dt); }

// Replaces the contents of out with the poses before and after the last step, for dynamic bodies
// that have both.
void PhysicsSystem::body_poses(std::vector<BodyPoses>& out) const {
  out.clear();
  for (const BodyState* b : impl_->dynamic_bodies)
    if (b->posed && b->proxy && b->proxy->obj)
      out.push_back({b->proxy->obj, b->prev_pos, b->prev_rot, b->cur_pos, b->cur_rot});
}

// Blends the last two step poses by how far the clock has run into the next step: from x 10 to x
// 11 at fraction 0.25 gives 10.25. Only an object that itself carries a dynamic body is blended;
// others, its children included, get their current position.
Vec3 PhysicsSystem::drawn_position(const Object* obj) const {
  const Vec3 now = obj->transform.position();
  for (const BodyState* b : impl_->dynamic_bodies) {
    if (!b->posed || !b->proxy || b->proxy->obj != obj) continue;
    if (glm::length(now - b->cur_pos) > 1e-4f) return now;  // moved by game code after the step
    float f = has_world() ? world().physics_step_fraction() : 1.f;
    return glm::mix(b->prev_pos, b->cur_pos, std::clamp(f, 0.f, 1.f));
  }
  return now;
}

// The smallest number of equal substeps that keeps each within max_substep, and at least one: 1/50
// s against 1/120 s is 2.4, so 3. The small subtraction absorbs rounding, as 1/60 s could
// otherwise come out a hair over 2 and cost a third substep.
int PhysicsSystem::substeps_for(float dt) const {
  return std::max(1, static_cast<int>(std::ceil(dt / impl_->max_substep - 1e-3f)));
}

float PhysicsSystem::max_substep() const { return impl_->max_substep; }
// The floor keeps the division in substeps_for finite when a scene gives zero or a negative value.
void PhysicsSystem::set_max_substep(float seconds) { impl_->max_substep = std::max(seconds, 1e-4f); }
bool PhysicsSystem::exact_wheel_rays() const { return impl_->exact_wheel_rays; }
void PhysicsSystem::set_exact_wheel_rays(bool exact) { impl_->exact_wheel_rays = exact; }

// The values are copied here, so changing the fields afterwards has no effect until the component
// is enabled again. With two of these the last one enabled wins, and disabling either brings the
// defaults back.
void PhysicsSettings::on_enable() {
  if (PhysicsSystem* s = PhysicsSystem::current()) {
    s->set_max_substep(max_substep);
    s->set_exact_wheel_rays(exact_wheel_rays);
  }
}

void PhysicsSettings::on_disable() {
  if (PhysicsSystem* s = PhysicsSystem::current()) {
    s->set_max_substep(physics_detail::kDefaultMaxSubstep);
    s->set_exact_wheel_rays(false);
  }
}

std::vector<Collider*> PhysicsSystem::overlap_sphere(const Vec3& center, float radius) {
  std::vector<Collider*> out;
  overlap_sphere(center, radius, out);
  return out;
}

// Finds candidates by box, tests the doubtful ones exactly, then sorts by join order so that the
// result does not depend on how the broadphase's trees are laid out. Triggers are reported like
// solid colliders, and out is emptied first.
void PhysicsSystem::overlap_sphere(const Vec3& center, float radius, std::vector<Collider*>& out) {
  Impl& im = *impl_;
  out.clear();
  im.prepare();
  const float r = std::max(radius, 1e-4f);
  btSphereShape sphere(r);
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
  struct Callback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* q;
    const Impl* im;
    std::vector<ColliderState*>* hits;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      // Bullet also reports points of shapes that are near but still apart; a positive distance is
      // such a gap.
      if (cp.getDistance() > 0) return 0;
      // The query may arrive as either side, so the collider is looked up from the other one. The
      // index tells resolve which child of a compound was met, with the wrapper's own index as
      // fallback.
      bool first_is_query = w0->getCollisionObject() == q;
      const btCollisionObjectWrapper* w = first_is_query ? w1 : w0;
      int idx = first_is_query ? i1 : i0;
      if (idx < 0) idx = w->m_index;
      if (ColliderState* cs = im->resolve(w->getCollisionObject(), idx)) hits->push_back(cs);
      return 0;
    }
  } cb;
  im.overlap_hits.clear();
  cb.q = &query;
  cb.im = &im;
  cb.hits = &im.overlap_hits;
  cb.m_collisionFilterGroup = -1;  // the query sees every group, triggers included
  cb.m_collisionFilterMask = -1;
  // What the sphere's box meets; a shape whose own box lies wholly inside the sphere touches it
  // for certain, and only the others are tested exactly (a guidance search over the whole town
  // would otherwise test every collider of it). Both lists keep their storage between queries.
  struct Candidates : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>* found;
    bool process(const btBroadphaseProxy* p) override {
      found->push_back(static_cast<btCollisionObject*>(p->m_clientObject));
      return true;
    }
  } near;
  im.overlap_candidates.clear();
  near.found = &im.overlap_candidates;
  const btVector3 c = bt(center), ext(r, r, r);
  im.world->getBroadphase()->aabbTest(c - ext, c + ext, near);
  const btScalar r2 = btScalar(r) * r;
  // Measures to the box's farthest corner. With radius 5 at the origin, a box from (1,1,1) to
  // (2,2,2) gives 12, within 25, and needs no exact test; one reaching (3,3,3) gives 27 and does.
  auto inside = [&](const btVector3& mn, const btVector3& mx) {
    btVector3 far((std::max)(std::abs(mn.x() - c.x()), std::abs(mx.x() - c.x())),
                  (std::max)(std::abs(mn.y() - c.y()), std::abs(mx.y() - c.y())),
                  (std::max)(std::abs(mn.z() - c.z()), std::abs(mx.z() - c.z())));
    return far.length2() <= r2;
  };
  auto& hits = im.overlap_hits;
  for (btCollisionObject* o : im.overlap_candidates) {
    btVector3 mn, mx;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
    if (!inside(mn, mx)) {
      im.world->contactPairTest(&query, o, cb);
      continue;
    }
    // With the whole body inside the sphere, every collider in its shape is touched. Triggers
    // riding on the body are not among these children, but have objects of their own.
    if (o->getUserIndex() == kTagBody) {
      for (ColliderState* cs : static_cast<BodyState*>(o->getUserPointer())->children) hits.push_back(cs);
    } else if (ColliderState* cs = im.resolve(o, -1)) {
      hits.push_back(cs);
    }
  }
  // Sorting puts repeats of one collider side by side, which std::unique needs; a compound can
  // report the same child at several points.
  std::sort(hits.begin(), hits.end(), [](auto* a, auto* b) { return a->order < b->order; });
  hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
  for (ColliderState* cs : hits) out.push_back(cs->c);
}

// Goes through the collider list and checks the tag first, so the costly pair test runs only for
// colliders that carry it. No sort is needed, and each collider can be added only once.
void PhysicsSystem::overlap_sphere(const Vec3& center, float radius, std::string_view tag,
                                   std::vector<Collider*>& out) {
  out.clear();
  Impl& im = *impl_;
  im.prepare();
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
  // Whether the pair test touched this one collider (a body's compound holds others too).
  struct Callback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* q;
    const Impl* im;
    const ColliderState* want = nullptr;
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      if (cp.getDistance() > 0) return 0;
      bool first_is_query = w0->getCollisionObject() == q;
      const btCollisionObjectWrapper* w = first_is_query ? w1 : w0;
      int idx = first_is_query ? i1 : i0;
      if (idx < 0) idx = w->m_index;
      if (im->resolve(w->getCollisionObject(), idx) == want) hit = true;
      return 0;
    }
  } cb;
  cb.q = &query;
  cb.im = &im;
  // The collider list is in join order, the order every query reports in.
  for (const auto& up : im.colliders) {
    const ColliderState* cs = up.get();
    if (cs->c->object()->tag != tag) continue;
    // Its own object if it has one, otherwise the body whose shape it is part of.
    btCollisionObject* o = cs->object ? cs->object.get() : cs->attached && cs->attached->body ? cs->attached->body.get() : nullptr;
    if (!o || !o->getBroadphaseHandle()) continue;  // not in the world (yet)
    cb.want = cs;
    cb.hit = false;
    im.world->contactPairTest(&query, o, cb);
    if (cb.hit) out.push_back(cs->c);
  }
}

// The direction may have any length but zero. The segment is max_distance long, so direction
// (0,0,2) with a limit of 10 and a hit at fraction 0.25 gives distance 2.5. Triggers are passed
// through, and hit is left untouched on a miss.
bool PhysicsSystem::raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit* hit,
                            const Rigidbody* ignore) {
  Impl& im = *impl_;
  float len = glm::length(direction);
  // Written as a negation so that a NaN distance is refused as well.
  if (len < 1e-9f || !(max_distance > 0)) return false;
  im.prepare();
  btVector3 from = bt(origin), to = bt(origin + direction / len * max_distance);
  if (!im.may_meet(from, to)) return false;
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    int child = -1;
    const btCollisionObject* skip = nullptr;
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* p) const override {
      auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
      return o != skip && o->hasContactResponse() && ClosestRayResultCallback::needsCollision(p);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
      // For a compound, Bullet puts the child's index in this field. It is overwritten with each
      // accepted hit, so it stays in step with the closest object; a box tested by RayThroughWorld
      // carries no shape info and gives -1.
      child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
    }
  } cb(from, to);
  if (ignore && ignore->state_) cb.skip = ignore->state_->body.get();
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = -1;
  ray_test(im.world.get(), from, to, cb);
  if (!cb.hasHit()) return false;
  ColliderState* cs = im.resolve(cb.m_collisionObject, cb.child);
  if (!cs) return false;
  if (hit) {
    hit->collider = cs->c;
    hit->rigidbody = cs->attached ? cs->attached->rb : nullptr;
    hit->point = vec(cb.m_hitPointWorld);
    hit->normal = vec(cb.m_hitNormalWorld.normalized());
    hit->distance = cb.m_closestHitFraction * max_distance;
  }
  return true;
}

// Appends to both lists without clearing them, so indices start from the vertices already there.
// Anything attached to a rigid body is left out, kinematic ones included. Triangles do not share
// vertices.
void PhysicsSystem::static_triangles(const Bounds& within, std::vector<Vec3>& vertices, std::vector<int>& triangles) {
  Impl& im = *impl_;
  im.prepare();
  const btVector3 lo = bt(within.min), hi = bt(within.max);
  // Collects the triangles of a concave shape, already in the shape's scaled local space.
  struct Collect : btTriangleCallback {
    btTransform to_world;
    std::vector<Vec3>* verts;
    std::vector<int>* tris;
    void processTriangle(btVector3* t, int, int) override {
      const int base = static_cast<int>(verts->size());
      for (int k = 0; k < 3; ++k) verts->push_back(vec(to_world * t[k]));
      tris->insert(tris->end(), {base, base + 1, base + 2});
    }
  };
  for (auto& cs : im.colliders) {
    if (cs->c->trigger || cs->attached || !cs->object) continue;
    const btCollisionObject* co = cs->object.get();
    const btCollisionShape* shape = co->getCollisionShape();
    const btTransform& t = co->getWorldTransform();
    btVector3 mn, mx;
    shape->getAabb(t, mn, mx);
    if (mx.x() < lo.x() || mx.y() < lo.y() || mx.z() < lo.z() || mn.x() > hi.x() || mn.y() > hi.y() || mn.z() > hi.z())
      continue;
    if (shape->isConcave()) {
      Collect cb;
      cb.to_world = t;
      cb.verts = &vertices;
      cb.tris = &triangles;
      // The part of the shape inside the box, asked for in the shape's own space.
      btVector3 qmn, qmx;
      // A rotated shape makes this box larger than the one asked for, so triangles somewhat
      // outside it can be returned too.
      btTransformAabb(lo, hi, 0, t.inverse(), qmn, qmx);
      static_cast<const btConcaveShape*>(shape)->processAllTriangles(&cb, qmn, qmx);
      continue;
    }
    // A box of its own extents, or the bounding box of a round shape, as 12 triangles.
    btVector3 half, centre(0, 0, 0);
    btTransform place = t;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    } else {
      // The half extents come from the world-space box, so the shape's rotation is already in them
      // and must not be applied again.
      half = (mx - mn) * 0.5f;
      place = btTransform(btQuaternion::getIdentity(), (mn + mx) * 0.5f);
    }
    const int base = static_cast<int>(vertices.size());
    // The bits of k choose the signs of x, y and z: corner 5 is binary 101, so +x, -y, +z. The
    // face table below depends on this numbering.
    for (int k = 0; k < 8; ++k) {
      btVector3 corner((k & 1) ? half.x() : -half.x(), (k & 2) ? half.y() : -half.y(), (k & 4) ? half.z() : -half.z());
      vertices.push_back(vec(place * (centre + corner)));
    }
    // Faces wound counter-clockwise seen from outside: -x, +x, -y, +y, -z, +z.
    static const int kFaces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                      {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (const auto& f : kFaces) triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2]});
  }
}

Vec3 PhysicsSystem::gravity() const { return vec(impl_->world->getGravity()); }
void PhysicsSystem::set_gravity(const Vec3& g) {
  impl_->world->setGravity(bt(g));
  for (auto& b : impl_->bodies)  // bodies take the world's gravity only when they join it
    if (b->body && b->in_world && !b->built_kinematic && b->rb->use_gravity) b->body->setGravity(bt(g));
}
long long PhysicsSystem::step_count() const { return impl_->steps; }
void PhysicsSystem::flush() { impl_->prepare(); }
btDiscreteDynamicsWorld* PhysicsSystem::native() { return impl_->world.get(); }

void PhysicsSystem::add_collider(Collider* c) { impl_->add_collider(c); }
void PhysicsSystem::remove_collider(Collider* c) { impl_->remove_collider(c); }
void PhysicsSystem::collider_changed(Collider* c) {
  if (c->state_) impl_->mark_pending(c->state_);
}
void PhysicsSystem::add_body(Rigidbody* rb) { impl_->add_body(rb); }
void PhysicsSystem::remove_body(Rigidbody* rb) { impl_->remove_body(rb); }
void PhysicsSystem::body_changed(Rigidbody* rb) {
  if (rb->state_) impl_->mark_pending(rb->state_);
}
void PhysicsSystem::add_vehicle(VehicleBody* v) { impl_->vehicles.push_back(v); }
void PhysicsSystem::remove_vehicle(VehicleBody* v) { std::erase(impl_->vehicles, v); }

// ---------------------------------------------------------------- components

void Rigidbody::on_enable() {
  // Without a system nothing happens here; the PhysicsSystem constructor picks up running
  // components later.
  if (auto* s = PhysicsSystem::current()) s->add_body(this);
}
void Rigidbody::on_disable() {
  if (auto* s = PhysicsSystem::current(); s && state_) s->remove_body(this);
}

// Builds what is waiting first, so a velocity set right after add_component reaches a real body.
// The velocity and force methods below all go through here, and with no body they return zero or
// do nothing.
btRigidBody* Rigidbody::native() const {
  if (!state_) return nullptr;
  g_impl->prepare();
  return state_ ? state_->body.get() : nullptr;
}

// Takes effect before it returns, unlike refresh, which only queues the rebuild. If game code has
// already written the field itself, the early return skips the change and refresh is needed.
void Rigidbody::set_kinematic(bool k) {
  if (kinematic == k) return;
  kinematic = k;
  if (state_) {
    g_impl->mark_pending(state_);
    g_impl->prepare();
  }
}

void Rigidbody::refresh() {
  if (state_) g_impl->mark_pending(state_);
}

Vec3 Rigidbody::velocity() const {
  btRigidBody* b = native();
  return b ? vec(b->getLinearVelocity()) : Vec3(0);
}
void Rigidbody::set_velocity(const Vec3& v) {
  if (btRigidBody* b = native()) {
    b->setLinearVelocity(bt(v));
    // Bullet does not move a sleeping body, so without this the new velocity would have no effect
    // until something else woke it.
    b->activate(true);
  }
}
Vec3 Rigidbody::angular_velocity() const {
  btRigidBody* b = native();
  return b ? vec(b->getAngularVelocity()) : Vec3(0);
}
void Rigidbody::set_angular_velocity(const Vec3& w) {
  if (btRigidBody* b = native()) {
    b->setAngularVelocity(bt(w));
    b->activate(true);
  }
}
void Rigidbody::add_force(const Vec3& f) {
  if (btRigidBody* b = native()) {
    b->applyCentralForce(bt(f));
    b->activate(true);
  }
}
void Rigidbody::add_impulse(const Vec3& j) {
  if (btRigidBody* b = native()) {
    // The velocity changes at once by impulse over mass: 600 N·s on 300 kg adds 2 m/s. A kinematic
    // body has no inverse mass in Bullet and does not react.
    b->applyCentralImpulse(bt(j));
    b->activate(true);
  }
}

void Rigidbody::teleport(const Vec3& position, const Quat& rotation) {
  btRigidBody* b = native();
  if (!b) {
    transform().set_position_rotation(position, rotation);
    return;
  }
  Impl& im = *g_impl;
  // Keeps on_moved from taking this for a move by game code, since the body is placed by hand
  // below.
  im.suppress = state_->proxy;
  transform().set_position_rotation(position, rotation);
  transform().world_matrix();
  im.suppress = nullptr;
  // The object has to be moved first, as the body's pose, which sits at the centre of mass, is
  // worked out from it. This call also copies the old velocities into the interpolation ones, so
  // those are zeroed after it.
  b->setCenterOfMassTransform(im.body_pose_from_object(state_));  // no motion in between
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  b->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  b->clearForces();
  if (!kinematic) b->activate(true);
  // Refreshes the broadphase box now, so a query before the next step finds the body in its new
  // place.
  im.world->updateSingleAabb(b);
}

void Collider::on_enable() {
  if (auto* s = PhysicsSystem::current()) s->add_collider(this);
}
void Collider::on_disable() {
  if (auto* s = PhysicsSystem::current(); s && state_) s->remove_collider(this);
}

// Writing the field directly would skip retrigger, which is what tells a registered collider's
// pairs about the change.
void Collider::set_trigger(bool t) {
  if (trigger == t) return;
  trigger = t;
  if (state_) g_impl->retrigger(state_);
}

void Collider::refresh() {
  if (state_) g_impl->mark_pending(state_);
}

Rigidbody* Collider::attached_rigidbody() const {
  // The attachment is settled when the collider is built, so a waiting build is done first. Poses
  // do not matter here, so moved objects are not synced.
  if (state_ && state_->pending) g_impl->flush();
  return state_ && state_->attached ? state_->attached->rb : nullptr;
}

Bounds Collider::bounds() const {
  if (!state_) {
    Vec3 p = object()->transform.position();
    return {p, p};
  }
  g_impl->prepare();
  btVector3 mn, mx;
  // A collider in a compound has no object, so its place is the body's pose times its local
  // transform. Otherwise its own object gives the box, and with neither the result is a point.
  if (state_ && state_->in_compound && state_->attached->body) {
    state_->shape->getAabb(state_->attached->body->getWorldTransform() * state_->local, mn, mx);
  } else if (state_ && state_->object) {
    state_->object->getCollisionShape()->getAabb(state_->object->getWorldTransform(), mn, mx);
  } else {
    Vec3 p = object()->transform.position();
    return {p, p};
  }
  return {vec(mn), vec(mx)};
}

namespace {
// Shared by the four collider types, so that scenes and scripts see the same names on each.
template <class T>
void collider_fields(TypeBuilder<T>& b) {
  b.field("is_trigger", &T::trigger).field("center", &T::center);
  b.method("set_trigger", &T::set_trigger).method("refresh", &T::refresh);
}
}  // namespace

// The strings are what scenes refer to and may differ from the C++ members, as with is_kinematic
// for kinematic; renaming one breaks scenes that use it. A new field stays unknown to scenes until
// it is added here.
void register_physics_components() {
  register_component<Rigidbody>("Rigidbody", [](TypeBuilder<Rigidbody>& b) {
    b.field("mass", &Rigidbody::mass)
        .field("is_kinematic", &Rigidbody::kinematic)
        .field("use_gravity", &Rigidbody::use_gravity)
        .field("drag", &Rigidbody::drag)
        .field("angular_drag", &Rigidbody::angular_drag)
        .field("center_of_mass", &Rigidbody::center_of_mass)
        .field("fragment", &Rigidbody::fragment);
    b.method("set_kinematic", &Rigidbody::set_kinematic).method("refresh", &Rigidbody::refresh);
  });
  register_component<BoxCollider>("BoxCollider", [](TypeBuilder<BoxCollider>& b) {
    collider_fields(b);
    b.field("size", &BoxCollider::size);
  });
  register_component<SphereCollider>("SphereCollider", [](TypeBuilder<SphereCollider>& b) {
    collider_fields(b);
    b.field("radius", &SphereCollider::radius);
  });
  register_component<CapsuleCollider>("CapsuleCollider", [](TypeBuilder<CapsuleCollider>& b) {
    collider_fields(b);
    b.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height).field("direction", &CapsuleCollider::direction);
  });
  register_component<PhysicsSettings>("PhysicsSettings", [](TypeBuilder<PhysicsSettings>& b) {
    b.field("max_substep", &PhysicsSettings::max_substep).field("exact_wheel_rays", &PhysicsSettings::exact_wheel_rays);
  });
  register_component<MeshCollider>("MeshCollider", [](TypeBuilder<MeshCollider>& b) {
    collider_fields(b);
    b.field("vertices", &MeshCollider::vertices).field("triangles", &MeshCollider::triangles).field("shape", &MeshCollider::shape);
  });
}

}  // namespace sc
