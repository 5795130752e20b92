#include "engine/store/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/log.h"

namespace sc {
namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr auto kQuietPeriod = std::chrono::milliseconds(250);
constexpr int kBusyLooks = 4;  // a checkpoint at least once a second while writes keep coming

// The one table of a store. The type column says how to read value, so a float that happens to be
// integral stays a float.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS sc_prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value) WITHOUT ROWID";  // one b-tree: a write touches one page

// A journal this long (pages) is folded in by the writer itself, at the end of its commit. Play
// writes a few values now and then and never gets there: the background checkpoint keeps the
// journal short. Only an unbroken stream of writes (a benchmark, a bulk import) pays for it.
constexpr int kWriterCheckpointFrames = 1000;  // about 4 MB at the default page size

enum class Verdict { Ok, Broken, Failed };

// Damage in the file itself, as opposed to a file we could not get at (locked, no permission).
bool is_damage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string errmsg(sqlite3* db, int rc) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Runs sql and collects the first column of every row as text.
int query_column(sqlite3* db, const char* sql, std::vector<std::string>* rows) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (rows) rows->push_back(text ? text : "");
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs sql and collects every row, each column as text.
int query_rows(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>* rows) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      row.push_back(text ? text : "");
    }
    rows->push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Checks that an existing file is a store, reading only: SQLite gets to see it only when its header
// says it is a database, and then through a read-only connection, so a file that turns out not to
// be ours (or its journal) is left exactly as it was. A missing or empty file passes: it is fresh.
Verdict check_existing(const std::string& path, std::string* why) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return Verdict::Ok;  // nothing there yet
  if (!S_ISREG(st.st_mode)) {
    *why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a plain file";
    return Verdict::Broken;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = std::string("cannot read it: ") + std::strerror(errno);
    return Verdict::Failed;
  }
  char header[16] = {};
  in.read(header, sizeof header);
  if (in.gcount() == 0) return Verdict::Ok;
  if (in.gcount() < 16 || std::memcmp(header, "SQLite format 3", 16) != 0) {
    *why = "it is not an SQLite database";
    return Verdict::Broken;
  }

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  auto done = [&](Verdict v, const std::string& text) {
    *why = text;
    sqlite3_close(db);
    return v;
  };
  auto failed = [&](int code) {
    return done(is_damage(code) ? Verdict::Broken : Verdict::Failed, errmsg(db, code));
  };
  if (rc != SQLITE_OK) return failed(rc);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // Our layout is one table and nothing else: a view, trigger or index of another program would
  // change what our reads and writes do.
  std::vector<std::vector<std::string>> schema;
  rc = query_rows(db, "SELECT type, name, tbl_name FROM sqlite_master", &schema);
  if (rc != SQLITE_OK) return failed(rc);
  bool ours = false, foreign = false;
  for (const auto& row : schema) {
    if (row[0] == "table" && row[1] == "sc_prefs") ours = true;
    else if (!(row[0] == "index" && row[2] == "sc_prefs" && row[1].rfind("sqlite_autoindex_sc_prefs", 0) == 0))
      foreign = true;
  }
  if (!ours && !schema.empty()) return done(Verdict::Broken, "it holds another program's tables");
  if (foreign) return done(Verdict::Broken, "it holds tables or views besides ours");
  if (!ours) return done(Verdict::Ok, "");

  // Column names, types, NOT NULL and the key: without the key a write would add a row instead
  // of replacing one, and a read would find the oldest.
  std::vector<std::vector<std::string>> cols;
  rc = query_rows(db, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info('sc_prefs') ORDER BY cid",
                  &cols);
  if (rc != SQLITE_OK) return failed(rc);
  const std::vector<std::vector<std::string>> want = {
      {"key", "TEXT", "1", "1"}, {"type", "INTEGER", "1", "0"}, {"value", "", "0", "0"}};
  if (cols != want) return done(Verdict::Broken, "its table has another layout");
  std::vector<std::string> check;
  rc = query_column(db, "PRAGMA quick_check", &check);
  if (rc != SQLITE_OK) return failed(rc);
  if (check.empty() || check[0] != "ok") {
    // The first finding names the damage; the report's heading line says nothing.
    std::string first = check.empty() ? "" : check[0];
    if (first.rfind("***", 0) == 0 && first.find('\n') != std::string::npos)
      first.erase(0, first.find('\n') + 1);
    return done(Verdict::Broken, "it is damaged: " + first.substr(0, first.find('\n')));
  }
  return done(Verdict::Ok, "");
}

// Opens (or creates) a checked file for our use: WAL, NORMAL sync, no automatic checkpoints on
// this connection (the background thread does them), and our table.
Verdict open_store(const std::string& path, sqlite3** out, std::string* why) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    std::vector<std::string> mode;
    rc = query_column(db, "PRAGMA journal_mode = WAL", &mode);
    const char* want = path == ":memory:" ? "memory" : "wal";
    if (rc == SQLITE_OK && (mode.empty() || mode[0] != want)) rc = SQLITE_ERROR;
  }
  for (const char* sql : {"PRAGMA synchronous = NORMAL", "PRAGMA wal_autocheckpoint = 0",
                          "PRAGMA journal_size_limit = 4194304", kCreateTable}) {
    if (rc != SQLITE_OK) break;
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    *why = errmsg(db, rc);
    sqlite3_close(db);
    return is_damage(rc) ? Verdict::Broken : Verdict::Failed;
  }
  *out = db;
  return Verdict::Ok;
}

