// The app's start as a person meets it, with its local services: the
// consent on the first run only, the loader, the main tabs, the practice
// match and back; the match is the one the seed plays without the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameStartup.h"
#include "app/PracticeMatch.h"
#include "engine/core/Loop.h"
#include "engine/bundle/StreamingAssets.h"
#include "servers/storagehost/StorageHost.h"
#include "src/profile/XaPlayerSettings.h"
#include "tests/doubles/LoopbackHttpServer.h"
#include "tests/doubles/TempFolder.h"

namespace {

using Screens = std::vector<std::string>;

shell::Options StartOptions(const doubles::TempFolder& data, uint32_t seed) {
  shell::Options options;
  options.dataFolder = data.Path();
  options.seed = seed;
  options.localServices = true;
  options.startUp = true;
  return options;
}

// A throw as printed, without the thrower's name (a logged-in player is
// shown under the login's guest name).
std::vector<std::string> Throws(const shell::MatchReport& r) {
  std::vector<std::string> out;
  for (shell::ThrowReport t : r.throws) {
    t.thrower.clear();
    out.push_back(shell::Describe(t));
  }
  return out;
}

TEST(StartAsAPersonTest, FirstRunAsksForConsentTheSecondDoesNotAndTheMatchIsTheSeedsOwn) {
  doubles::TempFolder data;
  std::vector<std::string> lines;
  const shell::MatchReport first =
      shell::PlayPracticeMatch(StartOptions(data, 5), [&lines](const std::string& l) { lines.push_back(l); });
  ASSERT_TRUE(first.reachedWinScreen) << first.error;
  EXPECT_EQ(first.screens,
            (Screens{"consent", "loader", "main tabs", "match", "win screen", "main tabs"}));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines.front().rfind("local service login: http://127.0.0.1:", 0), 0u) << lines.front();
  EXPECT_EQ(first.profiles.at(0).Name.rfind("Guest-", 0), 0u) << "logged in: " << first.profiles.at(0).Name;

  const shell::MatchReport second = shell::PlayPracticeMatch(StartOptions(data, 5), nullptr);
  ASSERT_TRUE(second.reachedWinScreen) << second.error;
  EXPECT_EQ(second.screens, (Screens{"loader", "main tabs", "match", "win screen", "main tabs"}))
      << "the consent is asked once";

  // The same seed without the start (no services, no consent, no loader).
  doubles::TempFolder other;
  shell::Options bare;
  bare.dataFolder = other.Path();
  bare.seed = 5;
  const shell::MatchReport direct = shell::PlayPracticeMatch(bare, nullptr);
  ASSERT_TRUE(direct.reachedWinScreen) << direct.error;
  EXPECT_TRUE(direct.screens.empty());
  EXPECT_EQ(Throws(first), Throws(direct));
  EXPECT_EQ(Throws(second), Throws(direct));
  EXPECT_EQ(shell::DescribeResult(first), shell::DescribeResult(direct));
}

TEST(StartAsAPersonTest, WithoutALoginTheStartStaysOnRetryAndTheRunEndsWithTheReason) {
  doubles::TempFolder data;
  shell::Options options = StartOptions(data, 1);
  options.otherServices.login = "http://127.0.0.1:" + std::to_string(doubles::UnusedLoopbackPort()) + "/";
  const shell::MatchReport r = shell::PlayPracticeMatch(options, nullptr);
  EXPECT_FALSE(r.reachedWinScreen);
  EXPECT_NE(r.error.find("Retry"), std::string::npos) << r.error;
  EXPECT_TRUE(r.throws.empty()) << "no match without the main configuration";
  EXPECT_EQ(std::count(r.screens.begin(), r.screens.end(), "match"), 0);
  EXPECT_EQ(r.screens.front(), "consent");
  EXPECT_NE(std::find(r.screens.begin(), r.screens.end(), "loader (retry)"), r.screens.end());
}

// The tabs ask for the remote configuration once the tutorial was shown
// (before, the local copy serves).
void MarkTutorialShown(const doubles::TempFolder& data) {
  engine::Loop::Reset();
  std::string error;
  std::unique_ptr<shell::GameStartup> game = shell::GameStartup::Start(data.Path(), {}, error);
  ASSERT_NE(game, nullptr) << error;
  game->Settings()->Model()->shownTutorial = true;
  ASSERT_TRUE(game->Settings()->Save());
  game.reset();
  engine::Loop::Reset();
}

TEST(StartAsAPersonTest, AStorageHostThatGivesNoGoodManifestLeavesTheLoaderOnRetryAndNoMatchStarts) {
  struct Case {
    const char* what;
    bool serveManifest;
    bool corrupt;
  };
  for (const Case& c : {Case{"no manifest (404)", false, false}, Case{"a damaged manifest", true, true}}) {
    SCOPED_TRACE(c.what);
    servers::StorageHost host;
    ASSERT_TRUE(host.PutFolder(engine::StreamingAssets::Path() / "EmbeddedAssetBundles"));
    if (!c.serveManifest) host.Remove("AssetBundleManifest.bmani");
    host.Corrupt("AssetBundleManifest.bmani", c.corrupt);
    ASSERT_TRUE(host.Start());
    doubles::TempFolder data;
    MarkTutorialShown(data);
    shell::Options options = StartOptions(data, 1);
    options.otherServices.storage = host.FolderUrl();
    const shell::MatchReport r = shell::PlayPracticeMatch(options, nullptr);
    EXPECT_FALSE(r.reachedWinScreen);
    EXPECT_NE(r.error.find("Retry"), std::string::npos) << r.error;
    EXPECT_TRUE(r.throws.empty());
    EXPECT_GE(host.RequestCount("AssetBundleManifest.bmani"), 3u) << "each Retry asks again";
  }
}

}  // namespace
