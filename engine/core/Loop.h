#pragma once
// The frame loop. One call of Frame(dt) runs, in this order:
//   1. time: the frame's unscaled step dt, scaled by the time scale; then
//      the BeforeUpdate hooks (the pointer router);
//   2. update pass: Start for every active-and-enabled component that has
//      not started (creation order; components created meanwhile too), then
//      Update for every started one;
//   3. AfterUpdate hooks (the scheduled routines of engine/routine);
//   4. fixed steps: the scaled time is added to an accumulator and for every
//      whole 1/60 s in it: FixedUpdate on every started component, then the
//      FixedStep hooks (physics) in their order; at most 20 steps a frame,
//      the rest of a long stall is dropped;
//   5. late pass: LateUpdate on every started component;
//   6. AfterLateUpdate hooks;
//   7. deferred destroys (Destroy calls of this frame, in call order);
//   8. EndOfFrame hooks, then memory of destroyed objects is reclaimed.
// Components created during a pass get their first calls in the next frame.
#include <cstdint>
#include <functional>

namespace engine {

// BeforeUpdate runs after the time step, before the update pass (the pointer
// router delivers the frame's touch there).
enum class LoopPhase { BeforeUpdate, AfterUpdate, FixedStep, AfterLateUpdate, EndOfFrame };

class Loop {
 public:
  using HookId = uint64_t;
  static constexpr int MaxFixedStepsPerFrame = 20;

  // Runs one frame of dt unscaled seconds. Not re-entrant.
  static void Frame(float dt);
  static bool InFrame();

  // Hooks run in ascending order, then in the order they were added. They
  // survive Reset.
  static HookId AddHook(LoopPhase phase, std::function<void()> hook, int order = 0);
  static void RemoveHook(HookId id);
  // Called by Reset after the world was cleared, so subsystems can drop
  // their state.
  static HookId AddResetHook(std::function<void()> hook);
  static void RemoveResetHook(HookId id);

  // Runs the deferred destroys now (the end-of-frame step 7).
  static void FlushDestroys();

  // Sends OnApplicationQuit to every active-and-enabled component, then
  // destroys every object.
  static void Shutdown();
  // A fresh world for a test: every object destroyed, scenes cleared (one
  // empty active scene "Main"), time, random seed (0), application flags,
  // clock and fixed-step accumulator reset, then the reset hooks.
  static void Reset();
};

}  // namespace engine
