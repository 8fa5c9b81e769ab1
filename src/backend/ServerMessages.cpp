/*
 * Loads the two message settings assets and connects the inbox to the backend and to the
 * attachment handlers. Both assets sit in one shared holder that loads them on first use and
 * empties them on a singleton reset. Init copies the handler table from its asset, and
 * ExecuteMessageAttachment then looks keys up in that copy. Fetching and marking messages only
 * build a request and hand it to the backend with the caller's callback.
 */
#include "src/backend/ServerMessages.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "src/backend/Endpoints.h"
#include "src/foundation/XaDebug.h"

using Backend = XaServerRequestsBackend;

namespace {

// The substitute is owned here and exists only after the handler asset failed to load.
struct HeldAssets {
  engine::Ref<XaMessageHandlerConfig> handlers;
  std::unique_ptr<XaMessageHandlerConfig> substitute;
  engine::Ref<XaMessageConfig> gifts;
};

HeldAssets& Held() {
  static HeldAssets held;
  // A static initialiser runs once, so the reset hook is registered a single time, on first use.
  // After a reset, the next instance() call loads its asset again.
  static const bool registered = (RegisterSingletonReset([] {
                                    held.handlers.Reset();
                                    held.substitute.reset();
                                    held.gifts.Reset();
                                  }),
                                  true);
  (void)registered;
  return held;
}

// Names must match exactly and stand in the order of the enum values, since the index becomes the
// value: "CoinGift" and 1 give the same type. The number 5 or an unknown name throws.
XaMessageConfig::FbObjectType ReadObjectType(const nlohmann::json& value) {
  static const char* const names[] = {"EnergyGift", "CoinGift", "DollarGift", "CinemaTrip", "None"};
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number < 0 || number > 4) throw std::invalid_argument("objectType out of range");
    return static_cast<XaMessageConfig::FbObjectType>(number);
  }
  if (value.is_string()) {
    for (int i = 0; i < 5; ++i)
      if (value.get<std::string>() == names[i]) return static_cast<XaMessageConfig::FbObjectType>(i);
  }
  throw std::invalid_argument("objectType must be a gift type name or number");
}

}  // namespace

void XaMessageHandlerConfig::XaServerMessageHandlerBase::Execute(const Attachment& attachment) {
  (void)attachment;
  XaDebug::Log("Default message");
}

XaMessageHandlerConfig* XaMessageHandlerConfig::instance() {
  HeldAssets& held = Held();
  // Checked first, so after one failed load the error is not logged again and no reload is tried
  // until a reset.
  if (held.substitute) return held.substitute.get();
  if (!held.handlers.IsLive()) {
    held.handlers = engine::Resources::Load<XaMessageHandlerConfig>(kResourceName);
    if (!held.handlers.IsLive()) {
      engine::Log::Error("No message config defined");
      held.substitute = std::make_unique<XaMessageHandlerConfig>();
      return held.substitute.get();
    }
  }
  return held.handlers.Get();
}

void XaMessageConfig::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("the message config must be an object");
  // Built aside and moved in at the end, so an entry that throws leaves the current definitions
  // untouched. With no "giftDefinitions" key, the list becomes empty.
  std::vector<FacebookGiftObject> gifts;
  if (auto list = json.find("giftDefinitions"); list != json.end()) {
    if (!list->is_array()) throw std::invalid_argument("giftDefinitions must be a list");
    for (const nlohmann::json& entry : *list) {
      if (!entry.is_object()) throw std::invalid_argument("a gift definition must be an object");
      FacebookGiftObject gift;
      if (auto type = entry.find("objectType"); type != entry.end()) gift.objectType = ReadObjectType(*type);
      // A missing field takes the default given here, but one of the wrong type, such as text for
      // coinCost, makes value() throw.
      gift.objectId = entry.value("objectId", std::string());
      gift.message = entry.value("message", std::string());
      gift.popularityBoost = entry.value("popularityBoost", 0.0f);
      gift.moodBoost = entry.value("moodBoost", 0.0f);
      gift.coinCost = entry.value("coinCost", std::int32_t{0});
      gifts.push_back(std::move(gift));
    }
  }
  giftDefinitions = std::move(gifts);
}

// The pointer leads into giftDefinitions, so a later FromJson invalidates it.
const XaMessageConfig::FacebookGiftObject* XaMessageConfig::GetGiftForType(FbObjectType type) const {
  for (const FacebookGiftObject& gift : giftDefinitions)
    if (gift.objectType == type) return &gift;
  return nullptr;
}

XaMessageConfig* XaMessageConfig::instance() {
  HeldAssets& held = Held();
  if (!held.gifts.IsLive()) held.gifts = engine::Resources::Load<XaMessageConfig>(kResourceName);
  return held.gifts.Get();
}

// No null check is needed, because instance() falls back to an empty asset.
void XaServerMessages::Init() { messageHandlers = XaMessageHandlerConfig::instance()->GetHandlers(); }

void XaServerMessages::GetMessages(Backend::OnComplete onComplete) {
  Backend* backend = Backend::instance();
  // Without a backend the call ends here and onComplete is not invoked.
  if (backend == nullptr) return;
  backend->GetMessagesForPlayer(std::make_shared<Backend::XaServerPlayerMessages>(), std::move(onComplete));
}

void XaServerMessages::ExecuteMessageAttachment(const std::string& key, const Attachment& attachment) {
  XaDebug::Log(key);
  auto found = messageHandlers.find(key);
  // A key registered with a null handler is treated like an unknown one, and neither raises the
  // event.
  if (found == messageHandlers.end() || !found->second) {
    engine::Log::Warning("No handler for the message attachment key \"" + key + "\": ignored");
    return;
  }
  found->second->Execute(attachment);
  // Raised after Execute returns, so listeners see the handler's effects; if it throws, they are
  // not called.
  onMessageExecuted.Invoke();
}

void XaServerMessages::MarkMessageAsRead(const std::string& messageId, Backend::OnComplete onComplete) {
  Backend* backend = Backend::instance();
  if (backend == nullptr) return;
  backend->MarkMessagesAsRead(std::make_shared<Backend::XaServerMarkMessagesAsRead>(messageId), std::move(onComplete));
}
