/*
 * Drives the turn message, the column of ball icons and the aim arrow during a match. The message
 * and the column keep their timed effect as a coroutine in action; Update steps it each frame, and
 * assigning null cancels it. The arrow works from the clock instead: Place stores a copy of the
 * ball's properties, UpdateSwing turns elapsed time into a phase and a side, and ShowArrow turns
 * those into the deflection that GetRealOffset later reports. Show and ShowStill must therefore
 * call Place before they draw the needle.
 */
#include "src/match/MatchOverlays.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"

namespace Mathf = engine::Mathf;
using engine::Vector3;

// ------------------------------------------------------------ turn message

void GameScreenMessage::Show(const std::string& text) {
  // Drops the timer of an earlier ShowWithDuration first, or its countdown would go on and hide
  // the new text too early.
  action = nullptr;
  Xa::ChangeText(label, text);
  // Off and on again, so the animation starts over.
  GetGameObject()->SetActive(false);
  GetGameObject()->SetActive(true);
  if (StateAnimator* a = animator.Get()) {
    a->StopPlayback();
    a->Play(inStateName, 0);
  }
}

void GameScreenMessage::ShowWithDuration(const std::string& text, float duration) {
  Show(text);
  action = HideAfter(this, duration);
  Xa::UpdateEnumerator(action);
}

engine::Routine GameScreenMessage::HideAfter(engine::Ref<GameScreenMessage> self, float duration) {
  float t = 0;
  while (t <= duration) {
    t += engine::Time::DeltaTime();
    co_yield engine::NextFrame{};
    // The message may be destroyed while the routine is suspended, so self is tested after each
    // resume, before the loop ends and Hide is called on it.
    if (!self) co_return;
  }
  self->Hide();
}

// Leaves action untouched, because HideAfter calls this from inside the very routine that action
// holds.
void GameScreenMessage::Hide() {
  if (StateAnimator* a = animator.Get()) a->StopPlayback();
  GetGameObject()->SetActive(false);
}

void GameScreenMessage::Update() { Xa::UpdateEnumerator(action); }

// ------------------------------------------------------------ icon

void BallCounterHolder::Show(BallType type) {
  GetGameObject()->SetActive(true);
  for (const VisualStyle& s : styles) Xa::SetActive(s.trans, s.type == type);
}

void BallCounterHolder::ShowType(BallType type) {
  for (const VisualStyle& s : styles)
    if (s.type == type) Xa::Show(s.trans);
}

void BallCounterHolder::SetPosition(Vector3 localPosition) {
  GetTransform()->SetLocalPosition(localPosition);
  if (engine::Transform* m = mover.Get()) {
    m->SetLocalPosition(Vector3::Zero());
    m->SetLocalScale(Vector3::One());
  }
}

void BallCounterHolder::SetMoverPos(Vector3 p) {
  if (engine::Transform* m = mover.Get()) m->SetLocalPosition(p);
}

void BallCounterHolder::SetMoverScale(float scale) {
  if (engine::Transform* m = mover.Get()) m->SetLocalScale(Vector3::One() * scale);
}

void BallCounterHolder::RemapReferences(const engine::CloneMap& map) {
  map.Remap(mover);
  for (VisualStyle& s : styles) map.Remap(s.trans);
}

// ------------------------------------------------------------ column

void BallCounter::Show(int num, int thrown, int tag, const StartTurnParams* startTurn) {
  (void)startTurn;
  Xa::SetActive(holder, thrown < num);
  thrownBalls = thrown;
  numBalls = num;
  playerTag = tag;
  const float h = ballsPool.templateSizeDelta().y;
  if (auto* rect = dynamic_cast<engine::RectTransform*>(holder.Get()))
    rect->SetSizeDelta({rect->SizeDelta().x, h * static_cast<float>(num)});
  ballsPool.Clear();
  const BallCounterHolder::BallType colour =
      tag == 0 ? BallCounterHolder::BallType::Blue : BallCounterHolder::BallType::Red;
  for (int j = 0; j < num; ++j) {
    BallCounterHolder* icon = ballsPool.Next<BallCounterHolder>(false);
    if (!icon) break;
    // With num 4 and thrown 1 only j = 3 meets j >= 3, so the bottom icon is empty and the three
    // above it are coloured.
    icon->Show(j >= num - thrown ? BallCounterHolder::BallType::Empty : colour);
    // Icons are centred in rows of height h, counted downwards from the top: with h = 50 they lie
    // at -25, -75, -125. The call also returns the mover to rest, which undoes an earlier move-out
    // on a reused icon.
    icon->SetPosition({0, -h / 2 - h * static_cast<float>(j), 0});
  }
  ballsPool.HideNotUsed();
  // A move-out still under way belongs to the previous state of the column and must not go on
  // moving a reused icon.
  action = nullptr;
}

void BallCounter::MoveOut() { action = DoMoveOut(this); }

