#pragma once
// The energy meter's settings asset "EnergyControlConfig" and its pack
// catalogue for a shop. JSON with the members' names as keys; prices are
// { "cost": 100, "currency": 0 } (currency also by name: "coins",
// "xadollars", "diamonds"); the enumerations are numbers or their names.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/Resources.h"
#include "src/economy/SingleCurrencyPrice.h"

class EnergyControlConfig : public engine::SettingsAsset {
 public:
  enum class CardTemplateType : int32_t { EnergyDrinkTemplate = 0, OfferTemplate = 1, InAppPurchaseTemplate = 2 };
  enum class TimeLimitation : int32_t { NotLimited = 0, InstallTime = 1, ExactTime = 2 };

  class EnergyPackConfig {
   public:
    std::string packID;
    SingleCurrencyPrice price;
    int32_t drinkCount = 0;
    std::string nameSuffix = "Drink";
    std::string packStyle;
    std::string packBckStyle;
    std::string labelStyle;
    int32_t packWidth = 0;
    CardTemplateType cardTemplateType = CardTemplateType::EnergyDrinkTemplate;
    std::string cueName;
    std::string cueStyle;
    TimeLimitation timeLimitation = TimeLimitation::NotLimited;
    float durationInDays = 0;
    std::string datetimeWhenFirstAvailable;
    bool canBuyOneTime = false;
    bool showDealSticker = false;
    std::string dealStickerText;
    std::string inAppName;
    std::string centerText;

    // "{drinkCount}D_{cost}{nameSuffix}" ("3D_100Drink").
    std::string name() const;
    // Whether the pack's window has opened (UTC).
    bool isActive() const;
    // The time until the window closes; negative once it has passed, -1 s
    // for an ExactTime date that does not parse.
    engine::TimeSpan timeLeftToBeActive() const;
    EnergyPackConfig Clone() const { return *this; }
  };

  class EnergyPackBundle {
   public:
    std::string packName;
    std::vector<EnergyPackConfig> packs;
    EnergyPackBundle Clone() const;
  };

  std::string energyNotificationsName = "Energy";
  float maxEnergy = 50;
  int32_t secondsToRefreshPoint = 30;
  int32_t totalCoin = 5;
  SingleCurrencyPrice price;
  SingleCurrencyPrice freePlay24hPrice;
  std::vector<EnergyPackBundle> energyPackBundles;

  // The resource "EnergyControlConfig", loaded once; nothing when it is
  // missing or not of this type.
  static EnergyControlConfig* instance();
  static void ResetSingleton();

  // Energy points in one life: maxEnergy / totalCoin, truncated with a
  // warning when it is not whole.
  int32_t energyPointPerCoin() const;
  float CoinsToEnergy(float coins) const { return coins * static_cast<float>(energyPointPerCoin()); }
  float GetEnergyForTimespan(engine::TimeSpan span) const;
  engine::TimeSpan TimeToGainEnergy(float gain) const;

  void FromJson(const nlohmann::json& json) override;
};

// A date-time text in one of the usual forms: "2024-03-01",
// "2024-03-01 12:30", "2024-03-01T12:30:15.250", with an optional trailing
// "Z", or "3/1/2024 12:30:15" (month first). Nothing when it does not parse
// or names no real date.
std::optional<engine::DateTime> ParseDateTimeText(const std::string& text);
