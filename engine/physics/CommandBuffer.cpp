/*
 * Records entity changes and replays them in order on a manager. A creation is stored with an
 * empty apply, and Playback turns its placeholder into a real entity that later commands reach
 * through the created table.
 */
#include "engine/physics/CommandBuffer.h"

namespace engine::physics {

Entity EntityCommandBuffer::CreateEntity() {
  ++placeholders_;
  const Entity placeholder{-placeholders_, 1};
  commands_.push_back({placeholder, {}});
  return placeholder;
}

void EntityCommandBuffer::DestroyEntity(Entity e) {
  Record(e, [](EntityManager& m, Entity target) { m.DestroyEntity(target); });
}

void EntityCommandBuffer::Playback(EntityManager& manager) {
  // Placeholder -k maps to created[k - 1].
  std::vector<Entity> created(size_t(placeholders_), Entity::Null());
  // Commands may record more commands only into other buffers; take ours.
  auto commands = std::move(commands_);
  // Must follow the sizing of created, which reads placeholders_. From here on, new placeholders
  // start at -1 again.
  Clear();
  for (auto& c : commands) {
    if (!c.apply) {
      created[size_t(-c.entity.index) - 1] = manager.CreateEntity();
      continue;
    }
    Entity target = c.entity;
    if (target.index < 0) {
      const size_t k = size_t(-target.index);
      target = k <= created.size() ? created[k - 1] : Entity::Null();
    }
    if (manager.Exists(target)) c.apply(manager, target);
  }
}

void EntityCommandBuffer::Clear() {
  commands_.clear();
  placeholders_ = 0;
}

}  // namespace engine::physics
