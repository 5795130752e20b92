/*
 * Loads scenes from the test data and from throwaway folders, and checks what the world holds
 * afterwards and what errors it reports. The error tests write small JSON files, build a World on
 * that folder, try to load, and compare the first message with an expected fragment. Component
 * types have to be registered before such a load, or the scene fails on an unknown type instead of
 * the fault under test. The expected line numbers count the newlines inside the JSON strings, so
 * reformatting those strings changes the results.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "recorder.h"

namespace {
constexpr double kFrame = 1.0 / 60;
namespace fs = std::filesystem;

// A throwaway content folder with one scene file, for the error cases.
struct TempContent {
  // The process id keeps test programs running side by side out of each other's folders. Within
  // one process the path is the same each time, so only one TempContent may exist at once: the
  // first to be destroyed would delete the other's files.
  fs::path dir = fs::temp_directory_path() / ("sc_scene_test_" + std::to_string(::getpid()));
  TempContent() { fs::create_directories(dir / "scenes"); }
  // Being in the destructor, the cleanup also runs when a failed ASSERT leaves the test early.
  ~TempContent() { fs::remove_all(dir); }
  void write(const std::string& rel, const std::string& text) {
    // Makes the folders on the way, so that "prefabs/Leaf.json" works although the constructor
    // creates only scenes.
    fs::create_directories((dir / rel).parent_path());
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before a loader opens it.
    std::ofstream(dir / rel) << text;
  }
};
}  // namespace

TEST(SceneLoad, AsyncProgressRisesToNinetyThenSwitches) {
  sc::World w(test_content());
  ASSERT_TRUE(w.load_scene_now("First"));
  auto op = w.load_scene_async("Big");
  std::vector<float> seen;
  // The limit of 100 frames turns a load that never finishes into a failed test instead of a hang.
  for (int i = 0; i < 100 && !op->done(); ++i) {
    w.frame(kFrame);
    seen.push_back(op->progress());
    if (!op->done()) {
      EXPECT_EQ(w.active_scene_name(), "First");
    }
  }
  ASSERT_TRUE(op->done());
  EXPECT_FALSE(op->failed());
  EXPECT_EQ(w.active_scene_name(), "Big");
  ASSERT_GE(seen.size(), 4u);  // prepared step by step
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  // The last sample belongs to the frame that switched scenes; the one before must show
  // preparation complete and waiting at 0.9.
  EXPECT_FLOAT_EQ(seen[seen.size() - 2], 0.9f);
  EXPECT_FLOAT_EQ(seen.back(), 1.0f);
  EXPECT_NE(w.find_path("O999"), nullptr);
}

TEST(SceneLoad, ByBuildIndexAndReloadByName) {
  sc::World w(test_content());
  // load_scene only asks for the change; the next frame carries it out, whereas load_scene_now has
  // switched by the time it returns.
  ASSERT_TRUE(w.load_scene(1));
  w.frame(kFrame);
  EXPECT_EQ(w.active_scene_name(), "Second");
  EXPECT_EQ(w.active_scene_build_index(), 1);
  // A Ref can be asked whether its object still lives; a plain pointer would dangle after the
  // reload.
  sc::Ref<sc::Object> s = w.find_path("S");
  ASSERT_TRUE(w.load_scene(w.active_scene_name()));
  w.frame(kFrame);
  EXPECT_FALSE(s.alive());  // a fresh copy replaced it
  EXPECT_NE(w.find_path("S"), nullptr);
  // A name or index outside the build list is refused at the call, without waiting for a frame.
  EXPECT_FALSE(w.load_scene("NotInTheBuild"));
  EXPECT_FALSE(w.load_scene(17));
}

// Bad scene files: the message names file, line and field, and the running scene stays whole.
TEST(SceneLoad, ErrorsNameFileLineAndFieldAndNeverHalfLoad) {
  // These worlds are built without test_content, so Recorder has to be registered here; otherwise
  // the field cases would stop at an unknown type.
  register_recorder();
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{\"objects\": [\n{\"name\": \"X\",,}]}", ":2: expected a quoted key"},
      {"{\"objects\": [{\"name\": \"X\", \"components\": [\n{\"type\": \"Nope\"}]}]}", ":2: unknown component type \"Nope\""},
      {"{\"objects\": [{\"name\": \"X\", \"components\": [{\"type\": \"Recorder\",\n \"lable\": \"x\"}]}]}",
       ":2: Recorder: unknown field \"lable\""},
      {"{\"objects\": [{\"name\": \"X\", \"components\": [{\"type\": \"Recorder\",\n\n \"label\": 5}]}]}",
       ":3: Recorder.label: expected a string, found a number"},
      {"{\"objects\": [{\"name\": \"X\", \"components\": [{\"type\": \"Recorder\",\n \"peer\": \"Ghost\"}]}]}",
       ":2: Recorder.peer: the path \"Ghost\" names nothing"},
      {"{\"objects\": [{\"name\": \"X\", \"colour\": 1}]}", ":1: colour: unknown key \"colour\" of an object"},
      {"{\"objects\": [{\"prefab\": \"Missing\"}]}", "prefab \"Missing\": cannot open the file"},
  };
  for (const auto& c : cases) {
    TempContent t;
    // Good is loaded first to give the bad file a running scene to leave alone. Afterwards G must
    // still be found, and X, which the bad files name, must not.
    t.write("scenes/build.json", "{\"scenes\": [\"Good\", \"Bad\"]}");
    t.write("scenes/Good.json", "{\"objects\": [{\"name\": \"G\"}]}");
    t.write("scenes/Bad.json", c.text);
    sc::World w(sc::WorldConfig{t.dir.string(), 1});
    ASSERT_TRUE(w.load_scene_now("Good"));
    EXPECT_FALSE(w.load_scene_now("Bad")) << c.text;
    ASSERT_FALSE(w.last_load_errors().empty()) << c.text;
    // A fragment is searched for because the file's path, which differs from run to run, comes
    // before it.
    EXPECT_NE(w.last_load_errors()[0].find(c.message), std::string::npos)
        << "got: " << w.last_load_errors()[0] << "\nwanted: " << c.message;
    EXPECT_NE(w.last_load_errors()[0].find("Bad.json"), std::string::npos);
    EXPECT_EQ(w.active_scene_name(), "Good");
    EXPECT_NE(w.find_path("G"), nullptr);
    EXPECT_EQ(w.find_path("X"), nullptr);
  }
}

TEST(SceneLoad, AbsurdNestingIsRefused) {
  TempContent t;
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "{\"name\": \"n\", \"children\": [";
  // Closes every level opened above, so the text is well-formed JSON and its depth of 200 is the
  // one thing to object to.
  for (int i = 0; i < 200; ++i) deep += "]}";
  t.write("scenes/build.json", "{\"scenes\": [\"Deep\"]}");
  t.write("scenes/Deep.json", "{\"objects\": [" + deep + "]}");
  sc::World w(sc::WorldConfig{t.dir.string(), 1});
  EXPECT_FALSE(w.load_scene_now("Deep"));
  EXPECT_NE(w.last_load_errors()[0].find("nesting deeper than"), std::string::npos);
}

TEST(SceneLoad, CheckAllReportsEveryBadFile) {
  sc::World w(test_content());
  // Checks the content with no scene loaded, and must find the one broken file in the test data.
  auto errors = w.builder().check_all();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Broken.json:4: Recorder.label: expected a string"), std::string::npos) << errors[0];
}

TEST(Paths, FirstSegmentAnyDepthThenBelow) {
  sc::World w(sc::WorldConfig{});
  auto* bar = w.create_object("Top_Bar");
  // Exit sits two levels below Top_Bar. find_path skips the level between, so "Top_Bar/Exit" finds
  // it, while find_child needs each level spelled out as "Inner/Exit".
  auto* exit1 = w.create_object("Exit", w.create_object("Inner", bar));
  auto* menu = w.create_object("MainMenu_Screen");
  auto* exit2 = w.create_object("Exit", menu);
  exit2->set_active(false);  // hidden objects are found too
  EXPECT_EQ(w.find_path("Top_Bar/Exit"), exit1);
  EXPECT_EQ(w.find_path("MainMenu_Screen/Exit"), exit2);
  EXPECT_EQ(w.find_path("Exit"), exit1);  // first match in root order
  EXPECT_EQ(w.find_path("Top_Bar/Nothing"), nullptr);
  EXPECT_EQ(bar->find_child("Inner/Exit"), exit1);
  EXPECT_EQ(bar->find_child("Exit"), nullptr);  // not a direct child
}

namespace {

enum class Mode { A, B };

// Fields of every number type the loader casts to, and a file name.
struct Numbers : sc::Component {
  int i = 0;
  unsigned char small = 0;
  long long big = 0;
  float f = 0;
  Mode mode = Mode::A;
  sc::Vec3 v{0};
  sc::Call call;
  std::string file;
};

// The file name is registered with asset rather than field; values given to it are checked as
// content names, as the "Numbers.file" messages below show.
void register_numbers() {
  sc::register_component<Numbers>("Numbers", [](sc::TypeBuilder<Numbers>& b) {
    b.field("i", &Numbers::i)
        .field("small", &Numbers::small)
        .field("big", &Numbers::big)
        .field("f", &Numbers::f)
        .field("mode", &Numbers::mode)
        .field("v", &Numbers::v)
        .field("call", &Numbers::call)
        .asset("file", &Numbers::file);
  });
}

// Loads a one-object scene whose object carries `object_keys` (a JSON fragment) and returns the
// errors (empty when it loaded).
std::vector<std::string> load_one(const std::string& object_keys) {
  register_numbers();
  TempContent t;
  t.write("scenes/build.json", "{\"scenes\": [\"S\"]}");
  // The fragment follows the name, so it can hold components, a prefab or a scale. Without
  // newlines in it the scene is a single line, and its errors carry "S.json:1:".
  t.write("scenes/S.json", "{\"objects\": [{\"name\": \"X\", " + object_keys + "}]}");
  sc::World w(sc::WorldConfig{t.dir.string(), 1});
  if (w.load_scene_now("S")) return {};
  return w.last_load_errors();
}

}  // namespace

// A number outside its field's type is an error naming the field and the range, never a cast.
TEST(SceneLoad, NumbersOutsideTheirFieldsRangeAreErrors) {
  // The first row sits on or near the edges of the types and must load; the integer rows after it
  // include values just one step outside. The limit of "big" needs care: as a double,
  // 9223372036854775807 rounds to 9223372036854775808, so a comparison made in double could not
  // tell the valid value from the invalid one.
  struct Case {
    const char* component;  // the Numbers component's fields
    const char* message;    // "" when it loads
  } cases[] = {
      {R"("i": 2147483647, "small": 255, "big": -9223372036854775808, "f": 3.4e38)", ""},
      {R"("i": 100000000000000000000)", "Numbers.i: the number 1e+20 is out of range (from -2147483648 to 2147483647)"},
      {R"("i": -2147483649)", "Numbers.i: the number -2147483649 is out of range"},
      {R"("small": 256)", "Numbers.small: the number 256 is out of range (from 0 to 255)"},
      {R"("small": -1)", "Numbers.small: the number -1 is out of range"},
      {R"("big": 9223372036854775808)", "Numbers.big: the number 9223372036854775808 is out of range (from -9223372036854775808 to 9223372036854775807)"},
      {R"("f": 1e39)", "Numbers.f: the number 1e+39 is out of range"},
      {R"("mode": 99999999999)", "Numbers.mode: the number 99999999999 is out of range"},
      {R"("v": [0, -1e39, 0])", "Numbers.v: the number -1e+39 is out of range"},
      {R"("call": {"target": "X", "method": "m", "arg": 3000000000})", "Numbers.call: the number 3000000000 is out of range"},
  };
  for (const auto& c : cases) {
    auto errors = load_one(std::string(R"("components": [{"type": "Numbers", )") + c.component + "}]");
    if (!*c.message) {
      // The streamed text is evaluated only when the check fails, and then errors has an entry; on
      // an empty vector front() would be undefined.
      EXPECT_TRUE(errors.empty()) << c.component << ": " << errors.front();
      continue;
    }
    ASSERT_EQ(errors.size(), 1u) << c.component;
    EXPECT_NE(errors[0].find(c.message), std::string::npos) << "got: " << errors[0] << "\nwanted: " << c.message;
    EXPECT_NE(errors[0].find("S.json:1:"), std::string::npos) << errors[0];
  }
  // Scale belongs to the object rather than to a component, so this covers the range check on the
  // object's own keys.
  auto scale = load_one(R"("scale": 1e39)");
  ASSERT_EQ(scale.size(), 1u);
  EXPECT_NE(scale[0].find("scale: the number"), std::string::npos) << scale[0];
}

// Names that would lead out of their content folder are refused where they are written.
TEST(SceneLoad, NamesLeadingOutOfTheContentFolderAreRefused) {
  struct Case {
    const char* object_keys;
    const char* message;
  } cases[] = {
      {R"("prefab": "../scenes/S")", "prefab \"../scenes/S\": the name leads out of its folder"},
      {R"("prefab": "/etc/hostname")", "prefab \"/etc/hostname\": the name is an absolute path"},
      {R"("components": [{"type": "Numbers", "file": "ui/../../secret"}])", "Numbers.file: \"ui/../../secret\": the name leads out"},
      {R"("components": [{"type": "Numbers", "file": "/tmp/x"}])", "Numbers.file: \"/tmp/x\": the name is an absolute path"},
  };
  for (const auto& c : cases) {
    auto errors = load_one(c.object_keys);
    ASSERT_EQ(errors.size(), 1u) << c.object_keys;
    EXPECT_NE(errors[0].find(c.message), std::string::npos) << "got: " << errors[0] << "\nwanted: " << c.message;
  }
  // No such file exists in the temporary folder, yet the scene loads: loading judges the name and
  // does not look for the file.
  EXPECT_TRUE(load_one(R"("components": [{"type": "Numbers", "file": "ui/logo"}])").empty());

  TempContent t;
  t.write("scenes/build.json", "{\"scenes\": [\"Good\", \"../../outside\"]}");
  t.write("scenes/Good.json", "{\"objects\": []}");
  std::string err;
  // One bad name empties the whole list, even though "Good" before it is valid.
  EXPECT_TRUE(sc::read_build_list(t.dir.string(), &err).empty());
  EXPECT_NE(err.find("build.json:1: the scene \"../../outside\": the name leads out"), std::string::npos) << err;
}

// A broken prefab used 10 × 10 times over reports its error once, with the count, and a broken
// reference inside a prefab names the prefab's file.
TEST(SceneLoad, RepeatedErrorsOnceWithACountInTheirOwnFile) {
  register_numbers();
  TempContent t;
  t.write("scenes/build.json", "{\"scenes\": [\"S\"]}");
  t.write("prefabs/Leaf.json", "{\"name\": \"Leaf\", \"components\": [\n{\"type\": \"Numbers\", \"i\": 1.5,\n"
                               " \"call\": {\"target\": \"Nobody\", \"method\": \"m\"}}]}");
  std::string ten;
  // Puts a comma before each entry but the first, as JSON allows none at the end.
  for (int i = 0; i < 10; ++i) ten += std::string(i ? ", " : "") + "{\"prefab\": \"Leaf\"}";
  t.write("prefabs/Ten.json", "{\"name\": \"Ten\", \"children\": [" + ten + "]}");
  std::string hundred;
  for (int i = 0; i < 10; ++i) hundred += std::string(i ? ", " : "") + "{\"prefab\": \"Ten\"}";
  t.write("scenes/S.json", "{\"objects\": [" + hundred + "]}");
  sc::World w(sc::WorldConfig{t.dir.string(), 1});
  EXPECT_FALSE(w.load_scene_now("S"));
  // Ten prefabs of ten leaves meet the same fault 100 times, and it must still make a single
  // entry.
  ASSERT_EQ(w.last_load_errors().size(), 1u);
  const std::string& e = w.last_load_errors()[0];
  EXPECT_NE(e.find("Leaf.json:2: Numbers.i: expected a whole number"), std::string::npos) << e;
  EXPECT_NE(e.find("(reported 100 times)"), std::string::npos) << e;

  // Without the field error the references are resolved, and fail in the prefab's file.
  t.write("prefabs/Leaf.json", "{\"name\": \"Leaf\", \"components\": [\n{\"type\": \"Numbers\",\n"
                               " \"call\": {\"target\": \"Nobody\", \"method\": \"m\"}}]}");
  // A second world starts with nothing loaded, so it reads the rewritten Leaf.json.
  sc::World w2(sc::WorldConfig{t.dir.string(), 1});
  EXPECT_FALSE(w2.load_scene_now("S"));
  ASSERT_EQ(w2.last_load_errors().size(), 1u);
  EXPECT_NE(w2.last_load_errors()[0].find("Leaf.json:3: Numbers.call: the path \"Nobody\" names nothing (reported 100 times)"),
            std::string::npos)
      << w2.last_load_errors()[0];
}
