// The app's default local services: each one answers on the loopback at the
// address it reports, the game's clients are pointed at them, a service
// given another address is not started, and stopping takes the game's
// settings back.
#include "app/LocalServices.h"
#include "src/content/ConfigBase.h"
#include "src/economy/XaInAppPurchase.h"
#include "src/economy/XaInAppPurchaseScripted.h"
#include "src/profile/WalletManager.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameStartup.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/net/Http.h"
#include "engine/routine/Routine.h"
#include "servers/backend/BackendServer.h"
#include "servers/login/LoginService.h"
#include "servers/matchmaker/Matchmaker.h"
#include "servers/storagehost/StorageHost.h"
#include "src/cloudsync/XaCloudSyncFileIOSync.h"
#include "src/cloudsync/XaSnapshotCloudSync.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/profile/XaUID.h"
#include "src/online/FindMatch.h"
#include "src/backend/XaServerConstants.h"
#include "src/content/MainConfig.h"
#include "src/profile/ProfileConfig.h"
#include "tests/common/FramePump.h"
#include "tests/doubles/TempFolder.h"

namespace {

// The reply's body, or "" when the request failed (or nothing answered).
std::string Fetch(const std::string& url) {
  // No game frame runs in here, so the loop below drives the shared client itself: Poll advances
  // the request and Wait pauses up to 5 ms for network activity instead of spinning.
  engine::HttpRequestPtr request = engine::HttpClient::Shared().Get(url);
  // A steady clock keeps the five-second limit right even if the system time is changed meanwhile.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!request->IsDone() && std::chrono::steady_clock::now() < giveUp) {
    engine::HttpClient::Shared().Poll();
    engine::HttpClient::Shared().Wait(std::chrono::milliseconds(5));
  }
  return request->Succeeded() ? request->Body() : std::string();
}

// True when something accepts connections at "ws://127.0.0.1:P/".
bool Listening(const std::string& address) {
  const std::string prefix = "ws://127.0.0.1:";
  // An address with another scheme or host counts as not listening, rather than being parsed for a
  // port.
  if (address.rfind(prefix, 0) != 0) return false;
  const int port = std::stoi(address.substr(prefix.size()));
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<uint16_t>(port));
  // Only a TCP connection is made, with no WebSocket handshake, so true says that the port accepts
  // and nothing about the protocol behind it. If no socket could be made, connect fails on the bad
  // descriptor and the answer is false.
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  ::close(fd);
  return connected;
}

// Gives each test a started game on a data folder of its own. The services are left to the tests,
// since they differ in the addresses and the sync mode they start with.
class LocalServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    std::string error;
    game = shell::GameStartup::Start(data.Path(), {}, error);
    // A fatal failure in SetUp makes the framework skip the test's body, so the tests can rely on
    // a game being there.
    ASSERT_TRUE(game) << error;
  }
  void TearDown() override {
    engine::Loop::Reset();
    game.reset();
  }

  // Declared before the game so that it is destroyed after it: members go in reverse order, and
  // the game works on this folder.
  doubles::TempFolder data;
  std::unique_ptr<shell::GameStartup> game;
};

