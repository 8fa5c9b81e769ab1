#pragma once
// Scene objects, components and transforms.
//
// A GameObject has a name, its own active flag, a layer, a Transform (always
// its first component) and further components in the order they were added.
// The hierarchy lives on the transforms: a parent, and ordered children.
// An object is active in the hierarchy when it and all its parents are
// active.
//
// Lifecycle notices a component receives (all on the main thread):
//   Awake            once, when its object is first active in the hierarchy
//                    (at AddComponent or clone time for active objects);
//   OnEnable         whenever it becomes active-and-enabled;
//   OnDisable        whenever it stops being active-and-enabled (also
//                    before destruction);
//   Start            once, before its first Update;
//   Update, LateUpdate, FixedUpdate   per frame / per fixed step while
//                    active-and-enabled (see Loop.h for the order);
//   OnDestroy        when destroyed, if it was ever awake;
//   OnApplicationFocus, OnApplicationPause, OnApplicationQuit.
// An exception thrown by a notice is logged as an error and the loop goes on.
//
// Destroy() is deferred to the end of the frame; DestroyImmediate() acts at
// once. Either way handles turn "destroyed" when the destruction happens,
// and the memory is reclaimed at the end of the frame, so raw pointers stay
// safe to test (IsAlive) until then.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Scene;

// Maps the objects of a cloned template to their copies, so a cloned
// component can point its references at the copies.
class CloneMap {
 public:
  Object* Find(ObjectId original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  // Points `ref` at the copy of its target when the target was inside the
  // cloned tree; leaves it alone otherwise.
  template <class T>
  void Remap(Ref<T>& ref) const {
    if (Object* o = Find(ref.Id()))
      if (T* t = dynamic_cast<T*>(o)) ref = Ref<T>(t);
  }
  template <class T>
  void Remap(std::vector<Ref<T>>& refs) const {
    for (auto& r : refs) Remap(r);
  }
  void Add(ObjectId original, Object* copy) { map_[original] = copy; }

 private:
  std::unordered_map<ObjectId, Object*, ObjectIdHash> map_;
};

struct ComponentAccess;
struct CloneAccess;

class Component : public Object {
 public:
  ~Component() override;
  GameObject* GetGameObject() const { return gameObject_; }
  Transform* GetTransform() const;
  // The name of the component's object.
  std::string Name() const override;

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, awake and on an object active in the hierarchy.
  bool IsActiveAndEnabled() const { return enableNotified_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // A copy of this component for a clone of its object, or nullptr when the
  // component cannot be copied (it is then left out of the clone with an
  // error). Derive from Cloneable<Self, Base> to get it from the copy
  // constructor.
  virtual std::unique_ptr<Component> CloneComponent() const { return nullptr; }
  // Called on each copy after a whole tree was cloned: remap handles to
  // objects inside the template onto their copies (map.Remap(field)).
  virtual void RemapReferences(const CloneMap& map) { (void)map; }

 protected:
  Component() = default;
  // Copies the enabled flag only: the copy belongs to no object yet.
  Component(const Component& other);
  Component& operator=(const Component&) = delete;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend struct ComponentAccess;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableNotified_ = false;
  bool started_ = false;
  bool pendingDestroy_ = false;
  bool destroying_ = false;
  size_t registryIndex_ = static_cast<size_t>(-1);
};

// Gives a component its CloneComponent from its copy constructor.
template <class Derived, class Base = Component>
class Cloneable : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> CloneComponent() const override {
    return std::unique_ptr<Component>(new Derived(static_cast<const Derived&>(*this)));
  }
};

class Transform : public Cloneable<Transform> {
 public:
  Transform() = default;
  // Copies the local placement only; the copy has no parent or children.
  Transform(const Transform& other);

  // Virtual: a rect transform derives its local position from its anchors.
  virtual Vector3 LocalPosition() const { return localPosition_; }
  virtual void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkWorldChanged();
  }
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q;
    MarkWorldChanged();
  }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkWorldChanged();
  }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 deg) { SetLocalRotation(Quaternion::Euler(deg)); }

  Vector3 Position() const;
  void SetPosition(Vector3 world);
  Quaternion Rotation() const;
  void SetRotation(Quaternion world);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
  // World scale, ignoring skew from rotated parents.
  Vector3 LossyScale() const;
  void SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
  }
  // Turns forward toward a world point.
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::Up());

  Matrix4x4 LocalToWorldMatrix() const { return CachedWorld().world; }
  // Changes each time the world matrix is computed anew, and only then: an
  // unchanged stamp is an unchanged LocalToWorldMatrix.
  uint64_t WorldStamp() const { return CachedWorld().stamp; }
  Matrix4x4 WorldToLocalMatrix() const;
  Vector3 TransformPoint(Vector3 local) const { return LocalToWorldMatrix().MultiplyPoint3x4(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return WorldToLocalMatrix().MultiplyPoint3x4(world); }
  // Rotation only.
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }
  // Rotation and scale.
  Vector3 TransformVector(Vector3 local) const { return LocalToWorldMatrix().MultiplyVector(local); }
  Vector3 InverseTransformVector(Vector3 world) const { return WorldToLocalMatrix().MultiplyVector(world); }
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }

  Transform* Parent() const { return parent_; }
  // Re-parents (nullptr: to the root of the object's scene). With
  // worldPositionStays the world placement is kept, otherwise the local
  // values. Making an object its own ancestor is refused with an error.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  // Throws std::out_of_range for a bad index.
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A descendant by path of child names ("a/b"); nullptr when none.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;
  Transform* Root();

 protected:
  // Every change to what the world placement is computed from (the local
  // values, a rect transform's anchors and size, the parent) calls this:
  // the object and everything below it compute their world placement anew
  // on the next read, and until then a read takes the cache as it stands.
  void MarkWorldChanged() {
    if (!worldStale_) MarkSubtreeStale();
  }

 private:
  friend class GameObject;
  friend struct ComponentAccess;
  friend struct CloneAccess;
  void MarkSubtreeStale();
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  // The world matrix as last computed and what it was computed from. A call
  // recomputes it only when the local values differ bit for bit or the
  // parent's matrix was recomputed since, so it always equals the matrix
  // built afresh from the hierarchy.
  struct WorldCache {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    uint64_t parentStamp = 0;  // the parent's stamp when computed; 0 without a parent
    uint64_t stamp = 0;        // unique per computation in the process; 0 before the first
    Matrix4x4 world;
    Quaternion worldRotation;  // the parent's world rotation times the local one
    Matrix4x4 inverse;
    bool hasInverse = false;
  };
  const WorldCache& CachedWorld() const;
  mutable WorldCache cache_;
  // Whether the cache must be checked against the hierarchy before use.
  // A stale object has only stale objects below it (a read makes the
  // parent current first), so marking stops at the first stale one.
  mutable bool worldStale_ = true;
};

