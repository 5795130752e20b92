#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {
constexpr double kFrame = 1.0 / 60;

// Reads the back key the way a screen does: once per frame, after the input step.
struct BackKeyReader : sc::Component {
  std::vector<bool> held, pressed;
  void update() override {
    held.push_back(sc::world().input().back_key());
    pressed.push_back(sc::world().input().back_pressed());
  }
};

struct InputTest : ::testing::Test {
  sc::World w{sc::WorldConfig{}};
  BackKeyReader* reader = nullptr;
  InputTest() {
    sc::register_component<BackKeyReader>("BackKeyReader");
    reader = w.create_object("Reader")->add_component<BackKeyReader>();
    w.frame(kFrame);  // started
    reader->held.clear();
    reader->pressed.clear();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.frame(kFrame);
  }
};

// A tap (a phone's back button, a press of Escape or one of its key repeats) holds the key for
// exactly the frame it arrived in; a key held by a script stays down until let go.
TEST_F(InputTest, TappedKeysLastOneFrameHeldKeysUntilReleased) {
  sc::Input& in = w.input();
  in.tap_key("escape");
  frames(3);
  EXPECT_EQ(reader->held, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(reader->pressed, (std::vector<bool>{true, false, false}));

  // Key repeats: down for their frame each, but no new press.
  reader->held.clear();
  reader->pressed.clear();
  in.tap_key("escape", /*repeat=*/true);
  frames(1);
  in.tap_key("escape", true);
  frames(2);
  EXPECT_EQ(reader->held, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(reader->pressed, (std::vector<bool>{false, false, false}));

  reader->held.clear();
  reader->pressed.clear();
  in.set_key("escape", true);
  frames(3);
  in.set_key("escape", false);
  frames(1);
  EXPECT_EQ(reader->held, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(reader->pressed, (std::vector<bool>{true, false, false, false}));
  EXPECT_FALSE(in.key_held("escape"));
}

// The input step adds keys, pad, on-screen controls and a script's drive, clamped to the axes'
// ranges, and a key pressed and let go inside one frame still drives that frame.
TEST_F(InputTest, TheInputStepAddsEverySource) {
  using Src = sc::Input::DriveSource;
  sc::Input& in = w.input();
  struct Case {
    const char* what;
    std::vector<const char*> keys;
    sc::Input::Drive pad, screen, script;
    float throttle, steer, brake;
    bool handbrake;
  };
  const Case cases[] = {
      {"nothing", {}, {}, {}, {}, 0, 0, 0, false},
      {"script alone", {}, {}, {}, {0.5f, -0.25f, 0.1f, false}, 0.5f, -0.25f, 0.1f, false},
      {"keys add to the script", {"d", "up"}, {}, {}, {0.5f, -0.25f, 0, false}, 1, 0.75f, 0, false},
      {"opposite keys cancel", {"left", "right"}, {}, {}, {}, 0, 0, 0, false},
      {"reverse key brakes", {"s"}, {}, {}, {}, -1, 0, 1, false},
      {"pad and screen", {}, {0.4f, 0.6f, 0, true}, {0.4f, 0.6f, 0.7f, false}, {}, 0.8f, 1, 0.7f, true},
      {"space is the handbrake", {"space"}, {}, {}, {}, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    in.set_drive(Src::kPad, c.pad);
    in.set_drive(Src::kScreen, c.screen);
    in.set_drive(Src::kScript, c.script);
    for (const char* k : c.keys) in.set_key(k, true);
    frames(1);
    EXPECT_FLOAT_EQ(in.throttle, c.throttle);
    EXPECT_FLOAT_EQ(in.steer, c.steer);
    EXPECT_FLOAT_EQ(in.brake, c.brake);
    EXPECT_EQ(in.handbrake, c.handbrake);
    EXPECT_FLOAT_EQ(in.tilt, c.steer) << "without a sensor the steering stands in for the tilt";
    for (const char* k : c.keys) in.set_key(k, false);
    frames(1);
  }

  in.set_drive(Src::kPad, {});
  in.set_drive(Src::kScreen, {});
  in.set_drive(Src::kScript, {});
  in.set_key("right", true);
  in.set_key("right", false);
  frames(1);
  EXPECT_FLOAT_EQ(in.steer, 1) << "a tap inside one frame steers for that frame";
  frames(1);
  EXPECT_FLOAT_EQ(in.steer, 0);

  in.set_device_tilt(-0.4f);
  frames(1);
  EXPECT_FLOAT_EQ(in.tilt, -0.4f);
}

}  // namespace
