/*
 * Runs the object pools, the single-clone template holder and some small helpers on live engine
 * objects, checking which clones come back, in what order, where they sit and when they are shown.
 * A pool works in passes: Next takes a matching free clone or makes one, Clear returns the used
 * ones to the free list, and HideNotUsed then deactivates those not taken again. Objects live in
 * global engine state, so the fixture resets the loop around each test. Tests hold a Ref instead
 * of a raw pointer where they ask about an object after destroying it.
 */
#include "src/foundation/Pools.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

// A component with one plain field, so a test can tell both that a clone has its own component and
// that the field's value was copied.
class Item : public engine::Cloneable<Item> {
 public:
  int value = 0;
};

// A second component type, for typed lookups that must find nothing and for conversions that must
// fail.
class Other : public engine::Cloneable<Other> {};

// A list screen: the pool is a field set on the component, pointing into
// the screen's own tree.
class ListScreen : public engine::Cloneable<ListScreen> {
 public:
  ComponentPool pool;
  TemplateComponent<Item> card;
  // The pool and the template holder are plain members that hold references, so the component
  // hands the clone map on to each. Otherwise a cloned screen would go on pointing into the tree
  // it was cloned from.
  void RemapReferences(const engine::CloneMap& map) override {
    pool.RemapReferences(map);
    card.RemapReferences(map);
  }
};

class PoolsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Loop::Reset(); }
  void TearDown() override { engine::Loop::Reset(); }

  // Without a parent the object becomes a root.
  static GameObject* Make(const std::string& name, Transform* parent = nullptr) {
    return GameObject::Create(name, parent);
  }
};

// ------------------------------------------------------------ ComponentPool

class ComponentPoolTest : public PoolsTest {
 protected:
  void SetUp() override {
    // The base reset has to come first, before the objects of this test are created.
    PoolsTest::SetUp();
    container = Make("container");
    // The offset makes local and world placement differ, so a test can tell which one a clone
    // kept.
    container->GetTransform()->SetLocalPosition({100, 0, 0});
    // The template has no parent, so the container's children are clones only. Tests that need it
    // inside the list move it there themselves.
    item = Make("item");
    item->AddComponent<Item>();
    pool.parent = container->GetTransform();
    pool.template_ = item;
  }
  GameObject* container = nullptr;
  GameObject* item = nullptr;
  ComponentPool pool;
};

TEST_F(ComponentPoolTest, ClearThenNextHandsOutTheSameObjectsInTheSameOrder) {
  GameObject* a = pool.Next(true);
  GameObject* b = pool.Next(true);
  GameObject* c = pool.Next(true);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  // Used objects are listed in the order they were handed out, which is what Clear relies on to
  // give the same order again.
  EXPECT_EQ(pool.usedObjects, (std::vector<Ref<GameObject>>{a, b, c}));

  pool.Clear();
  EXPECT_TRUE(pool.usedObjects.empty());
  EXPECT_EQ(pool.Next(true), a);
  EXPECT_EQ(pool.Next(true), b);
  EXPECT_EQ(pool.Next(true), c);
  // The free list is empty after three takes, so the fourth call has to make a new clone.
  GameObject* d = pool.Next(true);
  EXPECT_NE(d, a);
  EXPECT_NE(d, b);
  EXPECT_NE(d, c);
  // Three clones from the first pass and one from the second; reuse added no children.
  EXPECT_EQ(container->GetTransform()->ChildCount(), 4);

  // A shorter refresh reuses the first ones; the rest wait beneath.
  pool.Clear();
  // Only a is taken in this pass, so b, c and d are still free when HideNotUsed runs and are the
  // ones deactivated.
  EXPECT_EQ(pool.Next(true), a);
  pool.HideNotUsed();
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_FALSE(d->ActiveSelf());
  pool.Clear();
  // a went back on the free list ahead of b, c and d, which had stayed there, so the original
  // order of all four holds even after a shorter pass.
  EXPECT_EQ(pool.Next(false), a);
  EXPECT_EQ(pool.Next(false), b);
  EXPECT_EQ(pool.Next(false), c);
  EXPECT_EQ(pool.Next(false), d);
}

