/*
 * Checks a set of null-tolerant helpers over engine objects, lists, widgets, cameras and scroll
 * views. A recurring theme is the difference between an empty handle, a handle whose object was
 * destroyed, and a live one: most helpers quietly skip the first two, while the plain reference
 * tests count a destroyed object as existing. The fixture resets the engine loop before and after
 * each test, so objects made by one test are not there for the next. Tests of random helpers seed
 * the generator themselves and also check how many draws were used.
 */
#include "src/foundation/Xa.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

class Marker : public engine::Cloneable<Marker> {
 public:
  int value = 0;
};

// Is not attached to any object, so it shows that HasComponent looks for the requested type and
// not for just any component.
class Other : public engine::Cloneable<Other> {};

class XaTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Loop::Reset(); }
  void TearDown() override { engine::Loop::Reset(); }

  // Without a parent the object is a root, which isPartOfHierarchy relies on for its negative
  // case.
  static GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
    return GameObject::Create(name, parent ? parent->GetTransform() : nullptr);
  }
  // A destroyed object's handle (the object itself is gone at once).
  static Ref<GameObject> Destroyed(const std::string& name) {
    // The handle is taken while the object is alive, so it refers to something dead afterwards
    // instead of being empty.
    Ref<GameObject> ref = Make(name);
    engine::DestroyImmediate(ref.Get());
    return ref;
  }
};

// ------------------------------------------------------------ activation

TEST_F(XaTest, ShowAndHideSetTheOwnFlagOfTheObjectOrOfTheComponentsObject) {
  GameObject* go = Make("a");
  Marker* m = go->AddComponent<Marker>();
  Xa::Hide(go);
  EXPECT_FALSE(go->ActiveSelf());
  Xa::Show(go);
  EXPECT_TRUE(go->ActiveSelf());
  // Given a component, Hide switches off the object that carries it, not the component's own
  // enabled flag; that is what Disable is for.
  Xa::Hide(m);
  EXPECT_FALSE(go->ActiveSelf());
  Xa::SetActive(go->GetTransform(), true);
  EXPECT_TRUE(go->ActiveSelf());
}

// Covers a destroyed object, an empty object handle and an empty component handle, each of which
// must do nothing.
TEST_F(XaTest, MissingTargetsAreIgnored) {
  Ref<GameObject> gone = Destroyed("gone");
  EXPECT_NO_THROW(Xa::Show(gone));
  EXPECT_NO_THROW(Xa::Hide(Ref<GameObject>()));
  EXPECT_NO_THROW(Xa::SetActive(Ref<Transform>(), true));

  // A destroyed component on a live object must not reach the object.
  GameObject* host = Make("host");
  Ref<Marker> marker = host->AddComponent<Marker>();
  engine::DestroyImmediate(marker.Get());
  Xa::Hide(marker);
  Xa::Disable(marker);
  EXPECT_TRUE(host->ActiveSelf());
}

TEST_F(XaTest, ListFormsSkipMissingElementsAndAbsentLists) {
  GameObject* a = Make("a");
  GameObject* b = Make("b");
  GameObject* doomed = Make("doomed");
  // Taken before the object is destroyed, since afterwards there is no object to ask for its
  // transform.
  Ref<Transform> deadTransform = doomed->GetTransform();
  engine::DestroyImmediate(doomed);
  Ref<GameObject> dead = Destroyed("dead");
  // The missing elements sit between two live ones, so b changes only if the loop continues past
  // them.
  std::vector<Ref<Transform>> list{a->GetTransform(), Ref<Transform>(), deadTransform, b->GetTransform()};
  Xa::Hide(list);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());
  Xa::Show(&list);
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_TRUE(b->ActiveSelf());

  std::vector<Ref<GameObject>> objects{a, dead, b};
  Xa::SetActive(objects, false);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());

  // A typed null pointer is needed, as a bare nullptr would not tell the template which list is
  // meant.
  const std::vector<Ref<GameObject>>* absent = nullptr;
  EXPECT_NO_THROW(Xa::Hide(absent));
  EXPECT_NO_THROW(Xa::SetActive(absent, true));
}

struct SoloCase {
  int index;
  std::array<bool, 3> expected;
};

// An index outside the list must leave everything alone, not hide all elements. For that reason
// the range has to be checked before anything is hidden.
TEST_F(XaTest, SoloShowIndexShowsOnlyTheIndexedElement) {
  const std::vector<SoloCase> cases{
      {0, {true, false, false}},
      {2, {false, false, true}},
      // Outside the list: nothing changes at all (all start active).
      {3, {true, true, true}},
      {-1, {true, true, true}},
  };
  for (const SoloCase& c : cases) {
    std::vector<Transform*> list;
    // Fresh objects for each case start active again, so no case depends on what the one before it
    // hid.
    for (int i = 0; i < 3; ++i) list.push_back(Make("e" + std::to_string(i))->GetTransform());
    Xa::SoloShowIndex(list, c.index);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(list[static_cast<size_t>(i)]->GetGameObject()->ActiveSelf(), c.expected[static_cast<size_t>(i)])
          << "index " << c.index << " element " << i;
  }
}

TEST_F(XaTest, SoloShowIndexSkipsMissingElementsAndIgnoresEmptyOrAbsentLists) {
  GameObject* a = Make("a");
  GameObject* b = Make("b");
  std::vector<Ref<Transform>> list{a->GetTransform(), Ref<Transform>(), b->GetTransform()};
  Xa::SoloShowIndex(list, 2);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_TRUE(b->ActiveSelf());
  // Index 1 is within the list, so hiding goes ahead even though there is nothing to show. This
  // differs from an index out of range, which changes nothing.
  Xa::SoloShowIndex(list, 1);  // the absent element: all hidden, nothing shown
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());

  std::vector<Ref<Transform>> empty;
  EXPECT_NO_THROW(Xa::SoloShowIndex(empty, 0));
  const std::vector<Ref<Transform>>* absent = nullptr;
  EXPECT_NO_THROW(Xa::SoloShowIndex(absent, 0));
}

