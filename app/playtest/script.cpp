/*
 * Turns script text into typed commands, one line at a time. parse_script cuts the source at
 * newlines, split_line breaks a line into words, and read_command or read_expect picks the command
 * by name and fills its struct with values read through Reader. A failure at any of these steps is
 * thrown as a Bad carrying just a message; parse_script catches it, adds the line number and text,
 * and stops there. Lines share no state, so a line's meaning never depends on the ones before it.
 */
#include "app/playtest/script.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace playtest {
namespace {

// A word of a line; quoted words keep that fact because `expect pref` compares them as text.
struct Word {
  // Holds the content without its surrounding quotes and with escapes already resolved.
  std::string text;
  // Also checked by read_command, which refuses a quoted command name.
  bool quoted = false;
};

// Thrown inside the reader of one line; turned into a ParseError for that line.
struct Bad {
  std::string message;
};

// '\r' counts as blank so that lines ending in "\r\n" read the same as those ending in "\n".
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Returns a copy; a line of blanks makes both ends meet and gives an empty string.
std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && is_blank(s[b])) ++b;
  while (e > b && is_blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// Splits a line into words. `text` becomes the trimmed line without its comment (the whole
// trimmed line when the quotes do not close, since then the comment cannot be told apart).
void split_line(std::string_view line, std::vector<Word>& words, std::string& text) {
  // Set before the scan because a throw below skips the final assignment, and parse_script still
  // needs the line's text for its error.
  text = trim(line);
  size_t i = 0, end = line.size();
  const size_t n = line.size();
  for (;;) {
    while (i < n && is_blank(line[i])) ++i;
    if (i >= n) break;
    // Only a '#' outside quotes gets here. It needs no blank before it: `press A#b` gives the
    // words `press` and `A`, since the unquoted loop below stops at '#' too.
    if (line[i] == '#') {
      end = i;
      break;
    }
    Word w;
    if (line[i] == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      // A backslash as the last character adds nothing and leaves `closed` false, so it ends in
      // the unterminated quote error.
      while (i < n && !closed) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
        } else if (c != '\\') {
          w.text += c;
        } else if (i < n) {
          const char e = line[i++];
          if (e == '"' || e == '\\') w.text += e;
          else if (e == 'n') w.text += '\n';
          else throw Bad{std::string("unknown escape \\") + e + R"(, expected \", \\ or \n)"};
        }
      }
      if (!closed) throw Bad{"unterminated quote, expected a closing \""};
      // Refuses `"a"b`, which would otherwise split silently into two words; a comment may follow
      // the quote directly.
      if (i < n && !is_blank(line[i]) && line[i] != '#')
        throw Bad{"expected a blank after the closing quote"};
    } else {
      // The first character is known to be no blank, '#' or quote, so at least one is taken and
      // the outer loop moves on. Only a quoted word can therefore be empty.
      while (i < n && !is_blank(line[i]) && line[i] != '#') {
        if (line[i] == '"') throw Bad{"quote inside a word, expected quotes around the whole word"};
        w.text += line[i++];
      }
    }
    words.push_back(std::move(w));
  }
  text = trim(line.substr(0, end));
}

// Quotes a word for a message without escaping it again, so a newline or quote inside appears as
// it is.
std::string shown(const Word& w) { return "\"" + w.text + "\""; }

// The words of one command with the helpers that read them; every failure names what was
// expected.
class Reader {
 public:
  // Keeps a reference to the words, so a Reader must not outlive the vector it was given; the
  // usage text is its own copy.
  Reader(const std::vector<Word>& words, std::string usage)
      : words_(words), usage_(std::move(usage)) {}

  // Checks the number of words, the command's own words included.
  void need(size_t min, size_t max) const {
    // need(2, 3) for `wait-scene NAME [S]` means the command, its name and one optional word. Call
    // it before reading words: the accessors below do not check their index.
    if (words_.size() < min) throw Bad{"missing words, expected " + usage_};
    if (words_.size() > max) throw Bad{"too many words, expected " + usage_};
  }
  size_t size() const { return words_.size(); }
  // Tells whether an optional trailing word was given.
  bool has(size_t i) const { return i < words_.size(); }
  const Word& at(size_t i) const { return words_[i]; }
  const std::string& text(size_t i) const { return words_[i].text; }

  // Accepts `Top/Exit` but not an empty path, `/Top`, `Top/` or `Top//Exit`. The empty test comes
  // first because front() and back() need at least one character.
  std::string path(size_t i) const {
    const std::string& p = text(i);
    bool ok = !p.empty() && p.front() != '/' && p.back() != '/' && p.find("//") == p.npos;
    if (!ok) throw Bad{"expected a path of names separated by /, found " + shown(at(i))};
    return p;
  }

