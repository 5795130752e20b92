#pragma once
// A small JSON reader for content files. It keeps the line of every value so that data errors can
// name file, line and field, allows // and /* */ comments, and refuses files nested too deep or too
// large. (The general-purpose JSON library we use elsewhere does not report positions.)
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sc::json {

enum class Kind { Null, Bool, Number, String, Array, Object };

// One parsed value with the line it starts on.
struct Value {
  // Declared here and defaulted below the class: the members hold Values, which are complete
  // only there (some standard libraries check that when the special members are made).
  Value();
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  Kind kind = Kind::Null;
  int line = 0;
  bool boolean = false;
  double number = 0;
  bool integral = false;  // the number was written without fraction or exponent
  std::string text;
  std::vector<Value> items;                            // arrays
  std::vector<std::pair<std::string, Value>> members;  // objects, in file order

  // The member with that key, or null (objects only).
  const Value* find(std::string_view key) const;
  bool is_object() const { return kind == Kind::Object; }
  bool is_array() const { return kind == Kind::Array; }
  bool is_string() const { return kind == Kind::String; }
  bool is_number() const { return kind == Kind::Number; }
  bool is_bool() const { return kind == Kind::Bool; }
  // A short name of the kind for messages ("a number", "an object" ...).
  const char* kind_name() const;
};

inline Value::Value() = default;
inline Value::Value(const Value&) = default;
inline Value::Value(Value&&) noexcept = default;
inline Value& Value::operator=(const Value&) = default;
inline Value& Value::operator=(Value&&) noexcept = default;
inline Value::~Value() = default;

struct Limits {
  int max_depth = 64;
  size_t max_bytes = 64u << 20;
};

struct Error {
  std::string message;
  int line = 0;
  int column = 0;
};

// Parses a whole document; on failure returns nullopt and fills `error`.
std::optional<Value> parse(std::string_view text, Error* error, Limits limits = {});

// Reads and parses a file; errors name the problem, line and column.
std::optional<Value> parse_file(const std::string& path, Error* error, Limits limits = {});

}  // namespace sc::json
