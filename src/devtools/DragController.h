#pragma once
// The test-match sandbox's controller: two players on one device throw balls
// with the sandbox's own launch formula, take turns by the closest-ball rule,
// four balls each, then a new game starts. No match container, no rules, no
// score. A sandbox ball that the physics reports in a contact is found
// through GetBall.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/balls/BallProperties.h"
#include "src/balls/BocceBallsDB.h"
#include "src/match/AimingControl.h"
#include "src/devtools/SandboxScreen.h"
#include "src/match/SelectBallPanel.h"
#include "src/physics/BocceBall.h"
#include "src/physics/LaunchBallParams.h"

class StagesList;
class ArtScene;
class GameMechanicsUI;
class BallLookDBBehaviour;
class ArrowImage3D;

struct StartGameArguments {
  bool newPhysics = false;           // the launcher's editor flag; nothing reads it
  StagesList* stagesList = nullptr;  // the stage list
  int32_t stageIndex = 0;            // the chosen stage; the list wraps it
  BocceBallsDB* ballsDb = nullptr;   // the main configuration's ball catalogue
};

class DragController : public engine::Cloneable<DragController>, public IBallProvider {
 public:
  enum class BallToTargetComparison { Closest = 0, Furthest = 1 };

  struct BallDistance {
    BocceBall* ball = nullptr;
    float distance = 0;
    bool isFound() const { return ball != nullptr; }
  };

  class Player {
   public:
    Player(DragController* dragController, int32_t playerIndex);

    DragController* dragController = nullptr;
    int32_t playerIndex = 0;
    std::vector<std::shared_ptr<BallProperties>> ballProperties;  // the balls this player may choose

    // Every ball of the game but the target owned by this player, balls that
    // left the game included.
    const std::vector<BocceBall*>& thrownBalls();
    BallDistance closestBallToTarget();
    BallDistance furthestBallFromTarget();
    // The thrown balls still in the game within maxDistance of the target.
    const std::vector<BocceBall*>& BallsBelowDistance(float maxDistance);
    // One of the thrown balls holds this very properties object.
    bool IsPropertiesUsed(const BallProperties* properties);

   private:
    std::vector<BocceBall*> ballsBelowDistance_;
    std::vector<BocceBall*> thrownBalls_;
  };

  // A throw's quality from the aim arrow's needle: the label (none when the
  // arrow is not active) and the side offset the launch uses.
  struct ThrowQuality {
    bool shown = false;
    QualityLabel label = QualityLabel::Perfect;
    float offset = 0;
  };

  // The longest the throw routine waits for a launched ball to start, and
  // for the balls to come to rest, in game seconds (as in a match); past it
  // the moving bodies are stopped where they are and the game goes on.
  static constexpr float kMaxStartSeconds = 5;
  static constexpr float kMaxSettleSeconds = 30;
  static constexpr int kBallsPerPlayer = 4;
  static constexpr float kMaxMainAngle = 30;

  // --- editor values and state (declaration order)
  std::vector<engine::Ref<BallLookDBBehaviour>> ballLookDBs;  // the ball-look sources
  float mainAngle = 0;
  float addedAngle = 0;
  float upSwingAngle = 0.15f;
  engine::Ref<BocceBall> bocceBall;   // template of every thrown ball (kept hidden)
  engine::Ref<BocceBall> targetBall;  // template of the target ball (kept hidden)
  engine::Ref<engine::Camera> mainCamera;
  float minForce = 1;
  float maxForce = 10;
  float minUpDirection = 0;
  float maxUpDirection = 0.4f;
  float recreateDuration = 2;
  engine::Ref<engine::Image> image;  // the aim-arrow image, carrying the ArrowImage3D
  float maxTourque = 300;
  engine::Ref<BocceBall> currentBall;
  engine::Ref<BocceBall> currentTargetBall;
  float lastHeight = 0;
  float lastSpin = 0;
  engine::RoutineField action;
  // The sandbox's balls of the current game, in creation order, the target first.
  std::vector<engine::Ref<BocceBall>> balls;
  std::shared_ptr<BallProperties> selecteBallProperties;
  std::vector<std::shared_ptr<Player>> players;  // made by Show
  StartGameArguments startGameArguments;
  ArtScene* artScene = nullptr;
  engine::Vector3 aimPositionOffset;
  int32_t ballIndex = 0;
  bool lockAiming = false;
  // The last throw's quality label, when one was shown.
  ThrowQuality lastQuality;

