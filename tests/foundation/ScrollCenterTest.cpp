/*
 * Checks two UI components against geometry worked out by hand: one eases a scroll view onto its
 * nearest page, the other moves a marker along a rounded rectangle. The scroll tests set a
 * position, start a snap directly or through drag events, and then run frames, on which the
 * routine in snap->action moves the view until it ends. The marker tests run no frames, since
 * fill() places the marker at once. Both fixtures reset the shared engine loop before and after
 * each test.
 */
#include "src/foundation/ScrollCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "src/foundation/RoundRectPosition.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// Three 300-wide pages side by side (centres at content x 150, 450, 750)
// in a 300 x 200 view: horizontal position p puts the view's centre at
// content x 150 + 600 p.
class ScrollCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    GameObject* view = GameObject::Create("tabs");
    viewRect = view->AddComponent<RectTransform>();
    viewRect->SetSizeDelta({300, 200});
    scroll = view->AddComponent<engine::ScrollRect>();
    snap = view->AddComponent<ScrollCenter>();
    snap->scroll = scroll;
    // A straight curve makes the eased fraction equal to the elapsed fraction, which keeps the
    // expected positions easy to work out.
    snap->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    GameObject* c = GameObject::Create("content", view->GetTransform());
    content = c->AddComponent<RectTransform>();
    // With anchors and pivot at the left edge, the pages' local x counts from the content's left
    // side, which gives the centres 150, 450 and 750.
    content->SetAnchorMin({0, 0.5f});
    content->SetAnchorMax({0, 0.5f});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({900, 200});
    scroll->content = content;
    for (int i = 0; i < 3; ++i) {
      Transform* page = GameObject::Create("page" + std::to_string(i), c->GetTransform())->GetTransform();
      page->SetLocalPosition({150.0f + 300.0f * static_cast<float>(i), 0, 0});
      pages.push_back(page);
    }
    // One frame so the components have started and the frame time is set.
    engine::Loop::Frame(0.125f);
  }
  void TearDown() override { engine::Loop::Reset(); }

  float H() const { return scroll->HorizontalNormalizedPosition(); }
  void SetH(float h) { scroll->SetNormalizedPosition({h, scroll->VerticalNormalizedPosition()}); }
  // The page's offset from the view's centre.
  float OffsetInView(Transform* t) const { return viewRect->InverseTransformPoint(t->Position()).x; }

  RectTransform* viewRect = nullptr;
  RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  ScrollCenter* snap = nullptr;
  std::vector<Transform*> pages;
};

struct ClosestCase {
  float position;
  float velocityX;
  int expected;
};

TEST_F(ScrollCenterTest, ClosestChildIsNearestTheCentreLeadingAgainstTheMotion) {
  // The lead shifts the point that pages are compared with. At 0.7 the centre is 570; velocity
  // -100 moves it by 50 to 620, where page 2 is 130 away and page 1 is 170. Velocity -50 gives
  // 595, with page 1 still nearer, 145 against 155.
  const std::vector<ClosestCase> cases{
      {0.0f, 0, 0},
      {0.45f, 0, 1},
      {0.7f, 0, 1},  // centre at 570: page 1 is 120 away, page 2 180
      {0.8f, 0, 2},
      {1.0f, 0, 2},
      {0.25f, 0, 0},  // centre at 300: equally far from pages 0 and 1, the earlier wins
      // Content moving left brings the next page: a lead of half the
      // velocity, at most 0.45 view widths (135).
      {0.7f, -50, 1},   // lead -25
      {0.7f, -100, 2},  // lead -50
      {0.7f, -400, 2},  // lead -135
      {0.7f, 400, 1},
      {0.2f, -100000, 1},  // capped: an uncapped lead would pick page 2
      {0.2f, 100000, 0},
  };
  for (const ClosestCase& c : cases) {
    SetH(c.position);
    scroll->SetVelocity({c.velocityX, 0});
    EXPECT_EQ(ScrollCenter::FindClosestContentChild(scroll), pages[static_cast<size_t>(c.expected)])
        << "position " << c.position << " velocity " << c.velocityX;
    EXPECT_EQ(snap->closestContentChild(), pages[static_cast<size_t>(c.expected)]);
  }
}

