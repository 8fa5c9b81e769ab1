/*
 * Runs server requests as scheduled routines and supplies what they need first: a player id, a
 * nonce, or both. The Execute functions and facade operations start a flow on this component; the
 * flow awaits its lookups, writes the results into the request, awaits the request's own routine
 * and then calls back. Every flow calls back even when it withheld the request, so a callback has
 * to read the status and may find NotSent. The flows share the player id, held in memory for this
 * run and in the storage file across runs, which PlayerIdLookup reads and fills.
 */
#include "src/backend/XaServerRequestsBackend.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "src/backend/Endpoints.h"
#include "src/backend/RequestCaches.h"
#include "src/backend/ServerRequest.h"
#include "src/content/ConfigBase.h"
#include "src/profile/ProtoIO.h"

using Backend = XaServerRequestsBackend;
using RequestPtr = Backend::RequestPtr;

namespace {

// Every completion goes through here because callers may pass an empty callback, and invoking an
// empty std::function throws.
void Call(const Backend::OnComplete& onComplete, const RequestPtr& request) {
  if (onComplete) onComplete(request);
}

// The player id of a finished lookup; "" when it has none.
std::string PidOf(const RequestPtr& idRequest) {
  // The cast gives null both for a null pointer and for a request of another kind, so either case
  // ends as "".
  auto* id = dynamic_cast<Backend::IdRequest*>(idRequest.get());
  return id ? id->pid() : std::string();
}

// Runs the request's routine to its end inside the caller's routine.
engine::Routine Run(const RequestPtr& request) { return request->RequestRoutine(); }

}  // namespace

// Loads the stored player id before any lookup needs it. The load has to both report success and
// yield a value; otherwise the storage starts empty.
void Backend::Init() {
  ComponentInit::Init();
  std::optional<ProtoModels::RequestsBackendStorage> loaded;
  if (ProtoIO::LoadFromFile<ProtoModels::RequestsBackendStorage>(storageFilename, loaded) && loaded) {
    storage = std::move(*loaded);
    // A file written before it was kept private is written again owner-only
    // (nothing is written when it already is).
    Save();
    return;
  }
  storage = ProtoModels::RequestsBackendStorage{};
  // A missing storage reads as this empty one already: a first start writes
  // nothing (no flush to disk for it). An unreadable one is written over.
  if (XaFileIO::instance()->FileExists(storageFilename)) Save();
}

void Backend::Save() { ProtoIO::SaveToFile(storageFilename, storage); }

// Memory wins over the file: with "7" in memory and "5" stored the answer is "7". The stored id is
// tested for presence and for emptiness, because forgetting the id stores an empty string and not
// an absent value.
std::string Backend::cachedPlayerId() const {
  if (!memoryCachedPlayerId.empty()) return memoryCachedPlayerId;
  if (storage.lastKnownPid && !storage.lastKnownPid->empty()) return *storage.lastKnownPid;
  return {};
}

// Overwrites without looking at the old id; PlayerIdLookup makes its own check before calling
// this. An empty pid is how ResetCache forgets the player.
void Backend::cachedPlayerId(const std::string& pid) {
  memoryCachedPlayerId = pid;
  storage.lastKnownPid = pid;
  Save();
}

void Backend::ResetCache() {
  cachedPlayerId(std::string());
  XaRequestCache::instance()->Clear();
  XaRequestFileCache::instance()->Clear();
}

engine::DateTime Backend::GetDateTimeCompEnd(std::int64_t seconds) {
  // The server's number may lie outside the calendar: the end is kept inside it.
  const engine::DateTime now = engine::DateTime::Now();
  // Whole seconds left until the last representable tick. The division rounds down, so adding the
  // full amount still cannot pass MaxTicks.
  const std::int64_t maxAhead = (engine::DateTime::MaxTicks - now.ticks) / engine::TimeSpan::TicksPerSecond;
  const std::int64_t maxBehind = now.ticks / engine::TimeSpan::TicksPerSecond;
  // Clamping comes before the multiplication below, which a huge server value would otherwise
  // overflow. Illustrated with 10 ticks per second and now at tick 25: maxBehind is 2, so -5
  // seconds becomes -2 and the result is tick 5, not a negative one.
  const std::int64_t clamped = std::clamp(seconds, -maxBehind, maxAhead);
  return now + engine::TimeSpan(clamped * engine::TimeSpan::TicksPerSecond);
}

void Backend::Update() { backend_detail::PollHttpOncePerFrame(); }

void Backend::OnApplicationPause(bool paused) {
  (void)paused;
  // Noted on every call, whatever the flag says.
  backend_detail::NotePause();
}

