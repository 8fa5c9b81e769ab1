// The 3D ball panel: placed by the match screen's side button (mirrored for
// player index 1) and sized to its height, sliding in and rolling its balls
// in one after another, the UI buttons laid over the balls, picks by a tap.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Camera.h"
#include "engine/core/Loop.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "src/balls/BocceBallsDB.h"
#include "src/foundation/XaUI.h"
#include "src/frontend/NavigationManager.h"
#include "src/match/BallPanel3D.h"
#include "src/match/BocceGameScreen.h"
#include "src/match/SelectBallPanelUI.h"
#include "src/match/ViewMath.h"
#include "tests/common/FramePump.h"

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kDt = 1.0f / 60.0f;

// Both levels of a ball carry an empty property list, so the balls differ only in name and type.
// The type is what a button shows as its name: the test of the buttons expects "Power" for
// "heavy".
nlohmann::json Catalogue() {
  auto ball = [](const char* name, const char* type) {
    return nlohmann::json{{"name", name}, {"ballType", type}, {"preowned", true},
                          {"levels", {{{"properties", nlohmann::json::array()}}, {{"properties", nlohmann::json::array()}}}}};
  };
  return {{"balls", {ball("classic", "Precise"), ball("steady", "Precise"), ball("heavy", "Power")}}};
}

