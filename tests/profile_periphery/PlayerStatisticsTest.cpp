/*
 * Checks the statistics kept for a player: sessions, experience, ratings, rewards, purchases and
 * the profile view. The statistics belong to the settings singleton and work on its model, so
 * tests prepare a state by writing model fields, call a method, and read the model back. The
 * fixture's save counter shows which calls save, and captured log lines show what else they did.
 * Some calls that look like plain reads change the model, such as reading the rating or the rank,
 * so the order of steps in a test matters.
 */
#include "src/profile_periphery/PlayerStatistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/profile_periphery/PeripheryTestSupport.h"

namespace {

using engine::TimeSpan;

class StatisticsTest : public periphery_test::PeripheryTest {
 protected:
  PlayerStatistics& Stats() { return PlayerStatistics::Of(Settings()); }
};

TEST_F(StatisticsTest, ASessionEndedLessThanFiveMinutesAgoIsResumed) {
  struct Case {
    bool ended;
    double minutesAway;
    bool resumed;
  };
  for (const Case c : {Case{true, 4, true}, Case{true, 4.99, true}, Case{true, 5, false}, Case{true, 30, false},
                       Case{false, 1, false}}) {
    Model().usageDataList.clear();
    Stats().StartSession();
    // Ten minutes of play put the start outside the five-minute limit, so a resume can only be
    // measured from the session's end. The limit itself is excluded: 4.99 minutes resumes, 5 does
    // not. A session that never ended is not resumed even after one minute.
    Advance(600);
    if (c.ended) Stats().EndSession();
    Advance(c.minutesAway * 60);
    const int savesBefore = saves;
    Stats().StartSession();
    EXPECT_EQ(saves, savesBefore + 1);
    const auto& list = Model().usageDataList;
    if (c.resumed) {
      ASSERT_EQ(list.size(), 1u) << c.minutesAway;
      EXPECT_EQ(list[0].countTimesCameBack, 1);
      EXPECT_EQ(list[0].timeCameBack, LocalNow());
    } else {
      ASSERT_EQ(list.size(), 2u) << c.minutesAway << (c.ended ? " ended" : " never ended");
      EXPECT_EQ(list[1].timeSessionStart, LocalNow());
      EXPECT_EQ(list[0].countTimesCameBack, 0);
    }
  }
}

TEST_F(StatisticsTest, SessionCountersGoToTheLastSessionAndNeedOne) {
  // Without a session the three calls change nothing and save nothing. With one, the start, two
  // coin calls and one level call make four saves, and the coins add up: 3 + 1 = 4.
  const int savesBefore = saves;
  Stats().EndSession();
  Stats().IncreaseSessionCoins(3);
  Stats().IncreaseSessionLevelsPassed(2);
  EXPECT_EQ(saves, savesBefore);
  EXPECT_EQ(Stats().coinsConsumedInLastSession(), 0);

  Stats().StartSession();
  Stats().IncreaseSessionCoins(3);
  Stats().IncreaseSessionCoins(1);
  Stats().IncreaseSessionLevelsPassed(2);
  EXPECT_EQ(Stats().coinsConsumedInLastSession(), 4);
  EXPECT_EQ(Stats().levelsPassedInLastSession(), 2);
  EXPECT_EQ(saves, savesBefore + 4);
}

TEST_F(StatisticsTest, TheCommonStartHourIsThatOfTheMiddleDaysFirstStart) {
  // No sessions: the hour now (local, one hour ahead of 12:00 UTC).
  EXPECT_EQ(Stats().commonHourWhenPlayerStartsPlaying(), 13);

  auto add = [this](int day, int hour) {
    Model().usageDataList.emplace_back().timeSessionStart = engine::DateTime(2024, 3, day, hour, 15).ticks;
  };
  // The middle is taken by position among the days, not by sorting the hours. The days give 20, 9
  // and 14; the second is the middle, so the answer is 9, whereas the median hour would be 14.
  add(1, 20);
  add(2, 9);
  add(2, 6);  // a later record of the same day is skipped, though earlier in the day
  add(3, 14);
  EXPECT_EQ(Stats().commonHourWhenPlayerStartsPlaying(), 9);
  add(4, 22);  // four days: the lower middle
  EXPECT_EQ(Stats().commonHourWhenPlayerStartsPlaying(), 9);
}

TEST_F(StatisticsTest, OnlyTheLastHundredSessionsCount) {
  // Each session gets a day of its own, since several on one day would count as one.
  for (int i = 0; i < 100; ++i)
    Model().usageDataList.emplace_back().timeSessionStart = engine::DateTime(2024, 1, 1).AddDays(i).AddHours(18).ticks;
  EXPECT_EQ(Stats().commonHourWhenPlayerStartsPlaying(), 18);
  // Three early ones in front no longer count once 100 follow them.
  Model().usageDataList.insert(Model().usageDataList.begin(), ProtoModels::PlayerModel::UsageData{});
  for (auto& u : Model().usageDataList)
    if (u.timeSessionStart == 0) u.timeSessionStart = engine::DateTime(2023, 1, 1, 3, 0).ticks;
  EXPECT_EQ(Stats().commonHourWhenPlayerStartsPlaying(), 18);
}

TEST(Experience, OnlineResultsEarnExperienceByTheTable) {
  struct Case {
    int wins, losses;
    int64_t expected;
  };
  // The amount per game rises in steps. For losses the first 15 give 1 each, the next 10 give 2,
  // the next 25 give 3, the next 100 give 4 and later ones 5, so 20 losses make 15 + 5 * 2 = 25.
  // Five wins give 10 each and the sixth 15, hence 65. Negative counts give nothing.
  for (const Case c : {Case{0, 0, 0}, Case{5, 0, 50}, Case{6, 0, 65}, Case{0, 20, 25}, Case{150, 0, 4025},
                       Case{151, 0, 4060}, Case{0, 151, 1 * 15 + 2 * 10 + 3 * 25 + 4 * 100 + 5}, Case{-3, -1, 0}})
    EXPECT_EQ(PlayerStatistics::GetExperienceToGive(c.wins, c.losses), c.expected) << c.wins << " / " << c.losses;
}

TEST_F(StatisticsTest, AReloadGrantsExperienceOnlyToSavesWithResultsButNoExperience) {
  struct Case {
    int wins, losses;
    int64_t experience;
    double level;
    int64_t expected;
  };
  // Five wins and 20 losses give 50 + 25 = 75. Existing experience of 12, or a level of 1.5, is
  // enough to rule out the grant, so those saves stay as they are.
  for (const Case c : {Case{5, 20, 0, 0, 75}, Case{5, 0, 12, 0, 12}, Case{5, 0, 0, 1.5, 0}, Case{0, 0, 0, 0, 0}}) {
    Model().multiplayerWins = c.wins;
    Model().multiplayerLoses = c.losses;
    Model().rankExperienceLong = c.experience;
    Model().rankLevelDouble = c.level;
    ASSERT_TRUE(Settings().Save());
    Settings().ReloadModel();
    EXPECT_EQ(Model().rankExperienceLong, c.expected) << c.wins << "/" << c.losses;
  }
}

TEST_F(StatisticsTest, GrantedExperienceIsLoggedTwiceAndSavedOnlyWhenAsked) {
  Model().multiplayerWins = 6;
  // The experience is zeroed after the statistics are fetched, so nothing granted while they are
  // set up is left and the check below has something to give.
  Stats();
  Model().rankExperienceLong = 0;
  engine::LogCapture log;
  const int savesBefore = saves;
  Stats().CheckShouldGiveExperience(true);
  EXPECT_EQ(Model().rankExperienceLong, 65);
  EXPECT_EQ(saves, savesBefore + 1);
  int lines = 0;
  for (const auto& e : log.Entries()) lines += e.text == "GIVING EXPERINENCE 65";
  EXPECT_EQ(lines, 2);

  Stats().AddExperience(10);
  // The grant went only to the long field, so adding 10 makes 65 + 10 there but 10 in
  // rankExperience.
  EXPECT_EQ(Model().rankExperienceLong, 75);
  EXPECT_EQ(Model().rankExperience, 10);
  Stats().SetExperienceToZero();
  EXPECT_EQ(Model().rankExperienceLong, 0);
  EXPECT_EQ(Model().rankExperience, 0);
  // The next reading grants the online experience again.
  EXPECT_EQ(Stats().GetRankInt(), 0);
  EXPECT_EQ(Model().rankExperienceLong, 65);
}

TEST_F(StatisticsTest, RatingsHaveAFloorAndLobbiesShowATenthToNewcomers) {
  Model().eloRating = 0;
  // A stored 0 reads as 1200. A rating above 0 but below 300 is raised to 300 and written back to
  // the model.
  EXPECT_FLOAT_EQ(Stats().GetEloRating(), 1200.0f);
  Model().eloRating = 250;
  EXPECT_FLOAT_EQ(Stats().GetEloRating(), 300.0f);
  EXPECT_FLOAT_EQ(Model().eloRating, 300.0f);

  Model().eloRating = 1234.9f;
  // Three games still make a newcomer, who shows 1234 / 10 = 123; the fourth game ends that.
  // Fractions are cut off, not rounded, as 1234.9 shows.
  Model().multiplayerWins = 2;
  Model().multiplayerLoses = 1;
  EXPECT_EQ(Stats().GetDisplayEloRating(), 1234);
  EXPECT_EQ(Stats().GetLobbyEloRating(), 123);
  Model().multiplayerLoses = 2;
  EXPECT_EQ(Stats().GetLobbyEloRating(), 1234);

  Model().version = 0;
  Stats().UpdateModel();
  EXPECT_FLOAT_EQ(Model().eloRating, 600.0f);
  EXPECT_EQ(Model().version, 1);
}

TEST_F(StatisticsTest, TheLikeRewardIsPaidOnceAndRatingIsRecordedOnce) {
  const int64_t coins = Settings().walletManager()->CurrencyCount(CurrencyType::coins);
  Stats().OnMessage("Like.Success");
  Stats().OnMessage("Like.Success");
  EXPECT_EQ(Settings().walletManager()->CurrencyCount(CurrencyType::coins), coins + 50);
  EXPECT_TRUE(Model().playerLikedFacebookPage);

  engine::LogCapture log;
  const int savesBefore = saves;
  // Three messages make one save: the repeat changes nothing, and the last is not one the
  // statistics handle.
  Stats().OnMessage("Rate.Success");
  Stats().OnMessage("Rate.Success");
  Stats().OnMessage("Something.Else");
  EXPECT_TRUE(Model().playerRatedApp);
  EXPECT_EQ(saves, savesBefore + 1);
  int rated = 0;
  for (const auto& e : log.Entries()) rated += e.text == "Player rated app!";
  EXPECT_EQ(rated, 1);
}

TEST_F(StatisticsTest, PurchasesMessagesAndRecords) {
  ProtoModels::InAppPurchaseDAO bought;
  bought.productId = "coins_small";
  bought.receipt = "token-1";
  ProtoModels::InAppPurchaseDAO unreceipted;
  unreceipted.productId = "coins_small";
  unreceipted.receipt = "";
  Stats().AddPurchase(&bought);
  Stats().AddPurchase(&unreceipted);
  const int savesBefore = saves;
  Stats().AddPurchase(nullptr);
  EXPECT_EQ(saves, savesBefore);
  EXPECT_EQ(Stats().CountInAppPurchasedItems("coins_small"), 2);
  EXPECT_EQ(Stats().CountInAppPurchasedItems("coins_big"), 0);
  EXPECT_TRUE(Stats().IsPurchaseConsumed("token-1"));
  EXPECT_FALSE(Stats().IsPurchaseConsumed(""));  // an empty receipt matches nothing

  Stats().addMultiplayerMessage("gg");
  Stats().addMultiplayerMessage("gg");
  EXPECT_TRUE(Stats().isMessageFavourite("gg"));
  Stats().removeMultiplayerMessage("gg");
  EXPECT_TRUE(Stats().isMessageFavourite("gg"));  // the repeat stays
  Stats().removeMultiplayerMessage("gg");
  EXPECT_FALSE(Stats().isMessageFavourite("gg"));

  const int beforeBoss = saves;
  auto* boss = Stats().GetOrCreateBossData("rome");
  EXPECT_EQ(Stats().GetOrCreateBossData("rome"), boss);
  // Only the call that creates the entry saves; the second returns the same pointer.
  EXPECT_EQ(saves, beforeBoss + 1);
  Stats().GetOrCreateCityData("naples");
  EXPECT_EQ(Model().citiesData->cities.size(), 1u);
  Stats().ResetCityData();
  EXPECT_FALSE(Model().citiesData.has_value());
  EXPECT_NE(Stats().givenGifts(), nullptr);
}

TEST_F(StatisticsTest, TheIdentifierCallsOnlyLog) {
  Model().pid = "P-77";
  engine::LogCapture log;
  EXPECT_EQ(Stats().GetPid(), "");
  Stats().SetPid("P-99");
  EXPECT_EQ(Model().pid, "P-77");
  EXPECT_TRUE(log.Contains("P-77"));
  EXPECT_TRUE(log.Contains("P-99"));
}

// --- the profile view

TEST_F(StatisticsTest, TheProfileNameFallsBackToTheGuestIdThenYou) {
  PlayerStatistics::ProfileData& view = Stats().profileData();
  EXPECT_EQ(&view, &Stats().profileData());
  EXPECT_FALSE(view.isDataAvailable());
  EXPECT_TRUE(Model().profileData.has_value());  // made, not saved

  engine::LogCapture log;
  EXPECT_EQ(view.name(), "You");
  EXPECT_TRUE(log.Contains("Load player data False"));

  Model().profileData->lastKnowPid = "4411";
  EXPECT_EQ(view.name(), "Guest-4411");
  EXPECT_EQ(view.nameLocal(), "You");

  Model().profileData->playerName = "  Anna Maria Rossi ";
  EXPECT_EQ(view.name(), "Anna");
  EXPECT_EQ(view.nameLocal(), "Anna");
  // Only name() obeys this switch. nameLocal() keeps the stored name, and as seen above it does
  // not fall back to the guest id.
  Settings().SetIsAvatarVisibleToOtherUsers(false);  // hides the name from others
  EXPECT_EQ(view.name(), "Guest-4411");
  EXPECT_EQ(view.nameLocal(), "Anna");
}

TEST_F(StatisticsTest, TheSmallPictureIsTheSocialPictureThenTheAvatar) {
  PlayerStatistics::ProfileData& view = Stats().profileData();
  EXPECT_EQ(view.imageUrlSmall(), "");
  Model().profileData->avatarImageUrl = "https://cdn.example/a.png";
  EXPECT_EQ(view.imageUrlSmall(), "https://cdn.example/a.png");
  Model().profileData->fbPlayerId = "10042";
  EXPECT_EQ(view.imageUrlSmall(), "http://graph.facebook.com/10042/picture?width=100&height=100");
  Model().profileData->fbPlayerId = "x/../../admin?y=1";
  EXPECT_EQ(view.imageUrlSmall().find("/../"), std::string::npos);  // the id stays one path segment
  Settings().SetIsAvatarVisibleToOtherUsers(false);
  EXPECT_EQ(view.imageUrlSmall(), "");
}

TEST_F(StatisticsTest, ProfileEventsReachTheirListenersThenLog) {
  PlayerStatistics::ProfileData& view = Stats().profileData();
  std::vector<std::string> seen;
  // The event hands over the view itself, whose player must be the settings it was made from.
  view.onDataChanged += [&](PlayerStatistics::ProfileData& v) { seen.push_back(v.player == &Settings() ? "changed" : "?"); };
  view.onRequestFailed += [&](PlayerStatistics::ProfileData&) { seen.push_back("failed"); };
  engine::LogCapture log;
  view.CallOnDataChanged();
  view.CallOnRequestFailed();
  EXPECT_EQ(seen, (std::vector<std::string>{"changed", "failed"}));
  EXPECT_TRUE(log.Contains("On data changed"));
  EXPECT_TRUE(log.Contains("On REquest failed"));
}

}  // namespace
