/*
 * Plain value types that hold saved progress. Each ties its members to numbered fields through a
 * nested `Declaration`, so the field numbers, not the member order, link the data to its stored
 * form. The three roots own their child records by value in lists or optionals, and a child type
 * is defined before the parent that holds it. Nothing here computes or checks a value: totals,
 * streaks and flags are stored separately, so code that changes one has to update the related ones
 * itself.
 */
#pragma once
// Online-play progress per room with its sponsorship tree, and the city and
// city-boss records of the save.
#include <cstdint>
#include <optional>
#include <string>

#include "src/records/encoding/Declare.h"

namespace ProtoModels {

struct MultiplayerRoomsData final {
  // The player's progress in one online room; found by `roomName`.
  struct MultiplayerRoomData final {
    struct RoomSponsorship final {
      struct Sponsorship final {
        struct Reward final {
          enum class Type : std::int32_t { coins, xadollars };
          // As a friend defined inside `Reward`, this is found by argument-dependent lookup on the
          // enum type. The 2 equals the number of enumerators and has to grow with them.
          friend constexpr records::EnumDecl RecordEnum(Type) {
            return {"MultiplayerRoomsData.MultiplayerRoomData.RoomSponsorship.Sponsorship.Reward.Type", 2};
          }

          // A default-built reward reads as `coins` with a cost of 0, so test the optional that
          // holds it to learn whether there is a reward at all.
          Type type = Type::coins;
          std::int32_t cost = 0;

          using Declaration = records::Declare<"MultiplayerRoomsData.MultiplayerRoomData.RoomSponsorship.Sponsorship.Reward",
              records::Field<1, &Reward::type>,
              records::Field<2, &Reward::cost>>;
        };

        struct Task final {
          // Values follow from the order: Win is 0, Finish 1, Trickshot 2, Base 3. Add new ones at
          // the end, since one placed before Trickshot would change what a stored 2 means, and
          // raise the 4 below to match.
          enum class Type : std::int32_t { Win, Finish, Trickshot, Base };
          friend constexpr records::EnumDecl RecordEnum(Type) {
            return {"MultiplayerRoomsData.MultiplayerRoomData.RoomSponsorship.Sponsorship.Task.Type", 4};
          }

          Type type = Type::Win;
          std::int32_t count = 0;
          std::int32_t countAchieved = 0;
          // `std::optional` needs a complete type, so `Reward` has to stay defined above `Task`.
          // This reward is separate from the sponsorship's own and has its own claimed flag.
          std::optional<Sponsorship::Reward> reward;
          bool isRewardClaimed = false;
          std::optional<std::string> taskId;
          // Stored rather than derived from the counters: raising `countAchieved` to 5 of 5 leaves
          // this false until it is set too.
          bool isTaskCompleted = false;

          using Declaration = records::Declare<"MultiplayerRoomsData.MultiplayerRoomData.RoomSponsorship.Sponsorship.Task",
              records::Field<1, &Task::type>,
              records::Field<2, &Task::count>,
              records::Field<3, &Task::countAchieved>,
              records::Field<4, &Task::reward>,
              records::Field<5, &Task::isRewardClaimed>,
              records::Field<6, &Task::taskId>,
              records::Field<7, &Task::isTaskCompleted>>;
        };

        std::optional<Reward> reward;
        records::StableList<Task> tasks;
        std::optional<std::string> cueName;
        bool isClaimed = false;
        // Separate from the member of the same name in `RoomSponsorship`; changing one does not
        // change the other.
        std::int64_t currentUpdateIteration = 0;

        using Declaration = records::Declare<"MultiplayerRoomsData.MultiplayerRoomData.RoomSponsorship.Sponsorship",
            records::Field<1, &Sponsorship::reward>,
            records::Field<2, &Sponsorship::tasks>,
            records::Field<3, &Sponsorship::cueName>,
            records::Field<4, &Sponsorship::isClaimed>,
            records::Field<5, &Sponsorship::currentUpdateIteration>>;
      };

      records::StableList<Sponsorship> sponsorships;
      std::int64_t timeOfLastUpdate = 0;
      std::int64_t currentUpdateIteration = 0;

      using Declaration = records::Declare<"MultiplayerRoomsData.MultiplayerRoomData.RoomSponsorship",
          records::Field<1, &RoomSponsorship::sponsorships>,
          records::Field<2, &RoomSponsorship::timeOfLastUpdate>,
          records::Field<3, &RoomSponsorship::currentUpdateIteration>>;
    };

    // Kept as a plain integer, with no enum here to limit its range.
    std::int32_t roomType = 0;
    std::optional<std::string> roomName;
    std::int32_t timesPlayed = 0;
    bool seenUnlocked = false;
    std::int64_t totalCashWon = 0;
    std::int32_t wonGames = 0;
    std::int32_t wonGamesInRow = 0;
    // An absent sponsorship differs from a present one whose `sponsorships` list is empty.
    std::optional<RoomSponsorship> roomSponsorship;
    std::int32_t trophiesWon = 0;
    std::int32_t maxTrophiesWon = 0;
    std::int32_t maxWonGameInRow = 0;

