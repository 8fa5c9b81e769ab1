/*
 * Runs the life of scene objects: creation, hierarchy changes, activity notices, cloning and
 * destruction. The state behind World() owns the GameObjects and lists their components; an object
 * owns its components, while transforms link the hierarchy with bare pointers. A change of
 * activity or parent ends in Sync, which compares what a component was last told with what now
 * holds and sends the missing notice. Destruction sends its notices first, then unlinks, marks
 * dead and parks the memory until FreeGraveyard runs. World placements are computed on demand from
 * caches that are checked against the parent's stamp.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"
#include "engine/core/WorldInternal.h"

namespace engine {

// Lives for the whole process: objects left at exit are not torn down after
// the statics their destructors might use.
WorldState& World() {
  static WorldState* w = new WorldState;
  return *w;
}

namespace {

// The message is built after the notice has failed, so `c` must still be in memory even if the
// notice destroyed it. Parking destroyed components until FreeGraveyard gives that, which is why
// freeing must not happen inside a notice.
template <class F>
void Guarded(Component* c, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in ") + what + " of " + c->ToString() + ": " + e.what());
  } catch (...) {
    Log::Error(std::string("Exception in ") + what + " of " + c->ToString());
  }
}

// Parents come before their children, siblings in order. Appends to `out` without clearing it.
void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* child : go->GetTransform()->Children()) CollectTree(child->GetGameObject(), out);
}

void EraseOne(std::vector<Transform*>& v, Transform* t) {
  auto it = std::find(v.begin(), v.end(), t);
  if (it != v.end()) v.erase(it);
}

}  // namespace

// ---------------------------------------------------------------- access

namespace {

// Which per-frame calls a component's type implements itself, read from its
// virtual table (Itanium C++ ABI, which every compiler of ours follows): a
// slot still holding Component's empty default needs no call. An empty
// override folded into the default by the linker is just as empty.
using PassMember = void (Component::*)();

// A pointer to a virtual member holds the byte offset of its table slot, plus 1 as the virtual
// flag outside ARM. With 8-byte pointers slot 5 is stored as 41, and (41 - 1) / 8 gives 5; on ARM
// it is stored as 40.
size_t VirtualSlot(PassMember member) {
  struct Rep {
    uintptr_t ptr;
    ptrdiff_t adj;
  } rep;
  static_assert(sizeof(member) == sizeof(rep));
  std::memcpy(&rep, &member, sizeof rep);
#if defined(__arm__) || defined(__aarch64__)
  return rep.ptr / sizeof(void*);  // the ARM form keeps the virtual flag in adj
#else
  return (rep.ptr - 1) / sizeof(void*);
#endif
}

// The table pointer is the first word of a polymorphic object. Call this only on a fully built
// component: during construction the word still points at a base class's table.
const void* SlotOf(const Component* c, size_t slot) {
  const void* const* table;
  std::memcpy(&table, static_cast<const void*>(c), sizeof table);
  return table[slot];
}

}  // namespace

std::array<bool, kFramePasses> ComponentAccess::ImplementedPasses(const Component* c) {
  // Plain transforms keep every default; their table supplies the defaults.
  static_assert(std::is_same_v<decltype(&Transform::Update), PassMember> &&
                std::is_same_v<decltype(&Transform::LateUpdate), PassMember> &&
                std::is_same_v<decltype(&Transform::FixedUpdate), PassMember>);
  // The order here is the index order of WorldState::passes, since Register uses the same index
  // for both.
  static const std::array<size_t, kFramePasses> slots = {
      VirtualSlot(&Component::Update), VirtualSlot(&Component::LateUpdate), VirtualSlot(&Component::FixedUpdate)};
  // Until the first plain transform was seen, every pass counts.
  static std::array<const void*, kFramePasses> defaults{};
  static bool haveDefaults = false;
  // The exact type is required, because a type derived from Transform may override a pass and
  // would then supply a wrong default.
  if (!haveDefaults && typeid(*c) == typeid(Transform)) {
    for (size_t i = 0; i < kFramePasses; ++i) defaults[i] = SlotOf(c, slots[i]);
    haveDefaults = true;
  }
  std::array<bool, kFramePasses> out;
  // Too many passes cost only empty calls, while a missing one would silence a component; so
  // without known defaults the answer is true.
  for (size_t i = 0; i < kFramePasses; ++i) out[i] = !haveDefaults || SlotOf(c, slots[i]) != defaults[i];
  return out;
}

// Reads the component's virtual table, so the component must be complete. Appending keeps the
// registry in order of registration, which the Find functions rely on, and the stored index lets
// Unregister find the entry without a search.
void ComponentAccess::Register(Component* c) {
  WorldState& w = World();
  c->registryIndex_ = w.registry.size();
  w.registry.push_back(c);
  const auto implemented = ImplementedPasses(c);
  for (size_t i = 0; i < kFramePasses; ++i)
    if (implemented[i]) w.passes[i].push_back(c);
}

// Leaves a null instead of erasing, so the other entries keep their index and a loop over the
// registry is not shifted under its feet. A second call does nothing, because the reset index
// fails the range test. The pass lists still hold the pointer until FreeGraveyard prunes them.
void ComponentAccess::Unregister(Component* c) {
  WorldState& w = World();
  if (c->registryIndex_ < w.registry.size() && w.registry[c->registryIndex_] == c) {
    w.registry[c->registryIndex_] = nullptr;
    w.registryFirstHole = std::min(w.registryFirstHole, c->registryIndex_);
  }
  c->registryIndex_ = static_cast<size_t>(-1);
}

void ComponentAccess::CompactRegistry() {
  WorldState& w = World();
  if (!w.RegistryDirty()) return;
  // In place from the first cleared entry, the order kept: the entries
  // before it keep their index, so their components are not written (the
  // cleared ones are mostly recent, near the end, and the registry holds
  // every component of every loaded scene).
  std::vector<Component*>& r = w.registry;
  // With [A, null, B, null, C] the first hole is 1: B moves to 1, C to 2, and the size becomes 3.
  // Writing never overtakes reading, so no entry is lost.
  size_t out = w.registryFirstHole;
  for (size_t i = out; i < r.size(); ++i)
    if (Component* c = r[i]) {
      c->registryIndex_ = out;
      r[out++] = c;
    }
  r.resize(out);
  w.registryFirstHole = WorldState::npos;
}

void ComponentAccess::FreeGraveyard() {
  WorldState& w = World();
  auto prune = [](std::vector<Component*>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](Component* c) { return !Registered(c); }), list.end());
  };
  // Freeing may run destructors that destroy further objects; loop until calm.
  // The loop's lists drop their destroyed entries before the memory goes.
  for (;;) {
    if (w.RegistryDirty()) {
      for (auto& list : w.passes) prune(list);
      prune(w.awaitingStart);
    }
    if (w.deadObjects.empty() && w.deadComponents.empty()) break;
    // The lists are moved to locals first, so a destructor that destroys more objects appends to
    // the World lists and not to the vector being cleared. The next round picks those up.
    auto objects = std::move(w.deadObjects);
    auto components = std::move(w.deadComponents);
    w.deadObjects.clear();
    w.deadComponents.clear();
    components.clear();
    objects.clear();
  }
}

// Brings one component up to date with its flags and its object's activity. It may be called at
// any time and as often as wanted, since it sends a notice only on a difference.
void ComponentAccess::Sync(Component* c) {
  if (!c->IsAlive() || c->destroying_) return;
  GameObject* go = c->gameObject_;
  if (!go || go->destroying_) return;
  // Awake does not depend on enabled_: a disabled component on an active object is awoken but gets
  // no OnEnable. The flag is set before the call so that a nested Sync from within Awake cannot
  // send it twice.
  if (go->ActiveInHierarchy() && !c->awoken_) {
    c->awoken_ = true;
    Guarded(c, "Awake", [&] { c->Awake(); });
    // Awake may have destroyed the component or its object; no OnEnable may follow then.
    if (!c->IsAlive() || c->destroying_ || go->destroying_) return;
  }
  // Computed after Awake, which may itself have changed the enabled flag or the object's activity.
  const bool want = c->awoken_ && c->enabled_ && go->ActiveInHierarchy();
  if (want != c->enableNotified_) {
    // Recorded before the notice goes out. If OnEnable calls SetEnabled(false), the nested Sync
    // then sees true against false and sends OnDisable, and the pair stays balanced.
    c->enableNotified_ = want;
    // A component switched off and on again before its Start is queued a second time.
    if (want && !c->started_) World().awaitingStart.push_back(c);
    if (want)
      Guarded(c, "OnEnable", [&] { c->OnEnable(); });
    else
      Guarded(c, "OnDisable", [&] { c->OnDisable(); });
  }
}

// Call this after anything that can change activity in the hierarchy for `root`, because its
// descendants depend on it too.
void ComponentAccess::SyncTree(GameObject* root) {
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  std::vector<std::pair<ObjectId, Component*>> comps;
  // The transform, always an object's first component and its only one,
  // has no notices.
  for (GameObject* g : tree)
    for (size_t i = 1; i < g->components_.size(); ++i) comps.emplace_back(g->components_[i]->Id(), g->components_[i].get());
  // Notices can add, remove or destroy components, so the loop runs over a snapshot and tests the
  // id before it touches the pointer. A component added meanwhile through AddComponent gets its
  // own Sync from Attach.
  for (auto& [id, c] : comps)
    if (detail::IsLiveId(id)) Sync(c);
}

// Works in passes over the whole subtree: OnDisable everywhere, then OnDestroy everywhere, and
// only then unlinking and killing. In the notices a component can therefore still reach its
// parents, children and neighbours.
void ComponentAccess::DestroyObjectNow(GameObject* go) {
  if (!go->IsAlive() || go->destroying_) return;
  std::vector<GameObject*> tree;
  CollectTree(go, tree);
  // Marked before any notice runs: a nested DestroyImmediate on one of these objects returns at
  // once, and Sync no longer enables anything on them.
  for (GameObject* g : tree) g->destroying_ = true;

  // A notice may change components_, so each object's list is copied, with ids to recognise
  // entries that died in the meantime.
  auto snapshot = [](GameObject* g) {
    std::vector<std::pair<ObjectId, Component*>> out;
    for (auto& c : g->components_) out.emplace_back(c->Id(), c.get());
    return out;
  };
  for (GameObject* g : tree)
    for (auto& entry : snapshot(g))
      if (Component* c = entry.second; detail::IsLiveId(entry.first) && c->enableNotified_) {
        c->enableNotified_ = false;
        Guarded(c, "OnDisable", [&] { c->OnDisable(); });
      }
  for (GameObject* g : tree)
    for (auto& entry : snapshot(g))
      if (Component* c = entry.second; detail::IsLiveId(entry.first) && c->awoken_ && !c->destroying_) {
        // Set before the notice, so OnDestroy is sent once even if it tries to destroy its own
        // component again.
        c->destroying_ = true;
        Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
      }

  // The notices may have attached further children; they go too.
  tree.clear();
  CollectTree(go, tree);
  Transform* t = go->GetTransform();
  // Only the top of the subtree is cut from its surroundings. The links below it stay as they are,
  // since both ends of each go together.
  if (t->parent_) {
    EraseOne(t->parent_->children_, t);
    t->parent_ = nullptr;
  } else if (go->scene_) {
    SceneAccess::RemoveRoot(go->scene_, go);
  }
  WorldState& w = World();
  for (GameObject* g : tree) {
    g->destroying_ = true;
    for (auto& c : g->components_) {
      c->destroying_ = true;
      Unregister(c.get());
      detail::KillObject(*c);
    }
    detail::KillObject(*g);
    // Ownership moves to the dead list instead of ending here, so callers further up the stack may
    // still hold the pointer and test it. The components stay owned by their object and are freed
    // with it.
    auto it = w.owned.find(g);
    if (it != w.owned.end()) {
      w.deadObjects.push_back(std::move(it->second));
      w.owned.erase(it);
    }
  }
}

void ComponentAccess::DestroyComponentNow(Component* c) {
  if (!c->IsAlive() || c->destroying_) return;
  GameObject* go = c->gameObject_;
  // GetTransform takes the first component to be the transform, so removing it alone would break
  // that rule.
  if (go && go->GetTransform() == c) {
    Log::Error("A transform cannot be destroyed on its own; destroy its object instead (" + c->ToString() + ")");
    return;
  }
  // Taken up front, because each notice below may destroy the component itself; the id then tells
  // whether there is anything left to do.
  const ObjectId id = c->Id();
  if (c->enableNotified_) {
    c->enableNotified_ = false;
    Guarded(c, "OnDisable", [&] { c->OnDisable(); });
  }
  if (!detail::IsLiveId(id) || c->destroying_) return;
  c->destroying_ = true;
  if (c->awoken_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
  if (!detail::IsLiveId(id)) return;
  Unregister(c);
  detail::KillObject(*c);
  if (go) {
    auto it = std::find_if(go->components_.begin(), go->components_.end(),
                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    if (it != go->components_.end()) {
      // Parked, not freed: this may be running inside one of the component's own methods.
      World().deadComponents.push_back(std::move(*it));
      go->components_.erase(it);
    }
  }
}

void ComponentAccess::MarkPending(Object* o) {
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    // An object or component already waiting is not queued twice, however often Destroy is called
    // in a frame.
    if (go->pendingDestroy_) return;
    go->pendingDestroy_ = true;
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (c->pendingDestroy_) return;
    c->pendingDestroy_ = true;
  }
  // The id goes along with the pointer, so an entry whose target was destroyed earlier can be
  // recognised without touching it.
  World().pendingDestroys.emplace_back(o->Id(), o);
}

// These wrappers reach the protected notices and contain their exceptions. They test neither
// whether the component is alive nor whether it is enabled; the caller must.
void ComponentAccess::CallStart(Component* c) { Guarded(c, "Start", [&] { c->Start(); }); }
void ComponentAccess::CallUpdate(Component* c) { Guarded(c, "Update", [&] { c->Update(); }); }
void ComponentAccess::CallLateUpdate(Component* c) { Guarded(c, "LateUpdate", [&] { c->LateUpdate(); }); }
void ComponentAccess::CallFixedUpdate(Component* c) { Guarded(c, "FixedUpdate", [&] { c->FixedUpdate(); }); }
void ComponentAccess::CallFocus(Component* c, bool f) {
  Guarded(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(f); });
}
void ComponentAccess::CallPause(Component* c, bool p) {
  Guarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(p); });
}
void ComponentAccess::CallQuit(Component* c) { Guarded(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); }); }

// ---------------------------------------------------------------- Component

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform* Component::GetTransform() const { return gameObject_ ? gameObject_->GetTransform() : nullptr; }

std::string Component::Name() const { return gameObject_ ? gameObject_->Name() : std::string(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object this sends nothing; the flag takes effect when the object becomes
  // active. Without an object it is merely stored until the component is attached.
  if (gameObject_) ComponentAccess::Sync(this);
}

// ---------------------------------------------------------------- Transform

Transform::Transform(const Transform& other)
    : Cloneable<Transform>(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

namespace {

// Compares bits, not values: 0.0 and -0.0 count as different, and a NaN equals itself, so it does
// not force a new computation on each check.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// One counter for all transforms. With one counter per transform, a new parent could happen to
// have the old parent's stamp, and a stale matrix would pass as current. The first stamp handed
// out is 1, which leaves 0 for "none".
std::atomic<uint64_t> gWorldStamps{0};

}  // namespace

void Transform::MarkSubtreeStale() {
  worldStale_ = true;
  for (Transform* child : children_)
    if (!child->worldStale_) child->MarkSubtreeStale();
}

const Transform::WorldCache& Transform::CachedWorld() const {
  WorldCache& c = cache_;
  if (!worldStale_) return c;
  const Vector3 position = LocalPosition();
  // The call recurses to the root, or to the first ancestor that is not stale, and makes each one
  // current. That is why parent_->cache_ can be read directly further down.
  const uint64_t parentStamp = parent_ ? parent_->CachedWorld().stamp : 0;
  // Cleared only after the parent is current, which keeps the rule that nothing below a stale
  // object is fresh.
  worldStale_ = false;
  // Setting a value to what it already was ends here. The stamp stays, say, 7, so the children
  // still match their parentStamp of 7 and keep their matrices too.
  if (c.stamp != 0 && c.parentStamp == parentStamp && SameBits(c.position, position) &&
      SameBits(c.rotation, localRotation_) && SameBits(c.scale, localScale_))
    return c;
  const Matrix4x4 local = Matrix4x4::TRS(position, localRotation_, localScale_);
  c.world = parent_ ? parent_->cache_.world * local : local;
  c.worldRotation = parent_ ? parent_->cache_.worldRotation * localRotation_ : localRotation_;
  c.position = position;
  c.rotation = localRotation_;
  c.scale = localScale_;
  c.parentStamp = parentStamp;
  // Relaxed order is enough, as the number only has to be unique and orders no other memory.
  c.stamp = gWorldStamps.fetch_add(1, std::memory_order_relaxed) + 1;
  c.hasInverse = false;
  return c;
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
  const WorldCache& c = CachedWorld();
  // The inverse is computed on first use and kept until the matrix changes. `c` refers to cache_
  // itself, so the value written here is the one returned.
  if (!c.hasInverse) {
    cache_.inverse = c.world.Inverse();
    cache_.hasInverse = true;
  }
  return c.inverse;
}

Vector3 Transform::Position() const {
  // The cache holds the local position it was checked with (a rect
  // transform's is computed from its parents' sizes), and the parent's
  // matrix is current once this object's is.
  const Vector3 local = CachedWorld().position;
  return parent_ ? parent_->cache_.world.MultiplyPoint3x4(local) : local;
}

void Transform::SetPosition(Vector3 world) {
  // Under an unrotated parent at x = 10 with scale 2, world x = 14 becomes local x = 2.
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quaternion Transform::Rotation() const { return CachedWorld().worldRotation; }

void Transform::SetRotation(Quaternion world) {
  // World rotation is the parent's times the local one, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * world : world);
}

Vector3 Transform::LossyScale() const {
  return parent_ ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  const Vector3 d = worldPoint - Position();
  // A point at the transform's own position gives no direction, and the rotation is left as it is.
  if (d.SqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  GameObject* go = GetGameObject();
  if (!go || !go->IsAlive()) return;
  if (parent && !parent->IsAlive()) {
    Log::Error("SetParent: the new parent of '" + go->Name() + "' has been destroyed");
    return;
  }
  // IsChildOf also answers true for the transform itself, so this covers both cases. A cycle would
  // make each walk up the parents endless.
  if (parent && parent->IsChildOf(this)) {
    Log::Error("SetParent: '" + go->Name() + "' cannot become a child of itself or of its descendant");
    return;
  }
  // The placement and the scene are read before the links change, because all of them are derived
  // from the old parent chain.
  const Vector3 wp = Position();
  const Quaternion wr = Rotation();
  const Vector3 ws = LossyScale();
  Scene* scene = go->GetScene();
  if (parent_) {
    EraseOne(parent_->children_, this);
  } else if (scene) {
    SceneAccess::RemoveRoot(scene, go);
  }
  parent_ = parent;
  // Needed even though the local values are unchanged: the same values under another parent give
  // another world placement.
  MarkWorldChanged();
  if (parent_) {
    parent_->children_.push_back(this);
  } else if (scene) {
    SceneAccess::AddRoot(scene, go);
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    if (parent_) {
      const Vector3 ps = parent_->LossyScale();
      // A world scale of 6 under a parent scale of 2 becomes a local scale of 3. On an axis where
      // the parent's scale is 0 no local value can restore the world scale, so the world value is
      // taken without dividing.
      SetLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    } else {
      SetLocalScale(ws);
    }
  }
  // The new parent chain may be active where the old one was not, or the reverse. This comes last,
  // so the notices see the final placement.
  ComponentAccess::SyncTree(go);
}

Transform* Transform::GetChild(int index) const {
  ENGINE_ASSERT(index >= 0 && index < ChildCount(), "Transform::GetChild: index out of range");
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  // For a root the index is its place among the scene's roots; without an object or a scene it is
  // 0.
  GameObject* go = GetGameObject();
  Scene* scene = go ? go->GetScene() : nullptr;
  if (!scene) return 0;
  const auto& roots = scene->RootObjects();
  auto it = std::find(roots.begin(), roots.end(), go);
  return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& v, auto* item) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it == v.end()) return;
    v.erase(it);
    // The index counts positions after the item was taken out: moving A to 1 in [A, B, C] first
    // leaves [B, C] and then gives [B, A, C]. Values out of range go to the nearest end.
    const int clamped = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + clamped, item);
  };
  if (parent_) {
    move(parent_->children_, this);
  } else if (GameObject* go = GetGameObject(); go && go->GetScene()) {
    move(SceneAccess::Roots(go->GetScene()), go);
  }
}

// The index is far beyond real sibling counts and is clamped to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// An empty path gives this transform itself. For "a/b" the first round finds "a" and leaves "b"
// for the second. The first child with a matching name is taken without going back, so of two
// children named "a" only the first is searched for "b".
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : current->children_)
      if (c->GetGameObject()->Name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(current);
}

// A transform counts as a child of itself; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  WorldState& w = World();
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
  GameObject* go = owned.get();
  w.owned.emplace(go, std::move(owned));
  // The transform has to go in first, since GetTransform reads the front component. It takes no
  // notices, hence false.
  go->Attach(std::make_unique<Transform>(), false);
  if (parent && parent->IsAlive()) {
    Transform* t = go->GetTransform();
    // Linked directly, without marking: a new transform starts out stale, and there are no
    // components yet that would need a Sync.
    t->parent_ = parent;
    parent->children_.push_back(t);
  } else {
    SceneAccess::AddRoot(SceneManager::GetActiveScene(), go);
  }
  return go;
}

bool GameObject::ActiveInHierarchy() const {
  for (const Transform* t = GetTransform(); t; t = t->Parent())
    if (!t->GetGameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || !IsAlive()) return;
  // Stored before SyncTree, which reads the flag through ActiveInHierarchy. Children that are
  // inactive by their own flag stay as they were.
  activeSelf_ = active;
  ComponentAccess::SyncTree(this);
}

Transform* GameObject::GetTransform() const {
  // The cast relies on the front component being a transform, which Create, CloneTree and
  // ReplaceTransform keep up. The list is empty only until the first Attach.
  return components_.empty() ? nullptr : static_cast<Transform*>(components_.front().get());
}

Scene* GameObject::GetScene() const {
  const Transform* t = GetTransform();
  while (t && t->Parent()) t = t->Parent();
  // The root's scene_ counts, so moving a root to another scene takes its whole subtree along
  // without touching the children.
  return t ? t->GetGameObject()->scene_ : scene_;
}

bool GameObject::IsKeptAcrossSceneLoads() const {
  Scene* s = GetScene();
  return s && s->IsKeepScene();
}

std::vector<Component*> GameObject::AllComponents() const {
  std::vector<Component*> out;
  for (const auto& c : components_) out.push_back(c.get());
  return out;
}

Component* GameObject::Attach(std::unique_ptr<Component> component, bool notify) {
  if (!IsAlive()) throw MissingObjectError("AddComponent on a destroyed object");
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  ComponentAccess::Register(c);
  // With notify, Awake and OnEnable run before this returns, and the component may already have
  // been destroyed by them. Clones are attached quietly, because their references are not remapped
  // yet.
  if (notify) ComponentAccess::Sync(c);
  return c;
}

Transform* GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
  if (!IsAlive()) throw MissingObjectError("AddComponent on a destroyed object");
  Transform* old = GetTransform();
  Transform* t = replacement.get();
  // Read through the virtual getter while the old links still stand, since a rect transform
  // computes it from its parent.
  const Vector3 oldLocal = old->LocalPosition();
  t->localRotation_ = old->localRotation_;
  t->localScale_ = old->localScale_;
  t->parent_ = old->parent_;
  t->children_ = std::move(old->children_);
  old->children_.clear();
  // Replaced in place, so the object keeps its sibling index.
  if (t->parent_) std::replace(t->parent_->children_.begin(), t->parent_->children_.end(), old, t);
  for (Transform* child : t->children_) {
    child->parent_ = t;
    child->MarkWorldChanged();  // a rect transform parent places it by its anchors now
  }
  old->parent_ = nullptr;
  t->gameObject_ = this;
  // Set only once parent, children and object are in place, because the setter is virtual and an
  // override may depend on them.
  t->SetLocalPosition(oldLocal);
  std::unique_ptr<Component> previous = std::move(components_.front());
  // The new transform takes over the front slot. The old one is marked dead, so handles to it do
  // not carry over, and it stays in memory until FreeGraveyard.
  components_.front() = std::move(replacement);
  ComponentAccess::Register(t);
  ComponentAccess::Unregister(previous.get());
  detail::KillObject(*previous);
  World().deadComponents.push_back(std::move(previous));
  return t;
}

// ---------------------------------------------------------------- cloning

namespace {

GameObject* CloneTree(const GameObject& src, CloneMap& map, std::vector<std::pair<ObjectId, Component*>>& made);

}  // namespace

// The friend through which the free cloning functions below reach private members.
struct CloneAccess {
  // The result has no transform and no scene yet; the caller must attach a transform before
  // anything asks for its place in the hierarchy.
  static GameObject* NewBare(const GameObject& src) {
    WorldState& w = World();
    std::unique_ptr<GameObject> owned(new GameObject(src.name_));
    GameObject* go = owned.get();
    w.owned.emplace(go, std::move(owned));
    go->activeSelf_ = src.activeSelf_;
    go->layer_ = src.layer_;
    return go;
  }
  static Component* AttachQuiet(GameObject* go, std::unique_ptr<Component> c) { return go->Attach(std::move(c), false); }
  // Neither marks nor notifies. It is meant for fresh clones, whose caches start out stale and
  // whose notices come at the end.
  static void Link(Transform* child, Transform* parent) {
    child->parent_ = parent;
    parent->children_.push_back(child);
  }
  static void SetName(GameObject* go, std::string n) { go->name_ = std::move(n); }
  static void SetLocal(Transform* t, Vector3 p, Quaternion r, Vector3 s) {
    t->SetLocalPosition(p);
    t->SetLocalRotation(r);
    t->SetLocalScale(s);
  }
};

namespace {

GameObject* CloneTree(const GameObject& src, CloneMap& map, std::vector<std::pair<ObjectId, Component*>>& made) {
  GameObject* go = CloneAccess::NewBare(src);
  map.Add(src.Id(), go);
  bool first = true;
  for (Component* c : src.AllComponents()) {
    std::unique_ptr<Component> copy = c->CloneComponent();
    // The first component is the transform, and an object cannot do without one. If its type
    // offers no copy, a plain Transform with the same local placement stands in.
    if (!copy && first) copy = std::make_unique<Transform>(*static_cast<const Transform*>(c));
    first = false;
    if (!copy) {
      Log::Error("Instantiate: " + DottedTypeName(typeid(*c)) + " on '" + src.Name() +
                 "' cannot be copied and is left out of the clone");
      continue;
    }
    Component* added = CloneAccess::AttachQuiet(go, std::move(copy));
    // Keyed by the original's id, so RemapReferences can look up the copy from a handle into the
    // template.
    map.Add(c->Id(), added);
    made.emplace_back(added->Id(), added);
  }
  for (Transform* child : src.GetTransform()->Children()) {
    GameObject* copy = CloneTree(*child->GetGameObject(), map, made);
    CloneAccess::Link(copy->GetTransform(), go->GetTransform());
  }
  return go;
}

// The order matters: the whole tree is copied, then linked and placed, then its references are
// remapped, and only then do notices run. An Awake thus finds a finished clone that points at its
// own parts and not at the template's.
GameObject* InstantiateWithMap(const GameObject& original, Transform* parent, bool worldPositionStays,
                               CloneMap& map) {
  if (!original.IsAlive()) throw MissingObjectError("Instantiate of a destroyed object");
  std::vector<std::pair<ObjectId, Component*>> made;
  GameObject* root = CloneTree(original, map, made);
  CloneAccess::SetName(root, original.Name() + "(Clone)");
  Transform* rt = root->GetTransform();
  const Transform* ot = original.GetTransform();
  if (parent && parent->IsAlive()) {
    CloneAccess::Link(rt, parent);
    if (worldPositionStays) {
      // Set after linking, because the setters convert world values into the space of the current
      // parent.
      rt->SetPosition(ot->Position());
      rt->SetRotation(ot->Rotation());
      const Vector3 ws = ot->LossyScale(), ps = parent->LossyScale();
      rt->SetLocalScale(
          {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    }
  } else {
    SceneAccess::AddRoot(SceneManager::GetActiveScene(), root);
    // A new root has no parent, so its local values are its world values: position and rotation
    // come from the original's world placement, the scale from its local one.
    CloneAccess::SetLocal(rt, ot->Position(), ot->Rotation(), ot->LocalScale());
  }
  // RemapReferences can be overridden and may destroy things, so each copy's id is tested first.
  for (auto& entry : made)
    if (Component* c = entry.second; detail::IsLiveId(entry.first))
      Guarded(c, "RemapReferences", [&] { c->RemapReferences(map); });
  ComponentAccess::SyncTree(root);
  return root;
}

}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  CloneMap map;
  return InstantiateWithMap(original, parent, worldPositionStays, map);
}

namespace detail {

Component* CloneSubtreeReturning(const GameObject& original, const Component& wanted, Transform* parent,
                                 bool worldPositionStays) {
  CloneMap map;
  InstantiateWithMap(original, parent, worldPositionStays, map);
  Object* o = map.Find(wanted.Id());
  // Null when the component could not be copied, or when a notice destroyed the copy during
  // cloning.
  return o && o->IsAlive() ? dynamic_cast<Component*>(o) : nullptr;
}

// Refers to the registry itself: creating a component while iterating appends to it and can
// invalidate the iterators.
const std::vector<Component*>& ComponentRegistry() { return World().registry; }

bool InLoadedScene(const GameObject& object) {
  Scene* s = object.GetScene();
  return s && s->IsLoaded();
}

}  // namespace detail

// ---------------------------------------------------------------- destruction

void Destroy(Object* object) {
  if (!object || !object->IsAlive()) return;
  ComponentAccess::MarkPending(object);
}

void DestroyImmediate(Object* object) {
  if (!object || !object->IsAlive()) return;
  // The target's dynamic type decides the way it is destroyed; an object of another kind is left
  // alone.
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    ComponentAccess::DestroyObjectNow(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    ComponentAccess::DestroyComponentNow(c);
  } else if (auto* a = dynamic_cast<SettingsAsset*>(object)) {
    Resources::DestroyAsset(a);
  }
}

void KeepAcrossSceneLoads(GameObject* object) {
  if (!object || !object->IsAlive()) return;
  // Scene membership is read from the root, so a child cannot be moved on its own.
  if (object->GetTransform()->Parent()) {
    Log::Warning("KeepAcrossSceneLoads only works for root objects ('" + object->Name() + "')");
    return;
  }
  Scene* from = object->GetScene();
  Scene* keep = SceneManager::KeepScene();
  if (from == keep) return;
  if (from) SceneAccess::RemoveRoot(from, object);
  SceneAccess::AddRoot(keep, object);
}

GameObject* FindGameObject(std::string_view name) {
  for (Component* c : World().registry) {
    // Each object has one transform, so looking at transforms alone visits each object once. The
    // order is that of registration; replacing a transform registers a new one and moves its
    // object to the end.
    if (!c || !dynamic_cast<Transform*>(c)) continue;
    GameObject* go = c->GetGameObject();
    if (go->Name() == name && go->ActiveInHierarchy() && detail::InLoadedScene(*go)) return go;
  }
  return nullptr;
}

}  // namespace engine
