/*
 * Hands out entity handles, takes them back, and finds the entities that match a query. Creating
 * or destroying an entity advances structure_, and a query whose cached result carries another
 * value scans the indices again. The caches live in the manager, so queries with equal criteria
 * share one result.
 */
#include "engine/physics/EntityManager.h"

#include <atomic>

namespace engine::physics {

namespace detail {
TypeId NextTypeId() {
  // Atomic, so threads asking at the same time get different ids. The numbers follow the order of
  // the calls and can differ from run to run.
  static std::atomic<TypeId> next{0};
  return next++;
}
}  // namespace detail

Entity EntityManager::CreateEntity() {
  int32_t index;
  if (!freeIndices_.empty()) {
    // Oldest freed index first: reuse is spread out and predictable.
    index = freeIndices_.front();
    freeIndices_.erase(freeIndices_.begin());
  } else {
    index = int32_t(records_.size());
    records_.push_back({});
  }
  // Taken only after the push_back above, which may move the records.
  Record& r = records_[size_t(index)];
  r.alive = true;
  // A reused index gets a new version: if index 3 was destroyed at version 1, it comes back as
  // version 2 and old handles no longer equal the new one.
  r.version += 1;
  r.serial = nextSerial_++;
  ++liveCount_;
  ++structure_;
  return {index, r.version};
}

bool EntityManager::DestroyEntity(Entity e) {
  if (!Exists(e)) return false;
  // Components go before the index is put up for reuse, so its next owner does not inherit them. A
  // slot in pools_ may be null.
  for (auto& pool : pools_)
    if (pool) pool->Remove(e.index);
  Record& r = records_[size_t(e.index)];
  r.alive = false;
  freeIndices_.push_back(e.index);
  --liveCount_;
  ++structure_;
  return true;
}

std::vector<Entity> EntityManager::GetAllEntities() const {
  std::vector<Entity> out;
  out.reserve(liveCount_);
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].alive) out.push_back({int32_t(i), records_[i].version});
  return out;
}

void EntityManager::SetEnabled(Entity e, bool enabled) {
  if (enabled)
    RemoveComponent<Disabled>(e);
  else
    AddComponent<Disabled>(e);
}

std::string EntityManager::Describe(Entity e) {
  return "(" + std::to_string(e.index) + ":" + std::to_string(e.version) + ")";
}

bool EntityQuery::Matches(Entity e) const {
  return manager_->Exists(e) && MatchesIndex(e.index);
}

const detail::QueryCache& EntityQuery::Matching() const {
  auto& queries = manager_->queries_;
  detail::QueryCache* cache = nullptr;
  for (auto& q : queries)
    if (q->includeDisabled == includeDisabled_ && q->with == with_ && q->without == without_) {
      cache = q.get();
      break;
    }
  if (!cache) {
    // Held by unique_ptr, so a cache stays at its address when the list grows and references to it
    // remain valid.
    queries.push_back(std::make_unique<detail::QueryCache>());
    cache = queries.back().get();
    cache->with = with_;
    cache->without = without_;
    cache->includeDisabled = includeDisabled_;
  }
  if (!cache->valid || cache->structure != manager_->structure_) {
    cache->indices.clear();
    const int32_t count = manager_->IndexCapacity();
    // Scanning upwards gives the results in index order, which differs from creation order once
    // indices are reused.
    for (int32_t i = 0; i < count; ++i)
      if (MatchesIndex(i)) cache->indices.push_back(i);
    cache->structure = manager_->structure_;
    cache->valid = true;
  }
  // This is the shared cache itself: a later call with equal criteria may refill it after a
  // structural change, so callers copy what they want to keep.
  return *cache;
}

void EntityQuery::ToEntityArray(std::vector<Entity>& out) const {
  // Clearing keeps the capacity, so a caller passing the same vector again can avoid a new
  // allocation.
  out.clear();
  for (const int32_t i : Matching().indices) out.push_back(manager_->EntityAtIndex(i));
}

std::vector<Entity> EntityQuery::ToEntityArray() const {
  std::vector<Entity> out;
  ToEntityArray(out);
  return out;
}

size_t EntityQuery::CalculateEntityCount() const { return Matching().indices.size(); }

}  // namespace engine::physics
