#pragma once
// The player on this device, whose turns are played by touch. A turn:
//  1. the 3D ball panel opens with the first offered ball selected; the
//     aim gesture and the camera drag are hidden until a ball is picked;
//  2. the picked ball flies from the panel to the throwing place (0.3 s);
//  3. the aim gesture: a sideways slide moves the ball along the throwing
//     line (within the arena's move range), a pull sets the power and shows
//     the arrow, band, UI ball and flight line; the drag area turns the aim
//     angle (within +-30 degrees) with the camera kept behind the ball;
//  4. the release of a real pull computes the launch values and completes
//     the turn. A slide, or a release below the least intensity, throws
//     nothing and the turn goes on.
// It also offers the aim snapshot the online game streams and the tutorial
// reads, the tutorial's hands, and the static swing helpers the throw
// simulation and the replays use.
#include <memory>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/balls/BallProperties.h"
#include "src/match/AimingControl.h"
#include "src/match/BoccePlayer.h"
#include "src/records/match/XaBocce.h"

class BallPanel3DBall;
class BocceBall;

class BocceHumanPlayer : public BoccePlayer {
 public:
  struct BallsPanelState {
    bool open = false;
    bool closing = false;
  };

  static constexpr float upSwingAngleMax = 40;  // degrees of the back swing at full pull
  static constexpr float rotDistance = 1;       // radius of that swing
  static constexpr float kMaxAngle = 30;        // the aim angle's limit either side
  static constexpr float kAnglePerDrag = 0.025f;  // degrees of aim per unit of camera drag
  static constexpr float kFlyInSeconds = 0.3f;

  // --- fields (declaration order)
  engine::RoutineField action;
  StartTurnArguments turn;
  float mainAngle = 0;
  engine::Vector3 aimPositionOffset;
  BallAndLevel selectedBallAndLevel;
  BallsPanelState blPanelState;
  float turnTime = 0;

  std::shared_ptr<BallProperties> selecteBallProperties() const { return selectedBallAndLevel.ballProperties(); }
  bool isInTurn() const { return turn.isTurnStarted && !turn.isTurnComplete; }

  void StartTurn(StartTurnArguments turn) override;
  void EndTurn() override {}
  void Update() override;

  void SetSelectedBall(const BallAndLevel& ball);
  void OpenPanel();
  void OnBallSelected(BallPanel3DBall* button);
  void OnAimChange(AimingControl::TouchState state);
  void OnAimRelease(AimingControl::TouchState touchState);
  void OnCameraChange(engine::Vector3 offset);
  void ShowAim();
  LaunchBallParams GetLaunchBallParams(const AimingControl::TouchState& state, float realOffset, float swingN);
  XaBocce::PlayerControl GetPlayerControl();
  void ShowPullTutorialHand();
  void ShowAimTutorialHand(float offset);

  // The fly-in of a picked panel ball to the throwing place; the remote and
  // computer players run it too.
  static engine::Routine MoveUIBallToPosition(engine::Ref<BallPanel3DBall> button, StartTurnArguments turn,
                                              engine::Delegate<void()> onComplete);
  // Places a ball on the back swing of a pull: at intensity 0 exactly on
  // `position`, at 1 0.2891 above and 0.6200 behind it.
  static void SetBallPosition(BocceBall* ball, engine::Vector3 position, float angle, float intensity,
                              engine::Vector3 initialPos);
  // The arc length of the back swing: intensity x 40/360 x 2 pi.
  static float DistanceForIntensity(float intensity);

  // The balls a turn offers; when the list is empty (a fault of the
  // caller), the catalogue's first palina for a palina turn or its default
  // ball otherwise, with a logged error; empty only when the catalogue has
  // none either.
  static std::vector<BallAndLevel> OfferedBalls(const StartTurnArguments& turn);

 private:
  static engine::Routine DoAim(BocceHumanPlayer* self);
  void OnFlyInComplete(BallAndLevel picked);
};
