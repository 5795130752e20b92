#pragma once
// The game's one audio component: button clicks, event sounds, rotating voice lists and the menu
// music, each played only under the saved switches of Constants. It survives every scene load;
// a second copy that comes with a scene removes itself.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"

namespace game {

class Sound_Controller : public sc::Component {
 public:
  // Music and effects share the source on this object, so an effect mixes over the music.
  sc::Ref<sc::AudioSource> ref_AudioSourceBG;
  std::string ButtonSound;
  std::string cage_hit;
  std::string ref_bombPlanted;
  std::string ref_bombDefused;
  std::string ref_terrorsitWin;
  std::vector<std::string> VoiceOvers;
  std::vector<std::string> DeathVoiceOvers;
  std::string gameComplete;
  std::string gameFailed;
  std::string game_play;
  std::string CoinSound;
  std::string barrelsound;
  std::string MMsound;
  std::vector<std::string> ref_whistles;
  sc::Ref<sc::AudioSource> ref_audio;
  // The live controller (a handle: it dies with its world).
  static inline sc::Ref<Sound_Controller> _instance;
  int whistle_Index = 0;
  int voiceIndex = 0;
  int death_voiceIndex = 0;

  void awake() override;

  void _BtnSound();
  // Restarts the source's own clip from its beginning when music is on.
  void Play_backGroundMusic();
  void stop_Music();
  void play_whistle_fishes();
  void playVoiceOvers();
  void playDeathVoice();
  void cage_HITSound();
  void playGameComplete();
  void playGameFailed();
  void playMM_Sound();
  void ref_bomb_Planted();
  void ref_bomb_Difused();
  void ref_terrorist_Wins();
  // Plays the clip once whatever the switches say.
  void ref_play_one_shot(std::string ref_audio_clip);
  // Stops the music source, then (sound on) starts the gameplay tune on it and sets it looping.
  void playGame_play();
  void BarrelBlast();
  void CoinPickedSound();

  // Sound on: a settings component is known and says so.
  bool sound_on() const;

 private:
  void effect(const std::string& clip);
  void rotate(const std::vector<std::string>& list, int& index);
};

// Stands in for the main menu until the menus exist: starts the menu music when the menu starts.
class MenuMusicStarter : public sc::Component {
 public:
  void start() override;
};

void register_sound_controller();

}  // namespace game
