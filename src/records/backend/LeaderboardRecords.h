/*
 * Models leaderboards and score-update replies as plain structs with numbered fields. The types
 * nested in Lead are the building blocks: a Leaderboard holds rows and prize tiers directly, while
 * a SegmentedLeaderboard groups the same row type into rank ranges. CombinationLeads and
 * EventLeads carry both kinds side by side. UpdateLeadResponse uses look-alike types that the
 * compiler treats as unrelated, and its row numbers the scores differently. Several records give
 * one number different meanings, so data must be read as the type it was written as.
 */
#pragma once
// The competition leaderboards of the backend (`Lead`, `CombinationLeads`,
// `EventLeads`, `CompetitionMessage`) and the reply to an event score update
// (`UpdateLeadResponse`, whose row and prize are types of their own). Scores,
// stars and ranks of a row are text. Every member is left out at its default
// except the two of `CompetitionMessage`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/encoding/Declare.h"

namespace ProtoModels {

struct Lead final {
  // A flat leaderboard: rows and prize tiers are two separate lists, and no member leads from a
  // row to its tier.
  struct Leaderboard final {
    // One prize tier; also the prize of a player's place in a leaderboard.
    struct Prize final {
      // A single rank beside the range in min_rank and max_rank; the record does not make them
      // agree.
      std::int32_t prize_rank = 0;
      std::int32_t prize_cash = 0;
      std::int32_t prize_coins = 0;
      std::string name;
      // Each bound has a text of its own, min_rank_value_type and max_rank_value_type, so the two
      // bounds may carry different ones.
      std::int32_t min_rank = 0;
      std::int32_t max_rank = 0;
      std::string min_rank_value_type;
      std::string max_rank_value_type;
      std::int32_t prize_group_id = 0;
      // One text, not a list of records, so taking it apart is left to the code that uses it.
      std::string rewards;
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"Lead.Leaderboard.Prize",
          records::KeepUnknown<&Prize::extensions>,
          records::Field<1, &Prize::prize_rank>,
          records::Field<2, &Prize::prize_cash>,
          records::Field<3, &Prize::prize_coins>,
          records::Field<4, &Prize::name>,
          records::Field<5, &Prize::min_rank>,
          records::Field<6, &Prize::max_rank>,
          records::Field<7, &Prize::min_rank_value_type>,
          records::Field<8, &Prize::max_rank_value_type>,
          records::Field<9, &Prize::prize_group_id>,
          records::Field<10, &Prize::rewards>>;
    };
    // One row; numbers 12 to 19 are not defined (unknown fields of the row).
    struct Ranking final {
      std::string name;
      std::string playerId;
      std::string stars;
      std::string country;
      // Being text, scores compare character by character, which puts "9" after "10"; ordering
      // rows by value needs a conversion to numbers first.
      std::string score;
      // The row's only numeric member. It is 0 both when 0 was meant and when the field is
      // missing.
      std::int32_t leaderboardIndex = 0;
      std::string imageUrl;
      std::string score2;
      std::string scoreComposit;
      std::string replayId;
      std::string replayLikes;
      // Field 20, although it follows field 11. Renumbering it to 12 would leave this member empty
      // for existing data and turn its value into an unknown field.
      std::string rank2;
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"Lead.Leaderboard.Ranking",
          records::KeepUnknown<&Ranking::extensions>,
          records::Field<1, &Ranking::name>,
          records::Field<2, &Ranking::playerId>,
          records::Field<3, &Ranking::stars>,
          records::Field<4, &Ranking::country>,
          records::Field<5, &Ranking::score>,
          records::Field<6, &Ranking::leaderboardIndex>,
          records::Field<7, &Ranking::imageUrl>,
          records::Field<8, &Ranking::score2>,
          records::Field<9, &Ranking::scoreComposit>,
          records::Field<10, &Ranking::replayId>,
          records::Field<11, &Ranking::replayLikes>,
          records::Field<20, &Ranking::rank2>>;
    };

    std::string name;
    std::vector<Ranking> rankings;
    // Held apart from rankings, and nothing stops the same player from being in both, so code that
    // walks the two may meet one player twice.
    std::optional<Ranking> player;
    std::vector<Prize> prizes;
    // A single prize, separate from the tiers in prizes. It may be absent, so test it before
    // reading.
    std::optional<Prize> winnings;
    // A count stored on its own: nothing ties it to rankings.size(), so the two may differ.
    std::int32_t totalInLead = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Lead.Leaderboard",
        records::KeepUnknown<&Leaderboard::extensions>,
        records::Field<1, &Leaderboard::name>,
        records::Field<2, &Leaderboard::rankings>,
        records::Field<3, &Leaderboard::player>,
        records::Field<4, &Leaderboard::prizes>,
        records::Field<5, &Leaderboard::winnings>,
        records::Field<6, &Leaderboard::totalInLead>>;
  };

