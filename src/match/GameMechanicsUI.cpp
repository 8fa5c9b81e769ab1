/*
 * Turns a list of balls into plain standings data, asks the standings rule who leads, and draws
 * the answer as flag, ball markers and range circle. List position carries meaning: entry 0 is the
 * target, and an index returned by the rule is valid only for the list its world was built from.
 * The side views keep a pointer to a list rather than a copy, and drawing any of the three widgets
 * may rebind them to the list being drawn. Balls and props are also cloned, registered and
 * destroyed here, and a new ball's index comes from the size of the list.
 */
#include "src/match/GameMechanicsUI.h"

#include "src/content/MainConfig.h"
#include "src/foundation/Xa.h"
#include "src/match/GameArguments.h"
#include "src/match/GameContainer.h"
#include "src/physics/ArenaHooks.h"
#include "src/physics/BocceBall.h"
#include "src/physics/BocceProp.h"

using BallList = GameMechanicsUI::BallList;

// ------------------------------------------------------------ definitions

bool GameMechanicsUI::IsThrown(const BocceBall* ball) { return engine::IsLive(ball) && ball->isThrown(); }

// A ball that left the game stays thrown but is no longer in play: it still uses up one of its
// side's throws, yet it cannot serve as target or pass a distance query.
bool GameMechanicsUI::IsInPlay(const BocceBall* ball) { return IsThrown(ball) && !ball->isRemovedFromGame; }

// Dereferences both balls without a test, so callers must already know that both are live.
float GameMechanicsUI::DistanceToTarget(const BocceBall* ball, const BocceBall* target) {
  return engine::Vector3::Distance(ball->GetTransform()->Position(), target->GetTransform()->Position());
}

// The side, flags and position are copied out at this moment, so the result does not follow balls
// that move later and has to be rebuilt for each question.
StandingsWorld GameMechanicsUI::WorldOf(const BallList& balls) {
  StandingsWorld world;
  world.reserve(balls.size());
  for (const engine::Ref<BocceBall>& ref : balls) {
    StandingsBall b;
    if (const BocceBall* ball = ref.Get()) {
      b.side = ball->playerIndex;
      b.thrown = IsThrown(ball);
      b.removed = ball->isRemovedFromGame;
      b.position = ball->GetTransform()->Position();
    }
    // Pushed for a dead entry too, with the default values. Skipping it would shift later indexes,
    // and the callers use the rule's indexes directly on the ball list.
    world.push_back(b);
  }
  return world;
}

Standings GameMechanicsUI::GetStandings() const { return ComputeStandings(WorldOf(balls)); }

// Works on a list that need not contain the target or have it in front, such as a side's thrown
// balls. With an empty list, a target out of play or no match by the rule, the result has no ball
// and isFound() is false.
GameMechanicsUI::BallDistance GameMechanicsUI::FindBallToTarget(const BallList& balls, BocceBall* target,
                                                                BallToTargetComparison comparison) {
  BallDistance result;
  if (balls.empty() || !IsInPlay(target)) return result;
  // The rule's world: the target first, then the list without it.
  BallList list{engine::Ref<BocceBall>(target)};
  for (const engine::Ref<BocceBall>& ref : balls)
    if (ref.Get() != target) list.push_back(ref);
  const StandingsWorld world = WorldOf(list);
  const int found = FindBall(world, comparison == BallToTargetComparison::Closest ? BallComparison::Closest
                                                                                   : BallComparison::Furthest);
  if (found == Standings::kNone) return result;
  // The index belongs to the reordered list, not to the caller's. With balls {A, T} and target T
  // the list is {T, A}, so index 1 is A, while balls[1] would be the target itself.
  result.ball = list[static_cast<size_t>(found)];
  result.distance = DistanceToPalina(world, found);
  return result;
}

// The result is cleared before the source is read, so the two must be different lists. With the
// target out of play the result stays empty, whatever was thrown, and every view built on it is
// empty as well.
void GameMechanicsUI::FillBallsForPlayer(int playerIndex, const BallList& balls, BocceBall* target, BallList& result) {
  result.clear();
  if (balls.empty() || !IsInPlay(target)) return;
  for (const engine::Ref<BocceBall>& ref : balls) {
    BocceBall* ball = ref.Get();
    if (ball && ball != target && IsThrown(ball) && ball->playerIndex == playerIndex) result.push_back(ref);
  }
}

// ------------------------------------------------------------ player views

void GameMechanicsUI::Player::Init(int playerIndex, const BallList* balls) {
  playerIndex_ = playerIndex;
  // Only the address is kept: the list must outlive this view or be replaced by another Init
  // before the next read.
  balls_ = balls;
}

