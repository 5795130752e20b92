#pragma once
// The saved-data store: typed key-value pairs (int, float, string) in one SQLite file in WAL mode.
// Every write is its own committed transaction, so a crashed process loses nothing it wrote;
// checkpoints run on a background thread so a write never pays for one. Reads are served from a
// cache of what was read and written before (this process is the file's only writer), so a
// value read every frame costs no file access. Used from one thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace sc {

// A stored value with its type, for callers that compare numbers as numbers and texts as text.
struct StoreValue {
  enum class Type { Int, Float, String };
  Type type = Type::Int;
  long long i = 0;  // Int
  double f = 0;     // Float (written from a float, so float precision)
  std::string s;    // String
};

// The typed key-value store of the game's saved data.
class Store {
 public:
  // Opens or creates the store at path (creating missing folders). A file (or folder) that is not
  // a store is moved aside under a new name and a fresh store is started; *warning then says so.
  // When it cannot be moved, the fresh store lives in memory for this run (*warning says so too).
  // Null only when not even that can be made, or the file cannot be read (*warning says why).
  static std::unique_ptr<Store> open(const std::string& path, std::string* warning);
  // Stops the checkpoint thread and closes the file (with a final checkpoint).
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The int under key, or def when absent, stored with another type, or out of int range.
  int get_int(std::string_view key, int def) const;
  // The float under key, or def when absent or stored with another type.
  float get_float(std::string_view key, float def) const;
  // The string under key, or def when absent or stored with another type.
  std::string get_string(std::string_view key, const std::string& def) const;

  // Writes key as an int, replacing any value of any type; committed on return.
  void set_int(const std::string& key, int value);
  // Writes key as a float, replacing any value of any type; committed on return.
  void set_float(const std::string& key, float value);
  // Writes key as a string, replacing any value of any type; committed on return.
  void set_string(const std::string& key, const std::string& value);

  // Whether key holds a value of any type.
  bool has(std::string_view key) const;
  // The value under key with its type; nothing when absent.
  std::optional<StoreValue> find(std::string_view key) const;

  // The file this store lives in.
  const std::string& path() const { return path_; }
  // Whether the store is kept in memory only (its file could not be used).
  bool in_memory() const { return in_memory_; }

 private:
  struct Checkpointer;
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
  };
  Store(std::string path, sqlite3* db);
  bool prepare(std::string* error);
  // The value under key (null when absent), from the cache or else the file.
  const StoreValue* lookup(std::string_view key) const;
  void write(const std::string& key, StoreValue value);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::unique_ptr<Checkpointer> checkpointer_;
  bool in_memory_ = false;
  // Every key read or written so far: its value, or nothing when it is absent from the file.
  mutable std::unordered_map<std::string, std::optional<StoreValue>, KeyHash, std::equal_to<>> cache_;
};

}  // namespace sc
