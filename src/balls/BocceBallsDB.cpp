/*
 * Loads the ball catalogue from JSON, refuses one whose values the physics could not use, and
 * answers lookups about balls, types, properties and a player's progress. FromJson fills the
 * fields through the small readers, adds the balls with AddBall and checks the finished whole
 * last. Lookups hand out raw pointers into balls, bound to the catalogue so that a ball can reach
 * its shared settings. GetBallProperties copies normalised values; the MinMax ranges turn them
 * into physical ones. Progress goes through the CardsData passed in, keyed by the ball's name.
 */
#include "src/balls/BocceBallsDB.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scenefile/Rendering.h"
#include "src/balls/BallProperties.h"
#include "src/foundation/Xa.h"

namespace {

using BallType = BocceBallsDB::BallType;
using PropertyType = BocceBallsDB::PropertyType;

// Indexed by the enumeration's value, so the order must match BallType. ReadEnum compares data
// against these exact spellings, "Begginer" and "Breakeable" included: respelling one here makes a
// catalogue that uses the present name fail to load.
constexpr std::array<const char*, 8> kBallTypeNames = {"Precise", "Power",   "Throw",      "Bounce",
                                                       "Begginer", "Metal", "Breakeable", "Palina"};
constexpr std::array<const char*, 12> kPropertyTypeNames = {
    "Guide", "Air",  "Bounce", "Weight",   "Accuracy",    "Power",
    "Roll",  "Size", "HandSpin", "NeedleWidth", "NeedleFrequency", "PerfectLimit"};
constexpr std::array<const char*, 3> kCardTypeNames = {"Normal", "Rare", "Epic"};

// An enumeration value from the data: its number or its name.
template <class E, size_t N>
E ReadEnum(const nlohmann::json& value, const std::array<const char*, N>& names, const char* what) {
  // A float such as 2.0 is not an integer to the JSON library, so it falls through to the final
  // throw even though its value is whole.
  if (value.is_number_integer()) {
    const auto n = value.get<int64_t>();
    // The range is checked on 64 bits before narrowing, so a large number cannot wrap round to a
    // valid entry. With 8 ball types, 7 gives Palina and 8 is refused.
    if (n < 0 || n >= int64_t(N)) throw std::invalid_argument(std::string("no ") + what + " " + std::to_string(n));
    return E(int32_t(n));
  }
  if (value.is_string()) {
    const auto text = value.get<std::string>();
    for (size_t i = 0; i < N; ++i)
      if (text == names[i]) return E(int32_t(i));
    throw std::invalid_argument(std::string("no ") + what + " \"" + text + "\"");
  }
  throw std::invalid_argument(std::string(what) + " must be a number or a name");
}

BallType ReadBallType(const nlohmann::json& v) { return ReadEnum<BallType>(v, kBallTypeNames, "ball type"); }
PropertyType ReadPropertyType(const nlohmann::json& v) {
  return ReadEnum<PropertyType>(v, kPropertyTypeNames, "property type");
}

// A key set to null counts as absent, so the reader keeps the field's default. The library's find
// also gives end() on a value that is not an object, which is why callers that need an object have
// to check for one themselves.
const nlohmann::json* Find(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  return it == json.end() || it->is_null() ? nullptr : &*it;
}

// An absent key leaves the field untouched, which is how the defaults in the struct declarations
// survive. A present value of the wrong kind throws from get.
template <class T>
void Read(const nlohmann::json& json, const char* key, T& field) {
  if (const auto* v = Find(json, key)) field = v->get<T>();
}

// A number an int cannot hold is refused: converting it would be undefined
// (a huge number is read as a float) or wrap to another value.
void Read(const nlohmann::json& json, const char* key, int& field) {
  const auto* v = Find(json, key);
  if (!v) return;
  if (v->is_number()) {
    const double value = v->get<double>();
    // Written as a negated "inside the range" so that NaN, for which both comparisons are false,
    // is refused as well. A double holds both int limits exactly. A fraction inside the range
    // passes and is truncated below: 2.7 becomes 2.
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()))
      throw std::out_of_range(std::string(key) + " is out of range");
  }
  field = v->get<int>();
}