TEST_F(LocalServicesTest, EveryServiceAnswersWhereItSaysAndTheGameIsPointedAtThem) {
  std::string error;
  std::unique_ptr<shell::LocalServices> services = shell::LocalServices::Start({data.Path(), {}}, error);
  ASSERT_TRUE(services) << error;
  // A copy, because the last checks use these addresses after the services are gone.
  const shell::ServiceAddresses at = services->Addresses();
  for (const std::string* address : {&at.login, &at.storage, &at.backend})
    EXPECT_EQ(address->rfind("http://127.0.0.1:", 0), 0u) << *address;

  // Each speaks its own protocol.
  EXPECT_TRUE(nlohmann::json::parse(Fetch(at.login + "auth/nonce"), nullptr, false).contains("nonce"));
  EXPECT_FALSE(Fetch(at.storage + "AssetBundleManifest.bmani").empty()) << "the shipped content's manifest";
  const std::string time = Fetch(at.backend + "client/time");
  EXPECT_FALSE(time.empty());
  // The matchmaker and the room server speak over web sockets, so Fetch can't ask them; an
  // accepted connection is the check.
  EXPECT_TRUE(Listening(at.matchmaker)) << at.matchmaker;
  EXPECT_TRUE(Listening(at.roomServer)) << at.roomServer;
  EXPECT_EQ(services->Describe().size(), 6u);
  EXPECT_EQ(services->Describe().front(), "local service login: " + at.login);

  // Starting the services does not yet change the game's settings. This call does, and destroying
  // the services at the end takes it back.
  services->PointGameAtThem();
  EXPECT_EQ(profile_config::servicesApiConfig().baseURL, at.login);
  ASSERT_NE(XaServerConstants::instance(), nullptr);
  EXPECT_EQ(XaServerConstants::instance()->urlBase, at.backend);
  // A content load asks the storage host for the manifest.
  const size_t asked = services->Storage()->RequestCount("AssetBundleManifest.bmani");
  MainConfig::Loader loader;
  // The routine advances only when stepped. Each turn below steps it once, runs a frame and gives
  // the network a moment; 60 * 60 frames of 1/60 s bound the load to one minute of game time.
  engine::Routine load = loader.Load(MainConfig::MainConfigLoadType::Remote);
  for (int frame = 0; frame < 60 * 60 && load.Step(); ++frame) {
    engine::Loop::Frame(1.0f / 60);
    engine::HttpClient::Shared().Wait(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(loader.IsDone && !loader.IsError && loader.config);
  // Compared with the count taken before the load, because the Fetch above has already asked for
  // the manifest once.
  EXPECT_EQ(services->Storage()->RequestCount("AssetBundleManifest.bmani"), asked + 1);
  // Requests carry tokens: the game's own services count them but keep none.
  EXPECT_TRUE(services->Login()->Requests().empty());
  EXPECT_TRUE(services->Storage()->Server().Requests().empty());

  services.reset();
  EXPECT_EQ(profile_config::servicesApiConfig().baseURL, "") << "the configuration's own again";
  EXPECT_NE(MainConfig::Loader::RemoteUri(), at.storage);
  // Fetch turns a failed request into an empty string, which is what a closed port gives.
  EXPECT_EQ(Fetch(at.login + "auth/nonce"), "") << "stopped";
}

TEST_F(LocalServicesTest, ADamagedBackendDatabaseIsMovedAsideAndANewOneStarted) {
  const std::filesystem::path folder = data / "local-backend";
  const std::filesystem::path file = folder / servers::backend::BackendServer::kDatabaseName;
  // Each case pairs a name for the failure trace with a way to spoil the file. The closures hold
  // file by reference and run later, inside the loop.
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"cut short", [&] { std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2); }},
      {"random bytes", [&] {
         // The noise is computed, not drawn at random, so each run damages the file with the same
         // bytes. For i = 1 the product shifted right by 13 is 324027, whose low byte is 187.
         std::string noise(8192, '\0');
         for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
         // The stream is a temporary, so it is flushed and closed at the end of this statement,
         // before the backend opens the file.
         std::ofstream(file, std::ios::binary | std::ios::trunc) << noise;
       }},
      {"a folder in its place", [&] {
         // The file has to go first, as a directory can't be made under a name that a regular file
         // holds. The inner folder leaves the new directory non-empty, so a plain remove would not
         // clear it.
         std::filesystem::remove(file);
         std::filesystem::create_directories(file / "in-the-way");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without a database or copies put aside by the case before; otherwise the
    // count of one below would not hold.
    std::filesystem::remove_all(folder);
    std::string error;
    {
      // A backend that has kept something: a player's id.
      std::unique_ptr<shell::LocalServices> first = shell::LocalServices::Start({data.Path(), {}}, error);
      // This first run lives only in the inner block, so the backend has stopped before its file
      // is damaged.
      ASSERT_TRUE(first) << error;
      ASSERT_FALSE(Fetch(first->Addresses().backend + "client/time").empty());
    }
    // Without a database on disk the damage would have nothing to act on, and the case would only
    // show a first start.
    ASSERT_TRUE(std::filesystem::exists(file));
    c.damage();

    // Set up before the services start, since the message is logged while they do.
    engine::LogCapture log;
    std::unique_ptr<shell::LocalServices> services = shell::LocalServices::Start({data.Path(), {}}, error);
    ASSERT_TRUE(services) << error;
    EXPECT_FALSE(Fetch(services->Addresses().backend + "client/time").empty()) << "a new database answers";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "a new database is started"));
    // Counts the entries named after the database with ".corrupt-" added; a folder put in the
    // file's place counts like a file.
    std::size_t aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename().string().rfind(std::string(file.filename().string()) + ".corrupt-", 0) == 0) ++aside;
    EXPECT_EQ(aside, 1u) << "the damaged database is kept";
    // The running backend is stopped before another is started on the same folder.
    services.reset();
    // The next start finds the new database sound.
    engine::LogCapture next;
    services = shell::LocalServices::Start({data.Path(), {}}, error);
    ASSERT_TRUE(services) << error;
    // Asked of the second capture, as the first already holds the message from the start before.
    EXPECT_FALSE(next.Contains(engine::LogLevel::Error, "a new database is started"));
  }
}

