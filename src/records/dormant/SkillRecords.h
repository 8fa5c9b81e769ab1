/*
 * Declares several unrelated trees of value records, each member bound to a field number that
 * Codec.h uses to write and read it. The roots mostly wrap one optional list, and the nested
 * records hold their parts by value, so copying a root copies its whole tree. Enumerations also
 * need a RecordEnum function, through which the codec refuses undeclared values in both
 * directions. A list that is present but empty writes nothing and therefore reads back as absent.
 */
#pragma once
// The cue-shot store and the player's shot ratings, a committee of stored
// neural networks, room decoration, puzzle stages with their forbidden
// boosters, and gameplay achievements. Two number lists are written one
// field per element, zero included, and read also packed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/encoding/Declare.h"
#include "src/records/save/CollectionRecords.h"

namespace ProtoModels {

// --- shots

struct PlayerSkillDataDB final {
  // A vector of the shot store's own, not a cue-sport or match vector.
  struct Vector3 final {
    // A present vector of zeros is still written, as a header and the length 0, so a position at
    // the origin differs from a missing one.
    float x = 0;
    float y = 0;
    float z = 0;

    using Declaration = records::Declare<"PlayerSkillDataDB.Vector3",
        records::Field<1, &Vector3::x>,
        records::Field<2, &Vector3::y>,
        records::Field<3, &Vector3::z>>;
  };
  struct Shot final {
    // When one of these vectors arrives twice the two merge: first x = 1, then y = 2 gives (1, 2,
    // 0), since the second leaves x alone.
    std::optional<Vector3> pocketOpeningPosition;
    std::optional<Vector3> cuePosition;
    std::optional<Vector3> objectPosition;
    double pocketOrthoDistance = 0;
    double visualPocketOrthoDistance = 0;
    std::optional<std::string> id;
    std::optional<Vector3> pocketFwd;

    using Declaration = records::Declare<"PlayerSkillDataDB.Shot",
        records::Field<1, &Shot::pocketOpeningPosition>,
        records::Field<2, &Shot::cuePosition>,
        records::Field<3, &Shot::objectPosition>,
        records::Field<4, &Shot::pocketOrthoDistance>,
        records::Field<5, &Shot::visualPocketOrthoDistance>,
        records::Field<6, &Shot::id>,
        records::Field<7, &Shot::pocketFwd>>;
  };

  std::optional<std::vector<Shot>> shots;

  using Declaration = records::Declare<"PlayerSkillDataDB",
      records::Field<1, &PlayerSkillDataDB::shots>>;
};

struct UserShotReviews final {
  struct UserShotReview final {
    // The whole shot is held here by value, not looked up by its id in PlayerSkillDataDB, so a
    // later change to the stored shot does not reach the review.
    std::optional<PlayerSkillDataDB::Shot> shot;
    // A rating of 0 is not written, so a stored 0 and a missing rating read back alike.
    std::int32_t userRating = 0;

    using Declaration = records::Declare<"UserShotReviews.UserShotReview",
        records::Field<1, &UserShotReview::shot>,
        records::Field<2, &UserShotReview::userRating>>;
  };

  std::optional<std::vector<UserShotReview>> shotReviews;

  using Declaration = records::Declare<"UserShotReviews",
      records::Field<1, &UserShotReviews::shotReviews>>;
};

// --- the network committee (the name is spelled so)

struct ANNComitee final {
  struct ANNData final {
    struct ANNLayerData final {
      struct ANNNodeData final {
        // The numbers, Sigmoid 0 to Tanh 5, are what is stored. Append new kinds at the end, as
        // reordering would change the meaning of networks already written.
        enum class ANNNodeType : std::int32_t { Sigmoid, Linear, ReLU, Cubic, Quad, Tanh };
        // A friend, so that argument-dependent lookup finds it through the class that encloses the
        // enumeration. The 6 matches the number of enumerators and has to grow with them.
        friend constexpr records::EnumDecl RecordEnum(ANNNodeType) { return {"ANNComitee.ANNData.ANNLayerData.ANNNodeData.ANNNodeType", 6}; }