void ReadMinMax(const nlohmann::json& json, const char* key, BocceBallsDB::MinMax& field) {
  const auto* v = Find(json, key);
  if (!v) return;
  if (v->is_array() && v->size() == 2) {
    // The array form replaces both ends, whereas the object form may give just one: {"max": 3} on
    // a range of 1 .. 2 yields 1 .. 3. Nothing sorts the ends, because a range may run downwards.
    field = {(*v)[0].get<float>(), (*v)[1].get<float>()};
    return;
  }
  if (!v->is_object()) throw std::invalid_argument(std::string(key) + " must be {min, max}");
  Read(*v, "min", field.min);
  Read(*v, "max", field.max);
}

engine::Color ReadColor(const nlohmann::json& v) {
  // Starting from white means that channels left out of the object form stay at 1, in line with
  // the alpha of 1 given to a three-channel array.
  engine::Color c = engine::Color::White();
  if (v.is_array()) {
    if (v.size() < 3 || v.size() > 4) throw std::invalid_argument("a colour has 3 or 4 channels");
    c = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
  } else if (v.is_object()) {
    Read(v, "r", c.r);
    Read(v, "g", c.g);
    Read(v, "b", c.b);
    Read(v, "a", c.a);
  } else {
    throw std::invalid_argument("a colour must be [r, g, b, a] or {r, g, b, a}");
  }
  return c;
}

// A negative cost is refused: the catalogue does not load.
SingleCurrencyPrice ReadPrice(const nlohmann::json& v) { return SingleCurrencyPrice::FromJson(v); }

std::vector<PropertyType> ReadPropertyTypes(const nlohmann::json& v) {
  std::vector<PropertyType> out;
  for (const auto& t : v) out.push_back(ReadPropertyType(t));
  return out;
}

std::unique_ptr<BocceBallsDB::Ball> ReadBall(const nlohmann::json& j) {
  // Without this check a stray number in the list would become a nameless ball made of defaults,
  // since Find sees no keys in it.
  if (!j.is_object()) throw std::invalid_argument("a ball must be an object");
  auto ball = std::make_unique<BocceBallsDB::Ball>();
  Read(j, "name", ball->name);
  Read(j, "displayName_", ball->displayName_);
  Read(j, "hidden", ball->hidden);
  if (const auto* v = Find(j, "ballType")) ball->ballType = ReadBallType(*v);
  // Only the look's name is read here. The lookTemplate reference stays unset, and
  // CreateNewLookBall returns null until something resolves it.
  Read(j, "lookTemplate", ball->lookTemplateName);
  Read(j, "sprite_", ball->sprite_);
  Read(j, "season", ball->season);
  if (const auto* v = Find(j, "cardType"))
    ball->cardType = ReadEnum<CollectableCardType>(*v, kCardTypeNames, "card type");
  Read(j, "preowned", ball->preowned);
  if (const auto* v = Find(j, "color")) ball->color = ReadColor(*v);
  if (const auto* levels = Find(j, "levels")) {
    // The position in the array is the level index, so an entry with no properties is still added;
    // skipping it would shift the levels after it.
    for (const auto& l : *levels) {
      BocceBallsDB::PropertyLevel level;
      if (const auto* props = Find(l, "properties"))
        for (const auto& p : *props) {
          BocceBallsDB::Property property;
          if (const auto* t = Find(p, "propertyType")) property.propertyType = ReadPropertyType(*t);
          Read(p, "value", property.value);
          level.properties.push_back(property);
        }
      Read(l, "cardCount", level.cardCount);
      if (const auto* price = Find(l, "price")) level.price = ReadPrice(*price);
      ball->levels.push_back(std::move(level));
    }
  }
  return ball;
}

