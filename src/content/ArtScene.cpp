/*
 * Answers the match's questions about its arena from markers placed in the scene, and brings the
 * arena into a known state before play. Init gathers and sets up the props and leaves them and the
 * arena switched off, so Show has to follow before anything is seen. ClearBeforeGame repeats just
 * the InitBeforeShow part, after clearing the effects. The position queries read the markers anew
 * at each call, so a moved marker counts at once, and they fall back to other values where markers
 * are missing.
 */
#include "src/content/ArtScene.h"

#include <cmath>
#include <limits>

#include "engine/core/Random.h"
#include "engine/scenefile/Rendering.h"
#include "src/content/ArtSceneFX.h"
#include "src/content/BPCEMVisualisation.h"

using engine::Transform;
using engine::Vector3;

namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();

// The starting object is exempt from the active check because Init hides the arena before
// collecting; without the exemption an arena that is its own root would yield no props.
void CollectProps(engine::GameObject* object, bool isRoot, std::vector<engine::Ref<ArtSceneProp>>& out) {
  if (!isRoot && !object->ActiveSelf()) return;  // an inactive object hides its whole subtree
  for (ArtSceneProp* prop : object->GetComponents<ArtSceneProp>()) out.push_back(prop);
  for (Transform* child : object->GetTransform()->Children()) CollectProps(child->GetGameObject(), false, out);
}

}  // namespace

float ArtScene::FloatRange::Random() const { return engine::Random::Range(min, max); }

// ---------------------------------------------------------------- palina bounds

ArtScene::FloatRange ArtScene::PalinaBounds::xRange(float centreX) const {
  if (left && right) return FloatRange::MinMax(left->Position().x, right->Position().x);
  // A single marker is mirrored about the centre line: at x 3 with centreX 1, half is 2 and the
  // range runs from -1 to 3. With no marker the range admits every finite x.
  const engine::Transform* side = left ? left.Get() : right.Get();
  if (!side) return {-kFloatMax, kFloatMax};
  const float half = std::fabs(side->Position().x - centreX);
  return {centreX - half, centreX + half};
}

float ArtScene::PalinaBounds::maxZ() const {
  if (!isSet()) return 0;
  return std::fmax(start->Position().z, end->Position().z);
}

bool ArtScene::PalinaBounds::IsPositionInBounds(Vector3 position, float centreX) const {
  if (!isSet()) return true;
  // MinMax sorts the two depths, so the start and end markers may stand in either order along z.
  const FloatRange z = FloatRange::MinMax(start->Position().z, end->Position().z);
  return z.Contains(position.z) && xRange(centreX).Contains(position.x);
}

bool ArtScene::PalinaBounds::IsInPalinaDestroyArea(Vector3 position) const {
  if (!palinaDestroy) return false;
  return position.z > palinaDestroy->Position().z;
}

// With a zone of z 10 to 14 and x -2 to 2, a ball at z 12, x 0 gives the in colour; at z 5, x 0 it
// is still short of the zone and gives the normal colour; z 15, or x 3 at any depth, gives the out
// colour. An unset zone counts as in bounds, so the 0 that maxZ then returns plays no part here.
void ArtScene::PalinaBounds::SetColorBasedOnBounds(Vector3 position, float centreX) {
  if (IsPositionInBounds(position, centreX))
    SetInColor();
  else if (position.z <= maxZ() && xRange(centreX).Contains(position.x))
    SetNormalColor();
  else
    SetOutColor();
}

void ArtScene::PalinaBounds::SetNormalColor() {
  SetColor(start.Get(), normalColor);
  SetColor(end.Get(), normalColor);
}

void ArtScene::PalinaBounds::SetInColor() {
  SetColor(start.Get(), inColor);
  SetColor(end.Get(), inColor);
}

void ArtScene::PalinaBounds::SetOutColor() {
  SetColor(start.Get(), outColor);
  SetColor(end.Get(), outColor);
}

void ArtScene::PalinaBounds::SetColor(Transform* marker, engine::Color color) {
  if (!engine::IsLive(marker)) return;
  if (auto* renderer = marker->GetComponent<engine::MeshRenderer>()) renderer->GetMaterial()->color = color;
}

// ---------------------------------------------------------------- arena

void ArtScene::Init() {
  InitBeforeShow();
  Hide();
  props.clear();
  Transform* root = rootTransform ? rootTransform.Get() : GetTransform();
  CollectProps(root->GetGameObject(), true, props);
  for (auto& prop : props)
    if (prop) prop->Init();
  // A second pass, so that every prop's Init has run before the first prop object is switched off.
  for (auto& prop : props)
    if (prop) prop->GetGameObject()->SetActive(false);
}

void ArtScene::InitBeforeShow() {
  if (terrain) terrain->GetGameObject()->SetActive(true);
  palinaBounds.SetNormalColor();
  if (shadowTransform) shadowTransform->GetGameObject()->SetActive(false);
  for (auto& t : nonGameTransforms)
    if (t) t->GetGameObject()->SetActive(false);
  if (auto* lighting = GetComponent<BPCEMVisualisation>()) lighting->UpdateMaterials();
}

void ArtScene::ClearBeforeGame() {
  if (fx) fx->ClearAllFX();
  InitBeforeShow();
}

void ArtScene::Show() { GetGameObject()->SetActive(true); }
void ArtScene::Hide() { GetGameObject()->SetActive(false); }

float ArtScene::GetFloorHeight(Vector3 worldPosition, float offset) const {
  if (terrain) return terrain->SampleHeight(worldPosition) + offset;
  if (floorTransform) return floorTransform->Position().y + offset;
  return offset;
}

Vector3 ArtScene::GetPositionOnFloor(Vector3 worldPosition, float offset) const {
  return {worldPosition.x, GetFloorHeight(worldPosition, offset), worldPosition.z};
}

ArtScene::FloatRange ArtScene::MoveBallRange() const {
  if (leftEdge && rightEdge) return FloatRange::MinMax(leftEdge->Position().x, rightEdge->Position().x);
  const Transform* one = leftEdge ? leftEdge.Get() : rightEdge.Get();
  // The mirror line here is world x 0, not the arena's centre as in xRange: one edge at x -0.7
  // gives -0.7 to 0.7.
  if (one) return {-std::fabs(one->Position().x), std::fabs(one->Position().x)};
  return {-moveBallMaxX, moveBallMaxX};
}

// Null when neither transform is set; unlike Init, this does not fall back to the arena's own
// transform.
Transform* ArtScene::PhysicsTransform() const {
  return physicsTransform ? physicsTransform.Get() : rootTransform.Get();
}

engine::GameObject* ArtScene::CreateBallShadowObject() const {
  if (!shadowTransform) return nullptr;
  return engine::Instantiate(*shadowTransform->GetGameObject());
}

void ArtScene::ReactToCollision(const CollisionArguments& args) {
  if (fx) fx->ReactToCollision(args);
}

// Points a clone's references at the cloned objects. A new Ref member needs its own line here, or
// the clone would go on using the original arena's object.
void ArtScene::RemapReferences(const engine::CloneMap& map) {
  map.Remap(fx);
  map.Remap(floorTransform);
  map.Remap(shadowTransform);
  map.Remap(rootTransform);
  map.Remap(physicsTransform);
  map.Remap(nonGameTransforms);
  map.Remap(terrain);
  map.Remap(leftEdge);
  map.Remap(rightEdge);
  map.Remap(props);
  map.Remap(palinaBounds.start);
  map.Remap(palinaBounds.end);
  map.Remap(palinaBounds.palinaDestroy);
  map.Remap(palinaBounds.left);
  map.Remap(palinaBounds.right);
}
