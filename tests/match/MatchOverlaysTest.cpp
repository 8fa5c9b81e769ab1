// The in-match overlays through frames: the turn message and its timer, the
// ball counter's icons and move-out, the aim arrow's needle swing, the
// tutorial hand's loop, the not-your-turn catcher's feedback and the
// replayed finger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "src/balls/BallProperties.h"
#include "src/frontend/NavigationManager.h"
#include "src/match/InputShow.h"
#include "src/match/MatchOverlays.h"
#include "src/match/TutorialHandContainer.h"
#include "src/match/WrongClickContainer.h"
#include "tests/common/FramePump.h"

namespace {

using engine::Vector3;
using Type = BallCounterHolder::BallType;

// Frame counts below turn into time through this step: 15 frames are 0.25 s and 60 are 1 s.
constexpr float kDt = 1.0f / 60.0f;

using test_common::Frames;

// The fixtures below derive from this one and call its SetUp first, so the loop is reset before
// they create their objects.
class OverlaysTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Loop::Reset(); }
};

TEST_F(OverlaysTest, ATurnMessageRestartsItsAnimationAndHidesByItsTimer) {
  engine::GameObject* go = engine::GameObject::Create("Message");
  auto* message = go->AddComponent<GameScreenMessage>();
  message->label = go->AddComponent<engine::TextLabel>();
  message->animator = go->AddComponent<StateAnimator>();
  message->inStateName = "PopIn";
  // Hidden first, so that the check after ShowWithDuration proves that the show itself activates
  // the object.
  go->SetActive(false);

  engine::Loop::Frame(kDt);  // the first step at once then counts a frame's time
  message->ShowWithDuration("Your Turn", 0.24f);
  EXPECT_TRUE(go->ActiveSelf());
  EXPECT_EQ(message->label->Text(), "Your Turn");
  EXPECT_EQ(message->animator->playingState, "PopIn");
  // 0.24 s is 14.4 frame times, so 14 frames (0.233 s) are too few and the 15th (0.25 s) hides the
  // message. The limit of 100 ends the loop with a failed count if the timer never fires.
  int frames = 0;
  while (go->ActiveSelf() && frames < 100) {
    engine::Loop::Frame(kDt);
    ++frames;
  }
  EXPECT_EQ(frames, 15) << "hidden in the first step after 0.24 s (15 frame times) have passed";
  EXPECT_FALSE(message->animator->isPlaying());

  message->ShowWithDuration("Last Ball", 0);
  engine::Loop::Frame(kDt);
  EXPECT_FALSE(go->ActiveSelf()) << "a zero duration hides at the next frame's step";

  // A plain Show stays, and a new show drops the running timer.
  message->ShowWithDuration("Your Turn", 0.1f);
  // The timer dropped here had 0.1 s to run, about 6 frames. The 30 frames that follow go well
  // past that, so the message is still up only if Show cancelled it.
  message->Show("Computer Turn");
  Frames(30);
  EXPECT_TRUE(go->ActiveSelf());
  // Three timed shows and one plain one. The last came while the message was already visible, so a
  // repeated show must restart the animation too.
  EXPECT_EQ(message->animator->plays, 4);
}

// A column whose pool clones an icon 40 high with a style per type.
class BallCounterTest : public OverlaysTest {
 protected:
  // Builds Box > Column > Icon > Mover > one Style object per type. The styles hang under the
  // mover, so moving or scaling it carries the ball's picture while the icon keeps its place in
  // the column.
  void SetUp() override {
    OverlaysTest::SetUp();
    engine::GameObject* box = engine::GameObject::Create("Box");
    counter = box->AddComponent<BallCounter>();
    engine::GameObject* column = engine::GameObject::Create("Column", box->GetTransform());
    // The height starts at 0, so the 120 expected later can only come from Show sizing the column
    // to its icons.
    column->AddComponent<engine::RectTransform>()->SetSizeDelta({40, 0});
    counter->holder = column->GetTransform();
    engine::GameObject* icon = engine::GameObject::Create("Icon", column->GetTransform());
    icon->AddComponent<engine::RectTransform>()->SetSizeDelta({40, 40});
    auto* holder = icon->AddComponent<BallCounterHolder>();
    holder->mover = engine::GameObject::Create("Mover", icon->GetTransform())->GetTransform();
    for (Type t : {Type::Empty, Type::Red, Type::Blue})
      holder->styles.push_back({t, engine::GameObject::Create("Style", holder->mover.Get())});
    // The template shares its parent with the icons in use, so it has to stay hidden or it would
    // appear as an extra ball.
    icon->SetActive(false);
    counter->ballsPool.template_ = icon;
    counter->ballsPool.parent = column->GetTransform();
  }

