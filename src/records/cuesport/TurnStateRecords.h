/*
 * Models one game as a tree of value records with State at the root: the scores, and the current
 * hit with its boards, breaks, turn parameters and commands. Parents hold their children by value,
 * so a break in the current hit and a break in a score are separate copies that do not update each
 * other. `Declaration` aliases bind the members to field numbers. Because unknown fields are
 * dropped, a program that reads and rewrites a record with a newer field removes that field, so
 * both ends need the same declarations.
 */
#pragma once
// The turn and board state of an online cue-sport game between players known
// by server ids. These records drop fields they do not know, make nothing in
// their constructors (a list stays absent until its first element is read),
// and write their texts whenever present, "" included.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/cuesport/ValueRecords.h"
#include "src/records/encoding/Declare.h"

namespace ProtoModels::Snooker {

struct BoardState final {
  struct BallState final {
    // Uses Vector3, not the InternalVector3 of the stage records, so a position taken from a
    // Challenge needs converting. Absent differs from a position at the origin.
    std::optional<Vector3> position;
    std::optional<Vector4> rotation;
    // Starts false, so a ball entry that does not carry this field counts as out of the game.
    bool isInGame = false;

    using Declaration = records::Declare<"Snooker.BoardState.BallState",
        records::Field<1, &BallState::position>,
        records::Field<2, &BallState::rotation>,
        records::Field<3, &BallState::isInGame>>;
  };

  // Two forms of no balls exist in memory, absent and present but empty. An empty list has no
  // element to read, so it comes back absent; test has_value() before looping, and treat both
  // forms alike.
  std::optional<std::vector<BallState>> state;
  std::int32_t score = 0;

  using Declaration = records::Declare<"Snooker.BoardState",
      records::Field<1, &BoardState::state>,
      records::Field<2, &BoardState::score>>;
};

struct PlayerBreak final {
  struct PlayerTurn final {
    struct PottedBall final {
      std::int32_t ballType = 0;

      using Declaration = records::Declare<"Snooker.PlayerBreak.PlayerTurn.PottedBall",
          records::Field<1, &PottedBall::ballType>>;
    };

    // Holds one entry per potted ball with no merging, so two balls of the same type give two
    // entries and the size gives the number potted.
    std::optional<std::vector<PottedBall>> pottedBalls;
    bool isFreeBall = false;
    bool isSnookered = false;
    std::int32_t turnFinishReason = 0;
    std::int32_t turnNumber = 0;
    // Absent is not the same as zero motion: a present zero vector says the value was recorded, an
    // absent one that it was not.
    std::optional<Vector3> motionVelocity;
    std::optional<Vector3> motionAngularVelocity;
    std::optional<Vector3> playerTurnPosition;

    using Declaration = records::Declare<"Snooker.PlayerBreak.PlayerTurn",
        records::Field<1, &PlayerTurn::pottedBalls>,
        records::Field<2, &PlayerTurn::isFreeBall>,
        records::Field<3, &PlayerTurn::isSnookered>,
        records::Field<4, &PlayerTurn::turnFinishReason>,
        records::Field<5, &PlayerTurn::turnNumber>,
        records::Field<6, &PlayerTurn::motionVelocity>,
        records::Field<7, &PlayerTurn::motionAngularVelocity>,
        records::Field<8, &PlayerTurn::playerTurnPosition>>;
  };

  // Dereferencing this to append the first turn is undefined behaviour while the list is absent;
  // call emplace() first, then push_back.
  std::optional<std::vector<PlayerTurn>> turns;
  bool isFoul = false;
  // Stored beside isFoul without a link, so this can be true while isFoul is false. Set both if
  // readers test only isFoul.
  bool isFoulWithoutScratch = false;

  using Declaration = records::Declare<"Snooker.PlayerBreak",
      records::Field<1, &PlayerBreak::turns>,
      records::Field<2, &PlayerBreak::isFoul>,
      records::Field<3, &PlayerBreak::isFoulWithoutScratch>>;
};

struct StartTurnParams final {
  std::int32_t playerTag = 0;
  bool canMoveCueBall = false;
  bool isFirstBreak = false;
  std::int32_t boundsType = 0;
  bool canPutBallsBack = false;
  // aimDirection is optional, so this flag can be true with no direction to adjust to. Check the
  // vector as well.
  bool adjustStartAim = false;
  std::optional<Vector3> aimDirection;

  using Declaration = records::Declare<"Snooker.StartTurnParams",
      records::Field<1, &StartTurnParams::playerTag>,
      records::Field<2, &StartTurnParams::canMoveCueBall>,
      records::Field<3, &StartTurnParams::isFirstBreak>,
      records::Field<4, &StartTurnParams::boundsType>,
      records::Field<5, &StartTurnParams::canPutBallsBack>,
      records::Field<6, &StartTurnParams::adjustStartAim>,
      records::Field<7, &StartTurnParams::aimDirection>>;
};

// Each vector may be absent on its own, so a hit can carry a new velocity without a cue ball
// position. Code that needs all four has to test all four.
struct HitBallParams final {
  std::optional<Vector3> cueBallPosition;
  std::optional<Vector4> cueBallRotation;
  std::optional<Vector3> newVelocity;
  std::optional<Vector3> newAngularVelocity;

