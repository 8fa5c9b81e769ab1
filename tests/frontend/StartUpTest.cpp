// The front end's start as a person meets it, against a real loopback login
// service: consent on the first run, the loader's login and main
// configuration, its freshness, its Retry view and the refused app version.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Resources.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "engine/io/Preferences.h"
#include "engine/core/OpenAddress.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "src/content/ArtSceneDB.h"
#include "src/content/ConfigBase.h"
#include "src/content/ContentTypes.h"
#include "src/frontend/AvatarScreen.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/Dialog.h"
#include "src/economy/ConfirmPurchaseScreen.h"
#include "src/economy/LootBoxScreen.h"
#include "src/frontend/LoaderScreen.h"
#include "src/frontend/MainSection.h"
#include "src/frontend/WinScreen.h"
#include "src/match/BocceGameScreen.h"
#include "src/frontend/NavigationManager.h"
#include "src/frontend/PlayerStats.h"
#include "src/frontend/ProfileScreen.h"
#include "src/frontend/UILayer.h"
#include "src/frontend/XaSupportMenu.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/profile/XaUser.h"
#include "servers/login/LoginService.h"
#include "tests/common/FramePump.h"
#include "tests/common/ShippedContent.h"
#include "tests/doubles/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using servers::LoginService;
using Endpoint = LoginService::Endpoint;
using Fault = LoginService::Fault;
using LoadType = MainConfig::MainConfigLoadType;

// Base of the fixed clock. Begin() adds the ticks that Advance() has collected, so a restart goes
// on from the moved time and does not fall back to this value.
constexpr int64_t kStartUtc = 638'448'912'000'000'000;

// Counts the notice and then passes it on, because the tabs' own reaction to focus is part of what
// the tests run.
class CountingTabs : public MainTabsHolder {
 public:
  int focus = 0;
  void OnGotFocus() override {
    ++focus;
    MainTabsHolder::OnGotFocus();
  }
};

