#pragma once
// The game's settings: content/settings.json, then the player's <data dir>/settings.json whose
// keys replace the base ones, then one-run overrides from playtests. Nested objects are read as
// dotted keys ({"host": {"available": true}} is host.available). JSON comments are allowed.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sc {

// The merged settings, read by key with a default on every read.
class Settings {
 public:
  // Reads the base file, then the override file if it exists (empty path: none). A missing base
  // file or a broken file gives a warning (file, line, column) and leaves earlier values in place.
  void load(const std::string& base_path, const std::string& override_path = "");
  // Merges one file over the current values; false (with a warning) when it is missing or broken.
  bool merge_file(const std::string& path);
  // The same for a file's text already read; `path` names it in warnings.
  bool merge_text(const std::string& text, const std::string& path);
  // Overrides one key for this run with a value given as text (the playtest `setting KEY VALUE`).
  void set(const std::string& key, const std::string& value_text);

  // Whether the key has a value.
  bool has(const std::string& key) const { return values_.count(key) != 0; }
  // Texts as they are, numbers and booleans in their JSON spelling; def when absent or not a scalar.
  std::string get_string(const std::string& key, const std::string& def) const;
  // Numbers, or texts that are a number; def otherwise.
  float get_float(const std::string& key, float def) const;
  // Whole numbers, or texts that are one; def otherwise (also for 1.5).
  int get_int(const std::string& key, int def) const;
  // true/false, or the texts "true"/"false"/"1"/"0", or the numbers 1/0; def otherwise.
  bool get_bool(const std::string& key, bool def) const;

  // The warnings given so far, for the caller to show (each is also logged).
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  void warn(const std::string& text);
  void flatten(const std::string& prefix, const nlohmann::json& j);

  std::map<std::string, nlohmann::json> values_;
  std::vector<std::string> warnings_;
};

}  // namespace sc