BocceBall* GameMechanicsUI::Player::targetBall() const {
  return balls_ && !balls_->empty() ? balls_->front().Get() : nullptr;
}

// The returned reference is to the view's own list, which the next call refills. A caller that
// needs the balls beyond that must copy them; most other queries of this view call this one.
const BallList& GameMechanicsUI::Player::thrownBalls() {
  if (!balls_) {
    thrownBalls_.clear();
    return thrownBalls_;
  }
  FillBallsForPlayer(playerIndex_, *balls_, targetBall(), thrownBalls_);
  return thrownBalls_;
}

const BallList& GameMechanicsUI::Player::thrownBallsInGame() {
  thrownBallsInGame_.clear();
  for (const engine::Ref<BocceBall>& b : thrownBalls())
    if (IsInPlay(b.Get())) thrownBallsInGame_.push_back(b);
  return thrownBallsInGame_;
}

// The limit is inclusive: a ball exactly at maxDistance is part of the result, and
// FurthestBallBelowBall builds on that.
const BallList& GameMechanicsUI::Player::BallsBelowDistance(float maxDistance) {
  ballsBelowDistance_.clear();
  if (!balls_ || balls_->empty()) return ballsBelowDistance_;
  // The target may be null or out of play here. Then thrownBalls() is empty, the loop body never
  // runs, and DistanceToTarget is not reached with a dead target.
  BocceBall* target = targetBall();
  for (const engine::Ref<BocceBall>& b : thrownBalls())
    if (IsInPlay(b.Get()) && DistanceToTarget(b.Get(), target) <= maxDistance) ballsBelowDistance_.push_back(b);
  return ballsBelowDistance_;
}

BocceBall* GameMechanicsUI::Player::FurthestBallBelowDistance(float maxDistance) {
  BocceBall* best = nullptr;
  float bestDistance = 0;
  BocceBall* target = targetBall();
  for (const engine::Ref<BocceBall>& b : BallsBelowDistance(maxDistance)) {
    const float d = DistanceToTarget(b.Get(), target);
    // The first ball is taken whatever its distance, and the strict comparison keeps the earlier
    // one on a tie.
    if (!best || d > bestDistance) {
      best = b.Get();
      bestDistance = d;
    }
  }
  return best;
}

// Uses the given ball's own distance as the limit. If the other side's ball lies at 1.5 and this
// side has balls at 0.8 and 2.0, the one at 0.8 is returned. A ball of this side that is in play
// lies on its own limit, so it can be the answer itself.
BocceBall* GameMechanicsUI::Player::FurthestBallBelowBall(BocceBall* ball) {
  if (!engine::IsLive(ball) || !balls_ || balls_->empty()) return nullptr;
  BocceBall* target = targetBall();
  if (!engine::IsLive(target)) return nullptr;
  return FurthestBallBelowDistance(DistanceToTarget(ball, target));
}

GameMechanicsUI::BallDistance GameMechanicsUI::Player::closestBallToTarget() {
  BocceBall* target = targetBall();
  return FindBallToTarget(thrownBalls(), target, BallToTargetComparison::Closest);
}

GameMechanicsUI::BallDistance GameMechanicsUI::Player::furthestBallFromTarget() {
  BocceBall* target = targetBall();
  return FindBallToTarget(thrownBalls(), target, BallToTargetComparison::Furthest);
}

// Compares by name, so two separate property objects of the same ball count as one.
// IsPropertiesUsed below compares the object's address instead. Both include balls that have left
// the game.
bool GameMechanicsUI::Player::IsBallUsed(const BocceBallsDB::Ball* ball) {
  if (!ball) return false;
  for (const engine::Ref<BocceBall>& b : thrownBalls())
    if (b && b->ballProperties && b->ballProperties->name == ball->name) return true;
  return false;
}

bool GameMechanicsUI::Player::IsPropertiesUsed(const BallProperties* p) {
  for (const engine::Ref<BocceBall>& b : thrownBalls())
    if (b && b->ballProperties.get() == p) return true;
  return false;
}

// The set and both views share one list, so a single Init moves all of them to another list
// together.
void GameMechanicsUI::PlayerSet::Init(const BallList* balls) {
  balls_ = balls;
  for (int i = 0; i < 2; ++i) players_[static_cast<size_t>(i)].Init(i, balls);
}

BocceBall* GameMechanicsUI::PlayerSet::targetBall() const {
  return balls_ && !balls_->empty() ? balls_->front().Get() : nullptr;
}