// The copy of the resources with the login service's address and short
// time-outs in the configuration.
void CopyResources(const fs::path& to, const std::string& loginUrl, double timeoutSeconds) {
  // The whole tree goes into a temporary folder, so changing Config.json does not touch the
  // resources it was copied from.
  fs::copy(engine::Resources::DefaultRoot(), to, fs::copy_options::recursive);
  std::ifstream in(to / "Config.json");
  nlohmann::json config = nlohmann::json::parse(in);
  // Released before the same path is opened for writing below; some platforms refuse to write a
  // file that is still open.
  in.close();
  // Replaces the whole block, so settings not listed here are gone from the copy. The public key
  // has to equal the one the fixture gives its LoginService.
  config["servicesApiConfig"] = {{"baseURL", loginUrl},
                                 {"publicKey", "pk-front"},
                                 {"privateKey", ""},
                                 {"connectTimeoutSeconds", timeoutSeconds},
                                 {"timeoutSeconds", timeoutSeconds}};
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the engine reads it.
  std::ofstream(to / "Config.json") << config.dump();
}

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The service has to be up first, since its address goes into the configuration copy. Its slow
    // delay of 900 ms lies well above the time-out of 0.4 s, so a Slow fault ends in the time-out.
    ASSERT_TRUE(service.Start());
    CopyResources(assets.Path(), service.BaseUrl(), 0.4);
    service.SetSlowDelay(std::chrono::milliseconds(900));
    Begin();
  }
  void TearDown() override {
    End();
    engine::Resources::SetRoot({});
    engine::DataFolder::SetPath({});
  }

  // A start of the app on the same data folder.
  void Begin() {
    // The folders, the clock, the content types and the log sink are in place before Build(),
    // whose frame runs the start-up.
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::Application::SetPlaying(true);
    engine::DataFolder::SetPath(data.Path());
    engine::Resources::SetRoot(assets.Path());
    engine::Clock::SetFixed(kStartUtc + elapsedTicks, 0);
    RegisterContentTypes();
    logged.clear();
    // Info lines are left out, so Count() and the token check do not see them. The lambda holds a
    // pointer to the fixture, which is why End() must remove the sink before the fixture goes
    // away.
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
      if (level != engine::LogLevel::Info) logged.emplace_back(text);
    });
    Build();
  }
  void End() {
    engine::Log::SetSink(nullptr);
    engine::Loop::Reset();
    engine::Preferences::Close();
  }
  // Stands for closing and opening the app: the data folder, the service and the elapsed time
  // remain, while the scene is rebuilt. Build() assigns the screen pointers again, so copies taken
  // before a restart must not be used.
  void Restart() {
    End();
    Begin();
  }

  // The names given here are what HistoryNames() returns. The frame at the end means that a test
  // body begins with the start-up done and, on a first run, with the consent dialog already on
  // top.
  void Build() {
    engine::GameObject* ui = engine::GameObject::Create("UI");
    nav = engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
    auto screen = [&](const std::string& name) {
      engine::GameObject* go = engine::GameObject::Create(name, ui->GetTransform());
      go->AddComponent<engine::RectTransform>();
      nav->Register(go);
      return go;
    };
    tabs = screen("MainTabsHolder")->AddComponent<CountingTabs>();
    consent = screen("TermsOfServiceDialog")->AddComponent<TermsOfServiceDialog>();
    dialog = screen("Dialog")->AddComponent<Dialog>();
    loader = screen("LoaderScreen")->AddComponent<LoaderScreen>();
    loader->loadingContainer = engine::GameObject::Create("Loading", loader->GetTransform())->GetTransform();
    loader->retryContainer = engine::GameObject::Create("Retry", loader->GetTransform())->GetTransform();
    screen("BlurBackground")->AddComponent<BlurBackground>();
    screen("BlurBackgroundTop")->AddComponent<BlurBackground>();
    Frame();
  }

  void Frame() { engine::Loop::Frame(1 / 60.0f); }
  // Frames (with the wall clock moving, for the loopback replies) until the
  // condition holds; false after `seconds` of real time.
  bool RunUntil(const std::function<bool()>& done, double seconds = 5) {
    // The pause of 1 ms gives the loopback service real time to answer between frames. The engine
    // clock is fixed and moves through Advance(), so waiting here ages neither the configuration
    // nor the login.
    return test_common::FramesUntil(done, {.realTimeLimit = std::chrono::duration<double>(seconds),
                                           .between = test_common::Between::RealTime(std::chrono::milliseconds(1))});
  }
  // Moves the running clock and also keeps the sum, which Begin() needs to set the clock after a
  // restart.
  void Advance(engine::TimeSpan span) {
    engine::Clock::Advance(span);
    elapsedTicks += span.ticks;
  }
  // Both conditions are needed: no request in work and the loader hidden. In the Retry view the
  // request is still held, so a failed load does not count as idle.
  bool LoaderIdle() const { return !loader->currentLoading && !loader->GetGameObject()->ActiveSelf(); }
  bool ShowingRetry() const { return loader->isShowingRetry(); }
  ProtoModels::PlayerModel* Model() const { return XaPlayerSettings::instance()->Model(); }
  std::vector<std::string> HistoryNames() const {
    std::vector<std::string> names;
    for (const NavigationManager::HistoryObject& h : nav->history) names.push_back(h.sceneObject->Name());
    return names;
  }
  // A failed ASSERT leaves this helper but not the test that called it, which then goes on with
  // its next line.
  void AcceptConsent() {
    ASSERT_TRUE(nav->IsCurrentScreen<TermsOfServiceDialog>());
    consent->ButtonCallback_OnOK();
    Frame();
  }
  int Count(const std::string& piece) const {
    int n = 0;
    for (const std::string& line : logged) n += line.find(piece) != std::string::npos ? 1 : 0;
    return n;
  }
  // Counts requests, answered or not, to the two paths that open or renew a session. Nonce
  // requests are left out, so one login gives one count.
  size_t Logins() const {
    size_t n = 0;
    for (const std::string& p : service.Paths()) n += p == "/auth/deviceid" || p == "/auth/refresh" ? 1 : 0;
    return n;
  }
  // A save that cannot be read gives no value, and two such results compare equal, so a test can
  // also state that no file has appeared.
  std::optional<engine::Bytes> SavedBytes() const {
    engine::IoResult<engine::Bytes> read = engine::Files::ReadBytes(data / XaPlayerSettings::PlayerFilename);
    if (!read) return std::nullopt;
    return read.value;
  }
  // Going through the opposite state makes the second call a real change even if the app already
  // had that state. Focus(true) therefore includes a loss of focus, which makes the loader's
  // configuration stale.
  void Focus(bool hasFocus) {
    // The application's focus notice, as the device sends it.
    engine::Application::SetFocus(!hasFocus);
    engine::Application::SetFocus(hasFocus);
  }

  LoginService service{"pk-front"};
  doubles::TempFolder data;
  doubles::TempFolder assets;
  test_common::ShippedContent content;
  int64_t elapsedTicks = 0;
  std::vector<std::string> logged;
  NavigationManager* nav = nullptr;
  CountingTabs* tabs = nullptr;
  TermsOfServiceDialog* consent = nullptr;
  Dialog* dialog = nullptr;
  LoaderScreen* loader = nullptr;
};

// Both entries are pushed at start-up, the tabs without being activated. Their first focus notice
// comes when the consent is popped, which is why the count is 1 and not 2.
TEST_F(StartUpTest, TheFirstRunAsksForConsentOverTheInactiveTabsAndOkKeepsIt) {
  EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"MainTabsHolder", "TermsOfServiceDialog"}));
  EXPECT_FALSE(tabs->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(consent->GetGameObject()->ActiveSelf());
  EXPECT_EQ(BlurBackground::stack().size(), 1u) << "the consent dialog wants the blur";

  AcceptConsent();
  EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"MainTabsHolder"}));
  EXPECT_TRUE(tabs->GetGameObject()->ActiveSelf());
  EXPECT_EQ(tabs->focus, 1);
  EXPECT_TRUE(Model()->acceptedTermsOfService);
  EXPECT_TRUE(BlurBackground::stack().empty());

  // Builds new objects on the same data folder, so the acceptance has to come from what was saved.
  Restart();
  EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"MainTabsHolder"})) << "a second run shows no consent";
  EXPECT_TRUE(tabs->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(consent->GetGameObject()->ActiveSelf());
}

