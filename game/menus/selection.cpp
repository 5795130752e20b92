/*
 * Runs the mission and level screens and the mission carousel. A mission press either moves on to
 * the level screen or tries to buy the mission; the level screen then reads selected_Mission,
 * works out what is open and stores the choice in selected_Level; "Next" leads to the car screen.
 * The screens share these choices through Game_Controller, so it must exist before they are
 * enabled. Missions and levels count from 1, while the lists count from 0.
 */
#include "game/menus/selection.h"

#include <algorithm>

#include "engine/store/prefs.h"
#include "engine/ui/canvas.h"
#include "game/core/game_controller.h"
#include "game/core/my_helper.h"
#include "game/menus/car_selection.h"
#include "game/menus/menu_common.h"
#include "game/menus/store_inventory.h"
#include "game/menus/top_bar.h"
#include "game/menus/ui_screens.h"

namespace game {

void Levels_Meta::describe(sc::RecordBuilder<Levels_Meta>& b) {
  b.field("ref_level", &Levels_Meta::ref_level).field("ref_lockImg", &Levels_Meta::ref_lockImg);
}

void Level_Reward_Texts::describe(sc::RecordBuilder<Level_Reward_Texts>& b) {
  b.field("Name", &Level_Reward_Texts::Name)
      .field("L_Gold_Reward", &Level_Reward_Texts::L_Gold_Reward)
      .field("L_Cash_Reward", &Level_Reward_Texts::L_Cash_Reward)
      .field("L_Reward_Description", &Level_Reward_Texts::L_Reward_Description);
}

void Missions_Meta::describe(sc::RecordBuilder<Missions_Meta>& b) {
  b.field("ref_mission", &Missions_Meta::ref_mission)
      .field("ref_lockImg", &Missions_Meta::ref_lockImg)
      .field("is_Available", &Missions_Meta::is_Available)
      .field("price", &Missions_Meta::price);
}

// ------------------------------------------------------------------ Level_SelectionUI

void Level_SelectionUI::on_enable() {
  // Each time the screen is enabled the choice falls back to level 1, and the mission is read
  // again because it may have changed since.
  Game_Controller* gc = Game_Controller::Instance();
  current_level_Cliked = 1;
  gc->selected_Level = 1;
  selectedMission = gc->selected_Mission;
  availableLevels = getAvailableLevels(selectedMission);
  unlockedLevels();
}

void Level_SelectionUI::start() {
  if (sc::Object* video = object()->find_child("Button_UnlockLevel")) {
    vedioLevelBtn = video->get_component<sc::Button>();
    video->set_active(MyHelper::GetLevel() <= 10);
  }
  menu_show(LoadingScreen, false);
  pre_level_Cliked = 1;
  current_level_Cliked = 1;
  changeSprite(1);
  Game_Controller* gc = Game_Controller::Instance();
  gc->ref_Level_SelectionUI = this;
  gc->totalLevels = static_cast<int>(ref_total_levels.size());
}

int Level_SelectionUI::getAvailableLevels(int mission) {
  // A mission with no saved count gets 11 available levels.
  return sc::prefs::get_int(mission_levels_key(mission), 11);
}

void Level_SelectionUI::unlockedLevels() {
  const int n = static_cast<int>(ref_total_levels.size());
  for (int i = 0; i < n; ++i) {
    const bool on = i < availableLevels;
    if (sc::Object* level = ref_total_levels[i].ref_level.get())
      if (auto* b = level->get_component<sc::Button>()) b->set_enabled(on);
    menu_show(ref_total_levels[i].ref_lockImg, !on);
  }
  // The locks then follow "NewLevel"; level 1 keeps what the count above gave it.
  const int L = MyHelper::GetLevel();
  // With GetLevel() at 3, entries 1 and 2 (levels 2 and 3) lose their lock and entry 3 (level 4)
  // onwards shows it. This overrides the lock images set above but not the buttons, which still
  // follow availableLevels.
  for (int i = n - 1; i >= 1; --i) menu_show(ref_total_levels[i].ref_lockImg, i >= L);
}

void Level_SelectionUI::set_sprite(int entry, const std::string& sprite) {
  if (entry < 0 || entry >= static_cast<int>(ref_total_levels.size())) return;
  if (sc::Object* level = ref_total_levels[entry].ref_level.get())
    if (auto* img = level->get_component<sc::Image>()) img->sprite = sprite;
}

void Level_SelectionUI::changeSprite(int levelno) {
  // A level above the player's progress is refused here even when its button is enabled, and the
  // earlier selection stays as it was.
  if (MyHelper::GetLevel() < levelno) return;
  const int n = std::min(availableLevels, static_cast<int>(ref_total_levels.size()));
  for (int i = 0; i < n; ++i) set_sprite(i, NormalSprite);
  pre_level_Cliked = current_level_Cliked;
  // The loop covers only the first n entries, so the previous choice is reset separately in case
  // it lies beyond them. The clicked sprite goes on last, so pressing the same level again leaves
  // it highlighted.
  set_sprite(pre_level_Cliked - 1, NormalSprite);
  current_level_Cliked = levelno;
  set_sprite(levelno - 1, ClickedSprite);
  Game_Controller::Instance()->selected_Level = levelno;
}

void Level_SelectionUI::ButtonClicked(int levelNO) { start_button_routine(*this, level_click(levelNO)); }

sc::Routine Level_SelectionUI::level_click(int levelNO) {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  changeSprite(levelNO);
}

void Level_SelectionUI::BasicButtonClick(std::string name) { start_button_routine(*this, basic_click(std::move(name))); }

sc::Routine Level_SelectionUI::basic_click(std::string name) {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  if (name != "Next") co_return;
  menu_interstitial();
  Game_Controller* gc = Game_Controller::Instance();
  gc->is_Hunt = false;  // the garage picks the car for a mission level
  if (UIScreens* ui = gc->ref_UIScreens.get()) ui->enter_garage();
  draw_car_screen(maincam, modelcam, ref_canvas);
  ActionHandler::setUIScreen(kCarScreen);
}

// ------------------------------------------------------------------ Mission_SelectionUI

void Mission_SelectionUI::awake() {
  // The cap keeps a saved count larger than the list from exceeding the missions that exist here.
  availableMissions =
      std::min(sc::prefs::get_int("UnlockedMissions", 1), static_cast<int>(ref_total_missions.size()));
}

void Mission_SelectionUI::on_enable() { menu_show(ref_popUP, false); }

void Mission_SelectionUI::start() {
  Game_Controller* gc = Game_Controller::Instance();
  gc->ref_Mission_SelectionUI = this;
  gc->totalMissions = static_cast<int>(ref_total_missions.size());
  for (int i = 0; i < static_cast<int>(ref_total_missions.size()); ++i) {
    Missions_Meta& m = ref_total_missions[i];
    m.is_Available = i < availableMissions;
    menu_show(m.ref_lockImg, !m.is_Available);
  }
}

void Mission_SelectionUI::ButtonClicked(int missionNO) { start_button_routine(*this, mission_click(missionNO)); }

sc::Routine Mission_SelectionUI::mission_click(int missionNO) {
  menu_click_sound();
  // Rejects a number outside 1 to the list size before it is used as missionNO - 1; the click has
  // already sounded by then.
  if (missionNO < 1 || missionNO > static_cast<int>(ref_total_missions.size())) co_return;
  co_await sc::wait_seconds(0.1f);
  Missions_Meta& m = ref_total_missions[missionNO - 1];
  Game_Controller* gc = Game_Controller::Instance();
  if (m.is_Available) {
    gc->selected_Mission = missionNO;
    if (UIScreens* ui = gc->ref_UIScreens.get()) ui->setScreen(kLevelScreen);
    co_return;
  }
  Store_Inventroy* store = gc->ref_Store_Inventory.get();
  // Without a store the purchase counts as failed, so the branch below can use the pointer
  // unchecked.
  const bool bought = store && store->isValidPurchase(m.price);
  if (bought) {
    m.is_Available = true;
    menu_show(m.ref_lockImg, false);
    store->Consume_Total_Gold(m.price);
    // Passes the unlock to the controller; is_Available above changes only this screen's own
    // entry. A purchase ends at the popup, and a further press opens the level screen.
    gc->unlockMissionNO(missionNO);
  }
  // These sentences are the game's own wording, the same in every language (not themed texts).
  if (sc::Label* h = ref_heading.get()) h->set_text(bought ? "Congratulation" : "Not enough Coins");
  if (sc::Label* t = ref_msg.get())
    t->set_text(bought ? "You have successfully unlocked the next Mission." : "Go to sotre and purchase some Coins.");
  menu_show(ref_popUP, true);
}

void Mission_SelectionUI::Disable_POPUP() {
  menu_click_sound();
  menu_show(ref_popUP, false);
}

// ------------------------------------------------------------------ change_Mission_Sprites

void change_Mission_Sprites::start() {
  btn_index = 0;
  // Shows the first sprite but hides no others, so the rest must already be hidden for one to be
  // seen at a time.
  if (!mission_Sprites.empty()) menu_show(mission_Sprites[0], true);
}

void change_Mission_Sprites::Next_button() {
  menu_click_sound();
  carousel_move(mission_Sprites, btn_index, true);
}

void change_Mission_Sprites::Back_button() {
  menu_click_sound();
  carousel_move(mission_Sprites, btn_index, false);
}

}  // namespace game
