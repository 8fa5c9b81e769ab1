/*
 * Reads the shop catalogue from JSON and credits store purchases against it. FromJson throws
 * std::invalid_argument on bad data. Init connects the catalogue to the store bridge, whose
 * purchases then arrive in GiveOnPurchase. There the receipt is verified, the items are looked up,
 * and the wallet is credited in the same save as a purchase record; only then is the purchase
 * consumed. A purchase that stops earlier is not consumed, and the record's key, a hash of the
 * purchase token, keeps a repeated one from being credited twice.
 */
#include "src/economy/CurrencyShopDB.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/crypto/Hash.h"
#include "engine/crypto/Signature.h"
#include "engine/scenefile/Assets.h"
#include "src/content/ConfigBase.h"
#include "src/content/MainConfig.h"
#include "src/economy/ConfirmPurchaseScreen.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"

namespace {

using Subtype = LootBoxesDB::BoxDescriptor::Variation::Subtype;

// The position of a name is its enum value, because ReadEnum casts the index. Both lists must keep
// the order of their enums.
constexpr std::array<const char*, 3> kGroupNames = {"Coins", "Cash", "Boxes"};
constexpr std::array<const char*, 2> kPurchaseTypeNames = {"Consumable", "PurchasableWithInGameCurrency"};
// Tag of a purchase record written by the shop.
constexpr const char* kCreditedTag = "store-credited";

// Does not return, so callers need nothing after it. The place is part of the message, as in
// "CurrencyShopDB shopItems_[2].price: ...".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::invalid_argument("CurrencyShopDB " + where + ": " + what);
}

// A missing key and an explicit null both give nullptr, so the readers below treat them alike and
// keep the default.
const nlohmann::json* Find(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

void ReadString(const nlohmann::json& j, const char* key, std::string& out, const std::string& where) {
  if (const auto* v = Find(j, key)) {
    if (!v->is_string()) Fail(where + "." + key, "must be a text");
    out = v->get<std::string>();
  }
}

// Accepts a name or its number: for the groups, "Cash" and 1 mean the same, while 3 is refused
// because only 0 to 2 have names. A missing key leaves out unchanged.
template <class E, size_t N>
void ReadEnum(const nlohmann::json& j, const char* key, E& out, const std::array<const char*, N>& names,
              const std::string& where) {
  const auto* v = Find(j, key);
  if (!v) return;
  if (v->is_string()) {
    for (size_t i = 0; i < N; ++i)
      if (v->get<std::string>() == names[i]) {
        out = static_cast<E>(i);
        return;
      }
    Fail(where + "." + key, "unknown value \"" + v->get<std::string>() + "\"");
  }
  if (v->is_number_integer() && v->get<int64_t>() >= 0 && v->get<int64_t>() < int64_t(N)) {
    out = static_cast<E>(v->get<int64_t>());
    return;
  }
  Fail(where + "." + key, "must be one of the names or their numbers");
}

// Does the same for enums that have a ToString, trying the values from 0 to count - 1. A text that
// matches none of them falls through to the failure at the end.
template <class E>
void ReadNamed(const nlohmann::json& j, const char* key, E& out, int count, const std::string& where) {
  const auto* v = Find(j, key);
  if (!v) return;
  if (v->is_string())
    for (int i = 0; i < count; ++i)
      if (v->get<std::string>() == ToString(static_cast<E>(i))) {
        out = static_cast<E>(i);
        return;
      }
  if (v->is_number_integer() && v->get<int64_t>() >= 0 && v->get<int64_t>() < count) {
    out = static_cast<E>(v->get<int64_t>());
    return;
  }
  Fail(where + "." + key, "unknown value " + v->dump());
}

// A missing price reads as 0 coins. Errors from FromJson are thrown again with the place in the
// catalogue added.
SingleCurrencyPrice ReadPrice(const nlohmann::json& j, const char* key, const std::string& where) {
  const auto* v = Find(j, key);
  if (!v) return SingleCurrencyPrice(0, CurrencyType::coins);
  if (!v->is_object()) Fail(where + "." + key, "must be {\"cost\": n, \"currency\": name}");
  try {
    return SingleCurrencyPrice::FromJson(*v);
  } catch (const std::exception& e) {
    Fail(where + "." + key, e.what());
  }
}

CurrencyShopDB::ShopItem ReadItem(const nlohmann::json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, "must be an object");
  CurrencyShopDB::ShopItem item;
  ReadString(j, "storeId", item.storeId, where);
  ReadString(j, "name", item.name, where);
  ReadEnum(j, "group", item.group, kGroupNames, where);
  if (const auto* v = Find(j, "template")) {
    if (!v->is_object() || !v->contains("asset") || !(*v)["asset"].is_string())
      Fail(where + ".template", "must be {\"asset\": \"<name>\"}");
    const std::string name = (*v)["asset"].get<std::string>();
    if (engine::AssetResolver* assets = engine::AssetContext::Current()) item.template_ = assets->LoadPrefab(name);
    // A missing tile is only a warning and the item stays on sale; the purchase confirmation, for
    // one, falls back to the tile of the item's group.
    if (!item.template_) engine::Log::Warning("CurrencyShopDB " + where + ": no tile template '" + name + "'");
  }
  ReadString(j, "sprite", item.sprite, where);
  ReadEnum(j, "purchaseType", item.purchaseType, kPurchaseTypeNames, where);
  item.price = ReadPrice(j, "price", where);
  item.getsCurrency = ReadPrice(j, "getsCurrency", where);
  // 18 and 11 are the numbers of values tried. An enum value beyond them would have its name
  // refused until the count is raised.
  ReadNamed(j, "boxType", item.boxType, 18, where);
  ReadNamed(j, "subtype", item.subtype, 11, where);
  // Store purchases are matched to items by storeId, so a Consumable without one could not be
  // found when it is bought.
  if (item.purchaseType == CurrencyShopDB::PurchaseType::Consumable && item.storeId.empty())
    Fail(where, "a Consumable item needs its storeId");
  // ConsumablesCSV joins the ids with commas, and an id such as "a,b" would read as two products.
  if (item.storeId.find(',') != std::string::npos) Fail(where + ".storeId", "must not hold a comma");
  return item;
}

