/*
 * Gathers the player's whole save into one root record and gives each member its permanent field
 * number. The simple values sit directly in the root, while records from the included headers hang
 * from it as lists or optionals, so loading or saving the root carries the whole tree. Adding a
 * member takes two steps: declare it with a default, then list it under a number that no other
 * member has used. Several values exist in more than one form, such as a plain number and a
 * `SecureLong`, and nothing here keeps those forms in step.
 */
#pragma once
// The save root of "player.bytes" and the small records that live only in
// it. The record carries many members this game never touches; every one is
// modelled all the same, since a save record drops what it does not know and
// a member left out would be lost from the player's file at the next save.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/encoding/Declare.h"
#include "src/records/save/CardRecords.h"
#include "src/records/save/CollectionRecords.h"
#include "src/records/save/RoomRecords.h"
#include "src/records/save/SecureNumbers.h"
#include "src/records/save/TrainingRecords.h"

namespace ProtoModels {

// Pairs a property type with an active id. The type is a plain number, so the record itself does
// not limit its range.
struct UsedItemProperty final {
  std::int32_t type = 0;
  std::optional<std::string> activeId;

  using Declaration = records::Declare<"UsedItemProperty",
      records::Field<1, &UsedItemProperty::type>,
      records::Field<2, &UsedItemProperty::activeId>>;
};

// One entry of the purchase list. The texts are optional, so a purchase with no receipt can be
// told from one whose receipt is empty.
struct InAppPurchaseDAO final {
  std::int32_t coins = 0;
  // A flag of its own, not derived from `coins`: an entry may have 0 coins and still record a
  // purchase.
  bool purchasedSomething = false;
  std::optional<std::string> productId;
  std::int64_t timeUtc = 0;
  std::optional<std::string> receipt;
  std::optional<std::string> tag;

  using Declaration = records::Declare<"InAppPurchaseDAO",
      records::Field<1, &InAppPurchaseDAO::coins>,
      records::Field<2, &InAppPurchaseDAO::purchasedSomething>,
      records::Field<3, &InAppPurchaseDAO::productId>,
      records::Field<4, &InAppPurchaseDAO::timeUtc>,
      records::Field<5, &InAppPurchaseDAO::receipt>,
      records::Field<6, &InAppPurchaseDAO::tag>>;
};

// The nested records come first because `std::optional` needs a complete type. The `Declaration`
// alias comes last because, inside a class, it can name only members already declared above it.
struct PlayerModel final {
  struct GivenGiftsData final {
    // A fresh record holds 0, the same as a stored stage of 0. The root can tell the two apart
    // only while `givenGiftsData` itself is absent.
    std::int32_t lastStageWhenGivenGift = 0;

    using Declaration = records::Declare<"PlayerModel.GivenGiftsData",
        records::Field<1, &GivenGiftsData::lastStageWhenGivenGift>>;
  };

  // The social-login profile.
  struct PlayerProfileData final {
    std::int64_t timeLastSet = 0;
    std::optional<std::string> fbPlayerId;
    std::optional<std::string> avatarImageUrl;
    std::optional<std::string> playerName;
    // A text, whereas `PlayerModel::flag` is a number; the two cannot be assigned to each other
    // without a conversion.
    std::optional<std::string> playerFlag;
    std::optional<std::string> lastKnowPid;
    // Stored apart from `lastKnowPid`, so a text may be present while the flag is false. Code that
    // fills in the text has to set the flag itself.
    bool isPidKnown = false;
    bool isFbDataKnown = false;

    using Declaration = records::Declare<"PlayerModel.PlayerProfileData",
        records::Field<1, &PlayerProfileData::timeLastSet>,
        records::Field<2, &PlayerProfileData::fbPlayerId>,
        records::Field<3, &PlayerProfileData::avatarImageUrl>,
        records::Field<4, &PlayerProfileData::playerName>,
        records::Field<5, &PlayerProfileData::playerFlag>,
        records::Field<6, &PlayerProfileData::lastKnowPid>,
        records::Field<7, &PlayerProfileData::isPidKnown>,
        records::Field<8, &PlayerProfileData::isFbDataKnown>>;
  };

