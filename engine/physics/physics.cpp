#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/internal.h"

namespace sc {

using namespace physics_detail;

namespace {

PhysicsSystem* g_current = nullptr;
Impl* g_impl = nullptr;

// A contact this close still counts as touching: resting contacts hover around zero and must not
// flicker between enter and exit.
constexpr float kContactEps = 0.01f;
constexpr float kMaxSubstep = 1.f / 120.f;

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
    if ((!a->hasContactResponse() || !b->hasContactResponse()) && (a->isActive() || b->isActive()))
      m->clearManifold();
  }
}

void moved_hook(Object* o) {
  if (g_impl) g_impl->on_moved(o);
}

Vec3 abs3(const Vec3& v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

bool same_transform(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
         std::abs(a.getRotation().dot(b.getRotation())) > 1.f - 1e-7f;
}

void walk(Object* o, const std::function<void(Object*)>& fn) {
  fn(o);
  for (auto& ch : o->children()) walk(ch.get(), fn);
}

// The built-in wedge: base 1x1 at y 0, rising to height 1 at +z.
const std::vector<Vec3> kRampVertices = {{-.5f, 0, -.5f}, {.5f, 0, -.5f}, {.5f, 0, .5f},
                                         {-.5f, 0, .5f},  {-.5f, 1, .5f}, {.5f, 1, .5f}};
const std::vector<int> kRampTriangles = {0, 2, 1, 0, 3, 2,   // base
                                         0, 1, 5, 0, 5, 4,   // slope
                                         3, 5, 2, 3, 4, 5,   // back wall
                                         0, 4, 3, 1, 2, 5};  // sides

}  // namespace

