/*
 * Declares plain structs whose nested Declaration ties members to field numbers, so a record can
 * be encoded from its type alone. Both ends must agree on those numbers; a member's place in the
 * struct does not matter. Each enumeration pairs with a RecordEnum overload giving its registered
 * name and value count. Records hold one another by value, so a type has to be defined above its
 * holders, which is why BocceState comes last. A receiver reads a message as MessageBase first,
 * then decodes the same bytes as the record its kind selects.
 */
#pragma once
// The match records: the match state and world snapshot, the match messages
// the clients exchange, and the small value records they share. Every record
// keeps unknown fields; texts start as "" and lists empty; positions are
// relative to the match's game offset.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/encoding/Declare.h"

namespace XaBocce {

// --- enumerations

enum class CommandState : std::int32_t { WaitingToStart, PlayerTurn, SymulationStart, CancelMatchError, MatchComplete };
// The 5 is the number of enumerators, whose values run from 0 to 4. It has to grow together with
// the list, or a newly added last value falls outside the declared range.
constexpr records::EnumDecl RecordEnum(CommandState) { return {"XaBocce.CommandState", 5}; }

// Values follow position, so NotWon is 0 and OtherPlayerTimeout is 4. Add new reasons at the end:
// inserting one earlier would shift the numbers that peers already exchange.
enum class WinReasonEnum : std::int32_t {
  NotWon,
  PlayerWonByPoints,
  OtherPlayerDisconnect,
  OtherPlayerClientError,
  OtherPlayerTimeout,
};
constexpr records::EnumDecl RecordEnum(WinReasonEnum) { return {"XaBocce.WinReasonEnum", 5}; }

// StartGame is 0 and also the initial value in TurnParams, so a turn whose reason was not set
// looks like the first one.
enum class TurnStartReason : std::int32_t { StartGame, Timeout, ThrownBall };
constexpr records::EnumDecl RecordEnum(TurnStartReason) { return {"XaBocce.TurnStartReason", 3}; }

// Selects the record a match message decodes as. Values run from 0 for MtPlayerStarted to 7 for
// MtPlayerExitedGame, so a PlayerControl message carries 5 and a SymulationResponseZip 4.
enum class MsgType : std::int32_t {
  MtPlayerStarted,
  MtPlayerTurnResponse,
  MtSymulationResponse,
  MtRequestResponse,
  MtSymulationResponseZip,
  MtPlayerControl,
  MtPlayerControlSet,
  MtPlayerExitedGame,
};
// Eight kinds give the range 0 to 7. A ninth needs its enumerator at the end and this count raised
// to 9.
constexpr records::EnumDecl RecordEnum(MsgType) { return {"XaBocce.MsgType", 8}; }

// Aiming is the 0 value, so a PlayerControl whose State is left alone reports aiming.
enum class PlayerControlState : std::int32_t { Aiming, SelectingBall };
constexpr records::EnumDecl RecordEnum(PlayerControlState) { return {"XaBocce.PlayerControlState", 2}; }

// There is no value for success: Unknown is 0, and is therefore also what a RequestResponse holds
// when no error was set.
enum class ErrorReason : std::int32_t { Unknown, MalformedRequest };
constexpr records::EnumDecl RecordEnum(ErrorReason) { return {"XaBocce.ErrorReason", 2}; }

// --- value records

struct Vector3 final {
  // The axes start at 0, which is a real position. Holders wrap the record in std::optional, so a
  // missing vector stays distinct from the origin.
  float x = 0;
  float y = 0;
  float z = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaBocce.Vector3", records::KeepUnknown<&Vector3::extensions>,
                                       records::Field<1, &Vector3::x>, records::Field<2, &Vector3::y>,
                                       records::Field<3, &Vector3::z>>;
};

// Shares field numbers 1 and 2 with Vector3. Bytes of a Vector3 read as this type would give x and
// y, with z left among the unknown fields.
struct Vector2 final {
  float x = 0;
  float y = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaBocce.Vector2", records::KeepUnknown<&Vector2::extensions>,
                                       records::Field<1, &Vector2::x>, records::Field<2, &Vector2::y>>;
};

// `k` is the scalar (w) part: the identity rotation is k = 1 alone.
struct Quaternion final {
  float x = 0;
  float y = 0;
  float z = 0;
  // Starts at 0 like the other parts, so a default Quaternion is not the identity; code that wants
  // no rotation has to set this to 1.
  float k = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaBocce.Quaternion", records::KeepUnknown<&Quaternion::extensions>,
                                       records::Field<1, &Quaternion::x>, records::Field<2, &Quaternion::y>,
                                       records::Field<3, &Quaternion::z>, records::Field<4, &Quaternion::k>>;
};

// Pairs a ball type with a level. PlayerStarted and PlayerState hold lists of these, while Ball
// and PlayerTurnResponse hold at most one.
struct BallAndLevel final {
  std::string BallType;
  std::int32_t BallLevel = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaBocce.BallAndLevel", records::KeepUnknown<&BallAndLevel::extensions>,
                                       records::Field<1, &BallAndLevel::BallType>,
                                       records::Field<2, &BallAndLevel::BallLevel>>;
};

// --- world snapshot

// One ball; index 0 is the palina.
struct Ball final {
  // Starts at 0, the palina's index, so code building any other ball has to set it.
  std::int32_t Index = 0;
  // Declared as field 3. Number 2 belongs to no member here, so a received field 2 ends up in the
  // extension store.
  std::optional<Vector3> Position;
  std::string Player;
  bool IsDestroyed = false;
  // The type is written with its namespace because the member has the same name and would
  // otherwise hide it inside the struct.
  std::optional<XaBocce::BallAndLevel> BallAndLevel;
  records::ExtensionStore extensions;

