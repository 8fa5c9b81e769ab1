/*
 * Runs objects, components, transforms, scenes and the frame loop together and checks what
 * components are told, and in which order. Test components append "<tag>:<notice>" strings to one
 * static list; a test changes objects or runs frames, then compares the list with the expected
 * sequence. The list and the loop's state outlive a single test, so the fixture resets both before
 * each one. Tests clear the list midway to drop the notices of their own setup.
 */
#include "engine/core/Application.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace engine;

// A function-local static, so components can log without a pointer to the fixture and notices sent
// during a late reset still have a live list to go to.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// Records every notice as "<tag>:<notice>".
class Recorder : public Cloneable<Recorder> {
 public:
  std::string tag = "r";
  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onDestroy;

 protected:
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void OnDisable() override { Log("OnDisable"); }
  void Start() override { Log("Start"); }
  // Logs before running the callback, so whatever the callback causes comes after "Update" in the
  // list.
  void Update() override {
    Log("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Log("LateUpdate"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void OnDestroy() override {
    Log("OnDestroy");
    if (onDestroy) onDestroy(*this);
  }
  void OnApplicationFocus(bool f) override { Log(f ? "Focus" : "Unfocus"); }
  void OnApplicationPause(bool p) override { Log(p ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Log("Quit"); }

 private:
  void Log(const char* what) { Events().push_back(tag + ":" + what); }
};

class Plain : public Cloneable<Plain> {
 public:
  // Set to tell instances apart and to show that a clone carries its fields over.
  int value = 0;
};

// Holds handles into its own tree, to check that clones are remapped.
class Linker : public Cloneable<Linker> {
 public:
  Ref<Plain> child;
  Ref<Plain> outside;
  // Each handle a component holds has to be passed to the map here. A handle to something inside
  // the cloned tree is turned to the copy; one to something outside stays as it is.
  void RemapReferences(const CloneMap& map) override {
    map.Remap(child);
    map.Remap(outside);
  }
};

// Cannot be copied: left out of clones.
class NoCopy : public Component {};

// Throws in each Update, to show that the loop catches the exception and goes on to the next
// component.
class Thrower : public Component {
 protected:
  void Update() override { throw std::runtime_error("boom"); }
};

class ObjectModelTest : public ::testing::Test {
 protected:
  // The list is cleared after the reset, so notices from objects the reset takes down cannot reach
  // the next test.
  void SetUp() override {
    Loop::Reset();
    Events().clear();
  }
  void TearDown() override { Loop::Reset(); }
};

TEST_F(ObjectModelTest, LifecycleOrderThroughAFrame) {
  GameObject* go = GameObject::Create("a");
  // Awake and OnEnable run inside AddComponent on an active object. A tag set on the returned
  // pointer comes too late for them, which is why they show the default "r".
  go->AddComponent<Recorder>();
  EXPECT_EQ(Events(), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  Events().clear();
  // A frame of exactly one fixed step gives exactly one FixedUpdate, and it falls between Update
  // and LateUpdate.
  Loop::Frame(Time::FixedDeltaTime);
  EXPECT_EQ(Events(), (std::vector<std::string>{"r:Start", "r:Update", "r:FixedUpdate", "r:LateUpdate"}));
  Events().clear();
  Loop::Frame(Time::FixedDeltaTime);
  EXPECT_EQ(Events(), (std::vector<std::string>{"r:Update", "r:FixedUpdate", "r:LateUpdate"}));
}

// Components with only some of the per-frame calls, each logging "<tag>:<call>".
class Tagged : public Component {
 public:
  std::string tag;
  std::function<void()> onStart, onUpdate;

 protected:
  // The first notice this type logs. It comes in a frame, after MakeTagged has set the tag, so no
  // entry appears with an empty one.
  void Start() override {
    Events().push_back(tag + ":Start");
    if (onStart) onStart();
  }
  void Note(const char* what) { Events().push_back(tag + ":" + what); }
};
class UpdateOnly : public Tagged {
 protected:
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate();
  }
};
class LateOnly : public Tagged {
 protected:
  void LateUpdate() override { Note("LateUpdate"); }
};
// A first base with virtual functions of its own, so that the Component part of SecondBase
// typically does not start at the object's own address.
class Named {
 public:
  virtual ~Named() = default;
  virtual std::string Label() const { return "named"; }
};
// Component as the second base: its calls go through an adjusting entry.
class SecondBase : public Named, public UpdateOnly {
 protected:
  void FixedUpdate() override { Note("FixedUpdate"); }
};

// Sets the active state before adding the component, so one made with active = false is never
// switched on along the way. The tag can only be set after AddComponent returns.
template <class T>
T* MakeTagged(const char* tag, bool active = true) {
  GameObject* go = GameObject::Create(tag);
  go->SetActive(active);
  T* t = go->AddComponent<T>();
  t->tag = tag;
  return t;
}

TEST_F(ObjectModelTest, EachPassCallsItsComponentsInCreationOrderThroughChangesMadeDuringIt) {
  MakeTagged<LateOnly>("a");
  auto* b = MakeTagged<UpdateOnly>("b");
  auto* c = MakeTagged<SecondBase>("c");
  auto* d = MakeTagged<UpdateOnly>("d");
  MakeTagged<LateOnly>("e");
  MakeTagged<UpdateOnly>("f");
  Ref<UpdateOnly> made;
  b->onUpdate = [&] {
    // made stays non-absent from the first call on, so the changes happen once although b is
    // updated again in the second frame.
    if (!made.IsAbsent()) return;
    made = MakeTagged<UpdateOnly>("n");     // first called next frame
    DestroyImmediate(d->GetGameObject());  // gone before its turn
    Destroy(c->GetGameObject());           // still runs this frame
  };
  Loop::Frame(Time::FixedDeltaTime);
  // The Update pass would be b, c, d, f. d drops out since it is destroyed at once, c runs on
  // through FixedUpdate since its destruction waits for the end of the frame, and n does not join
  // the running pass.
  EXPECT_EQ(Events(), (std::vector<std::string>{"a:Start", "b:Start", "c:Start", "d:Start", "e:Start", "f:Start",
                                                "b:Update", "c:Update", "f:Update", "c:FixedUpdate", "a:LateUpdate",
                                                "e:LateUpdate"}));
  Events().clear();
  Loop::Frame(Time::FixedDeltaTime);
  // c is gone now. n starts in this frame and is updated after f because it was created later.
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"n:Start", "b:Update", "f:Update", "n:Update", "a:LateUpdate", "e:LateUpdate"}));
}

