/*
 * Steps hand-written coroutines and checks what their owners see after each step. UpdateEnumerator
 * runs the routine in a RoutineField to its next pause, giving true while it is paused and false
 * once it has ended or the field is empty. EnumeratorsList and WaitAndExecute also advance in
 * steps, with Loop::Frame supplying the time that delays count. The engine loop and its time are
 * shared by the whole process, so the fixture resets the loop around each test.
 */
#include "src/foundation/Routines.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"

namespace {

using engine::NextFrame;
using engine::Routine;
using engine::RoutineField;

class RoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Loop::Reset(); }
  void TearDown() override { engine::Loop::Reset(); }
};

// A routine with n pauses takes n + 1 steps: Counted(&steps, 3) pauses with steps at 1, 2 and 3,
// and ends on the fourth step with steps at 4. The counter is held by pointer, so it must outlive
// the routine.
Routine Counted(int* steps, int pauses) {
  for (int i = 0; i < pauses; ++i) {
    ++*steps;
    co_yield NextFrame{};
  }
  ++*steps;
}

// Pauses once, then in its last step puts the follow-up into its own field.
Routine ReplacesItself(RoutineField* field, int* followUpSteps) {
  // After this pause the assignment runs while the field's own routine is still executing, so the
  // step must not clear the field just because the old routine has ended.
  co_yield NextFrame{};
  *field = Counted(followUpSteps, 1);
}

TEST_F(RoutinesTest, ARoutineMayReplaceItselfInItsLastStep) {
  RoutineField action;
  int followUp = 0;
  action = ReplacesItself(&action, &followUp);
  EXPECT_TRUE(Xa::UpdateEnumerator(action));
  EXPECT_FALSE(Xa::UpdateEnumerator(action));  // the first one is done...
  EXPECT_TRUE(action.HasRoutine());            // ...and the new one stays
  EXPECT_EQ(followUp, 0);                      // it runs from the next call on
  EXPECT_TRUE(Xa::UpdateEnumerator(action));
  EXPECT_EQ(followUp, 1);
  EXPECT_FALSE(Xa::UpdateEnumerator(action));
  EXPECT_FALSE(action.HasRoutine());
  EXPECT_FALSE(Xa::UpdateEnumerator(action));  // an empty field
}

Routine ClearsItsField(RoutineField* field, bool* ranAfterClear) {
  *field = nullptr;  // drops the only owner but the stepper's
  // The field has already let go of the routine here, so the step in progress must keep the
  // coroutine's memory alive. The yield still makes that step report true.
  co_yield NextFrame{};
  *ranAfterClear = true;
}

TEST_F(RoutinesTest, TheStepKeepsTheRoutineAliveWhenItsFieldIsCleared) {
  RoutineField action;
  bool ranAfterClear = false;
  action = ClearsItsField(&action, &ranAfterClear);
  EXPECT_TRUE(Xa::UpdateEnumerator(action));
  EXPECT_FALSE(action.HasRoutine());
  EXPECT_FALSE(Xa::UpdateEnumerator(action));
  EXPECT_FALSE(ranAfterClear);  // a dropped routine never steps again
}

TEST_F(RoutinesTest, StartingWithAnImmediateStepLeavesAZeroFrameRoutineDone) {
  RoutineField action;
  int steps = 0;
  // With no pauses the loop is skipped, but the closing increment still runs, hence one step and
  // false from the very first call.
  action = Counted(&steps, 0);
  EXPECT_FALSE(Xa::UpdateEnumerator(action));
  EXPECT_FALSE(action.HasRoutine());
  EXPECT_EQ(steps, 1);
}

Routine FailsOnSecondStep(int* steps) {
  ++*steps;
  co_yield NextFrame{};
  ++*steps;
  throw std::runtime_error("step failed");
}

TEST_F(RoutinesTest, AFailingStepFinishesTheRoutineAndClearsTheField) {
  RoutineField action;
  int steps = 0;
  action = FailsOnSecondStep(&steps);
  EXPECT_TRUE(Xa::UpdateEnumerator(action));
  // The exception reaches the caller, yet the field is cleared on the way, so the next call finds
  // it empty and returns false instead of throwing again.
  EXPECT_THROW(Xa::UpdateEnumerator(action), std::runtime_error);
  EXPECT_FALSE(action.HasRoutine());
  EXPECT_FALSE(Xa::UpdateEnumerator(action));
  EXPECT_EQ(steps, 2);
}

