#include "src/match/ActionManager.h"

#include <algorithm>

void ActionManager::Add(std::shared_ptr<Action> a) { actions.push_back(std::move(a)); }

void ActionManager::StopClearAllActions() {
  // Stop may re-enter the queue; work on a detached copy.
  std::list<std::shared_ptr<Action>> detached;
  detached.swap(actions);
  for (const auto& a : detached)
    if (a) a->Stop();
}

void ActionManager::Update() {
  for (;;) {
    if (actions.empty()) return;
    std::shared_ptr<Action> head = actions.front();
    if (!head || head->isDone()) {
      actions.pop_front();
      continue;
    }
    if (!head->isStarted()) {
      head->OnStart(this);
      if (head->isDone()) {
        auto it = std::find(actions.begin(), actions.end(), head);
        if (it != actions.end()) actions.erase(it);
        continue;
      }
    }
    head->Update();
    if (!head->isDone()) return;
    // Removed only while its entry still belongs to this list; a callback
    // may have cleared the queue and queued another action meanwhile.
    auto it = std::find(actions.begin(), actions.end(), head);
    if (it != actions.end()) actions.erase(it);
  }
}