TEST_F(LocalServicesTest, AServiceGivenAnotherAddressIsNotStartedAndTheGameUsesThatAddress) {
  shell::ServiceAddresses other;
  // Nothing has to answer at these two addresses: the test looks at which services exist and which
  // address is reported, and sends no request.
  other.login = "http://127.0.0.1:9/login/";
  other.matchmaker = "ws://127.0.0.1:9/";
  std::string error;
  std::unique_ptr<shell::LocalServices> services = shell::LocalServices::Start({data.Path(), other}, error);
  ASSERT_TRUE(services) << error;
  EXPECT_EQ(services->Login(), nullptr);
  EXPECT_EQ(services->Matchmaker(), nullptr);
  EXPECT_EQ(services->RoomServer(), nullptr) << "the given matchmaker names its own room server";
  EXPECT_NE(services->Storage(), nullptr);
  EXPECT_EQ(services->Addresses().login, other.login);
  EXPECT_EQ(services->Addresses().matchmaker, other.matchmaker);
  // The line begins with "service" here, and with "local service" when the app runs the service
  // itself.
  EXPECT_EQ(services->Describe().front(), "service login: " + other.login);
  services->PointGameAtThem();
  EXPECT_EQ(profile_config::servicesApiConfig().baseURL, other.login);
}

// The coins of the save the local backend keeps for this install, or -1.
long StoredCoins(const servers::backend::BackendServer& backend) {
  // Follows the save from the install id to the player's id, the stored bytes, the sync record,
  // its "player.bytes" file and at last the player model. A missing link gives -1 instead of a
  // failure, so a test can poll this before the first upload has arrived.
  std::optional<std::string> id = XaUID::InstallId();
  std::optional<std::string> pid = id ? backend.PlayerIdFor(*id) : std::nullopt;
  std::optional<std::string> bytes = pid ? backend.StoredSave(*pid) : std::nullopt;
  std::optional<ProtoModels::CloudSyncData> save;
  // The order matters: bytes is dereferenced only once it is known to be there, and save only
  // after the load has succeeded.
  if (!bytes || !ProtoIO::LoadFromByteStream<ProtoModels::CloudSyncData>(engine::AsBytes(*bytes), save) || !save) return -1;
  const auto* file = ProtoModelExtensions::GetFile(&*save, "player.bytes");
  std::optional<ProtoModels::PlayerModel> model;
  if (!file || !ProtoIO::LoadFromBase64String<ProtoModels::PlayerModel>(file->data, model) || !model) return -1;
  return model->coins;
}

