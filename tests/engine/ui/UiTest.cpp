/*
 * Exercises rect layout, buttons, sliders, images, labels, scrolling and kept world placements
 * against expected results. Each test builds its own object tree, and the base fixture resets Loop
 * before and after it. Scroll tests add a large content rect under a smaller view, then move it
 * through the scroll setters or through drag events and Loop::Frame. The last test makes random
 * hierarchy edits and compares the transforms' answers with placements recomputed from local
 * values.
 */
#include "engine/core/Loop.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace engine;

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { Loop::Reset(); }
  void TearDown() override { Loop::Reset(); }
  // The RectTransform takes the place of the plain transform made by Create, so callers keep the
  // returned pointer. Inside the tests this method's name hides the type of the same name, which
  // is why they write engine::Rect for the value.
  RectTransform* Rect(const char* name, Transform* parent, Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
  }
};

TEST_F(UiTest, RectFollowsAnchorsPivotAndSize) {
  RectTransform* root = Rect("root", nullptr, {800, 600});
  RectTransform* child = Rect("child", root, {0, 0});
  child->StretchOverParent();
  EXPECT_EQ(child->Size(), Vector2(800, 600));
  // GetRect measures from the pivot. With the pivot in the middle of 800 by 600, the lower left
  // corner lies at (-400, -300).
  EXPECT_EQ(child->GetRect(), engine::Rect(-400, -300, 800, 600));

  // Anchored to the top-right corner with the pivot there too.
  RectTransform* corner = Rect("corner", root, {100, 50});
  corner->SetAnchorMin({1, 1});
  corner->SetAnchorMax({1, 1});
  corner->SetPivot({1, 1});
  // The parent's top right corner is (400, 300) from its pivot, so this offset gives the local
  // position (390, 280).
  corner->SetAnchoredPosition({-10, -20});
  EXPECT_TRUE(Vector3::Approximately(corner->LocalPosition(), {390, 280, 0}));
  EXPECT_EQ(corner->GetRect(), engine::Rect(-100, -50, 100, 50));

  // Setting the local (or world) position moves the anchored position.
  corner->SetLocalPosition({0, 0, 0});
  // Local zero lies 400 left of and 300 below the corner anchor.
  EXPECT_TRUE(Vector2::Approximately(corner->AnchoredPosition(), {-400, -300}));
  // Once the root stands at x 1000, that same world x is local zero again, so the anchored
  // position must come out unchanged.
  root->SetPosition({1000, 0, 0});
  corner->SetPosition({1000, 0, 0});
  EXPECT_TRUE(Vector2::Approximately(corner->AnchoredPosition(), {-400, -300}));

  // A parent's size change moves anchored children with it.
  corner->SetAnchoredPosition({0, 0});
  // Widening the root to 1000 moves its right edge from 400 to 500, and the corner has to follow
  // although nothing was set on it.
  root->SetSizeDelta({1000, 600});
  EXPECT_TRUE(Vector3::Approximately(corner->LocalPosition(), {500, 300, 0}));
  EXPECT_EQ(child->Size(), Vector2(1000, 600));
}

TEST_F(UiTest, ReplacingTheTransformKeepsPlacement) {
  GameObject* parent = GameObject::Create("p");
  parent->AddComponent<RectTransform>()->SetSizeDelta({200, 200});
  GameObject* go = GameObject::Create("g", parent->GetTransform());
  go->GetTransform()->SetLocalPosition({5, 6, 7});
  // The new component has to take over the parent and local position of the transform it replaces.
  // Its anchors start in the middle of the parent, where the parent's pivot also is, so the
  // anchored position equals local x and y; z exists only in the local position.
  auto* rt = go->AddComponent<RectTransform>();
  EXPECT_TRUE(Vector3::Approximately(rt->LocalPosition(), {5, 6, 7}));
  EXPECT_TRUE(Vector2::Approximately(rt->AnchoredPosition(), {5, 6}));
}

