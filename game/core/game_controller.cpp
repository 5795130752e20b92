/*
 * Works out which missions and levels are open and moves that progress on when a level is
 * completed. The counts live in the saved store, one for missions and one per mission for levels,
 * while the selected mission and level and the totals are fields of the controller.
 * unlockNextLevel() compares the two and decides what to save, so the selection and both totals
 * must be set before it is called.
 */
#include "game/core/game_controller.h"

#include <algorithm>
#include <string>

#include "engine/store/prefs.h"
#include "game/core/my_helper.h"

namespace game {

std::string mission_levels_key(int mission) { return "Mission" + std::to_string(mission) + "Levels"; }

int Game_Controller::getAailableMissions() const { return sc::prefs::get_int("UnlockedMissions", 1); }

int Game_Controller::getAvailableLevels() const {
  // A mission with no saved count reads as 10, cut to the list's length: with totalLevels 8 all 8
  // are open.
  return std::min(totalLevels, sc::prefs::get_int(mission_levels_key(selected_Mission), 10));
}

void Game_Controller::unlockNextMission() {
  int next = sc::prefs::get_int("UnlockedMissions", 1) + 1;
  // totalMissions is the length of the mission screen's list, written when that screen starts.
  next = std::min(next, totalMissions);
  sc::prefs::set_int("UnlockedMissions", next);
}

void Game_Controller::unlockMissionNO(int index) { sc::prefs::set_int("UnlockedMissions", index); }

void Game_Controller::unlockNextLevel() {
  // True for the highest open mission while another follows it. Once that one is opened this turns
  // false, so replaying the same level does not open a further mission.
  const bool newest_mission = selected_Mission == getAailableMissions() && selected_Mission < totalMissions;
  // The order of the cases matters. Level 5 of the newest mission opens the next mission and saves
  // no level count. Otherwise, with 10 levels and 3 open, finishing level 3 saves 4, while
  // finishing level 2 saves nothing.
  if (selected_Level == 5 && newest_mission) {
    unlockNextMission();
  } else if (selected_Level != getAvailableLevels()) {
    // replaying a level below the highest open one saves no level count
  } else if (selected_Level == totalLevels && newest_mission) {
    unlockNextMission();
  } else if (selected_Level < totalLevels) {
    sc::prefs::set_int(mission_levels_key(selected_Mission), selected_Level + 1);
  } else {
    // Reached at the last level when the mission is not the newest or no mission follows it; the
    // count is saved as the full list.
    selected_Level = totalLevels;
    sc::prefs::set_int(mission_levels_key(selected_Mission), selected_Level);
  }
  ++selected_Level;
  // SetLevel() gets the number before the cap: after level 10 it receives 11, while selected_Level
  // returns to 10.
  MyHelper::SetLevel(selected_Level);
  if (selected_Level > 10) selected_Level = 10;
}

void register_game_controller() {
  sc::register_component<Game_Controller>("Game_Controller", [](sc::TypeBuilder<Game_Controller>& b) {
    b.field("totalMissions", &Game_Controller::totalMissions)
        .field("totalLevels", &Game_Controller::totalLevels)
        .field("selected_Mission", &Game_Controller::selected_Mission)
        .field("selected_Level", &Game_Controller::selected_Level)
        .field("player_selected_Car", &Game_Controller::player_selected_Car)
        .field("total_Guns", &Game_Controller::total_Guns)
        .field("default_gun", &Game_Controller::default_gun)
        .field("active_Car_no", &Game_Controller::active_Car_no)
        .field("active_weapon_no", &Game_Controller::active_weapon_no)
        .method("unlockNextMission", &Game_Controller::unlockNextMission)
        .method("unlockMissionNO", &Game_Controller::unlockMissionNO)
        .method("unlockNextLevel", &Game_Controller::unlockNextLevel);
  });
}

}  // namespace game
