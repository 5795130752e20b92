#pragma once
// Frame-time counters shared by the drawing benchmarks: median, p99 and max in milliseconds of
// wall-clock time, the median processor time of the whole process (every thread of a software
// renderer included, so it shows the work even on a busy machine) and of the calling thread
// alone (the game, the renderer's own work and the driver's part on that thread: what the
// frame waits for however many cores draw), and draw calls per frame.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

class FrameTimer {
 public:
  void start() {
    wall_ = std::chrono::steady_clock::now();
    cpu_ = process_cpu_ms();
    thread_cpu_ = thread_cpu_ms();
  }
  void stop(long long draw_calls) {
    ms_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_).count());
    cpu_ms_.push_back(process_cpu_ms() - cpu_);
    thread_ms_.push_back(thread_cpu_ms() - thread_cpu_);
    calls_ += draw_calls;
  }
  void report(benchmark::State& state) {
    if (ms_.empty()) return;
    auto pct = [](std::vector<double>& v, double p) {
      std::sort(v.begin(), v.end());
      return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
    };
    state.counters["median_ms"] = pct(ms_, 0.5);
    state.counters["p99_ms"] = pct(ms_, 0.99);
    state.counters["max_ms"] = ms_.back();
    state.counters["cpu_ms"] = pct(cpu_ms_, 0.5);
    state.counters["thread_ms"] = pct(thread_ms_, 0.5);
    state.counters["draw_calls"] = double(calls_) / double(ms_.size());
  }

 private:
  static double cpu_ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  }
  static double process_cpu_ms() { return cpu_ms(CLOCK_PROCESS_CPUTIME_ID); }
  static double thread_cpu_ms() { return cpu_ms(CLOCK_THREAD_CPUTIME_ID); }
  std::chrono::steady_clock::time_point wall_;
  double cpu_ = 0, thread_cpu_ = 0;
  std::vector<double> ms_, cpu_ms_, thread_ms_;
  long long calls_ = 0;
};
