/*
 * Simulates a raycast car on a Rigidbody and keeps its own record of wheels, controls and tuning,
 * so that Bullet's vehicle can be dropped and rebuilt without losing them. bind() builds the
 * Bullet vehicle from that record once the body is in the world, and unbind() takes it out again.
 * Setters write to the record first and pass the value on only while bound, so they may be called
 * at any time. During a step the world runs the vehicle as an action, which sends its wheel rays
 * through Caster.
 */
#include "engine/physics/vehicle.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/physics/internal.h"

namespace sc {

using namespace physics_detail;

// Wheel rays that skip the chassis (connection points usually sit inside it) and triggers.
struct VehicleBody::Caster : btVehicleRaycaster {
  btCollisionWorld* world = nullptr;
  const btCollisionObject* self = nullptr;
  const PhysicsSystem* system = nullptr;  // whose choice of wheel ray it follows

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      const btCollisionObject* self;
      Callback(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), self(s) {
        // All bits are set in both filters, so collision layers hardly limit wheel rays; the
        // choice is made in needsCollision.
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
      }
      bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return o != self && o->hasContactResponse() && ClosestRayResultCallback::needsCollision(p);
      }
    } cb(from, to, self);
    // Asked on each cast, so switching the system's setting takes effect from the next ray.
    if (system && system->exact_wheel_rays()) physics_detail::ray_test(world, from, to, cb);
    else world->rayTest(from, to, cb);
    // Null tells the vehicle that the wheel hangs free; a non-null object puts it in contact.
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }
};

VehicleBody::VehicleBody(Rigidbody& body) : body_(&body), system_(PhysicsSystem::current()) {
  if (!system_) {
    log::warn("a vehicle was made without a physics system; it will not drive");
    return;
  }
  system_->add_vehicle(this);
  system_->flush();  // builds the body and binds this vehicle when the body is in the world
  bind();            // a body built before the vehicle was made is bound here
}

VehicleBody::~VehicleBody() {
  // The action has to leave the world before the vehicle is freed, and the system must forget this
  // object before it is gone.
  unbind();
  if (system_) system_->remove_vehicle(this);
}

// Does nothing when already bound or when the body is not yet built and in the world, so calling
// it again is harmless and it can simply be retried later.
void VehicleBody::bind() {
  if (vehicle_ || !system_) return;
  Rigidbody* rb = body_.get();
  if (!rb || !rb->state_ || !rb->state_->body || !rb->state_->in_world) return;
  btRigidBody* chassis = rb->state_->body.get();
  caster_ = std::make_unique<Caster>();
  caster_->world = system_->native();
  caster_->self = chassis;
  caster_->system = system_;
  btRaycastVehicle::btVehicleTuning t;
  vehicle_ = std::make_unique<btRaycastVehicle>(t, chassis, caster_.get());
  // Axis indices for right, up and forward: x, y, z. The wheel directions below and forward_speed
  // rely on the same frame.
  vehicle_->setCoordinateSystem(0, 1, 2);
  chassis->forceActivationState(DISABLE_DEACTIVATION);  // a parked car must still answer the throttle
  Vec3 scale = rb->state_->proxy->scale;
  // Connection points are given in object space, while the chassis is centred on its mass. With
  // scale 2 and com (0, 0.5, 0), the point (1, 0.5, 2) becomes (2, 0.5, 4). Radius and rest length
  // are passed unscaled.
  for (const Wheel& w : wheels_)
    vehicle_->addWheel(bt(w.connection * scale - rb->state_->com), btVector3(0, -1, 0), btVector3(-1, 0, 0), w.rest,
                       w.radius, t, w.front);
  apply_tuning();
  // A new vehicle starts with idle wheels, so the stored controls are put back; a car rebuilt by
  // add_wheel keeps its throttle, brake and steering.
  for (int i = 0; i < wheel_count(); ++i) {
    vehicle_->applyEngineForce(wheels_[i].engine, i);
    vehicle_->setBrake(wheels_[i].brake, i);
    vehicle_->setSteeringValue(wheels_[i].steering, i);
  }
  system_->native()->addAction(vehicle_.get());
}

void VehicleBody::unbind() {
  if (!vehicle_) return;
  if (system_) system_->native()->removeAction(vehicle_.get());
  // The vehicle holds a raw pointer to the caster, so it goes first.
  vehicle_.reset();
  caster_.reset();
}