namespace physics_detail {

int mask_for(int group) {
  switch (group) {
    case kStatic: return kDynamic | kTriggerMoving;
    case kKinematic: return kDynamic | kTriggerStatic | kTriggerMoving;
    case kTriggerStatic: return kKinematic | kDynamic | kTriggerMoving;
    default: return kAll;
  }
}

// ---------------------------------------------------------------- objects

Proxy* Impl::proxy_of(Object* o) {
  auto& p = proxies[o];
  if (!p) {
    p = std::make_unique<Proxy>();
    p->obj = o;
    o->physics_proxy = p.get();
    p->scale = o->transform.lossy_scale();  // also makes the transform fresh, so moves report
  }
  return p.get();
}

void Impl::release_proxy(Proxy* p) {
  if (!p->colliders.empty() || p->body) return;
  if (p->queued) std::erase(moved, p);
  p->obj->physics_proxy = nullptr;
  proxies.erase(p->obj);
}

void Impl::on_moved(Object* o) {
  auto* p = static_cast<Proxy*>(o->physics_proxy);
  if (!p || p == suppress || p->queued) return;
  p->queued = true;
  moved.push_back(p);
}

void Impl::sync_moved() {
  while (!moved.empty()) {
    std::vector<Proxy*> list;
    list.swap(moved);
    for (Proxy* p : list) {
      p->queued = false;
      sync_proxy(p);
    }
  }
  flush();  // a change of scale rebuilds shapes
}

void Impl::sync_proxy(Proxy* p) {
  Object* o = p->obj;
  Vec3 s = o->transform.lossy_scale();
  if (glm::any(glm::greaterThan(glm::abs(s - p->scale), Vec3(1e-5f)))) {
    p->scale = s;
    if (p->body) mark_pending(p->body);
    for (ColliderState* cs : p->colliders) mark_pending(cs);
    return;  // the rebuild places everything
  }
  if (BodyState* b = p->body; b && b->in_world) {
    btRigidBody* body = b->body.get();
    btTransform t = body_pose_from_object(b);
    body->setWorldTransform(t);  // a kinematic body takes its velocity from this move
    if (!b->built_kinematic) {
      body->setInterpolationWorldTransform(t);
      body->activate(true);
    }
    world->updateSingleAabb(body);
  }
  for (ColliderState* cs : p->colliders) {
    if (cs->pending) continue;
    if (cs->in_compound) {
      BodyState* b = cs->attached;
      if (b->proxy == p || !b->compound) continue;  // moves with the body
      btTransform l = child_local(b, cs);
      if (!same_transform(l, cs->local)) {
        cs->local = l;
        if (b->direct) {  // no longer at the body's origin: becomes a compound
          b->compound_dirty = true;
          structure_dirty = true;
          continue;
        }
        b->compound->updateChildTransform(cs->child_index, l, true);
        if (b->in_world) world->updateSingleAabb(b->body.get());
      }
    } else if (cs->object) {
      cs->object->setWorldTransform(collider_world(cs));
      world->updateSingleAabb(cs->object.get());
    }
  }
}

// ---------------------------------------------------------------- structure

BodyState* Impl::body_above(Object* o) const {
  for (Object* x = o; x; x = x->parent())
    if (auto* p = static_cast<Proxy*>(x->physics_proxy); p && p->body) return p->body;
  return nullptr;
}

void Impl::mark_pending(ColliderState* cs) {
  if (!cs->pending) {
    cs->pending = true;
    pending_colliders.push_back(cs);
  }
  structure_dirty = true;
}

void Impl::mark_pending(BodyState* b) {
  if (!b->pending) {
    b->pending = true;
    pending_bodies.push_back(b);
  }
  structure_dirty = true;
}

void Impl::add_collider(Collider* c) {
  if (c->state_) return;
  auto st = std::make_unique<ColliderState>();
  st->c = c;
  st->order = next_order++;
  st->proxy = proxy_of(c->object());
  st->proxy->colliders.push_back(st.get());
  c->state_ = st.get();
  mark_pending(st.get());
  colliders.push_back(std::move(st));
}

void Impl::add_body(Rigidbody* rb) {
  if (rb->state_) return;
  Proxy* p = proxy_of(rb->object());
  if (p->body) {
    log::warn("\"" + rb->object()->name + "\" has two rigid bodies; the second is ignored");
    return;
  }
  auto st = std::make_unique<BodyState>();
  st->rb = rb;
  st->proxy = p;
  p->body = st.get();
  rb->state_ = st.get();
  mark_pending(st.get());
  bodies.push_back(std::move(st));
}

void Impl::flush() {
  if (!structure_dirty) return;
  structure_dirty = false;
  std::vector<BodyState*> bs;
  bs.swap(pending_bodies);
  for (BodyState* b : bs) {
    b->pending = false;
    b->compound_dirty = true;
    // Colliders below may now belong to this body rather than to one above or to the world.
    walk(b->proxy->obj, [&](Object* o) {
      if (auto* p = static_cast<Proxy*>(o->physics_proxy))
        for (ColliderState* cs : p->colliders) mark_pending(cs);
    });
  }
  std::vector<ColliderState*> cs_list;
  cs_list.swap(pending_colliders);
  for (ColliderState* cs : cs_list) {
    cs->pending = false;
    home(cs);
  }
  structure_dirty = false;
  for (auto& b : bodies)
    if (b->compound_dirty) rebuild_body(b.get());
  collect_dead();
  for (VehicleBody* v : vehicles)
    if (!v->bound()) v->bind();
}

void Impl::detach(ColliderState* cs) {
  if (cs->in_compound) {
    std::erase(cs->attached->children, cs);
    cs->attached->compound_dirty = true;
    cs->in_compound = false;
    cs->child_index = -1;
  }
  if (cs->object) {
    world->removeCollisionObject(cs->object.get());
    cs->object.reset();
  }
  if (cs->attached) {
    std::erase(cs->attached->members, cs);
    cs->attached = nullptr;
  }
  // A compound may still point at the old shape until its body is rebuilt.
  if (cs->shape) dead_shapes.push_back(std::move(cs->shape));
  if (cs->mesh) dead_meshes.push_back(std::move(cs->mesh));
}

void Impl::home(ColliderState* cs) {
  detach(cs);
  BodyState* b = body_above(cs->c->object());
  cs->attached = b;
  if (b) b->members.push_back(cs);
  build_shape(cs);
  if (b && !cs->c->trigger) {
    b->children.push_back(cs);
    cs->in_compound = true;
    b->compound_dirty = true;
  } else {
    make_standalone(cs);
  }
}

void Impl::build_shape(ColliderState* cs) {
  Collider* c = cs->c;
  Vec3 s = abs3(c->object()->transform.lossy_scale());
  cs->proxy->scale = c->object()->transform.lossy_scale();
  float big = std::max({s.x, s.y, s.z});
  switch (c->kind()) {
    case Collider::Kind::Box: {
      Vec3 half = glm::max(abs3(static_cast<BoxCollider*>(c)->size * s) * 0.5f, Vec3(1e-3f));
      auto box = std::make_unique<btBoxShape>(bt(half));
      // The margin lies inside the box: keep it small on thin boxes so they keep their shape.
      box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
      cs->shape = std::move(box);
      break;
    }
    case Collider::Kind::Sphere:
      cs->shape = std::make_unique<btSphereShape>(std::max(1e-3f, static_cast<SphereCollider*>(c)->radius * big));
      break;
    case Collider::Kind::Capsule: {
      auto* cap = static_cast<CapsuleCollider*>(c);
      int a = std::clamp(cap->direction, 0, 2);
      float radial = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
      float r = std::max(1e-3f, cap->radius * radial);
      float cyl = std::max(0.f, cap->height * s[a] - 2 * r);
      if (a == 0) cs->shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (a == 1) cs->shape = std::make_unique<btCapsuleShape>(r, cyl);
      else cs->shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      break;
    }
    case Collider::Kind::Mesh: {
      auto* m = static_cast<MeshCollider*>(c);
      const std::vector<Vec3>* verts = &m->vertices;
      const std::vector<int>* tris = &m->triangles;
      if (m->shape == "ramp") {
        verts = &kRampVertices;
        tris = &kRampTriangles;
      } else if (!m->shape.empty()) {
        log::warn("\"" + c->object()->name + "\": no built-in mesh is called \"" + m->shape + "\"");
      }
      auto mesh = std::make_unique<btTriangleMesh>(true, false);
      int nv = static_cast<int>(verts->size());
      for (size_t i = 0; i + 2 < tris->size(); i += 3) {
        int i0 = (*tris)[i], i1 = (*tris)[i + 1], i2 = (*tris)[i + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= nv || i1 >= nv || i2 >= nv) continue;
        mesh->addTriangle(bt((*verts)[i0] * s), bt((*verts)[i1] * s), bt((*verts)[i2] * s));
      }
      if (mesh->getNumTriangles() == 0) {
        log::warn("\"" + c->object()->name + "\": a mesh collider without triangles collides with nothing");
        cs->shape = std::make_unique<btEmptyShape>();
      } else {
        cs->shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        cs->mesh = std::move(mesh);
      }
      break;
    }
  }
}

void Impl::make_standalone(ColliderState* cs) {
  auto co = std::make_unique<btCollisionObject>();
  co->setCollisionShape(cs->shape.get());
  co->setWorldTransform(collider_world(cs));
  co->setUserPointer(cs);
  co->setUserIndex(kTagCollider);
  bool moving = cs->attached != nullptr;
  int flags = co->getCollisionFlags();
  if (cs->c->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (moving) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    co->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    // Asleep like any static body: its box is not refreshed each step, only when it moves.
    co->forceActivationState(ISLAND_SLEEPING);
  }
  co->setCollisionFlags(flags);
  int group = cs->c->trigger ? (moving ? kTriggerMoving : kTriggerStatic) : kStatic;
  world->addCollisionObject(co.get(), group, mask_for(group));
  cs->object = std::move(co);
}

btTransform Impl::collider_world(const ColliderState* cs) const {
  Object* o = cs->c->object();
  Vec3 p = Vec3(o->transform.world_matrix() * glm::vec4(cs->c->center, 1.0f));
  return btTransform(bt(o->transform.rotation()), bt(p));
}

btTransform Impl::body_pose_from_object(const BodyState* b) const {
  Object* o = b->proxy->obj;
  Quat r = o->transform.rotation();
  return btTransform(bt(r), bt(o->transform.position() + r * b->com));
}

btTransform Impl::child_local(const BodyState* b, const ColliderState* cs) const {
  Object* bo = b->proxy->obj;
  Quat inv = glm::inverse(bo->transform.rotation());
  Object* co = cs->c->object();
  Vec3 wc = Vec3(co->transform.world_matrix() * glm::vec4(cs->c->center, 1.0f));
  Vec3 lp = inv * (wc - bo->transform.position()) - b->com;
  return btTransform(bt(glm::normalize(inv * co->transform.rotation())), bt(lp));
}

void Impl::rebuild_body(BodyState* b) {
  b->compound_dirty = false;
  Rigidbody* rb = b->rb;
  Object* o = b->proxy->obj;
  b->com = rb->center_of_mass * o->transform.lossy_scale();
  bool kin = rb->kinematic;
  btVector3 lin(0, 0, 0), ang(0, 0, 0);
  if (b->body && !b->built_kinematic && !kin) {  // a dynamic body keeps moving through a rebuild
    lin = b->body->getLinearVelocity();
    ang = b->body->getAngularVelocity();
  }
  if (b->body && b->in_world) {
    world->removeRigidBody(b->body.get());
    b->in_world = false;
  }
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b->children.size()));
  for (size_t i = 0; i < b->children.size(); ++i) {
    ColliderState* cs = b->children[i];
    cs->local = child_local(b, cs);
    cs->child_index = static_cast<int>(i);
    compound->addChildShape(cs->local, cs->shape.get());
  }
  bool empty = b->children.empty();
  // The simulation sweeps only convex bodies against thin walls, so a body made of one collider
  // at its centre of mass uses that collider's shape itself.
  b->direct = b->children.size() == 1 && b->children[0]->shape->isConvex() &&
              same_transform(b->children[0]->local, btTransform::getIdentity());
  btCollisionShape* shape = empty ? static_cast<btCollisionShape*>(&empty_shape)
                            : b->direct ? b->children[0]->shape.get() : compound.get();
  btScalar mass = kin ? 0 : std::max(rb->mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!kin && !empty) shape->calculateLocalInertia(mass, inertia);
  if (!b->body) {
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
    b->body = std::make_unique<btRigidBody>(ci);
    b->body->setUserPointer(b);
    b->body->setUserIndex(kTagBody);
  } else {
    b->body->setCollisionShape(shape);
    b->body->setMassProps(mass, inertia);
  }
  btRigidBody* body = b->body.get();
  int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kin) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body->setCollisionFlags(flags);
  body->setFlags(rb->use_gravity ? body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body->setDamping(std::clamp(rb->drag, 0.f, 1.f), std::clamp(rb->angular_drag, 0.f, 1.f));
  body->setCenterOfMassTransform(body_pose_from_object(b));
  body->setLinearVelocity(lin);
  body->setAngularVelocity(ang);
  body->setInterpolationLinearVelocity(lin);
  body->setInterpolationAngularVelocity(ang);
  body->clearForces();
  body->updateInertiaTensor();
  body->setCcdMotionThreshold(0);
  if (kin) {
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body->forceActivationState(ACTIVE_TAG);
    body->setDeactivationTime(0);
    if (!empty) {
      // A body that moves more than half its thinnest size in a substep is swept, so it cannot
      // jump over a thin wall.
      btVector3 mn, mx;
      shape->getAabb(btTransform::getIdentity(), mn, mx);
      btVector3 half = (mx - mn) * 0.5f;
      btScalar r = std::max(btScalar(0.01), std::min({half.x(), half.y(), half.z()}));
      body->setCcdMotionThreshold(r * 0.5f);
      body->setCcdSweptSphereRadius(r * 0.4f);
    }
  }
  int group = kin ? kKinematic : kDynamic;
  world->addRigidBody(body, group, empty ? 0 : mask_for(group));
  if (!rb->use_gravity || kin) body->setGravity(btVector3(0, 0, 0));
  b->in_world = true;
  b->built_kinematic = kin;
  if (b->compound) dead_compounds.push_back(std::move(b->compound));
  b->compound = std::move(compound);
  std::erase(dynamic_bodies, b);
  if (!kin) dynamic_bodies.push_back(b);
  for (VehicleBody* v : vehicles)
    if (v->bound() && v->body() == rb) body->forceActivationState(DISABLE_DEACTIVATION);
}

