/*
 * Plays the game's sounds through one AudioSource, with the saved switches deciding what is heard.
 * Short effects go through effect() or rotate(), which test sound_on() and hand the clip to
 * ref_play_one_shot(); the menu music goes through Play_backGroundMusic(), which tests the music
 * switch instead. awake() has to run first, as it looks up the source and puts the controller into
 * Game_Controller, where Constants and MenuMusicStarter find it. The switches are read again at
 * each call, so a change holds from the next sound on.
 */
#include "game/audio/sound_controller.h"

#include "engine/core/world.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"

namespace game {

void Sound_Controller::awake() {
  ref_AudioSourceBG = object()->get_component<sc::AudioSource>();
  ref_audio = ref_AudioSourceBG;
  // A second copy leaves before it can overwrite _instance or the reference in Game_Controller, so
  // callers keep the first one with its list positions.
  if (_instance.alive()) {
    sc::world().destroy(object());
    return;
  }
  _instance = this;
  Game_Controller::Instance()->ref_soundController = this;
  sc::world().dont_destroy_on_load(object());
}

// False while no Constants is known, so effects stay silent until its awake() has run.
bool Sound_Controller::sound_on() const {
  Constants* c = Game_Controller::Instance()->ref_Constants.get();
  return c && c->_Get_Sound_Status();
}

void Sound_Controller::effect(const std::string& clip) {
  if (!sound_on()) return;
  ref_play_one_shot(clip);
}

// The index is the caller's own member, so each list keeps its place. With three clips it goes 0,
// 1, 2 and back to 0; with sound off it stays put, and the next clip heard is the one that was
// due. The empty test must come before the modulo, which cannot divide by zero.
void Sound_Controller::rotate(const std::vector<std::string>& list, int& index) {
  if (!sound_on() || list.empty()) return;
  // The modulo keeps an index past the end inside the list: 4 in a list of three plays entry 1,
  // and the step below then returns to 0.
  ref_play_one_shot(list[static_cast<size_t>(index) % list.size()]);
  if (++index >= static_cast<int>(list.size())) index = 0;
}

void Sound_Controller::ref_play_one_shot(std::string clip) {
  sc::AudioSource* src = ref_audio.get();
  if (!src || clip.empty()) return;
  src->play_one_shot(clip, 1.f);
}

void Sound_Controller::_BtnSound() { effect(ButtonSound); }

void Sound_Controller::Play_backGroundMusic() {
  Constants* c = Game_Controller::Instance()->ref_Constants.get();
  sc::AudioSource* bg = ref_AudioSourceBG.get();
  if (!c || !bg || !c->_Get_Music_Status()) return;
  bg->play();  // from the beginning, also when it already plays
}

void Sound_Controller::stop_Music() {
  if (sc::AudioSource* bg = ref_AudioSourceBG.get()) bg->stop();
}

void Sound_Controller::play_whistle_fishes() { rotate(ref_whistles, whistle_Index); }
void Sound_Controller::playVoiceOvers() { rotate(VoiceOvers, voiceIndex); }
void Sound_Controller::playDeathVoice() { rotate(DeathVoiceOvers, death_voiceIndex); }
void Sound_Controller::cage_HITSound() { effect(cage_hit); }
void Sound_Controller::playGameComplete() { effect(gameComplete); }
void Sound_Controller::playGameFailed() { effect(gameFailed); }
void Sound_Controller::playMM_Sound() { effect(MMsound); }
void Sound_Controller::ref_bomb_Planted() { effect(ref_bombPlanted); }
void Sound_Controller::ref_bomb_Difused() { effect(ref_bombDefused); }
void Sound_Controller::ref_terrorist_Wins() { effect(ref_terrorsitWin); }
void Sound_Controller::BarrelBlast() { effect(barrelsound); }
void Sound_Controller::CoinPickedSound() { effect(CoinSound); }

void Sound_Controller::playGame_play() {
  sc::AudioSource* bg = ref_AudioSourceBG.get();
  if (!bg) return;
  // The stop comes before the switch test, so the music ends even when sound is off or no tune is
  // set. The tune obeys the sound switch, not the music switch.
  bg->stop();
  if (!sound_on() || game_play.empty()) return;
  // The tune is started once over the source, which is then left looping.
  bg->play_one_shot(game_play, 1.f);
  bg->loop = true;
}

// Does nothing when no controller is known; the music switch is tested inside
// Play_backGroundMusic().
void MenuMusicStarter::start() {
  if (Sound_Controller* s = Game_Controller::Instance()->ref_soundController.get()) s->Play_backGroundMusic();
}

void register_sound_controller() {
  using S = Sound_Controller;
  // The two source handles and the list indices are not registered: awake() fills the handles, and
  // the indices start at 0.
  sc::register_component<S>("Sound_Controller", [](sc::TypeBuilder<S>& b) {
    b.field("ButtonSound", &S::ButtonSound)
        .field("cage_hit", &S::cage_hit)
        .field("ref_bombPlanted", &S::ref_bombPlanted)
        .field("ref_bombDefused", &S::ref_bombDefused)
        .field("ref_terrorsitWin", &S::ref_terrorsitWin)
        .field("VoiceOvers", &S::VoiceOvers)
        .field("DeathVoiceOvers", &S::DeathVoiceOvers)
        .field("gameComplete", &S::gameComplete)
        .field("gameFailed", &S::gameFailed)
        .field("game_play", &S::game_play)
        .field("CoinSound", &S::CoinSound)
        .field("barrelsound", &S::barrelsound)
        .field("MMsound", &S::MMsound)
        .field("ref_whistles", &S::ref_whistles)
        .method("_BtnSound", &S::_BtnSound)
        .method("Play_backGroundMusic", &S::Play_backGroundMusic)
        .method("stop_Music", &S::stop_Music)
        .method("play_whistle_fishes", &S::play_whistle_fishes)
        .method("playVoiceOvers", &S::playVoiceOvers)
        .method("playDeathVoice", &S::playDeathVoice)
        .method("cage_HITSound", &S::cage_HITSound)
        .method("playGameComplete", &S::playGameComplete)
        .method("playGameFailed", &S::playGameFailed)
        .method("playMM_Sound", &S::playMM_Sound)
        .method("ref_bomb_Planted", &S::ref_bomb_Planted)
        .method("ref_bomb_Difused", &S::ref_bomb_Difused)
        .method("ref_terrorist_Wins", &S::ref_terrorist_Wins)
        .method("ref_play_one_shot", &S::ref_play_one_shot)
        .method("playGame_play", &S::playGame_play)
        .method("BarrelBlast", &S::BarrelBlast)
        .method("CoinPickedSound", &S::CoinPickedSound);
  });
  sc::register_component<MenuMusicStarter>("MenuMusicStarter");
}

}  // namespace game
