#pragma once
// The game controller: the state of the running game, one reference to each manager of the loaded
// scene, and the rules by which finishing a level opens the next level and mission.
#include <string>

#include "engine/base/handle.h"
#include "game/core/singleton.h"

namespace game {

class UIController;
class Sound_Controller;
class Constants;
class UIScreens;
class Mission_SelectionUI;
class Level_SelectionUI;
class Store_Inventroy;
class Store_ScreenUI;
class MainMenuUI;
class TopBarUI;
class UI_helpingHand;
class UI_Theme;
class Language_Handler;
class Car_Selection_Handler;
class Scene_Organiser;
class Player_Handler;
class GamePlayCanvasPanel;

// Lives on the hidden root "-SingletonManager" from its first use to the end of the game.
class Game_Controller : public Singleton<Game_Controller> {
 public:
  // Reference fields are handles: they keep naming a manager after its scene unloads (until the
  // next scene's manager overwrites them), and readers test `alive()` before use.
  sc::Ref<UIController> ref_UIController;
  sc::Ref<Sound_Controller> ref_soundController;
  sc::Ref<Constants> ref_Constants;
  sc::Ref<UIScreens> ref_UIScreens;
  sc::Ref<Mission_SelectionUI> ref_Mission_SelectionUI;
  sc::Ref<Level_SelectionUI> ref_Level_SelectionUI;
  sc::Ref<Store_Inventroy> ref_Store_Inventory;
  sc::Ref<Store_ScreenUI> ref_Store_ScreenUI;
  sc::Ref<MainMenuUI> ref_MainMenuUI;
  sc::Ref<TopBarUI> ref_TopBarUI;
  sc::Ref<UI_helpingHand> ref_UIHelpingHand;
  int totalMissions = 0;
  int totalLevels = 0;
  int selected_Mission = 1;
  int selected_Level = 1;
  sc::Ref<UI_Theme> ref_UI_Theme_Meta;
  sc::Ref<Language_Handler> ref_Language_Handler;
  sc::Ref<Car_Selection_Handler> ref_Car_Selection_Handler;
  int player_selected_Car = 0;
  sc::Ref<Scene_Organiser> ref_Scene_Organiser;
  sc::Ref<Player_Handler> ref_Player_Handler;
  int total_Guns = 5;
  int default_gun = 1;
  int active_Car_no = 0;
  int active_weapon_no = 0;
  // The menus lead to a hunt level (the picked animal's, as selected_Level) rather than a
  // mission's: set by the animal picker's Next, cleared by level selection and the main menu.
  bool is_Hunt = false;
  // A replay file to watch: the level scene loaded next shows it in its replay viewer instead of
  // starting a run (set by the menus' replay list, cleared by the viewer).
  std::string replay_to_watch;
  // The menus open on the level screen's replay list (coming back from watching one).
  bool back_to_replays = false;
  sc::Ref<GamePlayCanvasPanel> ref_GamePlayCanvas;

  // Saved "UnlockedMissions", 1 when absent.
  int getAailableMissions() const;
  // The mission count of the mission screen.
  int getTotalMissions() const { return totalMissions; }
  // The open levels of the selected mission, never more than totalLevels.
  int getAvailableLevels() const;
  // The level count of the level screen.
  int getTotalLevels() const { return totalLevels; }
  // Opens one more mission, never more than the mission list holds.
  void unlockNextMission();
  // Saves the open mission count as given (a bought mission), even when lower.
  void unlockMissionNO(int index);
  // Advances the saved progress after the selected level was completed.
  void unlockNextLevel();
};

// The saved per-mission level count key: "Mission" + number + "Levels".
std::string mission_levels_key(int mission);

void register_game_controller();

}  // namespace game
