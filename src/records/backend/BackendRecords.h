#pragma once
// The backend service records: every type of the family, declared with its name in the type
// list (which gives its key). Members are declared as the family is built
// out (docs/RECORDS.md); a record without members reads and writes no field
// of its own, and one that keeps unknown fields keeps them all.
#include <cstdint>

#include "src/records/encoding/Declare.h"

namespace ProtoModels {

struct CombinationLeads final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"CombinationLeads", records::KeepUnknown<&CombinationLeads::extensions>>;
};

struct CompetitionMessage final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"CompetitionMessage", records::KeepUnknown<&CompetitionMessage::extensions>>;
};

struct CurrencyExchange final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"CurrencyExchange", records::KeepUnknown<&CurrencyExchange::extensions>>;
};

struct EventLeads final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"EventLeads", records::KeepUnknown<&EventLeads::extensions>>;
};

struct FBLogin final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"FBLogin", records::KeepUnknown<&FBLogin::extensions>>;
};

struct FBPlayerProfile final {
  struct Picture final {
    struct Data final {
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"FBPlayerProfile.Picture.Data", records::KeepUnknown<&Data::extensions>>;
    };
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"FBPlayerProfile.Picture", records::KeepUnknown<&Picture::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"FBPlayerProfile", records::KeepUnknown<&FBPlayerProfile::extensions>>;
};

struct FriendsProfiles final {
  struct FriendProfileData final {
    struct Picture final {
      struct Data final {
        records::ExtensionStore extensions;

        using Declaration = records::Declare<"FriendsProfiles.FriendProfileData.Picture.Data", records::KeepUnknown<&Data::extensions>>;
      };
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"FriendsProfiles.FriendProfileData.Picture", records::KeepUnknown<&Picture::extensions>>;
    };
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"FriendsProfiles.FriendProfileData", records::KeepUnknown<&FriendProfileData::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"FriendsProfiles", records::KeepUnknown<&FriendsProfiles::extensions>>;
};

struct InvitableFriends final {
  struct InvitableFriend final {
    struct Picture final {
      struct Data final {
        records::ExtensionStore extensions;

        using Declaration = records::Declare<"InvitableFriends.InvitableFriend.Picture.Data", records::KeepUnknown<&Data::extensions>>;
      };
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"InvitableFriends.InvitableFriend.Picture", records::KeepUnknown<&Picture::extensions>>;
    };
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"InvitableFriends.InvitableFriend", records::KeepUnknown<&InvitableFriend::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"InvitableFriends", records::KeepUnknown<&InvitableFriends::extensions>>;
};

struct Lead final {
  struct Leaderboard final {
    struct Prize final {
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"Lead.Leaderboard.Prize", records::KeepUnknown<&Prize::extensions>>;
    };
    struct Ranking final {
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"Lead.Leaderboard.Ranking", records::KeepUnknown<&Ranking::extensions>>;
    };
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Lead.Leaderboard", records::KeepUnknown<&Leaderboard::extensions>>;
  };
  struct SegmentedLeaderboard final {
    struct RankRange final {
      struct Prizes final {
        records::ExtensionStore extensions;

        using Declaration = records::Declare<"Lead.SegmentedLeaderboard.RankRange.Prizes", records::KeepUnknown<&Prizes::extensions>>;
      };
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"Lead.SegmentedLeaderboard.RankRange", records::KeepUnknown<&RankRange::extensions>>;
    };
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Lead.SegmentedLeaderboard", records::KeepUnknown<&SegmentedLeaderboard::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Lead", records::KeepUnknown<&Lead::extensions>>;
};

struct LeaderboardUpdateResponse final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"LeaderboardUpdateResponse", records::KeepUnknown<&LeaderboardUpdateResponse::extensions>>;
};

struct MessageDetails final {
  struct MessageAttachment final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"MessageDetails.MessageAttachment", records::KeepUnknown<&MessageAttachment::extensions>>;
  };
  struct MessageBody final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"MessageDetails.MessageBody", records::KeepUnknown<&MessageBody::extensions>>;
  };
  struct MessagePoint final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"MessageDetails.MessagePoint", records::KeepUnknown<&MessagePoint::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"MessageDetails", records::KeepUnknown<&MessageDetails::extensions>>;
};

struct MessageList final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"MessageList", records::KeepUnknown<&MessageList::extensions>>;
};

