#include "src/match/GameMechanicsUI.h"

#include "src/foundation/Xa.h"
#include "src/match/GameArguments.h"
#include "src/match/GameContainer.h"
#include "src/physics/ArenaHooks.h"
#include "src/physics/BocceBall.h"
#include "src/physics/BocceProp.h"

using BallList = GameMechanicsUI::BallList;

// ------------------------------------------------------------ definitions

bool GameMechanicsUI::IsThrown(const BocceBall* ball) { return engine::IsLive(ball) && ball->isThrown(); }

bool GameMechanicsUI::IsInPlay(const BocceBall* ball) { return IsThrown(ball) && !ball->isRemovedFromGame; }

float GameMechanicsUI::DistanceToTarget(const BocceBall* ball, const BocceBall* target) {
  return engine::Vector3::Distance(ball->GetTransform()->Position(), target->GetTransform()->Position());
}

GameMechanicsUI::BallDistance GameMechanicsUI::FindBallToTarget(const BallList& balls, BocceBall* target,
                                                                BallToTargetComparison comparison) {
  BallDistance result;
  if (balls.empty() || !IsInPlay(target)) return result;
  for (const engine::Ref<BocceBall>& ref : balls) {
    BocceBall* ball = ref.Get();
    if (ball == target || !IsInPlay(ball)) continue;
    const float d = DistanceToTarget(ball, target);
    const bool better = !result.isFound() ||
                        (comparison == BallToTargetComparison::Closest ? d < result.distance : d > result.distance);
    if (better) {
      result.ball = ball;
      result.distance = d;
    }
  }
  return result;
}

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
  balls_ = balls;
}

BocceBall* GameMechanicsUI::Player::targetBall() const {
  return balls_ && !balls_->empty() ? balls_->front().Get() : nullptr;
}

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

const BallList& GameMechanicsUI::Player::BallsBelowDistance(float maxDistance) {
  ballsBelowDistance_.clear();
  if (!balls_ || balls_->empty()) return ballsBelowDistance_;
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
    if (!best || d > bestDistance) {
      best = b.Get();
      bestDistance = d;
    }
  }
  return best;
}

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

void GameMechanicsUI::PlayerSet::Init(const BallList* balls) {
  balls_ = balls;
  for (int i = 0; i < 2; ++i) players_[static_cast<size_t>(i)].Init(i, balls);
}

BocceBall* GameMechanicsUI::PlayerSet::targetBall() const {
  return balls_ && !balls_->empty() ? balls_->front().Get() : nullptr;
}

bool GameMechanicsUI::PlayerSet::IsAllBallsThrown(int maxBalls) {
  for (Player& p : players_)
    if (static_cast<int>(p.thrownBalls().size()) < maxBalls) return false;
  return true;
}

// ------------------------------------------------------------ hub