std::string Number(float v) {
  char buf[32];
  // %g keeps very small values visible in the error text: -1e-07 prints as such, where
  // std::to_string would show -0.000000. Its six significant digits fit easily in the buffer.
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// Every ball at every level must give a body the physics can simulate: a
// positive size and mass, frictions that slow it down, a bounce that gives
// back no more than it gets. A catalogue that does not is refused, naming
// the ball, the level, the value and how it came about.
void CheckPhysicalValues(const BocceBallsDB& db) {
  // One row per physical value: norm selects the normalised property in BallProperties, range the
  // catalogue range it is put through, and the remaining fields give the accepted interval and the
  // wording of the error. Roll has two rows because it feeds both rolling and static friction.
  struct Quantity {
    const char* what;
    const char* property;
    float BallProperties::*norm;
    BocceBallsDB::MinMax BocceBallsDB::*range;
    const char* rangeName;
    float lowest;
    bool lowestIncluded;
    float highest;
    const char* requirement;
  };
  constexpr float kNoLimit = std::numeric_limits<float>::infinity();
  static const Quantity kQuantities[] = {
      {"size factor", "Size", &BallProperties::size, &BocceBallsDB::scaleRange, "scaleRange", 0, false, kNoLimit,
       "a ball's size must be positive"},
      {"mass factor", "Weight", &BallProperties::massMult, &BocceBallsDB::massMultRange, "massMultRange", 0, false,
       kNoLimit, "a ball's mass must be positive"},
      {"rolling friction", "Roll", &BallProperties::roll, &BocceBallsDB::rollRange, "rollRange", 0, true, kNoLimit,
       "friction cannot be negative"},
      {"static friction", "Roll", &BallProperties::roll, &BocceBallsDB::staticRollRange, "staticRollRange", 0, true,
       kNoLimit, "friction cannot be negative"},
      {"restitution", "Bounce", &BallProperties::bounce, &BocceBallsDB::restitutionRange, "restitutionRange", 0, true,
       1, "a bounce gives back from none to all of the ball's speed (0 to 1)"},
  };
  // Walks balls directly rather than a filtered list, so hidden balls and palinas have to pass
  // too.
  for (const auto& ball : db.balls) {
    // A ball without levels has maxLevel() of -1; the max still gives it one pass at level 0,
    // where its properties read 0 and the lower end of each range is tested.
    for (int level = 0; level <= std::max(0, ball->maxLevel()); ++level) {
      const auto props = ball->GetBallProperties(level);
      for (const Quantity& q : kQuantities) {
        const float norm = (*props).*q.norm;
        const BocceBallsDB::MinMax& range = db.*q.range;
        // Unclamped, so a property outside 0..1 reaches beyond its range and is caught here. With
        // restitution 0.7 .. 1, a Bounce of 0.5 gives 0.85 and passes, while 1.2 gives 1.06 and is
        // refused. With scale 1 .. 2, a Size of -1 gives 0, which the excluded lower bound
        // rejects.
        const float value = range.LerpUnclamped(norm);
        const bool aboveLowest = q.lowestIncluded ? value >= q.lowest : value > q.lowest;
        // The finite test is needed on its own: where the upper limit is infinity, an infinite
        // value would satisfy value <= q.highest.
        if (std::isfinite(value) && aboveLowest && value <= q.highest) continue;
        // The level appears twice, counted from 1 for reading and as the array index for finding
        // it in the data: "level 1 (levels[0])".
        throw std::invalid_argument("ball \"" + ball->name + "\" at level " + std::to_string(level + 1) + " (levels[" +
                                    std::to_string(level) + "]): its " +
                                    q.what + " is " + Number(value) + " (" + q.property + " " + Number(norm) +
                                    " through " + q.rangeName + " " + Number(range.min) + " .. " +
                                    Number(range.max) + "); " + q.requirement);
      }
    }
  }
}

// The properties object a catalogue without data would give (default ranges).
const BocceBallsDB::PropertyLevel& EmptyLevel() {
  // A static object, so that currentLevel can return a reference even for a ball that has no
  // levels.
  static const BocceBallsDB::PropertyLevel empty;
  return empty;
}

}  // namespace

