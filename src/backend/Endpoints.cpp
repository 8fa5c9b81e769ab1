/*
 * Turns the fields of each backend request into an HTTP query. A GetUrl joins the configured base
 * address with a path, adds its parameters and signs the result; CreateQuery then wraps that
 * address as a GET, a text POST or a form. The addresses, keys and paths come from the
 * XaServerConstants instance. While there is none, GetUrl gives an empty string and CreateQuery
 * gives no query. A few requests also check, cache or decode what they carry.
 */
#include "src/backend/Endpoints.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "src/backend/RequestCaches.h"
#include "src/content/ConfigBase.h"
#include "src/foundation/Xa.h"
#include "src/profile/ProfileConfig.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/profile/XaUID.h"

using Backend = XaServerRequestsBackend;
using Builder = XaServerRequestsBackend::UrlBuilder;

namespace backend_detail {

// Without the constants there is no base address to start from, and the empty result makes the
// calling GetUrl return an empty string.
std::optional<Builder> StartAddress(const std::string& path) {
  XaServerConstants* constants = XaServerConstants::instance();
  if (constants == nullptr) return std::nullopt;
  Builder builder(constants->urlBase);
  builder.addPath(path);
  return builder;
}

// Takes a pointer to the member that holds the path, so a request names the setting and the value
// is read when the address is built. The null check must come first, because the member is read
// through the instance.
std::optional<Builder> StartAddress(std::string XaServerConstants::*path) {
  XaServerConstants* constants = XaServerConstants::instance();
  if (constants == nullptr) return std::nullopt;
  return StartAddress(constants->*path);
}

// Call this after the last parameter: what is added to the builder later is not in the returned
// text. An empty string stands for missing constants.
std::string Signed(Builder& builder) {
  XaServerConstants* constants = XaServerConstants::instance();
  if (constants == nullptr) return {};
  return builder.SignAndToString(constants->publicKey, constants->privateKey);
}

// The constructors that call this keep the name as it was then; without constants that is an empty
// name.
std::string ConfiguredAppName() {
  XaServerConstants* constants = XaServerConstants::instance();
  return constants ? constants->appName : std::string();
}

namespace {

// "scheme://host[:port]" of an address, lower-cased scheme; "" when it has none.
std::string Authority(const std::string& url, std::string* scheme) {
  // Only the host and port are returned, in lower case, and the scheme goes out through the
  // pointer: a host part "Host:443" comes back as "host:443". Without "://" the result is empty
  // and *scheme stays untouched.
  const std::size_t colon = url.find("://");
  if (colon == std::string::npos) return {};
  std::string s = url.substr(0, colon);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme) *scheme = s;
  const std::size_t start = colon + 3;
  // The host ends at the first slash, question mark or hash, whichever comes first, so a host name
  // that appears later in a path or query is not taken for it.
  std::size_t end = url.find_first_of("/?#", start);
  if (end == std::string::npos) end = url.size();
  std::string host = url.substr(start, end - start);
  if (host.find('@') != std::string::npos) return {};  // user information is never ours
  // Host names do not depend on case, so both sides of a comparison are brought to lower case.
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return host;
}

// Cuts at the last colon: "host:443" becomes "host", and a name without a colon is returned whole.
std::string StripPort(const std::string& host) {
  const std::size_t colon = host.rfind(':');
  return colon == std::string::npos ? host : host.substr(0, colon);
}

}  // namespace

// The hosts must be equal as a whole, so a subdomain of the backend or a longer name that begins
// the same way does not pass. Ports are ignored on both sides. The base address's own scheme is
// read but not compared: https is required even when the base uses something else. The empty
// checks keep two addresses without a host from matching each other.
bool IsBackendHttpsAddress(const std::string& url) {
  XaServerConstants* constants = XaServerConstants::instance();
  if (constants == nullptr) return false;
  std::string scheme;
  const std::string host = Authority(url, &scheme);
  std::string baseScheme;
  const std::string backendHost = Authority(constants->urlBase, &baseScheme);
  return scheme == "https" && !host.empty() && !backendHost.empty() && StripPort(host) == StripPort(backendHost);
}

