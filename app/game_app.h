#pragma once
// The running game: the data folder, the saved-data store, settings, clock, web, the desktop
// host, the world with its physics, interface and audio, and the frame loop that drives them.
#include <memory>
#include <string>

#include "app/data_dir.h"
#include "app/options.h"

namespace sc {
class World;
class Store;
class Settings;
class DeviceClock;
class Web;
class LinkOpener;
class DesktopHost;
class AudioSystem;
class PhysicsSystem;
class UiSystem;
class System;
class DesktopSystem;
}  // namespace sc

namespace app {

class GameApp {
 public:
  explicit GameApp(const Options& options);
  ~GameApp();

  // Empty when start-up worked; otherwise what stopped it.
  const std::string& error() const { return error_; }
  // Runs the game until it quits; returns the exit status.
  int run();
  // Runs a playtest script (text) and returns its exit status.
  int run_script(const std::string& text);
  // Plays at random for `seconds` (see app/monkey.h) and returns the exit status.
  int run_monkey(double seconds);

  // One frame of `dt` unscaled seconds.
  void step(double dt);
  bool quit_requested() const { return quit_; }
  // Forgets a request to quit (the monkey plays on).
  void cancel_quit() { quit_ = false; }
  bool headless() const { return options_.headless; }

  sc::World& world() { return *world_; }
  sc::Store* store() { return store_.get(); }
  sc::Settings& settings() { return *settings_; }
  sc::DeviceClock& clock() { return *clock_; }
  sc::DesktopHost& host() { return *host_; }
  sc::LinkOpener& links() { return *links_; }
  sc::AudioSystem& audio() { return *audio_; }
  double real_seconds() const { return real_seconds_; }
  // The window, or null when headless.
  sc::DesktopSystem* desktop() { return desktop_.get(); }
  // The interface's pointer routing (its window size is the one clicks are measured in).
  sc::UiSystem* ui() { return ui_.get(); }

 private:
  Options options_;
  DataDir data_dir_;
  std::string error_;
  bool quit_ = false;
  double real_seconds_ = 0;  // unscaled seconds since start, as the frames count them
  std::unique_ptr<sc::Store> store_;
  std::unique_ptr<sc::Settings> settings_;
  std::unique_ptr<sc::DeviceClock> clock_;
  std::unique_ptr<sc::Web> web_;
  std::unique_ptr<sc::LinkOpener> links_;
  std::unique_ptr<sc::DesktopHost> host_;
  std::unique_ptr<sc::World> world_;
  std::unique_ptr<sc::System> services_system_;
  std::unique_ptr<sc::AudioSystem> audio_;
  std::unique_ptr<sc::PhysicsSystem> physics_;
  std::unique_ptr<sc::DesktopSystem> desktop_;
  std::unique_ptr<sc::UiSystem> ui_;
};

// Registers every engine and game component type.
void register_all_components();

}  // namespace app
