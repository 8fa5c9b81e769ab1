/*
 * Reads the box catalogue from JSON, draws the random values it describes, and answers lookups on
 * it: the box at a place in the drop sequence, a variation's contents for a season, the amounts a
 * draw can give. FromJson hands the document down to the readers in the anonymous namespace, which
 * throw std::invalid_argument on a bad value and leave a field as it was when its key is absent or
 * null. The draws and GenerateDropRates share the one engine::Random state, which
 * GenerateDropRates reseeds. Lookups return pointers into the catalogue's own vectors, so reading
 * a list again invalidates them. RegisterEconomyTypes must run before the catalogue asset is read,
 * else Of cannot recognise it and gives nullptr.
 */
#include "src/economy/LootBoxesDB.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scenefile/Assets.h"
#include "src/content/MainConfig.h"

using BoxDescriptor = LootBoxesDB::BoxDescriptor;
using LootDescription = BoxDescriptor::LootDescription;
using Variation = BoxDescriptor::Variation;
using Subtype = Variation::Subtype;

namespace {

// A name's position is the enum's numeric value, both when EnumValue casts the index and when
// ToString looks a value up. The order must therefore follow the enum, and a new value needs its
// name at the same position.
constexpr std::array<const char*, 5> kElementNames = {"Coins", "Cash", "Ball", "Chalk", "DeckCard"};
// Holds the same order rule as kElementNames: "FreeBox" is read as value 3, and the number 3 in a
// catalogue means the same subtype.
constexpr std::array<const char*, 11> kSubtypeNames = {"Normal", "GuaranteeNewCue", "CantGetNewCue", "FreeBox",
                                                       "StarterCue", "Loot1", "Loot2", "Loot3",
                                                       "Loot4", "Loot5", "Loot6"};
// Written as a number, 0 selects the min/max range and 1 the weighted list.
constexpr std::array<const char*, 2> kIntRandomNames = {"MinMax", "Probability"};

// Round half to even, as the catalogue's authoring rules round.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// ------------------------------------------------------------------ reading
// Every reader names the place it is reading, so a broken catalogue says
// where it breaks.

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  // Throws rather than logs, so reading stops at the first bad value. Fields read before it keep
  // their new values, because the readers write straight into their targets.
  throw std::invalid_argument("LootBoxesDB " + where + ": " + what);
}

// Treats an explicit null like a missing key, which lets the readers keep the default for both.
// Unknown keys are never looked at, so a misspelt key shows up only as a field that kept its
// default.
const nlohmann::json* Find(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

// Accepts only JSON true and false; 0, 1 or "true" is refused instead of converted.
void ReadBool(const nlohmann::json& j, const char* key, bool& out, const std::string& where) {
  if (const auto* v = Find(j, key)) {
    if (!v->is_boolean()) Fail(where + "." + key, "must be true or false");
    out = v->get<bool>();
  }
}

// Refuses numbers written with a fraction part, even 3.0, since JSON parsing stores those as
// floating point. The value is taken as 64 bits first, so that 3000000000 is reported as out of
// range instead of being cut down to an int.
void ReadInt(const nlohmann::json& j, const char* key, int& out, const std::string& where, bool nonNegative) {
  if (const auto* v = Find(j, key)) {
    if (!v->is_number_integer()) Fail(where + "." + key, "must be a whole number");
    const int64_t n = v->get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) Fail(where + "." + key, "out of range");
    if (nonNegative && n < 0) Fail(where + "." + key, "must not be negative");
    out = static_cast<int>(n);
  }
}

// Takes whole numbers as well as fractions. With nonNegative set 0 still passes, so a field that
// must be above 0 needs a further check after the read, as FromJson does for speedupTimeDivision.
void ReadFloat(const nlohmann::json& j, const char* key, float& out, const std::string& where, bool nonNegative) {
  if (const auto* v = Find(j, key)) {
    if (!v->is_number()) Fail(where + "." + key, "must be a number");
    const double d = v->get<double>();
    if (!std::isfinite(d)) Fail(where + "." + key, "must be finite");
    if (nonNegative && d < 0) Fail(where + "." + key, "must not be negative");
    out = static_cast<float>(d);
  }
}

void ReadString(const nlohmann::json& j, const char* key, std::string& out, const std::string& where) {
  if (const auto* v = Find(j, key)) {
    if (!v->is_string()) Fail(where + "." + key, "must be a text");
    out = v->get<std::string>();
  }
}

// Accepts a name or its position: with kElementNames, "Cash" and 1 give the same value. Names
// match exactly, including case, and the cast is reached only for an index inside the table.
template <class E, size_t N>
E EnumValue(const nlohmann::json& v, const std::array<const char*, N>& names, const std::string& where) {
  if (v.is_string()) {
    const std::string text = v.get<std::string>();
    for (size_t i = 0; i < N; ++i)
      if (text == names[i]) return static_cast<E>(i);
    Fail(where, "unknown value \"" + text + "\"");
  }
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    if (n < 0 || n >= int64_t(N)) Fail(where, "value out of range: " + std::to_string(n));
    return static_cast<E>(n);
  }
  Fail(where, "must be a name or a number");
}

