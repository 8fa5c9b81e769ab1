#pragma once
// Xa: the small, null-safe helpers nearly every component calls instead of
// touching scene objects, lists and texts directly.
//
// The one rule: an engine object (scene object, transform, component, image,
// label, ...) is missing when its reference is absent or the object has been
// destroyed; a helper given a missing target does nothing, or returns the
// value documented beside it. Targets are taken as engine::Ref handles (a raw
// pointer converts), so a destroyed object is told apart from a live one.
// Lists are taken by reference or by pointer; a null pointer is an absent
// list. List forms apply the single form to each element in order, so
// missing elements are skipped one by one.
//
// The exceptions, on purpose:
//  - Exists / IsNull / IsAnyNull test the reference only: a destroyed object
//    still exists for them;
//  - the geometry helpers take references and test nothing;
//  - the scroll helpers (XaUI.h) test by plain reference only.
// IsListEmpty, the generic list Hide and SoloShowIndex also do nothing for
// an absent list, and SoloShowIndex does nothing for an index outside its
// list: a missing list is as harmless as a missing object.
//
// Widget and camera helpers (texts, images, fills, sizes, anchors, camera
// geometry, scrolling) are in XaUI.h, included at the end. Stepping routines
// (UpdateEnumerator, Wait) is in Routines.h.
//
// Main thread only.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace Xa {

// Named truth values for flag arguments: Xa::Show(go), Foo(Xa::yes).
inline constexpr bool yes = true;
inline constexpr bool no = false;

// ------------------------------------------------------------ activation

// Sets the object's own active flag (for a component: its scene object's).
void SetActive(const engine::Ref<engine::GameObject>& target, bool active);
void SetActive(const engine::Ref<engine::Component>& target, bool active);
void Show(const engine::Ref<engine::GameObject>& target);
void Show(const engine::Ref<engine::Component>& target);
void Hide(const engine::Ref<engine::GameObject>& target);
void Hide(const engine::Ref<engine::Component>& target);

// List forms: every element in order; nothing for an absent list.
template <class E>
void SetActive(const std::vector<E>& list, bool active) {
  for (const E& e : list) SetActive(e, active);
}
template <class E>
void SetActive(const std::vector<E>* list, bool active) {
  if (list) SetActive(*list, active);
}
template <class E>
void Show(const std::vector<E>& list) {
  SetActive(list, true);
}
template <class E>
void Show(const std::vector<E>* list) {
  if (list) SetActive(*list, true);
}
template <class E>
void Hide(const std::vector<E>& list) {
  SetActive(list, false);
}
template <class E>
void Hide(const std::vector<E>* list) {
  if (list) SetActive(*list, false);
}

// Deactivates the object of every transform of the list, then activates the
// one at `index`. Nothing at all for an absent list or an index outside the
// list; an empty list stays as it is.
template <class E>
void SoloShowIndex(const std::vector<E>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  for (const E& e : list) SetActive(e, false);
  SetActive(list[static_cast<size_t>(index)], true);
}
template <class E>
void SoloShowIndex(const std::vector<E>* list, int index) {
  if (list) SoloShowIndex(*list, index);
}

// True when the transform is missing or its object's own active flag is off.
bool IsHidden(const engine::Ref<engine::Transform>& t);
// True when the object is live and has a parent.
bool isPartOfHierarchy(const engine::Ref<engine::GameObject>& go);

// ------------------------------------------------------------ enabling

// The component's own enabled flag (its object stays active).
void SetEnabled(const engine::Ref<engine::Component>& target, bool enabled);
void Enable(const engine::Ref<engine::Component>& target);
void Disable(const engine::Ref<engine::Component>& target);

// ------------------------------------------------------------ texts

// False for an absent text, "" and text made of white space only.
bool HasText(std::string_view text);
bool HasText(const char* text);
bool HasText(const std::string* text);
bool HasText(const std::optional<std::string>& text);

// ------------------------------------------------------------ placement

// World position of the target's transform.
void SetPosition(const engine::Ref<engine::Component>& target, engine::Vector3 position);
void SetLocalPosition(const engine::Ref<engine::Component>& target, engine::Vector3 position);
void SetLocalPosition(const engine::Ref<engine::GameObject>& target, engine::Vector3 position);
void SetLocalPosX(const engine::Ref<engine::Transform>& t, float x);
void SetLocalPosY(const engine::Ref<engine::Component>& target, float y);
void SetLocalRotation(const engine::Ref<engine::Transform>& t, engine::Quaternion rotation);
void SetLocalScale(const engine::Ref<engine::Transform>& t, engine::Vector3 scale);
template <class E>
void SetLocalScale(const std::vector<E>& list, engine::Vector3 scale) {
  for (const E& e : list) SetLocalScale(e, scale);
}
template <class E>
void SetLocalScale(const std::vector<E>* list, engine::Vector3 scale) {
  if (list) SetLocalScale(*list, scale);
}