std::optional<std::string> ReplayAddress(const std::string& eventId, const std::string& replayId) {
  // Writes a space as a plus sign, as in a form-encoded query; other characters stay as they are.
  auto plus = [](std::string text) {
    std::replace(text.begin(), text.end(), ' ', '+');
    return text;
  };
  // rfind with position 0 tests the beginning only. An id that starts with "http" is taken as a
  // complete address, and the spaces are replaced before the check so that the text checked is the
  // text returned.
  if (replayId.rfind("http", 0) == 0) {
    std::string address = plus(replayId);
    if (!IsBackendHttpsAddress(address)) {
      engine::Log::Warning("A replay address outside the backend was refused");
      return std::nullopt;
    }
    return address;
  }
  XaServerConstants* constants = XaServerConstants::instance();
  if (constants == nullptr || constants->eventReplayBucketUrl.empty()) return std::nullopt;
  // With the app name "my app", event "7" and replay "r1", the bucket address is followed by
  // "event_replays/my+app/event_id_7/r1". No slash is put in after the bucket address, so the
  // setting has to end with its own.
  return constants->eventReplayBucketUrl + "event_replays/" + plus(constants->appName) + "/event_id_" + eventId + "/" +
         replayId;
}

}  // namespace backend_detail

namespace {

using backend_detail::ConfiguredAppName;
using backend_detail::GetQuery;
using backend_detail::Signed;
using backend_detail::StartAddress;

// This and the two helpers below turn an empty address, the sign that GetUrl had no constants,
// into no query, so that nothing is sent to an empty address.
std::optional<engine::HttpRequestOptions> Get(std::string url) {
  if (url.empty()) return std::nullopt;
  return GetQuery(std::move(url));
}

std::optional<engine::HttpRequestOptions> Post(std::string url, const std::string& body) {
  if (url.empty()) return std::nullopt;
  return backend_detail::TextPostQuery(std::move(url), body);
}

std::optional<engine::HttpRequestOptions> Form(std::string url, const engine::HttpFormFields& fields) {
  if (url.empty()) return std::nullopt;
  return backend_detail::FormPostQuery(std::move(url), fields);
}

// The cloud save travels whole in one reply.
std::optional<engine::HttpRequestOptions> SaveSized(std::optional<engine::HttpRequestOptions> query) {
  // There may be no query to adjust, when the address was empty; that case passes through
  // unchanged.
  if (query) query->maxReplyBytes = backend_detail::kMaxSaveReplyBytes;
  return query;
}

std::int32_t LeadVersion() {
  XaServerConstants* constants = XaServerConstants::instance();
  return constants ? constants->leadVersion : 0;
}

// Falls back to 5 when there are no constants, while the lead version above falls back to 0.
std::int32_t MaxEntriesPerLead() {
  XaServerConstants* constants = XaServerConstants::instance();
  return constants ? constants->maxEntriesPerLead : 5;
}

// An absent text and an empty one count as the same, so callers can leave the parameter out in
// both cases.
bool HasValue(const std::optional<std::string>& text) { return text && !text->empty(); }

// An encoding failure is logged and gives an empty string, which cannot be told from a body that
// was never set. No exception derived from std::exception leaves this function.
template <class T>
std::string Base64Of(const T& record) {
  try {
    return ProtoIO::SerializeToByte64(record);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("A request body could not be encoded: ") + e.what());
    return {};
  }
}

}  // namespace

// --- IdRequest

Backend::IdRequest::IdRequest() {
  installId = XaUID::InstallId().value_or(std::string());
  app = ConfiguredAppName();
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  ProtoModels::PlayerModel* model = settings ? settings->Model() : nullptr;
  const ConfigBase* config = ConfigBase::instance();
  const std::string suffix = config ? config->facebookAppPlayerSuffix : std::string();
  // The Facebook id wins when both are known. With the suffix "_x", a Facebook id "12" gives
  // "12_x" and an Apple id "34" gives "34-apl-_x". Without a player model or either id the field
  // is not set here.
  if (model != nullptr) {
    if (Xa::HasText(model->facebookPlayerId))
      fbIdForApp = *model->facebookPlayerId + suffix;
    else if (Xa::HasText(model->applePlayerId))
      fbIdForApp = *model->applePlayerId + "-apl-" + suffix;
  }
}

// Gives an empty string both when there is no reply yet and when the reply has no id, so callers
// need a single test.
std::string Backend::IdRequest::pid() const {
  const ProtoModels::Pid* reply = response();
  return reply && reply->pid ? *reply->pid : std::string();
}

std::string Backend::IdRequest::GetUrl() {
  auto builder = StartAddress(&XaServerConstants::getIdUrlPath);
  if (!builder) return {};
  builder->addParams("installId", installId).addParams("app", app);
  // These three ids are optional, and an empty one is left out instead of being sent as an empty
  // value. An Apple id travels as fbIdForApp too, told apart by its "-apl-" part.
  if (!fbId.empty()) builder->addParams("fbId", fbId);
  if (!fbIdForApp.empty()) builder->addParams("fbIdForApp", fbIdForApp);
  if (!gId.empty()) builder->addParams("gId", gId);
  return Signed(*builder);
}