// The child's own flag is still on although its parent is off, so it does not count as hidden. A
// missing transform does count as hidden.
TEST_F(XaTest, IsHiddenReadsTheOwnFlagAndIsPartOfHierarchyNeedsAParent) {
  GameObject* parent = Make("parent");
  GameObject* child = Make("child", parent);
  parent->SetActive(false);
  EXPECT_FALSE(Xa::IsHidden(child->GetTransform()));  // own flag on, hierarchy off
  EXPECT_TRUE(Xa::IsHidden(parent->GetTransform()));
  EXPECT_TRUE(Xa::IsHidden(Ref<Transform>()));

  EXPECT_TRUE(Xa::isPartOfHierarchy(child));
  // Having children is not enough: a root has no parent and so is not part of a hierarchy by this
  // test.
  EXPECT_FALSE(Xa::isPartOfHierarchy(parent));
  EXPECT_FALSE(Xa::isPartOfHierarchy(Destroyed("gone")));
}

TEST_F(XaTest, EnablingChangesOnlyTheComponentsFlag) {
  GameObject* go = Make("a");
  Marker* m = go->AddComponent<Marker>();
  Xa::Disable(m);
  EXPECT_FALSE(m->IsEnabled());
  EXPECT_TRUE(go->ActiveSelf());
  Xa::Enable(m);
  EXPECT_TRUE(m->IsEnabled());
  // The constant no stands in for false here.
  Xa::SetEnabled(m, Xa::no);
  EXPECT_FALSE(m->IsEnabled());
}

// ------------------------------------------------------------ texts

TEST_F(XaTest, HasTextNeedsSomethingBesidesWhiteSpace) {
  struct Case {
    const char* text;
    bool expected;
  };
  for (const Case& c : {Case{"", false}, Case{"   ", false}, Case{" \t\n", false}, Case{"a", true},
                        Case{"  x ", true}}) {
    EXPECT_EQ(Xa::HasText(c.text), c.expected) << '"' << c.text << '"';
    const std::string s = c.text;
    EXPECT_EQ(Xa::HasText(&s), c.expected);
  }
  // The casts choose the overload; a bare nullptr would fit more than one pointer type.
  EXPECT_FALSE(Xa::HasText(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(Xa::HasText(static_cast<const std::string*>(nullptr)));
  EXPECT_FALSE(Xa::HasText(std::optional<std::string>()));
}

// ------------------------------------------------------------ placement

TEST_F(XaTest, PlacementSettersChangeOneValueAndKeepTheRest) {
  // Starts from three different coordinates, so a setter that overwrote a neighbouring value would
  // show.
  GameObject* parent = Make("parent");
  parent->GetTransform()->SetLocalPosition({10, 0, 0});
  GameObject* go = Make("go", parent);
  Transform* t = go->GetTransform();
  t->SetLocalPosition({1, 2, 3});

  Xa::SetLocalPosX(t, 7);
  EXPECT_EQ(t->LocalPosition(), Vector3(7, 2, 3));
  Xa::SetLocalPosY(go->AddComponent<Marker>(), -4);
  EXPECT_EQ(t->LocalPosition(), Vector3(7, -4, 3));
  // The parent stands at x = 10 without rotation or scale, so world (11, 1, 1) becomes local (1,
  // 1, 1). The next check allows a small error, because the value passes through that conversion.
  Xa::SetPosition(t, {11, 1, 1});  // world: the parent's offset comes off
  EXPECT_TRUE(Vector3::Approximately(t->LocalPosition(), {1, 1, 1}));
  Xa::SetLocalPosition(go, {5, 5, 5});
  EXPECT_EQ(t->LocalPosition(), Vector3(5, 5, 5));
  const Quaternion q = Quaternion::Euler(0, 90, 0);
  Xa::SetLocalRotation(t, q);
  EXPECT_EQ(t->LocalRotation(), q);
  std::vector<Transform*> both{t, parent->GetTransform()};
  // The list holds t and its own parent. Local scales are stored separately, so both read 2 even
  // though t now appears four times as large in the world.
  Xa::SetLocalScale(both, {2, 2, 2});
  EXPECT_EQ(t->LocalScale(), Vector3(2, 2, 2));
  EXPECT_EQ(parent->GetTransform()->LocalScale(), Vector3(2, 2, 2));

  EXPECT_NO_THROW(Xa::SetLocalPosX(Ref<Transform>(), 1));
  EXPECT_NO_THROW(Xa::SetLocalPosition(Destroyed("gone"), {1, 1, 1}));
}

// ------------------------------------------------------------ hierarchy

TEST_F(XaTest, ChildAnswersOutOfRangeIndexesWithNothing) {
  GameObject* parent = Make("parent");
  GameObject* c0 = Make("c0", parent);
  GameObject* c1 = Make("c1", parent);
  struct Case {
    int index;
    Transform* expected;
  };
  for (const Case& c : {Case{-1, nullptr}, Case{0, c0->GetTransform()}, Case{1, c1->GetTransform()},
                        Case{2, nullptr}}) {
    EXPECT_EQ(Xa::Child(parent->GetTransform(), c.index), c.expected) << c.index;
  }
  EXPECT_EQ(Xa::Child(Ref<Transform>(), 0), nullptr);
}

// Each object is visited before its children and a whole branch is finished before the next
// sibling, so a1 and a2 come ahead of b. The flag decides whether the root is visited first or
// left out.
TEST_F(XaTest, ApplyToAllDecendantsWalksDepthFirstInPreOrder) {
  GameObject* root = Make("root");
  GameObject* a = Make("a", root);
  Make("a1", a);
  Make("a2", a);
  GameObject* b = Make("b", root);
  Make("b1", b);
  std::vector<std::string> seen;
  auto record = [&](Transform* t) { seen.push_back(t->GetGameObject()->Name()); };

  Xa::ApplyToAllDecendants(root->GetTransform(), record, false);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "a1", "a2", "b", "b1"}));
  seen.clear();
  Xa::ApplyToAllDecendants(root->GetTransform(), record, true);
  EXPECT_EQ(seen, (std::vector<std::string>{"root", "a", "a1", "a2", "b", "b1"}));
  // An absent callback is accepted and the walk does nothing.
  EXPECT_NO_THROW(Xa::ApplyToAllDecendants(root->GetTransform(), nullptr, true));
  seen.clear();
  Xa::ApplyToAllDecendants(Ref<Transform>(), record, true);
  EXPECT_TRUE(seen.empty());
}

