/*
 * Defines the stage and challenge data as nested value records, from single balls up to a list of
 * locally kept stages. A LocalStages list owns LocalStage entries, and each entry may hold a whole
 * Challenge, a StageDefinition and a RecMatch by value, so copying an entry copies everything
 * below it. The `Declaration` aliases bind members to field numbers; the structs have no functions
 * and check nothing, so flags, indices and values that belong together are kept consistent by the
 * code that fills them. Types are declared before the records that embed them, because an optional
 * member needs a complete type.
 */
#pragma once
// Stages and challenges: a stage definition with its game parameters, the
// setups and opponents of a challenge, the challenge itself with its ball
// placements, table states and props, and the locally kept stages with their
// best recording. Every record keeps fields it does not know; texts start as
// "" and lists empty. `Challenge.topAimLengthMult` starts at 1.0 and is
// written whenever it differs from 1.0 (0, -0.0 and NaN included).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/cuesport/RecMatchRecords.h"
#include "src/records/cuesport/SpreadRecords.h"
#include "src/records/cuesport/ValueRecords.h"
#include "src/records/encoding/Declare.h"

namespace ProtoModels::Snooker {

struct StageDefinition final {
  // A record around a single name, so a player reference can be absent, or present with an empty
  // name, and can gain fields later without changing GameParameters.
  struct AIPlayerRef final {
    std::string name;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.StageDefinition.AIPlayerRef", records::KeepUnknown<&AIPlayerRef::extensions>,
        records::Field<1, &AIPlayerRef::name>>;
  };

  // energyRequired, rewindCost and arenaIndex also exist in Challenge under other field numbers.
  // The two sets are separate storage, so a change to one has to be repeated in the other if they
  // are meant to agree.
  struct GameParameters final {
    std::int32_t stageType = 0;
    std::int32_t energyRequired = 0;
    std::int32_t rewindCost = 0;
    std::int32_t playerStarsCount = 0;
    // Absent means no player record at all, which differs from a present one whose name is "".
    // Check for presence before reading the name.
    std::optional<AIPlayerRef> aiPlayer;
    std::int32_t arenaIndex = 0;
    bool usePlayerExtendedPos = false;
    bool isElite = false;
    std::int32_t numShotsBeforeSuperelite = 0;
    // Independent of isElite: the record can hold both flags true, or this one true with isElite
    // false.
    bool isSuperElite = false;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.StageDefinition.GameParameters", records::KeepUnknown<&GameParameters::extensions>,
        records::Field<1, &GameParameters::stageType>,
        records::Field<2, &GameParameters::energyRequired>,
        records::Field<3, &GameParameters::rewindCost>,
        records::Field<4, &GameParameters::playerStarsCount>,
        records::Field<5, &GameParameters::aiPlayer>,
        records::Field<6, &GameParameters::arenaIndex>,
        records::Field<7, &GameParameters::usePlayerExtendedPos>,
        records::Field<8, &GameParameters::isElite>,
        records::Field<9, &GameParameters::numShotsBeforeSuperelite>,
        records::Field<10, &GameParameters::isSuperElite>>;
  };

  std::string name;
  // Optional, so a stage can carry a name and version without parameters. Dereferencing it without
  // a check is undefined behaviour when it is absent.
  std::optional<GameParameters> gameParameters;
  std::int32_t creationVersion = 0;
  // Covers unknown fields of the stage itself; those inside the parameters stay in
  // GameParameters::extensions. Replacing gameParameters with a fresh object therefore drops the
  // inner ones and keeps these.
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.StageDefinition", records::KeepUnknown<&StageDefinition::extensions>,
      records::Field<1, &StageDefinition::name>,
      records::Field<2, &StageDefinition::gameParameters>,
      records::Field<3, &StageDefinition::creationVersion>>;
};

struct StageChallengeSetup final {
  // Pairs an integer property code with a float to add. An entry left at its initial values is
  // property 0 with addValue 0, not an empty entry.
  struct PlayerSkillBonus final {
    std::int32_t property = 0;
    float addValue = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.StageChallengeSetup.PlayerSkillBonus", records::KeepUnknown<&PlayerSkillBonus::extensions>,
        records::Field<1, &PlayerSkillBonus::property>,
        records::Field<2, &PlayerSkillBonus::addValue>>;
  };