TEST_F(RoutinesTest, WaitCountsFrameTime) {
  struct Case {
    int seconds;
    float frame;
    int trueSteps;
  };
  // True steps are the seconds divided by the frame time: 1 / 0.25 = 4 and 2 / 0.5 = 4, with the
  // fifth call ending the wait. Zero and negative waits end on the first call.
  for (const Case c : {Case{1, 0.25f, 4}, Case{0, 0.25f, 0}, Case{-2, 0.25f, 0}, Case{2, 0.5f, 4}}) {
    engine::Loop::Reset();
    RoutineField action;
    action = Xa::Wait(c.seconds);
    int trues = 0;
    for (int guard = 0; guard < 100; ++guard) {
      engine::Loop::Frame(c.frame);
      if (!Xa::UpdateEnumerator(action)) break;
      ++trues;
    }
    EXPECT_EQ(trues, c.trueSteps) << c.seconds << "s at " << c.frame;
  }
  // Scaled time: half speed doubles the steps.
  engine::Loop::Reset();
  // A 0.25 frame now counts as 0.125 scaled seconds, so one second takes 1 / 0.125 = 8 true steps.
  engine::Time::SetTimeScale(0.5f);
  RoutineField action;
  action = Xa::Wait(1);
  int trues = 0;
  while ((engine::Loop::Frame(0.25f), Xa::UpdateEnumerator(action))) ++trues;
  EXPECT_EQ(trues, 8);
}

TEST_F(RoutinesTest, EnumeratorsListCountsDelayDownThenSteps) {
  EnumeratorsList runner;
  int steps = 0;
  runner.Add(Counted(&steps, 3), 0.6f);
  // 0.6 less 0.25 per pass gives these values. The third pass takes the delay below zero but does
  // not step yet; stepping starts on the pass after.
  const float expectedDelays[] = {0.35f, 0.1f, -0.15f};
  for (float expected : expectedDelays) {
    engine::Loop::Frame(0.25f);
    EXPECT_TRUE(runner.Update());
    EXPECT_NEAR(runner.list[0].delay, expected, 1e-5f);
    EXPECT_EQ(steps, 0);
  }
  engine::Loop::Frame(0.25f);
  EXPECT_TRUE(runner.Update());  // fourth pass: stepped for the first time
  EXPECT_EQ(steps, 1);
  // No frames are needed any more: the delay is spent, and Counted pauses per pass, not per
  // second. Two passes return true, then the fourth step ends the loop.
  while (runner.Update()) {
  }
  EXPECT_EQ(steps, 4);
  EXPECT_FALSE(runner.Update());  // finished entries stay and report false
  EXPECT_EQ(runner.list.size(), 1u);
  EXPECT_FALSE(EnumeratorsList().Update());
}

TEST_F(RoutinesTest, EnumeratorsListStartCallbacksAndEmptyEntries) {
  EnumeratorsList runner;
  int starts = 0;
  runner.Add(Routine(), 0);  // neither routine nor start callback: ignored
  EXPECT_TRUE(runner.list.empty());
  runner.Add(Routine(), 0, [&] { ++starts; });
  int steps = 0;
  runner.Add(Counted(&steps, 1), 0, [&] { ++starts; }).Add(Counted(&steps, 0));
  ASSERT_EQ(runner.list.size(), 3u);
  // With a delay of 0, Counted(&steps, 1) steps on the first pass and its pause keeps the result
  // true; it ends on the second pass.
  EXPECT_TRUE(runner.Update());
  EXPECT_EQ(starts, 2);
  EXPECT_TRUE(runner.list[0].started);
  EXPECT_FALSE(runner.Update());
  EXPECT_EQ(starts, 2);  // once only
  runner.Clear();
  EXPECT_TRUE(runner.list.empty());
}

TEST_F(RoutinesTest, InteruptLogsEachHandlerAndCallsThePresentOnes) {
  EnumeratorsList runner;
  int calls = 0;
  int steps = 0;
  runner.Add(Counted(&steps, 5), 0, nullptr, [&] { ++calls; });
  runner.Add(Counted(&steps, 5));
  engine::LogCapture log;
  // Handlers are logged in the order of Add, and a missing one is logged without a call.
  runner.Interupt();
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text, "interuption handler is null is False");
  EXPECT_EQ(entries[1].text, "interuption handler is null is True");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(runner.list.size(), 2u);
  EXPECT_TRUE(runner.Update());  // routines are not stopped
}

class Host : public engine::Component {};

