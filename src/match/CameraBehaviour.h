#pragma once
// The match's world camera: it remembers its start pose and offers the
// camera's moves. Only the follow shot started by FollowBall runs in the
// component's own late pass (`action`); MoveCameraTo, MoveCameraNew and
// MoveAroundPole return routines that their callers step.
//
// A camera on a pole stands at origin + dir and looks along -dir (toward
// origin) with the world's up.
#include <string_view>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/match/Easing.h"

class CameraBehaviour : public engine::Cloneable<CameraBehaviour> {
 public:
  // Render layers by name: "Default" and the layer the top camera draws.
  static constexpr std::string_view kDefaultLayerName = "Default";
  static constexpr std::string_view kTopLayerName = "MainCameraTopLayer";
  static int LayerFromName(std::string_view name);

  struct VideoParams {
    float ballStop = 7;
    float minDistance = 2;  // not read: the follow shot uses the component's
    float upHeight = 0.5f;
  };

  struct Pole {
    engine::Vector3 origin;
    engine::Vector3 dir;
    engine::Vector3 endPos() const { return origin + dir; }
    // What a transform looks at on the plane y = height: the ray along its
    // forward axis meets the plane in front of it, else 4 units ahead.
    static Pole CreateFromFwdCollision(const engine::Transform& t, float height);
    static Pole CreateFromFwdCollision(engine::Vector3 position, engine::Vector3 forward, float height);
    static Pole Lerp(const Pole& a, const Pole& b, float n);
  };

  struct FollowArguments {
    engine::Ref<engine::Transform> ballTransform;
    engine::Ref<engine::Transform> targetBallTransform;
  };

  engine::AnimationCurve easeInCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  engine::Ref<engine::Camera> mainCameraTop;
  std::vector<VideoParams> videoParams;
  float ballStop = 7;
  float minDistance = 2;
  engine::RoutineField action;
  engine::Vector3 gameOffset;

  engine::Camera* Camera() const { return GetComponent<engine::Camera>(); }
  // The saved start position plus the game offset; setting stores the
  // value unchanged.
  engine::Vector3 savedPosition() const { return savedPosition_ + gameOffset; }
  void savedPosition(engine::Vector3 p) { savedPosition_ = p; }
  engine::Quaternion savedRotation() const { return savedRotation_; }
  void savedRotation(engine::Quaternion q) { savedRotation_ = q; }

  void SavePosition();
  void InitOnNavigationStart() { SavePosition(); }
  void MoveCameraToOriginalPosition();
  void SetGameOffset(engine::Vector3 offset) { gameOffset = offset; }

  // Swings from what the camera looks at now to the end pose along an arc
  // that keeps looking at the floor, landing exactly on the end pose.
  engine::Routine MoveCameraTo(engine::Vector3 endPosition, engine::Quaternion endRotation, float durationSeconds,
                               EasingFunction easing);
  void FollowBall(FollowArguments arguments);
  void StopFollowing() { action = nullptr; }
  // The follow shot of a thrown ball toward the palina; it does not end by
  // itself while ball, palina and camera exist.
  engine::Routine MoveCameraNew(FollowArguments arguments);
  // The older follow shot (not used by the match).
  engine::Routine MoveCamera(FollowArguments arguments);
  // Orbits to a viewpoint around a floor point; reaches it after
  // inDuration and holds it until duration.
  engine::Routine MoveAroundPole(engine::Vector3 pole, float radius, float height, engine::Vector3 desiredDirection,
                                 float duration, float inDuration);

  void ShowTopCamera();
  void ShowNormalCamera();
  void SetTopCameraLayer(engine::Transform* t);
  void SetNormalCameraLayer(engine::Transform* t);

  // Places a transform on a pole.
  static void PlaceOnPole(engine::Transform& t, const Pole& pole);

 protected:
  void LateUpdate() override;

 private:
  engine::Vector3 savedPosition_;
  engine::Quaternion savedRotation_;
};