void GameMechanicsUI::Init() {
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

void GameMechanicsUI::HidePlayerWidgets() {
  HideAimingWidgets();
  Xa::Hide(trajectoryPointer);
  Xa::Hide(ballPanel3D);
}

void GameMechanicsUI::HideAimingWidgets() {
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

BocceBall* GameMechanicsUI::uiBall() {
  if (!uiBall_ && bocceBall) uiBall_ = engine::Instantiate(*bocceBall.Get(), bocceBall->GetTransform()->Parent(), false);
  return uiBall_.Get();
}

engine::Vector3 GameMechanicsUI::InitialBallPosition() const {
  return ballPosition ? ballPosition->Position() : GetTransform()->Position();
}

BocceBall* GameMechanicsUI::CreateNewBall(BocceBall* ballTemplate, GameArguments* ga) {
  if (!engine::IsLive(ballTemplate)) return nullptr;
  BocceBall* ball = engine::Instantiate(*ballTemplate, ballTemplate->GetTransform()->Parent(), false);
  ball->GetTransform()->SetPosition(InitialBallPosition());
  BocceBall::InitBallArguments args;
  args.index = static_cast<int32_t>(balls.size());
  args.gameContainer = ga ? ga->gameContainer.Get() : nullptr;
  ball->Init(args);
  balls.push_back(ball);
  ball->GetGameObject()->SetActive(true);
  return ball;
}

BocceProp* GameMechanicsUI::CreateNewProp(BocceProp* prop, ArtScene* artScene) {
  if (!engine::IsLive(prop)) return nullptr;
  BocceProp* created = prop->CreateNew(prop->GetTransform()->Parent());
  created->InitForGame(artScene);
  props.push_back(created);
  return created;
}

void GameMechanicsUI::DestroyAllProps() {
  for (const engine::Ref<BocceProp>& p : props)
    if (p) engine::DestroyImmediate(p->GetGameObject());
  props.clear();
}

void GameMechanicsUI::DestroyAllBallsAndProps() {
  for (const engine::Ref<BocceBall>& b : balls)
    if (b) engine::DestroyImmediate(b->GetGameObject());
  balls.clear();
  DestroyAllProps();
}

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
  playerSet.Init(&list);
  BocceBall* palina = list.front().Get();
  if (!IsInPlay(palina)) return m;
  Player& v0 = playerSet.GetPlayer(0);
  Player& v1 = playerSet.GetPlayer(1);
  const BallDistance d0 = v0.closestBallToTarget();
  const BallDistance d1 = v1.closestBallToTarget();
  if (d0.isFound() && d1.isFound()) {
    if (d0.distance < d1.distance) {
      m.furthestBall = v0.FurthestBallBelowBall(d1.ball.Get());
      m.closestBall = d0.ball;
    } else {
      m.furthestBall = v1.FurthestBallBelowBall(d0.ball.Get());
      m.closestBall = d1.ball;
    }
    m.playerToShowTag = m.closestBall->playerIndex;
  } else if (d0.isFound() || d1.isFound()) {
    Player& leader = d0.isFound() ? v0 : v1;
    m.furthestBall = leader.furthestBallFromTarget().ball;
    m.closestBall = leader.closestBallToTarget().ball;
    m.playerToShowTag = leader.playerIndex();
  }
  m.targetBall = palina;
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
  const int owner = m.furthestBall->playerIndex;
  XaBoccePlayer::PlayerData profile;
  if (ga && owner >= 0 && owner < static_cast<int>(ga->players.size())) profile = ga->GetPlayer(owner)->data.profile;
  f->Show(m.targetBall->GetTransform()->Position(), profile, owner,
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
  BocceBall* target = playerSet.targetBall();
  const BallDistance closest = FindBallToTarget(list, target, BallToTargetComparison::Closest);
  if (!closest.isFound()) {
    markers->Hide();
    return;
  }
  Player& leader = playerSet.GetPlayer(closest.ball->playerIndex);
  Player& other = playerSet.OtherPlayer(closest.ball->playerIndex);
  const BallDistance otherBest = other.closestBallToTarget();
  const BallList& marked = otherBest.isFound() ? leader.BallsBelowDistance(otherBest.distance) : leader.thrownBallsInGame();
  std::vector<BocceBall*> raw;
  for (const auto& b : marked) raw.push_back(b.Get());
  markers->Show(target, raw, cameraBehaviour ? cameraBehaviour->GetTransform() : nullptr);
}

void GameMechanicsUI::UpdateCircleRange(const BallList& list, GameArguments* ga) {
  RangeCircle* circle = rangeCircle.Get();
  if (!circle) return;
  const CircleRangeMeasure m = GetRangeMeasure(list, ga);
  if (!m.isActive()) {
    circle->Hide();
    return;
  }
  BocceBall* reach = ga && ga->useClosestBall ? m.closestBall.Get() : m.furthestBall.Get();
  ArtScene* arena = ga ? ga->artScene.RawPointer() : nullptr;
  const bool projector = ga && ga->artScene.IsLive() && arena && ArenaHooks::UseProjectorOnFloor(*arena);
  circle->Show(m.targetBall->GetTransform(), reach, m.playerToShowTag, projector);
}
