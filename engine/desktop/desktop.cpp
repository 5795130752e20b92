#include "engine/desktop/desktop.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/ui/ui.h"

namespace sc {

DesktopSystem::DesktopSystem(World& world, DesktopConfig config) : world_(world), config_(std::move(config)) {
  window_ = std::make_unique<DesktopWindow>(config_.window);
  if (window_->ok()) {
    renderer_ = std::make_unique<Renderer>(config_.content_dir);
    if (!renderer_->ok()) log::error("renderer could not start");
  } else {
    log::error(window_->error());
  }
  world_.add_system(this);
}

DesktopSystem::~DesktopSystem() {
  world_.remove_system(this);
  renderer_.reset();  // its GL objects go while the context still exists
  window_.reset();
}

std::string DesktopSystem::error() const {
  if (!window_->ok()) return window_->error();
  if (!renderer_ || !renderer_->ok()) return "renderer shaders failed";
  return {};
}

void DesktopSystem::frame_begin() {
  window_->poll_events(world_.input());
  if (ui_) ui_->set_window_size(window_->width(), window_->height());
}

void DesktopSystem::frame_end() {
  if (!ok()) return;
  renderer_->draw(world_, window_->width(), window_->height(), ui_);
  if (window_->take_screenshot_request()) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string dir = config_.data_dir.empty() ? std::string(".") : config_.data_dir;
    std::string path = dir + "/screenshot-" + stamp + "-" + std::to_string(++shot_count_) + ".png";
    if (renderer_->screenshot(path)) {
      last_shot_ = path;
      log::info("screenshot " + path);
    }
  }
  renderer_->present();
  window_->swap();
}

double DesktopSystem::next_frame_time() {
  double s = window_->frame_seconds();
  return window_->has_focus() ? s : 0.0;
}

bool DesktopSystem::screenshot(const std::string& path) const { return renderer_ && renderer_->screenshot(path); }

}  // namespace sc