  std::string name;
  std::int32_t type = 0;
  // This list and okBallsToPotWithReds carry AcceptsPacked in the alias, which skillBonuses does
  // not. Packing puts many numbers into one field and applies to number lists, not to lists of
  // records, so keep the marker when editing these two entries.
  std::vector<std::int32_t> classifiers;
  std::vector<std::int32_t> okBallsToPotWithReds;
  std::int32_t allowedPocketType = 0;
  std::int32_t ballsPocketRestrictions = 0;
  // Kept apart from ballCount: countBalls false with ballCount 5 is stored as it is, so the count
  // alone does not show whether counting is on.
  bool countBalls = false;
  std::int32_t ballCount = 0;
  std::int32_t cashWon = 0;
  std::int32_t experience = 0;
  std::int32_t coinsWon = 0;
  std::int32_t energyDrinkWon = 0;
  std::int32_t needWinCount = 0;
  // Entries are neither merged nor checked for duplicates. Two entries with property 3 and
  // addValue 1.5 and 2 stay two entries; whether they sum to 3.5 is up to the code that reads
  // them.
  std::vector<PlayerSkillBonus> skillBonuses;
  std::int32_t cardsWon = 0;
  std::int32_t boxesWon = 0;
  std::int32_t cuesWon = 0;
  // Text beside the number cuesWon, with nothing linking them: a count of 2 with an empty cueName
  // can be stored.
  std::string cueName;
  std::int32_t lootboxType = 0;
  std::int32_t lootboxSubtype = 0;
  // Two separate locks follow, each a flag with its own value: this one with lockCardType, and
  // lockToCue with lockCueName. Both flags can be true at once, and clearing a flag leaves its
  // value in place.
  bool lockToCueType = false;
  std::int32_t lockCardType = 0;
  bool lockToCue = false;
  std::string lockCueName;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.StageChallengeSetup", records::KeepUnknown<&StageChallengeSetup::extensions>,
      records::Field<1, &StageChallengeSetup::name>,
      records::Field<2, &StageChallengeSetup::type>,
      records::Field<3, &StageChallengeSetup::classifiers, records::AcceptsPacked>,
      records::Field<4, &StageChallengeSetup::okBallsToPotWithReds, records::AcceptsPacked>,
      records::Field<5, &StageChallengeSetup::allowedPocketType>,
      records::Field<6, &StageChallengeSetup::ballsPocketRestrictions>,
      records::Field<7, &StageChallengeSetup::countBalls>,
      records::Field<8, &StageChallengeSetup::ballCount>,
      records::Field<9, &StageChallengeSetup::cashWon>,
      records::Field<10, &StageChallengeSetup::experience>,
      records::Field<11, &StageChallengeSetup::coinsWon>,
      records::Field<12, &StageChallengeSetup::energyDrinkWon>,
      records::Field<13, &StageChallengeSetup::needWinCount>,
      records::Field<14, &StageChallengeSetup::skillBonuses>,
      records::Field<15, &StageChallengeSetup::cardsWon>,
      records::Field<16, &StageChallengeSetup::boxesWon>,
      records::Field<17, &StageChallengeSetup::cuesWon>,
      records::Field<18, &StageChallengeSetup::cueName>,
      records::Field<19, &StageChallengeSetup::lootboxType>,
      records::Field<20, &StageChallengeSetup::lootboxSubtype>,
      records::Field<21, &StageChallengeSetup::lockToCueType>,
      records::Field<22, &StageChallengeSetup::lockCardType>,
      records::Field<23, &StageChallengeSetup::lockToCue>,
      records::Field<24, &StageChallengeSetup::lockCueName>>;
};

// An opponent entry refers to its player by text only. Challenge keeps these in leadOpponents,
// apart from the setups in challenges; nothing pairs the two lists by position or forces equal
// lengths.
struct StageOpponent final {
  std::string opponentName;
  std::int32_t ballSelectionType = 0;
  // A plain float with no range check and no fixed unit here: 0.5 and 50 are both accepted, so
  // follow the scale used by the code that fills it. The same holds for maxRedsPercent.
  float pointsPercent = 0;
  float maxRedsPercent = 0;
  float colorsPreference = 0;
  float secondsPerShot = 0;
  std::int32_t straightPoolBalls = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.StageOpponent", records::KeepUnknown<&StageOpponent::extensions>,
      records::Field<1, &StageOpponent::opponentName>,
      records::Field<2, &StageOpponent::ballSelectionType>,
      records::Field<3, &StageOpponent::pointsPercent>,
      records::Field<4, &StageOpponent::maxRedsPercent>,
      records::Field<5, &StageOpponent::colorsPreference>,
      records::Field<6, &StageOpponent::secondsPerShot>,
      records::Field<7, &StageOpponent::straightPoolBalls>>;
};

// The member order here is not the field order throughout, so a positional initializer has to
// follow the members as declared, not the numbers in the alias. Adding a field means adding both a
// member and an alias entry with an unused number; 1 to 74 are taken.
struct Challenge final {
  struct BallSetting final {
    // An absent position is distinct from a position at the origin, so test for it before placing
    // the ball.
    std::optional<InternalVector3> position;
    std::int32_t type = 0;
    // A plain float cannot be absent, so scale 0 alone could mean unset or zero. This flag is
    // stored beside it to tell the two apart, and setting scale does not set the flag.
    bool isScaleSet = false;
    float scale = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.Challenge.BallSetting", records::KeepUnknown<&BallSetting::extensions>,
        records::Field<1, &BallSetting::position>,
        records::Field<2, &BallSetting::type>,
        records::Field<3, &BallSetting::isScaleSet>,
        records::Field<4, &BallSetting::scale>>;
  };

