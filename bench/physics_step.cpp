// One physics step of a world with one raycast vehicle on a ground mesh and 500 static boxes,
// through the engine and directly on the simulation library with the same bodies and the same
// world settings (two substeps of 1/120 s, boxes refreshed only when awake, statics asleep).
//
// The engine figure times PhysicsSystem::physics_step: all the engine adds to a step (building
// what changed, following moved objects, writing poses back, finding and reporting pairs) and
// nothing else. A whole World::frame is timed too, for reference: it adds the frame's own hooks.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/vehicle.h"

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kBoxes = 500;
const float kWheelX = 0.85f, kWheelZ = 1.3f, kWheelRadius = 0.35f, kRest = 0.45f;

// A grid of 25 columns by 20 rows, 4 m apart: box 0 stands at (20, 0.5, -40) and box 499 at (116,
// 0.5, 36). The car is dropped at x = 0, well clear of them, so it rests on the ground mesh alone.
sc::Vec3 box_position(int i) { return {20.f + 4.f * (i % 25), 0.5f, -40.f + 4.f * (i / 25)}; }

// ---------------------------------------------------------------- through the engine

struct EngineScene {
  sc::World w{sc::WorldConfig{}};
  sc::PhysicsSystem phys;
  // Declared last so that it is destroyed first, while the world and the Rigidbody it was built on
  // still exist.
  std::unique_ptr<sc::VehicleBody> car;

  EngineScene() {
    w.add_system(&phys);
    auto* mesh = w.create_object("ground")->add_component<sc::MeshCollider>();
    mesh->vertices = {{-200, 0, -200}, {200, 0, -200}, {200, 0, 200}, {-200, 0, 200}};
    // Wound so that both triangles face up; DirectScene lists the same corners in the same order.
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    for (int i = 0; i < kBoxes; ++i) {
      sc::Object* o = w.create_object("box");
      o->transform.set_position(box_position(i));
      o->add_component<sc::BoxCollider>();
    }
    sc::Object* body = w.create_object("car");
    body->transform.set_position({0, 1, 0});
    // Full extents here, half extents in DirectScene: 1.8 x 0.6 x 4 matches its (0.9, 0.3, 2).
    // Change both together, or the ratio compares different cars.
    body->add_component<sc::BoxCollider>()->size = {1.8f, 0.6f, 4};
    auto* rb = body->add_component<sc::Rigidbody>();
    rb->mass = 800;
    car = std::make_unique<sc::VehicleBody>(*rb);
    // Wheels 0 and 1 are the pair at +z, 2 and 3 the pair at -z, so 0 and 3 are diagonal
    // opposites. The benchmarks' counters rely on this order.
    for (float z : {kWheelZ, -kWheelZ})
      for (float x : {-kWheelX, kWheelX}) car->add_wheel({x, 0, z}, kWheelRadius, kRest, z > 0);
    for (int i = 0; i < 60; ++i) w.frame(kDt);  // settled on its wheels
  }
};

void BM_EngineStep(benchmark::State& state) {
  EngineScene s;
  for (auto _ : state) s.phys.physics_step(kDt);
  // Reads 2 when both diagonal wheels touch. A lower figure means the car was not standing on its
  // wheels, and the time is not comparable with the direct one.
  state.counters["wheels_on_ground"] = s.car->wheel_on_ground(0) + s.car->wheel_on_ground(3);
}
BENCHMARK(BM_EngineStep);

void BM_EngineFrame(benchmark::State& state) {
  EngineScene s;
  for (auto _ : state) s.w.frame(kDt);
}
BENCHMARK(BM_EngineFrame);

// ---------------------------------------------------------------- directly

struct SkipSelf : btVehicleRaycaster {
  btCollisionWorld* world;
  const btCollisionObject* self;
  // Finds the closest hit under a wheel. Null tells the vehicle that the wheel is in the air; any
  // other pointer counts as contact.
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      const btCollisionObject* self;
      Callback(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), self(s) {}
      // Asked for each candidate before its shape is tested. The ray starts inside the chassis
      // box, so the chassis is left out, as is whatever has no contact response; the usual group
      // and mask test decides the rest.
      bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return o != self && o->hasContactResponse() && ClosestRayResultCallback::needsCollision(p);
      }
    } cb(from, to, self);
    world->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }
};