TEST_F(LocalServicesTest, TheCloudSyncSwitchSendsTheSaveToTheLocalBackend) {
  for (int mode : {1, 3}) {
    SCOPED_TRACE(mode);
    doubles::TempFolder folder;
    // The fixture's game is on the shared folder; it is dropped so that each mode starts from a
    // new player's folder.
    game.reset();
    engine::Loop::Reset();
    std::string error;
    game = shell::GameStartup::Start(folder.Path(), {}, error);
    ASSERT_TRUE(game) << error;
    std::unique_ptr<shell::LocalServices> services = shell::LocalServices::Start({folder.Path(), {}, mode}, error);
    ASSERT_TRUE(services) << error;
    ASSERT_NE(services->Backend(), nullptr);
    EXPECT_EQ(services->Describe().back(), std::string("cloud save sync: ") + (mode == 1 ? "per file" : "snapshot") +
                                               " with the backend at " + services->Addresses().backend);
    // Remembered so that the end of the turn can check that exactly this mode is back. It must be
    // neither 1 nor 3, or the switch would not be seen to change anything.
    const int configured = profile_config::cloudSyncType();
    EXPECT_NE(configured, 1) << "the shipped configuration keeps saves local";
    EXPECT_NE(configured, 3);
    services->PointGameAtThem();
    EXPECT_EQ(profile_config::cloudSyncType(), mode);
    // Both modes are reached through the same base pointer, so the concrete class tells which one
    // was installed.
    XaFileIOCloudSync* sync = XaFileIOCloudSync::instance();
    if (mode == 1)
      EXPECT_NE(dynamic_cast<XaCloudSyncFileIOSync*>(sync), nullptr);
    else
      EXPECT_NE(dynamic_cast<XaSnapshotCloudSync*>(sync), nullptr);

    XaPlayerSettings* settings = XaPlayerSettings::instance();
    ASSERT_TRUE(settings && settings->Model());
    // A recognisable amount: the loop below runs until the backend's copy shows it, or for at most
    // 1200 frames of 0.25 s, which is 300 s of game time.
    settings->Model()->coins = 777;
    ASSERT_TRUE(settings->Save());
    // The sync's delays are counted in frame time: a few minutes of frames.
    for (int frame = 0; frame < 1200 && StoredCoins(*services->Backend()) != 777; ++frame) {
      engine::Loop::Frame(0.25f);
      engine::HttpClient::Shared().Wait(std::chrono::milliseconds(2));
    }
    // The loop also ends when its frames run out, so the result is checked once more here.
    EXPECT_EQ(StoredCoins(*services->Backend()), 777);

    services.reset();
    EXPECT_EQ(profile_config::cloudSyncType(), configured) << "the configuration's mode again";
    // The services also let the snapshot sync run without the player's consent; that must not
    // outlast them.
    EXPECT_FALSE(XaSnapshotCloudSync::SyncWithoutConsent());
  }
  std::string error;
  // A mode other than the two above is refused: no services come back, and the error names the
  // accepted values.
  EXPECT_FALSE(shell::LocalServices::Start({data.Path(), {}, 2}, error));
  EXPECT_NE(error.find("cloud sync is 1 (per file) or 3 (snapshot)"), std::string::npos) << error;
}

}  // namespace

