/*
 * Exercises a wallet that keeps each currency twice in the player model, as a plain count and as a
 * protected number, and checks that both move together. Each accepted change goes through the
 * wallet, is held between zero and the configured cap, then saves and raises onCurrencyChanged;
 * the fixture counts both signals. Refused changes must leave the model and the counters as they
 * were. Later tests cover which copy is read, the timed gifts that depend on the fixed clock, and
 * a wallet with no model.
 */
#include "src/profile/WalletManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "src/profile/SecureNumbers.h"
#include "tests/profile/ProfileTestSupport.h"

namespace {

using profile_test::ProfileTest;

// A value without a named currency, used to check that the wallet refuses it instead of treating
// it as one it knows.
constexpr CurrencyType kUnknown = static_cast<CurrencyType>(7);

class WalletTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    wallet.onCurrencyChanged += [this] { ++events; };
  }

  // The protected copy of a currency as stored in the save.
  static std::int64_t Stored(const std::optional<ProtoModels::SecureLong>& record) {
    // A missing or unassigned record reads as -1, which no test expects as an amount, so a
    // protected copy that was never written cannot pass as a zero balance.
    SecureLong value(record ? &*record : nullptr, -1);
    return value.Evaluate();
  }

  // Compares with zero, not with an earlier reading, so the caller has to reset both counters
  // after its own setup.
  void ExpectUnchanged(const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(events, 0);
  }

  // The model and counters are declared before the wallet, so they are initialised before its
  // constructor receives the pointer and the callback.
  ProtoModels::PlayerModel model;
  int saves = 0;
  int events = 0;
  WalletManager wallet{&model, [this] { ++saves; }};
};

TEST_F(WalletTest, EachChangeKeepsBothFormsAndSavesOnce) {
  ASSERT_TRUE(wallet.SetCurrency(CurrencyType::coins, 200));
  EXPECT_EQ(model.coins, 200);
  EXPECT_EQ(Stored(model.secCoins), 200);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(events, 1);

  ASSERT_TRUE(wallet.AddCurrency(CurrencyType::xadollars, 30));
  ASSERT_TRUE(wallet.BuyItem(SingleCurrencyPrice(10, CurrencyType::xadollars)));
  EXPECT_EQ(model.xarvelDollars, 20);
  EXPECT_EQ(Stored(model.secXarvelDollars), 20);
  ASSERT_TRUE(wallet.ReceiveCurrency(CurrencyType::diamonds, 4));
  // Four changes so far, namely set, add, buy and receive, make four saves and four events.
  EXPECT_EQ(wallet.CurrencyCount(CurrencyType::diamonds), 4);
  EXPECT_EQ(saves, 4);
  EXPECT_EQ(events, 4);
}