// True once both sides have at least maxBalls thrown balls; counts of 4 and 3 with maxBalls 4 give
// false. It reads the counts through thrownBalls(), so a target out of play makes them 0 and the
// answer false for any positive maxBalls.
bool GameMechanicsUI::PlayerSet::IsAllBallsThrown(int maxBalls) {
  for (Player& p : players_)
    if (static_cast<int>(p.thrownBalls().size()) < maxBalls) return false;
  return true;
}

// ------------------------------------------------------------ hub

void GameMechanicsUI::Init() {
  // Leaves the camera as the one thing shown. The range circle, markers and flag go too, so a
  // caller that wants the standings visible must update them after this call, as the turn routine
  // does.
  GetGameObject()->SetActive(true);
  Xa::Hide(focusContainer);
  Xa::Hide(rangeCircle);
  if (ballMarkers) ballMarkers->Hide();
  Xa::Hide(trajectoryPlot);
  Xa::Hide(rubberBand3D);
  Xa::Hide(trajectoryPointer);
  Xa::Hide(arrow);
  Xa::Hide(ballPanel3D);
  Xa::Hide(distanceLineAnimation);
  Xa::Hide(flag);
  Xa::Show(cameraBehaviour);
}

void GameMechanicsUI::HideAll() {
  HidePlayerWidgets();
  if (ballMarkers) ballMarkers->Hide();
  Xa::Hide(rangeCircle);
  Xa::Hide(distanceLineAnimation);
  Xa::Hide(flag);
}

// Leaves the range circle, markers and flag alone; HideAll adds those on top of this group.
void GameMechanicsUI::HidePlayerWidgets() {
  HideAimingWidgets();
  Xa::Hide(trajectoryPointer);
  Xa::Hide(ballPanel3D);
}

void GameMechanicsUI::HideAimingWidgets() {
  // Reads the field instead of calling uiBall(), which would clone a display ball just to hide it.
  if (uiBall_) Xa::Hide(uiBall_);
  Xa::Hide(trajectoryPlot);
  Xa::Hide(rubberBand3D);
  Xa::Hide(arrow);
}

void GameMechanicsUI::HideFlag() { Xa::Hide(flag); }

void GameMechanicsUI::ResetCameraPosition() {
  if (CameraBehaviour* cam = cameraBehaviour.Get()) cam->MoveCameraToOriginalPosition();
}

void GameMechanicsUI::OnNavigationStart() {
  if (CameraBehaviour* cam = cameraBehaviour.Get()) cam->InitOnNavigationStart();
}

// Made on first use. Without a template there is nothing to clone and the result is null, so
// callers test it.
BocceBall* GameMechanicsUI::uiBall() {
  if (!uiBall_ && bocceBall) uiBall_ = engine::Instantiate(*bocceBall.Get(), bocceBall->GetTransform()->Parent(), false);
  return uiBall_.Get();
}

engine::Vector3 GameMechanicsUI::InitialBallPosition() const {
  return ballPosition ? ballPosition->Position() : GetTransform()->Position();
}

// The ball gets its index, physics world and place in the list before its object is activated.
BocceBall* GameMechanicsUI::CreateNewBall(BocceBall* ballTemplate, GameArguments* ga) {
  if (!engine::IsLive(ballTemplate)) return nullptr;
  BocceBall* ball = engine::Instantiate(*ballTemplate, ballTemplate->GetTransform()->Parent(), false);
  ball->GetTransform()->SetPosition(InitialBallPosition());
  BocceBall::InitBallArguments args;
  // Taken before the push, so index and list position agree: with three balls present the new one
  // is index 3 and sits at balls[3]. The first ball after a clear becomes index 0, the palina.
  args.index = static_cast<int32_t>(balls.size());
  args.gameContainer = ga ? ga->gameContainer.Get() : nullptr;
  ball->Init(args);
  if (ga) ball->SetPhysicsWorld(ga->PhysicsWorld());
  balls.push_back(ball);
  ball->GetGameObject()->SetActive(true);
  return ball;
}

BocceProp* GameMechanicsUI::CreateNewProp(BocceProp* prop, ArtScene* artScene, engine::physics::World* world) {
  if (!engine::IsLive(prop)) return nullptr;
  BocceProp* created = prop->CreateNew(prop->GetTransform()->Parent());
  created->InitForGame(artScene, world);
  props.push_back(created);
  return created;
}

void GameMechanicsUI::DestroyAllProps() {
  for (const engine::Ref<BocceProp>& p : props)
    if (p) engine::DestroyImmediate(p->GetGameObject());
  props.clear();
}

