#pragma once
// Sky, fog and sun of a scene, read from its "environment" object. Absent values keep the
// defaults: a bright clean day.
#include "engine/base/math.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/gfx/tracked.h"

namespace sc {

struct Environment {
  Color sky_top{0.30f, 0.55f, 0.90f, 1};
  Color sky_horizon{0.75f, 0.87f, 0.97f, 1};
  Color fog_color{0.75f, 0.87f, 0.97f, 1};
  float fog_start = 150;  // metres; fog begins here and is full at fog_end
  float fog_end = 900;
  Vec3 sun_direction{-0.4f, -0.8f, 0.4472f};  // the way the light travels, normalised
  Color sun_color{1, 0.97f, 0.90f, 1};
  Color ambient{0.45f, 0.48f, 0.55f, 1};
  float exposure = 1;  // brightness of lit surfaces before the tone curve

  static void describe(RecordBuilder<Environment>& b);
};

// The settings of a scene's "environment" value (null: all defaults). Wrong values are logged
// and left at their defaults.
Environment environment_of(const json::Value* v);

// Sky, fog and sun that stand in for the scene file's while this component runs (a level by
// night, an overcast sky while it rains). Of those running in a scene, the highest `priority`
// wins, and among equals the one made last.
class EnvironmentOverride : public Component, public Tracked<EnvironmentOverride> {
 public:
  Environment environment;
  int priority = 0;

  void awake() override;
};

// The environment the cameras of `scene` draw with: its winning running override, or null when
// none runs there.
const Environment* environment_override(const Scene* scene);

}  // namespace sc
