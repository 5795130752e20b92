/*
 * Runs the in-level panels and the steering-mode switch. A press on the gameplay canvas plays the
 * click and starts a routine which, after a short wait, changes the time scale, shows a panel or
 * reloads the scene. The end of a level comes in through GameCompleted or GameFailed, which
 * schedule their panel with a delay; the complete and failed panels freeze time when they start.
 * The sound controller and the canvas are shared through the Game_Controller singleton, which must
 * exist before these components wake.
 */
#include "game/level/gameplay_panels.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/audio/sound_controller.h"
#include "game/core/game_controller.h"

namespace game {

namespace {
// Looked up afresh on each call and null while no sound controller is set, so callers test it and
// carry on silently.
Sound_Controller* sounds() { return Game_Controller::Instance()->ref_soundController.get(); }
}  // namespace

void GamePlayCanvasPanel::awake() {
  if (Sound_Controller* s = sounds())
    if (sc::AudioSource* bg = s->ref_AudioSourceBG.get()) bg->stop();
}

void GamePlayCanvasPanel::start() { Game_Controller::Instance()->ref_GamePlayCanvas = this; }

// An index past the list or an empty entry is ignored: with two panels set, index 2 changes
// nothing.
void GamePlayCanvasPanel::show_panel(size_t i, bool on) {
  if (i < ref_gameStatusPanel.size())
    if (sc::Object* p = ref_gameStatusPanel[i].get()) p->set_active(on);
}

void GamePlayCanvasPanel::ButtonClicked(std::string name) { start_routine(button_routine(std::move(name))); }

// The name is taken by value so the coroutine owns its copy across the wait; a reference could
// dangle by then. The wait counts game time, so at scale 0 a press gets past it only once
// something such as ResetTime raises the scale. A name that matches no branch only clicks.
sc::Routine GamePlayCanvasPanel::button_routine(std::string name) {
  if (Sound_Controller* s = sounds()) s->_BtnSound();
  co_await sc::wait_seconds(0.1f);
  if (name == "Pause") {
    sc::time::set_scale(0);
    show_panel(0, true);
  } else if (name == "Resume") {
    sc::time::set_scale(1);
    show_panel(0, false);
  } else if (name == "Home") {
    if (sc::Object* l = ref_LoadingScreen.get()) l->set_active(true);
  } else if (name == "Restart") {
    sc::world().load_scene(sc::world().active_scene_name());
  }
}

// Both delays count from this call, so the panel follows the voice-over by 5 s.
void GamePlayCanvasPanel::GameCompleted() {
  invoke([this] { GameCompleteVoiceOver(); }, 2.f, "GameCompleteVoiceOver");
  invoke([this] { GameComplete(); }, 7.f, "GameComplete");
}

void GamePlayCanvasPanel::GameFailed() { invoke([this] { GameFail(); }, 0.24f, "GameFail"); }

void GamePlayCanvasPanel::GameCompleteVoiceOver() {
  if (Sound_Controller* s = sounds()) s->playGameComplete();
}

void GamePlayCanvasPanel::GameComplete() { show_panel(1, true); }
void GamePlayCanvasPanel::GameFail() { show_panel(2, true); }
void GamePlayCanvasPanel::ResetTime() { sc::time::set_scale(1); }

void GameCompletePanel::on_enable() { Game_Controller::Instance()->unlockNextLevel(); }
void GameCompletePanel::start() { sc::time::set_scale(0); }

void LevelFailedPanel::start() { sc::time::set_scale(0); }

void GPButtonsHandler::start() { ChangeDriveMode(); }

// DriveMode holds the next choice, not the current one: from 2, a call turns the wheel on and
// stores 3, the next picks tilt and stores 1, the next clears both flags and stores 2. Another
// value leaves the flags as they were, and being static they outlast the scene.
void GPButtonsHandler::ChangeDriveMode() {
  switch (DriveMode) {
    case 2: isSteering = true; istilt = false; DriveMode = 3; break;
    case 3: isSteering = false; istilt = true; DriveMode = 1; break;
    case 1: isSteering = false; istilt = false; DriveMode = 2; break;
    default: break;
  }
}

void GPButtonsHandler::RestartButton() { sc::world().load_scene(0); }

void BaseUI::ButtonClicked(std::string name) { start_routine(base_routine(std::move(name))); }

// The co_await is what makes this a coroutine, so it has to stay even though nothing follows it.
sc::Routine BaseUI::base_routine(std::string) {
  if (Sound_Controller* s = sounds()) s->_BtnSound();
  co_await sc::wait_seconds(0.1f);
}

void register_gameplay_panels() {
  sc::register_component<GamePlayCanvasPanel>("GamePlayCanvasPanel", [](sc::TypeBuilder<GamePlayCanvasPanel>& b) {
    using G = GamePlayCanvasPanel;
    b.field("ref_LoadingScreen", &G::ref_LoadingScreen)
        .field("ref_gameStatusPanel", &G::ref_gameStatusPanel)
        .method("ButtonClicked", &G::ButtonClicked)
        .method("GameCompleted", &G::GameCompleted)
        .method("GameFailed", &G::GameFailed)
        .method("GameCompleteVoiceOver", &G::GameCompleteVoiceOver)
        .method("GameComplete", &G::GameComplete)
        .method("GameFail", &G::GameFail)
        .method("ResetTime", &G::ResetTime)
        .method("StartGame", &G::StartGame);
  });
  sc::register_component<GameCompletePanel>("GameCompletePanel", [](sc::TypeBuilder<GameCompletePanel>& b) {
    b.field("reward", &GameCompletePanel::reward);
  });
  sc::register_component<GPButtonsHandler>("GPButtonsHandler", [](sc::TypeBuilder<GPButtonsHandler>& b) {
    b.field("DriveMode", &GPButtonsHandler::DriveMode)
        .method("ChangeDriveMode", &GPButtonsHandler::ChangeDriveMode)
        .method("RestartButton", &GPButtonsHandler::RestartButton);
  });
  sc::register_component<BaseUI>("BaseUI", [](sc::TypeBuilder<BaseUI>& b) {
    b.method("ButtonClicked", &BaseUI::ButtonClicked);
  });
  sc::register_component<PausePanel>("PausePanel", [](sc::TypeBuilder<PausePanel>& b) {
    b.method("ButtonClicked", &PausePanel::ButtonClicked);
  });
  sc::register_component<GameOverPanel>("GameOverPanel", [](sc::TypeBuilder<GameOverPanel>& b) {
    b.method("ButtonClicked", &GameOverPanel::ButtonClicked);
  });
  sc::register_component<LevelFailedPanel>("LevelFailedPanel");
  sc::register_component<GamePlay_Handler>("GamePlay_Handler");
}

}  // namespace game
