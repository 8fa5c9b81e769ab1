// The shop catalogue and the store bridge: the catalogue's lists, the
// bridge's messages, and whole purchases through the scripted store,
// including forged receipts, repeated answers, failed consumes and a game
// process killed between the credit and the consume.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/net/Http.h"
#include "src/content/ConfigBase.h"
#include "src/content/MainConfig.h"
#include "tests/common/ShippedContent.h"
#include "tests/shop/ShopTestSupport.h"

namespace {

using shop_test::Consumable;
using shop_test::InGame;
using shop_test::ReadShop;
using Group = CurrencyShopDB::Group;

// Checks how a catalogue is read from JSON, then drives purchases through the bridge and watches
// the wallet, the purchase records and the store's consume requests. In the purchase tests a
// catalogue's Init asks the store about its products and puts a handler on the bridge, Buy starts
// a flow and runs a frame, and the handler verifies the receipt, credits, records and asks for the
// consume. A purchase that completes while no handler is there waits on the bridge. Wallet,
// records and bridge are shared state, so tests take their baseline just before the step they
// measure.
nlohmann::json Coins(int n) { return {{"cost", n}, {"currency", "coins"}}; }
// What the tests call gold is the currency xadollars, the one that ShopTest's Gold() reads and
// that Consumable pays out for the group Cash.
nlohmann::json Gold(int n) { return {{"cost", n}, {"currency", "xadollars"}}; }

TEST(ShopCatalogueTest, ListsCsvAndLookups) {
  auto shop = ReadShop({{"displayGroups_", {{{"group", "Coins"}, {"name", "Chips"}}, {{"group", "Cash"}, {"name", "Gold"}}}},
                        {"shopItems_",
                         {Consumable("a", 10), InGame("swap", "Cash", Coins(500), Gold(5)), Consumable("b", 20),
                          Consumable("g", 5, "Cash")}}});
  // Store ids come in catalogue order whatever their group; "swap" is bought with coins, so the
  // store is not asked about it.
  EXPECT_EQ(shop->ConsumablesCSV(), "a,b,g");
  // The Coins entries have to be checked before the next GroupItems call, because that call
  // refills the list this pointer refers to.
  const auto* coins = &shop->GroupItems(Group::Coins);
  ASSERT_EQ(coins->size(), 2u);
  EXPECT_EQ((*coins)[0]->storeId, "a");
  const auto* cash = &shop->GroupItems(Group::Cash);
  EXPECT_EQ(cash, coins);  // one list, reused
  ASSERT_EQ(cash->size(), 2u);
  EXPECT_EQ((*cash)[0]->name, "swap");
  EXPECT_TRUE(shop->GroupItems(Group::Boxes).empty());
  EXPECT_EQ(shop->GetShopItem("b")->getsCurrency.cost, 20);
  // Lookup by store id is case sensitive, and an unknown id gives null.
  EXPECT_EQ(shop->GetShopItem("B"), nullptr);
  EXPECT_EQ(shop->shopItems()[1].price.currency, CurrencyType::coins);
  EXPECT_EQ(shop->displayGroups()[1].name, "Gold");

  auto inGameOnly = ReadShop({{"shopItems_", {InGame("swap", "Cash", Coins(500), Gold(5))}}});
  EXPECT_EQ(inGameOnly->ConsumablesCSV(), "");

  // An in-game pack at the end must not leave a trailing comma behind the last store id.
  auto twoAndOne = ReadShop({{"shopItems_", {Consumable("a", 1), Consumable("b", 1), InGame("x", "Coins", Gold(1), Coins(1))}}});
  EXPECT_EQ(twoAndOne->ConsumablesCSV(), "a,b");
}

TEST(ShopCatalogueTest, ABrokenCatalogueIsRefusedNamingThePlace) {
  // Each money loop ends with more than it began. Two packs: 10 gold buy 2000 coins, which buy
  // four "out" packs, so 20 gold. Three currencies: 1 gold, 100 coins, 2 diamonds, 2 gold. Free
  // pack: taken 100 times it gives the 1000 coins that buy 1 gold. Own currency: 10 coins become
  // 11.
  struct Case {
    const char* what;
    nlohmann::json json;
    // A piece of text the error message has to contain, so that whoever edits the catalogue is led
    // to the entry at fault.
    const char* place;
  } cases[] = {
      {"consumable without store id", {{"shopItems_", {{{"purchaseType", "Consumable"}}}}}, "shopItems_[0]"},
      {"unknown group", {{"shopItems_", {{{"storeId", "a"}, {"group", "Gems"}}}}}, "shopItems_[0].group"},
      {"negative price", {{"shopItems_", {InGame("x", "Coins", Coins(-1), Coins(1))}}}, "shopItems_[0].price"},
      {"comma in store id", {{"shopItems_", {Consumable("a,b", 1)}}}, "shopItems_[0].storeId"},
      {"unknown box", {{"shopItems_", {{{"storeId", "a"}, {"boxType", "Box99"}}}}}, "shopItems_[0].boxType"},
      {"groups not a list", {{"displayGroups_", 3}}, "displayGroups_"},
      // In-game packs that mint currency when traded round.
      {"a two-pack money loop",
       {{"shopItems_", {InGame("in", "Coins", Gold(10), Coins(2000)), InGame("out", "Cash", Coins(500), Gold(5))}}},
       "money loop"},
      {"a three-currency loop",
       {{"shopItems_",
         {InGame("a", "Coins", Gold(1), Coins(100)), InGame("b", "Cash", Coins(100), {{"cost", 2}, {"currency", "diamonds"}}),
          InGame("c", "Cash", {{"cost", 1}, {"currency", "diamonds"}}, Gold(1))}}},
       "money loop"},
      {"a free pack in a loop",
       {{"shopItems_", {InGame("free", "Coins", Gold(0), Coins(10)), InGame("back", "Cash", Coins(1000), Gold(1))}}},
       "money loop"},
      {"a pack that pays more of its own currency", {{"shopItems_", {InGame("more", "Coins", Coins(10), Coins(11))}}},
       "money loop"},
  };
  for (const Case& c : cases) {
    try {
      ReadShop(c.json);
      // Reached when the catalogue was read without an exception. ADD_FAILURE lets the loop go on,
      // so one run shows all the cases that slip through.
      ADD_FAILURE() << c.what << ": read";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.place), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

// "in" then "out" loses: 10 gold become 2000 coins, worth 4 gold at 2500 coins for 5. "in" then
// "even" returns exactly the 10 gold it took, so breaking even is accepted and a loop is refused
// only for a gain.
TEST(ShopCatalogueTest, InGamePacksThatLoseOnEveryRoundAreRead) {
  std::unique_ptr<CurrencyShopDB> shop = ReadShop(
      {{"shopItems_", {InGame("in", "Coins", Gold(10), Coins(2000)), InGame("out", "Cash", Coins(2500), Gold(5)),
                       InGame("even", "Cash", Coins(2000), Gold(10))}}});
  EXPECT_EQ(shop->shopItems().size(), 3u);
}

TEST(StoreBridgeTest, OnlyTrueInAnyCaseIsSuccess) {
  const std::string yes[] = {"true", "TRUE", "True", "tRuE"};
  for (const std::string& s : yes) EXPECT_TRUE(XaInAppPurchase::ToBool(s)) << s;
  // The whole text has to match: a leading space or an extra letter makes it a failure, and so
  // does an empty answer.
  const std::string no[] = {"", "false", "1", "yes", " true", "truee"};
  for (const std::string& s : no) EXPECT_FALSE(XaInAppPurchase::ToBool(s)) << s;
  EXPECT_FALSE(XaInAppPurchase::ToBool(nullptr));
}

// Adds a catalogue of three consumables that is read but not yet initialised, so each test decides
// when a handler appears on the bridge.
class StoreTest : public shop_test::ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    shop = ReadShop({{"shopItems_", {Consumable("chips.small", 1000), Consumable("chips.large", 12000),
                                     Consumable("gold.small", 20, "Cash")}}});
  }
  // The frame after the start of the flow is what lets the store's answer arrive and be handled;
  // without it the checks that follow would see the state before the purchase.
  void Buy(const std::string& id) {
    Bridge().StartPurchaseFlow(id);
    Frames();
  }
  size_t Records() { return XaPlayerSettings::instance()->Model()->purchases.size(); }
  // TearDown does not release it, so unless a test resets it, it is destroyed with the fixture,
  // after ShopTest::TearDown has already released the store.
  std::unique_ptr<CurrencyShopDB> shop;
};

TEST_F(StoreTest, AWholePurchaseIsVerifiedCreditedRecordedAndConsumedWithoutTheTokenInTheLogOrTheSave) {
  engine::LogCapture log;
  shop->Init();
  // One query carries all the ids; a query per product would make this list longer.
  EXPECT_EQ(store->queries(), std::vector<std::string>{"chips.small,chips.large,gold.small"});
  const std::int64_t coins = Coins();
  Buy("chips.small");
  EXPECT_EQ(Coins(), coins + 1000);
  ASSERT_EQ(store->purchases().size(), 1u);
  const std::string token = store->purchases()[0].token;
  EXPECT_EQ(store->consumeRequests(), 1);
  EXPECT_TRUE(store->purchases()[0].consumed);
  ASSERT_EQ(Records(), 1u);
  const auto& record = XaPlayerSettings::instance()->Model()->purchases[0];
  EXPECT_EQ(record.productId.value_or(""), "chips.small");
  EXPECT_EQ(record.coins, 1000);
  // The record holds a key derived from the token instead of the token itself. That still
  // recognises the purchase later while keeping the token out of the save.
  EXPECT_EQ(record.receipt.value_or(""), CurrencyShopDB::PurchaseRecordKey(token));
  EXPECT_TRUE(log.Contains("GIVE ON PURCHASE"));
  EXPECT_TRUE(log.Contains("ProductId chips.small"));
  EXPECT_TRUE(log.Contains("ITEMS TO GIVE COUNT 1"));
  for (const engine::LogEntry& e : log.Entries()) EXPECT_EQ(e.text.find(token), std::string::npos) << e.text;
  engine::IoResult<std::string> save = engine::Files::ReadText(DataFile("player.bytes"));
  ASSERT_TRUE(save.ok());
  EXPECT_EQ(save.value.find(token), std::string::npos);
  // Finding the derived key shows that this save does contain the purchase, so the missing token
  // above is not just the result of an old or empty file.
  EXPECT_NE(save.value.find(CurrencyShopDB::PurchaseRecordKey(token)), std::string::npos);
}

TEST_F(StoreTest, AForgedOrUnverifiableReceiptCreditsNothingAndIsNotConsumed) {
  shop->Init();
  // Lets the answers to Init's query arrive before the baseline is taken and the log capture
  // starts.
  Frames();
  const std::int64_t coins = Coins();
  engine::LogCapture log;
  store->forgeNextSignature = true;
  Buy("chips.large");
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(Records(), 0u);
  // Consuming would close the purchase at the store, so a receipt that was refused must not get
  // that far.
  EXPECT_EQ(store->consumeRequests(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "signature does not verify"));

  // Without a configured key nothing verifies.
  ConfigBase::instance()->storePublicKey.clear();
  // A second purchase with its signature left alone: this time the refusal comes from the missing
  // key, which is why a different message is expected.
  Buy("chips.small");
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(store->consumeRequests(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no store public key"));
}

TEST_F(StoreTest, AReceiptSignedForAnotherPurchaseIsRefused) {
  shop->Init();
  Frames();
  Buy("chips.small");
  const std::int64_t coins = Coins();
  const std::string first = store->purchases()[0].token;
  // A second purchase answered with the first one's receipt: a token the
  // store never signed.
  struct Replaying : XaInAppPurchaseScripted {
    using XaInAppPurchaseScripted::XaInAppPurchaseScripted;
    // Borrowed from the fixture, which keeps that store alive for the whole test.
    XaInAppPurchaseScripted* original = nullptr;
    std::string replayed;
    std::string GetPurchaseOriginalJSON(const std::string&) override { return original->GetPurchaseOriginalJSON(replayed); }
    std::string GetPurchaseSignature(const std::string&) override { return original->GetPurchaseSignature(replayed); }
  } replaying;
  replaying.original = store.get();
  replaying.AddProduct("chips.small", {"0,99 €", "EUR", "990000"});
  replaying.replayed = first;
  XaInAppPurchase::SetInternals(&replaying);
  engine::LogCapture log;
  Bridge().StartPurchaseFlow("chips.small");
  Frames();
  EXPECT_EQ(Coins(), coins);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "for another purchase"));
  // The bridge holds a plain pointer to the local store, so the fixture's store goes back in
  // before the local one is destroyed at the end of the scope.
  XaInAppPurchase::SetInternals(store.get());
}

// The purchase record is what stops a second credit. The consume is still asked for at each
// report, since the store goes on reporting the purchase until one succeeds.
TEST_F(StoreTest, ARepeatedCompletionOrAFailedConsumeNeverCreditsTwice) {
  shop->Init();
  Frames();
  const std::int64_t coins = Coins();
  store->consumeFails = true;
  Buy("chips.small");
  EXPECT_EQ(Coins(), coins + 1000);
  EXPECT_FALSE(store->purchases()[0].consumed);
  const std::string token = store->purchases()[0].token;

  // The same completion twice more, then a new inventory query, which
  // reports the unconsumed purchase once again.
  store->Answer("OnPurchaseComplete", token);
  store->Answer("OnPurchaseComplete", token);
  Frames();
  EXPECT_EQ(Coins(), coins + 1000);
  // One request from the purchase and one from each of the two repeated completions.
  EXPECT_EQ(store->consumeRequests(), 3);
  store->consumeFails = false;
  shop->Init();
  Frames();
  EXPECT_EQ(Coins(), coins + 1000);
  EXPECT_TRUE(store->purchases()[0].consumed);
  EXPECT_EQ(Records(), 1u);
}

TEST_F(StoreTest, APurchaseNamingAProductTwiceCreditsItTwiceWithTwoConfirmations) {
  shop->Init();
  Frames();
  const std::int64_t coins = Coins();
  engine::LogCapture log;
  // One purchase, one token, two entries of the same product: 2 x 1000 coins, but a single record,
  // because records count purchases and not items.
  store->nextPurchaseProducts = {"chips.small", "chips.small"};
  Buy("chips.small");
  EXPECT_EQ(Coins(), coins + 2000);
  EXPECT_TRUE(log.Contains("ITEMS TO GIVE COUNT 2"));
  size_t confirmations = 0;
  // Adds 1 for each entry with exactly this text. Contains would show that there is at least one,
  // not that there are two.
  for (const engine::LogEntry& e : log.Entries()) confirmations += e.text == "Screen show False item chips.small pack";
  EXPECT_EQ(confirmations, 2u);
  EXPECT_EQ(Records(), 1u);
}

TEST_F(StoreTest, APurchaseBeforeTheFirstConfigurationLoadWaitsForTheShop) {
  const std::int64_t coins = Coins();
  Buy("chips.large");
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(Bridge().PendingPurchaseCount(), 1u);
  EXPECT_EQ(store->consumeRequests(), 0);
  shop->Init();
  // No frame runs between Init and these checks: Init itself hands the waiting purchase to the new
  // handler.
  EXPECT_EQ(Bridge().PendingPurchaseCount(), 0u);
  EXPECT_EQ(Coins(), coins + 12000);
  EXPECT_EQ(store->consumeRequests(), 1);
}

TEST_F(StoreTest, TwoConfigurationLoadsLeaveOneHandler) {
  // Stays alive to the end of the test, so its handler has to give way because a newer catalogue
  // was initialised and not because this one was destroyed. A credit of 7 coins would mean it
  // still answered.
  auto older = ReadShop({{"shopItems_", {Consumable("chips.small", 7)}}});
  older->Init();
  shop->Init();
  shop->Init();
  Frames();
  const std::int64_t coins = Coins();
  Buy("chips.small");
  EXPECT_EQ(Coins(), coins + 1000);  // the newest catalogue's item, once
  EXPECT_EQ(store->consumeRequests(), 1);
}

TEST_F(StoreTest, UnknownProductsAreLoggedAndStillConsumedAndFailedDialogsChangeNothing) {
  // The store sells gold.small but this catalogue does not list it, so the purchase is valid and
  // there is no item to give.
  auto partial = ReadShop({{"shopItems_", {Consumable("chips.small", 1000)}}});
  partial->Init();
  Frames();
  const std::int64_t gold = Gold();
  engine::LogCapture log;
  Buy("gold.small");
  EXPECT_EQ(Gold(), gold);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Problem giving shop item gold.small"));
  // The purchase is consumed although nothing was credited; left open, it would be reported again
  // at later queries.
  EXPECT_EQ(store->consumeRequests(), 1);

  int failures = 0;
  Bridge().onPurchaseDialogComplete += [&](bool success) { failures += success ? 0 : 1; };
  using Answer = XaInAppPurchaseScripted::PurchaseAnswer;
  // Each of the four answers has to end the dialog with success false, AlreadyOwned included.
  for (Answer a : {Answer::Canceled, Answer::Failed, Answer::AlreadyOwned, Answer::UnknownError}) {
    store->purchaseAnswer = a;
    Buy("chips.small");
  }
  EXPECT_EQ(failures, 4);
  EXPECT_EQ(store->consumeRequests(), 1);
  // This one record belongs to gold.small; the four failed dialogs added none.
  EXPECT_EQ(Records(), 1u);
}

TEST_F(StoreTest, AProcessKilledBetweenCreditAndConsumeCreditsOnceOnTheNextStart) {
  shop->Init();
  Frames();
  const std::int64_t coins = Coins();
  // The child works on a copy of this process's memory but on the same files. Its purchase
  // therefore reaches the parent through the data folder alone, as it would reach a newly started
  // game.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The game process: bought, credited and saved, then killed inside the
    // consume request, before the store hears of it.
    store->onConsume = [](const std::string&) { kill(getpid(), SIGKILL); };
    Bridge().StartPurchaseFlow("chips.small");
    Frames();
    _exit(3);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Exit status 3 instead of the signal would mean the consume was not requested, and the rest of
  // the test would prove nothing.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  // The parent's wallet and store still hold the state from before the fork, so both are dropped
  // and read again from disk.
  Restart();
  EXPECT_EQ(Coins(), coins + 1000);  // the credit was saved before the kill
  ASSERT_EQ(store->purchases().size(), 1u);
  EXPECT_FALSE(store->purchases()[0].consumed);
  auto again = ReadShop({{"shopItems_", {Consumable("chips.small", 1000)}}});
  engine::LogCapture log;
  // The saved record matches the reported purchase, so the credit is skipped and the consume that
  // was cut off is asked for again.
  again->Init();  // the store reports the unconsumed purchase again
  Frames();
  EXPECT_EQ(Coins(), coins + 1000);
  EXPECT_TRUE(store->purchases()[0].consumed);
  EXPECT_TRUE(log.Contains("already credited"));
  EXPECT_EQ(XaPlayerSettings::instance()->Model()->purchases.size(), 1u);
}

TEST_F(StoreTest, APurchaseArrivingAfterItsCatalogueWasUnloadedWaitsForTheNextCatalogue) {
  shop->Init();
  Frames();
  const std::int64_t coins = Coins();
  // Destroying the catalogue must also take its handler off the bridge, which HasOnPurchase checks
  // below. That is what makes the next purchase wait.
  shop.reset();  // a content update unloads the configuration
  Buy("chips.small");
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(Bridge().PendingPurchaseCount(), 1u) << "kept, not dropped";
  EXPECT_FALSE(Bridge().HasOnPurchase());
  EXPECT_FALSE(store->purchases()[0].consumed);

  shop = ReadShop({{"shopItems_", {Consumable("chips.small", 1000)}}});
  shop->Init();
  Frames();
  EXPECT_EQ(Coins(), coins + 1000);
  EXPECT_EQ(Bridge().PendingPurchaseCount(), 0u);
  EXPECT_TRUE(store->purchases()[0].consumed);
  EXPECT_EQ(Records(), 1u);
}

TEST_F(StoreTest, APurchaseOverTheWalletsCapIsKeptPendingUntilItFitsWhole) {
  shop->Init();
  Frames();
  const int cap = Wallet().MaxCurrencyCount(CurrencyType::coins);
  // Keeps cap - 500 positive and leaves room for the 1100 coins expected at the end.
  ASSERT_GT(cap, 1000);
  // With 500 coins of room a pack of 1000 would end 500 over the cap. Filling up to the cap would
  // cost the player half of what was paid for, so the credit is all or nothing.
  ASSERT_TRUE(Wallet().SetCurrency(CurrencyType::coins, cap - 500));
  engine::LogCapture log;
  Buy("chips.small");
  EXPECT_EQ(Coins(), cap - 500) << "nothing of it credited";
  EXPECT_FALSE(store->purchases()[0].consumed) << "paid money is not consumed for less";
  // A record here would make the next report look already credited, and the coins would be lost
  // for good.
  EXPECT_EQ(Records(), 0u);
  EXPECT_TRUE(log.Contains("kept pending"));

  // Room made: the store reports the purchase again at the next query.
  ASSERT_TRUE(Wallet().SetCurrency(CurrencyType::coins, 100));
  shop->Init();
  Frames();
  EXPECT_EQ(Coins(), 1100);
  EXPECT_TRUE(store->purchases()[0].consumed);
  EXPECT_EQ(Records(), 1u);
}

TEST_F(StoreTest, APurchaseSignedBeforeTheGameWasKilledIsCreditedAtALaterStartByTheKeyTheLedgerKeeps) {
  // Separate from the ledger that SetUp used, so the child starts without a key and has to make
  // one.
  const std::filesystem::path ledger = DataFile("phone-ledger.json");
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The first start, under the most permissive umask: the phone's store
    // makes its key, signs the purchase, and the game is killed before the
    // store's answer reaches it.
    ::umask(0);
    XaInAppPurchaseScripted phone(ledger);
    phone.AddProduct("chips.small", {"0,99 €", "EUR", "990000"});
    phone.StartPurchaseFlow("chips.small");
    kill(getpid(), SIGKILL);
    _exit(3);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  struct stat info {};
  ASSERT_EQ(::stat(ledger.c_str(), &info), 0);
  // With umask 0 the system removes no permission bits, so 0600 can only come from the store
  // asking for it. The umask was changed in the child and leaves this process alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the ledger holds the store's private key";

  // A later start over the same phone store: its key comes from the ledger
  // at once (none is made) and the pending purchase is credited.
  XaInAppPurchase::SetInternals(nullptr);
  // The assignment destroys the fixture's store, which is why the bridge was detached first.
  store = std::make_unique<XaInAppPurchaseScripted>(ledger);
  store->AddProduct("chips.small", {"0,99 €", "EUR", "990000"});
  XaInAppPurchase::SetInternals(store.get());
  bool atOnce = false;
  // The configuration still trusts the key from the fixture's ledger, so it has to take this one
  // before Init; otherwise the pending receipt would not verify. The callback runs inside the call
  // when the key is already known.
  store->WhenKeyReady([&](const std::string& key) {
    ConfigBase::instance()->storePublicKey = key;
    atOnce = true;
  });
  EXPECT_TRUE(atOnce);
  const std::int64_t coins = Coins();
  shop->Init();
  Frames(2);
  EXPECT_EQ(Coins(), coins + 1000);
  ASSERT_EQ(store->purchases().size(), 1u);
  EXPECT_TRUE(store->purchases()[0].consumed);
}

TEST_F(StoreTest, AStoreClosedWhileItMakesItsKeyKeepsTheKeyItMade) {
  // Closed at once (a start that fails early): the maker still runs.
  const std::filesystem::path ledger = DataFile("closed-early-ledger.json");
  // The store is destroyed right after it is built. The next store finds a key in the ledger at
  // once, so closing has to wait until the maker has finished writing.
  std::make_unique<XaInAppPurchaseScripted>(ledger).reset();
  XaInAppPurchaseScripted again(ledger);
  bool atOnce = false;
  // Stays false if the callback has not run by the time the call returns, and also if it was given
  // an empty key.
  again.WhenKeyReady([&](const std::string& key) { atOnce = !key.empty(); });
  EXPECT_TRUE(atOnce) << "the key made before the close is in the ledger";

  // A ledger that cannot be written: the maker's failure lands in a store
  // that is still whole (the sanitizer build sees a write into a destroyed
  // member otherwise).
  const std::filesystem::path blocked = DataFile("not-a-folder");
  ASSERT_TRUE(engine::Files::WriteText(blocked, "x"));
  // The parent path is a regular file, so the ledger cannot be created. There is nothing to
  // assert: the test passes if closing the store gets through the failure without a crash.
  std::make_unique<XaInAppPurchaseScripted>(blocked / "ledger.json").reset();
}

}  // namespace

