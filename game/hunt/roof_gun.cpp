/*
 * Aims, fires and reloads the gun on the car's roof. Input or a locked target sets only the wanted
 * yaw and pitch; turn() moves the real angles toward them at a limited speed, and shots, the
 * search for a missile's target and the crosshair follow the barrel as it stands. While time runs,
 * a frame goes through aim, turn and crosshair, then reload or fire. weapons and stock_ run in
 * parallel under current_, so start() fills the stock before the weapon is chosen and shown.
 */
#include "game/hunt/roof_gun.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui.h"
#include "game/core/game_controller.h"
#include "game/hunt/ui_controller.h"
#include "game/level/driven_car.h"

namespace game {

namespace {
// Yaw (0 along +z, 90 along +x) and pitch (up positive) of a direction, degrees.
sc::Vec2 angles_of(const sc::Vec3& d) {
  // For (0, 1, 1) the flat length is 1, which gives yaw 0 and pitch 45. atan2 also takes a flat
  // length of 0, so straight up gives pitch 90 without a division.
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  return {glm::degrees(std::atan2(d.x, d.z)), glm::degrees(std::atan2(d.y, flat))};
}
// The inverse of angles_of, with a vector of length 1 as result: yaw 90 and pitch 0 give +x.
sc::Vec3 direction_of(float yaw, float pitch) {
  const float y = glm::radians(yaw), p = glm::radians(pitch);
  return {std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y)};
}
// The signed shortest turn from a to b, degrees.
float angle_to(float a, float b) { return std::remainder(b - a, 360.f); }

// An object with no collider on itself or below it is aimed at by its own origin.
sc::Vec3 centre_of(sc::Object* o) {
  if (auto* c = o->get_component_in_children<sc::Collider>()) return c->bounds().center();
  return o->transform.position();
}
}  // namespace

void Hunt_Weapon::describe(sc::RecordBuilder<Hunt_Weapon>& b) {
  using W = Hunt_Weapon;
  b.field("Weapon_Name", &W::Weapon_Name)
      .field("fire_Interval", &W::fire_Interval)
      .field("damage", &W::damage)
      .field("pellets", &W::pellets)
      .field("spread", &W::spread)
      .field("magazine", &W::magazine)
      .field("ammunition", &W::ammunition)
      .field("reload_Time", &W::reload_Time)
      .field("speed", &W::speed)
      .field("impulse", &W::impulse)
      .field("missile", &W::missile)
      .field("blast_Radius", &W::blast_Radius)
      .field("blast_Damage", &W::blast_Damage)
      .field("blast_Impulse", &W::blast_Impulse)
      .field("turn_Rate", &W::turn_Rate)
      .field("lifetime", &W::lifetime)
      .field("fire_Clip", &W::fire_Clip);
}

// Most values pass straight from the weapon's fields, but the fuse and the gravity hang on the
// missile flag alone: a missile gets a fuse distance and flies without gravity, a bullet has no
// fuse and drops a little.
sc::ShotSpec Hunt_Weapon::shot() const {
  sc::ShotSpec s;
  s.speed = speed;
  s.damage = damage;
  s.impulse = impulse;
  s.lifetime = lifetime;
  s.missile = missile;
  s.blast_radius = blast_Radius;
  s.blast_damage = blast_Damage;
  s.blast_impulse = blast_Impulse;
  s.turn_rate = turn_Rate;
  s.fuse_distance = missile ? 1.5f : 0.f;
  s.gravity_scale = missile ? 0.f : 0.15f;
  return s;
}

int chosen_weapon(int active_weapon_no, int saved_weapons_id, const std::vector<bool>& owned) {
  const int n = static_cast<int>(owned.size());
  // The session's choice counts from 1, so 3 means index 2; 0 or less means no choice and takes
  // the saved index, which already counts from 0.
  const int i = active_weapon_no >= 1 ? active_weapon_no - 1 : saved_weapons_id;
  if (i >= 0 && i < n && owned[i]) return i;
  for (int k = 0; k < n; ++k)
    if (owned[k]) return k;
  return 0;
}

Roof_Gun* player_gun() {
  sc::Object* car = driven_car();
  return car ? car->get_component_in_children<Roof_Gun>() : nullptr;
}

