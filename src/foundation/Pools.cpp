/*
 * Clones templates on demand and recycles the clones through a used and a free list. Next takes a
 * free clone or makes one, Clear gives the used entries back, and HideNotUsed deactivates whatever
 * Next has not claimed again. Because hiding waits for that last step, a clone reused straight
 * away is not switched off and on. Two helpers follow the pools: one records objects kept across
 * scene loads, the other finds a transform by name.
 */
#include "src/foundation/Pools.h"

#include "engine/core/Loop.h"
#include "engine/ui/RectTransform.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

// ------------------------------------------------------------ ComponentPool

ComponentPool::ComponentPool(const ComponentPool& other)
    : parent(other.parent),
      template_(other.template_),
      resetScale(other.resetScale),
      resetRotation(other.resetRotation) {}

ComponentPool& ComponentPool::operator=(const ComponentPool& other) {
  if (this != &other) {
    parent = other.parent;
    template_ = other.template_;
    resetScale = other.resetScale;
    resetRotation = other.resetRotation;
    // The listed clones came from the old template and parent, so Next must not hand them out for
    // the new ones.
    usedObjects.clear();
    notUsedObjects.clear();
  }
  return *this;
}

GameObject* ComponentPool::Next(bool activate) {
  GameObject* t = template_.Get();
  // A missing template yields nullptr even while free clones remain.
  if (!t) return nullptr;
  Ref<GameObject> object;
  if (notUsedObjects.empty()) {
    GameObject* clone = engine::Instantiate(*t);
    Transform* ct = clone->GetTransform();
    ct->SetParent(parent.Get(), false);
    if (resetScale) ct->SetLocalScale(Vector3::One());
    if (resetRotation) ct->SetLocalRotation(Quaternion::Identity());
    object = clone;
  } else {
    // Objects go with the scene that holds the parent; a pool outliving
    // them hands out nothing for them rather than a dead object.
    object = notUsedObjects.back();
    notUsedObjects.pop_back();
  }
  if (activate) Xa::Show(object);
  usedObjects.push_back(object);
  return object.Get();
}

void ComponentPool::Clear() {
  if (Xa::isPartOfHierarchy(template_)) Xa::Hide(template_);
  // Next pops from the back, so the used objects are pushed in reverse: with C still free and A, B
  // used, the list becomes C, B, A and the following calls return A, B, C.
  for (auto it = usedObjects.rbegin(); it != usedObjects.rend(); ++it) notUsedObjects.push_back(*it);
  usedObjects.clear();
}

void ComponentPool::HideNotUsed() {
  for (const Ref<GameObject>& go : notUsedObjects) Xa::Hide(go);
}

GameObject* ComponentPool::Instantiate(bool activate) {
  GameObject* t = template_.Get();
  if (!t) return nullptr;
  GameObject* clone = engine::Instantiate(*t);
  Transform* ct = clone->GetTransform();
  // Keeping the world placement rewrites the local values to fit the parent, so the resets below
  // have to come after this call.
  ct->SetParent(parent.Get(), true);
  if (resetScale) ct->SetLocalScale(Vector3::One());
  if (resetRotation) ct->SetLocalRotation(Quaternion::Identity());
  if (activate) Xa::Show(clone);
  return clone;
}

engine::Vector2 ComponentPool::templateSizeDelta() {
  GameObject* t = template_.Get();
  if (!t) return engine::Vector2::Zero();
  if (resetScale) t->GetTransform()->SetLocalScale(Vector3::One());
  // A template with a plain transform fails the cast and counts as size zero.
  const auto* rect = dynamic_cast<const engine::RectTransform*>(t->GetTransform());
  return rect ? rect->SizeDelta() : engine::Vector2::Zero();
}

// The object lists need no remapping, because a copied pool starts with them empty.
void ComponentPool::RemapReferences(const engine::CloneMap& map) {
  map.Remap(parent);
  map.Remap(template_);
}

// ------------------------------------------------------------ TemplatePool

GameObject* TemplatePool::Next(const Ref<GameObject>& template_, const Ref<Transform>& parent, bool activate) {
  GameObject* t = template_.Get();
  if (!t) return nullptr;
  std::optional<TemplateInstance> entry;
  // Searching from the end gives each pair its clones back in their earlier order after a Clear,
  // as the pop does in ComponentPool. The test lets the unsigned index reach 0 and then stop: size
  // 3 visits 2, 1, 0.
  for (size_t i = notUsedObjects.size(); i-- > 0;) {
    const TemplateInstance& e = notUsedObjects[i];
    if (e.isValid() && e.template_ == template_ && e.parent == parent) {
      // Copied before the erase, which invalidates the reference e.
      entry = e;
      notUsedObjects.erase(notUsedObjects.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  if (!entry) {
    entry.emplace();
    entry->template_ = template_;
    entry->parent = parent;
    entry->instance = engine::Instantiate(*t, parent.Get(), false);
  }
  entry->index = static_cast<int>(usedInstances.size());
  usedInstances.push_back(*entry);
  if (activate) Xa::Show(entry->instance);
  return entry->instance.Get();
}

void TemplatePool::Clear() {
  for (auto it = usedInstances.rbegin(); it != usedInstances.rend(); ++it) {
    if (it->isValid())
      notUsedObjects.push_back(*it);
    else
      it->Destroy();
  }
  usedInstances.clear();
}

void TemplatePool::HideNotUsed() {
  for (const TemplateInstance& e : notUsedObjects) e.Hide();
}

// ------------------------------------------------------------ DestroyUtil

std::vector<Ref<GameObject>> DestroyUtil::allObjects;

void DestroyUtil::KeepAcrossSceneLoads(const Ref<GameObject>& go) {
  GameObject* g = go.Get();
  if (!g) return;
  // A fresh world for each test starts with an empty list.
  static const bool resetHooked = (engine::Loop::AddResetHook([] { allObjects.clear(); }), true);
  (void)resetHooked;
  // The engine:: qualifier selects the free function; the bare name would call this method again.
  engine::KeepAcrossSceneLoads(g);
  allObjects.push_back(go);
}

// ------------------------------------------------------------ TransformExtensions

namespace TransformExtensions {

Transform* Search(const Ref<Transform>& target, std::string_view name) {
  Transform* t = target.Get();
  if (!t) return nullptr;
  if (t->GetGameObject()->Name() == name) return t;
  // Each child's whole subtree is searched before its next sibling, so a deeper match under the
  // first child wins over a direct second child of the same name.
  for (Transform* child : t->Children())
    if (Transform* found = Search(child, name)) return found;
  return nullptr;
}

}  // namespace TransformExtensions