  double number(size_t i, const char* what) const {
    const std::string& s = text(i);
    double v = 0;
    // from_chars ignores the locale and stops at the first character it cannot use, so comparing
    // `end` with the end of the text refuses `1.5s`. It does accept `inf` and `nan`, hence the
    // isfinite test.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
      throw Bad{std::string("expected a number for ") + what + ", found " + shown(at(i))};
    return v;
  }

  double number_in(size_t i, const char* what, double lo, double hi) const {
    double v = number(i, what);
    // Both bounds are allowed. number has already refused NaN, which would pass these comparisons
    // unnoticed.
    if (v < lo || v > hi)
      throw Bad{std::string("expected ") + what + " from " + format(lo) + " to " + format(hi) +
                ", found " + text(i)};
    return v;
  }

  double non_negative(size_t i, const char* what) const {
    double v = number(i, what);
    if (v < 0) throw Bad{std::string("expected ") + what + " of 0 or more, found " + text(i)};
    return v;
  }

  long long whole(size_t i, const char* what, long long lo, long long hi) const {
    const std::string& s = text(i);
    long long v = 0;
    // Parsing stops at a '.' or an exponent, so `3.0` and `1e3` are refused. Digits too large for
    // long long set `ec` and get this message instead of the range one.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
      throw Bad{std::string("expected a whole number for ") + what + ", found " + shown(at(i))};
    if (v < lo || v > hi)
      throw Bad{std::string("expected ") + what + " from " + std::to_string(lo) + " to " +
                std::to_string(hi) + ", found " + s};
    return v;
  }

  bool yes_no(size_t i) const {
    if (text(i) == "yes") return true;
    if (text(i) == "no") return false;
    throw Bad{"expected yes or no"};
  }

  static std::string format(double v) {
    char buf[32];
    // Writes the shortest text that reads back as the same double, so a bound of 1 shows as `1`.
    // That form fits well within 32 characters.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
  }

 private:
  const std::vector<Word>& words_;
  std::string usage_;
};

// Upper limit for N in `frames`, `expect requests` and `expect sounds`, and for the digit loop in
// frames_for.
constexpr long long max_count = 1'000'000'000'000LL;

// ceil(S * 60) from the decimal text of S, in exact decimal arithmetic: 0.1 s is 6 frames, not
// the 7 a double product would round up to.
long long frames_for(const Reader& r, size_t i) {
  const std::string& s = r.text(i);
  std::string digits;
  // Number of digits after the dot. `digits` holds them all without the dot, so the value is
  // digits / 10^decimals: 1.5 becomes "15" with one decimal.
  size_t decimals = 0;
  bool dot = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      digits += c;
      if (dot) ++decimals;
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      // A sign, an exponent or a second dot empties `digits`, so it ends in the same error as a
      // word without digits.
      digits.clear();
      break;
    }
  }
  if (digits.empty())
    throw Bad{"expected seconds as a decimal number such as 1.5, found " + shown(r.at(i))};
  // digits * 60: times 6, then a trailing zero.
  std::string product(digits.size() + 1, '0');
  // Multiplies from the last digit as on paper. 9 * 6 + 5 is 59, so the carry stays at 5 or less
  // and fits the one extra leading place.
  int carry = 0;
  for (size_t k = digits.size(); k-- > 0;) {
    int v = (digits[k] - '0') * 6 + carry;
    product[k + 1] = char('0' + v % 10);
    carry = v / 10;
  }
  product[0] = char('0' + carry);
  product += '0';
  // Puts the decimal point back. For 1.5 the product is "0900" with one decimal, so the whole part
  // is "090", 90 frames. The product has two digits more than `digits`, so this cannot drop below
  // 2.
  const size_t whole_len = product.size() - decimals;
  long long frames = 0;
  for (size_t k = 0; k < whole_len; ++k) {
    frames = frames * 10 + (product[k] - '0');
    // Checked after each digit, so `frames` is at most max_count before the next multiplication by
    // 10 and cannot overflow.
    if (frames > max_count) throw Bad{"expected a shorter time, found " + s + " seconds"};
  }
  // Any nonzero digit after the point rounds up: 0.01 gives "00060" with two decimals, whole part
  // 0 and rest "60", so 1 frame. For 0.1 the rest is "0" and the count stays at 6.
  if (product.find_first_not_of('0', whole_len) != std::string::npos) ++frames;
  return frames;
}

