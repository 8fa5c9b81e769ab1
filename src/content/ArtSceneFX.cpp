/*
 * Shows a surface effect at an arena contact by cloning the best fitting template. ClearAllFX
 * collects the templates, hides them and so fills the list ReactToCollision chooses from. Clones
 * live under root(), beside the holder and not below it, so a later ClearAllFX does not collect
 * them as templates; usedFX keeps track of them until then.
 */
#include "src/content/ArtSceneFX.h"

#include <cmath>

#include "engine/core/Scene.h"

bool ArtSceneFXDefinition::IsAcceptable(const CollisionArguments& args) const {
  return args.marker == collideWith && args.impulse >= minForceToActivate;
}

// For an accepted contact this is how far the impulse exceeds the threshold, so the highest
// threshold reached wins: with thresholds 2 and 5, an impulse of 6 gives 4 and 1 and picks the
// second.
float ArtSceneFXDefinition::Distance(const CollisionArguments& args) const {
  return std::fabs(args.impulse - minForceToActivate);
}

void ArtSceneFXDefinition::ReactToCollision(const CollisionArguments& args) { GetTransform()->SetPosition(args.worldPosition); }

void ArtSceneFX::ClearAllFX() {
  fxList.clear();
  for (ArtSceneFXDefinition* d : GetGameObject()->GetComponentsInChildren<ArtSceneFXDefinition>(true)) fxList.push_back(d);
  for (auto& d : fxList) d->GetGameObject()->SetActive(false);
  for (auto& clone : usedFX)
    if (clone) engine::DestroyImmediate(clone.Get());
  usedFX.clear();
}

void ArtSceneFX::ReactToCollision(const CollisionArguments& args) {
  ArtSceneFXDefinition* best = nullptr;
  float bestDistance = 0;
  for (auto& ref : fxList) {
    ArtSceneFXDefinition* d = ref.Get();
    if (!d || !d->IsAcceptable(args)) continue;
    const float distance = d->Distance(args);
    if (!best || distance < bestDistance) {
      best = d;
      bestDistance = distance;
    }
  }
  if (!best) return;
  ArtSceneFXDefinition* clone = engine::Instantiate(*best, root(), false);
  if (!clone) return;
  // Placed before it is switched on, so the effect does not start at the template's place.
  clone->ReactToCollision(args);
  clone->GetGameObject()->SetActive(true);
  usedFX.push_back(clone->GetGameObject());
}

engine::Transform* ArtSceneFX::root() {
  if (!root_) {
    engine::Transform* holder = GetTransform();
    // A root holder's sibling goes into the holder's own scene.
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (!holder->Parent()) engine::SceneManager::SetActiveScene(GetGameObject()->GetScene());
    engine::GameObject* created = engine::GameObject::Create("RootFX", holder->Parent());
    if (!holder->Parent()) engine::SceneManager::SetActiveScene(active);
    engine::Transform* t = created->GetTransform();
    t->SetLocalScale(holder->LocalScale());
    t->SetRotation(holder->Rotation());
    t->SetPosition(holder->Position());
    root_ = t;
  }
  return root_.Get();
}

void ArtSceneFX::RemapReferences(const engine::CloneMap& map) {
  map.Remap(fxList);
  map.Remap(usedFX);
  map.Remap(root_);
}
