/*
 * Steps coroutines by hand and compares what each step ran. The small routines write through raw
 * pointers into a trace or counters owned by the test, so those must outlive the routine. Step
 * returns true while work is left and false once the routine is over. Nesting goes through
 * co_await, and co_yield NextFrame ends the current step for the whole chain.
 */
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::NextFrame;
using engine::Routine;

using Trace = std::vector<std::string>;

Routine Grandchild(Trace* t) {
  t->push_back("gc");
  co_yield NextFrame{};
  t->push_back("gc-end");
}

Routine Child(Trace* t) {
  t->push_back("c-start");
  co_await Grandchild(t);
  t->push_back("w1");
  co_yield NextFrame{};
  t->push_back("c-end");
}

Routine Instant(Trace* t) {
  t->push_back("instant");
  co_return;
}

Routine Parent(Trace* t) {
  t->push_back("p-start");
  co_await Child(t);
  t->push_back("p-after-child");
  co_await Instant(t);  // finishing at once costs no frame
  t->push_back("p-end");
}

TEST(RoutineTest, StartsLazilyAndNestsWithinTheSameStep) {
  Trace t;
  Routine r = Parent(&t);
  EXPECT_TRUE(t.empty());
  std::vector<Trace> perStep;
  bool more = true;
  while (more) {
    t.clear();
    more = r.Step();
    perStep.push_back(t);
  }
  // The first step runs down through both awaits to Grandchild's yield. The second ends Grandchild
  // and carries on in Child up to its own yield. The third ends Child and the rest of Parent, and
  // its false result is why the loop records three traces for two trues.
  const std::vector<Trace> expected = {
      {"p-start", "c-start", "gc"}, {"gc-end", "w1"}, {"c-end", "p-after-child", "instant", "p-end"}};
  EXPECT_EQ(perStep, expected);
  EXPECT_TRUE(r.Done());
  t.clear();
  EXPECT_FALSE(r.Step());  // never resumed again
  EXPECT_TRUE(t.empty());
}

Routine Throwing(int* steps) {
  ++*steps;
  co_yield NextFrame{};
  ++*steps;
  throw std::runtime_error("bad step");
}

Routine Catching(int* steps, bool* caught) {
  try {
    co_await Throwing(steps);
  } catch (const std::runtime_error&) {
    *caught = true;
  }
  co_yield NextFrame{};
}

TEST(RoutineTest, ExceptionsReachTheStepperAndFinishTheRoutine) {
  int steps = 0;
  Routine r = Throwing(&steps);
  EXPECT_TRUE(r.Step());
  // The exception leaves through Step itself, after steps has reached 2. The routine then counts
  // as done, so a further Step runs nothing.
  EXPECT_THROW(r.Step(), std::runtime_error);
  EXPECT_TRUE(r.Done());
  EXPECT_FALSE(r.Step());
  EXPECT_EQ(steps, 2);

  // A nested failure crosses the await and can be caught by the parent.
  bool caught = false;
  steps = 0;
  Routine c = Catching(&steps, &caught);
  EXPECT_TRUE(c.Step());
  // Throwing fails in this step, but Catching handles it and goes on to its own yield, so the
  // result is still true.
  EXPECT_TRUE(c.Step());
  EXPECT_TRUE(caught);
  EXPECT_FALSE(c.Step());
}

struct Alive {
  int* count;
  explicit Alive(int* c) : count(c) { ++*count; }
  ~Alive() { --*count; }
};

// Depth 2 nests three frames (2, 1, 0). The await comes before the yield, so the first step stops
// in the innermost with three Alive objects counted.
Routine Holder(int* count, int depth) {
  Alive a(count);
  if (depth > 0) co_await Holder(count, depth - 1);
  co_yield NextFrame{};
}

TEST(RoutineTest, DestroyingMidChainFreesEveryFrame) {
  int alive = 0;
  {
    Routine r = Holder(&alive, 2);
    EXPECT_TRUE(r.Step());
    EXPECT_EQ(alive, 3);
    // A move hands over the suspended chain without destroying a frame, so the count stays 3 until
    // moved leaves the block.
    Routine moved = std::move(r);
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_FALSE(r.Step());
    EXPECT_EQ(alive, 3);
  }
  EXPECT_EQ(alive, 0);
}

Routine SelfStepper(Routine* self) {
  self->Step();
  co_return;
}

TEST(RoutineTest, SteppingItselfIsAProgrammerError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Routine r;
  // The address of r can be passed before r holds the routine, because the body does not run until
  // the first Step.
  r = SelfStepper(&r);
  EXPECT_DEATH(r.Step(), "stepped from inside its own step");
}

TEST(RoutineTest, WaitSecondsAddsScaledFrameTime) {
  engine::Loop::Reset();
  engine::Time::SetTimeScale(0.5f);
  Routine w = engine::WaitSeconds(0.25f);
  int trues = 0;
  for (;;) {
    // The frame comes before the step so that the step sees its time. Two waiting steps match 2 x
    // 0.125 = 0.25 s, and these values are exact in binary, so no rounding shifts the count.
    engine::Loop::Frame(0.25f);  // 0.125 s scaled
    if (!w.Step()) break;
    ++trues;
  }
  EXPECT_EQ(trues, 2);
  Routine zero = engine::WaitSeconds(0);
  EXPECT_FALSE(zero.Step());
  Routine frames = engine::WaitFrames(2);
  EXPECT_TRUE(frames.Step());
  EXPECT_TRUE(frames.Step());
  EXPECT_FALSE(frames.Step());
  engine::Loop::Reset();
}

TEST(RoutineFieldTest, AssignClearAndCopy) {
  Trace t;
  engine::RoutineField f;
  EXPECT_FALSE(f.HasRoutine());
  f = Instant(&t);
  EXPECT_TRUE(f.HasRoutine());
  const engine::RoutineField copy(f);  // a clone starts empty
  EXPECT_FALSE(copy.HasRoutine());
  f = Routine();  // an empty routine clears
  EXPECT_TRUE(f == nullptr);
  f = Instant(&t);
  f = nullptr;
  EXPECT_FALSE(f.HasRoutine());
  EXPECT_TRUE(t.empty());  // dropped routines never ran
}

}  // namespace
