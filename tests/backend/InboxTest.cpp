// The server-message inbox against the local backend: fetching, running
// attachments through the configured handlers, marking read; the gift asset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "src/backend/ServerMessages.h"
#include "src/foundation/XaDebug.h"
#include "tests/backend/BackendTestSupport.h"

namespace {

using namespace backend_test;
using Message = ProtoModels::ServerMessages::XaServerMessage;
using Attachment = Message::Attachment;

// What a game's handler does: here, remember what it was given.
struct RecordingHandler : XaMessageHandlerConfig::XaServerMessageHandlerBase {
  // Borrowed, not owned: the vector must outlive the handler, which holds here because gHandled
  // exists until the process ends.
  std::vector<Attachment>* seen;
  explicit RecordingHandler(std::vector<Attachment>* into) : seen(into) {}
  void Execute(const Attachment& attachment) override { seen->push_back(attachment); }
};

// Lives outside the fixture because the handlers are made inside an asset that the resource loader
// creates, where a test object is out of reach. SetUp empties it, so no test sees another's
// attachments.
std::vector<Attachment> gHandled;

// A game's own handler asset, registered under the asset's type name.
class GameHandlerConfig : public XaMessageHandlerConfig {
 public:
  // Builds a new handler at each call; all of them record into gHandled, so it does not matter
  // which one the inbox kept.
  HandlerTable GetHandlers() override { return {{"addCoins", std::make_shared<RecordingHandler>(&gHandled)}}; }
};

Attachment MakeAttachment(const std::string& key, int amount) {
  Attachment attachment;
  attachment.functionKey = key;
  Attachment::Params params;
  params.intArg = amount;
  params.stringArg = "coins";
  attachment.args.push_back(params);
  return attachment;
}

// Tests here change two process-wide settings, the debug switch and the factory of the handler
// asset. TearDown puts both back before the base class tears down, so later tests do not inherit
// them.
class InboxTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    gHandled.clear();
    previousSwitch_ = XaDebug::SetDebugSwitch([] { return true; });
  }
  void TearDown() override {
    XaDebug::SetDebugSwitch(previousSwitch_);
    // Asset types are registered for the process: give the asset its own type back.
    engine::Resources::RegisterAssetType<XaMessageHandlerConfig>();
    BackendTest::TearDown();
  }

  // The factory is registered under the base type's name, so a lookup of XaMessageHandlerConfig
  // yields a GameHandlerConfig. The file can be an empty object because the handlers come from the
  // override, not from its contents. Call this before the inbox is first used: a running inbox
  // keeps the handlers it started with.
  void ShipHandlerAsset() {
    engine::Resources::RegisterAssetType(engine::FullTypeName<XaMessageHandlerConfig>(),
                                         [] { return std::unique_ptr<engine::SettingsAsset>(new GameHandlerConfig()); });
    std::ofstream(assets_ / "XaServerAssets" / "XaMessageHandlerConfig.json") << "{}";
  }

  // Gives null when the finished request is not an XaServerPlayerMessages, which is why the first
  // use asserts before reading it.
  std::shared_ptr<Backend::XaServerPlayerMessages> Fetch() {
    auto done = RunToCallback([&](Backend::OnComplete cb) { XaServerMessages::instance()->GetMessages(cb); });
    return std::dynamic_pointer_cast<Backend::XaServerPlayerMessages>(done);
  }

  // Keeps the reply's order. A message without an id becomes an empty string, and a request
  // without a response gives an empty list, so either shows up as a mismatch in the comparison.
  static std::vector<std::string> Ids(const Backend::XaServerPlayerMessages& request) {
    std::vector<std::string> ids;
    if (const auto* reply = request.response())
      for (const Message& message : reply->messages) ids.push_back(message.requestId.value_or(""));
    return ids;
  }

  XaDebug::DebugSwitch previousSwitch_ = nullptr;
};

