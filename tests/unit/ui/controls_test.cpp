#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ui_helpers.h"

using sc::Vec2;
using uitest::Recorder;
using uitest::UiWorld;

namespace {
std::vector<std::string> take_log() {
  auto l = Recorder::log();
  Recorder::log().clear();
  return l;
}
}  // namespace

using Pointer = UiWorld;

// The pointer is in window pixels of a 1920 x 1080 window: reference (x, y) is at
// (1.5 x, 1080 - 1.5 y).
TEST_F(Pointer, ClickIsDeliveredOnReleaseOverTheSameButton) {
  ui.set_window_size(1920, 1080);
  sc::Button* a = button("A", {300, 300});
  sc::Button* b = button("B", {700, 300});
  int clicks_a = 0, clicks_b = 0;
  a->add_listener([&] { ++clicks_a; });
  b->add_listener([&] { ++clicks_b; });
  Vec2 on_a{450, 630}, on_b{1050, 630}, off{1800, 100};

  pointer(on_a, true);
  EXPECT_EQ(clicks_a, 0);  // not on press
  EXPECT_TRUE(a->pressed());
  pointer(on_a, true);
  EXPECT_EQ(clicks_a, 0);
  pointer(on_a, false);
  EXPECT_EQ(clicks_a, 1);
  EXPECT_FALSE(a->pressed());

  // Pressed on A, released on B: nobody is clicked; A shows pressed only while under the pointer.
  pointer(on_a, true);
  pointer(on_b, true);
  EXPECT_FALSE(a->pressed());
  EXPECT_FALSE(b->pressed());
  pointer(on_b, false);
  EXPECT_EQ(clicks_a, 1);
  EXPECT_EQ(clicks_b, 0);

  // Pressed outside, released on B: no click either. Dragged off and back on A: a click.
  pointer(off, true);
  pointer(on_b, false);
  EXPECT_EQ(clicks_b, 0);
  pointer(on_a, true);
  pointer(off, true);
  pointer(on_a, true);
  EXPECT_TRUE(a->pressed());
  pointer(on_a, false);
  EXPECT_EQ(clicks_a, 2);

  // Made non-interactable while held: the release does not click.
  pointer(on_b, true);
  b->interactable = false;
  pointer(on_b, false);
  EXPECT_EQ(clicks_b, 0);
}

// Queued pointer events are taken one by one: a press and release inside one frame clicks,
// two quick clicks in one frame click twice, and a release that slid off the button does not.
TEST_F(Pointer, EventsInsideOneFrameAreTakenInOrder) {
  using Act = sc::Input::PointerAction;
  sc::Button* a = button("A", {300, 300});
  sc::Button* b = button("B", {700, 300});
  int clicks_a = 0, clicks_b = 0;
  a->add_listener([&] { ++clicks_a; });
  b->add_listener([&] { ++clicks_b; });
  Vec2 on_a{300, 420}, on_b{700, 420};
  sc::Input& in = w.input();

  in.pointer_event(Act::kDown, on_a);
  in.pointer_event(Act::kUp, on_a);
  w.frame(uitest::kFrame);
  EXPECT_EQ(clicks_a, 1);
  EXPECT_FALSE(in.pointer_down);

  for (int i = 0; i < 2; ++i) {
    in.pointer_event(Act::kDown, on_a);
    in.pointer_event(Act::kUp, on_a);
  }
  in.pointer_event(Act::kDown, on_b);
  in.pointer_event(Act::kMove, on_a);
  in.pointer_event(Act::kUp, on_a);
  w.frame(uitest::kFrame);
  EXPECT_EQ(clicks_a, 3);
  EXPECT_EQ(clicks_b, 0);

  // Held over frames and let go in a later one: one click, on release.
  in.pointer_event(Act::kDown, on_b);
  w.frame(uitest::kFrame);
  w.frame(uitest::kFrame);
  EXPECT_EQ(clicks_b, 0);
  in.pointer_event(Act::kUp, on_b);
  w.frame(uitest::kFrame);
  EXPECT_EQ(clicks_b, 1);
}

