#include "engine/core/Loop.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Assert.h"
#include "engine/core/Camera.h"
#include "engine/core/DateTime.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/ScreenSleep.h"
#include "engine/core/Time.h"
#include "engine/core/WorldInternal.h"

namespace engine {

namespace detail {
void BroadcastQuit();
}

namespace {

struct Hook {
  Loop::HookId id;
  LoopPhase phase;
  int order;
  // Shared: a hook that removes itself (or another) keeps running to its end.
  std::shared_ptr<const std::function<void()>> fn;
};

struct LoopState {
  std::vector<Hook> hooks;
  std::vector<Loop::HookId> running;  // the ids of the phases being run, reused
  std::vector<std::pair<Loop::HookId, std::function<void()>>> resetHooks;
  Loop::HookId nextId = 1;
  double accumulator = 0;
  bool inFrame = false;
};
LoopState& L() {
  static LoopState s;
  return s;
}

void RunHooks(LoopPhase phase) {
  // The phase's hooks as they stand now: one added meanwhile waits for the
  // next pass, one removed meanwhile is not run.
  LoopState& s = L();
  const size_t first = s.running.size();
  struct Trim {  // also when a hook throws
    std::vector<Loop::HookId>& ids;
    size_t size;
    ~Trim() { ids.resize(size); }
  } trim{s.running, first};
  for (const Hook& h : s.hooks)
    if (h.phase == phase) s.running.push_back(h.id);
  for (size_t k = first; k < s.running.size(); ++k) {
    const Loop::HookId id = s.running[k];
    const auto it = std::find_if(s.hooks.begin(), s.hooks.end(), [id](const Hook& x) { return x.id == id; });
    if (it == s.hooks.end()) continue;
    const std::shared_ptr<const std::function<void()>> fn = it->fn;
    (*fn)();
  }
}

// One per-frame call over the components that implement it, in creation
// order. Components added meanwhile land at the end of the list; destroyed
// ones keep their entry until the end of the frame.
template <class F>
void RunPass(FramePass pass, F&& f) {
  auto& list = World().passes[static_cast<size_t>(pass)];
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (ComponentAccess::Registered(c) && ComponentAccess::Notified(c) && ComponentAccess::Started(c)) f(c);
  }
}

// Start for every active-and-enabled component not started yet, in creation
// order; one made active-and-enabled meanwhile is started in the same pass
// when it comes after the one being started, otherwise in the next frame.
void RunStarts() {
  auto& waiting = World().awaitingStart;
  if (waiting.empty()) return;
  auto later = [](const Component* a, const Component* b) {
    return ComponentAccess::RegistryIndex(a) > ComponentAccess::RegistryIndex(b);
  };
  std::vector<Component*> deferred;
  // Kept sorted with the earliest at the back.
  std::vector<Component*> queue;
  size_t next = 0;  // the smallest registry index still to visit
  auto take = [&] {
    for (Component* c : waiting) {
      if (!ComponentAccess::Registered(c) || !ComponentAccess::Notified(c) || ComponentAccess::Started(c)) continue;
      if (ComponentAccess::RegistryIndex(c) < next)
        deferred.push_back(c);
      else
        queue.insert(std::upper_bound(queue.begin(), queue.end(), c, later), c);
    }
    waiting.clear();
  };
  take();
  while (!queue.empty()) {
    Component* c = queue.back();
    queue.pop_back();
    if (!ComponentAccess::Registered(c) || !ComponentAccess::Notified(c) || ComponentAccess::Started(c)) continue;
    next = ComponentAccess::RegistryIndex(c) + 1;
    ComponentAccess::SetStarted(c);
    ComponentAccess::CallStart(c);
    if (!waiting.empty()) take();
  }
  waiting.insert(waiting.end(), deferred.begin(), deferred.end());
}

void DestroyEverything() {
  for (int pass = 0; pass < 8; ++pass) {
    std::vector<Scene*> scenes = SceneManager::LoadedScenes();
    scenes.push_back(SceneManager::KeepScene());
    bool any = false;
    for (Scene* s : scenes) {
      std::vector<GameObject*> roots = s->RootObjects();
      for (GameObject* go : roots) {
        DestroyImmediate(go);
        any = true;
      }
    }
    if (!any) break;
  }
  World().pendingDestroys.clear();
}

struct FrameGuard {
  FrameGuard() { L().inFrame = true; }
  ~FrameGuard() { L().inFrame = false; }
};

}  // namespace

