/*
 * Carries out the non-template helpers, mostly by one pattern: resolve the handle with Get(), then
 * act only on a non-null result. Overloads funnel into a shared form, so a change to SetActive,
 * SetEnabled, the string_view HasText or Walk reaches the helpers built on it. The hierarchy
 * functions need the most care, since callbacks and destruction can change the tree while it is
 * being traversed. Nothing is stored here between calls.
 */
#include "src/foundation/Xa.h"

#include <cctype>
#include <cmath>

namespace Xa {

using engine::Component;
using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

// ------------------------------------------------------------ activation

void SetActive(const Ref<GameObject>& target, bool active) {
  if (GameObject* go = target.Get()) go->SetActive(active);
}

void SetActive(const Ref<Component>& target, bool active) {
  if (Component* c = target.Get())
    if (GameObject* go = c->GetGameObject()) go->SetActive(active);
}

void Show(const Ref<GameObject>& target) { SetActive(target, true); }
void Show(const Ref<Component>& target) { SetActive(target, true); }
void Hide(const Ref<GameObject>& target) { SetActive(target, false); }
void Hide(const Ref<Component>& target) { SetActive(target, false); }

bool IsHidden(const Ref<Transform>& t) {
  Transform* tr = t.Get();
  // Looks at the object's own flag only, so an active child under an inactive parent does not
  // count as hidden.
  return !tr || !tr->GetGameObject()->ActiveSelf();
}

bool isPartOfHierarchy(const Ref<GameObject>& go) {
  GameObject* g = go.Get();
  return g && g->GetTransform()->Parent() != nullptr;
}

// ------------------------------------------------------------ enabling

void SetEnabled(const Ref<Component>& target, bool enabled) {
  if (Component* c = target.Get()) c->SetEnabled(enabled);
}
void Enable(const Ref<Component>& target) { SetEnabled(target, true); }
void Disable(const Ref<Component>& target) { SetEnabled(target, false); }

// ------------------------------------------------------------ texts

bool HasText(std::string_view text) {
  // The cast matters: std::isspace is undefined for negative values other than EOF, and bytes
  // above 127 are negative where char is signed.
  for (char ch : text)
    if (!std::isspace(static_cast<unsigned char>(ch))) return true;
  return false;
}
// The pointer must be tested first, because building a string_view from a null char pointer is
// undefined.
bool HasText(const char* text) { return text && HasText(std::string_view(text)); }
bool HasText(const std::string* text) { return text && HasText(std::string_view(*text)); }
bool HasText(const std::optional<std::string>& text) { return text && HasText(std::string_view(*text)); }

// ------------------------------------------------------------ placement

void SetPosition(const Ref<Component>& target, Vector3 position) {
  if (Component* c = target.Get()) c->GetTransform()->SetPosition(position);
}

void SetLocalPosition(const Ref<Component>& target, Vector3 position) {
  if (Component* c = target.Get()) c->GetTransform()->SetLocalPosition(position);
}

void SetLocalPosition(const Ref<GameObject>& target, Vector3 position) {
  if (GameObject* go = target.Get()) go->GetTransform()->SetLocalPosition(position);
}

void SetLocalPosX(const Ref<Transform>& t, float x) {
  if (Transform* tr = t.Get()) {
    // The whole vector is read, changed and written back so that y and z keep their values.
    Vector3 p = tr->LocalPosition();
    p.x = x;
    tr->SetLocalPosition(p);
  }
}

void SetLocalPosY(const Ref<Component>& target, float y) {
  if (Component* c = target.Get()) {
    Transform* tr = c->GetTransform();
    Vector3 p = tr->LocalPosition();
    p.y = y;
    tr->SetLocalPosition(p);
  }
}

void SetLocalRotation(const Ref<Transform>& t, Quaternion rotation) {
  if (Transform* tr = t.Get()) tr->SetLocalRotation(rotation);
}

void SetLocalScale(const Ref<Transform>& t, Vector3 scale) {
  if (Transform* tr = t.Get()) tr->SetLocalScale(scale);
}

// ------------------------------------------------------------ hierarchy

Transform* Child(const Ref<Transform>& parent, int index) {
  Transform* p = parent.Get();
  if (!p || index < 0 || index >= p->ChildCount()) return nullptr;
  return p->GetChild(index);
}

namespace {
void Walk(Transform* t, const std::function<void(Transform*)>& action, bool includeSelf) {
  // Handles, because the action may destroy what it is given.
  Ref<Transform> self(t);
  // Only the root call can have includeSelf false; the recursion below passes true, so skipping
  // the root does not skip its descendants.
  if (action && includeSelf) action(t);
  if (!self) return;
  // The snapshot is taken after the action ran on `t`, so children which that call added are
  // visited too. Later changes to the child list don't disturb the loop: a child destroyed
  // meanwhile yields null and is passed over, one added meanwhile is not visited, and one moved
  // elsewhere still is.
  std::vector<Ref<Transform>> children(t->Children().begin(), t->Children().end());
  for (const Ref<Transform>& child : children)
    if (Transform* c = child.Get()) Walk(c, action, true);
}
}  // namespace

void ApplyToAllDecendants(const Ref<Transform>& t, const std::function<void(Transform*)>& action,
                          bool includeSelf) {
  if (Transform* tr = t.Get()) Walk(tr, action, includeSelf);
}

void SetLayer(const Ref<Transform>& t, int layer) {
  ApplyToAllDecendants(t, [layer](Transform* x) { x->GetGameObject()->SetLayer(layer); }, true);
}

void SetLayer(const Ref<GameObject>& go, int layer) {
  if (GameObject* g = go.Get()) SetLayer(g->GetTransform(), layer);
}

void Destroy(const Ref<GameObject>& go) {
  // The engine:: prefix selects the engine's function rather than the helper of the same name in
  // this namespace.
  if (GameObject* g = go.Get()) engine::Destroy(g);
}

void DestroyImmediate(const Ref<GameObject>& go) {
  if (GameObject* g = go.Get()) engine::DestroyImmediate(g);
}

void DestroyImmediate(const Ref<Component>& component) {
  if (Component* c = component.Get()) engine::DestroyImmediate(c->GetGameObject());
}

void DestroyChildren(const Ref<Transform>& t) {
  Transform* tr = t.Get();
  if (!tr) return;
  // The handle is tested again before `tr` is used, since destroying a child may run code that
  // destroys the parent as well. Index 0 is taken on each pass because the remaining children move
  // down as the first is detached.
  while (t && tr->ChildCount() > 0) {
    Transform* child = tr->GetChild(0);
    // Detach first, so the count falls on every pass even if destroying
    // were deferred.
    child->SetParent(nullptr);
    engine::DestroyImmediate(child->GetGameObject());
  }
}

void DestroyChildren(const Ref<GameObject>& go) {
  if (GameObject* g = go.Get()) DestroyChildren(g->GetTransform());
}

// ------------------------------------------------------------ lists

int WrappedIndex(int index, int listCount) {
  // Without this exit the remainder below would divide by zero.
  if (listCount == 0) return index;
  // With a count of 5, index 7 gives 2, index -1 leaves -1 and becomes 4, and index -5 leaves 0
  // and stays 0. The count must not be negative.
  const int r = index % listCount;  // sign of index
  return r >= 0 ? r : r + listCount;
}

// ------------------------------------------------------------ geometry

Vector3 OnFloor(Vector3 v) { return {v.x, 0.0f, v.z}; }

// Height drops out before the subtraction: (0, 5, 0) and (3, 9, 4) are 5 apart.
float FloorDistance(Vector3 a, Vector3 b) { return (OnFloor(a) - OnFloor(b)).Magnitude(); }

Quaternion LookRotation(Vector3 direction) {
  // The comparison is exact on purpose. It lets tiny directions through, and it guarantees that
  // `m` below is not zero when dividing.
  if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f) return Quaternion::Identity();
  // Scale by the largest component first: the length of a tiny direction
  // would underflow to 0 and read as no direction at all.
  const float m = std::max({std::fabs(direction.x), std::fabs(direction.y), std::fabs(direction.z)});
  // For (0, 0, 1e-30) the square, 1e-60, is too small for a float, but dividing by `m` gives (0,
  // 0, 1), which has a usable length.
  return Quaternion::LookRotation(direction / m, Vector3::Up());
}

bool IsCloseToZero(float number) { return std::fabs(number) <= engine::Mathf::Epsilon(); }

bool IsCloseToZero(Vector3 v) {
  // The length in double: squaring a tiny component in float would
  // underflow and call a non-zero vector zero.
  const double x = v.x, y = v.y, z = v.z;
  // For (1e-30, 0, 0) the sum is 1e-60, which a double can hold; its root, about 1e-30, fits a
  // float again, so the narrowing cast does not turn it into zero.
  return IsCloseToZero(static_cast<float>(std::sqrt(x * x + y * y + z * z)));
}

Vector3 WrldToLocal(Vector3 worldPosition, const Transform& t) { return t.InverseTransformPoint(worldPosition); }

}  // namespace Xa
