#pragma once
// Ordered groups of systems. A system names the systems it runs after or
// before; the group sorts them (ties keep registration order) and, after the
// last system, plays back the group's command buffer.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/physics/CommandBuffer.h"

namespace engine::physics {

class World;

class System {
 public:
  explicit System(std::string name) : name_(std::move(name)) {}
  virtual ~System() = default;
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  const std::string& Name() const { return name_; }
  // Called once when added to a group; other systems can be looked up here.
  virtual void OnCreate(World&) {}
  virtual void OnUpdate(World& world, float deltaTime) = 0;
  // Called when the group goes away, in reverse update order.
  virtual void OnDestroy(World&) {}

  bool enabled = true;

 private:
  std::string name_;
};

// Names of systems this one runs after and before. A name not registered
// (yet) constrains nothing until a system of that name joins the group.
struct SystemOrder {
  std::vector<std::string> updateAfter;
  std::vector<std::string> updateBefore;
};

class SystemGroup {
 public:
  SystemGroup(std::string name, World& world) : name_(std::move(name)), world_(world) {}
  ~SystemGroup();
  SystemGroup(const SystemGroup&) = delete;
  SystemGroup& operator=(const SystemGroup&) = delete;

  // Adds and creates the system. Returns null (and logs an error) when the
  // name is taken or the ordering would form a cycle; the system is dropped.
  System* AddSystem(std::unique_ptr<System> system, SystemOrder order = {});
  template <class T, class... Args>
  T* AddSystem(SystemOrder order, Args&&... args) {
    return static_cast<T*>(AddSystem(std::make_unique<T>(std::forward<Args>(args)...), std::move(order)));
  }
  // A system made of a function.
  System* AddSystem(std::string name, std::function<void(World&, float)> update, SystemOrder order = {});

  System* GetSystem(std::string_view name) const;
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.system.get())) return t;
    return nullptr;
  }
  std::vector<std::string> UpdateOrder() const;

  // Played back after the group's last system, every update.
  EntityCommandBuffer& CommandBuffer() { return commandBuffer_; }

  void Update(float deltaTime);
  const std::string& Name() const { return name_; }

 private:
  struct Entry {
    std::unique_ptr<System> system;
    SystemOrder order;
  };
  bool Sort(std::vector<size_t>& out) const;

  std::string name_;
  World& world_;
  std::vector<Entry> systems_;     // registration order
  std::vector<size_t> order_;      // update order, indices into systems_
  EntityCommandBuffer commandBuffer_;
};

}  // namespace engine::physics
