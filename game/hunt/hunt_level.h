#pragma once
// A hunt level's data and the container that switches on the picked one. A hunt level is a level
// of the scene organiser (its start points place the car) without the drive timer: the combat
// display's clock runs it instead.
#include <string>
#include <vector>

#include "game/level/level_meta.h"
#include "game/locale/text_keys.h"

namespace game {

class Hunt_Level : public Level_Meta, public Text_Key_User {
 public:
  // The hints' keys.
  void used_text_keys(std::vector<std::string>& out) const override {
    for (const std::string& id : hint_Texts) out.push_back("key_" + id);
  }

  float hunt_Time = 150;        // seconds on the clock
  int kill_Reward = 50;         // gold for each target animal brought down
  int completion_Reward = 200;  // gold for the level
  // Text identifiers of the hints shown as the level starts ("gohuntcarnivorousanimalsonly" ...).
  std::vector<std::string> hint_Texts;
  sc::Ref<sc::Object> ref_bomb;  // a bomb to defuse before the level can be complete (optional)

  // No drive timer: a hunt runs on the combat display's clock.
  void start() override {}
  void update() override {}
};

// The levels of the hunt, one per animal of the picker: like the missions' organiser, but
// every level of its list can be chosen (the picker has eleven animals).
class Hunt_Level_Organiser : public Level_Organiser {
 public:
  void awake() override;
};

void register_hunt_level();

}  // namespace game
