#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"

using sc::AnimClip;
using sc::Vec3;

namespace {

constexpr double kFrame = 1.0 / 60;

// Runs whole frames for about that many seconds.
void run(sc::World& w, double seconds) {
  for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) w.frame(kFrame);
}

// x from 0 to 10 over one second.
AnimClip move_clip(const std::string& name = "Move", bool loop = false) {
  AnimClip c;
  c.name = name;
  c.loop = loop;
  c.tracks.push_back({});
  c.tracks[0].position = {{0, {0, 0, 0}}, {1, {10, 0, 0}}};
  return c;
}

// A clip that holds one pose: x at 100, turned 90 degrees.
AnimClip hold_clip(const std::string& name) {
  AnimClip c;
  c.name = name;
  c.length = 1;
  c.tracks.push_back({});
  c.tracks[0].position = {{0, {100, 0, 0}}};
  c.tracks[0].rotation = {{0, {0, 90, 0}}};
  return c;
}

struct Anim : ::testing::Test {
  sc::World w{sc::WorldConfig{}};
  sc::Object* obj = w.create_object("Thing");
  Anim() { sc::register_anim_components(); }
  float x() const { return obj->transform.local_position().x; }

  sc::Animator* animator(std::vector<AnimClip> states, std::string default_state = {}) {
    // Added while hidden, so that its data is in place before its create and enable hooks run.
    obj->set_active(false);
    auto* a = obj->add_component<sc::Animator>();
    a->states = std::move(states);
    a->default_state = std::move(default_state);
    obj->set_active(true);
    return a;
  }
};

}  // namespace

// Keys interpolate linearly and hold at both ends, in whatever order the data lists them.
TEST(AnimKeys, LinearBetweenKeysHeldAtTheEnds) {
  AnimClip c;
  c.tracks.push_back({});
  c.tracks[0].position = {{1, {-10, 0, 0}}, {0, {0, 0, 0}}, {0.5f, {10, 2, 0}}};
  c.tracks[0].opacity = {{0.2f, 1}};
  c.sort_keys();
  EXPECT_FLOAT_EQ(c.duration(), 1);
  struct Case {
    float t, x, y;
  } cases[] = {{-1, 0, 0}, {0, 0, 0}, {0.25f, 5, 1}, {0.5f, 10, 2}, {0.75f, 0, 1}, {1, -10, 0}, {3, -10, 0}};
  for (const Case& k : cases) {
    Vec3 v = sc::sample_keys(c.tracks[0].position, k.t);
    EXPECT_NEAR(v.x, k.x, 1e-4) << k.t;
    EXPECT_NEAR(v.y, k.y, 1e-4) << k.t;
    EXPECT_FLOAT_EQ(sc::sample_keys(c.tracks[0].opacity, k.t), 1) << k.t;  // a single key holds
  }
  c.length = 2.5f;  // a given length wins over the last key
  EXPECT_FLOAT_EQ(c.duration(), 2.5f);
}

TEST_F(Anim, MoveSampledAtStartMiddleAndEndAndRestartedByPlay) {
  obj->transform.set_local_position({-5, 3, 0});
  auto* a = animator({move_clip()});
  EXPECT_EQ(a->current_state(), "");  // no default state: nothing plays
  a->play("Move");
  EXPECT_FLOAT_EQ(x(), 0);  // the first pose at once
  EXPECT_TRUE(a->is_playing());
  run(w, 0.5);
  EXPECT_NEAR(x(), 5, 1e-3);
  EXPECT_NEAR(a->normalized_time(), 0.5, 1e-3);
  EXPECT_FLOAT_EQ(obj->transform.local_position().y, 0);  // the whole position is keyed
  run(w, 1);
  EXPECT_FLOAT_EQ(x(), 10);
  EXPECT_FLOAT_EQ(a->normalized_time(), 1);
  EXPECT_FALSE(a->is_playing());

  a->play("Move");  // again: from its start
  EXPECT_FLOAT_EQ(x(), 0);
  EXPECT_FLOAT_EQ(a->normalized_time(), 0);
  run(w, 0.25);
  EXPECT_NEAR(x(), 2.5, 1e-3);
  a->play("Move");  // also while it is playing
  EXPECT_FLOAT_EQ(x(), 0);

  a->play("Nope");  // unknown: nothing changes
  EXPECT_EQ(a->current_state(), "Move");
  EXPECT_TRUE(a->is_playing());
}