// --- execution

engine::Routine Backend::RunAndReport(RequestPtr request, OnComplete onComplete) {
  // The request and callback are taken by value so that they live in the coroutine frame;
  // references could dangle once the starting function has returned. The frame also keeps the
  // request alive while its own routine runs.
  auto run = Run(request);
  co_await std::move(run);
  Call(onComplete, request);
}

engine::CoroutineHandle Backend::ExecuteRequest(RequestPtr request, OnComplete onComplete) {
  return engine::Scheduler::Start(this, RunAndReport(std::move(request), std::move(onComplete)));
}

// Fetches a nonce first when the request accepts one, and otherwise sends it straight away. If the
// nonce fails, the request is not sent and reaches the callback with its status untouched.
engine::Routine Backend::NonceFlow(RequestPtr request, OnComplete onComplete) {
  if (auto* target = dynamic_cast<NonceSetRequest*>(request.get())) {
    RequestPtr nonce = std::make_shared<NonceRequest>();
    auto fetch = Run(nonce);
    co_await std::move(fetch);
    if (nonce->status == RequestStatus::Success) {
      target->SetNonce(static_cast<NonceRequest&>(*nonce).nonce());
      auto send = Run(request);
      co_await std::move(send);
    }
  } else {
    auto send = Run(request);
    co_await std::move(send);
  }
  Call(onComplete, request);
}

engine::CoroutineHandle Backend::ExecuteRequestWithNonce(RequestPtr request, OnComplete onComplete) {
  return engine::Scheduler::Start(this, NonceFlow(std::move(request), std::move(onComplete)));
}

// A request that takes a player id or a nonce is withheld (NotSent) when
// either could not be had: sending it without them would only be refused.
engine::Routine Backend::AllInterfacesFlow(RequestPtr request, OnComplete onComplete) {
  // Cleared by the first lookup that fails. A request that takes neither an id nor a nonce leaves
  // it true and is simply sent.
  bool complete = true;
  if (auto* target = dynamic_cast<PidSetRequest*>(request.get())) {
    // Capturing a local by reference works here because this frame stays suspended, with its
    // locals intact, until the awaited lookup has ended. The raw target pointer is kept valid by
    // the request held in the same frame.
    auto lookup = PlayerIdLookup([target, &complete](const RequestPtr& id) {
      if (id->status == RequestStatus::Success)
        target->SetPid(PidOf(id));
      else
        complete = false;
    });
    co_await std::move(lookup);
  }
  // A failed id lookup skips the nonce as well, since the request will not be sent and the round
  // trip would be wasted.
  if (auto* target = dynamic_cast<NonceSetRequest*>(request.get()); target && complete) {
    RequestPtr nonce = std::make_shared<NonceRequest>();
    auto fetch = Run(nonce);
    co_await std::move(fetch);
    if (nonce->status == RequestStatus::Success)
      target->SetNonce(static_cast<NonceRequest&>(*nonce).nonce());
    else
      complete = false;
  }
  if (complete) {
    auto send = Run(request);
    co_await std::move(send);
  }
  Call(onComplete, request);
}

engine::CoroutineHandle Backend::ExecuteRequestAllInterfacesRequest(RequestPtr request, OnComplete onComplete) {
  return engine::Scheduler::Start(this, AllInterfacesFlow(std::move(request), std::move(onComplete)));
}

engine::Routine Backend::PidFlow(RequestPtr request, OnComplete onComplete) {
  // Null when the request cannot take a player id. Such a request is never sent by this flow, even
  // after a successful lookup, but the callback still runs.
  auto* target = dynamic_cast<PidSetRequest*>(request.get());
  RequestPtr idRequest;
  // The lookup reports only through its callback, so its result is copied out to this frame, where
  // the code after the await decides whether to send.
  auto lookup = PlayerIdLookup([&idRequest, target](const RequestPtr& id) {
    idRequest = id;
    if (id->status == RequestStatus::Success && target) target->SetPid(PidOf(id));
  });
  co_await std::move(lookup);
  if (idRequest && idRequest->status == RequestStatus::Success && target) {
    auto send = Run(request);
    co_await std::move(send);
  }
  Call(onComplete, request);
}

engine::CoroutineHandle Backend::ExecuteRequestWithPid(RequestPtr request, OnComplete onComplete) {
  return engine::Scheduler::Start(this, PidFlow(std::move(request), std::move(onComplete)));
}

