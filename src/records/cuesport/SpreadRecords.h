/*
 * Pairs plain data members with a `Declaration` alias that lists them by field number, and
 * contains no functions of its own. The number is bound to a member pointer, so moving a member
 * within its struct leaves its number alone, while changing the number breaks agreement with data
 * already written. Each alias follows the members it names because C++ must have seen them by
 * then. Nested records sit by value in optionals, so an absent one differs from one full of zeros.
 */
#pragma once
// Building blocks of the room and challenge records: a spread over a range of
// lengths, a lock condition and a task probability. All keep fields they do
// not know.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/encoding/Declare.h"

namespace ProtoModels::Snooker {

// The nested types run from the smallest to the largest because std::optional needs a complete
// type: FloatRange has to come before RangedPoint, and so on.
struct SpreadDefinition final {
  // Nothing orders min and max.
  struct FloatRange final {
    float min = 0;
    float max = 0;
    // Unknown fields stay at the level where they were met, so rebuilding a range from min and max
    // alone would lose them.
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.SpreadDefinition.FloatRange", records::KeepUnknown<&FloatRange::extensions>,
        records::Field<1, &FloatRange::min>,
        records::Field<2, &FloatRange::max>>;
  };

  struct RangedPoint final {
    std::optional<FloatRange> value;
    std::optional<FloatRange> range;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.SpreadDefinition.RangedPoint", records::KeepUnknown<&RangedPoint::extensions>,
        records::Field<1, &RangedPoint::value>,
        records::Field<2, &RangedPoint::range>>;
  };

  struct SpreadRangePoint final {
    std::optional<RangedPoint> spread;
    std::optional<RangedPoint> alphaTop;
    std::optional<RangedPoint> alphaBottom;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.SpreadDefinition.SpreadRangePoint", records::KeepUnknown<&SpreadRangePoint::extensions>,
        records::Field<1, &SpreadRangePoint::spread>,
        records::Field<2, &SpreadRangePoint::alphaTop>,
        records::Field<3, &SpreadRangePoint::alphaBottom>>;
  };

  // Fully populated, each end holds 3 points of 2 ranges of 2 floats, which is 12 floats; both
  // ends plus lengthRange make 26. An optional on the way down may be empty, so check each level
  // before reading the next.
  struct LengthSpreadRange final {
    std::optional<SpreadRangePoint> min;
    std::optional<SpreadRangePoint> max;
    std::int32_t spreadType = 0;
    std::optional<FloatRange> lengthRange;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.SpreadDefinition.LengthSpreadRange", records::KeepUnknown<&LengthSpreadRange::extensions>,
        records::Field<1, &LengthSpreadRange::min>,
        records::Field<2, &LengthSpreadRange::max>,
        records::Field<3, &LengthSpreadRange::spreadType>,
        records::Field<4, &LengthSpreadRange::lengthRange>>;
  };

  bool useInTopView = false;
  bool useInBottomView = false;
  std::optional<LengthSpreadRange> spreadRange;
  // Stored independently of topSpreadRange: true with no range and false with a range are both
  // possible, so a reader has to test both.
  bool useTopSpreadRange = false;
  std::optional<LengthSpreadRange> topSpreadRange;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.SpreadDefinition", records::KeepUnknown<&SpreadDefinition::extensions>,
      records::Field<1, &SpreadDefinition::useInTopView>,
      records::Field<2, &SpreadDefinition::useInBottomView>,
      records::Field<3, &SpreadDefinition::spreadRange>,
      records::Field<4, &SpreadDefinition::useTopSpreadRange>,
      records::Field<5, &SpreadDefinition::topSpreadRange>>;
};

// Nothing ties lockType to the other members, and a 0 or "" here cannot be told from a value that
// was never set.
struct LockCondition final {
  std::int32_t lockType = 0;
  std::int32_t numStarsToUnlock = 0;
  std::int32_t stageIndex = 0;
  std::string cueManufacturerName;
  std::string cueSectionName;
  std::int32_t levelToUnlock = 0;
  std::vector<std::string> achievementsToUnlock;
  std::int32_t roomType = 0;
  std::int32_t playsInRoomType = 0;
  std::int32_t cuesToUnlock = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.LockCondition", records::KeepUnknown<&LockCondition::extensions>,
      records::Field<1, &LockCondition::lockType>,
      records::Field<2, &LockCondition::numStarsToUnlock>,
      records::Field<3, &LockCondition::stageIndex>,
      records::Field<4, &LockCondition::cueManufacturerName>,
      records::Field<5, &LockCondition::cueSectionName>,
      records::Field<6, &LockCondition::levelToUnlock>,
      records::Field<7, &LockCondition::achievementsToUnlock>,
      records::Field<8, &LockCondition::roomType>,
      records::Field<9, &LockCondition::playsInRoomType>,
      records::Field<10, &LockCondition::cuesToUnlock>>;
};

struct TaskProbability final {
  // Holds whatever float it is given: nothing limits it to 0 to 1 or makes a group of these add up
  // to 1.
  float probability = 0;
  std::int32_t typeInt = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.TaskProbability", records::KeepUnknown<&TaskProbability::extensions>,
      records::Field<1, &TaskProbability::probability>,
      records::Field<2, &TaskProbability::typeInt>>;
};

}  // namespace ProtoModels::Snooker