void Impl::take_out(BodyState* b) {
  for (VehicleBody* v : vehicles)
    if (v->body() == b->rb) v->unbind();
  std::vector<ColliderState*> members = b->members;
  for (ColliderState* cs : members) {
    detach(cs);
    mark_pending(cs);  // rebuilt as static, or under a body further up
  }
  if (b->body && b->in_world) world->removeRigidBody(b->body.get());
  b->in_world = false;
  std::erase(dynamic_bodies, b);
}

void Impl::remove_body(Rigidbody* rb) {
  BodyState* b = rb->state_;
  if (!b) return;
  take_out(b);
  b->proxy->body = nullptr;
  std::erase(pending_bodies, b);
  rb->state_ = nullptr;
  Proxy* p = b->proxy;
  std::erase_if(bodies, [b](const std::unique_ptr<BodyState>& x) { return x.get() == b; });
  release_proxy(p);
  collect_dead();
}

Impl::Lost Impl::drop_pairs_of(ColliderState* cs) {
  Lost lost;
  for (auto it = pairs.begin(); it != pairs.end();) {
    uint32_t lo = static_cast<uint32_t>(it->first), hi = static_cast<uint32_t>(it->first >> 32);
    if (lo == cs->order || hi == cs->order) {
      lost.push_back({it->second.a.get() == cs->c ? it->second.b : it->second.a, it->second.trigger});
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
  return lost;
}

void Impl::report_lost(Collider& self, const Lost& lost) {
  Ref<Collider> me = &self;
  for (auto& [other, trigger] : lost) {
    if (!trigger) continue;
    if (Collider* o = other.get()) deliver(*o, self, Event::Exit, nullptr);
    if (Collider* o = other.get(); o && me) deliver(self, *o, Event::Exit, nullptr);
  }
}

void Impl::remove_collider(Collider* c) {
  ColliderState* cs = c->state_;
  if (!cs) return;
  Lost lost = drop_pairs_of(cs);
  BodyState* owner = cs->in_compound ? cs->attached : nullptr;
  detach(cs);
  if (owner && owner->body) rebuild_body(owner);  // before its old shape goes
  std::erase(pending_colliders, cs);
  Proxy* p = cs->proxy;
  std::erase(p->colliders, cs);
  c->state_ = nullptr;
  std::erase_if(colliders, [cs](const std::unique_ptr<ColliderState>& x) { return x.get() == cs; });
  release_proxy(p);
  collect_dead();
  report_lost(*c, lost);
}

void Impl::retrigger(ColliderState* cs) {
  Lost lost = drop_pairs_of(cs);
  mark_pending(cs);
  flush();
  report_lost(*cs->c, lost);
}

void Impl::collect_dead() {
  dead_compounds.clear();
  dead_shapes.clear();
  dead_meshes.clear();
}

// ---------------------------------------------------------------- stepping

ColliderState* Impl::resolve(const btCollisionObject* o, int child) const {
  if (!o) return nullptr;
  if (o->getUserIndex() == kTagCollider) return static_cast<ColliderState*>(o->getUserPointer());
  if (o->getUserIndex() != kTagBody) return nullptr;
  auto* b = static_cast<BodyState*>(o->getUserPointer());
  if (b->children.empty()) return nullptr;
  if (child >= 0 && child < static_cast<int>(b->children.size())) return b->children[child];
  return b->children.front();
}

btVector3 Impl::velocity_of(const ColliderState* cs) const {
  const BodyState* b = cs->attached;
  if (!b || !b->body) return {0, 0, 0};
  return b->built_kinematic ? b->body->getLinearVelocity() : b->pre_velocity;
}

void Impl::step(float dt) {
  prepare();
  for (BodyState* b : dynamic_bodies) {
    b->pre_velocity = b->body->getLinearVelocity();
    b->was_active = b->body->isActive();
    // Where the object is now, game code's moves included: a teleport is not drawn as a glide.
    const Transform& tr = b->proxy->obj->transform;
    b->prev_pos = b->cur_pos = tr.position();
    b->prev_rot = b->cur_rot = tr.rotation();
    b->posed = true;
  }
  substeps = self->substeps_for(dt);
  static_cast<StepWorld*>(world.get())->step_exact(dt, substeps);
  ++steps;
  // Dynamic bodies carry their objects; the hook stays quiet for them but their children report.
  for (BodyState* b : dynamic_bodies) {
    if (!b->was_active && !b->body->isActive()) continue;
    const btTransform& t = b->body->getWorldTransform();
    Quat r = quat(t.getRotation());
    Transform& tr = b->proxy->obj->transform;
    suppress = b->proxy;
    tr.set_position_rotation(vec(t.getOrigin()) - r * b->com, r);
    tr.world_matrix();
    suppress = nullptr;
    b->cur_pos = tr.position();
    b->cur_rot = tr.rotation();
  }
  sync_moved();  // triggers riding on bodies follow them now, ready for the next step

  std::vector<Event> evs;
  evs.swap(events);
  evs.clear();
  find_pairs(evs);
  dispatch(evs);
  evs.clear();
  if (events.empty()) events.swap(evs);
}

void Impl::find_pairs(std::vector<Event>& evs) {
  ++stamp;
  found.clear();
  found_index.clear();
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kContactEps) continue;
      ColliderState* a = resolve(o0, pt.m_index0);
      ColliderState* b = resolve(o1, pt.m_index1);
      if (!a || !b || a == b) continue;
      if (a->attached && a->attached == b->attached) continue;  // a body against its own trigger
      uint64_t key = a->order < b->order ? (uint64_t(a->order) << 32 | b->order) : (uint64_t(b->order) << 32 | a->order);
      auto [it, fresh] = found_index.try_emplace(key, found.size());
      if (fresh)
        found.push_back({a, b, key, pt.getPositionWorldOnB(), pt.m_normalWorldOnB, pt.getAppliedImpulse()});
      else
        found[it->second].impulse += pt.getAppliedImpulse();
    }
  }
  // Pairs that ended: exits first, in a fixed order.
  gone.clear();
  for (auto& [k, ps] : pairs)
    if (found_index.find(k) == found_index.end()) gone.push_back(k);
  std::sort(gone.begin(), gone.end());
  for (uint64_t k : gone) {
    auto it = pairs.find(k);
    if (it->second.trigger) evs.push_back({Event::Exit, k, it->second.a, it->second.b, {}, {}});
    pairs.erase(it);
  }
  for (Found& f : found) {
    bool trig = f.a->c->trigger || f.b->c->trigger;
    auto [it, fresh] = pairs.try_emplace(f.key);
    PairState& ps = it->second;
    ps.stamp = stamp;
    if (fresh) {
      ps.a = f.a->c;
      ps.b = f.b->c;
      ps.trigger = trig;
      Event e{trig ? Event::Enter : Event::Hit, f.key, ps.a, ps.b, {}, {}};
      if (!trig) {
        btVector3 va = velocity_of(f.a), vb = velocity_of(f.b);
        Rigidbody* ra = f.a->attached ? f.a->attached->rb : nullptr;
        Rigidbody* rb = f.b->attached ? f.b->attached->rb : nullptr;
        e.for_a = {f.b->c, rb, vec(va - vb), f.impulse, vec(f.point), vec(f.normal)};
        e.for_b = {f.a->c, ra, vec(vb - va), f.impulse, vec(f.point), -vec(f.normal)};
      }
      evs.push_back(e);
    }
    if (ps.trigger) evs.push_back({Event::Stay, f.key, ps.a, ps.b, {}, {}});
  }
}

