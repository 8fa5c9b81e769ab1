/*
 * Gives each cue-sport record a C++ type and a registered name, and gathers them in the type list
 * at the end, from which the registry entries are made. Several short names occur in more than one
 * scope, so the string in `Declare` spells out the enclosing types too. Most records consist of an
 * extension store alone and carry their content without interpreting it; the others are empty
 * structs that hold nothing. Nesting serves naming only, as no record here has a member of another
 * record's type. A new type needs a struct, a `Declaration` and a place in the list.
 */
#pragma once
// The cue-sport records: every type of the family, declared with its name in the type
// list (which gives its key). Members are declared as the family is built
// out (docs/RECORDS.md); a record without members reads and writes no field
// of its own, and one that keeps unknown fields keeps them all.
#include <cstdint>

#include "src/records/encoding/Declare.h"

namespace ProtoModels::PoolGameTypeOnlineSerialization {

// Shares its short name with `Snooker::BoardState`, but the two are unrelated types with different
// registered names. This one has a store and can give back what it read, while the Snooker one has
// none.
struct BoardState final {
  // `BoardState` has no member of this type, so whatever a board contains remains in the board's
  // own store and no `BallState` is built from it.
  struct BallState final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.BoardState.BallState", records::KeepUnknown<&BallState::extensions>>;
  };
  // Each level needs its own store. `BallState` above has a member of the same name, so the
  // pointer given to `KeepUnknown` must name the outer struct, or the declaration would refer to a
  // member of another type.
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.BoardState", records::KeepUnknown<&BoardState::extensions>>;
};

// Suppose fields 1 and 2 arrive. Neither is declared, so both go to the store and are written back
// from there. Once a `Field<1, ...>` is declared, field 1 fills that member instead, and code that
// looked for it in the store no longer finds it.
struct Command final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.Command", records::KeepUnknown<&Command::extensions>>;
};

// No score can be read from a member here; the record only carries its fields along. The three
// nested types are registered separately and are not reachable from a `GameScore` object.
struct GameScore final {
  struct PlayerScore final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.GameScore.PlayerScore", records::KeepUnknown<&PlayerScore::extensions>>;
  };
  // Same layout as `PlayerScore`, yet a different type: C++ does not convert between them, so the
  // registered name and the C++ type are what tell a shot from a score.
  struct PlayerShot final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.GameScore.PlayerShot", records::KeepUnknown<&PlayerShot::extensions>>;
  };
  struct PottedBallDescriptor final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.GameScore.PottedBallDescriptor", records::KeepUnknown<&PottedBallDescriptor::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.GameScore", records::KeepUnknown<&GameScore::extensions>>;
};

// One of three types with this short name; the others are `Snooker::HitBallParams` and
// `Snooker::RecMatch::HitBallParams`. This one and the one in `RecMatch` have a store, the one
// directly in `Snooker` does not. Qualify the name wherever both namespaces are in view.
struct HitBallParams final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.HitBallParams", records::KeepUnknown<&HitBallParams::extensions>>;
};

// Not linked to `TurnGameState` by any member or base; code that needs both has to handle two
// separate records.
struct PoolGameState final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.PoolGameState", records::KeepUnknown<&PoolGameState::extensions>>;
};

// Has no components, so it cannot take part in arithmetic. A default-constructed value is an empty
// record and must not be taken for the identity rotation.
struct Quaternion final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.Quaternion", records::KeepUnknown<&Quaternion::extensions>>;
};

// Keeps what it reads, unlike `Snooker::StartTurnParams`, which is an empty struct.
struct StartTurnParams final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.StartTurnParams", records::KeepUnknown<&StartTurnParams::extensions>>;
};

struct TurnGameState final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.TurnGameState", records::KeepUnknown<&TurnGameState::extensions>>;
};

// Declares no coordinates, so a default-constructed value is not a zero vector but a record
// without fields. `Snooker::Vector3` is a different type and has no store.
struct Vector3 final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PoolGameTypeOnlineSerialization.Vector3", records::KeepUnknown<&Vector3::extensions>>;
};

}  // namespace ProtoModels::PoolGameTypeOnlineSerialization

