// The on-screen driving controls, built from the real prefab on a canvas: which controls each
// steering mode shows, what a held control writes, the wheel's drag, and that the axes are left
// to the keyboard, the gamepad and a playtest's drive command whenever nothing is touched.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/core/bindings.h"
#include "game/level/drive_controls.h"
#include "game/level/gp_buttons_handler.h"
#include "game_fixture.h"

namespace {

using game::Drive_Controls;
using game::GPButtonsHandler;
using Mode = Drive_Controls::Mode;

// Values no control writes, so a test sees which axes a control took.
constexpr float kSteer = 0.4f, kThrottle = 0.3f, kBrake = 0.2f;

class DriveControlsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    GPButtonsHandler::isSteering = false;
    GPButtonsHandler::istilt = false;
    set_window({1280, 720});
  }
  void TearDown() override {
    world_.reset();
    Drive_Controls::set_window_size_source(nullptr);
    GPButtonsHandler::isSteering = false;
    GPButtonsHandler::istilt = false;
    GameTest::TearDown();
  }

  void set_window(sc::Vec2 size) {
    window_ = size;
    Drive_Controls::set_window_size_source([this] { return window_; });
  }

  // A level canvas holding the controls; `cover` adds a full-screen dialog above them.
  void make_world(Mode mode, bool cover = false) {
    GPButtonsHandler::isSteering = mode == Mode::kWheel;
    GPButtonsHandler::istilt = mode == Mode::kTilt;
    std::string dialog = cover ? R"(, {"name": "Dialog", "components": [
        {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
        {"type": "Image", "color": [0, 0, 0, 0.6]}]})"
                               : "";
    std::string content = make_content({{"Level", R"({"objects": [{"name": "Level_Canvas",
        "components": [{"type": "Canvas"}], "children": [{"prefab": "Drive_Controls"})" + dialog + "]}]}"}});
    std::filesystem::create_directories(content + "/prefabs");
    std::filesystem::copy_file(std::string(STUNTCAB_CONTENT_DIR) + "/prefabs/Drive_Controls.json",
                               content + "/prefabs/Drive_Controls.json",
                               std::filesystem::copy_options::overwrite_existing);
    world_.reset();
    world_ = std::make_unique<sc::World>(sc::WorldConfig{content, 1});
    ASSERT_TRUE(world_->load_scene_now("Level"));
    controls_ = world_->find_component<Drive_Controls>();
    ASSERT_NE(controls_, nullptr);
    frame();
  }

  sc::World& w() { return *world_; }
  sc::Input& in() { return world_->input(); }
  sc::Object* part(const char* name) { return world_->find_path(std::string("Level_Canvas/Drive_Controls/") + name); }
  bool shown(const char* name) { return part(name)->active_in_hierarchy(); }
  // A point of a control in window pixels: its centre, or `up` of its half-height above it.
  sc::Vec2 at(const char* name, float up = 0) {
    sc::Rect r = sc::window_rect(part(name), window_);
    return r.center() - sc::Vec2(0, up * 0.5f * r.height());
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) world_->frame(kFrame);
  }
  void pointer(sc::Vec2 p, bool down, int frames = 1) {
    in().pointer = p;
    in().pointer_down = down;
    frame(frames);
  }
  // What a playtest's drive command would have set.
  void drive(float throttle, float steer, float brake) {
    in().set_drive(sc::Input::DriveSource::kScript, {throttle, steer, brake, false});
  }
  const sc::Input::Drive& screen() { return in().drive(sc::Input::DriveSource::kScreen); }
  // A point on a circle round the wheel's hub, `degrees` clockwise from straight up.
  sc::Vec2 on_wheel(float degrees, float part_of_radius = 0.8f) {
    sc::Rect r = sc::window_rect(part("Wheel"), window_);
    float rad = degrees * 3.14159265f / 180.f, len = part_of_radius * 0.5f * r.width();
    return r.center() + sc::Vec2(len * std::sin(rad), -len * std::cos(rad));
  }

  sc::Vec2 window_{1280, 720};
  std::unique_ptr<sc::World> world_;
  Drive_Controls* controls_ = nullptr;
};