const char* ToString(BocceBallsDB::BallType type) {
  // The unsigned cast turns a negative value into a huge one, so a single comparison covers both
  // ends of the table.
  const auto i = size_t(type);
  return i < kBallTypeNames.size() ? kBallTypeNames[i] : "Unknown";
}
const char* ToString(BocceBallsDB::PropertyType type) {
  const auto i = size_t(type);
  return i < kPropertyTypeNames.size() ? kPropertyTypeNames[i] : "Unknown";
}
const char* ToString(CollectableCardType type) {
  const auto i = size_t(type);
  return i < kCardTypeNames.size() ? kCardTypeNames[i] : "Unknown";
}

// ------------------------------------------------------------------ reading

void BocceBallsDB::FromJson(const nlohmann::json& json) {
  // Entries of the list sections are appended to what is already held, except propertyTypes_,
  // which is replaced like the plain values. A throw part way leaves the fields read so far in
  // place, so a catalogue that failed to load has to be dropped whole.
  if (!json.is_object()) throw std::invalid_argument("the ball catalogue must be a JSON object");
  Read(json, "ballSlotsCount_", ballSlotsCount_);
  Read(json, "useTrails", useTrails);
  if (const auto* v = Find(json, "ballTypeProperties"))
    for (const auto& e : *v) {
      BallTypeProperties p;
      if (const auto* t = Find(e, "ballType")) p.ballType = ReadBallType(*t);
      Read(e, "powerMult", p.powerMult);
      Read(e, "name_", p.name_);
      ballTypeProperties.push_back(std::move(p));
    }
  ReadMinMax(json, "rollRange", rollRange);
  ReadMinMax(json, "staticRollRange", staticRollRange);
  ReadMinMax(json, "restitutionRange", restitutionRange);
  ReadMinMax(json, "perfectLimitRange", perfectLimitRange);
  ReadMinMax(json, "scaleRange", scaleRange);
  ReadMinMax(json, "massMultRange", massMultRange);
  ReadMinMax(json, "needleWidthRange", needleWidthRange);
  Read(json, "maxWidthOverdriveAngle", maxWidthOverdriveAngle);
  ReadMinMax(json, "needleFrequencyRange", needleFrequencyRange);
  ReadMinMax(json, "horizontalOffset", horizontalOffset);
  if (const auto* v = Find(json, "ballTypePropertyTypes"))
    for (const auto& e : *v) {
      BallTypePropertyType p;
      if (const auto* t = Find(e, "ballType")) p.ballType = ReadBallType(*t);
      if (const auto* t = Find(e, "propertyTypes")) p.propertyTypes = ReadPropertyTypes(*t);
      ballTypePropertyTypes.push_back(std::move(p));
    }
  if (const auto* v = Find(json, "propertyNames"))
    for (const auto& e : *v) {
      PropertyTypeName p;
      if (const auto* t = Find(e, "propertyType")) p.propertyType = ReadPropertyType(*t);
      Read(e, "name", p.name);
      propertyNames.push_back(std::move(p));
    }
  if (const auto* v = Find(json, "propertyTypes_")) propertyTypes_ = ReadPropertyTypes(*v);
  if (const auto* v = Find(json, "propertyLimits_"))
    for (const auto& e : *v) {
      PropertyTypeLimits p;
      if (const auto* t = Find(e, "type")) p.type = ReadPropertyType(*t);
      Read(e, "min", p.min);
      Read(e, "max", p.max);
      propertyLimits_.push_back(p);
    }
  if (const auto* v = Find(json, "balls"))
    for (const auto& b : *v) AddBall(ReadBall(b));
  // Has to come last, because each check combines a ball's property with a range and the two are
  // read from different keys.
  CheckPhysicalValues(*this);
}