// Compares against ToString's names so that reading and printing share one table. Names count from
// 1 but numbers from 0: "Box3" is value 2, while the number 3 means "Box4". The bound 18 has to
// stay equal to the size of the table in ToString.
LootBoxesDB::LootBoxType BoxTypeValue(const nlohmann::json& v, const std::string& where) {
  if (v.is_string()) {
    const std::string text = v.get<std::string>();
    for (int i = 0; i < 18; ++i)
      if (text == ::ToString(static_cast<LootBoxesDB::LootBoxType>(i))) return static_cast<LootBoxesDB::LootBoxType>(i);
    Fail(where, "unknown box type \"" + text + "\"");
  }
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    if (n < 0 || n >= 18) Fail(where, "box type out of range: " + std::to_string(n));
    return static_cast<LootBoxesDB::LootBoxType>(n);
  }
  Fail(where, "a box type must be a name or a number");
}

// Leaves out alone when the key is missing, so the enum keeps the default its struct gave it.
template <class E, size_t N>
void ReadEnum(const nlohmann::json& j, const char* key, E& out, const std::array<const char*, N>& names,
              const std::string& where) {
  if (const auto* v = Find(j, key)) out = EnumValue<E>(*v, names, where + "." + key);
}

// A list that is present replaces the old contents instead of adding to them, and an empty one
// empties the target; a missing key keeps what was there. Each element gets its index in the path,
// for example "boxes.boxes[2]" for the third box, which its own fields then extend.
template <class T, class F>
void ReadList(const nlohmann::json& j, const char* key, std::vector<T>& out, const std::string& where, F read) {
  const auto* v = Find(j, key);
  if (!v) return;
  if (!v->is_array()) Fail(where + "." + key, "must be a list");
  out.clear();
  for (size_t i = 0; i < v->size(); ++i) out.push_back(read((*v)[i], where + "." + key + "[" + std::to_string(i) + "]"));
}

void RequireObject(const nlohmann::json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, "must be an object");
}

// The nonNegative flag applies to both ends. Generator ranges pass false because their offsets may
// point backwards.
LootBoxesDB::IntRange ReadIntRange(const nlohmann::json& j, const std::string& where, bool nonNegative) {
  RequireObject(j, where);
  LootBoxesDB::IntRange r;
  ReadInt(j, "min", r.min, where, nonNegative);
  ReadInt(j, "max", r.max, where, nonNegative);
  return r;
}

void ReadIntRangeField(const nlohmann::json& j, const char* key, LootBoxesDB::IntRange& out, const std::string& where,
                       bool nonNegative) {
  if (const auto* v = Find(j, key)) out = ReadIntRange(*v, where + "." + key, nonNegative);
}

void ReadFloatRangeField(const nlohmann::json& j, const char* key, LootBoxesDB::FloatRange& out,
                         const std::string& where) {
  if (const auto* v = Find(j, key)) {
    RequireObject(*v, where + "." + key);
    ReadFloat(*v, "min", out.min, where + "." + key, true);
    ReadFloat(*v, "max", out.max, where + "." + key, true);
  }
}

// Reads both forms whatever myType says; NextRandom, IsPositive and DrawnRange then use only the
// form that myType selects.
LootBoxesDB::IntRandom ReadIntRandom(const nlohmann::json& j, const std::string& where) {
  RequireObject(j, where);
  LootBoxesDB::IntRandom r;
  ReadEnum(j, "myType", r.myType, kIntRandomNames, where);
  ReadIntRangeField(j, "minMaxRange", r.minMaxRange, where, true);
  ReadList(j, "probabilities", r.probabilities, where, [](const nlohmann::json& p, const std::string& at) {
    RequireObject(p, at);
    LootBoxesDB::IntRandom::Probability out;
    // A weight may be 0 or negative here: Chances::GetRandomInt skips such entries, which lets a
    // catalogue switch an outcome off without removing it.
    ReadFloat(p, "probability", out.probability, at, false);
    ReadInt(p, "value", out.value, at, true);
    return out;
  });
  return r;
}

BoxDescriptor::LootItemDescription ReadLootItem(const nlohmann::json& j, const std::string& where) {
  RequireObject(j, where);
  BoxDescriptor::LootItemDescription item;
  ReadEnum(j, "elementType", item.elementType, kElementNames, where);
  ReadString(j, "cueName", item.cueName, where);
  ReadInt(j, "quantity", item.quantity, where, true);
  return item;
}

