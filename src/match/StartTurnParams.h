#pragma once
// One turn as a game type decides it (GameContainer::StartTurnParams), and
// how a match ended (BocceGameScreen::EndGameState). Turns are shared
// objects; the rules give a turn's completion (onComplete) with the turn.
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "src/balls/BocceBallsDB.h"
#include "src/match/BoccePlayer.h"
#include "src/records/match/XaBocce.h"

struct StartTurnParams {
  BoccePlayer* player = nullptr;
  bool isTargetBall = false;
  std::string turnId;
  engine::Vector3 ballLookRotationDirection;
  engine::Delegate<void(const BoccePlayer::TurnCompleteArguments&)> onComplete;
  engine::Delegate<void(BoccePlayer*)> onPlayerUpdate;
  std::vector<BallAndLevel> availableBalls;
  int32_t ballCount = 0;
  int32_t p1Thrown = 0;
  int32_t p2Thrown = 0;
  bool turnHasDuration = false;
  engine::TimeSpan turnDuration;
  std::string endTurnReason;

  // p1Thrown for the player of index 0, p2Thrown for any other index.
  int32_t thrownCount() const;
  bool isLastBall() const { return thrownCount() >= ballCount - 1; }
};

struct EndGameState {
  bool hasWinner = false;
  int32_t winnerIndex = 0;
  XaBocce::WinReasonEnum winReason = XaBocce::WinReasonEnum::NotWon;
  // The loss is this device's player leaving (the wire's reasons all name
  // the other player).
  bool localPlayerLeft = false;
  engine::Delegate<void(bool)> onGameEnded;
};

inline int32_t StartTurnParams::thrownCount() const {
  return player && player->data.playerIndex == 0 ? p1Thrown : p2Thrown;
}
