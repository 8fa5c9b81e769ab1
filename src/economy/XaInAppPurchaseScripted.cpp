/*
 * Plays a phone's store in memory, optionally backed by a JSON ledger file. Requests do not call
 * the bridge themselves: they queue answers, and a hook run after the update phase hands the queue
 * to XaInAppPurchase. A completed purchase is signed, added to purchases_, written to the ledger
 * and only then announced; consuming it sets a flag and writes again. When the ledger has no key
 * pair, a worker makes one, and answers and later ledger writes wait until AdoptKeys has taken it.
 */
#include "src/economy/XaInAppPurchaseScripted.h"

#include <chrono>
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

// Made on the first call, which therefore pays for the generation, and shared by every later one.
const engine::RsaKeyPair& StoreKeys() {
  static const engine::RsaKeyPair keys = engine::GenerateRsaKeyPair(2048);
  return keys;
}
// A second, unrelated pair: a signature made with it does not verify against the store's public
// key.
const engine::RsaKeyPair& ForgerKeys() {
  static const engine::RsaKeyPair keys = engine::GenerateRsaKeyPair(2048);
  return keys;
}

// 24 random bytes give 48 hex characters. Find returns the first match, so it relies on tokens
// being unique.
std::string NewToken() {
  std::uint8_t bytes[24];
  engine::RandomBytes(bytes);
  return engine::HexEncode(engine::ByteView(bytes, sizeof bytes));
}

}  // namespace

const std::string& XaInAppPurchaseScripted::TestPublicKey() { return StoreKeys().publicKeyBase64; }

XaInAppPurchaseScripted::XaInAppPurchaseScripted(std::filesystem::path ledger) : ledger_(std::move(ledger)) {
  // Must come first: it tells whether the ledger already holds a key pair, and it fills the
  // purchases copied for the worker below.
  Load();
  if (ledger_.empty()) {
    keys_ = StoreKeys();
  } else if (keys_.privateKeyPem.empty()) {
    // Made and kept in the ledger off the main thread: otherwise up to a
    // second of a first start. Until it is taken (AdoptKeys) nothing else
    // writes the ledger.
    makingKeys_ = std::async(std::launch::async, [this, purchases = purchases_] {
      // The worker has its own copy of the purchases. Of the store's members it reads ledger_ and
      // writes keptStatus_, which the main thread looks at only after get(), so no lock is needed.
      engine::RsaKeyPair keys = engine::GenerateRsaKeyPair(2048);
      if (!keys.privateKeyPem.empty()) keptStatus_ = WriteLedger(purchases, keys);
      return keys;
    });
  }
  // The hook captures this, so the destructor has to remove it before the members go.
  hook_ = engine::Loop::AddHook(engine::LoopPhase::AfterUpdate, [this] { DeliverAnswers(); });
}

XaInAppPurchaseScripted::~XaInAppPurchaseScripted() {
  engine::Loop::RemoveHook(hook_);
  // The maker writes members of this store: it ends before any is destroyed.
  if (makingKeys_.valid()) makingKeys_.wait();
}

