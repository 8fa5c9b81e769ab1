/*
 * Models career data as several separate trees: groups, named stages, stage progress, and scores
 * with side quests. A parent owns its children by value in optional vectors or optional
 * sub-records, so copying a root copies its whole tree. Children are mostly defined before their
 * parent; side quests and career scores need each other's types, so the side-quest parts are
 * declared first and defined last. There are no methods, and totals, maxima and flags that belong
 * together must be kept in step by the calling code.
 */
#pragma once
// Career progress and career score records, and the side quests a career
// score holds. Like every dormant record but one, they make nothing in their
// constructors (texts, sub-records and lists start absent, and a list is
// made at its first element read) and drop the fields they do not define.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/encoding/Declare.h"
#include "src/records/save/StageChallenge.h"

namespace ProtoModels {

// --- the group career

struct GameScoreDAO final {
  // The members run player by player, not column by column: {70, 2, 45, 1} gives player 1 70
  // points and 2 games, and player 2 45 points and 1 game.
  std::int32_t player1Pts = 0;
  std::int32_t player1Games = 0;
  std::int32_t player2Pts = 0;
  std::int32_t player2Games = 0;

  using Declaration = records::Declare<"GameScoreDAO",
      records::Field<1, &GameScoreDAO::player1Pts>,
      records::Field<2, &GameScoreDAO::player1Games>,
      records::Field<3, &GameScoreDAO::player2Pts>,
      records::Field<4, &GameScoreDAO::player2Games>>;
};

// Carries no id or name, so a stage is known by its position in the group's list. Inserting or
// reordering elements would move the counts to other stages.
struct CareerGroupStageDAO final {
  std::int32_t timesPlayed = 0;
  std::int32_t stars = 0;

  using Declaration = records::Declare<"CareerGroupStageDAO",
      records::Field<1, &CareerGroupStageDAO::timesPlayed>,
      records::Field<2, &CareerGroupStageDAO::stars>>;
};

// `scores` and `bestScores` hold the same record type; each element goes back
// to the list of its own field.
struct CareerGroupDAO final {
  std::int32_t playedGames = 0;
  std::int32_t wonGames = 0;
  // Stored in its own right: raising wonGames from 3 to 4 leaves this at its old value until a
  // caller updates it.
  std::int32_t bestWonGames = 0;
  std::int32_t timesWon = 0;
  // The end of the wait is not stored. It has to be worked out as start plus duration, for example
  // 1000 + 300 = 1300, which holds only if both use the same unit.
  std::int64_t startWaitTime = 0;
  std::int64_t waitDuration = 0;
  // The two lists are not tied in length or order, so an index valid in one need not be valid in
  // the other.
  std::optional<std::vector<GameScoreDAO>> scores;
  std::optional<std::vector<GameScoreDAO>> bestScores;
  // Field 9, not field 1, although it identifies the group. A group whose id was never set reads
  // as id 0.
  std::int32_t id = 0;
  bool isActive = false;
  std::optional<std::vector<CareerGroupStageDAO>> stages;

  using Declaration = records::Declare<"CareerGroupDAO",
      records::Field<1, &CareerGroupDAO::playedGames>,
      records::Field<2, &CareerGroupDAO::wonGames>,
      records::Field<3, &CareerGroupDAO::bestWonGames>,
      records::Field<4, &CareerGroupDAO::timesWon>,
      records::Field<5, &CareerGroupDAO::startWaitTime>,
      records::Field<6, &CareerGroupDAO::waitDuration>,
      records::Field<7, &CareerGroupDAO::scores>,
      records::Field<8, &CareerGroupDAO::bestScores>,
      records::Field<9, &CareerGroupDAO::id>,
      records::Field<10, &CareerGroupDAO::isActive>,
      records::Field<11, &CareerGroupDAO::stages>>;
};

struct CareerDAO final {
  // A present but empty list has no element to encode, so after a write and a read it comes back
  // absent.
  std::optional<std::vector<CareerGroupDAO>> groups;

  using Declaration = records::Declare<"CareerDAO",
      records::Field<1, &CareerDAO::groups>>;
};

// --- the stage career (a type of its own beside CareerDAO, one letter apart)

struct CarrerStageDAO final {
  // Unlike a group-career stage, this one has a name, so it can be found by that and not just by
  // position.
  std::optional<std::string> name;
  std::int32_t stars = 0;
  std::int32_t bestScore = 0;
  // Field 4 here but field 1 in CareerGroupStageDAO, while stars is field 2 in both; the two stage
  // records are not interchangeable.
  std::int32_t timesPlayed = 0;

