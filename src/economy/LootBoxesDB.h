#pragma once
// The loot-box catalogue: the box types with their variations and
// per-season contents, the drop table that decides which box a won match
// gives, and the constants of the slots, the open-now price and the free
// box. It is a settings asset of the main configuration (type name
// "LootBoxesDB"), read from JSON whose keys are the field names below and
// whose enumerations are written by name or number.
//
// Also here: the small random-value types the contents are described with,
// the weighted picker, the drawn contents of one box (Loot) and the two
// generators that draw them. Every draw uses the engine's shared random
// source: an integer draw excludes its upper bound (gives the lower bound
// when the two are equal), a float draw includes both ends; a seed
// therefore gives the same boxes on every machine.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "src/balls/BocceBallsDB.h"
#include "src/economy/SingleCurrencyPrice.h"
#include "src/foundation/Singleton.h"

class MainConfig;
class LootBoxesBackend;
class LootBoxSpace;

class LootBoxesDB : public engine::SettingsAsset {
 public:
  using Ball = BocceBallsDB::Ball;
  using BallList = BocceBallsDB::BallList;

  enum class LootBoxType : int32_t {
    Box1 = 0, Box2, Box3, Box4, Box5, Box6, Box7, Box8, Box9,
    Box10, Box11, Box12, Box13, Box14, Box15, Box16, Box17, Box18,
  };
  enum class LootElementType : int32_t { Coins = 0, Cash = 1, Ball = 2, Chalk = 3, DeckCard = 4 };

  // --- random-value types
  struct IntRange {
    int min = 0;
    int max = 0;
    bool IsPositive() const { return (min < max ? min : max) > 0; }
    bool IsInRange(int n) const { return min <= n && n <= max; }
    // Negative below the range, positive above it, 0 inside.
    int Distance(int n) const { return n < min ? n - min : (n > max ? n - max : 0); }
    // max exclusive.
    int Random() const;
  };
  struct FloatRange {
    float min = 0;
    float max = 0;
    // Both ends inclusive.
    float Random() const;
  };
  struct ChanceDesc {
    float chance = 0;
    int outcome = 0;
  };

  // A weighted pick. Loot generation shares one picker process-wide
  // (Chances::instance()), cleared before each use.
  class Chances : public Singleton<Chances> {
   public:
    std::vector<ChanceDesc> chanceList;
    void Clear() { chanceList.clear(); }
    Chances& Chance(float chance, int outcome);
    Chances& Chance(float chance, bool outcome) { return Chance(chance, outcome ? 1 : 0); }
    Chances& Chance(float chance, CollectableCardType outcome) { return Chance(chance, int(outcome)); }
    // Entries at or below 0 never win; with no positive weight the last
    // entry's outcome; 0 (logged) for an empty list.
    int GetRandomInt() const;
    bool GetRandomBool() const { return GetRandomInt() == 1; }
  };

  class IntRandom {
   public:
    enum class Type : int32_t { MinMax = 0, Probability = 1 };
    struct Probability {
      float probability = 0;
      int value = 0;
    };
    Type myType = Type::MinMax;
    IntRange minMaxRange;
    std::vector<Probability> probabilities;

    int NextRandom() const;
    bool IsPositive() const;
    // The smallest and largest value a draw can give (inclusive).
    IntRange DrawnRange() const;

   private:
    mutable std::shared_ptr<Chances> picker_;
  };

  class Loot;
  class LootElement;

  class BoxDescriptor {
   public:
    struct DurationDefinition {
      int seconds = 0, minutes = 0, hours = 0, days = 0;
      engine::TimeSpan duration() const { return engine::TimeSpan(days, hours, minutes, seconds); }
    };
    struct LootItemDescription {
      LootElementType elementType = LootElementType::Coins;
      std::string cueName;  // not read by the game
      int quantity = 0;
      LootElement CreateLootElement() const;
    };
    struct PredefinedLoot {
      bool usePredefinedLoot = false;
      std::vector<LootItemDescription> loot;
      void FillLoot(Loot& loot) const;
    };

