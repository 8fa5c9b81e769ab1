/*
 * Resets, mirrors and scales one player's bar. Init sets unit scale and hides the winner parts
 * until ShowWinnerTransform. ChangeScale is a routine that the caller has to step.
 */
#include "src/frontend/ChallengePlayerBar.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "src/foundation/Xa.h"

void ChallengePlayerBar::Init(const InitArgs& args) {
  GetTransform()->SetLocalScale(engine::Vector3(1, 1, 1));
  Xa::Hide(winnerTransform);
  if (AvatarDisplay* a = avatar.Get()) a->Show(args.profile);
}

void ChallengePlayerBar::SetAnimationActive(bool active) { Xa::SetActive(animationTransform, active); }

engine::Routine ChallengePlayerBar::ChangeScale(engine::Ref<ChallengePlayerBar> self, float endScaleFactor,
                                                float duration) {
  ChallengePlayerBar* bar = self.Get();
  if (!bar) co_return;
  const engine::Vector3 start = bar->GetTransform()->LocalScale();
  const engine::Vector3 end(endScaleFactor, endScaleFactor, endScaleFactor);
  float elapsed = 0;
  while (elapsed <= duration) {
    elapsed += engine::Time::DeltaTime();
    // A duration of 0 goes straight to the end scale. Otherwise, going from 1 to 1.5 over 0.4
    // seconds gives 1.125 after 0.1.
    const float t = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    // The bar may be destroyed while the routine waits, so the reference is resolved again before
    // each use.
    bar = self.Get();
    if (!bar) co_return;
    bar->GetTransform()->SetLocalScale(start + (end - start) * t);
    co_yield engine::NextFrame{};
  }
}

void ChallengePlayerBar::ShowWinnerTransform() { Xa::Show(winnerTransform); }

engine::Vector3 ChallengePlayerBar::avatarPosition() const {
  if (AvatarDisplay* a = avatar.Get()) return a->avatarPosition();
  return GetTransform()->Position();
}

void ChallengePlayerBar::SetFlip(bool isRight) {
  for (const FlipDef& def : transformsToFlip) {
    engine::Transform* t = def.transform.Get();
    if (!t) continue;
    engine::Vector3 scale = t->LocalScale();
    // Sets x to 1 or -1 rather than negating it, so repeated calls for the same side give the same
    // result. Any other x scale is lost; y and z are kept.
    scale.x = def.isFlip && isRight ? -1.0f : 1.0f;
    t->SetLocalScale(scale);
    switch (def.belongs) {
      case FlipDef::Belongs::All: Xa::Show(def.transform); break;
      case FlipDef::Belongs::Left: Xa::SetActive(def.transform, !isRight); break;
      case FlipDef::Belongs::Right: Xa::SetActive(def.transform, isRight); break;
    }
  }
}