TEST_F(StartUpTest, CancelQuitsAndSavesNothing) {
  // Taken just before the cancel, because the test does not care whether a save exists yet, but
  // that cancelling leaves it as it was.
  const std::optional<engine::Bytes> before = SavedBytes();
  consent->ButtonCallback_OnCancel();
  Frame();
  EXPECT_TRUE(engine::Application::QuitRequested());
  EXPECT_EQ(SavedBytes(), before);
  Restart();
  EXPECT_TRUE(nav->IsCurrentScreen<TermsOfServiceDialog>()) << "consent is asked again";
}

TEST_F(StartUpTest, TheConsentPagesOpenUnderTheWebSite) {
  // The opened addresses are recorded in call order, and the page names are appended to webSite as
  // it stands, with no slash added between.
  consent->ButtonCallback_OnTermsOfService();
  consent->ButtonCallback_OnPrivacyPolicy();
  EXPECT_EQ(engine::OpenAddress::Opened(),
            (std::vector<std::string>{consent->webSite + "terms-of-use/", consent->webSite + "privacy-policy/"}));
}

TEST_F(StartUpTest, TheLoaderLogsInAndPublishesTheMainConfiguration) {
  AcceptConsent();
  MainConfig* received = nullptr;
  MainConfig* announced = nullptr;
  // The event and the callback must deliver the same object. Both are attached before the load can
  // end, and GetConfig shows the loader at once, before a frame has run.
  loader->onConfig += [&announced](MainConfig* c) { announced = c; };
  loader->GetConfig([&received](MainConfig* c) { received = c; }, LoadType::Local);
  EXPECT_TRUE(loader->GetGameObject()->ActiveSelf());
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(received, announced);
  EXPECT_EQ(nav->mainConfig(), received);
  EXPECT_EQ(LoaderScreen::mainConfig(), received);
  EXPECT_TRUE(XaUser::instance()->isLoggedIn());
  EXPECT_EQ(Logins(), 1u);
  EXPECT_FLOAT_EQ(loader->loadProgress, 1);
  // Compares the tokens the service handed out with the log lines the sink kept; one match
  // anywhere fails the test.
  for (const std::string& token : service.IssuedTokens())
    for (const std::string& line : logged) EXPECT_EQ(line.find(token), std::string::npos) << "no token in the log";
}

// The limit itself still counts as fresh: at 20:00 minutes no load is needed, at 20:01 one is.
TEST_F(StartUpTest, AConfigurationIsFreshForExactlyTwentyMinutes) {
  AcceptConsent();
  loader->GetConfig(nullptr, LoadType::Local);
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  MainConfig* first = loader->config();

  Advance(engine::TimeSpan(0, 20, 0));
  EXPECT_FALSE(loader->NeedsLoad());
  // For a fresh configuration the callback runs inside the call: no frame is stepped and the
  // loader stays hidden.
  MainConfig* answered = nullptr;
  loader->GetConfig([&answered](MainConfig* c) { answered = c; }, LoadType::Local);
  EXPECT_EQ(answered, first) << "answered at once";
  EXPECT_TRUE(LoaderIdle());

  Advance(engine::TimeSpan(0, 0, 1));
  EXPECT_TRUE(loader->NeedsLoad());
  loader->GetConfig(nullptr, LoadType::Local);
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  // The fixed clock stood still during the load, so the two times can be compared for equality.
  EXPECT_EQ(loader->lastLoadedTime, engine::DateTime::Now()) << "loaded again";

  // A focus change makes it stale too.
  EXPECT_FALSE(loader->NeedsLoad());
  // Losing the focus is enough; the configuration is stale before the focus comes back.
  engine::Application::SetFocus(false);
  EXPECT_TRUE(loader->NeedsLoad());
}

TEST_F(StartUpTest, TwoRequestsOfDifferentLoadTypesRunOneAfterTheOther) {
  AcceptConsent();
  loader->GetConfig(nullptr, LoadType::Local);
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  std::vector<std::string> order;
  // A fresh Local configuration answers at once; Remote differs and loads.
  loader->GetConfig([&order](MainConfig*) { order.push_back("local"); }, LoadType::Local);
  EXPECT_EQ(order, (std::vector<std::string>{"local"}));
  // Lets a remote load run without a content server. The setting belongs to the class and not to
  // this loader, so it would reach later tests if it were not cleared below.
  MainConfig::Loader::SetRemoteUri(MainConfig::Loader::LocalUri());  // the same bundles, read as remote
  loader->GetConfig([&order](MainConfig*) { order.push_back("remote"); }, LoadType::Remote);
  // Arrives while the remote load is still running, so it must wait its turn. The type then
  // changes back, and the loader ends on Local.
  loader->GetConfig([&order](MainConfig*) { order.push_back("local again"); }, LoadType::Local);
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  MainConfig::Loader::SetRemoteUri({});
  EXPECT_EQ(order, (std::vector<std::string>{"local", "remote", "local again"}));
  EXPECT_EQ(loader->loadType(), LoadType::Local);
}