TEST_F(Anim, TimeScaleZeroFreezesUnlessUnscaledAndSpeedScales) {
  auto* a = animator({move_clip()}, "Move");  // the default state plays when enabled
  EXPECT_EQ(a->current_state(), "Move");
  run(w, 0.25);
  w.set_time_scale(0);
  run(w, 0.5);
  EXPECT_NEAR(x(), 2.5, 1e-3);
  a->unscaled = true;
  run(w, 0.25);
  EXPECT_NEAR(x(), 5, 1e-3);
  w.set_time_scale(1);
  a->unscaled = false;
  a->speed = 2;
  run(w, 0.1);
  EXPECT_NEAR(x(), 7, 1e-3);
}

TEST_F(Anim, DisabledOrHiddenStandsStillAndResumesWhereItWas) {
  auto* a = animator({move_clip(), hold_clip("Other")}, "Move");
  run(w, 0.25);
  a->set_enabled(false);
  run(w, 0.5);
  EXPECT_NEAR(x(), 2.5, 1e-3);
  a->set_enabled(true);  // resumes: the default state is not played again
  EXPECT_NEAR(x(), 2.5, 1e-3);
  run(w, 0.25);
  EXPECT_NEAR(x(), 5, 1e-3);
  obj->set_active(false);
  run(w, 0.5);
  obj->set_active(true);
  run(w, 0.25);
  EXPECT_NEAR(x(), 7.5, 1e-3);
  EXPECT_EQ(a->current_state(), "Move");
}

TEST_F(Anim, LoopingStateWraps) {
  auto* a = animator({move_clip("Spin", true)}, "Spin");
  run(w, 1.25);
  EXPECT_TRUE(a->is_playing());
  EXPECT_NEAR(a->normalized_time(), 0.25, 1e-3);
  EXPECT_NEAR(x(), 2.5, 1e-3);
}

// Opacity sets the alpha of a child's image and label; position on an interface object moves
// its rectangle, not its transform.
TEST_F(Anim, OpacityAndInterfacePositionOnATargetChild) {
  sc::Object* child = w.create_object("Badge", obj);
  auto* img = child->add_component<sc::Image>();
  img->color = {1, 0, 0, 1};
  auto* label = child->add_component<sc::Label>();
  auto* rect = child->add_component<sc::UiRect>();
  AnimClip c;
  c.name = "Show";
  c.tracks.push_back({});
  c.tracks[0].target = "Badge";
  c.tracks[0].opacity = {{0, 0}, {1, 1}};
  c.tracks[0].position = {{0, {0, -40, 0}}, {1, {0, 0, 0}}};
  c.tracks.push_back({});
  c.tracks[1].target = "Missing";  // names nothing: skipped
  c.tracks[1].scale = {{0, {0, 0, 0}}};
  auto* a = animator({c}, "Show");
  EXPECT_FLOAT_EQ(img->color.a, 0);
  run(w, 0.5);
  EXPECT_NEAR(img->color.a, 0.5, 1e-3);
  EXPECT_NEAR(label->color.a, 0.5, 1e-3);
  EXPECT_FLOAT_EQ(img->color.r, 1);  // only the alpha
  EXPECT_NEAR(rect->position.y, -20, 1e-2);
  EXPECT_FLOAT_EQ(child->transform.local_position().y, 0);
  EXPECT_FLOAT_EQ(obj->transform.local_scale().x, 1);
  run(w, 1);
  EXPECT_FLOAT_EQ(img->color.a, 1);
  EXPECT_FALSE(a->is_playing());
}

