/*
 * Two independent trees are described by field number, each record keeping undeclared fields in
 * its own extension store. In the first, a player owns a list of leaderboard places, each with an
 * optional prize whose type comes from the leaderboard records. In the second, a position owns
 * data entries, and each entry wraps its value in a further record. Most values are plain members,
 * which cannot show whether a zero or empty value was sent.
 */
#pragma once
// Where players stand: `PlayerPositions` (body and reply of the positions
// request, each player with its places in the leaderboards) and `Positions`
// (named positions with typed data entries).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/backend/LeaderboardRecords.h"
#include "src/records/encoding/Declare.h"

namespace ProtoModels {

struct PlayerPositions final {
  // One player; its field order differs from a leaderboard row's.
  struct PlayerPosition final {
    // The player's place in one leaderboard. There is no field 3.
    struct LeadPosition final {
      std::string leadName;
      // Empty when the place carries no prize; test it before use.
      std::optional<Lead::Leaderboard::Prize> prize;
      // Has number 4, directly after 2. Closing the gap would make the record read this value from
      // the wrong field.
      std::int32_t leaderboardIndex = 0;
      std::int32_t totalInLead = 0;
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"PlayerPositions.PlayerPosition.LeadPosition",
          records::KeepUnknown<&LeadPosition::extensions>,
          records::Field<1, &LeadPosition::leadName>,
          records::Field<2, &LeadPosition::prize>,
          records::Field<4, &LeadPosition::leaderboardIndex>,
          records::Field<5, &LeadPosition::totalInLead>>;
    };

    std::string name;
    std::string playerId;
    // Text, as is `score`: convert both before comparing or adding, since as strings "10" sorts
    // before "9".
    std::string stars;
    std::string country;
    std::string imageUrl;
    std::string score;
    // One entry per leaderboard; empty when the player has no place in the message.
    std::vector<LeadPosition> leadPositions;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"PlayerPositions.PlayerPosition",
        records::KeepUnknown<&PlayerPosition::extensions>,
        records::Field<1, &PlayerPosition::name>,
        records::Field<2, &PlayerPosition::playerId>,
        records::Field<3, &PlayerPosition::stars>,
        records::Field<4, &PlayerPosition::country>,
        records::Field<5, &PlayerPosition::imageUrl>,
        records::Field<6, &PlayerPosition::score>,
        records::Field<7, &PlayerPosition::leadPositions>>;
  };

  std::vector<PlayerPosition> players;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PlayerPositions",
      records::KeepUnknown<&PlayerPositions::extensions>,
      records::Field<1, &PlayerPositions::players>>;
};

struct Position final {
  struct PositionDataValue final {
    std::string name;
    std::string value;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Position.PositionDataValue",
        records::KeepUnknown<&PositionDataValue::extensions>,
        records::Field<1, &PositionDataValue::name>,
        records::Field<2, &PositionDataValue::value>>;
  };
  // The lower-case type name is repeated exactly in the `Declare` string; renaming only one of
  // them makes the two disagree.
  struct positionData final {
    std::string name;
    // Two steps lead to the text: the optional must be filled, and then its own `value` is read.
    std::optional<PositionDataValue> value;
    std::string type;
    // A string and not a number, so it needs parsing before it can serve as an index.
    std::string index;
    std::string group;
    std::string platform;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Position.positionData",
        records::KeepUnknown<&positionData::extensions>,
        records::Field<1, &positionData::name>,
        records::Field<2, &positionData::value>,
        records::Field<3, &positionData::type>,
        records::Field<4, &positionData::index>,
        records::Field<5, &positionData::group>,
        records::Field<6, &positionData::platform>>;
  };

  std::string position_id;
  std::vector<positionData> data;
  std::string app;
  std::string name;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Position",
      records::KeepUnknown<&Position::extensions>,
      records::Field<1, &Position::position_id>,
      records::Field<2, &Position::data>,
      records::Field<3, &Position::app>,
      records::Field<4, &Position::name>>;
};

struct Positions final {
  // A 64-bit number whose unit is not expressed here; 0 is also what remains when the field is
  // absent.
  std::int64_t serverTimeTimestamp = 0;
  // A list in spite of its singular name.
  std::vector<Position> position;
  std::string pid;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Positions",
      records::KeepUnknown<&Positions::extensions>,
      records::Field<1, &Positions::serverTimeTimestamp>,
      records::Field<2, &Positions::position>,
      records::Field<3, &Positions::pid>>;
};

}  // namespace ProtoModels
