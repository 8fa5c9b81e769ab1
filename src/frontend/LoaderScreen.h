#pragma once
// The full-screen loading overlay. It works a first-in, first-out queue of
// load requests one at a time with a progress bar, shows itself while it
// has work and hides itself when its queue is empty. A failed load leaves it
// on its Retry view until the player retries.
//
// The match loads its arenas through it (room loads); the main
// configuration's loads join it with the rest of the front end.
#include <deque>
#include <memory>

#include "engine/core/Delegate.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/RectTransform.h"
#include "src/content/ArtSceneLoading.h"

class LoaderScreen : public engine::Component {
 public:
  enum class ShowType : int { Loading = 0, Retry = 1 };

  struct LoadRoomArgs {
    std::shared_ptr<ArtSceneLoading::LoadRequest> loadRequest;
    engine::Delegate<void(ArtScene*)> onComplete;
  };

  std::deque<std::shared_ptr<LoadRoomArgs>> loadingRequests;
  std::shared_ptr<LoadRoomArgs> currentLoading;
  engine::RoutineField action;
  engine::Ref<engine::RectTransform> loadBar;
  engine::Ref<engine::Transform> loadingContainer;
  engine::Ref<engine::Transform> retryContainer;
  // The progress bar's fill, 0..1, as last set.
  float loadProgress = 0;

  // The registered loader, or null.
  static LoaderScreen* instance();
  // Queues a room load and activates the overlay; nothing for none.
  void Show(std::shared_ptr<LoadRoomArgs> args);
  void Show(ShowType type);
  bool isShowingRetry() const;
  // Restarts the failed request from its first step.
  void ButtonCallback_OnRetry() { LoadRequest(currentLoading); }

 protected:
  void OnEnable() override { StartLoad(); }
  void Update() override;

 private:
  void StartLoad();
  void LoadRequest(std::shared_ptr<LoadRoomArgs> request);
  void SetProgress(float fill);
  static engine::Routine LoadRoom(engine::Ref<LoaderScreen> self, std::shared_ptr<LoadRoomArgs> request);
};
