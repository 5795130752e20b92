// One physics step and what it finds: trigger and collision pairs, delivered to the components.
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/internal.h"

namespace sc {

using namespace physics_detail;

namespace {

// A contact this close still counts as touching: resting contacts hover around zero and must not
// flicker between enter and exit.
constexpr float kContactEps = 0.01f;

}  // namespace

namespace physics_detail {

// ---------------------------------------------------------------- stepping

ColliderState* Impl::resolve(const btCollisionObject* o, int child) const {
  // Turns a Bullet object into the collider it stands for. Objects tagged as colliders answer
  // directly; for a body the child index picks one of its colliders, and an index outside the
  // list, such as -1, falls back to the first. Null means the contact has no collider to report,
  // and collect_contacts drops it.
  if (!o) return nullptr;
  if (o->getUserIndex() == kTagCollider) return static_cast<ColliderState*>(o->getUserPointer());
  if (o->getUserIndex() != kTagBody) return nullptr;
  auto* b = static_cast<BodyState*>(o->getUserPointer());
  if (b->children.empty()) return nullptr;
  if (child >= 0 && child < static_cast<int>(b->children.size())) return b->children[child];
  return b->children.front();
}

// By the time pairs are reported the solver has already changed dynamic velocities, so those
// bodies answer with the value step() saved beforehand. Kinematic bodies answer with their current
// velocity, colliders without a body with zero.
btVector3 Impl::velocity_of(const ColliderState* cs) const {
  const BodyState* b = cs->attached;
  if (!b || !b->body) return {0, 0, 0};
  return b->built_kinematic ? b->body->getLinearVelocity() : b->pre_velocity;
}

void Impl::step(float dt) {
  prepare();
  for (BodyState* b : dynamic_bodies) {
    // Has to be read before step_exact: velocity_of reports it as the speed at impact.
    b->pre_velocity = b->body->getLinearVelocity();
    b->was_active = b->body->isActive();
    // Where the object is now, game code's moves included: a teleport is not drawn as a glide.
    const Transform& tr = b->proxy->obj->transform;
    b->prev_pos = b->cur_pos = tr.position();
    b->prev_rot = b->cur_rot = tr.rotation();
    b->posed = true;
  }
  substeps = self->substeps_for(dt);
  substeps_done = 0;
  static_cast<StepWorld*>(world.get())->step_exact(dt, substeps);
  ++steps;
  // Dynamic bodies carry their objects; the hook stays quiet for them but their children report.
  for (BodyState* b : dynamic_bodies) {
    // Skips only bodies asleep both before and after. One that fell asleep during this step still
    // has a last movement to write, and a skipped one keeps prev and cur equal from the loop
    // above.
    if (!b->was_active && !b->body->isActive()) continue;
    const btTransform& t = b->body->getWorldTransform();
    Quat r = quat(t.getRotation());
    Transform& tr = b->proxy->obj->transform;
    suppress = b->proxy;
    // The body's origin is its centre of mass, so the rotated offset is taken off to get the
    // object's position: origin y = 5 with com (0, 1, 0) and no rotation puts the object at y = 4.
    tr.set_position_rotation(vec(t.getOrigin()) - r * b->com, r);
    tr.world_matrix();
    suppress = nullptr;
    b->cur_pos = tr.position();
    b->cur_rot = tr.rotation();
  }
  sync_moved();  // triggers riding on bodies follow them now, ready for the next step

  // The events are built and walked in a local vector, so whatever callbacks do to the member
  // cannot disturb the loop. Afterwards the emptied buffer goes back to keep its capacity, unless
  // the member was filled meanwhile.
  std::vector<Event> evs;
  evs.swap(events);
  evs.clear();
  find_pairs(evs);
  dispatch(evs);
  evs.clear();
  if (events.empty()) events.swap(evs);
}

// Reduces manifold points to one Found per collider pair, with index mapping a pair's key to its
// place in out. Point and normal come from the pair's first touching point; impulses are summed
// over the later ones unless solid_only is set.
void Impl::collect_contacts(std::vector<Found>& out, PairIndex& index, bool solid_only) {
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (solid_only && (!o0->hasContactResponse() || !o1->hasContactResponse())) continue;
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kContactEps) continue;
      ColliderState* a = resolve(o0, pt.m_index0);
      ColliderState* b = resolve(o1, pt.m_index1);
      if (!a || !b || a == b) continue;
      if (a->attached && a->attached == b->attached) continue;  // a body against its own trigger
      // The smaller order goes in the high half, so orders 3 and 7 give the same key whichever
      // body comes first.
      uint64_t key = a->order < b->order ? (uint64_t(a->order) << 32 | b->order) : (uint64_t(b->order) << 32 | a->order);
      auto [at, fresh] = index.try_emplace(key, out.size());
      if (fresh)
        out.push_back({a, b, key, pt.getPositionWorldOnB(), pt.m_normalWorldOnB, pt.getAppliedImpulse()});
      else if (!solid_only)
        out[at].impulse += pt.getAppliedImpulse();
    }
  }
}