  // A snapshot with its own cue ball and balls, separate from the cueBall and balls of the
  // enclosing Challenge. Editing one set leaves the other unchanged.
  struct TableState final {
    // Held outside balls, so a full count needs both: a present cue ball with 15 entries in balls
    // makes 16 settings.
    std::optional<BallSetting> cueBall;
    std::vector<BallSetting> balls;
    // Direction with power, and the velocity vector further down, are stored side by side. Nothing
    // derives one from the other, so changing power leaves velocity as it was.
    std::optional<InternalVector3> velocityDirection;
    float power = 0;
    std::optional<InternalVector2> spin;
    float spinMult = 0;
    std::optional<InternalVector3> velocity;
    std::optional<InternalVector3> angleVelocity;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.Challenge.TableState", records::KeepUnknown<&TableState::extensions>,
        records::Field<1, &TableState::cueBall>,
        records::Field<2, &TableState::balls>,
        records::Field<3, &TableState::velocityDirection>,
        records::Field<4, &TableState::power>,
        records::Field<5, &TableState::spin>,
        records::Field<6, &TableState::spinMult>,
        records::Field<7, &TableState::velocity>,
        records::Field<8, &TableState::angleVelocity>>;
  };

  // The three vectors are optional one by one, so an item can have a position without a rotation
  // or scale. An absent scale is not a scale of 1 or 0; the reader has to choose what it means.
  struct LevelItemDescription final {
    std::string name;
    std::optional<InternalVector3> position;
    std::optional<InternalVector3> rotation;
    std::optional<InternalVector3> scale;
    std::int32_t type = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.Challenge.LevelItemDescription", records::KeepUnknown<&LevelItemDescription::extensions>,
        records::Field<1, &LevelItemDescription::name>,
        records::Field<2, &LevelItemDescription::position>,
        records::Field<3, &LevelItemDescription::rotation>,
        records::Field<4, &LevelItemDescription::scale>,
        records::Field<5, &LevelItemDescription::type>>;
  };