  // --- what the controller finds through the navigation manager
  // The in-world hub, looked up once and kept (gameUi) or on every call (ui).
  GameMechanicsUI* gameUi();
  GameMechanicsUI* ui();
  GameScreen* gameScreen();
  // The looks of every look source, in order (the list is reused).
  const std::vector<const BallLook*>& allLooks();
  // A uniformly drawn look, or none without looks. Nothing calls it.
  const BallLook* RandomBallLook();

  // --- the game
  // Starts a game on the arguments' stage: new players, a new target ball.
  void Show(const StartGameArguments& arguments);
  // Hides the whole rig (the controller's parent).
  void Hide();
  void DestroyAll();
  BocceBall* GetBall(Entity entity) override;
  BocceBall* CreateNewBall(BocceBall* ballTemplate, int32_t playerIndex, bool isTarget);

  // --- aiming
  void OnCameraChange(engine::Vector3 offset);
  void OnAimChange(const AimingControl::TouchState& state);
  void OnAimRelease(const AimingControl::TouchState& state);
  LaunchBallParams GetLaunchBallParams(const AimingControl::TouchState& state, float realOffset);
  static ThrowQuality QualityFor(bool arrowIsActive, float currentOffset);
  void LaunchBall(const AimingControl::TouchState& state);
  engine::Routine DoAim();
  engine::Routine LaunchAndWaitTillAllBallsStopAndCreateNewBall(AimingControl::TouchState touchState,
                                                                engine::Ref<BocceBall> ball, float seconds);
  // Who throws next by the closest-ball rule, or -1 when both have thrown
  // all their balls (a new game).
  int32_t NextThrower();

  // --- standings
  void UpdateBallMarkers();
  void UpdateCircleRange();
  // The balls the markers would show, and the circle's leader (-1: hidden)
  // and the ball it reaches, as last updated.
  std::vector<BocceBall*> markedBalls;
  int32_t circleLeader = -1;
  BocceBall* circleReach = nullptr;

  BallDistance FindBallToTarget(const std::vector<BocceBall*>& list, BallToTargetComparison comparison) const;
  float DistanceToTarget(const BocceBall* ball) const;
  void FillBallsForPlayer(int32_t playerIndex, std::vector<BocceBall*>& list) const;
  bool isAllBallsNotMoving() const;

  // --- ball choices
  std::vector<SelectBallPanel::ButtonDesc> CreateButtonDescList(int32_t playerIndex);
  Player* OtherPlayer(const Player& player);
  void OnSelectBallClick();
  void OnBallSelected(const SelectBallPanel::ButtonDesc& buttonDesc);
  // Applies the look at that index to the current ball; an index outside
  // the looks (none at all) applies nothing.
  void OnLookChosen(int32_t lookIndex);

  // The ghost ball shown at the pulled-back point, made on first use.
  BocceBall* uiBall();

 protected:
  void LateUpdate() override;

 private:
  void MakePlayers();
  void FreezeMovingBalls();
  void HideAimPreviews();
  void OpenBallPanel(int32_t playerIndex, std::vector<SelectBallPanel::ButtonDesc> choices);
  void ApplySelectedLook();
  ArrowImage3D* arrowImage() const;
  float heightValue();
  float spinValue();
  engine::Ref<BocceBall> uiBall_;
  std::vector<const BallLook*> allLooks_;
  engine::Ref<GameMechanicsUI> gameUi_;
};
