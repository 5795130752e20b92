// Bodies and colliders of the physics world: building their shapes and simulation objects from
// the components, and taking them out again.
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/internal.h"

namespace sc {

using namespace physics_detail;

namespace {

Vec3 abs3(const Vec3& v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

// Positions count as equal within 1e-5 units (the squared distance is tested). The absolute value
// of the dot product is used because a quaternion and its negative are the same rotation.
bool same_transform(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
         std::abs(a.getRotation().dot(b.getRotation())) > 1.f - 1e-7f;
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

// ---------------------------------------------------------------- objects

Proxy* Impl::proxy_of(Object* o) {
  auto& p = proxies[o];
  if (!p) {
    p = std::make_unique<Proxy>();
    p->obj = o;
    // The object points straight back at its proxy, so on_moved and body_above need no map lookup.
    o->physics_proxy = p.get();
    p->scale = o->transform.lossy_scale();  // also makes the transform fresh, so moves report
  }
  return p.get();
}

// The caller must already have taken its collider or body off the proxy. An object that still
// carries another one keeps its proxy.
void Impl::release_proxy(Proxy* p) {
  if (!p->colliders.empty() || p->body) return;
  // A queued proxy has to leave the list before it is destroyed, or sync_moved would follow a dead
  // pointer.
  if (p->queued) std::erase(moved, p);
  p->obj->physics_proxy = nullptr;
  proxies.erase(p->obj);
}

// An object moved many times between steps is queued once. Moves of the proxy held in `suppress`
// are not queued at all.
void Impl::on_moved(Object* o) {
  auto* p = static_cast<Proxy*>(o->physics_proxy);
  if (!p || p == suppress || p->queued) return;
  p->queued = true;
  moved.push_back(p);
}

void Impl::sync_moved() {
  // A move made while the list is worked through waits for the loop's next round.
  if (syncing) return;
  syncing = true;
  while (!moved.empty()) {
    // The two lists trade storage, so neither is allocated again once both have grown.
    moving.swap(moved);
    for (Proxy* p : moving) {
      // Cleared before the sync, so that a move made during it can queue the proxy again for the
      // next round.
      p->queued = false;
      sync_proxy(p);
    }
    moving.clear();
  }
  syncing = false;
  flush();  // a change of scale rebuilds shapes
}

void Impl::sync_proxy(Proxy* p) {
  Object* o = p->obj;
  Vec3 s = o->transform.lossy_scale();
  // Scale is baked into the shapes, so a change in it needs a rebuild, while a plain move only
  // needs new poses. Differences up to 1e-5 on each axis are ignored.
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
    // A dynamic body is teleported, not moved with a velocity. It is woken because a sleeping one
    // would stay where it was put, even in mid-air.
    if (!b->built_kinematic) {
      body->setInterpolationWorldTransform(t);
      body->activate(true);
    }
    world->updateSingleAabb(body);
  }
  for (ColliderState* cs : p->colliders) {
    // A pending collider is placed from its object's pose when flush builds it.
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
        // Only the child's offset inside the compound changes here. The body's own box in the
        // broadphase is refreshed separately below.
        b->compound->updateChildTransform(cs->child_index, l, true);
        if (b->in_world) world->updateSingleAabb(b->body.get());
      }
    } else if (cs->object) {
      // Colliders with a collision object of their own, meaning static ones and triggers, take
      // their new pose directly.
      cs->object->setWorldTransform(collider_world(cs));
      world->updateSingleAabb(cs->object.get());
    }
  }
}

// ---------------------------------------------------------------- structure

BodyState* Impl::body_above(Object* o) const {
  // The search starts at the object itself and the nearest body wins, so a body nested under
  // another keeps the colliders below it.
  for (Object* x = o; x; x = x->parent())
    if (auto* p = static_cast<Proxy*>(x->physics_proxy); p && p->body) return p->body;
  return nullptr;
}

// The flag keeps each collider in the list once. Nothing is built until flush.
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
  // The number identifies the collider in the keys of `pairs`, where each key packs two of them.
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
  // The refused body keeps a null state_, so a later remove_body on it returns at once.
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

// Works from the top down: pending bodies mark the colliders below them, the colliders find their
// body and get shapes, then the bodies those changes touched are rebuilt. Only after that are old
// shapes freed and vehicles bound, since both depend on finished bodies.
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
  // Marking colliders in the walk above set the flag again, but they have been dealt with in this
  // same pass.
  structure_dirty = false;
  // All bodies are looked at, not just the pending ones, because a collider that moved from one
  // body to another leaves both dirty.
  for (auto& b : bodies)
    if (b->compound_dirty) rebuild_body(b.get());
  collect_dead();
  for (VehicleBody* v : vehicles)
    if (!v->bound()) v->bind();
}

