#include "engine/store/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <set>
#include <thread>
#include <cstring>
#include <ctime>

namespace fs = std::filesystem;
using sc::Store;
using sc::StoreValue;

namespace {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "sc_store_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = (dir_ / "prefs.sqlite").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<Store> open_clean() {
    std::string warning;
    auto s = Store::open(path_, &warning);
    EXPECT_TRUE(s);
    EXPECT_EQ(warning, "");
    return s;
  }

  // The files moved aside so far.
  std::vector<fs::path> broken_files() const {
    std::vector<fs::path> out;
    std::regex name(R"(prefs\.sqlite\.broken-\d{8}-\d{6}(-\d+)?)");
    for (auto& e : fs::directory_iterator(dir_))
      if (std::regex_match(e.path().filename().string(), name)) out.push_back(e.path());
    return out;
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(StoreTest, DefaultsForAbsentKeysAndOtherTypes) {
  auto s = open_clean();
  EXPECT_EQ(s->get_int("nope", 7), 7);
  EXPECT_EQ(s->get_float("nope", 1.5f), 1.5f);
  EXPECT_EQ(s->get_string("nope", "d"), "d");
  EXPECT_FALSE(s->has("nope"));
  EXPECT_FALSE(s->find("nope"));

  s->set_int("i", 3);
  s->set_float("f", 2.0f);  // integral, still a float
  s->set_string("s", "12");  // looks like a number, still a text
  EXPECT_EQ(s->get_float("i", -1.f), -1.f);
  EXPECT_EQ(s->get_string("i", "d"), "d");
  EXPECT_EQ(s->get_int("f", -1), -1);
  EXPECT_EQ(s->get_string("f", "d"), "d");
  EXPECT_EQ(s->get_int("s", -1), -1);
  EXPECT_EQ(s->get_float("s", -1.f), -1.f);

  // A write replaces the type along with the value.
  s->set_string("i", "now text");
  EXPECT_EQ(s->get_int("i", -1), -1);
  EXPECT_EQ(s->get_string("i", ""), "now text");
  EXPECT_EQ(s->find("i")->type, StoreValue::Type::String);
}

// Reads come from what was read or written before; an absent key that is then written, and
// a key of another type that is replaced, read back as written, now and after a reopen.
TEST_F(StoreTest, ReadsFollowTheWritesBeforeAndAfterReopen) {
  {
    auto s = open_clean();
    EXPECT_EQ(s->get_int("Gold", -1), -1);
    EXPECT_FALSE(s->has("Gold"));
    s->set_int("Gold", 10);
    EXPECT_EQ(s->get_int("Gold", -1), 10);
    s->set_string("Gold", "ten");
    EXPECT_EQ(s->get_int("Gold", -1), -1);
    EXPECT_EQ(s->get_string("Gold", ""), "ten");
    s->set_int("Gold", 11);
    EXPECT_EQ(s->get_int("Gold", -1), 11);
  }
  auto s = open_clean();
  EXPECT_EQ(s->get_int("Gold", -1), 11);
  EXPECT_EQ(s->find("Gold")->type, StoreValue::Type::Int);
}

TEST_F(StoreTest, ValuesRoundTripThroughReopen) {
  const std::vector<int> ints = {0, -1, 42, INT_MIN, INT_MAX};
  const std::vector<float> floats = {0.1f, -3.25e-20f, 123456.789f, FLT_MAX, -0.0f, FLT_MIN};
  const std::vector<std::string> strings = {"", "plain", "Ünïcødé ✓ 日本語 🚕", std::string("nul\0inside", 10),
                                            "it's \"quoted\"; DROP TABLE sc_prefs;--"};
  // Missing folders on the way to the file are made.
  path_ = (dir_ / "a" / "b" / "prefs.sqlite").string();
  {
    auto s = open_clean();
    for (size_t k = 0; k < ints.size(); ++k) s->set_int("i" + std::to_string(k), ints[k]);
    for (size_t k = 0; k < floats.size(); ++k) s->set_float("f" + std::to_string(k), floats[k]);
    for (size_t k = 0; k < strings.size(); ++k) s->set_string("s" + std::to_string(k), strings[k]);
    s->set_string("ключ ✓", "unicode key");
  }
  auto s = open_clean();
  for (size_t k = 0; k < ints.size(); ++k) {
    EXPECT_EQ(s->get_int("i" + std::to_string(k), 99), ints[k]);
    auto v = s->find("i" + std::to_string(k));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, StoreValue::Type::Int);
    EXPECT_EQ(v->i, ints[k]);
  }
  for (size_t k = 0; k < floats.size(); ++k) {
    float got = s->get_float("f" + std::to_string(k), 99.f);
    EXPECT_EQ(std::memcmp(&got, &floats[k], sizeof got), 0) << floats[k];  // bit for bit
    EXPECT_EQ(s->find("f" + std::to_string(k))->type, StoreValue::Type::Float);
  }
  for (size_t k = 0; k < strings.size(); ++k) {
    EXPECT_EQ(s->get_string("s" + std::to_string(k), "x"), strings[k]);
    EXPECT_EQ(s->find("s" + std::to_string(k))->type, StoreValue::Type::String);
  }
  EXPECT_EQ(s->get_string("ключ ✓", ""), "unicode key");
}

