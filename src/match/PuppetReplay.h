#pragma once
// The replay steps the computer and the remote player share: aim samples
// (XaBocce::PlayerControl) are interpolated frame by frame into a replay
// state on a replay clock that follows the samples' TurnTime, and the state
// is drawn as a puppet (the ball in play, the view turned about it, the aim
// pointer, the pull with its previews, the replayed finger).
//
// Routines keep the state and the batch they play by shared pointer, so a
// batch the online game replaces meanwhile is still played to its end. All
// progress lives in the state: a later run over the same batch or a newer
// one continues from where the state stands.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "src/balls/BallProperties.h"
#include "src/balls/BocceBallsDB.h"
#include "src/match/BoccePlayer.h"
#include "src/records/match/XaBocce.h"

// The replay state of a puppet player.
struct PuppetState {
  BoccePlayer* player = nullptr;
  bool isPanelOpen = false;
  bool isPanelClosing = false;
  BoccePlayer::StartTurnArguments turn;
  float mainAngle = 0;
  engine::Vector3 position;
  float intensity = 0;
  float intensityDistance = 0;
  float time = 0;  // the replay clock, on the samples' TurnTime scale
  BallAndLevel ballAndLevel;
  std::shared_ptr<BallProperties> ballProperties;
  std::optional<XaBocce::PlayerControl> lastAccepted;
  bool isFingerDown = false;
  engine::Vector2 fingerPosition;  // 0..1 viewport units of the match camera

  virtual ~PuppetState() = default;
  BocceBallsDB::Ball* ball() const { return ballAndLevel.ball; }
};

namespace PuppetReplay {

using StatePtr = std::shared_ptr<PuppetState>;
using SetPtr = std::shared_ptr<const XaBocce::PlayerControlSet>;

// Plays a batch: samples of another turn are skipped, and so is a sample
// (not the last) whose next sample's TurnTime is already behind the clock.
engine::Routine MoveThroughControlSet(StatePtr state, SetPtr controlSet);
// Carries the state from one sample to the next (from may be none: the
// first sample of a turn).
engine::Routine MoveFromToState(std::optional<XaBocce::PlayerControl> from, XaBocce::PlayerControl to,
                                StatePtr state);
// Draws the state; nothing when the ball in play is gone.
void ShowState(PuppetState& state, bool isMovingPosition);
void SetSelectedBall(PuppetState& state, const BallAndLevel& ballAndLevel);
void SetSelectedBall(PuppetState& state, const std::string& ballId);
BallAndLevel GetBallAndLevel(PuppetState& state, const std::string& ballId);
void OpenPanel(PuppetState& state);
engine::Routine ClosePanel(StatePtr state, std::string blId);
void SaveClosePanel(PuppetState& state);

// The puppet's turn start, shared by both players: the UI ball reset and
// hidden, the ball in play's look rolled for its place, the not-your-turn
// catcher shown, the first offered ball taken, the ball's shadow made.
void PrepareTurn(PuppetState& state);

}  // namespace PuppetReplay