  // The type each icon in use shows, top to bottom.
  std::vector<Type> Shown() const {
    // Reads the type back from which style object is active. An icon with no active style, or with
    // several, fails the expectation here; the fallback to Empty then keeps front() from being
    // called on an empty vector.
    std::vector<Type> out;
    for (BallCounterHolder* icon : counter->UsedIcons()) {
      std::vector<Type> active;
      for (const auto& s : icon->styles)
        if (s.trans->ActiveSelf()) active.push_back(s.type);
      EXPECT_EQ(active.size(), 1u);
      out.push_back(active.empty() ? Type::Empty : active.front());
    }
    return out;
  }

  BallCounter* counter = nullptr;
};

TEST_F(BallCounterTest, IconsShowTheRemainingBallsInThePlayersColourAboveTheThrownOnes) {
  // The arguments used here are the balls per player, how many are thrown, and the player's index,
  // which picks the colour: 0 is blue and 1 is red.
  counter->Show(3, 0, 0, nullptr);
  EXPECT_EQ(Shown(), (std::vector<Type>{Type::Blue, Type::Blue, Type::Blue}));
  // Three icons of 40 each.
  EXPECT_EQ(dynamic_cast<engine::RectTransform*>(counter->holder.Get())->SizeDelta().y, 120);
  // Icons hang from the column's top edge by their centres: half an icon down, then one icon
  // height apart, giving -20, -60 and -100. The list is kept because icons[2] is checked again
  // after the count has dropped to two.
  const auto icons = counter->UsedIcons();
  for (size_t j = 0; j < icons.size(); ++j)
    EXPECT_EQ(icons[j]->GetTransform()->LocalPosition(), Vector3(0, -20 - 40.0f * j, 0)) << j;

  // One of three is thrown, so two coloured icons stay on top and the empty one is at the bottom.
  // Thrown balls use up the column from below.
  counter->Show(3, 1, 1, nullptr);
  EXPECT_EQ(Shown(), (std::vector<Type>{Type::Red, Type::Red, Type::Empty}));
  EXPECT_TRUE(counter->holder->GetGameObject()->ActiveSelf());

  counter->Show(3, 3, 0, nullptr);
  EXPECT_FALSE(counter->holder->GetGameObject()->ActiveSelf()) << "no balls left";
  // Follows a show that hid the column, with fewer balls than before, so the surplus third icon
  // must be switched off and not left over from the earlier fill.
  counter->Show(2, 0, 0, nullptr);
  EXPECT_EQ(counter->UsedIcons().size(), 2u);
  EXPECT_FALSE(icons[2]->GetGameObject()->ActiveSelf()) << "the unused icon is hidden";
}

TEST_F(BallCounterTest, TheNextBallMovesOutAndLeavesAnEmptySlot) {
  counter->Show(3, 1, 0, nullptr);
  counter->MoveOut();
  BallCounterHolder* next = counter->UsedIcons()[1];  // the lowest coloured icon
  // 40 frames are 0.67 s, enough for the move to finish, so the exact end pose can be compared: 30
  // to the side at half size.
  Frames(40);  // 0.5 s and more
  EXPECT_TRUE(Vector3::Approximately(next->mover->LocalPosition(), {30, 0, 0}));
  EXPECT_TRUE(Vector3::Approximately(next->mover->LocalScale(), Vector3::One() * 0.5f));
  // Shown() does not fit here, since it expects one active style per icon and this icon has two
  // during the move-out.
  bool emptyShown = false, blueShown = false;
  for (const auto& s : next->styles) {
    emptyShown = emptyShown || (s.type == Type::Empty && s.trans->ActiveSelf());
    blueShown = blueShown || (s.type == Type::Blue && s.trans->ActiveSelf());
  }
  EXPECT_TRUE(emptyShown && blueShown) << "the empty slot beneath the moving ball";
  EXPECT_EQ(counter->UsedIcons()[0]->mover->LocalPosition(), Vector3::Zero()) << "the others stay";

  // The next fill puts every mover back.
  counter->Show(3, 2, 0, nullptr);
  // With two of three thrown this icon is now an empty slot, yet its mover must still return, or
  // the slot would be drawn shifted and at half size.
  EXPECT_EQ(next->mover->LocalPosition(), Vector3::Zero());
  EXPECT_EQ(next->mover->LocalScale(), Vector3::One());

  // All thrown: nothing moves.
  counter->Show(3, 3, 0, nullptr);
  // No coloured icon is left to pick, so MoveOut has to do nothing.
  counter->MoveOut();
  Frames(40);
  for (BallCounterHolder* icon : counter->UsedIcons()) EXPECT_EQ(icon->mover->LocalPosition(), Vector3::Zero());
}

