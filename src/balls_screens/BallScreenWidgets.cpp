/*
 * Draws the ball widgets from the catalogue and the player's saved cards. Each Init stores what it
 * needs for a later click or Reinit and then writes labels, sprites and fills; nothing follows the
 * save by itself, so a changed level shows only after another Init. A slot holder wraps a ball
 * card and runs the wobble as a routine that its Update advances. The block widgets only set a
 * title and a height.
 */
#include "src/balls_screens/BallScreenWidgets.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/profile/XaPlayerSettings.h"

namespace Mathf = engine::Mathf;
using engine::Vector3;

namespace BallScreenText {
std::string Format(const std::string& format, const std::string& text) {
  std::string out = format;
  const std::string key = "{0}";
  // The search goes on behind the inserted text, so a text that itself contains the key is not
  // expanded again and the loop ends. "+{0}" with "12" gives "+12".
  for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + text.size()))
    out.replace(at, key.size(), text);
  return out;
}
}  // namespace BallScreenText

namespace {
void SetHeight(engine::Transform* t, float height) {
  // Keeps the width; a transform that is not a RectTransform is left as it is.
  if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) rect->SetSizeDelta({rect->SizeDelta().x, height});
}
}  // namespace

// ------------------------------------------------------------ ball card

void BocceBallCard::Init(Ball* b, bool locked, engine::Delegate<void(Ball*)> callback) {
  // Stored before the null check, so a card given no ball ignores clicks, though its widgets keep
  // what they showed before.
  ball = b;
  showLocked = locked;
  onClick = std::move(callback);
  if (!ball) return;
  Xa::ChangeText(nameLabel, ball->displayName());
  Xa::SetSprite(centerBallImage, ball->sprite());
  Xa::Show(levelGroup);

  CardsData& cards = XaPlayerSettings::PlayerCards();
  const int need = ball->currentLevel(cards).cardCount;
  const int have = ball->cardData(cards).cardCount();
  // Holding 3 of 4 cards fills the bar to 0.75, and 6 of 4 is clamped to 1. A level that needs no
  // cards would divide by zero, so it counts as full from the first card held and as empty before
  // that.
  float fill = need > 0 ? Mathf::Clamp01(static_cast<float>(have) / static_cast<float>(need)) : 0.0f;
  if (need == 0 && have >= 1) fill = 1;
  if (ball->isMaxLevel(cards)) {
    Xa::ChangeText(levelIndexLabel, "Max Level");
    Xa::ChangeText(levelCountLabel, "Max");
    fill = 1;
  } else {
    // The index counts from 0 and the label from 1.
    Xa::ChangeText(levelIndexLabel, "Level " + std::to_string(ball->levelIndex(cards) + 1));
    Xa::ChangeText(levelCountLabel, std::to_string(have) + "/" + std::to_string(need));
  }

  // Bigger balls are drawn bigger.
  float scale = 1;
  if (const BocceBallsDB* db = ball->ballsDb()) {
    const auto limits = db->LimitsFor(BocceBallsDB::PropertyType::Size);
    const float v = ball->PropertyValue(BocceBallsDB::PropertyType::Size, ball->levelIndex(cards));
    // Each side of zero has its own range, so a size of 0 is drawn at exactly 1 whatever the
    // limits are. With a lower limit of -2 and minScale 0.8, a size of -1 lies halfway and gives
    // 0.9.
    if (v < 0)
      scale = Mathf::Lerp(minScale, 1, Mathf::InverseLerp(limits.min, 0, v));
    else if (v > 0)
      scale = Mathf::Lerp(1, maxScale, Mathf::InverseLerp(0, limits.max, v));
  }
  Xa::SetLocalScale(ballScaler, Vector3::One() * scale);

  Xa::SetFill(levelFillBar, fill);
  Xa::SetSprite(background, GetSpriteForRarity(ball->cardType));
  Xa::ChangeText(unlockLabel, ball->unlockLabelText());
  SetLockedActive(showLocked);
}

void BocceBallCard::SetLockedActive(bool locked) {
  Xa::SetActive(lockedShow, locked);
  Xa::SetActive(lockedHide, !locked);
}

void BocceBallCard::SetGivenCardCount(int count) { Xa::ChangeText(givenCardCountLabel, "x" + std::to_string(count)); }

std::string BocceBallCard::GetSpriteForRarity(CollectableCardType rarity) const {
  for (const SpriteForRarity& s : sprites)
    if (s.cardType == rarity) return s.sprite;
  return "";
}

void BocceBallCard::ButtonCallback_OnClick() {
  if (onClick && ball) {
    // The copy keeps the callable alive if the call leads to another Init of this card, which
    // replaces onClick.
    const auto callback = onClick;
    callback(ball);
  }
}

void BocceBallCard::RemapReferences(const engine::CloneMap& map) {
  map.Remap(lockedShow);
  map.Remap(lockedHide);
  map.Remap(unlockLabel);
  map.Remap(centerBallImage);
  map.Remap(nameLabel);
  map.Remap(levelGroup);
  map.Remap(levelFillBar);
  map.Remap(levelCountLabel);
  map.Remap(levelIndexLabel);
  map.Remap(givenCardCountLabel);
  map.Remap(background);
  map.Remap(ballScaler);
}

// ------------------------------------------------------------ slot holder

