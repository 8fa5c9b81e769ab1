/*
 * Turns each backend call into an object that can state its address, its HTTP options and how to
 * decode its reply. The caller fills in the fields first; the player id and, for classes that also
 * derive from NonceSetRequest, the nonce can arrive later through virtual setters, so the sending
 * code need not know the concrete class. GetUrl and CreateQuery then describe what to send, and an
 * empty optional from CreateQuery means there is nothing to send. The reply goes through
 * ParseResponse, inherited unless a class needs its own rule. A request holds the state of its own
 * call, so its values must be in place before the address and options are asked for.
 */
#pragma once
// The endpoint catalogue: one request class per backend operation, each
// knowing its address, its query keys in order, its method and body, and the
// record its reply decodes into. Requests are built with std::make_shared,
// filled through their public fields and setters, and handed to an
// execution routine or a facade operation of XaServerRequestsBackend.
//
// Three rules keep money and identity safe:
//  - "ia/exchange" changes currency and is signed like the other requests;
//  - GetUserChallenge sends the player id and the nonce it is given;
//  - a LeaderboardDataRequest given a full address fetches it only over
//    https from the configured backend host; any other address is refused.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/backend/ServerRequest.h"
#include "src/records/backend/BackendRecords.h"
#include "src/records/cuesport/CuesportRecords.h"
#include "src/records/save/CloudSyncRecords.h"

namespace backend_detail {
// A builder over the configured base address and the path; nothing when the
// settings asset is missing.
std::optional<XaServerRequestsBackend::UrlBuilder> StartAddress(std::string XaServerConstants::*path);
// Takes the path as text, while the overload above takes a pointer to a string member of
// XaServerConstants, which lets a caller name a configured path without holding the settings
// object. Both return an optional that has to be tested before the builder is used.
std::optional<XaServerRequestsBackend::UrlBuilder> StartAddress(const std::string& path);
// The signed address with the configured keys.
std::string Signed(XaServerRequestsBackend::UrlBuilder& builder);
std::string ConfiguredAppName();
// The address is an https one on the configured backend host.
bool IsBackendHttpsAddress(const std::string& url);
}  // namespace backend_detail

using ServerRequestBase = XaServerRequestsBackend::ServerRequest;

// A request that names the configured application and the player id the
// execution routine sets.
template <class T>
class XaServerRequestsBackend::AppPidRequest : public XaServerRequestsBackend::ProtoRequestPid<T> {
 public:
  // Overwrites whatever id was there, so the last call before sending decides which player the
  // request speaks for.
  void SetPid(const std::string& value) override { pid = value; }
  // Read from the configuration when the request is constructed. A request that already exists
  // keeps its name even if the configuration changes afterwards.
  std::string app = backend_detail::ConfiguredAppName();
  // Empty until SetPid is called. As a plain string it cannot tell "never set" from "set to
  // empty"; the requests below that hold an optional player id can.
  std::string pid;
};

// --- the player id

class XaServerRequestsBackend::IdRequest : public XaServerRequestsBackend::ProtoRequest<ProtoModels::Pid> {
 public:
  // There is no SetPid here, because the player id is what this request's reply delivers. It
  // therefore builds on ProtoRequest and declares its own app field instead of inheriting the one
  // in AppPidRequest.
  IdRequest();
  std::string fbId;
  std::string gId;
  std::string installId;
  std::string app;
  std::string fbIdForApp;
  // True when the answer is the id stored by an earlier run because the
  // backend could not be asked (the offline fallback).
  bool isStoredId = false;

  // This accessor pair works on fbIdForApp, not on fbId. Setting one of the two fields leaves the
  // other unchanged, so code that needs both must assign both.
  const std::string& facebookId() const { return fbIdForApp; }
  void facebookId(std::string value) { fbIdForApp = std::move(value); }
  // The reply's player id, "" when there is none.
  std::string pid() const;

  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  // A reply without a player id is no answer.
  bool ParseResponse(engine::ByteView bytes) override;
};