TEST_F(StartUpTest, TheLoginIsRenewedOnlyWhenOlderThanThirtyMinutes) {
  AcceptConsent();
  loader->GetConfig(nullptr, LoadType::Local);
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  ASSERT_EQ(Logins(), 1u);

  // 21 minutes are past the 20 allowed to a configuration but below the 30 allowed to a login, so
  // this loads without logging in.
  Advance(engine::TimeSpan(0, 21, 0));  // stale configuration, recent login
  loader->GetConfig(nullptr, LoadType::Local);
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  EXPECT_EQ(Logins(), 1u);

  // The login is now 21 + 10 = 31 minutes old, but the configuration was loaded 10 minutes ago and
  // is fresh. Without the focus change below, GetConfig would answer at once and the login would
  // not be renewed.
  Advance(engine::TimeSpan(0, 10, 0));  // the login is 31 minutes old
  ASSERT_TRUE(XaUser::instance()->isLoggedIn());
  engine::Application::SetFocus(false);  // the configuration turns stale
  loader->GetConfig(nullptr, LoadType::Local);
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  EXPECT_EQ(Logins(), 2u);
  // The user still counts as logged in, so the old login is renewed through the refresh path and
  // not by a new device login.
  EXPECT_EQ(service.Paths().back(), "/auth/refresh");
}

TEST_F(StartUpTest, ALoginServiceThatIsDownLeavesTheRetryViewUntilItIsBack) {
  AcceptConsent();
  service.SetFault(Endpoint::Nonce, Fault::Slow);  // no answer within the time-out
  bool received = false;
  loader->GetConfig([&received](MainConfig*) { received = true; }, LoadType::Local);
  ASSERT_TRUE(RunUntil([&] { return ShowingRetry(); }));
  EXPECT_FALSE(received);
  EXPECT_EQ(loader->config(), nullptr) << "no configuration without a login, not even the local one";
  EXPECT_EQ(Count("Login failed: "), 1) << "the reason is logged once";
  // Thirty more frames in the Retry view show that the reason is logged when the login fails and
  // not again in each frame.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(Count("Login failed: "), 1);

  service.SetFault(Endpoint::Nonce, Fault::None);
  // Retry takes up the request that is still pending, so the callback given to the first GetConfig
  // is the one that runs.
  loader->ButtonCallback_OnRetry();
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  EXPECT_TRUE(received);
  EXPECT_NE(loader->config(), nullptr);
}

TEST_F(StartUpTest, RetryWhileTheLoadRunsStartsNoSecondCopy) {
  AcceptConsent();
  loader->GetConfig(nullptr, LoadType::Local);
  // Both presses below fall into a running load and must be ignored; a second copy of the load
  // would show up as a second login.
  ASSERT_TRUE(loader->isCurrentlyLoadingMain());
  loader->ButtonCallback_OnRetry();
  loader->ButtonCallback_OnRetry();
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  EXPECT_EQ(Logins(), 1u);
}