// An arrow with a fan of two images and a needle, for a ball whose fan is
// 20 degrees each side at full accuracy width.
class ArrowTest : public OverlaysTest {
 protected:
  void SetUp() override {
    OverlaysTest::SetUp();
    // With needleWidthNorm at 0.5 this range gives 0 + 0.5 x 40 = 20 degrees. The frequency range
    // has equal ends, so the frequency is 1 whatever its norm.
    db.needleWidthRange = {0, 40};
    db.needleFrequencyRange = {1, 1};
    db.maxWidthOverdriveAngle = 30;
    properties.ballsDb = &db;
    properties.needleWidthNorm = 0.5f;  // 20 degrees
    properties.needleFrequencyNorm = 0;
    engine::GameObject* go = engine::GameObject::Create("Arrow");
    go->AddComponent<engine::RectTransform>()->SetSizeDelta({100, 400});
    arrow = go->AddComponent<ArrowImage3D>();
    arrow->mainCanvasGroup = go->AddComponent<engine::CanvasGroup>();
    auto* fan = engine::GameObject::Create("Fan", go->GetTransform())->AddComponent<engine::RectTransform>();
    arrow->rectCircleParent = fan;
    for (int i = 0; i < 2; ++i)
      arrow->fillRangeCircle.push_back(engine::GameObject::Create("Fill", fan)->AddComponent<engine::Image>());
    engine::GameObject* needle = engine::GameObject::Create("Needle", go->GetTransform());
    arrow->accuracyImageRect = needle->AddComponent<engine::RectTransform>();
    arrow->accuracyImage = needle->AddComponent<engine::Image>();
  }
  // DeltaAngle gives a signed angle, so a needle on the negative side reads as -20 and not 340,
  // and can be compared with the signed offset.
  float NeedleAngle() const {
    const engine::Quaternion q = arrow->accuracyImageRect->LocalRotation();
    return engine::Mathf::DeltaAngle(0, q.EulerAngles().z);
  }

  // Declared before properties, which holds a pointer to it, so it is destroyed after properties.
  BocceBallsDB db;
  BallProperties properties;
  ArrowImage3D* arrow = nullptr;
};

TEST_F(ArrowTest, TheNeedleSwingsOutToAlternatingSidesOfTheFan) {
  arrow->Show(0.5f, {0, 0, 1}, {1, 0, 2}, &properties, 0);
  // Each image fills its share of a full circle, so 20 degrees is 20/360. The width on the next
  // line is 170 + 0.5 x 130 = 235.
  EXPECT_FLOAT_EQ(arrow->fillRangeCircle[0]->FillAmount(), 20.0f / 360);
  EXPECT_FLOAT_EQ(dynamic_cast<engine::RectTransform*>(arrow->GetTransform())->SizeDelta().x, 235) << "170..300 at 0.5";
  // The period: 20 degrees / (40 x 1 per second) = 0.5 s out and back.
  std::vector<float> offsets;
  // Sample i is taken after i + 1 frames, so index 7 is 8 frames in, index 14 is 15 and index 44
  // is 45.
  for (int i = 0; i < 60; ++i) {
    engine::Loop::Frame(kDt);
    offsets.push_back(arrow->currentOffset());
  }
  // 0.133 s is 0.53 of the 0.25 s way out, so the bounds of 0.4 and 0.7 leave some room around an
  // even swing.
  const float quarter = offsets[7];   // 0.133 s: on the way out, positive side
  const float outer = offsets[14];    // 0.25 s: at the edge
  const float otherSide = offsets[44];  // 0.75 s: the next swing, negative side
  EXPECT_GT(quarter, 0.4f);
  EXPECT_LT(quarter, 0.7f);
  EXPECT_NEAR(outer, 1, 0.1f);
  EXPECT_NEAR(otherSide, -1, 0.1f);
  // The offset is a signed fraction of the fan's half width, so the needle's angle is that
  // fraction of 20 degrees.
  EXPECT_NEAR(NeedleAngle(), arrow->currentOffset() * 20, 1e-3f);
  EXPECT_TRUE(arrow->accuracyImage->GetGameObject()->ActiveSelf());
}

