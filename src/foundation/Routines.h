#pragma once
// Stepped routines as the components run them, the parallel runner
// EnumeratorsList, delayed callbacks, and the real-time clock.
//
// The convention: a component keeps its running routine in a field
// (engine::RoutineField, by convention `action`) and steps it once per frame
// with Xa::UpdateEnumerator(action). Starting = assigning a routine (most
// starters then step it once at once); stopping = assigning nullptr.
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/routine/Scheduler.h"

using VoidDelegate = engine::Delegate<void()>;
template <class T>
using SingleParameterDelegate = engine::Delegate<void(T)>;

namespace Xa {

// Steps the routine held in `field`: false for an empty field; true while the
// routine has more to do. When it finishes, the field is cleared unless the
// routine put another routine into it meanwhile (that one then runs from the
// next call on). The routine is kept alive for the whole step. When the step
// throws, the routine counts as finished, the field is cleared (unless it was
// replaced) and the error reaches the caller.
bool UpdateEnumerator(engine::RoutineField& field);

// A routine lasting `seconds` of scaled frame time: each step adds the
// frame's time and pauses while the sum is below `seconds`.
engine::Routine Wait(int seconds);

}  // namespace Xa

class EnumeratorsList {
 public:
  struct EnumeratorDesc {
    std::shared_ptr<engine::Routine> enumerator;
    float delay = 0;
    VoidDelegate onStart;
    VoidDelegate interuptionHandler;
    bool started = false;
    bool useScaledTime = false;
  };

  std::vector<EnumeratorDesc> list;

  // Appends an entry (nothing when there is neither a routine nor a start
  // callback). Returns the list for chaining.
  EnumeratorsList& Add(engine::Routine e, float delay = 0, VoidDelegate onStart = nullptr,
                       VoidDelegate interuptionHandler = nullptr, bool useScaledTime = true);
  // One pass: counts delays down by the scaled frame time, starts entries
  // whose delay is over and steps their routines. True while any entry is
  // delayed or still running.
  bool Update();
  EnumeratorsList& Clear();
  // Logs each entry's handler state and calls the handlers present.
  EnumeratorsList& Interupt();
};

namespace ComponentExtensions {

// Calls `d` after `time` seconds of scaled time, through the engine's
// scheduler on `component`. With a time of 0 or less `d` runs at once and
// nothing is returned.
engine::CoroutineHandle WaitAndExecute(engine::Component* component, float time, VoidDelegate d);
engine::Routine DoWaitAndExecuteEnum(engine::Component* component, float time, VoidDelegate d);

template <class T>
engine::Routine DoWaitAndExecute(engine::Component* component, float time, SingleParameterDelegate<T> d, T param) {
  (void)component;
  co_await engine::WaitSeconds(time);
  if (d) d(param);
}

template <class T>
engine::CoroutineHandle WaitAndExecute(engine::Component* component, float time, SingleParameterDelegate<T> d,
                                       T param) {
  if (time <= 0) {
    if (d) d(param);
    return {};
  }
  return engine::Scheduler::Start(component, DoWaitAndExecute<T>(component, time, std::move(d), std::move(param)));
}

// World position zero, local rotation identity, local scale one.
void ResetTransformation(engine::Transform* transform);
// The same with the local position.
void ResetTransformationLocal(engine::Transform* transform);

}  // namespace ComponentExtensions

// Real (unscaled) time that knows about application pauses. One clock
// object "_RealTime" per process, created on first read and kept across
// scene loads.
class RealTime : public engine::Component {
 public:
  static inline engine::Ref<RealTime> mInst;
  static inline bool applicationIsQuitting = false;

  float mRealTime = 0;
  float mRealDelta = 0;
  float mRealTimeIgnoreApplicationPause = 0;
  float mRealDeltaIgnoreApplicationPause = 0;
  bool isCurrentFrameTimeSet = false;
  engine::DateTime currentFrameTime;

  // Seconds since start as of the clock's last frame or pause notice.
  static float time();
  // Real time between the last two frames, time spent paused excluded.
  static float deltaTime();
  // The same with time spent paused included.
  static float deltaTimeIgnoreApplicationPause();
  // The UTC time taken at the clock's last frame.
  static engine::DateTime frameDateTime();
  static void Spawn();

  static void ResetClock();

 protected:
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;
};