// Starts from a default LootDescription for each season, so a season's entry inherits nothing from
// the season before it and has to state whatever differs from the defaults.
LootDescription ReadLootDescription(const nlohmann::json& j, const std::string& where) {
  RequireObject(j, where);
  LootDescription d;
  // The four parts are stored as written and not normalised, so 90 minutes stays 90 minutes with 0
  // hours.
  if (const auto* v = Find(j, "durationTillOpen")) {
    const std::string at = where + ".durationTillOpen";
    RequireObject(*v, at);
    ReadInt(*v, "seconds", d.durationTillOpen.seconds, at, true);
    ReadInt(*v, "minutes", d.durationTillOpen.minutes, at, true);
    ReadInt(*v, "hours", d.durationTillOpen.hours, at, true);
    ReadInt(*v, "days", d.durationTillOpen.days, at, true);
  }
  ReadBool(j, "giveEvenWhenLoose", d.giveEvenWhenLoose, where);
  if (const auto* v = Find(j, "predefinedLoot")) {
    const std::string at = where + ".predefinedLoot";
    RequireObject(*v, at);
    ReadBool(*v, "usePredefinedLoot", d.predefinedLoot.usePredefinedLoot, at);
    ReadList(*v, "loot", d.predefinedLoot.loot, at, ReadLootItem);
  }
  ReadIntRangeField(j, "coinsRange", d.coinsRange, where, true);
  if (const auto* v = Find(j, "cashRange")) d.cashRange = ReadIntRandom(*v, where + ".cashRange");
  ReadInt(j, "cardCount", d.cardCount, where, true);
  ReadInt(j, "normalUniqueCount", d.normalUniqueCount, where, true);
  ReadInt(j, "rareUniqueCount", d.rareUniqueCount, where, true);
  ReadInt(j, "epicUniqueCount", d.epicUniqueCount, where, true);
  ReadInt(j, "guaranteedRareCount", d.guaranteedRareCount, where, true);
  ReadInt(j, "guaranteedEpicCount", d.guaranteedEpicCount, where, true);
  ReadFloat(j, "chanceForNewCue", d.chanceForNewCue, where, true);
  ReadInt(j, "maxNewCuesPerDrop", d.maxNewCuesPerDrop, where, true);
  ReadFloat(j, "chanceToEnforceGetCue", d.chanceToEnforceGetCue, where, true);
  // The chance fields read with false accept negative numbers, unlike chanceForNewCue and the
  // owned values around them, which are refused below 0.
  ReadFloat(j, "newNormalChance", d.newNormalChance, where, false);
  ReadFloat(j, "newRareChance", d.newRareChance, where, false);
  ReadFloat(j, "newEpicChance", d.newEpicChance, where, false);
  ReadFloat(j, "ownedRare", d.ownedRare, where, true);
  ReadFloat(j, "ownedEpic", d.ownedEpic, where, true);
  ReadFloat(j, "normalChance", d.normalChance, where, false);
  ReadFloat(j, "rareChance", d.rareChance, where, false);
  ReadFloat(j, "epicChance", d.epicChance, where, false);
  ReadFloatRangeField(j, "normalMinMaxQuantity", d.normalMinMaxQuantity, where);
  ReadFloatRangeField(j, "rareMinMaxQuantity", d.rareMinMaxQuantity, where);
  ReadFloatRangeField(j, "epicMinMaxQuantity", d.epicMinMaxQuantity, where);
  ReadBool(j, "canGiveMoveThanOneCardPerNewCue", d.canGiveMoveThanOneCardPerNewCue, where);
  ReadBool(j, "useSeparateMinMaxForNew", d.useSeparateMinMaxForNew, where);
  ReadFloatRangeField(j, "newNormalMinMaxQuantity", d.newNormalMinMaxQuantity, where);
  ReadFloatRangeField(j, "newRareMinMaxQuantity", d.newRareMinMaxQuantity, where);
  ReadFloatRangeField(j, "newEpicMinMaxQuantity", d.newEpicMinMaxQuantity, where);
  ReadInt(j, "minSeason", d.minSeason, where, true);
  return d;
}

// The subtype is what GetVariationOrDefault searches for. Duplicates are not refused, and the
// first one listed wins there.
Variation ReadVariation(const nlohmann::json& j, const std::string& where) {
  RequireObject(j, where);
  Variation v;
  ReadEnum(j, "subtype", v.subtype, kSubtypeNames, where);
  ReadBool(j, "overridePriceToFree", v.overridePriceToFree, where);
  ReadBool(j, "preciseGiveRules", v.preciseGiveRules, where);
  ReadList(j, "seasonLoot", v.seasonLoot, where, ReadLootDescription);
  // Guarantees that GetForSeason finds an entry for any season in a variation that came from a
  // catalogue.
  if (v.seasonLoot.empty()) Fail(where, "a variation needs at least one season's contents (seasonLoot)");
  return v;
}

BoxDescriptor ReadBox(const nlohmann::json& j, const std::string& where) {
  RequireObject(j, where);
  BoxDescriptor box;
  ReadString(j, "name", box.name, where);
  if (const auto* v = Find(j, "type")) box.type = BoxTypeValue(*v, where + ".type");
  ReadString(j, "sprite", box.sprite, where);
  // A malformed reference stops the load, but a template that cannot be found only logs a warning.
  // The catalogue can thus be read where no asset resolver is current, with boxTemplate left
  // empty.
  if (const auto* v = Find(j, "boxTemplate")) {
    if (!v->is_object() || !v->contains("asset") || !(*v)["asset"].is_string())
      Fail(where + ".boxTemplate", "must be {\"asset\": \"<name>\"}");
    const std::string name = (*v)["asset"].get<std::string>();
    engine::AssetResolver* assets = engine::AssetContext::Current();
    if (assets) box.boxTemplate = assets->LoadPrefab(name);
    if (!box.boxTemplate) engine::Log::Warning("LootBoxesDB " + where + ": no box template '" + name + "'");
  }
  ReadFloat(j, "costMultiplierForOpenEarly", box.costMultiplierForOpenEarly, where, true);
  ReadList(j, "variations", box.variations, where, ReadVariation);
  // GetVariationOrDefault falls back to the first variation, so a box read from a catalogue has
  // one to return for an unknown subtype.
  if (box.variations.empty()) Fail(where, "a box needs at least one variation");
  return box;
}