// Each refusal is tested alone: the button's own flag, the group on its parent, then an inactive
// parent, with the earlier cause undone first. The final count shows that refused presses did not
// run onClick.
TEST_F(UiTest, ButtonPressRespectsInteractableAndGroups) {
  GameObject* panel = GameObject::Create("panel");
  auto* group = panel->AddComponent<CanvasGroup>();
  auto* button = GameObject::Create("b", panel->GetTransform())->AddComponent<Button>();
  int clicks = 0;
  button->onClick += [&] { ++clicks; };
  EXPECT_TRUE(button->Press());
  button->interactable = false;
  EXPECT_FALSE(button->Press());
  button->interactable = true;
  group->interactable = false;
  EXPECT_FALSE(button->Press());
  group->interactable = true;
  panel->SetActive(false);
  EXPECT_FALSE(button->Press());
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SliderClampsRoundsAndNotifiesOnChange) {
  auto* s = GameObject::Create("s")->AddComponent<Slider>();
  std::vector<float> seen;
  s->onValueChanged += [&](float v) { seen.push_back(v); };
  s->SetMaxValue(10);
  // Clamping comes before the notice, so listeners see 10 and not 12.
  s->SetValue(12);
  s->SetValue(10);  // unchanged: no notice
  s->wholeNumbers = true;
  s->SetValue(3.6f);
  // Clamped to the minimum 0 but not reported, so the list of notices ends with the 4 that 3.6 was
  // rounded to.
  s->SetValueWithoutNotify(-4);
  EXPECT_EQ(seen, (std::vector<float>{10, 4}));
  EXPECT_EQ(s->Value(), 0.0f);
  s->SetNormalizedValue(0.5f);
  EXPECT_EQ(s->Value(), 5.0f);
  EXPECT_FLOAT_EQ(s->NormalizedValue(), 0.5f);
}

TEST_F(UiTest, ImageFillIsClampedAndLabelCountsWrites) {
  auto* img = GameObject::Create("i")->AddComponent<Image>();
  img->SetFillAmount(1.5f);
  EXPECT_EQ(img->FillAmount(), 1.0f);
  img->SetFillAmount(-1);
  EXPECT_EQ(img->FillAmount(), 0.0f);
  auto* label = GameObject::Create("l")->AddComponent<TextLabel>();
  label->SetText("a");
  label->SetText("a");
  // The counter goes up for each SetText call, even when the text stays the same.
  EXPECT_EQ(label->TextWrites(), 2);
  EXPECT_EQ(label->Text(), "a");
}

// Content of 900 by 400 in a view of 300 by 200 can travel 600 sideways and 200 vertically. With
// anchors and pivot at the lower left, the anchored position runs from (0, 0) at normalized 0 to
// (-600, -200) at normalized 1.
class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    view = Rect("view", nullptr, {300, 200});
    scroll = view->GetGameObject()->AddComponent<ScrollRect>();
    content = Rect("content", view, {900, 400});
    // Content anchored to the view's left-bottom corner, pivot there too.
    content->SetAnchorMin({0, 0});
    content->SetAnchorMax({0, 0});
    content->SetPivot({0, 0});
    scroll->content = content;
  }
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, NormalizedPositionMapsContentAgainstTheView) {
  EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);
  scroll->SetNormalizedPosition({1, 0.5f});
  EXPECT_TRUE(Vector2::Approximately(content->AnchoredPosition(), {-600, -100}));
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 1.0f, 1e-5f);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 1e-5f);
  scroll->SetHorizontalNormalizedPosition(0.25f);
  EXPECT_NEAR(content->AnchoredPosition().x, -150.0f, 1e-4f);
  // Pulled past the right end reads above 1.
  content->SetAnchoredPosition({-700, 0});
  // -700 / -600 is about 1.17: the reading is not clamped, so overshoot stays visible.
  EXPECT_GT(scroll->HorizontalNormalizedPosition(), 1.0f);
  // Content narrower than the view reads 0.
  content->SetSizeDelta({100, 100});
  content->SetAnchoredPosition({0, 0});
  // Content 100 wide in a view of 300 has no travel to divide by, so the result must be a plain 0.
  EXPECT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollTest, DragMeasuresVelocityAndInertiaDecays) {
  scroll->vertical = false;
  SendBeginDrag(scroll->GetGameObject(), {});
  // One drag of -10 per 0.1 second frame is a speed near -100 per second; the check against -50
  // leaves room for smoothing.
  for (int i = 0; i < 10; ++i) {
    SendDrag(scroll->GetGameObject(), {{0, 0}, {-10, 5}});
    Loop::Frame(0.1f);
  }
  EXPECT_NEAR(content->AnchoredPosition().x, -100.0f, 1e-3f);
  EXPECT_EQ(content->AnchoredPosition().y, 0.0f);  // vertical is off
  EXPECT_LT(scroll->Velocity().x, -50.0f);
  SendEndDrag(scroll->GetGameObject(), {});
  const float before = content->AnchoredPosition().x;
  const float v0 = scroll->Velocity().x;
  Loop::Frame(0.1f);
  EXPECT_LT(content->AnchoredPosition().x, before);  // glides on
  EXPECT_GT(scroll->Velocity().x, v0);               // and slows down
  // Twenty seconds of frames must end in exactly zero, so the decay has to come to a stop and not
  // merely approach it.
  for (int i = 0; i < 200; ++i) Loop::Frame(0.1f);
  EXPECT_EQ(scroll->Velocity(), Vector2::Zero());
  scroll->SetVelocity({30, 0});
  scroll->StopMovement();
  EXPECT_EQ(scroll->Velocity(), Vector2::Zero());
}

