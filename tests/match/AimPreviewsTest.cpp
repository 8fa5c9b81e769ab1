// The aim previews: the flight line in 1/30 s steps down to the floor (at
// most 150), its landing marker or projector, the pull band, the aim
// pointer, the dotted path, and the camera drag area through the pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Loop.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "src/content/ArtScene.h"
#include "src/frontend/NavigationManager.h"
#include "src/match/DotsTrajectory.h"
#include "src/match/GameArguments.h"
#include "src/match/MoveCameraControl.h"
#include "src/match/RubberBand3D.h"
#include "src/match/TrajectoryPlot.h"
#include "src/match/TrajectoryPointer.h"
#include "src/match/WorldDrawing.h"
#include "src/physics/BocceBall.h"
#include "src/physics/PhysicsSystems.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// One engine frame, used by the drag test. The flight line has its own step of 1/30 s, so no
// expected flight point depends on this value.
constexpr float kDt = 1.0f / 60.0f;

// gtest builds a new fixture for each test, so the plot, line and ball are fresh and no points or
// marker state carry over.
class AimPreviewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    // The first test works out its expected point with a literal -9.81, so the two values have to
    // change together.
    PhysicsSettings::SetGravity({0, -9.81f, 0});
    engine::GameObject* go = engine::GameObject::Create("TrajectoryPlot");
    plot = go->AddComponent<TrajectoryPlot>();
    plot->lineRenderer = engine::GameObject::Create("Line", go->GetTransform());
    line = plot->lineRenderer->AddComponent<LineRenderer>();
    plot->landingImage = engine::GameObject::Create("Landing", go->GetTransform())->AddComponent<engine::Image>();
    plot->projector = engine::GameObject::Create("Projector", go->GetTransform());
    ball = engine::GameObject::Create("Ball")->AddComponent<BocceBall>();
  }

  // The flight starts where the ball stands, so the start goes into the shared ball and not into
  // the returned arguments; a second call moves the ball for earlier arguments too. Without game
  // arguments the floor lies at 0.1. isThrow is on because the landing is marked only for a throw.
  TrajectoryPlot::TrajectoryArguments Args(Vector3 from, Vector3 velocity) {
    ball->GetTransform()->SetPosition(from);
    TrajectoryPlot::TrajectoryArguments a;
    a.velocity = velocity;
    a.ball = ball;
    a.isThrow = true;
    return a;
  }

  TrajectoryPlot* plot = nullptr;
  LineRenderer* line = nullptr;
  BocceBall* ball = nullptr;
};

TEST_F(AimPreviewsTest, TheFlightLineStepsUnderGravityAndEndsOnTheFloor) {
  const Vector3 from{0, 1, 0};
  const Vector3 v0{0.5f, 2, 5};
  plot->Show(Args(from, v0));
  const std::vector<Vector3>& p = plot->positions;
  ASSERT_GE(p.size(), 3u);
  // The limit of 150 steps plus the start point gives 151.
  ASSERT_LE(p.size(), 151u);
  EXPECT_EQ(p.front(), from);
  // Velocity first, then position, in steps of 1/30 s.
  const float dt = 1.0f / 30.0f;
  // Here v1.y is 2 - 0.327 = 1.673, which puts the second point at y = 1 + 1.673 / 30, about
  // 1.0558. Moving with the old velocity would give 1.0667, so the check tells the two orders
  // apart.
  const Vector3 v1 = v0 + Vector3(0, -9.81f, 0) * dt;
  EXPECT_TRUE(Vector3::Approximately(p[1], from + v1 * dt));
  // The last point is left out because it lies on the floor at 0.1 and would fail the strict
  // comparison.
  for (size_t i = 1; i + 1 < p.size(); ++i) EXPECT_GT(p[i].y, 0.1f) << i;
  // Stepped by hand, y is about 0.196 after 19 steps and would be 0.044 after 20, so the twentieth
  // step is the one that ends on the floor. With the start that makes 21 points, within the
  // tolerance below.
  EXPECT_FLOAT_EQ(p.back().y, 0.1f) << "on the floor of a match without arguments";
  // The flight takes about 0.62 s: about 19 steps.
  EXPECT_NEAR(static_cast<float>(p.size()), 20, 1);
  EXPECT_TRUE(plot->landingImage->GetGameObject()->ActiveSelf());
  EXPECT_EQ(plot->landingImage->GetTransform()->Position(), p.back());
  EXPECT_TRUE(plot->landingImage->IsEnabled());
  EXPECT_FALSE(plot->projector->ActiveSelf()) << "no projector without an arena";
  EXPECT_EQ(line->positions, p) << "the line draws every point";
}