// Only type and subtype are read; whether the catalogue has a box of that type is not checked
// here, and GetBox gives nullptr for one it lacks.
LootBoxesDB::BoxDropRates::Box ReadDropBox(const nlohmann::json& j, const std::string& where) {
  RequireObject(j, where);
  LootBoxesDB::BoxDropRates::Box box;
  if (const auto* v = Find(j, "boxType")) box.boxType = BoxTypeValue(*v, where + ".boxType");
  ReadEnum(j, "subtype", box.subtype, kSubtypeNames, where);
  return box;
}

LootBoxesDB::BoxDropRates ReadDropRates(const nlohmann::json& j, const std::string& where) {
  RequireObject(j, where);
  LootBoxesDB::BoxDropRates rates;
  ReadList(j, "predefinedStartBoxes", rates.predefinedStartBoxes, where, ReadDropBox);
  ReadList(j, "boxes", rates.boxes, where, ReadDropBox);
  return rates;
}

// Returns a new list, so a missing key gives an empty one. For a frequency's boxTypeList that
// means GenerateDropRates skips the frequency.
std::vector<LootBoxesDB::LootBoxType> ReadBoxTypes(const nlohmann::json& j, const char* key, const std::string& where) {
  std::vector<LootBoxesDB::LootBoxType> out;
  ReadList(j, key, out, where, BoxTypeValue);
  return out;
}

LootBoxesDB::BoxSeed ReadBoxSeed(const nlohmann::json& j, const std::string& where) {
  RequireObject(j, where);
  LootBoxesDB::BoxSeed seed;
  ReadList(j, "subtypes", seed.subtypes, where, [](const nlohmann::json& v, const std::string& at) {
    return EnumValue<Subtype>(v, kSubtypeNames, at);
  });
  if (const auto* v = Find(j, "type")) seed.type = BoxTypeValue(*v, where + ".type");
  ReadFloatRangeField(j, "coinsRange", seed.coinsRange, where);
  ReadFloatRangeField(j, "cashRange", seed.cashRange, where);
  // Pairs each key with the field it fills. The first entry spells out std::pair so that the
  // element type can be deduced for the rest. All fields in one list must have the same type,
  // which is why counts such as cardCount, floats in a seed, can stand beside the chances.
  for (auto [key, field] : {std::pair{"cardCount", &seed.cardCount},
                            {"guaranteedRareCount", &seed.guaranteedRareCount},
                            {"guaranteedRareCardMult", &seed.guaranteedRareCardMult},
                            {"guaranteedEpicCount", &seed.guaranteedEpicCount},
                            {"guaranteedEpicCardMult", &seed.guaranteedEpicCardMult},
                            {"chanceForNewCue", &seed.chanceForNewCue},
                            {"maxNewCuesPerDrop", &seed.maxNewCuesPerDrop},
                            {"chanceToEnforceGetCue", &seed.chanceToEnforceGetCue},
                            {"minSeason", &seed.minSeason}})
    ReadFloat(j, key, *field, where, true);
  // Kept apart from the list above because these may be negative; moving a key between the two
  // lists changes which catalogues are accepted.
  for (auto [key, field] : {std::pair{"normalChance", &seed.normalChance},
                            {"rareChance", &seed.rareChance},
                            {"epicChance", &seed.epicChance},
                            {"newNormalChance", &seed.newNormalChance},
                            {"newRareChance", &seed.newRareChance},
                            {"newEpicChance", &seed.newEpicChance},
                            {"normalChalkChance", &seed.normalChalkChance},
                            {"rareChalkChance", &seed.rareChalkChance},
                            {"epicChalkChance", &seed.epicChalkChance}})
    ReadFloat(j, key, *field, where, false);
  for (auto [key, field] : {std::pair{"normalMinMaxQuantity", &seed.normalMinMaxQuantity},
                            {"rareMinMaxQuantity", &seed.rareMinMaxQuantity},
                            {"epicMinMaxQuantity", &seed.epicMinMaxQuantity},
                            {"newNormalMinMaxQuantity", &seed.newNormalMinMaxQuantity},
                            {"newRareMinMaxQuantity", &seed.newRareMinMaxQuantity},
                            {"newEpicMinMaxQuantity", &seed.newEpicMinMaxQuantity},
                            {"normalChalkMinMaxQuantity", &seed.normalChalkMinMaxQuantity},
                            {"rareChalkMinMaxQuantity", &seed.rareChalkMinMaxQuantity},
                            {"epicChalkMinMaxQuanity", &seed.epicChalkMinMaxQuanity}})
    ReadFloatRangeField(j, key, *field, where);
  ReadBool(j, "useSeparateMinMaxForNew", seed.useSeparateMinMaxForNew, where);
  ReadBool(j, "canGiveMoveThanOneCardPerNewCue", seed.canGiveMoveThanOneCardPerNewCue, where);
  ReadBool(j, "givesChalks", seed.givesChalks, where);
  return seed;
}

