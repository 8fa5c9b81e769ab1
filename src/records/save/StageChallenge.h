#pragma once
// CareerScoreDAO.StageChallenge, a type of the player save records nested in a record of the dormant shared records.
// Defined here under a name of its own, and named CareerScoreDAO::StageChallenge
// by the dormant record, so that the save records need nothing of the dormant
// family (which builds on them).
#include <cstdint>
#include <optional>
#include <string>

#include "src/records/encoding/Declare.h"

namespace ProtoModels {

struct CareerStageChallenge final {
  std::optional<std::string> id;
  bool isCompleted = false;
  std::int32_t progressInt = 0;

  using Declaration = records::Declare<"CareerScoreDAO.StageChallenge",
      records::Field<1, &CareerStageChallenge::id>,
      records::Field<2, &CareerStageChallenge::isCompleted>,
      records::Field<3, &CareerStageChallenge::progressInt>>;
};

}  // namespace ProtoModels
