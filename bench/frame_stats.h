#pragma once
// Frame-time counters shared by the drawing benchmarks: median, p99 and max in milliseconds,
// and draw calls per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

inline void report_frames(benchmark::State& state, std::vector<double> ms, long long draw_calls) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  auto pct = [&](double p) { return ms[std::min(ms.size() - 1, static_cast<size_t>(p * (ms.size() - 1) + 0.5))]; };
  state.counters["median_ms"] = pct(0.5);
  state.counters["p99_ms"] = pct(0.99);
  state.counters["max_ms"] = ms.back();
  state.counters["draw_calls"] = double(draw_calls) / double(ms.size());
}