TEST_F(AimPreviewsTest, AStepEndingBelowTheFloorAtOnceGivesTwoPoints) {
  // One step takes the vertical speed to -3.327 and y to 0.12 - 0.111 = 0.009, already under the
  // floor at 0.1.
  plot->Show(Args({2, 0.12f, 0}, {0, -3, 1}));
  ASSERT_EQ(plot->positions.size(), 2u);
  const Vector3 end = plot->positions.back();
  EXPECT_FLOAT_EQ(end.y, 0.1f);
  EXPECT_FLOAT_EQ(end.x, 2);
  // Only the height is set to the floor; x and z keep the full step's values. A cut where the step
  // crosses the floor, about 18 % along, would give z near 0.006.
  EXPECT_NEAR(end.z, 1.0f / 30, 1e-6f) << "below the first step's end";
}

TEST_F(AimPreviewsTest, AFlightThatNeverComesDownDrawsTheWholeLineWithoutMarker) {
  // After 150 steps, or 5 s, y is still near 878, so the step limit ends this line and not the
  // floor.
  plot->Show(Args({0, 1, 0}, {0, 200, 1}));
  EXPECT_EQ(plot->positions.size(), 151u);
  EXPECT_GT(plot->positions.back().y, 1);
  EXPECT_FALSE(plot->landingImage->GetGameObject()->ActiveSelf());
  // The marker is still where it was created: without a landing it is hidden and not moved.
  EXPECT_EQ(plot->landingImage->GetTransform()->Position(), Vector3::Zero());
}

TEST_F(AimPreviewsTest, AnArenaGivesItsFloorAndMayAskForTheProjector) {
  engine::GameObject* root = engine::GameObject::Create("Arena");
  auto* arena = root->AddComponent<ArtScene>();
  arena->floorTransform = engine::GameObject::Create("Floor", root->GetTransform())->GetTransform();
  // The height is well away from the default 0.1, so a landing at 0.51 can only come from the
  // arena.
  arena->floorTransform->SetPosition({0, 0.5f, 0});
  arena->useProjectorOnFloor = true;
  GameArguments ga;
  ga.artScene = arena;
  TrajectoryPlot::TrajectoryArguments a = Args({0, 1.5f, 0}, {0, 1, 4});
  a.gameArguments = &ga;
  plot->Show(a);
  EXPECT_FLOAT_EQ(plot->positions.back().y, 0.51f) << "the arena's floor, 0.01 above it";
  EXPECT_TRUE(plot->projector->ActiveSelf());
  // Here the image component is switched off, while a flight without a landing deactivates its
  // whole game object.
  EXPECT_FALSE(plot->landingImage->IsEnabled()) << "the projector draws the landing instead";

  // Balls that are not thrown in the air show the line without a marker.
  a.isThrow = false;
  // Only isThrow differs from the call before, so this Show has to switch off the projector that
  // the last one left on.
  plot->Show(a);
  EXPECT_FALSE(plot->projector->ActiveSelf());
  EXPECT_FALSE(plot->landingImage->IsEnabled());
  EXPECT_FALSE(plot->positions.empty());
}

