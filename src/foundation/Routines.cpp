/*
 * Steps coroutines by hand, runs lists of delayed ones, and keeps a real-time clock.
 * UpdateEnumerator advances the single routine in a field, while EnumeratorsList advances all its
 * due entries once per Update call; both report whether work remains. The RealTime readers go
 * through Clock(), which spawns the clock object on first use. Once a clock is destroyed no other
 * is spawned until ResetClock, and the readers fall back to the values saved in OnDestroy.
 */
#include "src/foundation/Routines.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"

namespace Xa {

bool UpdateEnumerator(engine::RoutineField& field) {
  // A strong reference: the routine may drop or replace the field's content
  // while it runs.
  const std::shared_ptr<engine::Routine> routine = field.Shared();
  if (!routine) return false;
  bool more;
  try {
    more = routine->Step();
  } catch (...) {
    // The routine is finished now; never step it again.
    if (field.Holds(routine.get())) field.Reset();
    throw;
  }
  if (more) return true;
  // If the routine put another one in the field while running, that one stays and is first stepped
  // by the next call, though this call still returns false.
  if (field.Holds(routine.get())) field.Reset();
  return false;
}

// The current frame's delta is added before yielding: Wait(1) at 0.25 s a frame yields four times
// and ends on the following step. Zero or negative seconds end without yielding.
engine::Routine Wait(int seconds) {
  float sum = 0;
  while (sum < static_cast<float>(seconds)) {
    sum += engine::Time::DeltaTime();
    co_yield engine::NextFrame{};
  }
}

}  // namespace Xa

EnumeratorsList& EnumeratorsList::Add(engine::Routine e, float delay, VoidDelegate onStart,
                                      VoidDelegate interuptionHandler, bool useScaledTime) {
  // With neither a routine nor a start callback the entry is ignored, and its interruption handler
  // is dropped too.
  if (e.IsEmpty() && onStart.IsEmpty()) return *this;
  EnumeratorDesc desc;
  // Shared ownership lets the descriptor copies made in Update and Interupt refer to the same
  // running routine.
  if (!e.IsEmpty()) desc.enumerator = std::make_shared<engine::Routine>(std::move(e));
  desc.delay = delay;
  desc.onStart = std::move(onStart);
  desc.interuptionHandler = std::move(interuptionHandler);
  desc.started = false;
  desc.useScaledTime = useScaledTime;
  list.push_back(std::move(desc));
  return *this;
}

bool EnumeratorsList::Update() {
  bool result = false;
  // The count is read anew each step: an entry added during the pass is
  // reached in the same pass.
  for (size_t i = 0; i < list.size(); ++i) {
    // Work on a copy: onStart or the routine may add to or clear the list, which would leave a
    // reference dangling.
    EnumeratorDesc e = list[i];
    if (e.delay > 0) {
      e.delay -= engine::Time::DeltaTime();
      list[i] = e;
      result = true;
      // The pass that uses up the delay does not start the entry. A delay of 0.5 with deltas of
      // 0.3 goes to 0.2, then -0.1, and the entry starts in the third pass.
      continue;
    }
    if (!e.started && e.onStart) {
      e.onStart();
      e.started = true;
      // onStart may have emptied the list, so the slot is checked before the flag is written back
      // to it.
      if (i < list.size()) list[i].started = true;
    }
    // An entry with just a start callback does not keep the result true once its delay is over.
    if (e.enumerator && e.enumerator->Step()) result = true;
  }
  return result;
}

EnumeratorsList& EnumeratorsList::Clear() {
  list.clear();
  return *this;
}

EnumeratorsList& EnumeratorsList::Interupt() {
  // Handlers may change the list, so a snapshot is walked. Entries still waiting or already
  // finished are called as well, and the list itself is not emptied.
  const std::vector<EnumeratorDesc> entries = list;
  for (const EnumeratorDesc& e : entries) {
    engine::Log::Info(std::string("interuption handler is null is ") + (e.interuptionHandler ? "False" : "True"));
    if (e.interuptionHandler) e.interuptionHandler();
  }
  return *this;
}

