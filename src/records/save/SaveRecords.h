#pragma once
// The player save records: the save root `PlayerModel` with everything under
// it, the roots of the small local files and the cloud-sync records. Every
// record of the save tree is handed out by reference and changed in place,
// so its record lists keep their elements' addresses (records::StableList).
// Constructors make nothing, except where a record says so.
#include <cstdint>

#include "src/records/encoding/Declare.h"
#include "src/records/save/CardRecords.h"
#include "src/records/save/CloudSyncRecords.h"
#include "src/records/save/CollectionRecords.h"
#include "src/records/save/PlayerModel.h"
#include "src/records/save/RoomRecords.h"
#include "src/records/save/SecureNumbers.h"
#include "src/records/save/SmallFileRecords.h"
#include "src/records/save/StageChallenge.h"
#include "src/records/save/TrainingRecords.h"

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
    ProtoModels::CareerStageChallenge,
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
