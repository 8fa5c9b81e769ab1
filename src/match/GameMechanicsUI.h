#pragma once
// The hub of the match world: the in-world widgets, the template ball and
// the start point of throws, the match's balls (the first is the palina once
// it exists) and props, and two player views of the balls. It makes new
// balls and props, hides and shows widget groups, and computes the
// standings: who leads, by which balls, with which measure.
//
// The standings themselves are the one rule of src/match/Standings.h; the
// hub turns its ball list into that rule's world (a destroyed entry counts
// as neither thrown nor in play) and shows the result.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "src/frontend/FocusContainer.h"
#include "src/frontend/NavigationManager.h"
#include "src/match/BallPanel3D.h"
#include "src/match/CameraBehaviour.h"
#include "src/match/MatchOverlays.h"
#include "src/match/RubberBand3D.h"
#include "src/match/Standings.h"
#include "src/match/StandingsWidgets.h"
#include "src/match/TrajectoryPlot.h"
#include "src/match/TrajectoryPointer.h"

namespace engine::physics {
class World;
}
class ArtScene;
class BallProperties;
class BocceBall;
class BocceProp;
class GameArguments;

class GameMechanicsUI : public engine::Component, public INavigationStart {
 public:
  using BallList = std::vector<engine::Ref<BocceBall>>;

  struct BallDistance {
    engine::Ref<BocceBall> ball;
    float distance = 0;
    bool isFound() const { return ball.IsLive(); }
  };

  enum class BallToTargetComparison : int { Closest = 0, Furthest = 1 };

  struct CircleRangeMeasure {
    engine::Ref<BocceBall> targetBall;
    engine::Ref<BocceBall> furthestBall;
    engine::Ref<BocceBall> closestBall;
    int playerToShowTag = 0;
    bool isActive() const { return targetBall.IsLive() && furthestBall.IsLive(); }
  };

  // One side's view of the bound ball list. Each list result is rebuilt on
  // every read into the view's own reused list.
  class Player {
   public:
    std::vector<std::shared_ptr<BallProperties>> ballProperties;  // never filled

    int playerIndex() const { return playerIndex_; }
    void Init(int playerIndex, const BallList* balls);
    BocceBall* targetBall() const;
    // Thrown balls of this side, the palina excluded, balls that left the
    // game included; empty while the palina is not thrown and in the game.
    const BallList& thrownBalls();
    const BallList& thrownBallsInGame();
    const BallList& BallsBelowDistance(float maxDistance);
    BocceBall* FurthestBallBelowDistance(float maxDistance);
    BocceBall* FurthestBallBelowBall(BocceBall* ball);
    BallDistance closestBallToTarget();
    BallDistance furthestBallFromTarget();
    bool IsBallUsed(const BocceBallsDB::Ball* ball);
    bool IsPropertiesUsed(const BallProperties* p);

   private:
    int playerIndex_ = 0;
    const BallList* balls_ = nullptr;
    BallList ballsBelowDistance_;
    BallList thrownBallsInGame_;
    BallList thrownBalls_;
  };

  class PlayerSet {
   public:
    std::array<Player, 2>& players() { return players_; }
    void Init(const BallList* balls);
    BocceBall* targetBall() const;
    Player& GetPlayer(int i) { return players_[static_cast<size_t>(i % 2)]; }
    Player& OtherPlayer(int i) { return players_[static_cast<size_t>((i + 1) % 2)]; }
    bool IsAllBallsThrown(int maxBalls);

   private:
    std::array<Player, 2> players_;
    const BallList* balls_ = nullptr;
  };

  // --- fields (declaration order; widgets are set on the scene object)
  engine::Ref<FocusContainer> focusContainer;
  engine::Ref<BallPanel3D> ballPanel3D;
  engine::Ref<RangeCircle> rangeCircle;
  engine::Ref<BallMarkers> ballMarkers;
  engine::Ref<TrajectoryPlot> trajectoryPlot;
  engine::Ref<RubberBand3D> rubberBand3D;
  engine::Ref<TrajectoryPointer> trajectoryPointer;
  engine::Ref<BocceBall> bocceBall;  // the template new balls are cloned from
  engine::Ref<engine::Transform> ballPosition;
  engine::Ref<CameraBehaviour> cameraBehaviour;
  engine::Ref<ArrowImage3D> arrow;
  engine::Ref<DistanceLineAnimation> distanceLineAnimation;
  engine::Ref<Flag3D> flag;
  PlayerSet playerSet;
  BallList balls;
  std::vector<engine::Ref<BocceProp>> props;
  engine::Ref<BocceBall> uiBall_;

  void Init();
  void HideAll();
  void HidePlayerWidgets();
  void HideAimingWidgets();
  void HideFlag();
  void ResetCameraPosition();
  void OnNavigationStart() override;

  // The aiming display ball: cloned from the template once and kept; not
  // part of `balls`.
  BocceBall* uiBall();
  engine::Vector3 InitialBallPosition() const;
  BocceBall* CreateNewBall(BocceBall* ballTemplate, GameArguments* ga);
  // The prop's body goes into `world` (none: the default world).
  BocceProp* CreateNewProp(BocceProp* prop, ArtScene* artScene, engine::physics::World* world = nullptr);
  void DestroyAllProps();
  void DestroyAllBallsAndProps();
  bool isAllPropsNotMoving() const;
  bool isAnyPropMoving() const { return !isAllPropsNotMoving(); }

  // --- standings
  static float DistanceToTarget(const BocceBall* ball, const BocceBall* target);
  static BallDistance FindBallToTarget(const BallList& balls, BocceBall* target, BallToTargetComparison comparison);
  static BallDistance ClosestBallToTorget(const BallList& balls, BocceBall* target) {
    return FindBallToTarget(balls, target, BallToTargetComparison::Closest);
  }
  static void FillBallsForPlayer(int playerIndex, const BallList& balls, BocceBall* target, BallList& result);
  CircleRangeMeasure GetRangeMeasure(const BallList& balls, GameArguments* ga);
  void UpdateFlag(const BallList& balls, GameArguments* ga);
  void UpdateBallMarkers(const BallList& balls);
  void UpdateCircleRange(const BallList& balls, GameArguments* ga);

  // The standings world of a ball list (the palina first), and the
  // standings of the hub's balls.
  static StandingsWorld WorldOf(const BallList& balls);
  Standings GetStandings() const;

  // Whether a ball counts as thrown, and as in play.
  static bool IsThrown(const BocceBall* ball);
  static bool IsInPlay(const BocceBall* ball);
};