  // One play session.
  struct UsageData final {
    // The times are plain 64-bit numbers, and a fresh session has 0 in all of them, so a 0 can
    // simply mean that nothing was recorded.
    std::int64_t timeSessionStart = 0;
    std::int64_t lastTimeSessionExit = 0;
    std::int64_t timeCameBack = 0;
    // A count, not a time, although it has the same 64-bit type as the three times before it.
    std::int64_t countTimesCameBack = 0;
    std::int32_t coinsUsed = 0;
    std::int32_t levelsPassed = 0;

    using Declaration = records::Declare<"PlayerModel.UsageData",
        records::Field<1, &UsageData::timeSessionStart>,
        records::Field<2, &UsageData::lastTimeSessionExit>,
        records::Field<3, &UsageData::timeCameBack>,
        records::Field<4, &UsageData::countTimesCameBack>,
        records::Field<5, &UsageData::coinsUsed>,
        records::Field<6, &UsageData::levelsPassed>>;
  };

  // Members in field order, except that `selectedCues` (113) stands before
  // `profileData` (112); fields are written in number order all the same.
  // No field has the numbers 97, 110, 116 to 118 or 137 to 149.
  bool shownTutorial = false;
  bool playerRatedApp = false;
  // One of several coin members: this is field 3, `coins` is field 9 and `secCoins` is field 106.
  // They are stored independently, so a change to one does not reach the others.
  std::int32_t coinCount = 0;
  bool shownMainMenuTutorial = false;
  std::int32_t score = 0;
  std::int32_t leagueGamesPlayed = 0;
  std::int32_t arcadeGamesPlayed = 0;
  bool playerLikedFacebookPage = false;
  // A signed 32-bit number, so its largest value is 2147483647; an addition that goes past it is
  // undefined behaviour in C++. Widen to 64 bits before adding large amounts.
  std::int32_t coins = 0;
  bool starsForCoinsTipShown = false;
  std::int64_t creationTime = 0;
  std::int32_t usedShoe = 0;
  std::int32_t usedRacket = 0;
  std::int32_t numBalls = 0;
  std::int64_t lastBallsDelivery = 0;
  bool leagueTutorialShown = false;
  bool spinTutorialShown = false;
  bool multiplayerMatchPlayed = false;
  std::int32_t multiplayerWins = 0;
  std::int32_t multiplayerLoses = 0;
  std::int64_t timeStartedCollectingPoints = 0;
  std::int64_t countryPoints = 0;
  std::int64_t rankingsScore = 0;
  std::int64_t competitionStart = 0;
  std::int64_t competitionEnd = 0;
  std::int32_t usedCourt = 0;
  std::int32_t usedLook = 0;
  std::int32_t usedCameraView = 0;
  // Has the same element type as `attributes` (field 68), so the compiler cannot tell the two
  // lists apart if they are confused.
  records::StableList<SkillLevel> skills;
  std::int32_t skillPoints = 0;
  // The first of three lists of `ActiveTraining`, with `trainingsCooldown` and
  // `trainingsToDisplay`. They are separate lists, so moving a training between them means
  // removing it from one and adding it to the other.
  records::StableList<ActiveTraining> trainings;
  std::optional<std::string> name;
  std::int32_t flag = 0;
  records::StableList<ActiveTraining> trainingsCooldown;
  records::StableList<ActiveTraining> trainingsToDisplay;
  records::StableList<CharacterLookProperty> look;
  bool lookChosen = false;
  std::int64_t lastTimeTookEnergy = 0;
  float energy = 0;
  float energyDrinkCount = 0;
  bool energyDrinkGiven = false;
  std::int32_t version = 0;
  records::StableList<InAppPurchaseDAO> purchases;
  bool notificationsOff = false;
  float eloRating = 0;
  std::int64_t idNum = 0;
  std::int64_t timeToNextFreeCoins = 0;
  // A count held as a float. Whole numbers are exact only up to 16777216; adding 1 to that value
  // gives 16777216 again.
  float gamesWon = 0;
  std::int64_t timeToNextDailyCoins = 0;
  std::int32_t DailyCoinsCount = 0;
  // Plain texts: an entry may be empty but never absent. The list itself starts empty.
  std::vector<std::string> multiplayerMessages;
  std::int32_t xarvelDollars = 0;
  std::int32_t practiceModeGamesPlayed = 0;
  std::int32_t x01ModeGamesPlayed = 0;
  std::int32_t aroundTheClockGamesPlayed = 0;
  std::int32_t aiGamesPlayed = 0;
  std::int32_t passAndPlayGamesPlayed = 0;
  std::optional<std::string> pid;
  // The three members ending in `SinceLastSync` are fields 59 to 61, and each has a counterpart
  // ending in `AtSync` five numbers higher: coins 59 and 64, dollars 60 and 65, games won 61 and
  // 66. Each pair shares one type, so an amount can be copied or subtracted between them without
  // conversion.
  std::int32_t coinsSinceLastSync = 0;
  std::int32_t dollarsSinceLastSync = 0;
  float gamesWonSinceLastSync = 0;
  std::int32_t aimTutorialShownTimes = 0;
  std::int32_t markTutorialShownTimes = 0;
  std::int32_t coinsSinceLastSyncAtSync = 0;
  std::int32_t dollarsSinceLastSyncAtSync = 0;
  float gamesWonSinceLastSyncAtSync = 0;
  bool shownCloudSyncLogin = false;
  records::StableList<SkillLevel> attributes;
  std::int64_t timeToTrainingFinished = 0;
  // Despite the name, its elements are `Training`, not the `ActiveTraining` used by `trainings`,
  // `trainingsCooldown` and `trainingsToDisplay`.
  records::StableList<Training> activeTraining;
  std::int32_t genderSelect = 0;
  bool sfxOff = false;
  bool musicOff = false;
  std::int64_t lastTimeMoodBoost = 0;
  float mood = 0;
  bool hasLoggedIntoFacebook = false;
  records::StableList<UsedItemProperty> usedItems;
  bool hasShownTrainingTutorial = false;
  bool canCloudSync = false;
  // Independent of `sfxOff`: a fresh record has volume 0 while the off flag is false, so neither
  // value can be worked out from the other. The same holds for `musicVolume` and `musicOff`.
  float sfxVolume = 0;
  float musicVolume = 0;
  std::int32_t diamonds = 0;
  // Names its default outright, so a fresh player is right-handed whatever number the enumerator
  // has.
  HandednessSettings handedness = HandednessSettings::RightHand;
  std::int64_t timeWhenLastCollectedFreeCoins = 0;
  std::int64_t timeWhenLastCollectedDailyCoins = 0;
  bool multiplayerTutorialShown = false;
  std::int32_t timesCollectedFreeCoins = 0;
  bool isPromotedUser = false;
  // Absent until it is created, so check for presence before reading a bucket. Once present, the
  // record still has its own flags for whether a bucket was set.
  std::optional<ExperimentsData> experiments;
  bool isFreeEnergyGiven = false;
  std::optional<PlayerCards> playerCards;
  float ambientVolume = 0;
  std::int32_t rankLevel = 0;
  std::int32_t rankExperience = 0;
  std::optional<AchivementsDAO> achievements;
  // A 32-bit whole number in spite of its name, so a fraction does not survive: assigning 3.75
  // stores 3. The fractional form is `rankLevelDouble`, field 98.
  std::int32_t rankLevelFloat = 0;
  double rankLevelDouble = 0;
  std::int64_t totalCashWon = 0;
  bool disableReplays = false;
  // The 64-bit counterpart of `rankExperience`. A value of 2147483648 fits here but is one too
  // large for the 32-bit member, so copying back has to check the range.
  std::int64_t rankExperienceLong = 0;
  bool acceptedTermsOfService = false;
  std::optional<LootCratesModel> lootCratesModel;
  std::optional<CollectableItemsModel> collectableItems;
  std::int64_t maxReportedTime = 0;
  // Four optional `SecureLong` values, fields 106 to 109. Three have plain counterparts in
  // `coins`, `xarvelDollars` and `diamonds`; `secLives` has none in this record. An absent value
  // differs from a stored zero, so test for presence before choosing which form to read.
  std::optional<SecureLong> secCoins;
  std::optional<SecureLong> secXarvelDollars;
  std::optional<SecureLong> secDiamonds;
  std::optional<SecureLong> secLives;
  // Field 111 although it directly follows field 109, because 110 is not in use. Take numbers from
  // the `Declaration` list, not by counting members.
  std::optional<MultiplayerRoomsData> multiplayerRoomsData;
  // A list of texts that starts empty, while `selectedPoolCueConfig` below is one optional text;
  // an empty list and an absent text need different checks.
  std::vector<std::string> selectedCues;
  std::optional<PlayerProfileData> profileData;
  std::optional<std::string> selectedPoolCueConfig;
  std::optional<PlayerTrainingStats> trainingStats;
  // Field 119, after the jump from 115. The flag is false in a fresh record, so the image is not
  // disabled by default; the name has its own flag next to it.
  bool disableProfileImageInMultiplayer = false;
  bool disableFacebookNameInMultiplayer = false;
  std::int32_t lastPolicyUpdateShown = 0;
  std::optional<std::string> analyticsGuid;
  std::optional<std::string> language;
  std::optional<CityBossesData> cityBossesData;
  std::optional<CitiesData> citiesData;
  // Each element is one `UsageData` record, and nothing here limits the length, so the save grows
  // with every session that is appended and kept.
  records::StableList<UsageData> usageDataList;
  bool isFirstReplayUsed = false;
  // Optional as a whole, and its own lists can still be empty once it is present; code that reads
  // the statistics has to handle both states.
  std::optional<MultiplayerStats> multiplayerStats;
  std::optional<GivenGiftsData> givenGiftsData;
  bool isTestUser = false;
  // A total of its own, separate from the `trophies` in each `MultiplayerStats::RoomStats`; no
  // code here adds up the rooms to produce it.
  std::optional<SecureLong> trophies;
  std::int32_t ic = 0;
  std::int32_t ic1 = 0;
  std::int32_t ic2 = 0;
  // Separate from `PlayerProfileData::fbPlayerId`, which lives inside the optional `profileData`.
  // The two texts can differ or be absent independently.
  std::optional<std::string> facebookPlayerId;
  std::optional<std::string> applePlayerId;
  // The member says `Portfolio` while its type is spelled `CardsProtfolio`. That spelling is also
  // in the type's declared name, which is a separate string that renaming the C++ type would not
  // change. The number jumps here from 136 to 150.
  std::optional<CardsProtfolio> cardsPortfolio;
  // Holds the levels and counts, while `cardsPortfolio` holds the selected slots. A slot's
  // `cardId` is only a text, so nothing here ensures that a card with that `id` exists in this
  // record; a lookup has to handle no match, and either record being absent.
  std::optional<CardData> cardData;
  // The highest number in use is 152, for this member. A new member can take a higher one without
  // disturbing any existing field.
  std::optional<std::string> selectedAvatar;

