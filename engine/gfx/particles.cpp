#include "engine/gfx/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace sc {

namespace {
// The fields a preset may set, each with its bit in set_in_data_.
enum Bit : uint32_t {
  kRate = 1, kLifetime = 2, kSpeed = 4, kSize = 8, kColor = 16, kGravity = 32, kShape = 64,
  kBoxSize = 128, kBurst = 256, kDuration = 512, kEndColor = 1024, kEndSize = 2048, kAdditive = 4096, kSoft = 8192,
};

struct Preset {
  const char* name;
  float rate, lifetime, speed, size;
  Color color;
  float gravity;
  EmitterShape shape;
  Vec3 box_size;
  int burst;
  float duration;
  std::optional<Color> end_color = std::nullopt;
  float end_size = -1;
  bool additive = false;
  bool soft = false;
};

// Rain falls from a wide flat box with a negative speed along the emitter's up axis.
const Preset kPresets[] = {
    {"explosion", 0, 1.2f, 9, 0.8f, {1, 0.75f, 0.3f, 1}, 0.3f, EmitterShape::sphere, {1, 1, 1}, 150, 0.1f,
     Color{0.8f, 0.18f, 0.04f, 0}, 2.2f, true},
    {"rain", 600, 1.5f, -14, 0.05f, {0.7f, 0.75f, 0.85f, 0.6f}, 1, EmitterShape::box, {40, 1, 40}, 0, 0},
    {"smoke", 12, 3, 1.2f, 1.0f, {0.35f, 0.35f, 0.37f, 0.7f}, -0.05f, EmitterShape::point, {1, 1, 1}, 0, 0,
     Color{0.55f, 0.55f, 0.57f, 0}, 3.2f, false, true},
    {"sparks", 60, 0.5f, 6, 0.05f, {1, 0.85f, 0.4f, 1}, 1, EmitterShape::point, {1, 1, 1}, 0, 0,
     std::nullopt, -1, true},
    // Flames licking up from a point: yellow to a red that fades, the puffs shrinking as they rise.
    {"fire", 40, 0.7f, 2.2f, 1.1f, {1, 0.8f, 0.3f, 0.9f}, -0.15f, EmitterShape::sphere, {1, 1, 1}, 0, 0,
     Color{0.9f, 0.2f, 0.05f, 0}, 0.3f, true},
    // Dust kicked up by the wheels: tan puffs that spread and thin out.
    {"dust", 0, 1.1f, 1.4f, 0.5f, {0.72f, 0.64f, 0.52f, 0.3f}, -0.02f, EmitterShape::point, {1, 1, 1}, 0, 0,
     Color{0.78f, 0.72f, 0.62f, 0}, 2.0f, false, true},
    // A short burst of glints where a pick-up was taken.
    {"sparkle", 0, 0.6f, 3.5f, 0.28f, {1, 0.95f, 0.6f, 1}, 0.2f, EmitterShape::sphere, {1, 1, 1}, 40, 0.05f,
     Color{1, 0.7f, 0.2f, 0}, 0.05f, true},
};
}  // namespace

void ParticleEmitter::apply_preset(const std::string& name, bool only_unset) {
  for (const Preset& p : kPresets) {
    if (name != p.name) continue;
    auto put = [&](uint32_t bit, auto& field, auto value) {
      if (!only_unset || !(set_in_data_ & bit)) field = value;
    };
    put(kRate, rate, p.rate);
    put(kLifetime, lifetime, p.lifetime);
    put(kSpeed, speed, p.speed);
    put(kSize, size, p.size);
    put(kColor, color, p.color);
    put(kGravity, gravity, p.gravity);
    put(kShape, shape, p.shape);
    put(kBoxSize, box_size, p.box_size);
    put(kBurst, burst, p.burst);
    put(kDuration, duration, p.duration);
    put(kEndColor, end_color, p.end_color);
    put(kEndSize, end_size, p.end_size);
    put(kAdditive, additive, p.additive);
    put(kSoft, soft, p.soft);
    return;
  }
}

bool ParticleEmitter::set_preset(const std::string& name) {
  for (const Preset& p : kPresets)
    if (name == p.name) {
      preset = name;
      apply_preset(name, false);
      return true;
    }
  return false;
}

float ParticleEmitter::random01() { return static_cast<float>(rng_() - rng_.min()) / static_cast<float>(rng_.max() - rng_.min()); }

Vec3 ParticleEmitter::random_unit() {
  // Normal-free and branch-bounded: z uniform and an angle give an even spread on the sphere.
  float z = random01() * 2 - 1;
  float a = random01() * 6.2831853f;
  float r = std::sqrt(std::max(0.f, 1 - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

namespace {
bool g_particles_drawn = true;
}  // namespace

void set_particles_drawn(bool drawn) { g_particles_drawn = drawn; }
bool particles_drawn() { return g_particles_drawn; }

void ParticleEmitter::emit(int n) {
  if (n <= 0) return;
  if (!g_particles_drawn) {
    // Counted as made, but not kept: nothing would draw them.
    emitted_ += static_cast<long long>(std::min<size_t>(static_cast<size_t>(n), max_particles));
    return;
  }
  const Transform& t = transform();
  Vec3 origin = t.position();
  Quat rot = t.rotation();
  Vec3 up = t.up();
  Vec3 scale = t.lossy_scale();
  size_t room = max_particles - std::min(max_particles, particles_.size());
  n = static_cast<int>(std::min<size_t>(static_cast<size_t>(n), room));
  for (int i = 0; i < n; ++i) {
    Particle p;
    p.lifetime = lifetime;
    switch (shape) {
      case EmitterShape::point: {
        // A wide cone about the up axis.
        Vec3 d = up + 0.5f * random_unit();
        float len = glm::length(d);
        p.position = origin;
        p.velocity = (len > 1e-6f ? d / len : up) * speed;
        break;
      }
      case EmitterShape::sphere: {
        Vec3 d = random_unit();
        p.position = origin + d * (0.5f * scale.x * std::cbrt(random01()));
        p.velocity = d * speed;
        break;
      }
      case EmitterShape::box: {
        Vec3 local{(random01() - 0.5f) * box_size.x, (random01() - 0.5f) * box_size.y, (random01() - 0.5f) * box_size.z};
        p.position = origin + rot * (local * scale);
        p.velocity = up * speed;
        break;
      }
    }
    particles_.push_back(p);
  }
  emitted_ += n;
}

void ParticleEmitter::awake() {
  rng_.seed(0x5eed + static_cast<uint32_t>(handle().index));
  if (!preset.empty()) apply_preset(preset, true);
}

void ParticleEmitter::on_enable() {
  // Emitted at the next update, so that code which adds the emitter and then sets its fields
  // gets the burst it asked for.
  burst_due_ = true;
  emit_time_ = 0;
  carry_ = 0;
}

void ParticleEmitter::start() {
  if (destroy_after > 0) invoke([this] { world().destroy(object()); }, destroy_after, "destroy_after");
}

void ParticleEmitter::update() {
  if (burst_due_) {
    burst_due_ = false;
    emit(burst);
  }
  float dt = world().delta_time();
  if (dt <= 0) return;
  // Age and move first, so particles made this frame start where they were made.
  Vec3 fall{0, -9.81f * gravity * dt, 0};
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += fall;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!emitting()) return;
  float span = duration > 0 ? std::min(dt, duration - emit_time_) : dt;
  emit_time_ += dt;
  carry_ += rate * span;
  int n = static_cast<int>(carry_ + 1e-4f);
  carry_ = std::max(0.f, carry_ - static_cast<float>(n));
  emit(n);
}

}  // namespace sc