// Bullet keeps these values per wheel, so a change is copied to all of them. While unbound the
// values just wait in tuning_ until bind() calls this.
void VehicleBody::apply_tuning() {
  if (!vehicle_) return;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    btWheelInfo& w = vehicle_->getWheelInfo(i);
    w.m_suspensionStiffness = tuning_.stiffness;
    w.m_wheelsDampingRelaxation = tuning_.damping;
    w.m_wheelsDampingCompression = tuning_.compression;
    w.m_frictionSlip = tuning_.friction;
    w.m_rollInfluence = tuning_.roll;
    // Bullet wants centimetres here: the default 0.5 m becomes 50.
    w.m_maxSuspensionTravelCm = tuning_.travel * 100;
    w.m_maxSuspensionForce = tuning_.max_force;
  }
}

int VehicleBody::add_wheel(const Vec3& connection_point_local, float radius, float suspension_rest, bool is_front) {
  wheels_.push_back({connection_point_local, radius, suspension_rest, is_front});
  if (vehicle_) {  // rebuilt with the new wheel
    // Wheels are added again in the order of wheels_, so indices handed out earlier still name the
    // same wheels.
    unbind();
    bind();
  }
  return wheel_count() - 1;
}

void VehicleBody::set_engine_force(int i, float newtons) {
  // An index out of range is ignored. The value is stored even while unbound, and bind() applies
  // it.
  if (i < 0 || i >= wheel_count()) return;
  wheels_[i].engine = newtons;
  if (vehicle_) vehicle_->applyEngineForce(newtons, i);
}
void VehicleBody::set_brake(int i, float brake) {
  if (i < 0 || i >= wheel_count()) return;
  wheels_[i].brake = brake;
  if (vehicle_) vehicle_->setBrake(brake, i);
}
void VehicleBody::set_steering(int i, float radians) {
  if (i < 0 || i >= wheel_count()) return;
  wheels_[i].steering = radians;
  if (vehicle_) vehicle_->setSteeringValue(radians, i);
}
float VehicleBody::steering(int i) const { return i >= 0 && i < wheel_count() ? wheels_[i].steering : 0; }

void VehicleBody::set_suspension_stiffness(float k) { tuning_.stiffness = k; apply_tuning(); }
void VehicleBody::set_suspension_damping(float d) { tuning_.damping = d; apply_tuning(); }
void VehicleBody::set_suspension_compression(float c) { tuning_.compression = c; apply_tuning(); }
void VehicleBody::set_friction_slip(float f) { tuning_.friction = f; apply_tuning(); }
void VehicleBody::set_roll_influence(float r) { tuning_.roll = r; apply_tuning(); }
void VehicleBody::set_max_suspension_travel(float m) { tuning_.travel = m; apply_tuning(); }
void VehicleBody::set_max_suspension_force(float n) { tuning_.max_force = n; apply_tuning(); }

float VehicleBody::forward_speed() const {
  Rigidbody* rb = body_.get();
  btRigidBody* b = rb ? rb->native() : nullptr;
  if (!b) return 0;
  // Column 2 of the basis is the chassis' z axis in world space, and the dot product keeps the
  // sign: velocity (3, 0, 4) gives 4 when facing +z and -4 when facing -z.
  return b->getLinearVelocity().dot(b->getWorldTransform().getBasis().getColumn(2));
}

float VehicleBody::speed_kmh() const { return forward_speed() * 3.6f; }

WheelPose VehicleBody::wheel_world_transform(int i) const {
  // Without a bound vehicle or a valid index the caller gets the default pose at the origin.
  if (!vehicle_ || i < 0 || i >= vehicle_->getNumWheels()) return {};
  // Placing the wheel clears its contact flag (the next step's ray sets it again), so keep the
  // flag of the last step for wheel_on_ground.
  btWheelInfo& w = vehicle_->getWheelInfo(i);
  const bool in_contact = w.m_raycastInfo.m_isInContact;
  vehicle_->updateWheelTransform(i, false);  // from the chassis pose after the step
  w.m_raycastInfo.m_isInContact = in_contact;
  const btTransform& t = w.m_worldTransform;
  return {vec(t.getOrigin()), quat(t.getRotation())};
}

bool VehicleBody::wheel_on_ground(int i) const {
  // Answers from the last ray cast, so it says false while the vehicle is out of the world.
  if (!vehicle_ || i < 0 || i >= vehicle_->getNumWheels()) return false;
  return vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
}

}  // namespace sc