TEST_F(WalletTest, AddingStopsAtTheConfiguredCaps) {
  struct Case {
    CurrencyType type;
    int start, add, expected;
  };
  // Each start lies just below its cap and the sum passes it: 99,999,990 + 50 would be 100,000,040
  // but stops at 100,000,000. The second sum, 2,099,999,999, still fits a 32-bit int, so it too is
  // cut to the cap. The expected result doubles as the expected maximum.
  const Case cases[] = {
      {CurrencyType::coins, 99'999'990, 50, 100'000'000},
      {CurrencyType::xadollars, 99'999'999, 2'000'000'000, 100'000'000},
      {CurrencyType::diamonds, 99'990, 500, 100'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    ASSERT_TRUE(wallet.SetCurrency(c.type, c.start));
    ASSERT_TRUE(wallet.AddCurrency(c.type, c.add));
    EXPECT_EQ(wallet.CurrencyCount(c.type), c.expected);
    EXPECT_EQ(wallet.MaxCurrencyCount(c.type), c.expected);
  }
  EXPECT_EQ(Stored(model.secCoins), 100'000'000);
  EXPECT_EQ(Stored(model.secDiamonds), 100'000);
  EXPECT_EQ(wallet.MaxCurrencyCount(kUnknown), 0);
  EXPECT_TRUE(wallet.CurrencyHasMax(CurrencyType::coins));
}

TEST_F(WalletTest, CapsComeFromTheConfiguration) {
  // The wallet was built before this configuration was written, so the caps cannot be fixed at
  // construction. tokensCap is the one that limits diamonds.
  WriteConfig(R"({"coinsCap": 1000, "tokensCap": 10})");
  ASSERT_TRUE(wallet.SetCurrency(CurrencyType::coins, 5000));
  EXPECT_EQ(model.coins, 1000);
  EXPECT_EQ(Stored(model.secCoins), 1000);
  ASSERT_TRUE(wallet.AddCurrency(CurrencyType::diamonds, 11));
  EXPECT_EQ(model.diamonds, 10);
}

TEST_F(WalletTest, PayingStopsAtZero) {
  ASSERT_TRUE(wallet.SetCurrency(CurrencyType::coins, 200));
  // Paying 500 out of 200 succeeds and leaves 0. BuyItem does not refuse a price above the
  // balance, so callers that care have to ask CanBuyItemWithPrice first.
  ASSERT_TRUE(wallet.BuyItem(500, CurrencyType::coins));
  EXPECT_EQ(model.coins, 0);
  EXPECT_EQ(Stored(model.secCoins), 0);
  ASSERT_TRUE(wallet.SetCurrency(CurrencyType::diamonds, 3));
  ASSERT_TRUE(wallet.BuyItemDiamonds(3));
  EXPECT_EQ(model.diamonds, 0);
}

TEST_F(WalletTest, NegativeAmountsAndUnknownCurrenciesAreRefusedAndChangeNothing) {
  ASSERT_TRUE(wallet.SetCurrency(CurrencyType::coins, 200));
  ASSERT_TRUE(wallet.SetCurrency(CurrencyType::xadollars, 50));
  // The two amounts set above have already saved and raised events, so the counters start again
  // from zero here.
  saves = events = 0;
  const ProtoModels::PlayerModel before = model;

  engine::LogCapture log;
  EXPECT_FALSE(wallet.AddCurrency(CurrencyType::coins, -500));
  EXPECT_FALSE(wallet.SetCurrency(CurrencyType::coins, -1));
  EXPECT_FALSE(wallet.BuyItem(-100, CurrencyType::coins));
  EXPECT_FALSE(wallet.BuyItemDollars(-1));
  EXPECT_FALSE(wallet.BuyItem(5, kUnknown));
  EXPECT_FALSE(wallet.AddCurrency(kUnknown, 10));
  EXPECT_FALSE(wallet.SetCurrency(kUnknown, 10));
  // One error for each of the seven refused calls above.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 7u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown currency type 7"));

  EXPECT_EQ(model.coins, 200);
  EXPECT_EQ(model.xarvelDollars, 50);
  EXPECT_EQ(Stored(model.secCoins), 200);
  EXPECT_EQ(Stored(model.secXarvelDollars), 50);
  // Assigning even the same number draws new keys, so an unchanged key shows that the protected
  // copy was not written at all.
  EXPECT_EQ(model.secCoins->key1, before.secCoins->key1) << "not even re-scrambled";
  ExpectUnchanged("after the refusals");
}

TEST_F(WalletTest, CanBuyMeansTheCountCoversAPayablePrice) {
  ASSERT_TRUE(wallet.SetCurrency(CurrencyType::coins, 200));
  EXPECT_TRUE(wallet.CanBuyItemWithPrice(200));
  EXPECT_FALSE(wallet.CanBuyItemWithPrice(201));
  // No diamonds are held, yet a price of 0 is covered; a price of 1 is the first that is not.
  EXPECT_TRUE(wallet.CanBuyItemWithPrice(SingleCurrencyPrice(0, CurrencyType::diamonds)));
  EXPECT_TRUE(wallet.NeedsMoneyToBuy(SingleCurrencyPrice(1, CurrencyType::diamonds)));
  EXPECT_FALSE(wallet.CanBuyItemWithPrice(-5, CurrencyType::coins));
  // A price of 0 does not help here: an unknown currency can never be paid with.
  EXPECT_FALSE(wallet.CanBuyItemWithPrice(0, kUnknown));
}

TEST_F(WalletTest, TheSecureSwitchReadsTheProtectedCopy) {
  WriteConfig(R"({"secureCurrency": true})");
  model.coins = 120;  // an old save: no protected copy yet
  EXPECT_EQ(wallet.CurrencyCount(CurrencyType::coins), 120);
  // A record that exists but was never assigned counts as absent, so the plain count is read here
  // too.
  ProtoModels::SecureLong unassigned;
  model.secCoins = unassigned;
  EXPECT_EQ(wallet.CurrencyCount(CurrencyType::coins), 120);

  ASSERT_TRUE(wallet.SetCurrency(CurrencyType::coins, 300));
  model.coins = 99'999;  // the plain count edited in the save
  EXPECT_EQ(wallet.CurrencyCount(CurrencyType::coins), 300);
  // The sum starts from the protected 300, not from the edited 99,999, so the edit does not leak
  // into the new balance.
  ASSERT_TRUE(wallet.AddCurrency(CurrencyType::coins, 1));
  EXPECT_EQ(wallet.CurrencyCount(CurrencyType::coins), 301);
}

TEST_F(WalletTest, EmptyClearsCoinsAndXadollarsOnly) {
  ASSERT_TRUE(wallet.SetCurrency(CurrencyType::coins, 10));
  ASSERT_TRUE(wallet.SetCurrency(CurrencyType::xadollars, 20));
  ASSERT_TRUE(wallet.SetCurrency(CurrencyType::diamonds, 30));
  wallet.Empty();
  EXPECT_EQ(model.coins, 0);
  EXPECT_EQ(Stored(model.secXarvelDollars), 0);
  EXPECT_EQ(model.diamonds, 30);
}

TEST_F(WalletTest, FreeCoinsArriveEveryFourHours) {
  EXPECT_TRUE(wallet.isNextCoinsActive()) << "a save that never collected";
  wallet.CollectFreeCoins();
  EXPECT_EQ(wallet.CurrencyCount(CurrencyType::diamonds), 50);
  EXPECT_EQ(model.timesCollectedFreeCoins, 1);
  EXPECT_EQ(model.timeWhenLastCollectedFreeCoins, profile_test::kNowUtc);
  // One collection saves twice, so this counts saves and not gifts.
  EXPECT_EQ(saves, 2);

  engine::Clock::Advance(engine::TimeSpan(3, 59, 0));
  EXPECT_FALSE(wallet.isNextCoinsActive());
  EXPECT_EQ(wallet.TimeTillNextCoinsActive(), engine::TimeSpan(0, 1, 0));
  // The wait is now exactly four hours, and the gift is already available at that moment.
  engine::Clock::Advance(engine::TimeSpan(0, 1, 0));
  EXPECT_TRUE(wallet.isNextCoinsActive());
  EXPECT_EQ(wallet.TimeTillNextCoinsActive(), engine::TimeSpan());

  WriteConfig(R"({"overrideTimeForFreeCoins": true, "freeCoinsTimeHours": 1.5})");
  engine::Loop::Reset();  // a new configuration
  engine::Resources::SetRoot(assets_.Path());
  EXPECT_EQ(wallet.DurationForFreeCoins(), engine::TimeSpan(1, 30, 0));
}

TEST_F(WalletTest, ADayPastTheDailyGiftResetsItsCount) {
  // The daily gift is stored in local ticks, while the free coins above are stored in UTC. Due 25
  // hours ago is more than a day late, so the count of 3 goes back to 0 and is saved once across
  // both calls.
  model.timeToNextDailyCoins = engine::Clock::LocalNowTicks() - engine::TimeSpan(25, 0, 0).ticks;
  model.DailyCoinsCount = 3;
  EXPECT_TRUE(wallet.isDayPassed());
  EXPECT_TRUE(wallet.isDailyCoinsActive());
  EXPECT_EQ(model.DailyCoinsCount, 0);
  EXPECT_EQ(saves, 1);
  model.timeToNextDailyCoins = engine::Clock::LocalNowTicks() + engine::TimeSpan(2, 0, 0).ticks;
  EXPECT_FALSE(wallet.isDailyCoinsActive());
  EXPECT_EQ(wallet.TimeTillDailyCoinsActive(), engine::TimeSpan(2, 0, 0));
}

TEST_F(WalletTest, WithoutASaveNothingIsChanged) {
  // Shares the save counter with the fixture's wallet, so a refused change that still saved would
  // show up here.
  WalletManager unbound(nullptr, [this] { ++saves; });
  EXPECT_EQ(unbound.CurrencyCount(CurrencyType::coins), 0);
  EXPECT_FALSE(unbound.AddCurrency(CurrencyType::coins, 5));
  EXPECT_EQ(saves, 0);
  unbound.ReloadModel(&model);
  EXPECT_TRUE(unbound.AddCurrency(CurrencyType::coins, 5));
  EXPECT_EQ(model.coins, 5);
}

}  // namespace