// The product ids a signed receipt names ("productIds", else "productId").
std::vector<std::string> ReceiptProducts(const nlohmann::json& receipt) {
  std::vector<std::string> ids;
  if (const auto* list = Find(receipt, "productIds"); list && list->is_array()) {
    for (const auto& id : *list)
      if (id.is_string()) ids.push_back(id.get<std::string>());
  } else if (const auto* one = Find(receipt, "productId"); one && one->is_string()) {
    ids.push_back(one->get<std::string>());
  }
  return ids;
}

// Finds the record by its key and passes over records without a receipt. The pointer goes into
// model.purchases, so adding a record can invalidate it.
ProtoModels::InAppPurchaseDAO* FindRecord(ProtoModels::PlayerModel& model, const std::string& key) {
  for (auto& record : model.purchases)
    if (record.receipt && *record.receipt == key) return &record;
  return nullptr;
}

}  // namespace

const char* ToString(CurrencyShopDB::Group group) {
  // The cast turns a negative value into a very large one, so a single comparison catches both
  // ends of the range.
  const auto i = size_t(group);
  return i < kGroupNames.size() ? kGroupNames[i] : "Unknown";
}

// Adds the item's currency to the wallet. It does not touch the store: telling the store is
// ConsumePurchase's part.
void CurrencyShopDB::ShopItem::Consume() const {
  if (WalletManager* wallet = WalletManager::instance()) wallet->AddCurrency(getsCurrency);
}

// Refills one member list on every call, so the returned reference shows the latest group asked
// for and not the earlier one. The pointers lead into shopItems_ and end when FromJson reads a
// catalogue again.
const std::vector<const CurrencyShopDB::ShopItem*>& CurrencyShopDB::GroupItems(Group group) {
  groupItems_.clear();
  for (const ShopItem& item : shopItems_)
    if (item.group == group) groupItems_.push_back(&item);
  return groupItems_;
}

// If two items share an id the first one wins.
const CurrencyShopDB::ShopItem* CurrencyShopDB::GetShopItem(const std::string& storeId) const {
  for (const ShopItem& item : shopItems_)
    if (item.storeId == storeId) return &item;
  return nullptr;
}

