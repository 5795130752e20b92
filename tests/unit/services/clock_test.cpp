/*
 * Checks dates as text, dates as second counts, and the clock that hands them out. Two text forms
 * are covered, a 12-hour one with AM or PM and the ISO form, each written and read back. The
 * arithmetic goes through seconds since 1970 and is compared with the C library. The clock follows
 * the system until it is set, and from then on moves by the time fed to it.
 */
#include "engine/services/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using sc::DateTime;

TEST(DateText, FormatsAndParsesTheCultureForm) {
  struct Case {
    DateTime t;
    const char* text;
  };
  // The hours that go wrong most easily: 0 is written as 12 AM, 12 as 12 PM and 13 as 1 PM. Each
  // row is formatted and parsed, so both directions must agree.
  const Case cases[] = {
      {{2026, 1, 1, 12, 0, 0}, "1/1/2026 12:00:00 PM"},     // noon
      {{2026, 1, 1, 0, 0, 0}, "1/1/2026 12:00:00 AM"},      // midnight
      {{2026, 12, 31, 9, 5, 7}, "12/31/2026 9:05:07 AM"},
      {{2026, 12, 31, 23, 59, 59}, "12/31/2026 11:59:59 PM"},
      {{2026, 6, 15, 13, 0, 1}, "6/15/2026 1:00:01 PM"},
      {{2024, 2, 29, 0, 30, 0}, "2/29/2024 12:30:00 AM"},   // leap day
      {{2000, 2, 29, 11, 59, 59}, "2/29/2000 11:59:59 AM"}, // leap by the 400 rule
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sc::format_datetime(c.t), c.text);
    auto back = sc::parse_datetime(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(*back, c.t) << c.text;
  }
  EXPECT_EQ(sc::parse_datetime("01/02/2026 03:04:05 PM"), (DateTime{2026, 1, 2, 15, 4, 5}));  // padded is fine
  // parse_datetime takes the ISO form as well, while parse_datetime_iso refuses the 12-hour form.
  EXPECT_EQ(sc::parse_datetime("2026-03-01T00:00:00"), (DateTime{2026, 3, 1, 0, 0, 0}));
  EXPECT_EQ(sc::parse_datetime("2026-12-31T23:59:59"), (DateTime{2026, 12, 31, 23, 59, 59}));
}

// The saved form of the daily reward's end time: it reads back to the same second, and only
// itself is read (the culture form is not).
TEST(DateText, IsoFormRoundTripsToTheSecond) {
  // Years 1 and 9999 are the ends tried here. Year 1 has to be padded to 0001 for the text to keep
  // its 19 characters.
  const DateTime times[] = {{2026, 1, 1, 12, 0, 0}, {1, 1, 1, 0, 0, 0}, {9999, 12, 31, 23, 59, 59},
                            {2024, 2, 29, 9, 5, 7}, {2027, 1, 2, 11, 59, 58}};
  for (const DateTime& t : times) {
    std::string text = sc::format_datetime_iso(t);
    EXPECT_EQ(text.size(), 19u) << text;
    EXPECT_EQ(sc::parse_datetime_iso(text), t) << text;
  }
  EXPECT_EQ(sc::format_datetime_iso({2026, 3, 4, 5, 6, 7}), "2026-03-04T05:06:07");
  for (const char* bad : {"", "3/4/2026 5:06:07 AM", "2026-02-30T00:00:00", "2026-03-04T05:06", "not a date"})
    EXPECT_FALSE(sc::parse_datetime_iso(bad)) << bad;
}

