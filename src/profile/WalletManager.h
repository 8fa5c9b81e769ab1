#pragma once
// The player's three currencies (coins, xadollars, diamonds) inside the save.
//
// Each currency is held twice, as a plain 32-bit count and as a protected
// copy (SecureLong, stored scrambled); both change together and both are
// capped by the configuration, whose secureCurrency switch says which one is
// read. Every change saves the player and raises onCurrencyChanged.
//
// Amounts and prices must not be negative, and only the three currencies
// can be paid, added or set: anything else is refused with an error in the
// log, and nothing changes (nothing is saved, no event is raised).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Delegate.h"
#include "src/economy/SingleCurrencyPrice.h"
#include "src/records/save/SaveRecords.h"

class WalletManager {
 public:
  WalletManager(ProtoModels::PlayerModel* model, std::function<void()> onSave);

  // The wallet of the player settings; nullptr while there are none.
  static WalletManager* instance();

  // Binds another save and tells listeners.
  void ReloadModel(ProtoModels::PlayerModel* model);

  // The count of a currency: coins for 0, diamonds for 2, xadollars for any
  // other value. 0 while no save is bound.
  std::int64_t CurrencyCount(CurrencyType type);
  // False for a negative cost and for a currency that cannot be paid.
  bool CanBuyItemWithPrice(const SingleCurrencyPrice& price);
  bool CanBuyItemWithPrice(int price, CurrencyType currencyType);
  bool CanBuyItemWithPrice(int priceCoins);
  bool NeedsMoneyToBuy(const SingleCurrencyPrice& price) { return !CanBuyItemWithPrice(price); }

  // Pays what it is told, down to 0 at most; true when paid.
  [[nodiscard]] bool BuyItem(const SingleCurrencyPrice& price) { return BuyItem(price.cost, price.currency); }
  [[nodiscard]] bool BuyItem(int price, CurrencyType currencyType);
  [[nodiscard]] bool BuyItemCoins(int price) { return Pay(CurrencyType::coins, price); }
  [[nodiscard]] bool BuyItemDollars(int price) { return Pay(CurrencyType::xadollars, price); }
  [[nodiscard]] bool BuyItemDiamonds(int price) { return Pay(CurrencyType::diamonds, price); }

  // Adds up to the currency's cap; true when added.
  bool AddCurrency(CurrencyType type, int ammount);
  // What a credit did: whether it was made, and how much of the amount the
  // cap kept out (nothing is lost without the caller knowing).
  struct Credit {
    bool done = false;
    int credited = 0;
    int notCredited = 0;
  };
  // AddCurrency, reporting the part over the cap.
  Credit AddCurrencyUpToCap(CurrencyType type, int ammount);
  // How much more of the currency fits under its cap; 0 without a save or
  // for a value outside the three currencies.
  int RoomUnderCap(CurrencyType type);
  // Pays `price` and credits `gets` as one change (one save), only when the
  // wallet can pay and the whole of `gets` fits under its cap afterwards;
  // otherwise nothing changes and the answer says why.
  enum class [[nodiscard]] ExchangeResult { Done, CannotPay, OverCap, Refused };
  ExchangeResult ExchangeCurrency(const SingleCurrencyPrice& price, const SingleCurrencyPrice& gets);
  bool AddCurrency(const SingleCurrencyPrice& price) { return AddCurrency(price.currency, price.cost); }
  // Adds every amount (each up to its cap) as one change: one save, one
  // event, so a purchase of several items is either wholly in the save or
  // not at all. `beforeSave` runs after the amounts are added and before the
  // save (a record that must be stored together with them). Refuses the
  // whole list when one entry could not be added.
  bool AddCurrencies(const std::vector<SingleCurrencyPrice>& amounts, const std::function<void()>& beforeSave = {});
  bool ReceiveCurrency(CurrencyType type, int ammount) { return AddCurrency(type, ammount); }
  // Sets the count, capped; true when set.
  bool SetCurrency(CurrencyType type, int ammount);
  // Puts back a count the wallet held before (undoing a payment), even
  // above the cap; true when set.
  bool RestoreCurrency(CurrencyType type, std::int64_t count);

  // The cap from the configuration; 0 for any other value.
  int MaxCurrencyCount(CurrencyType type);
  bool CurrencyHasMax(CurrencyType) { return true; }

  // Coins and xadollars to 0 (both forms); diamonds are left alone.
  void Empty();
  // Saves, then raises onCurrencyChanged.
  void DoOnSave();

  int CoinsForLike();
  int FreeCoins();
  CurrencyType FreeCoinsCurrencyType();

  // The free-coins gift, on the UTC clock.
  void CollectFreeCoins();
  engine::TimeSpan DurationForFreeCoins();
  bool isNextCoinsActive();
  engine::TimeSpan TimeTillNextCoinsActive();

  // The daily gift, on the local clock.
  bool isDayPassed();
  void CheckDailyCoinsReset();
  bool isDailyCoinsActive();
  engine::TimeSpan TimeSinceDailyCoinsActive();
  engine::TimeSpan TimeTillDailyCoinsActive();

  std::function<void()> onSave;
  ProtoModels::PlayerModel* model = nullptr;
  engine::Event<void()> onCurrencyChanged;

 private:
  struct Slot {
    std::int32_t* plain = nullptr;
    std::optional<ProtoModels::SecureLong>* secure = nullptr;
    int cap = 0;
  };
  // The currency's fields: diamonds for 2, coins for 0, xadollars otherwise.
  Slot SlotFor(CurrencyType type);
  // Refuses (logged) what no currency operation may do: no save bound, an
  // unknown currency or a negative amount.
  bool Refuse(const char* operation, CurrencyType type, int amount);
  [[nodiscard]] bool Pay(CurrencyType type, int price);
  // The changes of Pay and AddCurrency without the save.
  void Subtract(CurrencyType type, int price);
  int AddCapped(CurrencyType type, int amount);
};
