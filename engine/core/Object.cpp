/*
 * Hands out object identities: construction takes a slot, and destruction or KillObject releases
 * it. One table owns the slots and free list, while gSlotView mirrors the storage for inline
 * liveness checks. KillObject may run before the destructor, whose own Kill then finds a dead id
 * and does nothing.
 */
#include "engine/core/Object.h"

#include <vector>

#include "engine/core/TypeName.h"

namespace engine {

constinit detail::SlotView detail::gSlotView;

namespace {

using detail::Slot;

struct SlotTable {
  std::vector<Slot> slots;
  std::vector<uint32_t> freeList;

  ObjectId Allocate(Object* o) {
    uint32_t index;
    if (!freeList.empty()) {
      index = freeList.back();
      freeList.pop_back();
    } else {
      index = static_cast<uint32_t>(slots.size());
      slots.push_back(Slot{});
      // push_back may move the storage, so the published pointer and size must be refreshed;
      // reusing a freed slot moves nothing.
      detail::gSlotView = {slots.data(), slots.size()};
    }
    slots[index].object = o;
    return ObjectId{index, slots[index].generation};
  }

  bool Live(ObjectId id) const { return detail::IsLiveId(id); }

  void Kill(ObjectId id) {
    if (!Live(id)) return;
    Slot& s = slots[id.index];
    s.object = nullptr;
    // Generation 0 means no object, so a wrapped counter restarts at 1.
    if (++s.generation == 0) s.generation = 1;
    freeList.push_back(id.index);
  }
};

// Lives for the whole process: objects still alive at exit must not outlive it.
SlotTable& Table() {
  static SlotTable* table = new SlotTable;
  return *table;
}

}  // namespace

struct ObjectAccess {
  static ObjectId& Id(Object& o) { return o.id_; }
};

Object::Object() : id_(Table().Allocate(this)) {}
Object::Object(const Object&) : id_(Table().Allocate(this)) {}
Object::~Object() { Table().Kill(id_); }

bool Object::IsAlive() const { return Table().Live(id_); }

std::string Object::ToString() const { return Name() + " (" + DottedTypeName(typeid(*this)) + ")"; }

namespace detail {
Object* LookupId(ObjectId id) { return Table().Live(id) ? Table().slots[id.index].object : nullptr; }
void KillObject(Object& object) { Table().Kill(ObjectAccess::Id(object)); }
}  // namespace detail

}  // namespace engine
