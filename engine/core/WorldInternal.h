#pragma once
// Internals shared by the object model's source files. Not part of the API.
#include <array>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// The frame loop's per-frame calls, each with the components whose type has
// its own code for it, in creation order.
enum class FramePass { Update, LateUpdate, FixedUpdate };
constexpr size_t kFramePasses = 3;

struct WorldState {
  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> owned;
  std::vector<Component*> registry;
  // The first entry cleared since the last compaction (none: npos); no
  // entry before it was cleared.
  static constexpr size_t npos = static_cast<size_t>(-1);
  size_t registryFirstHole = npos;
  bool RegistryDirty() const { return registryFirstHole != npos; }
  // Entries of destroyed components stay (their registry index is cleared)
  // until the graveyard is freed, so a pass can go on over them.
  std::array<std::vector<Component*>, kFramePasses> passes;
  // Components that became active-and-enabled before their first Start.
  std::vector<Component*> awaitingStart;
  std::vector<std::unique_ptr<GameObject>> deadObjects;
  std::vector<std::unique_ptr<Component>> deadComponents;
  std::vector<std::pair<ObjectId, Object*>> pendingDestroys;
};
WorldState& World();

struct ComponentAccess {
  static void Sync(Component* c);
  static void SyncTree(GameObject* root);
  static void Register(Component* c);
  // For each frame pass, whether c's type has its own code for it.
  static std::array<bool, kFramePasses> ImplementedPasses(const Component* c);
  static void Unregister(Component* c);
  static void CompactRegistry();
  static bool Registered(const Component* c) { return c->registryIndex_ != static_cast<size_t>(-1); }
  static size_t RegistryIndex(const Component* c) { return c->registryIndex_; }
  static void FreeGraveyard();
  static void DestroyObjectNow(GameObject* go);
  static void DestroyComponentNow(Component* c);
  static void MarkPending(Object* o);

  // Calls with the exception guard: an error is logged and the caller goes on.
  static void CallStart(Component* c);
  static void CallUpdate(Component* c);
  static void CallLateUpdate(Component* c);
  static void CallFixedUpdate(Component* c);
  static void CallFocus(Component* c, bool focus);
  static void CallPause(Component* c, bool paused);
  static void CallQuit(Component* c);

  static bool Started(const Component* c) { return c->started_; }
  static void SetStarted(Component* c) { c->started_ = true; }
  static bool Notified(const Component* c) { return c->enableNotified_; }

  static void SetRootScene(GameObject* go, Scene* scene) { go->scene_ = scene; }
  static Scene* RootScene(const GameObject* go) { return go->scene_; }
};

struct SceneAccess {
  static void AddRoot(Scene* s, GameObject* go);
  static void RemoveRoot(Scene* s, GameObject* go);
  static std::vector<GameObject*>& Roots(Scene* s) { return s->roots_; }
};

}  // namespace engine
