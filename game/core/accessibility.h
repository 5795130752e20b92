#pragma once
// The player's settings beyond sound and steering, all saved, all off (or normal) on a first
// start except the ghost:
//   "Ghost"          1  the best run's ghost drives beside the player
//   "Palette"        0  1: colours that people with any kind of colour blindness tell apart
//   "ReducedMotion"  0  1: no circling stunt camera and no camera shake (slow motion stays)
//   "OneThumb"       0  1: the car accelerates by itself and stops in the zones; steering only
//   "TextSize"       0  0, 1, 2: text at 100 %, 125 % or 150 %
//   "Subtitles"      0  1: what the passengers say is written at the foot of the screen
#include <string_view>

namespace game {

bool ghost_on();
bool safe_palette();
bool reduced_motion_on();
bool one_thumb();
int text_size();  // 0, 1 or 2
bool subtitles_on();

// The text size choices, as scales of the text.
inline constexpr float kTextScales[3] = {1.f, 1.25f, 1.5f};

// Saves one of the settings above by its key, and applies what the engine draws from them.
void set_access_setting(std::string_view key, int value);
// Puts the saved text size and reduced motion into the engine (at start and after a change).
void apply_accessibility();

}  // namespace game
