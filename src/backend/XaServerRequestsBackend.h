#pragma once
// The backend facade: a scene-component singleton that runs backend
// requests as engine-scheduled routines, obtains the player id and fresh
// nonces for them, keeps the last player id ("backendStorage.bytes"), and
// offers one operation per backend operation.
//
// Every request class is a nested type of the facade. They are declared
// here and defined in ServerRequest.h (the frame and its generic kinds),
// ServerTime.h (the clock's request), TextureRequest.h (pictures) and
// Endpoints.h (the catalogue);
// include "src/backend/Backend.h" for all of them.
//
// Requests are shared objects (std::make_shared): a routine keeps its
// request alive until it ends, and the completion callback gets the same
// object the caller passed in. Nothing here throws to a caller; requests
// finish with a status and an error text.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Scheduler.h"
#include "src/foundation/Singleton.h"
#include "src/records/save/SmallFileRecords.h"

class XaServerRequestsBackend : public BehaviourSingletonInit<XaServerRequestsBackend> {
 public:
  // --- the frame (ServerRequest.h)
  class ServerRequest;
  class PidSetRequest;
  class NonceSetRequest;
  class UrlBuilder;
  template <class T> class ProtoRequest;
  template <class T> class ProtoRequestPid;
  template <class T> class ProtoBase64DataRequest;
  template <class T> class AppPidRequest;

  // --- the core requests
  class NonceRequest;
  class IdRequest;
  class ServerTimeRequest;
  class TextureRequest;

  // --- the catalogue (Endpoints.h)
  class LeaderboardsRequest;
  class SegmentedLeaderboardsRequest;
  class GetPrizesRequest;
  class GetPrizesRequestCombinationLead;
  class AckPrizesRequest;
  class ActiveCompetitionRequest;
  class UpdateRequest;
  class GetPlayerPositionsRequest;
  class AppDataPositionsRequest;
  class OnlineEventsRequest;
  class EventLeadRequest;
  class EventScoreUpdateRequest;
  class LikeReplayRequest;
  class UploadLeadDataRequest;
  template <class T> class LeaderboardDataRequest;
  class XaServerPlayerMessages;
  class XaServerMarkMessagesAsRead;
  class AppMessagesRequest;
  class EventMessagesRequest;
  class UpdateAppMessageRead;
  class CreateAppMessagesRequest;
  class FacebookLoginRequest;
  class FacebookInviteFriends;
  class FacebookPlayingFriends;
  class PlayerProfileRequest;
  class XaServerGetFriendProfiles;
  class CloudSyncRequest;
  class GetCloudSyncDataRequest;
  class UpdateCloudSyncDataRequest;
  class UploadChallengeRequest;
  class GetUserChallenges;
  class GetUserChallenge;
  class UserChallengeReportScore;
  class LikeUserChallengeRequest;
  class RateUserChallengeRequest;
  class UserChallengeIncrementDownloadRequest;
  class ReportChallenge;
  class ExchangeCurrencyRequest;

  using RequestPtr = std::shared_ptr<ServerRequest>;
  // The completion callback of the execution routines; may be empty.
  using OnComplete = std::function<void(const RequestPtr&)>;

  static constexpr const char* storageFilename = "backendStorage.bytes";

  // The stored state; `lastKnownPid` is the last player id the backend gave.
  ProtoModels::RequestsBackendStorage storage;
  // The player id known in this run.
  std::string memoryCachedPlayerId;

  void Init() override;
  void Save();

  // The memory id, else the stored one, else "".
  std::string cachedPlayerId() const;
  // Sets both and saves at once.
  void cachedPlayerId(const std::string& pid);

  // Forgets the player id (saved) and clears both response caches.
  void ResetCache();

  // --- execution (each starts a routine on this component and returns)
  engine::CoroutineHandle ExecuteRequest(RequestPtr request, OnComplete onComplete);
  engine::CoroutineHandle ExecuteRequestWithNonce(RequestPtr request, OnComplete onComplete);
  engine::CoroutineHandle ExecuteRequestAllInterfacesRequest(RequestPtr request, OnComplete onComplete);
  // The request must implement PidSetRequest (every ProtoRequestPid does).
  engine::CoroutineHandle ExecuteRequestWithPid(RequestPtr request, OnComplete onComplete);
  engine::CoroutineHandle ExecuteGetPlayerId(OnComplete onComplete);
  // The player-id lookup's routine, not started. `onComplete` is required.
  engine::Routine GetPlayerId(OnComplete onComplete);
  // Calls back once the request has finished (its status is no longer NotSent).
  engine::CoroutineHandle CallWhenRequestComplete(RequestPtr request, std::function<void(const RequestPtr&)> onComplete);

