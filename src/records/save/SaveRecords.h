#pragma once
// The player save records: every type of the family, declared with its name in the type
// list (which gives its key). Members are declared as the family is built
// out (docs/RECORDS.md); a record without members reads and writes no field
// of its own, and one that keeps unknown fields keeps them all.
#include <cstdint>

#include "src/records/encoding/Declare.h"
#include "src/records/save/StageChallenge.h"

namespace ProtoModels {

struct AchivementDAO final {
  using Declaration = records::Declare<"AchivementDAO">;
};

struct AchivementsDAO final {
  using Declaration = records::Declare<"AchivementsDAO">;
};

struct ActiveTraining final {
  using Declaration = records::Declare<"ActiveTraining">;
};

struct AnalyticsDAO final {
  using Declaration = records::Declare<"AnalyticsDAO">;
};

struct CardData final {
  struct Card final {
    using Declaration = records::Declare<"CardData.Card">;
  };
  using Declaration = records::Declare<"CardData">;
};

struct CardsProtfolio final {
  struct Card final {
    using Declaration = records::Declare<"CardsProtfolio.Card">;
  };
  using Declaration = records::Declare<"CardsProtfolio">;
};

struct CharacterLookProperty final {
  using Declaration = records::Declare<"CharacterLookProperty">;
};

struct CitiesData final {
  struct CityData final {
    using Declaration = records::Declare<"CitiesData.CityData">;
  };
  struct CityPlayerData final {
    using Declaration = records::Declare<"CitiesData.CityPlayerData">;
  };
  using Declaration = records::Declare<"CitiesData">;
};

struct CityBossesData final {
  struct CityBossData final {
    using Declaration = records::Declare<"CityBossesData.CityBossData">;
  };
  struct CityBossPlayerData final {
    using Declaration = records::Declare<"CityBossesData.CityBossPlayerData">;
  };
  using Declaration = records::Declare<"CityBossesData">;
};

struct CloudSyncData final {
  struct CloudSyncFile final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"CloudSyncData.CloudSyncFile", records::KeepUnknown<&CloudSyncFile::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"CloudSyncData", records::KeepUnknown<&CloudSyncData::extensions>>;
};

struct CloudSyncInfo final {
  struct CloudSyncFileInfo final {
    using Declaration = records::Declare<"CloudSyncInfo.CloudSyncFileInfo">;
  };
  using Declaration = records::Declare<"CloudSyncInfo">;
};

struct CollectableItemsModel final {
  struct ConsumableChalk final {
    using Declaration = records::Declare<"CollectableItemsModel.ConsumableChalk">;
  };
  struct ConsumableChalks final {
    using Declaration = records::Declare<"CollectableItemsModel.ConsumableChalks">;
  };
  struct Deck final {
    using Declaration = records::Declare<"CollectableItemsModel.Deck">;
  };
  struct Item final {
    using Declaration = records::Declare<"CollectableItemsModel.Item">;
  };
  struct TimeLimitedCard final {
    using Declaration = records::Declare<"CollectableItemsModel.TimeLimitedCard">;
  };
  struct TimeLimitedCards final {
    using Declaration = records::Declare<"CollectableItemsModel.TimeLimitedCards">;
  };
  struct VarietyItem final {
    using Declaration = records::Declare<"CollectableItemsModel.VarietyItem">;
  };
  struct VarietyItems final {
    using Declaration = records::Declare<"CollectableItemsModel.VarietyItems">;
  };
  using Declaration = records::Declare<"CollectableItemsModel">;
};

struct ExperimentsData final {
  struct ExperimentData final {
    using Declaration = records::Declare<"ExperimentsData.ExperimentData">;
  };
  using Declaration = records::Declare<"ExperimentsData">;
};

struct XaUserLogin final {
  using Declaration = records::Declare<"XaUserLogin">;
};

enum class HandednessSettings : std::int32_t {};
constexpr records::EnumDecl RecordEnum(HandednessSettings) { return {"HandednessSettings", 2}; }

struct InAppPurchaseDAO final {
  using Declaration = records::Declare<"InAppPurchaseDAO">;
};

struct LootCratesModel final {
  struct LootBoxProgress final {
    using Declaration = records::Declare<"LootCratesModel.LootBoxProgress">;
  };
  enum class LootboxSpeedType : std::int32_t {};
  friend constexpr records::EnumDecl RecordEnum(LootboxSpeedType) { return {"LootCratesModel.LootboxSpeedType", 3}; }
  struct LootSpace final {
    using Declaration = records::Declare<"LootCratesModel.LootSpace">;
  };
  using Declaration = records::Declare<"LootCratesModel">;
};

struct MultiplayerRoomsData final {
  struct MultiplayerRoomData final {
    struct RoomSponsorship final {
      struct Sponsorship final {
        struct Reward final {
          enum class Type : std::int32_t {};
          friend constexpr records::EnumDecl RecordEnum(Type) { return {"MultiplayerRoomsData.MultiplayerRoomData.RoomSponsorship.Sponsorship.Reward.Type", 2}; }
          using Declaration = records::Declare<"MultiplayerRoomsData.MultiplayerRoomData.RoomSponsorship.Sponsorship.Reward">;
        };
        struct Task final {
          enum class Type : std::int32_t {};
          friend constexpr records::EnumDecl RecordEnum(Type) { return {"MultiplayerRoomsData.MultiplayerRoomData.RoomSponsorship.Sponsorship.Task.Type", 4}; }
          using Declaration = records::Declare<"MultiplayerRoomsData.MultiplayerRoomData.RoomSponsorship.Sponsorship.Task">;
        };
        using Declaration = records::Declare<"MultiplayerRoomsData.MultiplayerRoomData.RoomSponsorship.Sponsorship">;
      };
      using Declaration = records::Declare<"MultiplayerRoomsData.MultiplayerRoomData.RoomSponsorship">;
    };
    using Declaration = records::Declare<"MultiplayerRoomsData.MultiplayerRoomData">;
  };
  using Declaration = records::Declare<"MultiplayerRoomsData">;
};

struct MultiplayerStats final {
  struct Break final {
    using Declaration = records::Declare<"MultiplayerStats.Break">;
  };
  struct GameStats final {
    using Declaration = records::Declare<"MultiplayerStats.GameStats">;
  };
  struct RoomStats final {
    using Declaration = records::Declare<"MultiplayerStats.RoomStats">;
  };
  using Declaration = records::Declare<"MultiplayerStats">;
};

struct OwnedItemDAO final {
  using Declaration = records::Declare<"OwnedItemDAO">;
};

struct OwnedItemsDAO final {
  using Declaration = records::Declare<"OwnedItemsDAO">;
};

struct PlayerCards final {
  struct PlayerCard final {
    using Declaration = records::Declare<"PlayerCards.PlayerCard">;
  };
  struct PlayerCardAttribute final {
    using Declaration = records::Declare<"PlayerCards.PlayerCardAttribute">;
  };
  using Declaration = records::Declare<"PlayerCards">;
};

struct PlayerModel final {
  struct GivenGiftsData final {
    using Declaration = records::Declare<"PlayerModel.GivenGiftsData">;
  };
  struct PlayerProfileData final {
    using Declaration = records::Declare<"PlayerModel.PlayerProfileData">;
  };
  struct UsageData final {
    using Declaration = records::Declare<"PlayerModel.UsageData">;
  };
  using Declaration = records::Declare<"PlayerModel">;
};

struct PlayerTrainingStats final {
  struct TrainingStage final {
    struct TrainingStatBonus final {
      using Declaration = records::Declare<"PlayerTrainingStats.TrainingStage.TrainingStatBonus">;
    };
    struct TrainingTask final {
      using Declaration = records::Declare<"PlayerTrainingStats.TrainingStage.TrainingTask">;
    };
    using Declaration = records::Declare<"PlayerTrainingStats.TrainingStage">;
  };
  using Declaration = records::Declare<"PlayerTrainingStats">;
};

struct RequestCache final {
  struct Request final {
    using Declaration = records::Declare<"RequestCache.Request">;
  };
  using Declaration = records::Declare<"RequestCache">;
};

struct RequestsBackendStorage final {
  using Declaration = records::Declare<"RequestsBackendStorage">;
};

struct SecureInt final {
  using Declaration = records::Declare<"ProtoModels.SecureInt">;
};

struct SecureLong final {
  using Declaration = records::Declare<"ProtoModels.SecureLong">;
};

struct SkillLevel final {
  using Declaration = records::Declare<"SkillLevel">;
};

enum class SkillType : std::int32_t {};
constexpr records::EnumDecl RecordEnum(SkillType) { return {"SkillType", 4}; }

struct SnapshotSyncInfo final {
  using Declaration = records::Declare<"SnapshotSyncInfo">;
};

struct Training final {
  using Declaration = records::Declare<"Training">;
};

enum class TrainingType : std::int32_t {};
constexpr records::EnumDecl RecordEnum(TrainingType) { return {"TrainingType", 2}; }

struct UsedItemDAO final {
  using Declaration = records::Declare<"UsedItemDAO">;
};

struct UsedItemProperty final {
  using Declaration = records::Declare<"UsedItemProperty">;
};

}  // namespace ProtoModels

