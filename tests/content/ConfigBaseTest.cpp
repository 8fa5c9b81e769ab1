/*
 * Writes JSON files into a temporary resource folder and checks the single configuration object
 * that the first call to instance() loads from there. The outcome of that first call, even a
 * failed one, is kept until the engine loop is reset, so a file has to be written before the call
 * to have an effect. The fields are public and the derived queries read them anew on each call,
 * which lets a test change a field and see debug(), the log or the server name follow. The last
 * test leaves the temporary folder aside and loads the shipped configuration.
 */
#include "src/content/ConfigBase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "src/foundation/XaDebug.h"
#include "tests/doubles/TempFolder.h"

namespace {

class ConfigBaseTest : public ::testing::Test {
 protected:
  // The reset drops a configuration kept from an earlier test; without it instance() would go on
  // returning the old object.
  void SetUp() override {
    engine::Loop::Reset();
    engine::Resources::SetRoot(assets_.Path());
  }
  // The resource root is moved back here because the temporary folder is a member and is deleted
  // only after TearDown has run.
  void TearDown() override {
    engine::Resources::SetRoot(engine::Resources::DefaultRoot());
    engine::Loop::Reset();
  }

  // `name` is the resource name without its extension and may hold a subfolder, which must exist
  // already since a stream creates no folders. The temporary stream closes at the end of the
  // statement, so the file is complete on return.
  void Write(const std::string& name, const std::string& json) {
    std::ofstream(assets_ / (name + ".json")) << json;
  }

  doubles::TempFolder assets_;
};

TEST_F(ConfigBaseTest, LoadsTheConfigResourceOnceAndKeepsIt) {
  Write("Config", R"({"isDebug": true, "isDebugOnDevice": false})");
  ConfigBase* config = ConfigBase::instance();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->Name(), "Config");
  EXPECT_TRUE(config->isDebug);
  EXPECT_FALSE(config->isDebugOnDevice);
  EXPECT_EQ(config->activeConfig, "");
  Write("Config", R"({"isDebug": false})");  // a later change on disk is not read again
  // Comparing the pointers shows that the kept object is returned and not a second one with the
  // same values.
  EXPECT_EQ(ConfigBase::instance(), config);
}

TEST_F(ConfigBaseTest, TheActiveConfigReplacesTheDefaultOne) {
  Write("Config", R"({"isDebug": false, "activeConfig": "Configs/Dev"})");
  std::filesystem::create_directories(assets_ / "Configs");
  Write("Configs/Dev", R"({"isDebug": true, "isDebugOnDevice": true})");
  ConfigBase* config = ConfigBase::instance();
  ASSERT_NE(config, nullptr);
  // The name is the last part of the resource path: "Configs/Dev" gives "Dev".
  EXPECT_EQ(config->Name(), "Dev");
  EXPECT_TRUE(config->isDebug);
  EXPECT_TRUE(ConfigBase::debug());
}

TEST_F(ConfigBaseTest, AMissingActiveConfigLeavesTheDefaultInUse) {
  Write("Config", R"({"isDebug": true, "activeConfig": "Nowhere"})");
  ConfigBase* config = ConfigBase::instance();
  ASSERT_NE(config, nullptr);
  // The default configuration stays in use as a whole, and its activeConfig still holds the name
  // that could not be loaded.
  EXPECT_EQ(config->Name(), "Config");
  EXPECT_EQ(config->activeConfig, "Nowhere");
}

