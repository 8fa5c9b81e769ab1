/*
 * Checks SingleCurrencyPrice by itself, then the two places where a bad amount would do harm:
 * reading a ball catalogue and changing wallet balances. The first tests build price values
 * directly and need no fixture. The later ones derive from EconomyTest, whose Wallet() keeps its
 * balances from one step of a test to the next, so the order of those steps matters. Expected coin
 * balances near the limit are computed from MaxCurrencyCount, so they hold for whatever cap the
 * wallet uses.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "src/balls/BocceBallsDB.h"
#include "src/economy/SingleCurrencyPrice.h"
#include "src/profile/WalletManager.h"
#include "tests/economy/EconomyTestSupport.h"

namespace {

using RewardType = SingleCurrencyPrice::RewardType;
// A value outside the currencies named in these tests, used to reach the fallbacks: shown as Cash
// by name, as a bare number in rich text, and given no room in the wallet.
constexpr CurrencyType kUnknown = static_cast<CurrencyType>(7);

TEST(PriceTest, FreeNamesAndTexts) {
  // Free means zero or less, so -5 counts as free too. A true isFree() therefore does not prove
  // that the cost is 0.
  EXPECT_TRUE(SingleCurrencyPrice(0, CurrencyType::coins).isFree());
  EXPECT_TRUE(SingleCurrencyPrice(-5, CurrencyType::coins).isFree());
  EXPECT_FALSE(SingleCurrencyPrice(1, CurrencyType::coins).isFree());
  EXPECT_TRUE(SingleCurrencyPrice(1, CurrencyType::diamonds).isPlayerAbleToBuy());

  // A default price is 0 coins. Both xadollars and an unknown currency read as Cash, so this text
  // cannot be turned back into a currency.
  EXPECT_EQ(SingleCurrencyPrice().ToPriceString(), "0 Coins");
  EXPECT_EQ(SingleCurrencyPrice(3, CurrencyType::diamonds).ToPriceString(), "3 Diamonds");
  EXPECT_EQ(SingleCurrencyPrice(25, CurrencyType::xadollars).ToPriceString(), "25 Cash");
  EXPECT_EQ(SingleCurrencyPrice(1, kUnknown).currencyDisplayName(), "Cash");

  // Sprite names do not follow the enum names: xadollars uses the icon called Coins, and coins the
  // one called Chip. Diamonds have no sprite tag and give plain text.
  EXPECT_EQ(SingleCurrencyPrice::GetCurrencyRichTextString(CurrencyType::xadollars),
            "<sprite name=\"UI_Menu_Icon_Coins\"/>");
  EXPECT_EQ(SingleCurrencyPrice::GetCurrencyRichTextString(CurrencyType::coins), "<sprite name=\"UI_Menu_Icon_Chip\"/>");
  EXPECT_EQ(SingleCurrencyPrice::GetCurrencyRichTextString(CurrencyType::diamonds), "diamonds");
  EXPECT_EQ(SingleCurrencyPrice::GetCurrencyRichTextString(kUnknown), "7");
  EXPECT_EQ(SingleCurrencyPrice(2, CurrencyType::coins).CurrencyRichTextString(), "<sprite name=\"UI_Menu_Icon_Chip\"/>");
}

TEST(PriceTest, SponsorshipRewardCurrencyHasNoDiamonds) {
  // The reward enum has no value for diamonds, so they go out as coins and would come back as
  // coins. The other two currencies survive the round trip.
  EXPECT_EQ(SingleCurrencyPrice::ToProto(CurrencyType::diamonds), RewardType::coins);
  EXPECT_EQ(SingleCurrencyPrice::ToProto(CurrencyType::xadollars), RewardType::xadollars);
  EXPECT_EQ(SingleCurrencyPrice::ToProto(CurrencyType::coins), RewardType::coins);
  EXPECT_EQ(SingleCurrencyPrice::FromProto(RewardType::coins), CurrencyType::coins);
  EXPECT_EQ(SingleCurrencyPrice::FromProto(RewardType::xadollars), CurrencyType::xadollars);
  EXPECT_EQ(SingleCurrencyPrice::FromProto(static_cast<RewardType>(5)), CurrencyType::coins);
}

TEST(PriceTest, CloneIsIndependent) {
  const SingleCurrencyPrice price(10, CurrencyType::diamonds);
  auto copy = price.Clone();
  // Stop here if both are one object, because writing 99 through the copy would then change the
  // const price.
  ASSERT_NE(copy.get(), &price);
  copy->cost = 99;
  EXPECT_EQ(price.cost, 10);
  EXPECT_EQ(copy->currency, CurrencyType::diamonds);
}

TEST(PriceTest, ReadingRefusesNegativeCostsAndBadCurrencies) {
  // The currency may be given by name, as here, or by number, as in the read of 2 below.
  const SingleCurrencyPrice read = SingleCurrencyPrice::FromJson(nlohmann::json{{"cost", 7}, {"currency", "xadollars"}});
  EXPECT_EQ(read.cost, 7);
  EXPECT_EQ(read.currency, CurrencyType::xadollars);
  EXPECT_EQ(SingleCurrencyPrice::FromJson(nlohmann::json{{"currency", 2}}).currency, CurrencyType::diamonds);
  // Missing keys keep what the holder had.
  EXPECT_EQ(SingleCurrencyPrice::FromJson(nlohmann::json{{"cost", 4}}, SingleCurrencyPrice(1, CurrencyType::diamonds))
                .currency,
            CurrencyType::diamonds);

  // Each document must fail for its own reason: a cost that is negative, fractional or too large
  // for a 32-bit int, a currency that is an unknown name, an unknown number or a boolean, or an
  // array in place of the object.
  const nlohmann::json refused[] = {
      {{"cost", -1}},
      {{"cost", -1}, {"currency", "coins"}},
      {{"cost", 1.5}},
      {{"cost", 5000000000LL}},
      {{"cost", 1}, {"currency", "gold"}},
      {{"cost", 1}, {"currency", 3}},
      {{"cost", 1}, {"currency", true}},
      nlohmann::json::array({1, 2}),
  };
  for (const nlohmann::json& doc : refused) EXPECT_THROW(SingleCurrencyPrice::FromJson(doc), std::invalid_argument) << doc;
}

// A catalogue price below 0 would pay money out through the wallet; such a
// catalogue does not load, and the wallet refuses one made in code.
class NegativeCatalogueTest : public economy_test::EconomyTest {};

TEST_F(NegativeCatalogueTest, ABallCatalogueWithANegativeUpgradePriceIsRefused) {
  // The second level has no price key, and the corrected catalogue further down must still load
  // that way.
  nlohmann::json ball = {{"name", "cheap"},
                         {"levels", {{{"cardCount", 2}, {"price", {{"cost", -50}, {"currency", "coins"}}}}, {{"cardCount", 0}}}}};
  BocceBallsDB db;
  // Caught by hand rather than with EXPECT_THROW so that the message can be checked as well as the
  // type.
  try {
    db.FromJson({{"balls", {ball}}});
    FAIL() << "a negative price was read";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("negative"), std::string::npos) << e.what();
  }
  // Only the cost changes, so a successful load shows that the sign alone caused the refusal.
  ball["levels"][0]["price"]["cost"] = 50;
  BocceBallsDB fine;
  fine.FromJson({{"balls", {ball}}});
  ASSERT_EQ(fine.balls.size(), 1u);
  EXPECT_EQ(fine.balls[0]->levels[0].price.cost, 50);

  ASSERT_TRUE(Wallet().SetCurrency(CurrencyType::coins, 100));
  // Taking -50 from a balance of 100 would leave 150, so the purchase must fail and the balance
  // must stay put.
  EXPECT_FALSE(Wallet().BuyItem(SingleCurrencyPrice(-50, CurrencyType::coins)));
  EXPECT_EQ(Wallet().CurrencyCount(CurrencyType::coins), 100);
}

// Currency past the cap is never lost without the caller knowing, and an
// exchange pays nothing for what cannot be credited.
class WalletCapTest : public economy_test::EconomyTest {};

TEST_F(WalletCapTest, ACreditPastTheCapReportsWhatWasKeptOut) {
  const int cap = Wallet().MaxCurrencyCount(CurrencyType::coins);
  ASSERT_TRUE(Wallet().SetCurrency(CurrencyType::coins, cap - 30));
  EXPECT_EQ(Wallet().RoomUnderCap(CurrencyType::coins), 30);
  const WalletManager::Credit credit = Wallet().AddCurrencyUpToCap(CurrencyType::coins, 100);
  // A partial credit still counts as done; the caller learns of the missing 70 only from
  // notCredited.
  EXPECT_TRUE(credit.done);
  EXPECT_EQ(credit.credited, 30);
  EXPECT_EQ(credit.notCredited, 70);
  EXPECT_EQ(Wallet().CurrencyCount(CurrencyType::coins), cap);
  EXPECT_EQ(Wallet().RoomUnderCap(CurrencyType::coins), 0);

  const WalletManager::Credit fits = Wallet().AddCurrencyUpToCap(CurrencyType::xadollars, 5);
  EXPECT_EQ(fits.credited, 5);
  EXPECT_EQ(fits.notCredited, 0);
  EXPECT_FALSE(Wallet().AddCurrencyUpToCap(CurrencyType::xadollars, -5).done);
  EXPECT_EQ(Wallet().RoomUnderCap(kUnknown), 0);
}

TEST_F(WalletCapTest, AnExchangeOverTheCapPaysNothing) {
  using Result = WalletManager::ExchangeResult;
  const int cap = Wallet().MaxCurrencyCount(CurrencyType::coins);
  ASSERT_TRUE(Wallet().SetCurrency(CurrencyType::xadollars, 50));
  // Leaves room for exactly 100 coins, so 101 misses by one and 100 just fits.
  ASSERT_TRUE(Wallet().SetCurrency(CurrencyType::coins, cap - 100));
  const SingleCurrencyPrice price(10, CurrencyType::xadollars);

  // Unlike AddCurrencyUpToCap, an exchange is all or nothing: no payment is taken and no part of
  // the 101 coins is credited.
  EXPECT_EQ(Wallet().ExchangeCurrency(price, SingleCurrencyPrice(101, CurrencyType::coins)), Result::OverCap);
  EXPECT_EQ(Wallet().CurrencyCount(CurrencyType::xadollars), 50);
  EXPECT_EQ(Wallet().CurrencyCount(CurrencyType::coins), cap - 100);

  EXPECT_EQ(Wallet().ExchangeCurrency(price, SingleCurrencyPrice(100, CurrencyType::coins)), Result::Done);
  EXPECT_EQ(Wallet().CurrencyCount(CurrencyType::xadollars), 40);
  EXPECT_EQ(Wallet().CurrencyCount(CurrencyType::coins), cap);

  // The exchange above left 40 xadollars, so 41 is one more than can be paid.
  EXPECT_EQ(Wallet().ExchangeCurrency(SingleCurrencyPrice(41, CurrencyType::xadollars),
                                      SingleCurrencyPrice(1, CurrencyType::diamonds)),
            Result::CannotPay);
  EXPECT_EQ(Wallet().ExchangeCurrency(SingleCurrencyPrice(-1, CurrencyType::xadollars),
                                      SingleCurrencyPrice(1, CurrencyType::diamonds)),
            Result::Refused);
  // Paying in the credited currency makes its room first.
  EXPECT_EQ(Wallet().ExchangeCurrency(SingleCurrencyPrice(20, CurrencyType::coins),
                                      SingleCurrencyPrice(20, CurrencyType::coins)),
            Result::Done);
  // The coins were already at the cap: 20 out leaves cap - 20, and 20 in fills it again. A room
  // check made before the payment would find 0 and answer OverCap.
  EXPECT_EQ(Wallet().CurrencyCount(CurrencyType::coins), cap);
}

}  // namespace