TEST_F(ArrowTest, AtTheCentreTheNeedleTurnsWhiteAndGrows) {
  // The last argument sets the offset directly, so colour and scale can be checked without waiting
  // for the swing. At 0 the needle is 1.2 times its size at 0.5: 0.6 against 0.5, and 0.3 against
  // 0.25.
  arrow->ShowStill(0.5f, {0, 0, 1}, {}, &properties, 10, 0);
  EXPECT_FLOAT_EQ(arrow->currentOffset(), 0);
  EXPECT_EQ(arrow->accuracyImage->color, engine::Color::White());
  EXPECT_TRUE(Vector3::Approximately(arrow->accuracyImageRect->LocalScale(), Vector3(0.6f, 0.3f, 0)));
  arrow->ShowStill(0.5f, {0, 0, 1}, {}, &properties, 10, 0.5f);
  // Only the size of the offset is checked, as the side the needle falls on is not part of what
  // this test requires.
  EXPECT_FLOAT_EQ(std::fabs(arrow->currentOffset()), 0.5f);
  EXPECT_EQ(arrow->accuracyImage->color, engine::Color::Black());
  EXPECT_TRUE(Vector3::Approximately(arrow->accuracyImageRect->LocalScale(), Vector3(0.5f, 0.25f, 0)));
  EXPECT_FALSE(arrow->move) << "a still arrow does not swing";
}

TEST_F(ArrowTest, BelowTheStartIntensityThereIsNoNeedleAndOverdriveDoublesTheFan) {
  arrow->Show(0.2f, {0, 0, 1}, {}, &properties, 0);
  // Ten frames are 0.167 s, two thirds of the way out for a swinging needle, so an offset of 0
  // shows that no swing is running.
  Frames(10);
  EXPECT_FALSE(arrow->accuracyImage->GetGameObject()->ActiveSelf());
  EXPECT_EQ(arrow->currentOffset(), 0) << "a release now throws straight";
  EXPECT_FALSE(arrow->isActive());

  arrow->Show(0.96f, {0, 0, 1}, {}, &properties, 0);
  EXPECT_FLOAT_EQ(arrow->AccuracyMaxAngle(0.5f, 0.96f), 30) << "doubled to 40, capped at 30";
  EXPECT_FLOAT_EQ(arrow->fillRangeCircle[0]->FillAmount(), 30.0f / 360);
  // The largest shift over 30 frames is kept, because a shaking fan may be close to its rest
  // position in any single frame.
  float furthest = 0;
  for (int i = 0; i < 30; ++i) {
    engine::Loop::Frame(kDt);
    furthest = std::max(furthest, arrow->rectCircleParent->LocalPosition().Magnitude());
  }
  EXPECT_GT(furthest, 0) << "the fan shakes";
  EXPECT_LE(furthest, 10 * 0.4f + 1e-4f) << "within randomRange x 0.4 at 0.96";
  // Within the perfect limit the offset counts as none.
  properties.perfectLimitNorm = 0;
  // Equal ends make the limit 0.9 whatever the norm. The offset of 0.5 lies within it and so
  // counts as 0.
  db.perfectLimitRange = {0.9f, 0.9f};
  arrow->ShowStill(0.5f, {0, 0, 1}, {}, &properties, 0, 0.5f);
  EXPECT_EQ(arrow->GetRealOffset(&properties), 0);
  // The limit drops to 0.1 with no new show, and the same offset of 0.5 now counts in full, so
  // GetRealOffset reads the limit when it is called.
  db.perfectLimitRange = {0.1f, 0.1f};
  EXPECT_FLOAT_EQ(std::fabs(arrow->GetRealOffset(&properties)), 0.5f);
}