void Roof_Gun::start() {
  Game_Controller* gc = Game_Controller::Instance();
  stock_.clear();
  // One entry a weapon in the same order, so that current_ serves as index into both lists.
  for (const Hunt_Weapon& w : weapons) stock_.push_back({w.magazine, w.ammunition});
  current_ = chosen_weapon(gc->active_weapon_no, sc::prefs::get_int("WeaponsId", 0), owned());
  if (!ref_ui) ref_ui = gc->ref_UIController.get();
  // Taking over the interface's present index keeps the first update() from seeing a change and
  // switching the weapon.
  if (UIController* ui = ref_ui.get()) seen_weapon_index_ = ui->weaponIndex;
  // The gun starts looking the way the car does.
  sc::Object* car = object()->parent();
  sc::Vec3 fwd = car ? car->transform.forward() : transform().forward();
  want_yaw_ = yaw_ = angles_of(fwd).x;
  want_pitch_ = pitch_ = 0;
  // Starting from the present pointer keeps its position from passing for a movement, which would
  // turn mouse aiming on.
  last_pointer_ = sc::world().input().pointer;
  show_ammunition();
}

int Roof_Gun::magazine_left() const {
  return current_ < static_cast<int>(stock_.size()) ? stock_[current_].magazine : 0;
}
int Roof_Gun::ammunition_left() const {
  return current_ < static_cast<int>(stock_.size()) ? stock_[current_].ammunition : 0;
}

// Read from the saved settings on each call, so a weapon bought since the last call counts. A
// weapon with no entry reads as 0, not owned.
std::vector<bool> Roof_Gun::owned() const {
  std::vector<bool> out(weapons.size());
  for (size_t i = 0; i < weapons.size(); ++i) out[i] = sc::prefs::get_int("Weapon_Sub_Item" + std::to_string(i), 0) == 1;
  return out;
}

// Goes round the list from the weapon after the current one. With weapons 0 and 2 owned of four
// and 2 in hand, it tries 3, then takes 0. The last step comes back to the current weapon, so a
// single owned weapon stays.
void Roof_Gun::next_weapon() {
  const int n = static_cast<int>(weapons.size());
  const std::vector<bool> have = owned();
  for (int step = 1; step <= n; ++step) {
    const int i = (current_ + step) % n;
    if (have[i]) {
      current_ = i;
      break;
    }
  }
  // A reload under way is dropped with the change. A weapon left with an empty magazine begins its
  // full reload time again when it comes back.
  reload_left_ = 0;
  cooldown_ = 0;
  show_ammunition();
}

void Roof_Gun::show_ammunition() {
  if (UIController* ui = ref_ui.get()) ui->set_Ammos_Status(magazine_left(), ammunition_left());
}

// Null releases the lock and leaves the gun at its last wanted angles. Otherwise read_aim_input()
// follows the target from frame to frame.
void Roof_Gun::aim_at(sc::Object* target) {
  lock_ = target;
  if (target) aim_toward(centre_of(target));
}

void Roof_Gun::aim_toward(const sc::Vec3& point) {
  const sc::Object* m = ref_muzzle.get();
  const sc::Object* pivot = ref_turret.get();
  sc::Vec3 from = pivot ? pivot->transform.position() : transform().position();
  // Aimed from the turret's pivot but corrected for the muzzle's height above it, so close
  // targets are met by the shot and not by a line over it.
  if (m && pivot) from.y = m->transform.position().y;
  sc::Vec2 a = angles_of(point - from);
  want_yaw_ = a.x;
  // Only the pitch has limits; the yaw may go all the way round. A target 60 degrees up with a
  // max_Pitch of 40 leaves the gun at 40, below it.
  want_pitch_ = std::clamp(a.y, min_Pitch, max_Pitch);
}

// The barrel object already carries the car's tilt, so its own axis is preferred; the angles serve
// only when no barrel is set.
sc::Vec3 Roof_Gun::barrel_direction() const {
  if (const sc::Object* b = ref_barrel.get()) return b->transform.forward();
  return direction_of(yaw_, pitch_);
}

bool Roof_Gun::firing() const {
  const sc::Input& in = sc::world().input();
  if (trigger_ || in.key_held("f")) return true;
  if (const UIController* ui = ref_ui.get(); ui && ui->canFire) return true;
  // The left mouse button held over the view (not over the interface).
  if (in.pointer_down && !in.pointer_touch && mouse_aim_) {
    sc::UiHit hit = sc::ui_pick(sc::world(), in.window_size, in.pointer);
    return hit.object == nullptr;
  }
  return false;
}

