/*
 * Maps each save record to numbered fields at compile time: a struct holds plain members, and the
 * `Declaration` alias after them ties each member to a field number. Nested records are defined
 * before the lists that hold them, and those lists carry them into the parent record. The number,
 * not the member's position, identifies a stored value, so a number already in use has to stay
 * with its member or existing saves load into the wrong place. No record here has a `KeepUnknown`
 * store, so a member without a `Field` entry is not saved.
 */
#pragma once
// Ball cards, the selected ball slots, the loot-box slots with their drop
// bookkeeping, and the A/B experiment state of the save.
#include <cstdint>
#include <optional>
#include <string>

#include "src/records/encoding/Declare.h"

namespace ProtoModels {

struct CardData final {
  // The player's cards of one ball; found by `id`, the ball's name.
  struct Card final {
    std::optional<std::string> id;
    std::int32_t level = 0;
    std::int32_t cardCount = 0;
    bool isNew = false;

    using Declaration = records::Declare<"CardData.Card",
        records::Field<1, &Card::id>,
        records::Field<2, &Card::level>,
        records::Field<3, &Card::cardCount>,
        records::Field<4, &Card::isNew>>;
  };

  records::StableList<Card> cards;

  using Declaration = records::Declare<"CardData",
      records::Field<1, &CardData::cards>>;
};

// The ball slots taken into a match. Its slot list exists from construction.
struct CardsProtfolio final {
  // Shares its short name with `CardData::Card` but is another type: it refers to a card through
  // `cardId` and has no level or count of its own.
  struct Card final {
    std::optional<std::string> cardId;
    std::int32_t index = 0;
    // A fresh slot has `index` 0, which is also an ordinary index, so the number alone does not
    // show that the slot was set.
    bool isSet = false;

    using Declaration = records::Declare<"CardsProtfolio.Card",
        records::Field<1, &Card::cardId>,
        records::Field<2, &Card::index>,
        records::Field<3, &Card::isSet>>;
  };

  records::StableList<Card> selectedCards;

  using Declaration = records::Declare<"CardsProtfolio",
      records::Field<1, &CardsProtfolio::selectedCards>>;
};

struct ExperimentsData final {
  struct ExperimentData final {
    std::optional<std::string> guid;
    bool isNewUserOnExperiment = false;
    // Goes with `userBucket` below: a fresh record has bucket 0 and this flag false, so a 0 must
    // be read together with the flag.
    bool isBucketSet = false;
    std::int32_t userBucket = 0;

    using Declaration = records::Declare<"ExperimentsData.ExperimentData",
        records::Field<1, &ExperimentData::guid>,
        records::Field<2, &ExperimentData::isNewUserOnExperiment>,
        records::Field<3, &ExperimentData::isBucketSet>,
        records::Field<4, &ExperimentData::userBucket>>;
  };

  std::int32_t userBucket = 0;
  records::StableList<ExperimentData> experiments;
  // Qualifies the outer `userBucket` only; each entry of `experiments` has its own bucket and
  // flag, and nothing here keeps the two levels equal.
  bool isUserBucketSet = false;

  using Declaration = records::Declare<"ExperimentsData",
      records::Field<1, &ExperimentsData::userBucket>,
      records::Field<2, &ExperimentsData::experiments>,
      records::Field<3, &ExperimentsData::isUserBucketSet>>;
};

struct LootCratesModel final {
  // Drop accumulators of one box kind.
  struct LootBoxProgress final {
    std::int32_t boxType = 0;
    std::int32_t subtype = 0;
    float cumulativeNewChance = 0;
    float rareCardsSubcount = 0;
    float epicCardsSubcount = 0;
    std::int32_t season = 0;
    std::int32_t numTimesGiven = 0;

    using Declaration = records::Declare<"LootCratesModel.LootBoxProgress",
        records::Field<1, &LootBoxProgress::boxType>,
        records::Field<2, &LootBoxProgress::subtype>,
        records::Field<3, &LootBoxProgress::cumulativeNewChance>,
        records::Field<4, &LootBoxProgress::rareCardsSubcount>,
        records::Field<5, &LootBoxProgress::epicCardsSubcount>,
        records::Field<6, &LootBoxProgress::season>,
        records::Field<7, &LootBoxProgress::numTimesGiven>>;
  };

  // The values are 0, 1 and 2, not the multipliers: `times4` is stored as 2. Inserting an
  // enumerator before the end would shift the later values and change the meaning of existing
  // saves.
  enum class LootboxSpeedType : std::int32_t { def, times2, times4 };
  // Being a friend defined inside the struct, this is found only by argument-dependent lookup on
  // the enumeration. The 3 equals the number of enumerators, so the two change together.
  friend constexpr records::EnumDecl RecordEnum(LootboxSpeedType) { return {"LootCratesModel.LootboxSpeedType", 3}; }

  // One box slot.
  struct LootSpace final {
    bool isOccupied = false;
    std::int32_t boxType = 0;
    std::int64_t timeWhenStartedOpening = 0;
    bool isOpening = false;
    std::int32_t subtype = 0;
    std::int32_t season = 0;
    bool isOpened = false;
    bool useServerTime = false;

    using Declaration = records::Declare<"LootCratesModel.LootSpace",
        records::Field<1, &LootSpace::isOccupied>,
        records::Field<2, &LootSpace::boxType>,
        records::Field<3, &LootSpace::timeWhenStartedOpening>,
        records::Field<4, &LootSpace::isOpening>,
        records::Field<5, &LootSpace::subtype>,
        records::Field<6, &LootSpace::season>,
        records::Field<7, &LootSpace::isOpened>,
        records::Field<8, &LootSpace::useServerTime>>;
  };

  records::StableList<LootSpace> lootSpaces;
  std::int32_t additionalNumberOfSpaces = 0;
  std::int64_t lastTimeWhenFreeBoxGiven = 0;
  std::int32_t numberOFBoxesGiven = 0;
  std::int32_t progressBoxProgress = 0;
  std::int32_t maxMultiplayerSeasonReached = 0;
  std::int64_t lastTimeWhenProgressBoxBecameAvailable = 0;
  std::int32_t progressBoxesOpenedLast24Hours = 0;
  LootboxSpeedType speedType = LootboxSpeedType::def;
  records::StableList<LootBoxProgress> progressList;
  // Has the same element type as `progressList`, so the type system cannot catch a mix-up; only
  // the field numbers, 10 and 11, keep the two lists apart.
  records::StableList<LootBoxProgress> boxTypeProgressList;

  using Declaration = records::Declare<"LootCratesModel",
      records::Field<1, &LootCratesModel::lootSpaces>,
      records::Field<2, &LootCratesModel::additionalNumberOfSpaces>,
      records::Field<3, &LootCratesModel::lastTimeWhenFreeBoxGiven>,
      records::Field<4, &LootCratesModel::numberOFBoxesGiven>,
      records::Field<5, &LootCratesModel::progressBoxProgress>,
      records::Field<6, &LootCratesModel::maxMultiplayerSeasonReached>,
      records::Field<7, &LootCratesModel::lastTimeWhenProgressBoxBecameAvailable>,
      records::Field<8, &LootCratesModel::progressBoxesOpenedLast24Hours>,
      records::Field<9, &LootCratesModel::speedType>,
      records::Field<10, &LootCratesModel::progressList>,
      records::Field<11, &LootCratesModel::boxTypeProgressList>>;
};

}  // namespace ProtoModels