TEST_F(OverlaysTest, TheTutorialHandScalesInWalksItsPathAndRepeats) {
  engine::GameObject* go = engine::GameObject::Create("Hand");
  auto* hand = go->AddComponent<TutorialHandContainer>();
  hand->canvasGroup = go->AddComponent<engine::CanvasGroup>();
  hand->containerTransform = engine::GameObject::Create("Container", go->GetTransform())->AddComponent<engine::RectTransform>();
  hand->pointerTransform = engine::GameObject::Create("Tip", hand->containerTransform.Get())->AddComponent<engine::RectTransform>();
  go->SetActive(false);

  TutorialHandContainer::ShowArgs args;
  // With the values below a cycle lasts 1.5 s: scale-in until 0.25, delay until 0.5, the walk
  // until 1.0, and the pause until 1.5. The frame counts that follow pick moments inside these
  // phases, so changing a duration means recounting them.
  args.points = {{{0, 0, 0}, 0.5f, nullptr}, {{0, -100, 0}, 0.5f, nullptr}};
  args.scaleInDuration = 0.25f;
  args.delayAtStart = 0.25f;
  args.waitTillRepeat = 0.5f;
  engine::Loop::Frame(kDt);  // the first step at once then counts a frame's time
  hand->Show(args);
  EXPECT_TRUE(hand->IsActive());
  EXPECT_GT(hand->containerTransform->LocalScale().x, 2.5f) << "starts large";
  Frames(15);  // 0.25 s: scaled in
  EXPECT_NEAR(hand->containerTransform->LocalScale().x, 1, 1e-4f);
  EXPECT_NEAR(hand->canvasGroup->alpha, 1, 1e-4f);
  EXPECT_NEAR(hand->pointerTransform->LocalScale().x, 1, 1e-4f);
  Frames(10);  // the delay: still at the first point
  EXPECT_EQ(hand->containerTransform->LocalPosition(), Vector3::Zero());
  Frames(25);  // 0.85 s: on the path
  // After 50 frames the walk is about two thirds done, near -67 if even. The wide bounds allow for
  // easing.
  const float y = hand->containerTransform->LocalPosition().y;
  EXPECT_LT(y, -20);
  EXPECT_GT(y, -100);
  Frames(15);  // 1.1 s: at the end of the path, pausing
  EXPECT_NEAR(hand->containerTransform->LocalPosition().y, -100, 1e-3f);
  Frames(30);  // 1.6 s: the next cycle started at the first point
  EXPECT_NEAR(hand->containerTransform->LocalPosition().y, 0, 1e-3f);
  // 95 frames are 1.58 s, so the second cycle is only 0.08 s into its 0.25 s scale-in and the hand
  // must still be large.
  EXPECT_GT(hand->containerTransform->LocalScale().x, 1.5f) << "scaling in again";

  // Without points it shows and stays still; with all durations zero the
  // loop still waits for frames.
  hand->Show({});
  Frames(3);
  EXPECT_TRUE(hand->IsActive());
  // The previous show was still looping, so this also proves that a show without points stops the
  // old routine.
  EXPECT_FALSE(hand->action.HasRoutine());
  TutorialHandContainer::ShowArgs still;
  // A single point with no duration leaves the cycle nothing to wait for. A loop that did not
  // yield at least once per cycle would never hand control back, and the test would hang.
  still.points = {{{5, 5, 0}, 0, nullptr}};
  hand->Show(still);
  Frames(3);
  EXPECT_TRUE(hand->action.HasRoutine());
  EXPECT_EQ(hand->containerTransform->LocalPosition(), Vector3(5, 5, 0));
}

