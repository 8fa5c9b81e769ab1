#include "src/match/MatchOverlays.h"

#include <cmath>

#include "engine/core/Time.h"
#include "src/foundation/Routines.h"
#include "src/balls/BallProperties.h"
#include "src/foundation/Xa.h"

namespace {

engine::Routine HideAfter(engine::Ref<GameScreenMessage> message, float duration) {
  float t = 0;
  while (t <= duration) {
    t += engine::Time::DeltaTime();
    co_yield engine::NextFrame{};
  }
  if (message) message->Hide();
}

engine::Routine MoveOutRoutine(engine::Ref<BallCounter> counter) {
  if (!counter || counter->thrownBalls >= counter->numBalls) co_return;
  float t = 0;
  const float duration = counter->outDuration;
  while (t <= duration) {
    t += engine::Time::DeltaTime();
    co_yield engine::NextFrame{};
  }
  if (counter) counter->isMovedOut = true;
}

}  // namespace

void GameScreenMessage::Show(const std::string& text) {
  action = nullptr;
  Xa::ChangeText(label, text);
  GetGameObject()->SetActive(false);
  GetGameObject()->SetActive(true);
}

void GameScreenMessage::ShowWithDuration(const std::string& text, float duration) {
  Show(text);
  action = HideAfter(this, duration);
  Xa::UpdateEnumerator(action);
}

void GameScreenMessage::Hide() { GetGameObject()->SetActive(false); }

void GameScreenMessage::Update() { Xa::UpdateEnumerator(action); }

void BallCounter::Show(int num, int thrown, int tag, const StartTurnParams* startTurn) {
  (void)startTurn;
  Xa::SetActive(holder, thrown < num);
  thrownBalls = thrown;
  numBalls = num;
  playerTag = tag;
  isMovedOut = false;
  action = nullptr;
}

void BallCounter::MoveOut() { action = MoveOutRoutine(this); }

void BallCounter::Update() { Xa::UpdateEnumerator(action); }

void BallDescriptionContainer::Show(const BallAndLevel& ballAndLevel) {
  shown = ballAndLevel;
  GetGameObject()->SetActive(true);
}

void BallDescriptionContainer::Hide() { GetGameObject()->SetActive(false); }

void ArrowImage3D::ShowStill(float i, engine::Vector3 dir, engine::Vector3 pos, const BallProperties* properties,
                             float a, float offset) {
  (void)properties;
  move = false;
  intensity = i;
  direction = dir;
  position = pos;
  angle = a;
  accuracyOffset = offset;
}

void ArrowImage3D::Show(float i, engine::Vector3 dir, engine::Vector3 pos, const BallProperties* properties,
                        float mainAngle) {
  (void)properties;
  move = true;
  intensity = i;
  direction = dir;
  position = pos;
  angle = mainAngle;
  alpha = 1;
}

float ArrowImage3D::GetRealOffset(const BallProperties* ballProperties) const {
  if (ballProperties && std::fabs(currentOffset_) < ballProperties->perfectLimit()) return 0;
  return currentOffset_;
}