// A process killed mid-write keeps everything it had committed: the child reports each value after
// set_int returns, so the store must hold at least the last reported one.
// Killed again and again mid-write, each process going on from where the last one ended: the
// store keeps every write reported before a kill. The first run lasts past a few background
// checkpoints; the others are killed after a random few milliseconds.
TEST_F(StoreTest, KillNineLosesNoCommittedWrite) {
  constexpr int kRuns = 30;
  std::mt19937 rng(20260101);
  int last = 0;  // the last counter value a child reported
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      auto s = Store::open(path_, nullptr);
      if (!s) _exit(2);
      // Each run leaves one key of its own, which must survive every later run.
      s->set_int("run" + std::to_string(run), run);
      for (int i = s->get_int("counter", 0) + 1; i < 1'000'000'000; ++i) {
        s->set_int("counter", i);
        s->set_string("text", std::to_string(i));
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
      }
      _exit(0);
    }
    close(fds[1]);
    const auto length = run == 0 ? std::chrono::milliseconds(1300)
                                 : std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 60)(rng));
    const int start = last;
    int got = 0;
    auto until = std::chrono::steady_clock::now() + length;
    while ((last < start + 20 || std::chrono::steady_clock::now() < until) &&
           read(fds[0], &got, sizeof got) == sizeof got)
      last = got;
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;
    while (read(fds[0], &got, sizeof got) == sizeof got) last = got;
    close(fds[0]);
    ASSERT_GE(last, start + 20);

    auto s = open_clean();
    // The write after the last report may have committed too, but nothing before it may be lost.
    int counter = s->get_int("counter", -1);
    ASSERT_TRUE(counter == last || counter == last + 1) << counter << " vs reported " << last;
    int text = std::stoi(s->get_string("text", "-1"));
    EXPECT_TRUE(text == last || text == last + 1) << text << " vs reported " << last;
    for (int r = 0; r <= run; ++r) ASSERT_EQ(s->get_int("run" + std::to_string(r), -1), r);
    last = counter;  // the next child goes on from what the store holds
  }
}

// The main file catches up with the journal in the background while the store stays open.
TEST_F(StoreTest, BackgroundCheckpointFoldsTheJournalIn) {
  auto s = open_clean();
  s->set_int("coins", 1234);
  const std::string copy = (dir_ / "main-file-only.sqlite").string();
  int seen = -1;
  for (int tries = 0; tries < 50 && seen != 1234; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fs::copy_file(path_, copy, fs::copy_options::overwrite_existing);  // without the -wal
    sqlite3* db = nullptr;
    sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM sc_prefs WHERE key = 'coins'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      seen = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  EXPECT_EQ(seen, 1234);
}

// Bytes of a real store with enough rows to span several pages.
std::string real_store_bytes(const std::string& path) {
  {
    auto s = Store::open(path, nullptr);
    for (int i = 0; i < 300; ++i) s->set_string("key" + std::to_string(i), std::string(100, 'a' + i % 26));
  }
  std::string bytes = read_file(path);
  fs::remove(path);
  return bytes;
}

std::string sqlite_db_bytes(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string bytes = read_file(path);
  fs::remove(path);
  return bytes;
}

TEST_F(StoreTest, FileThatIsNotAStoreIsKeptAsideAndAFreshStoreStarts) {
  std::string real = real_store_bytes(path_);
  ASSERT_GT(real.size(), 8192u);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"garbage", std::string(5000, '\x5a') + "not a database"},
      {"short garbage", "hello"},
      {"truncated store, half", real.substr(0, (real.size() / 2) & ~size_t(4095))},
      {"truncated store, inside the header", real.substr(0, 60)},
      {"truncated store, inside a page", real.substr(0, real.size() - 1000)},
      {"foreign database",
       sqlite_db_bytes(path_, "CREATE TABLE scores (id INTEGER, name TEXT); INSERT INTO scores VALUES (1, 'x');")},
      {"our table name, wrong layout",
       sqlite_db_bytes(path_, "CREATE TABLE sc_prefs (key TEXT, val INTEGER); INSERT INTO sc_prefs VALUES ('a', 1);")},
      // Writes would add rows, and reads find the oldest.
      {"our column names, no key",
       sqlite_db_bytes(path_, "CREATE TABLE sc_prefs (key TEXT NOT NULL, type INTEGER NOT NULL, value);"
                              "INSERT INTO sc_prefs VALUES ('a', 0, 1);")},
      {"our column names, a key on another column",
       sqlite_db_bytes(path_, "CREATE TABLE sc_prefs (key TEXT NOT NULL, type INTEGER NOT NULL PRIMARY KEY, value);")},
      {"a view under our table's name",
       sqlite_db_bytes(path_, "CREATE VIEW sc_prefs AS SELECT 'a' AS key, 0 AS type, 1 AS value;")},
      {"our table with a trigger",
       sqlite_db_bytes(path_, "CREATE TABLE sc_prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                              "CREATE TRIGGER t AFTER INSERT ON sc_prefs BEGIN DELETE FROM sc_prefs; END;")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& b : broken_files()) fs::remove(b), fs::remove(b.string() + "-wal"), fs::remove(b.string() + "-shm");
    fs::remove(path_);
    write_file(path_, c.bytes);
    const bool with_journal = &c == &cases[0];  // a journal beside it goes along with it
    if (with_journal) write_file(path_ + "-wal", "journal bytes");

    std::string warning;
    auto s = Store::open(path_, &warning);
    ASSERT_TRUE(s);
    auto broken = broken_files();
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(read_file(broken[0]), c.bytes);  // kept byte for byte
    if (with_journal) {
      EXPECT_EQ(read_file(broken[0].string() + "-wal"), "journal bytes");
    }
    EXPECT_NE(warning.find(path_), std::string::npos) << warning;
    EXPECT_NE(warning.find(broken[0].string()), std::string::npos) << warning;

    // The fresh store works and is a proper store from then on.
    EXPECT_FALSE(s->has("key1"));
    s->set_int("fresh", 5);
    s.reset();
    auto again = open_clean();
    EXPECT_EQ(again->get_int("fresh", 0), 5);
  }
}

// A folder where the file should be is moved aside like a broken file, contents and all.
TEST_F(StoreTest, FolderInPlaceOfTheFileIsKeptAside) {
  fs::create_directory(path_);
  write_file(fs::path(path_) / "inside", "kept");
  std::string warning;
  auto s = Store::open(path_, &warning);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->in_memory());
  EXPECT_NE(warning.find("folder"), std::string::npos) << warning;
  auto broken = broken_files();
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(read_file(broken[0] / "inside"), "kept");
  s->set_int("fresh", 1);
  s.reset();
  EXPECT_EQ(open_clean()->get_int("fresh", 0), 1);
}