std::optional<engine::HttpRequestOptions> Backend::IdRequest::CreateQuery() { return Get(GetUrl()); }

bool Backend::IdRequest::ParseResponse(engine::ByteView bytes) {
  if (!ProtoRequest<ProtoModels::Pid>::ParseResponse(bytes)) return false;
  // The base class has to parse first, since pid() reads the stored reply. A reply that parses but
  // holds no id counts as a failure, and it is dropped so that no later caller takes it for a
  // result.
  if (pid().empty()) {
    engine::Log::Info("The player id reply holds no player id");
    responseObj.reset();
    return false;
  }
  return true;
}

// --- leaderboards

Backend::LeaderboardsRequest::LeaderboardsRequest(std::int32_t rank, std::string c)
    : sR(rank), country(std::move(c)), version(LeadVersion()) {}

std::string Backend::LeaderboardsRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::leadUrlPath);
  if (!b) return {};
  b->addParams("app", app).addParams("pid", pid).addParams("sR", sR).addParams("country", country);
  b->addParams("res", "protobuf").addParams("distAroundPlayer", "true").addParams("topEntries", 5);
  // The version was read when the request was constructed, so a later change of the constants does
  // not reach a request that already exists.
  b->addParams("leadTotalEntries", "true").addParams("lv", version).addParams("e", 10);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::LeaderboardsRequest::CreateQuery() { return Get(GetUrl()); }

Backend::SegmentedLeaderboardsRequest::SegmentedLeaderboardsRequest(std::int32_t rank, std::string c)
    : sR(rank), country(std::move(c)), version(LeadVersion()) {}

std::string Backend::SegmentedLeaderboardsRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::getSegmentedLeaderboards);
  if (!b) return {};
  b->addParams("app", app).addParams("pid", pid).addParams("sR", sR).addParams("country", country);
  b->addParams("res", "protobuf").addParams("distAroundPlayer", "true").addParams("topEntries", 5);
  // Unlike the version, this limit is read now, as the address is built. It is the one parameter
  // that the plain leaderboard request does not have.
  b->addParams("maxEntriesPerLead", MaxEntriesPerLead()).addParams("leadTotalEntries", "true");
  b->addParams("lv", version).addParams("e", 10);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::SegmentedLeaderboardsRequest::CreateQuery() { return Get(GetUrl()); }

Backend::GetPrizesRequest::GetPrizesRequest(std::int32_t rank, std::string c)
    : sR(rank), country(std::move(c)) {}

std::string Backend::GetPrizesRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::getPrizesUrlPath);
  if (!b) return {};
  b->addParams("app", app).addParams("pid", pid).addParams("sR", sR).addParams("country", country);
  b->addParams("distAroundPlayer", "true").addParams("topEntries", 5).addParams("leadTotalEntries", "true");
  // Both prize requests use the same path; leadType is what tells the server which kind of
  // leaderboard is meant.
  b->addParams("leadType", "nonsegmented");
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::GetPrizesRequest::CreateQuery() { return Get(GetUrl()); }

Backend::GetPrizesRequestCombinationLead::GetPrizesRequestCombinationLead(std::int32_t rank, std::string c)
    : sR(rank), country(std::move(c)) {}

std::string Backend::GetPrizesRequestCombinationLead::GetUrl() {
  auto b = StartAddress(&XaServerConstants::getPrizesUrlPath);
  if (!b) return {};
  b->addParams("app", app).addParams("pid", pid).addParams("sR", sR).addParams("country", country);
  b->addParams("distAroundPlayer", "true").addParams("topEntries", 5).addParams("leadTotalEntries", "true");
  // The segmented form adds the entry limit, which the plain one above does not send.
  b->addParams("maxEntriesPerLead", MaxEntriesPerLead()).addParams("leadType", "segmented");
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::GetPrizesRequestCombinationLead::CreateQuery() { return Get(GetUrl()); }

std::string Backend::AckPrizesRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::ackPrizesUrlPath);
  if (!b) return {};
  b->addParams("app", app).addParams("pid", pid);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::AckPrizesRequest::CreateQuery() { return Get(GetUrl()); }

// --- active competition

std::string Backend::ActiveCompetitionRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::getActiveCompetitionUrlPath);
  if (!b) return {};
  // The app is the only parameter added here; no player id goes into this request.
  b->addParams("app", ConfiguredAppName());
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::ActiveCompetitionRequest::CreateQuery() { return Get(GetUrl()); }

