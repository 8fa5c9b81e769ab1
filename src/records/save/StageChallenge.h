#pragma once
// CareerScoreDAO.StageChallenge, a type of the player save records nested in a record of the dormant shared records.
#include <cstdint>
#include <optional>
#include <string>

#include "src/records/dormant/DormantRecords.h"
#include "src/records/encoding/Declare.h"

namespace ProtoModels {

struct CareerScoreDAO::StageChallenge final {
  std::optional<std::string> id;
  bool isCompleted = false;
  std::int32_t progressInt = 0;

  using Declaration = records::Declare<"CareerScoreDAO.StageChallenge",
      records::Field<1, &StageChallenge::id>,
      records::Field<2, &StageChallenge::isCompleted>,
      records::Field<3, &StageChallenge::progressInt>>;
};

}  // namespace ProtoModels
