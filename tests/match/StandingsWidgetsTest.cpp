// The standings markers as the match shows them after a throw: the
// markers over the leader's balls, the range circle growing with its
// markers dropping in, the leader's flag rising, and the palina's distance
// line drawn, measured and retracted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "src/match/BPUtil.h"
#include "src/match/StandingsWidgets.h"
#include "src/physics/BocceBall.h"

namespace {

using engine::Vector3;

// One frame at 60 per second, so the limit of 600 frames used below is ten seconds.
constexpr float kDt = 1.0f / 60.0f;

// Scene shared by the widget tests: a palina at the origin and a viewer behind and above it. The
// widgets are handed their balls directly, so no hub or thrown flags are involved.
class StandingsWidgetsTest : public ::testing::Test {
 protected:
  // The reset comes first, before any object of the new test is created.
  void SetUp() override {
    engine::Loop::Reset();
    palina = Ball(0, {0, 0.1f, 0});
    viewer = engine::GameObject::Create("Camera")->GetTransform();
    viewer->SetPosition({0, 1.5f, -3});
  }

  // Sets the radius explicitly because the markers are placed by worldRadius, on top of the ball.
  BocceBall* Ball(int side, Vector3 at) {
    auto* ball = engine::GameObject::Create("Ball")->AddComponent<BocceBall>();
    ball->radius = 0.1f;
    ball->playerIndex = side;
    ball->GetTransform()->SetPosition(at);
    return ball;
  }

  // A marker holder whose pool clones a template with a label, a fading
  // group and a coloured variant for each of the two players.
  BallMarkers* Markers() {
    engine::GameObject* holder = engine::GameObject::Create("Markers");
    auto* markers = holder->AddComponent<BallMarkers>();
    engine::GameObject* t = engine::GameObject::Create("MarkerTemplate", holder->GetTransform());
    auto* marker = t->AddComponent<BallMarker>();
    marker->group = t->AddComponent<engine::CanvasGroup>();
    marker->label = t->AddComponent<engine::TextLabel>();
    // The position in markerColor is the player index it stands for, so the variants must be added
    // in player order.
    for (int i = 0; i < 2; ++i)
      marker->markerColor.push_back(engine::GameObject::Create("Colour" + std::to_string(i), t->GetTransform())->GetTransform());
    // Hidden once it is complete, so the template itself does not appear as a marker; the pool's
    // clones are switched on when shown.
    t->SetActive(false);
    markers->markersPool.template_ = t;
    markers->markersPool.parent = holder->GetTransform();
    return markers;
  }

  // Looks at the variant's own active flag, so the answer does not depend on whether the marker
  // above it is shown.
  static bool VariantShown(BallMarker* m, int i) { return m->markerColor[static_cast<size_t>(i)]->GetGameObject()->ActiveSelf(); }

  // Steps a routine once per frame until it ends; the frames it took.
  static int Run(engine::Routine& r, int maxFrames = 600) {
    // Time advances before each step, so the routine sees a fresh delta. A routine that never ends
    // gives -1, which fails the callers' check for more than 0 instead of hanging the test.
    for (int frame = 1; frame <= maxFrames; ++frame) {
      engine::Loop::Frame(kDt);
      if (!r.Step()) return frame;
    }
    return -1;
  }