// Each mode shows its own controls; the pedals are there in every mode.
TEST_F(DriveControlsTest, EachModeShowsOnlyItsControls) {
  struct Case {
    Mode mode;
    bool wheel, tilt, arrows;
  };
  for (Case c : {Case{Mode::kWheel, true, false, false}, Case{Mode::kTilt, false, true, false},
                 Case{Mode::kButtons, false, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    make_world(c.mode);
    EXPECT_EQ(controls_->mode(), c.mode);
    EXPECT_EQ(shown("Wheel"), c.wheel);
    EXPECT_EQ(shown("Tilt_Hint"), c.tilt);
    EXPECT_EQ(shown("Buttons/Left"), c.arrows);
    EXPECT_EQ(shown("Buttons/Right"), c.arrows);
    EXPECT_TRUE(shown("Buttons/Gas"));
    EXPECT_TRUE(shown("Buttons/Brake"));
  }
}

// The mode button switches the controls on the next frame, as the cycle steps.
TEST_F(DriveControlsTest, FollowsTheModeButton) {
  make_world(Mode::kWheel);
  GPButtonsHandler handler;
  handler.DriveMode = 3;  // the wheel is in force; the next press selects tilt
  handler.ChangeDriveMode();
  frame();
  EXPECT_EQ(controls_->mode(), Mode::kTilt);
  EXPECT_FALSE(shown("Wheel"));
  EXPECT_TRUE(shown("Tilt_Hint"));
  handler.ChangeDriveMode();
  frame();
  EXPECT_EQ(controls_->mode(), Mode::kButtons);
  EXPECT_TRUE(shown("Buttons/Left"));
  EXPECT_FALSE(shown("Tilt_Hint"));
}

// What a pointer over a control writes into the on-screen source, held or not; the input step
// adds it to the other sources.
TEST_F(DriveControlsTest, HeldControlsWriteTheirAxes) {
  struct Case {
    Mode mode;
    const char* where;  // a control, or "middle" of the screen
    bool held;
    float steer, throttle, brake;  // the on-screen source
  };
  const Case cases[] = {
      {Mode::kButtons, "Buttons/Left", true, -1, 0, 0},
      {Mode::kButtons, "Buttons/Right", true, 1, 0, 0},
      {Mode::kButtons, "Buttons/Gas", true, 0, 1, 0},
      {Mode::kButtons, "Buttons/Brake", true, 0, 0, 1},
      {Mode::kButtons, "Buttons/Left", false, 0, 0, 0},  // hovering only
      {Mode::kButtons, "Buttons/Gas", false, 0, 0, 0},
      {Mode::kButtons, "middle", true, 0, 0, 0},
      {Mode::kWheel, "Wheel", true, 0, 0, 0},  // taken, not yet turned
      {Mode::kWheel, "Buttons/Gas", true, 0, 1, 0},
      {Mode::kWheel, "Buttons/Right", true, 0, 0, 0},  // hidden: the wheel lies there
      {Mode::kTilt, "Buttons/Brake", true, 0, 0, 1},
      {Mode::kTilt, "Buttons/Left", true, 0, 0, 0},  // hidden in this mode
      {Mode::kTilt, "Tilt_Hint", true, 0, 0, 0},     // a picture, not a control
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.where) + " mode " + std::to_string(static_cast<int>(c.mode)) +
                 (c.held ? " held" : " hovered"));
    make_world(c.mode);
    sc::Vec2 p = std::string(c.where) == "middle" ? window_ * 0.5f
                 : std::string(c.where) == "Wheel" ? on_wheel(0)
                                                   : at(c.where);
    drive(kThrottle, kSteer, kBrake);
    pointer(p, c.held, 3);
    EXPECT_FLOAT_EQ(screen().steer, c.steer);
    EXPECT_FLOAT_EQ(screen().throttle, c.throttle);
    EXPECT_FLOAT_EQ(screen().brake, c.brake);
    // The car sees the sum, within the axes' ranges.
    EXPECT_FLOAT_EQ(in().steer, std::clamp(kSteer + c.steer, -1.f, 1.f));
    EXPECT_FLOAT_EQ(in().throttle, std::clamp(kThrottle + c.throttle, -1.f, 1.f));
    EXPECT_FLOAT_EQ(in().brake, std::clamp(kBrake + c.brake, 0.f, 1.f));
  }
}