TEST_F(XaTest, SetLayerReachesTheObjectAndEveryDescendant) {
  GameObject* root = Make("root");
  GameObject* a = Make("a", root);
  GameObject* a1 = Make("a1", a);
  GameObject* outside = Make("outside");
  Xa::SetLayer(root, 5);
  EXPECT_EQ(root->Layer(), 5);
  EXPECT_EQ(a->Layer(), 5);
  EXPECT_EQ(a1->Layer(), 5);
  EXPECT_EQ(outside->Layer(), 0);
  // Starts in the middle of the tree: the branch below a changes to 7 while the root above it
  // keeps 5.
  Xa::SetLayer(a->GetTransform(), 7);
  EXPECT_EQ(root->Layer(), 5);
  EXPECT_EQ(a1->Layer(), 7);
}

// The child count is zero straight after the call, without a frame in between. Removing children
// while counting upward would skip some, so two children are used; the grandchild goes with its
// parent.
TEST_F(XaTest, DestroyChildrenDestroysEveryChildAtOnceAndKeepsTheParent) {
  GameObject* root = Make("root");
  Ref<GameObject> c0 = Make("c0", root);
  Ref<GameObject> c1 = Make("c1", root);
  Ref<GameObject> grandchild = Make("g", c1.Get());
  Xa::DestroyChildren(root);
  EXPECT_EQ(root->GetTransform()->ChildCount(), 0);
  EXPECT_TRUE(c0.IsDestroyed());
  EXPECT_TRUE(c1.IsDestroyed());
  EXPECT_TRUE(grandchild.IsDestroyed());
  EXPECT_TRUE(Ref<GameObject>(root).IsLive());
  EXPECT_NO_THROW(Xa::DestroyChildren(Ref<Transform>()));
}

TEST_F(XaTest, DestroyWaitsForTheEndOfTheFrameAndDestroyImmediateDoesNot) {
  Ref<GameObject> later = Make("later");
  Ref<GameObject> now = Make("now");
  Ref<Marker> marker = now->AddComponent<Marker>();
  // Only marks the object. It stays live until Frame runs below, so code in the same frame can
  // still use it.
  Xa::Destroy(later);
  EXPECT_TRUE(later.IsLive());
  Xa::DestroyImmediate(marker);  // the component form takes its whole object
  EXPECT_TRUE(now.IsDestroyed());
  engine::Loop::Frame(0.02f);
  EXPECT_TRUE(later.IsDestroyed());
  // Both handles are dead by now; destroying them again must be harmless.
  EXPECT_NO_THROW(Xa::Destroy(later));
  EXPECT_NO_THROW(Xa::DestroyImmediate(now));
}

TEST_F(XaTest, ComponentHelpersFindAddAndRemoveLiveComponents) {
  GameObject* go = Make("go");
  EXPECT_FALSE(Xa::HasComponent<Marker>(go));
  Marker* m = Xa::GetOrCreateComponent<Marker>(go);
  ASSERT_NE(m, nullptr);
  // The second call has to return the existing component. The count check below would find a
  // duplicate that this comparison might miss.
  EXPECT_EQ(Xa::GetOrCreateComponent<Marker>(go), m);
  EXPECT_EQ(Xa::GetOrCreateComponent<Marker>(go->GetTransform()), m);
  EXPECT_EQ(go->GetComponents<Marker>().size(), 1u);
  EXPECT_TRUE(Xa::HasComponent<Marker>(go));
  EXPECT_FALSE(Xa::HasComponent<Other>(go));

  Ref<Marker> ref = m;
  // Takes effect at once: the handle is dead before any frame has run.
  Xa::RemoveComponent<Marker>(go);
  EXPECT_TRUE(ref.IsDestroyed());
  EXPECT_FALSE(Xa::HasComponent<Marker>(go));
  EXPECT_NO_THROW(Xa::RemoveComponent<Marker>(go));

  Ref<GameObject> gone = Destroyed("gone");
  // Each live object has a Transform, so the false answer can come only from the object being
  // gone.
  EXPECT_FALSE(Xa::HasComponent<Transform>(gone));
  EXPECT_EQ(Xa::GetOrCreateComponent<Marker>(gone), nullptr);
}

// ------------------------------------------------------------ lists and values

TEST_F(XaTest, WrappedIndexWrapsBothWays) {
  struct Case {
    int index, count, expected;
  };
  for (const Case& c : {Case{-1, 4, 3}, Case{4, 4, 0}, Case{9, 4, 1}, Case{7, 0, 7}, Case{-5, 4, 3},
                        Case{-8, 4, 0}, Case{2, 4, 2}}) {
    EXPECT_EQ(Xa::WrappedIndex(c.index, c.count), c.expected) << c.index << " of " << c.count;
  }
  const std::vector<int> three{1, 2, 3};
  EXPECT_EQ(Xa::WrappedIndex(-1, three), 2);
  EXPECT_EQ(Xa::WrappedIndex(-1, std::vector<int>{}), -1);
  EXPECT_EQ(Xa::WrappedIndex(5, static_cast<const std::vector<int>*>(nullptr)), 5);
}

