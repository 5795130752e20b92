/*
 * Runs short scripts through run_script against a FakeWorld and compares the returned status, the
 * report text and what the world holds afterwards, such as its frame and log. The table tests
 * build a new world for each row so that no row sees another's changes. Report lines carry the
 * script's line number, so adding or moving a script line changes the expected text. The status
 * separates a failed expectation (exit_failed) from a script that could not be parsed or carried
 * out (exit_error).
 */
#include "app/playtest/runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/unit/playtest/fake_world.h"

namespace playtest {
namespace {

using fake::FakeObject;
using fake::FakeWorld;

struct Outcome {
  int status;
  std::string out;
};

// The world is taken by reference and keeps its changes, so a test can inspect it afterwards or
// run a second script on it. The output stream is new for each call, so `out` holds one run's
// report only.
Outcome run(FakeWorld& world, std::string_view script) {
  std::ostringstream out;
  int status = run_script(script, world, out);
  return {status, out.str()};
}

// The menu the check tests look at.
FakeWorld menu() {
  // Each object lacks something different, so the checks can tell the reasons for failure apart:
  // Store is shown but not interactable, Hidden is interactable but not shown, Plain has no
  // optional part, and Loading_Bar has an image but no label. The line break and quotes in Message
  // exercise the escaping of reported text.
  FakeWorld w;
  w.scene = "Main_Menu";
  w.add({.path = "Top_Bar/Exit", .interactable = true, .label = "Exit",
         .color = Color{1, 0.5f, 0, 1}});
  w.add({.path = "Top_Bar/Store", .interactable = false});
  w.add({.path = "Hidden", .active = false, .interactable = true});
  w.add({.path = "Plain"});
  w.add({.path = "Loading_Bar", .fill = 0.25f, .color = Color{0, 0, 0, 0.5f}});
  w.add({.path = "Message", .label = "Fuel is\nlow \"now\""});
  return w;
}

TEST(Runner, EachCheckPassesAndFails) {
  struct Case {
    const char* line;
    const char* expected;  // the report line
  };
  const Case cases[] = {
      {"expect scene Main_Menu", "ok 1: expect scene Main_Menu"},
      {"expect scene Mission1", "FAIL 1: expect scene Mission1: found Main_Menu"},
      {"expect pref Gold == 500", "ok 1: expect pref Gold == 500"},
      {"expect pref Gold > 500", "FAIL 1: expect pref Gold > 500: found 500"},
      {"expect pref Missing == 0", "FAIL 1: expect pref Missing == 0: the key is absent"},
      {"expect pref Missing absent", "ok 1: expect pref Missing absent"},
      {"expect pref Gold absent", "FAIL 1: expect pref Gold absent: found 500"},
      {"expect active Top_Bar/Exit yes", "ok 1: expect active Top_Bar/Exit yes"},
      {"expect active Hidden yes", "FAIL 1: expect active Hidden yes: found it hidden"},
      {"expect active Hidden no", "ok 1: expect active Hidden no"},
      {"expect active Nowhere no", "FAIL 1: expect active Nowhere no: Nowhere found nothing"},
      {"expect exists Hidden yes", "ok 1: expect exists Hidden yes"},
      {"expect exists Nowhere no", "ok 1: expect exists Nowhere no"},
      {"expect exists Nowhere yes", "FAIL 1: expect exists Nowhere yes: Nowhere found nothing"},
      {"expect exists Plain no", "FAIL 1: expect exists Plain no: found an object"},
      {"expect interactable Top_Bar/Store no", "ok 1: expect interactable Top_Bar/Store no"},
      {"expect interactable Top_Bar/Store yes",
       "FAIL 1: expect interactable Top_Bar/Store yes: found it not interactable"},
      {"expect interactable Plain no", "FAIL 1: expect interactable Plain no: Plain has no button"},
      {"expect text Top_Bar/Exit == \"Exit\"", "ok 1: expect text Top_Bar/Exit == \"Exit\""},
      {"expect text Top_Bar/Exit == Exi", "FAIL 1: expect text Top_Bar/Exit == Exi: found \"Exit\""},
      {"expect text Message contains \"low \\\"now\"",
       "ok 1: expect text Message contains \"low \\\"now\""},
      {"expect text Message contains high",
       "FAIL 1: expect text Message contains high: found \"Fuel is\\nlow \\\"now\\\"\""},
      {"expect text Plain == \"\"", "FAIL 1: expect text Plain == \"\": Plain has no label"},
      {"expect fill Loading_Bar 0.255", "ok 1: expect fill Loading_Bar 0.255"},
      {"expect fill Loading_Bar 0.3", "FAIL 1: expect fill Loading_Bar 0.3: found 0.25"},
      {"expect fill Loading_Bar 0.3 0.1", "ok 1: expect fill Loading_Bar 0.3 0.1"},
      {"expect fill Plain 1", "FAIL 1: expect fill Plain 1: Plain has no image"},
      {"expect color Top_Bar/Exit 1 0.5 0 1", "ok 1: expect color Top_Bar/Exit 1 0.5 0 1"},
      {"expect color Top_Bar/Exit 1 0.5 0.1 1",
       "FAIL 1: expect color Top_Bar/Exit 1 0.5 0.1 1: found 1 0.5 0 1"},
      {"expect color Loading_Bar 0 0 0 0.45 0.1", "ok 1: expect color Loading_Bar 0 0 0 0.45 0.1"},
      {"expect color Plain 0 0 0 0", "FAIL 1: expect color Plain 0 0 0 0: Plain has no image or label"},
      {"expect timescale 0.1", "ok 1: expect timescale 0.1"},
      {"expect timescale 1", "FAIL 1: expect timescale 1: found 0.1"},
      {"expect requests ShowVideo 2", "ok 1: expect requests ShowVideo 2"},
      {"expect requests Other 1", "FAIL 1: expect requests Other 1: found 0"},
      {"expect sounds CoinSound 3", "ok 1: expect sounds CoinSound 3"},
      {"expect sounds CoinSound 0", "FAIL 1: expect sounds CoinSound 0: found 3"},
  };
  for (const Case& c : cases) {
    FakeWorld w = menu();
    w.prefs["Gold"] = 500;
    // A float that has no exact binary form: the report must still print it as 0.1, not with the
    // extra digits it gains as a double.
    w.scale = 0.1f;
    w.requests["ShowVideo"] = 2;
    w.sounds["CoinSound"] = 3;
    Outcome r = run(w, c.line);
    // The wanted status and summary both follow from the first word of the expected line, so a row
    // needs no separate flag.
    const bool ok = std::string_view(c.expected).starts_with("ok");
    EXPECT_EQ(r.out, std::string(c.expected) + (ok ? "\n1 passed, 0 failed\n" : "\n0 passed, 1 failed\n"))
        << c.line;
    EXPECT_EQ(r.status, ok ? exit_passed : exit_failed) << c.line;
  }
}

// The stored type and the quoting of the operand together choose the comparison. A stored number
// against a bare number compares by value, so 500 equals 5e2. A quoted operand compares with the
// number's text, so 500 differs from "500.0". A stored text compares as text even against a bare
// number: "10" is less than 9 because '1' sorts before '9'.
TEST(Runner, PrefsCompareAsNumbersOrText) {
  struct Case {
    // Holds an int, a float or a string, picked by the literal's type in each row, so the f suffix
    // and the std::string wrapper matter.
    PrefValue stored;
    const char* check;
    bool holds;
  };
  const Case cases[] = {
      {1, "< 1.5", true},
      {2, "< 1.5", false},
      {500, "== 500.0", true},
      {500, "== 5e2", true},
      {10, "> 9", true},             // as numbers, where the texts would say "10" < "9"
      {0.1f, "== 0.1", true},        // the store's float, not the double 0.1
      {0.1f, "> 0.1", false},
      {2.5f, ">= 2", true},
      {std::string("10"), "< 9", true},  // a text compares as text
      {std::string("abc"), "== abc", true},
      {std::string("abc"), "!= \"abd\"", true},
      {std::string("b"), "> a", true},
      {500, "== \"500\"", true},     // quoted: compared with the number's text
      {500, "== \"500.0\"", false},
      {7, "== seven", false},
  };
  for (const Case& c : cases) {
    FakeWorld w;
    w.prefs["K"] = c.stored;
    std::string line = std::string("expect pref K ") + c.check;
    Outcome r = run(w, line);
    EXPECT_EQ(r.status, c.holds ? exit_passed : exit_failed) << line << "\n" << r.out;
  }
}

// A value the game cannot read as stored (it falls back to its default) fails every comparison
// and is not absent either; the check says what was found.
TEST(Runner, PrefTheGameCannotReadFailsEveryComparison) {
  FakeWorld w;
  // A readable 0 would satisfy both "== 0" and ">= -5", so their failure shows that the reason in
  // `unreadable` outweighs the stored value.
  w.prefs["Big"] = 0;
  w.unreadable["Big"] = "an integer outside the int range (the game reads its default)";
  for (const char* check : {"== 0", "!= 0", ">= -5"}) {
    Outcome r = run(w, std::string("expect pref Big ") + check);
    EXPECT_EQ(r.status, exit_failed) << check;
    EXPECT_NE(r.out.find("found an integer outside the int range"), std::string::npos) << r.out;
  }
  // The same world can serve again because the checks above did not change it.
  EXPECT_EQ(run(w, "expect pref Big absent").status, exit_failed);
}

TEST(Runner, FailedCheckGoesOnAndExitsOne) {
  FakeWorld w = menu();
  // The second check is reported as 3, its line in the script, since "frames 2" takes a line but
  // prints nothing. The trailing # remark is left out of the echoed text.
  Outcome r = run(w, "expect scene Splash\nframes 2\nexpect scene Main_Menu # still here\n");
  EXPECT_EQ(r.status, exit_failed);
  EXPECT_EQ(r.out,
            "FAIL 1: expect scene Splash: found Main_Menu\n"
            "ok 3: expect scene Main_Menu\n"
            "1 passed, 1 failed\n");
  EXPECT_EQ(w.frame, 2);
}

// Some reasons, such as "Hidden is hidden" or "has no button", do not occur in FakeWorld and so
// come from the runner's own tests of the object. Others, such as "no driven car outside a level"
// and "the button is not held", are the world's Refusal passed on unchanged. Both kinds must end
// the run in the same way.
TEST(Runner, CommandThatCannotBeCarriedOutStopsWithTwo) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"press Nowhere", "error 2: press Nowhere: Nowhere found nothing"},
      {"press Hidden", "error 2: press Hidden: Hidden is hidden"},
      {"press Top_Bar/Store", "error 2: press Top_Bar/Store: Top_Bar/Store is not interactable"},
      {"press Plain", "error 2: press Plain: Plain has no button"},
      {"goto Nowhere", "error 2: goto Nowhere: Nowhere found nothing"},
      {"goto Plain", "error 2: goto Plain: no driven car outside a level"},
      {"drive 1 0", "error 2: drive 1 0: no driven car outside a level"},
      {"goto-tag Passenger", "error 2: goto-tag Passenger: no driven car outside a level"},
      {"teleport 0 1 2", "error 2: teleport 0 1 2: no driven car outside a level"},
      {"load-scene Atlantis", "error 2: load-scene Atlantis: no scene named Atlantis"},
      {"hold Hidden", "error 2: hold Hidden: Hidden is hidden"},
      {"hold Top_Bar/Store", "error 2: hold Top_Bar/Store: Top_Bar/Store is not interactable"},
      {"hold Plain", "error 2: hold Plain: Plain has no button"},
      {"release Top_Bar/Exit", "error 2: release Top_Bar/Exit: the button is not held"},
      {"release Plain", "error 2: release Plain: Plain has no button"},
      {"aim Nowhere", "error 2: aim Nowhere: Nowhere found nothing"},
      {"aim Plain", "error 2: aim Plain: no driven car outside a level"},
  };
  for (const Case& c : cases) {
    FakeWorld w = menu();
    // The command sits between a check that passes and two lines that must not run. The first
    // shows that earlier results still reach the summary, and the frame count below shows that
    // "frames 5" was never reached.
    Outcome r = run(w, std::string("expect scene Main_Menu\n") + c.line + "\nframes 5\nexpect scene X");
    EXPECT_EQ(r.status, exit_error) << c.line;
    // The error is not counted as a failed check, so the summary still says 0 failed; only the
    // status tells that the run broke off.
    EXPECT_EQ(r.out, "ok 1: expect scene Main_Menu\n" + std::string(c.error) + "\n1 passed, 0 failed\n")
        << c.line;
    EXPECT_EQ(w.frame, 0) << c.line;
  }
}

