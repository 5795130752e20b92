/*
 * Reads argv once from left to right, each option overwriting its default in an Options value. The
 * first bad argument ends the parse with `error` filled and no options returned. A repeated option
 * keeps its last value, and which of several modes wins is left to the caller.
 */
#include "app/options.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace app {

// The defaults and limits named here are typed by hand, so a change in Options or in the parser
// has to be repeated in this text.
const char* const kUsage =
    "usage: stuntcab [options]\n"
    "  --headless         run without a window or sound device (fixed 1/60 s frames)\n"
    "  --script FILE|-    run a playtest script (from standard input with -) and exit with its result\n"
    "  --data-dir DIR     keep saved data in DIR (default: $STUNTCAB_DATA_DIR, else\n"
    "                     $XDG_DATA_HOME/stuntcab, else ~/.local/share/stuntcab; a playtest\n"
    "                     without it uses a fresh directory removed at exit)\n"
    "  --seed N           seed of the game's random numbers (default 1)\n"
    "  --size WxH         the window's size in pixels (default 1280x720)\n"
    "  --monkey SECONDS   play at random, headless, for SECONDS of wall-clock time (a soak\n"
    "                     test: presses buttons, drives, taps keys, loads scenes; reports\n"
    "                     memory every minute; a fresh data directory unless --data-dir)\n"
    "  --check-content    check every scene and prefab file and report the errors\n"
    "  --help             show this text\n"
    "  --version          show the version\n";

std::optional<Options> parse_options(int argc, char** argv, std::string* error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument by moving the loop's own index, so the loop doesn't see it again as
    // an option. It is taken as it stands, even when it begins with dashes.
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= argc) {
        *error = std::string(a) + " needs " + what;
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--script") {
      // The assignment both stores and tests: only a missing argument fails, an empty one is
      // accepted.
      if (!(o.script = value("a file name or -"))) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!(o.data_dir = value("a directory"))) return std::nullopt;
    } else if (a == "--seed") {
      auto v = value("a number");
      if (!v) return std::nullopt;
      char* end = nullptr;
      unsigned long n = std::strtoul(v->c_str(), &end, 10);
      // `*end` is the first character not read, so "12x" is refused. An empty string must be
      // tested apart, as it leaves `end` at the terminator too.
      if (v->empty() || *end || n > 0xFFFFFFFFul) {
        *error = "--seed needs a whole number from 0 to 4294967295, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.seed = static_cast<uint32_t>(n);
    } else if (a == "--size") {
      auto v = value("a size such as 1280x720");
      if (!v) return std::nullopt;
      int w = 0, h = 0;
      char x = 0, extra = 0;
      // Exactly three conversions must succeed: "1280x720" gives 3, "1280" gives 1, and
      // "1280x720p" gives 4 because `extra` catches the tail.
      if (std::sscanf(v->c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 64 || h < 64 || w > 16384 ||
          h > 16384) {
        *error = "--size needs a width and height from 64 to 16384 such as 1280x720, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--monkey") {
      auto v = value("a number of seconds");
      if (!v) return std::nullopt;
      char* end = nullptr;
      double s = std::strtod(v->c_str(), &end);
      // Written as `!(s > 0)` so that NaN is refused along with zero and negatives; the upper
      // bound also stops infinity.
      if (v->empty() || *end || !(s > 0) || s > 1e7) {
        *error = "--monkey needs a number of seconds above 0, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.monkey = s;
      // The monkey implies headless wherever it stands on the line, since no option turns headless
      // off.
      o.headless = true;
    } else if (a == "--check-content") {
      o.check_content = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else {
      *error = "unknown option \"" + std::string(a) + "\"";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace app