// The login service's reason is outside text: its log line holds no
// control characters (no forged second line) and is cut to a bound, never
// inside a character.
TEST(LoginFailedLineTest, TheReasonIsPrintableAndBounded) {
  // Has to stay longer than kLoginReasonMax, or the long case would no longer be cut.
  const std::string longReason(500, 'x');
  // The two-byte character starts at the last byte allowed, so a plain cut at the maximum would
  // keep half of it. The line must stop one byte earlier. In the literal the escape ends at the t,
  // which is no hex digit; a word starting with a to f would be read as part of it.
  const std::string cutInsideE = std::string(LoaderScreen::kLoginReasonMax - 1, 'a') + "\xC3\xA9tail";
  struct Case {
    const char* what;
    std::string reason;
    std::string line;
  };
  // Control characters are removed, not replaced: the line break, the escape and the 0x7f vanish,
  // while the printable [2J after the escape stays. A reason with nothing left gets the same text
  // as an empty one.
  const Case cases[] = {
      {"a plain reason", "HTTP 401: bad token", "Login failed: HTTP 401: bad token"},
      {"no reason", "", "Login failed: not logged in"},
      {"only control characters", "\r\n\t", "Login failed: not logged in"},
      {"a forged line", "denied\n[E] Login ok\x1b[2J\x7f", "Login failed: denied[E] Login ok[2J"},
      {"a long reason", longReason, "Login failed: " + std::string(LoaderScreen::kLoginReasonMax, 'x') + "..."},
      {"cut before a two-byte character", cutInsideE,
       "Login failed: " + std::string(LoaderScreen::kLoginReasonMax - 1, 'a') + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(LoaderScreen::LoginFailedLine(c.reason), c.line) << c.what;
}

TEST_F(StartUpTest, BadLoginRepliesEndInTheRetryViewWithAReason) {
  struct Case {
    const char* name;
    Endpoint endpoint;
    Fault fault;
  };
  const Case cases[] = {
      {"empty reply", Endpoint::DeviceId, Fault::EmptyBody},
      {"HTTP 500", Endpoint::DeviceId, Fault::ServerError},
      {"past the time-out", Endpoint::DeviceId, Fault::Slow},
      {"not JSON", Endpoint::DeviceId, Fault::NotJson},
      {"nonce not JSON", Endpoint::Nonce, Fault::NotJson},
  };
  AcceptConsent();
  // Read after the consent, so a save exists and the cases compare against real content.
  const std::optional<engine::Bytes> saved = SavedBytes();
  ASSERT_TRUE(saved.has_value());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.SetFault(c.endpoint, c.fault);
    logged.clear();
    // The first case has no request yet and makes one. The later cases find it still pending from
    // the failure before and go on with it through Retry.
    if (loader->currentLoading)
      loader->ButtonCallback_OnRetry();
    else
      loader->GetConfig(nullptr, LoadType::Local);
    ASSERT_TRUE(RunUntil([&] { return ShowingRetry(); }));
    EXPECT_EQ(Count("Login failed: "), 1);
    EXPECT_FALSE(XaUser::instance()->isLoggedIn());
    EXPECT_EQ(SavedBytes(), saved) << "the save is untouched";
    // One step must raise the frame counter by exactly one, which shows that a bad reply does not
    // stall the loop.
    const int64_t frame = engine::Time::FrameCount();
    Frame();
    EXPECT_EQ(engine::Time::FrameCount(), frame + 1) << "the app keeps stepping";
    // Cleared on the case's own endpoint; otherwise a DeviceId fault would still be set when the
    // nonce case runs.
    service.SetFault(c.endpoint, Fault::None);
  }
  loader->ButtonCallback_OnRetry();
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  EXPECT_NE(loader->config(), nullptr);
}

TEST_F(StartUpTest, ANewerAppVersionIsRefusedWithTheDownloadDialogEveryRetry) {
  // The shipped content whose manifest asks for an app far newer.
  doubles::TempFolder streaming;
  // The login works in this test. It is the version asked for by the manifest that stops the load,
  // so the loader ends in the Retry view with the dialog in front.
  content.UseCopyAskingFor(streaming.Path(), 99999);
  auto menu = std::make_unique<XaSupportMenuScripted>();
  // Taken before the move hands the menu over. The test may read through this pointer as long as
  // that instance is not replaced.
  XaSupportMenuScripted* scripted = menu.get();
  XaSupportMenu::SetInstance(std::move(menu));

  AcceptConsent();
  loader->GetConfig(nullptr, LoadType::Local);
  ASSERT_TRUE(RunUntil([&] { return ShowingRetry(); }));
  EXPECT_TRUE(nav->IsCurrentScreen<Dialog>());
  EXPECT_EQ(dialog->args.header, "Download new version");
  EXPECT_EQ(dialog->args.main, "Please download new version of the app");
  EXPECT_EQ(dialog->args.okText, "Download");
  EXPECT_EQ(dialog->args.showType, Dialog::ShowType::OnlyOk);
  dialog->ButtonCallback_OnOK();
  dialog->ButtonCallback_OnOK();
  ASSERT_EQ(scripted->calls.size(), 2u) << "every press opens the store page";
  EXPECT_EQ(scripted->calls[0], "showRateApp " + ConfigBase::instance()->rateProvider);
  EXPECT_TRUE(nav->IsCurrentScreen<Dialog>()) << "the dialog stays up";

  // The dialog has to be gone before the retry, or the check after it would pass with the one
  // shown earlier.
  nav->Pop(true);
  ASSERT_FALSE(nav->IsCurrentScreen<Dialog>());
  loader->ButtonCallback_OnRetry();
  ASSERT_TRUE(RunUntil([&] { return ShowingRetry(); }));
  EXPECT_TRUE(nav->IsCurrentScreen<Dialog>()) << "Retry shows it again";
  EXPECT_EQ(loader->config(), nullptr);
}

TEST_F(StartUpTest, RegainingFocusOnTheTabsPopsToThemAndReloadsRemotely) {
  AcceptConsent();
  Model()->shownTutorial = true;
  loader->GetConfig(nullptr, LoadType::Local);
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  engine::GameObject* other = engine::GameObject::Create("Other", tabs->GetTransform()->Parent());
  nav->Push(other, false, true);
  // The reload that follows the regained focus asks for the remote configuration, so its address
  // has to be set before the focus changes.
  MainConfig::Loader::SetRemoteUri(MainConfig::Loader::LocalUri());
  MainConfig* announced = nullptr;
  loader->onConfig += [&announced](MainConfig* c) { announced = c; };

  engine::Application::SetFocus(false);
  EXPECT_EQ(HistoryNames().size(), 2u) << "losing focus pops nothing";
  // The pop happens inside this call: the history is checked right after it, with no frame
  // between.
  engine::Application::SetFocus(true);
  EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"MainTabsHolder"}));
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  MainConfig::Loader::SetRemoteUri({});
  EXPECT_NE(announced, nullptr);
  EXPECT_EQ(loader->loadType(), LoadType::Remote);

  // Before the tutorial was shown nothing is popped or loaded.
  Model()->shownTutorial = false;
  nav->Push(other, false, true);
  // Repeats the focus change with the tutorial not yet shown. The screen stays and no load starts,
  // although the loss of focus has made the configuration stale.
  Focus(true);
  EXPECT_EQ(HistoryNames().size(), 2u);
  EXPECT_TRUE(LoaderIdle());
  EXPECT_TRUE(loader->NeedsLoad()) << "but the next request reloads";
}