namespace ProtoModels::Snooker {

// The registered name leaves out the outermost namespace: `ProtoModels::Snooker::AccessFilter` is
// declared as "Snooker.AccessFilter". The names of the other records follow the same pattern.
struct AccessFilter final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.AccessFilter", records::KeepUnknown<&AccessFilter::extensions>>;
};

// An empty struct. With neither a member nor a store it cannot retain anything it reads, so
// reading a board and writing it again gives back none of its content. Code that has to pass a
// record through unchanged needs a type with a store.
struct BoardState final {
  // Also empty. Giving only the outer board a store would not change this type, since
  // `KeepUnknown` applies to the record that declares it.
  struct BallState final {
    using Declaration = records::Declare<"Snooker.BoardState.BallState">;
  };
  using Declaration = records::Declare<"Snooker.BoardState">;
};

// Content stays in the store at the level where it was read. A challenge therefore holds its parts
// as unknown fields of its own, not as `BallSetting`, `LevelItemDescription` or `TableState`
// objects.
struct Challenge final {
  struct BallSetting final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.Challenge.BallSetting", records::KeepUnknown<&BallSetting::extensions>>;
  };
  struct LevelItemDescription final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.Challenge.LevelItemDescription", records::KeepUnknown<&LevelItemDescription::extensions>>;
  };
  // `RecMatch` has a `TableState` as well. Both keep unknown fields, and the registered names
  // "Snooker.Challenge.TableState" and "Snooker.RecMatch.TableState" keep them apart.
  struct TableState final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.Challenge.TableState", records::KeepUnknown<&TableState::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.Challenge", records::KeepUnknown<&Challenge::extensions>>;
};

// There is no list of `ConnectionTry` here, so the number of tries cannot be read from a member.
struct ConnectionDescription final {
  struct ConnectionTry final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.ConnectionDescription.ConnectionTry", records::KeepUnknown<&ConnectionTry::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.ConnectionDescription", records::KeepUnknown<&ConnectionDescription::extensions>>;
};

// Differs from the next type by a single letter. Both are empty structs, so a mix-up is not
// revealed by a missing member.
struct GameStateCommand final {
  using Declaration = records::Declare<"Snooker.GameStateCommand">;
};

// Has no vector of `GameStateCommand` in spite of the plural; the code does not link the two
// types.
struct GameStateCommands final {
  using Declaration = records::Declare<"Snooker.GameStateCommands">;
};

// Stands in the type list between `GameStateCommands` and `HitBallParams`, which is not
// alphabetical. The list follows the keys, so do not sort it by name.
struct XaPhyMotionParams final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.XaPhyMotionParams", records::KeepUnknown<&XaPhyMotionParams::extensions>>;
};

// Follows `XaPhyMotionParams` in the type list, out of alphabetical order for the same reason.
struct XaPhyTransform final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.XaPhyTransform", records::KeepUnknown<&XaPhyTransform::extensions>>;
};

// Empty, whereas the types of the same short name in `RecMatch` and in the other namespace have a
// store. Inside `Snooker`, the unqualified name means this one, except within `RecMatch`.
struct HitBallParams final {
  using Declaration = records::Declare<"Snooker.HitBallParams">;
};

struct HitInfo final {
  using Declaration = records::Declare<"Snooker.HitInfo">;
};

// Easy to confuse with `InAppPromotionDB` below. The two share no member and no nested type, and
// only the last letters of their registered names differ.
struct InAppPromotionDAO final {
  struct ABBucket final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDAO.ABBucket", records::KeepUnknown<&ABBucket::extensions>>;
  };
  // Registered under its own name, so it can be read and written by itself, without an
  // `InAppPromotionDAO` around it.
  struct PromotionPersistentObject final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDAO.PromotionPersistentObject", records::KeepUnknown<&PromotionPersistentObject::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.InAppPromotionDAO", records::KeepUnknown<&InAppPromotionDAO::extensions>>;
};