TEST_F(Anim, CrossFadeBlendsFromTheCurrentPoseToTheNewClip) {
  obj->set_active(false);
  auto* an = obj->add_component<sc::Animation>();
  an->clips = {move_clip("A"), hold_clip("B")};
  obj->set_active(true);  // plays the first clip automatically
  EXPECT_TRUE(an->is_playing("A"));
  run(w, 0.5);
  EXPECT_NEAR(x(), 5, 1e-3);

  EXPECT_TRUE(an->cross_fade("B", 0.2f));
  EXPECT_NEAR(x(), 5, 1e-3);  // nothing jumps when the fade starts
  EXPECT_TRUE(an->is_playing("B"));
  EXPECT_FALSE(an->is_playing("A"));
  run(w, 0.1);
  EXPECT_NEAR(x(), 52.5, 0.1);  // half way from 5 to 100
  EXPECT_NEAR(obj->transform.local_euler().y, 45, 0.1);
  run(w, 0.15);
  EXPECT_FLOAT_EQ(x(), 100);  // the target clip's pose after the fade
  EXPECT_NEAR(obj->transform.local_euler().y, 90, 1e-2);

  EXPECT_FALSE(an->cross_fade("Nope"));
  an->play("A");
  EXPECT_FLOAT_EQ(x(), 0);
  an->stop();
  run(w, 0.25);
  EXPECT_FLOAT_EQ(x(), 0);
  EXPECT_FALSE(an->is_playing());
}

// Clips written in a scene file, and a malformed key reported with its field.
TEST(AnimSceneData, ClipsLoadFromASceneFile) {
  namespace fs = std::filesystem;
  sc::register_anim_components();
  sc::register_ui_components();
  fs::path dir = fs::temp_directory_path() / ("sc_anim_test_" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes/build.json") << R"({"scenes": ["S"]})";
  std::ofstream(dir / "scenes/S.json") << R"({"objects": [{"name": "Panel", "components": [
    {"type": "Animator", "default_state": "Pop", "speed": 1, "unscaled": true, "states": [
      {"name": "Pop", "length": 0.5, "loop": false, "tracks": [
        {"scale": [[0, 0, 0, 1], [0.5, 1, 1, 1]]},
        {"target": "Title", "opacity": [[0, 0], [0.5, 1]]}]}]}],
    "children": [{"name": "Title", "components": [{"type": "Label", "text": "Go"}]}]}]})";
  {
    sc::World w(sc::WorldConfig{dir.string(), 1});
    ASSERT_TRUE(w.load_scene_now("S")) << (w.last_load_errors().empty() ? "" : w.last_load_errors()[0]);
    sc::Object* panel = w.find_path("Panel");
    auto* a = panel->get_component<sc::Animator>();
    EXPECT_EQ(a->current_state(), "Pop");
    EXPECT_FLOAT_EQ(panel->transform.local_scale().x, 0);
    w.set_time_scale(0);  // unscaled: moves anyway
    run(w, 0.25);
    EXPECT_NEAR(panel->transform.local_scale().x, 0.5, 1e-3);
    EXPECT_NEAR(w.find_path("Panel/Title")->get_component<sc::Label>()->color.a, 0.5, 1e-3);
  }
  std::ofstream(dir / "scenes/S.json") << R"({"objects": [{"name": "P", "components": [
    {"type": "Animation", "clips": [{"name": "X", "tracks": [{"position": [[0, 1, 2]]}]}]}]}]})";
  {
    sc::World w(sc::WorldConfig{dir.string(), 1});
    EXPECT_FALSE(w.load_scene_now("S"));
    ASSERT_FALSE(w.last_load_errors().empty());
    EXPECT_NE(w.last_load_errors()[0].find("position"), std::string::npos) << w.last_load_errors()[0];
  }
  fs::remove_all(dir);
}