// A fire button: its down and up calls come with the pointer going down on it and coming up
// wherever it is then, and the click path is untouched.
TEST_F(Pointer, AHeldButtonHearsDownAndUpWhereverThePointerGoes) {
  ui.set_window_size(1920, 1080);
  sc::Button* fire = button("Fire", {300, 300});
  sc::Object* target = w.create_object("Gun");
  target->add_component<Recorder>();
  fire->on_down.push_back({target, "", "Hit", sc::Arg::of(std::string("down"))});
  fire->on_up.push_back({target, "", "Hit", sc::Arg::of(std::string("up"))});
  take_log();
  Vec2 on{450, 630}, off{1800, 100};
  pointer(off, true);
  pointer(on, true);  // held elsewhere first: not a press of this button
  pointer(off, false);
  EXPECT_TRUE(take_log().empty());
  pointer(on, true);
  EXPECT_TRUE(fire->held());
  EXPECT_EQ(take_log(), (std::vector<std::string>{"call:down"}));
  pointer(off, true);
  EXPECT_TRUE(take_log().empty());  // dragged off: still held
  pointer(off, false);
  EXPECT_FALSE(fire->held());
  EXPECT_EQ(take_log(), (std::vector<std::string>{"call:up"}));
  // A hidden button is not held; one hidden while held still hears its release.
  fire->object()->set_active(false);
  EXPECT_FALSE(fire->hold());
  fire->object()->set_active(true);
  EXPECT_TRUE(fire->hold());
  EXPECT_FALSE(fire->hold());
  fire->object()->set_active(false);
  EXPECT_TRUE(fire->release());
  EXPECT_FALSE(fire->release());
  EXPECT_EQ(take_log(), (std::vector<std::string>{"call:down", "call:up"}));
}

using Click = UiWorld;

TEST_F(Click, DataCallsRunInOrderThenListenersInOrderAdded) {
  sc::Button* b = button("B", {300, 300});
  sc::Object* target = w.create_object("Target");
  target->add_component<Recorder>();
  b->on_click.push_back({target, "", "Hit", sc::Arg::of(std::string("first"))});
  b->on_click.push_back({target, "UiTestRecorder", "Hit", sc::Arg::of(std::string("second"))});
  b->add_listener([] { Recorder::log().push_back("listener:1"); });
  b->add_listener([] { Recorder::log().push_back("listener:2"); });
  EXPECT_TRUE(b->click());
  EXPECT_EQ(take_log(), (std::vector<std::string>{"call:first", "call:second", "listener:1", "listener:2"}));

  // Every reason a click must not happen; each leaves the log empty and press says why.
  struct Case {
    const char* what;
    std::function<void()> make, undo;
  } cases[] = {
      {"not interactable", [&] { b->interactable = false; }, [&] { b->interactable = true; }},
      {"disabled", [&] { b->set_enabled(false); }, [&] { b->set_enabled(true); }},
      {"hidden parent", [&] { canvas_obj->set_active(false); }, [&] { canvas_obj->set_active(true); }},
  };
  for (const Case& c : cases) {
    c.make();
    EXPECT_FALSE(b->click()) << c.what;
    EXPECT_FALSE(sc::press_object(b->object()).empty()) << c.what;
    EXPECT_TRUE(take_log().empty()) << c.what;
    c.undo();
  }
  EXPECT_EQ(sc::press_object(b->object()), "");
  EXPECT_EQ(take_log().size(), 4u);
  EXPECT_NE(sc::press_object(target), "");  // no button there
  EXPECT_NE(sc::press_object(nullptr), "");
}

TEST_F(Click, ListenersChangedDuringAClickTakeEffectFromTheNext) {
  sc::Button* b = button("B", {300, 300});
  std::vector<std::string> seen;
  int self = 0;
  self = b->add_listener([&] {
    seen.push_back("once");
    EXPECT_TRUE(b->remove_listener(self));
    b->add_listener([&] { seen.push_back("late"); });
  });
  b->add_listener([&] { seen.push_back("always"); });
  b->click();
  EXPECT_EQ(seen, (std::vector<std::string>{"once", "always"}));
  seen.clear();
  b->click();
  EXPECT_EQ(seen, (std::vector<std::string>{"always", "late"}));
  EXPECT_FALSE(b->remove_listener(self));

  // A listener that clears all listeners: the rest of this click still runs from the snapshot.
  seen.clear();
  b->remove_all_listeners();
  b->add_listener([&] { b->remove_all_listeners(); seen.push_back("clear"); });
  b->add_listener([&] { seen.push_back("after"); });
  b->click();
  b->click();
  EXPECT_EQ(seen, (std::vector<std::string>{"clear", "after"}));
}

using SliderTest = UiWorld;