// Undoes home: afterwards the collider has no body, no collision object and no shape. `children`
// holds the solid colliders in a body's compound, while `members` also holds its triggers, so both
// lists are cleaned.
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
  // The triangle shape reads this mesh through a pointer, so the mesh is kept until the shape has
  // been freed.
  if (cs->mesh) dead_meshes.push_back(std::move(cs->mesh));
}

void Impl::home(ColliderState* cs) {
  detach(cs);
  BodyState* b = body_above(cs->c->object());
  cs->attached = b;
  if (b) b->members.push_back(cs);
  build_shape(cs);
  // Solid colliders under a body become part of its compound. Triggers get an object of their own
  // even under a body, so they add nothing to its shape or inertia, and so do colliders with no
  // body above.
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
  // Keeps the signed scale the shape is built from, which sync_proxy compares against later.
  cs->proxy->scale = c->object()->transform.lossy_scale();
  float big = std::max({s.x, s.y, s.z});
  switch (c->kind()) {
    case Collider::Kind::Box: {
      // Half sizes are at least 0.001. A 2 x 0.02 x 2 box at scale 1 has halves 1, 0.01 and 1, and
      // so gets a margin of 0.0025 instead of 0.04.
      Vec3 half = glm::max(abs3(static_cast<BoxCollider*>(c)->size * s) * 0.5f, Vec3(1e-3f));
      auto box = std::make_unique<btBoxShape>(bt(half));
      // The margin lies inside the box: keep it small on thin boxes so they keep their shape.
      box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
      cs->shape = std::move(box);
      break;
    }
    case Collider::Kind::Sphere:
      // A sphere cannot be stretched, so the largest axis scale counts: radius 0.5 at scale (1, 2,
      // 1) gives radius 1.
      cs->shape = std::make_unique<btSphereShape>(std::max(1e-3f, static_cast<SphereCollider*>(c)->radius * big));
      break;
    case Collider::Kind::Capsule: {
      auto* cap = static_cast<CapsuleCollider*>(c);
      int a = std::clamp(cap->direction, 0, 2);
      // The thickness follows the larger scale of the two axes across the capsule; for direction 1
      // these are z and x.
      float radial = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
      float r = std::max(1e-3f, cap->radius * radial);
      // The component's height includes the round ends, the library's does not. Height 2 with
      // radius 0.5 leaves a middle part of 1; a height below twice the radius leaves 0, a plain
      // sphere.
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
      // A built-in shape replaces the component's own triangles. With an unknown name the warning
      // is logged and the component's own are still used.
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
        // A triangle with an index out of range is dropped by itself; the rest of the mesh is
        // kept.
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= nv || i1 >= nv || i2 >= nv) continue;
        mesh->addTriangle(bt((*verts)[i0] * s), bt((*verts)[i1] * s), bt((*verts)[i2] * s));
      }
      if (mesh->getNumTriangles() == 0) {
        log::warn("\"" + c->object()->name + "\": a mesh collider without triangles collides with nothing");
        // An empty shape rather than null, since the code that uses cs->shape afterwards does not
        // check it.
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
  // Solid colliders under a body never get here, so an attached collider is a trigger that has to
  // travel with its body.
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
  // The centre goes through the full matrix and so picks up scale, while the rotation is taken
  // alone because the simulation's transform holds no scale.
  Vec3 p = Vec3(o->transform.world_matrix() * glm::vec4(cs->c->center, 1.0f));
  return btTransform(bt(o->transform.rotation()), bt(p));
}

// The simulation places a body by its centre of mass, so the object's position is shifted by the
// scaled offset, turned with the object.
btTransform Impl::body_pose_from_object(const BodyState* b) const {
  Object* o = b->proxy->obj;
  Quat r = o->transform.rotation();
  return btTransform(bt(r), bt(o->transform.position() + r * b->com));
}

// Gives the collider's pose relative to the body's centre of mass. With an unrotated body object
// at (10, 0, 0), a centre of mass of (0, -0.5, 0) and a collider centred at world (10, 1, 0), the
// result is (0, 1.5, 0).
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
  // Set first, because child_local and body_pose_from_object below both use it.
  b->com = rb->center_of_mass * o->transform.lossy_scale();
  bool kin = rb->kinematic;
  btVector3 lin(0, 0, 0), ang(0, 0, 0);
  if (b->body && !b->built_kinematic && !kin) {  // a dynamic body keeps moving through a rebuild
    lin = b->body->getLinearVelocity();
    ang = b->body->getAngularVelocity();
  }
  // The body leaves the world while it changes, since its group, mask and static or moving role
  // are read when it is added.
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
  // Mass 0 marks a body as immovable in the simulation, so a dynamic body gets at least 0.0001.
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
  // Setting a mass of 0 also sets the static flag. It is cleared here so that a kinematic body is
  // kinematic only.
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
  // Turns sweeping off. Without this, a body that became kinematic or lost its colliders would
  // keep its old threshold.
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
      // A 1 x 1 x 1 box has r 0.5, so it is swept once it moves more than 0.25 in a substep, using
      // a sphere of radius 0.2.
      body->setCcdMotionThreshold(r * 0.5f);
      body->setCcdSweptSphereRadius(r * 0.4f);
    }
  }
  int group = kin ? kKinematic : rb->fragment ? kFragment : kDynamic;
  world->addRigidBody(body, group, empty ? 0 : mask_for(group));
  // The flag set above only keeps world gravity from being applied on adding. A value left from an
  // earlier build has to be cleared by hand.
  if (!rb->use_gravity || kin) body->setGravity(btVector3(0, 0, 0));
  b->in_world = true;
  b->built_kinematic = kin;
  // The body already uses its new shape, so the old compound can wait for collect_dead.
  if (b->compound) dead_compounds.push_back(std::move(b->compound));
  b->compound = std::move(compound);
  std::erase(dynamic_bodies, b);
  if (!kin) dynamic_bodies.push_back(b);
  // The activation state set above would let a vehicle's body fall asleep, so it is kept awake
  // again.
  for (VehicleBody* v : vehicles)
    if (v->bound() && v->body() == rb) body->forceActivationState(DISABLE_DEACTIVATION);
}