// --- competitions, leaderboards and positions

class XaServerRequestsBackend::LeaderboardsRequest : public XaServerRequestsBackend::AppPidRequest<ProtoModels::Lead> {
 public:
  // Both values are fixed at construction: the fields below are protected and the class declares
  // no setter for them. Only the inherited app and pid stay open to outside code.
  LeaderboardsRequest(std::int32_t sR, std::string c);
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;

 protected:
  std::int32_t sR = 0;
  std::string country;
  std::int32_t version = 0;
};

// Declares the same constructor arguments and fields as LeaderboardsRequest but decodes into
// CombinationLeads instead of Lead. The two classes are siblings, not base and derived, so a field
// added to one does not appear in the other.
class XaServerRequestsBackend::SegmentedLeaderboardsRequest
    : public XaServerRequestsBackend::AppPidRequest<ProtoModels::CombinationLeads> {
 public:
  SegmentedLeaderboardsRequest(std::int32_t sR, std::string c);
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;

 protected:
  std::int32_t sR = 0;
  std::string country;
  std::int32_t version = 0;
};

// Shares the Lead reply record with LeaderboardsRequest but carries no version field. A change to
// how Lead decodes affects both requests.
class XaServerRequestsBackend::GetPrizesRequest : public XaServerRequestsBackend::AppPidRequest<ProtoModels::Lead> {
 public:
  GetPrizesRequest(std::int32_t sR, std::string c);
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;

 protected:
  std::int32_t sR = 0;
  std::string country;
};

// The CombinationLeads counterpart of GetPrizesRequest, with the same inputs. Choosing between the
// two means choosing the reply record, so the caller must read the reply as the matching type.
class XaServerRequestsBackend::GetPrizesRequestCombinationLead
    : public XaServerRequestsBackend::AppPidRequest<ProtoModels::CombinationLeads> {
 public:
  GetPrizesRequestCombinationLead(std::int32_t sR, std::string c);
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;

 protected:
  std::int32_t sR = 0;
  std::string country;
};

// Declares no fields of its own, so the only state it adds to the call is the inherited app and
// pid; it has no place for the id of a single prize.
class XaServerRequestsBackend::AckPrizesRequest : public XaServerRequestsBackend::AppPidRequest<ProtoModels::StatusMessage> {
 public:
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
};

class XaServerRequestsBackend::ActiveCompetitionRequest
    : public XaServerRequestsBackend::ProtoRequest<ProtoModels::CompetitionMessage> {
 public:
  engine::DateTime endTime;
  // Computed afresh from the clock on each call, so two calls give different results. It is not
  // clamped at zero: with endTime at 12:00 and the clock at 12:05 the result is minus five
  // minutes, and callers that show a countdown must handle that.
  engine::TimeSpan timeSpanTillEndOfCompetition() const { return endTime - engine::DateTime::Now(); }

  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  bool ParseResponse(engine::ByteView bytes) override;
  // The memory cache keeps the request itself until the competition ends.
  void CacheResults(const engine::HttpRequest& query) override;
  bool TryGetFromMemoryCache(const std::string& url) override;
};

class XaServerRequestsBackend::UpdateRequest : public XaServerRequestsBackend::AppPidRequest<ProtoModels::StatusMessage> {
 public:
  UpdateRequest(std::int32_t sR, std::string n, std::string c);
  // Only stores the value, replacing an earlier one. Without this call s stays 0.
  void SetScore(std::int32_t score) { s = score; }
  void SetImageUrl(std::optional<std::string> url) { imageUrl = std::move(url); }
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;

