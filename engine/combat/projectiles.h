#pragma once
// Projectiles: bullets and homing missiles flown as swept rays through the physics world, with
// what they leave behind (impacts, smoke, splashes, blasts, debris), from fixed pools.
//
// Each physics step (before the simulation steps) a projectile moves by its velocity, and the ray
// between its old and new place is cast through the world, skipping the shooter's own body; a
// water surface crossed before anything solid stops it with a splash. A fast bullet therefore
// never passes through a thin wall, whatever its speed. What it strikes takes the shot's damage
// (the nearest Damageable at or above the collider) and, when it is a dynamic body, the shot's
// impulse. A shot with a blast radius explodes where it stops, and a missile also explodes when
// its lifetime runs out or when it comes within its fuse distance of its target.
//
// Every projectile, debris piece and effect is made when the pool is created: a shot writes
// into a free slot and moves objects that already exist, so firing allocates nothing.
// Particles live in world space, so one emitter per kind of effect serves every impact: it is
// moved to the point and emits there.
#include <string>
#include <vector>

#include "engine/combat/damage.h"
#include "engine/core/object.h"

namespace sc {

class AudioSource;
class MeshRenderer;
class ParticleEmitter;

// What one shot does; a weapon fills one in.
struct ShotSpec {
  float speed = 250;         // m/s at the muzzle
  float damage = 10;         // hit points taken from what it strikes
  float impulse = 2;         // N·s given to a dynamic body it strikes
  float gravity_scale = 0;   // times the world's gravity
  float lifetime = 2;        // seconds of flight before it is gone
  float blast_radius = 0;    // > 0: explodes where it stops
  float blast_damage = 0;    // hit points at the blast's centre
  float blast_impulse = 0;   // N·s at the blast's centre
  float turn_rate = 0;       // degrees a second it turns toward its target
  float fuse_distance = 0;   // explodes this close to its target
  bool missile = false;      // drawn as a missile with a smoke trail; explodes at the end of its life
};

// A flat rectangle of water at its object's height, `size` metres along x and z around it.
// Projectiles that cross it from above splash and stop; debris that sinks below it splashes and
// is removed.
class WaterSurface : public Component {
 public:
  Vec2 size{10, 10};

  float height() const { return transform().position().y; }
  // Whether a point lies over (or under) the rectangle.
  bool covers(const Vec3& p) const;
  // The fraction (0 to 1) of the segment from a to b where it goes down through the surface;
  // negative when it does not.
  float crossing(const Vec3& a, const Vec3& b) const;
  // The surfaces running now.
  static const std::vector<WaterSurface*>& all();

  void on_enable() override;
  void on_disable() override;
};

// `direction` turned toward `wanted` by at most `max_radians` (both unit vectors): `wanted` itself
// when it is that close. Turning from straight away picks a turn about the world's up axis (or x
// when the directions are vertical), so a missile fired away from its target still comes round.
Vec3 homing_turn(const Vec3& direction, const Vec3& wanted, float max_radians);

// The pool of one scene: projectiles, debris and the effects. One runs at a time (active()).
class Projectiles : public Component {
 public:
  int capacity = 256;            // projectiles in flight at most
  int debris_capacity = 64;      // debris pieces lying about at most
  float debris_lifetime = 6;     // seconds a piece lies before it is removed
  float debris_size = 0.35f;     // edge of a piece, metres
  float debris_mass = 4;
  float debris_speed = 5;        // m/s a piece is thrown at
  Color tracer_color{1, 0.85f, 0.3f, 1};
  Color missile_color{0.85f, 0.85f, 0.8f, 1};
  // Emitters of the effects (on objects of their own, moved to each place they are used).
  Ref<ParticleEmitter> impact_effect;
  Ref<ParticleEmitter> smoke_effect;
  Ref<ParticleEmitter> splash_effect;
  Ref<ParticleEmitter> explosion_effect;
  Ref<ParticleEmitter> trail_effect;
  int impact_particles = 8;
  int smoke_particles = 5;
  int splash_particles = 30;
  int explosion_particles = 120;
  // Clips played on this object's AudioSource ("" for none).
  std::string hit_clip;
  std::string explosion_clip;
  std::string splash_clip;

  // The pool of the running scene (null when none runs).
  static Projectiles* active();

  // Launches a shot from `origin` along `direction`; false (nothing launched) when every slot is
  // in flight. `shooter`'s colliders are passed through; a homing shot steers for `target`.
  bool fire(const Vec3& origin, const Vec3& direction, const ShotSpec& spec, const Rigidbody* shooter = nullptr,
            Object* target = nullptr);
  // A blast with its flash, smoke and sound.
  void explode(const Vec3& at, float radius, float damage, float impulse);
  // Throws up to `count` pieces of debris from `at`; returns how many were free.
  int spawn_debris(const Vec3& at, int count, const Color& color);
  // Called by a Damageable that has just died: its debris, blast and hiding happen at the next
  // physics step (so a blast that kills never runs inside another).
  void on_death(Damageable& d);

  int live_count() const { return live_; }
  int live_debris() const { return live_debris_; }
  // Totals since the pool was made.
  long long shots() const { return shots_; }
  long long refused() const { return refused_; }
  long long hits() const { return hits_; }
  long long splashes() const { return splashes_; }
  long long explosions() const { return explosions_; }

  void awake() override;
  void on_destroy() override;
  void fixed_update() override;
  void late_update() override;

 private:
  struct Shot {
    bool live = false;
    Vec3 pos{0}, vel{0};
    float age = 0;
    ShotSpec spec;
    Ref<Rigidbody> shooter;
    Ref<Object> target;
  };
  struct Piece {
    Ref<Object> obj;
    Ref<Rigidbody> body;
    Ref<MeshRenderer> look;
    bool live = false;
    float age = 0;
    int rest_steps = 0;  // physics steps it has lain still
  };
  struct Death {
    Ref<Damageable> who;
    Vec3 at{0};
  };

  void step(Shot& s, int index, float dt);
  void stop(Shot& s, int index);
  void burst(const Ref<ParticleEmitter>& effect, const Vec3& at, int n);
  void sound(const std::string& clip);
  void show(int index, bool on);
  void settle_debris(float dt);
  void run_deaths();

  std::vector<Shot> shots_in_;
  std::vector<int> free_;
  std::vector<Ref<Object>> visuals_;
  std::vector<Ref<MeshRenderer>> looks_;
  std::vector<Piece> pieces_;
  std::vector<Death> deaths_, dying_;
  BlastScratch scratch_;
  Ref<AudioSource> audio_;
  int live_ = 0, live_debris_ = 0;
  long long shots_ = 0, refused_ = 0, hits_ = 0, splashes_ = 0, explosions_ = 0;
  unsigned debris_seed_ = 12345;
};

// Registers Damageable, WaterSurface and Projectiles under their scene names.
void register_combat_components();

}  // namespace sc