// Get returns the caller's fallback for a bad index or an absent list. Last has no such argument
// and falls back to the element type's default, 0 for int and null for a handle.
TEST_F(XaTest, ListReadersAnswerAbsentListsAndBadIndexesWithDefaults) {
  const std::vector<int> list{10, 20, 30};
  const std::vector<int>* absent = nullptr;
  EXPECT_EQ(Xa::Len(list), 3);
  EXPECT_EQ(Xa::Len(absent), 0);
  EXPECT_EQ(Xa::Len(std::array<int, 2>{}), 2);
  EXPECT_EQ(Xa::Get(list, 0, -1), 10);
  EXPECT_EQ(Xa::Get(list, 2, -1), 30);
  EXPECT_EQ(Xa::Get(list, -1, -1), -1);
  EXPECT_EQ(Xa::Get(list, 3, -1), -1);
  EXPECT_EQ(Xa::Get(absent, 0, -7), -7);
  GameObject* go = Make("go");
  const std::vector<Ref<GameObject>> objects{go};
  EXPECT_EQ(Xa::Get(objects, 1, nullptr), nullptr);
  EXPECT_EQ(Xa::Get(objects, 0, nullptr), Ref<GameObject>(go));
  EXPECT_EQ(Xa::Last(list), 30);
  // This 0 cannot be told from a stored 0; a caller who cares has to test IsListEmpty first.
  EXPECT_EQ(Xa::Last(std::vector<int>{}), 0);
  EXPECT_EQ(Xa::Last(std::vector<Ref<GameObject>>{}), nullptr);
  EXPECT_EQ(Xa::Last(absent), 0);
  EXPECT_FALSE(Xa::IsListEmpty(list));
  EXPECT_TRUE(Xa::IsListEmpty(std::vector<int>{}));
  EXPECT_TRUE(Xa::IsListEmpty(absent));
}

TEST_F(XaTest, AddIfUniqueAppendsOnlyNewElements) {
  std::vector<std::string> list{"a"};
  Xa::AddIfUnique(list, "a");
  Xa::AddIfUnique(list, "b");
  Xa::AddIfUnique(&list, "b");
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
  EXPECT_NO_THROW(Xa::AddIfUnique(static_cast<std::vector<std::string>*>(nullptr), "c"));

  // Handles compare by identity.
  GameObject* go = Make("go");
  std::vector<Ref<GameObject>> objects;
  Xa::AddIfUnique(objects, Ref<GameObject>(go));
  Xa::AddIfUnique(objects, Ref<GameObject>(go));
  // Has the same name as the first object but is a different one, so it is added and the count
  // reaches two.
  Xa::AddIfUnique(objects, Ref<GameObject>(Make("go")));
  EXPECT_EQ(objects.size(), 2u);
}

TEST_F(XaTest, RandomPicksTheElementAtOneDrawFromTheWholeRange) {
  const std::vector<std::string> list{"a", "b", "c", "d", "e"};
  for (uint32_t seed : {1u, 2u, 3u, 42u, 1000u}) {
    engine::Random::InitState(seed);
    const int index = engine::Random::Range(0, 5);
    // Seeding again restarts both the sequence and the draw counter. Random therefore repeats the
    // draw made by hand above, and the counter shows 1 and not 2.
    engine::Random::InitState(seed);
    EXPECT_EQ(Xa::Random(list), list[static_cast<size_t>(index)]) << "seed " << seed;
    EXPECT_EQ(engine::Random::DrawCount(), 1u);
  }
  // Over many draws every element comes up, so the upper end is in range.
  engine::Random::InitState(7);
  std::vector<int> hits(5, 0);
  // The elements are the letters a to e, so subtracting 'a' turns the chosen text back into its
  // index.
  for (int i = 0; i < 500; ++i) ++hits[static_cast<size_t>(Xa::Random(list)[0] - 'a')];
  for (int h : hits) EXPECT_GT(h, 0);
}

// Callers that depend on a repeatable sequence are not disturbed by an empty list, since the
// counter stays at zero.
TEST_F(XaTest, RandomOfAnEmptyOrAbsentListDrawsNothing) {
  engine::Random::InitState(5);
  EXPECT_EQ(Xa::Random(std::vector<int>{}), 0);
  EXPECT_EQ(Xa::Random(static_cast<const std::vector<int>*>(nullptr)), 0);
  EXPECT_EQ(Xa::Random(std::vector<Ref<GameObject>>{}), nullptr);
  EXPECT_EQ(engine::Random::DrawCount(), 0u);
}

// Position i swaps with a partner drawn from i to the end, itself included. Six elements need five
// draws, because the last position has nothing left to choose from. Another loop direction or
// range would also shuffle, but would give a different order for the same seed.
TEST_F(XaTest, ShuffleSwapsForwardWithOneDrawPerPosition) {
  for (uint32_t seed : {1u, 9u, 123u}) {
    // The expected order, from the same draws made by hand.
    std::vector<int> expected{0, 1, 2, 3, 4, 5};
    engine::Random::InitState(seed);
    for (int i = 0; i < 5; ++i) std::swap(expected[static_cast<size_t>(i)], expected[static_cast<size_t>(engine::Random::Range(i, 6))]);

    std::vector<int> list{0, 1, 2, 3, 4, 5};
    engine::Random::InitState(seed);
    Xa::Shuffle(list);
    EXPECT_EQ(list, expected) << "seed " << seed;
    EXPECT_EQ(engine::Random::DrawCount(), 5u);
  }
  // Lists with one element or none leave the generator untouched.
  std::vector<int> one{1};
  engine::Random::InitState(3);
  Xa::Shuffle(one);
  Xa::Shuffle(static_cast<std::vector<int>*>(nullptr));
  std::vector<int> none;
  Xa::Shuffle(none);
  EXPECT_EQ(engine::Random::DrawCount(), 0u);
  EXPECT_EQ(one, std::vector<int>{1});
}

