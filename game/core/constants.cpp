/*
 * Holds the sound, music and steering settings, with the saved store as the only copy, so a getter
 * returns the latest value. awake() publishes the component in Game_Controller, where
 * Sound_Controller looks for it before it plays anything under a switch. The sound and music
 * setters save first and call Sound_Controller afterwards, because its methods read the switch
 * back from here.
 */
#include "game/core/constants.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/store/prefs.h"
#include "game/audio/sound_controller.h"
#include "game/core/accessibility.h"
#include "game/core/bindings.h"
#include "game/core/game_controller.h"

namespace game {

void Constants::awake() {
  // A later copy stops here, so it neither replaces the live component nor applies the settings
  // again.
  if (_instance.alive()) {
    sc::world().destroy(object());
    return;
  }
  _instance = this;
  Game_Controller::Instance()->ref_Constants = this;
  sc::world().dont_destroy_on_load(object());
  // The saved text size, reduced motion and bindings hold from the first screen on.
  apply_accessibility();
  apply_bindings();
}

void Constants::_Set_Sensitivity_Bar(float value) { sc::prefs::set_float("Rotation_Sensitivity", value); }

float Constants::_Get_Sensitivity_Bar() { return sc::prefs::get_float("Rotation_Sensitivity", 0.5f); }

void Constants::_Set_Sound_Status(int soundValue) {
  // The switch is inverted: 0 means on and 1 means off, so a value of 3 is saved as 1, off.
  sc::prefs::set_int("SoundValue", std::min(soundValue, 1));
  if (Sound_Controller* sound = Game_Controller::Instance()->ref_soundController.get()) sound->_BtnSound();
}

bool Constants::_Get_Sound_Status() { return sc::prefs::get_int("SoundValue", 0) == 0; }

void Constants::_Set_Music_Status(int musicValue) {
  int saved = std::min(musicValue, 1);
  sc::prefs::set_int("MusicValue", saved);
  Sound_Controller* sound = Game_Controller::Instance()->ref_soundController.get();
  if (!sound) return;
  if (saved != 0) {
    if (sc::AudioSource* bg = sound->ref_AudioSourceBG.get()) bg->stop();
  } else {
    // Play_backGroundMusic() tests the saved switch itself, so it would stay silent if the value
    // were not saved above.
    sound->Play_backGroundMusic();
  }
}

bool Constants::_Get_Music_Status() { return sc::prefs::get_int("MusicValue", 0) == 0; }

void register_constants() {
  sc::register_component<Constants>("Constants", [](sc::TypeBuilder<Constants>& b) {
    b.method("_Set_Sensitivity_Bar", &Constants::_Set_Sensitivity_Bar)
        .method("_Set_Sound_Status", &Constants::_Set_Sound_Status)
        .method("_Set_Music_Status", &Constants::_Set_Music_Status);
  });
}

}  // namespace game