TEST_F(ConfigBaseTest, DebugNeedsIsDebugAndTheEditorOrTheDeviceFlag) {
  struct Case {
    bool isDebug, isDebugOnDevice, editor, expected;
  };
  // The columns are isDebug, isDebugOnDevice, editor and the expected result, which is isDebug &&
  // (editor || isDebugOnDevice). So {true, false, true} is on, and {false, true, true} stays off
  // although both other conditions hold.
  const Case cases[] = {
      {false, false, false, false}, {true, false, false, false}, {false, true, false, false},
      {true, true, false, true},    {true, false, true, true},   {false, true, true, false},
  };
  Write("Config", "{}");
  ConfigBase* config = ConfigBase::instance();
  ASSERT_NE(config, nullptr);
  // One loaded object serves for every case, because debug() works out its answer on each call and
  // caches nothing.
  for (const Case& c : cases) {
    config->isDebug = c.isDebug;
    config->isDebugOnDevice = c.isDebugOnDevice;
    engine::Application::SetEditor(c.editor);
    EXPECT_EQ(ConfigBase::debug(), c.expected)
        << "isDebug " << c.isDebug << " onDevice " << c.isDebugOnDevice << " editor " << c.editor;
  }
}

TEST_F(ConfigBaseTest, NoUsableConfigMeansNoDebugAndIsTriedOnce) {
  engine::LogCapture log;
  EXPECT_EQ(ConfigBase::instance(), nullptr);
  EXPECT_FALSE(ConfigBase::debug());
  Write("Config", R"({"isDebug": true, "isDebugOnDevice": true})");
  EXPECT_EQ(ConfigBase::instance(), nullptr);  // not looked for again ...
  engine::Loop::Reset();
  // The root is set after the reset, in the same order as in SetUp, so that the file written above
  // is found.
  engine::Resources::SetRoot(assets_.Path());
  EXPECT_NE(ConfigBase::instance(), nullptr);  // ... until the world is reset
}

TEST_F(ConfigBaseTest, AConfigOfTheWrongShapeIsRejectedWithALoggedError) {
  Write("Config", R"({"isDebug": "yes"})");
  engine::LogCapture log;
  // A single field of the wrong type rejects the whole configuration; the field does not fall back
  // to its default.
  EXPECT_EQ(ConfigBase::instance(), nullptr);
  EXPECT_FALSE(ConfigBase::debug());
  // Two queries but one error: debug() does not try the failed load again.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(ConfigBaseTest, TheDebugLogFollowsTheConfigurationAtOnce) {
  // Both flags are needed because the test does not run as the editor.
  Write("Config", R"({"isDebug": true, "isDebugOnDevice": true})");
  engine::LogCapture log;
  XaDebug::DebugLog("shown");
  // Clearing the device flag makes debug() false outside the editor, so the next message is
  // dropped without any reload.
  ConfigBase::instance()->isDebugOnDevice = false;
  XaDebug::DebugLog("hidden");
  XaDebug::EndTime(XaDebug::StartTime("span"));
  const auto entries = log.Entries();
  // "shown" and the duration line make two: the timing is logged even while debug is off.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text, "shown");
  // Finding the text at position 0 is a prefix test; the measured time after it differs from run
  // to run.
  EXPECT_EQ(entries[1].text.rfind("Duration span = ", 0), 0u);
}