// Letting go empties the on-screen source; a drive command's values then drive alone.
TEST_F(DriveControlsTest, LettingGoLeavesTheAxesToTheOtherInputs) {
  make_world(Mode::kButtons);
  drive(0, 0, 0);
  pointer(at("Buttons/Gas"), true, 5);
  EXPECT_EQ(controls_->held(), Drive_Controls::Control::kGas);
  EXPECT_FLOAT_EQ(in().throttle, 1);
  pointer(at("Buttons/Gas"), false);
  EXPECT_FLOAT_EQ(in().throttle, 0);
  drive(0.7f, -0.5f, 0.25f);
  frame(30);
  EXPECT_FLOAT_EQ(in().throttle, 0.7f);
  EXPECT_FLOAT_EQ(in().steer, -0.5f);
  EXPECT_FLOAT_EQ(in().brake, 0.25f);

  // Sliding off a button onto an empty place lets go as well.
  pointer(at("Buttons/Left"), true, 2);
  EXPECT_FLOAT_EQ(in().steer, -1);
  pointer(window_ * 0.5f, true);
  EXPECT_FLOAT_EQ(in().steer, -0.5f);
  EXPECT_EQ(controls_->held(), Drive_Controls::Control::kNone);
}

// A finger sliding from the brake to the gas hands over between the pedals.
TEST_F(DriveControlsTest, SlidingBetweenPedals) {
  make_world(Mode::kWheel);
  pointer(at("Buttons/Brake"), true, 2);
  EXPECT_FLOAT_EQ(in().brake, 1);
  pointer(at("Buttons/Gas"), true);
  EXPECT_FLOAT_EQ(in().brake, 0);
  EXPECT_FLOAT_EQ(in().throttle, 1);
}

// With nobody touching, in any mode, whatever the other inputs wrote stays, frame after frame.
TEST_F(DriveControlsTest, WithoutATouchTheAxesBelongToOtherInputs) {
  for (Mode m : {Mode::kWheel, Mode::kTilt, Mode::kButtons}) {
    SCOPED_TRACE(static_cast<int>(m));
    make_world(m);
    drive(0.8f, 0.6f, 0.1f);
    in().set_device_tilt(-0.3f);
    pointer(at("Buttons/Gas"), false, 10);  // the mouse resting over a pedal
    EXPECT_FLOAT_EQ(in().throttle, 0.8f);
    EXPECT_FLOAT_EQ(in().steer, 0.6f);
    EXPECT_FLOAT_EQ(in().brake, 0.1f);
    EXPECT_FLOAT_EQ(in().tilt, -0.3f);
  }
}

// The keys and the gamepad show on the controls: their pedal lights and the wheel turns with their
// steering, without the turn coming back as on-screen steering.
TEST_F(DriveControlsTest, TheOtherInputsShowOnTheControls) {
  make_world(Mode::kWheel);
  auto lit = [&](const char* name) {
    return part(name)->get_component<sc::Image>()->color == controls_->held_color;
  };
  auto drawn_turn = [&] { return std::remainder(-part("Wheel")->transform.local_euler().z, 360.f); };
  drive(1, 1, 0);
  frame(30);  // half a second: more than the wheel needs to reach full lock
  EXPECT_TRUE(lit("Buttons/Gas"));
  EXPECT_FALSE(lit("Buttons/Brake"));
  EXPECT_NEAR(drawn_turn(), controls_->max_wheel_angle, 0.5f);
  EXPECT_FLOAT_EQ(controls_->wheel_angle(), 0) << "the wheel's own turn stays the finger's";
  EXPECT_FLOAT_EQ(screen().steer, 0);
  EXPECT_FLOAT_EQ(in().steer, 1);
  drive(0, 0, 1);
  frame(30);
  EXPECT_FALSE(lit("Buttons/Gas"));
  EXPECT_TRUE(lit("Buttons/Brake"));
  EXPECT_NEAR(drawn_turn(), 0, 0.5f) << "back to the middle";
}

// A dialog over the controls takes the touch: the pedal under it is not pressed.
TEST_F(DriveControlsTest, ADialogAboveBlocksThePedals) {
  make_world(Mode::kButtons, /*cover=*/true);
  drive(0, 0, 0);
  pointer(at("Buttons/Gas"), true, 3);
  EXPECT_FLOAT_EQ(in().throttle, 0);
}

// Hidden while held (the canvas switched off), a pedal lets go.
TEST_F(DriveControlsTest, HidingTheControlsLetsGo) {
  make_world(Mode::kButtons);
  pointer(at("Buttons/Gas"), true, 2);
  ASSERT_FLOAT_EQ(in().throttle, 1);
  w().find_path("Level_Canvas/Drive_Controls")->set_active(false);
  EXPECT_FLOAT_EQ(screen().throttle, 0);
  frame(3);
  EXPECT_FLOAT_EQ(in().throttle, 0);
}