TEST_F(ScrollCenterTest, HiddenChildrenAreSkipped) {
  SetH(0.5f);
  // The view's centre is on page 1 at 450, so hiding that page leaves pages 0 and 2 both 300 away.
  pages[1]->GetGameObject()->SetActive(false);
  Transform* closest = ScrollCenter::FindClosestContentChild(scroll);
  EXPECT_TRUE(closest == pages[0] || closest == pages[2]);
  EXPECT_EQ(closest, pages[0]);  // equal distances: the earlier child
  for (Transform* p : pages) p->GetGameObject()->SetActive(false);
  EXPECT_EQ(ScrollCenter::FindClosestContentChild(scroll), nullptr);
  EXPECT_EQ(ScrollCenter::FindClosestContentChild(Ref<engine::ScrollRect>()), nullptr);
}

struct SnapTiming {
  float frameTime;
  float timeScale;
};

class ScrollCenterTimingTest : public ScrollCenterTest, public ::testing::WithParamInterface<SnapTiming> {};

TEST_P(ScrollCenterTimingTest, SnapEasesOverTheDurationInScaledTime) {
  const SnapTiming timing = GetParam();
  engine::Time::SetTimeScale(timing.timeScale);
  // A snap takes its first step with the time of the latest frame, so a frame of the new length
  // has to run before the snap starts.
  engine::Loop::Frame(timing.frameTime);  // 0.125 scaled seconds per frame from here on
  SetH(0.7f);
  snap->SnapToClosest();  // toward page 1 (position 0.5), first step at once
  // k = elapsed / 0.5: 0.25, 0.5, 0.75, 1, then once more at 1, then done.
  const std::vector<float> expected{0.65f, 0.6f, 0.55f, 0.5f, 0.5f};
  EXPECT_NEAR(H(), expected[0], 1e-4f);
  for (size_t i = 1; i < expected.size(); ++i) {
    EXPECT_TRUE(snap->action.HasRoutine()) << "frame " << i;
    engine::Loop::Frame(timing.frameTime);
    EXPECT_NEAR(H(), expected[i], 1e-4f) << "frame " << i;
  }
  EXPECT_TRUE(snap->action.HasRoutine());
  engine::Loop::Frame(timing.frameTime);
  EXPECT_FALSE(snap->action.HasRoutine());
  EXPECT_NEAR(OffsetInView(pages[1]), 0.0f, 1e-2f);
}

// Both pairs multiply to 0.125 scaled seconds per frame, so one list of expected positions serves
// both.
INSTANTIATE_TEST_SUITE_P(Timings, ScrollCenterTimingTest,
                         ::testing::Values(SnapTiming{0.125f, 1.0f}, SnapTiming{0.25f, 0.5f}));

TEST_F(ScrollCenterTest, AnOvershootingCurveOvershootsTheTarget) {
  snap->curve = engine::AnimationCurve{{0, 0}, {0.5f, 1.5f}, {1, 1}};
  engine::Loop::Frame(0.25f);
  SetH(0.7f);
  snap->SnapTo(pages[1]);  // elapsed 0.25: k = curve(0.5) = 1.5
  // The curve's value is not clamped: 0.7 - 0.2 * 1.5 = 0.4 lies beyond page 1, and the next
  // frame, at curve(1) = 1, comes back to 0.5.
  EXPECT_NEAR(H(), 0.4f, 1e-4f);
  engine::Loop::Frame(0.25f);
  EXPECT_NEAR(H(), 0.5f, 1e-4f);
}

