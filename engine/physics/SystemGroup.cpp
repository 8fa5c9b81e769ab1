/*
 * Keeps systems in registration order in systems_ and runs them through order_, a list of indices
 * sorted again for each system added. Adding checks the name, sorts with the newcomer included and
 * only then calls OnCreate, so a refused system leaves the group as it was. Update walks order_
 * and then plays the command buffer back into the world's entities.
 */
#include "engine/physics/SystemGroup.h"

#include "engine/core/Log.h"
#include "engine/physics/World.h"

namespace engine::physics {

namespace {
class FunctionSystem final : public System {
 public:
  FunctionSystem(std::string name, std::function<void(World&, float)> update)
      : System(std::move(name)), update_(std::move(update)) {}
  void OnUpdate(World& world, float deltaTime) override { update_(world, deltaTime); }

 private:
  std::function<void(World&, float)> update_;
};
}  // namespace

SystemGroup::~SystemGroup() {
  // No system object is freed until this loop ends, since systems_ is destroyed after the body, so
  // an OnDestroy can still reach the systems it was ordered after.
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) systems_[*it].system->OnDestroy(world_);
}

System* SystemGroup::AddSystem(std::unique_ptr<System> system, SystemOrder order) {
  if (!system) return nullptr;
  if (GetSystem(system->Name())) {
    Log::Error("System group " + name_ + ": a system named " + system->Name() + " is already registered");
    return nullptr;
  }
  // The entry has to be in systems_ first because Sort reads only that; order_ stays untouched
  // until the sort succeeds.
  systems_.push_back({std::move(system), std::move(order)});
  std::vector<size_t> sorted;
  if (!Sort(sorted)) {
    Log::Error("System group " + name_ + ": the ordering of " + systems_.back().system->Name() +
               " forms a cycle; the system is not added");
    systems_.pop_back();
    return nullptr;
  }
  order_ = std::move(sorted);
  // Stays valid if OnCreate adds more systems: growing systems_ moves the unique_ptr, not the
  // system it owns.
  System* added = systems_.back().system.get();
  added->OnCreate(world_);
  return added;
}

System* SystemGroup::AddSystem(std::string name, std::function<void(World&, float)> update, SystemOrder order) {
  return AddSystem(std::make_unique<FunctionSystem>(std::move(name), std::move(update)), std::move(order));
}

System* SystemGroup::GetSystem(std::string_view name) const {
  for (const auto& s : systems_)
    if (s.system->Name() == name) return s.system.get();
  return nullptr;
}

std::vector<std::string> SystemGroup::UpdateOrder() const {
  std::vector<std::string> names;
  for (size_t i : order_) names.push_back(systems_[i].system->Name());
  return names;
}

bool SystemGroup::Sort(std::vector<size_t>& out) const {
  const size_t n = systems_.size();
  // Gives n for a name not registered; the j < n tests drop those, and j != i drops a system that
  // names itself.
  auto indexOf = [&](const std::string& name) -> size_t {
    for (size_t i = 0; i < n; ++i)
      if (systems_[i].system->Name() == name) return i;
    return n;
  };
  // edges[a] lists systems that must run after a.
  std::vector<std::vector<size_t>> edges(n);
  // A pair declared from both sides is counted twice here and listed twice in edges, so picking
  // the first system takes both counts off again.
  std::vector<size_t> incoming(n, 0);
  for (size_t i = 0; i < n; ++i) {
    for (const auto& name : systems_[i].order.updateAfter) {
      const size_t j = indexOf(name);
      if (j < n && j != i) {
        edges[j].push_back(i);
        ++incoming[i];
      }
    }
    for (const auto& name : systems_[i].order.updateBefore) {
      const size_t j = indexOf(name);
      if (j < n && j != i) {
        edges[i].push_back(j);
        ++incoming[j];
      }
    }
  }
  // Kahn's algorithm, always taking the earliest registered ready system.
  out.clear();
  std::vector<bool> done(n, false);
  // With A, B, C registered and A after C, incoming is 1, 0, 0 and the picks are B, C, A.
  for (size_t step = 0; step < n; ++step) {
    size_t pick = n;
    for (size_t i = 0; i < n; ++i)
      if (!done[i] && incoming[i] == 0) {
        pick = i;
        break;
      }
    // Systems remain but each still waits on another: a cycle. The output is then only partly
    // filled, which is why AddSystem sorts into a local.
    if (pick == n) return false;
    done[pick] = true;
    out.push_back(pick);
    for (size_t j : edges[pick]) --incoming[j];
  }
  return true;
}

void SystemGroup::Update(float deltaTime) {
  // By position, so a system added from inside an update cannot invalidate
  // the walk; it takes part from the next update on.
  for (size_t k = 0; k < order_.size(); ++k) {
    System& s = *systems_[order_[k]].system;
    if (s.enabled) s.OnUpdate(world_, deltaTime);
  }
  commandBuffer_.Playback(world_.Entities());
}

}  // namespace engine::physics