void Impl::dispatch(std::vector<Event>& evs) {
  for (Event& e : evs) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    if (e.type == Event::Exit) {  // reported even when one side has just left the world
      deliver(*a, *b, e.type, nullptr);
      if (e.a.get() && e.b.get()) deliver(*b, *a, e.type, nullptr);
      continue;
    }
    auto live = [&] { return e.a.get() && e.b.get() && a->state_ && b->state_ && pairs.count(e.key); };
    if (!live()) continue;
    deliver(*a, *b, e.type, e.type == Event::Hit ? &e.for_a : nullptr);
    if (!live()) continue;
    deliver(*b, *a, e.type, e.type == Event::Hit ? &e.for_b : nullptr);
  }
}

void Impl::deliver(Collider& self, Collider& other, Event::Type type, const Collision* hit) {
  Object* own = self.object();
  Rigidbody* rb = self.attached_rigidbody();
  Object* targets[2] = {own, rb && rb->object() != own ? rb->object() : nullptr};
  Ref<Collider> other_ref = &other;
  for (Object* t : targets) {
    if (!t) continue;
    Handle comps[16];
    std::vector<Handle> more;
    size_t n = t->components().size();
    Handle* hs = comps;
    if (n > 16) {
      more.resize(n);
      hs = more.data();
    }
    for (size_t i = 0; i < n; ++i) hs[i] = t->components()[i]->handle();
    for (size_t i = 0; i < n; ++i) {
      auto* c = static_cast<Component*>(EntityTable::get(hs[i]));
      if (!c || !c->running() || c->object()->pending_destroy() || !c->object()->active_in_hierarchy()) continue;
      if (!other_ref) return;
      switch (type) {
        case Event::Enter: c->on_trigger_enter(other); break;
        case Event::Stay: c->on_trigger_stay(other); break;
        case Event::Exit: c->on_trigger_exit(other); break;
        case Event::Hit: c->on_collision_enter(*hit); break;
      }
    }
  }
}

}  // namespace physics_detail