// ------------------------------------------------------------ hierarchy

// The child at `index`; nullptr for a missing parent or an index outside
// [0, child count).
engine::Transform* Child(const engine::Ref<engine::Transform>& parent, int index);
// Calls `action` on every descendant of `t` depth first in pre-order, and on
// `t` itself first when includeSelf. Nothing for a missing `t`; with an
// empty action the tree is walked and nothing is called.
void ApplyToAllDecendants(const engine::Ref<engine::Transform>& t, const std::function<void(engine::Transform*)>& action,
                          bool includeSelf);
// Sets the render layer of the object and of every descendant.
void SetLayer(const engine::Ref<engine::Transform>& t, int layer);
void SetLayer(const engine::Ref<engine::GameObject>& go, int layer);
// Destroys at the end of the frame.
void Destroy(const engine::Ref<engine::GameObject>& go);
// Destroys at once; for a component its whole scene object.
void DestroyImmediate(const engine::Ref<engine::GameObject>& go);
void DestroyImmediate(const engine::Ref<engine::Component>& component);
// Detaches and destroys at once every child, first to last.
void DestroyChildren(const engine::Ref<engine::GameObject>& go);
void DestroyChildren(const engine::Ref<engine::Transform>& t);

namespace detail {
template <class T>
T* FirstLiveComponent(const engine::GameObject& go) {
  for (T* c : go.GetComponents<T>())
    if (c->IsAlive()) return c;
  return nullptr;
}
}  // namespace detail

// The object's component of type T, added when it has none; nullptr for a
// missing object. The component form works on the component's object.
template <class T>
T* GetOrCreateComponent(const engine::Ref<engine::GameObject>& go) {
  engine::GameObject* g = go.Get();
  if (!g) return nullptr;
  if (T* c = detail::FirstLiveComponent<T>(*g)) return c;
  return g->AddComponent<T>();
}
template <class T>
T* GetOrCreateComponent(const engine::Ref<engine::Component>& component) {
  engine::Component* c = component.Get();
  return c ? GetOrCreateComponent<T>(c->GetGameObject()) : nullptr;
}
// True when the object is live and has a live component of type T.
template <class T>
bool HasComponent(const engine::Ref<engine::GameObject>& go) {
  engine::GameObject* g = go.Get();
  return g && detail::FirstLiveComponent<T>(*g) != nullptr;
}
// Destroys at once the object's component of type T, when it has one.
template <class T>
void RemoveComponent(const engine::Ref<engine::GameObject>& go) {
  engine::GameObject* g = go.Get();
  if (!g) return;
  if (T* c = detail::FirstLiveComponent<T>(*g)) engine::DestroyImmediate(c);
}

// ------------------------------------------------------------ lists and values

// Length; 0 for an absent list.
template <class L>
  requires requires(const L& l) { std::size(l); }
int Len(const L& list) {
  return static_cast<int>(std::size(list));
}
template <class L>
int Len(const L* list) {
  return list ? Len(*list) : 0;
}

// The element at `index`, or `def` for an absent list or an index outside it.
template <class E>
E Get(const std::vector<E>& list, int index, std::type_identity_t<E> def) {
  if (index < 0 || index >= static_cast<int>(list.size())) return def;
  return list[static_cast<size_t>(index)];
}
template <class E>
E Get(const std::vector<E>* list, int index, std::type_identity_t<E> def) {
  return list ? Get(*list, index, std::move(def)) : def;
}

// The last element, or E{} for an absent or empty list.
template <class E>
E Last(const std::vector<E>& list) {
  return list.empty() ? E{} : list.back();
}
template <class E>
E Last(const std::vector<E>* list) {
  return list ? Last(*list) : E{};
}

// True when the list has no elements; an absent list has none.
template <class E>
bool IsListEmpty(const std::vector<E>& list) {
  return list.empty();
}
template <class E>
bool IsListEmpty(const std::vector<E>* list) {
  return !list || list->empty();
}

// Appends `element` unless the list already holds an equal one.
template <class E, class V>
void AddIfUnique(std::vector<E>& list, V&& element) {
  if (std::find(list.begin(), list.end(), element) == list.end()) list.push_back(std::forward<V>(element));
}
template <class E, class V>
void AddIfUnique(std::vector<E>* list, V&& element) {
  if (list) AddIfUnique(*list, std::forward<V>(element));
}

