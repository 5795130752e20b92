/*
 * Feeds script text to parse_script and checks both ways it can end: one error naming its line, or
 * a list of typed commands. The failure tests use tables of near-miss lines, each paired with a
 * fragment of the message it must give. The success tests take the command variant apart to see
 * that words, numbers and defaults landed in the right type. Nothing is executed here, so a line
 * such as "seconds 1.1" is judged by the frame count stored in its command.
 */
#include "app/playtest/script.h"

#include <gtest/gtest.h>

namespace playtest {
namespace {

// The reference points into r, so the caller must keep the ParseResult in a named variable for as
// long as it uses the command. The checks are EXPECT because ASSERT can't be used in a function
// that returns a value. If parsing failed, at(0) throws and ends the test instead of reading past
// an empty list.
const Command& only_command(const ParseResult& r) {
  EXPECT_TRUE(r.ok()) << r.error->describe();
  EXPECT_EQ(r.script.lines.size(), 1u);
  return r.script.lines.at(0).command;
}

TEST(ScriptParse, ErrorNamesLineTextAndExpectation) {
  // Blank lines and comments count towards the number, so the faulty line is 4 although it is the
  // second command.
  auto r = parse_script("frames 1\n\n# a comment\nexpect active Top_Bar/Exit maybe\nframes 2\n");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error->describe(), "line 4: \"expect active Top_Bar/Exit maybe\": expected yes or no");
  // The good "frames 1" before the error is dropped too: a script with one bad line yields no
  // lines at all.
  EXPECT_TRUE(r.script.lines.empty());
}

TEST(ScriptParse, BadLines) {
  struct Case {
    const char* line;
    const char* fragment;
  };
  // Many cases sit just past a limit: 3000000000 doesn't fit a 32-bit int, -1.01 is barely outside
  // the steering range, and 2025 has no 29 February. The words nan and inf must be refused
  // although the C library's number parsing accepts them. A date and time split by a blank are two
  // words, hence "too many words". A backslash as the last character leaves its quote open.
  const Case cases[] = {
      {"jump 3", "unknown command \"jump\""},
      {"\"frames\" 3", "expected a command name"},
      {"frames", "missing words, expected frames N"},
      {"frames 1 2", "too many words, expected frames N"},
      {"frames -1", "expected N from 0"},
      {"frames 1.5", "expected a whole number for N"},
      {"seconds 1e2", "expected seconds as a decimal number"},
      {"seconds -1", "expected seconds as a decimal number"},
      {"seconds .", "expected seconds as a decimal number"},
      {"wait-scene Main_Menu soon", "expected a number for S"},
      {"wait-scene Main_Menu -2", "expected S of 0 or more"},
      {"press Top_Bar//Exit", "expected a path of names separated by /"},
      {"press /Exit", "expected a path"},
      {"hold", "missing words, expected hold PATH"},
      {"release Fire now", "too many words, expected release PATH"},
      {"aim Level_1//Stag_1", "expected a path of names separated by /"},
      {"pointer 0.5", "missing words, expected pointer X Y"},
      {"pointer 1.2 0.5", "expected a fraction of the window from 0 to 1, found \"1.2\""},
      {"pointer 0.5 -0.1", "expected a fraction of the window from 0 to 1"},
      {"key press a", "expected down, up or tap"},
      {"key down A", "expected a key name"},
      {"key down enter", "expected a key name"},
      {"drive 1.5 0", "expected THROTTLE from -1 to 1, found 1.5"},
      {"drive 0 -1.01", "expected STEER from -1 to 1"},
      {"drive 0 0 -0.5", "expected BRAKE from 0 to 1"},
      {"drive 0 0 nan", "expected a number for BRAKE"},
      {"teleport 1 2", "missing words, expected teleport X Y Z"},
      {"teleport 1 2 inf", "expected a number for Z"},
      {"set-pref bool Sound 1", "expected int, float or string"},
      {"set-pref int Gold 1.5", "expected a whole number for VALUE"},
      {"set-pref int Gold 3000000000", "expected VALUE from"},
      {"set-pref float Volume loud", "expected a number for VALUE"},
      {"clock set 2026-02-30T10:00:00", "expected a valid date"},
      {"clock set 2025-02-29T10:00:00", "expected a valid date"},
      {"clock set 2026-01-01 10:00:00", "too many words"},
      {"clock set 2026-1-01T10:00:00", "expected a date and time YYYY-MM-DDTHH:MM:SS"},
      {"clock set 2026-01-01T24:00:00", "expected a valid date"},
      {"clock rewind 5", "expected set or advance"},
      {"clock advance -5", "expected SECONDS of 0 or more"},
      {"clear now", "too many words"},
      {"host ADSS", "missing words, expected host TARGET METHOD [VALUE]"},
      {"expect", "expected a check"},
      {"expect speed 3", "expected a check"},
      {"expect pref Gold = 500", "expected one of == != < <= > >="},
      {"expect pref Gold gone", "expected absent"},
      {"expect text Cash_Text is \"5\"", "expected == or contains"},
      {"expect text Cash_Text ==", "missing words"},
      {"expect fill FuelBar full", "expected a number for VALUE"},
      {"expect fill FuelBar 1 -0.1", "expected TOL of 0 or more"},
      {"expect color Lock 1 1 1", "missing words, expected expect color PATH R G B A [TOL]"},
      {"expect requests Show 1.5", "expected a whole number for N"},
      {"expect sounds CoinSound -1", "expected N from 0"},
      {"expect exists Top_Bar", "missing words"},
      {"expect timescale fast", "expected a number for VALUE"},
      {"set-pref string Name \"Bob", "unterminated quote"},
      {"set-pref string Name \"a\\tb\"", "unknown escape \\t"},
      {"set-pref string Name \"trailing\\", "unterminated quote"},
      {"set-pref string Name \"a\"b", "expected a blank after the closing quote"},
      {"set-pref string Name O\"Brien", "quote inside a word"},
  };
  for (const Case& c : cases) {
    auto r = parse_script(std::string("frames 1\n") + c.line);
    // This has to be an ASSERT, since the checks below read through r.error, which is empty when a
    // line is wrongly accepted.
    ASSERT_FALSE(r.ok()) << c.line;
    EXPECT_EQ(r.error->line, 2) << c.line;
    EXPECT_NE(r.error->message.find(c.fragment), std::string::npos)
        << c.line << " gave: " << r.error->message;
  }
}

TEST(ScriptParse, QuotesCommentsAndBlanks) {
  struct Case {
    const char* line;
    const char* value;  // the VALUE word of `set-pref string K VALUE`
    const char* text;   // the line as quoted in reports
  };
  // A # starts a comment even right after a word, but inside quotes it is ordinary text. The
  // reported text loses the comment and the blanks at both ends, yet keeps inner spacing and
  // quotes as typed. The last case shows that "" is a word of length zero, not a missing word.
  const Case cases[] = {
      {"set-pref string K v", "v", "set-pref string K v"},
      {"  \tset-pref   string K  v \t\r", "v", "set-pref   string K  v"},
      {"set-pref string K \"two words\"", "two words", "set-pref string K \"two words\""},
      {"set-pref string K \"a # b\" # note", "a # b", "set-pref string K \"a # b\""},
      {"set-pref string K v#note", "v", "set-pref string K v"},
      {R"(set-pref string K "say \"hi\"")", "say \"hi\"", R"(set-pref string K "say \"hi\"")"},
      {R"(set-pref string K "back\\slash")", "back\\slash", R"(set-pref string K "back\\slash")"},
      {R"(set-pref string K "line\nbreak")", "line\nbreak", R"(set-pref string K "line\nbreak")"},
      {"set-pref string K \"\"", "", "set-pref string K \"\""},
  };
  for (const Case& c : cases) {
    auto r = parse_script(c.line);
    // get_if gives null when the line became another kind of command, which the next check turns
    // into a plain failure.
    const auto* set = std::get_if<cmd::SetPref>(&only_command(r));
    ASSERT_NE(set, nullptr) << c.line;
    EXPECT_EQ(std::get<std::string>(set->value), c.value) << c.line;
    EXPECT_EQ(r.script.lines[0].text, c.text) << c.line;
  }
}