// The pedals sit at their place in the reference layout in a window of another size.
TEST_F(DriveControlsTest, PedalsAtTheirReferencePlaceInALargerWindow) {
  set_window({2560, 1440});
  make_world(Mode::kButtons);
  // Gas: lower right, 120 x 190 reference pixels whose right edge is 160 from the right side.
  sc::Vec2 gas_ref(1280 - 160 - 60, 30 + 95);
  drive(0, 0, 0);
  pointer({gas_ref.x * 2, (720 - gas_ref.y) * 2}, true, 2);
  EXPECT_FLOAT_EQ(in().throttle, 1);
}

TEST(DriveControlsSteer, WheelAngleToSteer) {
  struct Case {
    float degrees, steer;
  };
  for (Case c : {Case{0, 0}, Case{67.5f, 0.5f}, Case{-135, -1}, Case{135, 1}, Case{200, 1}, Case{-300, -1}}) {
    EXPECT_FLOAT_EQ(Drive_Controls::steer_for_angle(c.degrees, 135), c.steer) << c.degrees;
  }
  EXPECT_FLOAT_EQ(Drive_Controls::steer_for_angle(50, 0), 0);
}

// Dragging round the hub turns the wheel by the angle swept, clockwise to the right, up to its
// lock, also across the bottom where the pointer's angle wraps; the turn shows on the knob and
// the object's rotation, and let go the wheel springs back.
TEST_F(DriveControlsTest, DraggingTheWheel) {
  make_world(Mode::kWheel);
  drive(0, 0, 0);
  pointer(on_wheel(-30), true);  // taken off-centre: the grip point does not matter
  EXPECT_FLOAT_EQ(controls_->wheel_angle(), 0);
  pointer(on_wheel(60), true);
  EXPECT_NEAR(controls_->wheel_angle(), 90, 0.5);
  EXPECT_NEAR(in().steer, 90.f / 135, 0.01);
  sc::Quat turned = part("Wheel")->transform.local_rotation();
  EXPECT_GT(std::abs(glm::dot(turned, sc::euler_to_quat({0, 0, -90}))), 0.9999f);
  auto* knob = part("Wheel/Wheel_Knob")->get_component<sc::UiRect>();
  EXPECT_NEAR(knob->position.x, 0.78f * 130, 0.5);  // on the rim, at three o'clock
  EXPECT_NEAR(knob->position.y, 0, 0.5);
  // Over the bottom (the pointer's angle wraps from 180 to -180) to the lock.
  pointer(on_wheel(150), true);
  pointer(on_wheel(-160), true);
  EXPECT_FLOAT_EQ(controls_->wheel_angle(), 135);
  EXPECT_FLOAT_EQ(in().steer, 1);
  // At the lock, turning back turns the wheel back at once.
  pointer(on_wheel(-170), true);
  EXPECT_NEAR(controls_->wheel_angle(), 125, 0.5);
  // Left of straight ahead, and outside the wheel's disc: the drag holds on.
  pointer(on_wheel(-250, 2.5f), true);
  pointer(on_wheel(-320, 2.5f), true);
  EXPECT_NEAR(controls_->wheel_angle(), -25, 0.5);
  EXPECT_NEAR(in().steer, -25.f / 135, 0.01);
  // Crossing the hub does not spin the wheel.
  pointer(on_wheel(0, 0.05f), true);
  pointer(on_wheel(180, 0.05f), true);
  EXPECT_NEAR(controls_->wheel_angle(), -25, 0.5);
  // Let go: steer 0 at once, the wheel back in the middle within a quarter of a second.
  pointer(on_wheel(180, 0.05f), false);
  EXPECT_FLOAT_EQ(in().steer, 0);
  frame(15);
  EXPECT_FLOAT_EQ(controls_->wheel_angle(), 0);
  EXPECT_FLOAT_EQ(in().steer, 0);
}

// Only a press that lands on the wheel's disc takes it: a drag coming from elsewhere, or a
// press on the corners of its square, leaves the wheel and the steer axis alone.
TEST_F(DriveControlsTest, OnlyAPressOnTheDiscTakesTheWheel) {
  make_world(Mode::kWheel);
  drive(0, kSteer, 0);
  pointer(window_ * 0.5f, true);
  pointer(on_wheel(0), true);
  pointer(on_wheel(90), true);
  EXPECT_FLOAT_EQ(controls_->wheel_angle(), 0);
  EXPECT_FLOAT_EQ(in().steer, kSteer);
  pointer(on_wheel(90), false);
  pointer(on_wheel(45, 1.3f), true);  // inside the square, outside the disc
  pointer(on_wheel(135, 1.3f), true);
  EXPECT_FLOAT_EQ(controls_->wheel_angle(), 0);
  EXPECT_FLOAT_EQ(in().steer, kSteer);
}

