#pragma once
// Pools of scene objects cloned from templates, and a few small containers.
//
// A list screen refreshes in one cycle: Clear(), one Next() per item to show,
// then HideNotUsed(). Next() clones the template only when no free object is
// left, and after a Clear() the Next() calls hand out the same objects in the
// same order as before, so every item position keeps its scene object across
// refreshes. Nothing here destroys pooled objects, except TemplatePool::Clear
// dropping entries whose template or clone is already gone.
//
// `template` is a C++ keyword: the template fields are spelt `template_`.
// The pools are plain objects kept as fields of a scene component; a copy
// (a cloned component) keeps the fields set on the component and starts
// with empty lists and caches. The owner forwards RemapReferences from its
// own, so a cloned owner points at the cloned template and parent.
//
// Main thread only.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/foundation/Xa.h"

// Clones of one template under one parent, both set on the owning component.
class ComponentPool {
 public:
  engine::Ref<engine::Transform> parent;
  engine::Ref<engine::GameObject> template_;
  // A fresh clone gets local scale one; templateSizeDelta also resets the
  // template's own scale.
  bool resetScale = false;
  // A fresh clone gets the identity local rotation.
  bool resetRotation = false;
  // Objects handed out since the last Clear, in hand-out order.
  std::vector<engine::Ref<engine::GameObject>> usedObjects;

  ComponentPool() = default;
  ComponentPool(const ComponentPool& other);
  ComponentPool& operator=(const ComponentPool& other);
  ComponentPool(ComponentPool&&) noexcept = default;
  ComponentPool& operator=(ComponentPool&&) noexcept = default;

  // A free object (the last one freed first) or a fresh clone attached
  // under `parent` with the clone's local values; activated when `activate`
  // (otherwise its active state stays). Reused objects are neither
  // re-parented nor reset. nullptr without a template.
  engine::GameObject* Next(bool activate);
  // Next(), then the object's component of type T (nullptr without one).
  template <class T>
  T* Next(bool activate) {
    engine::GameObject* go = Next(activate);
    return go ? Xa::detail::FirstLiveComponent<T>(*go) : nullptr;
  }
  // Returns every used object to the free list, without deactivating it;
  // deactivates the template when it lies in the scene under a parent.
  void Clear();
  // Deactivates every free object.
  void HideNotUsed();
  // One clone under `parent` keeping its world placement, recorded by
  // neither list; nullptr without a template.
  engine::GameObject* Instantiate(bool activate);
  // Size of the template's UI rectangle (zero without a template or a
  // rectangle); list layouts take their item size from it. With resetScale
  // the template's own local scale is set to one first.
  engine::Vector2 templateSizeDelta();
  const engine::Ref<engine::Transform>& Parent() const { return parent; }
  // The free objects; Next takes from the end.
  const std::vector<engine::Ref<engine::GameObject>>& NotUsedObjects() const { return notUsedObjects; }

  void RemapReferences(const engine::CloneMap& map);

 private:
  std::vector<engine::Ref<engine::GameObject>> notUsedObjects;
};

// Clones of any template under any parent; free entries are kept per
// (template, parent) pair.
class TemplatePool {
 public:
  struct TemplateInstance {
    engine::Ref<engine::GameObject> template_;
    engine::Ref<engine::Transform> parent;
    engine::Ref<engine::GameObject> instance;
    // Position in usedInstances when last handed out.
    int index = 0;

    // Both the template and the clone are live.
    bool isValid() const { return template_.IsLive() && instance.IsLive(); }
    void Hide() const { Xa::Hide(instance); }
    // At the end of the frame.
    void Destroy() const { Xa::Destroy(instance); }
  };

  std::vector<TemplateInstance> usedInstances;

  // The last valid free entry of the pair (an absent parent matches an
  // absent parent), or a fresh clone under `parent` with the template's
  // local placement; activated when `activate`. nullptr without a template.
  engine::GameObject* Next(const engine::Ref<engine::GameObject>& template_, const engine::Ref<engine::Transform>& parent,
                           bool activate);
  template <class T>
  T* Next(const engine::Ref<engine::GameObject>& template_, const engine::Ref<engine::Transform>& parent,
          bool activate) {
    engine::GameObject* go = Next(template_, parent, activate);
    return go ? Xa::detail::FirstLiveComponent<T>(*go) : nullptr;
  }
  // Valid used entries go back to the free list; invalid ones are dropped
  // and their clones destroyed.
  void Clear();
  // Deactivates the clone of every free entry.
  void HideNotUsed();
  const std::vector<TemplateInstance>& NotUsedObjects() const { return notUsedObjects; }

 private:
  std::vector<TemplateInstance> notUsedObjects;
};

// A single clone of a template, made on first use, and its component T.
template <class T>
class TemplateComponent {
  static_assert(std::is_base_of_v<engine::Component, T>, "TemplateComponent holds a component type");

 public:
  engine::Ref<engine::GameObject> template_;
  engine::Ref<engine::Transform> parent;
  bool setLocalPosition = false;
  engine::Vector3 localPosition{};

  TemplateComponent() = default;
  // The caches are not copied: a copy makes its own clone.
  TemplateComponent(const TemplateComponent& other)
      : template_(other.template_),
        parent(other.parent),
        setLocalPosition(other.setLocalPosition),
        localPosition(other.localPosition) {}
  TemplateComponent& operator=(const TemplateComponent& other) {
    if (this != &other) {
      template_ = other.template_;
      parent = other.parent;
      setLocalPosition = other.setLocalPosition;
      localPosition = other.localPosition;
      cachedInstance_.Reset();
      cachedComponent_.Reset();
    }
    return *this;
  }

