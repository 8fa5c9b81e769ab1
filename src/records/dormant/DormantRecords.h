#pragma once
// The dormant shared records: records of the shared model library that the
// game carries only so that they encode and decode. All but
// `FBModels.Response` make nothing in their constructors (a text, a
// sub-record or a list starts absent; a list is made at its first element
// read), write a present text also when empty, and drop the fields they do
// not define. They hold a few records of the save and of the backend.
#include <cstdint>

#include "src/records/dormant/AccountRecords.h"
#include "src/records/dormant/CareerRecords.h"
#include "src/records/dormant/OnlineProgressRecords.h"
#include "src/records/dormant/SkillRecords.h"
#include "src/records/dormant/TournamentRecords.h"
#include "src/records/encoding/Declare.h"

// Nested types that another family defines.
#include "src/records/save/StageChallenge.h"  // IWYU pragma: export

namespace records::family {

// Every type of the family, in key order.
using DormantTypes = records::TypeList<
    FBModels::Response,
    ProtoModels::ABTestData,
    ProtoModels::ABTestData::TestData,
    ProtoModels::ActionLinkType,
    ProtoModels::AdConfigModel,
    ProtoModels::AdLogModel,
    ProtoModels::ANNComitee,
    ProtoModels::ANNComitee::ANNData,
    ProtoModels::ANNComitee::ANNData::ANNLayerData,
    ProtoModels::ANNComitee::ANNData::ANNLayerData::ANNNodeData,
    ProtoModels::ANNComitee::ANNData::ANNLayerData::ANNNodeData::ANNNodeType,
    ProtoModels::ANNComitee::ANNData::ANNTrainingParameters,
    ProtoModels::AppRateDAO,
    ProtoModels::BoosterType,
    ProtoModels::CareerDAO,
    ProtoModels::CareerGroupDAO,
    ProtoModels::CareerGroupStageDAO,
    ProtoModels::CareerProgressDAO,
    ProtoModels::CareerProgressDAO::Stage,
    ProtoModels::CareerProgressDAO::SubStage,
    ProtoModels::CareerProgressDAO::SubStage::Score,
    ProtoModels::CareerScoreDAO,
    ProtoModels::CareerScoreDAO::ProgressForName,
    ProtoModels::CareerScoreDAO::SectionData,
    ProtoModels::CareerScoreDAO::SectionRoomData,
    ProtoModels::CareerScoreDAO::StageData,
    ProtoModels::CareerScoreDAO::StageScore,
    ProtoModels::CareerScoreDAO::StageStats,
    ProtoModels::CareerScoreDAO::VariantStages,
    ProtoModels::CareerScoreDAO::VariantStages::Stage,
    ProtoModels::CareerScoreDAO::VariantStages::StageOption,
    ProtoModels::CarrerDAO,
    ProtoModels::CarrerStageDAO,
    ProtoModels::DecoratingRoom,
    ProtoModels::DecoratingRooms,
    ProtoModels::EventLog,
    ProtoModels::EventLog::Event,
    ProtoModels::GameplayAchievementDAO,
    ProtoModels::GameplayAchievementsDAO,
    ProtoModels::GameScoreDAO,
    ProtoModels::InAppAdsLogModel,
    ProtoModels::InAppAdsModel,
    ProtoModels::LeagueDAO,
    ProtoModels::LeagueMemberDAO,
    ProtoModels::LocalPlayerModel,
    ProtoModels::MailMessages,
    ProtoModels::MailMessages::Message,
    ProtoModels::TazzleStages,
    ProtoModels::TazzleStages::Stage,
    ProtoModels::MessageAdConfigModel,
    ProtoModels::OnlineChallengesDAO,
    ProtoModels::OnlineChallengesDAO::StageData,
    ProtoModels::OnlineEventsData,
    ProtoModels::OnlineEventsData::LikesData,
    ProtoModels::OnlineEventsData::OnlineEventData,
    ProtoModels::OnlineEventsData::OnlineEventScore,
    ProtoModels::OnlineEventsData::StageStats,
    ProtoModels::PlayedGamesTracker,
    ProtoModels::PlayedGamesTracker::PlayedGame,
    ProtoModels::PlayerInfoStats,
    ProtoModels::PlayerProgressScoreDAO,
    ProtoModels::PlayerSkillDataDB,
    ProtoModels::PlayerSkillDataDB::Shot,
    ProtoModels::PlayerSkillDataDB::Vector3,
    ProtoModels::Promotions,
    ProtoModels::Promotions::Promotion,
    ProtoModels::RoomDecoration,
    ProtoModels::RoomDecoration::Room,
    ProtoModels::RoomDecoration::VariantGroup,
    ProtoModels::RoomDecoration::VisualObject,
    ProtoModels::ScoreDAO,
    ProtoModels::SideQuestsDAO,
    ProtoModels::SideQuestsDAO::SideQuestData,
    ProtoModels::SideQuestsDAO::StageData,
    ProtoModels::TournamentCareerDAO,
    ProtoModels::TournamentCareerDAO::ActiveSeasonInterval,
    ProtoModels::TournamentCareerDAO::ActiveSeasonInterval::ActiveEvent,
    ProtoModels::TournamentCareerDAO::GenericEventStats,
    ProtoModels::TournamentCareerDAO::NamedEventPerformance,
    ProtoModels::TournamentDAO,
    ProtoModels::TournamentScoreDAO,
    ProtoModels::UserShotReviews,
    ProtoModels::UserShotReviews::UserShotReview,
    ProtoModels::WinningsDAO>;

}  // namespace records::family
