#pragma once
// A price: a whole-number cost in one of the three currencies. Ball
// upgrades, box openings, room fees and prizes, shop items and energy packs
// all hold one, and it turns itself into the short texts the screens show.
//
// A cost of 0 or less counts as free. Prices read from content
// (FromJson) must not be negative: a catalogue that holds one is refused,
// so no price can ever pay money out through the wallet.
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "src/records/save/RoomRecords.h"

// The three currencies of the wallet.
enum class CurrencyType : int32_t { coins = 0, xadollars = 1, diamonds = 2 };

class SingleCurrencyPrice {
 public:
  using RewardType = ProtoModels::MultiplayerRoomsData::MultiplayerRoomData::RoomSponsorship::Sponsorship::Reward::Type;

  CurrencyType currency = CurrencyType::coins;
  int32_t cost = 0;  // 0 or less is free

  SingleCurrencyPrice() = default;
  SingleCurrencyPrice(int32_t cost_, CurrencyType currency_) : currency(currency_), cost(cost_) {}

  // An independent copy (holders may share one price object).
  std::shared_ptr<SingleCurrencyPrice> Clone() const { return std::make_shared<SingleCurrencyPrice>(*this); }

  bool isFree() const { return cost <= 0; }
  // Every price; the caller that charges asks the wallet.
  bool isPlayerAbleToBuy() const { return true; }
  // "Coins", "Diamonds", or "Cash" for xadollars and any other value.
  std::string currencyDisplayName() const;
  // "<cost> <currencyDisplayName>".
  std::string ToPriceString() const;

  // The inline tag a rich-text label turns into the currency's icon:
  // xadollars show the coin icon, coins the chip icon, anything else its
  // enumeration name (or its number).
  static std::string GetCurrencyRichTextString(CurrencyType type);
  std::string CurrencyRichTextString() const { return GetCurrencyRichTextString(currency); }

  // The saved sponsorship reward's currency: xadollars stay xadollars,
  // everything else is coins (the record knows no diamonds).
  static CurrencyType FromProto(RewardType type);
  static RewardType ToProto(CurrencyType type);

  // Reads {"cost": n, "currency": "coins" | "xadollars" | "diamonds" | 0..2}
  // over `base` (missing keys keep its values). Throws std::invalid_argument
  // for a value of the wrong kind, an unknown currency or a negative cost.
  static SingleCurrencyPrice FromJson(const nlohmann::json& json, SingleCurrencyPrice base);
  static SingleCurrencyPrice FromJson(const nlohmann::json& json);
};

const char* ToString(CurrencyType type);
