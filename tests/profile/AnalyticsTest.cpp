/*
 * Checks how the analytics record is loaded and saved, how its events reach listeners, and how the
 * stream settings are read from their resource. Each test prepares its files first and calls
 * instance() afterwards, since the record and the settings are filled from what is there at that
 * moment. Starting a new process is imitated by resetting the loop and closing the preferences.
 */
#include "src/profile/Analytics.h"

#include <gtest/gtest.h>

#include "src/foundation/XaNotificationCenter.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/XaPlayerSettings.h"
#include "tests/profile/ProfileTestSupport.h"

namespace {

using profile_test::ProfileTest;

class AnalyticsTest : public ProfileTest {};

TEST_F(AnalyticsTest, WithoutAFileTheRecordTakesTheSaveVersion) {
  WriteConfig(R"({"initialPlayerVersion": 11})");
  Analytics* analytics = Analytics::instance();
  ASSERT_NE(analytics, nullptr);
  EXPECT_EQ(analytics->model.version, 11);
  EXPECT_EQ(analytics->model.sessionNum, 0);
}

TEST_F(AnalyticsTest, CountersAreSavedButTheStoredFormKeepsNoneOfThem) {
  Analytics* analytics = Analytics::instance();
  analytics->IncSessionNum();
  analytics->IncSessionNum();
  EXPECT_EQ(analytics->model.sessionNum, 2);
  EXPECT_TRUE(XaFileIO::instance()->FileExists("ans.bytes"));
  // The file exists but has zero bytes although sessionNum is 2 in memory, so a later load finds
  // no counters in it.
  EXPECT_EQ(DataFolderBytes("ans.bytes"), engine::Bytes{});

  analytics->SetExited();
  EXPECT_EQ(analytics->model.lastTimeWhenExited, profile_test::kNowUtc);
  // The clock moves 90 seconds past the exit stamp, which is exactly what secondsTillExited() must
  // report.
  engine::Clock::Advance(engine::TimeSpan(0, 0, 90));
  EXPECT_FLOAT_EQ(analytics->secondsTillExited(), 90.0f);

  // The next process reads the file back: it loads, with every member at
  // its default (the version is not taken from the save then).
  engine::Loop::Reset();
  engine::Preferences::Close();
  WriteConfig(R"({"initialPlayerVersion": 11})");
  // The resource root is set again after the loop reset, so the new instance can find the
  // configuration just written.
  engine::Resources::SetRoot(assets_.Path());
  Analytics* again = Analytics::instance();
  EXPECT_EQ(again->model.sessionNum, 0);
  EXPECT_EQ(again->model.version, 0);
}

TEST_F(AnalyticsTest, EventsReachTheListenersOfTheirExactType) {
  int received = 0;
  Analytics::RateDialog seen;
  XaNotificationCenter* bus = XaNotificationCenter::instance();
  bus->defaultEventDispatcher->AssignListener<Analytics::RateDialog>(
      [&](const XaNotificationCenter::EventObject& e) {
        ++received;
        if (const auto* dialog = e.Get<Analytics::RateDialog>()) seen = *dialog;
      });
  int baseReceived = 0;
  bus->defaultEventDispatcher->AssignListener<Analytics::EventBase>(
      [&](const XaNotificationCenter::EventObject&) { ++baseReceived; });

  Analytics::RateDialog dialog;
  dialog.stage = 2;
  dialog.timesShown = 3;
  dialog.isLike = true;
  // Sending through a base reference shows that the listener is picked by the dynamic type: the
  // RateDialog listener is called once and the EventBase listener not at all.
  const Analytics::EventBase& asBase = dialog;
  asBase.Send();
  EXPECT_EQ(received, 1);
  EXPECT_EQ(baseReceived, 0);
  EXPECT_EQ(seen.stage, 2);
  EXPECT_EQ(seen.timesShown, 3);
  EXPECT_TRUE(seen.isLike);
  EXPECT_FALSE(seen.isGoingToRate);
}

TEST_F(AnalyticsTest, TheStreamSettingsLoadFromTheirResource) {
  std::ofstream(assets_ / "AWSFirehoseAnalyticsConfig.json")
      << R"({"kinesisFirehoseStreamName": "bocce-events", "sendEventsInEditor": true})";
  AWSFirehoseAnalyticsConfig* config = AWSFirehoseAnalyticsConfig::instance();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->kinesisFirehoseStreamName, "bocce-events");
  EXPECT_TRUE(config->sendEventsInEditor);
}

}  // namespace
