#pragma once
// The generic in-level interface: the gameplay canvas (pause, resume, home, restart and the
// complete and failed panels with their timing), the panels themselves, a base for panels whose
// buttons only click, the steering-mode switch the vehicle controller reads, and an empty
// gameplay singleton.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/core/singleton.h"
#include "game/level/gp_buttons_handler.h"

namespace game {

class GamePlayCanvasPanel : public sc::Component {
 public:
  sc::Ref<sc::Object> ref_LoadingScreen;
  // 0 pause, 1 level complete, 2 level failed.
  std::vector<sc::Ref<sc::Object>> ref_gameStatusPanel;

  void awake() override;
  void start() override;

  // Click, 0.1 s of game time, then the action of the name.
  void ButtonClicked(std::string name);
  // Jingle after 2 s, complete panel after 7 s.
  void GameCompleted();
  // Failed panel after 0.24 s.
  void GameFailed();
  void GameCompleteVoiceOver();
  void GameComplete();
  void GameFail();
  // Time runs again at once (for buttons that must act during a pause).
  void ResetTime();
  void StartGame() {}

 private:
  sc::Routine button_routine(std::string name);
  void show_panel(size_t i, bool on);
};

class GameCompletePanel : public sc::Component {
 public:
  int reward = 0;

  void on_enable() override;
  void start() override;
  void setValues() {}
  void AchievementChecker() {}
  void scoreAcheivements() {}
  void levelAcheivements() {}
};

class BaseUI : public sc::Component {
 public:
  // Click, 0.1 s, then nothing: "Resume", "Home", "Restart" and "Next" have no action here.
  void ButtonClicked(std::string name);

 private:
  sc::Routine base_routine(std::string name);
};

class PausePanel : public BaseUI {};
class GameOverPanel : public BaseUI {};

class LevelFailedPanel : public sc::Component {
 public:
  void start() override;
};

// Nothing uses it; kept as the design's second singleton.
class GamePlay_Handler : public Singleton<GamePlay_Handler> {};

void register_gameplay_panels();

}  // namespace game