// The ball must not be null. The pointer returned stays valid while balls grows, since the vector
// moves the owning pointers and not the balls. Names are not checked for duplicates: GetBall finds
// the first of two, and both would share one saved card.
BocceBallsDB::Ball* BocceBallsDB::AddBall(std::unique_ptr<Ball> ball) {
  ball->Init(this);
  balls.push_back(std::move(ball));
  return balls.back().get();
}

// ---------------------------------------------------------------- catalogue

BocceBallsDB::Ball* BocceBallsDB::GetBall(const std::string& ballId) {
  // Searches the whole catalogue, so hidden balls and palinas are found by name as well, unlike in
  // GetPlayingBalls.
  for (auto& b : balls)
    if (b->name == ballId) return InitBall(b.get());
  return nullptr;
}

BocceBallsDB::Ball* BocceBallsDB::GetBallOrDefault(const std::string& ballId) {
  if (Ball* b = GetBall(ballId)) return b;
  // The fallback is a playing ball, so it can still be null when the catalogue holds only hidden
  // balls and palinas. Callers need to allow for that.
  Ball* fallback = GetDefaultBall();
  engine::Log::Warning("Unknown ball \"" + ballId + "\": using the default ball" +
                       (fallback ? " \"" + fallback->name + "\"" : std::string(" (none in the catalogue)")));
  return fallback;
}

BocceBallsDB::Ball* BocceBallsDB::InitBall(Ball* ball) {
  if (ball) ball->Init(this);
  return ball;
}

const BocceBallsDB::BallList& BocceBallsDB::GetPlayingBalls() {
  // The member list is emptied and refilled on each call, which invalidates iterators into it. Do
  // not call this, or a method built on it such as GetDefaultBall or maxSeason, while looping over
  // the returned reference; NewPlayingBallsList gives an independent copy.
  playingBalls_.clear();
  for (auto& b : balls)
    if (!b->isPalina() && !b->hidden) playingBalls_.push_back(InitBall(b.get()));
  return playingBalls_;
}

BocceBallsDB::BallList BocceBallsDB::NewPlayingBallsList() { return GetPlayingBalls(); }

BocceBallsDB::BallList BocceBallsDB::GetAllBalls() {
  BallList out;
  for (auto& b : balls) out.push_back(InitBall(b.get()));
  return out;
}

// Covers hidden balls and palinas too. Asking isOwned goes through cardData for a ball that is not
// preowned, so building this list can add empty entries to the collection.
BocceBallsDB::BallList BocceBallsDB::OwnedBalls(CardsData& cards) {
  BallList out;
  for (auto& b : balls)
    if (InitBall(b.get())->isOwned(cards)) out.push_back(b.get());
  return out;
}

BocceBallsDB::Ball* BocceBallsDB::GetDefaultBall() {
  const auto& playing = GetPlayingBalls();
  return playing.empty() ? nullptr : playing.front();
}

// Compares pointers, in catalogue order. With A, B and C playing and A and B used it gives C; once
// all three are used it starts again with A, so null comes back only when there are no playing
// balls.
BocceBallsDB::Ball* BocceBallsDB::GetNextFreeBall(const BallList& usedBalls) {
  const BallList playing = GetPlayingBalls();
  for (Ball* b : playing)
    if (std::find(usedBalls.begin(), usedBalls.end(), b) == usedBalls.end()) return b;
  return playing.empty() ? nullptr : playing.front();
}

std::vector<BallIdAndLevel> BocceBallsDB::GetAllBallsAndLevels() {
  std::vector<BallIdAndLevel> out;
  for (Ball* b : GetPlayingBalls()) out.push_back({b->name, 0});
  return out;
}

