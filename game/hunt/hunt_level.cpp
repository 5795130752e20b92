/*
 * Opens the hunt level that the selected number points to and registers the level types with their
 * fields, inherited ones included.
 */
#include "game/hunt/hunt_level.h"

#include <algorithm>

#include "game/core/game_controller.h"

namespace game {

void Hunt_Level_Organiser::awake() {
  Game_Controller* gc = Game_Controller::Instance();
  const int n = static_cast<int>(ref_level_Metas.size());
  // std::clamp needs a lower bound no higher than the upper one, so an empty list has to leave
  // first.
  if (n == 0) return;
  // Levels count from 1, the list from 0. The clamped number is written back for later readers: 14
  // with eleven levels becomes 11, entry 10.
  gc->selected_Level = std::clamp(gc->selected_Level, 1, n);
  if (Level_Meta* m = ref_level_Metas[gc->selected_Level - 1].get()) m->object()->set_active(true);
}

void register_hunt_level() {
  sc::register_component<Hunt_Level>("Hunt_Level", [](sc::TypeBuilder<Hunt_Level>& b) {
    using H = Hunt_Level;
    b.field("Drive_Time", &H::Drive_Time)
        .field("ref_level_Info", &H::ref_level_Info)
        .field("hunt_Time", &H::hunt_Time)
        .field("kill_Reward", &H::kill_Reward)
        .field("completion_Reward", &H::completion_Reward)
        .field("hint_Texts", &H::hint_Texts)
        .field("ref_bomb", &H::ref_bomb);
  });
  sc::register_component<Hunt_Level_Organiser>("Hunt_Level_Organiser", [](sc::TypeBuilder<Hunt_Level_Organiser>& b) {
    b.field("ref_level_Metas", &Hunt_Level_Organiser::ref_level_Metas);
  });
}

}  // namespace game
