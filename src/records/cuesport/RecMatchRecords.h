/*
 * Lays out a recorded match as plain structs that hold data and have no methods. Each struct ends
 * in a Declaration alias, which ties field numbers to member pointers, so that one compile-time
 * table describes how the record maps to its encoded form. Ownership runs strictly downwards: the
 * match holds its breaks, a break its turns, and a turn its start state, shot and action lists,
 * all by value. Optional members mark parts that may be absent, while plain numbers and flags
 * start at zero or false and cannot show whether they were ever set. The structs enforce no ranges
 * or links between fields, so code that fills or replays a recording has to keep them consistent
 * itself.
 */
#pragma once
// The recording of one cue-sport match for replay: its configuration, the
// players, and the breaks with their turns, each turn with its table state,
// shot and the player's timed control actions. Every record keeps fields it
// does not know; texts start as "" and lists empty.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/backend/BackendRecords.h"
#include "src/records/cuesport/ValueRecords.h"
#include "src/records/encoding/Declare.h"

namespace ProtoModels::Snooker {

// The nested types stand in dependency order, because std::optional needs a complete type for its
// element: TableState, HitBallParams and PlayerActions must come before RecPlayerTurn, and that
// before RecPlayerBreak. For a similar reason each Declaration stays below the members it names,
// since a member pointer in an alias can only refer to a member already declared.
struct RecMatch final {
  // --- the player's control actions: fields 1 and 2, then their own from 201

  struct ChangeAimAction final {
    // The two shared members are repeated in every action struct instead of coming from a base
    // class, so a change to them must be made in each struct. As a single-precision float the time
    // gets coarser as it grows: from 16384 up, neighbouring values lie about 0.002 apart, so
    // actions closer together than that can end up with equal times.
    float timeOfAction = 0;
    bool didNotChange = false;
    float aimAngle = 0;
    // KeepUnknown names this member as the place for fields without a Field line. Code that builds
    // a new action by copying the named members one by one loses those fields unless it copies the
    // store as well; copying the whole struct takes it along.
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeAimAction", records::KeepUnknown<&ChangeAimAction::extensions>,
        records::Field<1, &ChangeAimAction::timeOfAction>,
        records::Field<2, &ChangeAimAction::didNotChange>,
        records::Field<201, &ChangeAimAction::aimAngle>>;
  };

  struct ChangeSpinAction final {
    float timeOfAction = 0;
    bool didNotChange = false;
    // Optional, so a missing spin stays distinct from a spin of zero. Test it before use, as
    // dereferencing an empty optional is undefined behaviour. The type also differs from
    // HitBallParams::spin, which is an InternalVector3, so the two cannot be assigned to each
    // other directly.
    std::optional<InternalVector2> spin;
    float horizontalAngle = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeSpinAction", records::KeepUnknown<&ChangeSpinAction::extensions>,
        records::Field<1, &ChangeSpinAction::timeOfAction>,
        records::Field<2, &ChangeSpinAction::didNotChange>,
        records::Field<201, &ChangeSpinAction::spin>,
        records::Field<202, &ChangeSpinAction::horizontalAngle>>;
  };

  struct ChangePowerAction final {
    float timeOfAction = 0;
    bool didNotChange = false;
    // Held apart from HitBallParams::normPower: this one belongs to a timed action, that one to
    // the shot itself. Editing one in a recording leaves the other as it was.
    float power = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangePowerAction", records::KeepUnknown<&ChangePowerAction::extensions>,
        records::Field<1, &ChangePowerAction::timeOfAction>,
        records::Field<2, &ChangePowerAction::didNotChange>,
        records::Field<201, &ChangePowerAction::power>>;
  };

