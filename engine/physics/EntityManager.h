#pragma once
// The entity-component layer the physics world and the game's physics
// systems share: entities as (index, version) handles, typed components,
// per-entity dynamic buffers, queries, and the Disabled tag.
//
// Iteration is always in ascending entity index, so every pass over
// entities is deterministic. References to a component or a buffer stay
// valid until the next structural change of that type (adding or removing a
// component of the type, destroying an entity that has one).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Assert.h"

namespace engine::physics {

struct Entity {
  int32_t index = 0;
  int32_t version = 0;  // 0 never names a live entity

  static constexpr Entity Null() { return {}; }
  constexpr bool IsNull() const { return version == 0; }
  friend constexpr bool operator==(Entity a, Entity b) {
    return a.index == b.index && a.version == b.version;
  }
};

struct EntityHash {
  size_t operator()(Entity e) const {
    return std::hash<uint64_t>{}((uint64_t(uint32_t(e.index)) << 32) | uint32_t(e.version));
  }
};

// Tag: an entity carrying it is out of the physics world and out of every
// query that does not ask for it explicitly.
struct Disabled {};

namespace detail {
using TypeId = int;
TypeId NextTypeId();
template <class T>
TypeId TypeIdOf() {
  static const TypeId id = NextTypeId();
  return id;
}

struct PoolBase {
  virtual ~PoolBase() = default;
  // Not virtual: queries ask it for every entity of every pass.
  bool Has(int32_t index) const {
    return index >= 0 && size_t(index) < sparse.size() && sparse[size_t(index)] >= 0;
  }
  virtual void Remove(int32_t index) = 0;

  std::vector<int32_t> sparse;  // entity index -> dense slot, -1 when absent
};

template <class T>
struct Pool final : PoolBase {
  std::vector<T> dense;
  std::vector<int32_t> owners;  // dense slot -> entity index

  T* Find(int32_t index) {
    return Has(index) ? &dense[size_t(sparse[size_t(index)])] : nullptr;
  }
  T& Put(int32_t index, T value) {
    if (size_t(index) >= sparse.size()) sparse.resize(size_t(index) + 1, -1);
    if (sparse[size_t(index)] >= 0) {
      T& slot = dense[size_t(sparse[size_t(index)])];
      slot = std::move(value);
      return slot;
    }
    sparse[size_t(index)] = int32_t(dense.size());
    dense.push_back(std::move(value));
    owners.push_back(index);
    return dense.back();
  }
  void Remove(int32_t index) override {
    if (!Has(index)) return;
    const size_t slot = size_t(sparse[size_t(index)]);
    const size_t last = dense.size() - 1;
    if (slot != last) {
      dense[slot] = std::move(dense[last]);
      owners[slot] = owners[last];
      sparse[size_t(owners[slot])] = int32_t(slot);
    }
    dense.pop_back();
    owners.pop_back();
    sparse[size_t(index)] = -1;
  }
};

template <class T>
struct BufferElements {
  std::vector<T> items;
};
}  // namespace detail

// A per-entity growable list of T, owned by the entity manager.
template <class T>
class DynamicBuffer {
 public:
  explicit DynamicBuffer(std::vector<T>* items) : items_(items) {}
  size_t Length() const { return items_->size(); }
  bool IsEmpty() const { return items_->empty(); }
  void Add(const T& item) { items_->push_back(item); }
  void Clear() { items_->clear(); }
  void RemoveAt(size_t i) { items_->erase(items_->begin() + std::ptrdiff_t(i)); }
  T& operator[](size_t i) { return (*items_)[i]; }
  const T& operator[](size_t i) const { return (*items_)[i]; }
  auto begin() { return items_->begin(); }
  auto end() { return items_->end(); }
  auto begin() const { return items_->cbegin(); }
  auto end() const { return items_->cend(); }
  std::vector<T>& AsVector() { return *items_; }