engine::CoroutineHandle Backend::ExecuteGetPlayerId(OnComplete onComplete) {
  return engine::Scheduler::Start(this, GetPlayerId(std::move(onComplete)));
}

engine::Routine Backend::GetPlayerId(OnComplete onComplete) { return PlayerIdLookup(std::move(onComplete)); }

// Tries the sources in order: the configured fake id, the id in memory, the server, and last the
// stored id. Each path calls back exactly once, which the flows rely on when they read the result
// after awaiting it.
engine::Routine Backend::PlayerIdLookup(OnComplete onComplete) {
  auto request = std::make_shared<IdRequest>();
  Backend* self = instance();
  if (self == nullptr) {
    request->status = RequestStatus::Error;
    request->errorMessage = "The backend is not available";
    Call(onComplete, request);
    co_return;
  }
  if (ConfigBase::isFakePlayerIdOn()) {
    const std::string fake = ConfigBase::instance()->playerId;
    engine::Log::Info("USING FAKE ID:" + fake);
    // Written to the field directly and not through cachedPlayerId(pid), so the fake id is not
    // saved to the storage file here. It replaces any id already in memory on each lookup.
    self->memoryCachedPlayerId = fake;
  }
  if (!self->memoryCachedPlayerId.empty()) {
    ProtoModels::Pid known;
    known.pid = self->memoryCachedPlayerId;
    // The known id is packed as a response, so callers read it with pid() just as they would a
    // server reply, and no request goes out.
    request->response(std::move(known));
    request->status = RequestStatus::Success;
    Call(onComplete, request);
    co_return;
  }
  auto send = Run(request);
  co_await std::move(send);
  // The facade may have been replaced while the lookup ran.
  self = instance();
  if (self == nullptr) {
    Call(onComplete, request);
    co_return;
  }
  if (request->status == RequestStatus::Success) {
    // Another lookup or a Facebook login may have set the id while this one was suspended; that id
    // is kept. This request still reports the id the server gave it.
    if (self->memoryCachedPlayerId.empty()) self->cachedPlayerId(request->pid());
    Call(onComplete, request);
    co_return;
  }
  // The server could not be asked, so the last known id stands in and the failure is turned into
  // Success. With "42" stored and nothing in memory, the caller gets "42" with isStoredId true.
  // Memory stays empty, so the next lookup asks the server again.
  if (self->storage.lastKnownPid && !self->storage.lastKnownPid->empty()) {
    ProtoModels::Pid stored;
    stored.pid = self->cachedPlayerId();
    request->response(std::move(stored));
    request->status = RequestStatus::Success;
    // False when an id reached memory during the wait, because cachedPlayerId() then returned that
    // one and not the stored one.
    request->isStoredId = self->memoryCachedPlayerId.empty();
  }
  Call(onComplete, request);
}

// Only watches the status, once per frame; it sends nothing, so another routine has to run the
// request. A null request calls back at once with null, and a finished one without waiting a
// frame.
engine::Routine Backend::WaitForCompletion(RequestPtr request, std::function<void(const RequestPtr&)> onComplete) {
  if (!request) {
    if (onComplete) onComplete(nullptr);
    co_return;
  }
  while (request->status == RequestStatus::NotSent) co_yield engine::NextFrame{};
  if (onComplete) onComplete(request);
}

engine::CoroutineHandle Backend::CallWhenRequestComplete(RequestPtr request,
                                                          std::function<void(const RequestPtr&)> onComplete) {
  return engine::Scheduler::Start(this, WaitForCompletion(std::move(request), std::move(onComplete)));
}

// --- the player-id-and-nonce routines

engine::Routine Backend::PidAndNonceFlow(RequestPtr request, OnComplete onComplete, bool traceNoncePolicy,
                                         std::function<void(ServerRequest&)> afterSend) {
  // The request is sent only when both the id and the nonce were obtained. A stored id counts, as
  // the lookup reports it as Success.
  RequestPtr idRequest;
  auto lookup = PlayerIdLookup([&idRequest](const RequestPtr& id) { idRequest = id; });
  co_await std::move(lookup);
  auto nonce = std::make_shared<NonceRequest>();
  if (traceNoncePolicy) engine::Log::Info(std::string("nonce cache policy: ") + ::ToString(nonce->cache));
  auto fetch = Run(nonce);
  co_await std::move(fetch);
  if (idRequest && idRequest->status == RequestStatus::Success && nonce->status == RequestStatus::Success) {
    if (auto* target = dynamic_cast<PidSetRequest*>(request.get())) target->SetPid(PidOf(idRequest));
    const std::string text = nonce->nonce();
    // The nonce goes into a field of the concrete type, and the first match takes it. A new kind
    // of request routed through this flow needs its own branch, or it is sent without the nonce.
    if (auto* update = dynamic_cast<UpdateRequest*>(request.get())) update->nonce = text;
    else if (auto* score = dynamic_cast<EventScoreUpdateRequest*>(request.get())) score->nonce = text;
    else if (auto* sync = dynamic_cast<CloudSyncRequest*>(request.get())) sync->nonce = text;
    else if (auto* lead = dynamic_cast<UploadLeadDataRequest*>(request.get())) lead->nonce = text;
    auto send = Run(request);
    co_await std::move(send);
  }
  // Runs for withheld requests too, so the hook must not assume that a reply exists.
  if (afterSend) afterSend(*request);
  Call(onComplete, request);
}

