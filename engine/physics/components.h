#pragma once
// Physics components: a rigid body and the colliders that give it (or the static world) a shape.
// Fields may be set right after add_component: the physics world builds what was added at its
// next step or query. A field changed later takes effect after refresh().
#include <string>
#include <vector>

#include "engine/core/object.h"

class btRigidBody;

namespace sc {

class PhysicsSystem;
class VehicleBody;
namespace physics_detail {
struct ColliderState;
struct BodyState;
struct Impl;
}  // namespace physics_detail

// An axis-aligned box in world space.
struct Bounds {
  Vec3 min{0}, max{0};
  // Middle of the box.
  Vec3 center() const { return (min + max) * 0.5f; }
  // Edge lengths.
  Vec3 size() const { return max - min; }
  // Whether the point lies inside or on the box.
  bool contains(const Vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
};

// How the physics world steps while the scene holding this runs; when it stops (the scene goes)
// the defaults come back. The defaults suit fast cars on thin ramps: substeps of 1/120 s, and
// wheel rays cast the library's way, on which such cars were tuned. Open flat ground can take a
// whole 1/60 s step (fast bodies keep their continuous collision) and the exact wheel rays, at
// about half the cost.
class PhysicsSettings : public Component {
 public:
  float max_substep = 1.f / 120.f;  // seconds
  bool exact_wheel_rays = false;

  void on_enable() override;
  void on_disable() override;
};

// A body moved by the physics world (dynamic) or by game code (kinematic). Colliders on its object
// and on its descendants (up to a nearer rigid body) make up its shape.
class Rigidbody : public Component {
 public:
  float mass = 1;
  bool kinematic = false;  // scene field "is_kinematic"
  bool use_gravity = true;
  float drag = 0;             // linear damping, fraction of speed lost per second (0..1)
  float angular_drag = 0.05f; // angular damping, same units
  Vec3 center_of_mass{0};     // in the object's local space
  // A fragment (a piece of debris) collides with everything but other fragments, so a heap of
  // them costs no more than the pieces alone. Read when the body joins the world.
  bool fragment = false;

  // Switches between kinematic (follows its object, pushes others) and dynamic at run time.
  void set_kinematic(bool k);
  // Whether game code, not the simulation, moves the body.
  bool is_kinematic() const { return kinematic; }
  // World-space linear velocity in m/s (zero when not in a physics world).
  Vec3 velocity() const;
  // Sets the linear velocity and wakes the body.
  void set_velocity(const Vec3& v);
  // World-space angular velocity in rad/s.
  Vec3 angular_velocity() const;
  // Sets the angular velocity and wakes the body.
  void set_angular_velocity(const Vec3& w);
  // A force in newtons at the centre of mass for the next physics step only.
  void add_force(const Vec3& f);
  // An instant change of momentum (N·s) at the centre of mass.
  void add_impulse(const Vec3& j);
  // Moves the body and its object at once and stops it (velocities zeroed).
  void teleport(const Vec3& position, const Quat& rotation);
  // Length of the linear velocity.
  float speed() const { return glm::length(velocity()); }
  // Applies field changes made after the body joined the world.
  void refresh();
  // The simulation body for engine modules (vehicles); null outside a physics world.
  btRigidBody* native() const;

  void on_enable() override;
  void on_disable() override;

 private:
  friend class PhysicsSystem;
  friend class VehicleBody;
  friend struct physics_detail::Impl;
  physics_detail::BodyState* state_ = nullptr;
};

// Base of every collider: a shape placed at `center` in its object's local space and scaled with
// the object. Without a rigid body above it, a collider is static.
class Collider : public Component {
 public:
  enum class Kind { Box, Sphere, Capsule, Mesh };

  bool trigger = false;  // scene field "is_trigger"
  Vec3 center{0};

  // A trigger reports overlaps and stops nothing.
  bool is_trigger() const { return trigger; }
  // Turns a trigger into a solid collider (or back) at run time; trigger pairs report exit.
  void set_trigger(bool t);
  // The rigid body this collider belongs to or follows; null for a static collider.
  Rigidbody* attached_rigidbody() const;
  // World-space bounding box (empty at the object's position when not in a physics world).
  Bounds bounds() const;
  // Applies field changes (size, radius, centre...) made after the collider joined the world.
  void refresh();
  Kind kind() const { return kind_; }

  void on_enable() override;
  void on_disable() override;

 protected:
  explicit Collider(Kind k) : kind_(k) {}

 private:
  friend class PhysicsSystem;
  friend struct physics_detail::Impl;
  Kind kind_;
  physics_detail::ColliderState* state_ = nullptr;
};

// A box of `size` (edge lengths) in local space.
class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Kind::Box) {}
  Vec3 size{1, 1, 1};
};

// A sphere; the largest axis of the object's scale scales the radius.
class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(Kind::Sphere) {}
  float radius = 0.5f;
};

// A capsule whose total length (caps included) is `height` along `direction` (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(Kind::Capsule) {}
  float radius = 0.5f;
  float height = 2;
  int direction = 1;
};

// Triangles for the static world: `vertices` and `triangles` (three indices each), or `shape`
// naming a built-in mesh ("ramp": a 1x1x1 wedge rising along +z, base at y 0, centred in x and z).
class MeshCollider : public Collider {
 public:
  MeshCollider() : Collider(Kind::Mesh) {}
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  std::string shape;
};

// Registers the physics component types under their scene names (done by PhysicsSystem too).
void register_physics_components();

}  // namespace sc