struct OnlineEvent final {
  struct ButtonList final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"OnlineEvent.ButtonList", records::KeepUnknown<&ButtonList::extensions>>;
  };
  struct DataPoint final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"OnlineEvent.DataPoint", records::KeepUnknown<&DataPoint::extensions>>;
  };
  struct EventMessage final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"OnlineEvent.EventMessage", records::KeepUnknown<&EventMessage::extensions>>;
  };
  struct InfoPanel final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"OnlineEvent.InfoPanel", records::KeepUnknown<&InfoPanel::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"OnlineEvent", records::KeepUnknown<&OnlineEvent::extensions>>;
};

struct OnlineEventMessageList final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"OnlineEventMessageList", records::KeepUnknown<&OnlineEventMessageList::extensions>>;
};

struct OnlineEventsList final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"OnlineEventsList", records::KeepUnknown<&OnlineEventsList::extensions>>;
};

struct Pid final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Pid", records::KeepUnknown<&Pid::extensions>>;
};

struct PlayerPositions final {
  struct PlayerPosition final {
    struct LeadPosition final {
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"PlayerPositions.PlayerPosition.LeadPosition", records::KeepUnknown<&LeadPosition::extensions>>;
    };
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"PlayerPositions.PlayerPosition", records::KeepUnknown<&PlayerPosition::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"PlayerPositions", records::KeepUnknown<&PlayerPositions::extensions>>;
};

struct Position final {
  struct positionData final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Position.positionData", records::KeepUnknown<&positionData::extensions>>;
  };
  struct PositionDataValue final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Position.PositionDataValue", records::KeepUnknown<&PositionDataValue::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Position", records::KeepUnknown<&Position::extensions>>;
};

struct Positions final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Positions", records::KeepUnknown<&Positions::extensions>>;
};

struct ServerMessages final {
  struct XaServerMessage final {
    struct Attachment final {
      struct Params final {
        records::ExtensionStore extensions;

        using Declaration = records::Declare<"ServerMessages.XaServerMessage.Attachment.Params", records::KeepUnknown<&Params::extensions>>;
      };
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"ServerMessages.XaServerMessage.Attachment", records::KeepUnknown<&Attachment::extensions>>;
    };
    struct Sender final {
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"ServerMessages.XaServerMessage.Sender", records::KeepUnknown<&Sender::extensions>>;
    };
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"ServerMessages.XaServerMessage", records::KeepUnknown<&XaServerMessage::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"ServerMessages", records::KeepUnknown<&ServerMessages::extensions>>;
};

struct StatusMessage final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"StatusMessage", records::KeepUnknown<&StatusMessage::extensions>>;
};

struct UpdateLeadResponse final {
  struct LeaderboardUpdate final {
    struct Prize final {
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"UpdateLeadResponse.LeaderboardUpdate.Prize", records::KeepUnknown<&Prize::extensions>>;
    };
    struct Ranking final {
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"UpdateLeadResponse.LeaderboardUpdate.Ranking", records::KeepUnknown<&Ranking::extensions>>;
    };
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"UpdateLeadResponse.LeaderboardUpdate", records::KeepUnknown<&LeaderboardUpdate::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"UpdateLeadResponse", records::KeepUnknown<&UpdateLeadResponse::extensions>>;
};

struct UserChallengeDetails final {
  struct PlayerInfo final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"UserChallengeDetails.PlayerInfo", records::KeepUnknown<&PlayerInfo::extensions>>;
  };
  struct UserChallengeBody final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"UserChallengeDetails.UserChallengeBody", records::KeepUnknown<&UserChallengeBody::extensions>>;
  };
  struct userchallengeleaderboard final {
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"UserChallengeDetails.userchallengeleaderboard", records::KeepUnknown<&userchallengeleaderboard::extensions>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"UserChallengeDetails", records::KeepUnknown<&UserChallengeDetails::extensions>>;
};

