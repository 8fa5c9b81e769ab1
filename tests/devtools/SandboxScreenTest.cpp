// The sandbox screen's controls, the stage and rig lists, and the sandbox
// controller driving them through the navigation manager.
#include "src/devtools/SandboxScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ScreenSleep.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/ui/RectTransform.h"
#include "src/devtools/DragController.h"
#include "src/devtools/StagesList.h"
#include "src/frontend/NavigationManager.h"
#include "src/match/BPUtil.h"
#include "src/match/GameMechanicsUI.h"
#include "tests/physics/GamePhysicsFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// A UI object with a rectangle of the given size, centred on its parent.
engine::RectTransform* Rect(const std::string& name, Vector2 size, engine::Transform* parent = nullptr) {
  auto* go = engine::GameObject::Create(name, parent);
  // The grid test casts the panel's GetTransform() to RectTransform and uses the result unchecked,
  // so the component added here has to serve as the object's transform.
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(size);
  return rect;
}

// A ball-choice grid 300 wide with a 50-high button template.
SelectBallPanel* MakePanel() {
  engine::RectTransform* rect = Rect("Panel", {300, 100});
  auto* panel = rect->GetGameObject()->AddComponent<SelectBallPanel>();
  panel->backgroundImage = rect->GetGameObject()->AddComponent<engine::Image>();
  // The template is a child of the panel and its pooled buttons share that parent, so a search
  // through the panel's children finds the template as well. Its height of 50 is the row height
  // the layout test expects.
  engine::RectTransform* button = Rect("ButtonTemplate", {80, 50}, rect);
  button->GetGameObject()->AddComponent<SelectBallPanelButton>();
  panel->buttonPool.template_ = button->GetGameObject();
  panel->buttonPool.parent = rect;
  return panel;
}

// Each choice gets its index in its name, so a test can tell from a button or a callback which
// entry of the list it came from.
std::vector<SelectBallPanel::ButtonDesc> Choices(int n) {
  std::vector<SelectBallPanel::ButtonDesc> list;
  for (int i = 0; i < n; ++i) {
    SelectBallPanel::ButtonDesc d;
    d.name = "ball" + std::to_string(i);
    d.ballTypeName = "type" + std::to_string(i);
    list.push_back(d);
  }
  return list;
}

// Gives the pool's used buttons in pool order, which the tests read as grid order, left to right
// and then down. Null and inactive entries are skipped, so the size of the result is the number of
// buttons a player would see.
std::vector<SelectBallPanelButton*> ShownButtons(SelectBallPanel* panel) {
  std::vector<SelectBallPanelButton*> out;
  for (const auto& go : panel->buttonPool.usedObjects)
    if (go && go->ActiveSelf()) out.push_back(go->GetComponent<SelectBallPanelButton>());
  return out;
}

class SandboxControls : public ::testing::Test {
 protected:
  // The loop is shared by all tests in the process, so it is reset on both sides: no object from
  // an earlier test runs in this one, and none from this one is left behind.
  void SetUp() override { engine::Loop::Reset(); }
  void TearDown() override { engine::Loop::Reset(); }
};

