#pragma once
// The monkey: a soak run of the real game, headless, that plays at random for a while. It presses
// visible buttons, drives, taps keys and loads scenes, choosing with the game's own seeded random
// numbers (so a seed repeats a run), and every minute of wall-clock time reports frames, scene
// and memory. A crash is reported with the seed and the last thing it did.
#include <iosfwd>

namespace app {

class GameApp;

// Plays for `seconds` of wall-clock time (frames run as fast as they can); returns the exit
// status: 0 when the run ended without a crash.
int run_monkey(GameApp& game, double seconds, unsigned seed, std::ostream& out);

}  // namespace app