    using Declaration = records::Declare<"MultiplayerRoomsData.MultiplayerRoomData",
        records::Field<1, &MultiplayerRoomData::roomType>,
        records::Field<2, &MultiplayerRoomData::roomName>,
        records::Field<3, &MultiplayerRoomData::timesPlayed>,
        records::Field<4, &MultiplayerRoomData::seenUnlocked>,
        records::Field<5, &MultiplayerRoomData::totalCashWon>,
        records::Field<6, &MultiplayerRoomData::wonGames>,
        records::Field<7, &MultiplayerRoomData::wonGamesInRow>,
        records::Field<8, &MultiplayerRoomData::roomSponsorship>,
        records::Field<9, &MultiplayerRoomData::trophiesWon>,
        records::Field<10, &MultiplayerRoomData::maxTrophiesWon>,
        records::Field<11, &MultiplayerRoomData::maxWonGameInRow>>;
  };

  records::StableList<MultiplayerRoomData> rooms;
  // Refers to a room by name, not by index or pointer, so it has to be looked up in `rooms`, and
  // the lookup may find nothing.
  std::optional<std::string> lastRoomPlayedName;
  // This streak and its maximum are stored apart from the pair inside each room, so a change to a
  // room's streak does not reach them.
  std::int32_t wonGamesInRow = 0;
  std::int32_t maxWonGameInRow = 0;
  std::int64_t totalCoinsWon = 0;

  using Declaration = records::Declare<"MultiplayerRoomsData",
      records::Field<1, &MultiplayerRoomsData::rooms>,
      records::Field<2, &MultiplayerRoomsData::lastRoomPlayedName>,
      records::Field<3, &MultiplayerRoomsData::wonGamesInRow>,
      records::Field<4, &MultiplayerRoomsData::maxWonGameInRow>,
      records::Field<5, &MultiplayerRoomsData::totalCoinsWon>>;
};

struct CitiesData final {
  struct CityPlayerData final {
    std::optional<std::string> id;
    std::int32_t timesPlayed = 0;
    std::int32_t timesWon = 0;
    std::int32_t challengesWon = 0;
    bool isShownWinStory = false;

    using Declaration = records::Declare<"CitiesData.CityPlayerData",
        records::Field<1, &CityPlayerData::id>,
        records::Field<2, &CityPlayerData::timesPlayed>,
        records::Field<3, &CityPlayerData::timesWon>,
        records::Field<4, &CityPlayerData::challengesWon>,
        records::Field<5, &CityPlayerData::isShownWinStory>>;
  };

  struct CityData final {
    std::optional<std::string> id;
    std::int32_t numWon = 0;
    // Third member but field 4; the number has to stay 4 for existing saves to load into it.
    records::StableList<CityPlayerData> playersData;

    // Field 3 is not used.
    using Declaration = records::Declare<"CitiesData.CityData",
        records::Field<1, &CityData::id>,
        records::Field<2, &CityData::numWon>,
        records::Field<4, &CityData::playersData>>;
  };

  records::StableList<CityData> cities;

  using Declaration = records::Declare<"CitiesData",
      records::Field<1, &CitiesData::cities>>;
};

struct CityBossesData final {
  // Shares fields 1 to 4 with `CitiesData::CityPlayerData` but is a distinct type with its own
  // declared name, so an added field has to be declared in each.
  struct CityBossPlayerData final {
    std::optional<std::string> id;
    std::int32_t timesPlayed = 0;
    std::int32_t timesWon = 0;
    std::int32_t challengesWon = 0;

    using Declaration = records::Declare<"CityBossesData.CityBossPlayerData",
        records::Field<1, &CityBossPlayerData::id>,
        records::Field<2, &CityBossPlayerData::timesPlayed>,
        records::Field<3, &CityBossPlayerData::timesWon>,
        records::Field<4, &CityBossPlayerData::challengesWon>>;
  };

  struct CityBossData final {
    std::optional<std::string> id;
    // Bosses keep both played and won counts, where `CityData` has only `numWon`, so field 2 means
    // different things in the two records.
    std::int32_t timesPlayed = 0;
    std::int32_t timesWon = 0;
    records::StableList<CityBossPlayerData> playersData;

    using Declaration = records::Declare<"CityBossesData.CityBossData",
        records::Field<1, &CityBossData::id>,
        records::Field<2, &CityBossData::timesPlayed>,
        records::Field<3, &CityBossData::timesWon>,
        records::Field<4, &CityBossData::playersData>>;
  };

  records::StableList<CityBossData> bosses;

  using Declaration = records::Declare<"CityBossesData",
      records::Field<1, &CityBossesData::bosses>>;
};

}  // namespace ProtoModels
