/*
 * Holds data records without behaviour: callers fill the members, and each Declaration gives the
 * field numbers under which they are encoded. Larger records own their parts by value, mostly as
 * optional vectors of a smaller record, so copying a root copies what it holds. Optional members
 * can be absent, but numbers, flags and the enum cannot, so their zero value also stands for a
 * value that was never set. Rules that span several members, such as a counter and its timestamp,
 * are left to the calling code.
 */
#pragma once
// Advertising configuration and its log, promotions, the rating prompt, the
// event log, mail, A/B tests, a player's information, played games, the
// social-network client's response and a small local player record.
// `FBModels.Response` alone makes texts in its constructor and keeps the
// fields it lacks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/encoding/Declare.h"
#include "src/records/save/CollectionRecords.h"

namespace FBModels {

// The first two texts are optional and can be absent; the last two are plain strings, for which
// absent and empty are the same state.
struct Response final {
  std::optional<std::string> callbackHandle;
  std::optional<std::string> status;
  std::string data;  // "" from the constructor, left out when ""
  // An empty error cannot show whether the input carried the field at all.
  std::string error;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"FBModels.Response",
      records::KeepUnknown<&Response::extensions>,
      records::Field<1, &Response::callbackHandle>,
      records::Field<2, &Response::status>,
      records::Field<3, &Response::data>,
      records::Field<4, &Response::error>>;
};

}  // namespace FBModels

namespace ProtoModels {

// The enumerators take the values 0 and 1 from their order. Inserting one before PublisherLink
// would change the meaning of numbers already stored, so additions belong at the end.
enum class ActionLinkType : std::int32_t { AppLink, PublisherLink };
// The unnamed parameter selects this overload by enum type; its value is not read, and constexpr
// lets the result be used at compile time.
constexpr records::EnumDecl RecordEnum(ActionLinkType) { return {"ActionLinkType", 2}; }

// --- advertising

struct AdConfigModel final {
  std::optional<std::string> actionLink;
  // Has no absent state: a record whose link type was never set looks the same as one set to
  // AppLink, value 0.
  ActionLinkType linkType = ActionLinkType::AppLink;
  std::optional<std::string> iconImage;
  std::optional<std::string> badgeImage;
  // Both weights are held as given; nothing here compares them or bounds them.
  float weight = 0;
  float minWeight = 0;
  std::int32_t impressionsToMinWeight = 0;
  std::int32_t clicksToMinWeight = 0;
  std::int32_t groupIndex = 0;

  using Declaration = records::Declare<"AdConfigModel",
      records::Field<1, &AdConfigModel::actionLink>,
      records::Field<2, &AdConfigModel::linkType>,
      records::Field<3, &AdConfigModel::iconImage>,
      records::Field<4, &AdConfigModel::badgeImage>,
      records::Field<5, &AdConfigModel::weight>,
      records::Field<6, &AdConfigModel::minWeight>,
      records::Field<7, &AdConfigModel::impressionsToMinWeight>,
      records::Field<8, &AdConfigModel::clicksToMinWeight>,
      records::Field<9, &AdConfigModel::groupIndex>>;
};

// Fields 1 to 3 match AdConfigModel, but the numbering then parts: field 4 is badgeImage there and
// screenshotImage here, and field 5 is a float there and an integer here. One cannot be read as
// the other.
struct MessageAdConfigModel final {
  std::optional<std::string> actionLink;
  ActionLinkType linkType = ActionLinkType::AppLink;
  std::optional<std::string> iconImage;
  std::optional<std::string> screenshotImage;
  std::int32_t minVersion = 0;
  std::int32_t playedGamesBeforeShow = 0;
  // 0 is both the default and a possible setting, so the record alone cannot tell a limit of 0
  // from no limit given.
  std::int32_t maxNumShows = 0;
  std::int32_t playedGamesBeforeShowAgain = 0;
  std::optional<std::string> adUID;
  std::optional<std::string> title;
  std::optional<std::string> subtitle;
  std::optional<std::string> message;

