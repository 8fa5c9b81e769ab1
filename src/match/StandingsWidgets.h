#pragma once
// The standings markers the match presents after a throw and at the win,
// in the world around the palina: a marker over each of the leader's
// scoring balls, the circle on the floor reaching out to the leader's last
// scoring ball, the leader's flag standing on the palina, and the line on
// the floor from a palina's throw point to where it stopped, with its
// length. The match hub decides what they show and the actions when; these
// components lay them out and animate them. Animations are routines the
// caller steps once per frame.
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "src/foundation/Pools.h"
#include "src/frontend/AvatarDisplay.h"
#include "src/match/WorldDrawing.h"
#include "src/physics/RenderState.h"
#include "src/records/match/XaBoccePlayer.h"

class ArtScene;
class AvatarsDB;
class BocceBall;
class CameraBehaviour;

// One marker above a scoring ball.
class BallMarker : public engine::Cloneable<BallMarker> {
 public:
  engine::Ref<engine::TextLabel> label;
  engine::Ref<engine::CanvasGroup> group;
  engine::AnimationCurve inCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  // Height above its place from which the marker drops in.
  float upDirection = 0.25f;
  // One coloured variant per player index; only the owner's is shown.
  std::vector<engine::Ref<engine::Transform>> markerColor;
  // The point of view the marker turns away from (the match camera).
  engine::Ref<engine::Transform> lookAt;

  void Show(engine::Vector3 position, int playerIndex, const std::string& labelText, engine::Transform* lookAt);
  void Hide();
  // Fades in while dropping from upDirection above its current place.
  engine::Routine AnimateIn(float duration);
  // Identity without lookAt; otherwise looking along lookAt -> marker.
  void Face();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void LateUpdate() override { Face(); }

 private:
  static engine::Routine DoAnimateIn(engine::Ref<BallMarker> self, float duration);
};

class BallMarkers : public engine::Cloneable<BallMarkers> {
 public:
  // Orders balls by their floor distance to the target ball, nearest first.
  struct ClosestBallComparer {
    engine::Ref<BocceBall> targetBall;
    // Negative, zero or positive as a is nearer, as near or farther.
    int Compare(const BocceBall* a, const BocceBall* b) const;
    bool operator()(const BocceBall* a, const BocceBall* b) const { return Compare(a, b) < 0; }
  };

  ComponentPool markersPool;
  ClosestBallComparer closestBallComparer;

  // Balls marked by the last Show, in marker order.
  std::vector<engine::Ref<BocceBall>> markedBalls;
  engine::Ref<engine::Transform> lookAt;

  // Sorts `balls` nearest to the target first and puts a marker reading
  // "1" over each, in its owner's colour; unused markers are hidden.
  void Show(BocceBall* targetBall, std::vector<BocceBall*> balls, engine::Transform* lookAt);
  // Every marker back to the pool and hidden; the holder stays as it is.
  void Hide();
  // The markers now in use, in pool order.
  std::vector<BallMarker*> GetMarkers() const;

  void RemapReferences(const engine::CloneMap& map) override;
};

class RangeCircle : public engine::Cloneable<RangeCircle> {
 public:
  // A marker's drop-in while the circle grows.
  struct Marker {
    engine::Ref<BallMarker> marker;
    engine::Routine animateIn;
    bool started = false;
    bool finished = false;
  };

  engine::Ref<engine::Image> circleImage;
  // Drawn instead of the image on arenas that ask for floor projectors.
  engine::Ref<Projector> projector;
  engine::AnimationCurve inCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  float markersDropInDuration = 0.2f;

  // As last shown.
  engine::Ref<engine::Transform> target;
  engine::Ref<BocceBall> furthestBall;
  int playerToShowTag = 0;
  bool useProjector = false;
  // The floor distance from the centre to the reach (the projector's size).
  float radius = 0;
  // The circle's colour, on the image and on the projector's material.
  engine::Color color = engine::Color::White();

