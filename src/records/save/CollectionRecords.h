/*
 * Lays out three independent record trees: collected items, match statistics and player cards.
 * Each tree is built from the leaves up, because a nested record must be complete before an
 * `std::optional` member can hold it and its members must be declared before its `Declaration` can
 * name them. Data enters and leaves through the declared field numbers alone; there are no
 * methods, and no code here checks that counts, averages and lists agree. Optional members can be
 * absent, which differs from holding an empty text or an empty record.
 */
#pragma once
// Collection, online-statistics and player-card records of the save. The
// game only carries them; the dormant and cue-sport records reuse
// `MultiplayerStats` and `CollectableItemsModel.VarietyItem`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/encoding/Declare.h"
#include "src/records/save/SecureNumbers.h"

namespace ProtoModels {

// The owned items sit directly in a list, while the other four groups are optional records that
// may be absent as a whole.
struct CollectableItemsModel final {
  struct Item final {
    std::optional<std::string> name;
    // A float, unlike `upgradingLevel` and `lastSeenUpgradeLevel`, which are whole numbers; a
    // level of 2.5 fits here but would become 2 if copied into either of them.
    float level = 0;
    // Kept apart from `totalCollectedCount`; neither is derived from the other here, so code that
    // adds to an item's count has to consider both.
    std::int32_t currentLevelCollectedCount = 0;
    std::int32_t totalCollectedCount = 0;
    bool hasBeenLookedAt = false;
    std::int64_t timeOfLastRepair = 0;
    std::int32_t numOfGamesSinceLastRepair = 0;
    bool isBeingRepaired = false;
    bool hasBeenUnlocked = false;
    bool hasBeenUsed = false;
    bool hasArrived = false;
    std::int64_t timeWhenImportStarted = 0;
    bool needsToArrive = false;
    std::int64_t timeWhenGotNewCueTicks = 0;
    bool needsToBeUnlockedByCollectingMinCards = false;
    std::int32_t totalNumberOfMultiplayerGamesPlayed = 0;
    std::int64_t timeWhenStartedUpgradingTics = 0;
    // Stored separately from `timeWhenStartedUpgradingTics` and `upgradingLevel`. In a fresh item
    // all three are false or 0, so the flag is what marks an upgrade in progress without giving 0
    // a special meaning.
    bool isUpgrading = false;
    std::int32_t upgradingLevel = 0;
    std::int32_t lastSeenUpgradeLevel = 0;

    using Declaration = records::Declare<"CollectableItemsModel.Item",
        records::Field<1, &Item::name>,
        records::Field<2, &Item::level>,
        records::Field<3, &Item::currentLevelCollectedCount>,
        records::Field<4, &Item::totalCollectedCount>,
        records::Field<5, &Item::hasBeenLookedAt>,
        records::Field<6, &Item::timeOfLastRepair>,
        records::Field<7, &Item::numOfGamesSinceLastRepair>,
        records::Field<8, &Item::isBeingRepaired>,
        records::Field<9, &Item::hasBeenUnlocked>,
        records::Field<10, &Item::hasBeenUsed>,
        records::Field<11, &Item::hasArrived>,
        records::Field<12, &Item::timeWhenImportStarted>,
        records::Field<13, &Item::needsToArrive>,
        records::Field<14, &Item::timeWhenGotNewCueTicks>,
        records::Field<15, &Item::needsToBeUnlockedByCollectingMinCards>,
        records::Field<16, &Item::totalNumberOfMultiplayerGamesPlayed>,
        records::Field<17, &Item::timeWhenStartedUpgradingTics>,
        records::Field<18, &Item::isUpgrading>,
        records::Field<19, &Item::upgradingLevel>,
        records::Field<20, &Item::lastSeenUpgradeLevel>>;
  };

  // The four flags are independent fields. No rule here excludes a combination such as
  // `cardPlaced` together with `noCardAvailable`.
  struct TimeLimitedCard final {
    std::optional<std::string> cardName;
    std::int32_t numberAvailable = 0;
    std::int32_t numberPurchased = 0;
    bool cardPlaced = false;
    bool noCardAvailable = false;
    bool wasUnlockedWithPayment = false;
    bool hasBeenLookedAt = false;

    using Declaration = records::Declare<"CollectableItemsModel.TimeLimitedCard",
        records::Field<1, &TimeLimitedCard::cardName>,
        records::Field<2, &TimeLimitedCard::numberAvailable>,
        records::Field<3, &TimeLimitedCard::numberPurchased>,
        records::Field<4, &TimeLimitedCard::cardPlaced>,
        records::Field<5, &TimeLimitedCard::noCardAvailable>,
        records::Field<6, &TimeLimitedCard::wasUnlockedWithPayment>,
        records::Field<7, &TimeLimitedCard::hasBeenLookedAt>>;
  };

