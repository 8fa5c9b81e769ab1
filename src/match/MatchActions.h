#pragma once
// The three kinds of queued action of a match:
//  - BocceTurnAction presents a turn and lets the player aim until its aim
//    completes (it never marks itself done: it idles at the head until the
//    next decision clears the queue);
//  - BocceSymulationAction plays one throw, steps every ball's and prop's
//    post-physics work until nothing moves, then presents the standings;
//  - BocceWinAction presents the end of the match.
// Each reports its end through a callback given by the rules.
#include <memory>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/match/ActionManager.h"
#include "src/match/BoccePlayer.h"
#include "src/match/GameArguments.h"
#include "src/match/StartTurnParams.h"
#include "src/records/match/XaBocce.h"

// An action that runs one routine: made and stepped once on the action's
// first pass, stepped again on every later pass.
class RoutineAction : public Action {
 public:
  engine::RoutineField action;

  void OnStart(ActionManager* actionManager) override;
  void Update() override;

 protected:
  virtual engine::Routine Run() = 0;
};

class BocceTurnAction : public RoutineAction {
 public:
  struct InitArgs {
    std::shared_ptr<GameArguments> gameArguments;
    std::shared_ptr<StartTurnParams> turn;
    engine::Delegate<void()> onComplete;
  };

  InitArgs initArgs;

  void Init(InitArgs args) { initArgs = std::move(args); }

  // Fills both ball counters for the turn.
  static void SetPlayerBoxCount(const StartTurnParams& turn, GameArguments* ga);
  // The same, with the thrower's count one higher unless it throws the
  // palina.
  static void SetPlayerBoxCountAfterTurn(const StartTurnParams& turn, GameArguments* ga);

 protected:
  engine::Routine Run() override { return ActionPlayTurn(this, initArgs); }

 private:
  static engine::Routine ActionPlayTurn(BocceTurnAction* self, InitArgs args);
};

class BocceSymulationAction : public RoutineAction {
 public:
  struct SymulationParams {
    BoccePlayer::TurnCompleteArguments turn;
    std::shared_ptr<GameArguments> gameArguments;
    std::string turnId;
    std::string symId;
    engine::Delegate<void(BocceSymulationAction*)> onComplete;
    bool showClosestBallOnly = false;
    bool stopTargetBallFromBeingDestroyed = false;
    // Both sides have thrown their last ball, counting this throw.
    bool IsAllBallsThrown() const;
  };

  // The longest a throw may take to come to rest, in game seconds; past it
  // the remaining bodies are frozen where they are.
  static constexpr float kMaxSettleSeconds = 30;

  SymulationParams symParams;

  void Init(const SymulationParams& p);

  GameArguments* gameArguments() const { return symParams.gameArguments.get(); }
  const std::string& turnId() const { return symParams.turnId; }
  const std::string& symId() const { return symParams.symId; }
  BoccePlayer::TurnCompleteArguments turn() const { return symParams.turn; }
  // The throw did not come to rest by itself: its bodies were frozen at
  // kMaxSettleSeconds.
  bool stoppedAtSettleCap() const { return stoppedAtSettleCap_; }

 protected:
  engine::Routine Run() override { return ActionSymulation(this); }

 private:
  static engine::Routine ActionSymulation(BocceSymulationAction* self);
  void Finish();
  bool stoppedAtSettleCap_ = false;
};

class BocceWinAction : public RoutineAction {
 public:
  struct InitArgs {
    std::shared_ptr<GameArguments> gameArguments;
    XaBocce::WinReasonEnum winReason = XaBocce::WinReasonEnum::NotWon;
    engine::Delegate<void()> onComplete;
  };

  InitArgs initArgs;

  void Init(InitArgs args);
  GameArguments* gameArguments() const { return initArgs.gameArguments.get(); }

 protected:
  engine::Routine Run() override { return ActionSymulation(this); }

 private:
  static engine::Routine ActionSymulation(BocceWinAction* self);
  void Finish();
};

// The orbit direction the standings present: from the palina toward the
// leader's furthest scoring ball on the floor, turned to face the thrower's
// side, limited to maxAngle degrees off straight back (beyond it: turned to
// the limit, or, with clampToBack, straight back), then yawed by
// randomYawDegrees.
engine::Vector3 StandingsOrbitDirection(engine::Vector3 palina, engine::Vector3 furthest, float maxAngle,
                                        bool clampToBack, int randomYawDegrees);
// Signed angle in degrees from `from` to `to` about `axis`.
float SignedAngle(engine::Vector3 from, engine::Vector3 to, engine::Vector3 axis);
