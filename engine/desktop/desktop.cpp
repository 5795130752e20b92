/*
 * Joins the world's frame to an SDL window and a renderer. At the start of a frame it feeds window
 * events and the window size into the world's input, then updates the button focus from them; at
 * the end it draws, takes a requested screenshot and swaps the window. While it lives it is
 * registered with the world as a system and receives the process's rumble calls. A window or
 * renderer that fails to start is logged and reported by error(), and frame_end then does nothing.
 */
#include "engine/desktop/desktop.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/ui/ui.h"

namespace sc {

namespace {
// The backend sc::rumble() reaches: the one desktop system of the process.
DesktopSystem* rumble_target = nullptr;
void rumble_hook(float strength, float seconds) {
  if (rumble_target) rumble_target->rumble(strength, seconds);
}
}  // namespace

// The renderer is made only once the window is up, since it needs the window's GL context. After a
// failed window renderer_ stays null, yet the system still joins the world, so later code must
// allow for that.
DesktopSystem::DesktopSystem(World& world, DesktopConfig config) : world_(world), config_(std::move(config)) {
  window_ = std::make_unique<DesktopWindow>(config_.window);
  if (window_->ok()) {
    renderer_ = std::make_unique<Renderer>(config_.content_dir);
    if (!renderer_->ok()) log::error("renderer could not start");
  } else {
    log::error(window_->error());
  }
  world_.add_system(this);
  rumble_target = this;
  set_rumble_handler(&rumble_hook);
}

DesktopSystem::~DesktopSystem() {
  world_.remove_system(this);
  // A system made later has taken over the rumble target; in that case its registration is left
  // alone.
  if (rumble_target == this) {
    rumble_target = nullptr;
    set_rumble_handler(nullptr);
  }
  renderer_.reset();  // its GL objects go while the context still exists
  window_.reset();
}

std::string DesktopSystem::error() const {
  // The window is asked first because without it there is no renderer to ask. An empty string
  // means that both started.
  if (!window_->ok()) return window_->error();
  if (!renderer_ || !renderer_->ok()) return "renderer shaders failed";
  return {};
}

void DesktopSystem::frame_begin() {
  // Events come first, so the size and the focus update below work with this frame's input.
  window_->poll_events(world_.input());
  world_.input().window_size = {static_cast<float>(window_->width()), static_cast<float>(window_->height())};
  if (ui_) ui_->set_window_size(window_->width(), window_->height());
  focus_.update(world_, Vec2(window_->width(), window_->height()), world_.input());
}

void DesktopSystem::set_overlay_query(std::function<bool()> playing, float seconds) {
  overlay_query_ = std::move(playing);
  overlay_seconds_ = seconds;
}

void DesktopSystem::rumble(float strength, float seconds) { window_->rumble(strength, seconds); }

void DesktopSystem::frame_end() {
  if (!ok()) return;
  const bool video = overlay_query_ && overlay_query_();
  const double now = SDL_GetTicks64() / 1000.0;
  // The start time is taken only when the overlay goes from off to on, so the countdown does not
  // restart each frame.
  if (video && !overlay_on_) overlay_started_ = now;
  overlay_on_ = video;
  if (video) {
    // Rounds up, so 5 seconds with 1.2 gone shows 4. Once the time has run out the shown number
    // stays at 0 while the query still returns true.
    int left = static_cast<int>(std::ceil(overlay_seconds_ - (now - overlay_started_)));
    renderer_->set_screen_panel("Video", std::to_string(std::max(left, 0)));
  } else {
    renderer_->set_screen_panel({}, {});
  }
  Button* focused = focus_.shown() ? focus_.focused() : nullptr;
  renderer_->set_focus(focused ? focused->object() : nullptr);
  renderer_->draw(world_, window_->width(), window_->height(), ui_);
  // Stands after the draw and before the swap, so the shot is taken with this frame drawn.
  if (window_->take_screenshot_request()) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string dir = config_.data_dir.empty() ? std::string(".") : config_.data_dir;
    // The counter keeps apart two shots taken within the same second, whose time stamps are equal.
    std::string path = dir + "/screenshot-" + stamp + "-" + std::to_string(++shot_count_) + ".png";
    if (renderer_->screenshot(path)) {
      last_shot_ = path;
      log::info("screenshot " + path);
    }
  }
  renderer_->present();
  window_->swap();
}

// Gives 0 while the window lacks focus, so a caller that passes this to World::frame adds no time.
double DesktopSystem::next_frame_time() {
  double s = window_->frame_seconds();
  return window_->has_focus() ? s : 0.0;
}

bool DesktopSystem::screenshot(const std::string& path) const { return renderer_ && renderer_->screenshot(path); }

}  // namespace sc
