#pragma once
// The currency shop's catalogue ("CurrencyShopDB" of the main
// configuration): its sections and items. Consumable items are sold for
// money through the phone's store; the others are paid from the wallet.
//
// A store purchase is credited only when its receipt's signature verifies
// with the store's public key (the configuration's storePublicKey) and the
// signed receipt names the same token and products. Each credited purchase
// is recorded in the save (a digest of its token, never the token) in the
// same save as the credit, so a purchase reported again (a repeated answer,
// a failed consume, a process killed before the consume) is consumed again
// but never credited twice.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/GameObject.h"
#include "src/economy/LootBoxesDB.h"
#include "src/economy/SingleCurrencyPrice.h"
#include "src/economy/XaInAppPurchase.h"
#include "src/foundation/Singleton.h"

class MainConfig;

class CurrencyShopDB : public SettingsAssetInit {
 public:
  enum class Group : int32_t { Coins = 0, Cash = 1, Boxes = 2 };
  enum class PurchaseType : int32_t { Consumable = 0, PurchasableWithInGameCurrency = 1 };

  struct GroupDesc {
    Group group = Group::Coins;
    std::string name;
  };

  struct ShopItem {
    std::string storeId;
    std::string name;
    Group group = Group::Coins;
    engine::Ref<engine::GameObject> template_;
    std::string sprite;
    PurchaseType purchaseType = PurchaseType::Consumable;
    SingleCurrencyPrice price{0, CurrencyType::coins};
    SingleCurrencyPrice getsCurrency{0, CurrencyType::coins};
    LootBoxesDB::LootBoxType boxType = LootBoxesDB::LootBoxType::Box1;
    LootBoxesDB::BoxDescriptor::Variation::Subtype subtype = LootBoxesDB::BoxDescriptor::Variation::Subtype::Normal;

    // Adds getsCurrency to the wallet (capped, saved, event raised).
    void Consume() const;
  };

  // Declared with the catalogue; nothing holds or reads one.
  struct Giveaways {
    enum class ItemType : int32_t { None = 0, Box = 1 };
    struct Item {
      ItemType itemType = ItemType::None;
      LootBoxesDB::LootBoxType boxType = LootBoxesDB::LootBoxType::Box1;
      LootBoxesDB::BoxDescriptor::Variation::Subtype subtype = LootBoxesDB::BoxDescriptor::Variation::Subtype::Normal;
    };
    std::vector<Item> item;
  };

  const std::vector<GroupDesc>& displayGroups() const { return displayGroups_; }
  const std::vector<ShopItem>& shopItems() const { return shopItems_; }

  // The items of a group in catalogue order, in one list reused by every
  // call (valid until the next call).
  const std::vector<const ShopItem*>& GroupItems(Group group);
  const ShopItem* GetShopItem(const std::string& storeId) const;
  // The store ids of the Consumable items, joined with ",".
  std::string ConsumablesCSV() const;

  // Takes over the store bridge's purchase handler and asks the store for
  // the Consumable items. Run on every main-configuration load.
  void Init() override;
  void GiveOnPurchase(const XaInAppPurchase::PurchaseComplete& purchase);

  // Reads the catalogue; throws std::invalid_argument naming the place of
  // a bad entry.
  void FromJson(const nlohmann::json& json) override;

  // The shop of a main configuration; nullptr (logged) when it has none or
  // its type was not registered before it was read.
  static CurrencyShopDB* Of(const MainConfig& config);

  // The save's record of a handled store purchase: the digest of its token.
  static std::string PurchaseRecordKey(const std::string& purchaseToken);

 private:
  bool VerifyPurchase(const XaInAppPurchase::PurchaseComplete& purchase, std::string& why) const;

  std::vector<GroupDesc> displayGroups_;
  std::vector<ShopItem> shopItems_;
  std::vector<const ShopItem*> groupItems_;
  // Expires with this catalogue (a copy has its own); the bridge's handler
  // holds it weakly.
  struct Alive {
    std::shared_ptr<int> token = std::make_shared<int>(0);
    Alive() = default;
    Alive(const Alive&) : Alive() {}
    Alive& operator=(const Alive&) { return *this; }
  } alive_;
};

const char* ToString(CurrencyShopDB::Group group);

// Registers "CurrencyShopDB" (once per process), so a main configuration
// read afterwards carries the shop.
void RegisterShopTypes();