TEST_F(ScrollCenterTest, ADragPastAnEndTowardTheTargetStartsNoSnap) {
  struct Case {
    float position;
    int target;
    bool snaps;
  };
  // Page 2 rests at 1.0, so a view at 1.1 is already past it and is not snapped back, while page 1
  // lies inside the range and does get a snap. From 0.9 page 2 is snapped to as usual.
  for (const Case& c : {Case{1.1f, 2, false}, Case{-0.1f, 0, false}, Case{1.1f, 1, true}, Case{-0.1f, 1, true},
                        Case{0.9f, 2, true}}) {
    snap->action = nullptr;
    SetH(c.position);
    snap->SnapTo(pages[static_cast<size_t>(c.target)]);
    EXPECT_EQ(snap->action.HasRoutine(), c.snaps) << c.position << " -> page " << c.target;
    if (!c.snaps) {
      EXPECT_NEAR(H(), c.position, 1e-4f);
    } else {
      // No frame has run since SnapTo; its immediate first step has already moved the view.
      EXPECT_NE(H(), c.position);
    }
  }
  // Through the drag notices: let go past the right end over the last page.
  SetH(1.1f);
  // At 1.1 the centre is at 150 + 660 = 810, so page 2 is the nearest and the release meets the
  // same rule.
  engine::SendEndDrag(scroll->GetGameObject(), {});
  EXPECT_FALSE(snap->action.HasRoutine());
  engine::Loop::Frame(0.125f);
  EXPECT_NEAR(H(), 1.1f, 1e-4f);
}

TEST_F(ScrollCenterTest, AnAbsentTargetLeavesNoRoutineAndTheViewStill) {
  SetH(0.3f);
  scroll->SetVelocity({0, 0});
  snap->SnapTo(Ref<Transform>());
  EXPECT_FALSE(snap->action.HasRoutine());
  EXPECT_NEAR(H(), 0.3f, 1e-4f);
  for (Transform* p : pages) p->GetGameObject()->SetActive(false);
  snap->SnapToClosest();
  EXPECT_FALSE(snap->action.HasRoutine());
}

TEST_F(ScrollCenterTest, LettingGoSnapsToTheNearestPageAndANewDragStopsTheSnap) {
  engine::GameObject* view = scroll->GetGameObject();
  engine::SendBeginDrag(view, {});
  // Two drags of 100 units, with a frame after each, move the view 200 of the 600 units it can
  // scroll and leave a leftward velocity behind.
  engine::SendDrag(view, {{0, 0}, {-100, 0}});
  engine::Loop::Frame(0.125f);
  engine::SendDrag(view, {{0, 0}, {-100, 0}});
  engine::Loop::Frame(0.125f);
  EXPECT_NEAR(H(), 200.0f / 600.0f, 1e-4f);
  EXPECT_LT(scroll->Velocity().x, 0);
  engine::SendEndDrag(view, {});
  ASSERT_TRUE(snap->action.HasRoutine());
  EXPECT_EQ(scroll->Velocity(), Vector2::Zero());
  engine::Loop::Frame(0.125f);
  const float during = H();
  EXPECT_GT(during, 200.0f / 600.0f);
  EXPECT_LT(during, 0.5f);

  // A new drag stops the snap where it is; the view then follows the finger.
  engine::SendBeginDrag(view, {});
  EXPECT_FALSE(snap->action.HasRoutine());
  engine::Loop::Frame(0.125f);
  EXPECT_NEAR(H(), during, 1e-5f);
  engine::SendDrag(view, {{0, 0}, {-60, 0}});
  EXPECT_NEAR(H(), during + 60.0f / 600.0f, 1e-4f);

  engine::SendEndDrag(view, {});
  // Ten frames make 1.25 seconds, more than the 0.5 that a snap eases over.
  for (int i = 0; i < 10; ++i) engine::Loop::Frame(0.125f);
  EXPECT_FALSE(snap->action.HasRoutine());
  EXPECT_NEAR(H(), 0.5f, 1e-4f);
  EXPECT_NEAR(OffsetInView(pages[1]), 0.0f, 1e-2f);
}

// ------------------------------------------------------------ RoundRectPosition

class RoundRectPositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    GameObject* ring = GameObject::Create("ring");
    marker = GameObject::Create("dot", ring->GetTransform())->GetTransform();
    round = ring->AddComponent<RoundRectPosition>();
    round->move = marker;
  }
  void TearDown() override { engine::Loop::Reset(); }
  Transform* marker = nullptr;
  RoundRectPosition* round = nullptr;
};

