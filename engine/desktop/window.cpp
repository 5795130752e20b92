#include "engine/desktop/window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/base/log.h"

namespace sc {

namespace {

// Frames after a size or fullscreen change in which the window's real size is read again.
constexpr int kSizeChecks = 60;

// Stick travel below this is noise from a resting stick.
constexpr float kDeadZone = 0.15f;

float stick(Sint16 raw) {
  float v = std::clamp(raw / 32767.f, -1.f, 1.f);
  if (std::fabs(v) < kDeadZone) return 0;
  return (v - std::copysign(kDeadZone, v)) / (1 - kDeadZone);
}

}  // namespace

std::string key_name(int code) {
  if (code >= SDLK_a && code <= SDLK_z) return std::string(1, static_cast<char>(code));
  if (code >= SDLK_0 && code <= SDLK_9) return std::string(1, static_cast<char>(code));
  if (code >= SDLK_F1 && code <= SDLK_F10) return "f" + std::to_string(code - SDLK_F1 + 1);
  if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return "kp" + std::to_string(code - SDLK_KP_1 + 1);
  switch (code) {
    case SDLK_KP_0: return "kp0";
    case SDLK_KP_PLUS: return "kp+";
    case SDLK_KP_MINUS: return "kp-";
    case SDLK_LCTRL: case SDLK_RCTRL: return "ctrl";
    case SDLK_LALT: case SDLK_RALT: return "alt";
    case SDLK_INSERT: return "insert";
    case SDLK_DELETE: return "delete";
    case SDLK_HOME: return "home";
    case SDLK_END: return "end";
    case SDLK_PAGEUP: return "pageup";
    case SDLK_PAGEDOWN: return "pagedown";
    case SDLK_COMMA: return ",";
    case SDLK_PERIOD: return ".";
    case SDLK_SLASH: return "/";
    case SDLK_SEMICOLON: return ";";
    case SDLK_QUOTE: return "'";
    case SDLK_LEFTBRACKET: return "[";
    case SDLK_RIGHTBRACKET: return "]";
    case SDLK_MINUS: return "-";
    case SDLK_EQUALS: return "=";
    case SDLK_BACKSLASH: return "\\";
    case SDLK_BACKQUOTE: return "`";
  }
  switch (code) {
    case SDLK_ESCAPE: case SDLK_AC_BACK: return "escape";
    case SDLK_SPACE: return "space";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_RETURN: case SDLK_KP_ENTER: return "enter";
    case SDLK_F11: return "f11";
    case SDLK_F12: return "f12";
    case SDLK_TAB: return "tab";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_LSHIFT: case SDLK_RSHIFT: return "shift";
    case SDLK_PAUSE: return "start";
    default: return {};
  }
}

DesktopWindow::DesktopWindow(WindowConfig config) : config_(std::move(config)) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error_ = std::string("SDL video: ") + SDL_GetError();
    return;
  }
  // A missing controller subsystem only costs the gamepad.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    log::warn(std::string("no game controllers: ") + SDL_GetError());

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into its own buffers and only copies the picture here: no depth needed.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= config_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             config_.width, config_.height, flags);
  if (!window_) {
    error_ = std::string("SDL window: ") + SDL_GetError();
    return;
  }
  ctx_ = SDL_GL_CreateContext(window_);
  if (!ctx_) {
    error_ = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
    return;
  }
  SDL_GL_MakeCurrent(window_, ctx_);
  set_vsync(config_.vsync);
  if (config_.fullscreen) set_fullscreen(true);
  refresh_size();
  for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
    if (SDL_IsGameController(i)) open_controller(i);
  last_swap_ = SDL_GetPerformanceCounter();
}

DesktopWindow::~DesktopWindow() {
  close_controller();
  if (ctx_) SDL_GL_DeleteContext(ctx_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void DesktopWindow::refresh_size() {
  int sdl_w = 0, sdl_h = 0, gl_w = 0, gl_h = 0;
  SDL_GetWindowSize(window_, &sdl_w, &sdl_h);
  SDL_GL_GetDrawableSize(window_, &gl_w, &gl_h);
  if (gl_w <= 0 || gl_h <= 0) gl_w = sdl_w, gl_h = sdl_h;
  win_w_ = sdl_w;
  win_h_ = sdl_h;
  // SDL takes a fullscreen switch as done when it asks for it; without a window manager to carry
  // it out the window keeps its old size. Lay out by the size it really has.
  int real_w = 0, real_h = 0;
  if (real_window_size(&real_w, &real_h) && sdl_w > 0 && sdl_h > 0 && (real_w != sdl_w || real_h != sdl_h)) {
    gl_w = real_w * gl_w / sdl_w;
    gl_h = real_h * gl_h / sdl_h;
    win_w_ = real_w;
    win_h_ = real_h;
  }
  draw_w_ = std::max(gl_w, 1);
  draw_h_ = std::max(gl_h, 1);
}

bool DesktopWindow::real_window_size(int* w, int* h) const {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes a;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) && a.width > 0 && a.height > 0) {
      *w = a.width;
      *h = a.height;
      return true;
    }
  }
