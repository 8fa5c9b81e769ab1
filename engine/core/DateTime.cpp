/*
 * Converts between tick counts and calendar dates, and supplies the current time from a
 * replaceable clock. Dates pass through a day count relative to 1970, which two inverse functions
 * turn into year, month and day and back; the time of day is plain division of the ticks. The
 * clock's state is shared by the whole process behind a mutex, and it reads the system, a caller's
 * function or a fixed value. The conversions between UTC and local time take their offset from
 * that same clock.
 */
#include "engine/core/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <stdexcept>

namespace engine {
namespace {

constexpr int64_t kDaysTo1970 = 719'162;  // 0001-01-01 .. 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from 1 March, so January and February belong to the year before and a leap
  // day comes last, where it shifts no other month.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Adding -3 to an unsigned month wraps around to m - 3, so March is 0 and February 11. The 153 /
  // 5 step reproduces the 31 and 30 day pattern of the months from March on.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, or 146097 days. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and
  // doe 135080, so the result is 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
  int64_t y;
  unsigned m, d;
};

Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365. The last term counts only on the era's final
  // day, doe 146096, where it keeps the year at 399 instead of 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {y + (m <= 2), m, d};
}

Civil CivilOf(int64_t ticks) { return CivilFromDays(ticks / TimeSpan::TicksPerDay - kDaysTo1970); }

int64_t SystemUtcTicks() {
  using namespace std::chrono;
  // One tick is 100 ns, hence the division by 100 below.
  const auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  return DateTime::UnixEpochTicks + since / 100;
}

int64_t SystemLocalOffset() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is in seconds east of UTC and includes any daylight saving in force now.
  return static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

// The mutex guards all the other fields. While system is set, the time and offset come from the
// system; otherwise offset applies, and fixed decides between fixedTicks and source.
struct ClockState {
  std::mutex mutex;
  bool system = true;
  bool fixed = false;
  int64_t fixedTicks = 0;
  Clock::Source source;
  int64_t offset = 0;
};
ClockState& CS() {
  static ClockState s;
  return s;
}

int64_t RoundToMilliseconds(double ms) {
  // Halves round away from zero: 2.5 ms becomes 3 ms, or 30'000 ticks, and -2.5 ms becomes -3 ms.
  // A span under half a millisecond becomes zero.
  const double r = ms >= 0 ? std::floor(ms + 0.5) : std::ceil(ms - 0.5);
  return static_cast<int64_t>(r) * TimeSpan::TicksPerMillisecond;
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double s) { return TimeSpan(RoundToMilliseconds(s * 1000.0)); }
TimeSpan TimeSpan::FromMilliseconds(double ms) { return TimeSpan(RoundToMilliseconds(ms)); }
TimeSpan TimeSpan::FromMinutes(double m) { return TimeSpan(RoundToMilliseconds(m * 60'000.0)); }
TimeSpan TimeSpan::FromHours(double h) { return TimeSpan(RoundToMilliseconds(h * 3'600'000.0)); }
TimeSpan TimeSpan::FromDays(double d) { return TimeSpan(RoundToMilliseconds(d * 86'400'000.0)); }

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) throw std::out_of_range("month");
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind k)
    : kind(k) {
  // The month is tested before DaysInMonth is called, so a bad month is reported by this throw and
  // not by that function's own.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    throw std::out_of_range("DateTime: date or time out of range");
  // For 1970-01-01 this is 0 + 719162 days, which times TicksPerDay gives UnixEpochTicks.
  const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
  ticks = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
          second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::UtcNow() { return DateTime(Clock::UtcNowTicks(), DateTimeKind::Utc); }
DateTime DateTime::Now() { return DateTime(Clock::LocalNowTicks(), DateTimeKind::Local); }

int DateTime::Year() const { return static_cast<int>(CivilOf(ticks).y); }
int DateTime::Month() const { return static_cast<int>(CivilOf(ticks).m); }
int DateTime::Day() const { return static_cast<int>(CivilOf(ticks).d); }

int DateTime::DayOfYear() const {
  const Civil c = CivilOf(ticks);
  return static_cast<int>(ticks / TimeSpan::TicksPerDay - kDaysTo1970 - DaysFromCivil(c.y, 1, 1)) + 1;
}

// Division truncates toward zero, so half a second before 1970 gives 0, not -1.
int64_t DateTime::ToUnixSeconds() const { return (ticks - UnixEpochTicks) / TimeSpan::TicksPerSecond; }

DateTime DateTime::ToUniversalTime() const {
  if (kind == DateTimeKind::Utc) return *this;
  // An Unspecified value is taken as local here, but as UTC in ToLocalTime. With an offset of +2
  // hours, an Unspecified 12:00 becomes 10:00 UTC here and 14:00 local there.
  return DateTime(ticks - Clock::LocalOffsetTicks(), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind == DateTimeKind::Local) return *this;
  return DateTime(ticks + Clock::LocalOffsetTicks(), DateTimeKind::Local);
}

std::string DateTime::ToString() const {
  const Civil c = CivilOf(ticks);
  char buf[64];  // room for any int the compiler cannot bound
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(c.y), c.m, c.d, Hour(), Minute(),
                Second());
  return buf;
}

int64_t Clock::UtcNowTicks() {
  ClockState& s = CS();
  std::lock_guard lock(s.mutex);
  if (s.fixed) return s.fixedTicks;
  // The source runs with the mutex held, so it must not call back into Clock. An empty source
  // falls through to the system time, though the offset given with it still applies.
  if (!s.system && s.source) return s.source();
  return SystemUtcTicks();
}

int64_t Clock::LocalOffsetTicks() {
  ClockState& s = CS();
  {
    // The lock covers only the shared fields and is released before the system is asked.
    std::lock_guard lock(s.mutex);
    if (!s.system) return s.offset;
  }
  return SystemLocalOffset();
}

int64_t Clock::LocalNowTicks() { return UtcNowTicks() + LocalOffsetTicks(); }

void Clock::SetSource(Source utcTicks, int64_t localOffsetTicks) {
  ClockState& s = CS();
  std::lock_guard lock(s.mutex);
  s.system = false;
  // Must be cleared, because UtcNowTicks tests fixed before it looks at the source.
  s.fixed = false;
  s.source = std::move(utcTicks);
  s.offset = localOffsetTicks;
}

void Clock::SetFixed(int64_t utcTicks, int64_t localOffsetTicks) {
  ClockState& s = CS();
  std::lock_guard lock(s.mutex);
  s.system = false;
  s.fixed = true;
  s.fixedTicks = utcTicks;
  s.offset = localOffsetTicks;
}

void Clock::Advance(TimeSpan span) {
  ClockState& s = CS();
  std::lock_guard lock(s.mutex);
  // A clock driven by a source ignores this too.
  if (s.fixed) s.fixedTicks += span.ticks;
}

void Clock::UseSystemClock() {
  ClockState& s = CS();
  std::lock_guard lock(s.mutex);
  s.system = true;
  s.fixed = false;
  s.source = nullptr;
  s.offset = 0;
}

}  // namespace engine
