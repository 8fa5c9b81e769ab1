/*
 * Places a ball's shadow on the floor, sizes it by the ball's radius and fades it with height,
 * drawn by either a projector or a mesh.
 */
#include "src/physics/BallShadow.h"

#include "src/foundation/Xa.h"
#include "src/physics/ArenaHooks.h"

void BallShadow::SetPosition(engine::Vector3 position, float radius) {
  // With height 0, heightWhenDissapear 4 and radius 0.5, a ball resting at y 0.5 gives 1, y 2.5
  // gives 0.5 and y 4.5 gives 0.
  const float alpha = engine::Mathf::InverseLerp(heightWhenDissapear + radius, height + radius, position.y);
  engine::Transform* t = GetTransform();
  t->SetPosition({position.x, height, position.z});
  const float f = referenceRadus != 0 ? radius / referenceRadus : 1.0f;
  t->SetLocalScale({f, f, f});
  if (engine::MeshRenderer* m = mesh.Get()) m->GetMaterial()->SetFloat(kAlphaProperty, alpha);
  if (Projector* p = projector.Get()) {
    if (!hasProjectorMaterial) {
      // A copy of its own, so one shadow's fade leaves the others alone.
      p->ownMaterial = true;
      hasProjectorMaterial = true;
    }
    p->orthographicSize = f * origProjectorSize;
    p->alpha = alpha;
  }
}

void BallShadow::SetToArtScene(ArtScene* artScene) {
  const bool useProjector = artScene && ArenaHooks::UseProjectorOnFloor(*artScene) && projector.IsLive();
  if (useProjector) {
    Xa::Show(engine::Ref<engine::Component>(projector.Get()));
    if (engine::MeshRenderer* m = mesh.Get()) m->SetEnabled(false);
  } else {
    if (projector.IsLive()) Xa::Hide(engine::Ref<engine::Component>(projector.Get()));
    if (engine::MeshRenderer* m = mesh.Get()) m->SetEnabled(true);
  }
}

// Must run before SetPosition, which overwrites orthographicSize: a size saved afterwards would
// already hold the radius factor and be scaled twice.
void BallShadow::SetOrigProjSize() {
  if (Projector* p = projector.Get()) origProjectorSize = p->orthographicSize;
}

void BallShadow::SaveOrigRotation() { origRotation = GetTransform()->Rotation(); }
