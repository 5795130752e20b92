/*
 * Logs hooks as "label:hook" in one static list shared by all recorders, so the order of entries
 * shows the order of calls across objects. Fields registered by name let scene files set the
 * labels and switches.
 */
#pragma once
// A component that writes down every hook it receives, for the lifecycle tests.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/world.h"

struct Recorder : sc::Component {
  std::string label;
  bool quiet = false;
  sc::Ref<sc::Object> peer;
  bool destroy_self_on_awake = false;
  static std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
  }
  void put(const char* hook) {
    // Quiet silences the hooks but not Poke, which writes to the log directly.
    if (!quiet) log().push_back(label + ":" + hook);
  }
  void awake() override {
    put("awake");
    if (destroy_self_on_awake) sc::world().destroy(object());
  }
  void on_enable() override { put("enable"); }
  void on_disable() override { put("disable"); }
  void start() override { put("start"); }
  void update() override { put("update"); }
  void on_destroy() override { put("destroy"); }
  void Poke(std::string v) { log().push_back(label + ":poke " + v); }
};

inline void register_recorder() {
  sc::register_component<Recorder>("Recorder", [](sc::TypeBuilder<Recorder>& b) {
    b.field("label", &Recorder::label)
        .field("quiet", &Recorder::quiet)
        .field("peer", &Recorder::peer)
        .field("destroy_self_on_awake", &Recorder::destroy_self_on_awake)
        .method("Poke", &Recorder::Poke);
  });
}

// Call this before building the World: it registers the type that scenes name and drops entries
// left by an earlier test in the process.
inline sc::WorldConfig test_content() {
  register_recorder();
  Recorder::log().clear();
  return sc::WorldConfig{STUNTCAB_TEST_DATA "/content", 1};
}
