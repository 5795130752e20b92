#pragma once
// A small interface world for the tests: one overlay canvas and helpers to lay out rectangles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui.h"

namespace uitest {

constexpr double kFrame = 1.0 / 60;

// Writes what it is called with, so a test can see the order of data calls.
class Recorder : public sc::Component {
 public:
  static std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
  }
  void Hit(std::string v) { log().push_back("call:" + v); }
  void Value(float v) { log().push_back("value:" + std::to_string(static_cast<int>(v * 100))); }
};

inline void register_recorder() {
  sc::register_component<Recorder>("UiTestRecorder", [](sc::TypeBuilder<Recorder>& b) {
    b.method("Hit", &Recorder::Hit).method("Value", &Recorder::Value);
  });
}

struct UiWorld : ::testing::Test {
  sc::World w{sc::WorldConfig{}};
  sc::UiSystem ui{w};
  sc::Object* canvas_obj = nullptr;
  sc::Canvas* canvas = nullptr;

  UiWorld() {
    register_recorder();
    Recorder::log().clear();
    canvas_obj = w.create_object("Canvas");
    canvas = canvas_obj->add_component<sc::Canvas>();
  }

  // An object with a rectangle; point anchors unless anchor_max is given.
  sc::Object* rect(const std::string& name, sc::Object* parent, sc::Vec2 pos, sc::Vec2 size,
                   sc::Vec2 anchor_min = {0.5f, 0.5f}, sc::Vec2 anchor_max = {-1, -1}) {
    sc::Object* o = w.create_object(name, parent ? parent : canvas_obj);
    auto* r = o->add_component<sc::UiRect>();
    r->position = pos;
    r->size = size;
    r->anchor_min = anchor_min;
    r->anchor_max = anchor_max.x < 0 ? anchor_min : anchor_max;
    return o;
  }
  // A button with an image, centred at a reference point.
  sc::Button* button(const std::string& name, sc::Vec2 center, sc::Vec2 size = {200, 100},
                     sc::Object* parent = nullptr) {
    sc::Object* o = rect(name, parent, center, size, {0, 0});
    o->add_component<sc::Image>();
    return o->add_component<sc::Button>();
  }
  // Runs one frame with the pointer at a window point, held or not.
  void pointer(sc::Vec2 p, bool down) {
    w.input().pointer = p;
    w.input().pointer_down = down;
    w.frame(kFrame);
  }
};

}  // namespace uitest