// The nested records are separate entries in the type list. Adding another one here has no effect
// on the registry until it is listed there too.
struct InAppPromotionDB final {
  struct FilterInfo final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDB.FilterInfo", records::KeepUnknown<&FilterInfo::extensions>>;
  };
  // Has no member of type `FilterInfo`; the two are related by scope alone.
  struct FilterLists final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDB.FilterLists", records::KeepUnknown<&FilterLists::extensions>>;
  };
  struct InAppObject final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDB.InAppObject", records::KeepUnknown<&InAppObject::extensions>>;
  };
  // Its name is the beginning of the name of the enclosing type. Write
  // `InAppPromotionDB::InAppPromotion` outside this scope, as the short name is not visible there.
  struct InAppPromotion final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDB.InAppPromotion", records::KeepUnknown<&InAppPromotion::extensions>>;
  };
  struct PromotionUISetting final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDB.PromotionUISetting", records::KeepUnknown<&PromotionUISetting::extensions>>;
  };
  struct UIWidgetSetting final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.InAppPromotionDB.UIWidgetSetting", records::KeepUnknown<&UIWidgetSetting::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.InAppPromotionDB", records::KeepUnknown<&InAppPromotionDB::extensions>>;
};

// Without channels of its own, a default-constructed value stands for no particular colour, not
// for black.
struct InternalColor final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.InternalColor", records::KeepUnknown<&InternalColor::extensions>>;
};

// The three `InternalVector` types have a store, while `Vector2`, `Vector3` and `Vector4` further
// down are empty. Replacing one kind by the other changes whether the fields survive a read and a
// write.
struct InternalVector2 final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.InternalVector2", records::KeepUnknown<&InternalVector2::extensions>>;
};

struct InternalVector3 final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.InternalVector3", records::KeepUnknown<&InternalVector3::extensions>>;
};

// Has the same single member as the two- and three-component types. The dimension appears in the
// name only, and nothing here checks how many components arrive.
struct InternalVector4 final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.InternalVector4", records::KeepUnknown<&InternalVector4::extensions>>;
};

// Outer record of `LocalScore` and `LocalStage`, but it holds neither; stages can be counted or
// searched only after a member for them is declared.
struct LocalStages final {
  struct LocalScore final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.LocalStages.LocalScore", records::KeepUnknown<&LocalScore::extensions>>;
  };
  // The singular type, one letter away from the enclosing one. Both have a store of the same name,
  // so check which struct a pointer to `extensions` refers to.
  struct LocalStage final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.LocalStages.LocalStage", records::KeepUnknown<&LocalStage::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.LocalStages", records::KeepUnknown<&LocalStages::extensions>>;
};

// Carries a condition without evaluating it: there is neither a member to test nor a method.
struct LockCondition final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.LockCondition", records::KeepUnknown<&LockCondition::extensions>>;
};

// Each of the nested types, down to the innermost, has a store of its own. A declaration applies
// to one level only and is not inherited by the types inside it.
struct MultiplayerRooms final {
  // Not the same as `Snooker::RoomFormats`, which is an empty struct. This one keeps its fields.
  struct RoomFormats final {
    // Three levels deep, and the registered name repeats all of them:
    // "Snooker.MultiplayerRooms.RoomFormats.RoomFormatRange". Without the middle part it would be
    // hard to tell from "Snooker.RoomFormats.RoomFormatRange".
    struct RoomFormatRange final {
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"Snooker.MultiplayerRooms.RoomFormats.RoomFormatRange", records::KeepUnknown<&RoomFormatRange::extensions>>;
    };
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.MultiplayerRooms.RoomFormats", records::KeepUnknown<&RoomFormats::extensions>>;
  };
  struct RoomInfo final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.MultiplayerRooms.RoomInfo", records::KeepUnknown<&RoomInfo::extensions>>;
  };
  struct UsernameRule final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.MultiplayerRooms.UsernameRule", records::KeepUnknown<&UsernameRule::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.MultiplayerRooms", records::KeepUnknown<&MultiplayerRooms::extensions>>;
};

// All three levels are empty structs, so neither turns nor potted balls are retained. The recorded
// counterparts in `RecMatch` do have stores.
struct PlayerBreak final {
  struct PlayerTurn final {
    struct PottedBall final {
      using Declaration = records::Declare<"Snooker.PlayerBreak.PlayerTurn.PottedBall">;
    };
    using Declaration = records::Declare<"Snooker.PlayerBreak.PlayerTurn">;
  };
  using Declaration = records::Declare<"Snooker.PlayerBreak">;
};