std::vector<BallAndLevel> BocceBallsDB::GetAvailablePalinasWithLevels() {
  std::vector<BallAndLevel> out;
  for (Ball* b : GetAvailablePalinas()) out.emplace_back(b, 0);
  return out;
}

BocceBallsDB::BallList BocceBallsDB::GetAvailablePalinas() {
  BallList out;
  for (auto& b : balls)
    if (b->isPalina()) out.push_back(InitBall(b.get()));
  return out;
}

int BocceBallsDB::maxSeason() {
  // Seasons count from 0, so -1 is what a catalogue without playing balls gives.
  int season = -1;
  for (Ball* b : GetPlayingBalls()) season = std::max(season, b->season);
  return season;
}

const BocceBallsDB::BallTypeMap& BocceBallsDB::BallByTypeMap() {
  if (!ballByTypeMap_) {
    // A vector of pairs instead of a sorted map keeps the types in order of first appearance:
    // Power, Metal, Power gives Power with two balls, then Metal with one. Palina never appears,
    // as playing balls leave it out.
    auto map = std::make_unique<BallTypeMap>();
    for (Ball* b : GetPlayingBalls()) {
      auto it = std::find_if(map->begin(), map->end(), [&](const auto& e) { return e.first == b->ballType; });
      if (it == map->end()) {
        map->push_back({b->ballType, {}});
        // push_back may have moved the storage, so the iterator is taken afresh before use.
        it = map->end() - 1;
      }
      it->second.push_back(b);
    }
    // Stored only once complete, so an exception while building leaves the cache empty and the
    // next call starts over.
    ballByTypeMap_ = std::move(map);
  }
  return *ballByTypeMap_;
}

std::string BocceBallsDB::BallTypeName(BallType ballType) const {
  for (const auto& p : ballTypeProperties)
    if (p.ballType == ballType) return p.name();
  return ::ToString(ballType);
}

float BocceBallsDB::PowerMult(BallType ballType) const {
  for (const auto& p : ballTypeProperties)
    if (p.ballType == ballType) return p.powerMult;
  // 1 is the neutral multiplier for a type the catalogue does not list.
  return 1;
}

// The first entry for the type wins, even when its list is empty; propertyTypes_ serves only types
// with no entry. The reference points into the catalogue, so it lasts only as long as that list is
// unchanged.
const std::vector<BocceBallsDB::PropertyType>& BocceBallsDB::PropertyTypesForBallType(BallType ballType) const {
  for (const auto& p : ballTypePropertyTypes)
    if (p.ballType == ballType) return p.propertyTypes;
  return propertyTypes_;
}

std::string BocceBallsDB::GetPropertyTypeName(PropertyType propertyType) const {
  for (const auto& p : propertyNames)
    if (p.propertyType == propertyType) return p.name;
  return ::ToString(propertyType);
}

BocceBallsDB::PropertyTypeLimits BocceBallsDB::LimitsFor(PropertyType propertyType) const {
  for (const auto& l : propertyLimits_)
    if (l.type == propertyType) return l;
  return PropertyTypeLimits::Default(propertyType);
}

std::string BocceBallsDB::BallTypeProperties::name() const {
  return Xa::HasText(std::string_view(name_)) ? name_ : std::string(::ToString(ballType));
}

// --------------------------------------------------------------------- ball

bool BocceBallsDB::Ball::useTrails() const {
  const BocceBallsDB* db = ballsDb();
  return db != nullptr && db->useTrails;
}

std::string BocceBallsDB::Ball::displayName() const { return Xa::HasText(std::string_view(displayName_)) ? displayName_ : name; }

std::string BocceBallsDB::Ball::ballTypeName() const {
  const BocceBallsDB* db = ballsDb();
  return db ? db->BallTypeName(ballType) : std::string(::ToString(ballType));
}