TEST_F(SliderTest, ClampsRoundsAndNotifiesOnlyOnChange) {
  sc::Object* o = rect("Sensitivity", nullptr, {640, 360}, {400, 40}, {0, 0});
  o->add_component<sc::Image>();
  auto* s = o->add_component<sc::Slider>();
  s->max_value = 10;
  sc::Object* target = w.create_object("Target");
  target->add_component<Recorder>();
  s->on_value_changed.push_back({target, "", "Value", {}});  // gets the value
  std::vector<float> heard;
  s->add_listener([&](float v) { heard.push_back(v); });

  struct Step {
    float set;
    bool whole;
    float want;
    bool notified;
  } steps[] = {
      {15, false, 10, true},   // clamped to the top
      {10, false, 10, false},  // no change, no notification
      {-3, false, 0, true},
      {2.4f, true, 2, true},   // whole numbers round
      {2.2f, true, 2, false},
      {7.5f, false, 7.5f, true},
  };
  for (const Step& st : steps) {
    s->whole_numbers = st.whole;
    size_t before = heard.size();
    s->set_value(st.set);
    EXPECT_FLOAT_EQ(s->value(), st.want) << st.set;
    EXPECT_EQ(heard.size(), before + (st.notified ? 1 : 0)) << st.set;
    if (st.notified) {
      EXPECT_FLOAT_EQ(heard.back(), st.want);
    }
  }
  EXPECT_EQ(take_log(), (std::vector<std::string>{"value:1000", "value:0", "value:200", "value:750"}));

  s->set_value_without_notify(99);
  EXPECT_FLOAT_EQ(s->value(), 10);
  size_t before = heard.size();

  // Dragging with the pointer: the slider spans x 440..840 in reference (and window) pixels.
  pointer({540, 360}, true);
  EXPECT_FLOAT_EQ(s->value(), 2.5f);
  pointer({1200, 360}, true);  // beyond the end while held
  EXPECT_FLOAT_EQ(s->value(), 10);
  pointer({1200, 360}, false);
  pointer({740, 100}, false);  // not held: nothing moves
  EXPECT_FLOAT_EQ(s->value(), 10);
  EXPECT_EQ(heard.size(), before + 2);
  s->interactable = false;
  pointer({540, 360}, true);
  EXPECT_FLOAT_EQ(s->value(), 10);
}

// The fill and the handle follow the value, also when it is set without notifying.
TEST_F(SliderTest, FillAndHandleFollowTheValue) {
  sc::Object* o = rect("Sensitivity", nullptr, {640, 360}, {400, 40}, {0, 0});
  sc::Object* fill = rect("Fill", o, {0, 0}, {0, 0}, {0, 0}, {1, 1});
  sc::Object* handle = rect("Handle", o, {0, 0}, {30, 50}, {0.5f, 0.5f});
  auto* s = o->add_component<sc::Slider>();
  s->min_value = 0.1f;
  s->max_value = 0.9f;
  s->fill_rect = fill;
  s->handle_rect = handle;
  s->set_value_without_notify(0.3f);
  EXPECT_FLOAT_EQ(sc::ui_rect(fill).max.x, 440 + 100);  // a quarter of the 400 px track
  EXPECT_FLOAT_EQ(sc::ui_rect(handle).center().x, 540);
  pointer({700, 360}, true);  // pressed on the track, dragged past its right end
  pointer({1000, 360}, true);
  pointer({1000, 360}, false);
  EXPECT_FLOAT_EQ(s->value(), 0.9f);
  EXPECT_FLOAT_EQ(sc::ui_rect(fill).max.x, 840);
  EXPECT_FLOAT_EQ(sc::ui_rect(handle).center().x, 840);
}

using Lookup = UiWorld;

TEST_F(Lookup, LabelsFetchedByTextAndBelowAnObject) {
  sc::Button* play = button("Play", {300, 300});
  sc::Object* text = rect("Text", play->object(), {0, 0}, {100, 30});
  text->add_component<sc::Label>()->set_text("PLAY");
  sc::Object* hidden = rect("Badge", nullptr, {0, 0}, {10, 10});
  hidden->add_component<sc::Label>()->set_text("NEW");
  hidden->set_active(false);

  EXPECT_EQ(sc::find_label(canvas_obj, "PLAY"), text->get_component<sc::Label>());
  EXPECT_EQ(sc::find_label(canvas_obj, "NEW"), hidden->get_component<sc::Label>());  // hidden too
  EXPECT_EQ(sc::find_label(canvas_obj, "PLA"), nullptr);                              // exact text
  EXPECT_EQ(sc::label_of(play->object())->text(), "PLAY");  // none on it: the first below
  EXPECT_EQ(sc::label_of(hidden)->text(), "NEW");
}

