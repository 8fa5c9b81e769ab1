/*
 * Loads the backend settings on first use, keeps them for the process and lays the overrides over
 * them. instance() and SetOverrides() work on one shared State, so overrides may be set before or
 * after loading with the same effect. FromJson fills the fields from a JSON object, checking the
 * type of each value it finds.
 */
#include "src/backend/XaServerConstants.h"

#include <stdexcept>

#include "engine/core/Object.h"
#include "src/foundation/Singleton.h"

namespace {

struct State {
  engine::Ref<XaServerConstants> loaded;
  // Set before the first load, so a failed load is not repeated on every call; a reset clears it.
  bool tried = false;
  XaServerConstants::Overrides overrides;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
State& TheState() {
  static State state;
  return state;
}

// The static local makes the registration happen once, however often this is called. The reset
// replaces the whole State, so the overrides are dropped along with the loaded settings.
void RegisterReset() {
  static const bool registered = (RegisterSingletonReset([] { TheState() = State{}; }), true);
  (void)registered;
}

// A missing or null key leaves the field at its present value, so defaults survive. A value of the
// wrong type throws, with the key named in the message.
template <class T>
void Read(const nlohmann::json& json, const char* key, T& field) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return;
  if constexpr (std::is_same_v<T, std::string>) {
    if (!it->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" must be a text");
    field = it->get<std::string>();
  } else {
    // A number written with a fraction, even 3.0, is refused.
    if (!it->is_number_integer()) throw std::invalid_argument(std::string("\"") + key + "\" must be a whole number");
    // Read in 64 bits so the range check sees the value before it is narrowed: 3000000000 throws
    // instead of wrapping to a negative number.
    const std::int64_t value = it->get<std::int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) throw std::invalid_argument(std::string("\"") + key + "\" is out of range");
    field = static_cast<T>(value);
  }
}

}  // namespace

// Returns null when the settings could not be loaded, so callers have to check.
XaServerConstants* XaServerConstants::instance() {
  RegisterReset();
  State& state = TheState();
  if (!state.loaded.IsLive() && !state.tried) {
    state.tried = true;
    state.loaded = engine::Resources::Load<XaServerConstants>(kResourceName);
    // Applied after loading, so overrides win over the loaded values.
    if (XaServerConstants* constants = state.loaded.Get()) constants->Apply(state.overrides);
  }
  return state.loaded.Get();
}

void XaServerConstants::SetOverrides(Overrides overrides) {
  RegisterReset();
  State& state = TheState();
  state.overrides = std::move(overrides);
  if (XaServerConstants* constants = state.loaded.Get()) constants->Apply(state.overrides);
}

// Refers to the shared State, so the contents change with the next SetOverrides or reset.
const XaServerConstants::Overrides& XaServerConstants::GetOverrides() { return TheState().overrides; }

// Copies only the overrides that are present. A field left out of a later set keeps its current
// value; the loaded one is not brought back.
void XaServerConstants::Apply(const Overrides& overrides) {
  if (overrides.urlBase) urlBase = *overrides.urlBase;
  if (overrides.appName) appName = *overrides.appName;
  if (overrides.publicKey) publicKey = *overrides.publicKey;
  if (overrides.privateKey) privateKey = *overrides.privateKey;
  if (overrides.leadVersion) leadVersion = *overrides.leadVersion;
}

// Fields are assigned one after another, so when a value throws, those read before it keep their
// new values.
void XaServerConstants::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("the backend settings must be an object");
  Read(json, "constantsName", constantsName);
  Read(json, "privateKey", privateKey);
  Read(json, "publicKey", publicKey);
  Read(json, "appName", appName);
  Read(json, "urlBase", urlBase);
  Read(json, "leadVersion", leadVersion);
// The member's name doubles as the JSON key, so renaming a member here also changes the key that
// the settings must use.
#define BOCCE_PATH(field) Read(json, #field, field)
  BOCCE_PATH(nonceUrlPath);
  BOCCE_PATH(timeUrlPath);
  BOCCE_PATH(leadUrlPath);
  BOCCE_PATH(updateUrlPath);
  BOCCE_PATH(getIdUrlPath);
  BOCCE_PATH(getPrizesUrlPath);
  BOCCE_PATH(ackPrizesUrlPath);
  BOCCE_PATH(getActiveCompetitionUrlPath);
  BOCCE_PATH(getCloudSyncUrlPath);
  BOCCE_PATH(updateCloudSyncUrlPath);
  BOCCE_PATH(FBLoginUrlPath);
  BOCCE_PATH(FBInvitableFriendsPath);
  BOCCE_PATH(PlayerProfilePath);
  BOCCE_PATH(FBPlayingFriendsPath);
  BOCCE_PATH(PlayerGetMessagesPath);
  BOCCE_PATH(MarkMessageReadPath);
  BOCCE_PATH(getFriendProfilesPath);
  BOCCE_PATH(getSegmentedLeaderboards);
  BOCCE_PATH(exchangeCurrencyPath);
  BOCCE_PATH(getOnlineEventsPath);
  BOCCE_PATH(getOnlineEventsLeaderboardsPath);
  BOCCE_PATH(updateOnlineEventsPath);
  BOCCE_PATH(likeReplayPath);
  BOCCE_PATH(getPositionPath);
  BOCCE_PATH(getPlayerPositionList);
  BOCCE_PATH(uploadLeadDataPath);
  BOCCE_PATH(getAppMessagesPath);
  BOCCE_PATH(getEventMessagesPath);
  BOCCE_PATH(updateAppMessagesPath);
  BOCCE_PATH(createUserChallengePath);
  BOCCE_PATH(getUserChallengePath);
  BOCCE_PATH(getChallengesForPlayerPath);
  BOCCE_PATH(userChallengeReportScorePath);
  BOCCE_PATH(likeUserChallengesPath);
  BOCCE_PATH(rateUserChallengesPath);
  BOCCE_PATH(getSingleChallengePath);
  BOCCE_PATH(userChallengeIncrementDownloadCountPath);
  BOCCE_PATH(createChallengeReportPath);
#undef BOCCE_PATH
  Read(json, "fbInvitePagesToFetch", fbInvitePagesToFetch);
  Read(json, "maxEntriesPerLead", maxEntriesPerLead);
  Read(json, "eventReplayBucketUrl", eventReplayBucketUrl);
}
