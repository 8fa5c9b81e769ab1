#include "engine/physics/World.h"

namespace engine::physics {

World::World(WorldSettings settings)
    : physics_(entities_, settings), fixedStep_("FixedStep", *this), simulation_("Simulation", *this) {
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

World::~World() = default;

void World::Step() {
  fixedStep_.Update(PhysicsWorld::kFixedDeltaTime);
  ++stepCount_;
}

void World::Update(float deltaTime) { simulation_.Update(deltaTime); }

}  // namespace engine::physics
