#pragma once
// CareerScoreDAO.StageChallenge, a type of the player save records nested in a record of the dormant shared records.
#include <cstdint>

#include "src/records/dormant/DormantRecords.h"
#include "src/records/encoding/Declare.h"

namespace ProtoModels {

struct CareerScoreDAO::StageChallenge final {
  using Declaration = records::Declare<"CareerScoreDAO.StageChallenge">;
};

}  // namespace ProtoModels