  // Filled by direct assignment: this class does not derive from NonceSetRequest, so code that
  // hands out nonces through that interface does not reach this field.
  std::optional<std::string> nonce;
  std::int32_t rank2 = 0;
  std::optional<std::string> room;
  std::int32_t sR = 0;
  std::string n;
  std::string c;
  std::int32_t s = 0;
  // Starts as a present but empty string, not as nothing. The field thus has three states: empty
  // by default, absent after SetImageUrl(std::nullopt), and a real address.
  // EventScoreUpdateRequest below folds the first two into one.
  std::optional<std::string> imageUrl = std::string();
  std::int32_t version = 0;
};

class XaServerRequestsBackend::GetPlayerPositionsRequest
    : public XaServerRequestsBackend::AppPidRequest<ProtoModels::PlayerPositions> {
 public:
  void AddData(const ProtoModels::PlayerPositions& positions);
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  std::string body;
};

class XaServerRequestsBackend::AppDataPositionsRequest
    : public XaServerRequestsBackend::ProtoRequestPid<ProtoModels::Positions> {
 public:
  AppDataPositionsRequest();
  // The id is kept in an optional here, so a request whose pid was never set can be told from one
  // given an empty id.
  void SetPid(const std::string& value) override { pid = value; }
  // Names are appended in call order and duplicates are kept, since nothing here filters them.
  void AddName(std::string name) { positionNames.push_back(std::move(name)); }
  // Appends after what is already there: with "a" added first, AddNames({"b", "a"}) leaves a, b,
  // a. An empty list changes nothing. The argument must not be positionNames itself, because
  // vector::insert does not allow a source range taken from the same vector.
  void AddNames(const std::vector<std::string>& names) { positionNames.insert(positionNames.end(), names.begin(), names.end()); }
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  std::string appName;
  std::optional<std::string> pid;
  std::vector<std::string> positionNames;
};

// --- online events

class XaServerRequestsBackend::OnlineEventsRequest : public XaServerRequestsBackend::ProtoRequest<ProtoModels::OnlineEventsList> {
 public:
  OnlineEventsRequest();
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  std::string appName;
  // Both flags start off, so a caller who wants unpublished or old events has to switch them on
  // before the request is sent.
  bool showUnpublished = false;
  bool includeOld = false;
};

class XaServerRequestsBackend::EventLeadRequest : public XaServerRequestsBackend::ProtoRequestPid<ProtoModels::EventLeads> {
 public:
  EventLeadRequest();
  void SetPid(const std::string& value) override { pid = value; }
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  std::string appName;
  std::optional<std::string> pid;
  // Not a constructor argument, so the caller must assign it after building the request; otherwise
  // it stays empty unless the constructor sets it.
  std::string eventId;
};

class XaServerRequestsBackend::EventScoreUpdateRequest
    : public XaServerRequestsBackend::AppPidRequest<ProtoModels::UpdateLeadResponse> {
 public:
  EventScoreUpdateRequest(std::int32_t sR, std::string n, std::string c);
  // Sets both values in one call so that they always belong to the same result. SetScore(80, 12.5)
  // leaves s at 80 and s2 at 12.5; the second is a double so that fractions survive.
  void SetScore(std::int32_t score1, double score2) {
    s = score1;
    s2 = score2;
  }
  // A missing address is stored as an empty string, so after this call "no image" and "empty
  // address" are the same thing.
  void SetImageUrl(const std::optional<std::string>& url) { imageUrl = url.value_or(std::string()); }
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;

  // Assigned directly by the caller, as in UpdateRequest; there is no SetNonce on this class.
  std::optional<std::string> nonce;
  std::string eventId;
  std::int32_t s = 0;
  double s2 = 0;
  std::string name;
  std::int32_t rank = 0;
  std::string countryFlag;
  std::string imageUrl;
};

class XaServerRequestsBackend::LikeReplayRequest : public XaServerRequestsBackend::ProtoRequestPid<ProtoModels::StatusMessage>,
                                                   public XaServerRequestsBackend::NonceSetRequest {
 public:
  LikeReplayRequest();
  // Comes from the second base class. The first supplies the reply decoding, while this one lets
  // sending code supply a nonce through a NonceSetRequest pointer. Until it is called the optional
  // is empty, which differs from an empty nonce.
  void SetNonce(const std::string& value) override { nonce = value; }
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  std::string appName;
  std::string playerId;
  std::string eventId;
  std::optional<std::string> nonce;
};