engine::Routine Backend::DoUpdateUser(std::shared_ptr<UpdateRequest> request, OnComplete onComplete) {
  // The line is logged for every outcome; the status at its end tells which, NotSent included when
  // the id or nonce was missing.
  return PidAndNonceFlow(std::move(request), std::move(onComplete), false, [](ServerRequest& sent) {
    engine::Log::Info(std::string("Update success ") + ::ToString(sent.status));
  });
}

engine::Routine Backend::DoUpdateEventsLeaderboards(std::shared_ptr<EventScoreUpdateRequest> request, OnComplete onComplete) {
  return PidAndNonceFlow(std::move(request), std::move(onComplete), false, nullptr);
}

engine::Routine Backend::DoUploadLeadData(std::shared_ptr<UploadLeadDataRequest> request, OnComplete onComplete) {
  return PidAndNonceFlow(std::move(request), std::move(onComplete), true, nullptr);
}

engine::Routine Backend::DoSyncCsData(std::shared_ptr<CloudSyncRequest> request, OnComplete onComplete) {
  return PidAndNonceFlow(std::move(request), std::move(onComplete), true, nullptr);
}

// Needs neither player id nor nonce, so it skips the lookups altogether.
engine::Routine Backend::DoRequest(std::shared_ptr<ActiveCompetitionRequest> request, OnComplete onComplete) {
  return RunAndReport(std::move(request), std::move(onComplete));
}

namespace {
engine::Routine FacebookLogin(Backend::OnComplete onComplete) {
  engine::Log::Info("GetFacebookLogin");
  auto request = std::make_shared<Backend::FacebookLoginRequest>();
  auto send = Run(request);
  co_await std::move(send);
  if (request->status == RequestStatus::Success) {
    engine::Log::Info("Caching player id");
    const ProtoModels::FBLogin* reply = request->response();
    // Replaces an id already known, in memory and on file, whereas PlayerIdLookup keeps it: later
    // lookups then answer with the login's player. The instance is fetched only after the await,
    // since it may have changed or gone meanwhile.
    if (Backend* self = Backend::instance(); self && reply && reply->pid) self->cachedPlayerId(*reply->pid);
  }
  Call(onComplete, request);
}
}  // namespace

engine::Routine Backend::GetFacebookLogin(OnComplete onComplete) { return FacebookLogin(std::move(onComplete)); }

// --- facade operations

namespace {
void Trace(const char* line) { engine::Log::Info(line); }
}  // namespace

// Like the other operations returning void, this drops the routine's handle, so the callback is
// the caller's only notice of the outcome.
void Backend::GetCompetitionLeaderboards(std::shared_ptr<LeaderboardsRequest> request, OnComplete onComplete) {
  Trace("GetLeaderboards");
  ExecuteRequestWithPid(std::move(request), std::move(onComplete));
}

void Backend::GetSegmentedCompetitionLeaderboards(std::shared_ptr<SegmentedLeaderboardsRequest> request,
                                                  OnComplete onComplete) {
  Trace("GetLeaderboards");
  ExecuteRequestWithPid(std::move(request), std::move(onComplete));
}

void Backend::GetEventsLeaderboards(std::shared_ptr<EventLeadRequest> request, OnComplete onComplete) {
  Trace("Get Events Leaderboards");
  ExecuteRequestWithPid(std::move(request), std::move(onComplete));
}

void Backend::GetPrizes(std::shared_ptr<GetPrizesRequest> request, OnComplete onComplete) {
  Trace("GetPrizes");
  ExecuteRequestWithPid(std::move(request), std::move(onComplete));
}

void Backend::GetCombinationPrizes(std::shared_ptr<GetPrizesRequestCombinationLead> request, OnComplete onComplete) {
  Trace("GetPrizes");
  ExecuteRequestWithPid(std::move(request), std::move(onComplete));
}

