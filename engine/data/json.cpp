/*
 * Turns JSON text into a tree of Value in one pass, by recursive descent. parse_file checks the
 * size and reads the bytes, parse checks the size again and hands the text to a Parser, and run
 * demands exactly one value with nothing but blanks and comments around it. The parsing methods
 * share one cursor, pos_, with the line bookkeeping beside it, and each leaves the cursor just
 * past what it accepted. A method that fails records the error and returns false, its callers
 * return false in turn, and the half-built tree is dropped.
 */
#include "engine/data/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sc::json {

// A linear search in file order. Values of other kinds have no members when they come from the
// parser, so they give null; the parser refuses repeated keys, so the first match is the only one.
const Value* Value::find(std::string_view key) const {
  for (const auto& [k, v] : members)
    if (k == key) return &v;
  return nullptr;
}

const char* Value::kind_name() const {
  switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return "a boolean";
    case Kind::Number: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "an array";
    case Kind::Object: return "an object";
  }
  return "?";
}

namespace {

// Serves a single run, since the cursor and the error are not reset. It only views the text, which
// must outlive it; the resulting Values own copies of their strings.
class Parser {
 public:
  Parser(std::string_view s, Limits limits) : s_(s), limits_(limits) {}

  std::optional<Value> run(Error* err) {
    Value v;
    // Empty text, or text with only comments, passes skip and then fails in value as an unexpected
    // end of file.
    if (!skip() || !value(v, 0) || !skip()) return fail_out(err);
    if (pos_ < s_.size()) {
      fail("unexpected text after the end of the document");
      return fail_out(err);
    }
    return v;
  }

 private:
  std::string_view s_;
  Limits limits_;
  size_t pos_ = 0;
  int line_ = 1;
  // Offset of the first byte of the current line. Columns are counted from it in bytes, not
  // characters: with the line starting at 10 and the cursor at 14, the column is 5.
  size_t line_start_ = 0;
  Error err_;
  bool failed_ = false;

