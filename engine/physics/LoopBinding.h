#pragma once
// Runs a physics world from the engine's frame loop: its simulation group
// once per frame after the update pass (with the frame's scaled time), its
// fixed-step group in every fixed step of 1/60 s. Unhooks when destroyed.
#include "engine/core/Loop.h"
#include "engine/physics/World.h"

namespace engine::physics {

class LoopBinding {
 public:
  explicit LoopBinding(World& world, int order = 0);
  ~LoopBinding();
  LoopBinding(const LoopBinding&) = delete;
  LoopBinding& operator=(const LoopBinding&) = delete;

 private:
  Loop::HookId frameHook_;
  Loop::HookId fixedHook_;
};

}  // namespace engine::physics