// The factors may be negative, and a missing one keeps the default of ParamMultiplier.
LootBoxesDB::ParamMultiplier ReadMultiplier(const nlohmann::json& j, const std::string& where) {
  RequireObject(j, where);
  LootBoxesDB::ParamMultiplier m;
  ReadFloat(j, "mult", m.mult, where, false);
  ReadFloat(j, "coinsMult", m.coinsMult, where, false);
  ReadFloat(j, "cashMult", m.cashMult, where, false);
  return m;
}

LootBoxesDB::BoxDropRateGenerator ReadGenerator(const nlohmann::json& j, const std::string& where) {
  RequireObject(j, where);
  LootBoxesDB::BoxDropRateGenerator g;
  // A negative seed is allowed: GenerateDropRates casts it to uint32_t, so -1 becomes 4294967295
  // and is as repeatable as any other.
  ReadInt(j, "seed", g.seed, where, false);
  ReadInt(j, "totalCount", g.totalCount, where, true);
  if (const auto* v = Find(j, "fillerBoxType")) g.fillerBoxType = BoxTypeValue(*v, where + ".fillerBoxType");
  ReadList(j, "frequencies", g.frequencies, where, [](const nlohmann::json& f, const std::string& at) {
    RequireObject(f, at);
    LootBoxesDB::BoxDropRateGenerator::BoxFrequency out;
    // These three ranges count positions and may go below 0. An offsetRange of -2 to 3 moves a box
    // either way, and a destroyBoxesAroundRange of -1 to 1 covers both neighbours.
    ReadIntRangeField(f, "startOccurenceRange", out.startOccurenceRange, at, false);
    ReadIntRangeField(f, "offsetRange", out.offsetRange, at, false);
    ReadIntRangeField(f, "destroyBoxesAroundRange", out.destroyBoxesAroundRange, at, false);
    ReadInt(f, "totalCount", out.totalCount, at, true);
    out.boxTypeList = ReadBoxTypes(f, "boxTypeList", at);
    return out;
  });
  g.setTypes = ReadBoxTypes(j, "setTypes", where);
  return g;
}

}  // namespace

// ------------------------------------------------------------------ names

const char* ToString(LootBoxesDB::LootBoxType type) {
  static constexpr std::array<const char*, 18> kNames = {"Box1",  "Box2",  "Box3",  "Box4",  "Box5",  "Box6",
                                                         "Box7",  "Box8",  "Box9",  "Box10", "Box11", "Box12",
                                                         "Box13", "Box14", "Box15", "Box16", "Box17", "Box18"};
  // A negative value turns into a very large size_t, so the one comparison catches both ends and
  // gives "Unknown".
  const auto i = size_t(type);
  return i < kNames.size() ? kNames[i] : "Unknown";
}

const char* ToString(LootBoxesDB::LootElementType type) {
  const auto i = size_t(type);
  return i < kElementNames.size() ? kElementNames[i] : "Unknown";
}

const char* ToString(Subtype type) {
  const auto i = size_t(type);
  return i < kSubtypeNames.size() ? kSubtypeNames[i] : "Unknown";
}

// ------------------------------------------------------------------ random values

int LootBoxesDB::IntRange::Random() const { return engine::Random::Range(min, max); }

float LootBoxesDB::FloatRange::Random() const { return engine::Random::Range(min, max); }

// Returns itself so that calls can be chained. The order of the calls matters, since GetRandomInt
// falls back to the last entry added.
LootBoxesDB::Chances& LootBoxesDB::Chances::Chance(float chance, int outcome) {
  chanceList.push_back({chance, outcome});
  return *this;
}

// Picks an outcome with a probability in proportion to its weight. The weights need not add up to
// 1 or 100. An empty list is logged and gives 0.
int LootBoxesDB::Chances::GetRandomInt() const {
  if (chanceList.empty()) {
    engine::Log::Error("Chances: nothing to pick from");
    return 0;
  }
  float sum = 0;
  for (const ChanceDesc& c : chanceList)
    if (c.chance > 0) sum += c.chance;
  // Walks the weights until the drawn amount is used up. With weights 1 and 3 the draw lies
  // between 0 and 4; a draw of 2.5 leaves 1.5 after the first entry and -1.5 after the second, so
  // the second wins.
  float r = engine::Random::Range(0.0f, sum);
  for (const ChanceDesc& c : chanceList) {
    if (c.chance <= 0) continue;
    r -= c.chance;
    if (r <= 0) return c.outcome;
  }
  // Reached when no weight is above 0, or when float rounding leaves a tiny remainder after the
  // last subtraction.
  return chanceList.back().outcome;
}

// The picker is made on the first weighted draw and refilled on every later one, so a change to
// probabilities counts from the next draw.
int LootBoxesDB::IntRandom::NextRandom() const {
  if (myType == Type::MinMax) return minMaxRange.Random();
  if (!picker_) picker_ = std::make_shared<Chances>();
  picker_->Clear();
  for (const Probability& p : probabilities) picker_->Chance(p.probability, p.value);
  return picker_->GetRandomInt();
}

// For a weighted list this looks at the values alone, not at their weights.
bool LootBoxesDB::IntRandom::IsPositive() const {
  if (myType == Type::MinMax) return minMaxRange.IsPositive();
  return std::any_of(probabilities.begin(), probabilities.end(), [](const Probability& p) { return p.value > 0; });
}

