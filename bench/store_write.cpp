// One committed write through the store against the same write done with SQLite directly (a
// prepared insert-or-replace on a WAL / synchronous=NORMAL database, whose own automatic
// checkpoint runs every 1000 pages). The store should cost at most 1.2 times the bare write; the
// ratio is printed after the run. Reads of a saved value are timed the same way.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "engine/store/store.h"

namespace fs = std::filesystem;

namespace {

fs::path temp_dir() {
  std::string tmpl = (fs::temp_directory_path() / "sc_bench_store_XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

void store_set_int(benchmark::State& state) {
  fs::path dir = temp_dir();
  {
    auto store = sc::Store::open((dir / "prefs.sqlite").string(), nullptr);
    int i = 0;
    for (auto _ : state) store->set_int("coins", ++i);
  }
  fs::remove_all(dir);
}
BENCHMARK(store_set_int);

void bare_sqlite_set_int(benchmark::State& state) {
  fs::path dir = temp_dir();
  sqlite3* db = nullptr;
  sqlite3_open((dir / "bare.sqlite").string().c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
               "CREATE TABLE t (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t (key, type, value) VALUES (?1, 0, ?2)", -1, &st, nullptr);
  int i = 0;
  for (auto _ : state) {
    sqlite3_bind_text(st, 1, "coins", 5, SQLITE_STATIC);
    sqlite3_bind_int(st, 2, ++i);
    if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("insert failed");
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  fs::remove_all(dir);
}
BENCHMARK(bare_sqlite_set_int);

// A saved value read every frame (the car reads "SoundValue"): served from the store's cache,
// against the same read done on SQLite by its prepared select.
void store_get_int(benchmark::State& state) {
  fs::path dir = temp_dir();
  {
    auto store = sc::Store::open((dir / "prefs.sqlite").string(), nullptr);
    store->set_int("SoundValue", 1);
    long long sum = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sum += store->get_int("SoundValue", 0));
  }
  fs::remove_all(dir);
}
BENCHMARK(store_get_int);

void bare_sqlite_get_int(benchmark::State& state) {
  fs::path dir = temp_dir();
  sqlite3* db = nullptr;
  sqlite3_open((dir / "bare.sqlite").string().c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
               "CREATE TABLE t (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
               "INSERT INTO t VALUES ('SoundValue', 0, 1);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, value FROM t WHERE key = ?1", -1, &st, nullptr);
  long long sum = 0;
  for (auto _ : state) {
    sqlite3_bind_text(st, 1, "SoundValue", 10, SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_int(st, 1);
    sqlite3_reset(st);
  }
  benchmark::DoNotOptimize(sum);
  sqlite3_finalize(st);
  sqlite3_close(db);
  fs::remove_all(dir);
}
BENCHMARK(bare_sqlite_get_int);

// Prints the usual table and keeps each benchmark's time per write for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto store = reporter.ns.find("store_set_int");
  auto bare = reporter.ns.find("bare_sqlite_set_int");
  if (store != reporter.ns.end() && bare != reporter.ns.end() && bare->second > 0)
    std::printf("store / bare sqlite: %.2fx (target at most 1.2x)\n", store->second / bare->second);
  benchmark::Shutdown();
  return 0;
}
