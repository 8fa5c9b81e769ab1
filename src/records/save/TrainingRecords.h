/*
 * Plain value types that carry data and no behaviour: each pairs its members with field numbers in
 * a nested Declaration, which is what the record encoding works from. PlayerTrainingStats is the
 * root of the one deeper tree, holding stages, which in turn hold challenges, while the
 * achievement list wraps single achievements and the remaining records are flat. The number in a
 * Field, not the order of the members, ties a member to its place in the record, so a member can
 * be moved but its number has to stay.
 */
#pragma once
// Training, skill, look and achievement records of the save, with their
// enumerations. The game only carries them: they are read and written back.
#include <cstdint>
#include <optional>
#include <string>

#include "src/records/encoding/Declare.h"
#include "src/records/save/StageChallenge.h"

namespace ProtoModels {

// With no values written out these run from Serve = 0 to Attack = 3, so a new skill belongs at the
// end: one put before Setup would turn 2 from Setup into something else.
enum class SkillType : std::int32_t { Serve, Defence, Setup, Attack };
// Chosen by overload on the enumeration's type; the argument's value is not used. It sits in the
// enumeration's own namespace, where argument-dependent lookup can find it. The 4 equals the
// number of enumerators and has to be changed by hand with them.
constexpr records::EnumDecl RecordEnum(SkillType) { return {"SkillType", 4}; }

enum class TrainingType : std::int32_t { Attribute, Skill };
constexpr records::EnumDecl RecordEnum(TrainingType) { return {"TrainingType", 2}; }

enum class HandednessSettings : std::int32_t { RightHand, LeftHand };
constexpr records::EnumDecl RecordEnum(HandednessSettings) { return {"HandednessSettings", 2}; }

struct PlayerTrainingStats final {
  struct TrainingStage final {
    // Held in two places, by TrainingTask and directly by PlayerTrainingStats, so a change to its
    // declaration alters both.
    struct TrainingStatBonus final {
      std::int32_t statId = 0;
      float additionalStats = 0;
      std::int32_t numGamesPlayed = 0;
      // The two ends of the range are independent numbers; nothing here keeps the minimum at or
      // below the maximum.
      std::int32_t gamesPlayedRangeMin = 0;
      std::int32_t gamesPlayedRangeMax = 0;

      using Declaration = records::Declare<"PlayerTrainingStats.TrainingStage.TrainingStatBonus",
          records::Field<1, &TrainingStatBonus::statId>,
          records::Field<2, &TrainingStatBonus::additionalStats>,
          records::Field<3, &TrainingStatBonus::numGamesPlayed>,
          records::Field<4, &TrainingStatBonus::gamesPlayedRangeMin>,
          records::Field<5, &TrainingStatBonus::gamesPlayedRangeMax>>;
    };

    // Held by no record; reachable only by its own key.
    struct TrainingTask final {
      // An unset id differs from an empty string, so test for presence before reading it.
      std::optional<std::string> taskId;
      bool isComplete = false;
      records::StableList<TrainingStatBonus> bonuses;
      std::int32_t gamesRemaining = 0;

      using Declaration = records::Declare<"PlayerTrainingStats.TrainingStage.TrainingTask",
          records::Field<1, &TrainingTask::taskId>,
          records::Field<2, &TrainingTask::isComplete>,
          records::Field<3, &TrainingTask::bonuses>,
          records::Field<4, &TrainingTask::gamesRemaining>>;
    };

    std::optional<std::string> trainingId;
    // The element type lives in a header of its own, and its declared name differs from its C++
    // name.
    records::StableList<CareerStageChallenge> challenges;
    std::int32_t maxStars = 0;
    bool isSeen = false;

    // Field 2 is not used.
    using Declaration = records::Declare<"PlayerTrainingStats.TrainingStage",
        records::Field<1, &TrainingStage::trainingId>,
        records::Field<3, &TrainingStage::challenges>,
        records::Field<4, &TrainingStage::maxStars>,
        records::Field<5, &TrainingStage::isSeen>>;
  };