  // Deactivates itself without a target or a ball; otherwise centres the
  // circle on the target, reaching the ball, in the player's colour.
  void Show(engine::Transform* targetTransform, BocceBall* furthestBall, int playerToShowTag, bool useProjector);
  void Show(engine::Vector3 center, float radius, engine::Color color, bool useProjector);
  void Hide();
  // The circle grows from nothing over `duration`; each marker drops in
  // once the growing circle has reached 3/4 of its distance from the centre.
  engine::Routine AnimateIn(float duration, BallMarkers* ballMarkers);

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void Apply(engine::Vector3 center, float imageSide, float projectorSize, engine::Color color, bool useProjector);
  static engine::Routine DoAnimateIn(engine::Ref<RangeCircle> self, float duration, engine::Ref<BallMarkers> markers);
};

class Flag3D : public engine::Cloneable<Flag3D> {
 public:
  struct PlayerDependent {
    int index = 0;
    engine::Ref<engine::RectTransform> container;
  };

  engine::Ref<AvatarDisplay> avatar;
  engine::Ref<engine::CanvasGroup> flagGroup;
  engine::Ref<engine::RectTransform> flagInnerTransform;
  // Depth below its final place from which the flag rises.
  float downY = 100;
  engine::AnimationCurve inCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  std::vector<PlayerDependent> playerDependents;
  engine::RoutineField action;
  engine::Ref<engine::Transform> lookAt;
  // The avatar catalogue the flag's picture comes from when a caller names
  // none (set on the scene object).
  engine::Ref<AvatarsDB> avatarsDB;
  float riseDuration = 0.5f;

  // As last shown.
  engine::Vector3 position;
  XaBoccePlayer::PlayerData profile;
  int playerIndex = 0;

  void Show(engine::Vector3 position, const XaBoccePlayer::PlayerData& profile, AvatarsDB* avatarsDB, int playerIndex,
            engine::Transform* lookAt);
  // With the flag's own avatar catalogue.
  void Show(engine::Vector3 position, const XaBoccePlayer::PlayerData& profile, int playerIndex,
            engine::Transform* lookAt);
  void Hide();
  // Starts the rise in `action` and steps it once at once.
  void ShowFlag();
  // The flag rises out of the floor and fades in over riseDuration.
  engine::Routine DoShowFlag();
  // Turned about its forward axis to face away from lookAt on the floor.
  void Face();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Update() override;
  void LateUpdate() override { Face(); }

 private:
  static engine::Routine Rise(engine::Ref<Flag3D> self);
};

class DistanceLineAnimation : public engine::Cloneable<DistanceLineAnimation> {
 public:
  static constexpr int kPointCount = 40;

  struct ShowArgs {
    engine::Vector3 start;
    engine::Vector3 end;
    ArtScene* artScene = nullptr;
    CameraBehaviour* camBeh = nullptr;
  };

  engine::Ref<LineRenderer> lineRenderer;
  // The ring that grows and fades at the end point.
  engine::Ref<engine::Image> circleImage;
  // Kept inactive; its size follows the ring's scale.
  engine::Ref<Projector> projector;
  engine::AnimationCurve inCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::AnimationCurve alphaCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::Ref<engine::CanvasGroup> distanceGroup;
  engine::Ref<engine::TextLabel> distanceLabel;
  float upDistanceLabel = 0.2f;
  float outUpDistanceLabel = 0.2f;
  float distanceGroupScale = 3;
  float inDuration = 0.5f;
  float outDuration = 1.0f;
  float minCircleOutDuration = 0;
  float circleOutDuration = 0.5f;
  float outLineDuration = 0.5f;
  float distanceLabelDuration = 0.25f;
  float outLabelDuration = 0.5f;
  // The line's points, from above start to above end.
  std::vector<engine::Vector3> positions;

  // As last shown.
  engine::Vector3 start;
  engine::Vector3 end;
  // The straight distance with two decimals followed by "m".
  std::string distanceText;

  // Draws the line in, shows the distance and the ring, retracts the line
  // and fades the label out; the caller hides the component afterwards.
  engine::Routine ShowEnumerator(ShowArgs args);
  // The x of the line's texture offset, keeping its y.
  void SetTileOffset(float offset);
  // "F2" followed by "m".
  static std::string FormatDistance(float metres);

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  static engine::Routine Animate(engine::Ref<DistanceLineAnimation> self, ShowArgs args);
};