TEST_F(RoutinesTest, WaitAndExecuteCallsAfterScaledTime) {
  auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
  int calls = 0;
  EXPECT_TRUE(ComponentExtensions::WaitAndExecute(host, 0, [&] { ++calls; }).IsEmpty());
  EXPECT_EQ(calls, 1);  // at once, before returning

  std::vector<int> got;
  // At 0.25 per frame, 0.5 seconds means two pauses and a call on the third frame; the 0.25 wait
  // below calls on the second.
  engine::CoroutineHandle h = ComponentExtensions::WaitAndExecute(host, 0.5f, [&] { ++calls; });
  ComponentExtensions::WaitAndExecute<int>(host, 0.25f, SingleParameterDelegate<int>([&](int v) { got.push_back(v); }),
                                           9);
  EXPECT_FALSE(h.IsEmpty());
  engine::Loop::Frame(0.25f);
  EXPECT_EQ(calls, 1);
  engine::Loop::Frame(0.25f);
  EXPECT_EQ(got, (std::vector<int>{9}));
  engine::Loop::Frame(0.25f);
  EXPECT_EQ(calls, 2);

  // Stopped with its component.
  ComponentExtensions::WaitAndExecute(host, 0.25f, [&] { ++calls; });
  engine::DestroyImmediate(host->GetGameObject());
  for (int i = 0; i < 3; ++i) engine::Loop::Frame(0.25f);
  EXPECT_EQ(calls, 2);
}

TEST_F(RoutinesTest, ResetTransformationForms) {
  engine::GameObject* parent = engine::GameObject::Create("p");
  // The moved parent separates world from local position: world zero is local 0 - 5 = -5, while
  // the local form gives local zero.
  parent->GetTransform()->SetPosition({5, 0, 0});
  engine::Transform* t = engine::GameObject::Create("c", parent->GetTransform())->GetTransform();
  t->SetLocalPosition({1, 2, 3});
  t->SetLocalRotation(engine::Quaternion::Euler(0, 30, 0));
  t->SetLocalScale({2, 2, 2});
  ComponentExtensions::ResetTransformation(t);
  EXPECT_EQ(t->Position(), engine::Vector3::Zero());
  EXPECT_EQ(t->LocalPosition(), engine::Vector3(-5, 0, 0));
  EXPECT_EQ(t->LocalRotation(), engine::Quaternion::Identity());
  EXPECT_EQ(t->LocalScale(), engine::Vector3::One());
  ComponentExtensions::ResetTransformationLocal(t);
  EXPECT_EQ(t->LocalPosition(), engine::Vector3::Zero());
}

TEST_F(RoutinesTest, RealTimeIsCreatedOnFirstReadAndStartsAtZeroDelta) {
  engine::Loop::Frame(1.0f);
  // The clock did not exist during the one-second frame, so its first delta is 0, although time()
  // does include that second.
  EXPECT_EQ(RealTime::deltaTime(), 0.0f);
  engine::GameObject* clock = engine::FindGameObject("_RealTime");
  ASSERT_NE(clock, nullptr);
  EXPECT_TRUE(clock->IsKeptAcrossSceneLoads());
  EXPECT_FLOAT_EQ(RealTime::time(), 1.0f);
  RealTime::deltaTime();
  EXPECT_EQ(engine::FindObjectsOfType<RealTime>().size(), 1u);
}

TEST_F(RoutinesTest, RealTimeDeltaExcludesAPauseUnlessAskedToIgnoreIt) {
  engine::Clock::SetFixed(engine::DateTime(2024, 1, 1, 8, 0, 0).ticks);
  RealTime::Spawn();
  engine::Loop::Frame(0.25f);
  EXPECT_FLOAT_EQ(RealTime::deltaTime(), 0.25f);
  engine::Application::SetPaused(true);
  engine::Time::AdvanceRealTime(5.0);
  engine::Clock::Advance(engine::TimeSpan(0, 0, 5));
  engine::Application::SetPaused(false);
  EXPECT_EQ(RealTime::deltaTime(), 0.0f);
  engine::Loop::Frame(0.25f);
  EXPECT_FLOAT_EQ(RealTime::deltaTime(), 0.25f);
  // The 5 paused seconds plus the 0.25 frame. time() also holds the frame before the pause: 0.25 +
  // 5 + 0.25 = 5.5.
  EXPECT_FLOAT_EQ(RealTime::deltaTimeIgnoreApplicationPause(), 5.25f);
  EXPECT_FLOAT_EQ(RealTime::time(), 5.5f);
  EXPECT_EQ(RealTime::frameDateTime().Second(), 5);
}

TEST_F(RoutinesTest, ADestroyedClockIsNotRecreatedAndKeepsItsLastValues) {
  RealTime::Spawn();
  engine::Loop::Frame(0.5f);
  engine::Loop::Frame(0.25f);
  engine::DestroyImmediate(engine::FindGameObject("_RealTime"));
  EXPECT_FLOAT_EQ(RealTime::deltaTime(), 0.25f);
  EXPECT_FLOAT_EQ(RealTime::time(), 0.75f);
  // The two reads above returned the last values, time being 0.5 + 0.25, and spawned no
  // replacement.
  EXPECT_EQ(engine::FindGameObject("_RealTime"), nullptr);
}

}  // namespace