bool Backend::ActiveCompetitionRequest::ParseResponse(engine::ByteView bytes) {
  if (!ProtoRequest<ProtoModels::CompetitionMessage>::ParseResponse(bytes)) return false;
  // The end time is derived from the reply, so it is set only after a successful parse; a failed
  // one leaves the earlier value. CacheResults depends on it through the remaining time span.
  endTime = XaServerRequestsBackend::GetDateTimeCompEnd(response()->compEndTimestamp);
  return true;
}

// Puts this request object itself into the cache, with the time left in the competition as its
// lifetime. shared_from_this needs the request to be owned by a shared_ptr already. The key is
// made from the address by the same function that the lookup uses.
void Backend::ActiveCompetitionRequest::CacheResults(const engine::HttpRequest& query) {
  XaRequestCache::instance()->Put(GetCacheKey(query.Url()),
                                  std::static_pointer_cast<ActiveCompetitionRequest>(shared_from_this()),
                                  timeSpanTillEndOfCompetition());
}

bool Backend::ActiveCompetitionRequest::TryGetFromMemoryCache(const std::string& url) {
  // The type asked for has to be the one stored by CacheResults, a shared_ptr to this class.
  auto cached = XaRequestCache::instance()->Get<std::shared_ptr<ActiveCompetitionRequest>>(GetCacheKey(url));
  // Two cases count as a miss: no entry under the key, and an entry that holds a null pointer.
  if (!cached || !*cached) return false;
  endTime = (*cached)->endTime;
  responseObj = (*cached)->responseObj;
  // No transfer takes place on a hit, so the status is set here along with the two results of
  // parsing.
  status = RequestStatus::Success;
  return true;
}

// --- score update and positions

Backend::UpdateRequest::UpdateRequest(std::int32_t rank, std::string name, std::string country)
    : sR(rank), n(std::move(name)), c(std::move(country)), version(LeadVersion()) {}

std::string Backend::UpdateRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::updateUrlPath);
  if (!b) return {};
  b->addParams("app", app).addParams("pid", pid).addParams("sR", sR).addParams("c", c).addParams("nonce", nonce);
  b->addParams("rank2", rank2).addParams("lv", version);
  // From here on the fields are optional. An empty name, image or room is left out, and so is a
  // negative score; a score of 0 is a real one and is sent.
  if (!n.empty()) b->addParams("n", n);
  if (s >= 0) b->addParams("s", s);
  if (HasValue(imageUrl)) b->addParams("image", imageUrl);
  if (HasValue(room)) b->addParams("room", room);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::UpdateRequest::CreateQuery() { return Get(GetUrl()); }

// Has to run before CreateQuery, which posts whatever body holds at that moment. A second call
// replaces the first record.
void Backend::GetPlayerPositionsRequest::AddData(const ProtoModels::PlayerPositions& positions) { body = Base64Of(positions); }

std::string Backend::GetPlayerPositionsRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::getPlayerPositionList);
  if (!b) return {};
  // The body is handed to the builder as well as being posted, so it must not change between
  // GetUrl and the sending of the query.
  b->addParams("app", app).addParams("pid", pid).addParams("res", "protobuf").addData(body);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::GetPlayerPositionsRequest::CreateQuery() { return Post(GetUrl(), body); }

Backend::AppDataPositionsRequest::AppDataPositionsRequest() : appName(ConfiguredAppName()) {}

std::string Backend::AppDataPositionsRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::getPositionPath);
  if (!b) return {};
  // The names travel as one parameter separated by commas: "a" and "b" become "a,b". An empty list
  // gives an empty value, and the parameter is still added.
  std::string names;
  for (const std::string& name : positionNames) {
    if (!names.empty()) names += ',';
    names += name;
  }
  b->addParams("app", appName).addParams("pid", pid).addParams("name", names);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::AppDataPositionsRequest::CreateQuery() { return Get(GetUrl()); }

// --- online events

Backend::OnlineEventsRequest::OnlineEventsRequest() : appName(ConfiguredAppName()) {}

std::string Backend::OnlineEventsRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::getOnlineEventsPath);
  if (!b) return {};
  b->addParams("app", appName);
  // Each flag is sent only when it is set; there is no "false" form of either.
  if (showUnpublished) b->addParams("showUnpublished", "true");
  if (includeOld) b->addParams("includeOld", "true");
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::OnlineEventsRequest::CreateQuery() { return Get(GetUrl()); }