// One lower-case letter or one of the listed names, compared exactly; `A` and `Space` are refused.
bool valid_key(const std::string& k) {
  if (k.size() == 1) return k[0] >= 'a' && k[0] <= 'z';
  for (const char* name : {"escape", "space", "left", "right", "up", "down"})
    if (k == name) return true;
  return false;
}

DateTime read_date(const Reader& r, size_t i) {
  const std::string& s = r.text(i);
  const Bad bad{"expected a date and time YYYY-MM-DDTHH:MM:SS, found " + shown(r.at(i))};
  const char* pattern = "dddd-dd-ddTdd:dd:dd";
  // The length must be settled before the loop indexes the text against the 19-character pattern.
  if (s.size() != 19) throw bad;
  for (size_t k = 0; k < 19; ++k) {
    bool ok = pattern[k] == 'd' ? (s[k] >= '0' && s[k] <= '9') : s[k] == pattern[k];
    if (!ok) throw bad;
  }
  // stoi cannot fail here because the pattern check has left only digits in these positions.
  auto num = [&](size_t at, size_t len) { return std::stoi(s.substr(at, len)); };
  DateTime t{num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2)};
  // 2024 and 2000 are leap years, 1900 is not.
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  const int month_days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes `month_days`; the short-circuit keeps a month of 0 or 13
  // from reading outside the array.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > month_days[t.month - 1] ||
      t.hour > 23 || t.minute > 59 || t.second > 59)
    throw Bad{"expected a valid date and time, found " + s};
  return t;
}

// Word 0 is `expect`, word 1 the kind of check, so arguments start at index 2 and the counts given
// to need include both.
Command read_expect(const std::vector<Word>& w) {
  const std::string kind = w.size() > 1 ? w[1].text : "";
  auto reader = [&](const char* usage) { return Reader(w, usage); };
  if (kind == "scene") {
    Reader r = reader("expect scene NAME");
    r.need(3, 3);
    return cmd::ExpectScene{r.text(2)};
  }
  if (kind == "pref") {
    Reader r = reader("expect pref KEY OP VALUE or expect pref KEY absent");
    r.need(4, 5);
    // The word count picks the form: four words can only be the `absent` one, so `expect pref KEY
    // ==` fails here for lack of a value.
    if (r.size() == 4) {
      if (r.text(3) != "absent") throw Bad{"expected absent or an OP and a VALUE"};
      return cmd::ExpectPrefAbsent{r.text(2)};
    }
    static const std::pair<const char*, Op> ops[] = {{"==", Op::eq}, {"!=", Op::ne},
                                                     {"<", Op::lt},  {"<=", Op::le},
                                                     {">", Op::gt},  {">=", Op::ge}};
    for (auto [name, op] : ops)
      if (r.text(3) == name) return cmd::ExpectPref{r.text(2), op, r.text(4), r.at(4).quoted};
    throw Bad{"expected one of == != < <= > >=, found " + shown(r.at(3))};
  }
  if (kind == "active" || kind == "exists" || kind == "interactable") {
    Reader r = reader(kind == "active"   ? "expect active PATH yes|no"
                      : kind == "exists" ? "expect exists PATH yes|no"
                                         : "expect interactable PATH yes|no");
    r.need(4, 4);
    Flag f = kind == "active" ? Flag::active : kind == "exists" ? Flag::exists : Flag::interactable;
    std::string path = r.path(2);
    return cmd::ExpectFlag{f, path, r.yes_no(3)};
  }
  if (kind == "text") {
    Reader r = reader("expect text PATH == \"TEXT\" or expect text PATH contains \"TEXT\"");
    r.need(5, 5);
    std::string path = r.path(2);
    if (r.text(3) != "==" && r.text(3) != "contains")
      throw Bad{"expected == or contains, found " + shown(r.at(3))};
    return cmd::ExpectText{path, r.text(3) == "contains", r.text(4)};
  }
  if (kind == "fill") {
    Reader r = reader("expect fill PATH VALUE [TOL]");
    r.need(4, 5);
    cmd::ExpectFill e{r.path(2), r.number(3, "VALUE")};
    // Without TOL the default in the struct stays in force.
    if (r.has(4)) e.tolerance = r.non_negative(4, "TOL");
    return e;
  }
  if (kind == "color") {
    Reader r = reader("expect color PATH R G B A [TOL]");
    r.need(7, 8);
    // The casts are spelled out because brace initialization does not accept narrowing a double to
    // a float.
    cmd::ExpectColor e{r.path(2),
                       Color{float(r.number(3, "R")), float(r.number(4, "G")),
                             float(r.number(5, "B")), float(r.number(6, "A"))}};
    if (r.has(7)) e.tolerance = r.non_negative(7, "TOL");
    return e;
  }
  if (kind == "timescale") {
    Reader r = reader("expect timescale VALUE");
    r.need(3, 3);
    return cmd::ExpectTimeScale{r.number(2, "VALUE")};
  }
  if (kind == "requests" || kind == "sounds") {
    Reader r = reader(kind == "sounds" ? "expect sounds CLIP N" : "expect requests METHOD N");
    r.need(4, 4);
    return cmd::ExpectCount{kind == "sounds", r.text(2), r.whole(3, "N", 0, max_count)};
  }
  // Reached by an unknown kind and by a bare `expect`.
  throw Bad{"expected a check: scene, pref, active, exists, interactable, text, fill, color, "
            "timescale, requests or sounds"};
}

