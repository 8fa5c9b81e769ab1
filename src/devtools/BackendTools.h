#pragma once
// Backend developer tools: filling a leaderboard with made-up players and
// asking for the positions of a range of player ids. They post fake scores,
// so they only talk to the local services (a loopback backend) or to the one
// host a developer names in `allowedBackendHost`; any other configured
// backend is refused.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "src/backend/Endpoints.h"
#include "src/records/backend/PositionRecords.h"

namespace devtools {
// The configured backend's host (no port), and whether these tools may use
// it: a loopback host, or exactly `allowedBackendHost` when that is set.
std::string ConfiguredBackendHost();
bool IsBackendHostAllowed(const std::string& host, const std::string& allowedBackendHost);
}  // namespace devtools

class XaLeaderboardsPopulation : public engine::Cloneable<XaLeaderboardsPopulation> {
 public:
  int32_t level = 0;
  int32_t startPid = 0;
  int32_t endPid = 0;
  std::string nameBase;
  int32_t startScore = 0;
  std::string updateCountry = "czech";
  // A developer setting: a backend host besides the local services.
  std::string allowedBackendHost;

  int32_t currentPid = -1;
  std::function<void()> onPopulationComplete;
  // The updates sent by the latest run, in order.
  std::vector<std::shared_ptr<XaServerRequestsBackend::UpdateRequest>> sent;

  // Sends one update for the next id and goes on by itself until the range
  // is done; then calls onComplete once. A refused backend sends nothing and
  // calls back at once.
  void UpdateLeaderboards(std::function<void()> onComplete);

 private:
  engine::Routine DoUpdateUser(std::shared_ptr<XaServerRequestsBackend::UpdateRequest> update);
  void OnUpdateComplete();
};

class PlayerPositionRequestTest : public engine::Cloneable<PlayerPositionRequestTest> {
 public:
  int32_t startPid = 0;
  int32_t endPid = 0;
  std::string allowedBackendHost;
  std::function<void()> onPopulationComplete;
  std::shared_ptr<XaServerRequestsBackend::GetPlayerPositionsRequest> lastRequest;

  // The record with one entry per id of the range (none when it is empty).
  ProtoModels::PlayerPositions BuildPositions() const;
  // Asks for the positions of the range; calls onComplete exactly once: on
  // the answer (also after this component is gone), at once when the
  // backend is refused or there is none.
  void GetPlayerPositionList(std::function<void()> onComplete);
};