// The match's UI camera: orthographic over a 1280 x 720 screen, so UI units
// are pixels.
class TouchOverlaysTest : public OverlaysTest {
 protected:
  void SetUp() override {
    OverlaysTest::SetUp();
    nav = engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
    engine::GameObject* camera = engine::GameObject::Create("UICamera");
    // Centred on the screen with a half height of 360, the view covers y 0 to 720 and, at 1280 x
    // 720, x 0 to 1280.
    camera->GetTransform()->SetPosition({640, 360, -10});
    uiCamera = camera->AddComponent<engine::Camera>();
    uiCamera->orthographic = true;
    uiCamera->orthographicSize = 360;
    nav->Register(camera, false);
    engine::Loop::Frame(kDt);
  }
  NavigationManager* nav = nullptr;
  engine::Camera* uiCamera = nullptr;
};

TEST_F(TouchOverlaysTest, ATouchOnTheCatcherPlaysItsFeedbackAndASecondTouchRestartsIt) {
  engine::GameObject* go = engine::GameObject::Create("WrongClick");
  auto* rect = go->AddComponent<engine::RectTransform>();
  // The catcher covers the whole screen, so both touches below land on it wherever they are.
  rect->SetSizeDelta({1280, 720});
  rect->SetLocalPosition({640, 360, 0});
  auto* catcher = go->AddComponent<WrongClickContainer>();
  catcher->group = go->AddComponent<engine::CanvasGroup>();
  catcher->displayContainer = engine::GameObject::Create("Display", go->GetTransform())->GetTransform();
  // Created before the catcher is shown, so that the log lines of both touches are counted at the
  // end.
  engine::LogCapture log;
  catcher->Show();
  // Show only arms the catcher; the feedback stays hidden until a touch arrives.
  EXPECT_FALSE(catcher->displayContainer->GetGameObject()->ActiveSelf());

  engine::Input::PointerDown({300, 300});
  // This is the only frame between press and check, and none runs after the release, so the
  // feedback must start on the press.
  engine::Loop::Frame(kDt);
  engine::Input::PointerUp({300, 300});
  EXPECT_TRUE(catcher->displayContainer->GetGameObject()->ActiveSelf());
  Frames(20);  // fading in
  const float fading = catcher->group->alpha;
  EXPECT_GT(fading, 0.5f);
  EXPECT_LT(fading, 1);
  engine::Input::PointerDown({600, 100});
  engine::Loop::Frame(kDt);
  engine::Input::PointerUp({600, 100});
  // Alpha was above 0.5 just before, so a value under 0.1 means the fade began again from the
  // start and did not carry on.
  EXPECT_LT(catcher->group->alpha, 0.1f) << "restarted with a new fade-in";
  Frames(60);  // 0.9 s and more
  EXPECT_FALSE(catcher->displayContainer->GetGameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(catcher->group->alpha, 0);
  int shows = 0;
  // The comparison adds 1 for each matching line. Two touches must give two shows, including the
  // one that interrupted the first.
  for (const auto& e : log.Entries()) shows += e.text == "SHOW CALLBACK";
  EXPECT_EQ(shows, 2);
}

TEST_F(TouchOverlaysTest, TheReplayedFingerFollowsEvenWhileNotTouching) {
  engine::GameObject* go = engine::GameObject::Create("InputShow");
  auto* finger = go->AddComponent<InputShow>();
  finger->fingerPosition = engine::GameObject::Create("Finger", go->GetTransform())->AddComponent<engine::RectTransform>();
  // Viewport fractions scale to the 1280 x 720 screen: 0.25 x 1280 = 320 and 0.5 x 720 = 360.
  finger->ShowViewportPos({0.25f, 0.5f}, uiCamera, nullptr, true);
  EXPECT_TRUE(go->ActiveSelf());
  EXPECT_NEAR(finger->fingerPosition->LocalPosition().x, 320, 1e-3f);
  EXPECT_NEAR(finger->fingerPosition->LocalPosition().y, 360, 1e-3f);
  // The last argument in both calls says whether the finger is touching. False hides the object,
  // yet the position is still written (0.75 x 1280 = 960, 0.25 x 720 = 180), so the finger is
  // already in place when it is shown again.
  finger->ShowViewportPos({0.75f, 0.25f}, uiCamera, false);
  EXPECT_FALSE(go->ActiveSelf());
  EXPECT_NEAR(finger->fingerPosition->LocalPosition().x, 960, 1e-3f) << "still placed";
  EXPECT_NEAR(finger->fingerPosition->LocalPosition().y, 180, 1e-3f);
}

}  // namespace