TEST_F(SandboxControls, TheBallGridLaysOutRowsOfColumnsUpToMaxBalls) {
  struct Case {
    int choices, maxBalls, shown, rows;
  };
  // Shown is the smaller of choices and maxBalls, and rows is that number over three columns,
  // rounded up: 4 choices need 2 rows, 7 choices capped at 6 also need 2. With no choices the
  // panel still keeps the height of one row.
  const Case cases[] = {{5, 3, 3, 1}, {4, 6, 4, 2}, {0, 3, 0, 1}, {7, 6, 6, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choices);
    // Each case builds its own panel from nothing, so pooled buttons of the case before cannot be
    // counted.
    engine::Loop::Reset();
    SelectBallPanel* panel = MakePanel();
    panel->maxBalls = c.maxBalls;
    SelectBallPanel::InitParameters p;
    p.backgroundColor = engine::Color::Red();
    p.buttons = Choices(c.choices);
    panel->Init(p);
    const std::vector<SelectBallPanelButton*> buttons = ShownButtons(panel);
    ASSERT_EQ(int(buttons.size()), c.shown);
    auto* rect = dynamic_cast<engine::RectTransform*>(panel->GetTransform());
    // Height: the padding above, between and below the rows, plus the rows.
    EXPECT_FLOAT_EQ(rect->SizeDelta().y, 20.0f * float(c.rows + 1) + 50.0f * float(c.rows));
    EXPECT_FLOAT_EQ(rect->SizeDelta().x, 300);
    EXPECT_EQ(panel->backgroundImage->color, engine::Color::Red());
    // Two rows give 20 * 3 + 50 * 2 = 160. The rows are measured down from that height, so row 0
    // has its centre at 160 - (20 + 25) = 115 and row 1 at 160 - (40 + 75) = 45.
    const float h = rect->SizeDelta().y;
    for (int i = 0; i < c.shown; ++i) {
      // Three columns of 100 fill the width of 300. Less half the width, their centres lie at
      // -100, 0 and 100.
      const int row = i / 3, col = i % 3;
      const Vector3 at = buttons[size_t(i)]->GetTransform()->LocalPosition();
      EXPECT_FLOAT_EQ(at.x, 50.0f + 100.0f * float(col) - 150.0f) << i;
      EXPECT_FLOAT_EQ(at.y, h - (20.0f * float(row + 1) + (float(row) + 0.5f) * 50.0f)) << i;
      // The template has no name label, so filling a button has to cope with an unset one.
      EXPECT_EQ(buttons[size_t(i)]->nameLabel.Get(), nullptr);
      EXPECT_EQ(buttons[size_t(i)]->buttonDesc.name, "ball" + std::to_string(i));
    }
    EXPECT_TRUE(panel->GetGameObject()->ActiveSelf());
  }
}

TEST_F(SandboxControls, AGridButtonHandsItsChoiceToTheCallbackAndFewerChoicesHideTheRest) {
  SelectBallPanel* panel = MakePanel();
  std::vector<std::string> clicked;
  SelectBallPanel::InitParameters p;
  p.buttons = Choices(3);
  // The callback takes the whole description by value; the name is enough to show which entry the
  // button was given.
  p.onClick = [&clicked](SelectBallPanel::ButtonDesc d) { clicked.push_back(d.name); };
  panel->Init(p);
  ShownButtons(panel)[2]->ButtonCallback_OnClick();
  EXPECT_EQ(clicked, std::vector<std::string>{"ball2"});
  // The second Init runs on the same panel with a shorter list, so the two buttons left over from
  // the first have to go out of sight.
  p.buttons = Choices(1);
  panel->Init(p);
  EXPECT_EQ(ShownButtons(panel).size(), 1u);
  int active = 0;
  // Passing true brings in inactive children too, so this counts what is active under the panel
  // independently of the pool's own list. The template is left out because it is a child of the
  // panel but not a choice.
  for (auto* b : panel->GetGameObject()->GetComponentsInChildren<SelectBallPanelButton>(true))
    if (b->GetGameObject()->ActiveSelf() && b->GetGameObject() != panel->buttonPool.template_.Get()) ++active;
  EXPECT_EQ(active, 1);
}