  records::StableList<TrainingStage> trainings;
  records::StableList<TrainingStage::TrainingStatBonus> bonuses;
  std::int32_t maxTrainingIndex = 0;
  // The current training is given both by index and by id, and nothing here keeps them in step. A
  // default record has index 0 with no trainings, so 0 does not prove that an entry exists.
  std::int32_t currentTrainingIndex = 0;
  std::optional<std::string> currentTrainingId;
  std::int32_t numGamesPlayedSinceLastGaveTraining = 0;
  std::int32_t openedCurrentChallengeTimes = 0;
  std::int32_t playedCurrentChallengeTimes = 0;

  using Declaration = records::Declare<"PlayerTrainingStats",
      records::Field<1, &PlayerTrainingStats::trainings>,
      records::Field<2, &PlayerTrainingStats::bonuses>,
      records::Field<3, &PlayerTrainingStats::maxTrainingIndex>,
      records::Field<4, &PlayerTrainingStats::currentTrainingIndex>,
      records::Field<5, &PlayerTrainingStats::currentTrainingId>,
      records::Field<6, &PlayerTrainingStats::numGamesPlayedSinceLastGaveTraining>,
      records::Field<7, &PlayerTrainingStats::openedCurrentChallengeTimes>,
      records::Field<8, &PlayerTrainingStats::playedCurrentChallengeTimes>>;
};

struct AchivementDAO final {
  std::int32_t numStepsCompleted = 0;
  std::int32_t numStepsReported = 0;
  std::optional<std::string> name;
  std::int32_t numStepsSync = 0;
  std::int32_t numTimesCompleted = 0;

  using Declaration = records::Declare<"AchivementDAO",
      records::Field<1, &AchivementDAO::numStepsCompleted>,
      records::Field<2, &AchivementDAO::numStepsReported>,
      records::Field<3, &AchivementDAO::name>,
      records::Field<4, &AchivementDAO::numStepsSync>,
      records::Field<5, &AchivementDAO::numTimesCompleted>>;
};

// Gives the list a declared name and field number of its own.
struct AchivementsDAO final {
  records::StableList<AchivementDAO> achivements;

  using Declaration = records::Declare<"AchivementsDAO",
      records::Field<1, &AchivementsDAO::achivements>>;
};

// Holds the skill both as the enumeration and as a plain number; nothing
// keeps the two equal.
struct SkillLevel final {
  // The defaults agree, since Serve is 0 and skillTypeInt starts at 0; code that sets one has to
  // set the other.
  SkillType type = SkillType::Serve;
  float level = 0;
  std::int32_t skillTypeInt = 0;

  using Declaration = records::Declare<"SkillLevel",
      records::Field<1, &SkillLevel::type>,
      records::Field<2, &SkillLevel::level>,
      records::Field<3, &SkillLevel::skillTypeInt>>;
};

struct Training final {
  // A default object already reads as an Attribute training of stat 0, so it can't be told from
  // one set to those values.
  TrainingType trainingType = TrainingType::Attribute;
  std::int32_t statIndex = 0;
  float statVal = 0;

  using Declaration = records::Declare<"Training",
      records::Field<1, &Training::trainingType>,
      records::Field<2, &Training::statIndex>,
      records::Field<3, &Training::statVal>>;
};

struct ActiveTraining final {
  std::int32_t id = 0;
  std::int64_t startTime = 0;

  using Declaration = records::Declare<"ActiveTraining",
      records::Field<1, &ActiveTraining::id>,
      records::Field<2, &ActiveTraining::startTime>>;
};

struct CharacterLookProperty final {
  std::int32_t type = 0;
  std::int32_t activeIndex = 0;

  using Declaration = records::Declare<"CharacterLookProperty",
      records::Field<1, &CharacterLookProperty::type>,
      records::Field<2, &CharacterLookProperty::activeIndex>>;
};

}  // namespace ProtoModels
