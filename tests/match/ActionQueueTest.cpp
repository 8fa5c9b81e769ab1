#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/foundation/Routines.h"
#include "src/match/ActionManager.h"

namespace {

// A routine-driven action like the match's: its routine runs `steps` steps
// (one inside OnStart, the rest in Update), then sets done (unless it is
// turn-like: a turn never marks itself done) and calls its completion.
class StepAction : public Action {
 public:
  std::string name;
  int steps = 1;
  bool marksDone = true;
  bool doneInOnStart = false;
  std::function<void()> onComplete;
  std::vector<std::string>* log = nullptr;
  int updates = 0;
  int stops = 0;
  engine::RoutineField action;

  void OnStart(ActionManager* manager) override {
    Action::OnStart(manager);
    if (doneInOnStart) {
      isDone_ = true;
      return;
    }
    action = Run(this);
    Xa::UpdateEnumerator(action);
  }
  void Update() override {
    ++updates;
    Xa::UpdateEnumerator(action);
  }
  void Stop() override { ++stops; }

 private:
  static engine::Routine Run(StepAction* self) {
    for (int i = 0; i < self->steps; ++i) {
      self->log->push_back(self->name + std::to_string(i + 1));
      if (i + 1 < self->steps) co_yield engine::NextFrame{};
    }
    if (self->marksDone) self->isDone_ = true;
    if (self->onComplete) self->onComplete();
  }
};

// Starting an action the way the container does: clear, queue, one pass.
class Container {
 public:
  ActionManager queue;
  std::vector<std::string> log;
  std::shared_ptr<StepAction> Start(std::string name, int steps, bool marksDone, std::function<void()> done = {}) {
    auto a = std::make_shared<StepAction>();
    a->name = std::move(name);
    a->steps = steps;
    a->marksDone = marksDone;
    a->onComplete = std::move(done);
    a->log = &log;
    queue.StopClearAllActions();
    queue.Add(a);
    queue.Update();
    return a;
  }
};

TEST(ActionQueueTest, APassOverAnEmptyQueueDoesNothing) {
  ActionManager queue;
  queue.Update();
  EXPECT_TRUE(queue.actions.empty());
}

TEST(ActionQueueTest, OnlyTheHeadRunsAndADoneActionIsRemoved) {
  std::vector<std::string> log;
  ActionManager queue;
  auto first = std::make_shared<StepAction>();
  first->name = "a";
  first->steps = 3;
  first->log = &log;
  auto second = std::make_shared<StepAction>();
  second->name = "b";
  second->steps = 1;
  second->log = &log;
  queue.Add(first);
  queue.Add(second);
  queue.Update();  // a1 in OnStart, a2 in Update
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2"}));
  queue.Update();  // a3 and done; b starts and finishes in its OnStart step
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "a3", "b1"}));
  EXPECT_TRUE(queue.actions.empty());
}

TEST(ActionQueueTest, AnActionDoneInOnStartIsRemovedWithoutUpdate) {
  ActionManager queue;
  auto a = std::make_shared<StepAction>();
  a->doneInOnStart = true;
  queue.Add(a);
  queue.Add(nullptr);
  queue.Update();
  EXPECT_TRUE(a->isStarted());
  EXPECT_EQ(a->updates, 0);
  EXPECT_TRUE(queue.actions.empty()) << "an empty entry is dropped as well";
}

TEST(ActionQueueTest, StopClearCallsStopOnEveryActionAndEmptiesTheList) {
  ActionManager queue;
  auto a = std::make_shared<StepAction>();
  auto b = std::make_shared<StepAction>();
  queue.Add(a);
  queue.Add(b);
  queue.StopClearAllActions();
  EXPECT_EQ(a->stops, 1);
  EXPECT_EQ(b->stops, 1);
  EXPECT_TRUE(queue.actions.empty());
}

// A simulation that completes into the next turn: the new turn is stepped
// twice by the pass of its start and once more by the outer pass.
TEST(ActionQueueTest, TheNextTurnIsSteppedThreeTimesInTheFrameItsThrowEnds) {
  Container c;
  c.Start("sim", 2, true, [&c] { c.Start("turn", 10, false); });
  EXPECT_EQ(c.log, (std::vector<std::string>{"sim1", "sim2", "turn1", "turn2", "turn3"}));
  ASSERT_EQ(c.queue.actions.size(), 1u);
  c.queue.Update();
  EXPECT_EQ(c.log.back(), "turn4");
}

// A turn that completes into the simulation: the simulation gets its two
// steps and the finished turn is not stepped again.
TEST(ActionQueueTest, AThrowStartedFromATurnsCompletionIsSteppedTwice) {
  Container c;
  std::shared_ptr<StepAction> turn = c.Start("turn", 2, false, [&c] { c.Start("sim", 5, true); });
  EXPECT_EQ(c.log, (std::vector<std::string>{"turn1", "turn2", "sim1", "sim2"}));
  EXPECT_EQ(turn->stops, 1) << "cleared by the start of the throw";
  c.queue.Update();
  EXPECT_EQ(c.log.back(), "sim3");
  EXPECT_EQ(turn->updates, 1);
}

// Without a new decision a finished turn idles at the head.
TEST(ActionQueueTest, AFinishedTurnIdlesAtTheHead) {
  Container c;
  std::shared_ptr<StepAction> turn = c.Start("turn", 2, false);
  c.queue.Update();
  c.queue.Update();
  EXPECT_EQ(c.log, (std::vector<std::string>{"turn1", "turn2"}));
  ASSERT_EQ(c.queue.actions.size(), 1u);
  EXPECT_EQ(c.queue.actions.front(), turn);
}

}  // namespace
