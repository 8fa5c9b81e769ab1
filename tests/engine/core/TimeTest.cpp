/*
 * Checks calendar and span arithmetic in ticks, the replaceable clock behind DateTime, and the
 * frame times kept by Time. Clock, Loop and Time hold static state, so the tests that change it
 * put it back before they end.
 */
#include "engine/core/DateTime.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

namespace {

using engine::DateTime;
using engine::TimeSpan;

TEST(DateTimeTest, TicksSinceYearOne) {
  EXPECT_EQ(DateTime(1970, 1, 1).ticks, DateTime::UnixEpochTicks);
  EXPECT_EQ(DateTime(1, 1, 1).ticks, 0);
  const DateTime d(2024, 2, 29, 13, 45, 30, 250);
  EXPECT_EQ(d.Year(), 2024);
  EXPECT_EQ(d.Month(), 2);
  EXPECT_EQ(d.Day(), 29);
  EXPECT_EQ(d.Hour(), 13);
  EXPECT_EQ(d.Minute(), 45);
  EXPECT_EQ(d.Second(), 30);
  EXPECT_EQ(d.Millisecond(), 250);
  EXPECT_EQ(d.DayOfYear(), 60);
  EXPECT_EQ(d.DayOfWeek(), 4);  // a Thursday
  // A millisecond is 10,000 ticks, so the last whole millisecond of year 9999 lies 9,999 ticks
  // before the maximum.
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).ticks, DateTime::MaxTicks - 9999);
  EXPECT_EQ(DateTime::FromUnixSeconds(86400).ToString(), "1970-01-02 00:00:00");
  EXPECT_EQ(DateTime(2000, 1, 1).ToUnixSeconds(), 946684800);
  EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
}

TEST(DateTimeTest, SpanComponents) {
  const TimeSpan s(1, 2, 3, 4);
  EXPECT_EQ(s.Days(), 1);
  EXPECT_EQ(s.Hours(), 2);
  EXPECT_EQ(s.Minutes(), 3);
  EXPECT_EQ(s.Seconds(), 4);
  EXPECT_DOUBLE_EQ(TimeSpan(0, 0, 90).TotalMinutes(), 1.5);
  EXPECT_EQ(TimeSpan::FromSeconds(1.0004).ticks, 10'000'000);  // whole milliseconds
  // Minus 61 seconds is minus one minute and minus one second: components truncate toward zero,
  // where rounding down would give -2.
  EXPECT_EQ((-TimeSpan(0, 0, 61)).Minutes(), -1);
}

TEST(ClockTest, FixedClockIsInjectable) {
  engine::Clock::SetFixed(DateTime(2020, 5, 1, 12, 0, 0).ticks, TimeSpan(2, 0, 0).ticks);
  EXPECT_EQ(DateTime::UtcNow().Hour(), 12);
  EXPECT_EQ(DateTime::UtcNow().kind, engine::DateTimeKind::Utc);
  // The second SetFixed argument is the local offset: 12:00 UTC plus two hours is 14:00.
  EXPECT_EQ(DateTime::Now().Hour(), 14);
  EXPECT_EQ(DateTime::Now().ToUniversalTime(), DateTime::UtcNow());
  engine::Clock::Advance(TimeSpan(0, 30, 0));
  EXPECT_EQ(DateTime::UtcNow().Minute(), 30);
  engine::Clock::UseSystemClock();
  EXPECT_GT(DateTime::UtcNow().Year(), 2020);
}

TEST(TimeTest, FramesAdvanceScaledUnscaledAndRealTime) {
  engine::Loop::Reset();
  engine::Time::SetTimeScale(0.5f);
  engine::Loop::Frame(0.25f);
  EXPECT_EQ(engine::Time::FrameCount(), 1);
  EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 0.125f);
  EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), 0.25f);
  engine::Time::AdvanceRealTime(3.0);  // a pause: real time only
  engine::Loop::Frame(0.25f);
  // Two frames of 0.25 at half scale give 0.25 scaled and 0.5 unscaled. The 3-second pause adds to
  // real time alone, giving 3.5.
  EXPECT_DOUBLE_EQ(engine::Time::TimeSinceStart(), 0.25);
  EXPECT_DOUBLE_EQ(engine::Time::UnscaledTimeSinceStart(), 0.5);
  EXPECT_DOUBLE_EQ(engine::Time::RealtimeSinceStartup(), 3.5);
  // A negative scale is clamped to zero, so scaled time can stop but not run backwards.
  engine::Time::SetTimeScale(-1);
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  engine::Loop::Reset();
  EXPECT_EQ(engine::Time::FrameCount(), 0);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

}  // namespace
