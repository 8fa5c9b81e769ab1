/*
 * Drives the blur layers, the focus overlay and the avatar box through hand-stepped frames and
 * checks what a player would see. Each test builds its objects in code after resetting the loop,
 * so no scene is needed. Time moves only when a test calls Frame, so a check made right after a
 * call sees its immediate effect, and a check after a run of frames sees the result of the fade.
 * The blur tests share a fixture and the static stack in BlurBackground, and they expect that
 * stack to be empty at the start.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "src/frontend/AvatarBox.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/FocusContainer.h"
#include "src/frontend/NavigationManager.h"

namespace {

// Seconds per step, which turns frame counts into time: 5 frames cover a 0.5 s fade.
constexpr float kFrame = 0.1f;


// Holds one layer per source type, both inactive, so an active layer in a test is the result of a
// Push or Pop.
class BlurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    nav = engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
    main = Layer("BlurBackground", BlurBackground::SourceType::MainCamera);
    top = Layer("BlurBackgroundTop", BlurBackground::SourceType::UICamera);
  }
  BlurBackground* Layer(const std::string& name, BlurBackground::SourceType type) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* layer = go->AddComponent<BlurBackground>();
    auto* producer = engine::GameObject::Create(name + "Source")->AddComponent<BlurSource>();
    // Starts disabled so that the animated test can tell that Push enabled it.
    producer->SetEnabled(false);
    layer->sources.push_back({type, producer, true});
    // The image is a child of the layer and goes out of view with it, while the producer sits on
    // an object of its own.
    layer->background = engine::GameObject::Create(name + "Image", go->GetTransform())->AddComponent<BlurImage>();
    go->SetActive(false);
    nav->Register(go, false);
    return layer;
  }
  NavigationManager* nav = nullptr;
  BlurBackground* main = nullptr;
  BlurBackground* top = nullptr;
};

TEST_F(BlurTest, NestedPushesShareOneLayer) {
  BlurBackground::Push(BlurBackground::SourceType::UICamera, false);
  BlurBackground::Push(BlurBackground::SourceType::UICamera, false);
  EXPECT_TRUE(top->GetGameObject()->ActiveSelf());
  // One UICamera entry is still on the stack, so the layer has to stay; only the second Pop hides
  // it.
  BlurBackground::Pop();
  EXPECT_TRUE(top->GetGameObject()->ActiveSelf());
  BlurBackground::Pop();
  EXPECT_FALSE(top->GetGameObject()->ActiveSelf());
  BlurBackground::Pop();  // empty stack: nothing
  EXPECT_TRUE(BlurBackground::stack().empty());
}

TEST_F(BlurTest, PoppingToTheOtherTypeShowsItsLayerAtOnce) {
  BlurBackground::Push(BlurBackground::SourceType::UICamera, false);
  BlurBackground::Push(BlurBackground::SourceType::MainCamera, false);
  EXPECT_TRUE(main->GetGameObject()->ActiveSelf());
  BlurBackground::Pop();
  EXPECT_FALSE(main->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(top->GetGameObject()->ActiveSelf());
  // No frame has run since the first Push, so Pop itself must have set the full strength instead
  // of restarting the blur-in.
  EXPECT_FLOAT_EQ(top->sources[0].source->settings.strength, top->endBlur);
}

TEST_F(BlurTest, AnimatedBlurInReachesTheEndStrengthAndFreezesTheProducer) {
  BlurBackground::Push(BlurBackground::SourceType::UICamera, false);
  BlurSource* producer = top->sources[0].source.Get();
  EXPECT_TRUE(producer->IsEnabled());
  EXPECT_EQ(top->background->blurSource.Get(), producer) << "the image shows that producer's picture";
  // Passing false to Push gives the gradual blur-in, so before the first frame the strength is
  // still below its end value.
  EXPECT_LT(producer->settings.strength, top->endBlur);
  for (int i = 0; i < 10; ++i) engine::Loop::Frame(kFrame);
  EXPECT_FLOAT_EQ(producer->settings.strength, 16) << "the strength is the producer's";
  EXPECT_FALSE(producer->IsEnabled()) << "disableAfterTransition switches the producer off";
  EXPECT_FALSE(top->action.HasRoutine());
}

// The fade-out takes the image from its alpha to 0 over its time, then the
// layer goes.
TEST_F(BlurTest, TheFadeOutTakesTheImageToClearOverItsTimeThenHidesTheLayer) {
  BlurBackground::Push(BlurBackground::SourceType::UICamera, true);
  engine::Loop::Frame(kFrame);
  // The expected alphas below are fractions of 1, so the test stops here if the fade would start
  // from another value.
  ASSERT_FLOAT_EQ(top->background->color.a, 1);
  top->action = BlurBackground::DoBlurOut(top, 0.5f);
  engine::Loop::Frame(kFrame);  // 0.1 of 0.5 s
  EXPECT_NEAR(top->background->color.a, 0.8f, 1e-4);
  EXPECT_TRUE(top->GetGameObject()->ActiveSelf());
  // Now 0.4 of 0.5 s has passed: 1 - 0.4 / 0.5 = 0.2.
  for (int i = 0; i < 3; ++i) engine::Loop::Frame(kFrame);
  EXPECT_NEAR(top->background->color.a, 0.2f, 1e-4);
  // Runs to 0.7 s, past the end, so the alpha must also stop at 0 and not go negative.
  for (int i = 0; i < 3; ++i) engine::Loop::Frame(kFrame);
  EXPECT_FLOAT_EQ(top->background->color.a, 0);
  EXPECT_FALSE(top->GetGameObject()->ActiveSelf());
}

TEST_F(BlurTest, MissingLayerIsLoggedAndStillCounted) {
  // The pointer in main must not be used after this.
  engine::DestroyImmediate(main->GetGameObject());
  engine::LogCapture log;
  BlurBackground::Push(BlurBackground::SourceType::MainCamera, true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NO BLUR BACKGROUND"));
  // The entry is kept even without a layer, so that a matching Pop removes this one and not an
  // earlier caller's.
  EXPECT_EQ(BlurBackground::stack().size(), 1u);
}

TEST(FocusContainerTest, FadesInTintedAndFadesOutStayingActive) {
  engine::Loop::Reset();
  engine::GameObject* go = engine::GameObject::Create("Focus");
  auto* focus = go->AddComponent<FocusContainer>();
  focus->group = go->AddComponent<engine::CanvasGroup>();
  focus->image = go->AddComponent<engine::Image>();
  focus->image->color = engine::Color(1, 1, 1, 0.4f);
  go->SetActive(false);

  focus->FadeOut(0.5f);
  EXPECT_FALSE(go->ActiveSelf()) << "fading out an inactive overlay does nothing";

  focus->FadeIn(1.0f, engine::Color(0, 0, 1, 1));
  EXPECT_TRUE(go->ActiveSelf());
  // The tint supplies red, green and blue, but the image keeps its own alpha: 0.4 stays although
  // the tint passes 1.
  EXPECT_EQ(focus->image->color, engine::Color(0, 0, 1, 0.4f));
  for (int i = 0; i < 12; ++i) engine::Loop::Frame(kFrame);
  EXPECT_FLOAT_EQ(focus->group->alpha, 1);

  focus->FadeOut(0.5f);
  // 0.8 s for a 0.5 s fade; the spare frames would also expose a late deactivation, which the blur
  // layer does but this overlay must not.
  for (int i = 0; i < 8; ++i) engine::Loop::Frame(kFrame);
  EXPECT_FLOAT_EQ(focus->group->alpha, 0);
  EXPECT_TRUE(go->ActiveSelf());
}

TEST(AvatarBoxTest, FillShowsTheTimerAndHideFillEmptiesTheRing) {
  engine::Loop::Reset();
  engine::GameObject* go = engine::GameObject::Create("Box");
  auto* box = go->AddComponent<AvatarBox>();
  box->timerTransform = engine::GameObject::Create("Timer", go->GetTransform())->GetTransform();
  box->fillImage = engine::GameObject::Create("Ring", go->GetTransform())->AddComponent<engine::Image>();
  box->dot = engine::GameObject::Create("Dot", go->GetTransform())->AddComponent<RoundRectPosition>();
  box->group = go->AddComponent<engine::CanvasGroup>();

  box->SetFill(0.25f);
  EXPECT_TRUE(box->timerTransform->GetGameObject()->ActiveSelf());
  // The ring shows what is left, 1 - 0.25 = 0.75, while the dot takes the 0.25 unchanged.
  EXPECT_FLOAT_EQ(box->fillImage->FillAmount(), 0.75f);
  EXPECT_FLOAT_EQ(box->dot->fill(), 0.25f);
  box->HideFill();
  EXPECT_FALSE(box->timerTransform->GetGameObject()->ActiveSelf());
  // The dot is not a child of the timer, so HideFill has to switch it off separately.
  EXPECT_FALSE(box->dot->GetGameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(box->fillImage->FillAmount(), 0);
  box->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(box->group->alpha, 0.5f);
}

}  // namespace
