#pragma once
// Navigation: a mesh of where agents can walk, built from the scene's solid static world, and
// agents that find their way over it to a destination, steering round the holes the static world
// leaves (walls, buildings) and round each other. An agent moves its own object (a kinematic body
// on it pushes what it meets), in the physics steps, so it stands still while time does.
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace sc {

class NavAgent;

// The mesh over a box of the scene and the crowd of agents on it. It is built the first time it
// is needed (its first physics step, or a query), from the solid static colliders that are
// running then, so geometry shown with a level counts.
class NavMesh : public Component {
 public:
  Vec3 center{0, 0, 0};       // the box the mesh covers, in world space
  Vec3 size{100, 20, 100};
  float cell_size = 0.5f;     // metres a cell, across; finer is slower to build
  float cell_height = 0.2f;   // metres a cell, up
  float agent_radius = 0.5f;  // the mesh keeps this far from walls
  float agent_height = 2;     // headroom an agent needs
  float max_climb = 0.5f;     // a step it can take
  float max_slope = 45;       // degrees of the steepest walkable ground
  int max_agents = 128;
  // Regions by watershed rather than in monotone strips: slower to build, but open ground round
  // scattered holes (trees in a field) comes out in far fewer, rounder polygons, so the ways
  // agents follow cross far fewer of them.
  bool watershed = false;
  // The crowd plans and steers every this many physics steps; in the steps between, each agent
  // goes on at the velocity it has. 1 steers in every step; 2 halves the crowd's cost and is
  // still smooth for animals in a field.
  int step_interval = 1;

  NavMesh();
  ~NavMesh() override;

  // The first running mesh, or null.
  static NavMesh* current();
  // Builds (again) now; false, with a warning, when nothing inside the box is walkable.
  bool build();
  // The same, for data and messages.
  void rebuild() { build(); }
  bool built() const;
  // Polygons of the built mesh (0 before it is built).
  int polygon_count() const;
  // The nearest point of the mesh to `p` within `reach` (half extents of a box); false when none.
  bool nearest_point(const Vec3& p, Vec3* out, Vec3 reach = {4, 8, 4});
  // The corners of the shortest way over the mesh from one point to another, both ends included;
  // empty when either end is off the mesh. When the goal cannot be reached the way ends at the
  // reachable point nearest to it.
  std::vector<Vec3> find_path(const Vec3& from, const Vec3& to);

  void on_enable() override;
  void on_disable() override;
  void fixed_update() override;

  struct Impl;

 private:
  friend class NavAgent;
  void ensure_built();
  void leave(NavAgent* a);
  void step(float dt);
  // Moves the crowd's agents on at their velocities without steering them.
  void coast(float dt);
  std::unique_ptr<Impl> impl_;
};

// One agent: set a destination and it goes there over the mesh at its speed.
class NavAgent : public Component {
 public:
  float speed = 3.5f;          // metres a second at most
  float acceleration = 8;      // metres a second, each second
  float radius = 0.5f;         // for keeping clear of other agents
  float height = 2;
  float stopping_distance = 0; // it stands once this close to the destination
  float turn_speed = 360;      // degrees a second it turns to face where it goes
  bool avoid_others = true;    // steers round other agents
  // How finely it samples the ways round others, 0 to 3: each step down samples about half as
  // many velocities (3, the finest, costs some 75 samples a step, 0 about 11).
  int avoidance_quality = 3;

  // Heads for a point (taken to the nearest point of the mesh). Calling it every frame with a
  // moving target is cheap: the way is planned again only when the target has moved.
  void set_destination(const Vec3& p);
  // Forgets the destination and slows to a stand.
  void stop();
  bool has_destination() const { return wants_; }
  Vec3 destination() const { return destination_; }
  // Current velocity, world space (zero off the mesh).
  Vec3 velocity() const;
  // Straight-line distance to the destination (0 without one).
  float remaining_distance() const;
  // On a mesh, moving with its crowd.
  bool on_mesh() const { return index_ >= 0; }

  void on_enable() override;
  void on_disable() override;

 private:
  friend class NavMesh;
  friend struct NavMesh::Impl;
  Ref<NavMesh> mesh_;
  int index_ = -1;          // in the mesh's crowd
  bool wants_ = false;      // has a destination
  bool requested_ = false;  // the crowd has been asked to go to `asked_`
  bool join_failed_ = false;
  Vec3 destination_{0};
  Vec3 asked_{0};
  Vec3 placed_{0};          // where the crowd last put the object
  float applied_speed_ = -1;
};

// Registers NavMesh, NavAgent and the path types (path.h) with their scene fields.
void register_nav_components();

}  // namespace sc