// A screen of 1280 x 720 seen by an orthographic UI camera (UI units are
// pixels), a side button at the right edge, and a panel with its own
// perspective camera far below the match world.
class BallPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    db.FromJson(Catalogue());
    nav = engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
    engine::GameObject* camera = engine::GameObject::Create("UICamera");
    camera->GetTransform()->SetPosition({640, 360, -10});
    // At (640, 360) with a half height of 360 the camera spans y 0 to 720 and, at 16:9, x 0 to
    // 1280. A UI position therefore equals its pixel, and the tests can pass projected positions
    // straight to the pointer input.
    uiCamera = camera->AddComponent<engine::Camera>();
    uiCamera->orthographic = true;
    uiCamera->orthographicSize = 360;
    nav->Register(camera, false);

    engine::GameObject* s = engine::GameObject::Create("GameScreen");
    screen = s->AddComponent<BocceGameScreen>();
    side = engine::GameObject::Create("OpenSideButton", s->GetTransform())->AddComponent<engine::RectTransform>();
    // 240 of the 720 units of height is a third of the screen; the panel's scale is derived from
    // this height, so the frame must span the same share in the panel camera's view.
    side->SetSizeDelta({120, 240});
    // As a share of the screen this is x 1100 / 1280 = 0.859 and y 500 / 720 = 0.694. Being well
    // off the centre line, it gives a clearly different mirrored place, x 0.141, for player index
    // 1.
    side->SetLocalPosition({1100, 500, 0});
    screen->openSideButton = side;
    panelUI = engine::GameObject::Create("SelectBallPanel", s->GetTransform())->AddComponent<SelectBallPanelUI>();
    panelUI->openTransform = engine::GameObject::Create("Open", panelUI->GetTransform())->GetTransform();
    panelUI->buttonsTransform = engine::GameObject::Create("Buttons", panelUI->GetTransform())->GetTransform();
    screen->selectBallPanelUI = panelUI;

    engine::GameObject* p = engine::GameObject::Create("BallPanel3D");
    p->GetTransform()->SetPosition({0, -100, 0});
    panel = p->AddComponent<BallPanel3D>();
    engine::GameObject* pc = engine::GameObject::Create("PanelCamera", p->GetTransform());
    // The camera sits one unit in front of the holder's plane. As a perspective camera, it makes
    // the holder's size on the screen depend on this depth as well as on its scale.
    pc->GetTransform()->SetLocalPosition({0, 0, -1});
    panel->panelCamera = pc->AddComponent<engine::Camera>();
    panel->panelStartPosition = engine::GameObject::Create("Rest", p->GetTransform())->GetTransform();
    engine::Transform* holder = engine::GameObject::Create("Holder", p->GetTransform())->GetTransform();
    panel->panelHolder = holder;
    // The frame: 0.5 high, so half of it is 0.25 at scale one.
    auto* frame = engine::GameObject::Create("Frame", holder)->AddComponent<engine::RectTransform>();
    frame->SetSizeDelta({1, 0.5f});
    panel->holderTransform = frame;
    panel->scalerTransform = engine::GameObject::Create("Scaler", holder)->GetTransform();
    panel->startTransform = engine::GameObject::Create("Start", panel->scalerTransform.Get())->GetTransform();
    // The first slot of the row. The others follow towards -x from here, in the scaler's local
    // space, so the holder's slide and mirroring leave these numbers unchanged.
    panel->startTransform->SetLocalPosition({0.3f, 0, 0});
    // One background for each player index; the panel keeps the one of the current player active
    // and the other inactive.
    for (int i = 0; i < 2; ++i)
      panel->backgrounds.push_back(engine::GameObject::Create("Background" + std::to_string(i), holder)->GetTransform());
    // Half of this distance is how far before its slot a ball starts its roll: 0.2 here.
    panel->distance = 0.4f;
    // Added to the ball's width of 0.1, this puts the slots 0.12 apart.
    panel->distancePadding = 0.02f;
    panel->moveRight = 1;

    // Panel balls 0.1 across.
    engine::GameObject* t = engine::GameObject::Create("PanelBall", panel->scalerTransform.Get());
    auto* ball = t->AddComponent<BallPanel3DBall>();
    ball->ballParent = engine::GameObject::Create("BallParent", t->GetTransform())->GetTransform();
    ball->ballParentOrigPlace = engine::GameObject::Create("OrigPlace", t->GetTransform())->GetTransform();
    ball->ballParentOrigPlace->SetLocalScale(Vector3::One() * 0.05f);
    // The template stays inactive in the scene and serves the pool as the source of the balls; it
    // is not a member of the row itself.
    t->SetActive(false);
    panel->ballPool.template_ = t;
    panel->ballPool.parent = panel->scalerTransform;
    engine::Loop::Frame(kDt);
  }

  // Fills the row in the order of the names, which fixes the indices the tests use: 0 classic, 1
  // steady, 2 heavy. It may be called again on an open panel, and some tests rely on that: the new
  // parameters then replace the earlier ones.
  void Open(int playerIndex) {
    BallPanel3D::InitParameters init;
    for (const char* name : {"classic", "steady", "heavy"}) init.buttons.emplace_back(BallAndLevel(db.GetBall(name), 0));
    // Every pick lands in the fixture's list, so a test can tell no pick, one pick and a wrong
    // ball apart.
    init.onClick = [this](BallPanel3DBall* b) { picks.push_back(b); };
    init.panelUI = panelUI;
    init.uiCamera = uiCamera;
    init.plyrInt = playerIndex;
    init.screen = screen;
    // The mirroring is a parameter of its own beside the player index; the two are kept in step
    // here.
    init.flip = playerIndex == 1;
    panel->Init(std::move(init));
  }

  // Where a world point of the panel is on the screen, as a share of it.
  Vector3 Viewport(Vector3 world) const { return ViewMath::WorldToViewportPoint(*panel->panelCamera, world); }
  // The button is seen by the UI camera and the panel by its own camera, so their world positions
  // can't be compared. Shares of the view, from 0 to 1, are common to both.
  Vector3 SideCentre() const { return ViewMath::WorldToViewportPoint(*uiCamera, side->Position()); }
  static void Frames(int n) { test_common::Frames(n, kDt); }

  BocceBallsDB db;
  NavigationManager* nav = nullptr;
  engine::Camera* uiCamera = nullptr;
  BocceGameScreen* screen = nullptr;
  engine::RectTransform* side = nullptr;
  SelectBallPanelUI* panelUI = nullptr;
  BallPanel3D* panel = nullptr;
  std::vector<BallPanel3DBall*> picks;
};

