#pragma once
// The base of the match's players (the human, computer and remote players),
// and the records a player receives for its turn and reports when its aim
// completes.
//
// Players are plain objects owned by their match's GameArguments; the
// records hold the match and the players by plain pointers, which stay valid
// until the match is torn down.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/balls/BocceBallsDB.h"
#include "src/physics/LaunchBallParams.h"
#include "src/records/match/XaBoccePlayer.h"

class BocceBall;
class GameArguments;
struct StartTurnParams;

class BoccePlayer {
 public:
  struct PlayerData {
    engine::Color color;  // not read: player colours come from BPUtil::GetColor
    std::string playerId;
    int32_t playerIndex = 0;
    XaBoccePlayer::PlayerData profile;
  };

  // What a player reports when its aim is done.
  struct TurnCompleteArguments {
    engine::Ref<BocceBall> ball;
    LaunchBallParams launch;
    BallAndLevel ballAndLevel;
    std::shared_ptr<StartTurnParams> startTurn;
  };

  // What a player receives for its turn.
  struct StartTurnArguments {
    engine::Ref<BocceBall> ball;
    engine::Delegate<void(const TurnCompleteArguments&)> onComplete;
    int32_t ballIndex = 0;
    engine::Quaternion ballLookRotation;
    GameArguments* gameArguments = nullptr;
    std::vector<BallAndLevel> availablePalinas;
    std::vector<BallAndLevel> availableBalls;
    bool isTarget = false;
    std::shared_ptr<StartTurnParams> startTurn;
    bool isTurnComplete = false;
    bool isTurnStarted = false;
  };

  PlayerData data;

  BoccePlayer() = default;
  BoccePlayer(const BoccePlayer&) = delete;
  BoccePlayer& operator=(const BoccePlayer&) = delete;
  virtual ~BoccePlayer() = default;

  virtual void StartTurn(StartTurnArguments turn) { (void)turn; }
  virtual void EndTurn() {}
  virtual void Update() {}
};