// A game that quits ends the run on that line: the checks so far count, nothing later runs, and
// the status is that of the checks (a wait for a scene does not wait for ever).
TEST(Runner, TheGameQuittingEndsTheRun) {
  struct Case {
    const char* script;
    int status;
    const char* out;
  } cases[] = {
      {"expect scene Main_Menu\nframes 10\nexpect scene X\n", exit_passed,
       "ok 1: expect scene Main_Menu\nquit 2: frames 10: the game quit\n1 passed, 0 failed\n"},
      {"expect scene X\nwait-scene Mission1 100\nexpect scene X\n", exit_failed,
       "FAIL 1: expect scene X: found Main_Menu\nquit 2: wait-scene Mission1 100: the game quit\n"
       "0 passed, 1 failed\n"},
  };
  for (const Case& c : cases) {
    FakeWorld w = menu();
    // Falls inside both the 10 frames of the first script and the wait of the second. No switch is
    // set up in this world, so Mission1 never arrives and the quit alone ends that wait before its
    // 100 s are over.
    w.quit_frame = 3;
    Outcome r = run(w, c.script);
    EXPECT_EQ(r.status, c.status) << c.script;
    EXPECT_EQ(r.out, c.out) << c.script;
    EXPECT_EQ(w.frame, 3) << c.script;
  }
}

