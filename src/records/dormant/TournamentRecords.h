/*
 * Declares value records for standings, scores and seasons, each with the Declaration from which
 * Codec.h makes its writer and reader. Tournaments and leagues share one participant type, so a
 * change to it alters the stored form of both. Identifiers and types are bare numbers with no
 * declared enumeration, so the codec accepts any 32-bit value for them. Sub-records are optional
 * and lists start absent, which keeps a fresh record empty on the wire.
 */
#pragma once
// Tournament, league and winnings records. `WinningsDAO` holds two backend
// leaderboard records, which keep the fields they lack where these records
// drop theirs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/backend/LeaderboardRecords.h"
#include "src/records/encoding/Declare.h"

namespace ProtoModels {

// One participant, of a tournament or of a league.
struct LeagueMemberDAO final {
  std::optional<std::string> name;
  bool isHuman = false;
  // A number, not a yes-or-no value like isHuman: the whole 32-bit value is stored.
  std::int32_t flag = 0;
  std::int32_t wins = 0;
  std::int32_t points = 0;
  std::int32_t difficulty = 0;
  std::int32_t prevRank = 0;

  using Declaration = records::Declare<"LeagueMemberDAO",
      records::Field<1, &LeagueMemberDAO::name>,
      records::Field<2, &LeagueMemberDAO::isHuman>,
      records::Field<3, &LeagueMemberDAO::flag>,
      records::Field<4, &LeagueMemberDAO::wins>,
      records::Field<5, &LeagueMemberDAO::points>,
      records::Field<6, &LeagueMemberDAO::difficulty>,
      records::Field<7, &LeagueMemberDAO::prevRank>>;
};

struct TournamentDAO final {
  std::optional<std::vector<LeagueMemberDAO>> participants;
  // Member names do not reach the wire, only the field numbers do, so the spelling matters to
  // source code alone.
  std::int32_t machesPlayed = 0;
  std::int32_t tournamentType = 0;
  // A text here, unlike the numeric stageIndex of ActiveEvent below.
  std::optional<std::string> stage;
  std::optional<std::string> semiName;
  std::optional<std::string> quarterName;
  std::optional<std::string> tirdPlaceName;
  std::optional<std::string> finalsName;
  std::optional<std::string> buttonName;

  using Declaration = records::Declare<"TournamentDAO",
      records::Field<1, &TournamentDAO::participants>,
      records::Field<2, &TournamentDAO::machesPlayed>,
      records::Field<3, &TournamentDAO::tournamentType>,
      records::Field<4, &TournamentDAO::stage>,
      records::Field<5, &TournamentDAO::semiName>,
      records::Field<6, &TournamentDAO::quarterName>,
      records::Field<7, &TournamentDAO::tirdPlaceName>,
      records::Field<8, &TournamentDAO::finalsName>,
      records::Field<9, &TournamentDAO::buttonName>>;
};

struct LeagueDAO final {
  std::optional<std::vector<LeagueMemberDAO>> participants;
  std::int32_t machesPlayed = 0;
  // Both times are 64-bit, unlike the other numbers here; narrowing them would cut large stored
  // values on reading.
  std::int64_t nextMatchActiveTime = 0;
  std::int64_t creationTime = 0;
  std::int32_t leagueLevel = 0;

  using Declaration = records::Declare<"LeagueDAO",
      records::Field<1, &LeagueDAO::participants>,
      records::Field<2, &LeagueDAO::machesPlayed>,
      records::Field<3, &LeagueDAO::nextMatchActiveTime>,
      records::Field<4, &LeagueDAO::creationTime>,
      records::Field<5, &LeagueDAO::leagueLevel>>;
};

struct ScoreDAO final {
  // Type 0 is not written, so an element without this field counts as type 0.
  std::int32_t tournamentType = 0;
  std::int32_t gold = 0;
  std::int32_t silver = 0;
  std::int32_t bronze = 0;

