/*
 * Routes device requests through one replaceable process-wide object. instance() creates the
 * desktop bridge when nothing is stored, and SetInstance swaps in another. The base class supplies
 * defaults that mostly log or do nothing, the desktop class adds opening of pages, and the
 * scripted class records calls and returns preset answers. Both derived classes build feedback
 * addresses through the same helper, so a test sees the address the desktop would open.
 */
#include "src/frontend/XaSupportMenu.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/OpenAddress.h"
#include "engine/net/Reachability.h"
#include "src/backend/ServerRequest.h"
#include "src/content/ConfigBase.h"
#include "src/foundation/XaDebug.h"
#include "src/profile/XaFileIO.h"

namespace {
// The owner lives in a function-local static, so it is constructed on first use and does not
// depend on the initialization order of other source files.
std::unique_ptr<XaSupportMenu>& Stored() {
  static std::unique_ptr<XaSupportMenu> stored;
  return stored;
}

std::string FeedbackAddress(bool bugReport, const std::string& playerName, const std::string& appName,
                            const std::string& pid) {
  ConfigBase* config = ConfigBase::instance();
  // An empty address means there is no configuration; the desktop bridge then opens nothing.
  if (!config) return {};
  // The configuration escapes every value, so a name cannot add parameters.
  return bugReport ? config->GetBugReportUrl(playerName, appName, pid)
                   : config->GetSuggestionUrl(playerName, appName, pid);
}
}  // namespace

std::function<void(std::function<void()>)> XaSupportMenu::OnUIThread;

XaSupportMenu* XaSupportMenu::instance() {
  // The static initializer runs once per process, so repeated calls add one reset hook. The comma
  // expression only serves to give the flag a value.
  static const bool hooked = (engine::Loop::AddResetHook([] { Stored().reset(); }), true);
  (void)hooked;
  // Also reached after a reset or after SetInstance(nullptr), both of which leave the store empty.
  if (!Stored()) Stored() = std::make_unique<XaSupportMenuDesktop>();
  return Stored().get();
}

// Takes ownership and destroys the previous object, so pointers obtained earlier from instance()
// must not be kept across this call.
void XaSupportMenu::SetInstance(std::unique_ptr<XaSupportMenu> menu) {
  instance();  // the reset hook first
  Stored() = std::move(menu);
}

void XaSupportMenu::InstallNetworkCheck() {
  // The lambda calls instance() at each check instead of capturing a pointer, which would dangle
  // after a swap or reset.
  XaServerRequestsBackend::ServerRequest::SetNetworkCheck([] { return instance()->isNetworkConnected(); });
}

void XaSupportMenu::OpenOnUIThread(std::function<void()> callback) {
  // An empty callback is dropped here, because invoking an empty std::function throws.
  if (!callback) return;
  if (OnUIThread) {
    OnUIThread(std::move(callback));
    return;
  }
  callback();
}

std::string XaSupportMenu::GetInternalPath() { return XaFileIOLocal::GetInternalPath().string(); }
std::string XaSupportMenu::appUrl(const std::string&, bool) { return {}; }
bool XaSupportMenu::isAppInstalled(const std::string&) { return false; }
void XaSupportMenu::showRateApp(const std::string&) { XaDebug::DebugLog("show rate"); }
void XaSupportMenu::OpenStoreUrl(const std::string&, const std::string&) {}
void XaSupportMenu::OpenPublisherStoreUrl(const std::string&, const std::string&) {}
void XaSupportMenu::showFacebookLike() {}
void XaSupportMenu::Exit() { engine::Application::Quit(); }

bool XaSupportMenu::isNetworkConnected() {
  // A check that throws a standard exception counts as offline, so callers get a plain false and
  // need no handler of their own.
  try {
    return engine::Network::IsNetworkConnected();
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("network check failed: ") + e.what());
    return false;
  }
}

// A fixed answer; no device state is consulted.
bool XaSupportMenu::isWifiConnected() { return true; }
void XaSupportMenu::dissableScreenSleep() {}
void XaSupportMenu::SubmitFeedback(const std::string&, const std::string&, const std::string&) {
  XaDebug::DebugLog("submit feedback");
}
void XaSupportMenu::SubmitBugReport(const std::string&, const std::string&, const std::string&) {}

void XaSupportMenuDesktop::showRateApp(const std::string& rateProvider) {
  XaSupportMenu::showRateApp(rateProvider);
  // The provider string itself is used as the address to open, and an empty one only leaves the
  // log line.
  if (!rateProvider.empty()) engine::OpenAddress::Open(rateProvider);
}

void XaSupportMenuDesktop::SubmitFeedback(const std::string& playerName, const std::string& appName,
                                          const std::string& pid) {
  XaSupportMenu::SubmitFeedback(playerName, appName, pid);
  const std::string address = FeedbackAddress(false, playerName, appName, pid);
  if (!address.empty()) engine::OpenAddress::Open(address);
}

// Unlike SubmitFeedback, this does not call the base, whose version has an empty body.
void XaSupportMenuDesktop::SubmitBugReport(const std::string& playerName, const std::string& appName,
                                           const std::string& pid) {
  const std::string address = FeedbackAddress(true, playerName, appName, pid);
  if (!address.empty()) engine::OpenAddress::Open(address);
}

std::string XaSupportMenuScripted::GetInternalPath() { return internalPath; }
std::string XaSupportMenuScripted::appUrl(const std::string& buildType, bool webFormat) {
  // The flag becomes a suffix: build type "beta" with webFormat set records "appUrl beta web", and
  // without it "appUrl beta".
  calls.push_back("appUrl " + buildType + (webFormat ? " web" : ""));
  return storeUrl;
}
bool XaSupportMenuScripted::isAppInstalled(const std::string& appId) {
  calls.push_back("isAppInstalled " + appId);
  return appInstalled;
}
void XaSupportMenuScripted::showRateApp(const std::string& rateProvider) {
  calls.push_back("showRateApp " + rateProvider);
}
void XaSupportMenuScripted::OpenStoreUrl(const std::string& packageName, const std::string& provider) {
  calls.push_back("OpenStoreUrl " + packageName + " " + provider);
}
void XaSupportMenuScripted::OpenPublisherStoreUrl(const std::string& publisherName, const std::string& provider) {
  calls.push_back("OpenPublisherStoreUrl " + publisherName + " " + provider);
}
void XaSupportMenuScripted::showFacebookLike() { calls.push_back("showFacebookLike"); }
void XaSupportMenuScripted::Exit() { calls.push_back("Exit"); }
// The two connection queries and GetInternalPath leave no entry in calls, so polling them does not
// disturb the recorded order.
bool XaSupportMenuScripted::isNetworkConnected() { return networkConnected; }
bool XaSupportMenuScripted::isWifiConnected() { return wifiConnected; }
void XaSupportMenuScripted::SubmitFeedback(const std::string& playerName, const std::string& appName,
                                           const std::string& pid) {
  // Records the finished address rather than the three arguments. Without a configuration the
  // entry is just the name and a trailing space.
  calls.push_back("SubmitFeedback " + FeedbackAddress(false, playerName, appName, pid));
}
void XaSupportMenuScripted::SubmitBugReport(const std::string& playerName, const std::string& appName,
                                            const std::string& pid) {
  calls.push_back("SubmitBugReport " + FeedbackAddress(true, playerName, appName, pid));
}