std::vector<BallCounterHolder*> BallCounter::UsedIcons() const {
  std::vector<BallCounterHolder*> out;
  for (const auto& go : ballsPool.usedObjects)
    if (go)
      if (BallCounterHolder* icon = go->GetComponent<BallCounterHolder>()) out.push_back(icon);
  return out;
}

engine::Routine BallCounter::DoMoveOut(engine::Ref<BallCounter> self) {
  if (!self) co_return;
  const std::vector<BallCounterHolder*> icons = self->UsedIcons();
  const int count = static_cast<int>(icons.size());
  // Without a ball left to throw the index below would be negative.
  if (self->thrownBalls >= count) co_return;
  // Picks the lowest coloured icon: with 4 icons and 1 thrown, index 2, just above the empty one
  // at index 3.
  engine::Ref<BallCounterHolder> icon(icons[static_cast<size_t>(count - self->thrownBalls - 1)]);
  // The empty slot shows beneath the ball moving out.
  icon->ShowType(BallCounterHolder::BallType::Empty);
  float t = 0;
  while (t <= self->outDuration) {
    t += engine::Time::DeltaTime();
    // The last pass runs with t beyond outDuration, so the clamp lands it exactly on the end pose.
    // A duration of 0 still makes one pass, straight to that pose, without dividing by zero.
    const float a = self->outDuration > 0 ? Mathf::Clamp01(t / self->outDuration) : 1.0f;
    if (!icon) co_return;
    icon->SetMoverScale(1 + (self->outScale - 1) * a);
    icon->SetMoverPos({self->outX * a, 0, 0});
    co_yield engine::NextFrame{};
    if (!self) co_return;
  }
}

void BallCounter::Update() { Xa::UpdateEnumerator(action); }

void BallCounter::RemapReferences(const engine::CloneMap& map) {
  map.Remap(holder);
  ballsPool.RemapReferences(map);
}

// ------------------------------------------------------------ aim arrow

namespace {
// Draws points in the enclosing cube until one falls inside the sphere, which keeps the
// distribution even. About half the draws are accepted, so it takes two tries on average.
engine::Vector3 RandomInsideUnitSphere() {
  for (;;) {
    const engine::Vector3 p(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                            engine::Random::Range(-1.0f, 1.0f));
    if (p.SqrMagnitude() <= 1) return p;
  }
}
float SignedAngleAbout(engine::Vector3 from, engine::Vector3 to, engine::Vector3 axis) {
  const float a = engine::Vector3::Angle(from, to);
  return engine::Vector3::Dot(axis, engine::Vector3::Cross(from, to)) < 0 ? -a : a;
}
}  // namespace

float ArrowImage3D::AccuracyMaxAngle(float accuracy, float in) const {
  const BocceBallsDB* db = ballProperties ? ballProperties->ballsDb.Get() : nullptr;
  const BocceBallsDB::MinMax range = db ? db->needleWidthRange : BocceBallsDB::MinMax{0, 1};
  const float overdriveCap = db ? db->maxWidthOverdriveAngle : 90.0f;
  const float a = range.LerpUnclamped(accuracy);
  return in > kOverdrive ? std::min(overdriveCap, 2 * a) : a;
}

void ArrowImage3D::Place(float in, engine::Vector3 pos, const BallProperties* properties, float mainAngle) {
  ballProperties = properties ? std::make_shared<BallProperties>(*properties) : nullptr;
  intensity = in;
  position = pos;
  angle = mainAngle;
  const float needle = ballProperties ? ballProperties->needleWidthNorm : 0.0f;
  for (const auto& image : fillRangeCircle) Xa::SetFill(image, AccuracyMaxAngle(needle, in) / 360);
  Xa::SetLocalPosition(engine::Ref<engine::Component>(rectCircleParent.Get()), engine::Vector3::Zero());
  GetTransform()->SetPosition(pos + engine::Quaternion::AngleAxis(mainAngle, engine::Vector3::Up()) * offset);
}

void ArrowImage3D::Show(float in, engine::Vector3 dir, engine::Vector3 pos, const BallProperties* properties,
                        float mainAngle) {
  move = true;
  direction = dir;
  Place(in, pos, properties, mainAngle);
  SetAlpha(1);
  const float s = SignedAngleAbout(dir, engine::Vector3::Forward(), engine::Vector3::Up());
  // A throw turned 30 degrees towards +x gives s = -30 and a roll of -120, the same as ShowStill
  // gets from a mainAngle of 30.
  GetTransform()->SetLocalRotation(engine::Quaternion::AngleAxis(s - 90, engine::Vector3::Forward()));
  lastIntensity = in;
  SetWidth(engine::Mathf::Lerp(static_cast<float>(minWidth), static_cast<float>(maxWidth), in));
  UpdateSwing();
}

void ArrowImage3D::ShowStill(float in, engine::Vector3 dir, engine::Vector3 pos, const BallProperties* properties,
                             float mainAngle, float phase) {
  move = false;
  direction = dir;
  accuracyOffset = phase;
  Place(in, pos, properties, mainAngle);
  GetTransform()->SetLocalRotation(engine::Quaternion::AngleAxis(-90 - mainAngle, engine::Vector3::Forward()));
  lastIntensity = in;
  SetWidth(engine::Mathf::Lerp(static_cast<float>(minWidth), static_cast<float>(maxWidth), in));
  ShowArrow(phase, in);
  SetAlpha(1);
}