class XaServerRequestsBackend::UploadLeadDataRequest
    : public XaServerRequestsBackend::AppPidRequest<ProtoModels::StatusMessage> {
 public:
  // Writes the match into body in the form that GetRequestData reads back. The two are a pair, so
  // a change of encoding in one must be made in the other.
  void AddData(const ProtoModels::Snooker::RecMatch& match);
  // The recorded match the body carries; nothing when it does not decode.
  std::optional<ProtoModels::Snooker::RecMatch> GetRequestData() const;
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;

  std::optional<std::string> nonce;
  std::string eventId;
  std::string dataId;
  std::string body;
};

namespace backend_detail {
// The address of a stored event replay; nothing for a full address that is
// not an https address of the configured backend host.
std::optional<std::string> ReplayAddress(const std::string& eventId, const std::string& replayId);
}  // namespace backend_detail

// Builds straight on ServerRequest and does its own decoding, because the reply is base64 text
// that has to become a T. As a template its methods live in the header, and T must be a record
// type that ProtoIO can load.
template <class T>
class XaServerRequestsBackend::LeaderboardDataRequest : public XaServerRequestsBackend::ServerRequest {
 public:
  // ReplayAddress may return nothing. That does not fail here: the object is still built, and the
  // empty address shows up later as an empty GetUrl and no query from CreateQuery.
  LeaderboardDataRequest(const std::string& eventId, const std::string& replayId)
      : address(backend_detail::ReplayAddress(eventId, replayId)) {}
  explicit LeaderboardDataRequest(std::string url) : address(std::move(url)) {}

  std::optional<std::string> address;
  // Asks for exactly the type that ParseResponse stores in responseObj. If that method ever stored
  // something other than a T, this accessor would have to change with it.
  const T* response() const { return this->template GetResponse<T>(); }

  // An absent address and an empty one both come out as "", which is why CreateQuery tests for
  // both cases itself.
  std::string GetUrl() override { return address.value_or(std::string()); }
  std::optional<engine::HttpRequestOptions> CreateQuery() override {
    // The presence test must come first, since looking inside an empty optional is undefined.
    // Returning nothing stops the request before it has any options to send.
    if (!address || address->empty()) return std::nullopt;
    engine::HttpRequestOptions query = backend_detail::GetQuery(*address);
    // Set after GetQuery so that this limit replaces whatever the general options carry. Without
    // it a long match would be held to the limit meant for ordinary replies.
    query.maxReplyBytes = backend_detail::kMaxSaveReplyBytes;  // a recorded match
    return query;
  }
  bool ParseResponse(engine::ByteView bytes) override {
    std::optional<T> decoded;
    // The bytes are copied into a string because the loader takes the text as one. Both the return
    // value and the optional are tested, so a load that reports success but leaves no record still
    // counts as a failure and is never dereferenced below.
    if (!ProtoIO::LoadFromBase64String<T>(std::string(engine::AsText(bytes)), decoded) || !decoded) {
      backend_detail::LogFailedToLoad();
      // Drops the result of an earlier parse, so that after a failure the request does not go on
      // offering an old match as if it were the new reply.
      responseObj.reset();
      return false;
    }
    // Moves the record out of the local optional, since a recorded match can be large and the
    // local copy is not needed again.
    responseObj = std::move(*decoded);
    return true;
  }
};

// --- messages

class XaServerRequestsBackend::XaServerPlayerMessages
    : public XaServerRequestsBackend::AppPidRequest<ProtoModels::ServerMessages> {
 public:
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
};