TEST_F(AimPreviewsTest, TheBandThinsWithThePullAndThePointerGrowsWithTheAimLength) {
  engine::GameObject* bandGo = engine::GameObject::Create("RubberBand3D");
  auto* band = bandGo->AddComponent<RubberBand3D>();
  engine::GameObject* image = engine::GameObject::Create("Band", bandGo->GetTransform());
  image->AddComponent<engine::RectTransform>();
  band->rubberBand = image->AddComponent<engine::Image>();
  band->Show(0, {0, 0, 0}, {0, 0, -2});
  EXPECT_FLOAT_EQ(band->width, 50);
  band->Show(1, {0, 0, 0}, {0, 0, -2});
  EXPECT_FLOAT_EQ(band->width, 30);
  // The rectangle's height carries the band's length, 2 for these end points, and its width the
  // thickness from the pull.
  auto* rect = dynamic_cast<engine::RectTransform*>(image->GetTransform());
  EXPECT_NEAR(rect->SizeDelta().y, 2, 1e-5f) << "the band reaches the UI ball";
  EXPECT_NEAR(rect->SizeDelta().x, 30, 1e-5f);
  EXPECT_NEAR(std::fabs(Vector3::Dot(image->GetTransform()->Up(), {0, 0, -1})), 1, 1e-5f)
      << "its up axis runs along the band";

  engine::GameObject* pointerGo = engine::GameObject::Create("TrajectoryPointer");
  auto* pointer = pointerGo->AddComponent<TrajectoryPointer>();
  engine::GameObject* pi = engine::GameObject::Create("Pointer", pointerGo->GetTransform());
  pi->AddComponent<engine::RectTransform>();
  pointer->image = pi->AddComponent<engine::Image>();
  pointer->minSize = 1;
  pointer->maxSize = 3;
  // Hidden first, so that the next check proves Show turns the pointer on.
  pointerGo->SetActive(false);
  pointer->Show({1, 0, 2}, -30);
  EXPECT_TRUE(pointerGo->ActiveSelf());
  EXPECT_EQ(pointerGo->GetTransform()->Position(), Vector3(1, 0, 2));
  EXPECT_TRUE(engine::Quaternion::Approximately(pointerGo->GetTransform()->LocalRotation(),
                                                engine::Quaternion::AngleAxis(-30, Vector3::Forward())));
  pointer->SetSize(1.5f);
  // SetSize runs on past maxSize: 1 + 1.5 * (3 - 1) = 4. GetSize holds the same 1.5 at 1 and
  // returns 3.
  EXPECT_FLOAT_EQ(dynamic_cast<engine::RectTransform*>(pi->GetTransform())->SizeDelta().y, 4) << "not clamped";
  EXPECT_FLOAT_EQ(pointer->GetSize(1.5f), 3) << "clamped";
  pointer->SetColor(engine::Color::Red());
  EXPECT_EQ(pointer->image->color, engine::Color::Red());
}

TEST_F(AimPreviewsTest, DotsFadeAndShrinkTowardsTheStart) {
  engine::GameObject* go = engine::GameObject::Create("Dots");
  auto* dots = go->AddComponent<DotsTrajectory>();
  engine::GameObject* t = engine::GameObject::Create("Dot", go->GetTransform());
  auto* dot = t->AddComponent<DotTemplate>();
  engine::GameObject* main = engine::GameObject::Create("Main", t->GetTransform());
  main->AddComponent<engine::Image>();
  dot->mainMarker = main->GetTransform();
  dot->floorMarker = engine::GameObject::Create("Floor", t->GetTransform())->GetTransform();
  t->SetActive(false);
  dots->dotsPool.template_ = t;
  dots->dotsPool.parent = go->GetTransform();
  // The points differ in height and depth, so a marker's position tells which point it stands for.
  const std::vector<Vector3> path = {{0, 1, 0}, {0, 1.2f, 1}, {0, 1.1f, 2}, {0, 0.5f, 3}};
  dots->Show(path, nullptr);
  ASSERT_EQ(dots->dotsPool.usedObjects.size(), 4u);
  // Taken from the last position down to the first.
  auto* last = dots->dotsPool.usedObjects.front()->GetComponent<DotTemplate>();
  auto* first = dots->dotsPool.usedObjects.back()->GetComponent<DotTemplate>();
  EXPECT_EQ(last->mainMarker->Position(), path.back());
  EXPECT_EQ(first->mainMarker->Position(), path.front());
  // The fade follows index / count from the first position. Index 0 keeps alpha 1, and index 3 of
  // 4 gives 1 - 0.9 * 0.75 = 0.325 with a scale of 0.625, so the last dot stops short of 0.1 and
  // 0.5.
  EXPECT_FLOAT_EQ(first->mainMarker->GetGameObject()->GetComponent<engine::Image>()->color.a, 1);
  EXPECT_FLOAT_EQ(last->mainMarker->GetGameObject()->GetComponent<engine::Image>()->color.a,
                  engine::Mathf::Lerp(1, 0.1f, 3.0f / 4));
  EXPECT_FLOAT_EQ(last->mainMarker->LocalScale().x, engine::Mathf::Lerp(1, 0.5f, 3.0f / 4));
  EXPECT_TRUE(Vector3::Approximately(last->floorMarker->Position(), {0, 0.5f, 0})) << "x and y, on the z = 0 plane";
  // One point after four leaves dots over, which must be hidden or the old path would stay on
  // screen.
  dots->Show({path[0]}, nullptr);
  // Without this check the loop below would pass on an empty list without testing anything.
  EXPECT_FALSE(dots->dotsPool.NotUsedObjects().empty());
  for (const auto& free : dots->dotsPool.NotUsedObjects()) EXPECT_FALSE(free->ActiveSelf());
}