TEST_F(ObjectModelTest, StartsMadePossibleDuringTheStartPassFollowCreationOrder) {
  // Creation order is early, starter, late, last. Both inactive objects are switched on from
  // within starter's Start, so one lies behind the running pass and the other ahead of it.
  auto* early = MakeTagged<UpdateOnly>("early", false);
  auto* starter = MakeTagged<UpdateOnly>("starter");
  auto* late = MakeTagged<UpdateOnly>("late", false);
  MakeTagged<UpdateOnly>("last");
  starter->onStart = [&] {
    early->GetGameObject()->SetActive(true);  // passed already: next frame
    late->GetGameObject()->SetActive(true);   // still ahead: this pass, before "last"
  };
  Loop::Frame(Time::FixedDeltaTime);
  // early was active by the time of the Update pass, yet it is missing there: a component is not
  // updated before it has been started.
  EXPECT_EQ(Events(), (std::vector<std::string>{"starter:Start", "late:Start", "last:Start", "starter:Update",
                                                "late:Update", "last:Update"}));
  Events().clear();
  // Switched off and on again before its start: started once, when on.
  starter->GetGameObject()->SetActive(false);
  // early gets its start one frame after it was switched on. starter has been started already and
  // is now off, so nothing is logged for it.
  Loop::Frame(Time::FixedDeltaTime);
  EXPECT_EQ(Events(), (std::vector<std::string>{"early:Start", "early:Update", "late:Update", "last:Update"}));
}

TEST_F(ObjectModelTest, FixedStepsFollowTheAccumulatorAndHooksRunAfterFixedUpdate) {
  GameObject::Create("a")->AddComponent<Recorder>();
  // The hook runs once after the FixedUpdate calls of each step, and sees the fixed step as
  // DeltaTime rather than the length of the frame.
  const Loop::HookId hook = Loop::AddHook(LoopPhase::FixedStep, [] {
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::FixedDeltaTime);
    Events().push_back("physics");
  });
  Events().clear();
  int fixed = 0;
  // 8 frames of 1.5 steps make 12 steps. That only comes out if the half step left by one frame is
  // carried over to the next; dropping it would give 8.
  for (int i = 0; i < 8; ++i) Loop::Frame(0.025f);  // 1.5 steps a frame
  for (size_t i = 0; i < Events().size(); ++i)
    if (Events()[i] == "r:FixedUpdate") {
      ++fixed;
      // Stops the test before the next line reads past the end, in case the list ends with a
      // FixedUpdate.
      ASSERT_LT(i + 1, Events().size());
      EXPECT_EQ(Events()[i + 1], "physics");
    }
  EXPECT_EQ(fixed, 12);
  // Time scale 0: no fixed steps at all.
  Events().clear();
  Time::SetTimeScale(0);
  Loop::Frame(0.1f);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "physics"), 0);
  Loop::RemoveHook(hook);
}