  struct ManipulateCameraAction final {
    float timeOfAction = 0;
    bool didNotChange = false;
    // Zero is both the starting value and a possible index, so a reader cannot tell an unset
    // camera from camera 0.
    std::int32_t cameraIndex = 0;
    float yOffset = 0;
    float y2Offset = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ManipulateCameraAction", records::KeepUnknown<&ManipulateCameraAction::extensions>,
        records::Field<1, &ManipulateCameraAction::timeOfAction>,
        records::Field<2, &ManipulateCameraAction::didNotChange>,
        records::Field<201, &ManipulateCameraAction::cameraIndex>,
        records::Field<202, &ManipulateCameraAction::yOffset>,
        records::Field<203, &ManipulateCameraAction::y2Offset>>;
  };

  struct WalkAroundTableAction final {
    float timeOfAction = 0;
    bool didNotChange = false;
    bool isWalking = false;
    float cameraAimAngle = 0;
    // Independent of isWalking: the offset can be present while the flag is false, and absent
    // while it is true. Each has to be looked at on its own.
    std::optional<InternalVector2> lookOffset;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.WalkAroundTableAction", records::KeepUnknown<&WalkAroundTableAction::extensions>,
        records::Field<1, &WalkAroundTableAction::timeOfAction>,
        records::Field<2, &WalkAroundTableAction::didNotChange>,
        records::Field<201, &WalkAroundTableAction::isWalking>,
        records::Field<202, &WalkAroundTableAction::cameraAimAngle>,
        records::Field<203, &WalkAroundTableAction::lookOffset>>;
  };

  struct ChangeCueAimAction final {
    float timeOfAction = 0;
    bool didNotChange = false;
    // Shares its name and field number 201 with ChangeAimAction::aimAngle, but there it is a
    // single float and here an optional four-part value. The numbers do not clash because each
    // record has its own numbering; code shared between the two kinds must still treat the types
    // separately.
    std::optional<InternalVector4> aimAngle;
    std::optional<InternalVector3> aimPosition;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeCueAimAction", records::KeepUnknown<&ChangeCueAimAction::extensions>,
        records::Field<1, &ChangeCueAimAction::timeOfAction>,
        records::Field<2, &ChangeCueAimAction::didNotChange>,
        records::Field<201, &ChangeCueAimAction::aimAngle>,
        records::Field<202, &ChangeCueAimAction::aimPosition>>;
  };

  struct ChangeCueHitAction final {
    float timeOfAction = 0;
    bool didNotChange = false;
    std::optional<InternalVector3> position;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeCueHitAction", records::KeepUnknown<&ChangeCueHitAction::extensions>,
        records::Field<1, &ChangeCueHitAction::timeOfAction>,
        records::Field<2, &ChangeCueHitAction::didNotChange>,
        records::Field<201, &ChangeCueHitAction::position>>;
  };

  struct ChangeCueShowAction final {
    float timeOfAction = 0;
    bool didNotChange = false;
    // False is a real value here as well as the starting one, so this flag alone cannot express
    // that nothing changed. That is carried by didNotChange, and the two can be combined freely.
    bool showCue = false;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeCueShowAction", records::KeepUnknown<&ChangeCueShowAction::extensions>,
        records::Field<1, &ChangeCueShowAction::timeOfAction>,
        records::Field<2, &ChangeCueShowAction::didNotChange>,
        records::Field<201, &ChangeCueShowAction::showCue>>;
  };

  struct ChangePerspectiveCameraAction final {
    float timeOfAction = 0;
    bool didNotChange = false;
    // Rotation is 201 and position 202, the same order as in ChangeCueBallPositionAction. The
    // order of the Field lines and their types belong together: swapping the two numbers would
    // make existing recordings offer a rotation where a position is expected.
    std::optional<InternalVector4> rotation;
    std::optional<InternalVector3> position;
    float fov = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangePerspectiveCameraAction", records::KeepUnknown<&ChangePerspectiveCameraAction::extensions>,
        records::Field<1, &ChangePerspectiveCameraAction::timeOfAction>,
        records::Field<2, &ChangePerspectiveCameraAction::didNotChange>,
        records::Field<201, &ChangePerspectiveCameraAction::rotation>,
        records::Field<202, &ChangePerspectiveCameraAction::position>,
        records::Field<203, &ChangePerspectiveCameraAction::fov>>;
  };