 private:
  std::vector<T>* items_;
};

class EntityManager;

namespace detail {
// A query's component types, held in place: systems make their queries
// afresh every step, and a heap list per query was most of their cost.
class TypeList {
 public:
  static constexpr size_t kCapacity = 12;
  void Add(TypeId id) {
    ENGINE_ASSERT(count_ < kCapacity, "a query names at most 12 types in each list");
    ids_[count_++] = id;
  }
  const TypeId* begin() const { return ids_; }
  const TypeId* end() const { return ids_ + count_; }
  friend bool operator==(const TypeList& a, const TypeList& b) {
    if (a.count_ != b.count_) return false;
    for (size_t i = 0; i < a.count_; ++i)
      if (a.ids_[i] != b.ids_[i]) return false;
    return true;
  }

 private:
  TypeId ids_[kCapacity] = {};
  size_t count_ = 0;
};

// The matching entity indices of one query, in ascending order, as of a
// structure version of the manager.
struct QueryCache {
  TypeList with, without;
  bool includeDisabled = false;
  uint64_t structure = 0;
  bool valid = false;
  std::vector<int32_t> indices;
};
}  // namespace detail

// Entities having every `With` type and none of the `Without` types, in
// ascending index order. Disabled entities are left out unless the query
// includes them or asks for Disabled itself.
//
// The manager keeps each query's matches until the next structural change
// (an entity made or destroyed, a component or buffer added or removed), so
// a query asked every step costs its matches, not the manager's size.
class EntityQuery {
 public:
  explicit EntityQuery(EntityManager& manager) : manager_(&manager) {}

  template <class... T>
  EntityQuery& With() {
    (with_.Add(detail::TypeIdOf<T>()), ...);
    return *this;
  }
  template <class... T>
  EntityQuery& Without() {
    (without_.Add(detail::TypeIdOf<T>()), ...);
    return *this;
  }
  template <class... T>
  EntityQuery& WithBuffer() {
    (with_.Add(detail::TypeIdOf<detail::BufferElements<T>>()), ...);
    return *this;
  }
  EntityQuery& IncludeDisabled() {
    includeDisabled_ = true;
    return *this;
  }

  bool Matches(Entity e) const;
  std::vector<Entity> ToEntityArray() const;
  void ToEntityArray(std::vector<Entity>& out) const;
  size_t CalculateEntityCount() const;

  // Calls fn(entity, components...) for every match; the components are
  // fetched fresh per entity, so fn may change structure (better: record the
  // change in a command buffer): the entities after a change are then
  // matched as they stand.
  template <class... T, class F>
  void ForEach(F&& fn);

 private:
  bool MatchesIndex(int32_t index) const;
  // The manager's list of this query's matches, brought up to date.
  const detail::QueryCache& Matching() const;

  EntityManager* manager_;
  detail::TypeList with_;
  detail::TypeList without_;
  bool includeDisabled_ = false;
};

class EntityManager {
 public:
  EntityManager() = default;
  EntityManager(const EntityManager&) = delete;
  EntityManager& operator=(const EntityManager&) = delete;

  Entity CreateEntity();
  // Removes every component and buffer and retires the handle: the index is
  // reused later with a higher version. False when the entity does not exist.
  bool DestroyEntity(Entity e);
  bool Exists(Entity e) const {
    if (e.version == 0 || e.index < 0 || size_t(e.index) >= records_.size()) return false;
    const Record& r = records_[size_t(e.index)];
    return r.alive && r.version == e.version;
  }
  // Every live entity, disabled ones included, in index order.
  std::vector<Entity> GetAllEntities() const;
  size_t EntityCount() const { return liveCount_; }
  // The live entity at an index, or Null.
  Entity EntityAtIndex(int32_t index) const {
    if (index < 0 || size_t(index) >= records_.size() || !records_[size_t(index)].alive) return Entity::Null();
    return {index, records_[size_t(index)].version};
  }
  // One past the highest index ever used (for index-addressed side tables).
  int32_t IndexCapacity() const { return int32_t(records_.size()); }
  // When the entity at an index was made, counted over the manager's life
  // (increasing; 0 for a free index): the same on two devices that made the
  // same entities in the same order, whatever indices were free.
  uint64_t CreationSerial(int32_t index) const {
    return index >= 0 && size_t(index) < records_.size() && records_[size_t(index)].alive
               ? records_[size_t(index)].serial
               : 0;
  }

