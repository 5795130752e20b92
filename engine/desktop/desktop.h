#pragma once
// The desktop backend in the world's frame: input from the window at the start of each frame,
// drawing, screenshots and the buffer swap at its end. Build it before the UiSystem so the
// pointer it reads is already this frame's.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/desktop/focus.h"
#include "engine/desktop/renderer.h"
#include "engine/desktop/window.h"

namespace sc {

class UiSystem;

struct DesktopConfig {
  WindowConfig window;
  std::string content_dir;  // textures are read from its textures/ folder
  std::string data_dir;     // F12 screenshots are written here
};

class DesktopSystem : public System {
 public:
  // Opens the window and the renderer and joins the world's frame (leaves it when destroyed; the
  // world must outlive this). Check ok(): without a GL context nothing is drawn.
  DesktopSystem(World& world, DesktopConfig config);
  ~DesktopSystem() override;
  DesktopSystem(const DesktopSystem&) = delete;

  bool ok() const { return renderer_ && renderer_->ok(); }
  // Why the window or renderer could not be made.
  std::string error() const;

  // The interface system whose draw list and window size this backend keeps in step.
  void set_ui(UiSystem* ui) { ui_ = ui; }

  void frame_begin() override;
  void frame_end() override;

  // Real seconds since the previous call, for World::frame; 0 while the window has no focus or
  // is minimised, so the game's clock stands still then.
  double next_frame_time();
  bool quit_requested() const { return window_->quit_requested(); }

  // Writes the last drawn frame as a PNG; false when nothing was drawn or writing failed.
  bool screenshot(const std::string& path) const;
  // Where the last F12 screenshot went (empty: none yet).
  const std::string& last_screenshot() const { return last_shot_; }

  // While `playing` answers true (the host shows a rewarded video), a dark panel saying "Video"
  // with a countdown from `seconds` covers the window.
  void set_overlay_query(std::function<bool()> playing, float seconds = 3);
  // Rumbles the gamepad, where there is one that can (sc::rumble reaches this while it runs).
  void rumble(float strength, float seconds);
  // The keyboard focus on the interface (Enter, Tab).
  const KeyboardFocus& focus() const { return focus_; }

  DesktopWindow& window() { return *window_; }
  Renderer* renderer() { return renderer_.get(); }

 private:
  World& world_;
  DesktopConfig config_;
  std::unique_ptr<DesktopWindow> window_;
  std::unique_ptr<Renderer> renderer_;
  UiSystem* ui_ = nullptr;
  std::string last_shot_;
  int shot_count_ = 0;
  KeyboardFocus focus_;
  std::function<bool()> overlay_query_;
  float overlay_seconds_ = 3;
  bool overlay_on_ = false;
  double overlay_started_ = 0;
};

}  // namespace sc
