/*
 * Follows an energy meter that is stored as a value plus the local time it was stored at, with the
 * refill worked out on each read. Spending or adding lives reads the refilled value, rounds it and
 * stores it again, which restarts the refill clock. Free energy items held in the inventory switch
 * spending off, either for good or until their time runs out. The settings asset supplies the cap,
 * the energy per life, the refill rate and the packs with their time windows, and the last test
 * covers the date text those windows are written in.
 */
#include "src/profile_periphery/EnergyManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "src/profile_periphery/PlayerInventory.h"
#include "src/profile_periphery/PlayerStatistics.h"
#include "tests/profile_periphery/PeripheryTestSupport.h"

namespace {

using engine::TimeSpan;

class EnergyTest : public periphery_test::PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    // The asset has to be in place before anything reads the settings, or the manager falls back
    // to a cap of 100.
    CopyAsset("EnergyControlConfig.json", "EnergyControlConfig");
    energy = EnergyManager::instance();
    // A fatal failure in SetUp keeps the test body from running, so the tests may use energy
    // without checking it.
    ASSERT_NE(energy, nullptr);
  }
  // The meter as stored at the local time now.
  void Store(float value) { Settings().SetEnergy(value, engine::DateTime(LocalNow(), engine::DateTimeKind::Local)); }

  EnergyManager* energy = nullptr;
};

TEST_F(EnergyTest, TheMeterRefillsAcrossAClockStepAndIsComputedOnRead) {
  Store(20);
  // One point comes back every 30 seconds, so 45 seconds turn 20 into 21.5. At 10 points a life
  // that is 2 whole lives; the third needs 8.5 more points, or 255 seconds, and the cap of 50
  // needs 28.5, or 855 seconds.
  Advance(45);
  EXPECT_FLOAT_EQ(energy->GetCurrentEnergyValue(), 21.5f);
  EXPECT_EQ(energy->ownedPlayCoins(), 2);
  EXPECT_FLOAT_EQ(energy->secToNextCoin(), 255.0f);
  EXPECT_EQ(energy->TimeSpanTillEnergyFull(), TimeSpan::FromSeconds(855));
  EXPECT_FLOAT_EQ(Model().energy, 20.0f);  // reading stores nothing

  // A whole day later the meter stops at its cap.
  Advance(24 * 3600);
  EXPECT_FLOAT_EQ(energy->GetCurrentEnergyValue(), 50.0f);
  EXPECT_TRUE(energy->isFullLives());
  EXPECT_FLOAT_EQ(energy->secToNextCoin(), 0.0f);
  EXPECT_EQ(energy->TimeSpanTillEnergyFull(), TimeSpan());
}

TEST_F(EnergyTest, AClockSetBackGivesNoRefillUntilItPassesTheStoredTime) {
  Store(20);
  // The clock is now before the stored time. The negative gap counts as no refill, and nothing is
  // taken away either.
  Advance(-600);
  EXPECT_FLOAT_EQ(energy->GetCurrentEnergyValue(), 20.0f);
  // This brings the clock to 30 seconds past the stored time, so only those 30 seconds count and
  // give one point.
  Advance(600 + 30);
  EXPECT_FLOAT_EQ(energy->GetCurrentEnergyValue(), 21.0f);
}

TEST_F(EnergyTest, SpendingALifeStoresWholeLivesAndRestartsTheClock) {
  Store(20);
  Advance(45);
  const int savesBefore = saves;
  // The meter reads 21.5, which is 2 whole lives; one is spent and 10 is stored. The part above a
  // whole life is lost, and the refill starts again from now.
  energy->SpendLifeIfNotFreeEnergy();
  EXPECT_FLOAT_EQ(Model().energy, 10.0f);
  EXPECT_EQ(Model().lastTimeTookEnergy, LocalNow());
  EXPECT_EQ(saves, savesBefore + 1);
  EXPECT_FLOAT_EQ(energy->GetCurrentEnergyValue(), 10.0f);
  Advance(30);
  EXPECT_FLOAT_EQ(energy->GetCurrentEnergyValue(), 11.0f);
}