Backend::EventLeadRequest::EventLeadRequest() : appName(ConfiguredAppName()) {}

std::string Backend::EventLeadRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::getOnlineEventsLeaderboardsPath);
  if (!b) return {};
  // Key spellings differ between endpoints: "PlayerId" and "Eventid" here, "playerId" and
  // "eventId" in the replay like. Query keys may be told apart by case, so they should not be
  // unified.
  b->addParams("app", appName).addParams("res", "proto").addParams("PlayerId", pid).addParams("Eventid", eventId);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::EventLeadRequest::CreateQuery() { return Get(GetUrl()); }

Backend::EventScoreUpdateRequest::EventScoreUpdateRequest(std::int32_t sR, std::string n, std::string c)
    : name(std::move(n)), rank(sR), countryFlag(std::move(c)) {}

std::string Backend::EventScoreUpdateRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::updateOnlineEventsPath);
  if (!b) return {};
  b->addParams("app", app).addParams("res", "proto").addParams("PlayerId", pid).addParams("Eventid", eventId);
  // Both scores and the image address are added without a condition, unlike in UpdateRequest,
  // where a negative score or an empty image is left out.
  b->addParams("Score1", s).addParams("Score2", s2).addParams("player_name", name).addParams("player_rank", rank);
  b->addParams("player_flag", countryFlag).addParams("imageUrl", imageUrl).addParams("nonce", nonce);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::EventScoreUpdateRequest::CreateQuery() { return Get(GetUrl()); }

Backend::LikeReplayRequest::LikeReplayRequest() : appName(ConfiguredAppName()) {}

std::string Backend::LikeReplayRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::likeReplayPath);
  if (!b) return {};
  // Here the player comes from the request's own playerId field, not from pid as in the event
  // requests above.
  b->addParams("app", appName).addParams("playerId", playerId).addParams("eventId", eventId).addParams("nonce", nonce);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::LikeReplayRequest::CreateQuery() { return Get(GetUrl()); }

void Backend::UploadLeadDataRequest::AddData(const ProtoModels::Snooker::RecMatch& match) { body = Base64Of(match); }

// Decodes the body again, so the record that was added can be read back from the request. The
// outcome of the load is not looked at: the caller has to test whether the optional holds a match.
std::optional<ProtoModels::Snooker::RecMatch> Backend::UploadLeadDataRequest::GetRequestData() const {
  std::optional<ProtoModels::Snooker::RecMatch> match;
  ProtoIO::LoadFromBase64String<ProtoModels::Snooker::RecMatch>(body, match);
  return match;
}

std::string Backend::UploadLeadDataRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::uploadLeadDataPath);
  if (!b) return {};
  // The same values go by other names at this endpoint: the app is sent as "gameName" and pid as
  // "playerId".
  b->addParams("gameName", app).addParams("eventId", eventId).addParams("playerId", pid).addParams("DataId", dataId);
  b->addParams("nonce", nonce).addData(body);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::UploadLeadDataRequest::CreateQuery() { return Post(GetUrl(), body); }

// --- messages

std::string Backend::XaServerPlayerMessages::GetUrl() {
  auto b = StartAddress(&XaServerConstants::PlayerGetMessagesPath);
  if (!b) return {};
  b->addParams("app", app).addParams("pid", pid);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::XaServerPlayerMessages::CreateQuery() { return Get(GetUrl()); }

// The ids arrive as one text already put together by the caller, and are sent as a single
// parameter.
Backend::XaServerMarkMessagesAsRead::XaServerMarkMessagesAsRead(std::string ids)
    : requestIds(std::move(ids)) {}

std::string Backend::XaServerMarkMessagesAsRead::GetUrl() {
  auto b = StartAddress(&XaServerConstants::MarkMessageReadPath);
  if (!b) return {};
  b->addParams("app", app).addParams("pid", pid).addParams("requestIds", requestIds);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::XaServerMarkMessagesAsRead::CreateQuery() { return Get(GetUrl()); }

std::string Backend::AppMessagesRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::getAppMessagesPath);
  if (!b) return {};
  // The player key is "playerID" for app messages and "playerId" for the event messages below.
  b->addParams("app", app).addParams("playerID", pid);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::AppMessagesRequest::CreateQuery() { return Get(GetUrl()); }

// Replaces the pid the request would otherwise carry, so messages can be fetched for the player
// given by the caller.
Backend::EventMessagesRequest::EventMessagesRequest(std::string playerId) { pid = std::move(playerId); }

std::string Backend::EventMessagesRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::getEventMessagesPath);
  if (!b) return {};
  b->addParams("app", app).addParams("playerId", pid);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::EventMessagesRequest::CreateQuery() { return Get(GetUrl()); }