TEST_F(ConfigBaseTest, FieldsTheResourceDoesNotSetKeepTheirDefaults) {
  // An empty object is a valid configuration, so everything below comes from the defaults. They
  // also apply to any other resource that leaves a key out, which makes changing one a change for
  // those resources too.
  Write("Config", "{}");
  const ConfigBase* c = ConfigBase::instance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->initialCoins, 100);
  EXPECT_EQ(c->initialCash, 3);
  EXPECT_EQ(c->initialStars, 3);
  EXPECT_EQ(c->coinsCap, 100000000);
  EXPECT_EQ(c->tokensCap, 100000);
  EXPECT_EQ(c->freeCoins, 50);
  EXPECT_EQ(c->freeCoinsCurrencyType, CurrencyType::diamonds);
  EXPECT_EQ(c->cloudSyncType, ConfigBase::XaFileIOCloudSyncTypes::WhisperSync);
  EXPECT_EQ(c->cloudSyncTimeDelay, 30.0f);
  EXPECT_EQ(c->cloudSyncTimeDelayWhenRequestFails, 120.0f);
  EXPECT_EQ(c->maxSyncFrequency, 10);
  EXPECT_EQ(c->initialVolumeLevel, 50);
  EXPECT_EQ(c->initialPlayerVersion, 3);
  EXPECT_EQ(c->maxDisconnects, 2);
  EXPECT_EQ(c->eloCap, 9999);
  EXPECT_EQ(c->multiplayerSkillPointsScale, 1.0f);
  EXPECT_EQ(c->minAudioVal, -80);
  EXPECT_EQ(c->notificationLatestTime, 22);
  EXPECT_EQ(c->notificationEarliestTime, 9);
  EXPECT_EQ(c->facebookLoginPermissions, "public_profile, user_friends");
  EXPECT_EQ(c->facebookError, "100");
  EXPECT_EQ(c->XaofficialUserName, "Xarvel Games");
  EXPECT_EQ(c->socialProvider, ConfigBase::SocialProvider::GooglePlayServices);
  // The default is an empty JSON object and not a JSON null.
  EXPECT_TRUE(c->servicesApiConfig.is_object());
  // A resource that describes no mixer leaves this pointer null.
  EXPECT_EQ(c->masterMixer, nullptr);
}

TEST_F(ConfigBaseTest, EnumerationsReadByNameOrNumber) {
  // The values differ from the defaults checked above where those are known: the currency default
  // is diamonds and 0 reads as coins, so an ignored key would be noticed. Names must match the
  // enumerators, so renaming one breaks resources that use it.
  Write("Config", R"({"cloudSyncType": "XaSnapshotCloudSync", "freeCoinsCurrencyType": 0, "inAppProvider": "AmazonInApp"})");
  const ConfigBase* c = ConfigBase::instance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->cloudSyncType, ConfigBase::XaFileIOCloudSyncTypes::XaSnapshotCloudSync);
  EXPECT_EQ(c->freeCoinsCurrencyType, CurrencyType::coins);
  EXPECT_EQ(c->inAppProvider, ConfigBase::InAppProvider::AmazonInApp);
}

