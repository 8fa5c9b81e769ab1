#pragma once
// The online opponent on this device. It never decides or completes a
// turn: when the opponent's turn starts it prepares the ball as a puppet
// and follows the opponent's aim as the room server relays it, replaying
// each newest batch of samples with the shared replay steps. The online
// game type finishes the replay on currentState before it simulates the
// opponent's throw, which comes from the server.
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/match/BoccePlayer.h"
#include "src/match/OnlineControlFeed.h"
#include "src/match/PuppetReplay.h"

class BocceRemotePlayer : public BoccePlayer {
 public:
  struct CurrentState : PuppetState {};

  engine::RoutineField action;

  const std::shared_ptr<CurrentState>& currentState() const { return currentState_; }
  void currentState(std::shared_ptr<CurrentState> s) { currentState_ = std::move(s); }

  void StartTurn(StartTurnArguments turn) override;
  void EndTurn() override { action = nullptr; }
  void Update() override;

  // Follows the online game type's newest batch until stopped; ends at once
  // in a match that is not online.
  static engine::Routine FollowState(std::shared_ptr<CurrentState> state, StartTurnArguments turn);
  static engine::Routine MoveThroughControlSet(std::shared_ptr<PuppetState> state,
                                               std::shared_ptr<const XaBocce::PlayerControlSet> controlSet) {
    return PuppetReplay::MoveThroughControlSet(std::move(state), std::move(controlSet));
  }
  static engine::Routine MoveFromToState(std::optional<XaBocce::PlayerControl> from, XaBocce::PlayerControl to,
                                         std::shared_ptr<PuppetState> state) {
    return PuppetReplay::MoveFromToState(std::move(from), std::move(to), std::move(state));
  }
  static void ShowState(PuppetState& state, bool isMovingPosition) { PuppetReplay::ShowState(state, isMovingPosition); }
  static void SetSelectedBall(PuppetState& state, const BallAndLevel& bl) { PuppetReplay::SetSelectedBall(state, bl); }
  static void SetSelectedBall(PuppetState& state, const std::string& id) { PuppetReplay::SetSelectedBall(state, id); }
  static BallAndLevel GetBallAndLevel(PuppetState& state, const std::string& id) {
    return PuppetReplay::GetBallAndLevel(state, id);
  }
  static void OpenPanel(PuppetState& state) { PuppetReplay::OpenPanel(state); }
  static engine::Routine ClosePanel(std::shared_ptr<PuppetState> state, std::string blId) {
    return PuppetReplay::ClosePanel(std::move(state), std::move(blId));
  }
  static void SaveClosePanel(PuppetState& state) { PuppetReplay::SaveClosePanel(state); }

 private:
  std::shared_ptr<CurrentState> currentState_;
};
