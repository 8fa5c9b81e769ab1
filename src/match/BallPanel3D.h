#pragma once
// The 3D ball picker of a turn: the balls still available stand in a row,
// each a look model with a UI button laid over it. The players open it;
// a pick flies the ball from the panel to the throwing place while the
// panel slides out. The row's layout, its entry animation and the panel
// camera's framing are drawn by the match scene's panel; here the panel
// keeps its balls, finds them by name and reports where it stands.
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Widgets.h"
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
    float distance = 0;
    engine::Ref<SelectBallPanelUI> panelUI;
    engine::Delegate<void(BallPanel3DBall*)> onClick;
    BallPanel3D* panel = nullptr;
    bool flip = false;
  };

  engine::Ref<engine::Transform> ballParent;
  engine::Ref<engine::Transform> moverTransform;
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
  void OnButtonClick();

  void RemapReferences(const engine::CloneMap& map) override;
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

  engine::Ref<engine::Camera> panelCamera;
  std::vector<engine::Ref<engine::Transform>> backgrounds;
  engine::Ref<engine::Transform> panelHolder;
  engine::Ref<engine::Transform> scalerTransform;
  float distancePadding = 10;
  float moveRight = 10;
  std::vector<engine::Ref<BallPanel3DBall>> balls;
  // Every panel ball made so far (reused by the next Init).
  std::vector<engine::Ref<BallPanel3DBall>> ballPool;
  bool flipped = false;
  int32_t playerIndex = 0;
  // How far the panel has slid out (MovePanelOut), 0 while it stands.
  float outN = 0;

  void Init(InitParameters init);
  void Hide();
  // The first panel ball whose ball has that name, or null.
  BallPanel3DBall* GetBall(const std::string& blId) const;
  void MovePanelOut(float nTime);
  // The height of the panel camera's view at a point.
  float FrustrumHeightAtPoint(engine::Vector3 point) const;

  void RemapReferences(const engine::CloneMap& map) override;
};
