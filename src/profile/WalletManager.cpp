/*
 * Pays, credits, sets and exchanges amounts of three currencies in the bound save, and times two
 * coin gifts. A payment or credit runs in a fixed order: Refuse checks the request, SlotFor finds
 * the fields, Subtract or AddCapped edits both stored forms, and DoOnSave ends the change.
 * Subtract and AddCapped neither check nor save, so a public method can join several edits under
 * one save but has to call Refuse first. The gift timers compare tick times kept in the model with
 * the clock, and asking about the daily gift can itself cause a save.
 */
#include "src/profile/WalletManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "src/profile/ProfileConfig.h"
#include "src/profile/SecureNumbers.h"
#include "src/profile/XaPlayerSettings.h"

namespace {

bool IsCurrency(CurrencyType type) {
  return type == CurrencyType::coins || type == CurrencyType::xadollars || type == CurrencyType::diamonds;
}

std::string TypeText(CurrencyType type) { return std::to_string(static_cast<int>(type)); }

// Clamps before narrowing so a large sum cannot wrap to a negative count: 3000000000 becomes
// 2147483647.
std::int32_t ToCount(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Stores a newly assigned protected value (new keys, flags cleared).
void StoreSecure(std::optional<ProtoModels::SecureLong>& record, std::int64_t value) {
  SecureLong fresh;
  fresh.Assign(value);
  record = fresh.ToModel();
}

// a + b and a - b for b >= 0, held at the ends of the range (only a
// corrupted protected value comes near them).
std::int64_t PlusAmount(std::int64_t a, int b) {
  // The limit is tested by subtracting b from the maximum, because computing a + b first could
  // already overflow, which is undefined for signed integers.
  return a > std::numeric_limits<std::int64_t>::max() - b ? std::numeric_limits<std::int64_t>::max() : a + b;
}
std::int64_t MinusAmount(std::int64_t a, int b) {
  return a < std::numeric_limits<std::int64_t>::min() + b ? std::numeric_limits<std::int64_t>::min() : a - b;
}

// A save with no protected record passes nullptr together with the plain count. Evaluate runs on a
// local object.
std::int64_t ReadSecure(const std::optional<ProtoModels::SecureLong>& record, std::int32_t plain) {
  SecureLong working(record ? &*record : nullptr, plain);
  return working.Evaluate();
}

}  // namespace

// The model pointer is borrowed: the save must outlive the wallet or be replaced through
// ReloadModel.
WalletManager::WalletManager(ProtoModels::PlayerModel* model_, std::function<void()> onSave_)
    : onSave(std::move(onSave_)), model(model_) {}

WalletManager* WalletManager::instance() {
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  return settings != nullptr ? settings->walletManager() : nullptr;
}

// Raises the event without saving, since only the binding changed. A null model is allowed; counts
// then read as 0.
void WalletManager::ReloadModel(ProtoModels::PlayerModel* model_) {
  model = model_;
  onCurrencyChanged.Invoke();
}

WalletManager::Slot WalletManager::SlotFor(CurrencyType type) {
  // The empty slot has null pointers. CurrencyCount tests for that, while Subtract and AddCapped
  // dereference at once and rely on an earlier Refuse.
  if (model == nullptr) return {};
  switch (type) {
    case CurrencyType::diamonds:
      return {&model->diamonds, &model->secDiamonds, profile_config::tokensCap()};
    case CurrencyType::coins:
      return {&model->coins, &model->secCoins, profile_config::coinsCap()};
    default:
      return {&model->xarvelDollars, &model->secXarvelDollars, profile_config::xaDollarsCap()};
  }
}

// True means the caller must stop. An amount of 0 is accepted, so paying or adding 0 still saves
// and raises the event.
bool WalletManager::Refuse(const char* operation, CurrencyType type, int amount) {
  if (model == nullptr) {
    engine::Log::Error(std::string("Wallet.") + operation + " refused: no save is loaded");
    return true;
  }
  if (!IsCurrency(type)) {
    engine::Log::Error(std::string("Wallet.") + operation + " refused: unknown currency type " + TypeText(type));
    return true;
  }
  if (amount < 0) {
    engine::Log::Error(std::string("Wallet.") + operation + " refused: negative amount " + std::to_string(amount));
    return true;
  }
  return false;
}

std::int64_t WalletManager::CurrencyCount(CurrencyType type) {
  Slot slot = SlotFor(type);
  if (slot.plain == nullptr) return 0;
  if (profile_config::secureCurrency()) {
    const std::int64_t value = ReadSecure(*slot.secure, *slot.plain);
    // Keeps the low 32 bits as a signed number, unlike ToCount, which clamps: 4294967301 (2^32 +
    // 5) reads as 5.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
  }
  return *slot.plain;
}

bool WalletManager::CanBuyItemWithPrice(const SingleCurrencyPrice& price) {
  return CanBuyItemWithPrice(price.cost, price.currency);
}

bool WalletManager::CanBuyItemWithPrice(int price, CurrencyType currencyType) {
  if (price < 0 || !IsCurrency(currencyType)) return false;
  return CurrencyCount(currencyType) >= price;
}

bool WalletManager::CanBuyItemWithPrice(int priceCoins) { return CanBuyItemWithPrice(priceCoins, CurrencyType::coins); }

bool WalletManager::BuyItem(int price, CurrencyType currencyType) { return Pay(currencyType, price); }

// Does not compare the price with the balance; callers ask CanBuyItemWithPrice first. With 30 held
// and a price of 50, the count ends at 0 and the answer is still true.
bool WalletManager::Pay(CurrencyType type, int price) {
  if (Refuse("BuyItem", type, price)) return false;
  Subtract(type, price);
  DoOnSave();
  return true;
}

void WalletManager::Subtract(CurrencyType type, int price) {
  Slot slot = SlotFor(type);
  // Each form is reduced from its own value, not copied from the other. The protected one is read
  // before the plain count changes, because ReadSecure takes that count as an input.
  const std::int64_t secure = ReadSecure(*slot.secure, *slot.plain);
  StoreSecure(*slot.secure, std::max<std::int64_t>(0, MinusAmount(secure, price)));
  *slot.plain = ToCount(std::max<std::int64_t>(0, static_cast<std::int64_t>(*slot.plain) - price));
}

int WalletManager::AddCapped(CurrencyType type, int amount) {
  // Measured through CurrencyCount before and after, so the result describes the form the
  // configuration reads. With a cap of 1000, a count of 990 and an amount of 25, the count becomes
  // 1000 and the result is 10.
  const std::int64_t before = CurrencyCount(type);
  Slot slot = SlotFor(type);
  const std::int64_t secure = ReadSecure(*slot.secure, *slot.plain);
  *slot.plain = ToCount(std::min<std::int64_t>(slot.cap, static_cast<std::int64_t>(*slot.plain) + amount));
  StoreSecure(*slot.secure, std::min<std::int64_t>(slot.cap, PlusAmount(secure, amount)));
  // A count that stood above the cap drops to it here; the clamp then reports 0 instead of a
  // negative credit.
  return static_cast<int>(std::clamp<std::int64_t>(CurrencyCount(type) - before, 0, amount));
}

bool WalletManager::AddCurrency(CurrencyType type, int ammount) { return AddCurrencyUpToCap(type, ammount).done; }

WalletManager::Credit WalletManager::AddCurrencyUpToCap(CurrencyType type, int ammount) {
  if (Refuse("AddCurrency", type, ammount)) return {};
  Credit credit;
  // Done means the request was accepted, even if the cap kept out the whole amount.
  credit.done = true;
  credit.credited = AddCapped(type, ammount);
  credit.notCredited = ammount - credit.credited;
  if (credit.notCredited > 0)
    engine::Log::Warning("Wallet.AddCurrency: " + std::to_string(credit.notCredited) + " of " + std::to_string(ammount) +
                         " over the cap of currency " + TypeText(type) + " not credited");
  DoOnSave();
  return credit;
}

bool WalletManager::AddCurrencies(const std::vector<SingleCurrencyPrice>& amounts,
                                  const std::function<void()>& beforeSave) {
  // All entries are checked before the first is added, so a bad last entry cannot leave earlier
  // ones credited. An empty list passes, and still runs beforeSave and saves.
  for (const SingleCurrencyPrice& amount : amounts)
    if (Refuse("AddCurrencies", amount.currency, amount.cost)) return false;
  // Entries of the same currency build on each other: at 80 under a cap of 100, two entries of 15
  // credit 15 and then 5.
  for (const SingleCurrencyPrice& amount : amounts) {
    const int credited = AddCapped(amount.currency, amount.cost);
    if (credited < amount.cost)
      engine::Log::Warning("Wallet.AddCurrencies: " + std::to_string(amount.cost - credited) + " of " +
                           std::to_string(amount.cost) + " over the cap of currency " + TypeText(amount.currency) +
                           " not credited");
  }
  if (beforeSave) beforeSave();
  DoOnSave();
  return true;
}

int WalletManager::RoomUnderCap(CurrencyType type) {
  if (model == nullptr || !IsCurrency(type)) return 0;
  return static_cast<int>(std::max<std::int64_t>(0, MaxCurrencyCount(type) - CurrencyCount(type)));
}

WalletManager::ExchangeResult WalletManager::ExchangeCurrency(const SingleCurrencyPrice& price,
                                                              const SingleCurrencyPrice& gets) {
  if (Refuse("ExchangeCurrency", price.currency, price.cost) || Refuse("ExchangeCurrency", gets.currency, gets.cost))
    return ExchangeResult::Refused;
  if (!CanBuyItemWithPrice(price)) return ExchangeResult::CannotPay;
  // Paying in the currency that is credited makes room first.
  std::int64_t room = RoomUnderCap(gets.currency);
  // At 95 under a cap of 100, paying 10 to get 12 of the same currency has room for 5 + 10 = 15,
  // so it is accepted and ends at 97.
  if (gets.currency == price.currency)
    room = std::min<std::int64_t>(room + price.cost, MaxCurrencyCount(gets.currency));
  if (gets.cost > room) {
    engine::Log::Warning("Wallet.ExchangeCurrency refused: " + std::to_string(gets.cost) + " of currency " +
                         TypeText(gets.currency) + " would pass its cap; nothing paid");
    return ExchangeResult::OverCap;
  }
  // Payment has to come first. In the same example, adding 12 first would stop at 100 and paying
  // 10 would then leave 90.
  Subtract(price.currency, price.cost);
  AddCapped(gets.currency, gets.cost);
  DoOnSave();
  return ExchangeResult::Done;
}

bool WalletManager::SetCurrency(CurrencyType type, int ammount) {
  if (Refuse("SetCurrency", type, ammount)) return false;
  Slot slot = SlotFor(type);
  *slot.plain = ToCount(std::min<std::int64_t>(slot.cap, ammount));
  StoreSecure(*slot.secure, std::min<std::int64_t>(slot.cap, ammount));
  DoOnSave();
  return true;
}

bool WalletManager::RestoreCurrency(CurrencyType type, std::int64_t count) {
  if (count < 0 || count > INT32_MAX) {
    engine::Log::Error("RestoreCurrency: a count out of range");
    return false;
  }
  // The count is already range-checked, so 0 is passed just to test the save and the currency.
  if (Refuse("RestoreCurrency", type, 0)) return false;
  Slot slot = SlotFor(type);
  *slot.plain = ToCount(count);
  StoreSecure(*slot.secure, count);
  DoOnSave();
  return true;
}

int WalletManager::MaxCurrencyCount(CurrencyType type) {
  switch (type) {
    case CurrencyType::coins:
      return profile_config::coinsCap();
    case CurrencyType::xadollars:
      return profile_config::xaDollarsCap();
    case CurrencyType::diamonds:
      return profile_config::tokensCap();
  }
  return 0;
}

void WalletManager::Empty() {
  if (model == nullptr) {
    engine::Log::Error("Wallet.Empty refused: no save is loaded");
    return;
  }
  StoreSecure(model->secCoins, 0);
  StoreSecure(model->secXarvelDollars, 0);
  model->coins = 0;
  model->xarvelDollars = 0;
  DoOnSave();
}

void WalletManager::DoOnSave() {
  // Calling an empty std::function would throw, so a wallet without a save callback only raises
  // the event.
  if (onSave) onSave();
  onCurrencyChanged.Invoke();
}

int WalletManager::CoinsForLike() { return profile_config::coinsForLike(); }
int WalletManager::FreeCoins() { return profile_config::freeCoins(); }
CurrencyType WalletManager::FreeCoinsCurrencyType() {
  return static_cast<CurrencyType>(profile_config::freeCoinsCurrencyType());
}

// Does not ask isNextCoinsActive; that is left to the caller. AddCurrency saves and raises the
// event itself, and the second DoOnSave stores the new time and counter.
void WalletManager::CollectFreeCoins() {
  if (model == nullptr) {
    engine::Log::Error("Wallet.CollectFreeCoins refused: no save is loaded");
    return;
  }
  AddCurrency(FreeCoinsCurrencyType(), FreeCoins());
  model->timeWhenLastCollectedFreeCoins = engine::Clock::UtcNowTicks();
  model->timesCollectedFreeCoins += 1;
  DoOnSave();
}

engine::TimeSpan WalletManager::DurationForFreeCoins() {
  if (profile_config::overrideTimeForFreeCoins()) return engine::TimeSpan::FromHours(profile_config::freeCoinsTimeHours());
  return engine::TimeSpan::FromMinutes(240);
}

// The end of the wait is inclusive: collected at 10:00 with the default 240 minutes, the gift is
// ready from exactly 14:00.
bool WalletManager::isNextCoinsActive() {
  if (model == nullptr) return false;
  const engine::DateTime next = engine::DateTime(model->timeWhenLastCollectedFreeCoins) + DurationForFreeCoins();
  return engine::DateTime(engine::Clock::UtcNowTicks()) >= next;
}

engine::TimeSpan WalletManager::TimeTillNextCoinsActive() {
  if (model == nullptr || isNextCoinsActive()) return engine::TimeSpan();
  const engine::DateTime next = engine::DateTime(model->timeWhenLastCollectedFreeCoins) + DurationForFreeCoins();
  return next - engine::DateTime(engine::Clock::UtcNowTicks());
}

// Positive while the gift is still ahead and negative once its time has passed: due at 12:00, it
// gives 2 hours at 10:00 and -3 hours at 15:00.
engine::TimeSpan WalletManager::TimeSinceDailyCoinsActive() {
  if (model == nullptr) return engine::TimeSpan();
  return engine::DateTime(model->timeToNextDailyCoins) - engine::DateTime(engine::Clock::LocalNowTicks());
}

// True from 24 hours after the due time. Without a save the span is zero, so the answer is false.
bool WalletManager::isDayPassed() { return static_cast<float>(TimeSinceDailyCoinsActive().TotalHours()) <= -24.0f; }

void WalletManager::CheckDailyCoinsReset() {
  if (model == nullptr) return;
  // The test for a nonzero count keeps repeated queries from saving each time.
  if (isDayPassed() && model->DailyCoinsCount != 0) {
    // Cleared before DoOnSave, so a listener that asks isDailyCoinsActive during the event does
    // not start another reset.
    model->DailyCoinsCount = 0;
    DoOnSave();
  }
}

bool WalletManager::isDailyCoinsActive() {
  if (model == nullptr) return false;
  CheckDailyCoinsReset();
  return engine::Clock::LocalNowTicks() >= model->timeToNextDailyCoins;
}

engine::TimeSpan WalletManager::TimeTillDailyCoinsActive() {
  // This call may reset the daily count and save. Without a save bound it answers false, and the
  // next line then returns a zero span.
  if (isDailyCoinsActive()) return engine::TimeSpan();
  return TimeSinceDailyCoinsActive();
}