// ---------------------------------------------------------------- the system

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {
  register_physics_components();
  Impl& im = *impl_;
  im.self = this;
  im.config = std::make_unique<btDefaultCollisionConfiguration>();
  im.dispatcher = std::make_unique<btCollisionDispatcher>(im.config.get());
  im.broadphase = std::make_unique<btDbvtBroadphase>();
  im.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  im.world = std::make_unique<StepWorld>(im.dispatcher.get(), im.broadphase.get(), im.solver.get(), im.config.get());
  im.world->setGravity(btVector3(0, -9.81f, 0));
  // Only awake objects get their boxes refreshed; static ones are refreshed when they move.
  im.world->setForceUpdateAllAabbs(false);
  im.world->setInternalTickCallback(&clear_trigger_manifolds, nullptr, true);
  g_current = this;
  g_impl = &im;
  set_transform_moved_hook(&moved_hook);
  if (has_world()) {  // components that started before the system
    for (Object* r : world().all_roots())
      walk(r, [&](Object* o) {
        if (!o->active_in_hierarchy()) return;
        for (auto& c : o->components()) {
          if (!c->running()) continue;
          if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) im.add_body(rb);
          else if (auto* col = dynamic_cast<Collider*>(c.get())) im.add_collider(col);
        }
      });
  }
}