  std::optional<Value> fail_out(Error* err) {
    if (err) *err = err_;
    return std::nullopt;
  }
  // Keeps the first error only, and returns false so that callers can report and leave in one
  // statement.
  bool fail(std::string msg) {
    if (!failed_) {
      err_ = {std::move(msg), line_, static_cast<int>(pos_ - line_start_) + 1};
      failed_ = true;
    }
    return false;
  }
  // Gives '\0' at the end of the text, so callers can compare the next character without a bounds
  // check of their own.
  char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  // Every move of the cursor goes through here, or the line and column in errors would drift. It
  // does not check for the end, so callers must know that a character is left.
  void advance() {
    if (s_[pos_] == '\n') {
      ++line_;
      line_start_ = pos_ + 1;
    }
    ++pos_;
  }
  // Skips blanks and comments.
  bool skip() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        advance();
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
        while (pos_ < s_.size() && s_[pos_] != '\n') advance();
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*') {
        advance();
        advance();
        while (pos_ + 1 < s_.size() && !(s_[pos_] == '*' && s_[pos_ + 1] == '/')) advance();
        if (pos_ + 1 >= s_.size()) return fail("unterminated comment");
        advance();
        advance();
      } else {
        break;
      }
    }
    return true;
  }
  // Near the end of the text substr returns fewer characters, which then simply compare unequal.
  // What follows the word is left to the caller: in "truex" the x is refused there.
  bool literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return fail("unexpected character");
    for (size_t i = 0; i < word.size(); ++i) advance();
    return true;
  }
  bool value(Value& v, int depth) {
    // The document is at depth 0 and each array or object puts its contents one deeper, which
    // bounds the recursion and so the stack. With a limit of 2, [[[]]] passes but [[[1]]] fails,
    // because the 1 is at depth 3.
    if (depth > limits_.max_depth) return fail("nesting deeper than " + std::to_string(limits_.max_depth) + " levels");
    v.line = line_;
    char c = peek();
    switch (c) {
      case '{': return object(v, depth);
      case '[': return array(v, depth);
      case '"': v.kind = Kind::String; return string(v.text);
      case 't': v.kind = Kind::Bool; v.boolean = true; return literal("true");
      case 'f': v.kind = Kind::Bool; v.boolean = false; return literal("false");
      case 'n': v.kind = Kind::Null; return literal("null");
      case '\0': return fail("unexpected end of file");
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return number(v);
        return fail(std::string("unexpected character '") + c + "'");
    }
  }
  // Checks the form by hand before converting, because strtod alone would also take hexadecimal,
  // "inf" and "nan". Any fraction or exponent clears integral, so 1e3 gives 1000 but does not
  // count as written whole.
  bool number(Value& v) {
    size_t start = pos_;
    bool integral = true;
    if (peek() == '-') advance();
    if (!(peek() >= '0' && peek() <= '9')) return fail("a number needs digits");
    while (peek() >= '0' && peek() <= '9') advance();
    if (peek() == '.') {
      integral = false;
      advance();
      if (!(peek() >= '0' && peek() <= '9')) return fail("digits expected after the decimal point");
      while (peek() >= '0' && peek() <= '9') advance();
    }
    if (peek() == 'e' || peek() == 'E') {
      integral = false;
      advance();
      if (peek() == '+' || peek() == '-') advance();
      if (!(peek() >= '0' && peek() <= '9')) return fail("digits expected in the exponent");
      while (peek() >= '0' && peek() <= '9') advance();
    }
    // strtod needs a terminated string, which a slice of the text is not.
    std::string tok(s_.substr(start, pos_ - start));
    v.kind = Kind::Number;
    v.integral = integral;
    v.number = std::strtod(tok.c_str(), nullptr);
    // Too large for a double: no reader could use it, and casts of infinity are undefined.
    if (!std::isfinite(v.number)) return fail("the number " + tok.substr(0, 40) + " is too large");
    return true;
  }
  // Writes one code point as one to four bytes. For 0xE9 the lead byte is 0xC0 | 3 = 0xC3 and the
  // second is 0x80 | 0x29 = 0xA9. The caller has already joined or refused surrogates, so none
  // arrives here.
  static void put_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  static std::string hex(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
  }
  // Reads exactly four digits, shifting the sum by one digit each time: "00e9" runs through 0, 0,
  // 14 and 233. The end of the text counts as a bad digit.
  bool hex4(unsigned& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      char c = peek();
      unsigned d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return fail("bad \\u escape");
      out = out * 16 + d;
      advance();
    }
    return true;
  }
  // Starts on the opening quote and ends just past the closing one. It appends to out, so callers
  // pass an empty string. Bytes outside escapes are copied as they are, so UTF-8 in the file is
  // kept.
  bool string(std::string& out) {
    advance();  // opening quote
    while (true) {
      if (pos_ >= s_.size()) return fail("unterminated string");
      char c = s_[pos_];
      if (c == '"') {
        advance();
        return true;
      }
      if (c == '\n') return fail("line break inside a string");
      if (c == '\\') {
        advance();
        char e = peek();
        if (e == '\0') return fail("unterminated string");
        advance();
        switch (e) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case 'u': {
            unsigned cp;
            if (!hex4(cp)) return false;
            if (cp >= 0xDC00 && cp < 0xE000) return fail("a low surrogate \\u" + hex(cp) + " without a high one before it");
            if (cp >= 0xD800 && cp < 0xDC00) {
              // Only a pair names a character: the high half must be followed by a low half.
              unsigned lo = 0;
              if (peek() != '\\' || pos_ + 1 >= s_.size() || s_[pos_ + 1] != 'u')
                return fail("a high surrogate \\u" + hex(cp) + " not followed by a low surrogate");
              advance();
              advance();
              if (!hex4(lo)) return false;
              if (lo < 0xDC00 || lo >= 0xE000)
                return fail("a high surrogate \\u" + hex(cp) + " followed by \\u" + hex(lo) + ", not by a low surrogate");
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            }
            put_utf8(out, cp);
            break;
          }
          default: return fail(std::string("unknown escape \\") + e);
        }
        continue;
      }
      out += c;
      advance();
    }
  }
  bool array(Value& v, int depth) {
    v.kind = Kind::Array;
    advance();
    if (!skip()) return false;
    if (peek() == ']') {
      advance();
      return true;
    }
    while (true) {
      // The item is parsed in place. The reference stays valid because deeper calls grow the
      // item's own lists, never this one.
      v.items.emplace_back();
      if (!skip() || !value(v.items.back(), depth + 1) || !skip()) return false;
      char c = peek();
      if (c == ',') {
        advance();
        if (!skip()) return false;
        // Only a comma after an item gets here, so [1,] passes, while [,] and [1,,2] fail in
        // value.
        if (peek() == ']') {  // a trailing comma is tolerated
          advance();
          return true;
        }
        continue;
      }
      if (c == ']') {
        advance();
        return true;
      }
      if (c == '\0') return fail("unexpected end of file inside an array");
      return fail("expected ',' or ']' in an array");
    }
  }
  bool object(Value& v, int depth) {
    v.kind = Kind::Object;
    advance();
    if (!skip()) return false;
    if (peek() == '}') {
      advance();
      return true;
    }
    while (true) {
      if (!skip()) return false;
      // On the first turn an empty object has already been handled above, so this brace can only
      // follow a comma; {,} still fails for want of a quoted key.
      if (peek() == '}') {  // trailing comma
        advance();
        return true;
      }
      if (peek() != '"') return fail("expected a quoted key");
      std::string key;
      int key_line = line_;
      if (!string(key) || !skip()) return false;
      if (peek() != ':') return fail("expected ':' after the key \"" + key + "\"");
      advance();
      if (!skip()) return false;
      // Compares with every earlier key, so the cost grows with the square of the member count.
      // The check must come before the key is moved into the list below.
      for (const auto& m : v.members)
        if (m.first == key) return fail("the key \"" + key + "\" appears twice");
      v.members.emplace_back(std::move(key), Value{});
      if (!value(v.members.back().second, depth + 1)) return false;
      // Replaces the line set by value with the key's line, so a value that starts on a later line
      // than its key is still reported where its field is named.
      v.members.back().second.line = key_line;
      if (!skip()) return false;
      char c = peek();
      if (c == ',') {
        advance();
        continue;
      }
      if (c == '}') {
        advance();
        return true;
      }
      if (c == '\0') return fail("unexpected end of file inside an object");
      return fail("expected ',' or '}' in an object");
    }
  }
};

}  // namespace

std::optional<Value> parse(std::string_view text, Error* error, Limits limits) {
  if (text.size() > limits.max_bytes) {
    if (error) *error = {"file larger than " + std::to_string(limits.max_bytes) + " bytes", 0, 0};
    return std::nullopt;
  }
  return Parser(text, limits).run(error);
}

std::optional<Value> parse_file(const std::string& path, Error* error, Limits limits) {
  // Binary mode keeps the size found by seeking equal to the number of bytes read, with no
  // line-end translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = {"cannot open the file", 0, 0};
    return std::nullopt;
  }
  in.seekg(0, std::ios::end);
  auto size = static_cast<size_t>(in.tellg());
  // Tested before the buffer is allocated, so an oversized file costs no memory. A file of exactly
  // the limit is accepted.
  if (size > limits.max_bytes) {
    if (error) *error = {"file larger than " + std::to_string(limits.max_bytes) + " bytes", 0, 0};
    return std::nullopt;
  }
  in.seekg(0);
  std::string text(size, '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  return parse(text, error, limits);
}

}  // namespace sc::json