  using Declaration = records::Declare<"Snooker.HitBallParams",
      records::Field<1, &HitBallParams::cueBallPosition>,
      records::Field<2, &HitBallParams::cueBallRotation>,
      records::Field<3, &HitBallParams::newVelocity>,
      records::Field<4, &HitBallParams::newAngularVelocity>>;
};

struct GameStateCommand final {
  std::int32_t commandType = 0;
  // Setting this to "" and resetting it give different output: the empty text is written, the
  // reset one is left out. Comparing with "" alone therefore misses an absent id.
  std::optional<std::string> id;
  bool isExecuted = false;

  using Declaration = records::Declare<"Snooker.GameStateCommand",
      records::Field<1, &GameStateCommand::commandType>,
      records::Field<2, &GameStateCommand::id>,
      records::Field<3, &GameStateCommand::isExecuted>>;
};

// Wraps the list in a record, so HitInfo::commands has two levels to test: the record may be
// present while its list is absent, for example after reading one with no commands.
struct GameStateCommands final {
  std::optional<std::vector<GameStateCommand>> commands;

  using Declaration = records::Declare<"Snooker.GameStateCommands",
      records::Field<1, &GameStateCommands::commands>>;
};

struct HitInfo final {
  // The starting board and break are stored next to a second pair, stateMissed and breakMissed.
  // The pairs have the same types, so assigning one to the other compiles without a warning.
  std::optional<BoardState> stateAtStart;
  std::optional<PlayerBreak> playerBreak;
  std::optional<BoardState> stateMissed;
  std::optional<PlayerBreak> breakMissed;
  // 0 is the initial value, so it cannot be told from an id of 0. The same holds for
  // playerThatWonServerId.
  std::int32_t playerThatHitServerId = 0;
  float additionalTime = 0;
  float spentTime = 0;
  bool isReplayingMiss = false;
  bool isMoving = false;
  bool inGame = false;
  bool isTimeout = false;
  // isFreeBall, isSnookered and turnNumber also exist in each PlayerTurn of the breaks. They are
  // separate values, so an update here does not reach the turns.
  bool isFreeBall = false;
  bool isSnookered = false;
  std::optional<StartTurnParams> startTurnParams;
  std::int32_t turnNumber = 0;
  std::optional<std::string> id;
  std::optional<HitBallParams> hitBallParams;
  std::optional<GameStateCommands> commands;
  std::int32_t playerThatWonServerId = 0;
  std::int32_t continueFromPointOption = 0;

  using Declaration = records::Declare<"Snooker.HitInfo",
      records::Field<1, &HitInfo::stateAtStart>,
      records::Field<2, &HitInfo::playerBreak>,
      records::Field<3, &HitInfo::stateMissed>,
      records::Field<4, &HitInfo::breakMissed>,
      records::Field<5, &HitInfo::playerThatHitServerId>,
      records::Field<6, &HitInfo::additionalTime>,
      records::Field<7, &HitInfo::spentTime>,
      records::Field<8, &HitInfo::isReplayingMiss>,
      records::Field<9, &HitInfo::isMoving>,
      records::Field<10, &HitInfo::inGame>,
      records::Field<11, &HitInfo::isTimeout>,
      records::Field<12, &HitInfo::isFreeBall>,
      records::Field<13, &HitInfo::isSnookered>,
      records::Field<14, &HitInfo::startTurnParams>,
      records::Field<15, &HitInfo::turnNumber>,
      records::Field<16, &HitInfo::id>,
      records::Field<17, &HitInfo::hitBallParams>,
      records::Field<18, &HitInfo::commands>,
      records::Field<19, &HitInfo::playerThatWonServerId>,
      records::Field<20, &HitInfo::continueFromPointOption>>;
};

struct Score final {
  std::int32_t points = 0;
  // Adding a break does not change points; code that appends one has to update the total itself.
  std::optional<std::vector<PlayerBreak>> playerBreaks;
  std::int32_t playerServerId = 0;

  using Declaration = records::Declare<"Snooker.Score",
      records::Field<1, &Score::points>,
      records::Field<2, &Score::playerBreaks>,
      records::Field<3, &Score::playerServerId>>;
};

// Scores name their player by playerServerId, not by position, so find the entry for
// activePlayerServerId by comparing ids. Nothing ensures that a match exists or that ids are
// unique.
struct State final {
  std::int32_t version = 0;
  std::int32_t activePlayerServerId = 0;
  std::optional<std::vector<Score>> scores;
  // Absent when there is no hit, so check it before going on to the nested optionals. It is a copy
  // inside the state, and assigning a new HitInfo replaces the whole hit, including its commands.
  std::optional<HitInfo> currentHit;
  std::int32_t gameNum = 0;

  using Declaration = records::Declare<"Snooker.State",
      records::Field<1, &State::version>,
      records::Field<2, &State::activePlayerServerId>,
      records::Field<3, &State::scores>,
      records::Field<4, &State::currentHit>,
      records::Field<5, &State::gameNum>>;
};

}  // namespace ProtoModels::Snooker