// Scene data reaches the components under their field names, with values brought into range.
TEST(UiSceneData, FieldsLoadFromASceneFile) {
  namespace fs = std::filesystem;
  sc::register_ui_components();
  uitest::register_recorder();
  fs::path dir = fs::temp_directory_path() / ("sc_ui_test_" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes/build.json") << R"({"scenes": ["Menu"]})";
  std::ofstream(dir / "scenes/Menu.json") << R"({"objects": [
    {"name": "Target", "components": [{"type": "UiTestRecorder"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "sort_order": 3, "render_mode": 1,
                                       "camera": "Target", "reference_size": [800, 600]}],
     "children": [
      {"name": "Play", "components": [
        {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0.5, 0],
         "position": [0, 10], "size": [-20, 50]},
        {"type": "Image", "sprite": "button_green", "color": "#ff000080", "fill_amount": 1.7,
         "fill_method": 1, "fill_origin": 1, "raycast_target": false, "preserve_aspect": true},
        {"type": "Button", "interactable": true, "pressed_color": [0.5, 0.5, 0.5, 1],
         "on_click": [{"target": "Target", "method": "Hit", "arg": "play"}]}]},
      {"name": "Title", "components": [
        {"type": "Label", "text": "Stunt Cab", "font_size": 32, "alignment": "center",
         "font": "Sans", "raycast_target": true, "color": [1, 1, 1, 1]}]},
      {"name": "Volume", "components": [
        {"type": "Slider", "min_value": 1, "max_value": 5, "value": 9, "whole_numbers": true,
         "on_value_changed": [{"target": "Target", "method": "Value"}]}]}]}]})";
  {
    sc::World w(sc::WorldConfig{dir.string(), 1});
    ASSERT_TRUE(w.load_scene_now("Menu")) << (w.last_load_errors().empty() ? "" : w.last_load_errors()[0]);
    auto* canvas = w.find_path("Canvas")->get_component<sc::Canvas>();
    EXPECT_EQ(canvas->sort_order, 3);
    EXPECT_EQ(canvas->render_mode, sc::Canvas::kCamera);
    EXPECT_EQ(canvas->camera.get(), w.find_path("Target"));
    sc::Object* play = w.find_path("Play");
    auto* img = play->get_component<sc::Image>();
    EXPECT_FLOAT_EQ(img->fill_amount(), 1.f);  // clamped
    EXPECT_EQ(img->sprite, "button_green");
    EXPECT_NEAR(img->color.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(img->fill_method, sc::Image::kHorizontal);
    EXPECT_FALSE(img->raycast_target);
    // Laid out in the canvas's own 800 x 600 reference rectangle.
    EXPECT_EQ(sc::ui_rect(play), (sc::Rect{{10, 10}, {790, 60}}));
    Recorder::log().clear();
    EXPECT_EQ(sc::press_object(play), "");
    EXPECT_EQ(take_log(), (std::vector<std::string>{"call:play"}));
    auto* title = w.find_path("Title")->get_component<sc::Label>();
    EXPECT_EQ(title->text(), "Stunt Cab");
    EXPECT_EQ(title->alignment, sc::TextAlign::kMiddleCenter);
    EXPECT_EQ(title->font_size, 32);
    auto* vol = w.find_path("Volume")->get_component<sc::Slider>();
    EXPECT_FLOAT_EQ(vol->value(), 5);  // brought into range, silently
    EXPECT_TRUE(take_log().empty());
  }
  // A bad alignment is a load error naming the field.
  std::ofstream(dir / "scenes/Menu.json") << R"({"objects": [{"name": "T", "components": [
    {"type": "Label", "alignment": "sideways"}]}]})";
  {
    sc::World w(sc::WorldConfig{dir.string(), 1});
    EXPECT_FALSE(w.load_scene_now("Menu"));
    ASSERT_FALSE(w.last_load_errors().empty());
    EXPECT_NE(w.last_load_errors()[0].find("Label.alignment"), std::string::npos) << w.last_load_errors()[0];
  }
  fs::remove_all(dir);
}