PhysicsSystem::~PhysicsSystem() {
  if (has_world()) world().remove_system(this);
  Impl& im = *impl_;
  for (VehicleBody* v : im.vehicles) {
    v->unbind();
    v->system_ = nullptr;
  }
  im.vehicles.clear();
  for (auto& cs : im.colliders) {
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

void PhysicsSystem::body_poses(std::vector<BodyPoses>& out) const {
  out.clear();
  for (const BodyState* b : impl_->dynamic_bodies)
    if (b->posed && b->proxy && b->proxy->obj)
      out.push_back({b->proxy->obj, b->prev_pos, b->prev_rot, b->cur_pos, b->cur_rot});
}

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

int PhysicsSystem::substeps_for(float dt) const {
  return std::max(1, static_cast<int>(std::ceil(dt / kMaxSubstep - 1e-3f)));
}

std::vector<Collider*> PhysicsSystem::overlap_sphere(const Vec3& center, float radius) {
  Impl& im = *impl_;
  im.prepare();
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
  struct Callback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* q;
    const Impl* im;
    std::vector<ColliderState*> hits;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      if (cp.getDistance() > 0) return 0;
      bool first_is_query = w0->getCollisionObject() == q;
      const btCollisionObjectWrapper* w = first_is_query ? w1 : w0;
      int idx = first_is_query ? i1 : i0;
      if (idx < 0) idx = w->m_index;
      if (ColliderState* cs = im->resolve(w->getCollisionObject(), idx)) hits.push_back(cs);
      return 0;
    }
  } cb;
  cb.q = &query;
  cb.im = &im;
  cb.m_collisionFilterGroup = -1;  // the query sees every group, triggers included
  cb.m_collisionFilterMask = -1;
  im.world->contactTest(&query, cb);
  std::sort(cb.hits.begin(), cb.hits.end(), [](auto* a, auto* b) { return a->order < b->order; });
  cb.hits.erase(std::unique(cb.hits.begin(), cb.hits.end()), cb.hits.end());
  std::vector<Collider*> out;
  out.reserve(cb.hits.size());
  for (ColliderState* cs : cb.hits) out.push_back(cs->c);
  return out;
}