  using Declaration =
      records::Declare<"XaBocce.Ball", records::KeepUnknown<&Ball::extensions>, records::Field<1, &Ball::Index>,
                       records::Field<3, &Ball::Position>, records::Field<4, &Ball::Player>,
                       records::Field<5, &Ball::IsDestroyed>, records::Field<6, &Ball::BallAndLevel>>;
};

// Close to Ball but not interchangeable with it: field 4 is a Quaternion here and the player text
// there, while Index, Position and IsDestroyed keep the same numbers in both.
struct Prop final {
  std::int32_t Index = 0;
  std::optional<Vector3> Position;
  std::optional<Quaternion> Rotation;
  bool IsDestroyed = false;
  records::ExtensionStore extensions;

  using Declaration =
      records::Declare<"XaBocce.Prop", records::KeepUnknown<&Prop::extensions>, records::Field<1, &Prop::Index>,
                       records::Field<3, &Prop::Position>, records::Field<4, &Prop::Rotation>,
                       records::Field<5, &Prop::IsDestroyed>>;
};

// Balls and props are separate lists. Entries of both carry their own Index, so one can be
// identified without relying on its place in the vector.
struct WorldState final {
  std::vector<Ball> Balls;
  std::vector<Prop> Props;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaBocce.WorldState", records::KeepUnknown<&WorldState::extensions>,
                                       records::Field<1, &WorldState::Balls>, records::Field<2, &WorldState::Props>>;
};

// Reduced form of Ball with no index, player or type. Position moves from field 3 to 1 and
// IsDestroyed from 5 to 2, so the bytes of one cannot be read as the other.
struct BallZip final {
  std::optional<Vector3> Position;
  bool IsDestroyed = false;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaBocce.BallZip", records::KeepUnknown<&BallZip::extensions>,
                                       records::Field<1, &BallZip::Position>, records::Field<2, &BallZip::IsDestroyed>>;
};

// --- configuration

struct BocceConfig final {
  // Numbered differently from MatchConfig: PointsToWin is field 1 here and 2 there, MaxTurns 3
  // here and 5 there. Copy between the two member by member, not through their encoded form.
  std::int32_t PointsToWin = 0;
  bool RandomBallOrder = false;
  std::int32_t MaxTurns = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaBocce.BocceConfig", records::KeepUnknown<&BocceConfig::extensions>,
                                       records::Field<1, &BocceConfig::PointsToWin>,
                                       records::Field<2, &BocceConfig::RandomBallOrder>,
                                       records::Field<3, &BocceConfig::MaxTurns>>;
};

struct MatchConfig final {
  std::vector<std::string> Players;
  std::int32_t PointsToWin = 0;
  // In milliseconds, so half a minute is 30000. TurnParams has a member of the same name, which
  // lets each turn state its own duration.
  std::int32_t TurnDurationMillisec = 0;
  std::int32_t SymWaitAfterOneArrives = 0;
  std::int32_t MaxTurns = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaBocce.MatchConfig", records::KeepUnknown<&MatchConfig::extensions>,
                                       records::Field<1, &MatchConfig::Players>,
                                       records::Field<2, &MatchConfig::PointsToWin>,
                                       records::Field<3, &MatchConfig::TurnDurationMillisec>,
                                       records::Field<4, &MatchConfig::SymWaitAfterOneArrives>,
                                       records::Field<5, &MatchConfig::MaxTurns>>;
};

// --- match messages; every message but PlayerStarted sets MessageType itself

// The header view: any message decodes as one, the rest landing in its
// extension store.
struct MessageBase final {
  // MtPlayerStarted is 0, so a message that lacks field 1 also reads as that kind, and the header
  // view cannot tell the two cases apart.
  MsgType MessageType = MsgType::MtPlayerStarted;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaBocce.MessageBase", records::KeepUnknown<&MessageBase::extensions>,
                                       records::Field<1, &MessageBase::MessageType>>;
};

// MessageType starts as MtPlayerStarted, so it has to become MtPlayerTurnResponse, value 1, before
// encoding; otherwise the receiver selects the wrong record.
struct PlayerTurnResponse final {
  XaBocce::MsgType MessageType = XaBocce::MsgType::MtPlayerStarted;
  // The payload starts at field 3. Number 2, which is RequestId in PlayerStarted and
  // SymulationResponse, is undeclared here, so this message offers TurnId as its identifier
  // instead.
  std::optional<Vector3> BallPosition;
  std::optional<Vector3> Velocity;
  std::optional<Vector3> Torque;
  std::string TurnId;
  bool IsTimeout = false;
  // Needs the namespace for the same reason as in Ball: the member name hides the type.
  std::optional<XaBocce::BallAndLevel> BallAndLevel;
  float Angle = 0;
  float Intensity = 0;
  float PowerTime = 0;
  float AccuracyOffset = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaBocce.PlayerTurnResponse", records::KeepUnknown<&PlayerTurnResponse::extensions>,
      records::Field<1, &PlayerTurnResponse::MessageType>, records::Field<3, &PlayerTurnResponse::BallPosition>,
      records::Field<4, &PlayerTurnResponse::Velocity>, records::Field<5, &PlayerTurnResponse::Torque>,
      records::Field<6, &PlayerTurnResponse::TurnId>, records::Field<7, &PlayerTurnResponse::IsTimeout>,
      records::Field<8, &PlayerTurnResponse::BallAndLevel>, records::Field<9, &PlayerTurnResponse::Angle>,
      records::Field<10, &PlayerTurnResponse::Intensity>, records::Field<11, &PlayerTurnResponse::PowerTime>,
      records::Field<12, &PlayerTurnResponse::AccuracyOffset>>;
};

// One aim snapshot of the player whose turn it is.
struct PlayerControl final {
  // Has to be set to MtPlayerControl, value 5, in a snapshot sent by itself. The remaining members
  // are numbered from 101 up, clear of the header field.
  XaBocce::MsgType MessageType = XaBocce::MsgType::MtPlayerStarted;
  std::string TurnId;
  PlayerControlState State = PlayerControlState::Aiming;
  std::string BallType;
  std::optional<Vector3> Position;
  float Angle = 0;
  float PowerPercent = 0;
  float PowerTime = 0;
  float TurnTime = 0;
  bool IsHorizontalMove = false;
  float VerticalDistance = 0;
  // Independent of IsFingerDown: the record can hold a position with the flag false, or the flag
  // true with no position. A reader has to test this before using it.
  std::optional<Vector2> FingerPosViewport;
  bool IsFingerDown = false;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaBocce.PlayerControl", records::KeepUnknown<&PlayerControl::extensions>,
      records::Field<1, &PlayerControl::MessageType>, records::Field<101, &PlayerControl::TurnId>,
      records::Field<102, &PlayerControl::State>, records::Field<103, &PlayerControl::BallType>,
      records::Field<104, &PlayerControl::Position>, records::Field<105, &PlayerControl::Angle>,
      records::Field<106, &PlayerControl::PowerPercent>, records::Field<107, &PlayerControl::PowerTime>,
      records::Field<108, &PlayerControl::TurnTime>, records::Field<109, &PlayerControl::IsHorizontalMove>,
      records::Field<110, &PlayerControl::VerticalDistance>, records::Field<111, &PlayerControl::FingerPosViewport>,
      records::Field<112, &PlayerControl::IsFingerDown>>;
};

// Carries several aim snapshots in list order. Each entry is a full PlayerControl with its own
// MessageType and TurnId, so setting the outer kind to MtPlayerControlSet leaves the inner kinds
// untouched.
struct PlayerControlSet final {
  XaBocce::MsgType MessageType = XaBocce::MsgType::MtPlayerStarted;
  std::vector<PlayerControl> Set;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaBocce.PlayerControlSet", records::KeepUnknown<&PlayerControlSet::extensions>,
                                       records::Field<1, &PlayerControlSet::MessageType>,
                                       records::Field<101, &PlayerControlSet::Set>>;
};

// The kind is its whole content. Left at the initial value, it would look like a PlayerStarted
// with no request id and no balls.
struct PlayerExitedGame final {
  XaBocce::MsgType MessageType = XaBocce::MsgType::MtPlayerStarted;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaBocce.PlayerExitedGame", records::KeepUnknown<&PlayerExitedGame::extensions>,
                                       records::Field<1, &PlayerExitedGame::MessageType>>;
};

// Its proper kind is the 0 value that the other messages start with too, so this is the one
// message that is right without an assignment.
struct PlayerStarted final {
  XaBocce::MsgType MessageType = XaBocce::MsgType::MtPlayerStarted;
  std::string RequestId;
  std::vector<BallAndLevel> Balls;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaBocce.PlayerStarted", records::KeepUnknown<&PlayerStarted::extensions>,
                                       records::Field<1, &PlayerStarted::MessageType>,
                                       records::Field<2, &PlayerStarted::RequestId>,
                                       records::Field<3, &PlayerStarted::Balls>>;
};

// Holds a full WorldState at field 102, where SymulationResponseZip has a list of BallZip. The
// number alone does not tell the layouts apart, so check the kind before choosing the record.
struct SymulationResponse final {
  XaBocce::MsgType MessageType = XaBocce::MsgType::MtPlayerStarted;
  std::string RequestId;
  std::string SymId;
  std::optional<WorldState> World;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaBocce.SymulationResponse", records::KeepUnknown<&SymulationResponse::extensions>,
      records::Field<1, &SymulationResponse::MessageType>, records::Field<2, &SymulationResponse::RequestId>,
      records::Field<101, &SymulationResponse::SymId>, records::Field<102, &SymulationResponse::World>>;
};

// Shorter counterpart of SymulationResponse that leaves out the props and each ball's index,
// player and type. RequestId and SymId keep numbers 2 and 101.
struct SymulationResponseZip final {
  XaBocce::MsgType MessageType = XaBocce::MsgType::MtPlayerStarted;
  std::string RequestId;
  std::string SymId;
  // Order matters: BallZip has no index, so an entry's place in this list is all the message
  // offers to tell which ball it is. Sorting or skipping entries would lose that.
  std::vector<BallZip> balls;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaBocce.SymulationResponseZip", records::KeepUnknown<&SymulationResponseZip::extensions>,
      records::Field<1, &SymulationResponseZip::MessageType>, records::Field<2, &SymulationResponseZip::RequestId>,
      records::Field<101, &SymulationResponseZip::SymId>, records::Field<102, &SymulationResponseZip::balls>>;
};

// MessageType is the kind of this answer itself, value 3. OrigMessageType and OrigRequestId
// describe the message being answered, so an answer to a SymulationResponse has 2 in
// OrigMessageType.
struct RequestResponse final {
  XaBocce::MsgType MessageType = XaBocce::MsgType::MtPlayerStarted;
  XaBocce::MsgType OrigMessageType = XaBocce::MsgType::MtPlayerStarted;
  std::string OrigRequestId;
  ErrorReason Error = ErrorReason::Unknown;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaBocce.RequestResponse", records::KeepUnknown<&RequestResponse::extensions>,
      records::Field<1, &RequestResponse::MessageType>, records::Field<101, &RequestResponse::OrigMessageType>,
      records::Field<102, &RequestResponse::OrigRequestId>, records::Field<103, &RequestResponse::Error>>;
};

// Has no message type field.
struct ServerSymResponse final {
  // Occupies field 1, where the match messages keep their kind. Reading this record through
  // MessageBase would take the number for a MsgType, so it has to be decoded directly.
  std::int64_t Received = 0;
  // The complete message is nested, including its own MessageType and RequestId.
  std::optional<SymulationResponse> Response;
  std::string PlayerId;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaBocce.ServerSymResponse", records::KeepUnknown<&ServerSymResponse::extensions>,
                                       records::Field<1, &ServerSymResponse::Received>,
                                       records::Field<2, &ServerSymResponse::Response>,
                                       records::Field<3, &ServerSymResponse::PlayerId>>;
};

// --- match state

struct TurnParams final {
  std::string Player;
  std::int64_t StartTime = 0;
  // PlayerTurnResponse and PlayerControl carry a TurnId as well, so comparing it with this one
  // shows whether they belong to this turn.
  std::string TurnId;
  std::int32_t TurnDurationMillisec = 0;
  TurnStartReason StartReason = TurnStartReason::StartGame;
  std::string PreviousPlayer;
  std::optional<Vector3> BallLookRotVect;
  std::int32_t MaxTurns = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaBocce.TurnParams", records::KeepUnknown<&TurnParams::extensions>, records::Field<1, &TurnParams::Player>,
      records::Field<2, &TurnParams::StartTime>, records::Field<3, &TurnParams::TurnId>,
      records::Field<4, &TurnParams::TurnDurationMillisec>, records::Field<5, &TurnParams::StartReason>,
      records::Field<6, &TurnParams::PreviousPlayer>, records::Field<7, &TurnParams::BallLookRotVect>,
      records::Field<8, &TurnParams::MaxTurns>>;
};

// SymId is also present in both forms of the simulation response, which lets an answer be matched
// to this state. The throw is kept as a complete PlayerTurnResponse, or none.
struct SymulationState final {
  std::int64_t StartTime = 0;
  std::string SymId;
  // A plain list with no uniqueness rule: code that adds an id has to look for it first if the
  // size is to mean the number of players.
  std::vector<std::string> RespondedPlayers;
  std::optional<PlayerTurnResponse> turnResponse;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaBocce.SymulationState", records::KeepUnknown<&SymulationState::extensions>,
                                       records::Field<1, &SymulationState::StartTime>,
                                       records::Field<2, &SymulationState::SymId>,
                                       records::Field<3, &SymulationState::RespondedPlayers>,
                                       records::Field<4, &SymulationState::turnResponse>>;
};

struct PlayerState final {
  std::string PlayerId;
  bool IsStarted = false;
  // Separate from IsStarted, so a player can be both started and disconnected. DisconnectCount is
  // a further member and does not follow from this flag.
  bool IsDisconnected = false;
  std::int64_t ConnectionChangeTime = 0;
  std::int32_t TurnsStarted = 0;
  std::int32_t PalinasThrown = 0;
  std::int32_t Score = 0;
  std::int32_t DisconnectCount = 0;
  std::vector<BallAndLevel> Balls;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaBocce.PlayerState", records::KeepUnknown<&PlayerState::extensions>, records::Field<1, &PlayerState::PlayerId>,
      records::Field<2, &PlayerState::IsStarted>, records::Field<3, &PlayerState::IsDisconnected>,
      records::Field<4, &PlayerState::ConnectionChangeTime>, records::Field<5, &PlayerState::TurnsStarted>,
      records::Field<6, &PlayerState::PalinasThrown>, records::Field<7, &PlayerState::Score>,
      records::Field<8, &PlayerState::DisconnectCount>, records::Field<9, &PlayerState::Balls>>;
};

// The authoritative state of a match.
struct BocceState final {
  // World, Turn and Symulation may each be none whatever State says, so test the one you need
  // before reading it. None also differs from a world whose lists are empty.
  std::optional<WorldState> World;
  CommandState State = CommandState::WaitingToStart;
  std::optional<TurnParams> Turn;
  std::vector<PlayerState> StartedPlayers;
  std::optional<SymulationState> Symulation;
  std::int32_t TurnNumber = 0;
  std::int64_t CreateTime = 0;
  // Starts empty beside WinReason NotWon. The record does not derive one from the other, so code
  // that ends a match has to set both.
  std::string WinnerId;
  WinReasonEnum WinReason = WinReasonEnum::NotWon;
  std::int32_t Index = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaBocce.BocceState", records::KeepUnknown<&BocceState::extensions>, records::Field<1, &BocceState::World>,
      records::Field<2, &BocceState::State>, records::Field<3, &BocceState::Turn>,
      records::Field<4, &BocceState::StartedPlayers>, records::Field<5, &BocceState::Symulation>,
      records::Field<6, &BocceState::TurnNumber>, records::Field<7, &BocceState::CreateTime>,
      records::Field<8, &BocceState::WinnerId>, records::Field<9, &BocceState::WinReason>,
      records::Field<10, &BocceState::Index>>;
};

}  // namespace XaBocce