    // What one variation gives in one season.
    struct LootDescription {
      DurationDefinition durationTillOpen;
      bool giveEvenWhenLoose = false;
      PredefinedLoot predefinedLoot;
      IntRange coinsRange;  // max exclusive
      IntRandom cashRange;
      int cardCount = 3;
      int normalUniqueCount = 0, rareUniqueCount = 0, epicUniqueCount = 0;
      int guaranteedRareCount = 0, guaranteedEpicCount = 0;
      float chanceForNewCue = 0;
      int maxNewCuesPerDrop = 100;
      float chanceToEnforceGetCue = 0;
      float newNormalChance = 0, newRareChance = 0, newEpicChance = 0;
      float ownedRare = 0, ownedEpic = 0;
      float normalChance = 0, rareChance = 0, epicChance = 0;
      FloatRange normalMinMaxQuantity{4, 100}, rareMinMaxQuantity{4, 100}, epicMinMaxQuantity{4, 100};
      bool canGiveMoveThanOneCardPerNewCue = false;
      bool useSeparateMinMaxForNew = false;
      FloatRange newNormalMinMaxQuantity{4, 100}, newRareMinMaxQuantity{4, 100}, newEpicMinMaxQuantity{4, 100};
      int minSeason = 0;

      int normalTotalCount() const;
      int rareTotalCount() const { return guaranteedRareCount; }
      int epicTotalCount() const { return guaranteedEpicCount; }
      int TotalCount(CollectableCardType type) const;
      int UniqueCount(CollectableCardType type) const;
      bool hasGuaranteedCards() const { return hasGuaranteedRare() || hasGuaranteedEpic(); }
      bool hasGuaranteedRare() const { return guaranteedRareCount > 0; }
      bool hasGuaranteedEpic() const { return guaranteedEpicCount > 0; }
      FloatRange MinMaxQuantityForType(CollectableCardType type) const;
      FloatRange NewMinMaxQuantityForType(CollectableCardType type) const;
    };

    class Variation {
     public:
      enum class Subtype : int32_t {
        Normal = 0, GuaranteeNewCue, CantGetNewCue, FreeBox, StarterCue,
        Loot1, Loot2, Loot3, Loot4, Loot5, Loot6,
      };
      Subtype subtype = Subtype::Normal;
      bool overridePriceToFree = false;
      bool preciseGiveRules = false;
      std::vector<LootDescription> seasonLoot;  // index = season

      // Seasons past the end use the last entry (a negative one the first);
      // nullptr without entries.
      const LootDescription* GetForSeason(int season) const;
    };

    struct CreateLootArguments {
      BallList allBalls;
      BallList ownedBalls;  // carried along; nothing in the draw reads it
      int season = 0;
      int variationIndex = 0;
      static CreateLootArguments Create(MainConfig& config, int season, int subtype);
      static CreateLootArguments Create(LootBoxSpace& space, MainConfig& config);
    };

    // What a box holds as a screen describes it: the contents of the
    // variation its loot is really drawn from, with the ranges a draw can
    // really give (both ends inclusive).
    struct ContentsDescription {
      const Variation* variation = nullptr;
      const LootDescription* loot = nullptr;
      IntRange coins;
      IntRange cash;
    };

    std::string name;
    LootBoxType type = LootBoxType::Box1;
    std::string sprite;
    engine::Ref<engine::GameObject> boxTemplate;
    float costMultiplierForOpenEarly = 1.1f;
    std::vector<Variation> variations;

    // The first variation of that subtype, else the first; nullptr without
    // variations.
    const Variation* GetVariationOrDefault(int subtype) const;
    const Variation* GetVariationOrDefault(Variation::Subtype subtype) const {
      return GetVariationOrDefault(int(subtype));
    }
    // The variation the game road draws from: by position, the index
    // limited to the list.
    const Variation* VariationAtIndex(int variationIndex) const;
    ContentsDescription DescribeContents(int variationIndex, int season) const;

    // --- the game road
    Loot CreateLoot(const CreateLootArguments& args) const;
    // A rarity's cards, spread over no more balls than there are cards (a
    // ball entry of no cards would show as a new ball and give nothing).
    void AddCards(CollectableCardType cardType, Loot& loot, const LootDescription& lootDesc,
                  const CreateLootArguments& args) const;

    // --- the second generator (nothing in the game calls it)
    Loot CreateLoot(BocceBallsDB& ballsDB, int variationIndex, int season) const;
    Loot CreateLoot(BocceBallsDB& ballsDb, const Variation& variation, int season) const;
    Loot CreateLootPrecise(BocceBallsDB& ballsDB, const Variation& variation, int season) const;
  };

  class LootElement {
   public:
    LootElementType elementType = LootElementType::Coins;
    int quantity = 0;
    Ball* ball = nullptr;
    bool wasBallOwned = false;
    int collectedCardsAtStart = 0;
    int64_t quantityAtStart = 0;
    // Set by GiveLootToPlayer: the part of a currency entry the wallet's
    // cap kept out.
    int quantityNotCredited = 0;

    LootElement() = default;
    LootElement(LootElementType type, int quantity_) : elementType(type), quantity(quantity_) {}
    LootElement(Ball* ball_, int quantity_) : elementType(LootElementType::Ball), quantity(quantity_), ball(ball_) {}

