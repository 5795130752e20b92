/*
 * Runs waypoint paths, path followers, navigation meshes and agents in a small world with real
 * physics. The fixture supplies builders for ground, walls, paths and meshes, and each test then
 * advances the world in frames of 1/60 s and looks at where things ended up. Path geometry and
 * mesh queries are asked directly; followers and agents move only as frames run. Expected values
 * come from simple geometry, so changing a size, speed or frame count means working them out
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/navmesh.h"
#include "engine/nav/path.h"
#include "engine/physics/physics.h"

using namespace sc;

namespace {

constexpr float kPi = 3.14159265f;

// Counts the start of contacts only, so a body pushed along in unbroken contact still scores one.
struct HitCounter : Component {
  int hits = 0;
  void on_collision_enter(const Collision&) override { ++hits; }
};

struct NavTest : ::testing::Test {
  World w{WorldConfig{}};
  PhysicsSystem phys;
  NavTest() {
    register_nav_components();
    w.add_system(&phys);
  }
  void frames(int n) {
    // At normal time scale each frame carries one physics step, so travel can be counted in
    // frames: speed 6 for 30 frames is 3 m.
    for (int i = 0; i < n; ++i) w.frame(1.0 / 60);
  }
  Object* make(const std::string& name, Vec3 pos = {0, 0, 0}) {
    Object* o = w.create_object(name);
    o->transform.set_position(pos);
    return o;
  }
  // A flat square of ground, as a mesh collider, `half` metres each way from the origin.
  Object* ground(float half) {
    Object* g = make("Ground");
    auto* m = g->add_component<MeshCollider>();
    m->vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    // The winding makes both normals point up: for 0, 2, 1 the edges (2h, 0, 2h) and (2h, 0, 0)
    // have a cross product along +y.
    m->triangles = {0, 2, 1, 0, 3, 2};
    return g;
  }
  Object* wall(Vec3 pos, Vec3 size) {
    Object* o = make("Wall", pos);
    o->add_component<BoxCollider>()->size = size;
    return o;
  }
  // Goes up z, across x and back down z. A looping path adds the closing leg to the origin; an
  // open one ends at (side, 0, 0).
  WaypointPath* square_path(float side, float radius, bool looping = true) {
    Object* o = make("Path");
    auto* p = o->add_component<WaypointPath>();
    p->points = {{0, 0, 0}, {0, 0, side}, {side, 0, side}, {side, 0, 0}};
    p->corner_radius = radius;
    p->looping = looping;
    return p;
  }
  NavMesh* navmesh(float half) {
    auto* m = make("NavMesh")->add_component<NavMesh>();
    // The size is the full extent, so the same `half` given to ground() and navmesh() covers the
    // same square.
    m->size = {2 * half, 10, 2 * half};
    m->cell_size = 0.3f;
    return m;
  }
};

// ---------------------------------------------------------------- paths

TEST_F(NavTest, RoundedLoopHasArcsAtTheBendsAndEvenSpeed) {
  // Side 20 and radius 4 give 80 - 4 * (8 - 6.283), about 73.13 m.
  WaypointPath* p = square_path(20, 4);
  // Each bend trades 2 r of straight for a quarter circle.
  EXPECT_NEAR(p->length(), 80 - 4 * (8 - 2 * kPi), 1e-3);
  // Equal steps along the path are equal steps in space, and the heading never jumps.
  WaypointPath::Pose prev = p->at(0);
  float worst_turn = 0;
  // Running 5 m past the length takes the checks across the seam where the loop closes.
  for (float d = 0.1f; d < p->length() + 5; d += 0.1f) {
    WaypointPath::Pose now = p->at(d);
    EXPECT_NEAR(glm::length(now.position - prev.position), 0.1f, 2e-3f) << "at " << d;
    // Rounding can bring the dot product of two unit vectors just above 1, where acos gives NaN;
    // std::max would then drop it unnoticed.
    worst_turn = std::max(worst_turn, std::acos(std::clamp(glm::dot(now.direction, prev.direction), -1.f, 1.f)));
    EXPECT_GE(now.position.x, -1e-3f);
    EXPECT_LE(now.position.x, 20 + 1e-3f);
    prev = now;
  }
  // 0.1 m on a 4 m radius turns 0.025 rad.
  EXPECT_LT(worst_turn, 0.03f);
  // A lap later it is back where it began.
  EXPECT_LT(glm::length(p->at(p->length()).position - p->at(0).position), 1e-3f);
  // Looking up a point taken from the path must give back the distance it was taken at.
  EXPECT_NEAR(p->nearest_distance(p->at(30).position), 30, 0.05f);
}

TEST_F(NavTest, ShortLegsShrinkTheBends) {
  Object* o = make("Path");
  auto* p = o->add_component<WaypointPath>();
  p->points = {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}};
  p->looping = false;
  p->corner_radius = 10;
  // The bend may use half of each leg: radius 1, a quarter circle between two 1 m legs.
  EXPECT_NEAR(p->length(), 2 + kPi / 2, 1e-3);
  // The path is only about 3.57 m long, and being open it holds at its last point instead of
  // wrapping.
  EXPECT_LT(glm::length(p->at(100).position - Vec3(2, 0, 2)), 1e-4f);
}

TEST_F(NavTest, FollowerMovesInPhysicsStepsAndPausesWhereItStands) {
  WaypointPath* p = square_path(20, 4);
  Object* car = make("Car");
  auto* f = car->add_component<PathFollower>();
  f->path = p;
  f->speed = 6;
  f->start_distance = 5;
  frames(1);
  EXPECT_NEAR(f->distance(), 5 + 6 / 60.f, 1e-3);
  frames(59);
  EXPECT_NEAR(f->distance(), 5 + 6, 1e-3);
  EXPECT_LT(glm::length(car->transform.position() - p->at(11).position), 1e-3f);
  // Facing along the path.
  EXPECT_GT(glm::dot(car->transform.forward(), p->at(11).direction), 0.999f);

  f->pause();
  const Vec3 held = car->transform.position();
  frames(30);
  // Exact equality is meant: a paused follower may not drift even by a rounding error.
  EXPECT_EQ(car->transform.position(), held);
  f->resume();
  frames(30);
  EXPECT_NEAR(f->distance(), 11 + 3, 1e-3);

  // Time stopped: no physics steps, no movement.
  w.set_time_scale(0);
  frames(30);
  EXPECT_NEAR(f->distance(), 14, 1e-3);
  w.set_time_scale(1);
  // Round the loop and on: the distance wraps.
  frames(60 * 12);
  // Twelve seconds at 6 m/s add 72 m; 86 m less one lap of 73.13 m leaves about 12.87 m.
  EXPECT_NEAR(f->distance(), std::fmod(14 + 72, p->length()), 1e-2);
}

TEST_F(NavTest, OpenPathEndsAtItsLastPoint) {
  WaypointPath* p = square_path(10, 2, false);
  auto* f = make("Walker")->add_component<PathFollower>();
  f->path = p;
  f->speed = 10;
  // Enough for 50 m of travel on a path of about 28.3 m, so the follower has long reached the end.
  frames(60 * 5);
  EXPECT_TRUE(f->finished());
  EXPECT_LT(glm::length(f->transform().position() - Vec3(10, 0, 0)), 1e-3f);
}

TEST_F(NavTest, KinematicFollowerPushesADynamicBody) {
  Object* path_obj = make("Path");
  auto* p = path_obj->add_component<WaypointPath>();
  p->points = {{0, 1, 0}, {0, 1, 40}};
  p->looping = false;
  Object* mover = make("Mover");
  auto* rb = mover->add_component<Rigidbody>();
  rb->kinematic = true;
  mover->add_component<BoxCollider>()->size = {2, 1, 4};
  auto* f = mover->add_component<PathFollower>();
  f->path = p;
  f->speed = 8;
  Object* box = make("Box", {0, 1, 10});
  auto* body = box->add_component<Rigidbody>();
  // There is no ground here; without gravity the box stays at the mover's height, in its way.
  body->use_gravity = false;
  box->add_component<BoxCollider>();
  auto* heard = box->add_component<HitCounter>();
  auto* felt = mover->add_component<HitCounter>();
  // The mover travels 8 * 1.5 = 12 m, and its front, 2 m ahead of its centre, reaches z = 14, well
  // beyond the box's start at z = 10.
  frames(90);
  EXPECT_EQ(heard->hits, 1);
  EXPECT_EQ(felt->hits, 1);
  EXPECT_GT(box->transform.position().z, 12) << "the box was pushed along";
}

// ---------------------------------------------------------------- navigation

TEST_F(NavTest, MeshHasAHoleWhereAWallStandsAndPathsGoRoundIt) {
  ground(20);
  // The wall fills x from -8 to 8 and z from -0.5 to 0.5, standing on the ground; the crossing
  // checks below use these bounds.
  wall({0, 1, 0}, {16, 2, 1});
  NavMesh* m = navmesh(20);
  ASSERT_TRUE(m->build());
  EXPECT_GT(m->polygon_count(), 0);
  // The search reaches 0.3 m sideways, less than the wall's half thickness, so mesh beside the
  // wall cannot answer for it.
  EXPECT_FALSE(m->nearest_point({0, 0, 0}, nullptr, {0.3f, 1, 0.3f})) << "no mesh inside the wall";
  std::vector<Vec3> way = m->find_path({0, 0, -8}, {0, 0, 8});
  // A straight way has just two points; a third means there is a bend.
  ASSERT_GE(way.size(), 3u);
  float len = 0;
  for (size_t i = 1; i < way.size(); ++i) len += glm::length(way[i] - way[i - 1]);
  // The straight line is 16 m, while the shortest way round an end is about 22.9 m.
  EXPECT_GT(len, 16 + 4) << "round an end of the wall";
  for (const Vec3& c : way) EXPECT_FALSE(std::abs(c.x) < 8 && std::abs(c.z) < 0.5f);
}

TEST_F(NavTest, AgentWalksRoundTheWallToItsDestination) {
  ground(20);
  wall({0, 1, 0}, {16, 2, 1});
  navmesh(20);
  Object* dog = make("Dog", {1, 0, -8});
  auto* a = dog->add_component<NavAgent>();
  a->speed = 5;
  frames(1);
  a->set_destination({1, 0, 8});
  bool crossed_wall = false;
  // Ten seconds at 5 m/s allow 50 m for a detour of roughly 21.5 m.
  for (int i = 0; i < 60 * 10; ++i) {
    frames(1);
    const Vec3 p = dog->transform.position();
    // Checking every frame is fine enough: the dog covers about 0.08 m a frame and the wall is 1 m
    // thick.
    if (std::abs(p.x) < 8 && std::abs(p.z) < 0.5f) crossed_wall = true;
  }
  EXPECT_TRUE(a->on_mesh());
  EXPECT_FALSE(crossed_wall);
  EXPECT_LT(glm::length(dog->transform.position() - Vec3(1, 0, 8)), 0.6f);
}

// The same walk on a mesh built by watershed, and with the crowd steering only every second or
// third step: the dog still goes round the wall and arrives, and between steerings it goes on
// at its velocity, so it moves in every step and never jumps.
TEST_F(NavTest, AgentWalksRoundTheWallWhateverTheRegionsAndSteeringInterval) {
  struct Case {
    bool watershed;
    int interval;
  } cases[] = {{true, 1}, {false, 2}, {true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "watershed " << c.watershed << ", every " << c.interval << " steps");
    // The cases share one world, so the previous ground, wall, mesh and dog must go before the
    // next scene is built.
    for (Object* r : w.all_roots()) w.destroy(r);
    frames(1);
    ground(20);
    wall({0, 1, 0}, {16, 2, 1});
    NavMesh* m = navmesh(20);
    m->watershed = c.watershed;
    m->step_interval = c.interval;
    Object* dog = make("Dog", {1, 0, -8});
    auto* a = dog->add_component<NavAgent>();
    a->speed = 5;
    frames(1);
    a->set_destination({1, 0, 8});
    bool crossed_wall = false;
    int still = 0;
    float longest = 0;
    Vec3 last = dog->transform.position();
    for (int i = 0; i < 60 * 10; ++i) {
      frames(1);
      const Vec3 p = dog->transform.position();
      if (std::abs(p.x) < 8 && std::abs(p.z) < 0.5f) crossed_wall = true;
      const float moved = glm::length(p - last);
      // Up to three seconds the dog can have walked only 15 m of its 21.5 m or so, so standing
      // still cannot mean it has arrived.
      if (i > 10 && i < 60 * 3 && moved < 1e-4f) ++still;  // under way round the wall
      if (i > 10) longest = std::max(longest, moved);      // after it has joined the crowd
      last = p;
    }
    EXPECT_FALSE(crossed_wall);
    EXPECT_EQ(still, 0) << "steps in which it stood while under way";
    // An even step is 5 / 60 = 0.083 m and the limit is 0.125 m, so saving up even two steps'
    // movement for one would fail.
    EXPECT_LT(longest, 5 * 1.5f / 60) << "a jump";
    EXPECT_LT(glm::length(dog->transform.position() - Vec3(1, 0, 8)), 0.6f);
  }
}

TEST_F(NavTest, AgentsPassEachOtherAndStopShort) {
  ground(20);
  navmesh(20);
  auto* a = make("A", {-8, 0, 0})->add_component<NavAgent>();
  auto* b = make("B", {8, 0, 0})->add_component<NavAgent>();
  a->stopping_distance = 2;
  frames(1);
  // Each is sent to the other's start along the same line, so they meet head on unless they steer
  // aside.
  a->set_destination({8, 0, 0.0f});
  b->set_destination({-8, 0, 0.0f});
  float closest = 1e9f;
  for (int i = 0; i < 60 * 8; ++i) {
    frames(1);
    closest = std::min(closest, glm::length(a->transform().position() - b->transform().position()));
  }
  EXPECT_GT(closest, 0.8f) << "they steered round each other";
  EXPECT_LT(b->transform().position().x, -7);
  // A stopped two metres short of where it was sent.
  EXPECT_NEAR(glm::length(a->transform().position() - Vec3(8, 0, 0)), 2, 0.4f);
  EXPECT_LT(glm::length(a->velocity()), 0.2f);
}

TEST_F(NavTest, StoppedTimeHoldsAgentsAndNothingWalkableJoinsNone) {
  ground(20);
  navmesh(20);
  auto* a = make("A", {0, 0, 0})->add_component<NavAgent>();
  frames(1);
  a->set_destination({10, 0, 0});
  // Time stops before any frame has run with the destination set, so movement seen now could only
  // come from stopped time.
  w.set_time_scale(0);
  frames(60);
  EXPECT_LT(std::abs(a->transform().position().x), 0.01f);
  w.set_time_scale(1);
  frames(30);
  EXPECT_GT(a->transform().position().x, 0.5f);

  // A mesh over empty space builds nothing; its agents stand.
  auto* far_mesh = make("Far")->add_component<NavMesh>();
  // The ground reaches only 20 m from the origin, far outside this mesh's volume.
  far_mesh->center = {500, 0, 500};
  EXPECT_FALSE(far_mesh->build());
  EXPECT_EQ(far_mesh->polygon_count(), 0);
  // After a failed build a path query must still return, with an empty way.
  EXPECT_TRUE(far_mesh->find_path({500, 0, 500}, {510, 0, 500}).empty());
}

}  // namespace