  // Wraps the list so that one change time can be stored for the whole set instead of one per
  // card.
  struct TimeLimitedCards final {
    records::StableList<TimeLimitedCard> cards;
    std::int64_t timeWhenLastChanged = 0;

    using Declaration = records::Declare<"CollectableItemsModel.TimeLimitedCards",
        records::Field<1, &TimeLimitedCards::cards>,
        records::Field<2, &TimeLimitedCards::timeWhenLastChanged>>;
  };

  struct ConsumableChalk final {
    std::optional<std::string> name;
    std::int32_t numOwned = 0;

    using Declaration = records::Declare<"CollectableItemsModel.ConsumableChalk",
        records::Field<1, &ConsumableChalk::name>,
        records::Field<2, &ConsumableChalk::numOwned>>;
  };

  // A record around a single list. Since the parent holds it as an optional, an absent record and
  // a present one with no chalks are two different states in memory.
  struct ConsumableChalks final {
    records::StableList<ConsumableChalk> chalks;

    using Declaration = records::Declare<"CollectableItemsModel.ConsumableChalks",
        records::Field<1, &ConsumableChalks::chalks>>;
  };

  // Holds plain texts, not records, so an element can be empty but cannot be absent, unlike the
  // optional names in the neighbouring records. The order of the vector is the only position an
  // element has.
  struct Deck final {
    std::vector<std::string> items;  // empty texts are elements like any other

    using Declaration = records::Declare<"CollectableItemsModel.Deck",
        records::Field<1, &Deck::items>>;
  };

  // Changing a member or field number here also changes the records elsewhere that reuse this
  // type, not just `varietyItems`.
  struct VarietyItem final {
    std::optional<std::string> name;
    std::int32_t varietyIndex = 0;
    bool owned = false;

    using Declaration = records::Declare<"CollectableItemsModel.VarietyItem",
        records::Field<1, &VarietyItem::name>,
        records::Field<2, &VarietyItem::varietyIndex>,
        records::Field<3, &VarietyItem::owned>>;
  };

  struct VarietyItems final {
    records::StableList<VarietyItem> items;

    using Declaration = records::Declare<"CollectableItemsModel.VarietyItems",
        records::Field<1, &VarietyItems::items>>;
  };

  // Unlike the four groups below, this list has no wrapper and no absent state: a fresh model
  // simply has an empty list.
  records::StableList<Item> items;
  std::optional<TimeLimitedCards> timeLimitedCards;
  std::optional<ConsumableChalks> consumableChalks;
  std::optional<Deck> cardDeck;
  std::optional<VarietyItems> varietyItems;

  using Declaration = records::Declare<"CollectableItemsModel",
      records::Field<1, &CollectableItemsModel::items>,
      records::Field<2, &CollectableItemsModel::timeLimitedCards>,
      records::Field<3, &CollectableItemsModel::consumableChalks>,
      records::Field<4, &CollectableItemsModel::cardDeck>,
      records::Field<5, &CollectableItemsModel::varietyItems>>;
};

// Keeps individual games and totals per room in two separate lists. Nothing here recomputes one
// from the other, so adding a game does not raise `wonGames` or `lostGames` by itself.
struct MultiplayerStats final {
  // A record with one number rather than a bare number, so a break can gain another field later
  // without changing the type of the `breaks` list.
  struct Break final {
    std::int32_t score = 0;

    using Declaration = records::Declare<"MultiplayerStats.Break",
        records::Field<1, &Break::score>>;
  };

  struct GameStats final {
    std::optional<std::string> roomName;
    std::int64_t timeWhenPlayedTicks = 0;
    float shotTimeAverage = 0;
    float shotTimeMin = 0;
    float shotTimeMax = 0;
    float potPercentage = 0;
    // The break figures are stored beside the `breaks` list, not computed from it. For breaks of
    // 10 and 25 the matching values are 10, 25 and an average of 17.5, which is why `breakAverage`
    // is a float while the limits are whole numbers.
    std::int32_t breakMin = 0;
    std::int32_t breakMax = 0;
    float breakAverage = 0;
    records::StableList<Break> breaks;
    std::optional<std::string> opponentId;
    std::optional<std::string> opponentName;
    std::optional<std::string> opponentImageUrl;
    std::int32_t opponentFlag = 0;
    std::int32_t myScore = 0;
    std::int32_t opponentScore = 0;
    // A separate flag from the scores and from `isDisconnect`; the record does not derive the
    // result from `myScore` and `opponentScore`.
    bool isGameWon = false;
    bool isDisconnect = false;
    bool isPerfectBreak = false;
    std::int32_t gameIndex = 0;
    std::int32_t gameInRoomIndex = 0;
    // The one double in this record; copying it into a float, the type of the other fractional
    // members, can lose precision.
    double opponentLevel = 0;
    bool isMyClientExitGameBeforeEnd = false;
    std::int32_t roomIndex = 0;
    std::int32_t coins = 0;
    std::int32_t attemptedShots = 0;
    std::int32_t pottedBalls = 0;

