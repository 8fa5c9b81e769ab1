// The app's default local services: each one answers on the loopback at the
// address it reports, the game's clients are pointed at them, a service
// given another address is not started, and stopping takes the game's
// settings back.
#include "app/LocalServices.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameStartup.h"
#include "engine/core/Loop.h"
#include "engine/net/Http.h"
#include "engine/routine/Routine.h"
#include "servers/storagehost/StorageHost.h"
#include "src/backend/XaServerConstants.h"
#include "src/content/MainConfig.h"
#include "src/profile/ProfileConfig.h"
#include "tests/doubles/TempFolder.h"

namespace {

// The reply's body, or "" when the request failed (or nothing answered).
std::string Fetch(const std::string& url) {
  engine::HttpRequestPtr request = engine::HttpClient::Shared().Get(url);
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
  if (address.rfind(prefix, 0) != 0) return false;
  const int port = std::stoi(address.substr(prefix.size()));
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<uint16_t>(port));
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  ::close(fd);
  return connected;
}

class LocalServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    std::string error;
    game = shell::GameStartup::Start(data.Path(), {}, error);
    ASSERT_TRUE(game) << error;
  }
  void TearDown() override {
    engine::Loop::Reset();
    game.reset();
  }

  doubles::TempFolder data;
  std::unique_ptr<shell::GameStartup> game;
};

TEST_F(LocalServicesTest, EveryServiceAnswersWhereItSaysAndTheGameIsPointedAtThem) {
  std::string error;
  std::unique_ptr<shell::LocalServices> services = shell::LocalServices::Start({data.Path(), {}}, error);
  ASSERT_TRUE(services) << error;
  const shell::ServiceAddresses at = services->Addresses();
  for (const std::string* address : {&at.login, &at.storage, &at.backend})
    EXPECT_EQ(address->rfind("http://127.0.0.1:", 0), 0u) << *address;

  // Each speaks its own protocol.
  EXPECT_TRUE(nlohmann::json::parse(Fetch(at.login + "auth/nonce"), nullptr, false).contains("nonce"));
  EXPECT_FALSE(Fetch(at.storage + "AssetBundleManifest.bmani").empty()) << "the shipped content's manifest";
  const std::string time = Fetch(at.backend + "client/time");
  EXPECT_FALSE(time.empty());
  EXPECT_TRUE(Listening(at.matchmaker)) << at.matchmaker;
  EXPECT_TRUE(Listening(at.roomServer)) << at.roomServer;
  EXPECT_EQ(services->Describe().size(), 5u);
  EXPECT_EQ(services->Describe().front(), "local service login: " + at.login);

  services->PointGameAtThem();
  EXPECT_EQ(profile_config::servicesApiConfig().baseURL, at.login);
  ASSERT_NE(XaServerConstants::instance(), nullptr);
  EXPECT_EQ(XaServerConstants::instance()->urlBase, at.backend);
  // A content load asks the storage host for the manifest.
  const size_t asked = services->Storage()->RequestCount("AssetBundleManifest.bmani");
  MainConfig::Loader loader;
  engine::Routine load = loader.Load(MainConfig::MainConfigLoadType::Remote);
  for (int frame = 0; frame < 60 * 60 && load.Step(); ++frame) {
    engine::Loop::Frame(1.0f / 60);
    engine::HttpClient::Shared().Wait(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(loader.IsDone && !loader.IsError && loader.config);
  EXPECT_EQ(services->Storage()->RequestCount("AssetBundleManifest.bmani"), asked + 1);

  services.reset();
  EXPECT_EQ(profile_config::servicesApiConfig().baseURL, "") << "the configuration's own again";
  EXPECT_NE(MainConfig::Loader::RemoteUri(), at.storage);
  EXPECT_EQ(Fetch(at.login + "auth/nonce"), "") << "stopped";
}

TEST_F(LocalServicesTest, AServiceGivenAnotherAddressIsNotStartedAndTheGameUsesThatAddress) {
  shell::ServiceAddresses other;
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
  EXPECT_EQ(services->Describe().front(), "service login: " + other.login);
  services->PointGameAtThem();
  EXPECT_EQ(profile_config::servicesApiConfig().baseURL, other.login);
}

}  // namespace
