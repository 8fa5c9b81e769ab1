/*
 * Holds one process-wide list of routines, each with an id and its owner, and steps it from a loop
 * hook. Start lists a routine only when its first part leaves more to run. StepAll walks a copy,
 * because a routine may start or stop others, and prunes the real list afterwards.
 */
#include "engine/routine/Scheduler.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"

namespace engine {
namespace {

struct Entry {
  uint64_t id;
  Ref<Component> owner;
  // Shared with StepAll's snapshot, so stopping a routine during its own step does not destroy the
  // running frame.
  std::shared_ptr<Routine> routine;
};

struct SchedulerState {
  std::vector<Entry> entries;
  // Starts at 1 because 0 is the empty handle.
  uint64_t nextId = 1;
  bool hooked = false;
};

// Lives for the whole process, like the objects its routines refer to.
SchedulerState& S() {
  static SchedulerState* s = new SchedulerState;
  return *s;
}

// Hooks are added once; a second AfterUpdate hook would step each routine twice a frame.
void EnsureHooked() {
  SchedulerState& s = S();
  if (s.hooked) return;
  s.hooked = true;
  Loop::AddHook(LoopPhase::AfterUpdate, [] { Scheduler::StepAll(); });
  // nextId is not reset, so a handle from before the reset cannot match a later routine.
  Loop::AddResetHook([] { S().entries.clear(); });
}

// Steps once; false when the routine is over (finished or failed).
bool StepLogged(Routine& routine, const Ref<Component>& owner) {
  try {
    return routine.Step();
  } catch (const std::exception& e) {
    Log::Error("Exception in a routine of " + (owner ? owner->ToString() : std::string("a destroyed object")) + ": " +
               e.what());
  } catch (...) {
    Log::Error("Exception in a routine of " + (owner ? owner->ToString() : std::string("a destroyed object")));
  }
  return false;
}

}  // namespace

CoroutineHandle Scheduler::Start(Component* owner, Routine routine) {
  if (!owner || !owner->IsAlive() || routine.IsEmpty()) return {};
  EnsureHooked();
  auto shared = std::make_shared<Routine>(std::move(routine));
  Ref<Component> ref(owner);
  // The first part may destroy its own owner, so the owner is tested again before listing.
  if (!StepLogged(*shared, ref) || !ref.IsLive()) return {};
  const uint64_t id = S().nextId++;
  S().entries.push_back(Entry{id, ref, std::move(shared)});
  return CoroutineHandle(id);
}

void Scheduler::Stop(CoroutineHandle handle) {
  auto& e = S().entries;
  e.erase(std::remove_if(e.begin(), e.end(), [&](const Entry& x) { return x.id == handle.Id(); }), e.end());
}

void Scheduler::StopAll(const Component* owner) {
  auto& e = S().entries;
  e.erase(std::remove_if(e.begin(), e.end(), [&](const Entry& x) { return x.owner.RawPointer() == owner; }),
          e.end());
}

bool Scheduler::IsRunning(CoroutineHandle handle) {
  if (handle.IsEmpty()) return false;
  for (const Entry& x : S().entries)
    if (x.id == handle.Id()) return x.owner.IsLive();
  return false;
}

size_t Scheduler::RunningCount() {
  size_t n = 0;
  for (const Entry& x : S().entries) n += x.owner.IsLive();
  return n;
}

void Scheduler::StepAll() {
  // A snapshot: routines started meanwhile get their next step next frame.
  std::vector<Entry> snapshot = S().entries;
  std::vector<uint64_t> over;
  for (Entry& x : snapshot) {
    // An earlier routine in this pass may have stopped this one, which the snapshot still holds.
    const bool stillScheduled = std::any_of(S().entries.begin(), S().entries.end(),
                                            [&](const Entry& e) { return e.id == x.id; });
    if (!stillScheduled) continue;
    if (!x.owner.IsLive() || !StepLogged(*x.routine, x.owner)) over.push_back(x.id);
  }
  auto& e = S().entries;
  e.erase(std::remove_if(e.begin(), e.end(),
                         [&](const Entry& x) {
                           // Owners are tested again because one may have been destroyed after its
                           // routine was stepped in this pass.
                           return !x.owner.IsLive() || std::find(over.begin(), over.end(), x.id) != over.end();
                         }),
          e.end());
}

}  // namespace engine
