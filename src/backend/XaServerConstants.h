#pragma once
// The backend's settings asset: base address, application name, the signing
// keys, the leaderboard version and every endpoint path. It is read from the
// resource "XaServerAssets/XaServerConstants"; the app's options may replace
// the address, the name and the keys (SetOverrides), for instance to point
// the game at a local backend started on a free port.
//
// The private key signs requests and is a secret: nothing here or in the
// request code logs, prints or saves it.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"

class XaServerConstants : public engine::SettingsAsset {
 public:
  static constexpr const char* kResourceName = "XaServerAssets/XaServerConstants";

  struct Overrides {
    std::optional<std::string> urlBase;
    std::optional<std::string> appName;
    std::optional<std::string> publicKey;
    std::optional<std::string> privateKey;
    std::optional<std::int32_t> leadVersion;
  };

  std::string constantsName;  // not read
  std::string privateKey;
  std::string publicKey;
  std::string appName;
  std::string urlBase;
  std::int32_t leadVersion = 0;

  std::string nonceUrlPath = "client/nonce";
  std::string timeUrlPath = "client/time";
  std::string leadUrlPath = "comp/lead";
  std::string updateUrlPath = "comp/update";
  std::string getIdUrlPath = "users/getId";
  std::string getPrizesUrlPath = "comp/getPrizes";
  std::string ackPrizesUrlPath = "comp/ackPrizes";
  std::string getActiveCompetitionUrlPath = "comp/active";
  std::string getCloudSyncUrlPath = "cs/get";
  std::string updateCloudSyncUrlPath = "cs/update";
  std::string FBLoginUrlPath = "login/fb";
  std::string FBInvitableFriendsPath = "facebook/getInvitableFriends";
  std::string PlayerProfilePath = "facebook/getPlayerProfile";
  std::string FBPlayingFriendsPath = "facebook/getPlayingFriends";
  std::string PlayerGetMessagesPath = "messages/getMessages";
  std::string MarkMessageReadPath = "messages/markAsRead";
  std::string getFriendProfilesPath = "cs/getProfiles";
  std::string getSegmentedLeaderboards = "comp/segmentedLead";
  std::string exchangeCurrencyPath = "ia/exchange";
  std::string getOnlineEventsPath = "getonlineevents";
  std::string getOnlineEventsLeaderboardsPath = "geteventslead";
  std::string updateOnlineEventsPath = "updatechallengescore";
  std::string likeReplayPath = "likereplay";
  std::string getPositionPath = "getposition";
  std::string getPlayerPositionList = "comp/getPositions";
  std::string uploadLeadDataPath = "savedata";
  std::string getAppMessagesPath = "getMessage";
  std::string getEventMessagesPath = "messageforevent";
  std::string updateAppMessagesPath = "updateMessage";
  std::string createUserChallengePath = "createuserchallenge";
  std::string getUserChallengePath = "getuserchallenge";
  std::string getChallengesForPlayerPath = "getchallengesforplayer";
  std::string userChallengeReportScorePath = "uploadleaderboard";
  std::string likeUserChallengesPath = "setlikelevel";
  std::string rateUserChallengesPath = "setratinglevel";
  std::string getSingleChallengePath = "getchallengefromid";
  std::string userChallengeIncrementDownloadCountPath = "incDownloadCount";
  std::string createChallengeReportPath = "createchallengereport";

  std::int32_t fbInvitePagesToFetch = 2;
  std::int32_t maxEntriesPerLead = 5;
  // Where the event replays are stored ("event_replays/..." is appended);
  // an https address, empty when the game has none.
  std::string eventReplayBucketUrl;

  // The loaded asset with the overrides applied; nullptr when the resource
  // is missing or unreadable (tried once until the world is reset).
  static XaServerConstants* instance();
  // Replaces values of the asset, now and whenever it is loaded again.
  static void SetOverrides(Overrides overrides);
  static const Overrides& GetOverrides();

  void FromJson(const nlohmann::json& json) override;

 private:
  void Apply(const Overrides& overrides);
};