TEST_F(ObjectModelTest, ActivationDrivesAwakeEnableAndDisable) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent->GetTransform());
  child->SetActive(false);
  auto* r = child->AddComponent<Recorder>();
  EXPECT_TRUE(Events().empty());  // not awake while inactive
  child->SetActive(true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  Events().clear();
  parent->SetActive(false);
  // ActiveSelf is the object's own switch and is untouched by the parent; ActiveInHierarchy also
  // needs the ancestors to be on.
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_FALSE(r->IsActiveAndEnabled());
  EXPECT_EQ(Events(), (std::vector<std::string>{"r:OnDisable"}));
  Loop::Frame(0.1f);
  EXPECT_EQ(Events().size(), 1u);  // no Start or Update while inactive
  Events().clear();
  parent->SetActive(true);
  r->SetEnabled(false);
  r->SetEnabled(true);
  // Coming back on gives OnEnable but no second Awake. The component's own switch then adds one
  // disable and one enable.
  EXPECT_EQ(Events(), (std::vector<std::string>{"r:OnEnable", "r:OnDisable", "r:OnEnable"}));
  // Re-parenting under an inactive object deactivates in the hierarchy.
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  Events().clear();
  child->GetTransform()->SetParent(off->GetTransform());
  EXPECT_EQ(Events(), (std::vector<std::string>{"r:OnDisable"}));
}

TEST_F(ObjectModelTest, HandlesTellAbsentDestroyedAndLive) {
  // A handle has three states: absent (never set), destroyed and live. Comparing with nullptr is
  // true for the first two, so only IsAbsent and IsDestroyed tell them apart.
  Ref<GameObject> none;
  EXPECT_TRUE(none.IsAbsent());
  EXPECT_FALSE(none.IsDestroyed());
  EXPECT_TRUE(none == nullptr);

  GameObject* go = GameObject::Create("a");
  Ref<GameObject> h(go);
  Ref<Plain> p(go->AddComponent<Plain>());
  Ref<Component> asBase = p;
  EXPECT_TRUE(h.IsLive());
  EXPECT_TRUE(asBase == p);
  EXPECT_EQ(asBase.As<Plain>().Get(), p.Get());
  // A cast to the wrong type gives an absent handle, not a destroyed one, although the object
  // itself is live.
  EXPECT_TRUE(asBase.As<Recorder>().IsAbsent());

  DestroyImmediate(go);
  // Destroying the object also ends the handles to its components, whatever type the handle was
  // declared with.
  for (bool destroyed : {h.IsDestroyed(), p.IsDestroyed(), asBase.IsDestroyed()}) EXPECT_TRUE(destroyed);
  EXPECT_FALSE(h.IsAbsent());
  EXPECT_TRUE(h == nullptr);  // the engine's null test
  EXPECT_FALSE(static_cast<bool>(h));
  EXPECT_EQ(h.Get(), nullptr);
  // The threadsafe style runs the death test in a freshly started process, so the abort leaves
  // this one alone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH((void)h->Name(), "access to a destroyed object");
  // The slot is reused by new objects without reviving old handles.
  for (int i = 0; i < 10; ++i) GameObject::Create("n");
  EXPECT_TRUE(h.IsDestroyed());
  EXPECT_TRUE(p.IsDestroyed());
}

