/*
 * Takes requests through Enqueue into one queue, and StartLoad hands the front one to LoadRequest,
 * which starts its coroutine. Update steps that coroutine once a frame. A coroutine that succeeds
 * calls StartLoad for the next request, while one that fails ends without that call, so
 * currentLoading still holds its request for the Retry button and the rest of the queue waits
 * behind it. The coroutines are static and hold the overlay through a Ref, which they test again
 * after a wait or a callback, since the overlay may be gone by then.
 */
#include "src/frontend/LoaderScreen.h"

#include "engine/core/Log.h"
#include "src/content/ConfigBase.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/frontend/Dialog.h"
#include "src/frontend/NavigationManager.h"
#include "src/frontend/UILayer.h"
#include "src/frontend/WinScreen.h"
#include "src/frontend/XaSupportMenu.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/profile/XaUser.h"

namespace {
engine::DateTime LocalNow() { return engine::DateTime::Now(); }
}  // namespace

LoaderScreen* LoaderScreen::instance() {
  NavigationManager* nav = NavigationManager::instance();
  return nav ? nav->GetObject<LoaderScreen>() : nullptr;
}

// Gives whatever configuration was loaded last, even a stale one; code that needs a fresh one goes
// through GetConfig.
MainConfig* LoaderScreen::mainConfig() {
  LoaderScreen* loader = instance();
  return loader ? loader->config() : nullptr;
}

bool LoaderScreen::NeedsLoad() const {
  if (!config()) return true;
  // An age of exactly 1200 seconds still counts as fresh; the next tick makes it stale.
  if (LocalNow() - lastLoadedTime > engine::TimeSpan(0, 0, kFreshSeconds)) return true;
  return isPaused;
}

// A fresh configuration of the other load type does not count: asking for Remote while a Local one
// is held queues a load. The callback can run before this call returns, so a caller must have its
// own state ready first.
void LoaderScreen::GetConfig(engine::Delegate<void(MainConfig*)> onReceieved, MainConfigLoadType type) {
  if (NeedsLoad() || type != loadType_) {
    auto args = std::make_shared<LoadMainConfigArgs>();
    args->loadType = type;
    args->onComplete = std::move(onReceieved);
    Show(std::move(args));
    return;
  }
  if (onReceieved) onReceieved(config());
}

void LoaderScreen::Show(std::shared_ptr<LoadMainConfigArgs> args) {
  if (args) Enqueue(std::move(args));
}

void LoaderScreen::Show(std::shared_ptr<LoadRoomArgs> args) {
  if (args) Enqueue(std::move(args));
}

