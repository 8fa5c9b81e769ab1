#pragma once
// A price: a whole-number cost in one of the three currencies. Ball
// upgrades, box openings, room fees and shop items all hold one.
//
// Only what the ball catalogue needs so far; the shop grows the rest here.
#include <cstdint>
#include <string>

// The three currencies of the wallet.
enum class CurrencyType : int32_t { coins = 0, xadollars = 1, diamonds = 2 };

class SingleCurrencyPrice {
 public:
  CurrencyType currency = CurrencyType::coins;
  int32_t cost = 0;  // 0 or less is free

  SingleCurrencyPrice() = default;
  SingleCurrencyPrice(int32_t cost_, CurrencyType currency_) : currency(currency_), cost(cost_) {}

  bool isFree() const { return cost <= 0; }
  // The inline tag a rich-text label turns into the currency's icon.
  static std::string GetCurrencyRichTextString(CurrencyType type);
  std::string CurrencyRichTextString() const { return GetCurrencyRichTextString(currency); }
};