class XaServerRequestsBackend::XaServerMarkMessagesAsRead
    : public XaServerRequestsBackend::AppPidRequest<ProtoModels::StatusMessage> {
 public:
  // The ids travel as a single string, so a caller with several of them has to join them before
  // building the request.
  explicit XaServerMarkMessagesAsRead(std::string requestIds);
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  std::string requestIds;
};

class XaServerRequestsBackend::AppMessagesRequest : public XaServerRequestsBackend::AppPidRequest<ProtoModels::MessageList> {
 public:
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
};

class XaServerRequestsBackend::EventMessagesRequest : public XaServerRequestsBackend::AppPidRequest<ProtoModels::MessageList> {
 public:
  EventMessagesRequest() = default;
  // Takes the id at construction, while a default-built request has an empty pid until SetPid is
  // called. A later SetPid replaces pid in either case.
  explicit EventMessagesRequest(std::string playerId);
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
};

class XaServerRequestsBackend::UpdateAppMessageRead : public XaServerRequestsBackend::ProtoRequestPid<ProtoModels::StatusMessage> {
 public:
  // Handles one message per request and has no app field, unlike XaServerMarkMessagesAsRead. The
  // player id is optional and arrives through SetPid.
  explicit UpdateAppMessageRead(std::string messageId);
  void SetPid(const std::string& value) override { pid = value; }
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  std::string messageId;
  std::optional<std::string> pid;
};

class XaServerRequestsBackend::CreateAppMessagesRequest
    : public XaServerRequestsBackend::AppPidRequest<ProtoModels::StatusMessage> {
 public:
  explicit CreateAppMessagesRequest(std::string messageBody);
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  std::string messageBody;
};

// --- social network and profiles

// Defines neither address nor query: it ends with Error without sending.
class XaServerRequestsBackend::FacebookLoginRequest : public XaServerRequestsBackend::ProtoRequest<ProtoModels::FBLogin> {};

class XaServerRequestsBackend::FacebookInviteFriends
    : public XaServerRequestsBackend::AppPidRequest<ProtoModels::InvitableFriends> {
 public:
  FacebookInviteFriends();
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  // The constructor takes no page count, so a caller who wants a different number assigns this
  // field before sending.
  std::int32_t pagesToFetch = 2;
};

class XaServerRequestsBackend::FacebookPlayingFriends
    : public XaServerRequestsBackend::AppPidRequest<ProtoModels::InvitableFriends> {
 public:
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
};

// Adds no id of its own, so the profile asked for is that of the player in pid.
class XaServerRequestsBackend::PlayerProfileRequest
    : public XaServerRequestsBackend::AppPidRequest<ProtoModels::FBPlayerProfile> {
 public:
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
};

class XaServerRequestsBackend::XaServerGetFriendProfiles
    : public XaServerRequestsBackend::AppPidRequest<ProtoModels::FriendsProfiles> {
 public:
  // Takes the list by value, so a caller that no longer needs its vector can move it in and avoid
  // a copy.
  explicit XaServerGetFriendProfiles(std::vector<std::string> files);
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  std::vector<std::string> files;
};

// --- cloud save

class XaServerRequestsBackend::CloudSyncRequest : public XaServerRequestsBackend::AppPidRequest<ProtoModels::CloudSyncData> {
 public:
  // Sets the number and the GUID together so that they always describe the same snapshot.
  // Assigning only one of the fields would pair the id of one snapshot with the GUID of another.
  void SetVersionInfo(std::int32_t id, std::string guid) {
    snapshotId = id;
    snapshotGUID = std::move(guid);
  }
  // The record the request carries; nothing in the base.
  virtual std::optional<ProtoModels::CloudSyncData> GetRequestData() const { return std::nullopt; }

  // The value -1 marks a request whose version info was never set, which keeps it apart from one
  // that names snapshot 0.
  std::int32_t snapshotId = -1;
  std::string snapshotGUID;
  std::optional<std::string> nonce;
};