bool Loop::InFrame() { return L().inFrame; }

void Loop::Frame(float dt) {
  ENGINE_ASSERT(!L().inFrame, "Loop::Frame called from inside a frame");
  FrameGuard guard;
  Time::BeginFrame(dt);
  RunHooks(LoopPhase::BeforeUpdate);

  // Update pass: first the starts, then the updates.
  RunStarts();
  RunPass(FramePass::Update, [](Component* c) { ComponentAccess::CallUpdate(c); });
  RunHooks(LoopPhase::AfterUpdate);

  // Fixed steps.
  LoopState& s = L();
  s.accumulator += Time::DeltaTime();
  int steps = 0;
  // Exact 1/60 in double, with a microsecond of slack so frames of a float
  // 1/60 s give one step each without drifting.
  constexpr double step = 1.0 / 60.0;
  while (s.accumulator + 1e-6 >= step && steps < MaxFixedStepsPerFrame) {
    s.accumulator -= step;
    ++steps;
    Time::SetInFixedStep(true);
    RunPass(FramePass::FixedUpdate, [](Component* c) { ComponentAccess::CallFixedUpdate(c); });
    RunHooks(LoopPhase::FixedStep);
    Time::SetInFixedStep(false);
  }
  // A long stall: drop what the step limit left over.
  if (steps == MaxFixedStepsPerFrame && s.accumulator >= step) s.accumulator = 0;

  RunPass(FramePass::LateUpdate, [](Component* c) { ComponentAccess::CallLateUpdate(c); });
  RunHooks(LoopPhase::AfterLateUpdate);

  FlushDestroys();
  RunHooks(LoopPhase::EndOfFrame);
  ComponentAccess::FreeGraveyard();
  ComponentAccess::CompactRegistry();
}

Loop::HookId Loop::AddHook(LoopPhase phase, std::function<void()> hook, int order) {
  LoopState& s = L();
  const HookId id = s.nextId++;
  Hook h{id, phase, order, std::make_shared<const std::function<void()>>(std::move(hook))};
  auto it = std::upper_bound(s.hooks.begin(), s.hooks.end(), h,
                             [](const Hook& a, const Hook& b) { return a.order < b.order; });
  s.hooks.insert(it, std::move(h));
  return id;
}

void Loop::RemoveHook(HookId id) {
  auto& hooks = L().hooks;
  hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [id](const Hook& h) { return h.id == id; }), hooks.end());
}

Loop::HookId Loop::AddResetHook(std::function<void()> hook) {
  const HookId id = L().nextId++;
  L().resetHooks.emplace_back(id, std::move(hook));
  return id;
}

void Loop::RemoveResetHook(HookId id) {
  auto& hooks = L().resetHooks;
  hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [id](const auto& h) { return h.first == id; }),
              hooks.end());
}

void Loop::FlushDestroys() {
  WorldState& w = World();
  while (!w.pendingDestroys.empty()) {
    auto pending = std::move(w.pendingDestroys);
    w.pendingDestroys.clear();
    for (auto& [id, object] : pending)
      if (detail::IsLiveId(id)) DestroyImmediate(object);
  }
}

void Loop::Shutdown() {
  Application::SetQuitting(true);
  detail::BroadcastQuit();
  DestroyEverything();
  if (!L().inFrame) {
    ComponentAccess::FreeGraveyard();
    ComponentAccess::CompactRegistry();
  }
}

void Loop::Reset() {
  ENGINE_ASSERT(!L().inFrame, "Loop::Reset called from inside a frame");
  DestroyEverything();
  ComponentAccess::FreeGraveyard();
  ComponentAccess::CompactRegistry();
  SceneManager::ResetAll();
  Resources::UnloadAll();
  Resources::SetRoot(Resources::DefaultRoot());
  Time::Reset();
  Random::InitState(0);
  Application::Reset();
  Clock::UseSystemClock();
  Screen::Reset();
  ScreenSleep::Reset();
  L().accumulator = 0;
  auto hooks = L().resetHooks;
  for (auto& [id, fn] : hooks) fn();
}

}  // namespace engine