  struct ChangeCueBallPositionAction final {
    float timeOfAction = 0;
    bool didNotChange = false;
    std::optional<InternalVector4> rotation;
    std::optional<InternalVector3> position;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeCueBallPositionAction", records::KeepUnknown<&ChangeCueBallPositionAction::extensions>,
        records::Field<1, &ChangeCueBallPositionAction::timeOfAction>,
        records::Field<2, &ChangeCueBallPositionAction::didNotChange>,
        records::Field<201, &ChangeCueBallPositionAction::rotation>,
        records::Field<202, &ChangeCueBallPositionAction::position>>;
  };

  // The three guide lines share one shape.
  struct ChangeObjectReboundAction final {
    float timeOfAction = 0;
    bool didNotChange = false;
    // The two ends are optional separately, so a line may arrive with only one of them. Code that
    // draws it needs both to be present before it reads either.
    std::optional<InternalVector3> worldStart;
    std::optional<InternalVector3> worldEnd;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeObjectReboundAction", records::KeepUnknown<&ChangeObjectReboundAction::extensions>,
        records::Field<1, &ChangeObjectReboundAction::timeOfAction>,
        records::Field<2, &ChangeObjectReboundAction::didNotChange>,
        records::Field<201, &ChangeObjectReboundAction::worldStart>,
        records::Field<202, &ChangeObjectReboundAction::worldEnd>>;
  };

  // Same members and numbers as ChangeObjectReboundAction, yet a type of its own, so the compiler
  // keeps the lists in PlayerActions from being mixed up. A change to the shape of the guide lines
  // must be repeated in all three structs.
  struct ChangeCueReboundAction final {
    float timeOfAction = 0;
    bool didNotChange = false;
    std::optional<InternalVector3> worldStart;
    std::optional<InternalVector3> worldEnd;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeCueReboundAction", records::KeepUnknown<&ChangeCueReboundAction::extensions>,
        records::Field<1, &ChangeCueReboundAction::timeOfAction>,
        records::Field<2, &ChangeCueReboundAction::didNotChange>,
        records::Field<201, &ChangeCueReboundAction::worldStart>,
        records::Field<202, &ChangeCueReboundAction::worldEnd>>;
  };

  struct ChangeCueDirectionAction final {
    float timeOfAction = 0;
    bool didNotChange = false;
    std::optional<InternalVector3> worldStart;
    std::optional<InternalVector3> worldEnd;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeCueDirectionAction", records::KeepUnknown<&ChangeCueDirectionAction::extensions>,
        records::Field<1, &ChangeCueDirectionAction::timeOfAction>,
        records::Field<2, &ChangeCueDirectionAction::didNotChange>,
        records::Field<201, &ChangeCueDirectionAction::worldStart>,
        records::Field<202, &ChangeCueDirectionAction::worldEnd>>;
  };

  struct ChangeReboundShowAction final {
    float timeOfAction = 0;
    bool didNotChange = false;
    // The four flags are independent and start as false, so an action states the full visibility
    // at its time instead of a difference: setting only cueReboundShow also records the other
    // three as hidden.
    bool cueReboundShow = false;
    bool objectReboundShow = false;
    bool directionContainerShow = false;
    bool directionSpriteShow = false;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeReboundShowAction", records::KeepUnknown<&ChangeReboundShowAction::extensions>,
        records::Field<1, &ChangeReboundShowAction::timeOfAction>,
        records::Field<2, &ChangeReboundShowAction::didNotChange>,
        records::Field<201, &ChangeReboundShowAction::cueReboundShow>,
        records::Field<202, &ChangeReboundShowAction::objectReboundShow>,
        records::Field<203, &ChangeReboundShowAction::directionContainerShow>,
        records::Field<204, &ChangeReboundShowAction::directionSpriteShow>>;
  };