TEST_F(AimPreviewsTest, TheDragAreaReportsEachFramesMoveUntilTheFingerLifts) {
  NavigationManager* nav = engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
  engine::GameObject* cam = engine::GameObject::Create("UICamera");
  cam->GetTransform()->SetPosition({640, 360, -10});
  auto* uiCamera = cam->AddComponent<engine::Camera>();
  uiCamera->orthographic = true;
  // This is half the view's height: around y = 360 the camera sees 0 to 720, so on a screen 720
  // pixels high one pixel is one UI unit.
  uiCamera->orthographicSize = 360;
  nav->Register(cam, false);
  engine::Loop::Frame(kDt);

  engine::GameObject* go = engine::GameObject::Create("MoveCameraControl");
  auto* drag = go->AddComponent<MoveCameraControl>();
  auto* area = engine::GameObject::Create("ClickArea", go->GetTransform())->AddComponent<engine::RectTransform>();
  area->SetSizeDelta({1280, 400});
  // With a centred pivot the area covers y from 320 to 720, so a press at 100 misses it and one at
  // 600 hits it.
  area->SetLocalPosition({640, 520, 0});
  drag->clickArea = area;
  std::vector<Vector3> moves;
  drag->Show([&](Vector3 d) { moves.push_back(d); });

  // The finger's press, move and release reach the area through the UI's
  // pointer router.
  engine::Input::PointerDown({640, 100});  // below the area: ignored
  engine::Loop::Frame(kDt);
  EXPECT_FALSE(drag->state.isPressed);
  engine::PointerEventData outside;
  outside.position = {640, 100};
  // This call bypasses the router, so the control's own rectangle check has to refuse the press.
  drag->OnPointerDown(outside);  // a press handed over outside the area's rectangle
  EXPECT_FALSE(drag->state.isPressed);
  engine::Input::PointerUp({640, 100});
  engine::Loop::Frame(kDt);
  EXPECT_TRUE(moves.empty());

  engine::Input::PointerDown({640, 600});
  engine::Loop::Frame(kDt);
  ASSERT_TRUE(drag->state.isPressed);
  engine::Input::PointerMove({660, 600});
  engine::Loop::Frame(kDt);
  engine::Loop::Frame(kDt);  // no movement
  // One report per frame while pressed: the press, the move and the still frame.
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_TRUE(Vector3::Approximately(moves[0], Vector3::Zero(), 1e-3f));
  // A report is the move since the previous frame. A total since the press would still read 20 in
  // the still frame after it.
  EXPECT_TRUE(Vector3::Approximately(moves[1], {20, 0, 0}, 1e-3f));
  EXPECT_TRUE(Vector3::Approximately(moves[2], Vector3::Zero(), 1e-3f)) << "a still finger reports zero";
  engine::Input::PointerUp({660, 600});
  engine::Loop::Frame(kDt);
  engine::Loop::Frame(kDt);
  EXPECT_EQ(moves.size(), 3u) << "nothing once the finger went up";
  EXPECT_FALSE(drag->state.isPressed);
}

}  // namespace
