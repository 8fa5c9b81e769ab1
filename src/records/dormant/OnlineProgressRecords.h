/*
 * Declares plain value records whose Declaration ties each member to a wire field number; Codec.h
 * turns that list into the writer and the reader. Both roots hold one optional list, of challenges
 * or of events, and the rest hangs below its elements by value. A member left out of its
 * Declaration would still compile, but would be neither stored nor compared by Equal. Field
 * numbers are the stored format, so an existing member must keep its number and its wire type.
 */
#pragma once
// Progress in online challenges and online events. A challenge's
// `serverChallenge` is the backend's record of it, which keeps the fields it
// lacks; these records drop theirs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/backend/ChallengeRecords.h"
#include "src/records/dormant/CareerRecords.h"
#include "src/records/encoding/Declare.h"

namespace ProtoModels {

struct OnlineChallengesDAO final {
  // Fields 2 and 9 are not defined.
  struct StageData final {
    std::optional<std::string> challengeId;
    // The writer reserves room once per run of adjacent number fields. Fields 3 to 8 take at most
    // 11+11+11+5+11+2 = 51 bytes, fields 12 to 16 at most 11+2+2+11+3 = 29; the last takes 3
    // because number 16 needs a two-byte header.
    std::int32_t stars = 0;
    std::int64_t firstPlayedTimestamp = 0;
    std::int32_t points = 0;
    float secondsPlayed = 0;
    std::int32_t bestPosition = 0;
    // A bestPosition of 0 is not written, so after a read it looks like one that was never set;
    // this flag carries the difference.
    bool isBestPositionSet = false;
    // The career type, not the OnlineEventsData::StageStats below, which has other uses.
    std::optional<CareerScoreDAO::StageStats> stats;
    std::optional<UserChallengeDetails::UserChallengeBody> serverChallenge;
    std::int64_t lastPlayedTimestamp = 0;
    bool isLiked = false;
    bool isRated = false;
    std::int32_t rating = 0;
    bool isDownloadIncrementSent = false;

    using Declaration = records::Declare<"OnlineChallengesDAO.StageData",
        records::Field<1, &StageData::challengeId>,
        records::Field<3, &StageData::stars>,
        records::Field<4, &StageData::firstPlayedTimestamp>,
        records::Field<5, &StageData::points>,
        records::Field<6, &StageData::secondsPlayed>,
        records::Field<7, &StageData::bestPosition>,
        records::Field<8, &StageData::isBestPositionSet>,
        records::Field<10, &StageData::stats>,
        records::Field<11, &StageData::serverChallenge>,
        records::Field<12, &StageData::lastPlayedTimestamp>,
        records::Field<13, &StageData::isLiked>,
        records::Field<14, &StageData::isRated>,
        records::Field<15, &StageData::rating>,
        records::Field<16, &StageData::isDownloadIncrementSent>>;
  };

  // A challenge with every member at its default is still written, as the bytes 0A 00, so the
  // element count survives a round trip.
  std::optional<std::vector<StageData>> challenges;

  using Declaration = records::Declare<"OnlineChallengesDAO",
      records::Field<1, &OnlineChallengesDAO::challenges>>;
};

struct OnlineEventsData final {
  struct OnlineEventScore final {
    double score = 0;
    double score2 = 0;
    std::int32_t stars = 0;

    using Declaration = records::Declare<"OnlineEventsData.OnlineEventScore",
        records::Field<1, &OnlineEventScore::score>,
        records::Field<2, &OnlineEventScore::score2>,
        records::Field<3, &OnlineEventScore::stars>>;
  };
  struct LikesData final {
    std::optional<std::string> playerId;
    std::optional<std::string> replayId;

    using Declaration = records::Declare<"OnlineEventsData.LikesData",
        records::Field<1, &LikesData::playerId>,
        records::Field<2, &LikesData::replayId>>;
  };
  // Held by no record (an event's `stageStats` is a number): a root record only.
  struct StageStats final {
    std::int32_t timesPlayed = 0;
    std::int32_t timesPlayedSinceScoreIncrease = 0;
    std::int32_t totalCashSpent = 0;

    using Declaration = records::Declare<"OnlineEventsData.StageStats",
        records::Field<1, &StageStats::timesPlayed>,
        records::Field<2, &StageStats::timesPlayedSinceScoreIncrease>,
        records::Field<3, &StageStats::totalCashSpent>>;
  };
  // Fields 8 and 9 are not defined.
  struct OnlineEventData final {
    std::optional<std::string> id;
    // A negative number is widened to 64 bits before writing, so -1 takes ten bytes after the
    // header.
    std::int32_t highestKnownRank = 0;
    std::optional<std::vector<CareerScoreDAO::StageChallenge>> challenges;
    std::int64_t startTimestamp = 0;
    std::int64_t endTimestamp = 0;
    // Absent and all zero stay distinct: a present score of zeros is written as 32 00, an absent
    // one as nothing.
    std::optional<OnlineEventScore> highestScore;
    std::optional<std::string> highestKnownRankName;
    // Because number 10 is known, a sub-record arriving under it raises WrongWireType instead of
    // being skipped.
    std::int32_t stageStats = 0;
    std::optional<std::vector<LikesData>> likes;

    using Declaration = records::Declare<"OnlineEventsData.OnlineEventData",
        records::Field<1, &OnlineEventData::id>,
        records::Field<2, &OnlineEventData::highestKnownRank>,
        records::Field<3, &OnlineEventData::challenges>,
        records::Field<4, &OnlineEventData::startTimestamp>,
        records::Field<5, &OnlineEventData::endTimestamp>,
        records::Field<6, &OnlineEventData::highestScore>,
        records::Field<7, &OnlineEventData::highestKnownRankName>,
        records::Field<10, &OnlineEventData::stageStats>,
        records::Field<11, &OnlineEventData::likes>>;
  };

  std::optional<std::vector<OnlineEventData>> events;

  using Declaration = records::Declare<"OnlineEventsData",
      records::Field<1, &OnlineEventsData::events>>;
};

}  // namespace ProtoModels