// Needs at least one word; parse_script skips lines that have none.
Command read_command(const std::vector<Word>& w) {
  const std::string& name = w[0].text;
  if (w[0].quoted) throw Bad{"expected a command name, found " + shown(w[0])};
  if (name == "expect") return read_expect(w);
  if (name == "frames") {
    Reader r(w, "frames N");
    r.need(2, 2);
    return cmd::Frames{r.whole(1, "N", 0, max_count)};
  }
  if (name == "seconds") {
    Reader r(w, "seconds S");
    r.need(2, 2);
    // Runs before number because it is stricter: it refuses signs and exponents, so `-1` and `1e3`
    // never reach the conversion to a double.
    long long frames = frames_for(r, 1);
    return cmd::Seconds{r.number(1, "S"), frames};
  }
  if (name == "wait-scene") {
    Reader r(w, "wait-scene NAME [S]");
    r.need(2, 3);
    cmd::WaitScene c{r.text(1)};
    if (r.has(2)) c.timeout = r.non_negative(2, "S");
    return c;
  }
  if (name == "press") {
    Reader r(w, "press PATH");
    r.need(2, 2);
    return cmd::Press{r.path(1)};
  }
  if (name == "hold" || name == "release") {
    Reader r(w, name + " PATH");
    r.need(2, 2);
    if (name == "hold") return cmd::Hold{r.path(1)};
    return cmd::Release{r.path(1)};
  }
  if (name == "pointer") {
    Reader r(w, "pointer X Y");
    r.need(3, 3);
    const double x = r.number(1, "X"), y = r.number(2, "Y");
    // Pairs each value with its word index so that the error quotes the word that is out of range.
    for (auto [v, i] : {std::pair{x, 1}, std::pair{y, 2}})
      if (v < 0 || v > 1) throw Bad{"expected a fraction of the window from 0 to 1, found " + shown(r.at(i))};
    return cmd::Pointer{static_cast<float>(x), static_cast<float>(y)};
  }
  if (name == "aim") {
    Reader r(w, "aim PATH");
    r.need(2, 2);
    return cmd::Aim{r.path(1)};
  }
  if (name == "key") {
    Reader r(w, "key down|up|tap NAME");
    r.need(3, 3);
    // Has no initial value because each branch below either assigns it or throws.
    KeyAction a;
    if (r.text(1) == "down") a = KeyAction::down;
    else if (r.text(1) == "up") a = KeyAction::up;
    else if (r.text(1) == "tap") a = KeyAction::tap;
    else throw Bad{"expected down, up or tap, found " + shown(r.at(1))};
    if (!valid_key(r.text(2)))
      throw Bad{"expected a key name (escape, space, left, right, up, down or a letter a to z), "
                "found " + shown(r.at(2))};
    return cmd::Key{a, r.text(2)};
  }
  if (name == "drive") {
    Reader r(w, "drive THROTTLE STEER [BRAKE]");
    r.need(3, 4);
    cmd::Drive d{float(r.number_in(1, "THROTTLE", -1, 1)), float(r.number_in(2, "STEER", -1, 1))};
    // Brake goes from 0 to 1, unlike the other two, which go from -1 to 1; it stays 0 when left
    // out.
    if (r.has(3)) d.brake = float(r.number_in(3, "BRAKE", 0, 1));
    return d;
  }
  if (name == "goto-tag") {
    Reader r(w, "goto-tag TAG");
    r.need(2, 2);
    return cmd::GotoTag{r.text(1)};
  }
  if (name == "goto") {
    Reader r(w, "goto PATH");
    r.need(2, 2);
    return cmd::Goto{r.path(1)};
  }
  if (name == "teleport") {
    Reader r(w, "teleport X Y Z");
    r.need(4, 4);
    return cmd::Teleport{float(r.number(1, "X")), float(r.number(2, "Y")),
                         float(r.number(3, "Z"))};
  }
  if (name == "set-pref") {
    Reader r(w, "set-pref int|float|string KEY VALUE");
    r.need(4, 4);
    const std::string& type = r.text(1);
    if (type == "int") {
      // The int limits make the cast below lossless: 2147483648 is refused instead of wrapping.
      auto v = r.whole(3, "VALUE", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
      return cmd::SetPref{r.text(2), PrefValue(std::in_place_type<int>, int(v))};
    }
    if (type == "float")
      return cmd::SetPref{r.text(2), PrefValue(std::in_place_type<float>, float(r.number(3, "VALUE")))};
    if (type == "string") return cmd::SetPref{r.text(2), PrefValue(r.text(3))};
    throw Bad{"expected int, float or string, found " + shown(r.at(1))};
  }
  if (name == "setting") {
    Reader r(w, "setting KEY VALUE");
    r.need(3, 3);
    return cmd::Setting{r.text(1), r.text(2)};
  }
  if (name == "host") {
    Reader r(w, "host TARGET METHOD [VALUE]");
    r.need(3, 4);
    // nullopt keeps a missing VALUE distinct from one given as an empty quoted word.
    cmd::Host h{r.text(1), r.text(2), std::nullopt};
    if (r.has(3)) h.value = r.text(3);
    return h;
  }
  if (name == "clock") {
    Reader r(w, "clock set YYYY-MM-DDTHH:MM:SS or clock advance SECONDS");
    r.need(3, 3);
    if (r.text(1) == "set") return cmd::ClockSet{read_date(r, 2)};
    if (r.text(1) == "advance") return cmd::ClockAdvance{r.non_negative(2, "SECONDS")};
    throw Bad{"expected set or advance, found " + shown(r.at(1))};
  }
  if (name == "load-scene") {
    Reader r(w, "load-scene NAME");
    r.need(2, 2);
    return cmd::LoadScene{r.text(1)};
  }
  if (name == "clear") {
    // The Reader exists just to refuse extra words.
    Reader(w, "clear").need(1, 1);
    return cmd::Clear{};
  }
  if (name == "print") {
    Reader r(w, "print PATH");
    r.need(2, 2);
    return cmd::Print{r.path(1)};
  }
  if (name == "screenshot") {
    Reader r(w, "screenshot FILE");
    r.need(2, 2);
    return cmd::Screenshot{r.text(1)};
  }
  throw Bad{"unknown command " + shown(w[0]) + ", expected a command such as frames, press or expect"};
}

}  // namespace

