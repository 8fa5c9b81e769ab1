#pragma once
// The shadow under a ball or a prop: a blob on the floor plane (or a floor
// projector) that fades as the body rises and scales with its radius.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scenefile/Rendering.h"
#include "src/physics/RenderState.h"

class ArtScene;

class BallShadow : public engine::Cloneable<BallShadow> {
 public:
  float height = 0;  // the floor height the shadow lies on
  engine::Ref<engine::MeshRenderer> mesh;
  float referenceRadus = 0.1248751f;  // the radius at which the shadow has scale 1
  float heightWhenDissapear = 1;
  engine::Ref<Projector> projector;
  float origProjectorSize = 0;
  bool hasProjectorMaterial = false;  // the projector got its own material copy
  engine::Quaternion origRotation;

  static constexpr const char* kAlphaProperty = "_Alpha";

  void SetPosition(engine::Vector3 position, float radius);
  void SetToArtScene(ArtScene* artScene);
  void SetOrigProjSize();
  void SaveOrigRotation();

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(mesh);
    map.Remap(projector);
  }
};