// The record itself and every type nested in it have a store, so each can be read and written back
// without its fields being declared. The nested types share no base struct, and the match has no
// member that holds one.
struct RecMatch final {
  struct BallState final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.BallState", records::KeepUnknown<&BallState::extensions>>;
  };
  // The action types from here on have identical layouts but are unrelated in C++. No field or
  // base tells the kind of an action, so code must take it from the C++ type or the registered
  // name.
  struct ChangeAimAction final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeAimAction", records::KeepUnknown<&ChangeAimAction::extensions>>;
  };
  // Only the word `Cue` separates this from `ChangeAimAction`. As the two have the same layout,
  // the compiler accepts either wherever a template takes any record.
  struct ChangeCueAimAction final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeCueAimAction", records::KeepUnknown<&ChangeCueAimAction::extensions>>;
  };
  struct ChangeCueBallPositionAction final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeCueBallPositionAction", records::KeepUnknown<&ChangeCueBallPositionAction::extensions>>;
  };
  struct ChangeCueDirectionAction final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeCueDirectionAction", records::KeepUnknown<&ChangeCueDirectionAction::extensions>>;
  };
  // Has no hit position or strength as a member; such values can be used only after they are
  // declared as fields.
  struct ChangeCueHitAction final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeCueHitAction", records::KeepUnknown<&ChangeCueHitAction::extensions>>;
  };
  // Distinct from `ChangeObjectReboundAction` and `ChangeReboundShowAction`, which have equally
  // similar names and their own registered entries.
  struct ChangeCueReboundAction final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeCueReboundAction", records::KeepUnknown<&ChangeCueReboundAction::extensions>>;
  };
  struct ChangeCueShowAction final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeCueShowAction", records::KeepUnknown<&ChangeCueShowAction::extensions>>;
  };
  struct ChangeObjectReboundAction final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeObjectReboundAction", records::KeepUnknown<&ChangeObjectReboundAction::extensions>>;
  };
  // Separate from `ManipulateCameraAction`; handling one of the two does not cover the other.
  struct ChangePerspectiveCameraAction final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangePerspectiveCameraAction", records::KeepUnknown<&ChangePerspectiveCameraAction::extensions>>;
  };
  // No range for the power is expressed or checked here.
  struct ChangePowerAction final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangePowerAction", records::KeepUnknown<&ChangePowerAction::extensions>>;
  };
  struct ChangeReboundShowAction final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeReboundShowAction", records::KeepUnknown<&ChangeReboundShowAction::extensions>>;
  };
  struct ChangeSpinAction final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ChangeSpinAction", records::KeepUnknown<&ChangeSpinAction::extensions>>;
  };
  // Hides `Snooker::HitBallParams` for the rest of this struct, so the unqualified name in the
  // declaration below means this type. Code in `RecMatch` that wants the outer one has to qualify
  // it.
  struct HitBallParams final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.HitBallParams", records::KeepUnknown<&HitBallParams::extensions>>;
  };
  struct ManipulateCameraAction final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.ManipulateCameraAction", records::KeepUnknown<&ManipulateCameraAction::extensions>>;
  };
  // Configuration of the match, the table and the players is split over three unrelated types,
  // this one, `TableConfig` and `RecPlayerConfig`; none contains another.
  struct MatchConfig final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.MatchConfig", records::KeepUnknown<&MatchConfig::extensions>>;
  };
  // Has no list of actions, so the action types above are not reachable from it, and their order
  // cannot be read from a member.
  struct PlayerActions final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.PlayerActions", records::KeepUnknown<&PlayerActions::extensions>>;
  };
  struct PoolGameParams final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.PoolGameParams", records::KeepUnknown<&PoolGameParams::extensions>>;
  };
  // A type apart from `BallState` in the same scope; neither refers to the other.
  struct RecBall final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.RecBall", records::KeepUnknown<&RecBall::extensions>>;
  };
  // Can retain its fields, unlike `Snooker::PlayerBreak`. No conversion exists between the two.
  struct RecPlayerBreak final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.RecPlayerBreak", records::KeepUnknown<&RecPlayerBreak::extensions>>;
  };
  struct RecPlayerConfig final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.RecPlayerConfig", records::KeepUnknown<&RecPlayerConfig::extensions>>;
  };
  // Sits beside `RecPlayerBreak`, not inside it, whereas `PlayerTurn` is nested in `PlayerBreak`.
  // The registered names differ accordingly.
  struct RecPlayerTurn final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.RecPlayerTurn", records::KeepUnknown<&RecPlayerTurn::extensions>>;
  };
  struct TableConfig final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.TableConfig", records::KeepUnknown<&TableConfig::extensions>>;
  };
  struct TableState final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.TableState", records::KeepUnknown<&TableState::extensions>>;
  };
  struct WalkAroundTableAction final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.RecMatch.WalkAroundTableAction", records::KeepUnknown<&WalkAroundTableAction::extensions>>;
  };
  // Everything read into a match itself lands here, since no field is declared. Dropping this
  // member or its `KeepUnknown` entry would make a rewritten match empty.
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.RecMatch", records::KeepUnknown<&RecMatch::extensions>>;
};