namespace {

TEST_F(LocalServicesTest, TheScriptedStorePlaysThePhonesStoreAndAPurchaseIsCreditedOnce) {
  std::string error;
  std::unique_ptr<shell::LocalServices> services = shell::LocalServices::Start({data.Path(), {}}, error);
  ASSERT_TRUE(services) << error;
  ASSERT_NE(services->Store(), nullptr);
  EXPECT_EQ(services->Describe().back(), "local service store: scripted, in this process");
  services->PointGameAtThem();
  MainConfig::Loader loader;
  // The purchase below needs this load, because it is what hands the shop's products to the store.
  engine::Routine load = loader.Load(MainConfig::MainConfigLoadType::Remote);
  for (int frame = 0; frame < 60 * 60 && load.Step(); ++frame) {
    engine::Loop::Frame(1.0f / 60);
    engine::HttpClient::Shared().Wait(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(loader.IsDone && !loader.IsError && loader.config);
  // The configuration's load registered the shop with the store.
  ASSERT_EQ(services->Store()->queries().size(), 1u);
  // The query is the product ids joined by commas; only the first one is pinned down here.
  EXPECT_EQ(services->Store()->queries()[0].rfind("bocce.chips.small,", 0), 0u);
  WalletManager* wallet = WalletManager::instance();
  ASSERT_NE(wallet, nullptr);
  // The balance beforehand, so that the check depends on the credit alone and not on what a new
  // player starts with.
  const std::int64_t coins = wallet->CurrencyCount(CurrencyType::coins);
  XaInAppPurchase::instance()->StartPurchaseFlow("bocce.chips.small");
  // The purchase is credited by the time this one frame has run; no network wait is needed, as the
  // store is in this process.
  engine::Loop::Frame(1.0f / 60);
  EXPECT_EQ(wallet->CurrencyCount(CurrencyType::coins), coins + 1000);
  ASSERT_EQ(services->Store()->purchases().size(), 1u);
  // Consumed means that the store regards the purchase as delivered, which goes with the single
  // credit checked above.
  EXPECT_TRUE(services->Store()->purchases()[0].consumed);

  services.reset();
  EXPECT_EQ(ConfigBase::instance()->storePublicKey, "") << "the configuration's own again";
}

// The local matchmaker asks the local login service whether a request's
// token is the player's current one: a forged or stale login never queues.
TEST_F(LocalServicesTest, TheLocalMatchmakerSearchesOnlyForAPlayerLoggedInAtTheLocalLoginService) {
  std::string error;
  std::unique_ptr<shell::LocalServices> services = shell::LocalServices::Start({data.Path(), {}}, error);
  ASSERT_TRUE(services) << error;
  ASSERT_NE(services->Login(), nullptr);
  ASSERT_NE(services->Matchmaker(), nullptr);
  // The same name logs in twice. The second login replaces the first token, which leaves a token
  // that was once issued but is no longer current.
  const servers::LoginService::Account stale = services->Login()->AddAccount("ann-phone");
  const servers::LoginService::Account ann = services->Login()->AddAccount("ann-phone");

  // Runs short frames with a millisecond of real time between them until the condition holds, and
  // gives up after five real seconds.
  auto stepUntil = [](const std::function<bool()>& done) {
    return test_common::FramesUntil(done, {.dt = 1.0f / 240,
                                           .realTimeLimit = std::chrono::seconds(5),
                                           .between = test_common::Between::RealTime(std::chrono::milliseconds(1))});
  };
  struct Case {
    const char* name;
    std::string token;
    bool searches;
  };
  for (const Case& c : {Case{"the current login", ann.accessToken, true},
                        Case{"an earlier login", stale.accessToken, false},
                        Case{"a token never issued", "access-forged", false}}) {
    XaServ::MsgRequestMatch r;
    r.MsgType = 3;
    // Two players are asked for and only one searches, so an accepted request stays in the queue,
    // where the test can see it, instead of finding a match.
    r.Players = 2;
    r.Guid = "ann-guid";
    r.GameType = "bocce";
    r.RoomName = "court";
    // The player's id is right in each case; only the token differs, so a refusal can't come from
    // an unknown player.
    r.PlayerId = ann.userId;
    r.UserAccessToken = c.token;
    FindMatch* find = FindMatch::Create();
    find->Find(r, services->Addresses().matchmaker);
    if (c.searches) {
      // Waiting for the queue to reach one shows that the token was accepted; the search itself is
      // still open at that point.
      ASSERT_TRUE(stepUntil([&] { return services->Matchmaker()->Waiting() == 1u; })) << c.name;
      EXPECT_FALSE(find->isComplete()) << c.name;
    } else {
      ASSERT_TRUE(stepUntil([&] { return find->isComplete(); })) << c.name;
      // A refused search completes with an error instead of staying open, so the client learns the
      // reason.
      EXPECT_EQ(find->roomCreated().Error, "Not logged in") << c.name;
      EXPECT_EQ(services->Matchmaker()->Waiting(), 0u) << c.name;
    }
    find->StopFind();
    // The queue has to be empty before the next case, or a search left over from this one would be
    // counted there.
    ASSERT_TRUE(stepUntil([&] { return services->Matchmaker()->Waiting() == 0u; })) << c.name;
  }
}

}  // namespace