// Taken by its hub, the wheel turns from where the finger first leaves the hub, not from the
// jumpy angle of the first touch.
TEST_F(DriveControlsTest, TakenByTheHub) {
  make_world(Mode::kWheel);
  pointer(on_wheel(-90, 0.05f), true);
  pointer(on_wheel(90, 0.8f), true);
  EXPECT_FLOAT_EQ(controls_->wheel_angle(), 0);
  pointer(on_wheel(120, 0.8f), true);
  EXPECT_NEAR(controls_->wheel_angle(), 30, 0.5);
}

// The tilt indicator follows the tilt axis from one end of its track to the other.
TEST_F(DriveControlsTest, TiltMarkerFollowsTheTilt) {
  make_world(Mode::kTilt);
  auto* marker = part("Tilt_Hint/Tilt_Track/Tilt_Marker")->get_component<sc::UiRect>();
  const float reach = 0.5f * (260 - 26);
  for (float t : {-1.f, 0.f, 0.5f, 3.f}) {
    in().tilt = t;
    frame();
    EXPECT_NEAR(marker->position.x, std::clamp(t, -1.f, 1.f) * reach, 0.01) << t;
  }
}

}  // namespace

namespace {

// On a touch screen two fingers hold two controls: one turns the wheel while the other holds the
// gas; lifting one leaves the other's.
TEST_F(DriveControlsTest, TwoFingersSteerAndAccelerateTogether) {
  make_world(Mode::kWheel);
  in().touch(7, on_wheel(0), true);
  in().touch(9, at("Buttons/Gas"), true);
  frame();
  for (float deg = 10; deg <= 60; deg += 10) {
    in().touch(7, on_wheel(deg), true);
    frame();
  }
  EXPECT_GT(screen().steer, 0.3f) << "the first finger turned the wheel";
  EXPECT_FLOAT_EQ(screen().throttle, 1) << "while the second holds the gas";
  EXPECT_TRUE(controls_->holds(Drive_Controls::Control::kWheel));
  EXPECT_TRUE(controls_->holds(Drive_Controls::Control::kGas));
  in().touch(7, on_wheel(60), false);
  frame(30);
  EXPECT_FLOAT_EQ(screen().steer, 0) << "the wheel went back once let go";
  EXPECT_FLOAT_EQ(screen().throttle, 1);
  // A finger on the brake beside it: gas and brake both held.
  in().touch(11, at("Buttons/Brake"), true);
  frame();
  EXPECT_FLOAT_EQ(screen().throttle, 1);
  EXPECT_FLOAT_EQ(screen().brake, 1);
  in().touch(9, at("Buttons/Gas"), false);
  in().touch(11, at("Buttons/Brake"), false);
  frame();
  EXPECT_FLOAT_EQ(screen().throttle, 0);
  EXPECT_FLOAT_EQ(screen().brake, 0);
}

// The places and sizes saved by the layout screen move the controls, where they are drawn and
// where they take a finger.
TEST_F(DriveControlsTest, SavedPlacesAndSizesMoveTheControls) {
  game::save_touch_place("Gas", {{-400, 250}, 1.5f});
  game::save_touch_place("Wheel", {{0, 0}, 0.7f});
  make_world(Mode::kWheel);
  const sc::Rect gas = sc::window_rect(part("Buttons/Gas"), window_);
  EXPECT_NEAR(gas.width(), 120 * 1.5f, 0.5f);
  EXPECT_NEAR(gas.height(), 190 * 1.5f, 0.5f);
  EXPECT_LT(gas.max.x, 1280 - 160 - 300) << "moved left by 400";
  EXPECT_NEAR(sc::window_rect(part("Wheel"), window_).width(), 260 * 0.7f, 0.5f);
  in().touch(3, gas.center(), true);
  frame();
  EXPECT_FLOAT_EQ(screen().throttle, 1);
}

TEST_F(DriveControlsTest, OneThumbDrivingShowsNoPedals) {
  sc::prefs::set_int("OneThumb", 1);
  make_world(Mode::kWheel);
  EXPECT_TRUE(shown("Wheel"));
  EXPECT_FALSE(shown("Buttons/Gas"));
  EXPECT_FALSE(shown("Buttons/Brake"));
}

}  // namespace