        // Three weights take 27 bytes, each being the header 09 and eight bytes of value. A packed
        // block is also read, but not directly after a plain element of the same list, where it
        // raises WrongWireType. The first plain element reserves room for 64 / 8 = 8 weights.
        std::optional<std::vector<double>> weights;
        double biasWeight = 0;
        // A Sigmoid node leaves this field out, and a node read without it stays Sigmoid; another
        // initial value here would change what such stored nodes mean.
        ANNNodeType nodeType = ANNNodeType::Sigmoid;

        using Declaration = records::Declare<"ANNComitee.ANNData.ANNLayerData.ANNNodeData",
            records::Field<1, &ANNNodeData::weights, records::AcceptsPacked>,
            records::Field<2, &ANNNodeData::biasWeight>,
            records::Field<3, &ANNNodeData::nodeType>>;
      };

      // Nodes are written in list order, and one with only default values still takes its place,
      // so positions in the layer do not shift.
      std::optional<std::vector<ANNNodeData>> nodes;

      using Declaration = records::Declare<"ANNComitee.ANNData.ANNLayerData",
          records::Field<1, &ANNLayerData::nodes>>;
    };
    struct ANNTrainingParameters final {
      // These four fields form one run, reserved together: at most 9+9+9+5 = 32 bytes.
      double momentumConstant = 0;
      double leakConstant = 0;
      double deltaStep = 0;
      float trainingSetPercentage = 0;

      using Declaration = records::Declare<"ANNComitee.ANNData.ANNTrainingParameters",
          records::Field<1, &ANNTrainingParameters::momentumConstant>,
          records::Field<2, &ANNTrainingParameters::leakConstant>,
          records::Field<3, &ANNTrainingParameters::deltaStep>,
          records::Field<4, &ANNTrainingParameters::trainingSetPercentage>>;
    };

    std::optional<std::vector<ANNLayerData>> layers;
    // Both counts are stored beside the layers, not derived from them, so code that changes the
    // layers has to keep them in step itself.
    std::int32_t inputNum = 0;
    std::int32_t outputNum = 0;
    std::optional<ANNTrainingParameters> trainingParams;
    bool hasConverged = false;
    std::optional<std::string> name;
    std::optional<std::string> datasetFile;
    double normalisationFactor = 0;

    using Declaration = records::Declare<"ANNComitee.ANNData",
        records::Field<1, &ANNData::layers>,
        records::Field<2, &ANNData::inputNum>,
        records::Field<3, &ANNData::outputNum>,
        records::Field<4, &ANNData::trainingParams>,
        records::Field<5, &ANNData::hasConverged>,
        records::Field<6, &ANNData::name>,
        records::Field<7, &ANNData::datasetFile>,
        records::Field<8, &ANNData::normalisationFactor>>;
  };

  std::optional<std::vector<ANNData>> networks;

  using Declaration = records::Declare<"ANNComitee",
      records::Field<1, &ANNComitee::networks>>;
};

// --- room decoration

struct RoomDecoration final {
  struct VisualObject final {
    std::optional<std::string> name;
    bool isOwned = false;
    // Index 0 is not written, so an object read without this field has variation 0 selected.
    std::int32_t selectedVariationIndex = 0;

    using Declaration = records::Declare<"RoomDecoration.VisualObject",
        records::Field<1, &VisualObject::name>,
        records::Field<2, &VisualObject::isOwned>,
        records::Field<3, &VisualObject::selectedVariationIndex>>;
  };
  struct VariantGroup final {
    std::optional<std::string> name;
    std::int32_t selectedVariationIndex = 0;

    using Declaration = records::Declare<"RoomDecoration.VariantGroup",
        records::Field<1, &VariantGroup::name>,
        records::Field<2, &VariantGroup::selectedVariationIndex>>;
  };
  struct Room final {
    std::optional<std::string> name;
    bool isPassed = false;
    // The two lists are independent fields: one may be absent while the other has elements.
    std::optional<std::vector<VisualObject>> visualObjects;
    std::optional<std::vector<VariantGroup>> variantGroups;