    using Declaration = records::Declare<"MultiplayerStats.GameStats",
        records::Field<1, &GameStats::roomName>,
        records::Field<2, &GameStats::timeWhenPlayedTicks>,
        records::Field<3, &GameStats::shotTimeAverage>,
        records::Field<4, &GameStats::shotTimeMin>,
        records::Field<5, &GameStats::shotTimeMax>,
        records::Field<6, &GameStats::potPercentage>,
        records::Field<7, &GameStats::breakMin>,
        records::Field<8, &GameStats::breakMax>,
        records::Field<9, &GameStats::breakAverage>,
        records::Field<10, &GameStats::breaks>,
        records::Field<11, &GameStats::opponentId>,
        records::Field<12, &GameStats::opponentName>,
        records::Field<13, &GameStats::opponentImageUrl>,
        records::Field<14, &GameStats::opponentFlag>,
        records::Field<15, &GameStats::myScore>,
        records::Field<16, &GameStats::opponentScore>,
        records::Field<17, &GameStats::isGameWon>,
        records::Field<18, &GameStats::isDisconnect>,
        records::Field<19, &GameStats::isPerfectBreak>,
        records::Field<20, &GameStats::gameIndex>,
        records::Field<21, &GameStats::gameInRoomIndex>,
        records::Field<22, &GameStats::opponentLevel>,
        records::Field<23, &GameStats::isMyClientExitGameBeforeEnd>,
        records::Field<24, &GameStats::roomIndex>,
        records::Field<25, &GameStats::coins>,
        records::Field<26, &GameStats::attemptedShots>,
        records::Field<27, &GameStats::pottedBalls>>;
  };

  // Carries a name, an identifier and an index for the room. `GameStats` has only the name and the
  // index, so those are the two values a game and its room can be matched on.
  struct RoomStats final {
    std::optional<std::string> roomName;
    std::int32_t roomIdentifier = 0;
    std::int32_t roomIndex = 0;
    std::int32_t wonGames = 0;
    std::int32_t lostGames = 0;
    // Optional, so a room without a trophy record is distinct from one whose record holds zero;
    // test for presence before reading it.
    std::optional<SecureLong> trophies;

    using Declaration = records::Declare<"MultiplayerStats.RoomStats",
        records::Field<1, &RoomStats::roomName>,
        records::Field<2, &RoomStats::roomIdentifier>,
        records::Field<3, &RoomStats::roomIndex>,
        records::Field<4, &RoomStats::wonGames>,
        records::Field<5, &RoomStats::lostGames>,
        records::Field<6, &RoomStats::trophies>>;
  };

  std::optional<std::string> playerId;
  // Stored as field 3, so from here on the number is one higher than the member's position:
  // `games` is the third member and field 4.
  std::int64_t startTrackingTimeTicks = 0;
  records::StableList<GameStats> games;
  records::StableList<RoomStats> roomStats;

  // Field 2 is not used.
  using Declaration = records::Declare<"MultiplayerStats",
      records::Field<1, &MultiplayerStats::playerId>,
      records::Field<3, &MultiplayerStats::startTrackingTimeTicks>,
      records::Field<4, &MultiplayerStats::games>,
      records::Field<5, &MultiplayerStats::roomStats>>;
};

struct PlayerCards final {
  struct PlayerCardAttribute final {
    std::int32_t attributeType = 0;  // a plain number, not an enumeration
    // Level and experience are both floats held side by side; no code here turns experience into a
    // level.
    float level = 0;
    float experience = 0;

    using Declaration = records::Declare<"PlayerCards.PlayerCardAttribute",
        records::Field<1, &PlayerCardAttribute::attributeType>,
        records::Field<2, &PlayerCardAttribute::level>,
        records::Field<3, &PlayerCardAttribute::experience>>;
  };

  // Has two ids: `cardTemplateId` and `cardId` are separate optional texts, and either may be
  // absent.
  struct PlayerCard final {
    std::optional<std::string> cardTemplateId;
    std::optional<std::string> cardId;
    records::StableList<PlayerCardAttribute> attributes;

    using Declaration = records::Declare<"PlayerCards.PlayerCard",
        records::Field<1, &PlayerCard::cardTemplateId>,
        records::Field<2, &PlayerCard::cardId>,
        records::Field<3, &PlayerCard::attributes>>;
  };

  // Starts at 0 while `cards` starts empty, so in a fresh record it points at no card. Compare it
  // with the size of the list before using it.
  std::int32_t activeCardIndex = 0;
  records::StableList<PlayerCard> cards;

  using Declaration = records::Declare<"PlayerCards",
      records::Field<1, &PlayerCards::activeCardIndex>,
      records::Field<2, &PlayerCards::cards>>;
};

}  // namespace ProtoModels
