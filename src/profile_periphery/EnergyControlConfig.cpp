#include "src/profile_periphery/EnergyControlConfig.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "src/foundation/Singleton.h"
#include "src/profile_periphery/PlayerAccess.h"

namespace {

engine::Ref<EnergyControlConfig> storedConfig;
bool triedToLoad = false;

// Truncation toward zero that stays defined for values no int holds (a cap
// of zero lives divides by zero): those give 0.
int32_t TruncateToInt(double value) {
  if (!std::isfinite(value)) return 0;
  const double truncated = std::trunc(value);
  if (truncated < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      truncated > static_cast<double>(std::numeric_limits<int32_t>::max()))
    return 0;
  return static_cast<int32_t>(truncated);
}

template <class T>
void Read(const nlohmann::json& json, const char* key, T& field) {
  if (auto it = json.find(key); it != json.end() && !it->is_null()) field = it->get<T>();
}

// A negative cost is refused: the configuration does not load.
void ReadPrice(const nlohmann::json& json, const char* key, SingleCurrencyPrice& price) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return;
  if (!it->is_object()) throw std::invalid_argument(std::string(key) + " must be a price object");
  price = SingleCurrencyPrice::FromJson(*it, price);
}

template <class E>
void ReadEnum(const nlohmann::json& json, const char* key, E& field, std::initializer_list<const char*> names) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return;
  if (it->is_string()) {
    const std::string text = it->get<std::string>();
    int32_t index = 0;
    for (const char* name : names) {
      if (text == name) {
        field = static_cast<E>(index);
        return;
      }
      ++index;
    }
    throw std::invalid_argument(std::string("unknown value \"") + text + "\" of " + key);
  }
  const int32_t value = it->get<int32_t>();
  if (value < 0 || value >= static_cast<int32_t>(names.size()))
    throw std::invalid_argument(std::string(key) + " out of range");
  field = static_cast<E>(value);
}

void ReadPack(const nlohmann::json& json, EnergyControlConfig::EnergyPackConfig& pack) {
  if (!json.is_object()) throw std::invalid_argument("an energy pack must be a JSON object");
  Read(json, "packID", pack.packID);
  ReadPrice(json, "price", pack.price);
  Read(json, "drinkCount", pack.drinkCount);
  Read(json, "nameSuffix", pack.nameSuffix);
  Read(json, "packStyle", pack.packStyle);
  Read(json, "packBckStyle", pack.packBckStyle);
  Read(json, "labelStyle", pack.labelStyle);
  Read(json, "packWidth", pack.packWidth);
  ReadEnum(json, "cardTemplateType", pack.cardTemplateType,
           {"EnergyDrinkTemplate", "OfferTemplate", "InAppPurchaseTemplate"});
  Read(json, "cueName", pack.cueName);
  Read(json, "cueStyle", pack.cueStyle);
  ReadEnum(json, "timeLimitation", pack.timeLimitation, {"NotLimited", "InstallTime", "ExactTime"});
  Read(json, "durationInDays", pack.durationInDays);
  Read(json, "datetimeWhenFirstAvailable", pack.datetimeWhenFirstAvailable);
  Read(json, "canBuyOneTime", pack.canBuyOneTime);
  Read(json, "showDealSticker", pack.showDealSticker);
  Read(json, "dealStickerText", pack.dealStickerText);
  Read(json, "inAppName", pack.inAppName);
  Read(json, "centerText", pack.centerText);
}

// The save's creation time (UTC ticks); 0 without a save.
int64_t CreationTicks() {
  const ProtoModels::PlayerModel* model = player_access::Model();
  return model != nullptr ? model->creationTime : 0;
}

// --- date-time text