class GameObject final : public Object {
 public:
  // A new active object in the active scene, or under `parent`.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

  ~GameObject() override;
  std::string Name() const override { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  Transform* GetTransform() const;
  // The scene of the object's root.
  Scene* GetScene() const;
  bool IsKeptAcrossSceneLoads() const;

  // Adds a T built from args. Adding a transform type replaces the current
  // transform (keeping placement and hierarchy) and returns the new one,
  // or returns the current one when it already is a T.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // The first component that is a T, or nullptr.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object first, then its descendants depth first; objects inactive
  // in the hierarchy are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  std::vector<Component*> AllComponents() const;
  // The components in order, without a copy: for a look that calls nothing
  // which could add or remove a component meanwhile.
  std::span<const std::unique_ptr<Component>> ComponentsView() const { return components_; }

 private:
  friend struct ComponentAccess;
  friend struct CloneAccess;
  explicit GameObject(std::string name);
  Component* Attach(std::unique_ptr<Component> component, bool notify);
  Transform* ReplaceTransform(std::unique_ptr<Transform> replacement);

  std::string name_;
  bool activeSelf_ = true;
  int layer_ = 0;
  bool pendingDestroy_ = false;
  bool destroying_ = false;
  Scene* scene_ = nullptr;  // meaningful on roots
  std::vector<std::unique_ptr<Component>> components_;
};

// Clones `original` and its subtree. With a parent the clone is placed under
// it (worldPositionStays keeps the original's world placement, otherwise its
// local values); without one it becomes a root of the active scene at the
// original's world placement. The clone's name gets "(Clone)" appended; its
// components receive Awake/OnEnable when it is active.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
// Clones the object of a component and returns the copy's counterpart of it.
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, Transform* parent = nullptr, bool worldPositionStays = false);

// Destroys at the end of the current frame (a component alone, or an object
// with its subtree). Null and destroyed targets are ignored.
void Destroy(Object* object);
// Destroys at once.
void DestroyImmediate(Object* object);
// Marks a root object to survive scene loads (moves it to the keep scene).
void KeepAcrossSceneLoads(GameObject* object);

// The first live component of type T on an object active in the hierarchy,
// in creation order, among the loaded scenes; nullptr when none.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
// The first active object with the name.
GameObject* FindGameObject(std::string_view name);

namespace detail {
// Every live component in creation order (entries may be null).
const std::vector<Component*>& ComponentRegistry();
Component* CloneSubtreeReturning(const GameObject& original, const Component& wanted, Transform* parent,
                                 bool worldPositionStays);
}  // namespace detail

// ---------------------------------------------------------------- templates

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  if constexpr (std::is_base_of_v<Transform, T>) {
    if (T* existing = dynamic_cast<T*>(GetTransform())) return existing;
    return static_cast<T*>(ReplaceTransform(std::make_unique<T>(std::forward<Args>(args)...)));
  } else {
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...), true));
  }
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (T* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : GetTransform()->Children())
    if (T* t = child->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !ActiveInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : GetTransform()->Children())
    for (T* t : child->GetGameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = GetTransform(); t; t = t->Parent())
    if (T* c = t->GetGameObject()->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

namespace detail {
bool InLoadedScene(const GameObject& object);
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
  for (Component* c : detail::ComponentRegistry()) {
    if (!c) continue;
    T* t = dynamic_cast<T*>(c);
    if (!t) continue;
    GameObject* go = c->GetGameObject();
    if ((includeInactive || go->ActiveInHierarchy()) && detail::InLoadedScene(*go)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (Component* c : detail::ComponentRegistry()) {
    if (!c) continue;
    T* t = dynamic_cast<T*>(c);
    if (!t) continue;
    GameObject* go = c->GetGameObject();
    if ((includeInactive || go->ActiveInHierarchy()) && detail::InLoadedScene(*go)) out.push_back(t);
  }
  return out;
}

template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, Transform* parent, bool worldPositionStays) {
  if (!original.GetGameObject()) return nullptr;
  return dynamic_cast<T*>(
      detail::CloneSubtreeReturning(*original.GetGameObject(), original, parent, worldPositionStays));
}

}  // namespace engine