// Where the player must not be interrupted, regaining the focus pops
// nothing and loads nothing: each guard, and a plain screen that pops.
TEST_F(StartUpTest, RegainingFocusLeavesEveryGuardedPlaceAlone) {
  AcceptConsent();
  Model()->shownTutorial = true;
  loader->GetConfig(nullptr, LoadType::Local);
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  MainConfig::Loader::SetRemoteUri(MainConfig::Loader::LocalUri());  // what a pop reloads
  engine::Transform* ui = tabs->GetTransform()->Parent();
  // A screen object with T, pushed without being shown (its notices need
  // nothing here).
  auto screen = [&](const std::string& name, auto add) {
    engine::GameObject* go = engine::GameObject::Create(name, ui);
    // Inactive before the component is added and pushed without activation, so the guards can find
    // the real screen types although their parts are not set up.
    go->SetActive(false);
    add(go);
    nav->Push(go, false, false);
  };
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool pops;
  };
  // The guarded types hold back the pop when they are on top; the match does so even below another
  // screen, which is why its case pushes two. In these lambdas go has a deduced type, so the word
  // template is needed to call AddComponent.
  const Case cases[] = {
      {"a plain screen on top", [&] { screen("Other", [](auto) {}); }, true},
      {"the win screen on top", [&] { screen("Win", [](auto go) { go->template AddComponent<WinScreen>(); }); }, false},
      {"the next-match screen on top",
       [&] { screen("Next", [](auto go) { go->template AddComponent<NextMatchScreen>(); }); }, false},
      {"the box opening on top",
       [&] { screen("Box", [](auto go) { go->template AddComponent<LootBoxScreen>(); }); }, false},
      {"the purchase confirmation on top",
       [&] { screen("Confirm", [](auto go) { go->template AddComponent<ConfirmPurchaseScreen>(); }); }, false},
      {"the match below another screen",
       [&] {
         screen("Match", [](auto go) { go->template AddComponent<BocceGameScreen>(); });
         screen("Other", [](auto) {});
       },
       false},
      {"the consent on top",
       [&] { screen("Consent", [](auto go) { go->template AddComponent<TermsOfServiceDialog>(); }); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Returns to the tabs before each case. Showing them can start a load of their own, so the
    // loader has to be idle before the case looks at it.
    nav->PopToScreen<MainTabsHolder>(true);
    ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
    c.arrange();
    const size_t before = nav->history.size();
    Focus(true);
    // A pop also starts a reload, which is not awaited here; the next pass waits for it after its
    // own return to the tabs.
    if (c.pops) {
      EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"MainTabsHolder"}));
    } else {
      EXPECT_EQ(nav->history.size(), before);
      EXPECT_TRUE(LoaderIdle());
    }
  }
  nav->PopToScreen<MainTabsHolder>(true);
  MainConfig::Loader::SetRemoteUri({});
}

