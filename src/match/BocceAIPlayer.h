#pragma once
// The computer player. On its turn it takes the first ball offered, draws
// an aim angle and a power, acts out a short scripted aim as a puppet (the
// ball panel opens and the ball is taken from it, the view turns to the
// angle, the pull grows to the power) and completes the turn with the
// launch values of exactly that angle and power: velocity multiplier 1, no
// side offset, no accuracy offset.
//
// Random draws, all from the engine's shared source, in this order: the
// palina's angle and power, or the angle offset and the distance factor;
// then the script's three pauses.
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/content/ArtScene.h"
#include "src/match/BoccePlayer.h"
#include "src/match/PuppetReplay.h"

class BocceAIPlayer : public BoccePlayer {
 public:
  struct AISettings {
    ArtScene::FloatRange angleRange{-5, 5};       // degrees added to the direct angle
    ArtScene::FloatRange distanceRange{0.5f, 1.5f};  // factor on the palina distance's power
    float maxIntensity = 0.9f;
  };

  struct CurrentState : PuppetState {};

  // What the computer chose for a turn.
  struct Choice {
    float desiredAngle = 0;
    float desiredIntensity = 0;
  };

  engine::RoutineField action;
  AISettings settings;

  BocceAIPlayer() = default;
  explicit BocceAIPlayer(AISettings s) : settings(s) {}

  const std::shared_ptr<CurrentState>& currentState() const { return currentState_; }
  void currentState(std::shared_ptr<CurrentState> s) { currentState_ = std::move(s); }

  void StartTurn(StartTurnArguments turn) override;
  void EndTurn() override { action = nullptr; }
  void Update() override;

  // The angle and power for a turn, with the draws in their order.
  Choice Choose(const StartTurnArguments& turn) const;
  // The five aim samples of the script (with the three pause draws).
  static XaBocce::PlayerControlSet BuildScript(const StartTurnArguments& turn, const Choice& choice);
  // The direct angle in degrees from the world forward axis to `to - from`,
  // positive to the right.
  static float DirectAngle(engine::Vector3 from, engine::Vector3 to);

  engine::Routine DoTurn(std::shared_ptr<CurrentState> state, StartTurnArguments turn);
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
  static engine::Routine DoTurnRoutine(BocceAIPlayer* self, std::shared_ptr<CurrentState> state,
                                       StartTurnArguments turn);
  std::shared_ptr<CurrentState> currentState_;
};