  // One turn's actions, one list per kind (so written grouped by kind).
  struct PlayerActions final {
    // Splitting by kind loses the order between kinds, so a replay has to merge the lists by
    // timeOfAction. For example, aim at 0.5, power at 0.7 and aim at 0.9 are stored as aim {0.5,
    // 0.9} and power {0.7}; merging by time gives aim, power, aim again. If two kinds carry the
    // same time, their order is not recorded. A new kind needs its own struct, a list here and a
    // Field line with an unused number.
    std::vector<ChangeAimAction> changeAimActions;
    // A list like its neighbours, although the name is singular; the same goes for
    // walkAroundTableAction. Several spin changes can therefore belong to one turn.
    std::vector<ChangeSpinAction> changeSpinAction;
    std::vector<ChangePowerAction> changePowerActions;
    std::vector<ManipulateCameraAction> manipulateCameraActions;
    std::vector<WalkAroundTableAction> walkAroundTableAction;
    std::vector<ChangeCueAimAction> changeCueAimActions;
    std::vector<ChangeCueHitAction> changeCueHitActions;
    std::vector<ChangeCueShowAction> changeCueShowActions;
    std::vector<ChangePerspectiveCameraAction> changePerspectiveCameraActions;
    std::vector<ChangeCueBallPositionAction> changeCueBallPositionActions;
    std::vector<ChangeObjectReboundAction> changeObjectReboundActions;
    std::vector<ChangeCueReboundAction> changeCueReboundActions;
    std::vector<ChangeCueDirectionAction> changeCueDirectionActions;
    std::vector<ChangeReboundShowAction> changeReboundShowActions;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.PlayerActions", records::KeepUnknown<&PlayerActions::extensions>,
        records::Field<1, &PlayerActions::changeAimActions>,
        records::Field<2, &PlayerActions::changeSpinAction>,
        records::Field<3, &PlayerActions::changePowerActions>,
        records::Field<4, &PlayerActions::manipulateCameraActions>,
        records::Field<5, &PlayerActions::walkAroundTableAction>,
        records::Field<6, &PlayerActions::changeCueAimActions>,
        records::Field<7, &PlayerActions::changeCueHitActions>,
        records::Field<8, &PlayerActions::changeCueShowActions>,
        records::Field<9, &PlayerActions::changePerspectiveCameraActions>,
        records::Field<10, &PlayerActions::changeCueBallPositionActions>,
        records::Field<11, &PlayerActions::changeObjectReboundActions>,
        records::Field<12, &PlayerActions::changeCueReboundActions>,
        records::Field<13, &PlayerActions::changeCueDirectionActions>,
        records::Field<14, &PlayerActions::changeReboundShowActions>>;
  };

  // --- configuration

