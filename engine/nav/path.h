#pragma once
// Waypoint paths and the component that moves an object along one. A path is a list of points
// (scene data) whose bends are rounded with arcs, so a follower turns smoothly and its speed is
// the same all the way round; a looping path joins its last point to its first. The follower
// moves its object in the physics steps, so a kinematic body on it pushes what it meets and
// stands still while time does.
#include <vector>

#include "engine/core/object.h"

namespace sc {

class WaypointPath : public Component {
 public:
  // The waypoints, in the path object's own space.
  std::vector<Vec3> points;
  // The last point leads back to the first.
  bool looping = true;
  // The largest radius a bend is rounded with (less where the legs are short); 0: sharp corners.
  float corner_radius = 4;

  // One place on the path.
  struct Pose {
    Vec3 position{0};
    Vec3 direction{0, 0, 1};  // the way along the path, unit length
  };
  // Length of the rounded path in metres (0 with fewer than two points).
  float length() const;
  // The place `distance` metres along the path: wrapped round on a looping path, held at the ends
  // of an open one.
  Pose at(float distance) const;
  // Where along the path (metres) its point nearest to `world_point` lies.
  float nearest_distance(const Vec3& world_point) const;
  // Whether the path closes on itself (looping, with at least three distinct points).
  bool loops() const {
    ensure();
    return loop_;
  }
  // Makes the rounded path again from `points` (done by itself when the path object moves).
  void rebuild();

 private:
  struct Piece {
    Vec3 start{0};
    Vec3 a{0}, b{0};  // a line's direction; an arc's incoming and outgoing directions
    float turn = 0;   // an arc's angle (radians); 0 for a line
    float radius = 0;
    float length = 0;
    float begin = 0;  // distance along the path where the piece starts
  };
  void ensure() const;
  Pose on_piece(const Piece& p, float s) const;

  mutable std::vector<Piece> pieces_;
  mutable float length_ = 0;
  mutable unsigned built_version_ = ~0u;
  mutable size_t built_points_ = 0;
  mutable bool built_ = false;
  mutable bool loop_ = false;
};

class PathFollower : public Component {
 public:
  // The path to follow (on this object or any other).
  Ref<WaypointPath> path;
  // Metres a second along the path.
  float speed = 5;
  // Where along the path (metres) the object starts; several followers can share one loop.
  float start_distance = 0;
  // Turns the object to face along the path.
  bool face_along = true;
  // Starts moving at once; otherwise it waits for resume().
  bool play_on_start = true;

  // Stops where it stands.
  void pause();
  // Goes on from where it stands.
  void resume();
  bool paused() const { return paused_; }
  // Metres travelled along the path from its start (wrapped on a loop).
  float distance() const { return distance_; }
  // Puts the object at that distance along the path.
  void set_distance(float d);
  // An open path's end has been reached.
  bool finished() const;

  void start() override;
  void fixed_update() override;

 private:
  void place();
  float distance_ = 0;
  bool paused_ = false;
};

// Registers the path and follower types with their scene fields.
void register_path_components();

}  // namespace sc