TEST(DateText, RefusesWhatIsNotADate) {
  // Near misses: 12-hour time has no hour 0 or 13, and 1900 divides by 100 but not by 400, so it
  // is no leap year. A trailing blank or Z also fails, because the whole text must match.
  for (const char* bad : {"", "garbage", "2/29/2026 12:00:00 PM", "2/29/1900 12:00:00 PM", "13/1/2026 1:00:00 AM",
                          "4/31/2026 1:00:00 AM", "1/1/2026 0:00:00 AM", "1/1/2026 13:00:00 PM",
                          "1/1/2026 1:60:00 AM", "1/1/2026 1:00:00", "1/1/2026 1:00:00 XM", "1/1/2026 1:00:00 PM ",
                          "1/1/26 1:00:00 PM", "2026-02-30T00:00:00", "2026-01-01T24:00:00", "2026-01-01 00:00:00",
                          "2026-01-01T00:00:00Z", "2026-1-1T00:00:00"})
    EXPECT_FALSE(sc::parse_datetime(bad)) << bad;
}

TEST(DateTime, SecondsCountsMatchTheSystemCalendarAndCrossBoundaries) {
  // Against the C library's own UTC conversion over a spread of instants.
  for (int64_t s : {int64_t(0), int64_t(951782400), int64_t(1767225600), int64_t(4102444799), int64_t(-86401)}) {
    std::time_t tt = static_cast<std::time_t>(s);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    DateTime t = DateTime::from_seconds(s);
    // struct tm counts years from 1900 and months from 0.
    EXPECT_EQ(t, (DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec})) << s;
    EXPECT_EQ(t.to_seconds(), s);
  }
  EXPECT_EQ((DateTime{2026, 12, 31, 23, 59, 59}).plus_seconds(1), (DateTime{2027, 1, 1, 0, 0, 0}));
  EXPECT_EQ((DateTime{2024, 2, 28, 12, 0, 0}).plus_seconds(86400), (DateTime{2024, 2, 29, 12, 0, 0}));
  EXPECT_EQ((DateTime{2023, 2, 28, 12, 0, 0}).plus_seconds(86400), (DateTime{2023, 3, 1, 12, 0, 0}));
  EXPECT_EQ((DateTime{2026, 3, 1, 0, 0, 0}).plus_seconds(-1), (DateTime{2026, 2, 28, 23, 59, 59}));
  EXPECT_EQ(sc::seconds_between({2026, 1, 1, 0, 0, 0}, {2026, 1, 2, 0, 0, 1}), 86401);
  // 2024 is a leap year, hence 366 days.
  EXPECT_EQ(sc::seconds_between({2024, 1, 1, 0, 0, 0}, {2025, 1, 1, 0, 0, 0}), 366 * 86400);
  // The day number falls from 31 to 1 here, so the order must compare months before days.
  EXPECT_LT((DateTime{2026, 1, 31, 23, 59, 59}), (DateTime{2026, 2, 1, 0, 0, 0}));
  EXPECT_GT((DateTime{2026, 1, 1, 0, 0, 1}), (DateTime{2026, 1, 1, 0, 0, 0}));
}

TEST(DeviceClock, SetClockMovesOnlyWithFedTime) {
  sc::DeviceClock clock;
  EXPECT_FALSE(clock.is_set());
  DateTime real = clock.now();
  EXPECT_TRUE(real.valid());
  EXPECT_GE(real.year, 2024);

  clock.set({2026, 12, 31, 23, 59, 58});
  // 0.6 s is not yet a whole second, so the time stays at 58. The next 0.6 makes 1.2, which moves
  // it to 59 and leaves 0.2 over.
  clock.advance(0.6);
  EXPECT_EQ(clock.now(), (DateTime{2026, 12, 31, 23, 59, 58}));
  clock.advance(0.6);  // fractions add up
  EXPECT_EQ(clock.now(), (DateTime{2026, 12, 31, 23, 59, 59}));
  clock.advance(86400);
  EXPECT_EQ(clock.now(), (DateTime{2027, 1, 1, 23, 59, 59}));
  clock.set({2026, 1, 1, 0, 0, 0});  // setting again starts over from the new time
  EXPECT_EQ(clock.now(), (DateTime{2026, 1, 1, 0, 0, 0}));
  clock.follow_system();
  // Equal is allowed because both readings can fall within the same second.
  EXPECT_GE(clock.now(), real);
}

}  // namespace