  // Fields 3 to 33 without 5 and 17; 1, 2, 5 and 17 are unknown fields.
  struct PoolGameParams final {
    // Member position and field number drift apart at the gaps, so never derive one from the
    // other. The first member is field 3 and the second field 4, but the third, format, is 6
    // because 5 is skipped; player1Flag, the fourteenth, is 18 because 17 is skipped too. Giving a
    // gap number to a new member would make it pick up whatever recordings already hold under that
    // number.
    std::int32_t tableConfigIndex = 0;
    std::int32_t stageType = 0;
    std::int32_t format = 0;
    std::int32_t matchType = 0;
    std::int32_t matchRules = 0;
    std::int32_t rulesName = 0;
    bool useStateMatch = false;
    std::int32_t numBalls = 0;
    std::int32_t redsConfiguration = 0;
    std::int32_t numLines = 0;
    std::int32_t startingPlayer = 0;
    // Names and flags for exactly two players are kept here, while RecMatch::playersConfig holds a
    // list of any length with its own name and flag. The struct does not tie the two places
    // together, so a change to a player's name has to be made in both.
    std::string player1Name;
    std::string player2Name;
    std::int32_t player1Flag = 0;
    std::int32_t player2Flag = 0;
    std::int32_t arenaIndex = 0;
    bool isEliteMode = false;
    std::int32_t aimingLineType = 0;
    float aimingPressure = 0;
    float aimLengthMult = 0;
    bool canUseTopView = false;
    float topViewDistanceMult = 0;
    bool canUseShear = false;
    bool dissablePowerLines = false;
    std::int32_t controlsIndex = 0;
    float ballLineLengthMultInSnooker = 0;
    // A bare float with no flag beside it, unlike RoomInfo, which pairs ballScale with
    // overrideBallScale. A reader sees only the number and cannot tell a stored 0 from one that
    // was never set.
    float ballScaleOverride = 0;
    bool useRoomLook = false;
    std::string roomLookName;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.PoolGameParams", records::KeepUnknown<&PoolGameParams::extensions>,
        records::Field<3, &PoolGameParams::tableConfigIndex>,
        records::Field<4, &PoolGameParams::stageType>,
        records::Field<6, &PoolGameParams::format>,
        records::Field<7, &PoolGameParams::matchType>,
        records::Field<8, &PoolGameParams::matchRules>,
        records::Field<9, &PoolGameParams::rulesName>,
        records::Field<10, &PoolGameParams::useStateMatch>,
        records::Field<11, &PoolGameParams::numBalls>,
        records::Field<12, &PoolGameParams::redsConfiguration>,
        records::Field<13, &PoolGameParams::numLines>,
        records::Field<14, &PoolGameParams::startingPlayer>,
        records::Field<15, &PoolGameParams::player1Name>,
        records::Field<16, &PoolGameParams::player2Name>,
        records::Field<18, &PoolGameParams::player1Flag>,
        records::Field<19, &PoolGameParams::player2Flag>,
        records::Field<20, &PoolGameParams::arenaIndex>,
        records::Field<21, &PoolGameParams::isEliteMode>,
        records::Field<22, &PoolGameParams::aimingLineType>,
        records::Field<23, &PoolGameParams::aimingPressure>,
        records::Field<24, &PoolGameParams::aimLengthMult>,
        records::Field<25, &PoolGameParams::canUseTopView>,
        records::Field<26, &PoolGameParams::topViewDistanceMult>,
        records::Field<27, &PoolGameParams::canUseShear>,
        records::Field<28, &PoolGameParams::dissablePowerLines>,
        records::Field<29, &PoolGameParams::controlsIndex>,
        records::Field<30, &PoolGameParams::ballLineLengthMultInSnooker>,
        records::Field<31, &PoolGameParams::ballScaleOverride>,
        records::Field<32, &PoolGameParams::useRoomLook>,
        records::Field<33, &PoolGameParams::roomLookName>>;
  };

  struct MatchConfig final {
    // Absent parameters are not the same as default ones: a missing object is nullopt, whereas a
    // present but empty one yields a PoolGameParams full of zeros. Since matchConfig is optional
    // too, reaching a parameter takes two checks.
    std::optional<PoolGameParams> gameParams;
    std::string eventId;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.MatchConfig", records::KeepUnknown<&MatchConfig::extensions>,
        records::Field<1, &MatchConfig::gameParams>,
        records::Field<2, &MatchConfig::eventId>>;
  };

  struct RecBall final {
    // This is the record that pairs an index with a ball type; BallState carries only an index.
    // Code that needs the type of a ball while going through table states has to keep this list at
    // hand.
    std::int32_t ballType = 0;
    std::int32_t index = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.RecBall", records::KeepUnknown<&RecBall::extensions>,
        records::Field<1, &RecBall::ballType>,
        records::Field<2, &RecBall::index>>;
  };

  struct TableConfig final {
    // Stored separately from PoolGameParams::tableConfigIndex, and the two may hold different
    // numbers. Decide which one a piece of code needs instead of treating them as copies of each
    // other.
    std::int32_t usedTableConfigIndex = 0;
    std::vector<RecBall> ballsOnTable;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.TableConfig", records::KeepUnknown<&TableConfig::extensions>,
        records::Field<1, &TableConfig::usedTableConfigIndex>,
        records::Field<2, &TableConfig::ballsOnTable>>;
  };

