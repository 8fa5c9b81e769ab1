/*
 * Builds one large PlayerModel from fixed formulas, without a clock or a random source, so
 * repeated calls give equal records and equal bytes. RealisticSave is the entry point: it fills
 * the root from top to bottom and calls the helpers for GUID texts, scrambled numbers and
 * sponsorships. Times are offsets from kSaveNow, and variety comes from loop indexes. Some members
 * are computed from ones set earlier or have to agree with them, so a value changed in one place
 * may need its partner changed too. Nothing mutable is shared between calls, and the caller owns
 * the result.
 */
#pragma once
// A realistic, fully populated player save: a player some months into the
// game, with ball cards, box slots, online progress in several rooms, and
// the carried branches (statistics, training, cities, collection) as an
// older build of the shared model library would have left them. Every
// member of every record reachable from the root is set somewhere, with
// values of the sizes the game produces (tick times, scrambled copies,
// GUID texts), so encode and decode work is representative.
#include <cstdint>
#include <string>

#include "src/records/save/SaveRecords.h"

namespace records::testing {

// Ten million ticks to the second, so one tick is 100 nanoseconds.
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
// 864,000,000,000 ticks, far beyond 32 bits; the 64-bit factor makes the whole product 64-bit.
inline constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// Ticks of a day in 2024 (since 0001-01-01).
inline constexpr std::int64_t kSaveNow = 638'500'000'000'000'000;

// Gives the same text for the same n. The hyphens, the 4 and the 8 of the pattern stay in place,
// and the 30 x characters are replaced by hex digits.
inline std::string FakeGuid(int n) {
  static const char* kHex = "0123456789abcdef";
  std::string g = "xxxxxxxx-xxxx-4xxx-8xxx-xxxxxxxxxxxx";
  // Unsigned arithmetic, so overflow wraps in a defined way. Adding one keeps n = 0 from starting
  // at zero.
  std::uint32_t x = 2'654'435'761u * static_cast<std::uint32_t>(n + 1);
  for (char& c : g) {
    if (c != 'x') continue;
    x = x * 1'664'525u + 1'013'904'223u;
    // Takes the top four bits, because the low bits of a generator of this form repeat after a few
    // steps.
    c = kHex[(x >> 28) & 0xf];
  }
  return g;
}

// A scrambled number as the wallet stores it: ten copies, four keys (often
// negative, so many slots take ten bytes on the wire) and the flags.
inline ProtoModels::SecureLong Scrambled(std::int64_t value, std::int64_t seed, bool tampered = false) {
  ProtoModels::SecureLong s;
  // The state is unsigned so that multiplying and adding may wrap; the same seed gives the same
  // sequence.
  std::uint64_t k = static_cast<std::uint64_t>(seed) * 0x5DEECE66DULL + 11;
  auto next = [&] {
    k = k * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int64_t>(k);
  };
  // Each call of next() moves the state on, so the order of these lines is part of the result:
  // swapping two of them, or adding a draw, changes the numbers drawn afterwards and with them the
  // encoded bytes.
  s.key1 = next();
  // The shift keeps the sign and leaves a 44-bit number, and the one for key4 leaves 31 bits.
  // Positive results are then shorter on the wire, while negative ones still take ten bytes, so
  // the sizes are mixed.
  s.key2 = next() >> 20;
  s.key3 = next();
  s.key4 = next() >> 33;
  // Lets one loop reach ten separately named members.
  std::int64_t* copies[] = {&s.value1, &s.value2, &s.value3, &s.value4, &s.value5,
                            &s.value6, &s.value7, &s.value8, &s.value9, &s.value10};
  // Each copy is mixed with a draw of its own and not with key1 to key4, so no two copies share a
  // mask and the input value is not meant to be worked out from the record. The sum is formed
  // unsigned because it may wrap.
  for (int i = 0; i < 10; ++i) {
    *copies[i] = static_cast<std::int64_t>((static_cast<std::uint64_t>(value) ^ static_cast<std::uint64_t>(next())) +
                                           static_cast<std::uint64_t>(i));
  }
  s.isAssigned = true;
  // The flag is independent of the numbers: the same value and seed give the same keys and copies
  // either way.
  s.isTamperedWith = tampered;
  return s;
}

// Makes three sponsorships of four tasks for one room. The room number is worked into names, times
// and iteration counts, so the rooms do not hold identical data.
inline ProtoModels::MultiplayerRoomsData::MultiplayerRoomData::RoomSponsorship RealisticSponsorship(int room) {
  using RoomSponsorship = ProtoModels::MultiplayerRoomsData::MultiplayerRoomData::RoomSponsorship;
  using Sponsorship = RoomSponsorship::Sponsorship;
  RoomSponsorship r;
  r.timeOfLastUpdate = kSaveNow - (room + 1) * kTicksPerDay;
  r.currentUpdateIteration = 40 + room;
  for (int s = 0; s < 3; ++s) {
    Sponsorship& sp = r.sponsorships.emplace_back();
    sp.reward.emplace();
    // Alternates by position, so both reward types occur within a room: coins, xadollars, coins.
    sp.reward->type = s % 2 ? Sponsorship::Reward::Type::xadollars : Sponsorship::Reward::Type::coins;
    sp.reward->cost = 250 * (s + 1);
    // Three numbers per room keep the names apart: room 2 with s = 1 gives cue_sponsor_7.
    sp.cueName = "cue_sponsor_" + std::to_string(room * 3 + s);
    sp.isClaimed = s == 0;
    // One behind the iteration of the enclosing record, which is 40 + room.
    sp.currentUpdateIteration = 39 + room;
    for (int t = 0; t < 4; ++t) {
      Sponsorship::Task& task = sp.tasks.emplace_back();
      // Relies on Type having the values 0 to 3; a longer loop would need more enumerators.
      task.type = static_cast<Sponsorship::Task::Type>(t);
      task.count = 5 + t;
      task.countAchieved = t;
      task.reward.emplace();
      task.reward->type = t == 3 ? Sponsorship::Reward::Type::xadollars : Sponsorship::Reward::Type::coins;
      task.reward->cost = 50 + 10 * t;
      task.isRewardClaimed = t == 0;
      task.taskId = "task_" + std::to_string(room) + "_" + std::to_string(s) + "_" + std::to_string(t);
      // Set by position and not worked out from the counts: task 1 is marked completed at 1 of 6.
      // Code that uses this record should not expect one to follow from the other.
      task.isTaskCompleted = t < 2;
    }
  }
  return r;
}

// The result is returned by value. Optional parts are created with emplace and list entries with
// emplace_back, and the returned references are used to fill them in place.
inline ProtoModels::PlayerModel RealisticSave() {
  using namespace ProtoModels;
  PlayerModel p;
  // The player's start, 97 days before kSaveNow. Events counted forward from here have to stay
  // below 97 days to lie in the past.
  const std::int64_t created = kSaveNow - 97 * kTicksPerDay;

  // --- flags, counters and times, in field order
  p.shownTutorial = true;
  p.playerRatedApp = true;
  p.coinCount = 1'250;
  p.shownMainMenuTutorial = true;
  p.score = 48'210;
  p.leagueGamesPlayed = 7;
  p.arcadeGamesPlayed = 31;
  p.playerLikedFacebookPage = true;
  p.coins = 18'450;
  p.starsForCoinsTipShown = true;
  p.creationTime = created;
  p.usedShoe = 3;
  p.usedRacket = 2;
  p.numBalls = 8;
  p.lastBallsDelivery = kSaveNow - 3 * kTicksPerDay;
  p.leagueTutorialShown = true;
  p.spinTutorialShown = true;
  p.multiplayerMatchPlayed = true;
  p.multiplayerWins = 142;
  p.multiplayerLoses = 117;
  p.timeStartedCollectingPoints = created + kTicksPerDay;
  p.countryPoints = 9'876;
  p.rankingsScore = 1'234'567;
  p.competitionStart = kSaveNow - 5 * kTicksPerDay;
  p.competitionEnd = kSaveNow + 2 * kTicksPerDay;
  p.usedCourt = 4;
  p.usedLook = 6;
  p.usedCameraView = 1;
  // The same number goes into the enumeration and into skillTypeInt, so the two stay in step. The
  // levels 1.5, 1.75, 2 and 2.25 are exact in binary and compare equal after a round trip.
  for (int i = 0; i < 4; ++i) {
    SkillLevel& s = p.skills.emplace_back();
    s.type = static_cast<SkillType>(i);
    s.level = 1.5f + 0.25f * static_cast<float>(i);
    s.skillTypeInt = i;
  }
  p.skillPoints = 12;
  for (int i = 0; i < 3; ++i) {
    ActiveTraining& t = p.trainings.emplace_back();
    t.id = 100 + i;
    // One, two and three hours before kSaveNow.
    t.startTime = kSaveNow - (i + 1) * 3'600 * kTicksPerSecond;
  }
  p.name = "Giulia";
  p.flag = 39;
  p.trainingsCooldown.emplace_back(ActiveTraining{7, kSaveNow - kTicksPerDay});
  p.trainingsCooldown.emplace_back(ActiveTraining{8, -kTicksPerDay});  // an old build's relative time
  p.trainingsToDisplay.emplace_back(ActiveTraining{101, kSaveNow});
  // Pairs each index with an odd number: 0 with 1, 1 with 3, up to 5 with 11.
  for (int i = 0; i < 6; ++i) p.look.emplace_back(CharacterLookProperty{i, 2 * i + 1});
  p.lookChosen = true;
  p.lastTimeTookEnergy = kSaveNow - 900 * kTicksPerSecond;
  p.energy = 37.5f;
  p.energyDrinkCount = 2.0f;
  p.energyDrinkGiven = true;
  p.version = 12;
  for (int i = 0; i < 3; ++i) {
    InAppPurchaseDAO& b = p.purchases.emplace_back();
    b.coins = 5'000 * (i + 1);
    b.purchasedSomething = true;
    b.productId = "com.example.bocce.coins_pack_" + std::to_string(i + 1);
    // 10, 30 and 50 days after the start, well before kSaveNow. A fifth purchase would still fit
    // at day 90, a sixth would not.
    b.timeUtc = created + (10 + 20 * i) * kTicksPerDay;
    // 4 + 180 + 2 = 186 characters, past 127, so the length in front of the text takes two bytes.
    // The filler letter differs per purchase.
    b.receipt = "MIIT" + std::string(180, static_cast<char>('A' + i)) + "==";
    b.tag = i == 2 ? "promo_spring" : "store";
  }
  p.notificationsOff = true;
  p.eloRating = 1'387.25f;
  // Does not fit in 32 bits, so a narrowed field would lose it.
  p.idNum = 90'071'992'547;
  p.timeToNextFreeCoins = kSaveNow + 1'800 * kTicksPerSecond;
  p.gamesWon = 2'140.5f;
  p.timeToNextDailyCoins = kSaveNow + 20 * 3'600 * kTicksPerSecond;
  p.DailyCoinsCount = 3;
  // The empty last text has to survive as an entry of its own; dropping it would leave five
  // messages instead of six.
  p.multiplayerMessages = {"Good luck!", "Nice shot!", "Well played", "Oops", "Thanks!", ""};
  p.xarvelDollars = 385;
  p.practiceModeGamesPlayed = 14;
  p.x01ModeGamesPlayed = 2;
  p.aroundTheClockGamesPlayed = 1;
  p.aiGamesPlayed = 44;
  p.passAndPlayGamesPlayed = 6;
  p.pid = "a1b2c3d4e5f60718";
  p.coinsSinceLastSync = 640;
  p.dollarsSinceLastSync = 15;
  p.gamesWonSinceLastSync = 12.5f;
  p.aimTutorialShownTimes = 3;
  p.markTutorialShownTimes = 2;
  // The values at the sync stay at or below the running ones set above: 600 of 640, 10 of 15 and
  // 11 of 12.5.
  p.coinsSinceLastSyncAtSync = 600;
  p.dollarsSinceLastSyncAtSync = 10;
  p.gamesWonSinceLastSyncAtSync = 11.0f;
  p.shownCloudSyncLogin = true;
  p.attributes.emplace_back(SkillLevel{SkillType::Attack, 3.75f, 3});
  p.attributes.emplace_back(SkillLevel{SkillType::Defence, 2.5f, 1});
  p.timeToTrainingFinished = kSaveNow + 2 * 3'600 * kTicksPerSecond;
  p.activeTraining.emplace_back(Training{TrainingType::Skill, 2, 0.35f});
  p.activeTraining.emplace_back(Training{TrainingType::Attribute, 1, 0.2f});
  p.genderSelect = 1;
  p.sfxOff = true;
  p.musicOff = true;
  p.lastTimeMoodBoost = created;
  p.mood = 0.8f;
  p.hasLoggedIntoFacebook = true;
  p.usedItems.emplace_back(UsedItemProperty{1, "ball_set_classic"});
  p.usedItems.emplace_back(UsedItemProperty{2, "court_seaside"});
  // An empty text inside a list entry, next to a number that is set.
  p.usedItems.emplace_back(UsedItemProperty{3, ""});
  p.hasShownTrainingTutorial = true;
  p.canCloudSync = true;
  p.sfxVolume = 0.75f;
  p.musicVolume = 0.5f;
  p.diamonds = 42;
  p.handedness = HandednessSettings::LeftHand;
  p.timeWhenLastCollectedFreeCoins = kSaveNow - 4 * 3'600 * kTicksPerSecond;
  p.timeWhenLastCollectedDailyCoins = kSaveNow - 20 * 3'600 * kTicksPerSecond;
  p.multiplayerTutorialShown = true;
  p.timesCollectedFreeCoins = 58;
  p.isPromotedUser = true;

  ExperimentsData& ex = p.experiments.emplace();
  ex.userBucket = 73;
  ex.isUserBucketSet = true;
  for (int i = 0; i < 4; ++i) {
    ExperimentsData::ExperimentData& e = ex.experiments.emplace_back();
    // The GUID seeds are kept in separate ranges: 100 to 103 here, 200 to 202 for the cards and 1
    // for analyticsGuid.
    e.guid = FakeGuid(100 + i);
    e.isNewUserOnExperiment = i % 2 == 0;
    e.isBucketSet = i < 2;
    // Follows isBucketSet: 17 and 48 for the first two entries, 0 for the two that have no bucket.
    e.userBucket = i < 2 ? 17 + 31 * i : 0;
  }

  p.isFreeEnergyGiven = true;

  PlayerCards& pc = p.playerCards.emplace();
  pc.activeCardIndex = 1;
  for (int i = 0; i < 3; ++i) {
    PlayerCards::PlayerCard& c = pc.cards.emplace_back();
    c.cardTemplateId = "template_" + std::to_string(i);
    c.cardId = FakeGuid(200 + i);
    // The first number runs from -1 to 2, which brings in a negative value and a zero; the last
    // runs from 0 to 37.5 in steps of 12.5.
    for (int a = 0; a < 4; ++a) c.attributes.emplace_back(PlayerCards::PlayerCardAttribute{a - 1, 1.0f + a, 12.5f * a});
  }

  p.ambientVolume = 0.75f;
  p.rankLevel = 17;
  p.rankExperience = 5'420;

  AchivementsDAO& ach = p.achievements.emplace();
  for (int i = 0; i < 12; ++i) {
    AchivementDAO& a = ach.achivements.emplace_back();
    a.numStepsCompleted = 3 * i;
    // Reported steps never exceed completed ones. For i = 5 there are 15 completed, 15 - 2 = 13
    // reported and 10 synced.
    a.numStepsReported = 3 * i - (i % 3);
    a.name = "achievement_" + std::to_string(i);
    a.numStepsSync = 2 * i;
    a.numTimesCompleted = i / 4;
  }

  p.rankLevelFloat = 17;
  // The level 17 is stored as an integer, a float and a double. 17.625 is exact in binary, so it
  // can be compared without a tolerance.
  p.rankLevelDouble = 17.625;
  // Above the int32 limit of 2,147,483,647, as is rankExperienceLong below.
  p.totalCashWon = 3'000'000'000;
  p.disableReplays = true;
  p.rankExperienceLong = 5'420'000'000;
  p.acceptedTermsOfService = true;

  LootCratesModel& loot = p.lootCratesModel.emplace();
  // The four slots differ in state: the first has been opening for 20 minutes, the second is
  // opened, the third is occupied and waiting without server time, and the fourth is empty.
  for (int i = 0; i < 4; ++i) {
    LootCratesModel::LootSpace& s = loot.lootSpaces.emplace_back();
    s.isOccupied = i < 3;
    s.boxType = 1 + i % 3;
    // 0 stands for not started and goes together with isOpening being false.
    s.timeWhenStartedOpening = i == 0 ? kSaveNow - 1'200 * kTicksPerSecond : 0;
    s.isOpening = i == 0;
    s.subtype = i;
    s.season = 2 + i;
    s.isOpened = i == 1;
    s.useServerTime = i != 2;
  }
  loot.additionalNumberOfSpaces = 1;
  loot.lastTimeWhenFreeBoxGiven = kSaveNow - 6 * 3'600 * kTicksPerSecond;
  loot.numberOFBoxesGiven = 87;
  loot.progressBoxProgress = 4;
  loot.maxMultiplayerSeasonReached = 5;
  loot.lastTimeWhenProgressBoxBecameAvailable = kSaveNow - kTicksPerDay;
  loot.progressBoxesOpenedLast24Hours = 2;
  loot.speedType = LootCratesModel::LootboxSpeedType::times2;
  // Nine entries, one for each pair of type and season, and one summary entry per type in the
  // second list.
  for (int type = 1; type <= 3; ++type) {
    for (int season = 1; season <= 3; ++season) {
      LootCratesModel::LootBoxProgress& g = loot.progressList.emplace_back();
      g.boxType = type;
      g.subtype = season % 2;
      g.cumulativeNewChance = 0.125f * static_cast<float>(type + season);
      g.rareCardsSubcount = 0.3f;
      g.epicCardsSubcount = 0.05f * static_cast<float>(season);
      g.season = season;
      g.numTimesGiven = 3 * type + season;
    }
    // The season is not set here, so it keeps the value its constructor gave it.
    LootCratesModel::LootBoxProgress& b = loot.boxTypeProgressList.emplace_back();
    b.boxType = type;
    b.subtype = 1;
    b.cumulativeNewChance = 0.5f;
    b.rareCardsSubcount = 0.75f;
    b.epicCardsSubcount = 0.1f;
    b.numTimesGiven = 10 * type;
  }

  CollectableItemsModel& col = p.collectableItems.emplace();
  // The index decides the state of each cue: 1 is being repaired, 2 is being upgraded, 3 needs
  // cards to be unlocked and 4 is still on its way.
  for (int i = 0; i < 5; ++i) {
    CollectableItemsModel::Item& it = col.items.emplace_back();
    it.name = "cue_" + std::to_string(i);
    it.level = 1.0f + static_cast<float>(i);
    it.currentLevelCollectedCount = 3 + i;
    it.totalCollectedCount = 10 + 4 * i;
    it.hasBeenLookedAt = true;
    it.timeOfLastRepair = kSaveNow - (i + 2) * kTicksPerDay;
    it.numOfGamesSinceLastRepair = 6 - i;
    it.isBeingRepaired = i == 1;
    it.hasBeenUnlocked = true;
    it.hasBeenUsed = i < 3;
    // The opposite of needsToArrive below; the two have to change together.
    it.hasArrived = i != 4;
    it.timeWhenImportStarted = kSaveNow - (i + 9) * kTicksPerDay;
    it.needsToArrive = i == 4;
    it.timeWhenGotNewCueTicks = kSaveNow - (i + 20) * kTicksPerDay;
    it.needsToBeUnlockedByCollectingMinCards = i == 3;
    it.totalNumberOfMultiplayerGamesPlayed = 20 * i + 1;
    it.timeWhenStartedUpgradingTics = i == 2 ? kSaveNow - 600 * kTicksPerSecond : 0;
    it.isUpgrading = i == 2;
    // Cue 2 has level 3, so 4 is the next one up. The start ten minutes ago, the flag and this
    // level belong together.
    it.upgradingLevel = i == 2 ? 4 : 0;
    it.lastSeenUpgradeLevel = i + 1;
  }
  CollectableItemsModel::TimeLimitedCards& tlc = col.timeLimitedCards.emplace();
  for (int i = 0; i < 3; ++i) {
    CollectableItemsModel::TimeLimitedCard& c = tlc.cards.emplace_back();
    c.cardName = "limited_" + std::to_string(i);
    // Available and purchased add up to 5 on each card: 5 and 0, 4 and 1, 3 and 2.
    c.numberAvailable = 5 - i;
    c.numberPurchased = i;
    c.cardPlaced = i == 0;
    c.noCardAvailable = i == 2;
    c.wasUnlockedWithPayment = i == 1;
    c.hasBeenLookedAt = true;
  }
  tlc.timeWhenLastChanged = kSaveNow - kTicksPerDay / 2;
  CollectableItemsModel::ConsumableChalks& chalks = col.consumableChalks.emplace();
  chalks.chalks.emplace_back(CollectableItemsModel::ConsumableChalk{"chalk_blue", 12});
  chalks.chalks.emplace_back(CollectableItemsModel::ConsumableChalk{"chalk_gold", 3});
  // The repeated card_a and the empty text are deliberate: the deck is an ordered list, and
  // neither duplicates nor empty entries may be dropped.
  col.cardDeck.emplace().items = {"card_a", "card_b", "", "card_c", "card_a"};
  CollectableItemsModel::VarietyItems& variety = col.varietyItems.emplace();
  for (int i = 0; i < 4; ++i) {
    variety.items.emplace_back(CollectableItemsModel::VarietyItem{"variety_" + std::to_string(i), i, i % 2 == 1});
  }

  p.maxReportedTime = kSaveNow - 60 * kTicksPerSecond;
  // Reads p.coins, so it has to come after that member is set; the two lines below depend on
  // xarvelDollars and diamonds in the same way. Each wallet number has its own seed, or its keys
  // would equal those of another.
  p.secCoins = Scrambled(p.coins, 1);
  p.secXarvelDollars = Scrambled(p.xarvelDollars, 2);
  p.secDiamonds = Scrambled(p.diamonds, 3);
  // The one number in the save that carries the tampered flag; the others leave it at false.
  p.secLives = Scrambled(5, 4, true);

  MultiplayerRoomsData& rooms = p.multiplayerRoomsData.emplace();
  const char* roomNames[] = {"room_piazza", "room_giardino", "room_spiaggia", "room_castello", "room_stadio"};
  for (int i = 0; i < 5; ++i) {
    MultiplayerRoomsData::MultiplayerRoomData& r = rooms.rooms.emplace_back();
    r.roomType = i % 2;
    r.roomName = roomNames[i];
    r.timesPlayed = 80 - 15 * i;
    r.seenUnlocked = true;
    r.totalCashWon = 25'000LL * (5 - i);
    r.wonGames = 45 - 9 * i;
    r.wonGamesInRow = i == 2 ? 3 : 0;
    // The last two rooms go without sponsorships, so the optional part occurs both present and
    // absent.
    if (i < 3) r.roomSponsorship = RealisticSponsorship(i);
    r.trophiesWon = 20 - 4 * i;
    // Never below trophiesWon: the two start equal at 20 and drift apart by one per room.
    r.maxTrophiesWon = 20 - 3 * i;
    r.maxWonGameInRow = 9 - i;
  }
  // Room 2, the one with a running streak of 3 above, which the next line repeats. The maximum of
  // 9 after it is the one held by room 0.
  rooms.lastRoomPlayedName = "room_spiaggia";
  rooms.wonGamesInRow = 3;
  rooms.maxWonGameInRow = 9;
  rooms.totalCoinsWon = 2'750'000'000;  // above the int32 range

  PlayerModel::PlayerProfileData& profile = p.profileData.emplace();
  profile.timeLastSet = kSaveNow - 7 * kTicksPerDay;
  profile.fbPlayerId = "10158234567890123";
  profile.avatarImageUrl = "https://images.example.com/avatars/10158234567890123.png";
  profile.playerName = "Giulia Rossi";
  profile.playerFlag = "it";
  // The same text as p.pid above and stats.playerId below. fbPlayerId likewise equals
  // p.facebookPlayerId, so a changed id has to be changed in each place.
  profile.lastKnowPid = "a1b2c3d4e5f60718";
  profile.isPidKnown = true;
  profile.isFbDataKnown = true;
  // Both names exist among the collected cues cue_0 to cue_4.
  p.selectedCues = {"cue_0", "cue_2"};
  p.selectedPoolCueConfig = "{\"cue\":\"cue_2\",\"tip\":3}";

  PlayerTrainingStats& ts = p.trainingStats.emplace();
  for (int i = 0; i < 3; ++i) {
    PlayerTrainingStats::TrainingStage& st = ts.trainings.emplace_back();
    st.trainingId = "training_" + std::to_string(i);
    for (int c = 0; c < 3; ++c) {
      CareerStageChallenge& ch = st.challenges.emplace_back();
      ch.id = "challenge_" + std::to_string(i) + "_" + std::to_string(c);
      // Progress grows with the training: none completed in the first, one in the second, two in
      // the third.
      ch.isCompleted = c < i;
      // Gives 0, 10 and -1, so the list holds a default, an ordinary and a negative number.
      ch.progressInt = c == 2 ? -1 : 10 * c;
    }
    st.maxStars = 3 - i;
    st.isSeen = i < 2;
  }
  for (int i = 0; i < 2; ++i) {
    PlayerTrainingStats::TrainingStage::TrainingStatBonus& b = ts.bonuses.emplace_back();
    b.statId = 1 + i;
    b.additionalStats = 0.15f * static_cast<float>(i + 1);
    b.numGamesPlayed = 4 * i + 2;
    b.gamesPlayedRangeMin = 5;
    b.gamesPlayedRangeMax = 15;
  }
  ts.maxTrainingIndex = 2;
  // Index and id name the same training and have to agree.
  ts.currentTrainingIndex = 1;
  ts.currentTrainingId = "training_1";
  ts.numGamesPlayedSinceLastGaveTraining = 4;
  ts.openedCurrentChallengeTimes = 2;
  ts.playedCurrentChallengeTimes = 1;

  p.disableProfileImageInMultiplayer = true;
  p.disableFacebookNameInMultiplayer = true;
  p.lastPolicyUpdateShown = 3;
  p.analyticsGuid = FakeGuid(1);
  p.language = "it";

  CityBossesData& bosses = p.cityBossesData.emplace();
  for (int i = 0; i < 3; ++i) {
    CityBossesData::CityBossData& b = bosses.bosses.emplace_back();
    b.id = "boss_" + std::to_string(i);
    b.timesPlayed = 6 - i;
    // Won games stay below the played ones: 3 of 6, 2 of 5 and 1 of 4.
    b.timesWon = 3 - i;
    for (int j = 0; j < 2; ++j) {
      b.playersData.emplace_back(CityBossesData::CityBossPlayerData{"player_" + std::to_string(j), 4 + j, 2 + j, j});
    }
  }
  CitiesData& cities = p.citiesData.emplace();
  for (int i = 0; i < 4; ++i) {
    CitiesData::CityData& c = cities.cities.emplace_back();
    c.id = "city_" + std::to_string(i);
    c.numWon = 2 * i + 1;
    for (int j = 0; j < 2; ++j) {
      c.playersData.emplace_back(
          CitiesData::CityPlayerData{"player_" + std::to_string(j), 3 + j, 1 + j, j, (i + j) % 2 == 0});
    }
  }

  for (int i = 0; i < 24; ++i) {
    PlayerModel::UsageData& u = p.usageDataList.emplace_back();
    // One session every four days. The last, i = 23, starts on day 92 of 97, so a 26th session
    // would lie in the future.
    u.timeSessionStart = created + i * 4 * kTicksPerDay;
    // Sessions last from 15 minutes to 38 minutes, which keeps the exit after the return at five
    // minutes set below.
    u.lastTimeSessionExit = u.timeSessionStart + (900 + 60 * i) * kTicksPerSecond;
    u.timeCameBack = u.timeSessionStart + 300 * kTicksPerSecond;
    u.countTimesCameBack = i % 4;
    u.coinsUsed = 150 * (i % 5);
    u.levelsPassed = i % 3;
  }
  p.isFirstReplayUsed = true;

  MultiplayerStats& stats = p.multiplayerStats.emplace();
  stats.playerId = "a1b2c3d4e5f60718";
  stats.startTrackingTimeTicks = created;
  for (int i = 0; i < 12; ++i) {
    MultiplayerStats::GameStats& g = stats.games.emplace_back();
    g.roomName = roomNames[i % 5];
    // Oldest first: the first game was twelve hours ago, the last one an hour ago.
    g.timeWhenPlayedTicks = kSaveNow - (12 - i) * 3'600 * kTicksPerSecond;
    g.shotTimeAverage = 6.5f + 0.1f * static_cast<float>(i);
    g.shotTimeMin = 2.25f;
    g.shotTimeMax = 14.75f;
    g.potPercentage = 0.4f + 0.01f * static_cast<float>(i);
    g.breakMin = 1;
    g.breakMax = 4 + i % 3;
    g.breakAverage = 2.5f;
    // Three breaks per game, 1 to 3 in even games and 2 to 4 in odd ones.
    for (int b = 0; b < 3; ++b) g.breaks.emplace_back(MultiplayerStats::Break{1 + b + i % 2});
    g.opponentId = "opp" + std::to_string(1'000 + i);
    g.opponentName = "Opponent " + std::to_string(i);
    g.opponentImageUrl = "https://images.example.com/avatars/opp" + std::to_string(1'000 + i) + ".png";
    // One game has a negative flag; the others run from 30 to 41.
    g.opponentFlag = i == 3 ? -1 : 30 + i;
    g.myScore = 13 - i % 4;
    g.opponentScore = 7 + i % 6;
    // Chosen by position and not from the scores: game 0 ends 13 to 7 and is marked as not won.
    g.isGameWon = i % 3 != 0;
    // This flag, isPerfectBreak and isMyClientExitGameBeforeEnd are each true in a single game,
    // and in a different one, so a mix-up between them would show.
    g.isDisconnect = i == 5;
    g.isPerfectBreak = i == 7;
    g.gameIndex = 200 + i;
    // With five rooms taken in turn, i / 5 counts the earlier games in the same room: game 7 is in
    // room 2 and has index 1.
    g.gameInRoomIndex = i / 5;
    g.opponentLevel = 14.5 + i;
    g.isMyClientExitGameBeforeEnd = i == 9;
    g.roomIndex = i % 5;
    g.coins = 500 * (1 + i % 5);
    g.attemptedShots = 18 + i;
    g.pottedBalls = 9 + i % 4;
  }
  for (int i = 0; i < 5; ++i) {
    MultiplayerStats::RoomStats& r = stats.roomStats.emplace_back();
    r.roomName = roomNames[i];
    r.roomIdentifier = 1'000 + i;
    r.roomIndex = i;
    // The same formula as wonGames in the room data above, and the trophies below match
    // trophiesWon there; keep the pairs equal.
    r.wonGames = 45 - 9 * i;
    r.lostGames = 35 - 5 * i;
    // Seeds 50 to 54, clear of the seeds 1 to 5 used for the player's own numbers.
    r.trophies = Scrambled(20 - 4 * i, 50 + i);
  }

  p.givenGiftsData.emplace().lastStageWhenGivenGift = 14;
  p.isTestUser = true;
  // 60 is the sum over the five rooms: 20 + 16 + 12 + 8 + 4.
  p.trophies = Scrambled(60, 5);
  p.ic = 3;
  p.ic1 = -7;
  p.ic2 = 11;
  p.facebookPlayerId = "10158234567890123";
  p.applePlayerId = "001234.5a6b7c8d9e0f.1234";

  CardsProtfolio& portfolio = p.cardsPortfolio.emplace();
  const char* balls[] = {"ball_classic", "ball_marble", "ball_bronze", "ball_carbon"};
  // Puts the four named balls at positions 0 to 3, with the flag false for the last one.
  for (int i = 0; i < 4; ++i) portfolio.selectedCards.emplace_back(CardsProtfolio::Card{balls[i], i, i != 3});
  CardData& cards = p.cardData.emplace();
  for (int i = 0; i < 14; ++i) {
    CardData::Card& c = cards.cards.emplace_back();
    // The first four ids are the ones selected in the portfolio, so each selected card exists
    // here; the rest are ball_4 to ball_13.
    c.id = i < 4 ? std::string(balls[i]) : "ball_" + std::to_string(i);
    c.level = i % 5;
    // The remainder keeps counts between 0 and 22 without a simple pattern: i = 3 gives 21 and i =
    // 4 gives 5.
    c.cardCount = (7 * i) % 23;
    c.isNew = i == 13;
  }
  p.selectedAvatar = "avatar_07";
  return p;
}

}  // namespace records::testing