    void RecordPlayerState();
    bool isNew() const { return !wasBallOwned; }
    bool isBall() const { return ball != nullptr; }
    bool isCurrency() const { return elementType == LootElementType::Coins || elementType == LootElementType::Cash; }
    CurrencyType currencyType() const;
    bool IsCurrency(CurrencyType c) const;
  };

  class Loot {
   public:
    std::vector<LootElement> lootList;
    const BoxDescriptor* box = nullptr;
    int variationIndex = 0;
    int season = 0;

    Loot() = default;
    explicit Loot(std::vector<LootElement> list) : lootList(std::move(list)) {}

    void RecordPlayerState();
    // Credits coins and xadollars (up to the wallet's caps) and adds the
    // ball cards; chalk and deck cards are ignored. True when everything
    // was credited; otherwise the entries that the caps cut say by how
    // much (quantityNotCredited) and a warning is logged.
    bool GiveLootToPlayer();
    std::vector<LootElement*> GetBalls();
    std::vector<LootElement*> GetBallsOfType(CollectableCardType type);
    int GetTotalCountOfType(CollectableCardType type) const;
    int TotalCurrency(CurrencyType type) const;
    // What the caps kept out of the last GiveLootToPlayer.
    int TotalNotCredited(CurrencyType type) const;
  };

  // A working pool of balls.
  class BallsList {
   public:
    BallList balls;
    std::shared_ptr<const BallList> owned;

    BallsList() = default;
    explicit BallsList(BallList list) : balls(std::move(list)) {}
    BallsList(BallList list, BallList ownedList)
        : balls(std::move(list)), owned(std::make_shared<const BallList>(std::move(ownedList))) {}

    int Count() const { return int(balls.size()); }
    Ball* First() const { return balls.empty() ? nullptr : balls.front(); }
    Ball* Random() const;
    void Remove(Ball* ball);
    void AddIfNotExist(Ball* ball);
    BallsList& Shuffle(int repeats);
    BallsList FilterSeasons(int minSeasonInclusive, int maxSeasonInclusive) const;
    BallsList FilterSeasons(int minSeasonInclusive, int maxSeasonInclusive, int minCards) const;
    BallsList FilterByCardType(int cardType) const;
    BallsList FilterByCardType(CollectableCardType cardType) const { return FilterByCardType(int(cardType)); }
    BallsList FilterByNotMaxedOut() const;
    BallsList FilterByOwned(bool isOwned) const;
    std::vector<int> AvailableSeasons() const;
    BallsList FilterByMinSeasons(int numberOfMinSeasons) const;

   private:
    BallsList Carrying(BallList list) const;
  };

  // The second generator's working list.
  class LootList {
   public:
    std::vector<LootElement> loot;
    int Count() const { return int(loot.size()); }
    int CueCardCount() const;
    int ChalkCardCount() const;
    int NewCuesCount() const;
    BallsList NewCues() const;
    BallsList AllCues() const;
    LootElement* LootElementForCue(const Ball* ball);
    void AddBall(Ball* ball, int count);
    void Add(const LootList& other);
    void Remove(const LootElement* entry);
  };

  // --- drop tables
  class BoxDropRates {
   public:
    struct Box {
      LootBoxType boxType = LootBoxType::Box1;
      BoxDescriptor::Variation::Subtype subtype = BoxDescriptor::Variation::Subtype::Normal;
      void PlaceInSpace(LootBoxSpace& space, int season) const;
    };
    std::vector<Box> predefinedStartBoxes;
    std::vector<Box> boxes;

    int TotalBoxCount() const { return int(predefinedStartBoxes.size() + boxes.size()); }
    // The start boxes once, in order, then the cycle for ever; nullptr
    // past the start boxes of a table without a cycle (or for a negative n).
    const Box* GetBoxForIndex(int index) const;
  };

  // --- authoring data
  class BoxDropRateGenerator {
   public:
    struct BoxFrequency {
      IntRange startOccurenceRange, offsetRange, destroyBoxesAroundRange;
      int totalCount = 0;
      std::vector<LootBoxType> boxTypeList;
    };
    int seed = 0;
    int totalCount = 0;
    LootBoxType fillerBoxType = LootBoxType::Box1;
    std::vector<BoxFrequency> frequencies;
    std::vector<LootBoxType> setTypes;