// The values have gaps, include a negative one and are declared out of order, so they cannot be
// listed by counting up from zero.
enum class Sparse { High = 9, Low = -3, Mid = 4 };
enum class Counted : std::int32_t { Normal, Rare, Epic };
struct CountDecl {
  const char* name;
  std::int32_t count;
};
// Stands in the same namespace as Counted, so a template can find it through the argument's type.
// A count of 3 describes the values 0, 1 and 2.
constexpr CountDecl RecordEnum(Counted) { return {"Counted", 3}; }

}  // namespace

// A specialization has to stand in a namespace that encloses the template, so the unnamed
// namespace is closed before it and opened again after it. It must also come before the first use
// of GetEnumArray with Sparse.
template <>
struct Xa::EnumValues<Sparse> {
  // Kept in declaration order, 9, -3, 4; the test below expects -3, 4, 9, so the order given here
  // does not matter.
  static constexpr std::array values{Sparse::High, Sparse::Low, Sparse::Mid};
};

namespace {

TEST_F(XaTest, GetEnumArrayListsEveryValueAscending) {
  EXPECT_EQ(Xa::GetEnumArray<Sparse>(), (std::vector<Sparse>{Sparse::Low, Sparse::Mid, Sparse::High}));
  EXPECT_EQ(Xa::GetEnumArray<Counted>(), (std::vector<Counted>{Counted::Normal, Counted::Rare, Counted::Epic}));
}

// A destroyed object still has a non-empty handle, so Exists says true; it does not mean that the
// object can be used. IsAnyNull follows the same rule and does not report a destroyed one.
TEST_F(XaTest, ExistsTestsTheReferenceOnly) {
  Ref<GameObject> gone = Destroyed("gone");
  Ref<GameObject> live = Make("live");
  EXPECT_TRUE(Xa::Exists(gone));
  EXPECT_FALSE(Xa::IsNull(gone));
  EXPECT_FALSE(Xa::Exists(Ref<GameObject>()));
  EXPECT_TRUE(Xa::IsNull(Ref<GameObject>()));
  EXPECT_TRUE(Xa::IsAnyNull(live, Ref<Transform>()));
  EXPECT_FALSE(Xa::IsAnyNull(live, gone));

  const int* none = nullptr;
  const int value = 3;
  EXPECT_TRUE(Xa::IsNull(none));
  EXPECT_TRUE(Xa::Exists(&value));
  EXPECT_FALSE(Xa::Exists(std::optional<int>()));
  // What is held plays no part: a 0 and an empty string both exist.
  EXPECT_TRUE(Xa::Exists(std::optional<int>(0)));
  EXPECT_TRUE(Xa::Exists(std::string()));
}

// Loading a scene destroys the old one's objects during the call, with no frame needed. Each
// helper that would read from the object must then answer as for a missing one.
TEST_F(XaTest, ObjectsOfAnUnloadedSceneAreMissingYetStillExist) {
  GameObject* shown = Make("shown");
  GameObject* item = Make("item", shown);
  item->AddComponent<Marker>();
  // Handles are taken before the load, because the raw pointers above must not be used after it.
  const Ref<GameObject> object = shown;
  const Ref<Transform> parent = shown->GetTransform();
  const Ref<Transform> transform = item->GetTransform();
  engine::SceneManager::Register("Next", [](engine::Scene&) {});
  engine::SceneManager::LoadScene("Next");

  EXPECT_TRUE(object.IsDestroyed());
  EXPECT_TRUE(Xa::Exists(object));  // a plain reference test
  EXPECT_FALSE(Xa::IsNull(transform));
  EXPECT_FALSE(Xa::HasComponent<Marker>(object));
  EXPECT_EQ(Xa::GetOrCreateComponent<Marker>(object), nullptr);
  EXPECT_EQ(Xa::Child(parent, 0), nullptr);
  EXPECT_TRUE(Xa::IsHidden(transform));
  EXPECT_FALSE(Xa::isPartOfHierarchy(object));
  const std::vector<Ref<Transform>> list{transform};
  EXPECT_NO_THROW(Xa::Show(list));
  EXPECT_NO_THROW(Xa::DestroyChildren(object));
}

// ------------------------------------------------------------ geometry

TEST_F(XaTest, FloorHelpersIgnoreHeight) {
  EXPECT_EQ(Xa::OnFloor({1, 2, 3}), Vector3(1, 0, 3));
  // Only x and z count: offsets of 3 and 4 give 5, and the heights 100 and -7 drop out.
  EXPECT_FLOAT_EQ(Xa::FloorDistance({0, 100, 0}, {3, -7, 4}), 5.0f);
}

TEST_F(XaTest, LookRotationIsIdentityOnlyForAZeroDirection) {
  EXPECT_EQ(Xa::LookRotation({0, 0, 0}), Quaternion::Identity());
  // The square of 1e-30 is too small for a float and becomes 0, so a test on the squared length
  // would wrongly take this direction for zero.
  const Quaternion tiny = Xa::LookRotation({1e-30f, 0, 0});
  EXPECT_TRUE(Vector3::Approximately(tiny * Vector3::Forward(), {1, 0, 0}));
  const Quaternion back = Xa::LookRotation({0, 0, -2});
  // The opposite direction is reached by turning around, and the next check makes sure the result
  // is not upside down.
  EXPECT_TRUE(Vector3::Approximately(back * Vector3::Forward(), {0, 0, -1}));
  EXPECT_TRUE(Vector3::Approximately(back * Vector3::Up(), {0, 1, 0}));
}

// The limit lies between Epsilon, which still counts as zero, and twice the smallest normal float,
// which does not. A customary tolerance such as 1e-6 would fail here. For a vector, one component
// above the limit is enough for a false answer.
TEST_F(XaTest, IsCloseToZeroCountsOnlyValuesTooSmallToMatter) {
  EXPECT_TRUE(Xa::IsCloseToZero(0.0f));
  EXPECT_TRUE(Xa::IsCloseToZero(-0.0f));
  EXPECT_TRUE(Xa::IsCloseToZero(engine::Mathf::Epsilon()));
  EXPECT_FALSE(Xa::IsCloseToZero(1e-30f));
  EXPECT_FALSE(Xa::IsCloseToZero(-1e-30f));
  EXPECT_FALSE(Xa::IsCloseToZero(std::numeric_limits<float>::min() * 2));
  EXPECT_TRUE(Xa::IsCloseToZero(Vector3::Zero()));
  EXPECT_FALSE(Xa::IsCloseToZero(Vector3(0, 1e-30f, 0)));
}

// The point is scaled to (2, 4, 6), turned about y to (6, 4, -2) and moved to (16, 4, -2). The
// helper must undo these steps in reverse order to get back to (1, 2, 3).
TEST_F(XaTest, WrldToLocalUndoesTheTransformsPlacement) {
  GameObject* go = Make("go");
  Transform* t = go->GetTransform();
  t->SetLocalPosition({10, 0, 0});
  t->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  t->SetLocalScale({2, 2, 2});
  const Vector3 local{1, 2, 3};
  EXPECT_TRUE(Vector3::Approximately(Xa::WrldToLocal(t->TransformPoint(local), *t), local, 1e-4f));
}

}  // namespace