  // Rows sit inside the rank ranges, so reaching them all means walking each range. Because
  // priority takes field 2, player is field 4 here but field 3 in Leaderboard; winnings and
  // totalInLead stay at 5 and 6 in both.
  struct SegmentedLeaderboard final {
    struct RankRange final {
      // Held by no record; it has its key, writer and reader all the same.
      struct Prizes final {
        std::int32_t gets_coins = 0;
        std::int32_t gest_cash = 0;
        records::ExtensionStore extensions;

        using Declaration = records::Declare<"Lead.SegmentedLeaderboard.RankRange.Prizes",
            records::KeepUnknown<&Prizes::extensions>,
            records::Field<1, &Prizes::gets_coins>,
            records::Field<2, &Prizes::gest_cash>>;
      };

      std::string name;
      // Absent differs from a present prize whose numbers are all 0.
      std::optional<Leaderboard::Prize> prizes;  // one prize, not a list
      // The flat leaderboard's row type, so code written for a Ranking works on both kinds.
      std::vector<Leaderboard::Ranking> players;
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"Lead.SegmentedLeaderboard.RankRange",
          records::KeepUnknown<&RankRange::extensions>,
          records::Field<1, &RankRange::name>,
          records::Field<2, &RankRange::prizes>,
          records::Field<3, &RankRange::players>>;
    };

    std::string name;
    // Only stored: the record does not order leaderboards by it.
    std::int32_t priority = 0;
    std::vector<RankRange> rankRange;
    std::optional<Leaderboard::Ranking> player;
    std::optional<Leaderboard::Prize> winnings;
    std::int32_t totalInLead = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Lead.SegmentedLeaderboard",
        records::KeepUnknown<&SegmentedLeaderboard::extensions>,
        records::Field<1, &SegmentedLeaderboard::name>,
        records::Field<2, &SegmentedLeaderboard::priority>,
        records::Field<3, &SegmentedLeaderboard::rankRange>,
        records::Field<4, &SegmentedLeaderboard::player>,
        records::Field<5, &SegmentedLeaderboard::winnings>,
        records::Field<6, &SegmentedLeaderboard::totalInLead>>;
  };