TEST_F(ComponentPoolTest, FreshClonesSitUnderTheParentWithTheTemplatesValuesAndAreReset) {
  item->GetTransform()->SetLocalPosition({1, 2, 3});
  item->GetTransform()->SetLocalScale({3, 3, 3});
  item->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 45, 0));
  pool.resetScale = true;
  pool.resetRotation = true;
  GameObject* a = pool.Next(true);
  Transform* t = a->GetTransform();
  EXPECT_EQ(t->Parent(), container->GetTransform());
  EXPECT_TRUE(Vector3::Approximately(t->LocalPosition(), {1, 2, 3}));  // local values, not world placement
  EXPECT_EQ(t->LocalScale(), Vector3::One());
  EXPECT_EQ(t->LocalRotation(), Quaternion::Identity());

  // A reused object keeps what it was given since.
  t->SetLocalScale({5, 5, 5});
  t->SetLocalRotation(Quaternion::Euler(0, 10, 0));
  pool.Clear();
  ASSERT_EQ(pool.Next(true), a);
  EXPECT_EQ(t->LocalScale(), Vector3(5, 5, 5));
  EXPECT_EQ(t->LocalRotation(), Quaternion::Euler(0, 10, 0));

  pool.resetScale = false;
  // a is in use and nothing is free, so this is a fresh clone. It gets the template's scale of 3,
  // which also shows that the earlier reset touched the clone and not the template.
  GameObject* b = pool.Next(true);
  EXPECT_EQ(b->GetTransform()->LocalScale(), Vector3(3, 3, 3));
}

TEST_F(ComponentPoolTest, ActivateFalseLeavesTheActiveStateAndClearDeactivatesNothing) {
  // With activate false, a clone simply inherits the template's active state.
  item->SetActive(false);
  GameObject* a = pool.Next(false);
  EXPECT_FALSE(a->ActiveSelf());  // a clone of an inactive template
  a->SetActive(true);
  pool.Clear();
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_EQ(pool.Next(false), a);
  // Neither Clear nor a take with activate false touches the flag, so what the caller set survives
  // the whole round.
  EXPECT_TRUE(a->ActiveSelf());
}

TEST_F(ComponentPoolTest, ClearThenHideNotUsedHidesEverythingAndATemplateInTheScene) {
  // The template is the hidden first item of the list.
  item->GetTransform()->SetParent(container->GetTransform());
  std::vector<GameObject*> shown{pool.Next(true), pool.Next(true), pool.Next(true)};
  // Taking clones does not hide the template; Clear does, when the template has a parent.
  EXPECT_TRUE(item->ActiveSelf());
  pool.Clear();
  EXPECT_FALSE(item->ActiveSelf());
  // The clones stay visible between Clear and HideNotUsed, so a refresh that takes them again
  // never switches them off and on.
  for (GameObject* go : shown) EXPECT_TRUE(go->ActiveSelf());
  pool.HideNotUsed();
  for (GameObject* go : shown) EXPECT_FALSE(go->ActiveSelf());
}

TEST_F(ComponentPoolTest, ATemplateWithoutParentStaysActiveOnClear) {
  pool.Next(true);
  // The counterpart of the test above: a template without a parent is not part of a visible list,
  // so Clear leaves it alone.
  pool.Clear();
  EXPECT_TRUE(item->ActiveSelf());
}

TEST_F(ComponentPoolTest, WithoutATemplateNothingIsMadeAndTheListsStay) {
  pool.Next(true);
  pool.Clear();
  // The template is removed while one clone waits in the free list. Next must not hand that clone
  // out, and must not drop it either.
  pool.template_ = nullptr;
  EXPECT_EQ(pool.Next(true), nullptr);
  EXPECT_EQ(pool.Next<Item>(true), nullptr);
  EXPECT_EQ(pool.Instantiate(true), nullptr);
  EXPECT_TRUE(pool.usedObjects.empty());
  EXPECT_EQ(pool.NotUsedObjects().size(), 1u);
}

TEST_F(ComponentPoolTest, TypedNextReturnsTheClonesComponent) {
  Item* first = pool.Next<Item>(true);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, item->GetComponent<Item>());
  EXPECT_EQ(first->GetGameObject()->GetTransform()->Parent(), container->GetTransform());
  // The clone is made and counted as used even though it lacks the component, so a null result
  // does not mean that the pool is unchanged.
  EXPECT_EQ(pool.Next<Other>(true), nullptr);
  EXPECT_EQ(pool.usedObjects.size(), 2u);
}