// The counterpart directly in the namespace of `MultiplayerRooms::RoomFormats`, but without a
// store at either level. Choose by qualified name, because only the nested version gives its
// fields back.
struct RoomFormats final {
  struct RoomFormatRange final {
    using Declaration = records::Declare<"Snooker.RoomFormats.RoomFormatRange">;
  };
  using Declaration = records::Declare<"Snooker.RoomFormats">;
};

struct RoomIntroMessage final {
  using Declaration = records::Declare<"Snooker.RoomIntroMessage">;
};

// Holds no points and compares with nothing; an object of this type has no state at all.
struct Score final {
  using Declaration = records::Declare<"Snooker.Score">;
};

// The ranges and points it encloses are registered as types of their own, while the definition has
// no member of any of them.
struct SpreadDefinition final {
  // Has no bounds as members, so a default-constructed range must not be read as running from 0 to
  // 0.
  struct FloatRange final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.SpreadDefinition.FloatRange", records::KeepUnknown<&FloatRange::extensions>>;
  };
  struct LengthSpreadRange final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.SpreadDefinition.LengthSpreadRange", records::KeepUnknown<&LengthSpreadRange::extensions>>;
  };
  struct RangedPoint final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.SpreadDefinition.RangedPoint", records::KeepUnknown<&RangedPoint::extensions>>;
  };
  // Not a variant of `RangedPoint`: the two have neither a base nor a declared field in common.
  struct SpreadRangePoint final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.SpreadDefinition.SpreadRangePoint", records::KeepUnknown<&SpreadRangePoint::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.SpreadDefinition", records::KeepUnknown<&SpreadDefinition::extensions>>;
};

// Keeps the whole setup as unknown fields; a `PlayerSkillBonus` has to be read as a record of its
// own.
struct StageChallengeSetup final {
  struct PlayerSkillBonus final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.StageChallengeSetup.PlayerSkillBonus", records::KeepUnknown<&PlayerSkillBonus::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.StageChallengeSetup", records::KeepUnknown<&StageChallengeSetup::extensions>>;
};

// Like the other outer records, it can be copied as a whole: the copy takes the store along, and
// with it the fields that have no member.
struct StageDefinition final {
  struct AIPlayerRef final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.StageDefinition.AIPlayerRef", records::KeepUnknown<&AIPlayerRef::extensions>>;
  };
  struct GameParameters final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.StageDefinition.GameParameters", records::KeepUnknown<&GameParameters::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.StageDefinition", records::KeepUnknown<&StageDefinition::extensions>>;
};

// Lies directly in the namespace and is not connected with `StageDefinition::AIPlayerRef` by a
// member or base.
struct StageOpponent final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.StageOpponent", records::KeepUnknown<&StageOpponent::extensions>>;
};

// No turn parameters survive here, while the type of the same short name in the other namespace
// keeps them.
struct StartTurnParams final {
  using Declaration = records::Declare<"Snooker.StartTurnParams">;
};