namespace records::family {

// Every type of the family, in key order.
using SaveTypes = records::TypeList<
    ProtoModels::AchivementDAO,
    ProtoModels::AchivementsDAO,
    ProtoModels::ActiveTraining,
    ProtoModels::AnalyticsDAO,
    ProtoModels::CardData,
    ProtoModels::CardData::Card,
    ProtoModels::CardsProtfolio,
    ProtoModels::CardsProtfolio::Card,
    ProtoModels::CareerScoreDAO::StageChallenge,
    ProtoModels::CharacterLookProperty,
    ProtoModels::CitiesData,
    ProtoModels::CitiesData::CityData,
    ProtoModels::CitiesData::CityPlayerData,
    ProtoModels::CityBossesData,
    ProtoModels::CityBossesData::CityBossData,
    ProtoModels::CityBossesData::CityBossPlayerData,
    ProtoModels::CloudSyncData,
    ProtoModels::CloudSyncData::CloudSyncFile,
    ProtoModels::CloudSyncInfo,
    ProtoModels::CloudSyncInfo::CloudSyncFileInfo,
    ProtoModels::CollectableItemsModel,
    ProtoModels::CollectableItemsModel::ConsumableChalk,
    ProtoModels::CollectableItemsModel::ConsumableChalks,
    ProtoModels::CollectableItemsModel::Deck,
    ProtoModels::CollectableItemsModel::Item,
    ProtoModels::CollectableItemsModel::TimeLimitedCard,
    ProtoModels::CollectableItemsModel::TimeLimitedCards,
    ProtoModels::CollectableItemsModel::VarietyItem,
    ProtoModels::CollectableItemsModel::VarietyItems,
    ProtoModels::ExperimentsData,
    ProtoModels::ExperimentsData::ExperimentData,
    ProtoModels::XaUserLogin,
    ProtoModels::HandednessSettings,
    ProtoModels::InAppPurchaseDAO,
    ProtoModels::LootCratesModel,
    ProtoModels::LootCratesModel::LootBoxProgress,
    ProtoModels::LootCratesModel::LootboxSpeedType,
    ProtoModels::LootCratesModel::LootSpace,
    ProtoModels::MultiplayerRoomsData,
    ProtoModels::MultiplayerRoomsData::MultiplayerRoomData,
    ProtoModels::MultiplayerRoomsData::MultiplayerRoomData::RoomSponsorship,
    ProtoModels::MultiplayerRoomsData::MultiplayerRoomData::RoomSponsorship::Sponsorship,
    ProtoModels::MultiplayerRoomsData::MultiplayerRoomData::RoomSponsorship::Sponsorship::Reward,
    ProtoModels::MultiplayerRoomsData::MultiplayerRoomData::RoomSponsorship::Sponsorship::Reward::Type,
    ProtoModels::MultiplayerRoomsData::MultiplayerRoomData::RoomSponsorship::Sponsorship::Task,
    ProtoModels::MultiplayerRoomsData::MultiplayerRoomData::RoomSponsorship::Sponsorship::Task::Type,
    ProtoModels::MultiplayerStats,
    ProtoModels::MultiplayerStats::Break,
    ProtoModels::MultiplayerStats::GameStats,
    ProtoModels::MultiplayerStats::RoomStats,
    ProtoModels::OwnedItemDAO,
    ProtoModels::OwnedItemsDAO,
    ProtoModels::PlayerCards,
    ProtoModels::PlayerCards::PlayerCard,
    ProtoModels::PlayerCards::PlayerCardAttribute,
    ProtoModels::PlayerModel,
    ProtoModels::PlayerModel::GivenGiftsData,
    ProtoModels::PlayerModel::PlayerProfileData,
    ProtoModels::PlayerModel::UsageData,
    ProtoModels::PlayerTrainingStats,
    ProtoModels::PlayerTrainingStats::TrainingStage,
    ProtoModels::PlayerTrainingStats::TrainingStage::TrainingStatBonus,
    ProtoModels::PlayerTrainingStats::TrainingStage::TrainingTask,
    ProtoModels::RequestCache,
    ProtoModels::RequestCache::Request,
    ProtoModels::RequestsBackendStorage,
    ProtoModels::SecureInt,
    ProtoModels::SecureLong,
    ProtoModels::SkillLevel,
    ProtoModels::SkillType,
    ProtoModels::SnapshotSyncInfo,
    ProtoModels::Training,
    ProtoModels::TrainingType,
    ProtoModels::UsedItemDAO,
    ProtoModels::UsedItemProperty>;

}  // namespace records::family
