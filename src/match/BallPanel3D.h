#pragma once
// The 3D ball picker of a turn: the balls still available stand in a row,
// each its look model drawn by the panel's own camera, with a UI button
// laid over each that shows its type and level. The panel stands at the
// screen position of the match screen's side button for player index 0 and
// at the mirror position across the screen's vertical centre line for
// player index 1, sized to that button's height on screen. It slides in
// sideways from its local -x side (mirrored for index 1) while the balls
// roll in one after another; a pick slides it out the same way while the
// ball flies to the throwing place.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Camera.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "src/foundation/Pools.h"
#include "src/match/BoccePlayer.h"
#include "src/match/SelectBallPanel.h"
#include "src/match/SelectBallPanelUI.h"

class BallPanel3D;
class BocceGameScreen;

class BallPanel3DBall : public engine::Cloneable<BallPanel3DBall> {
 public:
  struct InitArgs {
    engine::Ref<engine::Camera> panelCamera;
    SelectBallPanel::ButtonDesc buttonDesc;
    engine::Vector3 startLocalPosition;
    engine::Ref<engine::Camera> uiCamera;
    float distance = 0;  // the ball's slot width in the row's local units
    engine::Ref<SelectBallPanelUI> panelUI;
    engine::Delegate<void(BallPanel3DBall*)> onClick;
    BallPanel3D* panel = nullptr;
    bool flip = false;
  };

  // Holds the look model; turned during the roll-in; counter-mirrored when
  // the panel is flipped.
  engine::Ref<engine::Transform> ballParent;
  engine::Ref<engine::Transform> moverTransform;
  // The ball's resting place; the world length of its unit forward axis is
  // the ball's radius.
  engine::Ref<engine::Transform> ballParentOrigPlace;
  engine::Ref<engine::Image> shadowImage;
  engine::Vector3 startLocalPosition;
  engine::Ref<engine::GameObject> ballLook;
  engine::Ref<SelectBallPanelUIButton> uiButton;
  InitArgs ia;
  float shadowAlpha = 1;

  void Init(InitArgs ia);
  const BallAndLevel& ballAndLevel() const { return ia.buttonDesc.ballAndLevel; }
  // Twice the world length of ballParentOrigPlace's unit forward axis.
  float GetBallSizeWorld() const;
  // The holder's, the scaler's and ballParent's local scales, multiplied.
  engine::Vector3 compositeBallScale() const;
  void SetShadowAlpha(float alpha);
  // Lays the UI button over the ball: centred on it, one slot wide.
  void SetPositionAndSize();
  void OnButtonClick();
  // Rolls the ball from `from` to `to` after `delay`, unwinding `angle`
  // degrees about its forward axis.
  engine::Routine DoMoveFromTo(engine::Vector3 from, engine::Vector3 to, float delay, float duration, float angle);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Update() override { SetPositionAndSize(); }

 private:
  static engine::Routine MoveFromTo(engine::Ref<BallPanel3DBall> self, engine::Vector3 from, engine::Vector3 to,
                                    float delay, float duration, float angle);
  // Everything the button's place and size are computed from: the world
  // stamps of the transforms involved, the cameras' projections, the
  // screen's size and the slot width, floats by their bits. Equal inputs
  // give the same bits out, so the last result is laid down again instead
  // of being computed anew (a rolling ball is placed twice a frame, by its
  // roll and by its update; a standing panel every frame).
  struct PlacementInputs {
    std::array<uint64_t, 5> stamps{};  // panel camera, UI camera, button parent, held, ball (0: covered by held)
    std::array<uint32_t, 15> bits{};   // per camera: fov, orthographic, size, rect; the slot width
    int screenWidth = 0, screenHeight = 0;
    friend bool operator==(const PlacementInputs&, const PlacementInputs&) = default;
  };
  PlacementInputs placedFrom_;
  engine::Vector3 placedAt_;
  float placedSize_ = 0;
  bool placed_ = false;
};

class BallPanel3D : public engine::Cloneable<BallPanel3D> {
 public:
  struct InitParameters {
    engine::Color backgroundColor;  // carried, not read
    std::vector<SelectBallPanel::ButtonDesc> buttons;
    engine::Delegate<void(BallPanel3DBall*)> onClick;
    engine::Ref<SelectBallPanelUI> panelUI;
    engine::Ref<engine::Camera> uiCamera;
    int32_t plyrInt = 0;
    BocceGameScreen* screen = nullptr;
    bool flip = false;
    BoccePlayer::StartTurnArguments turn;  // carried, not read
  };

  // The panel's frame; its height is fitted to the side button's height.
  engine::Ref<engine::RectTransform> holderTransform;
  std::vector<engine::Ref<engine::Transform>> backgrounds;  // one per player index
  engine::Ref<engine::Camera> panelCamera;
  // The balls (a plain ball is made when the scene gives no template).
  ComponentPool ballPool;
  float distance = 259;  // twice the distance from which each ball rolls in
  float distancePadding = 10;
  // Its local position is the first ball's place.
  engine::Ref<engine::Transform> startTransform;
  // Holds the row; moved for the slide and scaled (mirrored in x when flipped).
  engine::Ref<engine::Transform> panelHolder;
  // The panel's resting place.
  engine::Ref<engine::Transform> panelStartPosition;
  float moveRight = 10;
  float moveInDuration = 1;
  float delay = 0.05f;
  float desiredDistance = 1;
  engine::Ref<engine::Transform> scalerTransform;
  engine::AnimationCurve moveCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::RoutineField action;
  std::vector<engine::Ref<BallPanel3DBall>> balls;

  // As last initialised.
  bool flipped = false;
  int32_t playerIndex = 0;
  // How far the panel has slid out (MovePanelOut), 0 while it stands.
  float outN = 0;
  // The panel camera's viewport rectangle (the whole screen unless set).
  engine::Rect cameraRect{0, 0, 1, 1};

  // Builds the row for the buttons and animates it in.
  void Init(InitParameters init);
  void Hide();
  // The first panel ball whose ball has that name, or null.
  BallPanel3DBall* GetBall(const std::string& blId) const;
  // The panel camera draws into that part of the screen.
  void SetCameraRect(engine::Rect rect) {
    cameraRect = rect;
    if (engine::Camera* camera = panelCamera.Get()) camera->rect = rect;
  }
  // The height of the panel camera's view at a point.
  float FrustrumHeightAtPoint(engine::Vector3 point) const;
  // Places and sizes the panel by the screen's side button.
  void SetDesiredDistance(BocceGameScreen* screen, bool flip);
  // The slide-in and the balls' roll-in side by side.
  engine::Routine AnimateIn(std::vector<engine::Ref<BallPanel3DBall>> balls, float duration);
  engine::Routine DoMovePanelIn(float duration);
  // nTime 0..1: slides from the resting place out to the entry side.
  void MovePanelOut(float nTime);
  // The holder's resting local position.
  engine::Vector3 RestLocalPosition() const;
  // A rotation drawn uniformly from all rotations, for a ball's look: from
  // the panel's own sequence, not the shared random source.
  engine::Quaternion NextLookRotation();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Update() override;

 private:
  engine::Transform* Row() const;
  void EnsureBallTemplate();
  static engine::Routine MovePanelIn(engine::Ref<BallPanel3D> self, float duration);
  engine::Vector3 restLocalPosition_;
  bool hasRest_ = false;
  uint32_t lookRandom_ = 0x9E3779B9u;
};