void Impl::take_out(BodyState* b) {
  for (VehicleBody* v : vehicles)
    if (v->body() == b->rb) v->unbind();
  // A copy, because detach erases from the body's own list.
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
  // Cleared before the next flush, so that body_above no longer finds this body for the colliders
  // marked in take_out.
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
    // The collider's number may sit in either half of the key, so both are compared.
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

// Exit is reported for trigger pairs only, to the other side first. A handler may destroy either
// collider, so both references are checked again before the second report.
void Impl::report_lost(Collider& self, const Lost& lost) {
  Ref<Collider> me = &self;
  for (auto& [other, trigger] : lost) {
    if (!trigger) continue;
    if (Collider* o = other.get()) deliver(*o, self, Event::Exit, nullptr);
    if (Collider* o = other.get(); o && me) deliver(self, *o, Event::Exit, nullptr);
  }
}

// The pairs are taken first and reported last. By the time game code runs, the collider is out of
// every list and its state is gone, so handlers may change the world again.
void Impl::remove_collider(Collider* c) {
  ColliderState* cs = c->state_;
  if (!cs) return;
  Lost lost = drop_pairs_of(cs);
  // Remembered now because detach clears the link to the body. Triggers and static colliders leave
  // no compound to rebuild.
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
  // Users go before what they point to: compounds refer to child shapes, and mesh shapes to their
  // triangle data. Call this only once no body uses a shape waiting here.
  dead_compounds.clear();
  dead_shapes.clear();
  dead_meshes.clear();
}

}  // namespace physics_detail

}  // namespace sc
