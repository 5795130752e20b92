#include "engine/services/settings.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/base/log.h"

namespace sc {
namespace {

// The parser reports a byte offset; people want a line and column.
std::string position(const std::string& text, size_t byte) {
  size_t offset = std::min(byte > 0 ? byte - 1 : 0, text.size());
  size_t line = 1, line_start = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') ++line, line_start = i + 1;
  return std::to_string(line) + ":" + std::to_string(offset - line_start + 1);
}

// The parser's own message without its code and its own idea of the position.
std::string reason(const std::string& what) {
  size_t colon = what.find(": ", what.find("parse error"));
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

bool parse_double(const std::string& s, double* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end && !s.empty();
}

}  // namespace

void Settings::warn(const std::string& text) {
  log::warn(text);
  warnings_.push_back(text);
}

void Settings::load(const std::string& base_path, const std::string& override_path) {
  merge_file(base_path);
  if (!override_path.empty() && std::ifstream(override_path)) merge_file(override_path);
}

bool Settings::merge_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    warn("settings: cannot read " + path);
    return false;
  }
  std::string text{std::istreambuf_iterator<char>(in), {}};
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& e) {
    warn("settings: " + path + ":" + position(text, e.byte) + ": " + reason(e.what()) +
         " (the file is ignored)");
    return false;
  }
  if (!j.is_object()) {
    warn("settings: " + path + ": the file holds no object (the file is ignored)");
    return false;
  }
  flatten("", j);
  return true;
}

void Settings::flatten(const std::string& prefix, const nlohmann::json& j) {
  for (const auto& [k, v] : j.items()) {
    std::string key = prefix.empty() ? k : prefix + "." + k;
    if (v.is_object())
      flatten(key, v);
    else
      values_[key] = v;
  }
}

void Settings::set(const std::string& key, const std::string& value_text) { values_[key] = value_text; }

std::string Settings::get_string(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto& v = it->second;
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number() || v.is_boolean()) return v.dump();
  return def;
}

float Settings::get_float(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto& v = it->second;
  if (v.is_number()) return v.get<float>();
  double d;
  if (v.is_string() && parse_double(v.get<std::string>(), &d) && std::isfinite(d)) return static_cast<float>(d);
  return def;
}

int Settings::get_int(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto& v = it->second;
  double d;
  if (v.is_number())
    d = v.get<double>();
  else if (!v.is_string() || !parse_double(v.get<std::string>(), &d))
    return def;
  if (d != std::floor(d) || d < INT_MIN || d > INT_MAX) return def;
  return static_cast<int>(d);
}

bool Settings::get_bool(const std::string& key, bool def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto& v = it->second;
  if (v.is_boolean()) return v.get<bool>();
  std::string s = v.is_string() ? v.get<std::string>() : v.is_number_integer() ? v.dump() : "";
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  return def;
}

}  // namespace sc