// Consumables "a" and "b" give "a,b", and a catalogue without any gives an empty text. Packs
// bought with in-game currency are left out.
std::string CurrencyShopDB::ConsumablesCSV() const {
  std::string csv;
  for (const ShopItem& item : shopItems_) {
    if (item.purchaseType != PurchaseType::Consumable) continue;
    if (!csv.empty()) csv += ",";
    csv += item.storeId;
  }
  return csv;
}

void CurrencyShopDB::Init() {
  XaInAppPurchase* bridge = XaInAppPurchase::instance();
  if (!bridge) return;
  // A newer configuration's catalogue takes over from the last one. The
  // handler outlives this catalogue in the bridge: once it is gone the
  // handler says so and the bridge keeps the purchase for the next one.
  bridge->SetOnPurchase([this, alive = std::weak_ptr<int>(alive_.token)](const XaInAppPurchase::PurchaseComplete& purchase) {
    if (alive.expired()) return false;
    GiveOnPurchase(purchase);
    // True is returned even if GiveOnPurchase credited nothing. Such a purchase is not consumed,
    // so it stays open with the store.
    return true;
  });
  // Asked only after the handler is set, so the answers have somewhere to go.
  bridge->QueryInvertory(ConsumablesCSV());
}

// This key is stored in saves. With another prefix or hash, purchases recorded earlier would no
// longer be recognised and could be credited again if the store reports them once more.
std::string CurrencyShopDB::PurchaseRecordKey(const std::string& purchaseToken) {
  return "sha256:" + engine::Sha256Hex(purchaseToken);
}

// Returns false with the reason in why. The container must be set, which GiveOnPurchase sees to
// before calling.
bool CurrencyShopDB::VerifyPurchase(const XaInAppPurchase::PurchaseComplete& purchase, std::string& why) const {
  XaInAppPurchase* bridge = purchase.container;
  const ConfigBase* config = ConfigBase::instance();
  const std::string key = config ? config->storePublicKey : std::string();
  // Without a key nothing can be verified, so the purchase is refused instead of being let
  // through.
  if (key.empty()) {
    why = "no store public key is configured (storePublicKey)";
    return false;
  }
  const std::string receiptText = bridge->GetPurchaseOriginalJSON(purchase.purchaseToken);
  const std::string signature = bridge->GetPurchaseSignature(purchase.purchaseToken);
  // The signature covers the exact text, so it is checked on the text as received, before any
  // parsing.
  if (!engine::VerifyRsaSha1(key, receiptText, signature)) {
    why = "the receipt's signature does not verify with the store's key";
    return false;
  }
  // With the last argument false a parse error gives a discarded value instead of an exception,
  // and the object test below catches it.
  const nlohmann::json receipt = nlohmann::json::parse(receiptText, nullptr, false);
  if (!receipt.is_object()) {
    why = "the signed receipt is not a JSON object";
    return false;
  }
  // A valid signature only proves that the store issued the receipt; this ties it to the purchase
  // at hand.
  const auto* token = Find(receipt, "purchaseToken");
  if (!token || !token->is_string() || token->get<std::string>() != purchase.purchaseToken) {
    why = "the signed receipt is for another purchase";
    return false;
  }
  // The lists are compared by length and order, so "a", "b" does not match "b", "a".
  if (ReceiptProducts(receipt) != purchase.productIds) {
    why = "the signed receipt names other products";
    return false;
  }
  return true;
}