bool is_check(const Command& c) {
  return std::visit(
      [](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // The list is kept by hand: a new check type has to be added here, or it will not be
        // counted as a check.
        return std::is_same_v<T, cmd::ExpectScene> || std::is_same_v<T, cmd::ExpectPref> ||
               std::is_same_v<T, cmd::ExpectPrefAbsent> || std::is_same_v<T, cmd::ExpectFlag> ||
               std::is_same_v<T, cmd::ExpectText> || std::is_same_v<T, cmd::ExpectFill> ||
               std::is_same_v<T, cmd::ExpectColor> || std::is_same_v<T, cmd::ExpectTimeScale> ||
               std::is_same_v<T, cmd::ExpectCount>;
      },
      c);
}

// The text goes in as written, so quotes in the line are not escaped.
std::string ParseError::describe() const {
  return "line " + std::to_string(line) + ": \"" + text + "\": " + message;
}

ParseResult parse_script(std::string_view source) {
  ParseResult result;
  int number = 0;
  size_t start = 0;
  // `<=` gives the last line its turn when no newline follows it. Once it is read, `start` is size
  // + 1 and the loop ends; after a final newline one extra empty line is visited and skipped.
  while (start <= source.size()) {
    size_t nl = source.find('\n', start);
    if (nl == std::string_view::npos) nl = source.size();
    std::string_view raw = source.substr(start, nl - start);
    start = nl + 1;
    // Counted before empty lines are skipped, so the numbers match those in a text editor.
    ++number;
    // Both are fresh for each line, as split_line appends to `words`. `text` is declared outside
    // the try because the handler reads it.
    std::vector<Word> words;
    std::string text;
    try {
      split_line(raw, words, text);
      if (words.empty()) continue;
      // `text` is copied, not moved: the braces evaluate left to right, so a move would leave the
      // handler without the text when read_command throws.
      result.script.lines.push_back(Line{number, text, read_command(words)});
    } catch (const Bad& bad) {
      result.error = ParseError{number, text, bad.message};
      // Drops the commands read so far, so a failed result never carries part of a script.
      result.script.lines.clear();
      return result;
    }
  }
  // Text without any command is a success with an empty script.
  return result;
}

}  // namespace playtest
