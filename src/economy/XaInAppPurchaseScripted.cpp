#include "src/economy/XaInAppPurchaseScripted.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/crypto/Bytes.h"
#include "engine/crypto/Hash.h"
#include "engine/crypto/Random.h"
#include "engine/crypto/Signature.h"
#include "engine/io/Files.h"

namespace {

const engine::RsaKeyPair& StoreKeys() {
  static const engine::RsaKeyPair keys = engine::GenerateRsaKeyPair(2048);
  return keys;
}
const engine::RsaKeyPair& ForgerKeys() {
  static const engine::RsaKeyPair keys = engine::GenerateRsaKeyPair(2048);
  return keys;
}

std::string NewToken() {
  std::uint8_t bytes[24];
  engine::RandomBytes(bytes);
  return engine::HexEncode(engine::ByteView(bytes, sizeof bytes));
}

}  // namespace

const std::string& XaInAppPurchaseScripted::TestPublicKey() { return StoreKeys().publicKeyBase64; }

XaInAppPurchaseScripted::XaInAppPurchaseScripted(std::filesystem::path ledger) : ledger_(std::move(ledger)) {
  Load();
  hook_ = engine::Loop::AddHook(engine::LoopPhase::AfterUpdate, [this] { DeliverAnswers(); });
}

XaInAppPurchaseScripted::~XaInAppPurchaseScripted() { engine::Loop::RemoveHook(hook_); }

void XaInAppPurchaseScripted::Answer(const std::string& method, const std::string& argument) {
  answers_.emplace_back(method, argument);
}

void XaInAppPurchaseScripted::DeliverAnswers() {
  if (answers_.empty() || !engine::Application::IsPlaying()) return;
  XaInAppPurchase* bridge = XaInAppPurchase::instance();
  if (!bridge) return;
  std::vector<std::pair<std::string, std::string>> now;
  now.swap(answers_);
  for (const auto& [method, argument] : now) bridge->ReceiveMessage(method, argument);
}

XaInAppPurchaseScripted::Purchase* XaInAppPurchaseScripted::Find(const std::string& token) {
  for (Purchase& p : purchases_)
    if (p.token == token) return &p;
  return nullptr;
}

void XaInAppPurchaseScripted::QueryInvertory(const std::string& csv) {
  queries_.push_back(csv);
  inventoryKnown_ = queryAnswer;
  Answer("OnSetupFinished", "true");
  Answer("OnQueryInventoryFinished", queryAnswer ? "true" : "false");
  // Owned purchases never consumed are reported again, as a phone's store
  // connector does after its setup.
  for (const Purchase& p : purchases_)
    if (!p.consumed) Answer("OnPurchaseComplete", p.token);
}

void XaInAppPurchaseScripted::StartPurchaseFlow(const std::string& sku) {
  flows_.push_back(sku);
  if (products_.find(sku) == products_.end()) {
    Answer("OnPurchaseFailed", "");
    return;
  }
  switch (purchaseAnswer) {
    case PurchaseAnswer::Canceled: Answer("OnPurchaseCanceled", ""); return;
    case PurchaseAnswer::Failed: Answer("OnPurchaseFailed", ""); return;
    case PurchaseAnswer::AlreadyOwned: Answer("OnPurchaseAlreadyOwned", ""); return;
    case PurchaseAnswer::UnknownError: Answer("OnPurchaseUnknownError", ""); return;
    case PurchaseAnswer::Complete: break;
  }
  Purchase p;
  p.token = NewToken();
  p.skus = nextPurchaseProducts.empty() ? std::vector<std::string>{sku} : std::exchange(nextPurchaseProducts, {});
  p.originalJson = nlohmann::json{{"orderId", "SCRIPTED." + std::to_string(purchases_.size() + 1)},
                                  {"productIds", p.skus},
                                  {"purchaseTime", engine::Clock::UtcNowTicks()},
                                  {"purchaseToken", p.token}}
                       .dump();
  const bool forged = std::exchange(forgeNextSignature, false);
  p.signature = engine::SignRsaSha1((forged ? ForgerKeys() : StoreKeys()).privateKeyPem, p.originalJson);
  purchases_.push_back(p);
  Store();
  Answer("OnPurchaseComplete", p.token);
}

std::vector<std::string> XaInAppPurchaseScripted::GetPurchaseSkus(const std::string& token) {
  const Purchase* p = Find(token);
  return p ? p->skus : std::vector<std::string>{};
}

std::string XaInAppPurchaseScripted::GetFormatedPrice(const std::string& id) {
  auto it = products_.find(id);
  return inventoryKnown_ && it != products_.end() ? it->second.formattedPrice : std::string();
}
std::string XaInAppPurchaseScripted::GetPriceCurrencyCode(const std::string& id) {
  auto it = products_.find(id);
  return inventoryKnown_ && it != products_.end() ? it->second.currencyCode : std::string();
}
std::string XaInAppPurchaseScripted::GetPriceAmountMicros(const std::string& id) {
  auto it = products_.find(id);
  return inventoryKnown_ && it != products_.end() ? it->second.amountMicros : std::string();
}
std::string XaInAppPurchaseScripted::GetPurchaseOriginalJSON(const std::string& token) {
  const Purchase* p = Find(token);
  return p ? p->originalJson : std::string();
}
std::string XaInAppPurchaseScripted::GetPurchaseSignature(const std::string& token) {
  const Purchase* p = Find(token);
  return p ? p->signature : std::string();
}

void XaInAppPurchaseScripted::ConsumePurchaseWithToken(const std::string& token) {
  ++consumeRequests_;
  if (onConsume) onConsume(token);
  Purchase* p = Find(token);
  if (!p || p->consumed || consumeFails) {
    Answer("OnPurchaseConsumeFailed", token);
    return;
  }
  p->consumed = true;
  Store();
  Answer("OnPurchaseConsumeSuccess", token);
}

void XaInAppPurchaseScripted::Load() {
  if (ledger_.empty()) return;
  engine::IoResult<std::string> text = engine::Files::ReadText(ledger_);
  if (!text) return;
  const nlohmann::json list = nlohmann::json::parse(text.value, nullptr, false);
  if (!list.is_array()) {
    engine::Log::Error("Scripted store: the ledger " + ledger_.string() + " is not readable");
    return;
  }
  for (const auto& entry : list) {
    if (!entry.is_object()) continue;
    Purchase p;
    p.token = entry.value("token", "");
    p.skus = entry.value("skus", std::vector<std::string>{});
    p.originalJson = entry.value("originalJson", "");
    p.signature = entry.value("signature", "");
    p.consumed = entry.value("consumed", false);
    purchases_.push_back(std::move(p));
  }
}

void XaInAppPurchaseScripted::Store() const {
  if (ledger_.empty()) return;
  nlohmann::json list = nlohmann::json::array();
  for (const Purchase& p : purchases_)
    list.push_back({{"token", p.token},
                    {"skus", p.skus},
                    {"originalJson", p.originalJson},
                    {"signature", p.signature},
                    {"consumed", p.consumed}});
  const engine::IoStatus status = engine::Files::WriteText(ledger_, list.dump());
  if (!status) engine::Log::Error("Scripted store: the ledger could not be written: " + status.message);
}
