/*
 * Turns currencies and prices into text, maps them to and from the saved reward type, and reads
 * prices from JSON. The one-argument FromJson starts from a default price of 0 coins and hands it
 * to the other, which overwrites only the keys it finds and throws on the first bad value.
 */
#include "src/economy/SingleCurrencyPrice.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

// Gives null for a number outside the enumeration, so check before building a string from it, as
// GetCurrencyRichTextString does.
const char* ToString(CurrencyType type) {
  switch (type) {
    case CurrencyType::coins:
      return "coins";
    case CurrencyType::xadollars:
      return "xadollars";
    case CurrencyType::diamonds:
      return "diamonds";
  }
  return nullptr;
}

std::string SingleCurrencyPrice::currencyDisplayName() const {
  switch (currency) {
    case CurrencyType::coins:
      return "Coins";
    case CurrencyType::diamonds:
      return "Diamonds";
    default:
      return "Cash";
  }
}

std::string SingleCurrencyPrice::ToPriceString() const { return std::to_string(cost) + " " + currencyDisplayName(); }

std::string SingleCurrencyPrice::GetCurrencyRichTextString(CurrencyType type) {
  switch (type) {
    case CurrencyType::xadollars:
      return "<sprite name=\"UI_Menu_Icon_Coins\"/>";
    case CurrencyType::coins:
      return "<sprite name=\"UI_Menu_Icon_Chip\"/>";
    default:
      break;
  }
  if (const char* name = ToString(type)) return name;
  return std::to_string(int32_t(type));
}

CurrencyType SingleCurrencyPrice::FromProto(RewardType type) {
  return type == RewardType::xadollars ? CurrencyType::xadollars : CurrencyType::coins;
}

SingleCurrencyPrice::RewardType SingleCurrencyPrice::ToProto(CurrencyType type) {
  return type == CurrencyType::xadollars ? RewardType::xadollars : RewardType::coins;
}

SingleCurrencyPrice SingleCurrencyPrice::FromJson(const nlohmann::json& json) { return FromJson(json, SingleCurrencyPrice()); }

// price is the caller's base taken by value, so a throw halfway leaves the original untouched. A
// key set to null counts as missing.
SingleCurrencyPrice SingleCurrencyPrice::FromJson(const nlohmann::json& json, SingleCurrencyPrice price) {
  if (!json.is_object()) throw std::invalid_argument("a price must be {cost, currency}");
  if (auto it = json.find("cost"); it != json.end() && !it->is_null()) {
    if (!it->is_number_integer()) throw std::invalid_argument("a price's cost must be a whole number");
    // Read as 64 bits so that 3000000000 reaches the range check below instead of wrapping in an
    // int32_t. A cost written as 5.0 has already been refused, as it is not an integer in JSON
    // terms.
    const int64_t cost = it->get<int64_t>();
    if (cost < 0) throw std::invalid_argument("a price's cost must not be negative (" + std::to_string(cost) + ")");
    if (cost > INT32_MAX) throw std::invalid_argument("a price's cost is too large (" + std::to_string(cost) + ")");
    price.cost = static_cast<int32_t>(cost);
  }
  if (auto it = json.find("currency"); it != json.end() && !it->is_null()) {
    if (it->is_string()) {
      const std::string name = it->get<std::string>();
      if (name == "coins") price.currency = CurrencyType::coins;
      else if (name == "xadollars") price.currency = CurrencyType::xadollars;
      else if (name == "diamonds") price.currency = CurrencyType::diamonds;
      else throw std::invalid_argument("unknown currency \"" + name + "\"");
    } else if (it->is_number_integer()) {
      const int64_t value = it->get<int64_t>();
      // The bounds are the first and last CurrencyType, so the cast below yields a named currency.
      if (value < 0 || value > 2) throw std::invalid_argument("currency out of range: " + std::to_string(value));
      price.currency = static_cast<CurrencyType>(value);
    } else {
      throw std::invalid_argument("a price's currency must be a name or a number");
    }
  }
  return price;
}
