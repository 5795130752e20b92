/*
 * Sets up the kept ADSS object, starts the splash sound when both source and clip are given, and
 * schedules the move to the main menu.
 */
#include "game/core/splash_settings.h"

#include "engine/core/world.h"
#include "game/core/my_helper.h"
#include "game/host/adss.h"

namespace game {

void Splash_settings::start() {
  // Create marks the object to survive scene loads, so it is still there once Main_Menu replaces
  // this scene.
  MyHelper::Create<ADSS>();
  if (sc::AudioSource* src = ref_source.get(); src && !ref_audio.empty()) src->play_one_shot(ref_audio, 1.f);
  invoke([this] { loadMainMenu(); }, 0.f, "loadMainMenu");
}

void Splash_settings::loadMainMenu() { sc::world().load_scene("Main_Menu"); }

void register_splash_settings() {
  sc::register_component<Splash_settings>("Splash_settings", [](sc::TypeBuilder<Splash_settings>& b) {
    b.field("ref_audio", &Splash_settings::ref_audio)
        .field("ref_inmg", &Splash_settings::ref_inmg)
        .field("ref_source", &Splash_settings::ref_source)
        .method("loadMainMenu", &Splash_settings::loadMainMenu);
  });
}

}  // namespace game
