/*
 * Runs two developer tools against the backend: one submits a score for a range of generated
 * players, the other asks for the positions of a range of players. Both start with CheckBackend
 * and end early if it refuses the configured host. The leaderboard tool handles one player at a
 * time: UpdateLeaderboards starts DoUpdateUser, which ends in OnUpdateComplete, which calls
 * UpdateLeaderboards again until endPid is reached. currentPid carries the state between these
 * calls, and a negative value means that no run is active.
 */
#include "src/devtools/BackendTools.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/routine/Scheduler.h"
#include "src/backend/XaServerConstants.h"
#include "src/backend/XaServerRequestsBackend.h"

namespace devtools {

// The order of the cuts matters: the path goes first since it may hold '@', then the user part
// since it may hold ':', then the port. After the scheme, me@HOST:80/p becomes me@HOST:80,
// HOST:80, HOST and finally host. Missing settings or a missing scheme give an empty result, which
// IsBackendHostAllowed refuses.
std::string ConfiguredBackendHost() {
  XaServerConstants* constants = XaServerConstants::instance();
  if (!constants) return {};
  std::string url = constants->urlBase;
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  std::string authority = url.substr(scheme + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  // A bracketed IPv6 address has colons of its own, so it is taken out before the port cut:
  // [::1]:80 gives ::1.
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
  }
  authority = authority.substr(0, authority.find(':'));
  std::transform(authority.begin(), authority.end(), authority.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return authority;
}

// The comparison is exact and ConfiguredBackendHost lowers the case of names and drops the port,
// so a name in allowedBackendHost must be written that way.
bool IsBackendHostAllowed(const std::string& host, const std::string& allowedBackendHost) {
  if (host.empty()) return false;
  if (host == "127.0.0.1" || host == "localhost" || host == "::1") return true;
  return !allowedBackendHost.empty() && host == allowedBackendHost;
}

namespace {
bool CheckBackend(const std::string& tool, const std::string& allowedBackendHost) {
  const std::string host = ConfiguredBackendHost();
  if (IsBackendHostAllowed(host, allowedBackendHost)) return true;
  engine::Log::Error(tool + ": refusing the backend host '" + host +
                     "': only the local services or the host named in allowedBackendHost");
  return false;
}
}  // namespace

}  // namespace devtools

using Backend = XaServerRequestsBackend;

void XaLeaderboardsPopulation::UpdateLeaderboards(std::function<void()> onComplete) {
  onPopulationComplete = std::move(onComplete);
  // Follow-on calls from OnUpdateComplete skip this block, so the host is checked once per run and
  // sent keeps the run's earlier requests.
  if (currentPid < 0) {
    sent.clear();
    if (!devtools::CheckBackend("XaLeaderboardsPopulation", allowedBackendHost)) {
      auto done = std::move(onPopulationComplete);
      onPopulationComplete = nullptr;
      if (done) done();
      return;
    }
  }
  // With startPid 5 and endPid 7, successive calls take 5, 6 and 7; OnUpdateComplete then finds 7
  // < 7 false and stops.
  currentPid = currentPid < 0 ? startPid : currentPid + 1;
  std::string country = updateCountry;
  std::transform(country.begin(), country.end(), country.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  auto update = std::make_shared<Backend::UpdateRequest>(level, nameBase + std::to_string(currentPid), country);
  update->SetScore(startScore);
  update->SetPid(std::to_string(currentPid));
  engine::Log::Info("pid: " + std::to_string(currentPid) + ", name: " + nameBase + ", level: " +
                    std::to_string(level) + ", score: " + std::to_string(startScore));
  sent.push_back(update);
  engine::Scheduler::Start(this, DoUpdateUser(update));
}

engine::Routine XaLeaderboardsPopulation::DoUpdateUser(std::shared_ptr<Backend::UpdateRequest> update) {
  auto nonceRequest = std::make_shared<Backend::NonceRequest>();
  co_await nonceRequest->RequestRoutine();
  // Without a nonce the update is not sent, but the run still moves on to the next player.
  if (nonceRequest->status == Backend::ServerRequest::RequestStatus::Success) {
    const std::string nonce = nonceRequest->nonce();
    update->nonce = nonce;
    // The nonce is a one-time credential: its size only.
    engine::Log::Info("Nonce received (" + std::to_string(nonce.size()) + " characters)");
    co_await update->RequestRoutine();
  }
  engine::Log::Info(std::string("Update success ") + ::ToString(update->status));
  OnUpdateComplete();
}

void XaLeaderboardsPopulation::OnUpdateComplete() {
  if (currentPid < endPid) {
    UpdateLeaderboards(onPopulationComplete);
    return;
  }
  // Reset before the callback runs, so a run started from inside it begins at startPid with a
  // fresh host check.
  currentPid = -1;
  auto done = std::move(onPopulationComplete);
  onPopulationComplete = nullptr;
  if (done) done();
}

ProtoModels::PlayerPositions PlayerPositionRequestTest::BuildPositions() const {
  ProtoModels::PlayerPositions positions;
  // Both ends are included; a startPid above endPid gives an empty list.
  for (int64_t pid = startPid; pid <= endPid; ++pid) {
    ProtoModels::PlayerPositions::PlayerPosition p;
    p.playerId = std::to_string(pid);
    positions.players.push_back(std::move(p));
  }
  return positions;
}

void PlayerPositionRequestTest::GetPlayerPositionList(std::function<void()> onComplete) {
  onPopulationComplete = onComplete;
  // The caller's callback runs exactly once, whatever happens: kept apart
  // from the component, which may be gone when the backend answers.
  auto pending = std::make_shared<std::function<void()>>(std::move(onComplete));
  const engine::Ref<PlayerPositionRequestTest> self(this);
  // Copies of finish share one pending callback. It is emptied before it is called, so a further
  // finish, even from inside the callback, finds nothing to run.
  auto finish = [pending, self] {
    if (PlayerPositionRequestTest* tool = self.Get()) tool->onPopulationComplete = nullptr;
    auto done = std::move(*pending);
    *pending = nullptr;
    if (done) done();
  };
  if (!devtools::CheckBackend("PlayerPositionRequestTest", allowedBackendHost)) {
    finish();
    return;
  }
  lastRequest = std::make_shared<Backend::GetPlayerPositionsRequest>();
  lastRequest->AddData(BuildPositions());
  Backend* backend = Backend::instance();
  if (!backend) {
    engine::Log::Warning("PlayerPositionRequestTest: no backend to ask");
    finish();
    return;
  }
  backend->GetPlayerPositionList(lastRequest, [finish](const Backend::RequestPtr&) { finish(); });
}
