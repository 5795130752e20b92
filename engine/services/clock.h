#pragma once
// The device's local clock and the game's date values. Playtests set the clock; from then on it
// moves only with the unscaled time the engine feeds it, so a test controls what "now" is.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace sc {

// A local calendar date and time to the second (proleptic Gregorian calendar, no time zone).
struct DateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..days in the month
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;

  // Field by field, so earlier dates compare less.
  friend auto operator<=>(const DateTime&, const DateTime&) = default;

  // Seconds since 1970-01-01 00:00:00 of the same calendar (negative before it).
  int64_t to_seconds() const;
  // The date and time a seconds count stands for.
  static DateTime from_seconds(int64_t seconds);
  // This date moved by a number of seconds (either way), across days, months and years.
  DateTime plus_seconds(int64_t seconds) const { return from_seconds(to_seconds() + seconds); }
  // Whether every field is in range (a real calendar date).
  bool valid() const;
};

// Seconds from a to b (positive when b is later).
inline int64_t seconds_between(const DateTime& a, const DateTime& b) { return b.to_seconds() - a.to_seconds(); }

// The number of days in a month of a year (leap years included).
int days_in_month(int year, int month);

// The culture format the game writes dates in: "M/D/YYYY h:mm:ss AM", e.g. "12/31/2026 9:05:07 PM".
std::string format_datetime(const DateTime& t);
// Reads the culture format, or the ISO form YYYY-MM-DDTHH:MM:SS; nothing for anything else.
std::optional<DateTime> parse_datetime(const std::string& text);
// The ISO 8601 form without zone or fractions, "YYYY-MM-DDTHH:MM:SS" (every field zero-padded):
// one spelling per second, the same in every culture, and sorting as text sorts by time.
std::string format_datetime_iso(const DateTime& t);
// Reads exactly that form (a real calendar date); nothing for anything else.
std::optional<DateTime> parse_datetime_iso(const std::string& text);

// The device's local clock: the system clock until set, then a clock moved by the engine.
class DeviceClock {
 public:
  // Local time now.
  DateTime now() const;
  // Fixes the clock at t; it then moves only through advance().
  void set(const DateTime& t);
  // Moves a set clock by unscaled seconds (fractions accumulate); does nothing in real mode.
  void advance(double seconds);
  // Back to following the system clock.
  void follow_system() { set_ = false; }
  // Whether the clock has been set.
  bool is_set() const { return set_; }

 private:
  bool set_ = false;
  int64_t base_ = 0;      // seconds count of the set time
  double elapsed_ = 0.0;  // unscaled seconds fed since
};

}  // namespace sc