TEST_F(SandboxControls, TheLookSelectorWrapsAndDoesNothingWithoutLooks) {
  auto* control = engine::GameObject::Create("Looks")->AddComponent<RotateBallLookControl>();
  std::vector<int> seen;
  // The index starts at 0 with five looks: left wraps to 4, right wraps back to 0, and right again
  // gives 1. The callback receives the index after each step.
  control->Show(5, [&seen](int32_t i) { seen.push_back(i); });
  control->ButtonCallback_OnLeft();
  EXPECT_EQ(control->currentIndex, 4);
  control->ButtonCallback_OnRight();
  control->ButtonCallback_OnRight();
  EXPECT_EQ(control->currentIndex, 1);
  EXPECT_EQ(seen, (std::vector<int>{4, 0, 1}));
  // Shown again the index stays; with no looks it neither moves nor calls.
  control->Show(0, [&seen](int32_t i) { seen.push_back(i); });
  // With a count of 0 there is no valid index to wrap to, and a remainder by the count would
  // divide by zero, so the buttons have to leave before any arithmetic.
  control->ButtonCallback_OnLeft();
  control->ButtonCallback_OnRight();
  EXPECT_EQ(control->currentIndex, 1);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(SandboxControls, TheHeightButtonsShowRollAtZeroAndThrowAboveIt) {
  auto* go = engine::GameObject::Create("Height");
  auto* height = go->AddComponent<HeightControl>();
  height->slider = engine::GameObject::Create("Slider", go->GetTransform())->AddComponent<engine::Slider>();
  height->throwButton = engine::GameObject::Create("Throw", go->GetTransform());
  height->rollButton = engine::GameObject::Create("Roll", go->GetTransform());
  height->useButtons = true;
  // The buttons show the present state: at height 0 the roll button is visible. With useButtons
  // set, the slider is hidden although it still exists.
  height->Init(0);
  EXPECT_TRUE(height->rollButton->ActiveSelf());
  EXPECT_FALSE(height->throwButton->ActiveSelf());
  EXPECT_FALSE(height->slider->GetGameObject()->ActiveSelf());
  // Pressing throw at height 0 lifts the value to 0.5, which in turn swaps the visible button.
  height->ButtonCallback_OnThrow();
  EXPECT_FLOAT_EQ(height->currentValue(), 0.5f);
  EXPECT_FALSE(height->rollButton->ActiveSelf());
  EXPECT_TRUE(height->throwButton->ActiveSelf());
  // Even 0.001 counts as a throw, so the roll state belongs to zero itself and not to a band of
  // low heights.
  height->Init(0.001f);
  EXPECT_TRUE(height->throwButton->ActiveSelf());
  height->ButtonCallback_OnRoll();
  EXPECT_EQ(height->currentValue(), 0);
  EXPECT_TRUE(height->rollButton->ActiveSelf());
  // Without buttons only the slider shows.
  height->useButtons = false;
  // Changing useButtons is a plain field write; UpdateUI is what applies it to the three objects.
  height->UpdateUI();
  EXPECT_TRUE(height->slider->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(height->rollButton->ActiveSelf());
  EXPECT_FALSE(height->throwButton->ActiveSelf());
  // The spin slider runs from -1 to 1.
  auto* spin = go->AddComponent<SpinControl>();
  // The spin control borrows the height control's slider, so its Init has to bring its own range
  // along. Within it -0.5 is kept, and -3 is held at the lower end, -1.
  spin->slider = height->slider;
  spin->Init(-0.5f);
  EXPECT_FLOAT_EQ(spin->currentValue(), -0.5f);
  spin->Init(-3);
  EXPECT_FLOAT_EQ(spin->currentValue(), -1);
}

TEST_F(SandboxControls, TheQualityLabelAnimatesInAndOutAndARepeatRestartsIt) {
  auto* go = engine::GameObject::Create("Quality");
  auto* anim = go->AddComponent<ThrowAnimation>();
  anim->animator = go->AddComponent<engine::Animator>();
  anim->label = engine::GameObject::Create("Label", go->GetTransform())->AddComponent<engine::TextLabel>();
  // Hidden beforehand, so that finding the label active proves Show switched it on.
  anim->label->GetGameObject()->SetActive(false);
  anim->Show(QualityLabel::Good, 0.2f);
  EXPECT_EQ(anim->label->Text(), "Good");
  EXPECT_TRUE(anim->label->GetGameObject()->ActiveSelf());
  for (int i = 0; i < 12; ++i) engine::Loop::Frame(0.05f);  // 0.6 s: out fired
  EXPECT_EQ(anim->animator->Fired(), (std::vector<std::string>{"InAnimation", "OutAnimation"}));
  // This comes 0.6 s into the first showing, before its end at about 0.8 s, so the earlier
  // sequence is still pending.
  anim->Show(QualityLabel::Perfect, 0.2f);  // restarts with the new word
  EXPECT_EQ(anim->label->Text(), "Perfect");
  for (int i = 0; i < 12; ++i) engine::Loop::Frame(0.05f);
  // Now 0.6 s after the second Show. Had the first sequence kept running, it would have hidden the
  // label about 0.2 s after the restart. Six more frames bring the second showing to 0.9 s, past
  // its own end.
  EXPECT_TRUE(anim->label->GetGameObject()->ActiveSelf());
  for (int i = 0; i < 6; ++i) engine::Loop::Frame(0.05f);
  EXPECT_FALSE(anim->label->GetGameObject()->ActiveSelf());
  EXPECT_STREQ(QualityLabelName(QualityLabel::NotSet), "NotSet");
}

// On the screen, whose start hides every control: the word is seen for its
// time after a throw, then it leaves.
TEST_F(SandboxControls, TheQualityWordOnTheScreenShowsForItsTimeAndLeaves) {
  auto* root = engine::GameObject::Create("Screen");
  // The root stays inactive while the controls are attached, so the screen's start sees the
  // finished set-up when the root is activated further down. Created active, it could start before
  // throwAnimation is set.
  root->SetActive(false);
  auto* screen = root->AddComponent<GameScreen>();
  auto* quality = engine::GameObject::Create("Quality", root->GetTransform());
  screen->throwAnimation = quality->AddComponent<ThrowAnimation>();
  screen->throwAnimation->animator = quality->AddComponent<engine::Animator>();
  engine::TextLabel* label = engine::GameObject::Create("Label", quality->GetTransform())->AddComponent<engine::TextLabel>();
  screen->throwAnimation->label = label;
  root->SetActive(true);  // Init: the control is hidden
  ASSERT_FALSE(label->GetGameObject()->ActiveInHierarchy());
  screen->HideInteractControls();
  // The start left the control's object inactive, so Show has to activate that object as well as
  // the label; otherwise the word would stay invisible inside a hidden parent. ActiveInHierarchy
  // is used here because it takes the parents into account, which ActiveSelf does not.
  screen->throwAnimation->Show(QualityLabel::Poor, 0.2f);
  EXPECT_TRUE(label->GetGameObject()->ActiveInHierarchy()) << "seen at once";
  for (int i = 0; i < 10; ++i) engine::Loop::Frame(0.05f);  // 0.5 s of about 0.8
  EXPECT_TRUE(label->GetGameObject()->ActiveInHierarchy());
  // With these eight frames 0.9 s have passed, beyond the total of about 0.8 s.
  for (int i = 0; i < 8; ++i) engine::Loop::Frame(0.05f);
  EXPECT_FALSE(label->GetGameObject()->ActiveInHierarchy()) << "gone after its time";
  EXPECT_EQ(screen->throwAnimation->animator->Fired(), (std::vector<std::string>{"InAnimation", "OutAnimation"}));
}

TEST_F(SandboxControls, TheScreenKeepsTheDisplayAwakeAndHidesItsControls) {
  auto* root = engine::GameObject::Create("Screen");
  // Built inactive for the same reason as above: activating the root must find the controls
  // already assigned. The spin, drag, look and panel fields are left unset, so the screen has to
  // tolerate missing controls.
  root->SetActive(false);
  auto* screen = root->AddComponent<GameScreen>();
  auto child = [root](const char* name) { return engine::GameObject::Create(name, root->GetTransform()); };
  screen->aimingControl = child("Aim")->AddComponent<AimingControl>();
  screen->throwAnimation = child("Quality")->AddComponent<ThrowAnimation>();
  screen->heightControl = child("Height")->AddComponent<HeightControl>();
  screen->buttonSelectBall = child("Choose")->AddComponent<ButtonSelectBall>();
  root->SetActive(true);
  EXPECT_EQ(engine::ScreenSleep::Timeout(), engine::ScreenSleep::NeverSleep);
  EXPECT_FALSE(screen->aimingControl->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(screen->throwAnimation->GetGameObject()->ActiveSelf());
  // Both controls are shown by hand first, so the next call has something to hide. It hides the
  // height control but leaves the quality word alone, which lets a word shown after a throw
  // outlast the controls used for that throw.
  Xa::Show(screen->throwAnimation.Get());
  Xa::Show(screen->heightControl.Get());
  screen->HideInteractControls();
  EXPECT_TRUE(screen->throwAnimation->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(screen->heightControl->GetGameObject()->ActiveSelf());
  // Deactivating the screen gives the sleep time-out back to the system, so the display is kept
  // awake just while the screen is up.
  root->SetActive(false);
  EXPECT_EQ(engine::ScreenSleep::Timeout(), engine::ScreenSleep::SystemSetting);
}

// ---------------------------------------------------------------- stages and rigs

using physics_test::GamePhysicsFixture;

// Without the built-in arena catalogue: the stages are the list's children.
class Stages : public GamePhysicsFixture {
 protected:
  void SetUp() override {
    GamePhysicsFixture::SetUp();
    // Cleared after the base set-up, so entries present by then cannot add to the names and
    // indices these tests count. The instance can be null, in which case there is nothing to
    // clear.
    if (ArtSceneDB* db = ArtSceneDB::instance()) db->artSceneList.clear();
  }
};

TEST_F(Stages, AnEmptyListHasNoNamesAndNoStage) {
  auto* list = engine::GameObject::Create("Stages")->AddComponent<StagesList>();
  EXPECT_TRUE(list->stageNames().empty());
  EXPECT_EQ(list->visibleSelectedIndex(), 0);
  // Indices wrap by the number of stages, and here that number is zero. The answer is a definition
  // with a null root, so callers have to check rootTransform() before using it.
  const StagesList::StageDef none = list->GetStageDef(3);
  EXPECT_EQ(none.rootTransform(), nullptr);
  engine::LogCapture log;
  list->ShowStageWithPhysics(0);  // nothing to show: logged, no crash
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no loaded scene"));
  auto* rigs = engine::GameObject::Create("Rigs")->AddComponent<CameraList>();
  EXPECT_EQ(rigs->Controller(0), nullptr);
  // An index of 0 is also the answer for an empty list, so it does not prove that an entry 0
  // exists.
  EXPECT_EQ(rigs->visibleSelectedIndex(), 0);
}

TEST_F(Stages, IndicesWrapAndTheLastActiveEntryIsTheVisibleOne) {
  auto* list = engine::GameObject::Create("Stages")->AddComponent<StagesList>();
  for (const char* name : {"Flat", "Hill", "Court"})
    engine::GameObject::Create(name, list->GetTransform())->SetActive(false);
  EXPECT_EQ(list->stageNames(), (std::vector<std::string>{"Flat", "Hill", "Court"}));
  // With three stages -1 wraps to 2, Court, and 3 wraps to 0, Flat.
  EXPECT_EQ(list->GetStageDef(-1).name(), "Court");
  EXPECT_EQ(list->GetStageDef(3).name(), "Flat");
  // The stages were created inactive, so the visible index of 1 comes from this call.
  list->ShowStage(1);
  EXPECT_EQ(list->visibleSelectedIndex(), 1);
  list->HideAll();
  EXPECT_FALSE(list->GetStageDef(1).isActive());

  auto* rigs = engine::GameObject::Create("Rigs")->AddComponent<CameraList>();
  for (const char* name : {"Front", "Side"}) {
    auto* rig = engine::GameObject::Create(name, rigs->GetTransform());
    // The controller sits on a child of the rig, yet the list names the rig: both children are
    // called Controller, and the names expected are Front and Side.
    engine::GameObject::Create("Controller", rig->GetTransform())->AddComponent<DragController>();
  }
  EXPECT_EQ(rigs->controllerNames(), (std::vector<std::string>{"Front", "Side"}));
  EXPECT_EQ(rigs->visibleSelectedIndex(), 1);  // both active: the second
  DragController* second = rigs->dragControllers()[1];
  EXPECT_EQ(rigs->Controller(-1), second);
  rigs->HideAll();
  // HideAll switches off the rig's root object, and its controller goes inactive with it.
  EXPECT_FALSE(rigs->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
  EXPECT_EQ(rigs->dragControllers().size(), 2u);  // inactive ones still listed
  // With nothing active the index falls back to 0, although rig 0 is hidden too.
  EXPECT_EQ(rigs->visibleSelectedIndex(), 0);
}

TEST_F(Stages, PhysicsComesFromClonesOfTheStageShapesInAnEmptiedWorld) {
  // A floor entity from before the stage is shown. It must be gone afterwards, or two floors would
  // lie in the physics world.
  const Entity old = AddFloor();
  auto* list = engine::GameObject::Create("Stages")->AddComponent<StagesList>();
  auto* stage = engine::GameObject::Create("Court", list->GetTransform());
  auto* floor = engine::GameObject::Create("Floor", stage->GetTransform());
  auto* shape = floor->AddComponent<engine::physics::PhysicsShapeAuthoring>();
  shape->shapeType = engine::physics::ShapeType::Box;
  shape->size = {20, 1, 20};
  // The box is 1 high and centred half a unit down, so its top face lies at y = 0.
  shape->center = {0, -0.5f, 0};
  floor->AddComponent<engine::MeshRenderer>();
  stage->SetActive(false);
  list->ShowStageWithPhysics(0);
  // Destroys are queued rather than carried out at once. Running them here removes the clone
  // before the child count below; without this it could still be found.
  engine::Loop::FlushDestroys();
  EXPECT_TRUE(stage->ActiveSelf());
  EXPECT_FALSE(em().Exists(old));
  // Exactly one entity remains, and it has a collider: the old floor went and the stage's single
  // shape came in.
  const std::vector<Entity> entities = em().GetAllEntities();
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_TRUE(em().HasComponent<engine::physics::PhysicsCollider>(entities[0]));
  // The stage's own floor stays and keeps drawing; the clone went.
  EXPECT_EQ(stage->GetTransform()->ChildCount(), 1);
  EXPECT_NE(floor->GetComponent<engine::MeshRenderer>(), nullptr);
  // A ball dropped on it rests on the new floor.
  BocceBall* ball = MakeBall("ball", {0, 0.5f, 0});
  ball->Launch({}, {}, nullptr);
  Frames(90);
  // A ball at rest on a top face at y = 0 has its centre one radius above it. Had the new collider
  // been missing, the ball would have fallen past this height.
  EXPECT_NEAR(ball->GetTransform()->Position().y, physics_test::kBallRadius, 0.02f);
}

TEST_F(Stages, LookSourcesFillTheControllersLooksInOrder) {
  auto* a = engine::GameObject::Create("LooksA")->AddComponent<BallLookDBBehaviour>();
  auto* b = engine::GameObject::Create("LooksB")->AddComponent<BallLookDBBehaviour>();
  a->balls = {BallLook{"red", {}, {}}, BallLook{"blue", {}, {}}};
  b->balls = {BallLook{"gold", {}, {}}};
  auto* controller = engine::GameObject::Create("Controller")->AddComponent<DragController>();
  // Without any source there is nothing to draw from, so the random pick gives null and callers
  // have to allow for that.
  EXPECT_EQ(controller->RandomBallLook(), nullptr);
  controller->ballLookDBs = {a, b};
  // The list holds pointers to looks, ordered by source and then by position within the source.
  // The result is taken by reference, and a later call fills the list anew.
  const std::vector<const BallLook*>& looks = controller->allLooks();
  ASSERT_EQ(looks.size(), 3u);
  EXPECT_EQ(looks[0]->id, "red");
  EXPECT_EQ(looks[2]->id, "gold");
  EXPECT_EQ(controller->allLooks().size(), 3u);  // refilled, not appended
  // A lookup gives the address of the element inside the source's own vector, so growing that
  // vector may leave earlier results dangling. It searches its own source alone: gold, held by the
  // other one, is not found.
  EXPECT_EQ(a->GetBallLook("blue"), &a->balls[1]);
  EXPECT_EQ(a->GetBallLook("gold"), nullptr);
  EXPECT_NE(controller->RandomBallLook(), nullptr);
}

// The controller drives the screen it finds through the navigation
// manager: each ball that is not the target gets the choice button, the
// grid in the player's colour, the look selector and the aim.
TEST_F(Stages, EachBallGetsTheScreensChoiceGridLooksAndAim) {
  AddFloor();
  auto* nav = engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
  auto* screenObject = engine::GameObject::Create("GameScreen");
  auto* screen = screenObject->AddComponent<GameScreen>();
  auto child = [screenObject](const char* name) {
    return engine::GameObject::Create(name, screenObject->GetTransform());
  };
  screen->aimingControl = child("Aim")->AddComponent<AimingControl>();
  screen->heightControl = child("Height")->AddComponent<HeightControl>();
  screen->spinControl = child("Spin")->AddComponent<SpinControl>();
  screen->moveCameraControl = child("Drag")->AddComponent<MoveCameraControl>();
  screen->buttonSelectBall = child("Choose")->AddComponent<ButtonSelectBall>();
  screen->buttonSelectBall->image = child("ChooseImage")->AddComponent<engine::Image>();
  screen->rotateBallLook = child("Looks")->AddComponent<RotateBallLookControl>();
  screen->throwAnimation = child("Quality")->AddComponent<ThrowAnimation>();
  SelectBallPanel* panel = MakePanel();
  panel->GetTransform()->SetParent(screenObject->GetTransform());
  screen->selectBallPanel = panel;
  // Registered while inactive, so the screen becomes visible when the navigation manager brings it
  // up and not by itself.
  screenObject->SetActive(false);
  nav->Register(screenObject);
  nav->StartNavigation();

  auto* rig = engine::GameObject::Create("Rig");
  auto* holder = engine::GameObject::Create("Controller", rig->GetTransform());
  auto* controller = holder->AddComponent<DragController>();
  // Makes a ball to be used as a template. MakeBall puts each ball it creates into balls.balls,
  // and the pop takes this one out again so that it does not count as a ball in play.
  auto tmpl = [&](const char* name) {
    BocceBall* t = MakeBall(name, {0, 0.1f, 0});
    balls.balls.pop_back();
    t->GetTransform()->SetParent(rig->GetTransform());
    return t;
  };
  controller->bocceBall = tmpl("BallTemplate");
  controller->targetBall = tmpl("TargetTemplate");
  auto* looks = engine::GameObject::Create("Looks")->AddComponent<BallLookDBBehaviour>();
  for (const char* id : {"red", "blue"}) {
    auto* t = engine::GameObject::Create(std::string(id) + "Look");
    // The checks below compare with addresses inside this vector, so it must not grow once a ball
    // has picked its look.
    looks->balls.push_back(BallLook{id, t, t});
  }
  controller->ballLookDBs = {looks};

  // Showing the controller brings up the game screen and starts with the target ball, for which
  // the choice button and the look selector stay hidden.
  controller->Show({});
  EXPECT_TRUE(nav->IsCurrentScreen<GameScreen>());
  EXPECT_TRUE(screen->aimingControl->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(screen->aimingControl->hideStretchImage);
  EXPECT_FALSE(screen->buttonSelectBall->GetGameObject()->ActiveSelf());  // the target has no choice
  EXPECT_FALSE(screen->rotateBallLook->GetGameObject()->ActiveSelf());

  auto p1 = std::make_shared<BallProperties>();
  auto p2 = std::make_shared<BallProperties>();
  p1->color = engine::Color::Green();
  p2->color = engine::Color::Yellow();
  // The player at index 1 owns two balls in different colours, so the button's colour tells which
  // of them is selected.
  controller->players[1]->ballProperties = {p1, p2};
  // Set ahead of time, so the new ball has to take up the selector's remembered index and gets the
  // second look, not the first.
  screen->rotateBallLook->currentIndex = 1;
  BocceBall* ball = controller->CreateNewBall(controller->bocceBall.Get(), 1, false);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(nav->history.size(), 1u);  // already on top: not pushed again
  EXPECT_TRUE(screen->buttonSelectBall->GetGameObject()->ActiveSelf());
  EXPECT_EQ(screen->buttonSelectBall->image->color, engine::Color::Green());
  EXPECT_EQ(controller->selecteBallProperties, p1);
  EXPECT_EQ(ball->ballProperties, p1);
  EXPECT_TRUE(panel->GetGameObject()->ActiveSelf());
  // The grid takes the colour of the player's index, whereas the choice button takes the colour of
  // the selected ball.
  EXPECT_EQ(panel->backgroundImage->color, BPUtil::GetColor(1));
  ASSERT_EQ(ShownButtons(panel).size(), 2u);
  EXPECT_EQ(screen->rotateBallLook->totalCount, 2);
  EXPECT_EQ(ball->selectedBallLook, &looks->balls[1]);

  // Choosing the second ball from the grid: its properties, the grid closes.
  ShownButtons(panel)[1]->ButtonCallback_OnClick();
  EXPECT_EQ(controller->selecteBallProperties, p2);
  EXPECT_EQ(screen->buttonSelectBall->image->color, engine::Color::Yellow());
  EXPECT_FALSE(panel->GetGameObject()->ActiveSelf());
  // The choice button reopens it; the look selector steps the look.
  screen->buttonSelectBall->ButtonCallback_OnClick();
  EXPECT_TRUE(panel->GetGameObject()->ActiveSelf());
  // One step right from index 1 of 2 wraps to 0, and the ball on the screen changes its look at
  // once.
  screen->rotateBallLook->ButtonCallback_OnRight();
  EXPECT_EQ(ball->selectedBallLook, &looks->balls[0]);
  controller->OnLookChosen(7);  // no such look: nothing applied
  EXPECT_EQ(ball->selectedBallLook, &looks->balls[0]);

  // A release too weak to throw shows the aim again and hides the previews.
  Xa::Hide(screen->aimingControl.Get());
  AimingControl::TouchState weak;
  // An intensity of 0.0005 is too little to throw, so the ball must not start. The aim was hidden
  // by hand just before, so finding it active again proves that the controller showed it.
  weak.intensity = 0.0005f;
  controller->OnAimRelease(weak);
  EXPECT_TRUE(screen->aimingControl->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(ball->isStarted);
}

}  // namespace
