#pragma once
// The one controller of a level scene: places the chosen car, keeps the level's cash, raises the
// completed and failed dialogs (one advert and a stopped clock per scene load) and runs the dialog
// buttons.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/graphics.h"
#include "game/level/level_meta.h"
#include "game/locale/text_keys.h"

namespace game {

// Why a level failed, for the failed dialog.
enum class FailReason { kUnknown, kOutOfFuel, kTimeUp, kFellOff, kWrecked, kBlast };
// The text key of a reason ("key_fail_fuel" ...); empty for kUnknown.
const char* fail_reason_key(FailReason reason);

class Scene_Organiser : public sc::Component, public Text_Key_User {
 public:
  // The failed dialog's reasons.
  void used_text_keys(std::vector<std::string>& out) const override;
  sc::Ref<Mission_Organiser> ref_mission_organiser;
  sc::Ref<Level_Meta> ref_selected_level_Meta;
  std::vector<sc::Ref<sc::Object>> ref_selected_player;  // one car object per car number
  std::vector<sc::Ref<sc::Object>> ref_passengers_types;
  int passenger_index = 0;
  int passenger_Drope_index = 0;
  int total_Passengers = 0;
  // Explosion prefab name (scene field "barell_effect"), spawned by the cars at obstacles.
  std::string barell_effect;
  sc::Ref<sc::Label> ref_Cash_text;
  sc::Ref<sc::Label> ref_Anim_Cash;
  int cash = 0;
  int add_cash = 0;
  float Passenger_value = 0;
  // Filled from active_Car_no, the car that is placed and driven (see awake).
  int selected_Car = 0;
  sc::Ref<Scene_Organiser> _instance;
  sc::Ref<sc::Object> Game_Paused;
  sc::Ref<sc::Object> Game_Completed;
  sc::Ref<sc::Object> Game_Failed;
  sc::Ref<sc::Object> loading_Screen;
  bool is_game_Paused = false;
  bool is_game_completed = false;
  bool is_game_failed = false;
  bool is_AD = false;

  void awake() override;
  void start() override;
  void update() override;

  // Bonus seconds for the drive timer of the level being played.
  void add_time(float ti);
  // Passenger reward: its own counter, the floating label and the saved gold.
  void add_Cash(int newcash);
  // Coin, obstacle and parking reward: the level's cash and the saved gold.
  void add_Cashh(int newcash);
  // Hides the floating cash label and stops its animator.
  void Call_Cash_Anim();
  // Completes the level: clock stopped, completed dialog, saved progress advanced.
  void gameovercalled();
  // The dialog buttons by name (see the table in the .cpp).
  void Game_Dialouge(std::string button_Name);
  // Clears the dialog flags and hides the three dialogs.
  void DeActiveDialouge();
  // Reloads the scene on the next level.
  void nextforgamecomplete();
  // Next index into ref_passengers_types: 1, 2, ..., n-1, 0, 1, ...
  int Get_Passenger_Index();

  // The car object at `index`, or null.
  sc::Object* car(int index) const;

  // Fails the level (sets is_game_failed) and keeps the first reason given, which the failed
  // dialog shows. Setting is_game_failed directly fails it without a reason.
  void fail(FailReason reason);
  FailReason fail_reason() const { return fail_reason_; }
  // The player has left the level (Home, Restart, next level): nothing raises a dialog or stops
  // time any more, so the way out keeps time running whatever fires in its last frame.
  bool leaving() const { return leaving_; }
  // The scene was loaded to watch a replay: no car is placed or started, and no dialog comes.
  bool watching() const { return watching_; }

 private:
  // Raises selected_Level for a next-level button, unless this scene's completion already did.
  void step_to_next_level();
  void request_advert();
  void show(const sc::Ref<sc::Object>& o, bool on);
  // Set by gameovercalled: the saved progress and selected_Level already moved on.
  bool completion_raised_level_ = false;
  // Escape (the back key) or a gamepad's start button: pause, or resume from the pause dialog.
  void pause_key();
  void show_fail_reason();
  void leave();
  FailReason fail_reason_ = FailReason::kUnknown;
  bool leaving_ = false;
  bool watching_ = false;
};

void register_scene_organiser();

}  // namespace game
