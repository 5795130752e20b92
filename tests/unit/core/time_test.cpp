#include <gtest/gtest.h>

#include "recorder.h"

namespace {
constexpr double kFrame = 1.0 / 60;

struct Waiter : sc::Component {
  int calls = 0;
  bool done = false;
  int steps = 0;
  sc::Routine wait_then_finish(float s) {
    co_await sc::wait_seconds(s);
    done = true;
  }
  sc::Routine count_frames() {
    while (true) {
      ++steps;
      co_await sc::next_frame();
    }
  }
};

int frames_until(sc::World& w, const std::function<bool()>& pred, int limit = 1000) {
  for (int i = 1; i <= limit; ++i) {
    w.frame(kFrame);
    if (pred()) return i;
  }
  return -1;
}
}  // namespace

TEST(Time, ScaledTimeAndCap) {
  sc::World w(sc::WorldConfig{});
  w.set_time_scale(0.5f);
  w.frame(kFrame);
  EXPECT_FLOAT_EQ(w.delta_time(), static_cast<float>(kFrame * 0.5));
  w.frame(2.0);  // a stall does not become a jump
  EXPECT_FLOAT_EQ(w.unscaled_delta_time(), 0.1f);
  w.set_time_scale(0);
  double t = w.time();
  w.frame(kFrame);
  EXPECT_EQ(w.time(), t);
}

// Delays count game time: frames until a 0.1 s delayed call runs, by time scale.
TEST(Time, DelayedCallsCountGameTime) {
  struct Case {
    float scale;
    int frames;  // -1: never within the limit
  } cases[] = {{1, 6}, {0.5f, 12}, {0, -1}};
  for (auto c : cases) {
    sc::World w(sc::WorldConfig{});
    auto* comp = w.create_object("o")->add_component<Waiter>();
    w.set_time_scale(c.scale);
    comp->invoke([comp] { ++comp->calls; }, 0.1f, "tick");
    EXPECT_EQ(frames_until(w, [&] { return comp->calls > 0; }, 100), c.frames) << "scale " << c.scale;
  }
}

TEST(Time, ZeroDelayRunsOnTheNextFrameAndRepeatsKeepTheirPeriod) {
  sc::World w(sc::WorldConfig{});
  auto* comp = w.create_object("o")->add_component<Waiter>();
  comp->invoke([comp] { ++comp->calls; }, 0);
  EXPECT_EQ(comp->calls, 0);
  w.frame(kFrame);
  EXPECT_EQ(comp->calls, 1);
  int repeats = 0;
  comp->invoke_repeating([&] { ++repeats; }, 1.0f, 2.0f, "r");
  for (int i = 0; i < 60 * 5 + 1; ++i) w.frame(kFrame);  // 1 s, 3 s, 5 s
  EXPECT_EQ(repeats, 3);
  comp->cancel_invoke("r");
  for (int i = 0; i < 60 * 3; ++i) w.frame(kFrame);
  EXPECT_EQ(repeats, 3);
}

TEST(Time, WaitStartedAtScaleZeroEndsAfterTimeRunsAgain) {
  sc::World w(sc::WorldConfig{});
  auto* comp = w.create_object("o")->add_component<Waiter>();
  w.set_time_scale(0);
  comp->start_routine(comp->wait_then_finish(0.1f));
  for (int i = 0; i < 120; ++i) w.frame(kFrame);
  EXPECT_FALSE(comp->done);
  w.set_time_scale(1);
  EXPECT_EQ(frames_until(w, [&] { return comp->done; }), 6);
}

TEST(Time, RoutinesEndWhenTheirObjectIsHiddenOrDestroyed) {
  sc::World w(sc::WorldConfig{});
  sc::Object* o = w.create_object("o");
  auto* comp = o->add_component<Waiter>();
  comp->start_routine(comp->count_frames());
  EXPECT_EQ(comp->steps, 1);  // runs at once up to its first wait
  w.frame(kFrame);
  w.frame(kFrame);
  EXPECT_EQ(comp->steps, 3);
  o->set_active(false);
  o->set_active(true);
  w.frame(kFrame);
  EXPECT_EQ(comp->steps, 3);
  comp->start_routine(comp->wait_then_finish(1));
  sc::Ref<Waiter> ref = comp;
  w.destroy(o);
  for (int i = 0; i < 120; ++i) w.frame(kFrame);  // the queued wait is dropped with its object
  EXPECT_FALSE(ref.alive());
}

// A button routine whose own action hides its screen must not take a second press waiting behind
// it down with the screen: routines started to last until destroyed go on while hidden.
TEST(Time, LastingRoutinesGoOnWhileHiddenAndEndWithTheirObject) {
  sc::World w(sc::WorldConfig{});
  sc::Object* o = w.create_object("o");
  auto* comp = o->add_component<Waiter>();
  comp->start_routine(comp->count_frames(), sc::RoutineEnd::kWhenDestroyed);
  comp->start_routine(comp->count_frames());  // the default kind, for contrast
  EXPECT_EQ(comp->steps, 2);
  o->set_active(false);
  w.frame(kFrame);
  w.frame(kFrame);
  EXPECT_EQ(comp->steps, 4);  // only the lasting one ran, also while hidden
  o->set_active(true);
  w.frame(kFrame);
  EXPECT_EQ(comp->steps, 5);
  comp->stop_routines();
  w.frame(kFrame);
  EXPECT_EQ(comp->steps, 5);

  // One can also start on a hidden object, and a destroyed object ends it.
  o->set_active(false);
  comp->start_routine(comp->wait_then_finish(0.05f), sc::RoutineEnd::kWhenDestroyed);
  EXPECT_EQ(frames_until(w, [&] { return comp->done; }, 20), 3);
  comp->done = false;
  comp->start_routine(comp->wait_then_finish(0.05f), sc::RoutineEnd::kWhenDestroyed);
  sc::Ref<Waiter> ref = comp;
  w.destroy(o);
  for (int i = 0; i < 10; ++i) w.frame(kFrame);
  EXPECT_FALSE(ref.alive());
}

TEST(Time, DelayedCallsGoOnWhileDisabledAndEndWithTheComponent) {
  sc::World w(sc::WorldConfig{});
  sc::Object* o = w.create_object("o");
  auto* comp = o->add_component<Waiter>();
  int calls = 0;
  comp->invoke([&] { ++calls; }, 0.05f);
  comp->set_enabled(false);
  for (int i = 0; i < 10; ++i) w.frame(kFrame);
  EXPECT_EQ(calls, 1);
  comp->invoke([&] { ++calls; }, 0.05f);
  w.destroy(o);
  for (int i = 0; i < 10; ++i) w.frame(kFrame);
  EXPECT_EQ(calls, 1);
}

TEST(Random, SeededSequencesRepeat) {
  std::vector<int> a, b;
  {
    sc::World w(sc::WorldConfig{"", 7});
    for (int i = 0; i < 20; ++i) a.push_back(w.random_range(0, 5));
  }
  {
    sc::World w(sc::WorldConfig{"", 7});
    for (int i = 0; i < 20; ++i) b.push_back(w.random_range(0, 5));
  }
  EXPECT_EQ(a, b);
  for (int v : a) EXPECT_TRUE(v >= 0 && v < 5);
}