class Scanner {
 public:
  explicit Scanner(const std::string& text) : text_(text) {}
  bool AtEnd() const { return pos_ == text_.size(); }
  bool Take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  // 1..maxDigits decimal digits.
  std::optional<int> Number(int maxDigits) {
    int value = 0;
    int digits = 0;
    while (digits < maxDigits && pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      value = value * 10 + (text_[pos_] - '0');
      ++pos_;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
  }
  // Digits of a fraction of a second, as ticks (at most 7 digits count).
  int64_t FractionTicks() {
    int64_t ticks = 0;
    int64_t scale = engine::TimeSpan::TicksPerSecond / 10;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      ticks += (text_[pos_] - '0') * scale;
      scale /= 10;
      ++pos_;
    }
    return ticks;
  }
  void SkipSpaces() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }

 private:
  const std::string& text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<engine::DateTime> ParseDateTimeText(const std::string& text) {
  Scanner s(text);
  s.SkipSpaces();
  std::optional<int> first = s.Number(4);
  if (!first) return std::nullopt;
  int year = 0;
  int month = 0;
  int day = 0;
  if (s.Take('-')) {
    year = *first;
    std::optional<int> m = s.Number(2);
    if (!m || !s.Take('-')) return std::nullopt;
    std::optional<int> d = s.Number(2);
    if (!d) return std::nullopt;
    month = *m;
    day = *d;
  } else if (s.Take('/')) {
    month = *first;
    std::optional<int> d = s.Number(2);
    if (!d || !s.Take('/')) return std::nullopt;
    std::optional<int> y = s.Number(4);
    if (!y) return std::nullopt;
    day = *d;
    year = *y;
  } else {
    return std::nullopt;
  }
  int hour = 0;
  int minute = 0;
  int second = 0;
  int64_t fraction = 0;
  if (s.Take('T') || s.Peek() == ' ') {
    s.SkipSpaces();
    if (!s.AtEnd()) {
      std::optional<int> h = s.Number(2);
      if (!h || !s.Take(':')) return std::nullopt;
      std::optional<int> mi = s.Number(2);
      if (!mi) return std::nullopt;
      hour = *h;
      minute = *mi;
      if (s.Take(':')) {
        std::optional<int> sec = s.Number(2);
        if (!sec) return std::nullopt;
        second = *sec;
        if (s.Take('.')) fraction = s.FractionTicks();
      }
    }
  }
  s.Take('Z');
  s.SkipSpaces();
  if (!s.AtEnd()) return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || year < 1) return std::nullopt;
  if (day > engine::DateTime::DaysInMonth(year, month)) return std::nullopt;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  try {
    engine::DateTime date(year, month, day, hour, minute, second, 0, engine::DateTimeKind::Utc);
    return date.Add(engine::TimeSpan(fraction));
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

// --- packs

std::string EnergyControlConfig::EnergyPackConfig::name() const {
  std::string text = std::to_string(drinkCount) + "D_" + std::to_string(price.cost);
  if (!nameSuffix.empty()) text += nameSuffix;
  return text;
}

bool EnergyControlConfig::EnergyPackConfig::isActive() const {
  const int64_t now = engine::Clock::UtcNowTicks();
  switch (timeLimitation) {
    case TimeLimitation::NotLimited:
      return true;
    case TimeLimitation::InstallTime:
      return now >= CreationTicks();
    case TimeLimitation::ExactTime: {
      std::optional<engine::DateTime> start = ParseDateTimeText(datetimeWhenFirstAvailable);
      return start && now >= start->ticks;
    }
  }
  return false;
}

engine::TimeSpan EnergyControlConfig::EnergyPackConfig::timeLeftToBeActive() const {
  const int64_t now = engine::Clock::UtcNowTicks();
  int64_t start = now;
  if (timeLimitation == TimeLimitation::InstallTime) {
    start = CreationTicks();
  } else if (timeLimitation == TimeLimitation::ExactTime) {
    std::optional<engine::DateTime> parsed = ParseDateTimeText(datetimeWhenFirstAvailable);
    if (!parsed) return engine::TimeSpan::FromSeconds(-1);
    start = parsed->ticks;
  }
  return engine::TimeSpan(start + engine::TimeSpan::FromDays(durationInDays).ticks - now);
}

EnergyControlConfig::EnergyPackBundle EnergyControlConfig::EnergyPackBundle::Clone() const {
  EnergyPackBundle copy;
  copy.packName = packName;
  for (const EnergyPackConfig& pack : packs) copy.packs.push_back(pack.Clone());
  return copy;
}

// --- the asset

EnergyControlConfig* EnergyControlConfig::instance() {
  static const bool registered = (RegisterSingletonReset([] { ResetSingleton(); }), true);
  (void)registered;
  if (storedConfig.IsLive()) return storedConfig.Get();
  if (triedToLoad) return nullptr;
  triedToLoad = true;
  storedConfig = engine::Resources::Load<EnergyControlConfig>("EnergyControlConfig");
  return storedConfig.Get();
}

void EnergyControlConfig::ResetSingleton() {
  storedConfig.Reset();
  triedToLoad = false;
}

int32_t EnergyControlConfig::energyPointPerCoin() const {
  const float ratio = maxEnergy / static_cast<float>(totalCoin);
  if (ratio != std::floor(ratio)) engine::Log::Warning("maxEnergy can not be devided by energyCoin exactly!");
  return TruncateToInt(ratio);
}

float EnergyControlConfig::GetEnergyForTimespan(engine::TimeSpan span) const {
  return static_cast<float>(span.TotalSeconds() / static_cast<double>(secondsToRefreshPoint));
}

engine::TimeSpan EnergyControlConfig::TimeToGainEnergy(float gain) const {
  return engine::TimeSpan(static_cast<int64_t>(secondsToRefreshPoint) * TruncateToInt(gain) *
                          engine::TimeSpan::TicksPerSecond);
}

void EnergyControlConfig::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("the energy settings must be a JSON object");
  Read(json, "energyNotificationsName", energyNotificationsName);
  Read(json, "maxEnergy", maxEnergy);
  Read(json, "secondsToRefreshPoint", secondsToRefreshPoint);
  Read(json, "totalCoin", totalCoin);
  ReadPrice(json, "price", price);
  ReadPrice(json, "freePlay24hPrice", freePlay24hPrice);
  if (auto it = json.find("energyPackBundles"); it != json.end() && !it->is_null()) {
    energyPackBundles.clear();
    for (const nlohmann::json& item : it->get_ref<const nlohmann::json::array_t&>()) {
      if (!item.is_object()) throw std::invalid_argument("an energy pack bundle must be a JSON object");
      EnergyPackBundle bundle;
      Read(item, "packName", bundle.packName);
      if (auto packs = item.find("packs"); packs != item.end() && !packs->is_null())
        for (const nlohmann::json& p : packs->get_ref<const nlohmann::json::array_t&>()) {
          EnergyPackConfig pack;
          ReadPack(p, pack);
          bundle.packs.push_back(std::move(pack));
        }
      energyPackBundles.push_back(std::move(bundle));
    }
  }
}
