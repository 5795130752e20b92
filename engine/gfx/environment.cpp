/*
 * Reads a scene's environment object over the defaults and picks the running override that
 * replaces it. The field table from describe() decides which keys are accepted; problems are
 * collected while reading and logged together at the end.
 */
#include "engine/gfx/environment.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/base/log.h"

namespace sc {

void Environment::describe(RecordBuilder<Environment>& b) {
  b.field("sky_top", &Environment::sky_top)
      .field("sky_horizon", &Environment::sky_horizon)
      .field("fog_color", &Environment::fog_color)
      .field("fog_start", &Environment::fog_start)
      .field("fog_end", &Environment::fog_end)
      .field("sun_direction", &Environment::sun_direction)
      .field("sun_color", &Environment::sun_color)
      .field("ambient", &Environment::ambient)
      .field("exposure", &Environment::exposure);
}

Environment environment_of(const json::Value* v) {
  Environment env;
  if (!v) return env;
  // Built on the first call with a value and shared by later ones.
  static const RecordBuilder<Environment> fields = [] {
    RecordBuilder<Environment> b;
    Environment::describe(b);
    return b;
  }();
  LoadErrors errors;
  LoadContext ctx;
  ctx.file = "scene";
  ctx.errors = &errors;
  if (!v->is_object()) {
    ctx.error(v->line, "environment: expected an object");
  } else {
    for (const auto& member : v->members) {
      const std::string& key = member.first;
      const json::Value& val = member.second;
      ctx.field = "environment." + key;
      auto f = std::find_if(fields.fields_.begin(), fields.fields_.end(), [&](auto& e) { return key == e.name; });
      if (f == fields.fields_.end()) {
        ctx.error(val.line, "unknown field");
        continue;
      }
      // Read into a copy: a colour of two numbers must not leave the default half-written.
      Environment probe = env;
      // A failed read drops the copy, so this field keeps its default and those read before it
      // stay.
      if (f->read(probe, val, ctx)) env = probe;
    }
  }
  for (auto& e : errors.lines()) log::warn(e);
  float len = glm::length(env.sun_direction);
  // A vector such as 0 0 0 cannot be normalised, so the default direction replaces it; 0 -2 0
  // becomes 0 -1 0.
  env.sun_direction = len > 1e-6f ? env.sun_direction / len : Environment{}.sun_direction;
  return env;
}

// Runs once, so a direction changed after this must already be of unit length.
void EnvironmentOverride::awake() {
  float len = glm::length(environment.sun_direction);
  environment.sun_direction = len > 1e-6f ? environment.sun_direction / len : Environment{}.sun_direction;
}

const Environment* environment_override(const Scene* scene) {
  // Priorities 1, 3, 3 in instance order pick the last, because an equal priority replaces the
  // earlier one. The result points into the component and is valid only while that lives.
  const EnvironmentOverride* best = nullptr;
  for (const EnvironmentOverride* o : EnvironmentOverride::instances())
    if (o->running() && o->object()->scene() == scene && (!best || o->priority >= best->priority)) best = o;
  return best ? &best->environment : nullptr;
}

}  // namespace sc