TEST_F(EnergyTest, AddingLivesAboveTheCapRoundsDownToWholeLives) {
  struct Case {
    float stored;
    int lives;
    float expected;
  };
  // A life is 10 points and the cap is 50. A sum above the cap is rounded down to whole lives: 45
  // + 10 = 55 becomes 50, while 50 + 10 = 60 stays 60. Taking a life from 5 stops at 0 instead of
  // going to -5.
  for (const Case c : {Case{45, 1, 50}, Case{50, 1, 60}, Case{47, 1, 50}, Case{5, -1, 0}, Case{20, 2, 40}}) {
    Store(c.stored);
    energy->AddCoins(c.lives);
    EXPECT_FLOAT_EQ(Model().energy, c.expected) << c.stored << " + " << c.lives << " lives";
  }
  // A meter above the cap stays there until spent.
  EXPECT_FLOAT_EQ(energy->GetCurrentEnergyValue(), 40.0f);
  // Above the cap, five minutes neither add energy nor pull the meter back down to 50.
  Store(60);
  Advance(300);
  EXPECT_FLOAT_EQ(energy->GetCurrentEnergyValue(), 60.0f);
}

TEST_F(EnergyTest, ConsumingLivesCountsThemInThePlaySessionAndNothingForNone) {
  Store(30);
  // The session has to be started before lives are consumed, because they are counted in the
  // running one.
  PlayerStatistics::Of(Settings()).StartSession();
  const int savesBefore = saves;
  // Zero and negative counts return before storing, so a negative count cannot be used to add
  // lives.
  energy->ConsumeCoin(0);
  energy->ConsumeCoin(-2);
  EXPECT_EQ(saves, savesBefore);
  EXPECT_FLOAT_EQ(Model().energy, 30.0f);

  energy->ConsumeCoin(2);
  EXPECT_FLOAT_EQ(Model().energy, 10.0f);
  EXPECT_EQ(PlayerStatistics::Of(Settings()).coinsConsumedInLastSession(), 2);
}

TEST_F(EnergyTest, UnlimitedFreeEnergyStopsEverySpending) {
  Store(0);
  EXPECT_FALSE(energy->HasEnergyForOneLife());
  PlayerInventory::instance()->BuyItem(PlayerInventory::Item::FreeEnergy, false);
  EXPECT_TRUE(energy->isUnlimitedInfiniteEnergy());
  EXPECT_TRUE(energy->HasEnergyForOneLife());
  // Free energy answers yes even for an amount far above the cap, so the meter is not consulted at
  // all.
  EXPECT_TRUE(energy->HasEnoughEnergy(1000));

  Store(30);
  energy->ConsumeCoin(1);
  energy->SpendLifeIfNotFreeEnergy();
  energy->SpendEnergy(5);
  EXPECT_FLOAT_EQ(Model().energy, 30.0f);
  energy->GainEnergy(5);  // gaining is not stopped, nor capped
  EXPECT_FLOAT_EQ(Model().energy, 35.0f);
}

TEST_F(EnergyTest, LimitedFreeEnergyEndsAtTheEarlierOfItsAllowanceAndItsClockEnd) {
  PlayerInventory::instance()->BuyTimedItem(PlayerInventory::Item::FreeEnergyLimited, TimeSpan(1, 0, 0));
  EXPECT_TRUE(energy->isLimitedFreeEnergyActive());
  EXPECT_EQ(energy->limitedEnergyTimespanLeft(), TimeSpan(1, 0, 0));

  // 10 minutes of play counted off the allowance, 20 minutes on the clock.
  Advance(1200);
  // Counts 600 seconds of play off the allowance and also stamps the check time. The allowance
  // falls to 50 minutes, but 20 minutes have passed on the clock and leave 40, so the smaller of
  // the two is the answer.
  energy->UpdateLimitedEnergy(600);
  EXPECT_EQ(energy->limitedEnergyTimespanLeft(), TimeSpan(0, 40, 0));
  const ProtoModels::OwnedItemDAO* item = PlayerInventory::instance()->owned.GetItemWithName("FreeEnergyLimited");
  EXPECT_EQ(item->timeLeft, TimeSpan(0, 50, 0).ticks);
  EXPECT_EQ(item->lastCheckTime, LocalNow());

  // Setting the clock back before the last check extends nothing.
  Advance(-3600);
  // Measured from the clock as set back, 100 minutes would remain and the 50-minute allowance
  // would win. The last check time acts as the earliest moment counted from, which keeps the
  // answer at 40.
  EXPECT_EQ(energy->limitedEnergyTimespanLeft(), TimeSpan(0, 40, 0));

  // Undoes the step back, then goes 40 minutes and one second past the last check, just beyond the
  // clock end. The allowance still holds 50 minutes, so it is the clock that ends the item.
  Advance(3600 + 2400 + 1);
  EXPECT_FALSE(energy->isLimitedFreeEnergyActive());
  EXPECT_LT(energy->limitedEnergyTimespanLeft(), TimeSpan());
  const int64_t before = item->timeLeft;
  energy->UpdateLimitedEnergy(60);  // no longer active: nothing counted
  EXPECT_EQ(item->timeLeft, before);
}