TEST(ScriptParse, SkipsEmptyLinesAndKeepsNumbers) {
  // Mixes both line endings and leaves the last line without one. Counting every line, "frames 3"
  // is number 4 and "clear" is number 7, and the carriage return must not end up in the text.
  auto r = parse_script("\n   \n# only a comment\r\nframes 3\r\n\n  # indented comment\nclear");
  ASSERT_TRUE(r.ok()) << r.error->describe();
  ASSERT_EQ(r.script.lines.size(), 2u);
  EXPECT_EQ(r.script.lines[0].number, 4);
  EXPECT_EQ(r.script.lines[0].text, "frames 3");
  EXPECT_EQ(r.script.lines[1].number, 7);
}

TEST(ScriptParse, SecondsToFramesIsExactCeiling) {
  struct Case {
    const char* seconds;
    long long frames;
  };
  // 0.1, 1.1 and 0.35 are the ones a double product gets wrong.
  const Case cases[] = {{"0", 0},     {"1", 60},       {"0.1", 6},   {"1.1", 66},   {"0.35", 21},
                        {"1.5", 90},  {"0.01", 1},     {".5", 30},   {"2.", 120},   {"0.0167", 2},
                        {"1.000", 60}, {"0.016666", 1}, {"100", 6000}, {"0.00000000000000000001", 1}};
  for (const Case& c : cases) {
    auto r = parse_script(std::string("seconds ") + c.seconds);
    const auto* s = std::get_if<cmd::Seconds>(&only_command(r));
    ASSERT_NE(s, nullptr) << c.seconds;
    EXPECT_EQ(s->frames, c.frames) << c.seconds;
  }
}

