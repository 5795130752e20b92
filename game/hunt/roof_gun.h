#pragma once
// The gun on the hunting car's roof: aimed with the mouse (at what lies under the pointer), the
// right stick or a touch drag, fired with the Fire button, F or the left mouse button, with the
// weapon the store or the weapons screen chose. Each weapon keeps its own magazine and
// ammunition for the level; an empty magazine reloads from the ammunition by itself.
#include <string>
#include <vector>

#include "engine/combat/projectiles.h"
#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/ui/canvas.h"

namespace game {

class UIController;

// One weapon of the hunt, as the scene lists them (position = weapon index).
struct Hunt_Weapon {
  std::string Weapon_Name;
  float fire_Interval = 0.3f;  // seconds between shots
  float damage = 20;           // hit points a bullet takes (each pellet)
  int pellets = 1;             // bullets a shot throws (a shotgun's spread)
  float spread = 0.5f;         // degrees a bullet may stray
  int magazine = 12;
  int ammunition = 60;         // rounds besides the magazine at the start of a level
  float reload_Time = 1.2f;
  float speed = 320;           // m/s
  float impulse = 3;           // N·s on what it strikes
  bool missile = false;        // a homing missile that explodes
  float blast_Radius = 0;
  float blast_Damage = 0;
  float blast_Impulse = 0;
  float turn_Rate = 0;         // degrees a second a missile turns toward its target
  float lifetime = 2;
  std::string fire_Clip;       // played at each shot

  static void describe(sc::RecordBuilder<Hunt_Weapon>& b);
  // The shot of one bullet of this weapon.
  sc::ShotSpec shot() const;
};

// The weapon index a level starts with: the store's choice of this session (active_weapon_no,
// counted from 1) when there is one, else the saved "WeaponsId". A choice outside the list, or of
// a weapon not owned (the store previews weapons it has not sold), gives the first weapon owned;
// with none owned, 0. `owned` has one entry a weapon.
int chosen_weapon(int active_weapon_no, int saved_weapons_id, const std::vector<bool>& owned);

class Roof_Gun : public sc::Component {
 public:
  std::vector<Hunt_Weapon> weapons;
  sc::Ref<sc::Object> ref_turret;   // turns about the vertical
  sc::Ref<sc::Object> ref_barrel;   // tilts up and down, below the turret
  sc::Ref<sc::Object> ref_muzzle;   // where shots leave, along the barrel's forward axis
  sc::Ref<sc::Camera> ref_camera;   // the view the pointer aims through
  sc::Ref<UIController> ref_ui;
  sc::Ref<sc::Projectiles> ref_projectiles;
  float turn_Speed = 360;   // degrees a second the turret turns
  float look_Speed = 120;   // degrees a second at full stick
  float touch_Speed = 0.25f;  // degrees per reference pixel of a drag
  float min_Pitch = -25, max_Pitch = 40;
  float lock_Cone = 25;     // degrees around the barrel a missile looks for a target
  std::string empty_Clip;   // a shot with nothing left

  // The weapon in hand, its magazine and the ammunition left besides it.
  int weapon() const { return current_; }
  int magazine_left() const;
  int ammunition_left() const;
  bool reloading() const { return reload_left_ > 0; }
  // Shots fired this level (a shotgun's shot counts once).
  int shots_fired() const { return shots_fired_; }
  // Turns the gun onto the centre of an object and keeps it there while it lives, until the
  // player aims elsewhere.
  void aim_at(sc::Object* target);
  // Where the turret is asked to point: yaw about the vertical (0 is +z) and pitch, degrees.
  sc::Vec2 aim() const { return {want_yaw_, want_pitch_}; }
  // The barrel's direction now.
  sc::Vec3 barrel_direction() const;
  // Takes the next weapon the player has (owned in the store, or the one chosen).
  void next_weapon();
  // Holds fire from code (bots); the Fire button, F and the mouse hold it for the player.
  void set_trigger(bool held) { trigger_ = held; }

  void start() override;
  void update() override;

 private:
  struct Stock {
    int magazine = 0, ammunition = 0;
  };
  bool firing() const;
  void read_aim_input(float dt);
  void aim_toward(const sc::Vec3& point);
  void turn(float dt);
  void shoot();
  void show_ammunition();
  void place_crosshair();
  sc::Object* missile_target() const;
  // Bought in the item store ("Weapon_Sub_Item" + index), one entry a weapon.
  std::vector<bool> owned() const;

  std::vector<Stock> stock_;
  int current_ = 0;
  float cooldown_ = 0;
  float reload_left_ = 0;
  int shots_fired_ = 0;
  float want_yaw_ = 0, want_pitch_ = 0, yaw_ = 0, pitch_ = 0;
  sc::Ref<sc::Object> lock_;
  bool trigger_ = false;
  bool mouse_aim_ = false;   // the mouse has moved in this level: it aims from then on
  sc::Vec2 last_pointer_{-1, -1};
  bool dragging_ = false;
  int seen_weapon_index_ = 0;
  unsigned spread_seed_ = 99;
};

// The gun on the driven car of a hunt level, or null outside one.
Roof_Gun* player_gun();

void register_roof_gun();

}  // namespace game