  using Declaration = records::Declare<"MessageAdConfigModel",
      records::Field<1, &MessageAdConfigModel::actionLink>,
      records::Field<2, &MessageAdConfigModel::linkType>,
      records::Field<3, &MessageAdConfigModel::iconImage>,
      records::Field<4, &MessageAdConfigModel::screenshotImage>,
      records::Field<5, &MessageAdConfigModel::minVersion>,
      records::Field<6, &MessageAdConfigModel::playedGamesBeforeShow>,
      records::Field<7, &MessageAdConfigModel::maxNumShows>,
      records::Field<8, &MessageAdConfigModel::playedGamesBeforeShowAgain>,
      records::Field<9, &MessageAdConfigModel::adUID>,
      records::Field<10, &MessageAdConfigModel::title>,
      records::Field<11, &MessageAdConfigModel::subtitle>,
      records::Field<12, &MessageAdConfigModel::message>>;
};

struct InAppAdsModel final {
  // An absent list and a present, empty one are different states in memory, so test the optional
  // before walking the elements.
  std::optional<std::vector<AdConfigModel>> adConfig;
  std::int64_t secondsTillPoll = 0;
  std::optional<std::string> serverURL;
  std::optional<std::string> campaignName;
  std::int32_t columnsTip = 0;
  std::optional<std::vector<MessageAdConfigModel>> adMessageConfig;

  using Declaration = records::Declare<"InAppAdsModel",
      records::Field<1, &InAppAdsModel::adConfig>,
      records::Field<2, &InAppAdsModel::secondsTillPoll>,
      records::Field<3, &InAppAdsModel::serverURL>,
      records::Field<4, &InAppAdsModel::campaignName>,
      records::Field<5, &InAppAdsModel::columnsTip>,
      records::Field<6, &InAppAdsModel::adMessageConfig>>;
};

// The entry has no index or pointer into the ad configuration; adLink is the one member that can
// say which ad the counts belong to.
struct AdLogModel final {
  std::optional<std::string> adLink;
  std::int32_t timesShown = 0;
  std::int32_t timesClicked = 0;
  // A snapshot of a game count, not a running counter: the number of games since the click is a
  // current count minus this one, for example 25 - 20 = 5.
  std::int32_t gamesPlayedWhenLastClick = 0;

  using Declaration = records::Declare<"AdLogModel",
      records::Field<1, &AdLogModel::adLink>,
      records::Field<2, &AdLogModel::timesShown>,
      records::Field<3, &AdLogModel::timesClicked>,
      records::Field<4, &AdLogModel::gamesPlayedWhenLastClick>>;
};

struct InAppAdsLogModel final {
  std::optional<std::vector<AdLogModel>> adLog;
  // The repeated word is part of the member's name. Field number 2 identifies the value in the
  // encoded form, so a rename would have to change the Declaration's pointer but not the stored
  // data.
  std::int64_t lastSuccessfullsuccessPollUnixTimestamp = 0;
  std::int32_t lastInterstitialClick = 0;

  using Declaration = records::Declare<"InAppAdsLogModel",
      records::Field<1, &InAppAdsLogModel::adLog>,
      records::Field<2, &InAppAdsLogModel::lastSuccessfullsuccessPollUnixTimestamp>,
      records::Field<3, &InAppAdsLogModel::lastInterstitialClick>>;
};

// Each promotion travels as an empty sub-record.
struct Promotions final {
  // Has neither members nor an extension store, so the content of an incoming promotion is dropped
  // and the number of elements is what survives: three promotions read are three empty ones when
  // written.
  struct Promotion final {
    using Declaration = records::Declare<"Promotions.Promotion">;
  };

  std::optional<std::vector<Promotion>> promotions;

  using Declaration = records::Declare<"Promotions",
      records::Field<1, &Promotions::promotions>>;
};

// --- prompts, logs and mail

struct AppRateDAO final {
  // No member resets the counters below; code that moves this timestamp must also reset the "since
  // last rate" counts that go with it.
  std::int64_t timestampWhenAskedForRate = 0;
  std::int32_t playerGamesSinceLastRate = 0;
  std::int32_t timesRateShown = 0;
  // The three flags are independent and no combination is ruled out. False covers both a negative
  // answer and a question never put.
  bool isUserEnjoying = false;
  bool userRatedApp = false;
  std::int32_t stagesPassedSinceLastRate = 0;
  std::int32_t multiplayerGamesSinceLastRate = 0;
  bool userDoesNotLikeApp = false;

  using Declaration = records::Declare<"AppRateDAO",
      records::Field<1, &AppRateDAO::timestampWhenAskedForRate>,
      records::Field<2, &AppRateDAO::playerGamesSinceLastRate>,
      records::Field<3, &AppRateDAO::timesRateShown>,
      records::Field<4, &AppRateDAO::isUserEnjoying>,
      records::Field<5, &AppRateDAO::userRatedApp>,
      records::Field<6, &AppRateDAO::stagesPassedSinceLastRate>,
      records::Field<7, &AppRateDAO::multiplayerGamesSinceLastRate>,
      records::Field<8, &AppRateDAO::userDoesNotLikeApp>>;
};

struct EventLog final {
  struct Event final {
    // Events keep their order in the list; time is stored but nothing here sorts by it.
    std::int64_t time = 0;
    std::optional<std::string> dataJSON;  // carried, never parsed