TEST(ScriptParse, TypedCommands) {
  // The checks below index these lines by position, so a line added in the middle shifts every
  // index after it.
  auto r = parse_script(
      "set-pref int Gold -5\n"
      "set-pref float Volume 0.25\n"
      "key tap escape\n"
      "drive 1 -0.5\n"
      "clock set 2024-02-29T23:59:59\n"
      "host ADSS CallBack_AddCoin 100\n"
      "wait-scene Main_Menu 2.5\n"
      "expect pref Gold >= \"10\"\n"
      "expect color Lock 1 0.5 0 1 0.2\n");
  ASSERT_TRUE(r.ok()) << r.error->describe();
  const auto& l = r.script.lines;
  // std::get throws if the line holds another command or the value another type, so this also
  // proves that "int" was stored as an int.
  EXPECT_EQ(std::get<int>(std::get<cmd::SetPref>(l[0].command).value), -5);
  // 0.25 has an exact binary form, so comparing with == is sound here.
  EXPECT_EQ(std::get<float>(std::get<cmd::SetPref>(l[1].command).value), 0.25f);
  EXPECT_EQ(std::get<cmd::Key>(l[2].command).action, KeyAction::tap);
  const auto& d = std::get<cmd::Drive>(l[3].command);
  EXPECT_EQ(d.throttle, 1);
  EXPECT_EQ(d.steer, -0.5f);
  // BRAKE was left out of "drive 1 -0.5" and takes 0.
  EXPECT_EQ(d.brake, 0);
  EXPECT_EQ(std::get<cmd::ClockSet>(l[4].command).time, (DateTime{2024, 2, 29, 23, 59, 59}));
  // The host value stays text even when it looks like a number.
  EXPECT_EQ(std::get<cmd::Host>(l[5].command).value, "100");
  EXPECT_EQ(std::get<cmd::WaitScene>(l[6].command).timeout, 2.5);
  const auto& p = std::get<cmd::ExpectPref>(l[7].command);
  EXPECT_EQ(p.op, Op::ge);
  // The quotes around 10 leave the value the same, so a flag has to remember that they were there.
  EXPECT_TRUE(p.quoted);
  const auto& c = std::get<cmd::ExpectColor>(l[8].command);
  EXPECT_EQ(c.color, (Color{1, 0.5f, 0, 1}));
  // Equal to the double 0.2, which a tolerance stored as a float would not be.
  EXPECT_EQ(c.tolerance, 0.2);
  // An expect line counts as a check; wait-scene does not, though it too can name a time limit.
  EXPECT_TRUE(is_check(l[8].command));
  EXPECT_FALSE(is_check(l[6].command));
}

}  // namespace
}  // namespace playtest
