/*
 * Checks when scheduled routines run, and what ends them, by reading the order of entries in one
 * global trace. Start runs a routine's first part at once, and each Loop::Frame resumes it between
 * the Update and LateUpdate passes. A routine ends by finishing, by an exception, by Stop or with
 * its owner component. The fixture resets the loop and the trace, since both outlive a single
 * test.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/routine/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

std::vector<std::string> gTrace;

// Logs both passes, so the place of a tick between "update" and "late" shows when the scheduler
// ran.
class Marker : public Component {
 protected:
  void Update() override { gTrace.push_back("update"); }
  void LateUpdate() override { gTrace.push_back("late"); }
};

// Suspends n times, so "done" comes in the part after the last tick. Ticker(0) never suspends and
// is over within Start.
Routine Ticker(int n) {
  for (int i = 0; i < n; ++i) {
    gTrace.push_back("tick" + std::to_string(i));
    co_yield NextFrame{};
  }
  gTrace.push_back("done");
}

Routine Failing() {
  co_yield NextFrame{};
  throw std::runtime_error("scheduled failure");
}

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Loop::Reset();
    gTrace.clear();
  }
  void TearDown() override { Loop::Reset(); }
};

TEST_F(SchedulerTest, RunsFirstPartAtOnceThenAfterEachUpdatePass) {
  auto* owner = GameObject::Create("o")->AddComponent<Marker>();
  Loop::Frame(0.01f);  // Marker has started
  gTrace.clear();
  CoroutineHandle h = Scheduler::Start(owner, Ticker(2));
  EXPECT_EQ(gTrace, (std::vector<std::string>{"tick0"}));
  EXPECT_TRUE(Scheduler::IsRunning(h));
  gTrace.clear();
  Loop::Frame(0.01f);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"update", "tick1", "late"}));
  gTrace.clear();
  Loop::Frame(0.01f);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"update", "done", "late"}));
  EXPECT_FALSE(Scheduler::IsRunning(h));
  EXPECT_EQ(Scheduler::RunningCount(), 0u);
  // A routine that is over after its first part gives no handle.
  EXPECT_TRUE(Scheduler::Start(owner, Ticker(0)).IsEmpty());
}

TEST_F(SchedulerTest, StopsWithItsComponentAndOnRequest) {
  auto* a = GameObject::Create("a")->AddComponent<Marker>();
  auto* b = GameObject::Create("b")->AddComponent<Marker>();
  CoroutineHandle ha = Scheduler::Start(a, Ticker(10));
  CoroutineHandle hb = Scheduler::Start(b, Ticker(10));
  DestroyImmediate(a->GetGameObject());
  EXPECT_FALSE(Scheduler::IsRunning(ha));
  Scheduler::Stop(hb);
  gTrace.clear();
  // Both routines logged tick0 in Start, before the trace was cleared. Their next entry would be
  // tick1, so a count of zero shows that neither was resumed.
  Loop::Frame(0.01f);
  EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "tick1"), 0);
  EXPECT_TRUE(Scheduler::Start(nullptr, Ticker(3)).IsEmpty());
}

TEST_F(SchedulerTest, AFailingRoutineIsLoggedAndDropped) {
  auto* a = GameObject::Create("a")->AddComponent<Marker>();
  CoroutineHandle h = Scheduler::Start(a, Failing());
  // Capturing can begin after Start, because the first part of Failing only yields and the throw
  // comes in the next frame.
  LogCapture log;
  Loop::Frame(0.01f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "scheduled failure"));
  EXPECT_FALSE(Scheduler::IsRunning(h));
}

}  // namespace