  using Declaration = records::Declare<"CarrerStageDAO",
      records::Field<1, &CarrerStageDAO::name>,
      records::Field<2, &CarrerStageDAO::stars>,
      records::Field<3, &CarrerStageDAO::bestScore>,
      records::Field<4, &CarrerStageDAO::timesPlayed>>;
};

// Field 1 is a list here and in CareerDAO, but the elements differ: an element's own field 1 is a
// text here and an integer there. Mixing up the two roots would misread the data.
struct CarrerDAO final {
  std::optional<std::vector<CarrerStageDAO>> stages;
  // An integer, not a bool, so values other than 0 and 1 can be held.
  std::int32_t flag = 0;
  std::optional<std::string> name;

  using Declaration = records::Declare<"CarrerDAO",
      records::Field<1, &CarrerDAO::stages>,
      records::Field<2, &CarrerDAO::flag>,
      records::Field<3, &CarrerDAO::name>>;
};

// --- the stage-progress tree

struct PlayerProgressScoreDAO final {
  std::int32_t playedGames = 0;
  std::int32_t wonGames = 0;
  // A stored maximum; the record has no list of breaks from which it could be worked out again.
  std::int32_t maxBreak = 0;

  using Declaration = records::Declare<"PlayerProgressScoreDAO",
      records::Field<1, &PlayerProgressScoreDAO::playedGames>,
      records::Field<2, &PlayerProgressScoreDAO::wonGames>,
      records::Field<3, &PlayerProgressScoreDAO::maxBreak>>;
};

struct CareerProgressDAO final {
  struct SubStage final {
    // Held by no record: it travels only as a root record.
    struct Score final {
      // SubStage below holds its two scores directly and does not use this type, so a change here
      // leaves the encoding of sub-stages alone.
      std::int32_t score1 = 0;
      std::int32_t score2 = 0;

      using Declaration = records::Declare<"CareerProgressDAO.SubStage.Score",
          records::Field<1, &Score::score1>,
          records::Field<2, &Score::score2>>;
    };

    std::int32_t playerScore = 0;
    std::int32_t opponentScore = 0;
    // Details for one side: there is no matching member for the opponent, whose result is the
    // plain number above.
    std::optional<PlayerProgressScoreDAO> p1Score;

    using Declaration = records::Declare<"CareerProgressDAO.SubStage",
        records::Field<1, &SubStage::playerScore>,
        records::Field<2, &SubStage::opponentScore>,
        records::Field<3, &SubStage::p1Score>>;
  };
  struct Stage final {
    // Sub-stages have no name or id, so their order in this list is what identifies them.
    std::optional<std::vector<SubStage>> subStages;
    std::optional<std::string> name;
    // Not summed from subStages; adding a sub-stage result leaves these counts unchanged until
    // they are updated too.
    std::int32_t playedGames = 0;
    std::int32_t wonGames = 0;
    // 0 is the default, so a stage that was never played and one without a recorded time look
    // alike.
    std::int64_t lastPlayedTime = 0;
    std::int32_t maxWonGames = 0;

    using Declaration = records::Declare<"CareerProgressDAO.Stage",
        records::Field<1, &Stage::subStages>,
        records::Field<2, &Stage::name>,
        records::Field<3, &Stage::playedGames>,
        records::Field<4, &Stage::wonGames>,
        records::Field<5, &Stage::lastPlayedTime>,
        records::Field<6, &Stage::maxWonGames>>;
  };

  std::optional<std::vector<Stage>> stageProgress;

  using Declaration = records::Declare<"CareerProgressDAO",
      records::Field<1, &CareerProgressDAO::stageProgress>>;
};

// --- career scores and side quests

// Its two nested types are defined after CareerScoreDAO, whose stage
// statistics a side-quest stage holds, while CareerScoreDAO holds this.
struct SideQuestsDAO final {
  // The names must exist before the list below can mention them. The full definitions have to wait
  // until CareerScoreDAO::StageStats is known.
  struct SideQuestData;
  struct StageData;

  // std::vector may name an element type that is still incomplete; a direct
  // std::optional<SideQuestData> could not, because it needs the size. The element must be
  // complete before code builds, copies or destroys the list.
  std::optional<std::vector<SideQuestData>> sideQuests;