void CurrencyShopDB::GiveOnPurchase(const XaInAppPurchase::PurchaseComplete& purchase) {
  engine::Log::Info("GIVE ON PURCHASE");
  XaInAppPurchase* bridge = purchase.container ? purchase.container : XaInAppPurchase::instance();
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  WalletManager* wallet = WalletManager::instance();
  if (!bridge || !settings || !settings->Model() || !wallet) {
    engine::Log::Error("Store purchase not credited: no save is loaded");
    return;
  }
  const std::string key = PurchaseRecordKey(purchase.purchaseToken);
  // Tested before the receipt, so a purchase already credited can be finished even when it cannot
  // be verified now.
  if (FindRecord(*settings->Model(), key)) {
    // Credited before (a repeated answer, or a consume that failed or never
    // happened): only the consume is still owed to the store.
    engine::Log::Info("Store purchase already credited; consuming it again");
    bridge->ConsumePurchase(purchase.purchaseToken);
    return;
  }
  // Works on a copy whose container is filled in, because the purchase may come without one and
  // VerifyPurchase uses it directly.
  XaInAppPurchase::PurchaseComplete checked = purchase;
  checked.container = bridge;
  std::string why;
  if (!VerifyPurchase(checked, why)) {
    // Not consumed either: a forged purchase is not ours to consume, and a
    // real one stays with the store until it can be verified.
    engine::Log::Error("Store purchase not credited: " + why);
    return;
  }

  std::vector<const ShopItem*> items;
  for (const std::string& id : purchase.productIds) {
    const ShopItem* item = GetShopItem(id);
    if (!item) {
      engine::Log::Error("Problem giving shop item " + id);
      continue;
    }
    items.push_back(item);
  }
  std::vector<SingleCurrencyPrice> amounts;
  int coins = 0;
  for (const ShopItem* item : items) {
    amounts.push_back(item->getsCurrency);
    if (item->getsCurrency.currency == CurrencyType::coins) coins += item->getsCurrency.cost;
  }
  // Paid money is never consumed for less than it bought: an amount that
  // does not fit under the wallet's cap keeps the purchase with the store
  // (reported again at the next start) until the player has room.
  for (CurrencyType currency : {CurrencyType::coins, CurrencyType::xadollars, CurrencyType::diamonds}) {
    // Added up in 64 bits, so several large packs cannot overflow before the comparison. With room
    // for 50, two packs of 30 make 60 and the whole purchase waits. Nothing has been changed at
    // this point, so returning leaves no trace in the save.
    std::int64_t total = 0;
    for (const SingleCurrencyPrice& a : amounts)
      if (a.currency == currency) total += a.cost;
    const int room = wallet->RoomUnderCap(currency);
    if (total > room) {
      engine::Log::Warning("Store purchase kept pending, not consumed: its " + std::to_string(total) + " " +
                           ::ToString(currency) + " would go over the wallet's cap (room for " +
                           std::to_string(room) + ")");
      return;
    }
  }
  ProtoModels::InAppPurchaseDAO record;
  record.coins = coins;
  record.purchasedSomething = !items.empty();
  std::string ids;
  for (const std::string& id : purchase.productIds) ids += (ids.empty() ? "" : ",") + id;
  record.productId = ids;
  record.timeUtc = engine::Clock::UtcNowTicks();
  record.receipt = key;
  record.tag = kCreditedTag;
  // The record goes into the same save as the credit: either both are
  // stored or neither.
  ProtoModels::PlayerModel* model = settings->Model();
  if (!wallet->AddCurrencies(amounts, [&] { model->purchases.push_back(record); })) {
    engine::Log::Error("Store purchase not credited: the wallet refused it");
    return;
  }
  // Comes after the credit is saved. If the game stops in between, the next report finds the
  // record and repeats only this step.
  bridge->ConsumePurchase(purchase.purchaseToken);
  engine::Log::Info("ITEMS TO GIVE COUNT " + std::to_string(items.size()));
  for (const ShopItem* item : items) ConfirmPurchaseScreen::Show(*item);
}

