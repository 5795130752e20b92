/*
 * Runs a parsed playtest script against a World and writes one result line per check, then a
 * tally. Each line holds one command, and `do_command` has an overload for each kind. A command
 * that can't be carried out returns a refusal, which ends the run with the error status. A check
 * that doesn't hold is only counted, so later lines still run and the final status reflects it.
 * Paths are looked up again for every command, so no object id outlives the command that found it.
 */
#include "app/playtest/runner.h"

#include <charconv>
#include <cmath>

namespace playtest {
namespace {

// to_chars gives the shortest text that reads back as the same value, and adds no terminator,
// hence the end pointer.
std::string format(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A float needs its own overload: widened to double, 0.1f would print as 0.10000000149011612
// instead of 0.1.
std::string format(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A text as a script would write it, so a FAIL line shows blanks and line breaks plainly.
std::string quote(std::string_view s) {
  std::string q = "\"";
  for (char c : s) {
    // Both appends belong to the `if`, joined by the comma operator: a"b comes out as "a\"b".
    if (c == '"' || c == '\\') q += '\\', q += c;
    else if (c == '\n') q += "\\n";
    else q += c;
  }
  return q + "\"";
}

// Anything that is neither int nor float is taken as a string here; a further type in the variant
// would make `std::get` throw.
std::string format(const PrefValue& v) {
  if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) return format(*f);
  return quote(std::get<std::string>(v));
}

// Strings are ordered character by character, so "10" is less than "9" as text although 10 is more
// than 9 as a number.
template <class T>
bool compare(const T& a, Op op, const T& b) {
  switch (op) {
    case Op::eq: return a == b;
    case Op::ne: return a != b;
    case Op::lt: return a < b;
    case Op::le: return a <= b;
    case Op::gt: return a > b;
    case Op::ge: return a >= b;
  }
  // Reached only by a value outside the enumeration.
  return false;
}

template <class T>
std::optional<T> parse_number(std::string_view s) {
  T v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up, so "12px" and "12 " are no numbers; a value out of range sets
  // `ec` and is refused too.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  // from_chars accepts "inf" and "nan", which are turned away here so that such a VALUE is
  // compared as text.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// Numbers compare as numbers: an int against a whole VALUE exactly, against a decimal one as
// doubles; a float at the store's float precision, so `== 0.1` holds for a stored 0.1. Texts, and
// a quoted or non-numeric VALUE, compare as text.
bool pref_holds(const PrefValue& stored, const cmd::ExpectPref& e) {
  if (!e.quoted) {
    if (auto* i = std::get_if<int>(&stored)) {
      // Parsing as long long lets a VALUE beyond int's range compare correctly: a stored 5 is less
      // than 3000000000. For 2.5 this parse stops at the point and fails, and the double below
      // takes over.
      if (auto whole = parse_number<long long>(e.value)) return compare<long long>(*i, e.op, *whole);
      if (auto d = parse_number<double>(e.value)) return compare<double>(*i, e.op, *d);
    }
    if (auto* f = std::get_if<float>(&stored))
      if (auto d = parse_number<double>(e.value)) return compare<float>(*f, e.op, float(*d));
  }
  // A stored string is used without the quotes that `format` would add, since those would spoil
  // every comparison.
  std::string text = std::holds_alternative<std::string>(stored) ? std::get<std::string>(stored)
                                                                  : format(stored);
  return compare<std::string>(text, e.op, e.value);
}

// Plays the commands; each returns a refusal that stops the run, checks record their result.
class Player {
 public:
  Player(World& world, std::ostream& out) : world_(world), out_(out) {}

  int run(const Script& script) {
    for (const Line& line : script.lines) {
      // Set before the command runs, because `label()` reads it for the result lines.
      line_ = &line;
      // The overload is chosen by the command's type, so a new kind of command without a
      // `do_command` doesn't compile.
      Refusal refusal = std::visit([this](const auto& c) { return do_command(c); }, line.command);
      if (refusal) {
        out_ << "error " << label() << ": " << *refusal << '\n';
        return finish(exit_error);
      }
      // Nothing runs after the game's own quit; the checks so far stand.
      if (world_.has_quit()) {
        out_ << "quit " << label() << ": the game quit\n";
        break;
      }
    }
    // This is also reached after the game quits, so an earlier failed check still decides the
    // status.
    return finish(failed_ ? exit_failed : exit_passed);
  }

  // Closes a run that stopped before anything ran.
  int stop_before_start(const ParseError& e) {
    // Takes the line number and text from the parse error, as `line_` is still null and `label()`
    // would dereference it.
    out_ << "error " << e.line << ": " << e.text << ": " << e.message << '\n';
    return finish(exit_error);
  }

 private:
  int finish(int status) {
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    return status;
  }

  std::string label() const { return std::to_string(line_->number) + ": " + line_->text; }

  // Returns no refusal even on failure; that is what lets the script go on after a FAIL line.
  Refusal check(bool holds, const std::string& found) {
    if (holds) {
      ++passed_;
      out_ << "ok " << label() << '\n';
    } else {
      ++failed_;
      out_ << "FAIL " << label() << ": " << found << '\n';
    }
    return std::nullopt;
  }

  static std::string nothing(const std::string& path) { return path + " found nothing"; }

  Refusal do_command(const cmd::Frames& c) { return frames(c.count); }
  Refusal do_command(const cmd::Seconds& c) { return frames(c.frames); }
  Refusal frames(long long n) {
    if (n > 0) world_.run_frames(n);
    return std::nullopt;
  }

  Refusal do_command(const cmd::WaitScene& c) {
    const double start = world_.unscaled_seconds();
    for (;;) {
      // Tested before any frame runs, so a scene that is already ready costs no time. A quit ends
      // the wait without a refusal, and `run` then reports it.
      if (world_.scene_ready(c.scene) || world_.has_quit()) return std::nullopt;
      // The frame clock sums 1/60 steps, so allow for rounding at the limit.
      if (world_.unscaled_seconds() - start >= c.timeout - 1e-9)
        return "timed out after " + format(c.timeout) + " s, the active scene is " +
               world_.active_scene();
      world_.run_frames(1);
    }
  }

  // The button a pointer could press at PATH: found, shown, a button, interactable.
  Refusal pressable(const std::string& path, std::optional<ObjectId>& id) {
    // The tests go from the broadest cause to the narrowest, so the message names the first
    // obstacle. `id` may be filled even when a refusal is returned, so callers look at the refusal
    // first.
    id = world_.find(path);
    if (!id) return nothing(path);
    if (!world_.active_in_hierarchy(*id)) return path + " is hidden";
    auto interactable = world_.interactable(*id);
    if (!interactable) return path + " has no button";
    if (!*interactable) return path + " is not interactable";
    return std::nullopt;
  }

  Refusal do_command(const cmd::Press& c) {
    std::optional<ObjectId> id;
    if (Refusal r = pressable(c.path, id)) return r;
    return world_.press(*id);
  }

  Refusal do_command(const cmd::Hold& c) {
    std::optional<ObjectId> id;
    if (Refusal r = pressable(c.path, id)) return r;
    return world_.hold(*id);
  }

  Refusal do_command(const cmd::Release& c) {
    auto id = world_.find(c.path);
    if (!id) return nothing(c.path);
    // Only the button itself is required, not that it is shown or interactable, so one that was
    // hidden or disabled while held can still be let go.
    if (!world_.interactable(*id)) return c.path + " has no button";
    return world_.release(*id);
  }

  Refusal do_command(const cmd::Pointer& c) {
    world_.move_pointer(c.x, c.y);
    return std::nullopt;
  }

  Refusal do_command(const cmd::Aim& c) {
    auto id = world_.find(c.path);
    if (!id) return nothing(c.path);
    return world_.aim(*id);
  }

  Refusal do_command(const cmd::Key& c) {
    // A tap passes all three tests: down, one frame, up. Without the frame between, the game would
    // have no step in which the key is held.
    if (c.action != KeyAction::up) world_.key_down(c.name);
    if (c.action == KeyAction::tap) world_.run_frames(1);
    if (c.action != KeyAction::down) world_.key_up(c.name);
    return std::nullopt;
  }

  Refusal do_command(const cmd::Drive& c) { return world_.drive(c.throttle, c.steer, c.brake); }
  Refusal do_command(const cmd::GotoTag& c) { return world_.goto_tag(c.tag); }
  Refusal do_command(const cmd::Goto& c) {
    auto id = world_.find(c.path);
    if (!id) return nothing(c.path);
    return world_.goto_object(*id);
  }
  Refusal do_command(const cmd::Teleport& c) { return world_.teleport(c.x, c.y, c.z); }

  Refusal do_command(const cmd::SetPref& c) {
    world_.set_pref(c.key, c.value);
    return std::nullopt;
  }
  Refusal do_command(const cmd::Setting& c) {
    world_.override_setting(c.key, c.value);
    return std::nullopt;
  }
  Refusal do_command(const cmd::Host& c) {
    world_.host_message(c.target, c.method, c.value);
    return std::nullopt;
  }
  Refusal do_command(const cmd::ClockSet& c) {
    world_.clock_set(c.time);
    return std::nullopt;
  }
  Refusal do_command(const cmd::ClockAdvance& c) {
    world_.clock_advance(c.seconds);
    return std::nullopt;
  }
  Refusal do_command(const cmd::LoadScene& c) { return world_.load_scene(c.scene); }
  Refusal do_command(const cmd::Clear&) {
    world_.clear_counters();
    return std::nullopt;
  }
  Refusal do_command(const cmd::Print& c) {
    auto id = world_.find(c.path);
    // An object that isn't found is printed as such and the script goes on, unlike in the commands
    // that act on one.
    std::string text = id ? world_.describe(*id) : nothing(c.path);
    out_ << text;
    if (text.empty() || text.back() != '\n') out_ << '\n';
    return std::nullopt;
  }
  Refusal do_command(const cmd::Screenshot& c) {
    std::string message = world_.screenshot(c.file);
    if (!message.empty()) out_ << message << (message.back() == '\n' ? "" : "\n");
    return std::nullopt;
  }

  // --- checks ---
  Refusal do_command(const cmd::ExpectScene& c) {
    std::string scene = world_.active_scene();
    return check(scene == c.scene, "found " + scene);
  }

  Refusal do_command(const cmd::ExpectPref& c) {
    auto stored = world_.pref(c.key);
    // An absent key fails whatever the operator, so `!=` doesn't hold for it either.
    if (!stored) return check(false, "the key is absent");
    if (!stored->unreadable.empty()) return check(false, "found " + stored->unreadable);
    return check(pref_holds(stored->value, c), "found " + format(stored->value));
  }

  Refusal do_command(const cmd::ExpectPrefAbsent& c) {
    auto stored = world_.pref(c.key);
    if (!stored) return check(true, "");
    // An unreadable value still counts as present.
    return check(false, "found " + (stored->unreadable.empty() ? format(stored->value) : stored->unreadable));
  }

  Refusal do_command(const cmd::ExpectFlag& c) {
    auto id = world_.find(c.path);
    // Handled before the lookup is required to succeed, because for this flag a missing object can
    // be the expected answer.
    if (c.flag == Flag::exists)
      return check(id.has_value() == c.yes, id ? "found an object" : nothing(c.path));
    // For the other flags a missing object fails even when the script expects "no": hidden is not
    // the same as absent.
    if (!id) return check(false, nothing(c.path));
    if (c.flag == Flag::active) {
      bool active = world_.active_in_hierarchy(*id);
      return check(active == c.yes, active ? "found it active" : "found it hidden");
    }
    auto interactable = world_.interactable(*id);
    if (!interactable) return check(false, c.path + " has no button");
    return check(*interactable == c.yes,
                 *interactable ? "found it interactable" : "found it not interactable");
  }

  Refusal do_command(const cmd::ExpectText& c) {
    auto id = world_.find(c.path);
    if (!id) return check(false, nothing(c.path));
    auto text = world_.label_text(*id);
    if (!text) return check(false, c.path + " has no label");
    // An empty text is contained in every label, whereas the exact form matches it only with an
    // empty one.
    bool holds = c.contains ? text->find(c.text) != std::string::npos : *text == c.text;
    return check(holds, "found " + quote(*text));
  }

  Refusal do_command(const cmd::ExpectFill& c) {
    auto id = world_.find(c.path);
    if (!id) return check(false, nothing(c.path));
    auto fill = world_.fill_amount(*id);
    if (!fill) return check(false, c.path + " has no image");
    // The limit itself passes: with a tolerance of 0.25, a fill of 0.75 meets an expected 0.5.
    return check(std::abs(*fill - c.value) <= c.tolerance, "found " + format(*fill));
  }

  Refusal do_command(const cmd::ExpectColor& c) {
    auto id = world_.find(c.path);
    if (!id) return check(false, nothing(c.path));
    auto color = world_.color(*id);
    if (!color) return check(false, c.path + " has no image or label");
    // Each channel is judged alone, so one that is out by more than the tolerance fails the colour
    // however close the others are.
    auto near = [&](float a, float b) { return std::abs(double(a) - b) <= c.tolerance; };
    const Color& want = c.color;
    bool holds = near(color->r, want.r) && near(color->g, want.g) && near(color->b, want.b) &&
                 near(color->a, want.a);
    return check(holds, "found " + format(color->r) + " " + format(color->g) + " " +
                            format(color->b) + " " + format(color->a));
  }

  Refusal do_command(const cmd::ExpectTimeScale& c) {
    float scale = world_.time_scale();
    // Narrowing the script's double to float lets 0.1 equal a scale of 0.1f; there is no other
    // tolerance.
    return check(scale == float(c.value), "found " + format(scale));
  }

  Refusal do_command(const cmd::ExpectCount& c) {
    long long n = c.sounds ? world_.sound_count(c.name) : world_.request_count(c.name);
    return check(n == c.count, "found " + std::to_string(n));
  }

  World& world_;
  std::ostream& out_;
  // Null until `run` reaches its first line.
  const Line* line_ = nullptr;
  int passed_ = 0, failed_ = 0;
};

}  // namespace

int run_script(const Script& script, World& world, std::ostream& out) {
  return Player(world, out).run(script);
}

int run_script(std::string_view source, World& world, std::ostream& out) {
  ParseResult parsed = parse_script(source);
  // The whole script is parsed before any command runs, so an error on its last line leaves the
  // world untouched.
  if (parsed.error) return Player(world, out).stop_before_start(*parsed.error);
  return run_script(parsed.script, world, out);
}

}  // namespace playtest
