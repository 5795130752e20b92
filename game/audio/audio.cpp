/*
 * Passes the audio folder's registration on to register_sound_controller(), which registers both
 * components.
 */
#include "game/audio/audio.h"

#include "game/audio/sound_controller.h"

namespace game {
void register_audio() { register_sound_controller(); }
}  // namespace game
