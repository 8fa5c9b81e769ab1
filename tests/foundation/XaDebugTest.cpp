/*
 * Checks that debug output depends on a switch which is read through a callback. The fixture
 * installs ReadSwitch as the provider, so a test flips the file-wide switchOn and then looks at
 * what a LogCapture recorded. SetUp keeps the provider it replaced and TearDown puts it back,
 * along with the system clock, so that neither this callback nor a fixed time leaks into later
 * tests.
 */
#include "src/foundation/XaDebug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"

using engine::LogLevel;

namespace {

bool switchOn = false;
bool ReadSwitch() { return switchOn; }

class XaDebugTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = XaDebug::SetDebugSwitch(&ReadSwitch); }
  void TearDown() override {
    XaDebug::SetDebugSwitch(previous_);
    engine::Clock::UseSystemClock();
  }

  // Every gated operation once.
  static void WriteAllGated() {
    XaDebug::DebugLog("text line");
    XaDebug::Log("log line");
    XaDebug::DebugLog(42);
    XaDebug::DebugLog(0.5f);
    XaDebug::DebugLog(engine::Vector3(1, -2.5f, 3));
    XaDebug::DebugLogError("error line");
    XaDebug::DebugBreak();  // no debugger attached: returns
  }

  XaDebug::DebugSwitch previous_ = nullptr;
};

TEST_F(XaDebugTest, GatedLinesAppearOnlyWhileTheSwitchIsOn) {
  engine::LogCapture log;
  switchOn = false;
  WriteAllGated();
  EXPECT_TRUE(log.Entries().empty());

  switchOn = true;
  WriteAllGated();
  const std::vector<engine::LogEntry> entries = log.Entries();
  // WriteAllGated makes seven calls but six lines are expected, because DebugBreak writes nothing.
  // The size is asserted first so that the indexing below stays in range.
  ASSERT_EQ(entries.size(), 6u);
  const std::vector<std::string> texts = {"text line", "log line", "42", "0.5", "(1, -2.5, 3)", "error line"};
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(entries[i].text, texts[i]);
    EXPECT_EQ(entries[i].level, i == 5 ? LogLevel::Error : LogLevel::Info) << i;
  }
}

TEST_F(XaDebugTest, TheSwitchIsReadAnewOnEveryCall) {
  engine::LogCapture log;
  switchOn = true;
  XaDebug::DebugLog("first");
  switchOn = false;
  XaDebug::DebugLog("second");
  switchOn = true;
  XaDebug::DebugLog("third");
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text, "first");
  EXPECT_EQ(entries[1].text, "third");
}

TEST_F(XaDebugTest, WithoutAProviderTheSwitchIsOff) {
  // TearDown still restores the earlier provider, so a test may replace the fixture's callback.
  XaDebug::SetDebugSwitch(nullptr);
  engine::LogCapture log;
  EXPECT_FALSE(XaDebug::IsDebugOn());
  XaDebug::DebugLog("hidden");
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(XaDebugTest, EndTimeWritesInHundredMicrosecondUnitsEvenWithTheSwitchOff) {
  switchOn = false;
  engine::Clock::SetFixed(638'000'000'000'000'000);
  const XaDebug::TimeDebug span = XaDebug::StartTime("load");
  EXPECT_EQ(span.ticks, 638'000'000'000'000'000);
  EXPECT_EQ(span.name, "load");
  // The span is 12,345,999 ticks of 100 ns. Divided by 1,000 that is 12,345 units, and the
  // remaining 999 ticks are cut, not rounded up.
  engine::Clock::Advance(engine::TimeSpan(12'345'999));  // 1.2345999 s
  engine::LogCapture log;
  XaDebug::EndTime(span);
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, LogLevel::Info);
  EXPECT_EQ(entries[0].text, "Duration load = 12345");
}

}  // namespace
