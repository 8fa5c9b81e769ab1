#pragma once
#include <string>
// The full-screen loading overlay and the only way screens obtain the main
// configuration. It works a first-in, first-out queue of load requests (the
// main configuration, arenas) one at a time with a progress bar, shows
// itself while it has work and hides itself when its queue is empty. A
// failed load leaves it on its Retry view until the player retries.
//
// Before a configuration load the login is renewed when it is older than
// 30 minutes or the player is logged out; without a login nothing is loaded
// and the reason is logged once per failure. A configuration whose manifest
// asks for a newer app version is refused with the "Download new version"
// dialog. A loaded configuration is published to the navigation manager and
// to onConfig, and is stale after 20 minutes or any change of focus.
#include <deque>
#include <memory>
#include <variant>

#include "engine/core/DateTime.h"
#include "engine/core/Delegate.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/RectTransform.h"
#include "src/content/ArtSceneLoading.h"
#include "src/content/MainConfig.h"

class LoaderScreen : public engine::Component {
 public:
  enum class ShowType : int { Loading = 0, Retry = 1 };
  using MainConfigLoadType = MainConfig::MainConfigLoadType;
  using OnConfigReceieved = void(MainConfig*);

  struct LoadMainConfigArgs {
    MainConfigLoadType loadType = MainConfigLoadType::Local;
    engine::Delegate<void(MainConfig*)> onComplete;
  };

  struct LoadRoomArgs {
    std::shared_ptr<ArtSceneLoading::LoadRequest> loadRequest;
    engine::Delegate<void(ArtScene*)> onComplete;
  };

  // One queued request of either kind.
  using Request = std::variant<std::shared_ptr<LoadMainConfigArgs>, std::shared_ptr<LoadRoomArgs>>;

  // How long a loaded configuration stays fresh, and how old a login may be.
  static constexpr int64_t kFreshSeconds = 20 * 60;
  static constexpr int64_t kReloginSeconds = 30 * 60;

  std::deque<Request> loadingRequests;
  std::optional<Request> currentLoading;
  engine::RoutineField action;
  engine::Ref<engine::RectTransform> loadBar;
  engine::Ref<engine::Transform> loadingContainer;
  engine::Ref<engine::Transform> retryContainer;
  // The progress bar's fill, 0..1, as last set.
  float loadProgress = 0;
  engine::DateTime lastLoadedTime;
  bool isPaused = false;
  engine::Event<OnConfigReceieved> onConfig;

  // The registered loader, or null.
  static LoaderScreen* instance();
  // The log line of a failed login: the login service's reason without
  // control characters (it is outside text: no forged log lines) and cut
  // to kLoginReasonMax bytes at a character's start, marked "...".
  static constexpr size_t kLoginReasonMax = 200;
  static std::string LoginFailedLine(const std::string& reason);
  // The registered loader's configuration, or null.
  static MainConfig* mainConfig();

  MainConfig* config() const { return config_.Get(); }
  MainConfigLoadType loadType() const { return loadType_; }
  // No configuration, older than 20 minutes, or a focus change since.
  bool NeedsLoad() const;
  // Answers at once with a fresh configuration of the same load type, else
  // queues a load whose success calls back.
  void GetConfig(engine::Delegate<void(MainConfig*)> onReceieved, MainConfigLoadType loadType);

  // Queue a request and activate the overlay; nothing for none.
  void Show(std::shared_ptr<LoadMainConfigArgs> args);
  void Show(std::shared_ptr<LoadRoomArgs> args);
  void Show(ShowType type);
  bool isShowingRetry() const;
  bool isCurrentlyLoadingMain() const;
  // Restarts the failed request from its first step; nothing while a
  // request is still running (a second copy would race the first).
  void ButtonCallback_OnRetry();
  // Every focus change: the configuration turns stale, and, where nothing
  // must be interrupted, the history pops to the main tabs and a remote
  // load runs behind the overlay.
  void ApplicationChangedFocus(bool focus);

 protected:
  void OnEnable() override { StartLoad(); }
  void Update() override;

 private:
  void Enqueue(Request request);
  void StartLoad();
  void LoadRequest(std::optional<Request> request);
  void SetProgress(float fill);
  bool FocusReloadAllowed() const;
  static engine::Routine LoadRoom(engine::Ref<LoaderScreen> self, std::shared_ptr<LoadRoomArgs> request);
  static engine::Routine DoLoadMainConfig(engine::Ref<LoaderScreen> self, std::shared_ptr<LoadMainConfigArgs> request);

  engine::Ref<MainConfig> config_;
  MainConfigLoadType loadType_ = MainConfigLoadType::Local;
  // The loader of the last configuration load, kept for its configuration.
  std::shared_ptr<MainConfig::Loader> mainLoader_;
};

// Screens during which a focus change must not pop the history or reload
// the configuration: while one is the current screen, or, when
// `anywhereInHistory` says so, anywhere in the history.
class INoFocusReload {
 public:
  virtual ~INoFocusReload() = default;
  virtual bool anywhereInHistory() const { return false; }
};