TEST_F(BallPanelTest, ThePanelStandsAtTheSideButtonAndAtItsMirrorForTheSecondPlayer) {
  Open(0);
  // Long enough for the slide and for the last ball's roll to end, so the positions read below are
  // the resting ones.
  Frames(90);  // entered
  const Vector3 c = SideCentre();
  const Vector3 rest0 = Viewport(panel->panelHolder->Position());
  EXPECT_NEAR(rest0.x, c.x, 1e-4f);
  EXPECT_NEAR(rest0.y, c.y, 1e-4f);
  const Vector3 scale0 = panel->panelHolder->LocalScale();
  EXPECT_GT(scale0.x, 0);
  EXPECT_TRUE(panel->backgrounds[0]->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(panel->backgrounds[1]->GetGameObject()->ActiveSelf());
  // The frame's half spans as much of the view as half the side button.
  const Vector3 top = Viewport(panel->holderTransform->TransformPoint({0, 0.25f, 0}));
  // Half the button is 120 of 720 pixels, 0.167 of the view. The frame's own half, 0.25 in its
  // local space, must cover the same share after scaling.
  EXPECT_NEAR(std::fabs(top.y - rest0.y), 120.0f / 720, 1e-3f);

  // The same panel is opened again without being closed, so the sign of the scale and the choice
  // of background must be set anew by Init and not just added to what the first player left.
  Open(1);
  Frames(90);
  const Vector3 rest1 = Viewport(panel->panelHolder->Position());
  EXPECT_NEAR(rest1.x, 1 - c.x, 1e-4f) << "mirrored across the vertical centre line";
  EXPECT_NEAR(rest1.y, c.y, 1e-4f);
  const Vector3 scale1 = panel->panelHolder->LocalScale();
  EXPECT_FLOAT_EQ(scale1.x, -scale0.x) << "the holder is mirrored in x";
  EXPECT_FLOAT_EQ(scale1.y, scale0.y);
  EXPECT_FALSE(panel->backgrounds[0]->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(panel->backgrounds[1]->GetGameObject()->ActiveSelf());
  // The holder's negative x scale would show the balls as mirror images. A second negative x scale
  // on each ball's parent cancels it, as the product of the two is positive.
  for (const auto& b : panel->balls) EXPECT_LT(b->ballParent->LocalScale().x, 0) << "balls counter-mirrored";
}

TEST_F(BallPanelTest, TheRowSlidesAndRollsInFromTheOppositeSideWhenMirrored) {
  // The second pass reuses the panel after the first has slid it out, so Init must also bring a
  // panel back from its outer place.
  for (int index : {0, 1}) {
    SCOPED_TRACE(index);
    Open(index);
    ASSERT_EQ(panel->balls.size(), 3u);
    // Right after the start the holder is off to the entry side of its
    // place: left on the screen for index 0, right for index 1.
    const float startX = Viewport(panel->panelHolder->Position()).x;
    const float restX = index == 0 ? SideCentre().x : 1 - SideCentre().x;
    if (index == 0)
      EXPECT_LT(startX, restX);
    else
      EXPECT_GT(startX, restX);
    // The slots run from the first place towards the row's -x, a ball plus
    // the padding apart; each ball waits its turn to roll in.
    std::vector<float> before;
    // Taken before any frame has run: these are the places where the balls wait. They are local to
    // the row, which is why the same numbers hold for both indices while the holder itself is
    // sliding.
    for (const auto& b : panel->balls) before.push_back(b->GetTransform()->LocalPosition().x);
    Frames(2);  // 0.033 s: none of the balls has started
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(panel->balls[i]->GetTransform()->LocalPosition().x, before[i]);
    Frames(2);  // 0.067 s: the first ball rolls, the others wait
    // The roll goes towards local +x in both passes; on the screen the second one runs the other
    // way because the holder is mirrored.
    EXPECT_GT(panel->balls[0]->GetTransform()->LocalPosition().x, before[0]);
    EXPECT_FLOAT_EQ(panel->balls[1]->GetTransform()->LocalPosition().x, before[1]);
    Frames(90);
    const float step = 0.1f + 0.02f;
    // With a step of 0.12 the slots are at 0.3, 0.18 and 0.06, and the waiting places 0.2 before
    // them at 0.1, -0.02 and -0.14.
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(panel->balls[i]->GetTransform()->LocalPosition().x, 0.3f - step * i, 1e-5f) << i;
      EXPECT_NEAR(before[i], 0.3f - step * i - 0.2f, 1e-5f) << "rolled in from half the distance";
    }
    EXPECT_NEAR(Viewport(panel->panelHolder->Position()).x, restX, 1e-4f);
    // Sliding out: the fly-in drives it to the entry side.
    panel->MovePanelOut(1);
    // Read without a frame in between: MovePanelOut places the holder at once.
    const float outX = Viewport(panel->panelHolder->Position()).x;
    if (index == 0)
      EXPECT_LT(outX, restX);
    else
      EXPECT_GT(outX, restX);
  }
}

TEST_F(BallPanelTest, ATallerSideButtonGivesALargerPanel) {
  Open(0);
  const float s = panel->panelHolder->LocalScale().y;
  side->SetSizeDelta({120, 480});
  Open(0);
  // The height goes from 240 to 480, so the scale doubles. No frame is needed, since Init sets the
  // scale itself, and the tolerance is relative to the scale because the scale may be small.
  EXPECT_NEAR(panel->panelHolder->LocalScale().y, 2 * s, 1e-4f * s);
}

TEST_F(BallPanelTest, EachBallsButtonLiesOverItAndATapPicksIt) {
  // The mirrored panel is the harder case, as the buttons must follow balls whose parents have a
  // negative scale.
  Open(1);
  Frames(90);
  const std::vector<SelectBallPanelUIButton*> buttons = panelUI->activeButtons();
  ASSERT_EQ(buttons.size(), 3u);
  // Levels count from 0 in the data and from 1 on the label.
  EXPECT_EQ(buttons[0]->levelLabel->Text(), "Level 1");
  EXPECT_EQ(buttons[2]->nameLabel->Text(), "Power");
  EXPECT_EQ(panel->GetBall("heavy"), panel->balls[2].Get());
  // An unknown name gives null, so a caller has to check the result before using it.
  EXPECT_EQ(panel->GetBall("nothing"), nullptr);
  for (size_t i = 0; i < 3; ++i) {
    BallPanel3DBall* ball = panel->balls[i].Get();
    // Ball and button are projected by different cameras, and only their pixels on the screen are
    // compared, to within a hundredth of a pixel.
    const Vector3 seen = panel->panelCamera->WorldToScreenPoint(ball->ballParent->Position());
    const Vector3 button = uiCamera->WorldToScreenPoint(buttons[i]->myTransform->Position());
    EXPECT_NEAR(button.x, seen.x, 1e-2f) << i;
    EXPECT_NEAR(button.y, seen.y, 1e-2f) << i;
    EXPECT_GT(buttons[i]->myTransform->SizeDelta().x, 0);
  }
  // A tap on the middle button picks the middle ball; a press that moves off
  // a button before it is released picks nothing.
  const Vector3 middle = uiCamera->WorldToScreenPoint(buttons[1]->myTransform->Position());
  engine::Input::PointerDown({middle.x, middle.y});
  engine::Loop::Frame(kDt);
  // The pointer leaves downwards, to y 10, far from the row at about y 500. A frame runs after
  // each pointer event so that press, move and release are handled one by one.
  engine::Input::PointerMove({middle.x, 10});
  engine::Loop::Frame(kDt);
  engine::Input::PointerUp({middle.x, 10});
  engine::Loop::Frame(kDt);
  EXPECT_TRUE(picks.empty());
  engine::Input::PointerDown({middle.x, middle.y});
  engine::Loop::Frame(kDt);
  engine::Input::PointerUp({middle.x, middle.y});
  engine::Loop::Frame(kDt);
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0], panel->balls[1].Get());

  // The open button afterwards: the ball buttons are gone.
  panelUI->ShowOpen(nullptr);
  EXPECT_TRUE(panelUI->activeButtons().empty());
  EXPECT_TRUE(panelUI->openTransform->GetGameObject()->ActiveSelf());
}

