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
  EXPECT_EQ(first.screens, (Screens{"consent", "loader", "match", "dialog", "match", "win screen", "loader", "main tabs",
                                    "rooms", "avatar", "match", "win screen", "main tabs"}))
      << "the tutorial (with its message) first, then the room's practice, the avatar picked on the way";
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines.front().rfind("local service login: http://127.0.0.1:", 0), 0u) << lines.front();
  EXPECT_EQ(first.profiles.at(0).Name.rfind("Guest-", 0), 0u) << "logged in: " << first.profiles.at(0).Name;

  std::vector<std::string> secondLines;
  const shell::MatchReport second =
      shell::PlayPracticeMatch(StartOptions(data, 5), [&secondLines](const std::string& l) { secondLines.push_back(l); });
  ASSERT_TRUE(second.reachedWinScreen) << second.error;
  // Each screen line ends with the wallet: a practice match costs nothing,
  // and the second run starts with the wallet the first ended with.
  const std::vector<std::string> wallets = [&] {
    std::vector<std::string> w;
    for (const std::vector<std::string>* run : {&lines, &secondLines})
      for (const std::string& l : *run)
        if (l.rfind("screen: ", 0) == 0 && l.find(" (") != std::string::npos) w.push_back(l.substr(l.find(" (")));
    return w;
  }();
  ASSERT_EQ(wallets.size(), first.screens.size() + 6);
  for (const std::string& w : wallets) EXPECT_EQ(w, wallets.front());
  EXPECT_NE(wallets.front().find(" coins, "), std::string::npos) << wallets.front();
  // Back from the practice match: the tabs alone, active, no blur, no
  // loader, the room remembered, nothing of the match left.
  for (const shell::MatchReport* r : {&first, &second}) {
    EXPECT_EQ(r->historyAtEnd, (Screens{"MainTabsHolder"}));
    EXPECT_TRUE(r->tabsActiveAtEnd);
    EXPECT_TRUE(r->blurEmptyAtEnd);
    EXPECT_FALSE(r->loaderShownAtEnd);
    EXPECT_EQ(r->lastRoomPlayed, "town");
    EXPECT_TRUE(r->torndown);
    EXPECT_TRUE(r->tutorialShownSaved);
  }
  EXPECT_EQ(second.screens, (Screens{"loader", "main tabs", "rooms", "match", "win screen", "main tabs"}))
      << "the consent and the tutorial once, the avatar kept";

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
