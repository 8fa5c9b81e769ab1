#pragma once
// The game's bridge to the device for everything outside the game itself:
// rating and store pages, the feedback and bug-report pages, network and
// wireless checks, the internal storage path, and quitting.
//
// This build runs on desktops and headless: the process-wide object is an
// XaSupportMenuDesktop, which keeps the harmless defaults of the base and
// opens pages through the engine's address opener. Tests install an
// XaSupportMenuScripted to script answers and read the calls.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class XaSupportMenu {
 public:
  static constexpr const char* RateSuccessNotification = "Rate.Success";
  static constexpr const char* LikeSuccessNotification = "Like.Success";

  // The same object on every call, made on first use.
  static XaSupportMenu* instance();
  // Replaces the process-wide object (tests); nullptr brings the default
  // back. The engine's reset brings it back too.
  static void SetInstance(std::unique_ptr<XaSupportMenu> menu);
  // Makes the backend's requests ask this bridge (whichever object is
  // installed when they ask) whether the network is up; the scene builders
  // call it.
  static void InstallNetworkCheck();

  // Runs a callback on the device's UI thread through OnUIThread when that
  // is set, else at once on the caller's thread.
  static std::function<void(std::function<void()>)> OnUIThread;
  static void OpenOnUIThread(std::function<void()> callback);

  virtual ~XaSupportMenu() = default;
  virtual std::string GetInternalPath();
  virtual std::string appUrl(const std::string& buildType, bool webFormat);
  virtual bool isAppInstalled(const std::string& appId);
  virtual void showRateApp(const std::string& rateProvider);
  virtual void OpenStoreUrl(const std::string& packageName, const std::string& provider);
  virtual void OpenPublisherStoreUrl(const std::string& publisherName, const std::string& provider);
  virtual void showFacebookLike();
  virtual void Exit();
  virtual bool isNetworkConnected();
  virtual bool isWifiConnected();
  virtual void dissableScreenSleep();
  virtual void SubmitFeedback(const std::string& playerName, const std::string& appName, const std::string& pid);
  virtual void SubmitBugReport(const std::string& playerName, const std::string& appName, const std::string& pid);
};

// The desktop bridge: the base's answers; the rating page, the feedback and
// bug-report pages open through the engine's address opener.
class XaSupportMenuDesktop : public XaSupportMenu {
 public:
  void showRateApp(const std::string& rateProvider) override;
  void SubmitFeedback(const std::string& playerName, const std::string& appName, const std::string& pid) override;
  void SubmitBugReport(const std::string& playerName, const std::string& appName, const std::string& pid) override;
};

// A bridge whose answers a test sets and whose calls it reads, one line per
// call ("showRateApp <provider>", "SubmitFeedback <address>", ...).
class XaSupportMenuScripted : public XaSupportMenu {
 public:
  bool networkConnected = true;
  bool wifiConnected = true;
  bool appInstalled = false;
  std::string internalPath;
  std::string storeUrl;
  std::vector<std::string> calls;

  std::string GetInternalPath() override;
  std::string appUrl(const std::string& buildType, bool webFormat) override;
  bool isAppInstalled(const std::string& appId) override;
  void showRateApp(const std::string& rateProvider) override;
  void OpenStoreUrl(const std::string& packageName, const std::string& provider) override;
  void OpenPublisherStoreUrl(const std::string& publisherName, const std::string& provider) override;
  void showFacebookLike() override;
  void Exit() override;
  bool isNetworkConnected() override;
  bool isWifiConnected() override;
  void SubmitFeedback(const std::string& playerName, const std::string& appName, const std::string& pid) override;
  void SubmitBugReport(const std::string& playerName, const std::string& appName, const std::string& pid) override;
};