// Gives the lowest and highest value, both included, that NextRandom can return. The upper end of
// a min/max range is not drawn itself: 3 to 6 gives 3 to 5, while 4 to 4 stays 4 to 4.
LootBoxesDB::IntRange LootBoxesDB::IntRandom::DrawnRange() const {
  if (myType == Type::MinMax)
    return {minMaxRange.min, minMaxRange.max > minMaxRange.min ? minMaxRange.max - 1 : minMaxRange.min};
  // Only weights above 0 can win; without one the last entry always does.
  std::optional<IntRange> range;
  // Values 5, 10 and 20 with weights 0, 2 and 1 give 10 to 20, because the 5 is never drawn.
  for (const Probability& p : probabilities) {
    if (p.probability <= 0) continue;
    if (!range) range = IntRange{p.value, p.value};
    range->min = std::min(range->min, p.value);
    range->max = std::max(range->max, p.value);
  }
  if (range) return *range;
  if (probabilities.empty()) return {};
  return {probabilities.back().value, probabilities.back().value};
}

// ------------------------------------------------------------------ descriptions

int LootDescription::normalTotalCount() const {
  // The guaranteed cards are part of cardCount, not added to it: 10 cards with 1 epic and 2 rare
  // leave 7 normal. When the guarantees exceed cardCount the result is 0, not a negative count.
  return std::max(0, cardCount - guaranteedEpicCount - guaranteedRareCount);
}

int LootDescription::TotalCount(CollectableCardType type) const {
  switch (type) {
    case CollectableCardType::Normal:
      return normalTotalCount();
    case CollectableCardType::Rare:
      return rareTotalCount();
    case CollectableCardType::Epic:
      return epicTotalCount();
  }
  // Reached only by a value outside the three cases, such as a card type added later or a bad
  // cast; it is logged and counted as normal.
  engine::Log::Error(std::string("Should never happen ") + ::ToString(type) + " has no case");
  return normalTotalCount();
}

int LootDescription::UniqueCount(CollectableCardType type) const {
  switch (type) {
    case CollectableCardType::Normal:
      return normalUniqueCount;
    case CollectableCardType::Rare:
      return rareUniqueCount;
    case CollectableCardType::Epic:
      return epicUniqueCount;
  }
  engine::Log::Error(std::string("Should never happen ") + ::ToString(type) + " has no case");
  return normalUniqueCount;
}

// Any type other than epic or rare gets the normal range, without a log entry.
LootBoxesDB::FloatRange LootDescription::MinMaxQuantityForType(CollectableCardType type) const {
  if (type == CollectableCardType::Epic) return epicMinMaxQuantity;
  if (type == CollectableCardType::Rare) return rareMinMaxQuantity;
  return normalMinMaxQuantity;
}

// The separate ranges for new cards count only while useSeparateMinMaxForNew is set; otherwise new
// and owned cards share the same ranges.
LootBoxesDB::FloatRange LootDescription::NewMinMaxQuantityForType(CollectableCardType type) const {
  if (!useSeparateMinMaxForNew) return MinMaxQuantityForType(type);
  if (type == CollectableCardType::Epic) return newEpicMinMaxQuantity;
  if (type == CollectableCardType::Rare) return newRareMinMaxQuantity;
  return newNormalMinMaxQuantity;
}

// Seasons past the end reuse the last entry and negative ones the first: with 3 entries, season 7
// reads index 2. A catalogue can therefore stop listing seasons once the contents no longer
// change.
const LootDescription* Variation::GetForSeason(int season) const {
  if (seasonLoot.empty()) return nullptr;
  const int last = int(seasonLoot.size()) - 1;
  return &seasonLoot[size_t(std::clamp(season, 0, last))];
}

// Searches by subtype value, not by position. An unknown subtype gets the first variation, so the
// order in the catalogue decides the default.
const Variation* BoxDescriptor::GetVariationOrDefault(int subtype) const {
  for (const Variation& v : variations)
    if (int(v.subtype) == subtype) return &v;
  return variations.empty() ? nullptr : &variations.front();
}

// Takes a position in the list, not a subtype value. In a box that lists Normal and then FreeBox,
// position 1 is FreeBox, while GetVariationOrDefault(1) finds no subtype 1 and falls back to
// Normal. Positions outside the list are clamped to its ends.
const Variation* BoxDescriptor::VariationAtIndex(int variationIndex) const {
  if (variations.empty()) return nullptr;
  return &variations[size_t(std::clamp(variationIndex, 0, int(variations.size()) - 1))];
}

// Leaves variation or loot null when there is nothing to describe, so a caller has to test them
// before use. Both point into this descriptor and last only as long as its lists stay unchanged.
BoxDescriptor::ContentsDescription BoxDescriptor::DescribeContents(int variationIndex, int season) const {
  ContentsDescription out;
  out.variation = VariationAtIndex(variationIndex);
  if (!out.variation) return out;
  out.loot = out.variation->GetForSeason(season);
  if (!out.loot) return out;
  const IntRange& coins = out.loot->coinsRange;
  // Applies the same rule as DrawnRange, as IntRange::Random does not reach max: 100 to 200 coins
  // are described as 100 to 199.
  out.coins = {coins.min, coins.max > coins.min ? coins.max - 1 : coins.min};
  out.cash = out.loot->cashRange.DrawnRange();
  return out;
}