// A failed request still occupies currentLoading, so a request added during the Retry view only
// joins the queue. On an inactive object, SetActive leads to OnEnable and from there to StartLoad.
void LoaderScreen::Enqueue(Request request) {
  loadingRequests.push_back(std::move(request));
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

// A held request with no running coroutine is one that failed; the container test confirms that
// its view is really up.
bool LoaderScreen::isShowingRetry() const {
  return currentLoading && !action && retryContainer && retryContainer->GetGameObject()->ActiveSelf();
}

// Also true while a failed configuration load waits on the Retry view, because currentLoading is
// kept until a load succeeds.
bool LoaderScreen::isCurrentlyLoadingMain() const {
  return currentLoading && std::holds_alternative<std::shared_ptr<LoadMainConfigArgs>>(*currentLoading);
}

void LoaderScreen::ButtonCallback_OnRetry() {
  if (action) return;  // the request is still running
  LoadRequest(currentLoading);
}

void LoaderScreen::Update() { Xa::UpdateEnumerator(action); }

void LoaderScreen::StartLoad() {
  if (!loadingRequests.empty()) {
    Request next = loadingRequests.front();
    loadingRequests.pop_front();
    LoadRequest(std::move(next));
    return;
  }
  // Clearing this before hiding matters: Enqueue reads it to decide whether a new request must
  // wait.
  currentLoading.reset();
  GetGameObject()->SetActive(false);
}

void LoaderScreen::LoadRequest(std::optional<Request> request) {
  if (!request) {
    GetGameObject()->SetActive(false);
    return;
  }
  // The held copy is what the Retry button passes back in.
  currentLoading = request;
  engine::Ref<LoaderScreen> self(this);
  if (auto* main = std::get_if<std::shared_ptr<LoadMainConfigArgs>>(&*request))
    action = DoLoadMainConfig(self, *main);
  else
    action = LoadRoom(self, std::get<std::shared_ptr<LoadRoomArgs>>(*request));
  // Runs the first step at once, so the view and the bar are set in this frame and not at the next
  // Update.
  Xa::UpdateEnumerator(action);
}

void LoaderScreen::SetProgress(float fill) {
  loadProgress = engine::Mathf::Clamp01(fill);
  Xa::SetFill(loadBar, loadProgress);
}

engine::Routine LoaderScreen::DoLoadMainConfig(engine::Ref<LoaderScreen> self,
                                               std::shared_ptr<LoadMainConfigArgs> request) {
  if (!self) co_return;
  self->Show(ShowType::Loading);
  XaUser* user = XaUser::instance();
  self->SetProgress(0);
  const bool stale = LocalNow() - user->lastRelogginTime > engine::TimeSpan(0, 0, kReloginSeconds);
  if (stale || !user->isLoggedIn()) {
    // The flag is shared with the login callback, which may fire after this coroutine has been
    // destroyed; a local variable would be a dangling reference by then.
    auto done = std::make_shared<bool>(false);
    user->ReloginUser([done](XaUser&) { *done = true; });
    while (!*done) co_yield engine::NextFrame{};
    if (!self) co_return;
  }
  if (!user->isLoggedIn()) {
    // No configuration without a login; the reason shows in the log once
    // for this failure, never a token.
    engine::Log::Error(LoginFailedLine(user->lastLoginError));
    self->Show(ShowType::Retry);
    co_return;
  }

  auto loader = std::make_shared<MainConfig::Loader>();
  {
    engine::Routine load = loader->Load(request->loadType);
    while (load.Step()) {
      // Copies the loader's progress once per step, so the bar moves while the nested routine
      // works.
      self->SetProgress(loader->Progress);
      co_yield engine::NextFrame{};
      if (!self) co_return;
    }
  }
  self->SetProgress(1);
  if (loader->IsError || !loader->config) {
    self->Show(ShowType::Retry);
    if (loader->IsNewVersionNeeded) {
      engine::Log::Error("Main configuration refused: the app is older than the content's minimum version");
      Dialog::ShowArgs args;
      args.header = "Download new version";
      args.main = loader->IsDownloadMessageSet() ? loader->DownloadMessage() : "Please download new version of the app";
      args.okText = "Download";
      args.showType = Dialog::ShowType::OnlyOk;
      args.onComplete = [](bool) {
        ConfigBase* config = ConfigBase::instance();
        XaSupportMenu::instance()->showRateApp(config ? config->rateProvider : std::string());
      };
      Dialog::Show(std::move(args));
    } else {
      engine::Log::Error("Main configuration load failed");
    }
    co_return;
  }

  // The new state is stored before anyone is told, so a callback that asks for mainConfig or calls
  // GetConfig with this load type gets the new configuration at once.
  self->mainLoader_ = loader;
  self->config_ = loader->config;
  self->loadType_ = request->loadType;
  if (NavigationManager* nav = NavigationManager::instance()) nav->SetMainConfig(loader->config);
  self->isPaused = false;
  // Age counts from the end of the load, so a slow download does not eat into the 20 minutes.
  self->lastLoadedTime = LocalNow();
  // The requester hears first, then the onConfig listeners. currentLoading is still set here, so a
  // request made inside the callback waits in the queue until StartLoad below takes it.
  if (request->onComplete) request->onComplete(loader->config);
  if (!self) co_return;
  self->onConfig.Invoke(loader->config);
  if (self) self->StartLoad();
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

std::string LoaderScreen::LoginFailedLine(const std::string& reason) {
  std::string kept;
  for (const char ch : reason) {
    const auto byte = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up pass, which keeps UTF-8 text whole. A reason of "bad", a line feed and
    // "user" comes out as "baduser".
    if (byte < 0x20 || byte == 0x7f) continue;
    kept += ch;
  }
  if (kept.size() > kLoginReasonMax) {
    // If the byte at 200 continues a character that starts at 199, the cut moves back to 199 and
    // the text becomes 199 bytes plus the three dots.
    size_t cut = kLoginReasonMax;
    while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    kept = kept.substr(0, cut) + "...";
  }
  return "Login failed: " + (kept.empty() ? std::string("not logged in") : kept);
}

// Missing navigation, settings or model all count as not allowed, and so does a tutorial not yet
// shown.
bool LoaderScreen::FocusReloadAllowed() const {
  NavigationManager* nav = NavigationManager::instance();
  if (!nav) return false;
  if (nav->IsCurrentScreen<WinScreen>() || nav->IsCurrentScreen<TermsOfServiceDialog>()) return false;
  for (const NavigationManager::HistoryObject& entry : nav->history) {
    engine::GameObject* go = entry.sceneObject.Get();
    if (!go) continue;
    // Compares addresses, so the loop must go over references; with copies no entry would match
    // the top one.
    const bool top = &entry == &nav->history.back();
    for (engine::Component* c : go->AllComponents())
      if (auto* guard = dynamic_cast<INoFocusReload*>(c); guard && c->IsAlive() && (top || guard->anywhereInHistory()))
        return false;
  }
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  return settings && settings->Model() && settings->Model()->shownTutorial;
}

void LoaderScreen::ApplicationChangedFocus(bool focus) {
  // Set on losing and on regaining focus, before the early returns, so the next GetConfig reloads
  // even when no reload starts here.
  isPaused = true;
  if (!focus || isCurrentlyLoadingMain()) return;
  if (!FocusReloadAllowed()) return;
  if (NavigationManager* nav = NavigationManager::instance()) nav->PopToScreen<MainTabsHolder>(true);
  // NeedsLoad is true because of isPaused, so this queues a load; without a callback, the result
  // reaches others through onConfig and the navigation manager.
  GetConfig(nullptr, MainConfigLoadType::Remote);
}
