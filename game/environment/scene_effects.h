#pragma once
// Small per-frame decorations: two texture scrollers, a spinning ramp, an object pinned to where
// it started, a camera sway that follows the pointer, and an unused vehicle list. They touch
// nothing outside their own object.
#include <vector>

#include "engine/core/object.h"

namespace sc {
class MeshRenderer;
}

namespace game {

class Offset_Handler : public sc::Component {
 public:
  float scrollSpeed = 0.5f;      // texture offset a second of game time
  sc::Ref<sc::MeshRenderer> rend;  // taken from its own object at start

  void start() override;
  void update() override;

 private:
  double started_ = 0;
};

class ArrowMove : public sc::Component {
 public:
  float scrollSpeed = -0.5f;
  sc::Ref<sc::MeshRenderer> rend;  // set in the scene

  void start() override;
  void update() override;

 private:
  double started_ = 0;
};

// Turns its object one degree a frame about its own z axis (frames, not time: also while paused).
class Ramp_Rotation : public sc::Component {
 public:
  void update() override;
};

// Holds its object where it started, with no turn relative to its parent.
class Test_Axe : public sc::Component {
 public:
  sc::Vec3 curPos{0};

  void start() override;
  void update() override;
};

// Sways its object a few degrees toward the pointer, eased.
class PanWM : public sc::Component {
 public:
  sc::Vec2 degrees{5, 3};
  sc::Vec2 shake{5, 3};
  static inline float shake_value = 0;
  static inline float shake_speed = 10;
  float range = 1;
  float t = 0;
  sc::Ref<sc::Object> mTrans;
  sc::Quat mStart{1, 0, 0, 0};
  sc::Vec2 mRot{0, 0};

  void start() override;
  void update() override;
};

class Vehicles_Handler : public sc::Component {
 public:
  std::vector<sc::Ref<sc::Object>> Vehicles;
  int selected_Vehicle = 0;
};

}  // namespace game