// Turns stick, drag or pointer into the wanted angles. Stick, drag and mouse movement each release
// the lock, so the player's hand wins over aim_at(). Stick input also ends mouse aiming until the
// mouse moves again.
void Roof_Gun::read_aim_input(float dt) {
  const sc::Input& in = sc::world().input();
  sc::World& w = sc::world();
  // Movement of half a pixel or less is not taken as aiming.
  const bool moved = glm::length(in.pointer - last_pointer_) > 0.5f;
  if (std::fabs(in.look.x) > 0.05f || std::fabs(in.look.y) > 0.05f) {
    lock_ = nullptr;
    mouse_aim_ = false;
    want_yaw_ += in.look.x * look_Speed * dt;
    want_pitch_ = std::clamp(want_pitch_ + in.look.y * look_Speed * dt, min_Pitch, max_Pitch);
  }
  if (in.pointer_touch) {
    // A finger dragged over the view turns the gun by the drag; one that went down on a button
    // stays that button's.
    if (in.pointer_down && !dragging_) dragging_ = sc::ui_pick(w, in.window_size, in.pointer).object == nullptr;
    if (!in.pointer_down) dragging_ = false;
    if (dragging_ && moved) {
      // The drag is divided by the interface scale so that it turns the gun alike on any window
      // size: 100 pixels at scale 2 are 50 reference pixels, or 12.5 degrees at a touch_Speed of
      // 0.25.
      const float s = sc::ui_scale({1280, 720}, in.window_size);
      const sc::Vec2 d = (in.pointer - last_pointer_) / std::max(s, 1e-3f);
      lock_ = nullptr;
      want_yaw_ += d.x * touch_Speed;
      want_pitch_ = std::clamp(want_pitch_ - d.y * touch_Speed, min_Pitch, max_Pitch);
    }
  } else if (moved) {
    mouse_aim_ = true;
    lock_ = nullptr;
  }
  // Stored before the aiming below, which can return early; otherwise an old position would count
  // as movement in the next frame.
  last_pointer_ = in.pointer;

  if (sc::Object* t = lock_.get(); t && t->active_in_hierarchy()) {
    aim_toward(centre_of(t));
  } else if (mouse_aim_ && !in.pointer_touch) {
    // The gun points at whatever lies under the pointer.
    sc::Camera* cam = ref_camera.get();
    // Over the interface the wanted angles stay as they are, so reaching for a button doesn't
    // swing the gun.
    if (!cam || sc::ui_pick(w, in.window_size, in.pointer).object) return;
    sc::Vec3 o, d;
    cam->screen_ray(in.pointer, in.window_size, &o, &d);
    // With nothing struck, the gun aims at a point 300 units along the pointer's ray.
    sc::Vec3 point = o + d * 300.f;
    sc::RaycastHit hit;
    sc::Object* car = object()->parent();
    auto* body = car ? car->get_component<sc::Rigidbody>() : nullptr;
    if (sc::PhysicsSystem* ps = sc::PhysicsSystem::current(); ps && ps->raycast(o, d, 300.f, &hit, body)) point = hit.point;
    aim_toward(point);
  }
}

// Both angles move by at most one step: 6 degrees in a frame of 1/60 s at 360 degrees a second.
// From yaw 350 to 10 the shortest turn is +20, not -340, so the frame ends at 356.
void Roof_Gun::turn(float dt) {
  const float step = turn_Speed * dt;
  const float dy = angle_to(yaw_, want_yaw_);
  yaw_ += std::clamp(dy, -step, step);
  pitch_ += std::clamp(want_pitch_ - pitch_, -step, step);
  // The yaw is a world heading, so the turret gets a world rotation and holds its aim while the
  // car turns below it. The barrel's tilt is local to the turret, with the sign turned because a
  // positive pitch means up.
  if (sc::Object* t = ref_turret.get()) t->transform.set_rotation(sc::euler_to_quat({0, yaw_, 0}));
  if (sc::Object* b = ref_barrel.get()) b->transform.set_local_rotation(sc::euler_to_quat({-pitch_, 0, 0}));
}