  using Declaration = records::Declare<"SideQuestsDAO",
      records::Field<1, &SideQuestsDAO::sideQuests>>;
};

struct CareerScoreDAO final {
  using StageChallenge = CareerStageChallenge;  // of the player save records

  // Shared by StageScore below and by side-quest stages, so a new or renumbered field changes the
  // encoding of both.
  struct StageStats final {
    std::int32_t timesPlayed = 0;
    // A separate counter, not derived from timesPlayed: a score increase means setting this back
    // to 0 while timesPlayed goes on.
    std::int32_t timesPlayedSinceScoreIncrease = 0;
    std::int32_t totalCashSpent = 0;

    using Declaration = records::Declare<"CareerScoreDAO.StageStats",
        records::Field<1, &StageStats::timesPlayed>,
        records::Field<2, &StageStats::timesPlayedSinceScoreIncrease>,
        records::Field<3, &StageStats::totalCashSpent>>;
  };
  struct StageScore final {
    std::optional<std::string> name;
    // A float kept beside the integer points; neither is computed from the other.
    float score = 0;
    std::int32_t stars = 0;
    std::int64_t timestamp = 0;
    std::int32_t points = 0;
    float secondsPlayed = 0;
    // Starts at 0, which by itself could pass for a real position. The flag below settles it, so
    // code that stores a position must set the flag, and code that compares positions must look at
    // the flag first.
    std::int32_t bestPosition = 0;
    bool isBestPositionSet = false;
    std::optional<std::vector<StageChallenge>> challenges;
    std::optional<StageStats> stats;
    // A second count with its own number, 11; changing stars, field 3, does not touch it.
    std::int32_t stars2 = 0;
    std::int32_t boxesWon = 0;

    using Declaration = records::Declare<"CareerScoreDAO.StageScore",
        records::Field<1, &StageScore::name>,
        records::Field<2, &StageScore::score>,
        records::Field<3, &StageScore::stars>,
        records::Field<4, &StageScore::timestamp>,
        records::Field<5, &StageScore::points>,
        records::Field<6, &StageScore::secondsPlayed>,
        records::Field<7, &StageScore::bestPosition>,
        records::Field<8, &StageScore::isBestPositionSet>,
        records::Field<9, &StageScore::challenges>,
        records::Field<10, &StageScore::stats>,
        records::Field<11, &StageScore::stars2>,
        records::Field<12, &StageScore::boxesWon>>;
  };
  // Inside CareerScoreDAO the plain name StageData means this type. SideQuestsDAO has a nested
  // type of the same name with different fields.
  struct StageData final {
    // The text can be absent, but an idInt of 0 cannot be told from one never set. Nothing checks
    // that the two ids agree.
    std::optional<std::string> idString;
    std::int32_t idInt = 0;
    bool isPassed = false;

    using Declaration = records::Declare<"CareerScoreDAO.StageData",
        records::Field<1, &StageData::idString>,
        records::Field<2, &StageData::idInt>,
        records::Field<3, &StageData::isPassed>>;
  };
  // The middle level of sections, rooms and stages. Field 3 is the list of children here and in
  // SectionData, but in StageData it is the isPassed flag.
  struct SectionRoomData final {
    std::optional<std::string> idString;
    std::int32_t idInt = 0;
    std::optional<std::vector<StageData>> stageData;

    using Declaration = records::Declare<"CareerScoreDAO.SectionRoomData",
        records::Field<1, &SectionRoomData::idString>,
        records::Field<2, &SectionRoomData::idInt>,
        records::Field<3, &SectionRoomData::stageData>>;
  };
  struct SectionData final {
    std::optional<std::string> idString;
    std::int32_t idInt = 0;
    std::optional<std::vector<SectionRoomData>> sectionRooms;

    using Declaration = records::Declare<"CareerScoreDAO.SectionData",
        records::Field<1, &SectionData::idString>,
        records::Field<2, &SectionData::idInt>,
        records::Field<3, &SectionData::sectionRooms>>;
  };
  struct ProgressForName final {
    std::optional<std::string> name;
    // These are copies by value, not references into the main stageScores list, so updating a
    // score in one place leaves the other unchanged.
    std::optional<std::vector<StageScore>> stageScores;

    using Declaration = records::Declare<"CareerScoreDAO.ProgressForName",
        records::Field<1, &ProgressForName::name>,
        records::Field<2, &ProgressForName::stageScores>>;
  };
  struct VariantStages final {
    // Repeats the first three fields of Stage and lacks its options list, so the choice goes one
    // level deep and no further.
    struct StageOption final {
      std::int32_t chosenVariant = 0;
      std::int32_t index = 0;
      bool isVariantChosen = false;

