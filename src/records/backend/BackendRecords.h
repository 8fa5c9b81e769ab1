#pragma once
// The backend service records: the records that the backend's HTTP requests
// carry, as replies and, for a few, as bodies. Every record keeps the fields
// it does not define and writes them back after its own; lists are never
// packed; a text whose default is "" is left out when empty, one whose
// default is absent (std::optional) is written whenever present.
#include <cstdint>
#include <optional>
#include <string>

#include "src/records/backend/ChallengeRecords.h"
#include "src/records/backend/EventRecords.h"
#include "src/records/backend/LeaderboardRecords.h"
#include "src/records/backend/MessageRecords.h"
#include "src/records/backend/PositionRecords.h"
#include "src/records/backend/SocialRecords.h"
#include "src/records/encoding/Declare.h"

namespace ProtoModels {

// The player-id reply; the player-id flow also builds one itself from the id
// it knows.
struct Pid final {
  std::optional<std::string> pid;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Pid",
      records::KeepUnknown<&Pid::extensions>,
      records::Field<1, &Pid::pid>>;
};

// The generic success-or-failure reply; `success` is written also when false.
struct StatusMessage final {
  bool success = false;
  std::string message;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"StatusMessage",
      records::KeepUnknown<&StatusMessage::extensions>,
      records::Field<1, &StatusMessage::success, records::AlwaysWritten>,
      records::Field<2, &StatusMessage::message>>;
};

// The reply of a currency exchange; `amount` is written also when 0.
struct CurrencyExchange final {
  std::optional<std::string> currency;
  double amount = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"CurrencyExchange",
      records::KeepUnknown<&CurrencyExchange::extensions>,
      records::Field<1, &CurrencyExchange::currency>,
      records::Field<2, &CurrencyExchange::amount, records::AlwaysWritten>>;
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
