#pragma once
// Texts by key in the current language. One flat JSON object a language,
// content/locale/<code>.json ({"key_play": "Play", ...}), the form translation tools read and
// write as "key-value JSON". A key missing in the current language gives the English text and is
// logged once (file and key); a key missing in English too gives the key itself, also logged once.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sc {

class Localisation {
 public:
  // The language every other one falls back to.
  static constexpr std::string_view kFallback = "en";

  // Reads every <code>.json of the folder; returns false when none could be read. Each broken
  // file is reported in `errors` (file, line and what is wrong) and left out; the rest load.
  bool load(const std::string& folder, std::vector<std::string>* errors = nullptr);
  // Switches to a loaded language by code; false (and nothing changes) for an unknown code.
  bool set_language(std::string_view code);
  const std::string& language() const { return current_; }
  // The codes of the loaded languages, sorted.
  std::vector<std::string> codes() const;

  // The text of a key in the current language (see the fallbacks above).
  const std::string& text(std::string_view key);
  // Whether a language has its own text for the key (no fallback).
  bool has(std::string_view code, std::string_view key) const;
  // The file a language was read from.
  std::string file_of(std::string_view code) const;
  // Every key of every language, sorted.
  std::vector<std::string> all_keys() const;

  // What the content check reports, one line a fault naming file and key: a language of `codes`
  // without a file; a key that some language lacks, among the keys of every file and the keys of
  // `used` (key -> where it is used); a text whose placeholders {0}, {1} ... differ from those of
  // its English text.
  std::vector<std::string> check(const std::vector<std::string>& codes,
                                 const std::map<std::string, std::string>& used) const;

 private:
  using Table = std::map<std::string, std::string, std::less<>>;
  const std::string* lookup(std::string_view code, std::string_view key) const;
  void report_once(const std::string& code, std::string_view key, const std::string& what);

  std::string folder_;
  std::map<std::string, Table, std::less<>> tables_;
  std::string current_{kFallback};
  std::set<std::string> reported_;
  std::string scratch_;
};

// The game's texts, loaded by the application at start-up (empty until then).
Localisation& localisation();
// Shorthand: the text of a key in the current language.
inline const std::string& tr(std::string_view key) { return localisation().text(key); }
// The text with each {0}, {1} ... replaced by that argument (a placeholder without an argument
// stays as it is).
std::string fill_placeholders(std::string_view text, const std::vector<std::string>& args);

}  // namespace sc