TEST_F(InboxTest, MessagesAreFetchedOncePerTenMinutesAndMarkingReadCallsBack) {
  auto first = Fetch();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->status, RequestStatus::Success) << first->errorMessage.value_or("");
  EXPECT_EQ(Ids(*first), std::vector<std::string>{"welcome"});

  const std::string pid = Facade().cachedPlayerId();
  Message gift;
  gift.requestId = "gift-1";
  gift.title = "A present";
  gift.attachments.push_back(MakeAttachment("addCoins", 250));
  ASSERT_TRUE(server_->AddMessage(pid, gift));

  EXPECT_EQ(Ids(*Fetch()), std::vector<std::string>{"welcome"}) << "answered from the 10-minute cache";
  EXPECT_EQ(server_->CountOf("/messages/getMessages"), 1u);
  // One second past the limit, so the next fetch must go to the server and find gift-1, added
  // after the first reply was cached.
  engine::Clock::Advance(engine::TimeSpan::FromMinutes(10) + engine::TimeSpan::FromSeconds(1));
  auto later = Fetch();
  EXPECT_EQ(Ids(*later), (std::vector<std::string>{"welcome", "gift-1"}));
  ASSERT_EQ(later->response()->messages[1].attachments.size(), 1u);
  EXPECT_EQ(later->response()->messages[1].attachments[0].args[0].intArg, 250);

  struct Case {
    std::string id;
    bool success;
  };
  // Both requests succeed as requests; the success flag inside the reply is what tells a known
  // message id from an unknown one.
  for (const Case& c : {Case{"gift-1", true}, Case{"no-such-message", false}}) {
    SCOPED_TRACE(c.id);
    auto marked = RunToCallback([&](Backend::OnComplete cb) { XaServerMessages::instance()->MarkMessageAsRead(c.id, cb); });
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->status, RequestStatus::Success);
    const auto* status = marked->GetResponse<ProtoModels::StatusMessage>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->success, c.success);
  }
  EXPECT_EQ(server_->ReadMessageIds(pid), std::vector<std::string>{"gift-1"});
  // Eleven minutes take the next fetch past the 10-minute cache, so the list reflects the server's
  // state after the marking.
  engine::Clock::Advance(engine::TimeSpan::FromMinutes(11));
  EXPECT_EQ(Ids(*Fetch()), std::vector<std::string>{"welcome"}) << "a read message is not listed again";

  // Offline, the fetch fails and still calls back.
  XaRequestCache::instance()->Clear();
  // The fetch just above has filled the cache again, so without the Clear it could answer in the
  // server's place and hide the failure.
  Offline();
  EXPECT_EQ(Fetch()->status, RequestStatus::Error);
}

TEST_F(InboxTest, OnlyConfiguredHandlersActOnAttachmentKeys) {
  // Must come before the instance() call below, since the inbox takes its handlers when it is
  // created.
  ShipHandlerAsset();
  XaServerMessages* inbox = XaServerMessages::instance();
  int executed = 0;
  inbox->onMessageExecuted += [&executed] { ++executed; };

  engine::LogCapture log;
  // The key passed in decides, not the attachment's own function key.
  inbox->ExecuteMessageAttachment("addCoins", MakeAttachment("deleteSave", 5));
  ASSERT_EQ(gHandled.size(), 1u);
  // The amount 5 arrives unchanged although the attachment names deleteSave itself: the handler
  // found under addCoins receives the whole attachment.
  EXPECT_EQ(gHandled[0].args[0].intArg, 5);
  EXPECT_EQ(executed, 1);
  EXPECT_TRUE(log.Contains("addCoins"));

  inbox->ExecuteMessageAttachment("deleteSave", MakeAttachment("deleteSave", 1));
  EXPECT_EQ(gHandled.size(), 1u) << "a key the configuration does not name runs nothing";
  EXPECT_EQ(executed, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No handler for the message attachment key \"deleteSave\": ignored"));
  EXPECT_FALSE(log.Contains("Default message"));
}

