#pragma once
// Structural changes recorded while systems run and played back later, in
// the order they were recorded, so no system sees the entity set change
// under its feet.
#include <functional>
#include <utility>
#include <vector>

#include "engine/physics/EntityManager.h"

namespace engine::physics {

class EntityCommandBuffer {
 public:
  // A placeholder handle (negative index) that later commands of this buffer
  // may use; playback creates the entity and maps the placeholder to it.
  Entity CreateEntity();
  void DestroyEntity(Entity e);

  template <class T>
  void AddComponent(Entity e, T value = T{}) {
    Record(e, [value = std::move(value)](EntityManager& m, Entity target) {
      m.AddComponent<T>(target, value);
    });
  }
  template <class T>
  void SetComponent(Entity e, T value) {
    Record(e, [value = std::move(value)](EntityManager& m, Entity target) {
      m.SetComponent<T>(target, value);
    });
  }
  template <class T>
  void RemoveComponent(Entity e) {
    Record(e, [](EntityManager& m, Entity target) { m.RemoveComponent<T>(target); });
  }
  template <class T>
  void AddBuffer(Entity e) {
    Record(e, [](EntityManager& m, Entity target) { m.AddBuffer<T>(target); });
  }
  template <class T>
  void AppendToBuffer(Entity e, T item) {
    Record(e, [item = std::move(item)](EntityManager& m, Entity target) {
      if (m.HasBuffer<T>(target)) m.GetBuffer<T>(target).Add(item);
    });
  }
  void SetEnabled(Entity e, bool enabled) {
    Record(e, [enabled](EntityManager& m, Entity target) { m.SetEnabled(target, enabled); });
  }

  // Runs every command in recorded order and empties the buffer. A command
  // whose entity no longer exists (destroyed earlier, or never created) is
  // skipped: destroying twice or touching a removed body is harmless.
  void Playback(EntityManager& manager);
  bool IsEmpty() const { return commands_.empty(); }
  size_t Count() const { return commands_.size(); }
  void Clear();

 private:
  using Apply = std::function<void(EntityManager&, Entity)>;
  struct Command {
    Entity entity;
    Apply apply;  // empty for a creation
  };
  void Record(Entity e, Apply apply) { commands_.push_back({e, std::move(apply)}); }

  std::vector<Command> commands_;
  int32_t placeholders_ = 0;
};

}  // namespace engine::physics