  BocceBall* palina = nullptr;
  engine::Transform* viewer = nullptr;
};

TEST_F(StandingsWidgetsTest, MarkersStandOverTheBallsNearestFirstInTheirOwnersColour) {
  BallMarkers* markers = Markers();
  BocceBall* far = Ball(1, {0, 0.1f, 3});
  BocceBall* near = Ball(0, {0, 0.1f, 1});
  BocceBall* stranger = Ball(5, {2, 0.1f, 0});  // a side without a colour of its own
  // Passed in the order 3, 1, 2 metres from the palina, so the expected order can only come from
  // sorting by distance.
  markers->Show(palina, {far, near, stranger}, viewer);

  const std::vector<BallMarker*> shown = markers->GetMarkers();
  ASSERT_EQ(shown.size(), 3u);
  // Distances 1, 2 and 3.
  const BocceBall* order[] = {near, stranger, far};
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_TRUE(shown[i]->GetGameObject()->ActiveSelf());
    EXPECT_EQ(shown[i]->label->Text(), "1") << "every marker reads 1, whatever its rank";
    // The marker's place is the top of the ball: its centre raised by its radius.
    const Vector3 expected = order[i]->GetTransform()->Position() + Vector3(0, order[i]->worldRadius(), 0);
    EXPECT_TRUE(Vector3::Approximately(shown[i]->GetTransform()->Position(), expected)) << i;
  }
  EXPECT_TRUE(VariantShown(shown[0], 0));
  EXPECT_FALSE(VariantShown(shown[0], 1));
  EXPECT_FALSE(VariantShown(shown[1], 0) || VariantShown(shown[1], 1)) << "no variant for a side beyond the list";
  EXPECT_TRUE(VariantShown(shown[2], 1));
  // Turned away from the camera.
  const Vector3 away = (shown[0]->GetTransform()->Position() - viewer->Position()).Normalized();
  // Forward runs from the viewer through the marker, so the marker's face is seen the right way
  // round.
  EXPECT_TRUE(Vector3::Approximately(shown[0]->GetTransform()->Forward(), away, 1e-4f));

