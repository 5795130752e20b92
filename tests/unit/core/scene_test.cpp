#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "recorder.h"

namespace {
constexpr double kFrame = 1.0 / 60;
namespace fs = std::filesystem;

// A throwaway content folder with one scene file, for the error cases.
struct TempContent {
  fs::path dir = fs::temp_directory_path() / ("sc_scene_test_" + std::to_string(::getpid()));
  TempContent() { fs::create_directories(dir / "scenes"); }
  ~TempContent() { fs::remove_all(dir); }
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  }
};
}  // namespace

TEST(SceneLoad, AsyncProgressRisesToNinetyThenSwitches) {
  sc::World w(test_content());
  ASSERT_TRUE(w.load_scene_now("First"));
  auto op = w.load_scene_async("Big");
  std::vector<float> seen;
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
  EXPECT_FLOAT_EQ(seen[seen.size() - 2], 0.9f);
  EXPECT_FLOAT_EQ(seen.back(), 1.0f);
  EXPECT_NE(w.find_path("O999"), nullptr);
}

TEST(SceneLoad, ByBuildIndexAndReloadByName) {
  sc::World w(test_content());
  ASSERT_TRUE(w.load_scene(1));
  w.frame(kFrame);
  EXPECT_EQ(w.active_scene_name(), "Second");
  EXPECT_EQ(w.active_scene_build_index(), 1);
  sc::Ref<sc::Object> s = w.find_path("S");
  ASSERT_TRUE(w.load_scene(w.active_scene_name()));
  w.frame(kFrame);
  EXPECT_FALSE(s.alive());  // a fresh copy replaced it
  EXPECT_NE(w.find_path("S"), nullptr);
  EXPECT_FALSE(w.load_scene("NotInTheBuild"));
  EXPECT_FALSE(w.load_scene(17));
}

// Bad scene files: the message names file, line and field, and the running scene stays whole.
TEST(SceneLoad, ErrorsNameFileLineAndFieldAndNeverHalfLoad) {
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
    t.write("scenes/build.json", "{\"scenes\": [\"Good\", \"Bad\"]}");
    t.write("scenes/Good.json", "{\"objects\": [{\"name\": \"G\"}]}");
    t.write("scenes/Bad.json", c.text);
    sc::World w(sc::WorldConfig{t.dir.string(), 1});
    ASSERT_TRUE(w.load_scene_now("Good"));
    EXPECT_FALSE(w.load_scene_now("Bad")) << c.text;
    ASSERT_FALSE(w.last_load_errors().empty()) << c.text;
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
  for (int i = 0; i < 200; ++i) deep += "]}";
  t.write("scenes/build.json", "{\"scenes\": [\"Deep\"]}");
  t.write("scenes/Deep.json", "{\"objects\": [" + deep + "]}");
  sc::World w(sc::WorldConfig{t.dir.string(), 1});
  EXPECT_FALSE(w.load_scene_now("Deep"));
  EXPECT_NE(w.last_load_errors()[0].find("nesting deeper than"), std::string::npos);
}

TEST(SceneLoad, CheckAllReportsEveryBadFile) {
  sc::World w(test_content());
  auto errors = w.builder().check_all();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Broken.json:4: Recorder.label: expected a string"), std::string::npos) << errors[0];
}

TEST(Paths, FirstSegmentAnyDepthThenBelow) {
  sc::World w(sc::WorldConfig{});
  auto* bar = w.create_object("Top_Bar");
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
