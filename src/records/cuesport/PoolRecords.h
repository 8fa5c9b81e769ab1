/*
 * Holds one online pool game as nested plain values, where each struct pairs its members with a
 * Declaration alias that ties field numbers to them. Vectors and rotations feed the board, the hit
 * and the turn start, and PoolGameState gathers these with the score and the commands. The structs
 * have no functions and check nothing, so whoever fills them keeps the members consistent. Order
 * matters: an optional needs its type complete above it, and a Declaration can name members just
 * after they are declared. The field numbers identify the data, so members may move but numbers
 * must stay.
 */
#pragma once
// The online pool game state: the state of one game, the start and hit of a
// turn, the board, the score and the commands. Every record keeps fields it
// does not know; the server-id members start at -1 and `repositionType` at 2,
// so 0 is written for them and a missing field reads as the start value.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/encoding/Declare.h"

namespace ProtoModels::PoolGameTypeOnlineSerialization {

// The floats cannot show whether they were sent: a missing field and a sent 0 both leave 0.
// Holders that must tell the two apart wrap the whole vector in an optional, so an empty one
// differs from one holding (0, 0, 0).
struct Vector3 final {
  float x = 0;
  float y = 0;
  float z = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.Vector3", records::KeepUnknown<&Vector3::extensions>,
      records::Field<1, &Vector3::x>,
      records::Field<2, &Vector3::y>,
      records::Field<3, &Vector3::z>>;
};

// A default-built value is four zeros, which has length 0 and is therefore not a unit rotation.
// Test the optional that holds it before using it, instead of taking a default in its place.
struct Quaternion final {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.Quaternion", records::KeepUnknown<&Quaternion::extensions>,
      records::Field<1, &Quaternion::x>,
      records::Field<2, &Quaternion::y>,
      records::Field<3, &Quaternion::z>,
      records::Field<4, &Quaternion::w>>;
};

struct BoardState final {
  struct BallState final {
    // The ball carries its own index, so its place in the list need not equal it. Look a ball up
    // by this member; an entry at position 3 may hold index 7.
    std::int32_t ballIndex = 0;
    std::int32_t ballType = 0;
    // Position and rotation can be absent independently of each other and of isInGame, so test
    // each before reading it, even for a ball that is in the game.
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
    bool isInGame = false;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.BoardState.BallState", records::KeepUnknown<&BallState::extensions>,
        records::Field<1, &BallState::ballIndex>,
        records::Field<2, &BallState::ballType>,
        records::Field<3, &BallState::position>,
        records::Field<4, &BallState::rotation>,
        records::Field<5, &BallState::isInGame>>;
  };

  // Nothing here sorts the balls or rejects two entries with the same ballIndex.
  std::vector<BallState> state;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.BoardState", records::KeepUnknown<&BoardState::extensions>,
      records::Field<1, &BoardState::state>>;
};

struct Command final {
  // A plain integer, so a number this program has no name for is still held; code that switches on
  // it needs a branch for such values.
  std::int32_t type = 0;
  std::string commandId;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.Command", records::KeepUnknown<&Command::extensions>,
      records::Field<1, &Command::type>,
      records::Field<2, &Command::commandId>>;
};

struct GameScore final {
  struct PottedBallDescriptor final {
    // One entry stands for one potted ball, and the record holds its type but no ball index, so
    // two balls of the same type give two equal entries that must both be kept.
    std::int32_t pottedType = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.GameScore.PottedBallDescriptor", records::KeepUnknown<&PottedBallDescriptor::extensions>,
        records::Field<1, &PottedBallDescriptor::pottedType>>;
  };

  struct PlayerShot final {
    // Starts at 0 and declares no DefaultValue, unlike the -1 server ids in the hit, the turn
    // start and the game state. A missing field therefore reads as 0 here, and a test against -1
    // does not detect it.
    std::int32_t playerIndexServerId = 0;
    bool isFoul = false;
    bool isTimeout = false;
    // Empty when the shot potted nothing, which is separate from the foul and timeout flags: a
    // foul shot can still list balls.
    std::vector<PottedBallDescriptor> potted;
    bool isSnookered = false;
    bool isFreeBall = false;
    bool isPutBallsBack = false;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.GameScore.PlayerShot", records::KeepUnknown<&PlayerShot::extensions>,
        records::Field<1, &PlayerShot::playerIndexServerId>,
        records::Field<2, &PlayerShot::isFoul>,
        records::Field<3, &PlayerShot::isTimeout>,
        records::Field<4, &PlayerShot::potted>,
        records::Field<5, &PlayerShot::isSnookered>,
        records::Field<6, &PlayerShot::isFreeBall>,
        records::Field<7, &PlayerShot::isPutBallsBack>>;
  };

