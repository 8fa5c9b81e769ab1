#include "engine/physics/World.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace engine::physics {

namespace {
std::atomic<uint64_t> gNextWorldId{1};
std::atomic<uint64_t> gDestroyedWorlds{0};
std::mutex gLiveMutex;
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> worlds;
  return worlds;
}
}  // namespace

World* World::Find(uint64_t id) {
  if (id == 0) return nullptr;
  std::lock_guard lock(gLiveMutex);
  for (World* w : LiveWorlds())
    if (w->id_ == id) return w;
  return nullptr;
}

uint64_t World::DestroyedCount() { return gDestroyedWorlds.load(std::memory_order_acquire); }

void World::SetOrigin(Vec3 origin) {
  origin_ = origin;
  hasOrigin_ = !(origin == Vec3{});
}

World::World(WorldSettings settings)
    : physics_(entities_, settings),
      fixedStep_("FixedStep", *this),
      simulation_("Simulation", *this),
      id_(gNextWorldId.fetch_add(1)) {
  {
    std::lock_guard lock(gLiveMutex);
    LiveWorlds().push_back(this);
  }
  using namespace SystemNames;
  fixedStep_.AddSystem(kBuildPhysicsWorld, [](World& w, float) { w.Physics().BuildFromEntities(); });
  fixedStep_.AddSystem(kStepPhysicsWorld, [](World& w, float) { w.Physics().StepSimulation(); },
                       {.updateAfter = {kBuildPhysicsWorld}});
  fixedStep_.AddSystem(kExportPhysicsWorld, [](World& w, float) { w.Physics().ExportToEntities(); },
                       {.updateAfter = {kStepPhysicsWorld}});
  // Closes the step; game systems that must see the whole step order
  // themselves before it.
  fixedStep_.AddSystem(kEndFramePhysicsSystem, [](World&, float) {}, {.updateAfter = {kExportPhysicsWorld}});
}

World::~World() {
  std::lock_guard lock(gLiveMutex);
  std::erase(LiveWorlds(), this);
  // After the world left the list: a reference that read the count before
  // a search that still found the world sees it change.
  gDestroyedWorlds.fetch_add(1, std::memory_order_acq_rel);
}

void World::Step() {
  fixedStep_.Update(PhysicsWorld::kFixedDeltaTime);
  ++stepCount_;
}

void World::Update(float deltaTime) { simulation_.Update(deltaTime); }

}  // namespace engine::physics