    using Declaration = records::Declare<"EventLog.Event",
        records::Field<1, &Event::time>,
        records::Field<2, &Event::dataJSON>>;
  };

  std::optional<std::vector<Event>> events;
  // Belongs to the log as a whole, so a single event does not tell which session it came from.
  std::int32_t sessionNum = 0;

  using Declaration = records::Declare<"EventLog",
      records::Field<1, &EventLog::events>,
      records::Field<2, &EventLog::sessionNum>>;
};

struct MailMessages final {
  struct Message final {
    std::optional<std::string> senderName;
    std::optional<std::string> text;
    // isRead is not derived from timeRead. Code that marks a message as read has to set both, or
    // the record will hold a read message with time 0.
    bool isRead = false;
    std::int64_t timeReceived = 0;
    std::int64_t timeRead = 0;
    std::optional<std::string> action;

    using Declaration = records::Declare<"MailMessages.Message",
        records::Field<1, &Message::senderName>,
        records::Field<2, &Message::text>,
        records::Field<3, &Message::isRead>,
        records::Field<4, &Message::timeReceived>,
        records::Field<5, &Message::timeRead>,
        records::Field<6, &Message::action>>;
  };

  std::optional<std::vector<Message>> messages;

  using Declaration = records::Declare<"MailMessages",
      records::Field<1, &MailMessages::messages>>;
};

// --- account

struct ABTestData final {
  struct TestData final {
    std::optional<std::string> id;
    // Index 0 may be a real variant or the untouched default, so it does not prove that a variant
    // was assigned.
    std::int32_t variantIndex = 0;

    using Declaration = records::Declare<"ABTestData.TestData",
        records::Field<1, &TestData::id>,
        records::Field<2, &TestData::variantIndex>>;
  };

  // A plain list, not a map: a lookup by id has to walk it, and two entries with the same id can
  // both be stored.
  std::optional<std::vector<TestData>> tests;

  using Declaration = records::Declare<"ABTestData",
      records::Field<1, &ABTestData::tests>>;
};

// There are no fields 2 and 3.
struct PlayerInfoStats final {
  // Numbers are given explicitly, not counted from the member order: stats is the second member
  // but field 4. An incoming field 2 or 3 is dropped, as the record names no extension store.
  std::optional<std::string> playerId;
  // Absent means that no statistics came with the player, which differs from statistics that are
  // present and all zero.
  std::optional<MultiplayerStats> stats;
  std::optional<std::string> device;
  std::optional<std::string> appVersion;
  std::optional<std::string> appBuildNumber;

  using Declaration = records::Declare<"PlayerInfoStats",
      records::Field<1, &PlayerInfoStats::playerId>,
      records::Field<4, &PlayerInfoStats::stats>,
      records::Field<5, &PlayerInfoStats::device>,
      records::Field<6, &PlayerInfoStats::appVersion>,
      records::Field<7, &PlayerInfoStats::appBuildNumber>>;
};

struct PlayedGamesTracker final {
  struct PlayedGame final {
    std::optional<std::string> opponentId;
    std::int32_t currency = 0;
    // False means a lost game or a flag that was never set; the record does not separate the two.
    bool isWon = false;
    std::int64_t timePlayed = 0;
    std::int32_t room = 0;

    using Declaration = records::Declare<"PlayedGamesTracker.PlayedGame",
        records::Field<1, &PlayedGame::opponentId>,
        records::Field<2, &PlayedGame::currency>,
        records::Field<3, &PlayedGame::isWon>,
        records::Field<4, &PlayedGame::timePlayed>,
        records::Field<5, &PlayedGame::room>>;
  };

  std::optional<std::vector<PlayedGame>> playedGames;

  using Declaration = records::Declare<"PlayedGamesTracker",
      records::Field<1, &PlayedGamesTracker::playedGames>>;
};

// Nothing in this record can be absent, so a freshly made one and one read from empty input are
// equal, both 0 and 0.
struct LocalPlayerModel final {
  std::int32_t localIc = 0;
  std::int32_t localIc2 = 0;

  using Declaration = records::Declare<"LocalPlayerModel",
      records::Field<1, &LocalPlayerModel::localIc>,
      records::Field<2, &LocalPlayerModel::localIc2>>;
};

}  // namespace ProtoModels