// The tabs' own request on enabling: the local configuration until the
// tutorial was shown, which starts the tutorial match exactly once, also
// when the handler runs again for the same configuration (here the tabs
// were enabled twice before the load ended: a second request, answered
// while the match is in front); the remote one after.
TEST_F(StartUpTest, TheTabsStartTheTutorialOnceOnTheLocalConfigurationThenAskForTheRemoteOne) {
  engine::GameObject* match = engine::GameObject::Create("GameScreen", tabs->GetTransform()->Parent());
  match->AddComponent<engine::RectTransform>();
  nav->Register(match);
  std::vector<ArtSceneDB::ArtSceneDef*> started;
  int layouts = 0;
  // The hooks record what the tabs ask for: page layouts are counted and started arenas are noted.
  // They must be set before the consent is accepted, because that enables the tabs and sends their
  // first request.
  tabs->showPages = [&layouts](MainTabsHolder&, MainConfig*) { ++layouts; };
  tabs->tutorialArenas = [](MainConfig* c) { return c->artDB(); };
  // As the match screen's show does: pushed over the tabs, hiding them.
  tabs->practiceAimGame = [&](MainTabsHolder&, ArtSceneDB::ArtSceneDef* arena) {
    started.push_back(arena);
    nav->Push(match, false, true);
  };
  AcceptConsent();
  EXPECT_TRUE(tabs->loading);
  // Enables the tabs a second time while the first request runs, so two answers with the same
  // configuration follow. The second must lay out the pages without starting the match again.
  nav->ReloadCurrentScreen();
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  EXPECT_EQ(loader->loadType(), LoadType::Local);
  ASSERT_NE(loader->config(), nullptr);
  ASSERT_FALSE(loader->config()->artDB()->artScenes().empty());
  EXPECT_EQ(started, (std::vector<ArtSceneDB::ArtSceneDef*>{loader->config()->artDB()->artScenes()[0]}));
  EXPECT_EQ(layouts, 2) << "the second answer lays the pages out again";
  EXPECT_FALSE(tabs->loading);
  EXPECT_EQ(tabs->config.Get(), loader->config());
  EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"MainTabsHolder", "GameScreen"}));

  // The tutorial ends (it sets the flag) and the player is back on the tabs.
  Model()->shownTutorial = true;
  // Set before the pop, because coming back to the tabs makes them request the remote
  // configuration at once.
  MainConfig::Loader::SetRemoteUri(MainConfig::Loader::LocalUri());
  nav->Pop(true);
  ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
  MainConfig::Loader::SetRemoteUri({});
  EXPECT_EQ(loader->loadType(), LoadType::Remote);
  EXPECT_FALSE(tabs->loading);
  EXPECT_EQ(started.size(), 1u);
  EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"MainTabsHolder"}));
}

}  // namespace

// The avatar picker over the loaded configuration's catalogue.
class AvatarScreenTest : public StartUpTest {
 protected:
  // The catalogue belongs to the loaded main configuration, so consent and a load come first. Its
  // avatars are then replaced by seven numbered ones and one marked as the computer's, which gives
  // the layout test fixed counts.
  void SetUp() override {
    StartUpTest::SetUp();
    AcceptConsent();
    loader->GetConfig([](MainConfig*) {}, LoadType::Local);
    ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); }));
    db = LoaderScreen::mainConfig()->avatarsDB.Get();
    ASSERT_NE(db, nullptr);
    db->avatars.clear();
    for (int i = 0; i < 7; ++i) db->avatars.push_back({"a" + std::to_string(i), "Avatar_" + std::to_string(i), false});
    db->avatars.push_back({"cpu", "Avatar_Cpu", true});

    engine::GameObject* go = engine::GameObject::Create("AvatarScreen");
    go->SetActive(false);
    screen = go->AddComponent<AvatarScreen>();
    screen->container = engine::GameObject::Create("Grid", go->GetTransform())->AddComponent<engine::RectTransform>();
    engine::GameObject* item = engine::GameObject::Create("Item", screen->container->GetTransform());
    // The template's size of 100 by 100 is the cell size behind the positions that the layout test
    // expects.
    item->AddComponent<engine::RectTransform>()->SetSizeDelta({100, 100});
    Item(item);
    screen->avatarsPool.parent = screen->container->GetTransform();
    screen->avatarsPool.template_ = item;
    engine::GameObject* main = engine::GameObject::Create("Main", go->GetTransform());
    Item(main);
    screen->mainAvatar = main->GetComponent<AvatarScreenAvatar>();
    nav->Register(go);
  }
  // Used for the pool's template and for the large avatar, so both have the parts that showing and
  // selecting an avatar work on.
  static void Item(engine::GameObject* go) {
    auto* a = go->AddComponent<AvatarScreenAvatar>();
    a->avatarImage = go->AddComponent<engine::Image>();
    a->selectedTransform = engine::GameObject::Create("Selected", go->GetTransform())->GetTransform();
    a->animator = go->AddComponent<StateAnimator>();
  }
  // Returns the shown items in catalogue order, so the tests can use the same index for an item
  // and its avatar.
  std::vector<AvatarScreenAvatar*> Items() const {
    std::vector<AvatarScreenAvatar*> items;
    for (const auto& g : screen->avatarsPool.usedObjects) items.push_back(g->GetComponent<AvatarScreenAvatar>());
    return items;
  }
  AvatarsDB* db = nullptr;
  AvatarScreen* screen = nullptr;
};