namespace {

// The in-game packs trade one currency for another at fixed rates. A round
// of trades that ends with more of a currency than it began with would
// mint currency from nothing, however often the player repeats it: such a
// catalogue is refused.
void RefuseProfitableCycles(const std::vector<CurrencyShopDB::ShopItem>& items) {
  // Treats currencies as points and packs as rates between them, then finds the best rate over any
  // chain of trades. A currency whose best way back to itself is above 1 can be multiplied.
  constexpr int n = 3;
  // Clamped so that a value outside the three currencies cannot index past the arrays.
  const auto index = [](CurrencyType c) { return std::clamp(int(c), 0, n - 1); };
  const double inf = std::numeric_limits<double>::infinity();
  double best[n][n] = {};  // the best rate from one currency to another (0: no way)
  std::string names[n][n];
  for (const CurrencyShopDB::ShopItem& item : items) {
    if (item.purchaseType != CurrencyShopDB::PurchaseType::PurchasableWithInGameCurrency) continue;
    // Boxes are skipped because they give drawn loot, not a fixed amount of currency, and a pack
    // that gives nothing cannot be part of a gain.
    if (item.group == CurrencyShopDB::Group::Boxes || item.getsCurrency.cost <= 0) continue;
    // A pack of 100 for a price of 10 has a rate of 10. A free pack counts as infinite, so any way
    // back to its price currency is refused.
    const double rate = item.price.cost <= 0 ? inf : double(item.getsCurrency.cost) / double(item.price.cost);
    const int a = index(item.price.currency), b = index(item.getsCurrency.currency);
    // Only the best pack for each pair is kept: if that one yields no gain, a worse one cannot
    // either.
    if (rate > best[a][b]) {
      best[a][b] = rate;
      names[a][b] = "'" + item.name + "'";
    }
  }
  // The currency in between has to be the outermost loop, so that chains through earlier ones are
  // complete before they are extended. A rate of 10 one way and 0.2 back makes 2 on the diagonal
  // and is refused; 10 and 0.1 make 1 and pass.
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        // Skipping missing ways also avoids multiplying zero by infinity, which would give NaN.
        if (best[i][k] <= 0 || best[k][j] <= 0) continue;
        const double through = best[i][k] * best[k][j];
        if (through > best[i][j]) {
          best[i][j] = through;
          names[i][j] = names[i][k] + ", " + names[k][j];
        }
      }
  // The small margin keeps rounding from refusing an even trade, such as a third one way and three
  // back.
  for (int i = 0; i < n; ++i)
    if (best[i][i] > 1.0 + 1e-9)
      Fail("shopItems_", std::string("the in-game packs ") + names[i][i] + " turn " +
                             ::ToString(static_cast<CurrencyType>(i)) + " into more " +
                             ::ToString(static_cast<CurrencyType>(i)) + " (a money loop)");
}

}  // namespace

// Empties the lists first, so nothing of an earlier catalogue remains. Both lists may be missing,
// but one that is present must be a JSON list.
void CurrencyShopDB::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) Fail("", "must be an object");
  displayGroups_.clear();
  shopItems_.clear();
  groupItems_.clear();
  if (const auto* groups = Find(json, "displayGroups_")) {
    if (!groups->is_array()) Fail("displayGroups_", "must be a list");
    for (size_t i = 0; i < groups->size(); ++i) {
      const std::string where = "displayGroups_[" + std::to_string(i) + "]";
      if (!(*groups)[i].is_object()) Fail(where, "must be an object");
      GroupDesc desc;
      ReadEnum((*groups)[i], "group", desc.group, kGroupNames, where);
      ReadString((*groups)[i], "name", desc.name, where);
      displayGroups_.push_back(desc);
    }
  }
  if (const auto* items = Find(json, "shopItems_")) {
    if (!items->is_array()) Fail("shopItems_", "must be a list");
    for (size_t i = 0; i < items->size(); ++i)
      shopItems_.push_back(ReadItem((*items)[i], "shopItems_[" + std::to_string(i) + "]"));
  }
  // Runs last because a loop can span several packs, so the whole list has to be read.
  RefuseProfitableCycles(shopItems_);
}

// Returns nullptr both for a missing catalogue and for one of another type, each with its own log
// message, so callers must test the result.
CurrencyShopDB* CurrencyShopDB::Of(const MainConfig& config) {
  engine::SettingsAsset* asset = config.shopDB_.Get();
  if (!asset) {
    engine::Log::Error("The main configuration has no shop catalogue");
    return nullptr;
  }
  auto* db = dynamic_cast<CurrencyShopDB*>(asset);
  if (!db) engine::Log::Error("The shop catalogue was read before its type was registered (RegisterShopTypes)");
  return db;
}

// Has to run before a configuration with a shop is read, or Of finds an asset of the wrong type.
// The flag makes later calls do nothing.
void RegisterShopTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::AssetTypes::Register<CurrencyShopDB>("CurrencyShopDB");
}