bool PhysicsSystem::raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit* hit) {
  Impl& im = *impl_;
  float len = glm::length(direction);
  if (len < 1e-9f || !(max_distance > 0)) return false;
  im.prepare();
  btVector3 from = bt(origin), to = bt(origin + direction / len * max_distance);
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    int child = -1;
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* p) const override {
      auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
      return o->hasContactResponse() && ClosestRayResultCallback::needsCollision(p);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
      child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
    }
  } cb(from, to);
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = -1;
  im.world->rayTest(from, to, cb);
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
  if (auto* s = PhysicsSystem::current()) s->add_body(this);
}
void Rigidbody::on_disable() {
  if (auto* s = PhysicsSystem::current(); s && state_) s->remove_body(this);
}

btRigidBody* Rigidbody::native() const {
  if (!state_) return nullptr;
  g_impl->prepare();
  return state_ ? state_->body.get() : nullptr;
}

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
  im.suppress = state_->proxy;
  transform().set_position_rotation(position, rotation);
  transform().world_matrix();
  im.suppress = nullptr;
  b->setCenterOfMassTransform(im.body_pose_from_object(state_));  // no motion in between
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  b->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  b->clearForces();
  if (!kinematic) b->activate(true);
  im.world->updateSingleAabb(b);
}

void Collider::on_enable() {
  if (auto* s = PhysicsSystem::current()) s->add_collider(this);
}
void Collider::on_disable() {
  if (auto* s = PhysicsSystem::current(); s && state_) s->remove_collider(this);
}

