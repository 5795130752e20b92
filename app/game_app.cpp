#include "app/game_app.h"

#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "app/content_dir.h"
#include "app/monkey.h"
#include "app/playtest/runner.h"
#include "app/playtest_world.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/desktop/desktop.h"
#include "engine/gfx/material.h"
#include "engine/gfx/particles.h"
#include "engine/locale/localisation.h"
#include "engine/physics/physics.h"
#include "engine/services/clock.h"
#include "engine/services/host.h"
#include "engine/services/links.h"
#include "engine/services/settings.h"
#include "engine/services/web.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/game.h"


namespace app {

namespace {

constexpr double kFrame = 1.0 / 60.0;
volatile std::sig_atomic_t g_interrupted = 0;

// Joins the frame's beginning for what lives outside the object model: the device clock moves
// with unscaled time, the host's answers arrive, finished downloads are taken up.
class ServicesSystem : public sc::System {
 public:
  explicit ServicesSystem(GameApp& app, sc::Web& web) : app_(app), web_(web) {}
  void frame_begin() override {
    app_.clock().advance(sc::world().unscaled_delta_time());
    app_.host().deliver_due(app_.real_seconds());
    web_.poll();
  }

 private:
  GameApp& app_;
  sc::Web& web_;
};

}  // namespace

void register_all_components() {
  game::register_all();
}

GameApp::GameApp(const Options& options)
    : options_(options),
      data_dir_(options.data_dir, (options.script.has_value() || options.monkey.has_value()) && !options.data_dir) {
  if (!data_dir_.error().empty()) {
    error_ = data_dir_.error();
    return;
  }
  register_all_components();
  const std::string content = content_dir();

  sc::localisation().load(content + "/locale");
  // Shared materials (track, rails, ramps, building fronts) are read from content/materials.
  sc::set_material_dir(content);
  settings_ = std::make_unique<sc::Settings>();
  settings_->load(content + "/settings.json", data_dir_.path() + "/settings.json");
  if (options_.script || options_.monkey) {
    // Playtests and soaks: no rewarded video is answered and no page is opened unless a script
    // says so.
    settings_->set("host.rewarded_video", "none");
    settings_->set("host.open_pages", "false");
  }

  std::string warning;
  store_ = sc::Store::open(data_dir_.path() + "/prefs.sqlite", &warning);
  if (!store_) {
    error_ = "cannot open the saved data in " + data_dir_.path();
    return;
  }
  sc::prefs::set_store(store_.get());

  clock_ = std::make_unique<sc::DeviceClock>();
  if (options_.script) clock_->set(sc::DateTime{2026, 1, 1, 12, 0, 0});
  web_ = std::make_unique<sc::Web>(settings_.get());
  // Playtests take every answer in the frame after its request, so runs repeat.
  if (options_.script) web_->set_wait_in_poll(true);
  links_ = std::make_unique<sc::LinkOpener>(settings_.get());
  host_ = std::make_unique<sc::DesktopHost>(*settings_);

  world_ = std::make_unique<sc::World>(sc::WorldConfig{content, options_.seed});
  host_->set_message_sink([](const std::string& target, const std::string& method, const std::string& value) {
    if (sc::Object* o = sc::world().find(target)) sc::send_message(o, method, value);
  });
  host_->set_quit_handler([this] { quit_ = true; });

  auto& s = sc::services();
  s.settings = settings_.get();
  s.clock = clock_.get();
  s.web = web_.get();
  s.host = host_.get();
  s.content_dir = content;
  s.data_dir = data_dir_.path();
  s.headless = options_.headless;
  sc::set_particles_drawn(!options_.headless);  // nothing draws them without a window
  s.quit = [this] { quit_ = true; };
  s.open_url = [this](const std::string& url) { return links_->open(url); };

  services_system_ = std::make_unique<ServicesSystem>(*this, *web_);
  world_->add_system(services_system_.get());
  audio_ = std::make_unique<sc::AudioSystem>(options_.headless ? sc::make_headless_audio() : sc::make_sdl_audio(),
                                             content);
  physics_ = std::make_unique<sc::PhysicsSystem>();
  world_->add_system(physics_.get());
  if (!options_.headless) {
    sc::DesktopConfig dc{{}, content, data_dir_.path()};
    dc.window.hidden = options_.window_hidden;
    dc.window.width = options_.width;
    dc.window.height = options_.height;
    dc.window.vsync = options_.vsync;
    if (!options_.vsync) dc.window.target_fps = 100000;  // no pacing: measure the work
    desktop_ = std::make_unique<sc::DesktopSystem>(*world_, dc);
    if (!desktop_->ok()) {
      error_ = "cannot open the game window: " + desktop_->error();
      return;
    }
  }
  ui_ = std::make_unique<sc::UiSystem>(*world_);  // after the window, so it sees this frame's pointer
  if (desktop_) {
    desktop_->set_ui(ui_.get());
    desktop_->set_overlay_query([this] { return host_->video_playing(); },
                                settings_->get_float("host.video_seconds", 3));
  }

  if (world_->build_list().empty()) {
    error_ = "the build list " + content + "/scenes/build.json names no scene";
    return;
  }
  if (!world_->load_scene_now(world_->build_list().front())) error_ = "the first scene could not be loaded";
}

GameApp::~GameApp() {
  ui_.reset();     // it holds no objects, only its place in the frame
  desktop_.reset();
  world_.reset();  // then the objects: their components release physics bodies and sounds
  physics_.reset();
  audio_.reset();
  sc::prefs::set_store(nullptr);
  sc::services() = sc::Services{};
}

void GameApp::step(double dt) {
  real_seconds_ += dt;
  world_->frame(dt);
  if (desktop_ && desktop_->quit_requested()) quit_ = true;
}

int GameApp::run() {
  std::signal(SIGINT, [](int) { g_interrupted = 1; });
  std::signal(SIGTERM, [](int) { g_interrupted = 1; });
  if (desktop_) {
    // In a window the frame time is measured; it is 0 while the window is in the background or
    // minimised, so the game's clock stands still then, and the sound pauses with it.
    while (!quit_ && !g_interrupted) {
      double dt = desktop_->next_frame_time();
      audio_->set_paused(dt <= 0);
      step(dt);
    }
    return 0;
  }
  // Headless without a script: the game runs on fixed frames, paced to real time, until it quits.
  auto next = std::chrono::steady_clock::now();
  while (!quit_ && !g_interrupted) {
    step(kFrame);
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
  }
  return 0;
}

int GameApp::run_monkey(double seconds) { return app::run_monkey(*this, seconds, options_.seed, std::cout); }

int GameApp::run_script(const std::string& text) {
  PlaytestWorld pw(*this);
  // Each line out at once, so the runner's lines and the log's keep their order in one stream.
  std::cout << std::unitbuf;
  return playtest::run_script(std::string_view(text), pw, std::cout);
}

}  // namespace app
