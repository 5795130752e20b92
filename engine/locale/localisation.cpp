/*
 * Loads a folder of JSON files into one table of texts per language and answers lookups by key.
 * text() tries the current language, then kFallback, then gives back the key itself, and warns
 * once for each gap. check() compares the tables with each other and with the keys a caller uses,
 * while fill_placeholders() puts values into a finished text. load() comes first, since
 * set_language() accepts only codes that have a table.
 */
#include "engine/locale/localisation.h"

#include <algorithm>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/data/json.h"

namespace sc {

bool Localisation::load(const std::string& folder, std::vector<std::string>* errors) {
  namespace fs = std::filesystem;
  folder_ = folder;
  tables_.clear();
  // A reload may have changed the texts, so gaps are reported afresh.
  reported_.clear();
  auto fail = [&](const std::string& msg) {
    log::warn(msg);
    if (errors) errors->push_back(msg);
  };
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  if (ec) {
    fail(folder + ": cannot read the language folder: " + ec.message());
    return false;
  }
  // Directory order is unspecified; sorting gives the messages the same order on every run.
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) {
    json::Error err;
    auto doc = json::parse_file(p.string(), &err);
    if (!doc) {
      fail(p.string() + ":" + std::to_string(err.line) + ": " + err.message);
      continue;
    }
    if (!doc->is_object()) {
      fail(p.string() + ":" + std::to_string(doc->line) + ": a language file holds one object of texts by key");
      continue;
    }
    Table table;
    bool ok = true;
    for (const auto& [key, value] : doc->members) {
      if (!value.is_string()) {
        fail(p.string() + ":" + std::to_string(value.line) + ": the text of \"" + key + "\" is " +
             value.kind_name() + ", not a string");
        ok = false;
        continue;
      }
      // emplace never overwrites, so the first text of a repeated key stays.
      if (!table.emplace(key, value.text).second) {
        fail(p.string() + ":" + std::to_string(value.line) + ": \"" + key + "\" is given twice");
        ok = false;
      }
    }
    (void)ok;  // the good entries of a file with a bad one still load
    // The file name without its extension becomes the language code: "de.json" fills table "de".
    tables_[p.stem().string()] = std::move(table);
  }
  // The chosen language survives a reload while its file still loads; otherwise the fallback takes
  // over, if there is one.
  if (!tables_.count(current_)) current_ = tables_.count(std::string(kFallback)) ? std::string(kFallback) : "";
  return !tables_.empty();
}

bool Localisation::set_language(std::string_view code) {
  // A refused code leaves the current language as it was.
  if (!tables_.count(code)) return false;
  current_ = std::string(code);
  return true;
}

std::vector<std::string> Localisation::codes() const {
  std::vector<std::string> out;
  for (const auto& [code, t] : tables_) out.push_back(code);
  return out;
}

const std::string* Localisation::lookup(std::string_view code, std::string_view key) const {
  auto t = tables_.find(code);
  if (t == tables_.end()) return nullptr;
  auto v = t->second.find(key);
  return v == t->second.end() ? nullptr : &v->second;
}

bool Localisation::has(std::string_view code, std::string_view key) const { return lookup(code, key) != nullptr; }

std::string Localisation::file_of(std::string_view code) const {
  return (std::filesystem::path(folder_) / (std::string(code) + ".json")).string();
}

std::vector<std::string> Localisation::all_keys() const {
  // The set merges keys that several languages share and returns them sorted.
  std::set<std::string> keys;
  for (const auto& [code, t] : tables_)
    for (const auto& [k, v] : t) keys.insert(k);
  return {keys.begin(), keys.end()};
}

void Localisation::report_once(const std::string& code, std::string_view key, const std::string& what) {
  // The line break keeps the two parts apart, so "a" with "bc" and "ab" with "c" give different
  // ids.
  std::string id = code + '\n' + std::string(key);
  if (!reported_.insert(id).second) return;
  log::warn(file_of(code) + ": no text for \"" + std::string(key) + "\"; " + what);
}

// The result points into a table, which load() clears, or to scratch_, which the next missing key
// overwrites; copy it to keep it longer. When both languages lack the key, only the fallback's
// file is named in the warning.
const std::string& Localisation::text(std::string_view key) {
  if (const std::string* s = lookup(current_, key)) return *s;
  if (current_ != kFallback) {
    if (const std::string* s = lookup(kFallback, key)) {
      report_once(current_, key, "showing the English text");
      return *s;
    }
  }
  report_once(std::string(kFallback), key, "showing the key");
  scratch_ = std::string(key);
  return scratch_;
}

namespace {

// The placeholders of a text, sorted: "{0} of {1}" gives {"{0}", "{1}"}.
std::multiset<std::string> placeholders(std::string_view text) {
  // A multiset ignores order but counts repeats: a translation may swap {0} and {1}, but using {0}
  // twice instead of once is a mismatch.
  std::multiset<std::string> out;
  for (size_t i = text.find('{'); i != std::string_view::npos; i = text.find('{', i + 1)) {
    size_t j = i + 1;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    // At least one digit is required, so "{}" and "{name}" count as plain text.
    if (j > i + 1 && j < text.size() && text[j] == '}') out.insert(std::string(text.substr(i, j - i + 1)));
  }
  return out;
}

}  // namespace

std::vector<std::string> Localisation::check(const std::vector<std::string>& codes,
                                             const std::map<std::string, std::string>& used) const {
  std::vector<std::string> out;
  for (const std::string& code : codes)
    if (!tables_.count(code)) out.push_back(file_of(code) + ": no such file: the language \"" + code + "\" has no texts");
  std::map<std::string, std::string> wanted = used;
  // emplace leaves keys from `used` alone, so their place of use survives; keys known only from a
  // table get an empty one.
  for (const std::string& k : all_keys()) wanted.emplace(k, "");
  for (const auto& [code, table] : tables_) {
    for (const auto& [key, where] : wanted) {
      auto it = table.find(key);
      if (it == table.end()) {
        std::string from = where.empty() ? std::string() : " (used by " + where + ")";
        // With no place of use to quote, the message names the first table that has the key.
        if (where.empty())
          for (const auto& [other, t] : tables_)
            if (t.count(key)) {
              from = " (" + std::string(std::filesystem::path(file_of(other)).filename()) + " has it)";
              break;
            }
        out.push_back(file_of(code) + ": no text for \"" + key + "\"" + from);
        continue;
      }
      if (code == kFallback) continue;
      if (const std::string* english = lookup(kFallback, key))
        if (placeholders(*english) != placeholders(it->second))
          out.push_back(file_of(code) + ": the text of \"" + key + "\" has other placeholders than the English \"" +
                        *english + "\"");
    }
  }
  return out;
}

// Each {n} becomes args[n]: "{1} of {0}" with "3" and "5" gives "5 of 3". Inserted values are not
// scanned again, so braces inside them stay as they are.
std::string fill_placeholders(std::string_view text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      size_t j = i + 1;
      size_t n = 0;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') n = n * 10 + (text[j++] - '0');
      // A number beyond the arguments fails this test, and the placeholder is copied out
      // unchanged, one character at a time.
      if (j > i + 1 && j < text.size() && text[j] == '}' && n < args.size()) {
        out += args[n];
        i = j;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

Localisation& localisation() {
  // Made on the first call and shared by all callers, so a language set in one place holds
  // everywhere.
  static Localisation instance;
  return instance;
}

}  // namespace sc