bool exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// Renames without ever replacing an existing file.
bool rename_noreplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot do it atomically; nothing else writes our data dir, so check first.
  if (exists(to)) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Moves path (and its -wal and -shm) to path.broken-YYYYMMDD-HHMMSS[-N]; *moved gets the new name.
bool move_aside(const std::string& path, std::string* moved, std::string* why) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path + ".broken-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    if (exists(name) || exists(name + "-wal") || exists(name + "-shm")) continue;
    if (!rename_noreplace(path, name)) {
      if (errno == EEXIST) continue;
      *why = std::string("cannot rename it: ") + std::strerror(errno);
      return false;
    }
    *moved = name;
    // A journal left beside a fresh store would be read into it, so these must go too.
    for (const char* suffix : {"-wal", "-shm"}) {
      if (exists(path + suffix) && !rename_noreplace(path + suffix, name + suffix)) {
        *why = "cannot move " + path + suffix + ": " + std::strerror(errno);
        return false;
      }
    }
    return true;
  }
  *why = "no free name beside it";
  return false;
}

}  // namespace

// The background checkpoint: its own connection, so in play the main connection's writes only
// append to the journal and never wait for the file to be synced (only a journal past
// kWriterCheckpointFrames, which takes an unbroken stream of writes, is folded in by the writer).
struct Store::Checkpointer {
  sqlite3* db = nullptr;
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  std::thread thread;

  std::atomic<long long> commits{0};  // counted by the writer
  long long commits_seen = 0;         // at the previous look (checkpoint thread only)
  int busy_looks = 0;                 // looks since the last checkpoint that saw new writes

  // Checkpoints once the store has been quiet for a look: a passive checkpoint then copies the
  // whole journal (nothing is written meanwhile), so the next write starts the journal over. One
  // run beside a stream of writes slows each of them down, so while writes keep coming it waits,
  // up to kBusyLooks looks.
  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait_for(lock, kQuietPeriod, [&] { return stop; });
      if (stop) break;
      const long long now = commits.load(std::memory_order_relaxed);
      const bool quiet = now == commits_seen;
      commits_seen = now;
      if (!quiet) ++busy_looks;
      if (busy_looks == 0 || (!quiet && busy_looks < kBusyLooks)) continue;
      busy_looks = 0;
      lock.unlock();
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
  }
  // Called by the main connection after each commit. It takes the place of SQLite's own
  // automatic checkpoint, so it does that one's work too for a journal grown long.
  static int on_commit(void* self, sqlite3* db, const char* name, int frames) {
    static_cast<Checkpointer*>(self)->commits.fetch_add(1, std::memory_order_relaxed);
    if (frames >= kWriterCheckpointFrames) sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
  }
  ~Checkpointer() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
    sqlite3_close(db);
  }
};

std::unique_ptr<Store> Store::open(const std::string& path, std::string* warning) {
  std::string dummy;
  if (!warning) warning = &dummy;
  warning->clear();
  auto give_up = [&](const std::string& why) {
    *warning += (warning->empty() ? "" : "; ") + std::string("cannot create the saved data store ") +
                path + ": " + why;
    log::error(*warning);
    return std::unique_ptr<Store>();
  };

  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) return give_up("cannot create its folder " + parent.string() + ": " + ec.message());

  sqlite3* db = nullptr;
  std::string why;
  Verdict v = check_existing(path, &why);
  if (v == Verdict::Ok) v = open_store(path, &db, &why);
  bool in_memory = false;
  if (v == Verdict::Broken) {
    std::string moved, move_why;
    if (move_aside(path, &moved, &move_why)) {
      *warning = "the saved data file " + path + " could not be opened as a store (" + why +
                 "); it was kept as " + moved + " and a fresh store was started";
      v = open_store(path, &db, &why);
    } else {
      // Left where it is, untouched; the game still runs, but forgets this run's progress.
      *warning = "the saved data file " + path + " could not be opened as a store (" + why +
                 ") nor moved aside (" + move_why + "); a fresh store is kept in memory and " +
                 "this run's progress will not be saved";
      in_memory = true;
      v = open_store(":memory:", &db, &why);
    }
    log::warn(*warning);
  }
  if (v != Verdict::Ok) return give_up(why);

  std::unique_ptr<Store> store(new Store(path, db));
  store->in_memory_ = in_memory;
  if (!store->prepare(&why)) return give_up(why);
  return store;
}

