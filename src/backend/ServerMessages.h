#pragma once
// The server-message inbox: fetches the player's messages and runs the
// actions attached to them through handlers that the game's handler asset
// registers by function key. A second settings asset lists the gifts that
// messages can carry.
//
// Two rules of the inbox:
//  - the function key of an attachment comes from the server, so only a
//    handler registered in the handler asset may act on it; a key without
//    one is logged and ignored (no catch-all handler runs for it);
//  - MarkMessageAsRead marks the message read at the backend and calls back
//    with the finished request.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Resources.h"
#include "src/backend/XaServerRequestsBackend.h"
#include "src/foundation/Singleton.h"
#include "src/records/backend/MessageRecords.h"

class XaMessageHandlerConfig : public engine::SettingsAsset {
 public:
  static constexpr const char* kResourceName = "XaServerAssets/XaMessageHandlerConfig";
  using Attachment = ProtoModels::ServerMessages::XaServerMessage::Attachment;

  // The base of attachment handlers; the base only logs.
  class XaServerMessageHandlerBase {
   public:
    virtual ~XaServerMessageHandlerBase() = default;
    virtual void Execute(const Attachment& attachment);
  };
  using HandlerTable = std::map<std::string, std::shared_ptr<XaServerMessageHandlerBase>>;

  // The handlers by function key; the base has none. A game registers its
  // own subclass of the asset under this type's name to fill it.
  virtual HandlerTable GetHandlers() { return {}; }

  // The loaded asset; without the resource, the error "No message config
  // defined" and an empty asset in memory. Either stays for the process.
  static XaMessageHandlerConfig* instance();
};

class XaMessageConfig : public engine::SettingsAsset {
 public:
  static constexpr const char* kResourceName = "XaServerAssets/XaMessageConfig";

  enum class FbObjectType : std::int32_t { EnergyGift = 0, CoinGift = 1, DollarGift = 2, CinemaTrip = 3, None = 4 };
  struct FacebookGiftObject {
    FbObjectType objectType = FbObjectType::EnergyGift;
    std::string objectId;
    std::string message;
    float popularityBoost = 0;
    float moodBoost = 0;
    std::int32_t coinCost = 0;
  };

  std::vector<FacebookGiftObject> giftDefinitions;

  // "objectType" is the enumerator's name or number; bad content throws.
  void FromJson(const nlohmann::json& json) override;
  // The first definition of that type, in list order; nullptr when none.
  const FacebookGiftObject* GetGiftForType(FbObjectType type) const;

  // Loaded whenever none is held yet; nullptr while the resource is missing.
  static XaMessageConfig* instance();
};

class XaServerMessages : public BehaviourSingletonInit<XaServerMessages> {
 public:
  using Attachment = XaMessageHandlerConfig::Attachment;

  // Read once, when the inbox is created.
  XaMessageHandlerConfig::HandlerTable messageHandlers;
  // Raised after each attachment a handler ran.
  engine::Event<void()> onMessageExecuted;

  void Init() override;
  // "messages/getMessages" through the facade: memory cache for 10
  // minutes, player id first. The reply is a ServerMessages record.
  void GetMessages(XaServerRequestsBackend::OnComplete onComplete);
  // Runs the handler registered under `key`; an unknown key is logged and
  // ignored. The attachment's own function key is not read.
  void ExecuteMessageAttachment(const std::string& key, const Attachment& attachment);
  // "messages/markAsRead" for the one id; calls back with the request.
  void MarkMessageAsRead(const std::string& messageId, XaServerRequestsBackend::OnComplete onComplete);
};