TEST_F(EnergyTest, LimitedFreeEnergyWithoutADurationLastsForever) {
  ProtoModels::OwnedItemDAO& item = PlayerInventory::instance()->owned.CreateItemWithName("FreeEnergyLimited");
  EXPECT_TRUE(EnergyManager::IsActive(&item));
  // An item without a duration reports a year left whenever it is asked, while a missing item
  // reports minus one second and so counts as inactive.
  EXPECT_EQ(EnergyManager::ActiveTimespanLeft(&item), TimeSpan::FromDays(365));
  EXPECT_TRUE(energy->isFreeEnergy());
  EXPECT_EQ(EnergyManager::ActiveTimespanLeft(nullptr), TimeSpan::FromSeconds(-1));
  EXPECT_FALSE(EnergyManager::IsActive(nullptr));
}

TEST_F(EnergyTest, WithoutTheSettingsAssetTheCapIsAHundredAndNothingChanges) {
  // SetUp may already have led to the settings being loaded, so the kept instance and the loaded
  // resources are dropped before the file is removed; otherwise the old settings could still
  // answer.
  EnergyControlConfig::ResetSingleton();
  engine::Resources::UnloadAll();
  std::filesystem::remove(assets_ / "EnergyControlConfig.json");
  Store(20);
  EXPECT_FLOAT_EQ(energy->MaxEnergy(), 100.0f);
  engine::LogCapture log;
  // The capture opens after the cap was read, so the error found below comes from AddCoins, which
  // gives up without storing.
  energy->AddCoins(1);
  EXPECT_FLOAT_EQ(Model().energy, 20.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "EnergyControlConfig"));
}

// --- the settings asset and its packs

class EnergyConfigTest : public periphery_test::PeripheryTest {};

TEST_F(EnergyConfigTest, LivesAndTimesFollowTheSettings) {
  CopyAsset("EnergyControlConfig.json", "EnergyControlConfig");
  EnergyControlConfig* config = EnergyControlConfig::instance();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->energyPointPerCoin(), 10);
  EXPECT_FLOAT_EQ(config->CoinsToEnergy(3), 30.0f);
  EXPECT_FLOAT_EQ(config->GetEnergyForTimespan(TimeSpan::FromSeconds(45)), 1.5f);
  // Only whole points count: 2.9 is cut to 2, and 2 times 30 seconds is 60.
  EXPECT_EQ(config->TimeToGainEnergy(2.9f), TimeSpan::FromSeconds(60));
  EXPECT_EQ(config->price.cost, 20);
  EXPECT_EQ(config->price.currency, CurrencyType::diamonds);

  engine::LogCapture log;
  // 52 does not split into lives of 10 points; the config warns and carries on with 10.
  config->maxEnergy = 52;
  EXPECT_EQ(config->energyPointPerCoin(), 10);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "maxEnergy can not be devided by energyCoin exactly!"));
}

TEST_F(EnergyConfigTest, AnUnreadableResourceLoadsNothing) {
  WriteAsset("EnergyControlConfig", R"({"maxEnergy": "plenty"})");
  engine::LogCapture log;
  // One field of the wrong type rejects the whole asset, so the result is null and not a config
  // filled with defaults.
  EXPECT_EQ(EnergyControlConfig::instance(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "EnergyControlConfig"));
}

