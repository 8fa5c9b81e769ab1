// The app's start as a person meets it, with its local services: the
// consent on the first run only, the loader, the main tabs, the practice
// match and back; the match is the one the seed plays without the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/GameStartup.h"
#include "app/PracticeMatch.h"
#include "engine/core/Camera.h"
#include "engine/core/Loop.h"
#include "engine/bundle/StreamingAssets.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "servers/backend/BackendServer.h"
#include "servers/storagehost/StorageHost.h"
#include "src/backend/XaServerConstants.h"
#include "engine/io/Files.h"
#include "src/profile/ProtoIO.h"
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

// The wallet's coins on a screen line ("screen: x (124 coins, ...)"), or -1.
long long CoinsOn(const std::string& line) {
  const size_t open = line.find(" (");
  if (line.rfind("screen: ", 0) != 0 || open == std::string::npos) return -1;
  return std::atoll(line.c_str() + open + 2);
}

// The coins the box's loot gave ("37 coins" among the loot), 0 without.
long long LootCoins(const shell::BoxRound& box) {
  long long coins = 0;
  for (const std::string& l : box.loot)
    if (l.size() > 6 && l.compare(l.size() - 6, 6, " coins") == 0) coins += std::atoll(l.c_str());
  return coins;
}

// The screens from the first "box dialog" on, without the loader's
// reload on regaining the focus (it may come and go between two frames).
Screens BoxScreens(const Screens& all) {
  Screens out;
  auto at = std::find(all.begin(), all.end(), "box dialog");
  for (; at != all.end(); ++at)
    if (*at != "loader" && (out.empty() || out.back() != *at)) out.push_back(*at);
  return out;
}

// The screens a person goes through, without the loader of the tabs'
// reload after a match: that reload waits on the login service's real
// answer, which may come between two frames and never show the loader.
Screens MenuScreens(const Screens& all) {
  Screens out;
  for (const std::string& s : all)
    if (!(s == "loader" && !out.empty() && out.back() == "win screen")) out.push_back(s);
  return out;
}

TEST(StartAsAPersonTest, FirstRunAsksForConsentTheSecondDoesNotAndTheMatchIsTheSeedsOwn) {
  doubles::TempFolder data;
  std::vector<std::string> lines;
  const shell::MatchReport first =
      shell::PlayPracticeMatch(StartOptions(data, 5), [&lines](const std::string& l) { lines.push_back(l); });
  ASSERT_TRUE(first.reachedWinScreen) << first.error;
  // Every button the flow pressed, from the consent through the tutorial,
  // the tabs, the rooms screen, the avatar picker, the match and the box's
  // screens, lay wholly on the screen.
  std::set<std::string> tapped;
  for (const FingerTap& tap : first.taps) {
    tapped.insert(tap.name);
    const engine::Rect r = tap.screenRect;
    EXPECT_TRUE(r.XMin() >= 0 && r.YMin() >= 0 && r.XMax() <= engine::Screen::Width() &&
                r.YMax() <= engine::Screen::Height())
        << tap.name << " at " << r.x << ", " << r.y << " size " << r.width << " x " << r.height;
  }
  std::string names;
  for (const std::string& n : tapped) names += " '" + n + "'";
  for (const char* pressed : {"OK", "Play", "Practice", "Back", "BallButton(Clone)", "OpenBox", "TapToContinue"})
    EXPECT_TRUE(tapped.count(pressed)) << pressed << " was not tapped; tapped:" << names;
  const Screens firstMenu{"consent", "loader", "match", "dialog",     "match",    "win screen",
                          "main tabs", "rooms", "avatar", "match", "win screen", "main tabs"};
  const Screens firstScreens = MenuScreens(first.screens);
  ASSERT_GE(firstScreens.size(), firstMenu.size());
  EXPECT_EQ(Screens(firstScreens.begin(), firstScreens.begin() + static_cast<long>(firstMenu.size())), firstMenu)
      << "the tutorial (with its message) first, then the room's practice, the avatar picked on the way";
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines.front().rfind("local service login: http://127.0.0.1:", 0), 0u) << lines.front();
  EXPECT_EQ(first.profiles.at(0).Name.rfind("Guest-", 0), 0u) << "logged in: " << first.profiles.at(0).Name;

  std::vector<std::string> secondLines;
  const shell::MatchReport second =
      shell::PlayPracticeMatch(StartOptions(data, 5), [&secondLines](const std::string& l) { secondLines.push_back(l); });
  ASSERT_TRUE(second.reachedWinScreen) << second.error;
  const Screens secondMenu{"loader", "main tabs", "rooms", "match", "win screen", "main tabs"};
  const Screens secondScreens = MenuScreens(second.screens);
  ASSERT_GE(secondScreens.size(), secondMenu.size());
  EXPECT_EQ(Screens(secondScreens.begin(), secondScreens.begin() + static_cast<long>(secondMenu.size())), secondMenu)
      << "the consent and the tutorial once, the avatar kept";

  // Back on the tabs, each run opens a box from the home page: placed in
  // the first slot (the first run's box was opened), started, waited out on
  // the local backend's clock, opened, its show tapped through.
  for (const shell::MatchReport* r : {&first, &second}) {
    SCOPED_TRACE(r == &first ? "first run" : "second run");
    const shell::BoxRound& box = r->box;
    EXPECT_TRUE(box.error.empty()) << box.error;
    EXPECT_TRUE(box.placed && box.started && box.waited && box.ready && box.opened && box.backOnTabs);
    EXPECT_EQ(box.slot, 0);
    EXPECT_EQ(box.box, "Wooden Box") << "the drop sequence starts with two wooden boxes";
    EXPECT_FALSE(box.loot.empty());
    EXPECT_EQ(BoxScreens(r->screens), (Screens{"box dialog", "main tabs", "box opening", "main tabs", "ball details",
                                               "main tabs"}));
    // Then a ball's details from the collection, and its upgrade paid from
    // the wallet the box filled.
    const shell::BallDetailsRound& details = r->ballDetails;
    EXPECT_TRUE(details.error.empty()) << details.error;
    EXPECT_TRUE(details.opened && details.backOnTabs);
  }

  // Each screen line ends with the wallet: a practice match costs nothing;
  // the box's coins show from its opening on, and the second run starts
  // with the wallet the first ended with; an upgrade of a ball pays.
  long long coins = -1;
  for (const std::vector<std::string>* run : {&lines, &secondLines}) {
    const shell::BoxRound& box = run == &lines ? first.box : second.box;
    bool opened = false;
    bool upgraded = false;  // the upgrade's price has just left the wallet
    for (const std::string& l : *run) {
      if (l.rfind("balls: '", 0) == 0 && l.find("' upgraded to level ") != std::string::npos) upgraded = true;
      const long long c = CoinsOn(l);
      if (c < 0) continue;
      if (coins < 0) coins = c;
      if (upgraded) {
        upgraded = false;
        EXPECT_LT(c, coins) << l;
        coins = c;
      }
      if (!opened && l.rfind("screen: box opening ", 0) == 0) {
        opened = true;
        EXPECT_EQ(c, coins + LootCoins(box)) << l;
        coins = c;
      }
      EXPECT_EQ(c, coins) << l;
    }
    EXPECT_TRUE(opened);
  }
  EXPECT_GT(LootCoins(first.box) + LootCoins(second.box), 0) << "the boxes gave coins";
  EXPECT_TRUE(first.ballDetails.upgraded || second.ballDetails.upgraded) << "the boxes' coins pay an upgrade";

  // Back from the practice match and the box: the tabs alone, active, no
  // blur, no loader, the room remembered, nothing of the match left.
  for (const shell::MatchReport* r : {&first, &second}) {
    EXPECT_EQ(r->historyAtEnd, (Screens{"MainTabsHolder"}));
    EXPECT_TRUE(r->tabsActiveAtEnd);
    EXPECT_TRUE(r->blurEmptyAtEnd);
    EXPECT_FALSE(r->loaderShownAtEnd);
    EXPECT_EQ(r->lastRoomPlayed, "town");
    EXPECT_TRUE(r->torndown);
    EXPECT_TRUE(r->tutorialShownSaved);
  }

  // The same seed without the start (no services, no consent, no loader).
  doubles::TempFolder other;
  shell::Options bare;
  bare.dataFolder = other.Path();
  bare.seed = 5;
  const shell::MatchReport direct = shell::PlayPracticeMatch(bare, nullptr);
  ASSERT_TRUE(direct.reachedWinScreen) << direct.error;
  EXPECT_TRUE(direct.screens.empty());
  EXPECT_FALSE(direct.box.placed) << "no box round without the start";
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