  std::string name;
  std::int32_t numCueBalls = 0;
  std::int32_t challengeType = 0;
  // An integer despite the name, so it cannot hold a rule set's text.
  std::int32_t rulesName = 0;
  std::int32_t nominateBallType = 0;
  // Separates a minimum of 0 from no minimum, which minScore alone cannot do because it starts at
  // 0. The flag does not clear minScore: false with 50 stays false with 50.
  bool useMinScore = false;
  std::int32_t minScore = 0;
  std::int32_t player1StartScore = 0;
  std::int32_t player2StartScore = 0;
  std::int32_t minShotsTillRewind = 0;
  std::int32_t numRewinds = 0;
  bool canUseFreeWhenPassed = false;
  // This flag and adjustFirstAimToBall are independent and can both be true; the record sets no
  // priority between them.
  bool adjustFirstAimToFirstState = false;
  bool adjustFirstAimToBall = false;
  // 0 is also the initial value, so an index of 0 does not show that a ball was chosen. It is not
  // checked against the size of balls, so test the range before indexing.
  std::int32_t firstAimBallIndex = 0;
  std::vector<StageOpponent> leadOpponents;
  std::vector<StageChallengeSetup> challenges;
  bool useOriginalPositionForColors = false;
  // timeoutSeconds keeps its value whatever this flag says, and the pair is separate from
  // useTotalChallengeTimeout and its time near the end of the struct.
  bool useTimeout = false;
  float timeoutSeconds = 0;
  // Starts at 0, unlike topAimLengthMult, which starts at 1. A fresh Challenge therefore has
  // unequal multipliers until this one is set.
  float aimLengthMult = 0;
  bool disableVisualisePower = false;
  // Lets roomType 0 be a real choice, since 0 is also what an untouched roomType holds.
  bool useRoom = false;
  std::int32_t roomType = 0;
  // The flag can be true while spread is absent, and spread can be present while the flag is
  // false. Check both before dereferencing, then the optionals inside it.
  bool useSpread = false;
  std::optional<SpreadDefinition> spread;
  // Neither ordered against maxSpeed nor kept above 0; both start at 0, which gives an empty span
  // rather than an open one.
  float minSpeed = 0;
  float maxSpeed = 0;
  std::int32_t tableConfigIndex = 0;
  bool useBaseState = false;
  std::string spinText;
  std::int32_t shotsTillSpinDisappear = 0;
  std::optional<InternalVector3> spinSetting;
  std::string challengeName;
  std::string introDescription;
  std::string introExplanation;
  bool useCoachDialog = false;
  bool skipFirstPart = false;
  bool skipSecondPart = false;
  std::string playingAgainstPlayer;
  // Declared before cueBall (41), written in field order.
  std::int32_t aimingType = 0;
  // The seven members from aimingType to nominationType carry the numbers 44 to 50, while cueBall,
  // balls and tableStates after them carry 41 to 43. From cueNameOverride at 51 on, both orders
  // agree again.
  float aimingPressure = 0;
  std::int32_t creationVersion = 0;
  std::int32_t energyRequired = 0;
  std::int32_t arenaIndex = 0;
  std::int32_t rewindCost = 0;
  std::int32_t nominationType = 0;
  // Optional and separate from numCueBalls: a count of 1 does not make this present, and filling
  // it does not raise the count.
  std::optional<BallSetting> cueBall;
  std::vector<BallSetting> balls;
  // Elements sit in a plain vector, so adding a state may move the existing ones and invalidate
  // pointers and references to them. Take references after the list has its final size.
  std::vector<TableState> tableStates;
  std::string cueNameOverride;
  std::int32_t cueLevelOverride = 0;
  // ballScale starts at 0, so using it without testing this flag would scale balls to nothing. It
  // is also separate from the isScaleSet and scale pair of each BallSetting; no order of
  // precedence is stored.
  bool isBallScaleOverriden = false;
  float ballScale = 0;
  bool alwaysShowIntro = false;
  bool isFirstShotBreakShot = false;
  // Index 0 is both the initial value and a possible choice, so this flag has to be tested before
  // tablePhysicsIndex is used.
  bool shouldOverrideTablePhysics = false;
  std::int32_t tablePhysicsIndex = 0;
  std::int32_t playerType = 0;
  std::int32_t controlsIndex = 0;
  // Guards playerType, declared two members earlier, while the next flag guards controlsIndex. The
  // flags come after their values here, unlike most pairs above, which is easy to mix up when
  // editing.
  bool shouldOverridePlayerType = false;
  bool shouldOverrideControlsIndex = false;
  // The seed is stored apart from the flag, so turning the flag off and on again keeps the same
  // seed.
  bool shouldRandomizeRotations = false;
  std::int32_t randomSeedForRotations = 0;
  std::vector<LevelItemDescription> props;
  // Works like adjustFirstAimToBall with its own index: firstSelectedBallIndex and
  // firstAimBallIndex are separate values and may name different balls.
  bool adjustSelectedBallToFirstSelected = false;
  std::int32_t firstSelectedBallIndex = 0;
  // This initializer and DefaultValue<1> in the alias must agree. A value of 1.0 may be left out
  // on writing, and a reader then keeps the initializer; were it 2.0 here alone, a stored 1.0
  // would come back as 2.0.
  float topAimLengthMult = 1.0f;
  float minAimLineLength = 0;
  float addAimLineLength = 0;
  float addAimLineLengthTop = 0;
  bool useTotalChallengeTimeout = false;
  float totalChallengeTimeInSeconds = 0;
  std::string cameraBehaviourDBOverride;
  // Belongs to the Challenge level only. Copying a Challenge as a whole carries it along, while
  // copying selected members into a new one loses it.
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.Challenge", records::KeepUnknown<&Challenge::extensions>,
      records::Field<1, &Challenge::name>,
      records::Field<2, &Challenge::numCueBalls>,
      records::Field<3, &Challenge::challengeType>,
      records::Field<4, &Challenge::rulesName>,
      records::Field<5, &Challenge::nominateBallType>,
      records::Field<6, &Challenge::useMinScore>,
      records::Field<7, &Challenge::minScore>,
      records::Field<8, &Challenge::player1StartScore>,
      records::Field<9, &Challenge::player2StartScore>,
      records::Field<10, &Challenge::minShotsTillRewind>,
      records::Field<11, &Challenge::numRewinds>,
      records::Field<12, &Challenge::canUseFreeWhenPassed>,
      records::Field<13, &Challenge::adjustFirstAimToFirstState>,
      records::Field<14, &Challenge::adjustFirstAimToBall>,
      records::Field<15, &Challenge::firstAimBallIndex>,
      records::Field<16, &Challenge::leadOpponents>,
      records::Field<17, &Challenge::challenges>,
      records::Field<18, &Challenge::useOriginalPositionForColors>,
      records::Field<19, &Challenge::useTimeout>,
      records::Field<20, &Challenge::timeoutSeconds>,
      records::Field<21, &Challenge::aimLengthMult>,
      records::Field<22, &Challenge::disableVisualisePower>,
      records::Field<23, &Challenge::useRoom>,
      records::Field<24, &Challenge::roomType>,
      records::Field<25, &Challenge::useSpread>,
      records::Field<26, &Challenge::spread>,
      records::Field<27, &Challenge::minSpeed>,
      records::Field<28, &Challenge::maxSpeed>,
      records::Field<29, &Challenge::tableConfigIndex>,
      records::Field<30, &Challenge::useBaseState>,
      records::Field<31, &Challenge::spinText>,
      records::Field<32, &Challenge::shotsTillSpinDisappear>,
      records::Field<33, &Challenge::spinSetting>,
      records::Field<34, &Challenge::challengeName>,
      records::Field<35, &Challenge::introDescription>,
      records::Field<36, &Challenge::introExplanation>,
      records::Field<37, &Challenge::useCoachDialog>,
      records::Field<38, &Challenge::skipFirstPart>,
      records::Field<39, &Challenge::skipSecondPart>,
      records::Field<40, &Challenge::playingAgainstPlayer>,
      records::Field<41, &Challenge::cueBall>,
      records::Field<42, &Challenge::balls>,
      records::Field<43, &Challenge::tableStates>,
      records::Field<44, &Challenge::aimingType>,
      records::Field<45, &Challenge::aimingPressure>,
      records::Field<46, &Challenge::creationVersion>,
      records::Field<47, &Challenge::energyRequired>,
      records::Field<48, &Challenge::arenaIndex>,
      records::Field<49, &Challenge::rewindCost>,
      records::Field<50, &Challenge::nominationType>,
      records::Field<51, &Challenge::cueNameOverride>,
      records::Field<52, &Challenge::cueLevelOverride>,
      records::Field<53, &Challenge::isBallScaleOverriden>,
      records::Field<54, &Challenge::ballScale>,
      records::Field<55, &Challenge::alwaysShowIntro>,
      records::Field<56, &Challenge::isFirstShotBreakShot>,
      records::Field<57, &Challenge::shouldOverrideTablePhysics>,
      records::Field<58, &Challenge::tablePhysicsIndex>,
      records::Field<59, &Challenge::playerType>,
      records::Field<60, &Challenge::controlsIndex>,
      records::Field<61, &Challenge::shouldOverridePlayerType>,
      records::Field<62, &Challenge::shouldOverrideControlsIndex>,
      records::Field<63, &Challenge::shouldRandomizeRotations>,
      records::Field<64, &Challenge::randomSeedForRotations>,
      records::Field<65, &Challenge::props>,
      records::Field<66, &Challenge::adjustSelectedBallToFirstSelected>,
      records::Field<67, &Challenge::firstSelectedBallIndex>,
      records::Field<68, &Challenge::topAimLengthMult, records::DefaultValue<1>>,
      records::Field<69, &Challenge::minAimLineLength>,
      records::Field<70, &Challenge::addAimLineLength>,
      records::Field<71, &Challenge::addAimLineLengthTop>,
      records::Field<72, &Challenge::useTotalChallengeTimeout>,
      records::Field<73, &Challenge::totalChallengeTimeInSeconds>,
      records::Field<74, &Challenge::cameraBehaviourDBOverride>>;
};

struct LocalStages final {
  // Starts at zero in all three numbers, so a real result of 0 balls, 0 points and 0 time looks
  // the same as a new one. LocalStage wraps it in an optional to tell no score from a zero score.
  struct LocalScore final {
    std::int32_t pottedBalls = 0;
    std::int32_t points = 0;
    float time = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.LocalStages.LocalScore", records::KeepUnknown<&LocalScore::extensions>,
        records::Field<1, &LocalScore::pottedBalls>,
        records::Field<2, &LocalScore::points>,
        records::Field<3, &LocalScore::time>>;
  };