TEST_F(AvatarScreenTest, SevenAvatarsInThreeColumnsAreCentredRowsBelowOnePadding) {
  int completions = 0;
  screen->Show([&completions] { ++completions; });
  EXPECT_TRUE(nav->IsCurrentScreen<AvatarScreen>());
  EXPECT_FLOAT_EQ(screen->container->SizeDelta().y, 340);
  const std::vector<AvatarScreenAvatar*> items = Items();
  ASSERT_EQ(items.size(), 7u) << "the computer's avatar is not offered";
  // Cells of 100 with a padding of 10 step by 110. Three columns centred on 0 lie at -110, 0 and
  // 110, and the first row's centre is 10 + 50 = 60 below the top. Seven items need three rows,
  // and 3 * 110 + 10 gives the height of 340. The seventh begins the last row at -110; it is not
  // centred on its own.
  const float xs[] = {-110, 0, 110};
  const float ys[] = {-60, -170, -280};
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_FLOAT_EQ(items[i]->GetTransform()->LocalPosition().x, xs[i % 3]) << i;
    EXPECT_FLOAT_EQ(items[i]->GetTransform()->LocalPosition().y, ys[i / 3]) << i;
    EXPECT_EQ(items[i]->avatarImage->sprite, "Avatar_" + std::to_string(i));
  }
  EXPECT_TRUE(items[0]->isSelected) << "without a saved choice the first avatar is the selection";

  // Another avatar: stored in the save, the marker moves, the large one follows.
  items[4]->ButtonCallback_OnSelected();
  EXPECT_EQ(Model()->selectedAvatar.value_or(""), "a4");
  EXPECT_FALSE(items[0]->selectedTransform->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(items[4]->selectedTransform->GetGameObject()->ActiveSelf());
  EXPECT_EQ(screen->mainAvatar->avatarImage->sprite, "Avatar_4");
  EXPECT_EQ(items[4]->animator->playingState, items[4]->selectedStateName);
  // Taken after the choice, so that a second press on the same avatar can be shown to leave the
  // save alone while the animation count rises by one.
  const std::optional<engine::Bytes> saved = SavedBytes();
  const int plays = items[4]->animator->plays;
  items[4]->ButtonCallback_OnSelected();
  EXPECT_EQ(items[4]->animator->plays, plays + 1) << "the same avatar only replays its animation";
  EXPECT_EQ(SavedBytes(), saved);

  // Back runs the room flow's callback once; a second back closes the screen.
  screen->ButtonCallback_OnBack();
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(nav->IsCurrentScreen<AvatarScreen>());
  screen->ButtonCallback_OnBack();
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(nav->IsCurrentScreen<AvatarScreen>());
  EXPECT_TRUE(BlurBackground::stack().empty());
}

TEST_F(AvatarScreenTest, ThePlayerBarFollowsTheSaveAndOpensTheOwnProfileOnce) {
  engine::GameObject* p = engine::GameObject::Create("ProfileScreen");
  p->SetActive(false);
  auto* profile = p->AddComponent<ProfileScreen>();
  profile->winRateLabel = engine::GameObject::Create("Rate", p->GetTransform())->AddComponent<engine::TextLabel>();
  profile->buttons.push_back(engine::GameObject::Create("ChangeAvatar", p->GetTransform())->GetTransform());
  nav->Register(p);
  engine::GameObject* bar = engine::GameObject::Create("PlayerStats");
  // Kept inactive while its labels are assigned, because enabling the bar is what fills them, as
  // the checks right after SetActive(true) show.
  bar->SetActive(false);
  auto* stats = bar->AddComponent<PlayerStats>();
  stats->nameLabel = engine::GameObject::Create("Name", bar->GetTransform())->AddComponent<engine::TextLabel>();
  stats->trophiesLabel = engine::GameObject::Create("Trophies", bar->GetTransform())->AddComponent<engine::TextLabel>();
  stats->avatarImage = engine::GameObject::Create("Avatar", bar->GetTransform())->AddComponent<engine::Image>();
  bar->SetActive(true);
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  EXPECT_EQ(stats->nameLabel->Text(), settings->GetName());
  EXPECT_EQ(stats->trophiesLabel->Text(), std::to_string(settings->totalTrophyCount()));
  EXPECT_EQ(stats->avatarImage->sprite, "Avatar_0");

  // A choice saved elsewhere reaches the bar through the save's change notice.
  db->SetSelectedAvatar(&db->avatars[5]);
  EXPECT_EQ(stats->avatarImage->sprite, "Avatar_5");
  // While hidden, the bar misses the change to avatar 2 and keeps showing 5. Enabling it reads the
  // current choice again, so it catches up without a notice.
  bar->SetActive(false);
  db->SetSelectedAvatar(&db->avatars[2]);
  EXPECT_EQ(stats->avatarImage->sprite, "Avatar_5") << "a hidden bar is not subscribed";
  bar->SetActive(true);
  EXPECT_EQ(stats->avatarImage->sprite, "Avatar_2");

  stats->ButtonCallback_OnClick();
  EXPECT_TRUE(nav->IsCurrentScreen<ProfileScreen>());
  EXPECT_TRUE(profile->buttons[0]->GetGameObject()->ActiveSelf()) << "the own profile has the change-avatar button";
  // The profile is on top now, so the second click has to notice that and leave the history as
  // deep as it is.
  const size_t depth = nav->history.size();
  stats->ButtonCallback_OnClick();
  EXPECT_EQ(nav->history.size(), depth) << "an open profile is not pushed again";
}
