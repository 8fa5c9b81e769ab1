#pragma once
// The in-match overlays the actions and players drive: the turn message of
// each player, the column of a player's remaining balls, the thrower's ball
// description and the aim arrow with its accuracy needle. Each keeps what it
// shows as plain widget state and steps its own animation once per frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "src/balls/BallDescriptionContainer.h"
#include "src/balls/BallProperties.h"
#include "src/balls/BocceBallsDB.h"
#include "src/foundation/Pools.h"
#include "src/foundation/StateAnimator.h"

struct StartTurnParams;

// ------------------------------------------------------------ turn message

// The animated turn message of a player. Showing it restarts its
// animation; ShowWithDuration hides it again by a timer.
class GameScreenMessage : public engine::Cloneable<GameScreenMessage> {
 public:
  engine::Ref<engine::TextLabel> label;
  // The animation state played when the message is shown.
  std::string inStateName = "In";
  engine::Ref<StateAnimator> animator;
  engine::RoutineField action;

  // Shows the text and restarts the animation; stays until hidden.
  void Show(const std::string& text);
  // Show, then hides itself in the first step after `duration` has passed.
  void ShowWithDuration(const std::string& text, float duration);
  void Hide();

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(label);
    map.Remap(animator);
  }

 protected:
  void Update() override;

 private:
  static engine::Routine HideAfter(engine::Ref<GameScreenMessage> self, float duration);
};

// ------------------------------------------------------------ ball counter

// One icon of the column.
class BallCounterHolder : public engine::Cloneable<BallCounterHolder> {
 public:
  enum class BallType : int { Empty = 0, Red = 1, Blue = 2 };

  struct VisualStyle {
    BallType type = BallType::Empty;
    engine::Ref<engine::GameObject> trans;  // drawn for that type
  };

  // The part the move-out moves and scales.
  engine::Ref<engine::Transform> mover;
  std::vector<VisualStyle> styles;

  // Shows the icon with only the styles of `type`.
  void Show(BallType type);
  // Activates the styles of `type`, leaving the others as they are.
  void ShowType(BallType type);
  // The icon's place; the mover back at rest.
  void SetPosition(engine::Vector3 localPosition);
  void SetMoverPos(engine::Vector3 localMoverPos);
  void SetMoverScale(float scale);

  void RemapReferences(const engine::CloneMap& map) override;
};

// The column of a player's remaining balls in that player's avatar box:
// one icon per ball of the match, the thrown ones empty at the bottom, the
// others in the player's colour. The icon of the ball about to be thrown
// moves out to the right, shrinking, and leaves an empty slot behind.
class BallCounter : public engine::Cloneable<BallCounter> {
 public:
  // The column; its height is set to fit the icons.
  engine::Ref<engine::Transform> holder;
  ComponentPool ballsPool;
  float outDuration = 0.5f;
  float outX = 30;
  float outScale = 0.5f;
  engine::RoutineField action;
  int thrownBalls = 0;

  // As last shown.
  int numBalls = 0;
  int playerTag = 0;

  // The column is active exactly while thrownBalls < numBalls; numBalls
  // icons top to bottom, the bottom thrownBalls of them empty, the others
  // blue for tag 0 and red for any other tag.
  void Show(int numBalls, int thrownBalls, int playerTag, const StartTurnParams* startTurn);
  // Moves out the icon of the ball about to be thrown (from the next frame).
  void MoveOut();
  // The icons in use, top to bottom.
  std::vector<BallCounterHolder*> UsedIcons() const;

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Update() override;

 private:
  static engine::Routine DoMoveOut(engine::Ref<BallCounter> self);
};

// ------------------------------------------------------------ aim arrow

// The aim arrow on the floor at the ball, pointing along the throw, with
// the accuracy needle: from an intensity of accuracyIntensityStart on, the
// needle swings out to one side of a fan as wide as the ball's accuracy
// allows and back, the next time to the other side. Where it stands at the
// release decides the throw's side miss. In overdrive (intensity above
// 0.95) the fan doubles and shakes.
class ArrowImage3D : public engine::Cloneable<ArrowImage3D> {
 public:
  static constexpr float kOverdrive = 0.95f;

  engine::Ref<engine::RectTransform> rectCircleParent;  // the fan's parent; shaken in overdrive
  float randomRange = 10;
  int32_t minWidth = 170;
  int32_t maxWidth = 300;
  engine::Ref<engine::Image> accuracyImage;  // the needle
  engine::Ref<engine::RectTransform> accuracyImageRect;
  engine::Ref<engine::CanvasGroup> mainCanvasGroup;
  // The arrow's offset from the ball, turned with the aim angle.
  engine::Vector3 offset;
  std::vector<engine::Ref<engine::Image>> fillRangeCircle;
  float accuracyIntensityStart = 0.3f;
  engine::AnimationCurve accuracySwingCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  float lastIntensity = 0;
  std::shared_ptr<BallProperties> ballProperties;
  float startTime = 0;
  float swingDirection = 1;
  // The needle swings by itself every frame.
  bool move = false;

  // As last shown.
  float intensity = 0;
  engine::Vector3 direction;
  engine::Vector3 position;
  float angle = 0;
  float accuracyOffset = 0;
  float alpha = 1;

  // Every frame of a pull: the throw's direction on the floor, the ball's
  // position, its properties and the aim angle in degrees. The needle swings.
  void Show(float intensity, engine::Vector3 direction, engine::Vector3 position, const BallProperties* properties,
            float mainAngle);
  // The same arrow with the needle frozen at phase swingN.
  void ShowStill(float intensity, engine::Vector3 direction, engine::Vector3 position, const BallProperties* properties,
                 float angle, float swingN);
  void SetAlpha(float a);
  void SetWidth(float width);
  // The phase of the needle's swing (0 to 2) and its signed deflection as a
  // fraction of the fan (-1 to 1).
  float swingN() const { return swingN_; }
  float currentOffset() const { return currentOffset_; }
  // currentOffset, or 0 inside the ball's perfect limit.
  float GetRealOffset(const BallProperties* ballProperties) const;
  bool isActive() const { return lastIntensity >= accuracyIntensityStart; }
  // The needle's largest deflection to either side, in degrees.
  float AccuracyMaxAngle(float accuracy, float intensity) const;
  void UpdateSwing();
  void ShowArrow(float swingN, float intensity);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Place(float intensity, engine::Vector3 position, const BallProperties* properties, float mainAngle);
  float swingN_ = 0;
  float currentOffset_ = 0;
};