Backend::UpdateAppMessageRead::UpdateAppMessageRead(std::string id) : messageId(std::move(id)) {
  // An answer taken from a cache would never reach the server and the message would stay unread
  // there, so caching is switched off.
  cache = CacheStategy::DontCache;
}

std::string Backend::UpdateAppMessageRead::GetUrl() {
  auto b = StartAddress(&XaServerConstants::updateAppMessagesPath);
  if (!b) return {};
  b->addParams("message_id", messageId).addParams("pid", pid);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::UpdateAppMessageRead::CreateQuery() { return Get(GetUrl()); }

Backend::CreateAppMessagesRequest::CreateAppMessagesRequest(std::string body)
    : messageBody(std::move(body)) {}

std::string Backend::CreateAppMessagesRequest::GetUrl() {
  // The path is fixed here, while the other requests take theirs from the constants. The base
  // address and the keys still come from there.
  auto b = StartAddress(std::string("insertMessage"));
  if (!b) return {};
  b->addParams("app", app).addParams("player_id", pid).addParams("message_body", messageBody);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::CreateAppMessagesRequest::CreateQuery() { return Get(GetUrl()); }

// --- social network and profiles

Backend::FacebookInviteFriends::FacebookInviteFriends() {
  // Without the constants the page count keeps its initial value.
  if (XaServerConstants* constants = XaServerConstants::instance()) pagesToFetch = constants->fbInvitePagesToFetch;
}

std::string Backend::FacebookInviteFriends::GetUrl() {
  auto b = StartAddress(&XaServerConstants::FBInvitableFriendsPath);
  if (!b) return {};
  b->addParams("app", app).addParams("pid", pid).addParams("pages", pagesToFetch);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::FacebookInviteFriends::CreateQuery() { return Get(GetUrl()); }

std::string Backend::FacebookPlayingFriends::GetUrl() {
  auto b = StartAddress(&XaServerConstants::FBPlayingFriendsPath);
  if (!b) return {};
  b->addParams("app", app).addParams("pid", pid);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::FacebookPlayingFriends::CreateQuery() { return Get(GetUrl()); }

std::string Backend::PlayerProfileRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::PlayerProfilePath);
  if (!b) return {};
  b->addParams("app", app).addParams("pid", pid);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::PlayerProfileRequest::CreateQuery() { return Get(GetUrl()); }

Backend::XaServerGetFriendProfiles::XaServerGetFriendProfiles(std::vector<std::string> names)
    : files(std::move(names)) {}

std::string Backend::XaServerGetFriendProfiles::GetUrl() {
  auto b = StartAddress(&XaServerConstants::getFriendProfilesPath);
  if (!b) return {};
  // The whole list of file names is passed in one call under the key "filename"; how several
  // values are written is up to the builder.
  b->addParams("app", app).addParams("pid", pid).addParams("filename", files);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::XaServerGetFriendProfiles::CreateQuery() { return Get(GetUrl()); }

// --- cloud save

std::string Backend::GetCloudSyncDataRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::getCloudSyncUrlPath);
  if (!b) return {};
  b->addParams("app", app).addParams("pid", pid).addParams("nonce", nonce);
  // Snapshot details are asked for only when the profile is configured for snapshot syncing. The
  // setting is a plain int, hence the cast of the enum value.
  if (profile_config::cloudSyncType() == static_cast<int>(ConfigBase::XaFileIOCloudSyncTypes::XaSnapshotCloudSync))
    b->addParams("addSnapshotInfo", "true");
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::GetCloudSyncDataRequest::CreateQuery() {
  // The raised reply limit is applied to the finished query, so a large save is not cut off by the
  // ordinary one.
  return SaveSized(Get(GetUrl()));
}

void Backend::UpdateCloudSyncDataRequest::AddData(const ProtoModels::CloudSyncData& data) { body = Base64Of(data); }

// A body that cannot be decoded gives a default record instead of none, so the returned optional
// always holds a value. An untouched record can therefore mean a failed decode.
std::optional<ProtoModels::CloudSyncData> Backend::UpdateCloudSyncDataRequest::GetRequestData() const {
  std::optional<ProtoModels::CloudSyncData> data;
  if (!ProtoIO::LoadFromBase64String<ProtoModels::CloudSyncData>(body, data) || !data) return ProtoModels::CloudSyncData{};
  return data;
}

std::string Backend::UpdateCloudSyncDataRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::updateCloudSyncUrlPath);
  if (!b) return {};
  b->addParams("app", app).addParams("pid", pid).addParams("nonce", nonce);
  // A negative id means that there is no snapshot. The GUID goes only together with an id, and 0
  // counts as a valid one.
  if (snapshotId >= 0) b->addParams("snapshotId", snapshotId).addParams("snapshotGUID", snapshotGUID);
  b->addData(body);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::UpdateCloudSyncDataRequest::CreateQuery() {
  // The save itself goes up in the body, but the larger reply limit applies to this request too.
  return SaveSized(Post(GetUrl(), body));
}

// --- user-made challenges

void Backend::UploadChallengeRequest::SetChallenge(const ProtoModels::Snooker::Challenge* challenge) {
  // A null challenge is ignored and does not clear one set earlier; the same holds for the replay
  // below.
  if (challenge) challengeBase64 = Base64Of(*challenge);
}

void Backend::UploadChallengeRequest::SetReplay(const ProtoModels::Snooker::RecMatch* replay) {
  if (replay) replayBase64 = Base64Of(*replay);
}

void Backend::UploadChallengeRequest::SetScreenshot(engine::ByteView bytes) { screenshot = engine::Base64Encode(bytes); }

std::string Backend::UploadChallengeRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::createUserChallengePath);
  if (!b) return {};
  // The uploading player is sent as "creator". The files are not part of the address: CreateQuery
  // puts them into the form.
  b->addParams("app", app).addParams("creator", pid).addParams("title", title).addParams("stageId", stageId);
  b->addParams("nonce", nonce).addParams("version", version).addParams("max_challenge_score", maxPoints);
  // The details about the creator are optional and are left out when absent or empty.
  if (HasValue(creatorName)) b->addParams("creator_name", creatorName);
  if (HasValue(creatorCountry)) b->addParams("creator_country", creatorCountry);
  if (HasValue(creatorAvatarUrl)) b->addParams("creator_avatar_url", creatorAvatarUrl);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::UploadChallengeRequest::CreateQuery() {
  // The challenge field is always in the form, even when its text is empty. The replay and the
  // screenshot are added only when they were set.
  engine::HttpFormFields fields{{"challengefile", challengeBase64}};
  if (!replayBase64.empty()) fields.emplace_back("verifyreplayfile", replayBase64);
  if (!screenshot.empty()) {
    engine::Log::Info("Screenshot file " + screenshot);
    fields.emplace_back("screenshotfile", screenshot);
  }
  return Form(GetUrl(), fields);
}

Backend::GetUserChallenges::GetUserChallenges() : appName(ConfiguredAppName()) {}

namespace {
// Gives the text the server expects for a sort order. The return after the switch covers a value
// outside the enum, which is sorted by creation date.
const char* OrderByName(Backend::GetUserChallenges::OrderBy order) {
  switch (order) {
    case Backend::GetUserChallenges::OrderBy::created_date: return "created_date";
    case Backend::GetUserChallenges::OrderBy::download_count: return "download_count";
    case Backend::GetUserChallenges::OrderBy::likes: return "likes";
  }
  return "created_date";
}
}  // namespace

std::string Backend::GetUserChallenges::GetUrl() {
  // The search type changes only the path; the parameters below are the same for both searches.
  auto b = StartAddress(searchType == SearchType::LevelsForPlayer ? &XaServerConstants::getChallengesForPlayerPath
                                                                  : &XaServerConstants::getUserChallengePath);
  if (!b) return {};
  b->addParams("app", appName).addParams("order_by", OrderByName(orderBy)).addParams("limit", limit);
  // A non-empty override takes the place of the player's own id, so the list can be asked for on
  // behalf of another player.
  b->addParams("page", pageNumber).addParams("playerId", HasValue(overridePlayerId) ? overridePlayerId : pid);
  // The range is sent as a number of days, so a month is a fixed 30. For all time the parameter is
  // left out, which means no filter.
  switch (filterTimeRange) {
    case TimeRange::Day: b->addParams("time_filter_days", 1); break;
    case TimeRange::Week: b->addParams("time_filter_days", 7); break;
    case TimeRange::Month: b->addParams("time_filter_days", 30); break;
    case TimeRange::AllTime: break;
  }
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::GetUserChallenges::CreateQuery() { return Get(GetUrl()); }

std::string Backend::GetUserChallenge::GetUrl() {
  auto b = StartAddress(&XaServerConstants::getSingleChallengePath);
  if (!b) return {};
  // Neither the app nor pid is sent: the challenge id and the request's own playerId field
  // identify what is wanted.
  b->addParams("challengeId", challengeId).addParams("playerId", playerId).addParams("nonce", nonce);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::GetUserChallenge::CreateQuery() { return Get(GetUrl()); }

Backend::UserChallengeReportScore::UserChallengeReportScore(std::int32_t starRank, std::string n, std::string flag)
    : name(std::move(n)), rank(starRank), countryFlag(std::move(flag)) {}

void Backend::UserChallengeReportScore::SetReplay(const ProtoModels::Snooker::RecMatch* replay) {
  // With a null replay the earlier text stays, and if there was none CreateQuery leaves the file
  // out.
  if (replay) replayBase64 = Base64Of(*replay);
}

std::string Backend::UserChallengeReportScore::GetUrl() {
  auto b = StartAddress(&XaServerConstants::userChallengeReportScorePath);
  if (!b) return {};
  b->addParams("app", app).addParams("res", "proto").addParams("playerId", pid).addParams("challengeId", challengeId);
  b->addParams("Score1", s).addParams("Score2", s2).addParams("player_name", name).addParams("player_rank", rank);
  // The first score is sent twice, as "Score1" above and as "score" here; a change to one has to
  // be made to the other.
  b->addParams("player_flag", countryFlag).addParams("imageUrl", imageUrl).addParams("score", s).addParams("nonce", nonce);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::UserChallengeReportScore::CreateQuery() {
  // The fixed field keeps the form from being empty when there is no replay. The scores and names
  // are in the address, not in the form.
  engine::HttpFormFields fields{{"Post", "Yes"}};
  if (!replayBase64.empty()) fields.emplace_back("replayFile", replayBase64);
  return Form(GetUrl(), fields);
}

std::string Backend::LikeUserChallengeRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::likeUserChallengesPath);
  if (!b) return {};
  // Only the challenge and the nonce are sent, so the address does not say which player liked it.
  b->addParams("challengeId", challengeId).addParams("nonce", nonce);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::LikeUserChallengeRequest::CreateQuery() { return Get(GetUrl()); }

std::string Backend::RateUserChallengeRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::rateUserChallengesPath);
  if (!b) return {};
  b->addParams("challengeId", challengeId).addParams("rating", rating).addParams("nonce", nonce);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::RateUserChallengeRequest::CreateQuery() { return Get(GetUrl()); }

std::string Backend::UserChallengeIncrementDownloadRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::userChallengeIncrementDownloadCountPath);
  if (!b) return {};
  // The client sends no count: the request names the challenge, and the new total is left to the
  // server.
  b->addParams("challengeId", challengeId).addParams("nonce", nonce);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::UserChallengeIncrementDownloadRequest::CreateQuery() {
  return Get(GetUrl());
}

std::string Backend::ReportChallenge::GetUrl() {
  auto b = StartAddress(&XaServerConstants::createChallengeReportPath);
  if (!b) return {};
  // The reporting player goes out as "reporterId", and the message is part of the address, not of
  // the form.
  b->addParams("challengeId", challengeId).addParams("reporterId", playerId).addParams("message", message);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::ReportChallenge::CreateQuery() {
  // The data is already in the address; this fixed field only gives the form something to carry.
  return Form(GetUrl(), {{"post", "post"}});
}

// --- currency exchange

Backend::ExchangeCurrencyRequest::ExchangeCurrencyRequest(double value, std::optional<std::string> text) : amount(value) {
  if (text) {
    // Cuts white space from both ends: in " EUR" followed by a newline, first is 1 and last is 3,
    // so three characters from index 1 remain. A text of white space alone becomes empty, and an
    // absent one leaves currency at its initial value.
    const std::size_t first = text->find_first_not_of(" \t\r\n\v\f");
    const std::size_t last = text->find_last_not_of(" \t\r\n\v\f");
    currency = first == std::string::npos ? std::string() : text->substr(first, last - first + 1);
  }
  // Exchange rates change, so an answer is not kept for a later request with the same currency and
  // amount.
  cache = CacheStategy::DontCache;
}

std::string Backend::ExchangeCurrencyRequest::GetUrl() {
  auto b = StartAddress(&XaServerConstants::exchangeCurrencyPath);
  if (!b) return {};
  // The text was trimmed in the constructor; a value assigned to the field afterwards is sent as
  // it stands.
  b->addParams("currency", currency).addParams("amount", amount);
  return Signed(*b);
}

std::optional<engine::HttpRequestOptions> Backend::ExchangeCurrencyRequest::CreateQuery() { return Get(GetUrl()); }