// ------------------------------------------------------------ widgets

namespace {

using engine::Color;
using engine::Image;
using engine::RectTransform;
using engine::TextLabel;
using engine::Vector2;

TEST_F(XaTest, ChangeTextWritesCountsInPlainDigitsAndOnlyWhenTheTextDiffers) {
  TextLabel* label = Make("label")->AddComponent<TextLabel>();
  struct Case {
    int64_t count;
    const char* text;
  };
  // Nine billion does not fit in 32 bits, and the last value is the lowest 32-bit number, whose
  // sign cannot be flipped within that type. No digit grouping is applied.
  for (const Case& c : {Case{-5, "-5"}, Case{1234567, "1234567"}, Case{0, "0"}, Case{9'000'000'000, "9000000000"},
                        Case{-2147483648LL, "-2147483648"}}) {
    Xa::ChangeText(label, c.count);
    EXPECT_EQ(label->Text(), c.text);
  }
  Xa::ChangeText(label, int32_t{-5});
  EXPECT_EQ(label->Text(), "-5");
  // Counts assignments to the label. Text that is already shown must not be assigned again,
  // whether it arrives as a number or as a string.
  const int writes = label->TextWrites();
  Xa::ChangeText(label, int32_t{-5});
  Xa::ChangeText(label, "-5");
  EXPECT_EQ(label->TextWrites(), writes);
  // An empty text is a real change and is written, not taken for a missing argument.
  Xa::ChangeText(label, "");
  EXPECT_EQ(label->Text(), "");
  EXPECT_EQ(label->TextWrites(), writes + 1);
}

TEST_F(XaTest, ChangeTextListFormsSkipMissingLabels) {
  Ref<TextLabel> a = Make("a")->AddComponent<TextLabel>();
  Ref<TextLabel> b = Make("b")->AddComponent<TextLabel>();
  GameObject* doomed = Make("c");
  Ref<TextLabel> gone = doomed->AddComponent<TextLabel>();
  // Destroying the object also kills its label, which leaves a dead handle next to the empty one
  // in the list.
  engine::DestroyImmediate(doomed);
  std::vector<Ref<TextLabel>> labels{a, Ref<TextLabel>(), gone, b};
  Xa::ChangeText(labels, "hi");
  EXPECT_EQ(a->Text(), "hi");
  EXPECT_EQ(b->Text(), "hi");
  Xa::ChangeText(&labels, 42);
  EXPECT_EQ(b->Text(), "42");
  EXPECT_NO_THROW(Xa::ChangeText(static_cast<const std::vector<Ref<TextLabel>>*>(nullptr), "x"));
  EXPECT_NO_THROW(Xa::ChangeText(gone, int64_t{1}));
}

TEST_F(XaTest, ImageHelpersSetSpriteColourAlphaAndFill) {
  GameObject* go = Make("img");
  Image* image = go->AddComponent<Image>();
  Xa::SetSprite(image, "coin");
  EXPECT_EQ(image->sprite, "coin");
  std::vector<Image*> images{image, nullptr};
  Xa::SetSprite(images, "");
  EXPECT_EQ(image->sprite, "");
  Xa::SetColor(image, Color(0.1f, 0.2f, 0.3f, 1.0f));
  // Replaces only the fourth component; red, green and blue must survive.
  Xa::SetAlpha(image, 0.25f);
  EXPECT_EQ(image->color, Color(0.1f, 0.2f, 0.3f, 0.25f));
  auto* group = go->AddComponent<engine::CanvasGroup>();
  // The group and the image sit on the same object but hold separate alphas, so the image has to
  // keep its 0.25.
  Xa::SetAlpha(group, 0.5f);
  EXPECT_EQ(group->alpha, 0.5f);
  EXPECT_EQ(image->color.a, 0.25f);
  Xa::SetFill(image, 0.3f);
  EXPECT_FLOAT_EQ(image->FillAmount(), 0.3f);
  EXPECT_NO_THROW(Xa::SetAlpha(Ref<engine::Graphic>(), 1.0f));
  EXPECT_NO_THROW(Xa::SetColor(Ref<Image>(), Color::Red()));
}

// Given a rectangle, the helper looks on its object for both kinds of image and fills each one it
// finds. It must not stop after the first, nor need the plain kind to be there.
TEST_F(XaTest, SetFillOnARectangleFillsEachImageOfItsObject) {
  GameObject* both = Make("both");
  auto* rect = both->AddComponent<RectTransform>();
  Image* plain = both->AddComponent<Image>();
  auto* sliced = both->AddComponent<engine::SlicedFilledImage>();
  Xa::SetFill(rect, 0.4f);
  EXPECT_FLOAT_EQ(plain->FillAmount(), 0.4f);
  EXPECT_FLOAT_EQ(sliced->FillAmount(), 0.4f);

  GameObject* onlySliced = Make("sliced");
  auto* rect2 = onlySliced->AddComponent<RectTransform>();
  auto* sliced2 = onlySliced->AddComponent<engine::SlicedFilledImage>();
  Xa::SetFill(rect2, 0.7f);
  EXPECT_FLOAT_EQ(sliced2->FillAmount(), 0.7f);
  Xa::SetFill(sliced2, 0.1f);
  EXPECT_FLOAT_EQ(sliced2->FillAmount(), 0.1f);
}

TEST_F(XaTest, SizeAndAnchorHelpersChangeTheRectangle) {
  GameObject* go = Make("rect");
  auto* rect = go->AddComponent<RectTransform>();
  Image* image = go->AddComponent<Image>();
  rect->SetSizeDelta({10, 20});
  // A single number sets both sides. The argument is an image, so the size is changed on the
  // rectangle of the same object.
  Xa::SetSizeDelta(image, 64);
  EXPECT_EQ(rect->SizeDelta(), Vector2(64, 64));
  // From 64 x 64 the width alone goes to 30, and the next call changes the height alone, so each
  // setter must write back the side it does not change.
  Xa::SetWidth(rect, 30);
  EXPECT_EQ(rect->SizeDelta(), Vector2(30, 64));
  Xa::SetSizeDeltaHeight(rect, 5);
  EXPECT_EQ(rect->SizeDelta(), Vector2(30, 5));
  Xa::SetSizeDeltaWidth(rect, 7);
  Xa::SetSizeDelta(rect, 8);
  EXPECT_EQ(rect->SizeDelta(), Vector2(8, 8));
  Xa::SetAnchor(go, {0, 0.25f}, {1, 0.75f});
  EXPECT_EQ(rect->AnchorMin(), Vector2(0, 0.25f));
  EXPECT_EQ(rect->AnchorMax(), Vector2(1, 0.75f));

  // An object without a UI rectangle, or an image on one, is left alone.
  GameObject* plain = Make("plain");
  Image* loose = plain->AddComponent<Image>();
  EXPECT_NO_THROW(Xa::SetAnchor(plain, {0, 0}, {1, 1}));
  EXPECT_NO_THROW(Xa::SetSizeDelta(loose, 10));
}

// ------------------------------------------------------------ camera geometry

TEST_F(XaTest, FrustrumHeightFollowsTheFieldOfViewAndTheDepth) {
  GameObject* go = Make("camera");
  auto* camera = go->AddComponent<engine::Camera>();
  camera->fieldOfView = 90;
  EXPECT_NEAR(Xa::FrustrumHeightAtDistance(*camera, 5), 10.0f, 1e-4f);
  camera->fieldOfView = 60;
  EXPECT_NEAR(Xa::FrustrumHeightAtDistance(*camera, 10), 11.547005f, 1e-4f);

  // Looking along +x: only the x offset is depth; behind counts the same.
  camera->fieldOfView = 90;
  go->GetTransform()->SetLocalPosition({1, 0, 0});
  go->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  // The camera is at x = 1, so this depth is 5 - 1 = 4 and the height 8. The next point has depth
  // -3 - 1 = -4, and its sign is dropped. Using the straight distance would let the y and z
  // offsets in.
  EXPECT_NEAR(Xa::FrustrumHeightAtPoint(*camera, {5, 7, 3}), 8.0f, 1e-4f);
  EXPECT_NEAR(Xa::FrustrumHeightAtPoint(*camera, {-3, -2, 0}), 8.0f, 1e-4f);
}

TEST_F(XaTest, WorldToUILocalMapsThroughTheScreenIntoTheUIParent) {
  auto* world = Make("world camera")->AddComponent<engine::Camera>();
  GameObject* uiCam = Make("ui camera");
  uiCam->GetTransform()->SetLocalPosition({100, 0, 0});
  auto* ui = uiCam->AddComponent<engine::Camera>();
  GameObject* parent = Make("ui parent");
  // The UI parent stands where the UI camera is, so the shift of 100 cancels out and only the
  // parent's scale remains visible in the result.
  parent->GetTransform()->SetLocalPosition({100, 0, 0});
  parent->GetTransform()->SetLocalScale({2, 2, 2});

  // Same lenses: the UI camera sees the point where the world camera does,
  // shifted with it; the parent's placement comes off and z is dropped.
  const Vector3 local = Xa::WorldToUILocal(*world, *ui, *parent->GetTransform(), {1, 1, 10});
  // World (1, 1) is seen by the UI camera at (101, 1). Taking off the parent's 100 gives (1, 1),
  // and dividing by its scale of 2 gives (0.5, 0.5).
  EXPECT_TRUE(Vector3::Approximately(local, {0.5f, 0.5f, 0}, 1e-4f)) << local.x << ", " << local.y << ", " << local.z;
  const Vector3 centre = Xa::WorldToUILocal(*world, *ui, *parent->GetTransform(), {0, 0, 4});
  EXPECT_TRUE(Vector3::Approximately(centre, {0, 0, 0}, 1e-4f));
}

// ------------------------------------------------------------ scrolling

// A 300 x 200 scroll view over 900 x 600 content whose bottom-left corner
// starts at the view's bottom-left; targets are placed in content space.
class XaScrollTest : public XaTest {
 protected:
  void SetUp() override {
    // This override hides the base version, so the engine reset has to be called by hand, and
    // before the objects below are made.
    XaTest::SetUp();
    GameObject* view = Make("scroll");
    viewRect = view->AddComponent<RectTransform>();
    viewRect->SetSizeDelta({300, 200});
    scroll = view->AddComponent<engine::ScrollRect>();
    GameObject* c = Make("content", view);
    content = c->AddComponent<RectTransform>();
    // With anchors and pivot in the corner, the content's local origin is its bottom-left, so
    // target positions count up from there.
    content->SetAnchorMin({0, 0});
    content->SetAnchorMax({0, 0});
    content->SetPivot({0, 0});
    content->SetSizeDelta({900, 600});
    scroll->content = content;
  }
  // The target is a child of the content and therefore moves along when the view scrolls.
  Transform* Target(Vector3 inContent) {
    Transform* t = Make("target", content->GetGameObject())->GetTransform();
    t->SetLocalPosition(inContent);
    return t;
  }
  // The target's position in the view's own space.
  Vector3 InView(Transform* t) const { return viewRect->InverseTransformPoint(t->Position()); }

  RectTransform* viewRect = nullptr;
  RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
};

// The scroll range is content minus view: 600 across and 400 up. For (450, 300), centring gives
// (450 - 150) / 600 = 0.5 and (300 - 100) / 400 = 0.5, and the top edge gives (300 - 200) / 400 =
// 0.25. For x = 950 the quotient would be 800 / 600, which is held at 1.
TEST_F(XaScrollTest, ScrollHelpersPutTheTargetAtTheCentreOrTopWithinTheContent) {
  struct Case {
    Vector3 target;
    float horizontal;  // after Center
    float vertical;    // after CenterVertical
    float top;         // after TopVertical
  };
  const std::vector<Case> cases{
      {{450, 300, 0}, 0.5f, 0.5f, 0.25f},
      {{150, 500, 0}, 0.0f, 1.0f, 0.75f},
      {{750, 100, 0}, 1.0f, 0.0f, 0.0f},
      {{100, 50, 0}, 0.0f, 0.0f, 0.0f},   // before the ends: clamped
      {{950, 650, 0}, 1.0f, 1.0f, 1.0f},  // past them: clamped
  };
  for (const Case& c : cases) {
    Transform* t = Target(c.target);
    // Starts away from the expected results, so a helper that did nothing would fail, and the 0.6
    // shows that Center leaves the vertical position alone.
    scroll->SetNormalizedPosition({0.3f, 0.6f});
    Xa::Center(scroll, t);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), c.horizontal, 1e-4f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.6f, 1e-4f);
    Xa::CenterVertical(scroll, t);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.vertical, 1e-4f);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), c.horizontal, 1e-4f);
    Xa::TopVertical(scroll, t);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.top, 1e-4f);
  }
}