void ArrowImage3D::SetAlpha(float a) {
  alpha = a;
  Xa::SetAlpha(mainCanvasGroup, a);
}

void ArrowImage3D::SetWidth(float width) {
  if (auto* rect = dynamic_cast<engine::RectTransform*>(GetTransform()))
    rect->SetSizeDelta({width, rect->SizeDelta().y});
}

float ArrowImage3D::GetRealOffset(const BallProperties* properties) const {
  if (properties && std::fabs(currentOffset_) < properties->perfectLimit()) return 0;
  return currentOffset_;
}

void ArrowImage3D::OnEnable() {
  swingN_ = 0;
  startTime = static_cast<float>(engine::Time::TimeSinceStart());
}

void ArrowImage3D::Update() {
  if (move) UpdateSwing();
}

void ArrowImage3D::UpdateSwing() {
  if (lastIntensity < accuracyIntensityStart) {
    swingN_ = 0;
    swingDirection = 1;
    currentOffset_ = 0;
    Xa::Hide(accuracyImage);
    return;
  }
  const BocceBallsDB* db = ballProperties ? ballProperties->ballsDb.Get() : nullptr;
  const float widthMax = db ? db->needleWidthRange.max : 1.0f;
  const float needle = ballProperties ? ballProperties->needleWidthNorm : 0.0f;
  const float frequency = ballProperties ? ballProperties->needleFrequency() : 1.0f;
  // Seconds for one swing out and back. Intensity 0 is passed so that overdrive doubles the fan
  // but not the period. An angle of 15 with widthMax 30 and frequency 1 gives 0.5 s; a narrower
  // fan swings in less time.
  const float period = AccuracyMaxAngle(needle, 0) / (widthMax * frequency);
  const float now = static_cast<float>(engine::Time::TimeSinceStart());
  // A fan without width (or a ball without frequency) has no swing.
  const float t = period > 0 && std::isfinite(period) ? (now - startTime) / period : 0.0f;
  const float whole = std::floor(t);
  // Whole periods choose the side and the remainder the phase: t = 3.25 is an odd period, so
  // direction -1 and phase 0.5.
  swingDirection = static_cast<long long>(whole) % 2 == 0 ? 1.0f : -1.0f;
  swingN_ = 2 * (t - whole);
  if (lastIntensity > kOverdrive) {
    // The shake grows from a quarter of randomRange at the threshold to all of it at full
    // intensity; 0.975 with a range of 10 gives 6.25.
    const float amplitude = randomRange * engine::Mathf::Lerp(0.25f, 1, engine::Mathf::InverseLerp(kOverdrive, 1, lastIntensity));
    Xa::SetLocalPosition(engine::Ref<engine::Component>(rectCircleParent.Get()), RandomInsideUnitSphere() * amplitude);
  } else {
    Xa::SetLocalPosition(engine::Ref<engine::Component>(rectCircleParent.Get()), engine::Vector3::Zero());
  }
  ShowArrow(swingN_, lastIntensity);
}

void ArrowImage3D::ShowArrow(float phase, float in) {
  // Folds the phase so that the needle returns along its way out: 0.5 and 1.5 both give 0.5.
  const float pingPong = phase <= 1 ? phase : 2 - phase;
  const float a = accuracySwingCurve.Evaluate(pingPong);
  currentOffset_ = swingDirection * a;
  Xa::Show(accuracyImage);
  const float needle = ballProperties ? ballProperties->needleWidthNorm : 0.0f;
  engine::Transform* t = accuracyImageRect ? static_cast<engine::Transform*>(accuracyImageRect.Get())
                                           : (accuracyImage ? accuracyImage->GetTransform() : nullptr);
  if (t) t->SetLocalRotation(engine::Quaternion::AngleAxis(currentOffset_ * AccuracyMaxAngle(needle, in), engine::Vector3::Forward()));
  const float magnitude = std::fabs(currentOffset_);
  const engine::Vector3 base(0.5f, 0.25f, 0);
  if (magnitude < 0.1f) {
    if (accuracyImage) accuracyImage->color = engine::Color::White();
    // Near the centre the needle turns white and swells, by 10 percent at a deflection of 0.05 and
    // by 20 percent at 0.
    if (t) t->SetLocalScale(base * (1 + 0.2f * engine::Mathf::InverseLerp(0.1f, 0, magnitude)));
  } else {
    if (accuracyImage) accuracyImage->color = engine::Color::Black();
    if (t) t->SetLocalScale(base);
  }
}

void ArrowImage3D::RemapReferences(const engine::CloneMap& map) {
  map.Remap(rectCircleParent);
  map.Remap(accuracyImage);
  map.Remap(accuracyImageRect);
  map.Remap(mainCanvasGroup);
  map.Remap(fillRangeCircle);
}
