#pragma once
// The match container's first-in, first-out queue of multi-frame actions.
// Only the head runs. The queue is entered again from inside an action's
// step (a completion callback that starts the next turn clears the queue
// and queues a new action); a pass re-reads the head after each action and
// removes a finished action only while its entry is still in the list.
#include <list>
#include <memory>

class ActionManager;

class Action {
 public:
  virtual ~Action() = default;
  bool isStarted() const { return isStarted_; }
  bool isDone() const { return isDone_; }

  virtual void Stop() {}
  virtual void OnStart(ActionManager* actionManager) {
    (void)actionManager;
    isStarted_ = true;
  }
  virtual void Update() {}

 protected:
  bool isStarted_ = false;
  bool isDone_ = false;
};

class ActionManager {
 public:
  // Entries are shared: a pass keeps the action it is stepping alive even
  // when the action's own callback clears the queue.
  std::list<std::shared_ptr<Action>> actions;

  void Add(std::shared_ptr<Action> a);
  // Stop on every action from head to tail, then empties the list.
  void StopClearAllActions();
  // One pass over the head.
  void Update();
};