  // An empty list hides the markers without destroying them: the pointers copied into shown
  // earlier are still read below, although GetMarkers is now empty.
  markers->Show(palina, {}, viewer);
  EXPECT_TRUE(markers->GetMarkers().empty());
  for (BallMarker* m : shown) EXPECT_FALSE(m->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(markers->GetGameObject()->ActiveSelf()) << "the holder stays shown";
}

TEST_F(StandingsWidgetsTest, TheCircleReachesTheBallInTheLeadersColour) {
  auto* circle = engine::GameObject::Create("Circle")->AddComponent<RangeCircle>();
  engine::GameObject* imageGo = engine::GameObject::Create("Image", circle->GetTransform());
  // Needed for the cast further down: GetTransform has to return a RectTransform for the size to
  // be read.
  imageGo->AddComponent<engine::RectTransform>();
  circle->circleImage = imageGo->AddComponent<engine::Image>();
  // An alpha of 0.5 lets the test see that the leader's colour replaces red, green and blue but
  // not the transparency.
  circle->circleImage->color = {1, 1, 1, 0.5f};
  engine::GameObject* projectorGo = engine::GameObject::Create("Projector", circle->GetTransform());
  circle->projector = projectorGo->AddComponent<Projector>();
  // Offsets 3 and 4 give a distance of 5 from the palina: an image 10 wide, as it spans the
  // diameter, and a projector of size 5, as it takes the radius.
  BocceBall* reach = Ball(1, {3, 0.1f, 4});

  circle->Show(palina->GetTransform(), reach, 1, false);
  auto* rect = dynamic_cast<engine::RectTransform*>(imageGo->GetTransform());
  EXPECT_TRUE(Vector3::Approximately(imageGo->GetTransform()->Position(), palina->GetTransform()->Position()));
  EXPECT_FLOAT_EQ(rect->SizeDelta().x, 10);
  EXPECT_FLOAT_EQ(rect->SizeDelta().y, 10);
  const engine::Color red = BPUtil::GetColor(1);
  EXPECT_EQ(circle->circleImage->color, engine::Color(red.r, red.g, red.b, 0.5f)) << "alpha kept";
  EXPECT_TRUE(circle->circleImage->IsEnabled());
  EXPECT_FALSE(projectorGo->ActiveSelf());

  // The last argument picks the projector instead of the image; just one of the two is visible at
  // a time.
  circle->Show(palina->GetTransform(), reach, 1, true);
  EXPECT_FALSE(circle->circleImage->IsEnabled());
  EXPECT_TRUE(projectorGo->ActiveSelf());
  EXPECT_FLOAT_EQ(circle->projector->orthographicSize, 5);

  // With no ball to reach, the circle hides and returns early in effect: the earlier ball and size
  // are kept.
  circle->Show(palina->GetTransform(), nullptr, 0, false);
  EXPECT_FALSE(circle->GetGameObject()->ActiveSelf());
  EXPECT_EQ(circle->furthestBall.Get(), reach) << "nothing else changes";
  EXPECT_FLOAT_EQ(rect->SizeDelta().x, 10);
}

TEST_F(StandingsWidgetsTest, MarkersDropInOnceTheGrowingCircleReachesThreeQuartersOfTheirDistance) {
  auto* circle = engine::GameObject::Create("Circle")->AddComponent<RangeCircle>();
  engine::GameObject* imageGo = engine::GameObject::Create("Image", circle->GetTransform());
  imageGo->AddComponent<engine::RectTransform>();
  circle->circleImage = imageGo->AddComponent<engine::Image>();
  circle->projector = engine::GameObject::Create("Projector", circle->GetTransform())->AddComponent<Projector>();
  BallMarkers* markers = Markers();
  // At 0.5 and 4 from the palina, these markers are due at circle radii of 0.375 and 3, far enough
  // apart to drop in during different frames.
  BocceBall* near = Ball(0, {0, 0.1f, 0.5f});
  BocceBall* far = Ball(0, {0, 0.1f, 4});
  circle->Show(palina->GetTransform(), far, 0, true);
  markers->Show(palina, {near, far}, viewer);
  const std::vector<BallMarker*> shown = markers->GetMarkers();
  ASSERT_EQ(shown.size(), 2u);
  // The resting places are noted before the animation starts, since it moves the markers while
  // they drop in.
  std::vector<Vector3> places;
  for (BallMarker* m : shown) places.push_back(m->GetTransform()->Position());
  const Vector3 centre = palina->GetTransform()->Position();

  engine::Routine in = circle->AnimateIn(0.2f, markers);
  // The first step already hides the markers that Show had switched on, so they do not flash
  // before the circle grows.
  ASSERT_TRUE(in.Step());
  EXPECT_FALSE(shown[0]->GetGameObject()->ActiveSelf()) << "markers wait for the circle";
  std::vector<int> firstShown(2, -1);
  // Holds the radius left by the previous step. A marker seen active in this frame was started
  // against that radius, so comparing with the current, larger one would be too lenient.
  float sizeBefore = circle->projector->orthographicSize;
  std::vector<float> sizeWhenStarted(2, 0);
  int frames = 1;
  for (; frames < 600; ++frames) {
    engine::Loop::Frame(kDt);
    // The result is kept until the markers have been looked at, so the frame in which the routine
    // ends is checked too.
    const bool more = in.Step();
    // The first sighting alone is recorded; -1 means not seen yet.
    for (size_t i = 0; i < 2; ++i)
      if (firstShown[i] < 0 && shown[i]->GetGameObject()->ActiveSelf()) {
        firstShown[i] = frames;
        sizeWhenStarted[i] = sizeBefore;  // the drop-in started in the frame before
      }
    sizeBefore = circle->projector->orthographicSize;
    if (!more) break;
  }
  ASSERT_LT(frames, 600);
  ASSERT_GE(firstShown[0], 0);
  ASSERT_GE(firstShown[1], 0);
  EXPECT_LT(firstShown[0], firstShown[1]) << "the near marker drops in first";
  for (size_t i = 0; i < 2; ++i) {
    // The small tolerance covers float rounding around 0.375 and 3.
    EXPECT_GE(sizeWhenStarted[i], 0.75f * Vector3::Distance(places[i], centre) - 1e-5f) << i;
    EXPECT_FLOAT_EQ(shown[i]->group->alpha, 1);
    EXPECT_TRUE(Vector3::Approximately(shown[i]->GetTransform()->Position(), places[i])) << "ends on its place";
  }
  EXPECT_FLOAT_EQ(circle->projector->orthographicSize, 4) << "grown to its full size";
  auto* rect = dynamic_cast<engine::RectTransform*>(imageGo->GetTransform());
  // The image follows the projector: twice the radius of 4.
  EXPECT_NEAR(rect->SizeDelta().x, 8, 1e-4f);
}

TEST_F(StandingsWidgetsTest, TheFlagRisesForItsPlayerAndTurnsWithTheCamera) {
  auto* flag = engine::GameObject::Create("Flag")->AddComponent<Flag3D>();
  flag->flagGroup = flag->GetGameObject()->AddComponent<engine::CanvasGroup>();
  engine::GameObject* inner = engine::GameObject::Create("Inner", flag->GetTransform());
  // The rise moves, scales and fades the flag through this inner transform and the group, while
  // the outer transform is left to the turning towards the camera.
  flag->flagInnerTransform = inner->AddComponent<engine::RectTransform>();
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* c = engine::GameObject::Create("Side" + std::to_string(i), inner->GetTransform());
    // The stored number ties a container to its player; showing player 1 hides the container of
    // player 0.
    flag->playerDependents.push_back({i, c->AddComponent<engine::RectTransform>()});
  }
  engine::Transform* behind = engine::GameObject::Create("Behind")->GetTransform();
  // Straight behind the flag along z, the direction in which no turn is needed.
  behind->SetPosition({0, 1, -5});