TEST_F(EnergyConfigTest, PacksAreNamedByCountAndCostAndOpenOnTheirWindow) {
  CopyAsset("EnergyControlConfig.json", "EnergyControlConfig");
  EnergyControlConfig* config = EnergyControlConfig::instance();
  ASSERT_NE(config, nullptr);
  ASSERT_EQ(config->energyPackBundles.size(), 1u);
  const auto& packs = config->energyPackBundles[0].packs;
  ASSERT_EQ(packs.size(), 3u);
  EXPECT_EQ(packs[0].name(), "3D_100Drink");
  EXPECT_EQ(packs[1].name(), "5D_40");
  EXPECT_EQ(packs[2].cardTemplateType, EnergyControlConfig::CardTemplateType::OfferTemplate);
  EXPECT_TRUE(packs[0].isActive());
  // A pack without a window is active with zero time left, so zero here does not mean that it has
  // ended.
  EXPECT_EQ(packs[0].timeLeftToBeActive(), TimeSpan());

  // ExactTime: 2030-05-01 12:00 UTC, two days long.
  const auto& launch = packs[1];
  EXPECT_FALSE(launch.isActive());
  engine::Clock::SetFixed(engine::DateTime(2030, 5, 1, 12, 0, 0).ticks, periphery_test::kLocalOffset);
  // The window includes its first moment, when the full two days are left. Three days later the
  // time left is minus one day: it goes on below zero instead of stopping there.
  EXPECT_TRUE(launch.isActive());
  EXPECT_EQ(launch.timeLeftToBeActive(), TimeSpan(2, 0, 0, 0));
  Advance(3 * 86400.0);
  EXPECT_EQ(launch.timeLeftToBeActive(), -TimeSpan(1, 0, 0, 0));

  // InstallTime: from the save's creation (UTC), a day and a half long.
  engine::Clock::SetFixed(periphery_test::kNowUtc, periphery_test::kLocalOffset);
  // Created 24 hours ago with a window of 36 hours, so 12 hours remain.
  Model().creationTime = periphery_test::kNowUtc - TimeSpan(1, 0, 0, 0).ticks;
  EXPECT_TRUE(packs[2].isActive());
  EXPECT_EQ(packs[2].timeLeftToBeActive(), TimeSpan(12, 0, 0));

  // Only the copy gets the unreadable date, so the pack in the config keeps its own, as the bundle
  // cloned below shows.
  auto broken = launch.Clone();
  broken.datetimeWhenFirstAvailable = "next spring";
  EXPECT_FALSE(broken.isActive());
  EXPECT_EQ(broken.timeLeftToBeActive(), TimeSpan::FromSeconds(-1));

  const auto bundle = config->energyPackBundles[0].Clone();
  EXPECT_EQ(bundle.packs.size(), 3u);
  EXPECT_EQ(bundle.packs[1].datetimeWhenFirstAvailable, "2030-05-01 12:00:00");
}

TEST(DateTimeText, ParsesTheUsualFormsAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<engine::DateTime> expected;
  };
  // Slash dates put the month first, so 3/1/2024 is the first of March. Spaces around the text are
  // ignored and a closing Z is accepted without shifting the time. 29 February passes for 2024 but
  // not for 2023, and an hour without minutes or any text left over refuses the whole string.
  const Case cases[] = {
      {"2024-03-01", engine::DateTime(2024, 3, 1)},
      {"2024-03-01 12:30", engine::DateTime(2024, 3, 1, 12, 30)},
      {"2024-03-01T12:30:15Z", engine::DateTime(2024, 3, 1, 12, 30, 15)},
      {"2024-03-01T12:30:15.250", engine::DateTime(2024, 3, 1, 12, 30, 15, 250)},
      {"3/1/2024 07:05:09", engine::DateTime(2024, 3, 1, 7, 5, 9)},
      {"  2024-02-29  ", engine::DateTime(2024, 2, 29)},
      {"2023-02-29", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-03-01 25:00", std::nullopt},
      {"2024-03-01 12", std::nullopt},
      {"", std::nullopt},
      {"soon", std::nullopt},
      {"2024-03-01 trailing", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<engine::DateTime> parsed = ParseDateTimeText(c.text);
    // Has to be fatal: if text were parsed that should have been refused, the comparison below
    // would read an empty expected value.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << '"' << c.text << '"';
    if (parsed) {
      EXPECT_EQ(parsed->ticks, c.expected->ticks) << '"' << c.text << '"';
    }
  }
}

}  // namespace
