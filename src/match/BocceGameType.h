#pragma once
// The rules of every match played on the device alone: against the computer
// and two players on one device.
//  - Player index 0 throws the palina first.
//  - After every throw the side that does not own the ball closest to the
//    palina throws next; while no thrown ball is in play, the side that has
//    just thrown throws again.
//  - A side that has thrown three balls is skipped.
//  - When both sides have thrown three balls (balls that left the game
//    included), the owner of the closest ball still in play wins; with no
//    thrown ball in play the match ends without a winner.
//  - When the palina leaves the game every ball is removed and the side
//    that has just thrown throws a new palina.
// The rules keep their own match state (never sent anywhere); a completion
// whose turn or simulation id is not the current one is ignored.
#include <vector>

#include "src/match/BoccePlayer.h"
#include "src/match/IGameType.h"
#include "src/match/MatchActions.h"
#include "src/records/match/XaBocce.h"

class BocceGameType : public IGameType {
 public:
  static constexpr int kBallsPerSide = 3;

  XaBocce::BocceState state;
  GameArguments* ga = nullptr;
  bool isGameDone = false;  // never set: leaving reads the container's flag

  void Init(GameArguments* ga) override;
  void StartGame() override;
  void Update() override {}
  void OnFocusChange(bool focus) override { (void)focus; }
  void OnButtonCallback_PlayerWantsToExit() override;

  BoccePlayer* Player(int index) const;
  // The first other player; player index 0 when every entry is `player`.
  BoccePlayer* Other(const BoccePlayer* player) const;
  // The balls of the local player's slots that side has not thrown yet; the
  // catalogue's default ball when none is left (slots that repeat a ball).
  std::vector<BallAndLevel> AvailableBalls(int playerIndex);
  void OnTurnComplete(const BoccePlayer::TurnCompleteArguments& complete);
  void OnSymComplete(BocceSymulationAction* symAction);

 private:
  std::string NewTurn();
};