    using Declaration = records::Declare<"RoomDecoration.Room",
        records::Field<1, &Room::name>,
        records::Field<2, &Room::isPassed>,
        records::Field<3, &Room::visualObjects>,
        records::Field<4, &Room::variantGroups>>;
  };

  std::optional<std::vector<Room>> rooms;
  // Also 0 when there are no rooms at all, so check the list before using this as an index into
  // it.
  std::int32_t selectedRoomIndex = 0;

  using Declaration = records::Declare<"RoomDecoration",
      records::Field<1, &RoomDecoration::rooms>,
      records::Field<2, &RoomDecoration::selectedRoomIndex>>;
};

// A separate type from RoomDecoration::Room, with its own numbering; the two are not
// interchangeable on the wire.
struct DecoratingRoom final {
  std::optional<std::string> name;
  // The element type belongs to the save's collection records, so a change to its declaration
  // changes the bytes here too.
  std::optional<std::vector<CollectableItemsModel::VarietyItem>> items;

  using Declaration = records::Declare<"DecoratingRoom",
      records::Field<1, &DecoratingRoom::name>,
      records::Field<2, &DecoratingRoom::items>>;
};

struct DecoratingRooms final {
  std::optional<std::vector<DecoratingRoom>> rooms;

  using Declaration = records::Declare<"DecoratingRooms",
      records::Field<1, &DecoratingRooms::rooms>>;
};

// --- puzzle stages (the names are spelled so)

enum class BoosterType : std::int32_t { BombBooster, VericalRocketBooster, DiscoBooster };
// A plain function is enough here, as the enumeration sits directly in the namespace. The 3
// matches its enumerators, numbered 0 to 2.
constexpr records::EnumDecl RecordEnum(BoosterType) { return {"BoosterType", 3}; }

struct TazzleStages final {
  struct Stage final {
    std::optional<std::string> stageName;
    std::int32_t stageIndex = 0;
    bool isPassed = false;
    // BombBooster is 0 but is still written as an element: bomb and disco give 20 00 20 02, and
    // the packed form 22 02 00 02 reads to the same list. An undeclared number raises
    // EnumOutOfRange.
    std::optional<std::vector<BoosterType>> forbittenBoosters;
    bool isIntroMessageShown = false;
    std::int32_t timesPlayed = 0;

    using Declaration = records::Declare<"TazzleStages.Stage",
        records::Field<1, &Stage::stageName>,
        records::Field<2, &Stage::stageIndex>,
        records::Field<3, &Stage::isPassed>,
        records::Field<4, &Stage::forbittenBoosters, records::AcceptsPacked>,
        records::Field<5, &Stage::isIntroMessageShown>,
        records::Field<6, &Stage::timesPlayed>>;
  };

  // Stored on its own and not recomputed from the isPassed flags of the stages; the codec does not
  // compare the two.
  std::int32_t passedStages = 0;
  std::optional<std::vector<Stage>> stages;

  using Declaration = records::Declare<"TazzleStages",
      records::Field<1, &TazzleStages::passedStages>,
      records::Field<2, &TazzleStages::stages>>;
};

// --- achievements

struct GameplayAchievementDAO final {
  std::int32_t scoreAchieved = 0;
  std::int32_t stageReported = 0;
  std::optional<std::string> name;
  // An empty text inside the list is kept, written as 22 00, so the later items hold their
  // positions.
  std::optional<std::vector<std::string>> items;

  using Declaration = records::Declare<"GameplayAchievementDAO",
      records::Field<1, &GameplayAchievementDAO::scoreAchieved>,
      records::Field<2, &GameplayAchievementDAO::stageReported>,
      records::Field<3, &GameplayAchievementDAO::name>,
      records::Field<4, &GameplayAchievementDAO::items>>;
};

struct GameplayAchievementsDAO final {
  std::optional<std::vector<GameplayAchievementDAO>> achievements;

  using Declaration = records::Declare<"GameplayAchievementsDAO",
      records::Field<1, &GameplayAchievementsDAO::achievements>>;
};

}  // namespace ProtoModels