  struct PlayerScore final {
    // There is no player id beside the points, so the entry's place in playerScores is what tells
    // the scores apart. Sorting or removing entries would lose that link.
    std::int32_t points = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.GameScore.PlayerScore", records::KeepUnknown<&PlayerScore::extensions>,
        records::Field<1, &PlayerScore::points>>;
  };

  // The two lists are independent: shots name their player by playerIndexServerId, scores by
  // position, and nothing here makes the points follow from the shots.
  std::vector<PlayerShot> playerShots;
  std::vector<PlayerScore> playerScores;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.GameScore", records::KeepUnknown<&GameScore::extensions>,
      records::Field<1, &GameScore::playerShots>,
      records::Field<2, &GameScore::playerScores>>;
};

struct HitBallParams final {
  // The -1 stands twice, here and as DefaultValue in the Declaration. Change both together, or a
  // newly built record and a message without the field would disagree.
  std::int32_t playerThatHitServerId = -1;
  // The vectors and the rotation are each optional, so a hit may carry an angle and power without
  // velocities. Test before reading; an empty newVelocity is not the same as a velocity of zero.
  std::optional<Vector3> cueBallPosition;
  std::optional<Quaternion> cueBallRotation;
  std::optional<Vector3> newVelocity;
  std::optional<Vector3> newAngularVelocity;
  bool useIntegrateSym = false;
  float symDeltaTime = 0;
  float integrateDeltaTime = 0;
  float angle = 0;
  float normPower = 0;
  std::optional<Vector3> spin;
  float verticalAngle = 0;
  // With 0 as the start value, a hit that names pocket 0 and one that names none look alike.
  std::int32_t nominatedPocket = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.HitBallParams", records::KeepUnknown<&HitBallParams::extensions>,
      records::Field<1, &HitBallParams::playerThatHitServerId, records::DefaultValue<-1>>,
      records::Field<2, &HitBallParams::cueBallPosition>,
      records::Field<3, &HitBallParams::cueBallRotation>,
      records::Field<4, &HitBallParams::newVelocity>,
      records::Field<5, &HitBallParams::newAngularVelocity>,
      records::Field<6, &HitBallParams::useIntegrateSym>,
      records::Field<7, &HitBallParams::symDeltaTime>,
      records::Field<8, &HitBallParams::integrateDeltaTime>,
      records::Field<9, &HitBallParams::angle>,
      records::Field<10, &HitBallParams::normPower>,
      records::Field<11, &HitBallParams::spin>,
      records::Field<12, &HitBallParams::verticalAngle>,
      records::Field<13, &HitBallParams::nominatedPocket>>;
};

struct StartTurnParams final {
  std::int32_t activePlayerServerId = -1;
  // The whole board is stored by value, so copying the turn start copies the list of balls too,
  // and later changes to another board do not reach it.
  std::optional<BoardState> stateAtTurnStart;
  std::int32_t continueOption = 0;
  std::string foulReason;
  bool didNominateBallTypeInThisTurn = false;
  // Like the -1 above, the 2 must match its DefaultValue. An explicit 0 stays 0 and must not be
  // taken for an unset field.
  std::int32_t repositionType = 2;
  bool isNominationNeeded = false;
  std::int32_t ballOnType = 0;
  bool isFreeBall = false;
  // The field is declared with AcceptsPacked because a list of numbers can arrive as one packed
  // run as well as one entry at a time. Without it, packed input would not be covered by the
  // Declaration.
  std::vector<std::int32_t> touchingBallsIndexes;
  bool isSnookered = false;
  bool canPutBallsBack = false;
  bool isReplayingAShot = false;
  bool adjustAiming = false;
  float aimingAngle = 0;
  std::optional<Vector3> aimingSpin;
  std::optional<Vector3> aimingCuePosition;
  std::int32_t putBallsBackCount = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.StartTurnParams", records::KeepUnknown<&StartTurnParams::extensions>,
      records::Field<1, &StartTurnParams::activePlayerServerId, records::DefaultValue<-1>>,
      records::Field<2, &StartTurnParams::stateAtTurnStart>,
      records::Field<3, &StartTurnParams::continueOption>,
      records::Field<4, &StartTurnParams::foulReason>,
      records::Field<5, &StartTurnParams::didNominateBallTypeInThisTurn>,
      records::Field<6, &StartTurnParams::repositionType, records::DefaultValue<2>>,
      records::Field<7, &StartTurnParams::isNominationNeeded>,
      records::Field<8, &StartTurnParams::ballOnType>,
      records::Field<9, &StartTurnParams::isFreeBall>,
      records::Field<10, &StartTurnParams::touchingBallsIndexes, records::AcceptsPacked>,
      records::Field<11, &StartTurnParams::isSnookered>,
      records::Field<12, &StartTurnParams::canPutBallsBack>,
      records::Field<13, &StartTurnParams::isReplayingAShot>,
      records::Field<14, &StartTurnParams::adjustAiming>,
      records::Field<15, &StartTurnParams::aimingAngle>,
      records::Field<16, &StartTurnParams::aimingSpin>,
      records::Field<17, &StartTurnParams::aimingCuePosition>,
      records::Field<18, &StartTurnParams::putBallsBackCount>>;
};

struct TurnGameState final {
  // Fields 1 and 2 match those of PoolGameState, but field 3 is a flag here and the command list
  // there, so the two records cannot be read in place of each other.
  std::optional<StartTurnParams> startTurnParams;
  std::optional<HitBallParams> hitBallParams;
  // Separate from the presence of the record itself: putBallsBackState can be empty, present with
  // this flag false, or present with it true.
  bool isDefined = false;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.TurnGameState", records::KeepUnknown<&TurnGameState::extensions>,
      records::Field<1, &TurnGameState::startTurnParams>,
      records::Field<2, &TurnGameState::hitBallParams>,
      records::Field<3, &TurnGameState::isDefined>>;
};

struct PoolGameState final {
  // Either part may be absent, so a state can hold a turn start with no hit yet. Check both
  // optionals separately.
  std::optional<StartTurnParams> startTurnParams;
  std::optional<HitBallParams> hitBallParams;
  std::vector<Command> commands;
  std::string stateTurnId;
  // The three ids below use -1 for no player, since 0 can be a real id. Compare with -1 instead of
  // testing for non-zero, which would take -1 as set and 0 as unset.
  std::int32_t playerTagThatWonServerId = -1;
  std::int32_t playerIndexThatHasStripesServerId = -1;
  std::int32_t turnNumber = 0;
  std::optional<GameScore> gameScore;
  std::optional<TurnGameState> putBallsBackState;
  // Kept apart from playerTagThatWonServerId, with its own field number and default; setting one
  // leaves the other as it was.
  std::int32_t playerTagThatWonByScoreServerId = -1;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.PoolGameState", records::KeepUnknown<&PoolGameState::extensions>,
      records::Field<1, &PoolGameState::startTurnParams>,
      records::Field<2, &PoolGameState::hitBallParams>,
      records::Field<3, &PoolGameState::commands>,
      records::Field<4, &PoolGameState::stateTurnId>,
      records::Field<5, &PoolGameState::playerTagThatWonServerId, records::DefaultValue<-1>>,
      records::Field<6, &PoolGameState::playerIndexThatHasStripesServerId, records::DefaultValue<-1>>,
      records::Field<7, &PoolGameState::turnNumber>,
      records::Field<8, &PoolGameState::gameScore>,
      records::Field<9, &PoolGameState::putBallsBackState>,
      records::Field<10, &PoolGameState::playerTagThatWonByScoreServerId, records::DefaultValue<-1>>>;
};

}  // namespace ProtoModels::PoolGameTypeOnlineSerialization
