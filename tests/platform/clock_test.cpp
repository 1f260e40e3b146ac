// Clocks and local dates: the general date-time text in both directions,
// text that cannot be read, calendar arithmetic, and setting the day.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <string>

namespace eng {
namespace {

TEST(DateTime, GeneralForm) {
  struct Case {
    DateTime t;
    const char* text;
  };
  // Each row is checked in both directions. Hour 0 is written as 12 AM, hour 12 as 12 PM and hour
  // 13 as 1 PM. Month, day and hour have no leading zero, minutes and seconds have two digits, and
  // the year has four.
  const Case cases[] = {
      {{2026, 12, 22, 23, 59, 0}, "12/22/2026 11:59:00 PM"},
      {{2027, 1, 5, 0, 0, 0}, "1/5/2027 12:00:00 AM"},
      {{2027, 1, 5, 0, 30, 9}, "1/5/2027 12:30:09 AM"},
      {{2026, 6, 1, 12, 0, 0}, "6/1/2026 12:00:00 PM"},
      {{2026, 6, 1, 1, 2, 3}, "6/1/2026 1:02:03 AM"},
      {{2026, 10, 31, 13, 5, 59}, "10/31/2026 1:05:59 PM"},
      {DateTime::min_value(), "1/1/0001 12:00:00 AM"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.t.to_general(), c.text);
    auto back = DateTime::parse(c.text);
    // Stops the test here on a failed parse, since the next line dereferences the optional.
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(*back, c.t) << c.text;
  }
}

TEST(DateTime, RoundTripOverManyDates) {
  // Every ~37 hours and some odd seconds from 1999 to 2101, through leap days and year ends.
  const int64_t from = DateTime{1999, 1, 1, 0, 0, 0}.to_seconds();
  const int64_t to = DateTime{2101, 1, 1, 0, 0, 0}.to_seconds();
  // The step is 134434 seconds, or 1 day 13:20:34, so the time of day shifts with each of the
  // roughly 24000 dates.
  for (int64_t s = from; s < to; s += 37 * 3600 + 1234) {
    const DateTime t = DateTime::from_seconds(s);
    // ASSERT ends the test at the first bad date and keeps one mistake from printing thousands of
    // failures.
    ASSERT_EQ(t.to_seconds(), s);
    ASSERT_EQ(DateTime::parse(t.to_general()), t) << t.to_general();
  }
}

TEST(DateTime, TextThatCannotBeReadGivesTheEarliestDate) {
  // Covers junk, fields out of range, days the month does not have, wrong separators and missing
  // parts. An hour of 13 or 0 is refused beside AM or PM, and hour 24 is refused without them.
  for (const char* bad : {"",
                          "   ",
                          "garbage",
                          "12/22/2026 11:59:00 PM extra",
                          "13/1/2026 1:00:00 PM",
                          "0/1/2026 1:00:00 PM",
                          "2/30/2024 1:00:00 PM",
                          "2/29/2025 1:00:00 PM",
                          "2/29/1900 1:00:00 PM",
                          "4/31/2026 1:00:00 PM",
                          "1/1/2026 13:00:00 PM",
                          "1/1/2026 0:00:00 AM",
                          "1/1/2026 1:60:00 PM",
                          "1/1/2026 1:00:60 PM",
                          "1/1/2026 1:00:00 XM",
                          "1/1/2026 24:00:00",
                          "1/1/0 1:00:00 PM",
                          "1/1/12026 1:00:00 PM",
                          "2026-12-22T11:59:00",
                          "12/22/2026 11:59:",
                          "12/22/2026 11",
                          "-1/1/2026",
                          "12/22/2026 1159:00 PM"}) {
    EXPECT_FALSE(DateTime::parse(bad).has_value()) << bad;
    // The fallback is itself a valid date, 1/1/0001, so a caller who must tell bad text from that
    // date needs parse and its empty result.
    EXPECT_EQ(DateTime::parse_or_min(bad), DateTime::min_value()) << bad;
  }
}

TEST(DateTime, LenientFormsOfTheGeneralParser) {
  EXPECT_EQ(DateTime::parse("2/29/2024 1:00:00 pm"), (DateTime{2024, 2, 29, 13, 0, 0}));
  // 2000 is a leap year because 400 divides it. 1900, in the list of unreadable texts, is not.
  EXPECT_EQ(DateTime::parse("2/29/2000 1:00:00 AM"), (DateTime{2000, 2, 29, 1, 0, 0}));
  // A missing time means midnight. In the next lines a time without AM or PM is read on the
  // 24-hour clock, and the seconds may be left out.
  EXPECT_EQ(DateTime::parse("12/22/2026"), (DateTime{2026, 12, 22, 0, 0, 0}));
  EXPECT_EQ(DateTime::parse(" 12/22/2026 23:59:00 "), (DateTime{2026, 12, 22, 23, 59, 0}));
  EXPECT_EQ(DateTime::parse("12/22/2026 11:59 PM"), (DateTime{2026, 12, 22, 23, 59, 0}));
  EXPECT_EQ(DateTime::parse("01/02/2026 09:05:00 AM"), (DateTime{2026, 1, 2, 9, 5, 0}));
}

TEST(DateTime, SameTextWhateverTheLocale) {
  const char* prev = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string saved = prev ? prev : "C";
  // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no other locale installed";
  const DateTime t{2026, 12, 22, 23, 59, 0};
  EXPECT_EQ(t.to_general(), "12/22/2026 11:59:00 PM");
  EXPECT_EQ(DateTime::parse("12/22/2026 11:59:00 PM"), t);
  // The locale belongs to the whole process and would leak into later tests. The checks above are
  // EXPECTs, so this line is reached even when one fails.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(DateTime, CalendarArithmetic) {
  const DateTime a{2024, 2, 28, 23, 59, 59};
  EXPECT_EQ(a.add_seconds(1), (DateTime{2024, 2, 29, 0, 0, 0}));
  EXPECT_EQ(a.add_seconds(86401), (DateTime{2024, 3, 1, 0, 0, 0}));
  // The two moments are only 86402 seconds apart, just over one day, but the date changes twice:
  // to 29 February and to 1 March.
  EXPECT_EQ(a.days_until({2024, 3, 1, 0, 0, 1}), 2) << "calendar days, not 24-hour spans";
  EXPECT_EQ((DateTime{2026, 12, 31, 23, 0, 0}).days_until({2027, 1, 1, 1, 0, 0}), 1);
  EXPECT_EQ((DateTime{2027, 1, 1, 0, 0, 0}).days_until({2026, 12, 31, 0, 0, 0}), -1);
  EXPECT_EQ((DateTime{2026, 12, 22, 23, 0, 0}).date(), (DateTime{2026, 12, 22, 0, 0, 0}));
  EXPECT_EQ(DateTime::min_value().to_seconds(), 0);
  // Seconds count from 1/1/0001, so a negative count lies before the earliest date and is held at
  // it.
  EXPECT_EQ(DateTime::from_seconds(-5), DateTime::min_value());
  // 719162 days lie between 1/1/0001 and 1/1/1970, and 719162 * 86400 = 62135596800.
  EXPECT_EQ((DateTime{1970, 1, 1, 0, 0, 0}).to_seconds(), 62135596800LL);
  EXPECT_LT((DateTime{2026, 1, 1, 0, 0, 0}), (DateTime{2026, 1, 1, 0, 0, 1}));
}

TEST(VirtualClock, FramesOfExactlyASixtiethAndTheDefaultDay) {
  VirtualClock c;
  EXPECT_EQ(c.now(), 0);
  EXPECT_EQ(c.local_now(), (DateTime{2026, 12, 22, 12, 0, 0}));
  // 5400 frames at 60 a second are 90 seconds, which takes the default noon to 12:01:30.
  c.advance_frames(90 * 60);
  EXPECT_EQ(c.frame(), 5400u);
  EXPECT_DOUBLE_EQ(c.now(), 90);
  EXPECT_DOUBLE_EQ(c.delta(), 1.0 / 60);
  EXPECT_EQ(c.local_now(), (DateTime{2026, 12, 22, 12, 1, 30}));
}

TEST(VirtualClock, ASetDayKeepsRunning) {
  VirtualClock c;
  // Ten seconds pass before the day is set. They must not be added to it: the new day runs from
  // the moment it was set.
  c.advance_frames(600);
  c.set_local_now({2026, 12, 31, 23, 59, 58});
  EXPECT_EQ(c.local_now(), (DateTime{2026, 12, 31, 23, 59, 58}));
  // 59 frames are about 0.98 seconds, and the fraction is dropped. The 60th frame completes the
  // second, and 60 more carry 23:59:59 into the new year.
  c.advance_frames(59);
  EXPECT_EQ(c.local_now().second, 58) << "not a whole second yet";
  c.advance_frames(1);
  EXPECT_EQ(c.local_now().second, 59);
  c.advance_frames(60);
  EXPECT_EQ(c.local_now(), (DateTime{2027, 1, 1, 0, 0, 0}));
}

TEST(RealClock, WallTimeAndTheMachinesDay) {
  RealClock c;
  const double t0 = c.now();
  c.begin_frame();
  c.begin_frame();
  EXPECT_EQ(c.frame(), 2u);
  // Wall time cannot be predicted, so only its direction is checked.
  EXPECT_GE(c.now(), t0);
  EXPECT_GE(c.delta(), 0);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // std::tm counts years from 1900 and months from 0.
  const DateTime sys{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  // The two readings are taken at different moments, so they may differ by a little. Comparing
  // total seconds keeps this right across a minute or midnight.
  EXPECT_LE(std::llabs(c.local_now().to_seconds() - sys.to_seconds()), 2);
  c.set_local_now({2030, 5, 5, 5, 5, 5});
  EXPECT_EQ(c.local_now().year, 2030);
}

}  // namespace
}  // namespace eng