// Inherits GetRequestData unchanged, so it reports no record. Code holding a CloudSyncRequest can
// use that to tell a download from an upload without a cast.
class XaServerRequestsBackend::GetCloudSyncDataRequest : public XaServerRequestsBackend::CloudSyncRequest {
 public:
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
};

class XaServerRequestsBackend::UpdateCloudSyncDataRequest : public XaServerRequestsBackend::CloudSyncRequest {
 public:
  // Stores the record in body, from which GetRequestData decodes it again, so both must agree on
  // the encoding. Because an undecodable body comes back as an empty record, a present optional
  // does not prove that this method was called; UploadLeadDataRequest returns nothing in that
  // case.
  void AddData(const ProtoModels::CloudSyncData& data);
  // The record the body carries; an empty one when it does not decode.
  std::optional<ProtoModels::CloudSyncData> GetRequestData() const override;
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  std::string body;
};

// --- user-made challenges

class XaServerRequestsBackend::UploadChallengeRequest
    : public XaServerRequestsBackend::AppPidRequest<ProtoModels::StatusMessage>,
      public XaServerRequestsBackend::NonceSetRequest {
 public:
  void SetNonce(const std::string& value) override { nonce = value; }
  void SetChallenge(const ProtoModels::Snooker::Challenge* challenge);
  void SetReplay(const ProtoModels::Snooker::RecMatch* replay);
  // The request keeps the picture in its own string, so the viewed bytes only have to stay alive
  // for the duration of this call.
  void SetScreenshot(engine::ByteView bytes);
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;

  // A visible placeholder, so a challenge uploaded without a title is not sent with an empty one.
  std::string title = "---";
  std::int32_t stageId = 0;
  std::optional<std::string> nonce;
  std::int32_t version = 0;
  std::int32_t maxPoints = 0;
  // The three creator fields are optional so that an unknown value can be left out instead of
  // being passed on as an empty string.
  std::optional<std::string> creatorName;
  std::optional<std::string> creatorCountry;
  std::optional<std::string> creatorAvatarUrl;
  std::string challengeBase64;
  std::string replayBase64;
  std::string screenshot;
};

class XaServerRequestsBackend::GetUserChallenges
    : public XaServerRequestsBackend::ProtoRequestPid<ProtoModels::UserChallengeList> {
 public:
  // The numbers in these three enums are written out, so reordering the names does not change
  // them. A new entry needs a number of its own that is not yet used.
  enum class SearchType : int32_t { Search = 0, LevelsForPlayer = 1 };
  enum class OrderBy : int32_t { created_date = 0, download_count = 1, likes = 2 };
  enum class TimeRange : int32_t { Day = 0, Week = 1, Month = 2, AllTime = 3 };

  GetUserChallenges();
  void SetPid(const std::string& value) override { pid = value; }
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;

  std::string appName;
  std::optional<std::string> pid;
  // Kept apart from pid because SetPid writes pid when the request is executed. An id for another
  // player placed in pid would be lost at that point, while this field survives.
  std::optional<std::string> overridePlayerId;
  // The defaults from here down describe a complete search on their own: page 0 with up to 30
  // entries, ordered by created_date, over all time. A caller changes only what differs, for
  // example pageNumber = 1 for the following page.
  std::int32_t limit = 30;
  TimeRange filterTimeRange = TimeRange::AllTime;
  std::int32_t pageNumber = 0;
  OrderBy orderBy = OrderBy::created_date;
  SearchType searchType = SearchType::Search;
};

class XaServerRequestsBackend::GetUserChallenge
    : public XaServerRequestsBackend::ProtoRequestPid<ProtoModels::UserChallengeList>,
      public XaServerRequestsBackend::NonceSetRequest {
 public:
  // The player id lands in playerId, as this class has no pid field; the base interface hides that
  // difference from the code that sets it.
  void SetPid(const std::string& value) override { playerId = value; }
  void SetNonce(const std::string& value) override { nonce = value; }
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  // Names a single challenge, yet the reply record is a list, so the caller must be ready for a
  // list without entries before taking the first one.
  std::string challengeId;
  std::optional<std::string> playerId;
  std::optional<std::string> nonce;
};