std::string BocceBallsDB::Ball::unlockLabelText() const { return "Court " + std::to_string(season + 1); }

float BocceBallsDB::Ball::PropertyValue(PropertyType propertyType, int levelIndex) const {
  // Must precede the clamp: with no levels the upper bound would be -1, below the lower one, which
  // std::clamp does not allow.
  if (levels.empty()) return 0;
  // With three levels, a request for level 7 reads levels[2]. If a level lists the same property
  // twice, the loop below takes the first.
  const int index = std::clamp(levelIndex, 0, maxLevel());
  for (const auto& p : levels[size_t(index)].properties)
    if (p.propertyType == propertyType) return p.value;
  return 0;
}

float BocceBallsDB::Ball::PropertyFill(const BocceBallsDB& db, PropertyType propertyType, int level) const {
  // These limits are for display and separate from the physical ranges. With limits 0.2 .. 0.8, a
  // normalised value of 0.5 fills half the bar.
  const auto limits = db.LimitsFor(propertyType);
  return engine::Mathf::InverseLerp(limits.min, limits.max, PropertyValue(propertyType, level));
}

std::shared_ptr<BallProperties> BocceBallsDB::Ball::GetBallProperties(int level) const {
  if (level < 0) {
    engine::Log::Warning("Ball \"" + name + "\" asked for level " + std::to_string(level) + ": using level 0");
    level = 0;
  }
  auto p = std::make_shared<BallProperties>();
  p->name = name;
  p->displayName = displayName();
  // Only negative levels were corrected above. A level past the last is recorded as asked, while
  // the values below come from the last level.
  p->level = level;
  p->ballsDb = ballsDb();
  p->ballType = ballType;
  p->color = color;
  p->aimLength = PropertyValue(PropertyType::Guide, level);
  p->height = PropertyValue(PropertyType::Air, level);
  p->accuracy = PropertyValue(PropertyType::Accuracy, level);
  p->roll = PropertyValue(PropertyType::Roll, level);
  p->needleWidthNorm = PropertyValue(PropertyType::NeedleWidth, level);
  p->needleFrequencyNorm = PropertyValue(PropertyType::NeedleFrequency, level);
  p->bounce = PropertyValue(PropertyType::Bounce, level);
  p->perfectLimitNorm = PropertyValue(PropertyType::PerfectLimit, level);
  p->handSpin = PropertyValue(PropertyType::HandSpin, level);
  p->size = PropertyValue(PropertyType::Size, level);
  p->massMult = PropertyValue(PropertyType::Weight, level);
  // This is the ball's own Power property, not the multiplier that PowerMult gives for its type.
  p->powerMult = PropertyValue(PropertyType::Power, level);
  if (ballType == BallType::Breakeable) p->destroyOnImpact = BallProperties::DestroyOnImpact::DestroyWithImpactWithBall;
  return p;
}

CardsData::Card BocceBallsDB::Ball::cardData(CardsData& cards) const { return cards.GetOrCreate(name); }

int BocceBallsDB::Ball::levelIndex(CardsData& cards) const {
  // Without levels there is no valid index; 0 keeps every reader in range.
  return std::clamp(cardData(cards).level(), 0, std::max(0, maxLevel()));
}

const BocceBallsDB::PropertyLevel& BocceBallsDB::Ball::currentLevel(CardsData& cards) const {
  // Uses the limited index, so a saved level beyond the end, for instance after the catalogue lost
  // levels, reads the last one.
  return levels.empty() ? EmptyLevel() : levels[size_t(levelIndex(cards))];
}

bool BocceBallsDB::Ball::isOwned(CardsData& cards) const {
  if (preowned) return true;
  const auto card = cardData(cards);
  // The level counts as well because Upgrade can use up the last card: 5 cards spent on a 5-card
  // upgrade leave level 1 with 0 cards, and the ball is still owned.
  return card.cardCount() > 0 || card.level() > 0;
}

