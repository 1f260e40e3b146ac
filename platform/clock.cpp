// Clocks and local dates. Dates count seconds from 1/1/0001 00:00:00 on the
// proleptic Gregorian calendar; the text form is always en-US general
// ("12/22/2026 11:59:00 PM": M/d/yyyy h:mm:ss tt) so stored dates read the
// same on any machine.
#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

namespace eng {

namespace {

constexpr int64_t kDay = 86400;

bool leap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// Days since 1/1/0001 (day 0), after H. Hinnant's civil-date algorithms.
int64_t days_from_civil(int64_t y, int m, int d) {
  // January and February count as the end of the year before, so the leap day comes last in a year
  // that starts on March 1.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Months run from March = 0 to February = 11; (153 * month + 2) / 5 gives the days before each
  // one: 0, 31, 61 and so on.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1/1/0001, y has become 0 and doe is 306, so the result is 306 - 719468 + 719162 = 0.
  return era * 146097 + doe - 719468 + 719162;  // 719162: days from 1/1/0001 to 1/1/1970
}

void civil_from_days(int64_t z, int& y, int& m, int& d) {
  z = z - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing. For doe 1460, which is 2/29/0004, this gives 1459 /
  // 365 = 3, where a plain 1460 / 365 would already be in the next year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool valid(const DateTime& t) {
  // The month is checked before the day because days_in_month uses it as a table index.
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= days_in_month(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

// A small cursor over the text for the parser.
struct Cursor {
  std::string_view s;
  size_t i = 0;
  void spaces() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  bool eat(char c) {
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
  // 1..max_digits decimal digits.
  bool number(int max_digits, int& out) {
    size_t n = 0;
    int v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && n < static_cast<size_t>(max_digits)) {
      v = v * 10 + (s[i] - '0');
      ++i;
      ++n;
    }
    // A digit left over fails the read, so "123/" is refused rather than cut to 12. The cursor may
    // have moved by then, so a caller cannot retry from the same place.
    if (n == 0 || (i < s.size() && s[i] >= '0' && s[i] <= '9')) return false;
    out = v;
    return true;
  }
  bool done() const { return i == s.size(); }
};

}  // namespace

int64_t DateTime::to_seconds() const {
  return days_from_civil(year, month, day) * kDay + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::from_seconds(int64_t s) {
  // Division truncates toward zero, so a negative count would give negative hours and minutes; it
  // becomes min_value() instead.
  if (s < 0) return min_value();
  DateTime t;
  const int64_t days = s / kDay;
  int64_t rest = s % kDay;
  civil_from_days(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  rest %= 3600;
  t.minute = static_cast<int>(rest / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

// Times of day are ignored: from 11:59 PM to 12:01 AM the next day is 1. The result is negative
// when other is earlier.
int64_t DateTime::days_until(const DateTime& other) const {
  return days_from_civil(other.year, other.month, other.day) - days_from_civil(year, month, day);
}

std::string DateTime::to_general() const {
  const int h12 = hour % 12 == 0 ? 12 : hour % 12;
  return fmt::format("{}/{}/{:04} {}:{:02}:{:02} {}", month, day, year, h12, minute, second,
                     hour < 12 ? "AM" : "PM");
}

// Reads "M/d/yyyy h:mm:ss tt"; also the date alone (midnight), a time without
// seconds, and a 24-hour time without AM/PM, as the general parser does.
std::optional<DateTime> DateTime::parse(std::string_view text) {
  Cursor c{text};
  DateTime t;
  c.spaces();
  // The year is taken as written, with no century added: "26" means year 26.
  if (!c.number(2, t.month) || !c.eat('/') || !c.number(2, t.day) || !c.eat('/') || !c.number(4, t.year))
    return std::nullopt;
  c.spaces();
  if (!c.done()) {
    if (!c.number(2, t.hour) || !c.eat(':') || !c.number(2, t.minute)) return std::nullopt;
    if (c.eat(':') && !c.number(2, t.second)) return std::nullopt;
    c.spaces();
    if (!c.done()) {
      const std::string_view rest = text.substr(c.i);
      auto is = [&](char a) { return rest.size() >= 2 && (rest[0] | 0x20) == a && (rest[1] | 0x20) == 'm'; };
      const bool am = is('a'), pm = is('p');
      if (!am && !pm) return std::nullopt;
      // With AM or PM the hour must be on the 12-hour dial, so "13:00 PM" and "0:30 AM" are
      // refused. Below, 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
      if (t.hour < 1 || t.hour > 12) return std::nullopt;
      if (am && t.hour == 12) t.hour = 0;
      if (pm && t.hour != 12) t.hour += 12;
      c.i += 2;
      c.spaces();
      if (!c.done()) return std::nullopt;
    }
  }
  // The reads above limit only the digit counts; this refuses the likes of 2/30 or 25:00.
  if (!valid(t)) return std::nullopt;
  return t;
}

DateTime DateTime::parse_or_min(std::string_view text) {
  return parse(text).value_or(min_value());
}

DateTime Clock::local_now() const {
  if (set_value_) {
    // The set day keeps running with the clock's own time.
    const double since = now() - set_at_now_;
    // The margin keeps an elapsed time that rounding left just under a whole second from showing
    // the second before.
    return DateTime::from_seconds(*set_value_ + static_cast<int64_t>(std::floor(since + 1e-9)));
  }
  return DateTime::from_seconds(system_local_seconds());
}

void Clock::set_local_now(const DateTime& dt) {
  set_value_ = dt.to_seconds();
  // Taken along with the set value, since local_now() adds only the time that has passed after
  // this reading.
  set_at_now_ = now();
  set_at_system_ = system_local_seconds();
}

int64_t Clock::system_local_seconds() const {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return DateTime{1970, 1, 1, 0, 0, 0}.to_seconds() + t;
  // tm counts years from 1900 and months from 0. A leap second (60) is held at 59 so it does not
  // spill into the next minute.
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour,        tm.tm_min,     std::min(tm.tm_sec, 59)}
      .to_seconds();
}

int64_t VirtualClock::system_local_seconds() const {
  static const int64_t kBase = DateTime{2026, 12, 22, 12, 0, 0}.to_seconds();
  return kBase + static_cast<int64_t>(std::floor(now() + 1e-9));
}

namespace {
// A steady clock does not jump when the system time is changed. Its zero point is arbitrary, so
// RealClock subtracts its own start.
double steady_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

RealClock::RealClock() : start_(steady_seconds()) {}

double RealClock::now() const {
  return steady_seconds() - start_;
}

void RealClock::begin_frame() {
  const double t = now();
  // The first frame has no earlier one to measure from, so it takes the nominal length; frame_
  // must be tested before it is incremented.
  delta_ = frame_ == 0 ? kFrameSeconds : t - last_;
  last_ = t;
  ++frame_;
}

}  // namespace eng