class XaServerRequestsBackend::UserChallengeReportScore
    : public XaServerRequestsBackend::AppPidRequest<ProtoModels::LeaderboardUpdateResponse>,
      public XaServerRequestsBackend::NonceSetRequest {
 public:
  UserChallengeReportScore(std::int32_t starRank, std::string name, std::string countryFlag);
  // This class does take its nonce through the interface, unlike EventScoreUpdateRequest, although
  // the two are otherwise filled in much the same way.
  void SetNonce(const std::string& value) override { nonce = value; }
  void SetScore(std::int32_t score1, double score2) {
    s = score1;
    s2 = score2;
  }
  void SetImageUrl(const std::optional<std::string>& url) { imageUrl = url.value_or(std::string()); }
  void SetReplay(const ProtoModels::Snooker::RecMatch* replay);
  // These three getters read back what was submitted: score1 and score2 return the first and
  // second argument of the last SetScore call, or 0 if there was none.
  const std::string& playerId() const { return pid; }
  std::int32_t score1() const { return s; }
  double score2() const { return s2; }
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;

  std::string challengeId;
  std::int32_t s = 0;
  double s2 = 0;
  std::string name;
  std::int32_t rank = 0;
  std::string countryFlag;
  std::string imageUrl;
  std::optional<std::string> nonce;
  std::string replayBase64;
};

// Builds on ProtoRequest without the player id part and declares no SetPid, so its own state is
// just the challenge and the nonce.
class XaServerRequestsBackend::LikeUserChallengeRequest
    : public XaServerRequestsBackend::ProtoRequest<ProtoModels::StatusMessage>,
      public XaServerRequestsBackend::NonceSetRequest {
 public:
  void SetNonce(const std::string& value) override { nonce = value; }
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  std::string challengeId;
  std::optional<std::string> nonce;
};

class XaServerRequestsBackend::RateUserChallengeRequest
    : public XaServerRequestsBackend::ProtoRequest<ProtoModels::StatusMessage>,
      public XaServerRequestsBackend::NonceSetRequest {
 public:
  void SetNonce(const std::string& value) override { nonce = value; }
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  std::string challengeId;
  // Has no setter and is not a constructor argument. It stays 0 until the caller assigns it, so a
  // forgotten assignment looks the same as a rating of 0.
  std::int32_t rating = 0;
  std::optional<std::string> nonce;
};

class XaServerRequestsBackend::UserChallengeIncrementDownloadRequest
    : public XaServerRequestsBackend::ProtoRequest<ProtoModels::StatusMessage>,
      public XaServerRequestsBackend::NonceSetRequest {
 public:
  void SetNonce(const std::string& value) override { nonce = value; }
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  std::string challengeId;
  std::optional<std::string> nonce;
};

// Has no reply record, so it derives from ServerRequest directly and leaves reply handling to that
// base. It adds PidSetRequest by hand because it does not get SetPid from ProtoRequestPid.
class XaServerRequestsBackend::ReportChallenge : public XaServerRequestsBackend::ServerRequest,
                                                 public XaServerRequestsBackend::PidSetRequest {
 public:
  void SetPid(const std::string& value) override { playerId = value; }
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  std::string challengeId;
  std::optional<std::string> playerId;
  std::string message;
};

// --- currency exchange

class XaServerRequestsBackend::ExchangeCurrencyRequest
    : public XaServerRequestsBackend::ProtoRequest<ProtoModels::CurrencyExchange> {
 public:
  // Both inputs are constructor arguments, so a request cannot be built without stating an amount.
  // The currency may be absent, which is not the same as an empty code, and code that reads it has
  // to test for that. The class declares no SetPid.
  ExchangeCurrencyRequest(double amount, std::optional<std::string> currency);
  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  double amount = 0;
  std::optional<std::string> currency;
};