TEST_F(ComponentPoolTest, InstantiateKeepsTheWorldPlacementAndIsNotPooled) {
  item->GetTransform()->SetLocalPosition({1, 2, 3});
  // Unlike Next, this keeps the world position: under a container at x = 100 the local x becomes
  // -99. Next would have kept the local 1 and put the clone at world x = 101.
  GameObject* loose = pool.Instantiate(false);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->GetTransform()->Parent(), container->GetTransform());
  EXPECT_TRUE(Vector3::Approximately(loose->GetTransform()->Position(), {1, 2, 3}));
  EXPECT_TRUE(pool.usedObjects.empty());
  EXPECT_TRUE(pool.NotUsedObjects().empty());
  // The loose clone is in neither list, so the pool cannot hand it out later and Clear does not
  // collect it.
  EXPECT_NE(pool.Next(true), loose);
  EXPECT_EQ(pool.Parent(), Ref<Transform>(container->GetTransform()));
}

TEST_F(ComponentPoolTest, AClonedOwnerPoolsFromItsOwnTreeAndStartsEmpty) {
  GameObject* screen = Make("screen");
  auto* list = screen->AddComponent<ListScreen>();
  GameObject* content = Make("content", screen->GetTransform());
  GameObject* row = Make("row", content->GetTransform());
  list->pool.parent = content->GetTransform();
  list->pool.template_ = row;
  // Leaves a used entry in the source pool, so the empty lists of the copy are a real result.
  list->pool.Next(true);

  auto* copy = engine::Instantiate(*list);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->pool.usedObjects.empty());
  EXPECT_TRUE(copy->pool.NotUsedObjects().empty());
  ASSERT_TRUE(copy->pool.template_.IsLive());
  // The template reference must lead to the copy's own row, not to the row of the source screen.
  EXPECT_NE(copy->pool.template_, Ref<GameObject>(row));
  EXPECT_TRUE(copy->pool.parent->IsChildOf(copy->GetTransform()));
  GameObject* made = copy->pool.Next(true);
  // New clones of the copied screen land in its own content object.
  EXPECT_EQ(made->GetTransform()->Parent(), copy->pool.parent.Get());
}

TEST_F(ComponentPoolTest, TemplateSizeDeltaReadsTheTemplatesRectangle) {
  EXPECT_EQ(pool.templateSizeDelta(), engine::Vector2::Zero());  // no UI rectangle
  auto* rect = item->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({120, 80});
  // A scale other than one shows whether reading the size changes the template.
  item->GetTransform()->SetLocalScale({2, 2, 2});
  EXPECT_EQ(pool.templateSizeDelta(), engine::Vector2(120, 80));
  EXPECT_EQ(item->GetTransform()->LocalScale(), Vector3(2, 2, 2));
  pool.resetScale = true;
  EXPECT_EQ(pool.templateSizeDelta(), engine::Vector2(120, 80));
  // With resetScale on, asking for the size also sets the template's own scale to one, so this
  // getter has a side effect.
  EXPECT_EQ(item->GetTransform()->LocalScale(), Vector3::One());
  pool.template_ = nullptr;
  EXPECT_EQ(pool.templateSizeDelta(), engine::Vector2::Zero());
}

// ------------------------------------------------------------ TemplatePool

class TemplatePoolTest : public PoolsTest {
 protected:
  void SetUp() override {
    // The base reset has to run before the objects are made. Only header carries an Item; offer
    // stays plain.
    PoolsTest::SetUp();
    shop = Make("shop");
    other = Make("other");
    header = Make("header");
    header->AddComponent<Item>();
    offer = Make("offer");
  }
  GameObject* shop = nullptr;
  GameObject* other = nullptr;
  GameObject* header = nullptr;
  GameObject* offer = nullptr;
  TemplatePool pool;
};

TEST_F(TemplatePoolTest, EachTemplateAndParentPairComesBackInItsOrder) {
  Transform* p = shop->GetTransform();
  GameObject* h1 = pool.Next(header, p, true);
  GameObject* o1 = pool.Next(offer, p, true);
  GameObject* o2 = pool.Next(offer, p, true);
  GameObject* h2 = pool.Next(header, p, true);
  ASSERT_EQ(pool.usedInstances.size(), 4u);
  // The index counts positions over the whole pass, not per template.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pool.usedInstances[static_cast<size_t>(i)].index, i);
  EXPECT_EQ(h1->GetTransform()->Parent(), p);

  pool.Clear();
  // A different layout order; each pair still keeps its own order.
  EXPECT_EQ(pool.Next(offer, p, true), o1);
  EXPECT_EQ(pool.Next(header, p, true), h1);
  EXPECT_EQ(pool.Next(header, p, true), h2);
  EXPECT_EQ(pool.Next(offer, p, true), o2);
  // The index is given anew in each pass: h1 had 0 before and now has 1, because an offer came
  // first.
  EXPECT_EQ(pool.usedInstances[1].index, 1);
  EXPECT_EQ(pool.usedInstances[1].instance, Ref<GameObject>(h1));
}

