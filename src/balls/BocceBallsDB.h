#pragma once
// The ball catalogue: every ball of the game (the playing balls a player
// collects and throws, and the target balls, palinas), each with its levels
// of normalised properties and upgrade costs, and the ranges that turn a
// normalised property into a physics or aiming value.
//
// The catalogue is a settings asset that comes with the main configuration;
// it is read from JSON whose keys are the field names below. Player state
// (cards held, level reached) never lives in a definition: it is read from
// the player's card collection every time, which every such operation is
// given (CardsData; the player settings own the player's).
//
// Definitions are owned by the catalogue and handed out as plain pointers
// that stay valid as long as the catalogue lives. Every operation that
// hands a ball out first binds it to this catalogue (`ballsDb`).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "src/balls/CardsData.h"
#include "src/economy/SingleCurrencyPrice.h"
#include "src/records/match/XaBocce.h"

class BallProperties;
struct BallAndLevel;
struct BallIdAndLevel;

// The rarity of a ball's card.
enum class CollectableCardType : int32_t { Normal = 0, Rare = 1, Epic = 2 };

class BocceBallsDB : public engine::SettingsAsset {
 public:
  enum class BallType : int32_t {
    Precise = 0,
    Power = 1,
    Throw = 2,
    Bounce = 3,
    Begginer = 4,
    Metal = 5,
    Breakeable = 6,
    Palina = 7,
  };

  enum class PropertyType : int32_t {
    Guide = 0,
    Air = 1,
    Bounce = 2,
    Weight = 3,
    Accuracy = 4,
    Power = 5,
    Roll = 6,
    Size = 7,
    HandSpin = 8,
    NeedleWidth = 9,
    NeedleFrequency = 10,
    PerfectLimit = 11,
  };
  static constexpr int kPropertyTypeCount = 12;

  struct MinMax {
    float min = 0;
    float max = 0;
    constexpr MinMax() = default;
    constexpr MinMax(float min_, float max_) : min(min_), max(max_) {}
    float Clamp(float n) const { return n < min ? min : (n > max ? max : n); }
    float Lerp(float n) const { return LerpUnclamped(engine::Mathf::Clamp01(n)); }
    float LerpUnclamped(float n) const { return min + (max - min) * n; }
  };

  struct PropertyTypeLimits {
    PropertyType type = PropertyType::Guide;
    float min = 0;
    float max = 1;
    static PropertyTypeLimits Default(PropertyType type) { return {type, 0, 1}; }
  };

  struct Property {
    PropertyType propertyType = PropertyType::Guide;
    float value = 0;
  };

  struct PropertyLevel {
    std::vector<Property> properties;
    int cardCount = 0;           // cards needed to upgrade from this level to the next
    SingleCurrencyPrice price;   // the cost of that upgrade (free when new)
  };

  struct BallTypeProperties {
    BallType ballType = BallType::Precise;
    float powerMult = 1;
    std::string name_;
    // name_, or the enumeration name of ballType when name_ has no text.
    std::string name() const;
  };

  struct BallTypePropertyType {
    BallType ballType = BallType::Precise;
    std::vector<PropertyType> propertyTypes;
  };

  struct PropertyTypeName {
    PropertyType propertyType = PropertyType::Guide;
    std::string name;
  };

  class Ball {
   public:
    // --- data (declaration order)
    std::string name;           // the id: card key, snapshot ball type, slot id
    std::string displayName_;
    bool hidden = false;        // not offered as a playing ball
    BallType ballType = BallType::Precise;
    engine::Ref<engine::GameObject> lookTemplate;  // the 3D look, resolved from content
    std::string lookTemplateName;                  // the look's name in the content
    std::string sprite_;        // the card picture's name
    int season = 0;             // the court that unlocks it, from 0
    CollectableCardType cardType = CollectableCardType::Normal;
    bool preowned = false;
    engine::Color color = engine::Color::White();
    std::vector<PropertyLevel> levels;  // level 0 first

    // --- catalogue binding
    BocceBallsDB* ballsDb() const { return ballsDb_.Get(); }
    void Init(BocceBallsDB* db) { ballsDb_ = db; }

    bool useTrails() const;
    std::string displayName() const;
    void SetDisplayName(std::string text) { displayName_ = std::move(text); }
    const std::string& sprite() const { return sprite_; }
    bool isPalina() const { return ballType == BallType::Palina; }
    std::string ballTypeName() const;
    std::string unlockLabelText() const;

    // The normalised value of a property at a level; a level above the last
    // reads the last level, a negative one (only a peer can send one) reads
    // level 0. 0 without levels or without that property.
    float PropertyValue(PropertyType propertyType, int levelIndex) const;
    // The property's bar fill at a level: inverse interpolation between the
    // catalogue's display limits, 0..1.
    float PropertyFill(const BocceBallsDB& db, PropertyType propertyType, int level) const;
    std::shared_ptr<BallProperties> GetBallProperties(int level) const;
    int maxLevel() const { return int(levels.size()) - 1; }

