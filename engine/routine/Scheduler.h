#pragma once
// Routines scheduled on a component and stepped by the engine once per
// frame, right after the update pass (LoopPhase::AfterUpdate), in the order
// they were started. Start runs the routine's first part at once. A routine
// is dropped when it finishes, when it is stopped, or when its component is
// destroyed; an exception it throws is logged as an error and drops it.
#include <cstddef>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"

namespace engine {

// Names a scheduled routine; an empty handle names none.
class CoroutineHandle {
 public:
  CoroutineHandle() = default;
  explicit CoroutineHandle(uint64_t id) : id_(id) {}
  bool IsEmpty() const { return id_ == 0; }
  explicit operator bool() const { return id_ != 0; }
  uint64_t Id() const { return id_; }
  friend bool operator==(CoroutineHandle a, CoroutineHandle b) = default;

 private:
  uint64_t id_ = 0;
};

class Scheduler {
 public:
  // Runs the routine's first part now and, when more remains, schedules it
  // on `owner`. Returns the handle (empty when it finished at once, when
  // the owner is missing or destroyed, or when the first part threw).
  static CoroutineHandle Start(Component* owner, Routine routine);
  static void Stop(CoroutineHandle handle);
  static void StopAll(const Component* owner);
  static bool IsRunning(CoroutineHandle handle);
  static size_t RunningCount();
  // Steps every scheduled routine once (the loop does this each frame).
  static void StepAll();
};

}  // namespace engine