  struct RecPlayerConfig final {
    std::string name;
    std::int32_t flag = 0;
    // Picture address and sprite name are two independent texts, and either, both or neither may
    // be filled in.
    std::string avatarUrl;
    std::string avatarSprite;
    std::int32_t usedCueIndex = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.RecPlayerConfig", records::KeepUnknown<&RecPlayerConfig::extensions>,
        records::Field<1, &RecPlayerConfig::name>,
        records::Field<2, &RecPlayerConfig::flag>,
        records::Field<3, &RecPlayerConfig::avatarUrl>,
        records::Field<4, &RecPlayerConfig::avatarSprite>,
        records::Field<5, &RecPlayerConfig::usedCueIndex>>;
  };

  // --- the course of the match

  struct BallState final {
    // The ball is identified by ballIndex and not by its place in ballStates, so look it up by
    // that member. A ball out of the game can still have an entry, with or without a transform, so
    // check the flag and the optional separately.
    bool isInGame = false;
    std::int32_t ballIndex = 0;
    std::optional<XaPhyTransform> transform;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.BallState", records::KeepUnknown<&BallState::extensions>,
        records::Field<1, &BallState::isInGame>,
        records::Field<2, &BallState::ballIndex>,
        records::Field<3, &BallState::transform>>;
  };

  struct TableState final {
    // Wrapping the list in a record lets RecPlayerTurn::startState tell two cases apart: no state
    // recorded at all, and a state recorded with no balls in it. A bare vector would show both as
    // empty.
    std::vector<BallState> ballStates;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.TableState", records::KeepUnknown<&TableState::extensions>,
        records::Field<1, &TableState::ballStates>>;
  };

  struct HitBallParams final {
    float hitBallTime = 0;
    std::optional<XaPhyTransform> cuePosition;
    std::optional<XaPhyMotionParams> cueMotion;
    // The simulation choice and both time steps are stored with each shot, not once per match, so
    // two turns may differ in them. A replay should take them from the shot it is playing, because
    // stepping a numerical simulation with another step size generally gives a slightly different
    // result.
    bool useIntegrateSym = false;
    float symDeltaTime = 0;
    float integrateDeltaTime = 0;
    float angle = 0;
    float normPower = 0;
    std::optional<InternalVector3> spin;
    float verticalAngle = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.HitBallParams", records::KeepUnknown<&HitBallParams::extensions>,
        records::Field<1, &HitBallParams::hitBallTime>,
        records::Field<2, &HitBallParams::cuePosition>,
        records::Field<3, &HitBallParams::cueMotion>,
        records::Field<4, &HitBallParams::useIntegrateSym>,
        records::Field<5, &HitBallParams::symDeltaTime>,
        records::Field<6, &HitBallParams::integrateDeltaTime>,
        records::Field<7, &HitBallParams::angle>,
        records::Field<8, &HitBallParams::normPower>,
        records::Field<9, &HitBallParams::spin>,
        records::Field<10, &HitBallParams::verticalAngle>>;
  };