// An active lock wins. Otherwise the animal with the smallest angle to the barrel is taken, not
// the nearest: one 10 degrees off at 150 units beats one 15 degrees off at 20. Null means that
// none lies inside the cone.
sc::Object* Roof_Gun::missile_target() const {
  if (sc::Object* t = lock_.get(); t && t->active_in_hierarchy()) return t;
  const sc::Vec3 from = ref_muzzle ? ref_muzzle->transform.position() : transform().position();
  const sc::Vec3 dir = barrel_direction();
  sc::Object* best = nullptr;
  float best_angle = glm::radians(lock_Cone);
  for (sc::Object* a : sc::world().find_all_with_tag("Animal")) {
    if (auto* d = a->get_component<sc::Damageable>(); d && d->dead()) continue;
    sc::Vec3 to = centre_of(a) - from;
    const float dist = glm::length(to);
    // The lower limit also keeps the division by the distance away from zero.
    if (dist < 1e-3f || dist > 200) continue;
    // Rounding can push the dot product just past 1, where acos has no result, so it is clamped
    // first.
    const float angle = std::acos(std::clamp(glm::dot(to / dist, dir), -1.f, 1.f));
    if (angle < best_angle) {
      best_angle = angle;
      best = a;
    }
  }
  return best;
}

// Sends out all pellets of one shot. A missing weapon or projectile pool ends it before a round is
// spent.
void Roof_Gun::shoot() {
  if (current_ >= static_cast<int>(weapons.size())) return;
  const Hunt_Weapon& w = weapons[current_];
  Stock& s = stock_[current_];
  sc::Projectiles* pool = ref_projectiles ? ref_projectiles.get() : sc::Projectiles::active();
  if (!pool) return;
  sc::Object* car = object()->parent();
  const sc::Rigidbody* body = car ? car->get_component<sc::Rigidbody>() : nullptr;
  const sc::Vec3 from = ref_muzzle ? ref_muzzle->transform.position() : transform().position();
  const sc::Vec3 dir = barrel_direction();
  sc::Object* target = w.missile ? missile_target() : nullptr;
  const sc::ShotSpec spec = w.shot();
  auto random01 = [this] {
    // The unsigned state wraps round by itself. Dropping its low 8 bits leaves 24, and dividing by
    // 2 to the 24th gives a number from 0 up to but not including 1.
    spread_seed_ = spread_seed_ * 1664525u + 1013904223u;
    return static_cast<float>(spread_seed_ >> 8) / 16777216.f;
  };
  bool any = false;
  for (int p = 0; p < std::max(w.pellets, 1); ++p) {
    sc::Vec3 d = dir;
    if (w.spread > 0) {
      const sc::Vec2 a = angles_of(dir);
      // The square root spreads the pellets evenly over the circle; without it they would crowd
      // the middle. A random 0.25 with a spread of 0.5 gives a radius of 0.25 degrees.
      const float r = w.spread * std::sqrt(random01()), t = random01() * 6.2831853f;
      d = direction_of(a.x + r * std::cos(t), a.y + r * std::sin(t));
    }
    any |= pool->fire(from, d, spec, body, target);
  }
  // One round goes for the whole shot, however many pellets it has, and only if the pool took at
  // least one of them.
  if (!any) return;
  s.magazine -= 1;
  ++shots_fired_;
  if (!w.fire_Clip.empty())
    if (auto* a = object()->get_component<sc::AudioSource>()) a->play_one_shot(w.fire_Clip);
  show_ammunition();
}

// Takes the point the barrel looks at through the camera to window pixels, then to the canvas's
// reference units. If the camera can't place the point on the screen, the crosshair stays where it
// was.
void Roof_Gun::place_crosshair() {
  UIController* ui = ref_ui.get();
  sc::Camera* cam = ref_camera.get();
  if (!ui || !cam) return;
  sc::Image* cross = ui->ref_crossHair.get();
  if (!cross) return;
  auto* rect = cross->object()->get_component<sc::UiRect>();
  if (!rect) return;
  // Where the barrel's line meets the world, or far along it.
  const sc::Vec3 from = ref_muzzle ? ref_muzzle->transform.position() : transform().position();
  const sc::Vec3 dir = barrel_direction();
  sc::Vec3 point = from + dir * 150.f;
  sc::Object* car = object()->parent();
  auto* body = car ? car->get_component<sc::Rigidbody>() : nullptr;
  sc::RaycastHit hit;
  if (sc::PhysicsSystem* ps = sc::PhysicsSystem::current(); ps && ps->raycast(from, dir, 150.f, &hit, body)) point = hit.point;
  const sc::Vec2 window = sc::world().input().window_size;
  sc::Vec2 at;
  if (!cam->world_to_screen(point, window, &at)) return;
  sc::Canvas* canvas = sc::canvas_of(cross->object());
  const sc::Vec2 ref = canvas ? canvas->reference_size : sc::Vec2(1280, 720);
  const sc::Vec2 r = sc::window_to_reference(at, ref, window);
  // With both anchors at zero the position counts from the canvas's corner and doesn't shift with
  // its size.
  rect->anchor_min = rect->anchor_max = {0, 0};
  rect->position = r;
}