// The cloud save's exchanges with a backend that answers each one seconds
// later: the request's time-out counts frame time, so the shell's frames
// last their time on the clock while it is out, and the exchange is
// answered, not timed out, in the tabs, the match and the box round.
TEST(StartAsAPersonTest, ABackendThatAnswersSlowlyIsWaitedForAndTheSaveReachesIt) {
  doubles::TempFolder data, serverData;
  engine::Resources::SetRoot(engine::Resources::DefaultRoot());
  const XaServerConstants* constants = XaServerConstants::instance();
  ASSERT_NE(constants, nullptr);
  servers::backend::BackendServerOptions bo;
  bo.dataFolder = serverData.Path();
  bo.publicKey = constants->publicKey;
  bo.privateKey = constants->privateKey;
  bo.appName = constants->appName;
  bo.keepAliveSeconds = 0;
  std::unique_ptr<servers::backend::BackendServer> backend = servers::backend::StartBackendServer(bo);
  ASSERT_NE(backend, nullptr);
  // Well past the 15 s of frames a request waits, were frames not paced
  // (about a thousand frames of the shell pass in a second or so), and
  // well within them when they are.
  backend->SetFaultDelay(std::chrono::milliseconds(3000));
  for (const char* path : {"cs/get", "cs/update"}) backend->SetFault(servers::backend::Fault::Delay, path);

  shell::Options options = StartOptions(data, 3);
  options.otherServices.backend = backend->BaseUrl();
  options.cloudSync = 3;
  engine::LogCapture log;
  const shell::MatchReport r = shell::PlayPracticeMatch(options, nullptr);
  ASSERT_TRUE(r.reachedWinScreen) << r.error;
  EXPECT_GE(backend->CountOf("/cs/get"), 1u) << "the sync read the cloud save during the run";
  EXPECT_FALSE(log.Contains("TIMEOUT1")) << "a backend request timed out on the frames";
  EXPECT_FALSE(log.Contains("Request Failed"));
  // The read's answer was taken: the sync's state agrees with the server.
  const engine::IoResult<engine::Bytes> state = engine::Files::ReadBytes(data / "snapshotSync.bytes");
  ASSERT_TRUE(state);
  std::optional<ProtoModels::SnapshotSyncInfo> info;
  ASSERT_TRUE(ProtoIO::LoadFromByteStream<ProtoModels::SnapshotSyncInfo>(engine::ByteView(state.value), info) && info);
  EXPECT_TRUE(info->serverAcceptedGuid.has_value()) << "no exchange was answered";
}

}  // namespace
