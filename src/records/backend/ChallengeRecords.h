/*
 * Holds challenge data as plain structs whose Declaration ties each member to a field number. That
 * number is the member's identity in the encoded record, so giving it to another member changes
 * how existing data is read. Data nests downwards: a list holds bodies, a body holds leaderboard
 * entries, and an entry may hold a PlayerInfo. The two entry types that share a name are not
 * interchangeable, and each reply struct fixes which one it carries. Nested types stand before the
 * structs that use them, because a member's type must already be declared.
 */
#pragma once
// Player-made challenges kept by the backend: the challenge list, one
// challenge with its own leaderboard, the leaderboard replies, and the
// top-level `userchallengeleaderboard`, which shares its name (not its
// field types) with the entry nested in `UserChallengeDetails`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/encoding/Declare.h"

namespace ProtoModels {

// No member of its own: any field read into it is kept and written back.
struct UserChallengeDetails final {
  // A leaderboard entry's display data. There is no field 5.
  struct PlayerInfo final {
    std::string player_name;
    std::string imageUrl;
    // A whole number, while score2 beside it is a float: assigning 12.7 here keeps 12.
    std::int64_t score1 = 0;
    float score2 = 0;
    std::string player_flag;
    // The numbers above skip from 4 to 6, so a value that arrives as field 5 is kept here instead
    // of reaching a member.
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"UserChallengeDetails.PlayerInfo",
        records::KeepUnknown<&PlayerInfo::extensions>,
        records::Field<1, &PlayerInfo::player_name>,
        records::Field<2, &PlayerInfo::imageUrl>,
        records::Field<3, &PlayerInfo::score1>,
        records::Field<4, &PlayerInfo::score2>,
        records::Field<6, &PlayerInfo::player_flag>>;
  };
  // One row of a challenge's leaderboard. Inside UserChallengeDetails the bare name means this
  // type, with its text id and float score, and hides the top-level one.
  struct userchallengeleaderboard final {
    std::string player_id;
    // A float holds consecutive whole numbers exactly only up to 16,777,216; 16,777,217 is stored
    // as 16,777,216. The 64-bit score of the top-level entry has no such step.
    float score = 0;
    // Absent until set or read, so it has to be tested before use. Absent is not the same as a
    // present PlayerInfo with empty members.
    std::optional<PlayerInfo> playerinfo;
    std::string replayFile;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"UserChallengeDetails.userchallengeleaderboard",
        records::KeepUnknown<&userchallengeleaderboard::extensions>,
        records::Field<1, &userchallengeleaderboard::player_id>,
        records::Field<2, &userchallengeleaderboard::score>,
        records::Field<3, &userchallengeleaderboard::playerinfo>,
        records::Field<4, &userchallengeleaderboard::replayFile>>;
  };
  // One challenge: fields 1 to 28. It carries two 64-bit difficulty members.
  struct UserChallengeBody final {
    std::string app;
    // A number, whereas player_id in the entries above is text, so the two cannot be compared
    // without a conversion.
    std::int64_t creator = 0;
    // Field 3, separate from difficulty_rating_long in field 24. Both are 64-bit, and setting one
    // leaves the other unchanged.
    std::int64_t difficulty_rating = 0;
    std::int64_t likes = 0;
    std::int64_t dislikes = 0;
    std::int64_t download_count = 0;
    std::string title;
    std::string description;
    std::int64_t created_date = 0;
    std::string challengefile_url;
    std::string screenshot_url;
    std::string verifyreplay;
    std::string verifylevel;
    // The record neither sorts nor trims these rows; max_leaderboard_entries is just another value
    // beside them and is not applied here.
    std::vector<userchallengeleaderboard> leaderboards;
    std::int64_t challenge_id = 0;
    std::string name;
    std::string stage_id;
    std::string creator_name;
    std::string creator_avatar_url;
    std::string creator_country;
    std::int64_t status = 0;
    std::string image_format;
    std::int64_t difficulty_ratings_count = 0;
    std::int64_t difficulty_rating_long = 0;
    std::int32_t max_leaderboard_entries = 0;
    // Only 32 bits, up to 2,147,483,647, while the top-level entry's score has 64; a larger score
    // does not fit here.
    std::int32_t max_challenge_score = 0;
    std::string version;
    std::string screenshot_url_shareable;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"UserChallengeDetails.UserChallengeBody",
        records::KeepUnknown<&UserChallengeBody::extensions>,
        records::Field<1, &UserChallengeBody::app>,
        records::Field<2, &UserChallengeBody::creator>,
        records::Field<3, &UserChallengeBody::difficulty_rating>,
        records::Field<4, &UserChallengeBody::likes>,
        records::Field<5, &UserChallengeBody::dislikes>,
        records::Field<6, &UserChallengeBody::download_count>,
        records::Field<7, &UserChallengeBody::title>,
        records::Field<8, &UserChallengeBody::description>,
        records::Field<9, &UserChallengeBody::created_date>,
        records::Field<10, &UserChallengeBody::challengefile_url>,
        records::Field<11, &UserChallengeBody::screenshot_url>,
        records::Field<12, &UserChallengeBody::verifyreplay>,
        records::Field<13, &UserChallengeBody::verifylevel>,
        records::Field<14, &UserChallengeBody::leaderboards>,
        records::Field<15, &UserChallengeBody::challenge_id>,
        records::Field<16, &UserChallengeBody::name>,
        records::Field<17, &UserChallengeBody::stage_id>,
        records::Field<18, &UserChallengeBody::creator_name>,
        records::Field<19, &UserChallengeBody::creator_avatar_url>,
        records::Field<20, &UserChallengeBody::creator_country>,
        records::Field<21, &UserChallengeBody::status>,
        records::Field<22, &UserChallengeBody::image_format>,
        records::Field<23, &UserChallengeBody::difficulty_ratings_count>,
        records::Field<24, &UserChallengeBody::difficulty_rating_long>,
        records::Field<25, &UserChallengeBody::max_leaderboard_entries>,
        records::Field<26, &UserChallengeBody::max_challenge_score>,
        records::Field<27, &UserChallengeBody::version>,
        records::Field<28, &UserChallengeBody::screenshot_url_shareable>>;
  };
  // The structs above are nested types, not members, so an object of this type contains no
  // challenge body.
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"UserChallengeDetails", records::KeepUnknown<&UserChallengeDetails::extensions>>;
};

// The elements are bodies, not UserChallengeDetails, which would hold the same fields only as
// unknown ones.
struct UserChallengeList final {
  std::vector<UserChallengeDetails::UserChallengeBody> challenges;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"UserChallengeList",
      records::KeepUnknown<&UserChallengeList::extensions>,
      records::Field<1, &UserChallengeList::challenges>>;
};

// Carries the nested entry type, hence the qualified name. The code is field 2 here but field 1 in
// UpdateLeadResponse, so the two replies cannot be read as each other.
struct LeaderboardUpdateResponse final {
  std::vector<UserChallengeDetails::userchallengeleaderboard> leaderboards;
  std::int32_t responseCode = 0;
  // A plain bool has no absent state: it is false both when false was sent and when field 3 is
  // missing.
  bool shouldUploadReplay = false;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"LeaderboardUpdateResponse",
      records::KeepUnknown<&LeaderboardUpdateResponse::extensions>,
      records::Field<1, &LeaderboardUpdateResponse::leaderboards>,
      records::Field<2, &LeaderboardUpdateResponse::responseCode>,
      records::Field<3, &LeaderboardUpdateResponse::shouldUploadReplay>>;
};

// The top-level entry: a 64-bit player id and a 64-bit score.
struct userchallengeleaderboard final {
  // Field 1 is a number here and text in the nested entry, so a row encoded as one type must not
  // be read as the other.
  std::int64_t player_id = 0;
  std::int64_t score = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"userchallengeleaderboard",
      records::KeepUnknown<&userchallengeleaderboard::extensions>,
      records::Field<1, &userchallengeleaderboard::player_id>,
      records::Field<2, &userchallengeleaderboard::score>>;
};

// At namespace scope the bare entry name means the struct just above, which has to stay declared
// before this one.
struct UserChallengeLeaderboardResponse final {
  std::vector<userchallengeleaderboard> leaderboards;
  // Also 0 when the reply has no field 2, so 0 alone does not show that a code was sent.
  std::int32_t responseCode = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"UserChallengeLeaderboardResponse",
      records::KeepUnknown<&UserChallengeLeaderboardResponse::extensions>,
      records::Field<1, &UserChallengeLeaderboardResponse::leaderboards>,
      records::Field<2, &UserChallengeLeaderboardResponse::responseCode>>;
};

}  // namespace ProtoModels
