#pragma once
// An arena's surface effects: templates that answer a kind of contact with
// at least some impulse, cloned to the contact point.
#include <vector>

#include "engine/core/GameObject.h"
#include "src/content/ArtScene.h"

class ArtSceneFXDefinition : public engine::Cloneable<ArtSceneFXDefinition> {
 public:
  CollisionMarkerArea collideWith{};
  float minForceToActivate = 0;

  bool IsAcceptable(const CollisionArguments& args) const;
  float Distance(const CollisionArguments& args) const;
  // Moves its object to the contact point.
  void ReactToCollision(const CollisionArguments& args);
};

class ArtSceneFX : public engine::Cloneable<ArtSceneFX> {
 public:
  std::vector<engine::Ref<ArtSceneFXDefinition>> fxList;
  std::vector<engine::Ref<engine::GameObject>> usedFX;
  engine::Ref<engine::Transform> root_;

  // Refills fxList with every definition below the holder (inactive ones
  // too), hides them (they are templates) and destroys the clones alive.
  void ClearAllFX();
  // Clones the acceptable definition nearest the impulse (the earlier one
  // on a tie) to the contact point; nothing when none accepts it.
  void ReactToCollision(const CollisionArguments& args);
  // "RootFX", a sibling of the holder made on first use.
  engine::Transform* root();

  void RemapReferences(const engine::CloneMap& map) override;
};