void Backend::AckPrizes(std::shared_ptr<AckPrizesRequest> request, OnComplete onComplete) {
  Trace("AckPrizes");
  ExecuteRequestWithPid(std::move(request), std::move(onComplete));
}

void Backend::GetAppMessagesRequest(std::shared_ptr<AppMessagesRequest> request, OnComplete onComplete) {
  ExecuteRequestWithPid(std::move(request), std::move(onComplete));
}

void Backend::UpdateAppMessagesRequest(std::shared_ptr<UpdateAppMessageRead> request, OnComplete onComplete) {
  ExecuteRequestWithPid(std::move(request), std::move(onComplete));
}

void Backend::MarkMessagesAsRead(std::shared_ptr<XaServerMarkMessagesAsRead> request, OnComplete onComplete) {
  Trace("markAsReadRequest");
  ExecuteRequestWithPid(std::move(request), std::move(onComplete));
}

void Backend::GetFriendProfiles(std::shared_ptr<XaServerGetFriendProfiles> request, OnComplete onComplete) {
  Trace("GetFriendProfiles");
  ExecuteRequestWithPid(std::move(request), std::move(onComplete));
}

void Backend::GetPlayerPositionList(std::shared_ptr<GetPlayerPositionsRequest> request, OnComplete onComplete) {
  ExecuteRequestWithPid(std::move(request), std::move(onComplete));
}

void Backend::GetFacebookInvites(std::shared_ptr<FacebookInviteFriends> request, OnComplete onComplete) {
  Trace("inviteRequest");
  // Overrides any cache settings the caller made. This must come before the call below, which
  // moves the request away and leaves the local pointer null; it also means the request passed in
  // must not be null.
  request->cache = CacheStategy::GetFromCache;
  request->cacheTimeToLive = engine::TimeSpan::FromSeconds(30);
  ExecuteRequestWithPid(std::move(request), std::move(onComplete));
}

void Backend::GetFacebookPlayers(std::shared_ptr<FacebookPlayingFriends> request, OnComplete onComplete) {
  Trace("playersRequest");
  request->cache = CacheStategy::GetFromCache;
  request->cacheTimeToLive = engine::TimeSpan::FromSeconds(30);
  ExecuteRequestWithPid(std::move(request), std::move(onComplete));
}

void Backend::GetMessagesForPlayer(std::shared_ptr<XaServerPlayerMessages> request, OnComplete onComplete) {
  Trace("messagesRequest");
  request->cache = CacheStategy::GetFromCache;
  // Messages may be answered from the cache for ten minutes, against thirty seconds for the two
  // friend lists above.
  request->cacheTimeToLive = engine::TimeSpan::FromMinutes(10);
  ExecuteRequestWithPid(std::move(request), std::move(onComplete));
}

void Backend::UpdateUser(std::shared_ptr<UpdateRequest> request, OnComplete onComplete) {
  Trace("UpdateUser");
  engine::Scheduler::Start(this, DoUpdateUser(std::move(request), std::move(onComplete)));
}

void Backend::UpdateEventsLeaderboards(std::shared_ptr<EventScoreUpdateRequest> request, OnComplete onComplete) {
  engine::Scheduler::Start(this, DoUpdateEventsLeaderboards(std::move(request), std::move(onComplete)));
}

void Backend::UploadLeadData(std::shared_ptr<UploadLeadDataRequest> request, OnComplete onComplete) {
  Trace("UpdateLeadData");
  engine::Scheduler::Start(this, DoUploadLeadData(std::move(request), std::move(onComplete)));
}

// The request is passed on as its base CloudSyncRequest, and that is the branch of PidAndNonceFlow
// that gives it the nonce.
void Backend::UpdateCSData(std::shared_ptr<UpdateCloudSyncDataRequest> request, OnComplete onComplete) {
  Trace("UpdateCSData");
  engine::Scheduler::Start(this, DoSyncCsData(std::move(request), std::move(onComplete)));
}

void Backend::GetActiveCompetition(std::shared_ptr<ActiveCompetitionRequest> request, OnComplete onComplete) {
  engine::Scheduler::Start(this, DoRequest(std::move(request), std::move(onComplete)));
}

// Takes the same route as UpdateCSData but returns the handle, so the caller can keep hold of the
// running routine.
engine::CoroutineHandle Backend::GetCSData(std::shared_ptr<CloudSyncRequest> request, OnComplete onComplete) {
  return engine::Scheduler::Start(this, DoSyncCsData(std::move(request), std::move(onComplete)));
}