  // Up to three large records sit inline in one entry, and each may be absent on its own. An entry
  // can have a maxScore without a recording or a recording without a maxScore, so do not infer one
  // from the other.
  struct LocalStage final {
    std::optional<Challenge> challenge;
    std::optional<StageDefinition> stage;
    std::optional<RecMatch> highestScoreRecording;
    // Independent of isValidated, and not reset when the challenge or stage is edited; code that
    // changes those has to update the flags itself.
    bool isUploadedToServer = false;
    bool isValidated = false;
    std::string stageId;
    // 64 bits wide, while the other integers in these records have 32. Storing it in an int32_t
    // would lose any value above 2147483647.
    std::int64_t stageCreationTimeTicks = 0;
    // One of three names an entry can carry, next to stage->name and challenge->name. Renaming one
    // leaves the others as they were.
    std::string stageName;
    std::string roomName;
    std::optional<LocalScore> maxScore;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.LocalStages.LocalStage", records::KeepUnknown<&LocalStage::extensions>,
        records::Field<1, &LocalStage::challenge>,
        records::Field<2, &LocalStage::stage>,
        records::Field<3, &LocalStage::highestScoreRecording>,
        records::Field<4, &LocalStage::isUploadedToServer>,
        records::Field<5, &LocalStage::isValidated>,
        records::Field<6, &LocalStage::stageId>,
        records::Field<7, &LocalStage::stageCreationTimeTicks>,
        records::Field<8, &LocalStage::stageName>,
        records::Field<9, &LocalStage::roomName>,
        records::Field<10, &LocalStage::maxScore>>;
  };

  // A std::vector would have to move its elements when it outgrows its storage, so a reference
  // held to one stage would break when another is added. Keep the stable list if code holds such
  // references.
  records::StableList<LocalStage> localStages;  // large elements: growing the list moves none
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.LocalStages", records::KeepUnknown<&LocalStages::extensions>,
      records::Field<1, &LocalStages::localStages>>;
};

}  // namespace ProtoModels::Snooker
