#pragma once
// The first scene's script: makes the host bridge, plays the splash sound and moves on to the
// main menu on the next frame.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"

namespace game {

class Splash_settings : public sc::Component {
 public:
  std::string ref_audio;                 // the splash sound's clip
  sc::Ref<sc::Image> ref_inmg;           // the splash picture, shown by the scene
  sc::Ref<sc::AudioSource> ref_source;   // plays the splash sound

  void start() override;
  // Replaces the splash scene with "Main_Menu".
  void loadMainMenu();
};

void register_splash_settings();

}  // namespace game