// When a broken file cannot be moved aside it stays untouched, and the game still gets a store:
// one in memory, with a warning that says so.
TEST_F(StoreTest, UnmovableBrokenFileGivesAStoreInMemory) {
  write_file(path_, "garbage that cannot be moved");
  // Every name it could move to is taken, for this second and the next few. Taking them is slow
  // on a busy machine: when the window has nearly passed, it is taken again further on.
  auto take_names = [&](std::time_t from, int seconds) {
    for (int ahead = 0; ahead < seconds; ++ahead) {
      std::time_t t = from + ahead;
      std::tm tm{};
      localtime_r(&t, &tm);
      char stamp[32];
      std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
      std::string base = path_ + ".broken-" + stamp;
      for (int n = 1; n < 1000; ++n) write_file(n == 1 ? base : base + "-" + std::to_string(n), "");
    }
  };
  constexpr int kWindow = 3;
  std::time_t from = std::time(nullptr);
  take_names(from, kWindow);
  for (int tries = 0; tries < 5 && std::time(nullptr) >= from + kWindow - 1; ++tries) {
    from = std::time(nullptr);
    take_names(from, kWindow);
  }
  std::string warning;
  auto s = Store::open(path_, &warning);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->in_memory());
  EXPECT_NE(warning.find("memory"), std::string::npos) << warning;
  s->set_int("coins", 5);
  EXPECT_EQ(s->get_int("coins", 0), 5);
  s.reset();
  EXPECT_EQ(read_file(path_), "garbage that cannot be moved");
}

TEST_F(StoreTest, SecondBrokenFileNeverReplacesTheFirst) {
  write_file(path_, "first garbage file!");
  ASSERT_TRUE(Store::open(path_, nullptr));
  fs::remove(path_);
  write_file(path_, "second garbage file");
  std::string warning;
  ASSERT_TRUE(Store::open(path_, &warning));
  auto broken = broken_files();
  ASSERT_EQ(broken.size(), 2u);
  std::set<std::string> contents = {read_file(broken[0]), read_file(broken[1])};
  EXPECT_EQ(contents, (std::set<std::string>{"first garbage file!", "second garbage file"}));
}

TEST_F(StoreTest, ZeroLengthFileIsAFreshStore) {
  write_file(path_, "");
  auto s = open_clean();
  s->set_float("x", 0.5f);
  EXPECT_EQ(s->get_float("x", 0), 0.5f);
  EXPECT_TRUE(broken_files().empty());
}

TEST_F(StoreTest, NullWhenNoStoreCanBeMade) {
  write_file(dir_ / "file", "a file where a folder should be");
  std::string warning;
  EXPECT_FALSE(Store::open((dir_ / "file" / "prefs.sqlite").string(), &warning));
  EXPECT_NE(warning.find("prefs.sqlite"), std::string::npos) << warning;
}

}  // namespace