TEST_F(ConfigBaseTest, SupportPagesEscapeEveryValueAndOmitAnEmptyPlayerId) {
  Write("Config", R"({"suggestionUrl": "https://support.example/feedback", "bugReportUrl": "https://support.example/bug"})");
  const ConfigBase* c = ConfigBase::instance();
  ASSERT_NE(c, nullptr);
  // An empty player id drops the whole parameter and leaves no bare "player_id=" behind. In the
  // escaped values a space becomes %20, not a plus sign, and a slash becomes %2F while dots stay
  // as they are.
  EXPECT_EQ(c->GetSuggestionUrl("Ann", "Bocce", ""), "https://support.example/feedback?player_name=Ann&game=Bocce");
  EXPECT_EQ(c->GetBugReportUrl("Ann", "Bocce", "p-1"), "https://support.example/bug?player_name=Ann&game=Bocce&player_id=p-1");
  // A name cannot add parameters or change the page.
  EXPECT_EQ(c->GetSuggestionUrl("Ann & Bob?x=1#top", "Bocce 2", "id/../x"),
            "https://support.example/feedback?player_name=Ann%20%26%20Bob%3Fx%3D1%23top&game=Bocce%202&player_id=id%2F..%2Fx");
}

TEST_F(ConfigBaseTest, DerivedValuesFollowTheirFieldsAndTheRunningMode) {
  Write("Config", R"({"appName": "Bocce", "matchServerApp": "bocce", "fakePlayerId": true, "playerId": "p1",
                      "isLocalhostEditor_": true, "XaOfficialUserEnabled_": true, "isDebug": true,
                      "isDebugOnDevice": true, "amazonAppKey": "k", "rateProvider": "store://x",
                      "masterMixer": {"exposedParameters": {"MusicVolume": 0, "SfxVolume": 0}}})");
  ConfigBase* c = ConfigBase::instance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->printAppName(), "Bocce");
  // A non-empty override wins over appName for printing.
  c->appNameOverrideForPrint = "Bocce Deluxe";
  EXPECT_EQ(c->printAppName(), "Bocce Deluxe");
  EXPECT_EQ(c->platformRateProvider(), "store://x");
  EXPECT_TRUE(c->shouldShowAmazonAds());

  // The suffix "testing" is added to "bocce" because debug() is true here; the flag set next turns
  // the suffix off while debug stays on.
  EXPECT_EQ(c->GetMatchServerAppName(), "boccetesting");  // debug on the device
  c->returnSameMatchServerAppNameWhenDebug = true;
  EXPECT_EQ(c->GetMatchServerAppName(), "bocce");

  // Editor-only switches.
  EXPECT_FALSE(ConfigBase::isFakePlayerIdOn());
  EXPECT_FALSE(ConfigBase::isLocalhost());
  EXPECT_FALSE(ConfigBase::XaOfficialUserEnabled());
  // Only the running mode changes; the fields were true from the start, which shows that they have
  // no effect outside the editor.
  engine::Application::SetEditor(true);
  EXPECT_TRUE(ConfigBase::isFakePlayerIdOn());
  EXPECT_TRUE(ConfigBase::isLocalhost());
  EXPECT_TRUE(ConfigBase::XaOfficialUserEnabled());
  // The switch alone is not enough: a fake player id also needs a non-empty playerId.
  c->playerId.clear();
  EXPECT_FALSE(ConfigBase::isFakePlayerIdOn());

  // The first argument mutes the music and the second the effects. Muting sets -80, the same
  // number as the minAudioVal default, and unmuting sets 0. Both parameters are set on each call,
  // as the swapped second call shows.
  c->SetAudioMixerValues(true, false);
  EXPECT_EQ(c->masterMixer->GetFloat("MusicVolume"), -80.0f);
  EXPECT_EQ(c->masterMixer->GetFloat("SfxVolume"), 0.0f);
  c->SetAudioMixerValues(false, true);
  EXPECT_EQ(c->masterMixer->GetFloat("MusicVolume"), 0.0f);
  EXPECT_EQ(c->masterMixer->GetFloat("SfxVolume"), -80.0f);
}

TEST_F(ConfigBaseTest, CloudSyncRunsOnlyInTheMenuScene) {
  Write("Config", R"({"menuSceneName": "Menu"})");
  ConfigBase* c = ConfigBase::instance();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->IsSyncEnabledInCurrentScene());  // the active scene is "Main"
  engine::SceneManager::SetActiveScene(engine::SceneManager::CreateScene("Menu"));
  EXPECT_TRUE(c->IsSyncEnabledInCurrentScene());
  // An empty menu scene name lifts the restriction, so sync is allowed in "Match" as well.
  c->menuSceneName.clear();
  engine::SceneManager::SetActiveScene(engine::SceneManager::CreateScene("Match"));
  EXPECT_TRUE(c->IsSyncEnabledInCurrentScene());
}

// Does not use the fixture, so it resets the loop itself, before to drop a kept configuration and
// after so that this one does not reach the next test.
TEST(ShippedConfig, TheEmbeddedConfigurationLoads) {
  engine::Loop::Reset();
  engine::Resources::SetRoot(engine::Resources::DefaultRoot());
  engine::LogCapture log;
  const ConfigBase* c = ConfigBase::instance();
  ASSERT_NE(c, nullptr) << "assets/Config.json";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(c->appName, "Bocce");
  // debug() needs this field, so leaving it false keeps debug output off in the shipped game
  // whatever the device flag says.
  EXPECT_FALSE(c->isDebug);
  EXPECT_FALSE(c->suggestionUrl.empty());
  EXPECT_NE(c->masterMixer, nullptr);
  engine::Loop::Reset();
}

}  // namespace
