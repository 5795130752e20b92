#include <gtest/gtest.h>
#include <cfloat>
#include <climits>

#include "recorder.h"

using sc::Object;
using sc::World;

namespace {
std::vector<std::string> take_log() {
  auto l = Recorder::log();
  Recorder::log().clear();
  return l;
}
constexpr double kFrame = 1.0 / 60;
}  // namespace

// Each step of a scene's life and the hooks it must produce, in order.
TEST(Lifecycle, SceneLoadHookOrder) {
  World w(test_content());
  ASSERT_TRUE(w.load_scene_now("First"));
  // Create and enable per object, depth-first, components in order; the hidden B gets nothing.
  EXPECT_EQ(take_log(), (std::vector<std::string>{"A:awake", "A:enable", "C1:awake", "C1:enable", "C2:awake",
                                                  "C2:enable", "D:awake", "D:enable"}));
  w.frame(kFrame);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"A:start", "C1:start", "C2:start", "D:start", "A:update",
                                                  "C1:update", "C2:update", "D:update"}));
  Object* b = w.find_path("A/B");
  ASSERT_NE(b, nullptr);
  b->set_active(true);  // shown later: created at its first showing
  EXPECT_EQ(take_log(), (std::vector<std::string>{"B:awake", "B:enable"}));
  w.frame(kFrame);
  auto l = take_log();
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[0], "B:start");  // start before its first per-frame hook
  b->set_active(false);
  b->set_active(true);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"B:disable", "B:enable"}));  // created only once
}

TEST(Lifecycle, PrefabOverridesAndReferences) {
  World w(test_content());
  ASSERT_TRUE(w.load_scene_now("First"));
  Object* d = w.find_path("D");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->tag, "Thingy");
  EXPECT_EQ(d->get_components<Recorder>().size(), 1u);  // overridden, not added
  EXPECT_EQ(d->get_component<Recorder>()->label, "D");
  EXPECT_NE(d->find_child("Part"), nullptr);
  EXPECT_FLOAT_EQ(d->transform.position().y, 2.f);
  auto comps = w.find_path("C")->get_components<Recorder>();
  EXPECT_EQ(comps[1]->peer.get(), w.find_path("A/B"));
}

TEST(Lifecycle, DuplicateThatRemovesItselfAtCreationNeverRuns) {
  World w(test_content());
  Object* o = w.create_object("dup");
  auto* first = o->add_component<Recorder>();
  first->label = "first";  // runs at once on an active object
  Object* o2 = w.create_object("dup2");
  o2->set_active(false);
  auto* killer = o2->add_component<Recorder>();
  killer->label = "K";
  killer->destroy_self_on_awake = true;
  auto* other = o2->add_component<Recorder>();
  other->label = "K2";
  take_log();
  o2->set_active(true);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"K:awake"}));
  EXPECT_EQ(w.find_path("dup2"), nullptr);  // marked objects are not found
  w.frame(kFrame);
  // No start, update or enable for the marked object; its destroy hook runs at the frame's end.
  EXPECT_EQ(take_log(), (std::vector<std::string>{"first:start", "first:update", "K:destroy"}));
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
  World w(test_content());
  Object* o = w.create_object("x");
  auto* r = o->add_component<Recorder>();
  r->label = "x";
  sc::Ref<Object> ref = o;
  w.frame(kFrame);
  take_log();
  w.destroy(o);
  EXPECT_TRUE(ref.alive());  // still there until the frame ends
  w.frame(kFrame);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"x:disable", "x:destroy"}));
  EXPECT_FALSE(ref.alive());
  EXPECT_FALSE(ref.is_null());
}

TEST(Lifecycle, KeptObjectsSurviveLoadsOthersGo) {
  World w(test_content());
  ASSERT_TRUE(w.load_scene_now("First"));
  Object* a = w.find_path("A");
  w.dont_destroy_on_load(a);
  sc::Ref<Object> kept = a, gone = w.find_path("C");
  ASSERT_TRUE(w.load_scene("Second"));
  w.frame(kFrame);
  EXPECT_EQ(w.active_scene_name(), "Second");
  EXPECT_TRUE(kept.alive());
  EXPECT_FALSE(gone.alive());
  EXPECT_NE(w.find_path("A/B"), nullptr);
  EXPECT_NE(w.find_path("S"), nullptr);
}

TEST(Lifecycle, MessagesReachComponentsByMethodName) {
  World w(test_content());
  ASSERT_TRUE(w.load_scene_now("First"));
  take_log();
  EXPECT_EQ(sc::send_message(w.find_path("C"), "Poke", "hi"), 2);
  EXPECT_EQ(sc::send_message(w.find_path("C"), "Nope", "hi"), 0);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"C1:poke hi", "C2:poke hi"}));
}

TEST(Events, RaiseInOrderAndDropDeadOwners) {
  World w(test_content());
  sc::Event<int> ev;
  std::vector<int> got;
  ev.raise(1);  // nobody listens: nothing happens
  Object* o = w.create_object("owner");
  auto t1 = ev.subscribe([&](int v) { got.push_back(v * 10); });
  ev.subscribe([&](int v) { got.push_back(v * 100); }, o);
  ev.raise(2);
  ev.unsubscribe(t1);
  w.destroy(o);
  w.frame(kFrame);
  ev.raise(3);
  EXPECT_EQ(got, (std::vector<int>{20, 200}));
}

// A message's value comes from outside (the host): numbers beyond int or float are clamped, never
// cast out of range.
TEST(Messages, ValuesBeyondTheArgumentTypeAreClamped) {
  struct Case {
    sc::Arg arg;
    int as_int;
    float as_float;
  } cases[] = {
      {sc::Arg::of(std::string("99999999999")), INT_MAX, 99999999999.f},
      {sc::Arg::of(std::string("-99999999999999999999999")), INT_MIN, -1e23f},
      {sc::Arg::of(std::string("1e999")), 1, FLT_MAX},
      {sc::Arg::of(std::string("nan")), 0, 0.f},
      {sc::Arg::of(std::string("12abc")), 12, 12.f},
      {sc::Arg::of(3e9f), INT_MAX, 3e9f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.arg.as_int(), c.as_int) << c.arg.as_string();
    EXPECT_FLOAT_EQ(c.arg.as_float(), c.as_float) << c.arg.as_string();
  }
}