// A very general short name, so qualify it outside this namespace. The struct is empty and
// distinguishes no states.
struct State final {
  using Declaration = records::Declare<"Snooker.State">;
};

// A default-constructed value does not mean a probability of 0; it means that no field is held.
struct TaskProbability final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.TaskProbability", records::KeepUnknown<&TaskProbability::extensions>>;
};

// No time can be read from it directly, and nothing in the struct advances or stops a timer.
struct TimerInfo final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.TimerInfo", records::KeepUnknown<&TimerInfo::extensions>>;
};

// The three vector types from here on are empty structs without coordinates or a store. Two
// objects of one type cannot differ in content.
struct Vector2 final {
  using Declaration = records::Declare<"Snooker.Vector2">;
};

struct Vector3 final {
  using Declaration = records::Declare<"Snooker.Vector3">;
};

// The last type in the list below. A new type is not simply appended after it, but goes where its
// key belongs, because the list is kept in key order.
struct Vector4 final {
  using Declaration = records::Declare<"Snooker.Vector4">;
};

}  // namespace ProtoModels::Snooker

namespace records::family {

// Every type of the family, in key order.
using CuesportTypes = records::TypeList<
    ProtoModels::PoolGameTypeOnlineSerialization::BoardState,
    ProtoModels::PoolGameTypeOnlineSerialization::BoardState::BallState,
    ProtoModels::PoolGameTypeOnlineSerialization::Command,
    ProtoModels::PoolGameTypeOnlineSerialization::GameScore,
    ProtoModels::PoolGameTypeOnlineSerialization::GameScore::PlayerScore,
    ProtoModels::PoolGameTypeOnlineSerialization::GameScore::PlayerShot,
    ProtoModels::PoolGameTypeOnlineSerialization::GameScore::PottedBallDescriptor,
    ProtoModels::PoolGameTypeOnlineSerialization::HitBallParams,
    ProtoModels::PoolGameTypeOnlineSerialization::PoolGameState,
    ProtoModels::PoolGameTypeOnlineSerialization::Quaternion,
    ProtoModels::PoolGameTypeOnlineSerialization::StartTurnParams,
    ProtoModels::PoolGameTypeOnlineSerialization::TurnGameState,
    ProtoModels::PoolGameTypeOnlineSerialization::Vector3,
    ProtoModels::Snooker::AccessFilter,
    ProtoModels::Snooker::BoardState,
    ProtoModels::Snooker::BoardState::BallState,
    ProtoModels::Snooker::Challenge,
    ProtoModels::Snooker::Challenge::BallSetting,
    ProtoModels::Snooker::Challenge::LevelItemDescription,
    ProtoModels::Snooker::Challenge::TableState,
    ProtoModels::Snooker::ConnectionDescription,
    ProtoModels::Snooker::ConnectionDescription::ConnectionTry,
    ProtoModels::Snooker::GameStateCommand,
    ProtoModels::Snooker::GameStateCommands,
    ProtoModels::Snooker::XaPhyMotionParams,
    ProtoModels::Snooker::XaPhyTransform,
    ProtoModels::Snooker::HitBallParams,
    ProtoModels::Snooker::HitInfo,
    ProtoModels::Snooker::InAppPromotionDAO,
    ProtoModels::Snooker::InAppPromotionDAO::ABBucket,
    ProtoModels::Snooker::InAppPromotionDAO::PromotionPersistentObject,
    ProtoModels::Snooker::InAppPromotionDB,
    ProtoModels::Snooker::InAppPromotionDB::FilterInfo,
    ProtoModels::Snooker::InAppPromotionDB::FilterLists,
    ProtoModels::Snooker::InAppPromotionDB::InAppObject,
    ProtoModels::Snooker::InAppPromotionDB::InAppPromotion,
    ProtoModels::Snooker::InAppPromotionDB::PromotionUISetting,
    ProtoModels::Snooker::InAppPromotionDB::UIWidgetSetting,
    ProtoModels::Snooker::InternalColor,
    ProtoModels::Snooker::InternalVector2,
    ProtoModels::Snooker::InternalVector3,
    ProtoModels::Snooker::InternalVector4,
    ProtoModels::Snooker::LocalStages,
    ProtoModels::Snooker::LocalStages::LocalScore,
    ProtoModels::Snooker::LocalStages::LocalStage,
    ProtoModels::Snooker::LockCondition,
    ProtoModels::Snooker::MultiplayerRooms,
    ProtoModels::Snooker::MultiplayerRooms::RoomFormats,
    ProtoModels::Snooker::MultiplayerRooms::RoomFormats::RoomFormatRange,
    ProtoModels::Snooker::MultiplayerRooms::RoomInfo,
    ProtoModels::Snooker::MultiplayerRooms::UsernameRule,
    ProtoModels::Snooker::PlayerBreak,
    ProtoModels::Snooker::PlayerBreak::PlayerTurn,
    ProtoModels::Snooker::PlayerBreak::PlayerTurn::PottedBall,
    ProtoModels::Snooker::RecMatch,
    ProtoModels::Snooker::RecMatch::BallState,
    ProtoModels::Snooker::RecMatch::ChangeAimAction,
    ProtoModels::Snooker::RecMatch::ChangeCueAimAction,
    ProtoModels::Snooker::RecMatch::ChangeCueBallPositionAction,
    ProtoModels::Snooker::RecMatch::ChangeCueDirectionAction,
    ProtoModels::Snooker::RecMatch::ChangeCueHitAction,
    ProtoModels::Snooker::RecMatch::ChangeCueReboundAction,
    ProtoModels::Snooker::RecMatch::ChangeCueShowAction,
    ProtoModels::Snooker::RecMatch::ChangeObjectReboundAction,
    ProtoModels::Snooker::RecMatch::ChangePerspectiveCameraAction,
    ProtoModels::Snooker::RecMatch::ChangePowerAction,
    ProtoModels::Snooker::RecMatch::ChangeReboundShowAction,
    ProtoModels::Snooker::RecMatch::ChangeSpinAction,
    ProtoModels::Snooker::RecMatch::HitBallParams,
    ProtoModels::Snooker::RecMatch::ManipulateCameraAction,
    ProtoModels::Snooker::RecMatch::MatchConfig,
    ProtoModels::Snooker::RecMatch::PlayerActions,
    ProtoModels::Snooker::RecMatch::PoolGameParams,
    ProtoModels::Snooker::RecMatch::RecBall,
    ProtoModels::Snooker::RecMatch::RecPlayerBreak,
    ProtoModels::Snooker::RecMatch::RecPlayerConfig,
    ProtoModels::Snooker::RecMatch::RecPlayerTurn,
    ProtoModels::Snooker::RecMatch::TableConfig,
    ProtoModels::Snooker::RecMatch::TableState,
    ProtoModels::Snooker::RecMatch::WalkAroundTableAction,
    ProtoModels::Snooker::RoomFormats,
    ProtoModels::Snooker::RoomFormats::RoomFormatRange,
    ProtoModels::Snooker::RoomIntroMessage,
    ProtoModels::Snooker::Score,
    ProtoModels::Snooker::SpreadDefinition,
    ProtoModels::Snooker::SpreadDefinition::FloatRange,
    ProtoModels::Snooker::SpreadDefinition::LengthSpreadRange,
    ProtoModels::Snooker::SpreadDefinition::RangedPoint,
    ProtoModels::Snooker::SpreadDefinition::SpreadRangePoint,
    ProtoModels::Snooker::StageChallengeSetup,
    ProtoModels::Snooker::StageChallengeSetup::PlayerSkillBonus,
    ProtoModels::Snooker::StageDefinition,
    ProtoModels::Snooker::StageDefinition::AIPlayerRef,
    ProtoModels::Snooker::StageDefinition::GameParameters,
    ProtoModels::Snooker::StageOpponent,
    ProtoModels::Snooker::StartTurnParams,
    ProtoModels::Snooker::State,
    ProtoModels::Snooker::TaskProbability,
    ProtoModels::Snooker::TimerInfo,
    ProtoModels::Snooker::Vector2,
    ProtoModels::Snooker::Vector3,
    ProtoModels::Snooker::Vector4>;

}  // namespace records::family