TEST_F(InboxTest, WithoutTheHandlerAssetTheInboxHasNoHandlers) {
  // The capture starts before instance(), because the missing asset is reported while the inbox is
  // being created.
  engine::LogCapture log;
  XaServerMessages* inbox = XaServerMessages::instance();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No message config defined"));
  EXPECT_TRUE(inbox->messageHandlers.empty());
  int executed = 0;
  inbox->onMessageExecuted += [&executed] { ++executed; };
  inbox->ExecuteMessageAttachment("addCoins", MakeAttachment("addCoins", 1));
  EXPECT_EQ(executed, 0);
  // Shipping the asset later does not reach the running inbox, nor the substitute.
  ShipHandlerAsset();
  // The earlier lookup left an empty substitute in place, and it stays in use although the asset's
  // file now exists.
  EXPECT_EQ(XaMessageHandlerConfig::instance()->GetHandlers().size(), 0u);
}

TEST_F(InboxTest, GiftDefinitionsLookUpTheFirstOfAType) {
  EXPECT_EQ(XaMessageConfig::instance(), nullptr) << "no asset, no substitute";
  // The type may be written as a name or as a number; 0 is read as EnergyGift. Two entries share
  // CoinGift, so looking up that type must give coins-small, the earlier one, and not coins-big.
  std::ofstream(assets_ / "XaServerAssets" / "XaMessageConfig.json") << R"({"giftDefinitions": [
      {"objectType": "CoinGift", "objectId": "coins-small", "coinCost": 10},
      {"objectType": 0, "objectId": "energy", "moodBoost": 0.5},
      {"objectType": "CoinGift", "objectId": "coins-big", "coinCost": 100}]})";
  XaMessageConfig* config = XaMessageConfig::instance();
  ASSERT_NE(config, nullptr) << "looked up again while none is held";
  using Type = XaMessageConfig::FbObjectType;
  struct Case {
    Type type;
    const char* objectId;
  };
  // None and CinemaTrip appear in no definition, so their lookup gives null instead of some
  // default gift.
  for (const Case& c : {Case{Type::CoinGift, "coins-small"}, Case{Type::EnergyGift, "energy"},
                        Case{Type::None, nullptr}, Case{Type::CinemaTrip, nullptr}}) {
    const auto* gift = config->GetGiftForType(c.type);
    if (c.objectId == nullptr) {
      EXPECT_EQ(gift, nullptr);
    } else {
      ASSERT_NE(gift, nullptr);
      EXPECT_EQ(gift->objectId, c.objectId);
    }
  }
  EXPECT_FLOAT_EQ(config->GetGiftForType(Type::EnergyGift)->moodBoost, 0.5f);
}

TEST_F(InboxTest, AGiftAssetWithABadTypeIsRefusedAndTheShippedAssetsLoad) {
  // One unknown type name refuses the whole asset: instance() gives null, not a config with that
  // entry left out.
  std::ofstream(assets_ / "XaServerAssets" / "XaMessageConfig.json")
      << R"({"giftDefinitions": [{"objectType": "Diamonds"}]})";
  engine::LogCapture log;
  EXPECT_EQ(XaMessageConfig::instance(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "objectType"));

  // The failed load left nothing held, so the next instance() looks again, this time under the
  // default root.
  engine::Resources::SetRoot(engine::Resources::DefaultRoot());
  // Drops the objectType error, so that the last check below sees just what loading the shipped
  // assets logs.
  log.Clear();
  ASSERT_NE(XaMessageConfig::instance(), nullptr);
  EXPECT_TRUE(XaMessageConfig::instance()->giftDefinitions.empty());
  // No handlers and no error together mean that the shipped asset was found and names none, unlike
  // the missing asset, which logs an error.
  EXPECT_TRUE(XaServerMessages::instance()->messageHandlers.empty());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "No message config defined"));
}

}  // namespace
