#pragma once
// A particle emitter: it simulates its particles (ages, positions) in game time, so a renderer
// only draws them and a paused or slowed game freezes or slows them. Particles live in world
// space: an emitter on a moving car leaves a trail.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/tracked.h"

namespace sc {

// Whether this run draws particles. A run without a window (a bot, a headless playtest) says no:
// emitters then count what they emit but keep no particles, since nothing of a game reads them.
void set_particles_drawn(bool drawn);
bool particles_drawn();

struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
};

enum class EmitterShape { point = 0, sphere = 1, box = 2 };

class ParticleEmitter : public Component, public Tracked<ParticleEmitter> {
 public:
  // Most an emitter keeps alive; what would go over is not emitted.
  static constexpr size_t max_particles = 2000;

  float rate = 10;       // particles a second
  float lifetime = 1;    // seconds each particle lives
  float speed = 1;       // metres a second at emission
  float size = 0.2f;     // metres
  Color color{1, 1, 1, 1};
  float gravity = 0;     // times the world's gravity (9.81 m/s² down)
  EmitterShape shape = EmitterShape::point;
  Vec3 box_size{1, 1, 1};
  int burst = 0;         // emitted at once each time the emitter is enabled
  float duration = 0;    // seconds of emission after enabling; 0 = endless
  // Over its life a particle turns from `color` to `end_color` (unset: `color` fading out) and
  // grows or shrinks from `size` to `end_size` (negative: stays `size`).
  std::optional<Color> end_color;
  float end_size = -1;
  bool additive = false;  // adds its light to what is behind it (fire, sparks)
  bool soft = false;      // a soft-edged puff rather than a bright dot (smoke, dust)
  // "explosion", "rain", "smoke", "sparks", "fire", "dust", "sparkle": defaults for unset fields.
  std::string preset;
  float destroy_after = 0;  // seconds after start at which the object destroys itself; 0 = never
  float stretch = 0;        // seconds of travel each particle is drawn over, as a streak; 0 = a disc

  void set_rate(float r) { rate = r < 0 ? 0 : r; }
  float end_size_or_size() const { return end_size < 0 ? size : end_size; }
  Color end_color_or_fade() const { return end_color ? *end_color : Color{color.r, color.g, color.b, 0}; }
  // Applies every value of a preset (an unknown name changes nothing and returns false).
  bool set_preset(const std::string& name);
  // Emits n particles now (fewer when the cap is reached).
  void emit(int n);
  void clear() { particles_.clear(); }

  const std::vector<Particle>& particles() const { return particles_; }
  // Particles emitted since the component was made.
  long long emitted_total() const { return emitted_; }
  // Still emitting (its duration has not run out)?
  bool emitting() const { return duration <= 0 || emit_time_ < duration; }

  void awake() override;
  void on_enable() override;
  void start() override;
  void update() override;

 private:
  friend void register_gfx_components();
  void apply_preset(const std::string& name, bool only_unset);
  Vec3 random_unit();
  float random01();

  std::vector<Particle> particles_;
  long long emitted_ = 0;
  float carry_ = 0;      // the fraction of a particle the rate has owed since last frame
  float emit_time_ = 0;  // seconds emitted since enabled
  bool burst_due_ = false;
  uint32_t set_in_data_ = 0;  // bit per field given in scene data: presets leave those alone
  std::minstd_rand rng_;
};

}  // namespace sc
