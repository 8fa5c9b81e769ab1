#pragma once
// What the shop tests share: the player settings over a save in a temporary
// data folder, a configuration that trusts the scripted store's key, the
// scripted store installed behind the store bridge, and catalogues read
// from JSON text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Loop.h"
#include "src/economy/CurrencyShopDB.h"
#include "src/economy/XaInAppPurchase.h"
#include "src/economy/XaInAppPurchaseScripted.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"
#include "tests/profile/ProfileTestSupport.h"

namespace shop_test {

inline std::unique_ptr<CurrencyShopDB> ReadShop(const nlohmann::json& json) {
  auto shop = std::make_unique<CurrencyShopDB>();
  shop->FromJson(json);
  return shop;
}

inline nlohmann::json Consumable(const std::string& id, int coins, const std::string& group = "Coins") {
  return {{"storeId", id},
          {"name", id + " pack"},
          {"group", group},
          {"purchaseType", "Consumable"},
          {"getsCurrency", {{"cost", coins}, {"currency", group == "Cash" ? "xadollars" : "coins"}}}};
}

inline nlohmann::json InGame(const std::string& name, const std::string& group, nlohmann::json price,
                             nlohmann::json gets) {
  return {{"name", name},
          {"group", group},
          {"purchaseType", "PurchasableWithInGameCurrency"},
          {"price", std::move(price)},
          {"getsCurrency", std::move(gets)}};
}

class ShopTest : public profile_test::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    // The phone store's key, as its ledger keeps it from the first start on.
    const std::string storeKey = XaInAppPurchaseScripted(DataFile("store-ledger.json")).publicKey();
    WriteConfig(nlohmann::json{{"storePublicKey", storeKey},
                               {"initialCoins", 100},
                               {"initialCash", 3}}
                    .dump());
    StartProcess();
  }
  void TearDown() override {
    XaInAppPurchase::SetInternals(nullptr);
    store.reset();
    ProfileTest::TearDown();
  }

  // What a start of the game has: a store (the phone's, which outlives the
  // game) and the player settings.
  void StartProcess() {
    engine::Application::SetPlaying(true);
    store = std::make_unique<XaInAppPurchaseScripted>(DataFile("store-ledger.json"));
    store->AddProduct("chips.small", {"0,99 €", "EUR", "990000"});
    store->AddProduct("chips.large", {"9,99 €", "EUR", "9990000"});
    store->AddProduct("gold.small", {"1,99 €", "EUR", "1990000"});
    XaInAppPurchase::SetInternals(store.get());
    ASSERT_NE(XaPlayerSettings::instance(), nullptr);
  }
  // A new process over the same data folder (and the same phone store).
  void Restart() {
    XaInAppPurchase::SetInternals(nullptr);
    store.reset();
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::Clock::SetFixed(profile_test::kNowUtc, profile_test::kLocalOffset);
    StartProcess();
  }

  static void Frames(int n = 1) { test_common::Frames(n); }
  WalletManager& Wallet() { return *WalletManager::instance(); }
  std::int64_t Coins() { return Wallet().CurrencyCount(CurrencyType::coins); }
  std::int64_t Gold() { return Wallet().CurrencyCount(CurrencyType::xadollars); }
  XaInAppPurchase& Bridge() { return *XaInAppPurchase::instance(); }

  std::unique_ptr<XaInAppPurchaseScripted> store;
};

}  // namespace shop_test