      using Declaration = records::Declare<"CareerScoreDAO.VariantStages.StageOption",
          records::Field<1, &StageOption::chosenVariant>,
          records::Field<2, &StageOption::index>,
          records::Field<3, &StageOption::isVariantChosen>>;
    };
    struct Stage final {
      std::int32_t chosenVariant = 0;
      std::int32_t index = 0;
      // Separates a chosen variant 0 from no choice: chosenVariant 0 with true selects variant 0,
      // while 0 with false means that nothing has been chosen.
      bool isVariantChosen = false;
      std::optional<std::vector<StageOption>> options;

      using Declaration = records::Declare<"CareerScoreDAO.VariantStages.Stage",
          records::Field<1, &Stage::chosenVariant>,
          records::Field<2, &Stage::index>,
          records::Field<3, &Stage::isVariantChosen>,
          records::Field<4, &Stage::options>>;
    };

    // Counts for the variant stages; CareerScoreDAO has a member of the same name, and the two are
    // stored apart.
    std::int32_t maxStageReached = 0;
    std::optional<std::vector<Stage>> stages;

    using Declaration = records::Declare<"CareerScoreDAO.VariantStages",
        records::Field<1, &VariantStages::maxStageReached>,
        records::Field<2, &VariantStages::stages>>;
  };

  std::optional<std::vector<StageScore>> stageScores;
  std::int32_t maxStageReached = 0;
  std::optional<std::vector<SectionData>> sections;
  std::optional<std::vector<ProgressForName>> stageScoresForName;
  std::optional<VariantStages> variantStages;
  // Held by value, which works because SideQuestsDAO itself is complete here even though its
  // element types are not.
  std::optional<SideQuestsDAO> sideQuestsDAO;

  using Declaration = records::Declare<"CareerScoreDAO",
      records::Field<1, &CareerScoreDAO::stageScores>,
      records::Field<2, &CareerScoreDAO::maxStageReached>,
      records::Field<3, &CareerScoreDAO::sections>,
      records::Field<4, &CareerScoreDAO::stageScoresForName>,
      records::Field<5, &CareerScoreDAO::variantStages>,
      records::Field<6, &CareerScoreDAO::sideQuestsDAO>>;
};

// Fields 2, 7, 8, 9 and 11 are not defined.
struct SideQuestsDAO::StageData final {
  // Numbers 3 to 6 and 10 line up with the like fields of CareerScoreDAO::StageScore, but
  // challenges is 14 here and 9 there. An incoming field with one of the undefined numbers is
  // dropped.
  std::optional<std::string> stageId;
  std::int32_t stars = 0;
  // Nothing keeps this at or before lastPlayedTimestamp; a first play has to set both.
  std::int64_t firstPlayedTimestamp = 0;
  std::int32_t points = 0;
  float secondsPlayed = 0;
  // This use of a type nested in CareerScoreDAO is why the definition cannot stand inside
  // SideQuestsDAO above.
  std::optional<CareerScoreDAO::StageStats> stats;
  std::int64_t lastPlayedTimestamp = 0;
  bool isBoxOpened = false;
  std::optional<std::vector<CareerScoreDAO::StageChallenge>> challenges;

  using Declaration = records::Declare<"SideQuestsDAO.StageData",
      records::Field<1, &StageData::stageId>,
      records::Field<3, &StageData::stars>,
      records::Field<4, &StageData::firstPlayedTimestamp>,
      records::Field<5, &StageData::points>,
      records::Field<6, &StageData::secondsPlayed>,
      records::Field<10, &StageData::stats>,
      records::Field<12, &StageData::lastPlayedTimestamp>,
      records::Field<13, &StageData::isBoxOpened>,
      records::Field<14, &StageData::challenges>>;
};

struct SideQuestsDAO::SideQuestData final {
  std::optional<std::string> sideQuestId;
  // StageData is looked up in the enclosing SideQuestsDAO, so this is the type defined just above
  // and not CareerScoreDAO::StageData.
  std::optional<std::vector<StageData>> stages;

  using Declaration = records::Declare<"SideQuestsDAO.SideQuestData",
      records::Field<1, &SideQuestData::sideQuestId>,
      records::Field<2, &SideQuestData::stages>>;
};

}  // namespace ProtoModels