#endif
  (void)w;
  (void)h;
  return false;
}

void DesktopWindow::set_size(int w, int h) {
  if (!window_) return;
  SDL_SetWindowSize(window_, w, h);
  refresh_size();
  size_checks_ = kSizeChecks;
}

void DesktopWindow::set_fullscreen(bool on) {
  if (!window_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
  refresh_size();
  size_checks_ = kSizeChecks;
}

bool DesktopWindow::set_vsync(bool on) {
  // Adaptive vsync first: a late frame tears instead of waiting a whole refresh.
  bool done = on ? (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0)
                 : SDL_GL_SetSwapInterval(0) == 0;
  vsync_ = on && done && SDL_GL_GetSwapInterval() != 0;
  return done;
}

void DesktopWindow::open_controller(int device_index) {
  pad_ = SDL_GameControllerOpen(device_index);
  if (!pad_) return;
  pad_id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
  pad_accel_ = SDL_GameControllerHasSensor(pad_, SDL_SENSOR_ACCEL) &&
               SDL_GameControllerSetSensorEnabled(pad_, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
}

void DesktopWindow::close_controller() {
  if (pad_) SDL_GameControllerClose(pad_);
  pad_ = nullptr;
  pad_id_ = -1;
  pad_accel_ = false;
}

bool DesktopWindow::rumble(float strength, float seconds) {
  if (!pad_ || !(seconds > 0)) return false;
  auto level = static_cast<Uint16>(std::clamp(strength, 0.f, 1.f) * 0xFFFF);
  auto ms = static_cast<Uint32>(std::min(seconds, 10.f) * 1000);
  return SDL_GameControllerRumble(pad_, level, level, ms) == 0;
}

bool DesktopWindow::take_screenshot_request() {
  bool r = screenshot_;
  screenshot_ = false;
  return r;
}

void DesktopWindow::poll_events(Input& in) {
  if (!window_) return;
  using Act = Input::PointerAction;
  // Mouse positions arrive in window units; the drawable can be larger on high-DPI screens.
  auto to_drawable = [&](float x, float y) {
    return Vec2(x * draw_w_ / std::max(win_w_, 1), y * draw_h_ / std::max(win_h_, 1));
  };

  // A window manager carries out a size change a little later, and SDL may not report it as a
  // change, since it already took the asked size for done: look again for a while.
  if (size_checks_ > 0) {
    --size_checks_;
    refresh_size();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: quit_ = true; break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != SDL_GetWindowID(window_)) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: focus_ = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: focus_ = false; break;
          case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
          case SDL_WINDOWEVENT_RESTORED: case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: refresh_size(); break;
          case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
          case SDL_WINDOWEVENT_LEAVE: in.pointer_hover = false; break;
        }
        break;
      case SDL_KEYDOWN: case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const bool repeat = e.key.repeat != 0;
        if (down && !repeat) {
          if (e.key.keysym.sym == SDLK_F11) set_fullscreen(!fullscreen_);
          if (e.key.keysym.sym == SDLK_F12) screenshot_ = true;
        }
        std::string name = key_name(e.key.keysym.sym);
        if (name.empty()) break;
        if (name == "escape") {
          // The device back key: a phone sends one short tap per press, so each press (and each
          // key repeat while it is held) is down for one frame, never for as long as the finger
          // stays on the key.
          if (down) in.tap_key(name, repeat);
        } else if (!repeat) {
          in.set_key(name, down);
        }
        break;
      }
      // Touch also arrives as synthesised mouse events; those are skipped so a tap counts once.
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        in.pointer_event(Act::kMove, to_drawable(e.motion.x, e.motion.y));
        in.pointer_touch = false;
        in.pointer_hover = true;
        break;
      case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        in.pointer_event(e.type == SDL_MOUSEBUTTONDOWN ? Act::kDown : Act::kUp, to_drawable(e.button.x, e.button.y));
        in.pointer_touch = false;
        break;
      case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP: {
        // Every finger is a touch (steering and gas at once); the first finger down is also the
        // pointer that presses buttons, until it lifts.
        const Vec2 at(e.tfinger.x * draw_w_, e.tfinger.y * draw_h_);
        in.pointer_touch = true;
        in.pointer_hover = false;
        in.touch(static_cast<long long>(e.tfinger.fingerId), at, e.type != SDL_FINGERUP);
        if (e.type == SDL_FINGERDOWN) {
          if (finger_ >= 0) break;
          finger_ = e.tfinger.fingerId;
          in.pointer_event(Act::kDown, at);
        } else if (e.tfinger.fingerId == finger_) {
          if (e.type == SDL_FINGERUP) finger_ = -1;
          in.pointer_event(e.type == SDL_FINGERUP ? Act::kUp : Act::kMove, at);
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        if (!pad_) open_controller(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (e.cdevice.which == pad_id_) close_controller();
        break;
      case SDL_CONTROLLERBUTTONDOWN: case SDL_CONTROLLERBUTTONUP: {
        // The buttons that work the menus; driving reads every button's state as a bound input.
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (e.cbutton.button) {
          case SDL_CONTROLLER_BUTTON_A: in.set_key("enter", down); break;
          // B is the back key and Start the pause key, one frame a press as on a phone.
          case SDL_CONTROLLER_BUTTON_B: if (down) in.tap_key("escape"); break;
          case SDL_CONTROLLER_BUTTON_START: if (down) in.tap_key("start"); break;
          // The hunt fires with the right shoulder as with F (not a binding of driving).
          case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: in.set_key("f", down); break;
        }
        break;
      }
    }
  }
  read_pad(in);
}

void DesktopWindow::read_pad(Input& in) {
  std::optional<float> tilt;
  static const std::pair<SDL_GameControllerButton, const char*> kButtons[] = {
      {SDL_CONTROLLER_BUTTON_A, "pad_a"}, {SDL_CONTROLLER_BUTTON_B, "pad_b"}, {SDL_CONTROLLER_BUTTON_X, "pad_x"},
      {SDL_CONTROLLER_BUTTON_Y, "pad_y"}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "pad_lb"},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "pad_rb"}, {SDL_CONTROLLER_BUTTON_BACK, "pad_back"},
      {SDL_CONTROLLER_BUTTON_START, "pad_start"}, {SDL_CONTROLLER_BUTTON_LEFTSTICK, "pad_lstick"},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "pad_rstick"}, {SDL_CONTROLLER_BUTTON_DPAD_UP, "pad_up"},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "pad_down"}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "pad_left"},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "pad_right"}};
  for (const auto& [button, name] : kButtons)
    in.set_pad_input(name, pad_ && SDL_GameControllerGetButton(pad_, button) ? 1.f : 0.f);
  auto axis = [&](SDL_GameControllerAxis a) { return pad_ ? SDL_GameControllerGetAxis(pad_, a) : Sint16(0); };
  auto halves = [&](SDL_GameControllerAxis a, const char* less, const char* more) {
    const float v = stick(axis(a));
    in.set_pad_input(less, std::max(0.f, -v));
    in.set_pad_input(more, std::max(0.f, v));
  };
  halves(SDL_CONTROLLER_AXIS_LEFTX, "pad_lstick_left", "pad_lstick_right");
  halves(SDL_CONTROLLER_AXIS_LEFTY, "pad_lstick_up", "pad_lstick_down");
  halves(SDL_CONTROLLER_AXIS_RIGHTX, "pad_rstick_left", "pad_rstick_right");
  halves(SDL_CONTROLLER_AXIS_RIGHTY, "pad_rstick_up", "pad_rstick_down");
  in.set_pad_input("pad_lt", std::max(0.f, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) / 32767.f));
  in.set_pad_input("pad_rt", std::max(0.f, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 32767.f));
  // The right stick also aims (the hunt's roof gun), beside whatever it is bound to.
  in.look = {stick(axis(SDL_CONTROLLER_AXIS_RIGHTX)), -stick(axis(SDL_CONTROLLER_AXIS_RIGHTY))};
  if (pad_) {
    if (pad_accel_) {
      float a[3] = {0, 0, 0};
      // Gravity along the pad's x axis when it is rolled: full tilt at about 45 degrees.
      if (SDL_GameControllerGetSensorData(pad_, SDL_SENSOR_ACCEL, a, 3) == 0)
        tilt = std::clamp(a[0] / (SDL_STANDARD_GRAVITY * 0.7071f), -1.f, 1.f);
    }
  }
  in.set_device_tilt(tilt);
}

double DesktopWindow::frame_seconds() {
  uint64_t now = SDL_GetPerformanceCounter();
  double s = last_frame_ ? double(now - last_frame_) / double(SDL_GetPerformanceFrequency()) : 0.0;
  last_frame_ = now;
  return s;
}

void DesktopWindow::swap() {
  if (!window_) return;
  SDL_GL_SwapWindow(window_);
  // Vsync waits in the swap; without it (or while minimised, when drivers stop waiting) we sleep
  // to the target instead of spinning.
  if (!vsync_ || minimized_) {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t target = freq / static_cast<uint64_t>(std::max(config_.target_fps, 1));
    uint64_t elapsed = SDL_GetPerformanceCounter() - last_swap_;
    if (elapsed < target) SDL_Delay(static_cast<Uint32>((target - elapsed) * 1000 / freq));
  }
  last_swap_ = SDL_GetPerformanceCounter();
}

}  // namespace sc