TEST_F(TemplatePoolTest, FreeEntriesOfAnotherParentStayFree) {
  GameObject* inShop = pool.Next(offer, shop->GetTransform(), true);
  pool.Clear();
  // The template is the same but the parent differs, so the free clone under the shop is passed
  // over and a new one is made.
  GameObject* inOther = pool.Next(offer, other->GetTransform(), true);
  EXPECT_NE(inOther, inShop);
  EXPECT_EQ(inOther->GetTransform()->Parent(), other->GetTransform());
  ASSERT_EQ(pool.NotUsedObjects().size(), 1u);
  EXPECT_EQ(pool.NotUsedObjects()[0].instance, Ref<GameObject>(inShop));
  // An absent parent matches only an absent parent.
  GameObject* loose = pool.Next(offer, nullptr, true);
  EXPECT_NE(loose, inShop);
  EXPECT_EQ(loose->GetTransform()->Parent(), nullptr);
  pool.Clear();
  EXPECT_EQ(pool.Next(offer, nullptr, true), loose);
}

TEST_F(TemplatePoolTest, ClonesKeepTheTemplatesLocalPlacementUnderTheParent) {
  shop->GetTransform()->SetLocalPosition({50, 0, 0});
  offer->GetTransform()->SetLocalPosition({1, 2, 3});
  GameObject* clone = pool.Next(offer, shop->GetTransform(), false);
  EXPECT_TRUE(Vector3::Approximately(clone->GetTransform()->LocalPosition(), {1, 2, 3}));
  // The local position is kept, so the world x is 50 + 1 = 51.
  EXPECT_TRUE(Vector3::Approximately(clone->GetTransform()->Position(), {51, 2, 3}));
}

TEST_F(TemplatePoolTest, AFreeEntryWithADestroyedCloneIsSkippedAndStaysFree) {
  Transform* p = shop->GetTransform();
  GameObject* a = pool.Next(offer, p, true);
  Ref<GameObject> b = pool.Next(offer, p, true);
  pool.Clear();  // free list: b, a (Next takes a first)
  engine::DestroyImmediate(a);
  // The entry of the destroyed clone is first in line, but it is skipped and b is returned.
  GameObject* next = pool.Next(offer, p, true);
  EXPECT_EQ(next, b.Get());
  ASSERT_EQ(pool.NotUsedObjects().size(), 1u);
  EXPECT_TRUE(pool.NotUsedObjects()[0].instance.IsDestroyed());
  // Only the dead entry is left, so a new clone is made and that entry again stays where it is.
  GameObject* fresh = pool.Next(offer, p, true);
  EXPECT_NE(fresh, nullptr);
  EXPECT_NE(fresh, b.Get());
  EXPECT_EQ(pool.NotUsedObjects().size(), 1u);
}

TEST_F(TemplatePoolTest, ClearDropsInvalidEntriesAndDestroysTheirClonesOnly) {
  Transform* p = shop->GetTransform();
  Ref<GameObject> h = pool.Next(header, p, true);
  Ref<GameObject> o = pool.Next(offer, p, true);
  pool.Clear();
  // Both clones are taken again, so both entries are in the used list when the template is
  // destroyed.
  pool.Next(header, p, true);
  pool.Next(offer, p, true);
  // The offer template goes away: its entry is no longer valid.
  engine::DestroyImmediate(offer);
  pool.Clear();
  // Only the header's entry moves to the free list; the offer's is dropped.
  EXPECT_EQ(pool.NotUsedObjects().size(), 1u);
  EXPECT_TRUE(h.IsLive());
  EXPECT_TRUE(h->ActiveSelf());  // not hidden until HideNotUsed
  EXPECT_TRUE(o.IsLive());       // destroyed at the end of the frame
  // Clear only schedules the destruction, so a frame has to run before the clone is gone.
  engine::Loop::Frame(0.02f);
  EXPECT_TRUE(o.IsDestroyed());
  EXPECT_TRUE(h.IsLive());
  pool.HideNotUsed();
  EXPECT_FALSE(h->ActiveSelf());
}

