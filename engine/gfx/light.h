#pragma once
// A light. Lights are switched with the component's enabled flag (headlights, street lamps).
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/tracked.h"

namespace sc {

enum class LightType { directional = 0, point = 1, spot = 2 };

class Light : public Component, public Tracked<Light> {
 public:
  LightType type = LightType::point;  // field "light_type" in scene files: 0, 1 or 2
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;        // metres (point and spot)
  float spot_angle = 30;   // full cone angle, degrees
  bool shadows = false;
};

// The running lights in making order.
std::vector<Light*> active_lights();

}  // namespace sc
