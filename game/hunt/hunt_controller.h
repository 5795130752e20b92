#pragma once
// The rules of a hunt level: the clock set from the level, the hints at the start, gold for each
// target brought down and for the level, the level complete once its targets are down (and its
// bomb defused), the next animal opened, the counts on the result panels, and the car's jump.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/ui/graphics.h"
#include "game/locale/text_keys.h"

namespace sc {
class Damageable;
}

namespace game {

class Hunt_Animal;
class Hunt_Bomb;
class Hunt_Level;
class Scene_Organiser;
class UIController;

class Hunt_Controller : public sc::Component, public Text_Key_User {
 public:
  // The clock's caption and the count lines.
  void used_text_keys(std::vector<std::string>& out) const override;

  sc::Ref<UIController> ref_UIController;
  sc::Ref<Scene_Organiser> ref_Scene_Organiser;
  sc::Ref<sc::Label> ref_kills_Text;     // the count of the level's targets
  sc::Ref<sc::Label> ref_hint_Text;      // in the prompt shown at the start
  sc::Ref<sc::Label> ref_complete_Kills;
  sc::Ref<sc::Label> ref_complete_Bullets;
  sc::Ref<sc::Label> ref_failed_Kills;
  sc::Ref<sc::Label> ref_failed_Bullets;
  float hint_Seconds = 6;  // the start prompt hides itself after this
  float jump_Speed = 5;    // m/s upward the Jump button gives the car

  // The level being hunted (null before the start).
  Hunt_Level* level() const;
  int kills() const { return kills_; }
  int target_kills() const { return target_kills_; }
  int targets() const { return targets_; }
  int bullets_used() const;
  bool completed() const { return completed_; }

  void start() override;
  void update() override;
  void fixed_update() override;
  void on_destroy() override;

 private:
  void on_kill(Hunt_Animal* a);
  void complete();
  void show_counts();
  Hunt_Bomb* bomb() const;

  sc::Ref<Hunt_Level> level_;
  struct Watched {
    sc::Ref<sc::Damageable> hp;
    int token;
  };
  std::vector<Watched> watched_;
  int targets_ = 0, kills_ = 0, target_kills_ = 0;
  bool completed_ = false;
  bool jump_seen_ = false;
  int shown_bullets_ = -1, shown_kills_ = -1, shown_targets_ = -1;  // what the labels show
};

// A bomb to defuse: the car standing still beside it fills the defusing ring; a full ring
// defuses it.
class Hunt_Bomb : public sc::Component {
 public:
  float defuse_Distance = 7;  // metres between the bomb and the car's centre
  float stop_Speed = 1;       // the car counts as standing below this (m/s)
  sc::Ref<sc::MeshRenderer> ref_lamp;
  sc::Color defused_Color{0.2f, 1, 0.3f, 1};
  bool defused = false;

  void start() override;
  void update() override;

 private:
  bool defusing_ = false;
};

// Shows itself for a moment: an overlay that flashes when damage is taken.
class Hunt_Flash : public sc::Component {
 public:
  float seconds = 0.25f;
  void on_enable() override;
};

void register_hunt_controller();

}  // namespace game