Store::Store(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

bool Store::prepare(std::string* error) {
  int rc = sqlite3_prepare_v3(db_, "SELECT type, value FROM sc_prefs WHERE key = ?1", -1,
                              SQLITE_PREPARE_PERSISTENT, &select_, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO sc_prefs (key, type, value) VALUES (?1, ?2, ?3)",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc != SQLITE_OK) {
    *error = sqlite3_errmsg(db_);
    return false;
  }
  if (in_memory_) return true;  // no file, no journal to fold in
  auto cp = std::make_unique<Checkpointer>();
  rc = sqlite3_open_v2(path_.c_str(), &cp->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // Still a working store: the journal is then folded in when the store closes.
    log::warn("saved data: no background checkpoints: " + errmsg(cp->db, rc));
    return true;
  }
  sqlite3_busy_timeout(cp->db, kBusyTimeoutMs);
  // A connection finds the journal only once it has read the file; until then a checkpoint
  // silently does nothing.
  std::vector<std::string> mode;
  rc = query_column(cp->db, "PRAGMA journal_mode", &mode);
  if (rc != SQLITE_OK || mode.empty() || mode[0] != "wal") {
    log::warn("saved data: no background checkpoints: " + errmsg(cp->db, rc));
    return true;
  }
  cp->thread = std::thread([c = cp.get()] { c->run(); });
  sqlite3_wal_hook(db_, &Checkpointer::on_commit, cp.get());
  checkpointer_ = std::move(cp);
  return true;
}

Store::~Store() {
  sqlite3_wal_hook(db_, nullptr, nullptr);
  checkpointer_.reset();
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
}

const StoreValue* Store::lookup(std::string_view key) const {
  if (auto it = cache_.find(key); it != cache_.end()) return it->second ? &*it->second : nullptr;
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  std::optional<StoreValue> out;
  int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) {
    StoreValue v;
    switch (sqlite3_column_int(select_, 0)) {
      case 0:
        v.type = StoreValue::Type::Int;
        v.i = sqlite3_column_int64(select_, 1);
        out = v;
        break;
      case 1:
        v.type = StoreValue::Type::Float;
        v.f = sqlite3_column_double(select_, 1);
        out = v;
        break;
      case 2: {
        v.type = StoreValue::Type::String;
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
        v.s.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select_, 1)));
        out = std::move(v);
        break;
      }
      default:  // a type we never write: treat as absent
        break;
    }
  }
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    // Not remembered: the next read asks the file again.
    log::warn("saved data: cannot read " + std::string(key) + ": " + sqlite3_errmsg(db_));
    return nullptr;
  }
  auto& slot = cache_[std::string(key)];
  slot = std::move(out);
  return slot ? &*slot : nullptr;
}

std::optional<StoreValue> Store::find(std::string_view key) const {
  const StoreValue* v = lookup(key);
  return v ? std::optional<StoreValue>(*v) : std::nullopt;
}

bool Store::has(std::string_view key) const { return lookup(key) != nullptr; }

int Store::get_int(std::string_view key, int def) const {
  const StoreValue* v = lookup(key);
  if (!v || v->type != StoreValue::Type::Int || v->i < INT_MIN || v->i > INT_MAX) return def;
  return static_cast<int>(v->i);
}

float Store::get_float(std::string_view key, float def) const {
  const StoreValue* v = lookup(key);
  return v && v->type == StoreValue::Type::Float ? static_cast<float>(v->f) : def;
}

std::string Store::get_string(std::string_view key, const std::string& def) const {
  const StoreValue* v = lookup(key);
  return v && v->type == StoreValue::Type::String ? v->s : def;
}

void Store::write(const std::string& key, StoreValue value) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(value.type));
  switch (value.type) {
    case StoreValue::Type::Int: sqlite3_bind_int64(upsert_, 3, value.i); break;
    case StoreValue::Type::Float: sqlite3_bind_double(upsert_, 3, value.f); break;
    case StoreValue::Type::String:
      sqlite3_bind_text(upsert_, 3, value.s.data(), static_cast<int>(value.s.size()), SQLITE_STATIC);
      break;
  }
  int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  if (rc == SQLITE_DONE) {
    // Bindings are replaced by the next write; the text binding points into `value`, so it is
    // moved into the cache only after the reset.
    auto it = cache_.find(key);
    if (it == cache_.end()) cache_.emplace(key, std::move(value));
    else it->second = std::move(value);
  } else {
    log::warn("saved data: cannot write " + key + ": " + sqlite3_errmsg(db_));
    cache_.erase(key);  // what the file holds now is read from it again
  }
}

void Store::set_int(const std::string& key, int value) {
  StoreValue v;
  v.type = StoreValue::Type::Int;
  v.i = value;
  write(key, std::move(v));
}

void Store::set_float(const std::string& key, float value) {
  StoreValue v;
  v.type = StoreValue::Type::Float;
  v.f = static_cast<double>(value);
  write(key, std::move(v));
}

void Store::set_string(const std::string& key, const std::string& value) {
  StoreValue v;
  v.type = StoreValue::Type::String;
  v.s = value;
  write(key, std::move(v));
}

}  // namespace sc