  flag->Show({0, 0.1f, 2}, {}, 1, behind);
  EXPECT_FALSE(flag->playerDependents[0].container->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(flag->playerDependents[1].container->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(engine::Quaternion::Approximately(flag->GetTransform()->LocalRotation(), engine::Quaternion::Identity()));

  engine::Routine rise = flag->DoShowFlag();
  engine::Loop::Frame(kDt);
  // After one step the flag must be partway: lower, smaller and fainter than at rest.
  ASSERT_TRUE(rise.Step());
  EXPECT_LT(flag->flagInnerTransform->LocalPosition().y, 0) << "starts below its place";
  EXPECT_LT(flag->flagInnerTransform->LocalScale().x, 1);
  EXPECT_LT(flag->flagGroup->alpha, 1);
  EXPECT_GT(Run(rise), 0);
  EXPECT_TRUE(Vector3::Approximately(flag->flagInnerTransform->LocalPosition(), Vector3::Zero()));
  EXPECT_TRUE(Vector3::Approximately(flag->flagInnerTransform->LocalScale(), Vector3::One()));
  EXPECT_FLOAT_EQ(flag->flagGroup->alpha, 1);

  // Seen from the side, the flag turns a quarter about its forward axis.
  behind->SetPosition({5, 1, 2});
  // No Show and no routine step here: the flag must pick up the moved camera from the running loop
  // by itself.
  engine::Loop::Frame(kDt);
  const engine::Quaternion quarter = engine::Quaternion::AngleAxis(90, Vector3::Forward());
  EXPECT_TRUE(engine::Quaternion::Approximately(flag->GetTransform()->LocalRotation(), quarter, 1e-4f));
}

// A distance line with its ring, label and line renderer.
class DistanceLineTest : public StandingsWidgetsTest {
 protected:
  // The base runs first because it resets the loop; the line and its parts are created after that.
  void SetUp() override {
    StandingsWidgetsTest::SetUp();
    engine::GameObject* go = engine::GameObject::Create("DistanceLine");
    line = go->AddComponent<DistanceLineAnimation>();
    line->lineRenderer = go->AddComponent<LineRenderer>();
    line->circleImage = engine::GameObject::Create("Ring", go->GetTransform())->AddComponent<engine::Image>();
    engine::GameObject* label = engine::GameObject::Create("Label", go->GetTransform());
    line->distanceGroup = label->AddComponent<engine::CanvasGroup>();
    line->distanceLabel = label->AddComponent<engine::TextLabel>();
    // Set here so the timing does not hang on the component's defaults. Drawing in for 0.5 seconds
    // takes about 30 frames, well inside the 200 allowed below.
    line->inDuration = 0.5f;
    line->outDuration = 0.6f;
    line->outLineDuration = 0.5f;
    line->circleOutDuration = 0.4f;
    line->outLabelDuration = 0.3f;
  }
  DistanceLineAnimation* line = nullptr;
};

TEST_F(DistanceLineTest, FortyPointsDrawInThenRetractWithTheDistanceInMetres) {
  // The ends differ by 2.5 in z alone, which gives the label 2.50m.
  const Vector3 start{1, 0.02f, 0};
  const Vector3 end{1, 0.02f, 2.5f};
  engine::Routine r = line->ShowEnumerator({start, end, nullptr, nullptr});
  LineRenderer* drawn = line->lineRenderer.Get();

  int previous = 0;
  bool grew = false;
  int frames = 0;
  engine::Loop::Frame(kDt);
  ASSERT_TRUE(r.Step());
  // Stops the test here if the count is wrong, as the front and back of the list are read next.
  ASSERT_EQ(line->positions.size(), 40u);
  // The drawn line floats 0.01 above the given points, while the ring further down sits at the end
  // point itself.
  EXPECT_TRUE(Vector3::Approximately(line->positions.front(), start + Vector3(0, 0.01f, 0)));
  EXPECT_TRUE(Vector3::Approximately(line->positions.back(), end + Vector3(0, 0.01f, 0)));
  // Draw-in: the line only grows, up to all 40 points, before the label shows.
  while (line->distanceText.empty() && frames++ < 200) {
    EXPECT_GE(drawn->positionCount(), previous);
    if (drawn->positionCount() > previous) grew = true;
    // Read before the next step, so when the label text ends the loop, this holds the count from
    // the frame before: all 40 points were drawn first.
    previous = drawn->positionCount();
    engine::Loop::Frame(kDt);
    ASSERT_TRUE(r.Step());
  }
  EXPECT_TRUE(grew);
  EXPECT_EQ(previous, 40);
  EXPECT_EQ(line->distanceText, "2.50m");
  EXPECT_EQ(line->distanceLabel->Text(), "2.50m");
  EXPECT_TRUE(line->circleImage->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(Vector3::Approximately(line->circleImage->GetTransform()->Position(), end));

  // Retract and label out: the line shrinks from its start and disappears.
  bool shrank = false;
  previous = drawn->positionCount();
  // The routine's end closes the loop. The frame counter carries on from the draw-in, so 600
  // bounds both phases together.
  while (r.Step()) {
    // Once retracted the renderer is disabled, and its points are no longer compared.
    if (drawn->IsEnabled()) {
      EXPECT_LE(drawn->positionCount(), previous);
      shrank = shrank || drawn->positionCount() < previous;
      previous = drawn->positionCount();
      // Points go from the front of the list, so the last one must stay on the line's end while
      // the count falls.
      EXPECT_TRUE(Vector3::Approximately(drawn->positions.back(), line->positions.back())) << "the end stays";
    }
    engine::Loop::Frame(kDt);
    ASSERT_LT(frames++, 600);
  }
  EXPECT_TRUE(shrank);
  EXPECT_FALSE(drawn->IsEnabled()) << "fully retracted";
  EXPECT_FLOAT_EQ(line->distanceGroup->alpha, 0);
  // The label climbs twice, once on appearing and once on leaving, so both offsets add up above
  // the end point.
  const Vector3 labelEnd = end + Vector3(0, line->upDistanceLabel + line->outUpDistanceLabel, 0);
  EXPECT_TRUE(Vector3::Approximately(line->distanceGroup->GetTransform()->Position(), labelEnd, 1e-4f));
}

TEST_F(DistanceLineTest, AFrameWithoutTimeWaitsInsteadOfSpinning) {
  engine::Routine r = line->ShowEnumerator({{0, 0, 0}, {0, 0, 1}, nullptr, nullptr});
  // With a delta of 0 the drawing makes no progress. The step must still hand control back, or a
  // loop waiting for the duration to pass would never finish.
  engine::Loop::Frame(0);
  EXPECT_TRUE(r.Step()) << "returns, still drawing";
  EXPECT_EQ(line->lineRenderer->positionCount(), 0);
  // Frames with real time then carry the same routine to its end, so the empty frame did no
  // lasting harm.
  EXPECT_GT(Run(r), 0);
  EXPECT_EQ(line->distanceText, "1.00m");
}

TEST(DistanceLineFormat, TwoDecimalsAndTheLetterM) {
  EXPECT_EQ(DistanceLineAnimation::FormatDistance(2.5f), "2.50m");
  EXPECT_EQ(DistanceLineAnimation::FormatDistance(0.004f), "0.00m");
  // The float nearest to 12.345 lies slightly above it, so two decimals round up to 12.35.
  EXPECT_EQ(DistanceLineAnimation::FormatDistance(12.345f), "12.35m");
}

}  // namespace