    // --- the player's progress with this ball, read each time from the
    // collection given (the player settings' one in the game)
    // Creates the saved entry (level 0, no cards) when the player has none.
    CardsData::Card cardData(CardsData& cards) const;
    int levelIndex(CardsData& cards) const;  // saved level limited to [0, maxLevel]
    const PropertyLevel& currentLevel(CardsData& cards) const;
    bool isMaxLevel(CardsData& cards) const { return levelIndex(cards) >= maxLevel(); }
    bool isOwned(CardsData& cards) const;
    bool canUpgrade(CardsData& cards) const;
    // Level + 1 and the level's cards used up (not below 0). Checks nothing
    // and charges nothing: the caller checks canUpgrade and pays the price.
    void Upgrade(CardsData& cards);
    void AddCards(CardsData& cards, int count);
    void NextLevel(CardsData& cards);
    void PrevLevel(CardsData& cards);

    // A clone of the look under `parent` (scale 20, descendants reset), or
    // null without a look template.
    engine::GameObject* CreateNewLookBall(engine::Transform* parent) const;

   private:
    engine::Ref<BocceBallsDB> ballsDb_;
  };

  using BallList = std::vector<Ball*>;
  using BallTypeMap = std::vector<std::pair<BallType, BallList>>;

  // --- data (declaration order)
  int ballSlotsCount_ = 6;
  bool useTrails = false;
  std::vector<BallTypeProperties> ballTypeProperties;
  MinMax rollRange{0.5f, 0.5f};
  MinMax staticRollRange{0.5f, 0.5f};
  MinMax restitutionRange{0.7f, 1};
  MinMax perfectLimitRange{0.05f, 0.3f};
  MinMax scaleRange{1, 2};
  MinMax massMultRange{1, 2};
  MinMax needleWidthRange{0, 1};
  float maxWidthOverdriveAngle = 90;
  MinMax needleFrequencyRange{1, 2};
  MinMax horizontalOffset{6, 1};  // runs downwards: 6 at Accuracy 0, 1 at 1
  std::vector<BallTypePropertyType> ballTypePropertyTypes;
  std::vector<PropertyTypeName> propertyNames;
  std::vector<PropertyType> propertyTypes_;
  std::vector<PropertyTypeLimits> propertyLimits_;
  std::vector<std::unique_ptr<Ball>> balls;  // catalogue order

  BocceBallsDB() = default;
  BocceBallsDB(const BocceBallsDB&) = delete;
  BocceBallsDB& operator=(const BocceBallsDB&) = delete;

  // Reads the catalogue. Unknown keys are ignored; a value of the wrong kind
  // throws (the loader logs it and keeps nothing).
  void FromJson(const nlohmann::json& json) override;
  // Appends a definition (content code and tests).
  Ball* AddBall(std::unique_ptr<Ball> ball);

  int ballSlotsCount() const { return ballSlotsCount_; }
  Ball* GetBall(const std::string& ballId);
  // GetBall for a name that came from outside (a peer, a save): an unknown
  // name logs a warning and gives the default ball instead of nothing.
  Ball* GetBallOrDefault(const std::string& ballId);
  Ball* InitBall(Ball* ball);
  // Refills and returns the same reused list on every call.
  const BallList& GetPlayingBalls();
  BallList NewPlayingBallsList();
  BallList GetAllBalls();
  BallList GetAllLootBalls() { return GetAllBalls(); }
  BallList OwnedBalls(CardsData& cards);
  // The first playing ball; null when the catalogue has none.
  Ball* GetDefaultBall();
  Ball* GetNextFreeBall(const BallList& usedBalls);
  std::vector<BallIdAndLevel> GetAllBallsAndLevels();
  std::vector<BallAndLevel> GetAvailablePalinasWithLevels();
  BallList GetAvailablePalinas();
  int maxSeason();
  // Built on first call and cached (not rebuilt after catalogue changes);
  // types in the order of their first ball.
  const BallTypeMap& BallByTypeMap();
  std::string BallTypeName(BallType ballType) const;
  float PowerMult(BallType ballType) const;
  const std::vector<PropertyType>& PropertyTypesForBallType(BallType ballType) const;
  std::string GetPropertyTypeName(PropertyType propertyType) const;
  PropertyTypeLimits LimitsFor(PropertyType propertyType) const;

  // Run-time lists (not data).
  BallList playingBalls_;
  std::unique_ptr<BallTypeMap> ballByTypeMap_;
};

// The enumeration names, as the catalogue data and the screens write them.
const char* ToString(BocceBallsDB::BallType type);
const char* ToString(BocceBallsDB::PropertyType type);
const char* ToString(CollectableCardType type);

// A ball definition and a level: the ball chosen for a throw.
struct BallAndLevel {
  using Ball = BocceBallsDB::Ball;
  Ball* ball = nullptr;
  int level = 0;
  BallAndLevel() = default;
  BallAndLevel(Ball* ball_, int level_) : ball(ball_), level(level_) {}
  // A new object on every read.
  std::shared_ptr<BallProperties> ballProperties() const;
  XaBocce::BallAndLevel ToProto() const;
};

// A ball name and a level: the balls a player brings into a match.
struct BallIdAndLevel {
  std::string blId;
  int blLevel = 0;
  XaBocce::BallAndLevel ToProto() const;
};

// The developer sandbox's ball look: one template per side.
struct BallLook {
  std::string id;
  engine::Ref<engine::GameObject> ball1;
  engine::Ref<engine::GameObject> ball2;
  // ball1 for player 0, ball2 for any other; the other one when missing.
  engine::GameObject* Template(int playerId) const;
};