  struct RecPlayerTurn final {
    float startTurnTime = 0;
    // No member holds the table at the end of the turn. It has to come from running the shot, or
    // from the next turn's startState, which the last turn of a recording does not have.
    std::optional<TableState> startState;
    // Held as a plain integer, so a number the reader has no case for is still kept as it is. A
    // switch over it needs a default branch.
    std::int32_t endTurnReason = 0;
    float maxTimeAllowedForTurn = 0;
    // Absent when no shot is recorded for the turn, so replay code must handle a turn that has
    // actions or times but nothing to strike.
    std::optional<RecMatch::HitBallParams> hitBallParams;
    std::optional<PlayerActions> playerActions;
    float endTurnTime = 0;
    bool isReplay = false;
    std::string shotDifficulty;
    std::int32_t ballType = 0;
    std::int32_t pocketType = 0;
    std::int32_t ballCount = 0;
    float timeToPot = 0;
    // AcceptsPacked concerns the two ways protobuf can encode a list of numbers. The values 1, 2,
    // 3 may come as three entries of field 14, or packed as one entry of field 14 whose content is
    // the three values in a row. Only lists of scalar numbers can be packed, which is why the
    // lists of records carry no such mark.
    std::vector<std::int32_t> potBallTypes;
    std::int32_t playerId = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.RecPlayerTurn", records::KeepUnknown<&RecPlayerTurn::extensions>,
        records::Field<1, &RecPlayerTurn::startTurnTime>,
        records::Field<2, &RecPlayerTurn::startState>,
        records::Field<3, &RecPlayerTurn::endTurnReason>,
        records::Field<4, &RecPlayerTurn::maxTimeAllowedForTurn>,
        records::Field<5, &RecPlayerTurn::hitBallParams>,
        records::Field<6, &RecPlayerTurn::playerActions>,
        records::Field<7, &RecPlayerTurn::endTurnTime>,
        records::Field<8, &RecPlayerTurn::isReplay>,
        records::Field<9, &RecPlayerTurn::shotDifficulty>,
        records::Field<10, &RecPlayerTurn::ballType>,
        records::Field<11, &RecPlayerTurn::pocketType>,
        records::Field<12, &RecPlayerTurn::ballCount>,
        records::Field<13, &RecPlayerTurn::timeToPot>,
        records::Field<14, &RecPlayerTurn::potBallTypes, records::AcceptsPacked>,
        records::Field<15, &RecPlayerTurn::playerId>>;
  };

  struct RecPlayerBreak final {
    // The break names its player here and each of its turns has a playerId as well. They are
    // independent integers starting at 0, so code that moves a turn to another break must look
    // after both.
    std::int32_t activePlayer = 0;
    records::StableList<RecPlayerTurn> playerTurns;  // large elements: growing the list moves none
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.RecPlayerBreak", records::KeepUnknown<&RecPlayerBreak::extensions>,
        records::Field<1, &RecPlayerBreak::activePlayer>,
        records::Field<2, &RecPlayerBreak::playerTurns>>;
  };

  std::optional<MatchConfig> matchConfig;
  std::optional<TableConfig> tableConfig;
  // A single value for the whole match, not one per turn or per kind of action.
  float minTimeBetweenActionRecord = 0;
  std::vector<RecPlayerConfig> playersConfig;
  // An ordinary vector, in contrast to playerTurns: adding a break may reallocate and leave
  // references to earlier breaks dangling. While building a recording, fetch the current break
  // again after each addition, for instance with back().
  std::vector<RecPlayerBreak> playerBreaks;
  float matchStartTime = 0;
  // Optional, so a player without a row differs from one whose row is all zeros. The name in
  // playerRankName is a separate text and can be present without the row.
  std::optional<Lead::Leaderboard::Ranking> playerRanking;  // the backend's leaderboard row
  std::string playerRankName;
  // Setting this does not empty any PlayerActions; the flag and the lists are stored side by side,
  // and the code that reads the match has to honour the flag.
  bool skipActions = false;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.RecMatch", records::KeepUnknown<&RecMatch::extensions>,
      records::Field<1, &RecMatch::matchConfig>,
      records::Field<2, &RecMatch::tableConfig>,
      records::Field<3, &RecMatch::minTimeBetweenActionRecord>,
      records::Field<4, &RecMatch::playersConfig>,
      records::Field<5, &RecMatch::playerBreaks>,
      records::Field<6, &RecMatch::matchStartTime>,
      records::Field<7, &RecMatch::playerRanking>,
      records::Field<8, &RecMatch::playerRankName>,
      records::Field<9, &RecMatch::skipActions>>;
};

}  // namespace ProtoModels::Snooker