TEST(Runner, SyntaxErrorOnALateLineRunsNothing) {
  FakeWorld w = menu();
  Outcome r = run(w, "frames 10\npress Top_Bar/Exit\nexpect scene Main_Menu\n\nexpect active Top_Bar/Exit maybe\n");
  EXPECT_EQ(r.status, exit_error);
  EXPECT_EQ(r.out, "error 5: expect active Top_Bar/Exit maybe: expected yes or no\n0 passed, 0 failed\n");
  EXPECT_EQ(w.frame, 0);
  EXPECT_TRUE(w.log.empty());
}

TEST(Runner, LevelCommandsReachTheWorld) {
  FakeWorld w = menu();
  // load-scene has to come first, since it sets in_level and the driving commands are refused
  // without it. The hold must precede the release for a similar reason. Plain has no button, yet
  // goto and aim accept it, because they need only an object that exists.
  Outcome r = run(w, "load-scene Mission1\ndrive 1 -0.5 0.25\ngoto-tag Passenger\ngoto Plain\nteleport 1 2 3\n"
                 "press Top_Bar/Exit\nhold Top_Bar/Exit\naim Plain\nrelease Top_Bar/Exit\nexpect scene Mission1");
  EXPECT_EQ(r.status, exit_passed) << r.out;
  // The load itself leaves no entry, so the log starts with the drive. Numbers appear with the six
  // decimals of std::to_string, and teleport is logged without its coordinates.
  EXPECT_EQ(w.log, (std::vector<std::string>{"drive 1.000000 -0.500000 0.250000", "goto-tag Passenger",
                                             "goto Plain", "teleport", "press Top_Bar/Exit", "hold Top_Bar/Exit",
                                             "aim Plain", "release Top_Bar/Exit"}));
}

