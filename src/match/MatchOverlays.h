#pragma once
// The in-match overlays the actions drive: the turn message of each player,
// the column of a player's remaining balls, the thrower's ball description
// and the still aim arrow of a throw. Each keeps what it shows as plain
// state; their looks join them with the in-match visuals.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/Widgets.h"
#include "src/balls/BocceBallsDB.h"

class BallProperties;
struct StartTurnParams;

class GameScreenMessage : public engine::Cloneable<GameScreenMessage> {
 public:
  engine::Ref<engine::TextLabel> label;
  engine::RoutineField action;

  // The message stays until hidden.
  void Show(const std::string& text);
  // Hides itself in the first step after `duration` has passed.
  void ShowWithDuration(const std::string& text, float duration);
  void Hide();

 protected:
  void Update() override;
};

class BallCounter : public engine::Cloneable<BallCounter> {
 public:
  engine::Ref<engine::Transform> holder;
  float outDuration = 0.5f;
  int thrownBalls = 0;
  int numBalls = 0;
  int playerTag = 0;
  // The icon of the ball about to be thrown has moved out.
  bool isMovedOut = false;
  engine::RoutineField action;

  // The column shows numBalls icons, the bottom thrownBalls of them empty;
  // it is active exactly while balls remain.
  void Show(int numBalls, int thrownBalls, int playerTag, const StartTurnParams* startTurn);
  void MoveOut();

 protected:
  void Update() override;
};

class BallDescriptionContainer : public engine::Cloneable<BallDescriptionContainer> {
 public:
  BallAndLevel shown;
  void Show(const BallAndLevel& ballAndLevel);
  void Hide();
};

// The aim arrow on the floor at the ball. Its accuracy needle's swing is
// drawn by the aim previews; here it keeps what it was shown and reports
// the needle as it stands (centred until the swing runs).
class ArrowImage3D : public engine::Cloneable<ArrowImage3D> {
 public:
  float intensity = 0;
  engine::Vector3 direction;
  engine::Vector3 position;
  float angle = 0;
  float accuracyOffset = 0;
  float alpha = 1;
  // The arrow follows the aim (Show) rather than standing still.
  bool move = false;

  // Every frame of a pull: the throw's direction on the floor, the ball's
  // position, its properties and the aim angle.
  void Show(float intensity, engine::Vector3 direction, engine::Vector3 position, const BallProperties* properties,
            float mainAngle);
  void ShowStill(float intensity, engine::Vector3 direction, engine::Vector3 position, const BallProperties* properties,
                 float angle, float accuracyOffset);
  void SetAlpha(float a) { alpha = a; }
  // The phase of the needle's swing (0 to 2) and its signed deflection as a
  // fraction of the fan (-1 to 1).
  float swingN() const { return swingN_; }
  float currentOffset() const { return currentOffset_; }
  // currentOffset, or 0 inside the ball's perfect limit.
  float GetRealOffset(const BallProperties* ballProperties) const;

 private:
  float swingN_ = 0;
  float currentOffset_ = 0;
};