// Compares the pairs touching now with those remembered in pairs and turns the difference into
// events: exits first, then Enter or Hit for new pairs, and Stay for trigger pairs.
void Impl::find_pairs(std::vector<Event>& evs) {
  ++stamp;
  found.clear();
  found_index.clear();
  collect_contacts(found, found_index, false);
  // Solid contacts of earlier substeps that the last one no longer shows still touched this step.
  for (const Found& f : substep_found)
    if (found_index.try_emplace(f.key, found.size()).second) found.push_back(f);
  substep_found.clear();
  substep_index.clear();
  // Pairs that ended: exits first, in a fixed order.
  gone.clear();
  for (auto& [k, ps] : pairs)
    if (!found_index.contains(k)) gone.push_back(k);
  // Sorting by key ties the order of exits to the colliders' order numbers instead of the
  // container's iteration order.
  std::sort(gone.begin(), gone.end());
  for (uint64_t k : gone) {
    auto it = pairs.find(k);
    // The event copies both sides out of the pair before the erase destroys it. Solid pairs end
    // without an event.
    if (it->second.trigger) evs.push_back({Event::Exit, k, it->second.a, it->second.b, {}, {}});
    pairs.erase(it);
  }
  for (Found& f : found) {
    bool trig = f.a->c->trigger || f.b->c->trigger;
    auto [it, fresh] = pairs.try_emplace(f.key);
    PairState& ps = it->second;
    ps.stamp = stamp;
    // The kind of pair is fixed when it is first seen, so a trigger flag changed while touching
    // does not alter it here. A solid pair gives one Hit; a trigger pair gives Enter and then Stay
    // in the same step.
    if (fresh) {
      ps.a = f.a->c;
      ps.b = f.b->c;
      ps.trigger = trig;
      Event e{trig ? Event::Enter : Event::Hit, f.key, ps.a, ps.b, {}, {}};
      if (!trig) {
        btVector3 va = velocity_of(f.a), vb = velocity_of(f.b);
        Rigidbody* ra = f.a->attached ? f.a->attached->rb : nullptr;
        Rigidbody* rb = f.b->attached ? f.b->attached->rb : nullptr;
        // Both sides get the same contact seen from their own end: if a moves at +5 along x into a
        // resting b, for_a carries +5 and for_b -5, with opposite normals.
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
    // Checked before both deliveries, because an earlier callback may have destroyed a collider,
    // taken it out of the world or ended the pair. The refs are tested first, so a and b are read
    // only while they exist.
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
  // The body's object hears about it too, but only when it differs from the collider's own, so no
  // object is told twice.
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
    // Handles are copied first because a callback may add or remove components. Looking them up
    // again before the call skips components that have gone, and ones added during the loop wait
    // for a later event.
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

}  // namespace sc
