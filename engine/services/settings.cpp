/*
 * Keeps settings as one flat map from dotted keys to JSON values. Files are parsed completely
 * before anything is merged, so a refused file leaves the earlier values as they were. Later
 * merges and set() replace a value under the same key. Conversion waits until a getter asks, and a
 * value that does not fit the requested type yields the caller's default.
 */
#include "engine/services/settings.h"

#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/log.h"

namespace sc {
namespace {

// The parser reports a byte offset; people want a line and column.
std::string position(const std::string& text, size_t byte) {
  // The parser counts bytes from 1, and an error at the end of input can point past the text,
  // hence the clamp. For an error at byte 3 of "{\n?" the offset is 2, which gives 2:1.
  size_t offset = std::min(byte > 0 ? byte - 1 : 0, text.size());
  size_t line = 1, line_start = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') ++line, line_start = i + 1;
  return std::to_string(line) + ":" + std::to_string(offset - line_start + 1);
}

// The parser's own message without its code and its own idea of the position.
std::string reason(const std::string& what) {
  std::string text = what;
  // Strips the bracketed code first; what is left up to the colon after "parse error" is the
  // parser's position, which position() replaces.
  if (text.rfind("[json.exception", 0) == 0 && text.find("] ") != std::string::npos)
    text.erase(0, text.find("] ") + 2);
  size_t marker = text.find("parse error");
  size_t colon = marker == std::string::npos ? std::string::npos : text.find(": ", marker);
  return colon == std::string::npos ? text : text.substr(colon + 2);
}

constexpr int kMaxDepth = 64;
constexpr size_t kMaxFileBytes = 16u << 20;
// A type of its own lets the depth limit be told apart from the parser's errors when caught.
struct TooDeep {};

bool parse_double(const std::string& s, double* out) {
  const char* end = s.data() + s.size();
  // from_chars ignores the locale and accepts neither leading spaces nor a plus sign. Requiring p
  // == end refuses "3x", which would otherwise read as 3. It can accept "inf" and "nan", so
  // callers check the result.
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
  std::error_code ec;
  // The link itself is examined, not its target: an absent override is passed over silently, while
  // a dangling link goes on to merge_file() and produces a warning.
  if (!override_path.empty() && std::filesystem::symlink_status(override_path, ec).type() !=
                                    std::filesystem::file_type::not_found)
    merge_file(override_path);
}

bool Settings::merge_file(const std::string& path) {
  auto ignored = [&](const std::string& why) {
    warn("settings: " + path + why + " (the file is ignored)");
    return false;
  };
  std::error_code ec;
  // The error_code forms keep file system problems from being thrown as exceptions.
  if (!std::filesystem::is_regular_file(path, ec)) {
    if (!std::filesystem::exists(path, ec)) {
      warn("settings: cannot read " + path);
      return false;
    }
    return ignored(": it is not a file");
  }
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), {});
  if (!in && !in.eof()) return ignored(": cannot read it");
  return merge_text(text, path);
}

bool Settings::merge_text(const std::string& text, const std::string& path) {
  auto ignored = [&](const std::string& why) {
    warn("settings: " + path + why + " (the file is ignored)");
    return false;
  };
  if (text.size() > kMaxFileBytes) return ignored(": larger than " + std::to_string(kMaxFileBytes) + " bytes");

  nlohmann::json j;
  try {
    // Nesting is limited before anything recurses over the values (copies, the flattening).
    auto depth_check = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
      // The outermost value starts at depth 0, so 64 nested levels pass and the 65th is refused.
      if ((event == nlohmann::json::parse_event_t::object_start ||
           event == nlohmann::json::parse_event_t::array_start) && depth >= kMaxDepth)
        throw TooDeep{};
      return true;
    };
    j = nlohmann::json::parse(text, depth_check, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const TooDeep&) {
    return ignored(": nested deeper than " + std::to_string(kMaxDepth) + " levels");
  } catch (const nlohmann::json::parse_error& e) {
    // This handler has to stand before the general one, because parse_error derives from exception
    // and only it carries a byte offset.
    return ignored(":" + position(text, e.byte) + ": " + reason(e.what()));
  } catch (const nlohmann::json::exception& e) {  // a number too large for a double, and the like
    return ignored(": " + reason(e.what()));
  }
  // A lone array or number is valid JSON but has no keys to store.
  if (!j.is_object()) return ignored(": the file holds no object");
  flatten("", j);
  return true;
}

void Settings::flatten(const std::string& prefix, const nlohmann::json& j) {
  // {"host": {"open_pages": false}} is stored as "host.open_pages". Arrays are kept whole under
  // their key, and an empty object leaves no entry, so it does not clear earlier values beneath
  // it.
  for (const auto& [k, v] : j.items()) {
    std::string key = prefix.empty() ? k : prefix + "." + k;
    if (v.is_object())
      flatten(key, v);
    else
      values_[key] = v;
  }
}

// Stored as a JSON string whatever it looks like; the getters read numbers and booleans out of
// text, so "3.5" works with get_float().
void Settings::set(const std::string& key, const std::string& value_text) { values_[key] = value_text; }

std::string Settings::get_string(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto& v = it->second;
  if (v.is_string()) return v.get<std::string>();
  // A number or boolean is given as its JSON text, such as 3 or true; null and arrays fall through
  // to the default.
  if (v.is_number() || v.is_boolean()) return v.dump();
  return def;
}

float Settings::get_float(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto& v = it->second;
  double d;
  if (v.is_number())
    d = v.get<double>();
  else if (!v.is_string() || !parse_double(v.get<std::string>(), &d))
    return def;
  // Beyond the range of a float the value means nothing to its reader.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return def;
  return static_cast<float>(d);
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
  // Fractions are refused, not rounded: 2.0 gives 2 and 2.5 the default. NaN fails the first test
  // and infinities the range tests, which must precede the cast because converting an out-of-range
  // double is undefined.
  if (d != std::floor(d) || d < INT_MIN || d > INT_MAX) return def;
  return static_cast<int>(d);
}

bool Settings::get_bool(const std::string& key, bool def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto& v = it->second;
  if (v.is_boolean()) return v.get<bool>();
  // Only whole-number JSON values count here, so 1 is true but 1.0 gives the default. The words
  // are matched in lower case only.
  std::string s = v.is_string() ? v.get<std::string>() : v.is_number_integer() ? v.dump() : "";
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  return def;
}

}  // namespace sc