void Roof_Gun::update() {
  const float dt = sc::time::delta();
  UIController* ui = ref_ui.get();
  // Only the change of the index matters, not its value: any change moves on by one owned weapon.
  // This stands before the pause check, so it works while paused too.
  if (ui && ui->weaponIndex != seen_weapon_index_) {
    seen_weapon_index_ = ui->weaponIndex;
    next_weapon();
  }
  if (dt <= 0) return;  // paused
  read_aim_input(dt);
  turn(dt);
  place_crosshair();

  // Time past the end of the interval is carried into the next one, up to one frame: firing at
  // -0.02 with an interval of 0.1 leaves 0.08. The floor of -dt keeps a long rest from saving up
  // shots.
  cooldown_ = std::max(cooldown_ - dt, -dt);
  // An empty magazine fills itself from the ammunition (also after a change back to it).
  if (reload_left_ <= 0 && magazine_left() <= 0 && ammunition_left() > 0) reload_left_ = weapons[current_].reload_Time;
  if (reload_left_ > 0) {
    reload_left_ -= dt;
    if (reload_left_ <= 0 && current_ < static_cast<int>(stock_.size())) {
      Stock& s = stock_[current_];
      // Takes what the magazine lacks or what is left, whichever is less: an empty magazine of 12
      // with 5 rounds besides ends with 5 and 0.
      const int take = std::min(weapons[current_].magazine - s.magazine, s.ammunition);
      s.magazine += take;
      s.ammunition -= take;
      reload_left_ = 0;
      show_ammunition();
    }
    // Nothing is fired in a frame spent on reloading, not even in the one that fills the magazine.
    return;
  }
  // A gun without an interface counts as playing. Once the game has a result only firing stops;
  // aiming and reloading above go on.
  const bool playing = !ui || ui->ref_gameStatus == UIController::None;
  if (!playing || !firing() || cooldown_ > 0 || current_ >= static_cast<int>(weapons.size())) return;
  if (magazine_left() <= 0) {
    if (!empty_Clip.empty())
      if (auto* a = object()->get_component<sc::AudioSource>()) a->play_one_shot(empty_Clip);
    // Both stocks are empty here, since rounds besides the magazine would have started a reload.
    // The half second spaces out the empty sound while the trigger is held.
    cooldown_ = 0.5f;
    return;
  }
  shoot();
  cooldown_ += weapons[current_].fire_Interval;
}

// Besides the fields, the weapon change and the trigger are registered as methods; stock, angles
// and timers stay out and are worked out in play.
void register_roof_gun() {
  sc::register_component<Roof_Gun>("Roof_Gun", [](sc::TypeBuilder<Roof_Gun>& b) {
    using G = Roof_Gun;
    b.field("weapons", &G::weapons)
        .field("ref_turret", &G::ref_turret)
        .field("ref_barrel", &G::ref_barrel)
        .field("ref_muzzle", &G::ref_muzzle)
        .field("ref_camera", &G::ref_camera)
        .field("ref_ui", &G::ref_ui)
        .field("ref_projectiles", &G::ref_projectiles)
        .field("turn_Speed", &G::turn_Speed)
        .field("look_Speed", &G::look_Speed)
        .field("touch_Speed", &G::touch_Speed)
        .field("min_Pitch", &G::min_Pitch)
        .field("max_Pitch", &G::max_Pitch)
        .field("lock_Cone", &G::lock_Cone)
        .field("empty_Clip", &G::empty_Clip)
        .method("next_weapon", &G::next_weapon)
        .method("set_trigger", &G::set_trigger);
  });
}

}  // namespace game