// An element at an index drawn from the shared random source in
// [0, count); E{} for an absent or empty list, which draws nothing.
template <class E>
E Random(const std::vector<E>& list) {
  if (list.empty()) return E{};
  return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}
template <class E>
E Random(const std::vector<E>* list) {
  return list ? Random(*list) : E{};
}

// Shuffles in place from the shared random source: for i = 0 .. n-2, swap
// element i with element j drawn from [i, n). Draws exactly n - 1 numbers
// (none for one element or fewer).
template <class E>
void Shuffle(std::vector<E>& list) {
  const int n = static_cast<int>(list.size());
  for (int i = 0; i < n - 1; ++i) {
    const int j = engine::Random::Range(i, n);
    E a = list[static_cast<size_t>(i)];
    E b = list[static_cast<size_t>(j)];
    list[static_cast<size_t>(i)] = std::move(b);
    list[static_cast<size_t>(j)] = std::move(a);
  }
}
template <class E>
void Shuffle(std::vector<E>* list) {
  if (list) Shuffle(*list);
}

// `index` wrapped into [0, listCount): -1 gives the last index, listCount
// gives 0. A count of 0 (or an absent list) gives `index` back.
int WrappedIndex(int index, int listCount);
template <class E>
int WrappedIndex(int index, const std::vector<E>& list) {
  return WrappedIndex(index, static_cast<int>(list.size()));
}
template <class E>
int WrappedIndex(int index, const std::vector<E>* list) {
  return list ? WrappedIndex(index, *list) : index;
}

// The values of an enumeration for GetEnumArray. Specialise with
//   static constexpr std::array<E, N> values{...};
// for an enumeration whose values are not 0..n-1; an enumeration that
// declares itself to the record layer (RecordEnum) needs nothing.
template <class E>
struct EnumValues;

template <class E>
concept ListedEnum = std::is_enum_v<E> && requires { EnumValues<E>::values; };
template <class E>
concept CountedEnum = std::is_enum_v<E> && requires(E e) {
  { RecordEnum(e).count } -> std::convertible_to<std::int64_t>;
};

// Every value of the enumeration, in ascending order of value.
template <class E>
  requires ListedEnum<E> || CountedEnum<E>
std::vector<E> GetEnumArray() {
  std::vector<E> out;
  if constexpr (ListedEnum<E>) {
    out.assign(std::begin(EnumValues<E>::values), std::end(EnumValues<E>::values));
    std::sort(out.begin(), out.end(), [](E a, E b) {
      return static_cast<std::underlying_type_t<E>>(a) < static_cast<std::underlying_type_t<E>>(b);
    });
  } else {
    const auto count = static_cast<std::int64_t>(RecordEnum(E{}).count);
    for (std::int64_t v = 0; v < count; ++v) out.push_back(static_cast<E>(v));
  }
  return out;
}

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<engine::Ref<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

// True when the reference is not absent. A plain reference test: a
// destroyed engine object still exists here. Values that cannot be absent
// always exist.
template <class T>
bool Exists(const T& value) {
  if constexpr (detail::IsRef<T>::value) {
    return !value.IsAbsent();
  } else if constexpr (detail::IsOptional<T>::value) {
    return value.has_value();
  } else if constexpr (std::is_pointer_v<T> || std::is_same_v<T, std::nullptr_t>) {
    return value != nullptr;
  } else if constexpr (requires { value == nullptr; }) {
    return !(value == nullptr);
  } else {
    return true;
  }
}
template <class T>
bool IsNull(const T& value) {
  return !Exists(value);
}
template <class A, class B>
bool IsAnyNull(const A& a, const B& b) {
  return IsNull(a) || IsNull(b);
}

// ------------------------------------------------------------ geometry

// The vector with y set to 0.
engine::Vector3 OnFloor(engine::Vector3 v);
// Distance between the two points on the floor plane (y ignored).
float FloorDistance(engine::Vector3 a, engine::Vector3 b);
// Looks along `direction` with the world's up; identity only for a
// direction of length exactly 0 (a very short one still turns).
engine::Quaternion LookRotation(engine::Vector3 direction);
// |number| at most the engine's float epsilon; the vector form tests its length.
bool IsCloseToZero(float number);
bool IsCloseToZero(engine::Vector3 v);
// The world position in the transform's local space.
engine::Vector3 WrldToLocal(engine::Vector3 worldPosition, const engine::Transform& t);

}  // namespace Xa

#include "src/foundation/XaUI.h"