  // The local date and time now plus `seconds`.
  static engine::DateTime GetDateTimeCompEnd(std::int64_t seconds);

  // --- facade operations (Endpoints.cpp)
  void GetCompetitionLeaderboards(std::shared_ptr<LeaderboardsRequest> request, OnComplete onComplete);
  void GetSegmentedCompetitionLeaderboards(std::shared_ptr<SegmentedLeaderboardsRequest> request, OnComplete onComplete);
  void GetEventsLeaderboards(std::shared_ptr<EventLeadRequest> request, OnComplete onComplete);
  void GetPrizes(std::shared_ptr<GetPrizesRequest> request, OnComplete onComplete);
  void GetCombinationPrizes(std::shared_ptr<GetPrizesRequestCombinationLead> request, OnComplete onComplete);
  void AckPrizes(std::shared_ptr<AckPrizesRequest> request, OnComplete onComplete);
  void GetAppMessagesRequest(std::shared_ptr<AppMessagesRequest> request, OnComplete onComplete);
  void UpdateAppMessagesRequest(std::shared_ptr<UpdateAppMessageRead> request, OnComplete onComplete);
  void MarkMessagesAsRead(std::shared_ptr<XaServerMarkMessagesAsRead> request, OnComplete onComplete);
  void GetFriendProfiles(std::shared_ptr<XaServerGetFriendProfiles> request, OnComplete onComplete);
  void GetPlayerPositionList(std::shared_ptr<GetPlayerPositionsRequest> request, OnComplete onComplete);
  void GetFacebookInvites(std::shared_ptr<FacebookInviteFriends> request, OnComplete onComplete);
  void GetFacebookPlayers(std::shared_ptr<FacebookPlayingFriends> request, OnComplete onComplete);
  void GetMessagesForPlayer(std::shared_ptr<XaServerPlayerMessages> request, OnComplete onComplete);
  void UpdateUser(std::shared_ptr<UpdateRequest> request, OnComplete onComplete);
  void UpdateEventsLeaderboards(std::shared_ptr<EventScoreUpdateRequest> request, OnComplete onComplete);
  void UploadLeadData(std::shared_ptr<UploadLeadDataRequest> request, OnComplete onComplete);
  void UpdateCSData(std::shared_ptr<UpdateCloudSyncDataRequest> request, OnComplete onComplete);
  void GetActiveCompetition(std::shared_ptr<ActiveCompetitionRequest> request, OnComplete onComplete);
  engine::CoroutineHandle GetCSData(std::shared_ptr<CloudSyncRequest> request, OnComplete onComplete);

  // The player-id-and-nonce routines, returned without being started.
  engine::Routine DoUpdateUser(std::shared_ptr<UpdateRequest> request, OnComplete onComplete);
  engine::Routine DoUpdateEventsLeaderboards(std::shared_ptr<EventScoreUpdateRequest> request, OnComplete onComplete);
  engine::Routine DoUploadLeadData(std::shared_ptr<UploadLeadDataRequest> request, OnComplete onComplete);
  engine::Routine DoSyncCsData(std::shared_ptr<CloudSyncRequest> request, OnComplete onComplete);
  // The plain routine: run the request, then call back.
  engine::Routine DoRequest(std::shared_ptr<ActiveCompetitionRequest> request, OnComplete onComplete);
  engine::Routine GetFacebookLogin(OnComplete onComplete);

 protected:
  void Update() override;
  // Counted for the requests in flight (see backend_detail::NotePause).
  void OnApplicationPause(bool paused) override;

 private:
  static engine::Routine RunAndReport(RequestPtr request, OnComplete onComplete);
  static engine::Routine NonceFlow(RequestPtr request, OnComplete onComplete);
  static engine::Routine AllInterfacesFlow(RequestPtr request, OnComplete onComplete);
  static engine::Routine PidFlow(RequestPtr request, OnComplete onComplete);
  static engine::Routine PlayerIdLookup(OnComplete onComplete);
  static engine::Routine WaitForCompletion(RequestPtr request, std::function<void(const RequestPtr&)> onComplete);
  // Steps 1 to 3 and 5 of the player-id-and-nonce routines; `trace` is
  // written between the lookup and the nonce when not empty, `afterSend`
  // runs before the callback.
  static engine::Routine PidAndNonceFlow(RequestPtr request, OnComplete onComplete, bool traceNoncePolicy,
                                         std::function<void(ServerRequest&)> afterSend);
};
