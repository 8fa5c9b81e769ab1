#pragma once
// The dormant shared records: every type of the family, declared with its name in the type
// list (which gives its key). Members are declared as the family is built
// out (docs/RECORDS.md); a record without members reads and writes no field
// of its own, and one that keeps unknown fields keeps them all.
#include <cstdint>

#include "src/records/encoding/Declare.h"

namespace FBModels {

struct Response final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"FBModels.Response", records::KeepUnknown<&Response::extensions>>;
};

}  // namespace FBModels

namespace ProtoModels {

struct ABTestData final {
  struct TestData final {
    using Declaration = records::Declare<"ABTestData.TestData">;
  };
  using Declaration = records::Declare<"ABTestData">;
};

enum class ActionLinkType : std::int32_t {};
constexpr records::EnumDecl RecordEnum(ActionLinkType) { return {"ActionLinkType", 2}; }

struct AdConfigModel final {
  using Declaration = records::Declare<"AdConfigModel">;
};

struct AdLogModel final {
  using Declaration = records::Declare<"AdLogModel">;
};

struct ANNComitee final {
  struct ANNData final {
    struct ANNLayerData final {
      struct ANNNodeData final {
        enum class ANNNodeType : std::int32_t {};
        friend constexpr records::EnumDecl RecordEnum(ANNNodeType) { return {"ANNComitee.ANNData.ANNLayerData.ANNNodeData.ANNNodeType", 6}; }
        using Declaration = records::Declare<"ANNComitee.ANNData.ANNLayerData.ANNNodeData">;
      };
      using Declaration = records::Declare<"ANNComitee.ANNData.ANNLayerData">;
    };
    struct ANNTrainingParameters final {
      using Declaration = records::Declare<"ANNComitee.ANNData.ANNTrainingParameters">;
    };
    using Declaration = records::Declare<"ANNComitee.ANNData">;
  };
  using Declaration = records::Declare<"ANNComitee">;
};

struct AppRateDAO final {
  using Declaration = records::Declare<"AppRateDAO">;
};

enum class BoosterType : std::int32_t {};
constexpr records::EnumDecl RecordEnum(BoosterType) { return {"BoosterType", 3}; }

struct CareerDAO final {
  using Declaration = records::Declare<"CareerDAO">;
};

struct CareerGroupDAO final {
  using Declaration = records::Declare<"CareerGroupDAO">;
};

struct CareerGroupStageDAO final {
  using Declaration = records::Declare<"CareerGroupStageDAO">;
};

struct CareerProgressDAO final {
  struct Stage final {
    using Declaration = records::Declare<"CareerProgressDAO.Stage">;
  };
  struct SubStage final {
    struct Score final {
      using Declaration = records::Declare<"CareerProgressDAO.SubStage.Score">;
    };
    using Declaration = records::Declare<"CareerProgressDAO.SubStage">;
  };
  using Declaration = records::Declare<"CareerProgressDAO">;
};

struct CareerScoreDAO final {
  struct ProgressForName final {
    using Declaration = records::Declare<"CareerScoreDAO.ProgressForName">;
  };
  struct SectionData final {
    using Declaration = records::Declare<"CareerScoreDAO.SectionData">;
  };
  struct SectionRoomData final {
    using Declaration = records::Declare<"CareerScoreDAO.SectionRoomData">;
  };
  struct StageChallenge;  // of the player save records: defined in src/records/save/StageChallenge.h
  struct StageData final {
    using Declaration = records::Declare<"CareerScoreDAO.StageData">;
  };
  struct StageScore final {
    using Declaration = records::Declare<"CareerScoreDAO.StageScore">;
  };
  struct StageStats final {
    using Declaration = records::Declare<"CareerScoreDAO.StageStats">;
  };
  struct VariantStages final {
    struct Stage final {
      using Declaration = records::Declare<"CareerScoreDAO.VariantStages.Stage">;
    };
    struct StageOption final {
      using Declaration = records::Declare<"CareerScoreDAO.VariantStages.StageOption">;
    };
    using Declaration = records::Declare<"CareerScoreDAO.VariantStages">;
  };
  using Declaration = records::Declare<"CareerScoreDAO">;
};

struct CarrerDAO final {
  using Declaration = records::Declare<"CarrerDAO">;
};

struct CarrerStageDAO final {
  using Declaration = records::Declare<"CarrerStageDAO">;
};

struct DecoratingRoom final {
  using Declaration = records::Declare<"DecoratingRoom">;
};

struct DecoratingRooms final {
  using Declaration = records::Declare<"DecoratingRooms">;
};

struct EventLog final {
  struct Event final {
    using Declaration = records::Declare<"EventLog.Event">;
  };
  using Declaration = records::Declare<"EventLog">;
};

struct GameplayAchievementDAO final {
  using Declaration = records::Declare<"GameplayAchievementDAO">;
};

struct GameplayAchievementsDAO final {
  using Declaration = records::Declare<"GameplayAchievementsDAO">;
};

struct GameScoreDAO final {
  using Declaration = records::Declare<"GameScoreDAO">;
};

struct InAppAdsLogModel final {
  using Declaration = records::Declare<"InAppAdsLogModel">;
};

struct InAppAdsModel final {
  using Declaration = records::Declare<"InAppAdsModel">;
};

struct LeagueDAO final {
  using Declaration = records::Declare<"LeagueDAO">;
};

struct LeagueMemberDAO final {
  using Declaration = records::Declare<"LeagueMemberDAO">;
};

struct LocalPlayerModel final {
  using Declaration = records::Declare<"LocalPlayerModel">;
};

struct MailMessages final {
  struct Message final {
    using Declaration = records::Declare<"MailMessages.Message">;
  };
  using Declaration = records::Declare<"MailMessages">;
};

struct TazzleStages final {
  struct Stage final {
    using Declaration = records::Declare<"TazzleStages.Stage">;
  };
  using Declaration = records::Declare<"TazzleStages">;
};

struct MessageAdConfigModel final {
  using Declaration = records::Declare<"MessageAdConfigModel">;
};

struct OnlineChallengesDAO final {
  struct StageData final {
    using Declaration = records::Declare<"OnlineChallengesDAO.StageData">;
  };
  using Declaration = records::Declare<"OnlineChallengesDAO">;
};

struct OnlineEventsData final {
  struct LikesData final {
    using Declaration = records::Declare<"OnlineEventsData.LikesData">;
  };
  struct OnlineEventData final {
    using Declaration = records::Declare<"OnlineEventsData.OnlineEventData">;
  };
  struct OnlineEventScore final {
    using Declaration = records::Declare<"OnlineEventsData.OnlineEventScore">;
  };
  struct StageStats final {
    using Declaration = records::Declare<"OnlineEventsData.StageStats">;
  };
  using Declaration = records::Declare<"OnlineEventsData">;
};

struct PlayedGamesTracker final {
  struct PlayedGame final {
    using Declaration = records::Declare<"PlayedGamesTracker.PlayedGame">;
  };
  using Declaration = records::Declare<"PlayedGamesTracker">;
};

struct PlayerInfoStats final {
  using Declaration = records::Declare<"PlayerInfoStats">;
};

struct PlayerProgressScoreDAO final {
  using Declaration = records::Declare<"PlayerProgressScoreDAO">;
};

struct PlayerSkillDataDB final {
  struct Shot final {
    using Declaration = records::Declare<"PlayerSkillDataDB.Shot">;
  };
  struct Vector3 final {
    using Declaration = records::Declare<"PlayerSkillDataDB.Vector3">;
  };
  using Declaration = records::Declare<"PlayerSkillDataDB">;
};

struct Promotions final {
  struct Promotion final {
    using Declaration = records::Declare<"Promotions.Promotion">;
  };
  using Declaration = records::Declare<"Promotions">;
};

struct RoomDecoration final {
  struct Room final {
    using Declaration = records::Declare<"RoomDecoration.Room">;
  };
  struct VariantGroup final {
    using Declaration = records::Declare<"RoomDecoration.VariantGroup">;
  };
  struct VisualObject final {
    using Declaration = records::Declare<"RoomDecoration.VisualObject">;
  };
  using Declaration = records::Declare<"RoomDecoration">;
};

struct ScoreDAO final {
  using Declaration = records::Declare<"ScoreDAO">;
};

struct SideQuestsDAO final {
  struct SideQuestData final {
    using Declaration = records::Declare<"SideQuestsDAO.SideQuestData">;
  };
  struct StageData final {
    using Declaration = records::Declare<"SideQuestsDAO.StageData">;
  };
  using Declaration = records::Declare<"SideQuestsDAO">;
};

struct TournamentCareerDAO final {
  struct ActiveSeasonInterval final {
    struct ActiveEvent final {
      using Declaration = records::Declare<"TournamentCareerDAO.ActiveSeasonInterval.ActiveEvent">;
    };
    using Declaration = records::Declare<"TournamentCareerDAO.ActiveSeasonInterval">;
  };
  struct GenericEventStats final {
    using Declaration = records::Declare<"TournamentCareerDAO.GenericEventStats">;
  };
  struct NamedEventPerformance final {
    using Declaration = records::Declare<"TournamentCareerDAO.NamedEventPerformance">;
  };
  using Declaration = records::Declare<"TournamentCareerDAO">;
};

struct TournamentDAO final {
  using Declaration = records::Declare<"TournamentDAO">;
};

struct TournamentScoreDAO final {
  using Declaration = records::Declare<"TournamentScoreDAO">;
};

struct UserShotReviews final {
  struct UserShotReview final {
    using Declaration = records::Declare<"UserShotReviews.UserShotReview">;
  };
  using Declaration = records::Declare<"UserShotReviews">;
};

struct WinningsDAO final {
  using Declaration = records::Declare<"WinningsDAO">;
};

}  // namespace ProtoModels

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