  using Declaration = records::Declare<"PlayerModel",
      records::Field<1, &PlayerModel::shownTutorial>,
      records::Field<2, &PlayerModel::playerRatedApp>,
      records::Field<3, &PlayerModel::coinCount>,
      records::Field<4, &PlayerModel::shownMainMenuTutorial>,
      records::Field<5, &PlayerModel::score>,
      records::Field<6, &PlayerModel::leagueGamesPlayed>,
      records::Field<7, &PlayerModel::arcadeGamesPlayed>,
      records::Field<8, &PlayerModel::playerLikedFacebookPage>,
      records::Field<9, &PlayerModel::coins>,
      records::Field<10, &PlayerModel::starsForCoinsTipShown>,
      records::Field<11, &PlayerModel::creationTime>,
      records::Field<12, &PlayerModel::usedShoe>,
      records::Field<13, &PlayerModel::usedRacket>,
      records::Field<14, &PlayerModel::numBalls>,
      records::Field<15, &PlayerModel::lastBallsDelivery>,
      records::Field<16, &PlayerModel::leagueTutorialShown>,
      records::Field<17, &PlayerModel::spinTutorialShown>,
      records::Field<18, &PlayerModel::multiplayerMatchPlayed>,
      records::Field<19, &PlayerModel::multiplayerWins>,
      records::Field<20, &PlayerModel::multiplayerLoses>,
      records::Field<21, &PlayerModel::timeStartedCollectingPoints>,
      records::Field<22, &PlayerModel::countryPoints>,
      records::Field<23, &PlayerModel::rankingsScore>,
      records::Field<24, &PlayerModel::competitionStart>,
      records::Field<25, &PlayerModel::competitionEnd>,
      records::Field<26, &PlayerModel::usedCourt>,
      records::Field<27, &PlayerModel::usedLook>,
      records::Field<28, &PlayerModel::usedCameraView>,
      records::Field<29, &PlayerModel::skills>,
      records::Field<30, &PlayerModel::skillPoints>,
      records::Field<31, &PlayerModel::trainings>,
      records::Field<32, &PlayerModel::name>,
      records::Field<33, &PlayerModel::flag>,
      records::Field<34, &PlayerModel::trainingsCooldown>,
      records::Field<35, &PlayerModel::trainingsToDisplay>,
      records::Field<36, &PlayerModel::look>,
      records::Field<37, &PlayerModel::lookChosen>,
      records::Field<38, &PlayerModel::lastTimeTookEnergy>,
      records::Field<39, &PlayerModel::energy>,
      records::Field<40, &PlayerModel::energyDrinkCount>,
      records::Field<41, &PlayerModel::energyDrinkGiven>,
      records::Field<42, &PlayerModel::version>,
      records::Field<43, &PlayerModel::purchases>,
      records::Field<44, &PlayerModel::notificationsOff>,
      records::Field<45, &PlayerModel::eloRating>,
      records::Field<46, &PlayerModel::idNum>,
      records::Field<47, &PlayerModel::timeToNextFreeCoins>,
      records::Field<48, &PlayerModel::gamesWon>,
      records::Field<49, &PlayerModel::timeToNextDailyCoins>,
      records::Field<50, &PlayerModel::DailyCoinsCount>,
      records::Field<51, &PlayerModel::multiplayerMessages>,
      records::Field<52, &PlayerModel::xarvelDollars>,
      records::Field<53, &PlayerModel::practiceModeGamesPlayed>,
      records::Field<54, &PlayerModel::x01ModeGamesPlayed>,
      records::Field<55, &PlayerModel::aroundTheClockGamesPlayed>,
      records::Field<56, &PlayerModel::aiGamesPlayed>,
      records::Field<57, &PlayerModel::passAndPlayGamesPlayed>,
      records::Field<58, &PlayerModel::pid>,
      records::Field<59, &PlayerModel::coinsSinceLastSync>,
      records::Field<60, &PlayerModel::dollarsSinceLastSync>,
      records::Field<61, &PlayerModel::gamesWonSinceLastSync>,
      records::Field<62, &PlayerModel::aimTutorialShownTimes>,
      records::Field<63, &PlayerModel::markTutorialShownTimes>,
      records::Field<64, &PlayerModel::coinsSinceLastSyncAtSync>,
      records::Field<65, &PlayerModel::dollarsSinceLastSyncAtSync>,
      records::Field<66, &PlayerModel::gamesWonSinceLastSyncAtSync>,
      records::Field<67, &PlayerModel::shownCloudSyncLogin>,
      records::Field<68, &PlayerModel::attributes>,
      records::Field<69, &PlayerModel::timeToTrainingFinished>,
      records::Field<70, &PlayerModel::activeTraining>,
      records::Field<71, &PlayerModel::genderSelect>,
      records::Field<72, &PlayerModel::sfxOff>,
      records::Field<73, &PlayerModel::musicOff>,
      records::Field<74, &PlayerModel::lastTimeMoodBoost>,
      records::Field<75, &PlayerModel::mood>,
      records::Field<76, &PlayerModel::hasLoggedIntoFacebook>,
      records::Field<77, &PlayerModel::usedItems>,
      records::Field<78, &PlayerModel::hasShownTrainingTutorial>,
      records::Field<79, &PlayerModel::canCloudSync>,
      records::Field<80, &PlayerModel::sfxVolume>,
      records::Field<81, &PlayerModel::musicVolume>,
      records::Field<82, &PlayerModel::diamonds>,
      records::Field<83, &PlayerModel::handedness>,
      records::Field<84, &PlayerModel::timeWhenLastCollectedFreeCoins>,
      records::Field<85, &PlayerModel::timeWhenLastCollectedDailyCoins>,
      records::Field<86, &PlayerModel::multiplayerTutorialShown>,
      records::Field<87, &PlayerModel::timesCollectedFreeCoins>,
      records::Field<88, &PlayerModel::isPromotedUser>,
      records::Field<89, &PlayerModel::experiments>,
      records::Field<90, &PlayerModel::isFreeEnergyGiven>,
      records::Field<91, &PlayerModel::playerCards>,
      records::Field<92, &PlayerModel::ambientVolume>,
      records::Field<93, &PlayerModel::rankLevel>,
      records::Field<94, &PlayerModel::rankExperience>,
      records::Field<95, &PlayerModel::achievements>,
      records::Field<96, &PlayerModel::rankLevelFloat>,
      records::Field<98, &PlayerModel::rankLevelDouble>,
      records::Field<99, &PlayerModel::totalCashWon>,
      records::Field<100, &PlayerModel::disableReplays>,
      records::Field<101, &PlayerModel::rankExperienceLong>,
      records::Field<102, &PlayerModel::acceptedTermsOfService>,
      records::Field<103, &PlayerModel::lootCratesModel>,
      records::Field<104, &PlayerModel::collectableItems>,
      records::Field<105, &PlayerModel::maxReportedTime>,
      records::Field<106, &PlayerModel::secCoins>,
      records::Field<107, &PlayerModel::secXarvelDollars>,
      records::Field<108, &PlayerModel::secDiamonds>,
      records::Field<109, &PlayerModel::secLives>,
      records::Field<111, &PlayerModel::multiplayerRoomsData>,
      records::Field<112, &PlayerModel::profileData>,
      records::Field<113, &PlayerModel::selectedCues>,
      records::Field<114, &PlayerModel::selectedPoolCueConfig>,
      records::Field<115, &PlayerModel::trainingStats>,
      records::Field<119, &PlayerModel::disableProfileImageInMultiplayer>,
      records::Field<120, &PlayerModel::disableFacebookNameInMultiplayer>,
      records::Field<121, &PlayerModel::lastPolicyUpdateShown>,
      records::Field<122, &PlayerModel::analyticsGuid>,
      records::Field<123, &PlayerModel::language>,
      records::Field<124, &PlayerModel::cityBossesData>,
      records::Field<125, &PlayerModel::citiesData>,
      records::Field<126, &PlayerModel::usageDataList>,
      records::Field<127, &PlayerModel::isFirstReplayUsed>,
      records::Field<128, &PlayerModel::multiplayerStats>,
      records::Field<129, &PlayerModel::givenGiftsData>,
      records::Field<130, &PlayerModel::isTestUser>,
      records::Field<131, &PlayerModel::trophies>,
      records::Field<132, &PlayerModel::ic>,
      records::Field<133, &PlayerModel::ic1>,
      records::Field<134, &PlayerModel::ic2>,
      records::Field<135, &PlayerModel::facebookPlayerId>,
      records::Field<136, &PlayerModel::applePlayerId>,
      records::Field<150, &PlayerModel::cardsPortfolio>,
      records::Field<151, &PlayerModel::cardData>,
      records::Field<152, &PlayerModel::selectedAvatar>>;
};

}  // namespace ProtoModels