TEST_F(RoundRectPositionTest, TheMarkerRunsClockwiseFromTheTopCentre) {
  struct Case {
    float fill;
    Vector2 expected;
  };
  // The angle is 360 degrees times the fill, from the top. On a side the marker sits where the ray
  // from the centre meets it: 0.1 is 36 degrees, so x = 50 * tan 36 = 36.327. Corners are Bezier
  // curves: 0.125 gives 0.25 * 40 + 0.5 * 50 + 0.25 * 50 = 47.5. Fills outside 0 to 1 end at the
  // top centre.
  const std::vector<Case> cases{
      {0.0f, {0, 50}},           {0.1f, {36.327f, 50}},     {0.125f, {47.5f, 47.5f}}, {0.2f, {50, 16.246f}},
      {0.25f, {50, 0}},          {0.375f, {47.5f, -47.5f}}, {0.5f, {0, -50}},         {0.6f, {-36.327f, -50}},
      {0.75f, {-50, 0}},         {0.875f, {-47.5f, 47.5f}}, {1.0f, {0, 50}},          {1.5f, {0, 50}},
      {-0.2f, {0, 50}},
  };
  for (const Case& c : cases) {
    round->fill(c.fill);
    // The getter returns the value as it was set; the clamping affects just the placement.
    EXPECT_EQ(round->fill(), c.fill);
    const Vector3 p = marker->LocalPosition();
    EXPECT_NEAR(p.x, c.expected.x, 2e-3f) << "fill " << c.fill;
    EXPECT_NEAR(p.y, c.expected.y, 2e-3f) << "fill " << c.fill;
    EXPECT_EQ(p.z, 0.0f);
  }
}

TEST_F(RoundRectPositionTest, TheCornerStartsAndEndsWhereTheSidesMeetIt) {
  // With the defaults the corner spans 38.66 to 51.34 degrees.
  round->fill(38.65f / 360.0f);
  // The top side ends at (40, 50), and atan(40 / 50) is 38.66 degrees. The two fills tested lie
  // just outside the corner, one on each side of it.
  EXPECT_NEAR(marker->LocalPosition().x, 40.0f, 0.05f);
  EXPECT_NEAR(marker->LocalPosition().y, 50.0f, 1e-4f);
  round->fill(51.35f / 360.0f);
  EXPECT_NEAR(marker->LocalPosition().x, 50.0f, 1e-4f);
  EXPECT_NEAR(marker->LocalPosition().y, 40.0f, 0.05f);
  // Other sizes scale the outline.
  round->width = 200;
  // Half the width is 100 and the side ends at 100 - 40 = 60, so the corner's middle is 0.25 * 60
  // + 0.5 * 100 + 0.25 * 100 = 90. Width sets both axes.
  round->edgeWidth = 40;
  round->fill(0.125f);
  EXPECT_NEAR(marker->LocalPosition().x, 90.0f, 1e-3f);
  EXPECT_NEAR(marker->LocalPosition().y, 90.0f, 1e-3f);
}

TEST_F(RoundRectPositionTest, EnablingPlacesTheMarkerAndAMissingMarkerIsIgnored) {
  round->SetEnabled(false);
  // Writing the field directly does not place the marker, as fill() and enabling do.
  round->fillValue = 0.25f;
  EXPECT_EQ(marker->LocalPosition(), Vector3::Zero());
  round->SetEnabled(true);
  EXPECT_NEAR(marker->LocalPosition().x, 50.0f, 1e-3f);

  round->move = nullptr;
  EXPECT_NO_THROW(round->fill(0.5f));
  round->move = marker;
  // A destroyed marker has to count as missing, just like null.
  engine::DestroyImmediate(marker->GetGameObject());
  EXPECT_NO_THROW(round->fill(0.75f));
}

TEST(RoundRectBezier, InterpolatesTheQuadraticCurveWithClampedT) {
  const Vector2 p0{0, 0}, p1{10, 10}, p2{20, 0};
  EXPECT_EQ(RoundRectPosition::Bezier(p0, p1, p2, 0), p0);
  EXPECT_EQ(RoundRectPosition::Bezier(p0, p1, p2, 1), p2);
  EXPECT_EQ(RoundRectPosition::Bezier(p0, p1, p2, 0.5f), Vector2(10, 5));
  // Without the clamp, t = 2 would extrapolate to (40, -40).
  EXPECT_EQ(RoundRectPosition::Bezier(p0, p1, p2, 2), p2);
  EXPECT_EQ(RoundRectPosition::Bezier(p0, p1, p2, -1), p0);
}

}  // namespace