// Emptying the list also restarts the numbering, so the next ball created is the palina again.
// Views bound to this list stay bound, since they point to the list and not to its entries.
void GameMechanicsUI::DestroyAllBallsAndProps() {
  for (const engine::Ref<BocceBall>& b : balls)
    if (b) engine::DestroyImmediate(b->GetGameObject());
  balls.clear();
  DestroyAllProps();
}

// Destroyed entries are skipped, and no props at all counts as at rest.
bool GameMechanicsUI::isAllPropsNotMoving() const {
  for (const engine::Ref<BocceProp>& p : props)
    if (p && !p->isNotMoving()) return false;
  return true;
}

// ------------------------------------------------------------ standings shown

GameMechanicsUI::CircleRangeMeasure GameMechanicsUI::GetRangeMeasure(const BallList& list, GameArguments* ga) {
  (void)ga;
  CircleRangeMeasure m;
  if (list.empty()) return m;
  // A lasting side effect: the side views now point to the caller's list and keep doing so after
  // the return, so a temporary list must not be passed.
  playerSet.Init(&list);
  if (!IsInPlay(list.front().Get())) return m;
  const Standings s = ComputeStandings(WorldOf(list));
  // Without a leader to measure only targetBall is set, so isActive() is false. playerToShowTag is
  // then still 0, which looks like the first side: test isActive() before using it.
  if (s.measureLeader != Standings::kNone) {
    m.furthestBall = list[static_cast<size_t>(s.furthestScoring)];
    m.closestBall = list[static_cast<size_t>(s.sides[static_cast<size_t>(s.measureLeader)].closest)];
    m.playerToShowTag = s.measureLeader;
  }
  m.targetBall = list.front();
  return m;
}

void GameMechanicsUI::UpdateFlag(const BallList& list, GameArguments* ga) {
  Flag3D* f = flag.Get();
  if (!f) return;
  const CircleRangeMeasure m = GetRangeMeasure(list, ga);
  if (!m.isActive()) {
    f->Hide();
    return;
  }
  // The side shown on the flag is that of the furthest scoring ball. An index outside the match's
  // players leaves the profile at its defaults, and the flag is still shown.
  const int owner = m.furthestBall->playerIndex;
  XaBoccePlayer::PlayerData profile;
  if (ga && owner >= 0 && owner < static_cast<int>(ga->players.size())) profile = ga->GetPlayer(owner)->data.profile;
  // The leader's avatar from the main configuration's catalogue; the flag's
  // own only when the match has no main configuration.
  AvatarsDB* avatars = ga && ga->mainConfig ? ga->mainConfig->avatarsDB.Get() : f->avatarsDB.Get();
  f->Show(m.targetBall->GetTransform()->Position(), profile, avatars, owner,
          cameraBehaviour ? cameraBehaviour->GetTransform() : nullptr);
}

void GameMechanicsUI::UpdateBallMarkers(const BallList& list) {
  BallMarkers* markers = ballMarkers.Get();
  if (!markers) return;
  if (list.empty()) {
    markers->Hide();
    return;
  }
  playerSet.Init(&list);
  // The world, the standings and the list indexed below must all come from the same list, because
  // MarkedBalls returns positions in it.
  const StandingsWorld world = WorldOf(list);
  const Standings s = ComputeStandings(world);
  if (!s.hasLeader()) {
    markers->Hide();
    return;
  }
  std::vector<BocceBall*> raw;
  for (int i : MarkedBalls(world, s)) raw.push_back(list[static_cast<size_t>(i)].Get());
  markers->Show(list.front().Get(), raw, cameraBehaviour ? cameraBehaviour->GetTransform() : nullptr);
}

void GameMechanicsUI::UpdateCircleRange(const BallList& list, GameArguments* ga) {
  RangeCircle* circle = rangeCircle.Get();
  if (!circle) return;
  const CircleRangeMeasure m = GetRangeMeasure(list, ga);
  if (!m.isActive()) {
    circle->Hide();
    return;
  }
  // The circle reaches the furthest scoring ball unless the match asks for the closest; without a
  // match it is the furthest, and no projector is used.
  BocceBall* reach = ga && ga->useClosestBall ? m.closestBall.Get() : m.furthestBall.Get();
  ArtScene* arena = ga ? ga->artScene.RawPointer() : nullptr;
  const bool projector = ga && ga->artScene.IsLive() && arena && ArenaHooks::UseProjectorOnFloor(*arena);
  circle->Show(m.targetBall->GetTransform(), reach, m.playerToShowTag, projector);
}