TEST_F(ObjectModelTest, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* victim = GameObject::Create("victim");
  GameObject* child = GameObject::Create("child", victim->GetTransform());
  auto* r = victim->AddComponent<Recorder>();
  r->tag = "v";
  child->AddComponent<Recorder>()->tag = "c";
  Ref<GameObject> hv(victim), hc(child);
  GameObject* killer = GameObject::Create("killer");
  auto* k = killer->AddComponent<Recorder>();
  k->tag = "k";
  k->onUpdate = [&](Recorder&) {
    // Only marks the object. hv still answers as live in the same Update, and the object goes with
    // its children when the frame ends.
    Destroy(hv.Get());
    EXPECT_TRUE(hv.IsLive());  // still there for the rest of the frame
  };
  Loop::Frame(Time::FixedDeltaTime);
  EXPECT_TRUE(hv.IsDestroyed());
  EXPECT_TRUE(hc.IsDestroyed());
  // The victim still got its late pass, then disable and destroy notices.
  const std::vector<std::string> tail(Events().end() - 4, Events().end());
  // Disabling goes through the whole tree before the first OnDestroy, parent before child in both
  // rounds. A component's OnDestroy therefore runs when the rest of its tree is already disabled.
  EXPECT_EQ(tail, (std::vector<std::string>{"v:OnDisable", "c:OnDisable", "v:OnDestroy", "c:OnDestroy"}));
  EXPECT_NE(std::find(Events().begin(), Events().end(), "v:LateUpdate"), Events().end());
}

TEST_F(ObjectModelTest, DestroyImmediateDetachesAndDestroysComponentsAlone) {
  GameObject* parent = GameObject::Create("p");
  GameObject* a = GameObject::Create("a", parent->GetTransform());
  GameObject::Create("b", parent->GetTransform());
  DestroyImmediate(a);
  // The child leaves its parent's list within the call, so "b" moves up to index 0 with no frame
  // in between.
  ASSERT_EQ(parent->GetTransform()->ChildCount(), 1);
  EXPECT_EQ(parent->GetTransform()->GetChild(0)->Name(), "b");

  auto* first = parent->AddComponent<Plain>();
  auto* second = parent->AddComponent<Plain>();
  first->value = 1;
  second->value = 2;
  EXPECT_EQ(parent->GetComponent<Plain>(), first);
  // Destroying a component leaves its object and the other components alone; lookups pass on to
  // the next one of the type.
  DestroyImmediate(first);
  EXPECT_EQ(parent->GetComponent<Plain>(), second);  // first live one
  EXPECT_EQ(parent->GetComponents<Plain>().size(), 1u);

  LogCapture log;
  // An object cannot be without a transform, so the call logs an error and leaves both alive.
  DestroyImmediate(parent->GetTransform());  // refused
  EXPECT_TRUE(parent->IsAlive());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "transform cannot be destroyed"));
}

TEST_F(ObjectModelTest, DestroyNoticesOnlyForAwakeComponents) {
  GameObject* go = GameObject::Create("a");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  // The component was added while the object was off and so was never awake. Without an Awake
  // there is neither OnDisable nor OnDestroy.
  DestroyImmediate(go);
  EXPECT_TRUE(Events().empty());
}

