/*
 * Turns calendar dates into a count of seconds and back, reads and writes them as text, and
 * supplies the current time. Date arithmetic goes through a day number, so month lengths and leap
 * years are dealt with in one pair of conversions. Both parsers fill the fields first and then ask
 * valid() for the verdict. A set clock keeps a start count and the elapsed seconds, and joins them
 * only when now() is called.
 */
#include "engine/services/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace sc {
namespace {

constexpr int64_t kDay = 86400;

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days since 1970-01-01 for a civil date, and back (the usual era-based conversion, exact for
// the proleptic Gregorian calendar).
int64_t days_from_civil(int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day comes last.
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years: year -1 falls in era -1, not
  // era 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 is the day number of 1970-01-01 in this count.
  // For that date y is 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468
  // gives 0.
  return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int* y, int* m, int* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. The last term matters on the final day of an
  // era: for doe 146096 it keeps the result at 399 instead of 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

// Reads 1..max_digits digits at text[*pos]; exactly max_digits when exact.
bool digits(const std::string& text, size_t* pos, int min_digits, int max_digits, int* out) {
  int n = 0, v = 0;
  while (*pos < text.size() && n < max_digits && text[*pos] >= '0' && text[*pos] <= '9') {
    v = v * 10 + (text[*pos] - '0');
    ++*pos, ++n;
  }
  *out = v;
  // On failure *pos and *out have already changed, so a caller has to give up rather than try
  // another reading from there.
  return n >= min_digits;
}

bool expect(const std::string& text, size_t* pos, char c) {
  if (*pos >= text.size() || text[*pos] != c) return false;
  ++*pos;
  return true;
}

std::optional<DateTime> parse_iso(const std::string& s) {
  DateTime t;
  size_t p = 0;
  if (!(digits(s, &p, 4, 4, &t.year) && expect(s, &p, '-') && digits(s, &p, 2, 2, &t.month) &&
        expect(s, &p, '-') && digits(s, &p, 2, 2, &t.day) && expect(s, &p, 'T') &&
        digits(s, &p, 2, 2, &t.hour) && expect(s, &p, ':') && digits(s, &p, 2, 2, &t.minute) &&
        expect(s, &p, ':') && digits(s, &p, 2, 2, &t.second) && p == s.size()))
    return std::nullopt;
  // The digit pattern alone would let 2023-02-30 through.
  if (!t.valid()) return std::nullopt;
  return t;
}

std::optional<DateTime> parse_culture(const std::string& s) {
  DateTime t;
  int h12 = 0;
  size_t p = 0;
  if (!(digits(s, &p, 1, 2, &t.month) && expect(s, &p, '/') && digits(s, &p, 1, 2, &t.day) &&
        expect(s, &p, '/') && digits(s, &p, 4, 4, &t.year) && expect(s, &p, ' ') &&
        digits(s, &p, 1, 2, &h12) && expect(s, &p, ':') && digits(s, &p, 2, 2, &t.minute) &&
        expect(s, &p, ':') && digits(s, &p, 2, 2, &t.second) && expect(s, &p, ' ')))
    return std::nullopt;
  std::string half = s.substr(p);
  // The hour is tested before it is reduced modulo 12; otherwise "13:00:00 PM" would pass as hour
  // 13. Comparing the whole remainder also refuses text after AM or PM.
  if ((half != "AM" && half != "PM") || h12 < 1 || h12 > 12) return std::nullopt;
  // 12 AM is midnight, 12 PM is noon.
  t.hour = h12 % 12 + (half == "PM" ? 12 : 0);
  if (!t.valid()) return std::nullopt;
  return t;
}

}  // namespace

int days_in_month(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && leap(year) ? 29 : days[month - 1];
}

bool DateTime::valid() const {
  // The upper limit of the day depends on the year and month, so a 29 February passes only in a
  // leap year.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= days_in_month(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
         second >= 0 && second <= 59;
}

int64_t DateTime::to_seconds() const {
  return days_from_civil(year, month, day) * kDay + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::from_seconds(int64_t s) {
  // Rounds down for negative counts too, so the rest stays within 0..86399. For -1 this gives day
  // -1 and rest 86399, which is 1969-12-31 23:59:59.
  int64_t days = s >= 0 ? s / kDay : -((-s + kDay - 1) / kDay);
  int64_t rest = s - days * kDay;
  DateTime t;
  civil_from_days(days, &t.year, &t.month, &t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

std::string format_datetime(const DateTime& t) {
  // Hours 0 and 12 are both written as 12; hour 13 becomes 1.
  int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d/%d/%04d %d:%02d:%02d %s", t.month, t.day, t.year, h12, t.minute,
                t.second, t.hour < 12 ? "AM" : "PM");
  return buf;
}

std::string format_datetime_iso(const DateTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

std::optional<DateTime> parse_datetime_iso(const std::string& text) { return parse_iso(text); }

std::optional<DateTime> parse_datetime(const std::string& text) {
  if (auto t = parse_iso(text)) return t;
  return parse_culture(text);
}

DateTime DeviceClock::now() const {
  // Rounding down happens on the total, so short frames add up: three steps of 0.4 give 1.2 and
  // move the clock by one second.
  if (set_) return DateTime::from_seconds(base_ + static_cast<int64_t>(std::floor(elapsed_)));
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The system may report second 60 for a leap second, which valid() would refuse.
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59)};
}

void DeviceClock::set(const DateTime& t) {
  set_ = true;
  base_ = t.to_seconds();
  elapsed_ = 0.0;
}

void DeviceClock::advance(double seconds) {
  // The comparison also turns away negative steps and NaN, so a set clock cannot run backwards
  // through here.
  if (set_ && seconds > 0) elapsed_ += seconds;
}

}  // namespace sc