  // Adds the component, or overwrites it when present. False (and nothing
  // stored) when the entity does not exist.
  template <class T>
  bool AddComponent(Entity e, T value = T{}) {
    if (!Exists(e)) return false;
    auto& pool = PoolFor<T>();
    const size_t before = pool.dense.size();
    pool.Put(e.index, std::move(value));
    if (pool.dense.size() != before) ++structure_;
    return true;
  }
  // Overwrites a present component; false when it is absent.
  template <class T>
  bool SetComponent(Entity e, T value) {
    T* slot = TryGetComponent<T>(e);
    if (!slot) return false;
    *slot = std::move(value);
    return true;
  }
  template <class T>
  bool RemoveComponent(Entity e) {
    if (!HasComponent<T>(e)) return false;
    PoolFor<T>().Remove(e.index);
    ++structure_;
    return true;
  }
  template <class T>
  bool HasComponent(Entity e) const {
    const auto* pool = FindPool<T>();
    return pool && Exists(e) && pool->Has(e.index);
  }
  template <class T>
  T* TryGetComponent(Entity e) {
    auto* pool = FindPool<T>();
    return pool && Exists(e) ? pool->Find(e.index) : nullptr;
  }
  template <class T>
  const T* TryGetComponent(Entity e) const {
    return const_cast<EntityManager*>(this)->TryGetComponent<T>(e);
  }
  // The entity must have the component (TryGetComponent asks).
  template <class T>
  T& GetComponent(Entity e) {
    T* c = TryGetComponent<T>(e);
    if (!c) engine::AssertFailed("c", "entity " + Describe(e) + " has no such component", __FILE__, __LINE__);
    return *c;
  }

  // Adds an empty buffer (or empties a present one).
  template <class T>
  DynamicBuffer<T> AddBuffer(Entity e) {
    if (!Exists(e))
      engine::AssertFailed("Exists(e)", "no entity " + Describe(e) + " to add a buffer to", __FILE__, __LINE__);
    auto& pool = PoolFor<detail::BufferElements<T>>();
    const size_t before = pool.dense.size();
    auto& slot = pool.Put(e.index, {});
    if (pool.dense.size() != before) ++structure_;
    return DynamicBuffer<T>(&slot.items);
  }
  template <class T>
  bool HasBuffer(Entity e) const {
    return HasComponent<detail::BufferElements<T>>(e);
  }
  // The entity must have the buffer (HasBuffer asks).
  template <class T>
  DynamicBuffer<T> GetBuffer(Entity e) {
    auto* slot = TryGetComponent<detail::BufferElements<T>>(e);
    if (!slot) engine::AssertFailed("slot", "entity " + Describe(e) + " has no such buffer", __FILE__, __LINE__);
    return DynamicBuffer<T>(&slot->items);
  }
  template <class T>
  bool RemoveBuffer(Entity e) {
    return RemoveComponent<detail::BufferElements<T>>(e);
  }

  bool IsDisabled(Entity e) const { return HasComponent<Disabled>(e); }
  void SetEnabled(Entity e, bool enabled);

  EntityQuery CreateQuery() { return EntityQuery(*this); }

  // Reads one component type by entity index without finding its store
  // each time, for passes over many entities. The index must name a live
  // entity. A lookup taken before the type's first component was ever added
  // finds nothing: take it again after adding components.
  template <class T>
  class Lookup {
   public:
    explicit Lookup(detail::Pool<T>* pool) : pool_(pool) {}
    T* Find(int32_t index) const { return pool_ ? pool_->Find(index) : nullptr; }
    bool Has(int32_t index) const { return pool_ && pool_->Has(index); }