TEST_F(TemplatePoolTest, WithoutATemplateNothingChanges) {
  // An empty template reference gives null and leaves no entry behind.
  EXPECT_EQ(pool.Next(Ref<GameObject>(), shop->GetTransform(), true), nullptr);
  EXPECT_TRUE(pool.usedInstances.empty());
  Item* typed = pool.Next<Item>(header, shop->GetTransform(), true);
  ASSERT_NE(typed, nullptr);
  EXPECT_NE(typed, header->GetComponent<Item>());
}

// ------------------------------------------------------------ TemplateComponent

TEST_F(PoolsTest, TemplateComponentMakesOneCloneAndRemakesItWhenGone) {
  GameObject* holder = Make("holder");
  holder->GetTransform()->SetLocalPosition({10, 0, 0});
  GameObject* card = Make("card");
  // The template is inactive and scaled by 4, while the clone is expected to be active with a
  // scale of one, so both must be set on the clone.
  card->SetActive(false);
  card->GetTransform()->SetLocalScale({4, 4, 4});
  card->AddComponent<Item>()->value = 7;

  TemplateComponent<Item> tc;
  // Without a template both accessors return null instead of failing.
  EXPECT_EQ(tc.templateInstance(), nullptr);
  EXPECT_EQ(tc.instance(), nullptr);
  tc.template_ = card;
  tc.parent = holder->GetTransform();
  tc.setLocalPosition = true;
  tc.localPosition = {0, 5, 0};

  // The clone is made on first access; the next call returns the same one.
  Ref<GameObject> first = tc.templateInstance();
  ASSERT_TRUE(first.IsLive());
  EXPECT_EQ(tc.templateInstance(), first.Get());
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_EQ(first->GetTransform()->Parent(), holder->GetTransform());
  EXPECT_EQ(first->GetTransform()->LocalScale(), Vector3::One());
  EXPECT_EQ(first->GetTransform()->LocalPosition(), Vector3(0, 5, 0));
  // The typed accessor looks on the clone made above and does not create a second one.
  Item* item = tc.instance();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetGameObject(), first.Get());
  EXPECT_EQ(item->value, 7);

  engine::DestroyImmediate(first.Get());
  // A destroyed clone counts as absent, so the next access makes a replacement, and instance()
  // follows it.
  GameObject* second = tc.templateInstance();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(Ref<GameObject>(second), first);
  EXPECT_EQ(tc.instance()->GetGameObject(), second);
}

TEST_F(PoolsTest, TemplateComponentWithoutLocalPositionKeepsTheWorldPlacement) {
  GameObject* holder = Make("holder");
  holder->GetTransform()->SetLocalPosition({10, 0, 0});
  GameObject* card = Make("card");
  card->GetTransform()->SetLocalPosition({1, 1, 1});
  TemplateComponent<Item> tc;
  tc.template_ = card;
  tc.parent = holder->GetTransform();
  GameObject* clone = tc.Instantiate();
  // With setLocalPosition left alone the world position holds: under a holder at x = 10 the local
  // x becomes -9.
  EXPECT_TRUE(Vector3::Approximately(clone->GetTransform()->Position(), {1, 1, 1}));
  EXPECT_EQ(tc.instance(), nullptr);  // the card has no Item
}

// ------------------------------------------------------------ DestroyUtil

TEST_F(PoolsTest, KeptObjectsSurviveSceneLoads) {
  engine::SceneManager::Register("Next", [](engine::Scene&) { GameObject::Create("fresh"); });
  Ref<GameObject> kept = Make("sync");
  Ref<GameObject> dropped = Make("screen");
  DestroyUtil::KeepAcrossSceneLoads(kept);
  // Empty references, and destroyed ones as below, are ignored, so the list ends up with one
  // entry.
  DestroyUtil::KeepAcrossSceneLoads(Ref<GameObject>());
  Ref<GameObject> gone = Make("gone");
  engine::DestroyImmediate(gone.Get());
  DestroyUtil::KeepAcrossSceneLoads(gone);
  // The list is shared and not tied to an object, so this equality also needs it to hold nothing
  // from earlier tests.
  EXPECT_EQ(DestroyUtil::allObjects, std::vector<Ref<GameObject>>{kept});

  engine::SceneManager::LoadScene("Next");
  EXPECT_TRUE(kept.IsLive());
  // No frame is run here: the load itself has already destroyed the object that was not kept.
  EXPECT_TRUE(dropped.IsDestroyed());
  EXPECT_TRUE(kept->IsKeptAcrossSceneLoads());
}