void Collider::set_trigger(bool t) {
  if (trigger == t) return;
  trigger = t;
  if (state_) g_impl->retrigger(state_);
}

void Collider::refresh() {
  if (state_) g_impl->mark_pending(state_);
}

Rigidbody* Collider::attached_rigidbody() const {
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
template <class T>
void collider_fields(TypeBuilder<T>& b) {
  b.field("is_trigger", &T::trigger).field("center", &T::center);
  b.method("set_trigger", &T::set_trigger).method("refresh", &T::refresh);
}
}  // namespace

void register_physics_components() {
  register_component<Rigidbody>("Rigidbody", [](TypeBuilder<Rigidbody>& b) {
    b.field("mass", &Rigidbody::mass)
        .field("is_kinematic", &Rigidbody::kinematic)
        .field("use_gravity", &Rigidbody::use_gravity)
        .field("drag", &Rigidbody::drag)
        .field("angular_drag", &Rigidbody::angular_drag)
        .field("center_of_mass", &Rigidbody::center_of_mass);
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
  register_component<MeshCollider>("MeshCollider", [](TypeBuilder<MeshCollider>& b) {
    collider_fields(b);
    b.field("vertices", &MeshCollider::vertices).field("triangles", &MeshCollider::triangles).field("shape", &MeshCollider::shape);
  });
}

}  // namespace sc