TEST_F(ObjectModelTest, CloneCopiesTreeRemapsReferencesAndNotifies) {
  GameObject* outsideObj = GameObject::Create("outside");
  auto* outside = outsideObj->AddComponent<Plain>();
  GameObject* tmpl = GameObject::Create("card");
  tmpl->GetTransform()->SetLocalPosition({1, 2, 3});
  GameObject* label = GameObject::Create("label", tmpl->GetTransform());
  auto* labelPlain = label->AddComponent<Plain>();
  labelPlain->value = 7;
  auto* link = tmpl->AddComponent<Linker>();
  link->child = labelPlain;
  link->outside = outside;
  tmpl->AddComponent<Recorder>()->tag = "t";
  tmpl->AddComponent<NoCopy>();
  // Drops the template's own Awake and OnEnable, so what follows in the list comes from the clone.
  Events().clear();

  GameObject* holder = GameObject::Create("holder");
  holder->GetTransform()->SetPosition({10, 0, 0});
  LogCapture log;
  GameObject* clone = Instantiate(*tmpl, holder->GetTransform());
  EXPECT_EQ(clone->Name(), "card(Clone)");
  EXPECT_EQ(clone->GetTransform()->Parent(), holder->GetTransform());
  EXPECT_EQ(clone->GetTransform()->LocalPosition(), Vector3(1, 2, 3));  // local values kept
  ASSERT_EQ(clone->GetTransform()->ChildCount(), 1);
  GameObject* clonedLabel = clone->GetTransform()->GetChild(0)->GetGameObject();
  EXPECT_EQ(clonedLabel->Name(), "label");
  auto* clonedLink = clone->GetComponent<Linker>();
  ASSERT_NE(clonedLink, nullptr);
  EXPECT_EQ(clonedLink->child.Get(), clonedLabel->GetComponent<Plain>());
  EXPECT_EQ(clonedLink->child->value, 7);
  EXPECT_EQ(clonedLink->outside.Get(), outside);  // outside the tree: unchanged
  EXPECT_EQ(clone->GetComponent<NoCopy>(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be copied"));
  // The clone's Awake already logs "t", so fields are copied before the first notice is sent. A
  // component can rely on its copied values in Awake.
  EXPECT_EQ(Events(), (std::vector<std::string>{"t:Awake", "t:OnEnable"}));

  // Without a parent the clone sits at the original's world placement.
  holder->GetTransform()->SetPosition({5, 5, 5});
  // The clone is at local (1,2,3) under a holder at (5,5,5), so its copy without a parent lands at
  // (6,7,8).
  GameObject* nested = Instantiate(*clone);
  EXPECT_EQ(nested->GetTransform()->Parent(), nullptr);
  EXPECT_TRUE(Vector3::Approximately(nested->GetTransform()->Position(), {6, 7, 8}));

  // An inactive template gives an inactive clone that is not awake yet.
  tmpl->SetActive(false);
  Events().clear();
  // Given a component, Instantiate copies the whole object it sits on and returns the copy of that
  // component. The active holder does not switch the clone on.
  auto* recorderClone = Instantiate(*tmpl->GetComponent<Recorder>(), holder->GetTransform());
  ASSERT_NE(recorderClone, nullptr);
  EXPECT_NE(recorderClone, tmpl->GetComponent<Recorder>());
  EXPECT_FALSE(recorderClone->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(Events().empty());
}

TEST_F(ObjectModelTest, ScenesUnloadTheirObjectsButNotKeptOnes) {
  Ref<GameObject> inMain(GameObject::Create("inMain"));
  Ref<GameObject> kept(GameObject::Create("kept"));
  Ref<GameObject> keptChild(GameObject::Create("keptChild", kept->GetTransform()));
  // Only the root is marked; keptChild counts as kept because its parent is.
  KeepAcrossSceneLoads(kept.Get());
  EXPECT_TRUE(kept->IsKeptAcrossSceneLoads());
  EXPECT_TRUE(keptChild->IsKeptAcrossSceneLoads());

  Ref<GameObject> built;
  // The builder runs when the new scene is already the active one, so objects created in it belong
  // to that scene.
  SceneManager::Register("Level", [&](Scene& s) {
    EXPECT_EQ(SceneManager::GetActiveScene(), &s);
    built = GameObject::Create("built");
  });
  Scene* level = SceneManager::LoadScene("Level");
  ASSERT_NE(level, nullptr);
  // No frame has run since the load: replacing the scene destroys the old objects before LoadScene
  // returns.
  EXPECT_TRUE(inMain.IsDestroyed());
  EXPECT_TRUE(kept.IsLive());
  EXPECT_TRUE(keptChild.IsLive());
  EXPECT_EQ(built->GetScene(), level);
  EXPECT_EQ(SceneManager::LoadedScenes(), (std::vector<Scene*>{level}));

  // Additive: the active scene stays; unloading it destroys only its own.
  SceneManager::Register("Overlay", [](Scene&) { GameObject::Create("overlayObj"); });
  // An additive load leaves level active afterwards, but the object its builder makes still
  // belongs to overlay, so unloading overlay takes just that object.
  Scene* overlay = SceneManager::LoadScene("Overlay", LoadSceneMode::Additive);
  EXPECT_EQ(SceneManager::GetActiveScene(), level);
  ASSERT_EQ(overlay->RootObjects().size(), 1u);
  Ref<GameObject> overlayObj(overlay->RootObjects().front());
  SceneManager::UnloadScene(overlay);
  // The scene pointer is still read after the unload, so a Scene has to outlive its own unloading.
  EXPECT_FALSE(overlay->IsLoaded());
  EXPECT_TRUE(overlayObj.IsDestroyed());
  EXPECT_TRUE(built.IsLive());

  LogCapture log;
  // An unregistered name gives null and an error naming it, not an exception.
  EXPECT_EQ(SceneManager::LoadScene("Nope"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Nope"));
}

TEST_F(ObjectModelTest, FindObjectOfTypeSeesLiveActiveObjectsInCreationOrder) {
  EXPECT_EQ(FindObjectOfType<Plain>(), nullptr);
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  auto* inactive = hidden->AddComponent<Plain>();
  auto* a = GameObject::Create("a")->AddComponent<Plain>();
  auto* b = GameObject::Create("b")->AddComponent<Plain>();
  GameObject* kept = GameObject::Create("k");
  auto* k = kept->AddComponent<Plain>();
  KeepAcrossSceneLoads(kept);
  EXPECT_EQ(FindObjectOfType<Plain>(), a);
  // Marking k as kept does not hide it from the search or change its place, and the inactive
  // component is left out.
  EXPECT_EQ(FindObjectsOfType<Plain>(), (std::vector<Plain*>{a, b, k}));
  // With true, inactive objects count as well, and hidden was created before a.
  EXPECT_EQ(FindObjectOfType<Plain>(true), inactive);
  DestroyImmediate(a->GetGameObject());
  EXPECT_EQ(FindObjectOfType<Plain>(), b);
  EXPECT_EQ(FindGameObject("b"), b->GetGameObject());
  EXPECT_EQ(FindGameObject("hidden"), nullptr);
}

TEST_F(ObjectModelTest, TransformsComposeAndReparent) {
  GameObject* parent = GameObject::Create("p");
  Transform* pt = parent->GetTransform();
  pt->SetPosition({10, 0, 0});
  pt->SetRotation(Quaternion::Euler(0, 90, 0));
  pt->SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("c", pt);
  Transform* ct = child->GetTransform();
  ct->SetLocalPosition({0, 0, 1});
  // The parent scales (0,0,1) to (0,0,2), turns it to (2,0,0) and adds (10,0,0).
  EXPECT_TRUE(Vector3::Approximately(ct->Position(), {12, 0, 0}));
  EXPECT_TRUE(Vector3::Approximately(ct->Forward(), {1, 0, 0}));
  EXPECT_TRUE(Vector3::Approximately(pt->InverseTransformPoint({12, 0, 0}), {0, 0, 1}));
  ct->SetPosition({10, 4, 0});
  // Taking off the parent's position leaves (0,4,0). The turn about y does not touch it, and the
  // scale of 2 halves it.
  EXPECT_TRUE(Vector3::Approximately(ct->LocalPosition(), {0, 2, 0}));

  ct->SetParent(nullptr);  // world placement stays
  EXPECT_TRUE(Vector3::Approximately(ct->Position(), {10, 4, 0}));
  EXPECT_TRUE(Vector3::Approximately(ct->LossyScale(), {2, 2, 2}));
  EXPECT_EQ(child->GetScene(), parent->GetScene());
  // With false the numbers stay and the place changes: the local (10,4,0) is now read in pt's
  // space.
  ct->SetParent(pt, false);  // local values stay
  EXPECT_TRUE(Vector3::Approximately(ct->LocalPosition(), {10, 4, 0}));

  LogCapture log;
  // ct is a child of pt, so this would close a loop and any walk up the parents would never end.
  // It is refused and pt keeps its null parent.
  pt->SetParent(ct);
  EXPECT_EQ(pt->Parent(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "child of itself"));

  GameObject::Create("d", pt);
  GameObject::Create("e", pt);
  EXPECT_EQ(ct->GetSiblingIndex(), 0);
  // Children go from c, d, e to d, e, c, so c moves from index 0 to 2 and the others move up by
  // one.
  ct->SetAsLastSibling();
  EXPECT_EQ(ct->GetSiblingIndex(), 2);
  EXPECT_EQ(pt->GetChild(0)->Name(), "d");
  EXPECT_EQ(pt->Find("e"), pt->GetChild(1));
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With three children the valid indices are 0 to 2, so 3 is the first one that fails.
  EXPECT_DEATH(pt->GetChild(3), "index out of range");
}

// The world matrix built afresh from the hierarchy, for comparison.
Matrix4x4 FreshWorld(const Transform* t) {
  // The factors have to be multiplied in the engine's order, parent times local. Another grouping
  // could round differently, and the test compares bits.
  const Matrix4x4 local = Matrix4x4::TRS(t->LocalPosition(), t->LocalRotation(), t->LocalScale());
  return t->Parent() ? FreshWorld(t->Parent()) * local : local;
}

// Compares bytes, so unlike == it tells 0 from -0 and finds equal NaN patterns equal.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

// World matrices are kept between calls; every change anywhere up the
// hierarchy must show at once, bit for bit as if computed afresh.
TEST_F(ObjectModelTest, WorldMatricesFollowEveryChangeUpTheHierarchy) {
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid", root->GetTransform());
  GameObject* leaf = GameObject::Create("leaf", mid->GetTransform());
  GameObject* other = GameObject::Create("other");
  Transform* r = root->GetTransform();
  Transform* m = mid->GetTransform();
  Transform* l = leaf->GetTransform();
  Transform* o = other->GetTransform();
  r->SetLocalPosition({1, 2, 3});
  m->SetLocalRotation(Quaternion::Euler(10, 20, 30));
  l->SetLocalPosition({0.5f, 0, -0.25f});
  o->SetLocalScale({3, 3, 3});
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  // The cases run one after another on the same tree, each starting from what the last one left.
  // "that parent moved" reaches mid and leaf only because the case before it put mid under o, so
  // the order matters.
  const std::vector<Case> cases = {
      {"leaf position", [&] { l->SetLocalPosition({0.75f, 1, 0}); }},
      {"leaf rotation", [&] { l->SetLocalRotation(Quaternion::Euler(0, 45, 0)); }},
      {"leaf scale", [&] { l->SetLocalScale({2, 1, 1}); }},
      {"mid position", [&] { m->SetLocalPosition({0, -1, 0}); }},
      {"root rotation", [&] { r->SetLocalRotation(Quaternion::Euler(0, 0, 90)); }},
      {"root scale", [&] { r->SetLocalScale({1, 0.5f, 1}); }},
      {"root world position", [&] { r->SetPosition({-4, 0, 7}); }},
      {"leaf world position", [&] { l->SetPosition({9, 9, 9}); }},
      {"mid under another parent, world kept", [&] { m->SetParent(o); }},
      {"that parent moved", [&] { o->SetLocalPosition({0, 5, 0}); }},
      {"mid back under root, locals kept", [&] { m->SetParent(r, false); }},
      {"mid to the scene root", [&] { m->SetParent(nullptr); }},
      {"no change", [] {}},
  };
  for (const Case& c : cases) {
    std::map<const Transform*, std::pair<Matrix4x4, uint64_t>> before;
    for (const Transform* t : {r, m, l, o}) before[t] = {t->LocalToWorldMatrix(), t->WorldStamp()};  // fill every cache first
    c.apply();
    // The leaf is asked first, before anything has refreshed its ancestors. It has to notice a
    // change higher up by itself, which asking the root first would hide.
    for (const Transform* t : {l, m, r, o}) {
      SCOPED_TRACE(std::string(c.change) + ", " + t->Name());
      const Matrix4x4 fresh = FreshWorld(t);
      EXPECT_TRUE(SameMatrix(t->LocalToWorldMatrix(), fresh));
      // A kept stamp promises a kept matrix (callers keep results by it);
      // without a change, or asked again, the stamp stays.
      const uint64_t stamp = t->WorldStamp();
      // Checked in one direction only: a new stamp with an unchanged matrix is allowed, a kept
      // stamp with a changed matrix is not. Callers lose some reuse in the first case but would
      // work with stale results in the second.
      if (stamp == before[t].second) {
        EXPECT_TRUE(SameMatrix(fresh, before[t].first));
      }
      if (std::string_view(c.change) == "no change") {
        EXPECT_EQ(stamp, before[t].second);
      }
      EXPECT_EQ(t->WorldStamp(), stamp);
      EXPECT_TRUE(SameMatrix(t->WorldToLocalMatrix(), fresh.Inverse()));
      const Vector3 p{0.1f, 0.2f, 0.3f};
      // Compared exactly, so TransformPoint has to give what the fresh matrix gives, not just
      // something close.
      EXPECT_EQ(t->TransformPoint(p), fresh.MultiplyPoint3x4(p));
    }
  }
}

// A transform type replaces the plain one and keeps the hierarchy.
class SpecialTransform : public Cloneable<SpecialTransform, Transform> {
 public:
  // Gives the replacement type a field of its own beyond those of Transform.
  int extra = 0;
};

TEST_F(ObjectModelTest, AddingATransformTypeReplacesTheTransform) {
  GameObject* parent = GameObject::Create("p");
  GameObject* go = GameObject::Create("g", parent->GetTransform());
  GameObject* kid = GameObject::Create("k", go->GetTransform());
  go->GetTransform()->SetLocalPosition({1, 1, 1});
  // Taken before the swap, to show that the old transform is really destroyed. A raw Transform
  // pointer fetched before adding a transform type must be fetched again afterwards.
  Ref<Transform> old(go->GetTransform());
  auto* special = go->AddComponent<SpecialTransform>();
  EXPECT_EQ(go->GetTransform(), special);
  EXPECT_TRUE(old.IsDestroyed());
  EXPECT_EQ(special->LocalPosition(), Vector3(1, 1, 1));
  EXPECT_EQ(special->Parent(), parent->GetTransform());
  EXPECT_EQ(parent->GetTransform()->GetChild(0), special);
  EXPECT_EQ(kid->GetTransform()->Parent(), special);
  // Adding the same transform type again returns the one in place, so special stays valid.
  EXPECT_EQ(go->AddComponent<SpecialTransform>(), special);
  GameObject* clone = Instantiate(*go);
  // The clone gets the replaced type too and does not fall back to a plain Transform.
  EXPECT_NE(dynamic_cast<SpecialTransform*>(clone->GetTransform()), nullptr);
}

TEST_F(ObjectModelTest, ApplicationNoticesAndShutdown) {
  Ref<GameObject> go(GameObject::Create("a"));
  go->AddComponent<Recorder>();
  GameObject* off = GameObject::Create("off");
  off->AddComponent<Recorder>()->tag = "off";
  // Switched off only after the component was added, so it has been awake. That is why it still
  // gets an OnDestroy at shutdown.
  off->SetActive(false);
  Events().clear();
  Application::SetFocus(false);
  Application::SetFocus(false);  // no change, no notice
  Application::SetPaused(true);
  Application::SetPaused(false);
  EXPECT_EQ(Events(), (std::vector<std::string>{"r:Unfocus", "r:Pause", "r:Resume"}));
  Events().clear();
  Loop::Shutdown();
  EXPECT_TRUE(Application::IsQuitting());
  // Quit is sent before anything is taken down. off gets no Quit because it is inactive and no
  // OnDisable because it is disabled already.
  EXPECT_EQ(Events(), (std::vector<std::string>{"r:Quit", "r:OnDisable", "r:OnDestroy", "off:OnDestroy"}));
  EXPECT_TRUE(go.IsDestroyed());
}

TEST_F(ObjectModelTest, AFailingUpdateIsLoggedAndOthersStillRun) {
  // Created first, so its Update throws before good's turn comes.
  GameObject::Create("bad")->AddComponent<Thrower>();
  GameObject::Create("good")->AddComponent<Recorder>();
  LogCapture log;
  Loop::Frame(0.01f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  EXPECT_NE(std::find(Events().begin(), Events().end(), "r:Update"), Events().end());
}

TEST_F(ObjectModelTest, ObjectsPrintAsNameAndType) {
  GameObject* go = GameObject::Create("Player");
  EXPECT_EQ(go->ToString(), "Player (engine.GameObject)");
}

}  // namespace

namespace {

using namespace engine;

class Counter : public Component {
 public:
  // Counts calls of both methods, so one number shows how many delegates reached the object.
  int calls = 0;
  void Count() { ++calls; }
  int Twice(int x) {
    ++calls;
    return 2 * x;
  }
};

// A delegate bound to a component is not called once the component is
// destroyed, also before its memory is reclaimed and across frames; a
// delegate of a plain object keeps calling.
TEST(DelegateLifetimeTest, ADelegateOfADestroyedObjectIsNoLongerCalled) {
  // This test does not use the fixture, so it resets the loop itself here and at the end.
  Loop::Reset();
  auto* counter = GameObject::Create("Counter")->AddComponent<Counter>();
  const Delegate<void()> count(counter, &Counter::Count);
  const Delegate<int(int)> twice(counter, &Counter::Twice);
  Event<void()> event;
  event += count;
  count();
  EXPECT_EQ(twice(3), 6);
  event.Invoke();
  // One call each from count, twice and the event.
  EXPECT_EQ(counter->calls, 3);

  Destroy(counter->GetGameObject());
  count();  // still alive until the end of the frame
  EXPECT_EQ(counter->calls, 4);
  Loop::Frame(1.0f / 60);
  // counter is not read again from here on, since its object is gone. What can be checked is that
  // the calls return and that twice gives 0 instead of 6.
  count();
  event.Invoke();
  EXPECT_EQ(twice(3), 0) << "a destroyed target gives a value-initialised result";

  struct Plain {
    int calls = 0;
    void Count() { ++calls; }
  } plain;
  // Plain is no engine object, so the delegate has no destruction to notice; the caller has to
  // keep the target alive as long as it may be called.
  const Delegate<void()> plainCount(&plain, &Plain::Count);
  plainCount();
  EXPECT_EQ(plain.calls, 1);
  Loop::Reset();
}

}  // namespace