   private:
    detail::Pool<T>* pool_;
  };
  template <class T>
  Lookup<T> LookupOf() const {
    return Lookup<T>(FindPool<T>());
  }
  // The same for a buffer type: Find gives the buffer's list of items.
  template <class T>
  Lookup<detail::BufferElements<T>> BufferLookupOf() const {
    return LookupOf<detail::BufferElements<T>>();
  }

  // Counts the structural changes (entities made or destroyed, components
  // or buffers added or removed); the same count means the same matches.
  uint64_t StructureVersion() const { return structure_; }

  // "(index:version)", for messages.
  static std::string Describe(Entity e);

 private:
  friend class EntityQuery;
  struct Record {
    int32_t version = 0;
    bool alive = false;
    uint64_t serial = 0;
  };

  template <class T>
  detail::Pool<T>& PoolFor() {
    const auto id = size_t(detail::TypeIdOf<T>());
    if (id >= pools_.size()) pools_.resize(id + 1);
    if (!pools_[id]) pools_[id] = std::make_unique<detail::Pool<T>>();
    return static_cast<detail::Pool<T>&>(*pools_[id]);
  }
  template <class T>
  detail::Pool<T>* FindPool() const {
    const auto id = size_t(detail::TypeIdOf<T>());
    return id < pools_.size() ? static_cast<detail::Pool<T>*>(pools_[id].get()) : nullptr;
  }
  bool HasType(int32_t index, detail::TypeId id) const {
    return size_t(id) < pools_.size() && pools_[size_t(id)] && pools_[size_t(id)]->Has(index);
  }

  std::vector<Record> records_;
  std::vector<int32_t> freeIndices_;
  std::vector<std::unique_ptr<detail::PoolBase>> pools_;
  // Kept apart so a query's list stays where it is while fn runs.
  mutable std::vector<std::unique_ptr<detail::QueryCache>> queries_;
  uint64_t structure_ = 0;
  size_t liveCount_ = 0;
  uint64_t nextSerial_ = 1;
};

// In the header: every system's pass asks it for every entity index.
inline bool EntityQuery::MatchesIndex(int32_t index) const {
  const auto& records = manager_->records_;
  if (index < 0 || size_t(index) >= records.size() || !records[size_t(index)].alive) return false;
  for (auto id : with_)
    if (!manager_->HasType(index, id)) return false;
  for (auto id : without_)
    if (manager_->HasType(index, id)) return false;
  if (!includeDisabled_ && manager_->HasType(index, detail::TypeIdOf<Disabled>())) {
    for (auto id : with_)
      if (id == detail::TypeIdOf<Disabled>()) return true;
    return false;
  }
  return true;
}

template <class... T, class F>
void EntityQuery::ForEach(F&& fn) {
  const detail::QueryCache& matching = Matching();
  const uint64_t structure = manager_->structure_;
  const int32_t count = manager_->IndexCapacity();
  // While the structure stands, every listed index is a live match, and a
  // store, once found, keeps its place: it is read by index, and only a
  // type the query does not ask for (absent here) goes the checked way.
  const std::array<detail::PoolBase*, sizeof...(T)> pools{manager_->FindPool<T>()...};
  for (size_t k = 0; k < matching.indices.size(); ++k) {
    const int32_t i = matching.indices[k];
    const Entity e = manager_->EntityAtIndex(i);
    auto component = [&]<class C>(detail::PoolBase* pool) -> C& {
      C* slot = pool ? static_cast<detail::Pool<C>*>(pool)->Find(i) : nullptr;
      return slot ? *slot : manager_->GetComponent<C>(e);
    };
    [&]<size_t... I>(std::index_sequence<I...>) {
      fn(e, component.template operator()<T>(pools[I])...);
    }(std::index_sequence_for<T...>{});
    if (manager_->structure_ == structure) continue;
    // fn changed structure: the rest is matched as it stands now.
    for (int32_t j = i + 1; j < count; ++j) {
      if (!MatchesIndex(j)) continue;
      const Entity next = manager_->EntityAtIndex(j);
      fn(next, manager_->GetComponent<T>(next)...);
    }
    return;
  }
}

}  // namespace engine::physics