TEST(Runner, FramesSecondsAndKeys) {
  FakeWorld w;
  // Seconds become frames at 60 a second, so 0.1 gives 6 and 1 gives 60, each passed to the world
  // as one call.
  Outcome r = run(w, "frames 3\nseconds 0.1\nseconds 1\nframes 0\nkey down left\nkey tap f\nkey up left\n"
                     "pointer 0.25 1\n");
  EXPECT_EQ(r.status, exit_passed);
  EXPECT_EQ(r.out, "0 passed, 0 failed\n");
  EXPECT_EQ(w.frame, 3 + 6 + 60 + 1);  // the tap holds its key for one frame
  // There is no "frames 0" entry although run_frames would log one, so the runner does not call
  // the world for zero frames. The tap of f falls between the down and up of left, showing that a
  // key can stay held across other commands.
  EXPECT_EQ(w.log, (std::vector<std::string>{"frames 3", "frames 6", "frames 60", "down left",
                                             "down f", "frames 1", "up f", "up left",
                                             "pointer 0.250000 1.000000"}));
}

// The limit in seconds is turned into frames, and a scene counts as arrived one frame after its
// switch. With a limit of 1 s, or 60 frames, a switch at 59 is ready at 60 and passes, while a
// switch at 60 would be ready only at 61 and times out. Without a limit the wait gives up after 15
// * 60 = 900 frames.
TEST(Runner, WaitScene) {
  struct Case {
    const char* script;
    long long switch_frame;
    int status;
    long long frames_run;
  };
  const Case cases[] = {
      {"wait-scene Main_Menu", 100, exit_passed, 101},   // and the frame that starts it
      {"wait-scene Main_Menu 1", 59, exit_passed, 60},   // ready on the last allowed frame
      {"wait-scene Main_Menu 1", 60, exit_error, 60},
      {"wait-scene Main_Menu", -1, exit_error, 900},     // 15 s by default
      {"wait-scene Main_Menu 0", -1, exit_error, 0},
      {"wait-scene Splash 0", -1, exit_passed, 0},       // already there: no frame runs
  };
  for (const Case& c : cases) {
    FakeWorld w;
    w.next_scene = "Main_Menu";
    w.switch_frame = c.switch_frame;
    Outcome r = run(w, c.script);
    EXPECT_EQ(r.status, c.status) << c.script << "\n" << r.out;
    EXPECT_EQ(w.frame, c.frames_run) << c.script;
  }
  // A reload of the scene already active: wait-scene waits for the reload and its first frame.
  for (const char* scene : {"Main_Menu", "Mission1"}) {
    FakeWorld w = menu();
    // Set directly rather than by a command, so the load below is a true reload of the active
    // scene.
    w.scene = scene;
    const long long before = w.frame;
    Outcome r = run(w, std::string("load-scene ") + scene + "\nwait-scene " + scene + " 1\n");
    EXPECT_EQ(r.status, exit_passed) << r.out;
    // load-scene sets scene_since to the current frame, so the scene is not ready at once even
    // though its name already matches. Exactly one frame must pass; zero would mean the wait had
    // accepted the scene as it was before its first frame.
    EXPECT_EQ(w.frame, before + 1) << scene;
  }
  FakeWorld w;
  // Splash stays active because no switch is set, and the error repeats the limit in seconds as
  // the script gave it.
  Outcome r = run(w, "wait-scene Main_Menu 0.5");
  EXPECT_EQ(r.out, "error 1: wait-scene Main_Menu 0.5: timed out after 0.5 s, the active scene is "
                   "Splash\n0 passed, 0 failed\n");
}

