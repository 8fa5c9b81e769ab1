#pragma once
// Calendar time as signed 64-bit counts of 100-ns ticks since
// 0001-01-01 00:00:00 (proleptic Gregorian), and the injectable clock that
// gives UTC and local "now".
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct TimeSpan {
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
  static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
  static constexpr int64_t TicksPerDay = TicksPerHour * 24;

  int64_t ticks = 0;

  constexpr TimeSpan() = default;
  explicit constexpr TimeSpan(int64_t t) : ticks(t) {}
  constexpr TimeSpan(int hours, int minutes, int seconds)
      : ticks(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}
  constexpr TimeSpan(int days, int hours, int minutes, int seconds)
      : ticks(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}
  // Rounded to the nearest millisecond, as spans built from seconds are.
  static TimeSpan FromSeconds(double s);
  static TimeSpan FromMilliseconds(double ms);
  static TimeSpan FromMinutes(double m);
  static TimeSpan FromHours(double h);
  static TimeSpan FromDays(double d);

  // Components truncate toward zero and carry the span's sign.
  int Days() const { return static_cast<int>(ticks / TicksPerDay); }
  int Hours() const { return static_cast<int>(ticks / TicksPerHour % 24); }
  int Minutes() const { return static_cast<int>(ticks / TicksPerMinute % 60); }
  int Seconds() const { return static_cast<int>(ticks / TicksPerSecond % 60); }
  int Milliseconds() const { return static_cast<int>(ticks / TicksPerMillisecond % 1000); }
  double TotalDays() const { return static_cast<double>(ticks) / TicksPerDay; }
  double TotalHours() const { return static_cast<double>(ticks) / TicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(ticks) / TicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(ticks) / TicksPerMillisecond; }

  friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks + b.ticks); }
  friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks - b.ticks); }
  friend constexpr TimeSpan operator-(TimeSpan a) { return TimeSpan(-a.ticks); }
  friend constexpr auto operator<=>(TimeSpan a, TimeSpan b) = default;
};

enum class DateTimeKind { Unspecified, Utc, Local };

struct DateTime {
  // Ticks of 1970-01-01 00:00:00.
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  int64_t ticks = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;

  constexpr DateTime() = default;
  explicit constexpr DateTime(int64_t t, DateTimeKind k = DateTimeKind::Unspecified) : ticks(t), kind(k) {}
  // Throws std::out_of_range for a date or time outside the calendar.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
           DateTimeKind k = DateTimeKind::Unspecified);

  static DateTime UtcNow();
  static DateTime Now();
  static DateTime FromUnixSeconds(int64_t seconds, DateTimeKind k = DateTimeKind::Unspecified) {
    return DateTime(UnixEpochTicks + seconds * TimeSpan::TicksPerSecond, k);
  }
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks / TimeSpan::TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks / TimeSpan::TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks / TimeSpan::TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(ticks / TimeSpan::TicksPerMillisecond % 1000); }
  // 0 = Sunday .. 6 = Saturday.
  int DayOfWeek() const { return static_cast<int>((ticks / TimeSpan::TicksPerDay + 1) % 7); }
  int DayOfYear() const;
  DateTime Date() const { return DateTime(ticks - ticks % TimeSpan::TicksPerDay, kind); }
  TimeSpan TimeOfDay() const { return TimeSpan(ticks % TimeSpan::TicksPerDay); }
  // Seconds since 1970-01-01 (the kind is not consulted).
  int64_t ToUnixSeconds() const;

  // Conversions using the clock's local offset; a value already of the
  // target kind is returned unchanged.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  DateTime Add(TimeSpan s) const { return DateTime(ticks + s.ticks, kind); }
  DateTime AddSeconds(double s) const { return Add(TimeSpan::FromSeconds(s)); }
  DateTime AddMinutes(double m) const { return Add(TimeSpan::FromMinutes(m)); }
  DateTime AddHours(double h) const { return Add(TimeSpan::FromHours(h)); }
  DateTime AddDays(double d) const { return Add(TimeSpan::FromDays(d)); }

  // "yyyy-MM-dd HH:mm:ss".
  std::string ToString() const;

  friend constexpr TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.ticks - b.ticks); }
  friend constexpr DateTime operator+(DateTime a, TimeSpan b) { return DateTime(a.ticks + b.ticks, a.kind); }
  friend constexpr DateTime operator-(DateTime a, TimeSpan b) { return DateTime(a.ticks - b.ticks, a.kind); }
  // Comparisons look at the ticks only.
  friend constexpr bool operator==(DateTime a, DateTime b) { return a.ticks == b.ticks; }
  friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.ticks <=> b.ticks; }
};

// Where "now" comes from. By default the system clock and the system's local
// offset; tests set a fixed time and move it by hand.
class Clock {
 public:
  using Source = std::function<int64_t()>;  // UTC ticks

  static int64_t UtcNowTicks();
  static int64_t LocalNowTicks();
  // Local minus UTC, in ticks, at the current moment.
  static int64_t LocalOffsetTicks();

  static void SetSource(Source utcTicks, int64_t localOffsetTicks);
  // A frozen clock at the given UTC ticks with the given local offset.
  static void SetFixed(int64_t utcTicks, int64_t localOffsetTicks = 0);
  // Moves a fixed clock on; ignored for the system clock.
  static void Advance(TimeSpan span);
  static void UseSystemClock();
};

}  // namespace engine
