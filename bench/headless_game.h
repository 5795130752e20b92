#pragma once
// The whole game headless for the play benchmarks: a saved-data store in a temporary folder, the
// world on the real content, the headless audio, and a physics step that times itself. Two marks
// bracket the other systems, so a benchmark can tell the engine's own systems from the rest.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/gfx/particles.h"
#include "engine/locale/localisation.h"
#include "engine/physics/physics.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "game/game.h"

namespace bench {

using Clock = std::chrono::steady_clock;
inline double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The physics step, timed (trigger and collision hooks run inside it and count as physics).
class TimedPhysics : public sc::PhysicsSystem {
 public:
  double spent = 0;
  void physics_step(float dt) override {
    auto t = Clock::now();
    sc::PhysicsSystem::physics_step(dt);
    spent += seconds_since(t);
  }
};

// Two of these bracket the other systems: the first opens the frame, the last closes the
// frame-begin phase; at the end the first opens the frame-end phase and the last closes it.
class Mark : public sc::System {
 public:
  Clock::time_point begin, end;
  void frame_begin() override { begin = Clock::now(); }
  void frame_end() override { end = Clock::now(); }
};

struct HeadlessGame {
  std::filesystem::path dir;
  std::unique_ptr<sc::Store> store;
  std::unique_ptr<sc::World> world;
  Mark first, last;
  std::unique_ptr<sc::AudioSystem> audio;
  std::unique_ptr<TimedPhysics> physics;

  explicit HeadlessGame(const std::string& name) {
    game::register_all();
    sc::localisation().load(std::string(STUNTCAB_CONTENT_DIR) + "/locale");
    dir = std::filesystem::temp_directory_path() / ("stuntcab_bench_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string warning;
    store = sc::Store::open((dir / "prefs.sqlite").string(), &warning);
    sc::prefs::set_store(store.get());
    sc::set_particles_drawn(false);  // as in the game without a window
    world = std::make_unique<sc::World>(sc::WorldConfig{STUNTCAB_CONTENT_DIR, 1});
    world->add_system(&first);
    audio = std::make_unique<sc::AudioSystem>(sc::make_headless_audio(), STUNTCAB_CONTENT_DIR);
    physics = std::make_unique<TimedPhysics>();
    world->add_system(physics.get());
    world->add_system(&last);
  }
  ~HeadlessGame() {
    world.reset();
    physics.reset();
    audio.reset();
    sc::prefs::set_store(nullptr);
    store.reset();
    std::filesystem::remove_all(dir);
  }
  // Seconds the systems between the marks took in the last frame.
  double systems_seconds() const {
    return std::chrono::duration<double>(last.begin - first.begin).count() +
           std::chrono::duration<double>(last.end - first.end).count();
  }
};

}  // namespace bench
