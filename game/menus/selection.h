#pragma once
// Level and mission selection and a small picture carousel.
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace game {

// One level of the level screen: its button object and the lock drawn over it.
struct Levels_Meta {
  sc::Ref<sc::Object> ref_level;
  sc::Ref<sc::Object> ref_lockImg;
  static void describe(sc::RecordBuilder<Levels_Meta>& b);
};

// Reward texts of a level (shown nowhere yet).
struct Level_Reward_Texts {
  std::string Name, L_Gold_Reward, L_Cash_Reward, L_Reward_Description;
  static void describe(sc::RecordBuilder<Level_Reward_Texts>& b);
};

class Level_SelectionUI : public sc::Component {
 public:
  std::string NormalSprite;
  std::string ClickedSprite;
  sc::Ref<sc::Object> LoadingScreen;
  sc::Ref<sc::Object> maincam;
  sc::Ref<sc::Object> modelcam;
  sc::Ref<sc::Object> ref_canvas;
  std::vector<Levels_Meta> ref_total_levels;
  std::vector<Level_Reward_Texts> Rewarded_Texts;
  int availableLevels = 0;
  int selectedMission = 0;
  int LevelClicked = 0;
  int pre_level_Cliked = 0;
  int current_level_Cliked = 0;
  sc::Ref<sc::Label> Level_Gold_Reward;
  sc::Ref<sc::Label> Level_Cash_Reward;
  sc::Ref<sc::Label> Level_Reward_Description;
  sc::Ref<sc::Button> vedioLevelBtn;

  // Each showing: level 1 chosen, the mission's counts read and the locks redrawn.
  void on_enable() override;
  void start() override;

  // A level button (levels from 1).
  void ButtonClicked(int levelNO);
  // Another button: only "Next" (to the garage) does more than click.
  void BasicButtonClick(std::string name);
  // Highlights an open level and chooses it; a level above "NewLevel" is refused.
  void changeSprite(int levelno);
  // Buttons follow the mission's level count, lock images follow "NewLevel".
  void unlockedLevels();
  // Saved "Mission" + n + "Levels", 11 when absent.
  int getAvailableLevels(int selectedMission);
  void showInterstitail() {}

 private:
  sc::Routine level_click(int levelNO);
  sc::Routine basic_click(std::string name);
  void set_sprite(int entry, const std::string& sprite);
};

// One mission of the mission screen.
struct Missions_Meta {
  sc::Ref<sc::Object> ref_mission;
  sc::Ref<sc::Object> ref_lockImg;
  bool is_Available = false;
  int price = 0;
  static void describe(sc::RecordBuilder<Missions_Meta>& b);
};

class Mission_SelectionUI : public sc::Component {
 public:
  int availableMissions = 0;
  sc::Ref<sc::Object> ref_popUP;
  sc::Ref<sc::Label> ref_heading;
  sc::Ref<sc::Label> ref_msg;
  std::vector<Missions_Meta> ref_total_missions;

  void awake() override;
  void on_enable() override;
  void start() override;

  // A mission button (missions from 1): an open one shows its levels, a locked one is offered
  // for its price.
  void ButtonClicked(int missionNO);
  // The popup's close button.
  void Disable_POPUP();

 private:
  sc::Routine mission_click(int missionNO);
};

// Steps through a row of pictures, wrapping at both ends.
class change_Mission_Sprites : public sc::Component {
 public:
  std::vector<sc::Ref<sc::Object>> mission_Sprites;
  int btn_index = 0;

  void start() override;
  void Next_button();
  void Back_button();
};

}  // namespace game