// The world keeps plain pointers to the four objects declared before it, to the shapes and to the
// bodies, so declaration order is part of the design. The triangle mesh must also outlive
// ground_shape, which reads it in place.
struct DirectScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btTriangleMesh mesh;
  std::unique_ptr<btBvhTriangleMeshShape> ground_shape;
  btBoxShape box_shape{btVector3(0.5f, 0.5f, 0.5f)};
  btBoxShape chassis_shape{btVector3(0.9f, 0.3f, 2)};
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::unique_ptr<btRigidBody> chassis;
  SkipSelf caster;
  std::unique_ptr<btRaycastVehicle> vehicle;

  void add_static(btCollisionShape* shape, const btVector3& at) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    // A sleeping object is skipped when bounding boxes are refreshed, given
    // setForceUpdateAllAabbs(false) below. Without the pair, every step would recompute the bounds
    // of all 500 boxes.
    o->forceActivationState(ISLAND_SLEEPING);
    // The mask leaves out the static group, so ground and boxes never form pairs with one another.
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    statics.push_back(std::move(o));
  }

  DirectScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    mesh.addTriangle({-200, 0, -200}, {200, 0, 200}, {200, 0, -200});
    mesh.addTriangle({-200, 0, -200}, {-200, 0, 200}, {200, 0, 200});
    ground_shape = std::make_unique<btBvhTriangleMeshShape>(&mesh, true);
    add_static(ground_shape.get(), {0, 0, 0});
    box_shape.setMargin(0.04f);
    for (int i = 0; i < kBoxes; ++i) {
      sc::Vec3 p = box_position(i);
      add_static(&box_shape, {p.x, p.y, p.z});
    }
    btVector3 inertia;
    chassis_shape.calculateLocalInertia(800, inertia);
    chassis = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(800, nullptr, &chassis_shape, inertia));
    chassis->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 1, 0)));
    // Continuous collision starts only when the chassis moves more than 0.15 m in a substep, which
    // at 1/120 s is 18 m/s. The resting car stays below that.
    chassis->setCcdMotionThreshold(0.15f);
    chassis->setCcdSweptSphereRadius(0.12f);
    world.addRigidBody(chassis.get());
    // A car at rest would otherwise fall asleep during the run, and the benchmark would time an
    // idle world.
    chassis->forceActivationState(DISABLE_DEACTIVATION);
    caster.world = &world;
    caster.self = chassis.get();
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), &caster);
    // Right is x, up is y and forward is z, as indices of the axes.
    vehicle->setCoordinateSystem(0, 1, 2);
    for (float z : {kWheelZ, -kWheelZ})
      for (float x : {-kWheelX, kWheelX}) {
        // The wheel's ray is rest length plus radius long, 0.45 + 0.35 = 0.8 m. From a start
        // height of 1 m it ends 0.2 m above the ground, so the car first drops and needs the
        // settling steps below.
        btWheelInfo& w = vehicle->addWheel({x, 0, z}, {0, -1, 0}, {-1, 0, 0}, kRest, kWheelRadius, tuning, z > 0);
        w.m_suspensionStiffness = 20;
        w.m_wheelsDampingRelaxation = 2.3f;
        w.m_wheelsDampingCompression = 4.4f;
        w.m_rollInfluence = 0.1f;
        // In centimetres, unlike the lengths above: 50 allows 0.5 m of travel.
        w.m_maxSuspensionTravelCm = 50;
        // The car weighs 800 * 9.81 = 7848 N, about 1960 N a wheel, so this limit does not bind at
        // rest.
        w.m_maxSuspensionForce = 20000;
      }
    // As an action, the vehicle is updated inside each substep, not once per call of step().
    world.addAction(vehicle.get());
    for (int i = 0; i < 60; ++i) step();
  }
  // Members are destroyed in reverse order, bodies before the world, so everything is taken out
  // first; otherwise the world's destructor would visit freed objects.
  ~DirectScene() {
    world.removeAction(vehicle.get());
    world.removeRigidBody(chassis.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
  // The fixed step is exactly half of kDt, so each call runs two substeps and carries no time over
  // to the next.
  void step() { world.stepSimulation(kDt, 2, kDt / 2); }
};

void BM_DirectStep(benchmark::State& state) {
  DirectScene s;
  for (auto _ : state) s.step();
  state.counters["wheels_on_ground"] = s.vehicle->getWheelInfo(0).m_raycastInfo.m_isInContact +
                                       s.vehicle->getWheelInfo(3).m_raycastInfo.m_isInContact;
}
BENCHMARK(BM_DirectStep);

// Prints the engine-to-direct ratio after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Keyed by the bare function name, so repetitions share one entry; their mean is reported
      // after the single runs and replaces the last of them.
      if (r.run_type == Run::RT_Iteration) ns[r.run_name.function_name] = r.GetAdjustedRealTime();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "mean")  // with repetitions
        ns[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A filter on the command line can leave either benchmark out; the check also keeps operator[]
  // from inserting a zero and dividing by it.
  if (reporter.ns.count("BM_EngineStep") && reporter.ns.count("BM_DirectStep"))
    std::printf("engine step / direct step: %.3f (target at most 1.2)\n",
                reporter.ns["BM_EngineStep"] / reporter.ns["BM_DirectStep"]);
  benchmark::Shutdown();
  return 0;
}