  // The clone, made again when it is missing; nullptr without a template.
  engine::GameObject* templateInstance() {
    if (!cachedInstance_) cachedInstance_ = Instantiate();
    return cachedInstance_.Get();
  }

  // A new clone under `parent` keeping its world placement, with local scale
  // one and, when setLocalPosition, the local position; activated.
  engine::GameObject* Instantiate() {
    engine::GameObject* t = template_.Get();
    if (!t) return nullptr;
    engine::GameObject* clone = engine::Instantiate(*t);
    clone->GetTransform()->SetParent(parent.Get(), true);
    clone->GetTransform()->SetLocalScale(engine::Vector3::One());
    if (setLocalPosition) clone->GetTransform()->SetLocalPosition(localPosition);
    Xa::Show(clone);
    return clone;
  }

  // The clone's component of type T, looked up again when missing.
  T* instance() {
    if (!cachedComponent_) {
      engine::GameObject* go = templateInstance();
      cachedComponent_ = go ? Xa::detail::FirstLiveComponent<T>(*go) : nullptr;
    }
    return cachedComponent_.Get();
  }

  void RemapReferences(const engine::CloneMap& map) {
    map.Remap(template_);
    map.Remap(parent);
  }

 private:
  engine::Ref<engine::GameObject> cachedInstance_;
  engine::Ref<T> cachedComponent_;
};

// Scene objects marked to survive scene loads.
class DestroyUtil {
 public:
  static std::vector<engine::Ref<engine::GameObject>> allObjects;

  // Nothing for a missing object; otherwise marks it to survive scene loads
  // and records it.
  static void KeepAcrossSceneLoads(const engine::Ref<engine::GameObject>& go);
};

namespace TransformExtensions {
// Depth first in pre-order: the target itself when its name matches
// (exactly), else the first match among its descendants; nullptr when none
// or the target is missing.
engine::Transform* Search(const engine::Ref<engine::Transform>& target, std::string_view name);
}  // namespace TransformExtensions

namespace ListExtensions {
namespace detail {
template <class T>
struct RefTarget {};
template <class T>
struct RefTarget<engine::Ref<T>> {
  using type = T;
};
}  // namespace detail

// Appends every element of t2, in order, converted to T1. Pointers and
// handles are cast to the target type: an absent element stays absent, an
// element of another type throws std::bad_cast with the elements before it
// already appended.
template <class T1, class T2>
void AddRange(std::vector<T1>& t1, const std::vector<T2>& t2) {
  for (const T2& e : t2) {
    if constexpr (std::is_pointer_v<T1> && std::is_pointer_v<T2>) {
      if (e == nullptr) {
        t1.push_back(nullptr);
      } else if (T1 p = dynamic_cast<T1>(e)) {
        t1.push_back(p);
      } else {
        throw std::bad_cast();
      }
    } else if constexpr (requires { typename detail::RefTarget<T1>::type; typename detail::RefTarget<T2>::type; }) {
      using U = typename detail::RefTarget<T1>::type;
      if (e.IsAbsent()) {
        t1.push_back(T1());
      } else if (auto* p = dynamic_cast<U*>(e.RawPointer()); p && e.IsLive()) {
        t1.push_back(T1(p));
      } else if (e.IsDestroyed()) {
        throw engine::MissingObjectError("AddRange: a destroyed object cannot be converted");
      } else {
        throw std::bad_cast();
      }
    } else {
      t1.push_back(static_cast<T1>(e));
    }
  }
}
}  // namespace ListExtensions

// A list whose Clear keeps its slots (and the values in them) for reuse.
template <class T>
class ZeroMemoryReleaseList {
 public:
  std::vector<T> list;

  int Count() const { return count_; }
  void SetCount(int count) { count_ = count; }

  // Overwrites the first stale slot, or appends when there is none.
  void Add(T item) {
    ++count_;
    if (static_cast<int>(list.size()) < count_)
      list.push_back(std::move(item));
    else
      list[static_cast<size_t>(count_ - 1)] = std::move(item);
  }
  // Count 0; the slots stay.
  void Clear() { count_ = 0; }
  // Sorts the live slots with a less-than comparer; stale slots stay.
  template <class Compare>
  void Sort(Compare comparer) {
    std::sort(list.begin(), list.begin() + count_, comparer);
  }
  // Any slot of the backing list, stale ones too; std::out_of_range past it.
  T& operator[](int index) { return list.at(static_cast<size_t>(index)); }
  const T& operator[](int index) const { return list.at(static_cast<size_t>(index)); }

 private:
  int count_ = 0;
};

// A value whose set flag drops when it is read.
template <class T>
class SingleReadParam {
 public:
  bool isSet = false;

  // Reads the value and clears isSet; the value stays.
  T param() {
    isSet = false;
    return param_;
  }
  // Stores the value and sets isSet.
  void param(T value) {
    param_ = std::move(value);
    isSet = true;
  }

 private:
  T param_{};
};

template <class T1, class T2>
class Pair {
 public:
  T1 first;
  T2 second;
  Pair(T1 first_, T2 second_) : first(std::move(first_)), second(std::move(second_)) {}
};
