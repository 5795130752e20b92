#pragma once
// The physics world: rigid bodies, colliders, triggers and queries on the simulation library,
// stepped by the World at its fixed step. Game code sees only the components and these types.
//
// Each step: objects that game code moved are pushed to the simulation (kinematic and static
// bodies and triggers follow their objects, a moved dynamic body is put where its object now is),
// the simulation runs in substeps of at most 1/120 s (a scene's PhysicsSettings may allow longer
// ones) with continuous collision for fast bodies,
// dynamic bodies write their poses back to their objects, then trigger enter/stay/exit and
// collision enter are reported. Stay comes every step while a pair overlaps (the enter step
// included); enter and exit once per pair. Reports go to the running components of the collider's
// object and of its rigid body's object when that differs. A collider that leaves the world
// (hidden, disabled, destroyed) reports exit for its trigger pairs at once, to both sides.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/components.h"

class btDiscreteDynamicsWorld;

namespace sc {

// What a collision enter reports to one side of the pair.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's rigid body, or null
  Vec3 relative_velocity{0};       // this side's velocity minus the other's, before the step
  float impulse = 0;               // total impulse the contact applied (N·s)
  Vec3 point{0};                   // first contact point, world space
  Vec3 normal{0};                  // contact normal, pointing from the other collider to this one
};

// A dynamic body's object before and after the last physics step (world space).
struct BodyPoses {
  Object* object = nullptr;
  Vec3 previous_position{0};
  Quat previous_rotation{1, 0, 0, 0};
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};

// The nearest solid hit of a ray.
struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
};

class PhysicsSystem : public System {
 public:
  // Creates the simulation world (gravity -9.81 y) and takes in colliders already running.
  PhysicsSystem();
  // Removes everything it made from the simulation and leaves the world's system list.
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;

  // The system components register with (null when none exists).
  static PhysicsSystem* current();

  void physics_step(float dt) override;

  // Colliders touching a sphere, triggers included, in the order they joined the world.
  std::vector<Collider*> overlap_sphere(const Vec3& center, float radius);
  // The same into `out` (cleared first), which keeps its storage from call to call.
  void overlap_sphere(const Vec3& center, float radius, std::vector<Collider*>& out);
  // The same narrowed to colliders whose objects carry `tag`, into `out` (cleared first): it
  // tests only those colliders, so its cost follows their number, not the scene's.
  void overlap_sphere(const Vec3& center, float radius, std::string_view tag, std::vector<Collider*>& out);
  // The nearest solid (non-trigger) collider along a ray; false when nothing is hit. The colliders
  // of `ignore` (a shooter's own body, say) are passed through.
  bool raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit* hit = nullptr,
               const Rigidbody* ignore = nullptr);
  // The solid static world (colliders on no rigid body, triggers left out) as world-space
  // triangles, three indices each, for the colliders whose boxes meet `within`: what a navigation
  // mesh is built from. Spheres and capsules come as their bounding boxes.
  void static_triangles(const Bounds& within, std::vector<Vec3>& vertices, std::vector<int>& triangles);

  Vec3 gravity() const;
  void set_gravity(const Vec3& g);
  // Every dynamic body that has been stepped, with its last two poses, so drawing can place it
  // between them by World::physics_step_fraction(). Kinematic bodies are not listed.
  void body_poses(std::vector<BodyPoses>& out) const;
  // Where a dynamic body's object is drawn this frame: between its last two physics poses by
  // the world's step fraction, or its own pose when game code moved it since the step or it is
  // not a stepped dynamic body. A camera that follows a car uses it to move with the drawn car.
  Vec3 drawn_position(const Object* obj) const;
  // Physics steps taken so far.
  long long step_count() const;
  // Substeps the simulation takes per physics step (from the longest substep allowed).
  int substeps_for(float dt) const;
  // The longest substep, 1/120 s unless a scene's PhysicsSettings says otherwise.
  float max_substep() const;
  void set_max_substep(float seconds);
  // Whether vehicles' wheel rays meet boxes by the exact slab test the other rays use, rather
  // than the library's convex cast (false unless a scene's PhysicsSettings says so).
  bool exact_wheel_rays() const;
  void set_exact_wheel_rays(bool exact);

  // Builds what was added or changed since the last step (steps and queries do this themselves).
  void flush();
  // The simulation world, for engine modules (vehicles).
  btDiscreteDynamicsWorld* native();

  // Used by the components and the vehicle.
  void add_collider(Collider* c);
  void remove_collider(Collider* c);
  void collider_changed(Collider* c);
  void add_body(Rigidbody* rb);
  void remove_body(Rigidbody* rb);
  void body_changed(Rigidbody* rb);
  void add_vehicle(VehicleBody* v);
  void remove_vehicle(VehicleBody* v);

 private:
  friend class Rigidbody;
  friend class Collider;
  std::unique_ptr<physics_detail::Impl> impl_;
};

}  // namespace sc
