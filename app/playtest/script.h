#pragma once
// A playtest script read into typed commands. The whole text is read and checked before anything
// runs, so a typo on the last line never leaves a half-played run behind.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/playtest/values.h"

namespace playtest {

// Comparison of `expect pref`.
enum class Op { eq, ne, lt, le, gt, ge };

// What `key` does with the key.
enum class KeyAction { down, up, tap };

// The yes/no object checks.
enum class Flag { active, exists, interactable };

namespace cmd {
// frames N
struct Frames { long long count = 0; };
// seconds S; frames is ceil(S * 60), worked out exactly from the decimal text.
struct Seconds { double seconds = 0; long long frames = 0; };
// wait-scene NAME [S]
struct WaitScene { std::string scene; double timeout = 15; };
// press PATH
struct Press { std::string path; };
// key down|up|tap NAME
struct Key { KeyAction action = KeyAction::tap; std::string name; };
// drive THROTTLE STEER [BRAKE]
struct Drive { float throttle = 0, steer = 0, brake = 0; };
// goto-tag TAG
struct GotoTag { std::string tag; };
// goto PATH
struct Goto { std::string path; };
// teleport X Y Z
struct Teleport { float x = 0, y = 0, z = 0; };
// set-pref int|float|string KEY VALUE; the variant's type is the store type.
struct SetPref { std::string key; PrefValue value; };
// setting KEY VALUE
struct Setting { std::string key, value; };
// host TARGET METHOD [VALUE]
struct Host { std::string target, method; std::optional<std::string> value; };
// clock set YYYY-MM-DDTHH:MM:SS
struct ClockSet { DateTime time; };
// clock advance SECONDS
struct ClockAdvance { double seconds = 0; };
// load-scene NAME
struct LoadScene { std::string scene; };
// clear
struct Clear {};
// print PATH
struct Print { std::string path; };
// screenshot FILE
struct Screenshot { std::string file; };
// hold PATH / release PATH
struct Hold { std::string path; };
struct Release { std::string path; };
// aim PATH
struct Aim { std::string path; };
// pointer X Y, in fractions of the window (0 0 top left, 1 1 bottom right)
struct Pointer { float x = 0, y = 0; };

// expect scene NAME
struct ExpectScene { std::string scene; };
// expect pref KEY OP VALUE; a quoted VALUE is always compared as text.
struct ExpectPref { std::string key; Op op = Op::eq; std::string value; bool quoted = false; };
// expect pref KEY absent
struct ExpectPrefAbsent { std::string key; };
// expect active|exists|interactable PATH yes|no
struct ExpectFlag { Flag flag = Flag::exists; std::string path; bool yes = true; };
// expect text PATH == "TEXT" / expect text PATH contains "TEXT"
struct ExpectText { std::string path; bool contains = false; std::string text; };
// expect fill PATH VALUE [TOL]
struct ExpectFill { std::string path; double value = 0, tolerance = 0.01; };
// expect color PATH R G B A [TOL]
struct ExpectColor { std::string path; Color color; double tolerance = 0.01; };
// expect timescale VALUE
struct ExpectTimeScale { double value = 1; };
// expect requests METHOD N (sounds == false) / expect sounds CLIP N (sounds == true)
struct ExpectCount { bool sounds = false; std::string name; long long count = 0; };
}  // namespace cmd

// One command of a script.
using Command = std::variant<cmd::Frames, cmd::Seconds, cmd::WaitScene, cmd::Press, cmd::Key,
                             cmd::Drive, cmd::GotoTag, cmd::Goto, cmd::Teleport, cmd::SetPref,
                             cmd::Setting, cmd::Host, cmd::ClockSet, cmd::ClockAdvance,
                             cmd::LoadScene, cmd::Clear, cmd::Print, cmd::Screenshot,
                             cmd::ExpectScene, cmd::ExpectPref, cmd::ExpectPrefAbsent,
                             cmd::ExpectFlag, cmd::ExpectText, cmd::ExpectFill, cmd::ExpectColor,
                             cmd::ExpectTimeScale, cmd::ExpectCount, cmd::Hold, cmd::Release,
                             cmd::Aim, cmd::Pointer>;

// True for the `expect` commands, the ones counted in the closing line.
bool is_check(const Command& command);

// A command with where it came from: its 1-based line number and its text, trimmed and without
// its comment, as the runner quotes it in ok/FAIL/error lines.
struct Line {
  int number = 0;
  std::string text;
  Command command;
};

// A whole script, in order; empty and comment-only lines are left out.
struct Script {
  std::vector<Line> lines;
};

// The first line that could not be read.
struct ParseError {
  int line = 0;
  std::string text;     // the line, trimmed, as in Line::text
  std::string message;  // what was expected there
  // "line 4: \"expect active Top_Bar/Exit maybe\": expected yes or no"
  std::string describe() const;
};

// The outcome of reading a script: the script, or the first error.
struct ParseResult {
  Script script;
  std::optional<ParseError> error;
  // True when the whole text was read.
  bool ok() const { return !error; }
};

// Reads and checks a whole script text.
ParseResult parse_script(std::string_view source);

}  // namespace playtest