  using Declaration = records::Declare<"ScoreDAO",
      records::Field<1, &ScoreDAO::tournamentType>,
      records::Field<2, &ScoreDAO::gold>,
      records::Field<3, &ScoreDAO::silver>,
      records::Field<4, &ScoreDAO::bronze>>;
};

// One element per tournament type.
struct TournamentScoreDAO final {
  // Holds scores despite its name, not LeagueMemberDAO. Reading appends and does not match
  // elements by tournamentType, so a type that occurs twice in the input gives two elements.
  std::optional<std::vector<ScoreDAO>> participants;

  using Declaration = records::Declare<"TournamentScoreDAO",
      records::Field<1, &TournamentScoreDAO::participants>>;
};

struct TournamentCareerDAO final {
  struct GenericEventStats final {
    // The id is an ordinary field, not a key the codec knows: looking up an event, and keeping its
    // id unique in the list, is left to the code that uses the record.
    std::int32_t eventId = 0;
    std::int32_t timesPlayed = 0;
    std::int32_t numberOfWins = 0;
    std::int32_t numberOfLosses = 0;

    using Declaration = records::Declare<"TournamentCareerDAO.GenericEventStats",
        records::Field<1, &GenericEventStats::eventId>,
        records::Field<2, &GenericEventStats::timesPlayed>,
        records::Field<3, &GenericEventStats::numberOfWins>,
        records::Field<4, &GenericEventStats::numberOfLosses>>;
  };
  // Used in two places, as an element of namedTournamentPerformances and as the eventInfo of an
  // active event; new fields appear in both.
  struct NamedEventPerformance final {
    std::int32_t namedEventId = 0;
    std::int32_t score = 0;

    using Declaration = records::Declare<"TournamentCareerDAO.NamedEventPerformance",
        records::Field<1, &NamedEventPerformance::namedEventId>,
        records::Field<2, &NamedEventPerformance::score>>;
  };
  struct ActiveSeasonInterval final {
    struct ActiveEvent final {
      // A copy of its own: changing the score here does not touch the entry with the same id in
      // namedTournamentPerformances.
      std::optional<NamedEventPerformance> eventInfo;
      bool isStarted = false;
      bool isFinished = false;
      std::int32_t stageIndex = 0;

      using Declaration = records::Declare<"TournamentCareerDAO.ActiveSeasonInterval.ActiveEvent",
          records::Field<1, &ActiveEvent::eventInfo>,
          records::Field<2, &ActiveEvent::isStarted>,
          records::Field<3, &ActiveEvent::isFinished>,
          records::Field<4, &ActiveEvent::stageIndex>>;
    };

    std::int32_t seasonId = 0;
    std::int32_t seasonIntervalId = 0;
    // Comes last in the declaration, after the two ids; the reader's fast path expects that order,
    // while other orders still read correctly through the general loop.
    std::optional<std::vector<ActiveEvent>> currentEvents;

    using Declaration = records::Declare<"TournamentCareerDAO.ActiveSeasonInterval",
        records::Field<1, &ActiveSeasonInterval::seasonId>,
        records::Field<2, &ActiveSeasonInterval::seasonIntervalId>,
        records::Field<3, &ActiveSeasonInterval::currentEvents>>;
  };

  std::optional<std::vector<GenericEventStats>> genericTournamentStats;
  std::optional<std::vector<NamedEventPerformance>> namedTournamentPerformances;
  // One interval at most. If the field arrives twice the two merge: the ids of the second replace
  // the first where present, while events append, so one event in each gives two in currentEvents.
  std::optional<ActiveSeasonInterval> activeSeasonInterval;

  using Declaration = records::Declare<"TournamentCareerDAO",
      records::Field<1, &TournamentCareerDAO::genericTournamentStats>,
      records::Field<2, &TournamentCareerDAO::namedTournamentPerformances>,
      records::Field<3, &TournamentCareerDAO::activeSeasonInterval>>;
};

struct WinningsDAO final {
  std::optional<Lead> winningsLead;
  // Stands between two sub-records and so forms a run of its own, with two bytes of room: header
  // and value.
  bool ackReceived = false;
  std::optional<CombinationLeads> combWinningsLead;

  using Declaration = records::Declare<"WinningsDAO",
      records::Field<1, &WinningsDAO::winningsLead>,
      records::Field<2, &WinningsDAO::ackReceived>,
      records::Field<3, &WinningsDAO::combWinningsLead>>;
};

}  // namespace ProtoModels