// A panel standing still keeps its buttons where they were; each thing the
// buttons' places are computed from, changed on its own, moves them to
// exactly where a fresh computation puts them.
TEST_F(BallPanelTest, TheButtonsFollowEveryChangeOfWhatTheyArePlacedBy) {
  Open(0);
  Frames(90);
  const std::vector<SelectBallPanelUIButton*> buttons = panelUI->activeButtons();
  ASSERT_EQ(buttons.size(), 3u);
  // A button's place in its parent's space, and its width.
  struct Placement {
    Vector3 at;
    float size;
  };
  // Repeats the placement from the current state of the scene. The second point lies half a slot
  // to the right of the ball's centre, in the ball's own space, so scaling of the row counts too.
  // Twice the horizontal gap between the two projections is the width; the absolute value keeps it
  // positive when right on the panel is left on the screen.
  auto fresh = [&](size_t i) {
    BallPanel3DBall* ball = panel->balls[i].Get();
    const engine::Transform& parent = *buttons[i]->GetTransform()->Parent();
    const Vector3 p1 = ball->ballParent->Position();
    const Vector3 p2 = ball->GetTransform()->TransformPoint(ball->ballParent->LocalPosition() +
                                                            Vector3::Right() * (ball->ia.distance / 2));
    const Vector3 l1 = Xa::WorldToUILocal(*panel->panelCamera, *uiCamera, parent, p1);
    const Vector3 l2 = Xa::WorldToUILocal(*panel->panelCamera, *uiCamera, parent, p2);
    return Placement{l1, 2 * std::fabs(l2.x - l1.x)};
  };
  auto shown = [&](size_t i) {
    const engine::RectTransform* rect = buttons[i]->myTransform.Get();
    return Placement{rect->LocalPosition(), rect->SizeDelta().x};
  };
  // Compared exactly, without a tolerance. The same inputs through the same steps give the same
  // floats, whereas a tolerance could let a slightly outdated placement pass.
  auto same = [](const Placement& a, const Placement& b) {
    return a.at.x == b.at.x && a.at.y == b.at.y && a.at.z == b.at.z && a.size == b.size;
  };
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(same(shown(i), fresh(i))) << i;

  engine::Transform* panelCameraT = panel->panelCamera->GetTransform();
  // The changes add up: none is undone before the next, so each is tested on top of all earlier
  // ones. The lambdas refer to locals of this test and are called within it.
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"panel camera moved", [&] { panelCameraT->SetLocalPosition(panelCameraT->LocalPosition() + Vector3(0.01f, 0, 0)); }},
      {"panel camera turned", [&] { panelCameraT->SetLocalRotation(engine::Quaternion::Euler({0, 2, 0})); }},
      {"panel camera's field of view", [&] { panel->panelCamera->fieldOfView = 50; }},
      {"panel camera's part of the screen", [&] { panel->SetCameraRect({0, 0, 0.5f, 1}); }},
      {"UI camera moved", [&] { uiCamera->GetTransform()->SetPosition({600, 360, -10}); }},
      {"UI camera's size", [&] { uiCamera->orthographicSize = 300; }},
      {"screen's shape", [&] { engine::Screen::SetSize(1024, 768); }},
      {"holder moved by hand", [&] { panel->panelHolder->SetLocalPosition(panel->panelHolder->LocalPosition() + Vector3(0.02f, 0.01f, 0)); }},
      {"row scaled", [&] { panel->scalerTransform->SetLocalScale({1.5f, 1.5f, 1.5f}); }},
      {"buttons' parent moved", [&] { panelUI->buttonsTransform->SetLocalPosition({15, -7, 0}); }},
      {"ball's holder moved in it", [&] { panel->balls[1]->ballParent->SetLocalPosition({0.01f, 0.02f, 0}); }},
      {"slot width", [&] { panel->balls[2]->ia.distance *= 2; }},
      {"button moved by hand", [&] {
         // The odd one out: no input of the computation changes here, only its result, which the
         // panel must put back.
         buttons[0]->myTransform->SetLocalPosition({1, 2, 0});
         buttons[0]->myTransform->SetSizeDelta({3, 3});
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    std::vector<Placement> before;
    for (size_t i = 0; i < 3; ++i) before.push_back(shown(i));
    c.change();
    bool moves = false;
    // Both sides are compared with the old state. A changed input moves the fresh placement while
    // the button still stands where it was; a button moved by hand does the opposite. Without this
    // check a change with no effect would pass unnoticed.
    for (size_t i = 0; i < 3; ++i) moves = moves || !same(shown(i), before[i]) || !same(fresh(i), before[i]);
    EXPECT_TRUE(moves) << "the change must matter to some button";
    // A single frame has to be enough for the buttons to catch up.
    Frames(1);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(same(shown(i), fresh(i))) << i;
  }
  // The screen size is global state, changed by one of the entries above, and would otherwise
  // carry over into later tests.
  engine::Screen::Reset();
}

TEST_F(BallPanelTest, AnEmptyRowStillSlidesIn) {
  // No buttons, no click callback, and the player index and flip left at their defaults.
  BallPanel3D::InitParameters init;
  init.panelUI = panelUI;
  init.uiCamera = uiCamera;
  init.screen = screen;
  panel->Init(std::move(init));
  EXPECT_TRUE(panel->balls.empty());
  EXPECT_TRUE(panel->action.HasRoutine());
  // About 1.17 s, which covers the slide; with no balls there is no roll to wait for after it.
  Frames(70);
  EXPECT_FALSE(panel->action.HasRoutine()) << "the entry ends with the slide";
  EXPECT_TRUE(panelUI->activeButtons().empty());
}

}  // namespace
