#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, its events turned into the
// engine's input, and frame pacing. Works under Xvfb and with SDL's offscreen video driver.
#include <cstdint>
#include <string>

#include "engine/core/input.h"

struct SDL_Window;
typedef struct _SDL_GameController SDL_GameController;

namespace sc {

// How the window is opened.
struct WindowConfig {
  std::string title = "Stunt Cab";
  int width = 1280, height = 720;  // logical size; the drawable may be larger on high-DPI screens
  bool vsync = true;
  bool fullscreen = false;
  // Not shown (tests); the context still works.
  bool hidden = false;
  // Frame rate kept by sleeping when vsync is off or not available.
  int target_fps = 60;
};

// One window and its OpenGL context. Construction never throws: check ok().
class DesktopWindow {
 public:
  explicit DesktopWindow(WindowConfig config = {});
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // The window and a 3.3 core context exist.
  bool ok() const { return ctx_ != nullptr; }
  // Why the window could not be made (empty when ok()).
  const std::string& error() const { return error_; }

  // Takes every pending event into `in`, in order: keys by name (Escape, the back key, as one
  // frame a press), pointer events (mouse or touch, in drawable pixels), the gamepad's buttons
  // and axes; F11 toggles fullscreen here.
  void poll_events(Input& in);
  // The user closed the window (or the process was asked to quit).
  bool quit_requested() const { return quit_; }
  void request_quit() { quit_ = true; }
  // Keyboard focus, and not minimised: the game's clock runs only then.
  bool has_focus() const { return focus_ && !minimized_; }
  bool minimized() const { return minimized_; }
  // F12 was pressed since the last call (the system takes the screenshot after drawing).
  bool take_screenshot_request();

  // Size of the drawable in pixels (what the renderer and the interface use), as the window
  // really is after every change.
  int width() const { return draw_w_; }
  int height() const { return draw_h_; }
  // Changes the logical window size (tests and settings).
  void set_size(int w, int h);
  bool fullscreen() const { return fullscreen_; }
  void set_fullscreen(bool on);
  // Vsync on or off; false when the driver refused the change.
  bool set_vsync(bool on);
  bool vsync() const { return vsync_; }

  // Shows the drawn frame, then sleeps to the target frame time when vsync does not pace us.
  void swap();
  // Seconds since the previous call (0 on the first), measured with the performance counter.
  double frame_seconds();

  // Rumbles the open gamepad (strength 0 to 1 on both motors); false without one that can.
  bool rumble(float strength, float seconds);
  // A gamepad is open.
  bool has_gamepad() const { return pad_ != nullptr; }

  SDL_Window* sdl_window() const { return window_; }

 private:
  void refresh_size();
  void open_controller(int device_index);
  void close_controller();
  // The gamepad's sticks and triggers as the input's pad source.
  void read_pad(Input& in);
  // The size the window has on the screen, where the platform can tell.
  bool real_window_size(int* w, int* h) const;

  WindowConfig config_;
  std::string error_;
  SDL_Window* window_ = nullptr;
  void* ctx_ = nullptr;
  SDL_GameController* pad_ = nullptr;
  int32_t pad_id_ = -1;
  bool pad_accel_ = false;
  int draw_w_ = 0, draw_h_ = 0;  // the drawable
  int win_w_ = 1, win_h_ = 1;    // the window, in the units of mouse events
  int64_t finger_ = -1;          // the touch that is the pointer
  int size_checks_ = 0;          // frames left to read the real size again after a change
  bool quit_ = false, focus_ = true, minimized_ = false, fullscreen_ = false, vsync_ = false;
  bool screenshot_ = false;
  uint64_t last_swap_ = 0, last_frame_ = 0;
};

// Engine key name of an SDL key code; empty for keys the game does not use.
std::string key_name(int sdl_keycode);

}  // namespace sc