// Checks the result by where the target ends up, not by the scroll value. The target lies far
// enough inside the content that no clamping hides an error.
TEST_F(XaScrollTest, CenteredTargetsSitOnTheViewsCentreAndTopEdge) {
  Transform* t = Target({450, 300, 0});
  Xa::Center(scroll, t);
  Xa::CenterVertical(scroll, t);
  EXPECT_TRUE(Vector3::Approximately(InView(t), {0, 0, 0}, 1e-3f));
  Xa::TopVertical(scroll, t);
  EXPECT_NEAR(InView(t).y, viewRect->GetRect().YMax(), 1e-3f);
}

// A view that is still gliding would move off the target again after being centred, so the
// leftover speed on both axes has to go.
TEST_F(XaScrollTest, CenterStopsTheScrollView) {
  scroll->SetVelocity({500, 40});
  Xa::Center(scroll, Target({450, 300, 0}));
  EXPECT_EQ(scroll->Velocity(), Vector2::Zero());
}

// The range is 300 - 300 = 0 in the first case and 200 - 300 = -100 in the second. Dividing by
// either would give no usable position, so the result is 0.
TEST_F(XaScrollTest, ContentNoWiderThanTheViewGivesTheStart) {
  content->SetSizeDelta({300, 200});
  Transform* t = Target({150, 100, 0});
  scroll->SetNormalizedPosition({0, 0});
  Xa::Center(scroll, t);
  EXPECT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
  content->SetSizeDelta({200, 200});
  Xa::Center(scroll, t);
  EXPECT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
}

TEST_F(XaScrollTest, OnlyAbsentArgumentsAreSkipped) {
  scroll->SetVelocity({500, 0});
  Xa::Center(scroll, Ref<Transform>());
  Xa::CenterVertical(Ref<engine::ScrollRect>(), Target({450, 300, 0}));
  // The speed is still there, so neither call got as far as changing the view; a Center that ran
  // would have set it to zero.
  EXPECT_EQ(scroll->Velocity(), Vector2(500, 0));  // untouched

  // A destroyed target is a plain reference that exists: not skipped.
  Transform* doomed = Target({450, 300, 0});
  Ref<Transform> gone = doomed;
  engine::DestroyImmediate(doomed->GetGameObject());
  // In this style the statement runs in a freshly started copy of the test program, which avoids
  // trouble with threads that already exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The engine ends the process on this access. That happens in the child process, so the other
  // tests go on.
  EXPECT_DEATH(Xa::Center(scroll, gone), "access to a destroyed object");
}

}  // namespace