struct userchallengeleaderboard final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"userchallengeleaderboard", records::KeepUnknown<&userchallengeleaderboard::extensions>>;
};

struct UserChallengeLeaderboardResponse final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"UserChallengeLeaderboardResponse", records::KeepUnknown<&UserChallengeLeaderboardResponse::extensions>>;
};

struct UserChallengeList final {
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"UserChallengeList", records::KeepUnknown<&UserChallengeList::extensions>>;
};

}  // namespace ProtoModels

namespace records::family {

// Every type of the family, in key order.
using BackendTypes = records::TypeList<
    ProtoModels::CombinationLeads,
    ProtoModels::CompetitionMessage,
    ProtoModels::CurrencyExchange,
    ProtoModels::EventLeads,
    ProtoModels::FBLogin,
    ProtoModels::FBPlayerProfile,
    ProtoModels::FBPlayerProfile::Picture,
    ProtoModels::FBPlayerProfile::Picture::Data,
    ProtoModels::FriendsProfiles,
    ProtoModels::FriendsProfiles::FriendProfileData,
    ProtoModels::FriendsProfiles::FriendProfileData::Picture,
    ProtoModels::FriendsProfiles::FriendProfileData::Picture::Data,
    ProtoModels::InvitableFriends,
    ProtoModels::InvitableFriends::InvitableFriend,
    ProtoModels::InvitableFriends::InvitableFriend::Picture,
    ProtoModels::InvitableFriends::InvitableFriend::Picture::Data,
    ProtoModels::Lead,
    ProtoModels::Lead::Leaderboard,
    ProtoModels::Lead::Leaderboard::Prize,
    ProtoModels::Lead::Leaderboard::Ranking,
    ProtoModels::Lead::SegmentedLeaderboard,
    ProtoModels::Lead::SegmentedLeaderboard::RankRange,
    ProtoModels::Lead::SegmentedLeaderboard::RankRange::Prizes,
    ProtoModels::LeaderboardUpdateResponse,
    ProtoModels::MessageDetails,
    ProtoModels::MessageDetails::MessageAttachment,
    ProtoModels::MessageDetails::MessageBody,
    ProtoModels::MessageDetails::MessagePoint,
    ProtoModels::MessageList,
    ProtoModels::OnlineEvent,
    ProtoModels::OnlineEvent::ButtonList,
    ProtoModels::OnlineEvent::DataPoint,
    ProtoModels::OnlineEvent::EventMessage,
    ProtoModels::OnlineEvent::InfoPanel,
    ProtoModels::OnlineEventMessageList,
    ProtoModels::OnlineEventsList,
    ProtoModels::Pid,
    ProtoModels::PlayerPositions,
    ProtoModels::PlayerPositions::PlayerPosition,
    ProtoModels::PlayerPositions::PlayerPosition::LeadPosition,
    ProtoModels::Position,
    ProtoModels::Position::positionData,
    ProtoModels::Position::PositionDataValue,
    ProtoModels::Positions,
    ProtoModels::ServerMessages,
    ProtoModels::ServerMessages::XaServerMessage,
    ProtoModels::ServerMessages::XaServerMessage::Attachment,
    ProtoModels::ServerMessages::XaServerMessage::Attachment::Params,
    ProtoModels::ServerMessages::XaServerMessage::Sender,
    ProtoModels::StatusMessage,
    ProtoModels::UpdateLeadResponse,
    ProtoModels::UpdateLeadResponse::LeaderboardUpdate,
    ProtoModels::UpdateLeadResponse::LeaderboardUpdate::Prize,
    ProtoModels::UpdateLeadResponse::LeaderboardUpdate::Ranking,
    ProtoModels::UserChallengeDetails,
    ProtoModels::UserChallengeDetails::PlayerInfo,
    ProtoModels::UserChallengeDetails::UserChallengeBody,
    ProtoModels::UserChallengeDetails::userchallengeleaderboard,
    ProtoModels::userchallengeleaderboard,
    ProtoModels::UserChallengeLeaderboardResponse,
    ProtoModels::UserChallengeList>;

}  // namespace records::family
