#pragma once
// Identity of engine objects and the non-owning handles to them.
//
// Every scene object and component has an ObjectId: a slot in one table plus
// the slot's generation. Destroying an object bumps the generation, so every
// handle to it turns "destroyed" at once, while memory is reclaimed later at
// a safe point (the end of the frame). A handle therefore has three states:
//   absent     never pointed at anything (or was cleared);
//   destroyed  pointed at an object that has since been destroyed;
//   live       points at an object that exists.
// Engine code treats "destroyed" like "absent" (operator bool, == nullptr);
// code that must tell them apart asks IsAbsent()/IsDestroyed() explicitly.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/Assert.h"

namespace engine {

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = no object
  constexpr bool IsNone() const { return generation == 0; }
  friend constexpr bool operator==(ObjectId a, ObjectId b) = default;
};

struct ObjectIdHash {
  size_t operator()(ObjectId id) const noexcept {
    return std::hash<uint64_t>()((static_cast<uint64_t>(id.generation) << 32) | id.index);
  }
};

class Object {
 public:
  virtual ~Object();
  ObjectId Id() const { return id_; }
  // False once the object has been destroyed.
  bool IsAlive() const;
  virtual std::string Name() const = 0;
  // How the engine prints an object: its name followed by its full type
  // name in parentheses, e.g. "Player (engine.GameObject)".
  virtual std::string ToString() const;

 protected:
  Object();
  // A copy is a new object with its own identity.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }

 private:
  friend struct ObjectAccess;
  ObjectId id_;
};

namespace detail {
// The identity table's slots as they stand, read inline: handles ask it
// millions of times a match.
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct SlotView {
  const Slot* slots = nullptr;
  size_t size = 0;
};
extern constinit SlotView gSlotView;
inline bool IsLiveId(ObjectId id) {
  return id.generation != 0 && id.index < gSlotView.size && gSlotView.slots[id.index].generation == id.generation &&
         gSlotView.slots[id.index].object != nullptr;
}
Object* LookupId(ObjectId id);
// Ends the identity of an object: handles to it read "destroyed" from now on.
void KillObject(Object& object);
}  // namespace detail

// Thrown when a destroyed or absent handle is dereferenced.
class MissingObjectError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <class T>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* object) : id_(object ? object->Id() : ObjectId{}), ptr_(object) {}  // NOLINT
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : id_(other.Id()), ptr_(other.RawPointer()) {}  // NOLINT

  bool IsAbsent() const { return id_.IsNone(); }
  bool IsLive() const { return !id_.IsNone() && detail::IsLiveId(id_); }
  bool IsDestroyed() const { return !id_.IsNone() && !detail::IsLiveId(id_); }

  // The object, or nullptr when absent or destroyed.
  T* Get() const { return IsLive() ? ptr_ : nullptr; }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  // Live, as the engine's null-safe test sees it.
  explicit operator bool() const { return IsLive(); }

  void Reset() { *this = Ref(); }
  ObjectId Id() const { return id_; }
  // The remembered pointer, whatever the state; never dereference it
  // without checking IsLive().
  T* RawPointer() const { return ptr_; }

  // The same object as a more derived type, or an absent handle.
  template <class U>
  Ref<U> As() const {
    if (T* p = Get())
      if (U* u = dynamic_cast<U*>(p)) return Ref<U>(u);
    return Ref<U>();
  }

  // Identity: two handles are equal when they name the same object.
  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) {
    return a.Id() == b.Id();
  }
  // Engine null test: destroyed compares equal to null.
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.IsLive(); }

 private:
  T* Checked() const {
    ENGINE_ASSERT(IsLive(), IsAbsent() ? "access through an absent handle" : "access to a destroyed object");
    return ptr_;
  }
  ObjectId id_{};
  T* ptr_ = nullptr;
};

// Null-safe test for raw pointers to engine objects.
inline bool IsLive(const Object* object) { return object != nullptr && object->IsAlive(); }

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
  size_t operator()(const engine::Ref<T>& r) const noexcept { return engine::ObjectIdHash()(r.Id()); }
};