  std::int32_t competitionIndex = 0;
  // Flat leaderboards only; segmented ones travel in CombinationLeads or EventLeads.
  std::vector<Leaderboard> leaderboards;
  // Field 3 here but field 4 in CombinationLeads, where field 3 is a list of leaderboards.
  std::int64_t compEndTimestamp = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Lead",
      records::KeepUnknown<&Lead::extensions>,
      records::Field<1, &Lead::competitionIndex>,
      records::Field<2, &Lead::leaderboards>,
      records::Field<3, &Lead::compEndTimestamp>>;
};

// Field 1 matches Lead, but field 2 holds segmented leaderboards here and flat ones there, so
// neither record can stand in for the other.
struct CombinationLeads final {
  std::int32_t competitionIndex = 0;
  std::vector<Lead::SegmentedLeaderboard> segmentedLeaderboards;
  std::vector<Lead::Leaderboard> nonSegmentedLeaderboards;
  std::int64_t compEndTimestamp = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"CombinationLeads",
      records::KeepUnknown<&CombinationLeads::extensions>,
      records::Field<1, &CombinationLeads::competitionIndex>,
      records::Field<2, &CombinationLeads::segmentedLeaderboards>,
      records::Field<3, &CombinationLeads::nonSegmentedLeaderboards>,
      records::Field<4, &CombinationLeads::compEndTimestamp>>;
};

struct EventLeads final {
  std::int32_t competitionIndex = 0;
  // The end comes before the start, the reverse of OnlineEvent. Both are 64-bit, so exchanging
  // their numbers would still compile and silently swap the two times.
  std::int64_t endTimestamp = 0;
  std::int64_t startTimestamp = 0;
  std::vector<Lead::SegmentedLeaderboard> segmentedLeaderboards;
  std::vector<Lead::Leaderboard> nonSegmentedLeaderboards;
  // Text, like OnlineEvent::eventId, so the two compare directly.
  std::string eventId;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"EventLeads",
      records::KeepUnknown<&EventLeads::extensions>,
      records::Field<1, &EventLeads::competitionIndex>,
      records::Field<2, &EventLeads::endTimestamp>,
      records::Field<3, &EventLeads::startTimestamp>,
      records::Field<4, &EventLeads::segmentedLeaderboards>,
      records::Field<5, &EventLeads::nonSegmentedLeaderboards>,
      records::Field<6, &EventLeads::eventId>>;
};

// The active competition; both members are written also when 0. There is no
// field 2. `compEndTimestamp` counts seconds from the reply's arrival.
struct CompetitionMessage final {
  std::int32_t competitionIndex = 0;
  // A duration, not a date: if the reply arrives at second 1,000 and this is 600, the end is at
  // second 1,600. The record has no member for the arrival time, so the receiver has to note it.
  std::int64_t compEndTimestamp = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"CompetitionMessage",
      records::KeepUnknown<&CompetitionMessage::extensions>,
      records::Field<1, &CompetitionMessage::competitionIndex, records::AlwaysWritten>,
      records::Field<3, &CompetitionMessage::compEndTimestamp, records::AlwaysWritten>>;
};

struct UpdateLeadResponse final {
  // One leaderboard seen from the player's side: the name, the player's row and the winnings,
  // without the other rows.
  struct LeaderboardUpdate final {
    // The same fields as a leaderboard's prize tier, as a type of its own.
    struct Prize final {
      std::int32_t prize_rank = 0;
      std::int32_t prize_cash = 0;
      std::int32_t prize_coins = 0;
      std::string name;
      std::int32_t min_rank = 0;
      std::int32_t max_rank = 0;
      std::string min_rank_value_type;
      std::string max_rank_value_type;
      std::int32_t prize_group_id = 0;
      std::string rewards;
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"UpdateLeadResponse.LeaderboardUpdate.Prize",
          records::KeepUnknown<&Prize::extensions>,
          records::Field<1, &Prize::prize_rank>,
          records::Field<2, &Prize::prize_cash>,
          records::Field<3, &Prize::prize_coins>,
          records::Field<4, &Prize::name>,
          records::Field<5, &Prize::min_rank>,
          records::Field<6, &Prize::max_rank>,
          records::Field<7, &Prize::min_rank_value_type>,
          records::Field<8, &Prize::max_rank_value_type>,
          records::Field<9, &Prize::prize_group_id>,
          records::Field<10, &Prize::rewards>>;
    };
    // Nine fields; its score members sit where a leaderboard row has others.
    struct Ranking final {
      std::string name;
      std::string playerId;
      std::string stars;
      std::string country;
      // Field 5, which in Lead::Leaderboard::Ranking is called score.
      std::string score1;
      std::int32_t leaderboardIndex = 0;
      std::string imageUrl;
      std::string score2;
      // Field 9, where the leaderboard row has scoreComposit. Matched by number, score1 pairs with
      // that row's score, and this member with its scoreComposit; copying by equal names would mix
      // fields 5 and 9.
      std::string score;
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"UpdateLeadResponse.LeaderboardUpdate.Ranking",
          records::KeepUnknown<&Ranking::extensions>,
          records::Field<1, &Ranking::name>,
          records::Field<2, &Ranking::playerId>,
          records::Field<3, &Ranking::stars>,
          records::Field<4, &Ranking::country>,
          records::Field<5, &Ranking::score1>,
          records::Field<6, &Ranking::leaderboardIndex>,
          records::Field<7, &Ranking::imageUrl>,
          records::Field<8, &Ranking::score2>,
          records::Field<9, &Ranking::score>>;
    };

    std::string name;
    // Absent until set or read, as is winnings; the two are independent, so each needs its own
    // test.
    std::optional<Ranking> player;
    // The type has the same members and numbers as Lead::Leaderboard::Prize, yet neither converts
    // to the other, so passing a value across means copying member by member.
    std::optional<Prize> winnings;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"UpdateLeadResponse.LeaderboardUpdate",
        records::KeepUnknown<&LeaderboardUpdate::extensions>,
        records::Field<1, &LeaderboardUpdate::name>,
        records::Field<2, &LeaderboardUpdate::player>,
        records::Field<3, &LeaderboardUpdate::winnings>>;
  };

  // Field 1 here, while LeaderboardUpdateResponse has its code in field 2. A missing code reads as
  // 0.
  std::int32_t responseCode = 0;
  // Shares its element type with lastPlaces, so only the numbers 2 and 3 keep the lists apart;
  // mixing them up would still compile.
  std::vector<LeaderboardUpdate> updatedLeaderboards;
  std::vector<LeaderboardUpdate> lastPlaces;
  // A missing field 4 and a sent false look the same here.
  bool shouldUploadReplay = false;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"UpdateLeadResponse",
      records::KeepUnknown<&UpdateLeadResponse::extensions>,
      records::Field<1, &UpdateLeadResponse::responseCode>,
      records::Field<2, &UpdateLeadResponse::updatedLeaderboards>,
      records::Field<3, &UpdateLeadResponse::lastPlaces>,
      records::Field<4, &UpdateLeadResponse::shouldUploadReplay>>;
};

}  // namespace ProtoModels
