// A gamepad without hardware: SDL's virtual joystick, seen by the game's window as any pad is,
// works the menus (the d-pad moves the focus, A presses) and drives the car (the right trigger,
// the left stick), pauses with Start and resumes with B, and switches the camera with Y.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <sstream>

#include "app/game_app.h"
#include "app/playtest/runner.h"
#include "app/playtest_world.h"
#include "engine/core/world.h"
#include "engine/desktop/desktop.h"
#include "engine/gfx/camera.h"
#include "engine/physics/components.h"
#include "engine/ui/ui.h"
#include "game/level/driven_car.h"
#include "game/level/player_handler.h"

namespace {

class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Stunt Cab test pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ >= 0) joy_ = SDL_JoystickOpen(index_);
    // Triggers at rest: the far end of their axis, whichever range the mapping reads.
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  }
  ~VirtualPad() {
    if (joy_) SDL_JoystickClose(joy_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
  }
  bool ok() const { return joy_ != nullptr; }
  void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joy_, a, v); }
  void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joy_, b, down ? 1 : 0); }

 private:
  int index_ = -1;
  SDL_Joystick* joy_ = nullptr;
};

struct PadGame : ::testing::Test {
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The hidden test window never has the focus, and SDL passes a pad's input only to a window
    // that has it unless told otherwise.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    app::Options o;
    o.script = "";  // a fresh data folder, removed at the end
    o.window_hidden = true;
    o.vsync = false;
    game_ = std::make_unique<app::GameApp>(o);
    if (!game_->error().empty()) GTEST_SKIP() << game_->error();
    pad_ = std::make_unique<VirtualPad>();
    if (!pad_->ok()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  }
  void TearDown() override {
    pad_.reset();
    game_.reset();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) game_->step(1.0 / 60);
  }
  void play(const std::string& script) {
    app::PlaytestWorld world(*game_);
    std::ostringstream out;
    playtest::run_script(std::string_view(script), world, out);
    ASSERT_NE(out.str().find(" 0 failed\n"), std::string::npos) << out.str();
    ASSERT_EQ(out.str().find("error"), std::string::npos) << out.str();
  }
  // A press of a button as a hand gives it: down for a few frames, then up.
  void tap(SDL_GameControllerButton b) {
    pad_->button(b, true);
    frames(3);

    pad_->button(b, false);
    frames(3);
  }
  std::unique_ptr<app::GameApp> game_;
  std::unique_ptr<VirtualPad> pad_;
};

TEST_F(PadGame, WorksTheMenusAndDrivesTheCar) {
  play("wait-scene Main_Menu 5\nframes 5\n");
  for (int i = 0; i < 30 && !game_->desktop()->window().has_gamepad(); ++i) frames(1);
  ASSERT_TRUE(game_->desktop()->window().has_gamepad()) << "the window opened the pad";

  // The d-pad moves the focus over the main menu's buttons until it is on Play; A presses it.
  sc::Object* play_button = game_->world().find_path("MainMenu_Screen/Play");
  ASSERT_NE(play_button, nullptr);
  const sc::KeyboardFocus& focus = game_->desktop()->focus();
  for (int i = 0; i < 20; ++i) {
    const sc::Button* f = focus.shown() ? focus.focused() : nullptr;
    if (f && f->object() == play_button) break;
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  }
  ASSERT_TRUE(focus.shown() && focus.focused() && focus.focused()->object() == play_button);
  tap(SDL_CONTROLLER_BUTTON_A);
  frames(12);
  play("expect active Levels_Screen yes\n");
  // B is the back key: back to the main menu, and A on the screens that follow.
  tap(SDL_CONTROLLER_BUTTON_B);
  frames(12);
  play("expect active MainMenu_Screen yes\nexpect active Levels_Screen no\n");

  play("press MainMenu_Screen/Play\nseconds 0.2\npress Levels_Screen/Level_1\nseconds 0.2\npress Levels_Screen/Next\n"
       "seconds 0.2\npress Car_Screen/Play\nwait-scene Mission1 10\n");
  // The countdown in long frames: each draws as long as a short one, in software.
  for (int i = 0; i < 43; ++i) game_->step(0.1);
  sc::Object* car = game::driven_car();
  ASSERT_NE(car, nullptr);
  const sc::Vec3 from = car->transform.position();
  const sc::Vec3 ahead = car->transform.forward();
  pad_->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  for (int i = 0; i < 15; ++i) game_->step(0.1);
  EXPECT_FLOAT_EQ(game_->world().input().throttle, 1) << "the right trigger is the gas";
  auto* rb = car->get_component<sc::Rigidbody>();
  EXPECT_GT(rb->speed(), 5);
  EXPECT_GT(glm::dot(car->transform.position() - from, ahead), 5) << "driven forward";
  pad_->axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  frames(10);
  EXPECT_FLOAT_EQ(game_->world().input().steer, -1) << "the left stick steers";
  pad_->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  pad_->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  frames(2);
  EXPECT_FLOAT_EQ(game_->world().input().throttle, 0);

  // Y switches to the inside view; Start pauses, B resumes.
  auto* ph = car->get_component<game::Player_Handler>();
  tap(SDL_CONTROLLER_BUTTON_Y);
  EXPECT_TRUE(ph->inner_View_camera->enabled());
  tap(SDL_CONTROLLER_BUTTON_START);
  play("expect active Game_Paused yes\nexpect timescale 0\n");
  tap(SDL_CONTROLLER_BUTTON_B);
  play("expect active Game_Paused no\nexpect timescale 1\n");
}

}  // namespace
