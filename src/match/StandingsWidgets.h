#pragma once
// The standings markers the match presents after a throw and at the win:
// the range circle around the palina, the markers over the leader's
// scoring balls, the leader's flag and the palina distance line. Each keeps
// what it was last shown with as plain state; the animations run for their
// durations. Their full looks join them with the in-match visuals.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/records/match/XaBoccePlayer.h"

class ArtScene;
class BocceBall;
class CameraBehaviour;

class BallMarkers : public engine::Cloneable<BallMarkers> {
 public:
  // Balls marked by the last Show, closest to the palina (on the floor)
  // first.
  std::vector<engine::Ref<BocceBall>> markedBalls;
  engine::Ref<engine::Transform> lookAt;

  void Show(BocceBall* targetBall, std::vector<BocceBall*> balls, engine::Transform* lookAt);
  void Hide();
};

class RangeCircle : public engine::Cloneable<RangeCircle> {
 public:
  engine::Ref<engine::Transform> target;
  engine::Ref<BocceBall> furthestBall;
  int playerToShowTag = 0;
  bool useProjector = false;
  float markersDropInDuration = 0.2f;

  // Deactivates itself without a target or a ball.
  void Show(engine::Transform* targetTransform, BocceBall* furthestBall, int playerToShowTag, bool useProjector);
  void Hide();
  // The circle grows in over `duration`, then the markers drop in.
  engine::Routine AnimateIn(float duration, BallMarkers* ballMarkers);
};

class Flag3D : public engine::Cloneable<Flag3D> {
 public:
  engine::Vector3 position;
  XaBoccePlayer::PlayerData profile;
  int playerIndex = 0;
  engine::Ref<engine::Transform> lookAt;
  float riseDuration = 0.5f;
  engine::RoutineField action;

  void Show(engine::Vector3 position, const XaBoccePlayer::PlayerData& profile, int playerIndex,
            engine::Transform* lookAt);
  void Hide();
  void ShowFlag();
  // The flag's rise.
  engine::Routine DoShowFlag();

 protected:
  void Update() override;
};

class DistanceLineAnimation : public engine::Cloneable<DistanceLineAnimation> {
 public:
  struct ShowArgs {
    engine::Vector3 start;
    engine::Vector3 end;
    ArtScene* artScene = nullptr;
    CameraBehaviour* camBeh = nullptr;
  };
  float inDuration = 0.5f;
  float outDuration = 1.0f;
  float outLabelDuration = 0.5f;
  engine::Vector3 start;
  engine::Vector3 end;
  // "F2" distance followed by "m".
  std::string distanceText;

  // Draws the line in, shows the distance, retracts it; the caller hides
  // the component afterwards.
  engine::Routine ShowEnumerator(ShowArgs args);
};
