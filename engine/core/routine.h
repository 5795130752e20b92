#pragma once
// Routines: C++20 coroutines that a component starts and the frame loop resumes once their wait is
// over. They count game time, so they stand still while the time scale is 0, and they end when
// their object is hidden or destroyed, unless started to last until it is destroyed (a button's
// routine whose own action hides its screen, or a second press waiting behind it, goes on).
//
//   sc::Routine Blink::run() {
//     co_await sc::wait_seconds(0.1f);
//     co_await sc::next_frame();
//     co_await sc::until([this] { return ready; });
//   }
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace sc {

// When a routine ends besides running to its end: with its object hidden or destroyed, or only
// with its object destroyed (it then also goes on while the object is hidden).
enum class RoutineEnd { kWhenHidden, kWhenDestroyed };

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, Seconds, Frame, Until } kind = Kind::None;
  double seconds = 0;      // game seconds to wait, counted from the frame the wait starts
  double due = -1;         // game time at which the wait ends (set by the scheduler)
  long long after_frame = 0;  // the routine may resume only in a later frame than this
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using handle_type = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(handle_type h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  // Hands the coroutine over to the scheduler.
  handle_type release() {
    auto h = h_;
    h_ = {};
    return h;
  }

 private:
  handle_type h_;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of game time.
inline detail::WaitAwaiter wait_seconds(float s) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Seconds;
  w.seconds = s;
  return {std::move(w)};
}
// Waits until the next frame.
inline detail::WaitAwaiter next_frame() {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Frame;
  return {std::move(w)};
}
// Waits until the predicate holds; it is tested once a frame.
inline detail::WaitAwaiter until(std::function<bool()> pred) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Until;
  w.predicate = std::move(pred);
  return {std::move(w)};
}
// Waits for an asynchronous operation with a done() test (a scene load, a web request).
template <class Op>
detail::WaitAwaiter operator co_await(const std::shared_ptr<Op>& op) {
  return until([op] { return op->done(); });
}

}  // namespace sc