bool BocceBallsDB::Ball::canUpgrade(CardsData& cards) const {
  // A ball without levels is at its maximum already (index 0 against maxLevel() of -1), so it can
  // never be upgraded and the empty level's zero card requirement is not reached.
  return !isMaxLevel(cards) && cardData(cards).cardCount() >= currentLevel(cards).cardCount;
}

void BocceBallsDB::Ball::Upgrade(CardsData& cards) {
  const PropertyLevel& level = currentLevel(cards);
  // Taken before SetLevel, because currentLevel follows the saved level and would afterwards give
  // the next step's requirement. With 5 needed and 7 held, the player ends one level up with 2
  // cards; with 3 held, 0 remain.
  const int needed = level.cardCount;
  auto card = cardData(cards);
  card.SetLevel(card.level() + 1);
  card.SetCardCount(std::max(0, card.cardCount() - needed));
}

void BocceBallsDB::Ball::AddCards(CardsData& cards, int count) {
  auto card = cardData(cards);
  // Only the count changes. Cards beyond the requirement pile up until Upgrade uses them.
  card.SetCardCount(card.cardCount() + count);
}

void BocceBallsDB::Ball::NextLevel(CardsData& cards) {
  // Stops at the last level. Unlike Upgrade, this step leaves the card count alone.
  if (isMaxLevel(cards)) return;
  auto card = cardData(cards);
  card.SetLevel(card.level() + 1);
}

void BocceBallsDB::Ball::PrevLevel(CardsData& cards) {
  auto card = cardData(cards);
  if (card.level() != 0) card.SetLevel(card.level() - 1);
}

engine::GameObject* BocceBallsDB::Ball::CreateNewLookBall(engine::Transform* parent) const {
  if (!lookTemplate.IsLive()) return nullptr;
  engine::GameObject* clone = engine::Instantiate(*lookTemplate.Get(), parent, false);
  engine::Transform* t = clone->GetTransform();
  t->SetLocalPosition({});
  t->SetLocalRotation({});
  t->SetLocalScale({20, 20, 20});
  // Descendants go to scale 1 at their parent's origin, so the 20 on the root alone sets the size.
  // Their rotations stay as the template has them.
  Xa::ApplyToAllDecendants(
      t,
      [](engine::Transform* d) {
        d->SetLocalScale({1, 1, 1});
        d->SetLocalPosition({});
      },
      false);
  if (auto* renderer = clone->GetComponent<engine::MeshRenderer>()) renderer->sortingLayerName = "Balls";
  return clone;
}

// ------------------------------------------------------------ value types

std::shared_ptr<BallProperties> BallAndLevel::ballProperties() const {
  // Null when no ball is chosen, so callers must test the result. The object is built anew each
  // time; keep it rather than reading it repeatedly.
  return ball ? ball->GetBallProperties(level) : nullptr;
}

XaBocce::BallAndLevel BallAndLevel::ToProto() const {
  XaBocce::BallAndLevel r;
  // The message's BallType carries the ball's name, not its BallType enumeration. Without a ball
  // the field keeps its default and only the level is filled in.
  if (ball) r.BallType = ball->name;
  r.BallLevel = level;
  return r;
}

XaBocce::BallAndLevel BallIdAndLevel::ToProto() const {
  XaBocce::BallAndLevel r;
  r.BallType = blId;
  r.BallLevel = blLevel;
  return r;
}

engine::GameObject* BallLook::Template(int playerId) const {
  engine::GameObject* chosen = playerId == 0 ? ball1.Get() : ball2.Get();
  // The side's own template comes first, then ball1, then ball2. Player 1 without a live ball2
  // gets ball1, player 0 without a live ball1 gets ball2, and null means that neither is live.
  if (chosen && chosen->IsAlive()) return chosen;
  if (ball1.IsLive()) return ball1.Get();
  return ball2.IsLive() ? ball2.Get() : nullptr;
}
