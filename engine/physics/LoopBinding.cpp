/*
 * Hooks a world's Update and Step into the loop under one shared order value until destruction.
 */
#include "engine/physics/LoopBinding.h"

#include "engine/core/Time.h"

namespace engine::physics {

static_assert(Time::FixedDeltaTime == PhysicsWorld::kFixedDeltaTime, "the loop and the world step alike");

// Both hooks capture the world by reference, so it must outlive this binding.
LoopBinding::LoopBinding(World& world, int order)
    : frameHook_(Loop::AddHook(LoopPhase::AfterUpdate, [&world] { world.Update(Time::DeltaTime()); }, order)),
      fixedHook_(Loop::AddHook(LoopPhase::FixedStep, [&world] { world.Step(); }, order)) {}

LoopBinding::~LoopBinding() {
  Loop::RemoveHook(fixedHook_);
  Loop::RemoveHook(frameHook_);
}

}  // namespace engine::physics