void SelectedCardHolder::Init(SavedCard::Card* c, engine::Delegate<void(SelectedCardHolder*)> callback) {
  card = c;
  onClick = std::move(callback);
  if (BocceBallCard* inner = ballCard.instance()) {
    // The inner card gets no callback: clicks on a slot are reported by the holder. Without a ball
    // the inner card and the type label keep their old content.
    inner->Init(ball(), false, nullptr);
    inner->GetTransform()->SetLocalPosition(Vector3::Zero());
  }
  if (BocceBallsDB::Ball* b = ball()) Xa::ChangeText(typeLabel, b->ballTypeName());
  // Dropping the routine ends the wobble wherever it stands, so the container is turned upright
  // afterwards; otherwise a slot would stay tilted.
  action = nullptr;
  if (engine::Transform* t = container.Get()) {
    t->SetLocalPosition(Vector3::Zero());
    t->SetLocalRotation(engine::Quaternion::Identity());
  }
}

void SelectedCardHolder::Shake() {
  action = DoShake(this);
  // Advances the routine once now rather than leaving the first step to the next Update.
  Xa::UpdateEnumerator(action);
}

// Static and given a Ref, because the routine can outlast the holder: after each frame it checks
// the Ref before it touches a field.
engine::Routine SelectedCardHolder::DoShake(engine::Ref<SelectedCardHolder> self) {
  if (!self) co_return;
  if (engine::Transform* t = self->container.Get()) {
    t->SetLocalPosition(Vector3::Zero());
    t->SetLocalRotation(engine::Quaternion::Identity());
  }
  // The start is drawn from one full cycle, a swing to each side, so slots started together do not
  // move in step.
  float t = engine::Random::Range(0.0f, 2 * self->shakeDuration);
  const float direction = engine::Random::Range(0, 100) < 50 ? -1.0f : 1.0f;
  for (;;) {
    t += engine::Time::DeltaTime();
    const float period = self->shakeDuration;
    // The curve is walked up and back within one shakeDuration, and the next one swings to the
    // other side. With the defaults and direction 1, t = 0.125 gives 10 degrees, 0.25 gives 0,
    // 0.375 gives -10 and 0.5 is upright again.
    const float k = self->curve.Evaluate(Mathf::PingPong(t, period * 0.5f));
    // Testing the period first avoids a division by zero when shakeDuration is 0.
    const bool odd = period > 0 && (static_cast<long long>(std::floor(t / period)) % 2) != 0;
    const float sign = odd ? -1.0f : 1.0f;
    if (engine::Transform* c = self->container.Get())
      c->SetLocalRotation(engine::Quaternion::AngleAxis(self->shakeAngle * k * direction * sign, Vector3::Forward()));
    co_yield engine::NextFrame{};
    if (!self) co_return;
  }
}

void SelectedCardHolder::ButtonCallback_OnClick() {
  if (onClick) {
    const auto callback = onClick;
    callback(this);
  }
}

void SelectedCardHolder::Update() { Xa::UpdateEnumerator(action); }

void SelectedCardHolder::RemapReferences(const engine::CloneMap& map) {
  map.Remap(typeLabel);
  ballCard.RemapReferences(map);
  map.Remap(container);
}

// ------------------------------------------------------------ property bar

void BallPropertyLine::Init(const BocceBallsDB& db, const BocceBallsDB::Ball& ball,
                            BocceBallsDB::PropertyType propertyType) {
  CardsData& cards = XaPlayerSettings::PlayerCards();
  const int level = ball.levelIndex(cards);
  const float f = ball.PropertyFill(db, propertyType, level);
  Xa::ChangeText(titleLabel, db.GetPropertyTypeName(propertyType));
  // The label shows the fill on a scale of 600 with the fraction cut off: 0.5 reads 300.
  Xa::ChangeText(countLabel, static_cast<int32_t>(f * 600));
  Xa::SetFill(fillImage, f);
  // Hidden up front, so both early returns below leave the bar without a preview.
  Xa::Hide(fillUpgrade);
  Xa::Hide(upgradeLabel);
  Xa::SetFill(fillMax, ball.PropertyFill(db, propertyType, ball.maxLevel()));
  // Also guards the next read: canUpgrade is false at the last level, where level + 1 does not
  // exist.
  if (!ball.canUpgrade(cards)) return;
  const float g = ball.PropertyFill(db, propertyType, level + 1);
  // The next level may leave this property as it is, and then there is no gain to show.
  if (g == f) return;
  Xa::Show(fillUpgrade);
  Xa::SetFill(fillUpgrade, g);
  Xa::Show(upgradeLabel);
  // From 0.5 to 0.75 the label reads +150.
  Xa::ChangeText(upgradeLabel, BallScreenText::Format(upgradeFormat, std::to_string(static_cast<int>((g - f) * 600))));
}

void BallPropertyLine::RemapReferences(const engine::CloneMap& map) {
  map.Remap(fillImage);
  map.Remap(fillUpgrade);
  map.Remap(fillMax);
  map.Remap(titleLabel);
  map.Remap(countLabel);
  map.Remap(upgradeLabel);
}

// ------------------------------------------------------------ blocks

void ArsenalGroup::Init(const std::string& name) { Xa::ChangeText(label, name); }

// Callers pass the height of the slot rows alone: 200 with reserves of 40 and 20 makes the block
// 260 high.
void ArsenalGroup::SetBackgroundHeight(float height) { SetHeight(GetTransform(), reservedTop + reservedBottom + height); }

void BallsSelectionSectionPanel::Init(const std::string& name) { Xa::ChangeText(sectionLabel, name); }

void BallsSelectionSectionPanel::SetBackgroundHeight(float height) {
  // Resizes the background only; the panel's own rectangle, which the screen places as the header,
  // keeps its height.
  if (background) SetHeight(background.Get(), additionalBackgroundHeight + height);
}