    // Seeds the shared random source with `seed`. A frequency that finds no
    // free position left places nothing more.
    BoxDropRates GenerateDropRates() const;
    int CountOfSetBoxesForFreq(const BoxFrequency& freq) const;
    int LastBoxIndex(const BoxFrequency& freq) const;
  };
  // A box's contents as the authoring tools seed them: the loot fields as
  // floats, for the subtypes listed. Kept as read; the game does not use it.
  struct BoxSeed {
    std::vector<BoxDescriptor::Variation::Subtype> subtypes;
    LootBoxType type = LootBoxType::Box1;
    FloatRange coinsRange, cashRange;
    float cardCount = 3;
    float guaranteedRareCount = 0, guaranteedRareCardMult = 0;
    float guaranteedEpicCount = 0, guaranteedEpicCardMult = 0;
    float chanceForNewCue = 0;
    float maxNewCuesPerDrop = 100;
    float chanceToEnforceGetCue = 0;
    float normalChance = 0, rareChance = 0, epicChance = 0;
    float newNormalChance = 0, newRareChance = 0, newEpicChance = 0;
    FloatRange normalMinMaxQuantity{4, 100}, rareMinMaxQuantity{4, 100}, epicMinMaxQuantity{4, 100};
    FloatRange newNormalMinMaxQuantity{4, 100}, newRareMinMaxQuantity{4, 100}, newEpicMinMaxQuantity{4, 100};
    bool useSeparateMinMaxForNew = false;
    bool canGiveMoveThanOneCardPerNewCue = false;
    float minSeason = 0;
    float normalChalkChance = 0, rareChalkChance = 0, epicChalkChance = 0;
    bool givesChalks = false;
    FloatRange normalChalkMinMaxQuantity{1, 2}, rareChalkMinMaxQuantity{1, 2}, epicChalkMinMaxQuanity{1, 2};
  };
  // Factors the authoring tools scale seeds by. Kept as read; not used.
  struct ParamMultiplier {
    float mult = 1;
    float coinsMult = 1;
    float cashMult = 1;
  };

  // --- data (declaration order)
  bool disable = false;
  bool preferLowSeasonLoot = false;
  int numberOfLowSeasons = 2;
  int numberOfSpaces = 4;
  float speedupTimeDivision = 15;
  int minPriceForSpeedup = 0;
  float minMinutesForPricing = 0;
  int maxPriceForSpeedup = 10000;
  bool usePriceScaler = false;
  float timePriceScaler = 1;
  int toCollectForProgressBox = 0;
  int stackSizeForProgressBox = 0;
  float minutesTillOpenFreeBox = 240;
  int stackSizeForFreeBox = 2;
  std::vector<BoxDescriptor> boxes;
  std::vector<BoxDropRates> dropRates;
  int season = 0;
  int numGen = 100;
  std::vector<BoxSeed> boxSeeds;
  std::vector<BoxDropRateGenerator> boxDropRateGenerators;
  std::vector<ParamMultiplier> multipliers;

  LootBoxesDB();
  ~LootBoxesDB() override;

  // Reads the catalogue. A value of the wrong kind, an unknown enumeration
  // name, a negative count, duration or range bound, a box without
  // variations or a variation without season contents throws
  // std::invalid_argument naming the place (the loader logs it and keeps
  // nothing).
  void FromJson(const nlohmann::json& json) override;

  BoxDescriptor* GetBox(int type);
  BoxDescriptor* GetBox(LootBoxType type) { return GetBox(int(type)); }
  engine::TimeSpan durationForFreeBox() const { return engine::TimeSpan::FromMinutes(minutesTillOpenFreeBox); }
  static std::string FormatSeason(int season);
  // The drop entry for the n-th box given: the first table's; Box2/Normal
  // without a table. nullptr only for a broken table (see GetBoxForIndex).
  const BoxDropRates::Box* GetNextBox(int totalNumberOfBoxesGiven) const;
  // The free box: Box1's FreeBox variation at the player's highest season.
  // An empty loot (logged) when the catalogue has no Box1.
  Loot CreateLootForFreeBox(MainConfig& config);

  // The box catalogue of a main configuration; nullptr (logged) when it
  // has none or its type was not registered before it was read.
  static LootBoxesDB* Of(const MainConfig& config);

 private:
  BoxDropRates::Box defaultBox_{LootBoxType::Box2, BoxDescriptor::Variation::Subtype::Normal};
};

const char* ToString(LootBoxesDB::LootBoxType type);
const char* ToString(LootBoxesDB::LootElementType type);
const char* ToString(LootBoxesDB::BoxDescriptor::Variation::Subtype type);

// Registers the economy's settings-asset types ("LootBoxesDB") so that a
// main configuration read afterwards carries them; once per process.
void RegisterEconomyTypes();