// ------------------------------------------------------------ small helpers

TEST_F(PoolsTest, SearchFindsByExactNameInPreOrder) {
  GameObject* root = Make("panel");
  GameObject* a = Make("a", root->GetTransform());
  GameObject* deep = Make("label", a->GetTransform());
  Make("panel", a->GetTransform());
  GameObject* b = Make("b", root->GetTransform());
  Make("label", b->GetTransform());

  // The search starts with the given transform itself, so the root wins over the nested object of
  // the same name.
  EXPECT_EQ(TransformExtensions::Search(root->GetTransform(), "panel"), root->GetTransform());
  // The branch under a is searched before the one under b. Names are compared with case, so
  // "Label" below finds nothing.
  EXPECT_EQ(TransformExtensions::Search(root->GetTransform(), "label"), deep->GetTransform());
  EXPECT_EQ(TransformExtensions::Search(root->GetTransform(), "Label"), nullptr);
  EXPECT_EQ(TransformExtensions::Search(root->GetTransform(), "none"), nullptr);
  EXPECT_EQ(TransformExtensions::Search(Ref<Transform>(), "a"), nullptr);
}

TEST_F(PoolsTest, AddRangeConvertsInOrderAndStopsAtTheFirstWrongType) {
  GameObject* go = Make("go");
  Item* item = go->AddComponent<Item>();
  Other* other = go->AddComponent<Other>();
  std::vector<engine::Component*> from{item, nullptr, other, item};
  std::vector<Item*> to;
  // The null passes through as null and only the third element throws. The two already converted
  // stay in the target, so a failed call is not rolled back.
  EXPECT_THROW(ListExtensions::AddRange(to, from), std::bad_cast);
  EXPECT_EQ(to, (std::vector<Item*>{item, nullptr}));

  std::vector<Ref<engine::Component>> refs{item, Ref<engine::Component>()};
  std::vector<Ref<Item>> typed;
  ListExtensions::AddRange(typed, refs);
  EXPECT_EQ(typed, (std::vector<Ref<Item>>{item, Ref<Item>()}));

  std::vector<double> numbers;
  // Plain values are converted as well, here int to double, not only pointers and references.
  ListExtensions::AddRange(numbers, std::vector<int>{1, 2});
  EXPECT_EQ(numbers, (std::vector<double>{1.0, 2.0}));
}

TEST_F(PoolsTest, ZeroMemoryReleaseListKeepsItsSlotsOnClear) {
  ZeroMemoryReleaseList<std::string> list;
  list.Add("x");
  list.Add("y");
  list.Add("z");
  // Clear only sets the count to zero. The three strings stay in their slots, and the next Add
  // overwrites the first.
  list.Clear();
  list.Add("w");
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], "w");
  // Indexing is bounded by the slots and not by Count, so a stale "y" can be read at index 1
  // although only one element is live. Index 3 lies past the slots and throws.
  EXPECT_EQ(list[1], "y");
  EXPECT_EQ(list[2], "z");
  EXPECT_THROW(list[3], std::out_of_range);

  list.Add("b");
  list.Add("a");  // live: w, b, a; nothing stale left
  // Shrinks the live part to w and b; the a stays in its slot as a stale value.
  list.SetCount(2);
  // Only the live part is sorted: w, b becomes b, w. A sort over all slots would have moved a to
  // the front.
  list.Sort([](const std::string& l, const std::string& r) { return l < r; });
  EXPECT_EQ(list.list, (std::vector<std::string>{"b", "w", "a"}));
  // The new element takes over the stale slot of a, so the storage stays at three.
  list.Add("c");
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.list.size(), 3u);
  EXPECT_EQ(list[2], "c");
}

TEST_F(PoolsTest, SingleReadParamDropsItsFlagOnRead) {
  SingleReadParam<int> p;
  EXPECT_FALSE(p.isSet);
  p.param(42);
  EXPECT_TRUE(p.isSet);
  EXPECT_EQ(p.param(), 42);
  EXPECT_FALSE(p.isSet);
  // Reading drops only the flag, not the value, so a caller has to check isSet before reading to
  // know whether the value is new.
  EXPECT_EQ(p.param(), 42);
}

}  // namespace