// ------------------------------------------------------------------ drop tables

const LootBoxesDB::BoxDropRates::Box* LootBoxesDB::BoxDropRates::GetBoxForIndex(int index) const {
  // The start boxes are given once, then boxes repeats without end. With 3 start boxes and 10
  // others, index 3 is boxes[0] and index 14 is boxes[1], from (14 - 3) % 10. A negative index, or
  // one past the start boxes when boxes is empty, gives nullptr.
  if (index < 0) return nullptr;
  const size_t n = size_t(index);
  if (n < predefinedStartBoxes.size()) return &predefinedStartBoxes[n];
  if (boxes.empty()) return nullptr;
  return &boxes[(n - predefinedStartBoxes.size()) % boxes.size()];
}

// Counts entries of the set, not distinct types, so a type listed twice in setTypes counts twice.
int LootBoxesDB::BoxDropRateGenerator::CountOfSetBoxesForFreq(const BoxFrequency& freq) const {
  int count = 0;
  for (LootBoxType t : setTypes)
    if (std::find(freq.boxTypeList.begin(), freq.boxTypeList.end(), t) != freq.boxTypeList.end()) ++count;
  return count;
}

// Also returns 0 when nothing matches, so the result means something only once
// CountOfSetBoxesForFreq is at least 1; GenerateDropRates checks that first.
int LootBoxesDB::BoxDropRateGenerator::LastBoxIndex(const BoxFrequency& freq) const {
  int last = 0;
  for (size_t i = 0; i < setTypes.size(); ++i)
    if (std::find(freq.boxTypeList.begin(), freq.boxTypeList.end(), setTypes[i]) != freq.boxTypeList.end())
      last = int(i);
  return last;
}

// Builds the sequence in two parts: the set boxes, kept in order at the front, and a work area
// behind them in which the frequencies place their boxes in turn. Later frequencies can clear
// boxes of earlier ones, so their order shapes the result and totalCount is a target, not a
// promise.
LootBoxesDB::BoxDropRates LootBoxesDB::BoxDropRateGenerator::GenerateDropRates() const {
  // Makes the result repeatable for a seed. Adding, removing or reordering a random draw below
  // changes the generated sequences, and later draws elsewhere continue from this state.
  engine::Random::InitState(static_cast<uint32_t>(seed));
  const int setCount = int(setTypes.size());
  // Work positions start behind the set, so position 0 here is index setCount in the result. A set
  // at least as long as totalCount leaves no work area, and the result is the set alone.
  const int length = std::max(0, totalCount - setCount);
  std::vector<std::optional<BoxDropRates::Box>> work(static_cast<size_t>(length));
  for (const BoxFrequency& freq : frequencies) {
    // Guards the divisions and remainders below against 0. A skipped frequency draws no random
    // numbers, so it does not shift the ones after it.
    if (length == 0 || freq.totalCount <= 0 || freq.boxTypeList.empty()) continue;
    const float step = float(totalCount) / float(freq.totalCount);
    int start = freq.startOccurenceRange.Random();
    const int k0 = CountOfSetBoxesForFreq(freq);
    // Starts one step after the frequency's last box in the set, moved into work positions. With
    // step 10, that box at index 2 and a set of 4, start is 10 + 2 - 4 = 8, which is index 12 in
    // the result. The random start drawn above is then dropped.
    if (k0 >= 1) start = RoundEven(step) + LastBoxIndex(freq) - setCount;
    // The set's boxes count towards the total, so only the remainder is placed. i spaces the boxes
    // out, while j runs on from the set to choose the next type in boxTypeList.
    for (int i = 0, j = k0; i < freq.totalCount - k0; ++i, ++j) {
      // Multiplies before rounding so that the error does not add up: a step of 2.5 gives
      // distances 0, 2, 5 and 8.
      int pos = start + RoundEven(double(step) * i);
      // The very first box of a frequency without set boxes stays exactly at start; the others get
      // a random shift.
      if (j >= 1) pos += freq.offsetRange.Random();
      if (pos < 0) pos += length;
      // The remainder keeps its sign in C++, so length is added before the second one. With length
      // 96, -3 becomes 93 and 100 becomes 4.
      pos = ((pos % length) + length) % length;
      // A bounded probe: a frequency asking for more boxes than there are
      // free positions stops placing.
      int probes = 0;
      while (work[size_t(pos)] && probes < length) {
        pos = (pos + 1) % length;
        ++probes;
      }
      // Still taken after a full round means that no position is free, so this frequency ends here
      // and the next one gets its turn.
      if (work[size_t(pos)]) break;
      BoxDropRates::Box entry{freq.boxTypeList[size_t(j) % freq.boxTypeList.size()], Subtype::Normal};
      // Clears the surroundings of the new box, wrapping at the ends, but spares boxes of a higher
      // type. A new Box3 with a range of -1 to 1 removes a neighbouring Box2 or Box3 and leaves a
      // Box5. With min above max nothing is cleared.
      for (int d = freq.destroyBoxesAroundRange.min; d <= freq.destroyBoxesAroundRange.max; ++d) {
        int at = pos + d;
        if (at < 0) at += length;
        at = ((at % length) + length) % length;
        if (!work[size_t(at)] || !(int(work[size_t(at)]->boxType) > int(entry.boxType))) work[size_t(at)].reset();
      }
      // Stored only after the clearing: a range that covers 0 would otherwise remove the new box
      // itself, as an equal type is not spared.
      work[size_t(pos)] = entry;
    }
  }
  BoxDropRates rates;
  for (LootBoxType t : setTypes) rates.boxes.push_back({t, Subtype::Normal});
  // Positions never filled, or cleared and not filled again, become the filler type. All boxes
  // made here have the Normal subtype, and predefinedStartBoxes is left alone.
  for (const auto& slot : work) rates.boxes.push_back(slot ? *slot : BoxDropRates::Box{fillerBoxType, Subtype::Normal});
  return rates;
}

