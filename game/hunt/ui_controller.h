#pragma once
// The combat display of a hunt level: the clock that fails the level when it runs out, the health
// bar that changes colour and fails the level when empty, medikits, the ammunition counter, the
// fire, jump, zoom and weapon-change controls, the pause, complete and failed panels with their
// timing; and the progress ring of a bomb being defused.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"

namespace game {

class UIController : public sc::Component {
 public:
  enum GameStatus { None = 0, Running = 1, Complete = 2 };

  sc::Ref<sc::Object> ChangeModeButton;
  float oxygen_Value = 0;  // seconds left
  sc::Ref<sc::Label> Remaining_Time;
  sc::Ref<sc::Image> ref_crossHair;
  sc::Ref<sc::AudioSource> ref_oxygenSoud;
  sc::Ref<sc::Object> ref_skip;
  sc::Ref<sc::Object> ref_LoadingScreen;
  // 0 pause, 1 complete, 2 failed.
  std::vector<sc::Ref<sc::Object>> ref_gameStatusPanel;
  std::vector<sc::Ref<sc::Object>> ref_objs_To_Hide;
  bool can_Jump = false;
  sc::Ref<sc::Object> ref_painObj;
  sc::Ref<sc::Label> ref_ammos_Info;
  sc::Ref<sc::Image> ref_HealthBar;  // its fill is the health
  sc::Ref<sc::Image> ref_OxygenBar;
  sc::Ref<sc::Label> ref_availble_HealthTEXT;
  bool canFire = false;
  float fireRate = 0;  // game time of the last fire tick
  int weaponIndex = 0;
  std::vector<sc::Ref<sc::Object>> ref_basicUI;
  sc::Ref<sc::Object> ref_damgaeFader;
  bool can_Click = true;
  bool can_call_Status = true;
  GameStatus ref_gameStatus = None;

  // The health bar's colours.
  static constexpr sc::Color kGreen{0, 1, 0, 1};
  static constexpr sc::Color kYellow{1, 1, 0, 1};
  static constexpr sc::Color kRed{1, 0, 0, 1};
  // A colour of the bar as it is drawn: itself, or its place in the colour-blind-safe palette.
  static sc::Color shown_color(const sc::Color& c);

  void awake() override;
  void start() override;
  void update() override;

  // Shows the saved medikit count.
  void update_Health();
  // Takes `damge` percent of full health off the bar.
  void damage_HealthBAR(float damge);
  void reset_HealthBAR();
  // Uses a medikit: full health, and 15 s more on the clock a second later.
  void consume_Health();
  void AddingTimeEffect();
  // "12/60": the bullets left in the magazine and the ammunition besides.
  void set_Ammos_Status(int bullet_Left, int total_Ammos);
  void firePressed();
  void fireReleased();
  void FireG();
  void weaponChange();
  void VisibleChangeModeButton();
  void zoom();
  void jump();
  void jump_back();
  void reset_jumpTime();
  // Reloads the current scene by its build index.
  void restrat();
  void set_UIStatus(bool UI_Status);
  void disableObjectsForGameFail_VIDEO();
  // The first of completion and failure wins; the other is ignored.
  void GameCompleted();
  void GameFailed();
  void GameComplete();
  void GameFail();
  void GameCompleteVoiceOver();
  void play_whistle();
  // Time runs again at once (for buttons on the panels, which are shown while it stands still).
  void ResetTime();
  // Click, 0.1 s of game time, then the action of the name.
  void ButtonClicked(std::string name);

  // The health, the bar's fill (0 to 1).
  float health() const;

 private:
  sc::Routine button_routine(std::string name);
  void show_panel(size_t i, bool on);
  bool panel_shown(size_t i) const;
  void color_bar(const sc::Color& c);
};

class UI_helpingHand : public sc::Component {
 public:
  float loading_value = 0;  // fill added each frame while shown
  sc::Ref<sc::Image> helpingHand;
  sc::Ref<sc::Image> helping_Loader;  // the ring; its parent is the whole display
  sc::Ref<sc::Label> ref_healing;
  bool isFinished = false;

  void start() override;
  void update() override;
  void show_helpingLoader();
  void reset_helpingLoader();

  // The percentage a fill shows: 50 for 0.5 (halves round to even).
  static int progress_percent(float fill);
  // The display (the ring's parent), or null.
  sc::Object* display() const;

 private:
};

void register_ui_controller();

}  // namespace game
