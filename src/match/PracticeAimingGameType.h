#pragma once
// The tutorial: a one-sided practice match of the human player at index 0,
// who throws the palina and then four balls. Beside the turns a tutorial
// routine watches the aim and shows hand hints in three phases: pull back
// to throw, turn the aim, slide the start point. Finishing the third phase,
// ending the match or skipping it marks the tutorial as shown in the save.
// Turns and throws follow the local rules, except that the thrown palina is
// never tested against the arena's bounds and the standings show only the
// closest ball.
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/match/BoccePlayer.h"
#include "src/match/IGameType.h"
#include "src/match/MatchActions.h"
#include "src/records/match/XaBocce.h"

class PracticeAimingGameType : public IGameType {
 public:
  static constexpr int kBalls = 4;

  // Where the tutorial routine stands (phases 1 to 3; 4 once it is done).
  struct TutorialProgress {
    int phase = 0;
    bool isAiminigChanged = false;
    float aimChange = 0;
    bool isPositionChanged = false;
    float positionChange = 0;
  };

  XaBocce::BocceState state;
  GameArguments* ga = nullptr;
  engine::RoutineField tutorialAction;
  TutorialProgress progress;

  void Init(GameArguments* ga) override;
  void StartGame() override;
  void Update() override;
  void OnFocusChange(bool focus) override { (void)focus; }
  void OnButtonCallback_PlayerWantsToExit() override;

  void StartGameTurn();
  BoccePlayer* Player(int index) const;
  // The match's balls (ga->balls) from the main catalogue that this side
  // has not thrown yet.
  std::vector<BallAndLevel> AvailableBalls(int playerIndex);
  // Marks the tutorial as shown and ends the match as a win.
  void EndGame();
  void OnTurnComplete(const BoccePlayer::TurnCompleteArguments& complete);
  void OnSymComplete(BocceSymulationAction* symAction);

  // Sets shownTutorial in the save and saves it.
  static void MarkTutorialShown();

 private:
  std::string NewTurn();
  static engine::Routine TutorialAction(PracticeAimingGameType* self);
};