// ------------------------------------------------------------------ catalogue

LootBoxesDB::LootBoxesDB() = default;
LootBoxesDB::~LootBoxesDB() = default;

// Reads over the present values, so a second call changes only the keys it finds. A throw midway
// leaves the fields before it updated and the rest as they were.
void LootBoxesDB::FromJson(const nlohmann::json& json) {
  const std::string at = "";
  if (!json.is_object()) Fail("(root)", "the box catalogue must be a JSON object");
  ReadBool(json, "disable", disable, at);
  ReadBool(json, "preferLowSeasonLoot", preferLowSeasonLoot, at);
  ReadInt(json, "numberOfLowSeasons", numberOfLowSeasons, at, true);
  ReadInt(json, "numberOfSpaces", numberOfSpaces, at, true);
  ReadFloat(json, "speedupTimeDivision", speedupTimeDivision, at, true);
  // Runs whether or not the key was present, so the default has to be above 0 too. The same holds
  // for minutesTillOpenFreeBox.
  if (speedupTimeDivision <= 0) Fail("speedupTimeDivision", "must be above 0");
  ReadInt(json, "minPriceForSpeedup", minPriceForSpeedup, at, true);
  ReadFloat(json, "minMinutesForPricing", minMinutesForPricing, at, true);
  ReadInt(json, "maxPriceForSpeedup", maxPriceForSpeedup, at, true);
  ReadBool(json, "usePriceScaler", usePriceScaler, at);
  ReadFloat(json, "timePriceScaler", timePriceScaler, at, true);
  ReadInt(json, "toCollectForProgressBox", toCollectForProgressBox, at, true);
  ReadInt(json, "stackSizeForProgressBox", stackSizeForProgressBox, at, true);
  ReadFloat(json, "minutesTillOpenFreeBox", minutesTillOpenFreeBox, at, true);
  if (minutesTillOpenFreeBox <= 0) Fail("minutesTillOpenFreeBox", "must be above 0");
  ReadInt(json, "stackSizeForFreeBox", stackSizeForFreeBox, at, true);
  ReadList(json, "boxes", boxes, "boxes", [](const nlohmann::json& j, const std::string& where) {
    return ReadBox(j, where);
  });
  ReadList(json, "dropRates", dropRates, "dropRates", ReadDropRates);
  ReadInt(json, "season", season, at, false);
  ReadInt(json, "numGen", numGen, at, false);
  ReadList(json, "boxDropRateGenerators", boxDropRateGenerators, "boxDropRateGenerators", ReadGenerator);
  ReadList(json, "boxSeeds", boxSeeds, "boxSeeds", ReadBoxSeed);
  ReadList(json, "multipliers", multipliers, "multipliers", ReadMultiplier);
}

// Gives the first box of that type, or nullptr for a type the catalogue does not list. The pointer
// ends with the next read of boxes.
LootBoxesDB::BoxDescriptor* LootBoxesDB::GetBox(int type) {
  for (BoxDescriptor& b : boxes)
    if (int(b.type) == type) return &b;
  return nullptr;
}

// Seasons count from 0 in the data and from 1 on screen: season 0 is shown as "Court 1".
std::string LootBoxesDB::FormatSeason(int season) { return "Court " + std::to_string(season + 1); }

// Only the first drop table is used. defaultBox_ stands in when there are no tables at all; a
// table without a box for the index still gives nullptr, so callers have to check.
const LootBoxesDB::BoxDropRates::Box* LootBoxesDB::GetNextBox(int totalNumberOfBoxesGiven) const {
  if (!dropRates.empty()) return dropRates.front().GetBoxForIndex(totalNumberOfBoxesGiven);
  return &defaultBox_;
}

// Both failures are logged and give nullptr. The cast fails when the asset was built as some other
// type, which is why registration has to come before reading.
LootBoxesDB* LootBoxesDB::Of(const MainConfig& config) {
  engine::SettingsAsset* asset = config.boxesDB.Get();
  if (!asset) {
    engine::Log::Error("The main configuration has no box catalogue");
    return nullptr;
  }
  auto* db = dynamic_cast<LootBoxesDB*>(asset);
  if (!db) engine::Log::Error("The box catalogue was read before its type was registered (RegisterEconomyTypes)");
  return db;
}

// Can be called from several start-up paths, since only the first call registers.
void RegisterEconomyTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::AssetTypes::Register<LootBoxesDB>("LootBoxesDB");
}
