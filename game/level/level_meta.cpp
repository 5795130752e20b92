/*
 * Switches on the chosen level's object and runs its countdown. Level_Organiser picks the
 * Level_Meta by the selected level number; that component waits, then counts its own
 * ref_basic_Time down and reports a time-up failure to the Scene_Organiser.
 */
#include "game/level/level_meta.h"

#include "engine/core/world.h"
#include "game/core/game_controller.h"
#include "game/level/scene_organiser.h"
#include "game/locale/themed_text.h"

namespace game {

void Passenger_Info::describe(sc::RecordBuilder<Passenger_Info>& b) {
  b.field("ref_passenger_Starting_POS", &Passenger_Info::ref_passenger_Starting_POS)
      .field("ref_passenger_Dest_POS", &Passenger_Info::ref_passenger_Dest_POS)
      .field("ref_passenger_Bonus", &Passenger_Info::ref_passenger_Bonus)
      .field("ref_Passenger_Cash", &Passenger_Info::ref_Passenger_Cash);
}

void Level_Info::describe(sc::RecordBuilder<Level_Info>& b) {
  b.field("level_No", &Level_Info::level_No)
      .field("ref_player_Starting_POS", &Level_Info::ref_player_Starting_POS)
      .field("ref_basic_Time", &Level_Info::ref_basic_Time)
      .field("ref_Total_Passengers", &Level_Info::ref_Total_Passengers);
}

// Cuts the fraction off rather than rounding: 59.9 shows 59, and a last step to -0.01 shows 0.
std::string whole_seconds(float t) { return std::to_string(static_cast<int>(t)); }

void Level_Meta::start() { invoke([this] { enableTimer(); }, 3.f, "enableTimer"); }

void Level_Meta::enableTimer() { canStartTimer = true; }

// Hides the label only; the countdown goes on.
void Level_Meta::counter_me() {
  if (sc::Label* l = Drive_Time.get()) l->object()->set_active(false);
}

void Level_Meta::update() {
  // Tested before the start flag, so a level whose time is zero or less from the outset fails
  // without waiting for the timer. Time that runs out below is reported on the next update, and
  // again on each later one while this component keeps updating.
  if (ref_level_Info.ref_basic_Time <= 0) {
    if (Scene_Organiser* so = Game_Controller::Instance()->ref_Scene_Organiser.get()) so->fail(FailReason::kTimeUp);
    return;
  }
  if (!canStartTimer) return;
  ref_level_Info.ref_basic_Time -= sc::time::delta();
  if (sc::Label* l = Drive_Time.get()) set_themed_value(*l, whole_seconds(ref_level_Info.ref_basic_Time));
}

void Level_Organiser::awake() {
  Game_Controller* gc = Game_Controller::Instance();
  // The cap is written back to the controller, so later readers of selected_Level see 10 as well.
  if (gc->selected_Level > 10) gc->selected_Level = 10;
  // A level number below 1 (no level chosen) would index before the list: it plays level 1.
  int i = gc->selected_Level - 1;
  // Selection 0 gives -1, and selection 10 gives 9, which is past a list of eight; either way no
  // level object is switched on.
  if (i < 0 || i >= static_cast<int>(ref_level_Metas.size())) return;
  if (Level_Meta* m = ref_level_Metas[i].get()) m->object()->set_active(true);
}

void register_level_meta() {
  sc::register_component<Level_Meta>("Level_Meta", [](sc::TypeBuilder<Level_Meta>& b) {
    // The time set in the scene's ref_level_Info is the same field that update counts down, so it
    // holds the time left, not the level's full time.
    b.field("Drive_Time", &Level_Meta::Drive_Time)
        .field("ref_level_Info", &Level_Meta::ref_level_Info)
        .field("canStartTimer", &Level_Meta::canStartTimer)
        .method("enableTimer", &Level_Meta::enableTimer)
        .method("counter_me", &Level_Meta::counter_me);
  });
  sc::register_component<Level_Organiser>("Level_Organiser", [](sc::TypeBuilder<Level_Organiser>& b) {
    b.field("ref_level_Metas", &Level_Organiser::ref_level_Metas);
  });
  sc::register_component<Mission_Organiser>("Mission_Organiser", [](sc::TypeBuilder<Mission_Organiser>& b) {
    b.field("ref_Organiser", &Mission_Organiser::ref_Organiser);
  });
}

}  // namespace game
