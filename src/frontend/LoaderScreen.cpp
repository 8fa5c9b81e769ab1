#include "src/frontend/LoaderScreen.h"

#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/frontend/NavigationManager.h"

LoaderScreen* LoaderScreen::instance() {
  NavigationManager* nav = NavigationManager::instance();
  return nav ? nav->GetObject<LoaderScreen>() : nullptr;
}

void LoaderScreen::Show(std::shared_ptr<LoadRoomArgs> args) {
  if (!args) return;
  loadingRequests.push_back(std::move(args));
  if (GetGameObject()->ActiveSelf() && IsActiveAndEnabled()) {
    // Already working: the request waits its turn, unless nothing runs.
    if (!currentLoading) StartLoad();
    return;
  }
  GetGameObject()->SetActive(true);  // enabling starts the queue
}

void LoaderScreen::Show(ShowType type) {
  Xa::SetActive(loadingContainer, type == ShowType::Loading);
  Xa::SetActive(retryContainer, type == ShowType::Retry);
}

bool LoaderScreen::isShowingRetry() const {
  return currentLoading && retryContainer && retryContainer->GetGameObject()->ActiveSelf();
}

void LoaderScreen::Update() { Xa::UpdateEnumerator(action); }

void LoaderScreen::StartLoad() {
  while (!loadingRequests.empty()) {
    std::shared_ptr<LoadRoomArgs> next = loadingRequests.front();
    loadingRequests.pop_front();
    if (next) {
      LoadRequest(std::move(next));
      return;
    }
  }
  currentLoading = nullptr;
  GetGameObject()->SetActive(false);
}

void LoaderScreen::LoadRequest(std::shared_ptr<LoadRoomArgs> request) {
  if (!request) {
    GetGameObject()->SetActive(false);
    return;
  }
  currentLoading = request;
  action = LoadRoom(this, std::move(request));
  Xa::UpdateEnumerator(action);
}

void LoaderScreen::SetProgress(float fill) {
  loadProgress = engine::Mathf::Clamp01(fill);
  Xa::SetFill(loadBar, loadProgress);
}

engine::Routine LoaderScreen::LoadRoom(engine::Ref<LoaderScreen> self, std::shared_ptr<LoadRoomArgs> request) {
  if (!self) co_return;
  self->Show(ShowType::Loading);
  // A fresh copy, so that a retry starts from a clean request.
  std::shared_ptr<ArtSceneLoading::LoadRequest> copy =
      request->loadRequest ? request->loadRequest->Clone() : std::make_shared<ArtSceneLoading::LoadRequest>();
  self->SetProgress(0);
  if (ArtSceneLoading* loading = ArtSceneLoading::instance()) loading->QueueLoadRequest(copy);
  while (!copy->isDone) {
    if (self) self->SetProgress(copy->progress);
    co_yield engine::NextFrame{};
  }
  if (!self) co_return;
  self->SetProgress(1);
  ArtScene* arena = copy->artScene.Get();
  if (copy->isError || !arena) {
    self->Show(ShowType::Retry);
    co_return;
  }
  if (request->onComplete) request->onComplete(arena);
  if (self) self->StartLoad();
}