bool XaInAppPurchaseScripted::AdoptKeys(bool wait) {
  // The future is valid only from its launch in the constructor until get() below, so valid()
  // doubles as "still being made".
  if (!makingKeys_.valid()) return !keys_.privateKeyPem.empty();
  // A zero timeout only polls, so a frame is not held up by the generation.
  if (!wait && makingKeys_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  // get() also ends the valid state. That has to happen before the callbacks run, so that one
  // calling publicKey or WhenKeyReady finds the pair settled.
  keys_ = makingKeys_.get();
  if (keys_.privateKeyPem.empty()) engine::Log::Error("Scripted store: no key pair could be made");
  if (!keptStatus_) engine::Log::Error("Scripted store: the ledger could not be written: " + keptStatus_.message);
  std::vector<std::function<void(const std::string&)>> then;
  then.swap(whenKeyReady_);
  for (auto& f : then) f(keys_.publicKeyBase64);
  return !keys_.privateKeyPem.empty();
}

const std::string& XaInAppPurchaseScripted::publicKey() {
  AdoptKeys(true);
  return keys_.publicKeyBase64;
}

void XaInAppPurchaseScripted::WhenKeyReady(std::function<void(const std::string&)> then) {
  // No generation under way means the pair is settled, so the callback runs inside this call.
  if (!makingKeys_.valid()) {
    then(keys_.publicKeyBase64);
    return;
  }
  whenKeyReady_.push_back(std::move(then));
  // Queued first, then polled: if the worker has finished meanwhile, the callback runs before this
  // returns.
  AdoptKeys(false);
}

void XaInAppPurchaseScripted::Answer(const std::string& method, const std::string& argument) {
  answers_.emplace_back(method, argument);
}

void XaInAppPurchaseScripted::DeliverAnswers() {
  // No answer before the key: the game could not check a purchase yet.
  if (makingKeys_.valid() && !AdoptKeys(false)) return;
  // Answers stay queued while the game is not playing or has no bridge; they are not dropped.
  if (answers_.empty() || !engine::Application::IsPlaying()) return;
  XaInAppPurchase* bridge = XaInAppPurchase::instance();
  if (!bridge) return;
  std::vector<std::pair<std::string, std::string>> now;
  // Handling a message may make a new request, which appends to answers_. The swap keeps this
  // loop's list stable: a consume requested while OnPurchaseComplete is handled gets its answer at
  // the next delivery.
  now.swap(answers_);
  for (const auto& [method, argument] : now) bridge->ReceiveMessage(method, argument);
}

XaInAppPurchaseScripted::Purchase* XaInAppPurchaseScripted::Find(const std::string& token) {
  // The pointer leads into purchases_ and may dangle after the next push_back, so use it at once.
  for (Purchase& p : purchases_)
    if (p.token == token) return &p;
  return nullptr;
}

void XaInAppPurchaseScripted::QueryInvertory(const std::string& csv) {
  queries_.push_back(csv);
  // The price getters return empty texts until a query has succeeded, and again after one that
  // fails. The list in csv is only recorded; it does not limit which products have prices.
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
  // An unknown product fails whatever purchaseAnswer says. The flow is recorded above, so
  // purchaseFlows() includes refused ones.
  if (products_.find(sku) == products_.end()) {
    Answer("OnPurchaseFailed", "");
    return;
  }
  // purchaseAnswer stays as set, unlike forgeNextSignature and nextPurchaseProducts, which are
  // used up by one completed purchase and left alone by flows that return here.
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
  // The signature covers exactly these characters, so the dumped text is kept and returned as it
  // is. Order numbers start at 1: with two purchases in the list, the next is SCRIPTED.3.
  p.originalJson = nlohmann::json{{"orderId", "SCRIPTED." + std::to_string(purchases_.size() + 1)},
                                  {"productIds", p.skus},
                                  {"purchaseTime", engine::Clock::UtcNowTicks()},
                                  {"purchaseToken", p.token}}
                       .dump();
  const bool forged = std::exchange(forgeNextSignature, false);
  // keys_ may still be empty while the worker runs, so signing has to wait for the pair.
  AdoptKeys(true);
  p.signature = engine::SignRsaSha1((forged ? ForgerKeys() : keys_).privateKeyPem, p.originalJson);
  purchases_.push_back(p);
  // Written before the answer is queued: if the process ends before delivery, the next start still
  // finds the purchase and reports it after a query.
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
  // Runs before the lookup, so the callback can still set consumeFails for this request, and
  // purchases it adds cannot invalidate the pointer found below.
  if (onConsume) onConsume(token);
  Purchase* p = Find(token);
  // An unknown token fails, and so does a second consume of the same one.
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
  // With no readable ledger, as on a first start, the list stays empty and the constructor has a
  // key pair made.
  if (!text) return;
  // The false turns exceptions off: broken text gives a discarded value, which is neither object
  // nor array and ends in the error below.
  const nlohmann::json all = nlohmann::json::parse(text.value, nullptr, false);
  // An older ledger is the bare list of purchases, without a key pair.
  const nlohmann::json list = all.is_object() ? all.value("purchases", nlohmann::json()) : all;
  if (!list.is_array()) {
    engine::Log::Error("Scripted store: the ledger " + ledger_.string() + " is not readable");
    return;
  }
  if (all.is_object()) {
    const nlohmann::json key = all.value("key", nlohmann::json::object());
    if (key.is_object()) {
      keys_.privateKeyPem = key.value("privateKeyPem", "");
      keys_.publicKeyBase64 = key.value("publicKeyBase64", "");
    }
    // Half a pair cannot be used; clearing both halves makes the constructor start a new one.
    if (keys_.privateKeyPem.empty() || keys_.publicKeyBase64.empty()) keys_ = {};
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

void XaInAppPurchaseScripted::Store() {
  if (ledger_.empty()) return;
  // Taking the pair first also means the worker has finished its own write, so the two never
  // overlap and the file keeps its key.
  AdoptKeys(true);
  const engine::IoStatus status = WriteLedger(purchases_, keys_);
  if (!status) engine::Log::Error("Scripted store: the ledger could not be written: " + status.message);
}

// Takes its data as arguments because the worker calls it with its own copies while the members
// may be in use.
engine::IoStatus XaInAppPurchaseScripted::WriteLedger(const std::vector<Purchase>& purchases, const engine::RsaKeyPair& keys) const {
  nlohmann::json list = nlohmann::json::array();
  for (const Purchase& p : purchases)
    list.push_back({{"token", p.token},
                    {"skus", p.skus},
                    {"originalJson", p.originalJson},
                    {"signature", p.signature},
                    {"consumed", p.consumed}});
  nlohmann::json all = {{"purchases", std::move(list)}};
  // Without a private key the entry is left out, so the next Load finds no pair.
  if (!keys.privateKeyPem.empty())
    all["key"] = {{"privateKeyPem", keys.privateKeyPem}, {"publicKeyBase64", keys.publicKeyBase64}};
  // It holds the store's private key: the player's alone, replaced whole.
  return engine::Files::WriteText(ledger_, all.dump(), engine::FileAccess::OwnerOnly);
}