TEST(Runner, StateCommandsAndOutput) {
  FakeWorld w = menu();
  w.sounds["CoinSound"] = 4;
  Outcome r = run(w,
              "set-pref int Gold 7\nset-pref float Vol 0.5\nset-pref string Name \"A B\"\n"
              "setting host.rewarded_video grant\nhost ADSS CallBack_AddCoin\nhost ADSS Pay 5\n"
              "clock set 2026-03-04T05:06:07\nclock advance 90\n"
              "print Hidden\nprint Nowhere\nscreenshot shot.png\n"
              "expect pref Gold == 7\nexpect pref Vol == 0.5\nexpect pref Name == \"A B\"\n"
              "clear\nexpect sounds CoinSound 0\n");
  EXPECT_EQ(r.status, exit_passed) << r.out;
  EXPECT_EQ(r.out,
            "Hidden hidden\nNowhere found nothing\nscreenshot shot.png skipped: headless\n"
            "ok 12: expect pref Gold == 7\nok 13: expect pref Vol == 0.5\n"
            "ok 14: expect pref Name == \"A B\"\nok 16: expect sounds CoinSound 0\n"
            "4 passed, 0 failed\n");
  // std::get throws if the variant holds another type, so these two lines check that set-pref
  // stored a string and a float, which the comparisons in the script cannot tell. They also show
  // that "clear" leaves the saved values alone.
  EXPECT_EQ(std::get<std::string>(w.prefs["Name"]), "A B");
  EXPECT_EQ(std::get<float>(w.prefs["Vol"]), 0.5f);
  // set-pref, print, screenshot and clear add nothing to the log, so five entries remain. The
  // clock entry holds only the date, without leading zeros, so the time of day is not checked
  // here.
  EXPECT_EQ(w.log, (std::vector<std::string>{"setting host.rewarded_video=grant",
                                             "host ADSS.CallBack_AddCoin(-)", "host ADSS.Pay(5)",
                                             "clock 2026/3/4", "advance 90.000000"}));
}

}  // namespace
}  // namespace playtest
