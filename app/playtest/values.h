#pragma once
// Plain values shared by the script and the world it drives.

#include <string>
#include <variant>

namespace playtest {

// A local date and time for the device clock, already checked to be a real date.
struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool operator==(const DateTime&) const = default;
};

// An RGBA colour with channels from 0 to 1.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color&) const = default;
};

// A saved value as the store types it: int, float or string.
using PrefValue = std::variant<int, float, std::string>;

// A saved value as the game reads it. When the game's typed read cannot take what is stored (an
// integer outside the int range) and falls back to its default, `unreadable` says so and
// `value` holds nothing meaningful.
struct SavedValue {
  PrefValue value;
  std::string unreadable;
};

}  // namespace playtest
