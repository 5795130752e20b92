#pragma once
// Plays a script against a world and reports on a stream: an `ok`/`FAIL` line per check, an
// `error` line for a command that could not be carried out, then `N passed, M failed`.

#include <ostream>
#include <string_view>

#include "app/playtest/script.h"
#include "app/playtest/world.h"

namespace playtest {

// Exit statuses of a run.
inline constexpr int exit_passed = 0;  // every check held
inline constexpr int exit_failed = 1;  // a check failed
inline constexpr int exit_error = 2;   // a command could not be carried out; the run stopped

// Runs every command in order and returns the exit status.
int run_script(const Script& script, World& world, std::ostream& out);

// Reads the text first; a line that cannot be read is reported as an error before anything
// runs. Returns the exit status.
int run_script(std::string_view source, World& world, std::ostream& out);

}  // namespace playtest