namespace {

// The shipped catalogue arrives with the main configuration, and the
// configuration's load asks the store for its store items.
class ShippedShopTest : public shop_test::ShopTest {
 protected:
  test_common::ShippedContent content;
};

TEST_F(ShippedShopTest, TheShippedCatalogueComesWithTheMainConfigurationAndAsksTheStore) {
  engine::Resources::SetRoot(engine::Resources::DefaultRoot());
  RegisterEconomyTypes();
  RegisterShopTypes();
  MainConfig::Loader loader;
  ASSERT_NE(content.LoadMainConfig(loader), nullptr);
  CurrencyShopDB* shop = CurrencyShopDB::Of(*loader.config);
  ASSERT_NE(shop, nullptr);
  const std::string csv = "bocce.chips.small,bocce.chips.large,bocce.gold.small,bocce.gold.large";
  EXPECT_EQ(shop->ConsumablesCSV(), csv);
  EXPECT_EQ(store->queries(), std::vector<std::string>{csv});
  EXPECT_TRUE(Bridge().HasOnPurchase());
  ASSERT_EQ(shop->displayGroups().size(), 3u);
  EXPECT_EQ(shop->GroupItems(CurrencyShopDB::Group::Boxes).size(), 2u);
  // A pack's boxType is a reference into the loot box table, so a box that table lacks would leave
  // the pack with nothing to open.
  for (const CurrencyShopDB::ShopItem* box : shop->GroupItems(CurrencyShopDB::Group::Boxes))
    EXPECT_NE(LootBoxesDB::Of(*loader.config)->GetBox(box->boxType), nullptr) << box->name;
  // Any two shipped packs traded one into the other give back less than
  // they took.
  for (const CurrencyShopDB::ShopItem& a : shop->shopItems())
    for (const CurrencyShopDB::ShopItem& b : shop->shopItems()) {
      // Keeps pairs in which each pack is paid for with what the other gives. Packs that give no
      // currency drop out through the cost checks.
      const bool trades = a.purchaseType == CurrencyShopDB::PurchaseType::PurchasableWithInGameCurrency &&
                          b.purchaseType == CurrencyShopDB::PurchaseType::PurchasableWithInGameCurrency &&
                          a.getsCurrency.cost > 0 && b.getsCurrency.cost > 0 &&
                          a.getsCurrency.currency == b.price.currency && b.getsCurrency.currency == a.price.currency;
      if (!trades) continue;
      // The round gains when (a gets / a price) x (b gets / b price) is above 1. Multiplying out
      // avoids division, and 64 bits avoid overflow. For 10 gold to 2000 coins and 2500 coins to 5
      // gold, 2000 x 5 = 10000 stays under 10 x 2500 = 25000. An exact break-even passes.
      EXPECT_LE(std::int64_t(a.getsCurrency.cost) * b.getsCurrency.cost, std::int64_t(a.price.cost) * b.price.cost)
          << a.name << " then " << b.name;
    }
}

}  // namespace