namespace ComponentExtensions {

engine::Routine DoWaitAndExecuteEnum(engine::Component* component, float time, VoidDelegate d) {
  (void)component;
  co_await engine::WaitSeconds(time);
  if (d) d();
}

engine::CoroutineHandle WaitAndExecute(engine::Component* component, float time, VoidDelegate d) {
  // Without a positive time the callback runs before this function returns, and the caller gets a
  // default handle.
  if (time <= 0) {
    if (d) d();
    return {};
  }
  return engine::Scheduler::Start(component, DoWaitAndExecuteEnum(component, time, std::move(d)));
}

void ResetTransformation(engine::Transform* transform) {
  if (!transform) return;
  // This sets the world position, unlike ResetTransformationLocal: under an unrotated, unscaled
  // parent at (5, 0, 0) the local position becomes (-5, 0, 0).
  transform->SetPosition(engine::Vector3::Zero());
  transform->SetLocalRotation(engine::Quaternion::Identity());
  transform->SetLocalScale(engine::Vector3::One());
}

void ResetTransformationLocal(engine::Transform* transform) {
  if (!transform) return;
  transform->SetLocalPosition(engine::Vector3::Zero());
  transform->SetLocalRotation(engine::Quaternion::Identity());
  transform->SetLocalScale(engine::Vector3::One());
}

}  // namespace ComponentExtensions

// ---------------------------------------------------------------- RealTime

namespace {

float Now() { return static_cast<float>(engine::Time::RealtimeSinceStartup()); }

// The values of a destroyed clock, which readers go on returning.
struct LastValues {
  bool set = false;
  float realTime = 0, realDelta = 0, realDeltaIgnore = 0;
  engine::DateTime frameTime;
};
LastValues& Last() {
  static LastValues v;
  return v;
}

RealTime* Clock() {
  // Spawn declines after a clock was destroyed, so the result can be nullptr and each reader has
  // to handle that.
  if (!RealTime::mInst.IsLive()) RealTime::Spawn();
  return RealTime::mInst.Get();
}

}  // namespace

void RealTime::Spawn() {
  static const bool hooked = (engine::Loop::AddResetHook([] { RealTime::ResetClock(); }), true);
  (void)hooked;
  if (applicationIsQuitting) return;
  engine::GameObject* go = engine::GameObject::Create("_RealTime");
  engine::KeepAcrossSceneLoads(go);
  RealTime* clock = go->AddComponent<RealTime>();
  mInst = clock;
  // Starting both marks at the present makes the first Update measure from the spawn, not from
  // program start.
  clock->mRealTime = Now();
  clock->mRealTimeIgnoreApplicationPause = Now();
}

float RealTime::time() {
  if (RealTime* c = Clock()) return c->mRealTime;
  return Last().realTime;
}

float RealTime::deltaTime() {
  if (RealTime* c = Clock()) return c->mRealDelta;
  return Last().realDelta;
}

float RealTime::deltaTimeIgnoreApplicationPause() {
  if (RealTime* c = Clock()) return c->mRealDeltaIgnoreApplicationPause;
  return Last().realDeltaIgnore;
}

engine::DateTime RealTime::frameDateTime() {
  RealTime* c = Clock();
  if (!c) return Last().frameTime;
  // Before the first Update the time is taken on demand and then kept, so later readers in the
  // same frame see the same value.
  if (!c->isCurrentFrameTimeSet) {
    c->currentFrameTime = engine::DateTime::UtcNow();
    c->isCurrentFrameTimeSet = true;
  }
  return c->currentFrameTime;
}

void RealTime::Update() {
  const float now = Now();
  mRealDelta = now - mRealTime;
  mRealDeltaIgnoreApplicationPause = now - mRealTimeIgnoreApplicationPause;
  mRealTime = now;
  mRealTimeIgnoreApplicationPause = now;
  if (RealTime* inst = mInst.Get()) {
    inst->currentFrameTime = engine::DateTime::UtcNow();
    inst->isCurrentFrameTimeSet = true;
  }
}

void RealTime::OnApplicationPause(bool paused) {
  (void)paused;
  // Runs on pausing and on resuming alike, moving just one of the two marks. Paused at 10 s and
  // resumed at 40 s, an Update at 40.02 s gives a mRealDelta of 0.02, while the other delta spans
  // the whole gap.
  mRealTime = Now();
  mRealDelta = 0;
}

void RealTime::OnDestroy() {
  // Keeps a late reader from spawning a new clock during teardown.
  applicationIsQuitting = true;
  if (mInst.RawPointer() == this) {
    Last() = LastValues{true, mRealTime, mRealDelta, mRealDeltaIgnoreApplicationPause, currentFrameTime};
  }
}

void RealTime::ResetClock() {
  mInst.Reset();
  applicationIsQuitting = false;
  Last() = LastValues{};
}
