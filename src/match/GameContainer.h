#pragma once
// The one container of a match, on its own scene object "GameContainer".
// It owns the action queue and starts turns, throw simulations and the end
// of the match on behalf of the rules: each call clears the queue, queues
// one action and runs a queue pass at once. It takes and restores world
// snapshots. In the late pass it drives the queue and then the rules.
//
// The container never decides a turn order: the rules decide and call it.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/routine/RoutineField.h"
#include "src/match/ActionManager.h"
#include "src/match/GameArguments.h"
#include "src/match/GameMechanicsUI.h"
#include "src/match/MatchActions.h"
#include "src/match/MatchEvents.h"
#include "src/match/StartTurnParams.h"
#include "src/physics/BocceBall.h"
#include "src/records/match/XaBocce.h"

class GameContainer : public engine::Component, public IBallProvider {
 public:
  using StartTurnParams = ::StartTurnParams;

  std::shared_ptr<GameArguments> gameArguments;
  engine::RoutineField action;  // stepped each frame; nothing in the match assigns it
  ActionManager actionManager;
  // What happened in the match, frame by frame (MatchEvents.h).
  MatchEvents events;

  bool isGameDone() const { return isGameDone_; }
  // A match ended without the win action (the rules end it at once).
  void MarkGameDone() { isGameDone_ = true; }
  // The turn in progress, or null between turns.
  const std::shared_ptr<StartTurnParams>& currentTurnParams() const { return currentTurnParams_; }

  static GameContainer* Create();

  // Stores the match, gives the camera the game offset, and starts the
  // rules (Init, then StartGame).
  void Init(std::shared_ptr<GameArguments> ga);
  void StartTurn(std::shared_ptr<StartTurnParams> turn);
  void StartSymulation(const BocceSymulationAction::SymulationParams& p);
  void EndGame(const EndGameState& endGame);

  // A ball for a replayed throw: cloned from the hub's template, bound to
  // the player, with the look and properties of ballId at level.
  BocceBall* CreateBall(bool isTarget, const std::string& ballId, int level, BoccePlayer* player);
  BocceBall* GetBall(int ballIndex) const;
  BocceBall* GetBall(Entity entity) override;

  // The hub's balls (the first is the palina once it exists).
  const GameMechanicsUI::BallList& balls() const;
  BocceBall* currentTargetBall() const;
  // Every ball rests (a removed ball counts as resting, one without a body
  // as moving); true for no balls.
  bool isAllBallsNotMoving() const;

  XaBocce::WorldState CreateWorldState() const;
  // Restores a snapshot; null removes every ball. A snapshot that names a
  // ball index outside 0 .. TotalBallCount()-1, or one index twice, is
  // refused with an error and changes nothing: false. A restored world
  // emits its standings.
  bool SetWorldState(const XaBocce::WorldState* world);
  // The most balls a match can hold at once: the palina and every side's
  // balls.
  int TotalBallCount() const;

 protected:
  void Update() override;
  void LateUpdate() override;
  void OnApplicationFocus(bool focus) override;

 private:
  GameMechanicsUI* hub() const { return gameArguments ? gameArguments->ui.Get() : nullptr; }
  void EmitStandings();
  bool isGameDone_ = false;
  std::shared_ptr<StartTurnParams> currentTurnParams_;
};