TEST_F(ScrollTest, CloneRemapsContentToTheCopy) {
  GameObject* copy = Instantiate(*view->GetGameObject());
  auto* cs = copy->GetComponent<ScrollRect>();
  ASSERT_NE(cs, nullptr);
  // The reference pointed at a child of the cloned object, so the copy must point at its own
  // child. Keeping the old pointer would make the copy scroll the original's content.
  EXPECT_EQ(cs->content.Get(), copy->GetTransform()->GetChild(0));
}

// The world placement as computed afresh from the hierarchy, with the same
// arithmetic as the transforms' own, so kept results must match bit for bit.
Matrix4x4 FreshWorld(const Transform* t) {
  // Parent times local, in that order, up to the root. Another grouping could round differently
  // and fail the bitwise comparison.
  const Matrix4x4 local = Matrix4x4::TRS(t->LocalPosition(), t->LocalRotation(), t->LocalScale());
  return t->Parent() ? FreshWorld(t->Parent()) * local : local;
}
Quaternion FreshRotation(const Transform* t) {
  return t->Parent() ? FreshRotation(t->Parent()) * t->LocalRotation() : t->LocalRotation();
}
template <class T>
bool SameBits(const T& a, const T& b) {
  // Stricter than ==, since 0 and -0 differ here. Padding bytes would be compared too, so T should
  // have none.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// World placements are kept between reads and only looked at again after a
// change to what they come from. Random edits of a mixed hierarchy (plain
// and rect transforms: local values, world values, anchors, pivots, sizes,
// new parents, a transform type swapped in, clones, destruction), each
// followed by reads of a few objects (so parts of the tree are current and
// parts are not when the next edit comes), must leave every object's
// matrix, position and rotation exactly as computed afresh.
TEST_F(UiTest, KeptWorldPlacementsFollowEveryEditOfAMixedHierarchy) {
  // The fixed seed makes a failing run repeatable with the same build.
  std::mt19937 rng(20261228);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  // Needs n of at least 1, as n - 1 would wrap around for 0.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  auto vec2 = [&] { return Vector2(uniform(-50, 50), uniform(-50, 50)); };
  auto vec3 = [&] { return Vector3(uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)); };
  auto turn = [&] { return Quaternion::Euler(uniform(-180, 180), uniform(-180, 180), uniform(-180, 180)); };

  std::vector<Ref<GameObject>> objects;
  for (int i = 0; i < 24; ++i) {
    // Objects 0, 5, 10, 15 and 20 become roots; the others hang under a random earlier object.
    Transform* parent = objects.empty() || i % 5 == 0 ? nullptr : objects[pick(objects.size())]->GetTransform();
    GameObject* go = GameObject::Create("o" + std::to_string(i), parent);
    if (i % 2 == 0) {
      // Off-centre anchors and pivots: a rect transform's place depends on
      // its parent's rect then.
      auto* rt = go->AddComponent<RectTransform>();
      rt->SetSizeDelta({uniform(10, 200), uniform(10, 200)});
      // The minimum stays at or below 0.5 and the maximum at or above it, so the anchors never
      // cross.
      rt->SetAnchorMin({uniform(0, 0.5f), uniform(0, 0.5f)});
      rt->SetAnchorMax({uniform(0.5f, 1), uniform(0.5f, 1)});
      rt->SetPivot({uniform(0, 1), uniform(0, 1)});
    }
    go->GetTransform()->SetLocalPosition(vec3());
    objects.emplace_back(go);
  }
  // Pointers are gathered anew through the objects, because adding a RectTransform replaces an
  // object's transform.
  auto live = [&] {
    std::vector<Transform*> out;
    for (const Ref<GameObject>& g : objects)
      if (g) out.push_back(g->GetTransform());
    return out;
  };
  // Gives up after eight random picks without a rect transform; the edit then does nothing.
  auto anyRect = [&](std::vector<Transform*>& all) -> RectTransform* {
    for (int tries = 0; tries < 8; ++tries)
      if (auto* r = dynamic_cast<RectTransform*>(all[pick(all.size())])) return r;
    return nullptr;
  };

  struct Edit {
    const char* name;
    std::function<void(Transform*)> apply;
  };
  // Declared before the edits because their lambdas hold it by reference and read its contents at
  // the time they run.
  std::vector<Transform*> all;
  // A clone adds only its top object to the list, so its copied descendants are not picked for
  // edits. Destruction needs more than eight listed objects, which keeps the tree from shrinking
  // away quickly.
  const std::vector<Edit> edits = {
      {"local position", [&](Transform* t) { t->SetLocalPosition(vec3()); }},
      {"local rotation", [&](Transform* t) { t->SetLocalRotation(turn()); }},
      {"local scale", [&](Transform* t) { t->SetLocalScale({uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)}); }},
      {"euler angles", [&](Transform* t) { t->SetLocalEulerAngles(vec3() * 30.0f); }},
      {"world position", [&](Transform* t) { t->SetPosition(vec3()); }},
      {"world rotation", [&](Transform* t) { t->SetRotation(turn()); }},
      {"look at", [&](Transform* t) { t->LookAt(vec3()); }},
      {"same value again", [&](Transform* t) { t->SetLocalPosition(t->LocalPosition()); }},
      {"anchors", [&](Transform*) { if (RectTransform* r = anyRect(all)) { r->SetAnchorMin({0, 0.25f}); r->SetAnchorMax({uniform(0.5f, 1), 1}); } }},
      {"pivot", [&](Transform*) { if (RectTransform* r = anyRect(all)) r->SetPivot({uniform(0, 1), uniform(0, 1)}); }},
      {"size", [&](Transform*) { if (RectTransform* r = anyRect(all)) r->SetSizeDelta({uniform(10, 300), uniform(10, 300)}); }},
      {"anchored position", [&](Transform*) { if (RectTransform* r = anyRect(all)) r->SetAnchoredPosition(vec2()); }},
      {"stretched", [&](Transform*) { if (RectTransform* r = anyRect(all)) r->StretchOverParent(); }},
      {"new parent, world kept",
       [&](Transform* t) {
         // Skipped when p lies below t, as t would then become its own ancestor.
         Transform* p = all[pick(all.size())];
         if (!p->IsChildOf(t)) t->SetParent(p, true);
       }},
      {"new parent, locals kept",
       [&](Transform* t) {
         Transform* p = all[pick(all.size())];
         if (!p->IsChildOf(t)) t->SetParent(p, false);
       }},
      {"to the scene root", [&](Transform* t) { t->SetParent(nullptr); }},
      {"rect transform swapped in", [&](Transform* t) { t->GetGameObject()->AddComponent<RectTransform>(); }},
      {"cloned", [&](Transform* t) { objects.emplace_back(Instantiate(*t->GetGameObject(), t->Parent(), true)); }},
      {"destroyed", [&](Transform* t) { if (all.size() > 8) DestroyImmediate(t->GetGameObject()); }},
  };

  for (int step = 0; step < 3000; ++step) {
    all = live();
    ASSERT_FALSE(all.empty());
    const Edit& edit = edits[pick(edits.size())];
    edit.apply(all[pick(all.size())]);
    // Gathered again because the edit may have replaced, added or destroyed transforms, leaving
    // old pointers in the list.
    all = live();
    // Some objects read at once, the rest left for a later step.
    for (int k = 0; k < 3; ++k) (void)all[pick(all.size())]->Position();
    // The full check reads every listed object and so brings all of them up to date. Running it on
    // each step would hide errors that need several edits on partly outdated placements.
    if (step % 3 != 0) continue;
    for (Transform* t : all) {
      SCOPED_TRACE("after " + std::to_string(step + 1) + " edits, the last " + edit.name + ", " + t->Name());
      const Matrix4x4 fresh = FreshWorld(t);
      ASSERT_TRUE(SameBits(t->LocalToWorldMatrix().m, fresh.m));
      ASSERT_TRUE(SameBits(t->Rotation(), FreshRotation(t)));
      const Vector3 local = t->LocalPosition();
      // Position is expected to come from the parent's matrix applied to the local position, so
      // the reference takes that route to match bit for bit.
      const Vector3 position = t->Parent() ? FreshWorld(t->Parent()).MultiplyPoint3x4(local) : local;
      ASSERT_TRUE(SameBits(t->Position(), position));
    }
  }
}

}  // namespace
