#pragma once
// A phone store that runs inside the process, for the tests and the local
// services: its products, prices and answers are set by whoever runs it,
// and it answers the bridge by message, one frame later, as a phone's
// store connector does.
//
// Its purchases are signed with its own key pair, whose public half is what
// the configuration's storePublicKey must hold for the shop to credit them.
// Its ledger of purchases may live in a file (owner-only, replaced whole),
// so that, like a phone's store, it outlives a killed game process: an
// owned purchase that was never consumed is reported complete again after
// the next inventory query. The key pair is kept in the ledger too, so a
// purchase signed before a kill still verifies at every later start; a
// ledger without one gets a new pair, made off the main thread (answers to
// the bridge wait for it). A store without a ledger signs with a key pair
// made once per process (TestPublicKey).
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/crypto/Signature.h"
#include "engine/io/IoStatus.h"
#include "src/economy/XaInAppPurchase.h"

class XaInAppPurchaseScripted : public IInAppPurchaseInternals {
 public:
  enum class PurchaseAnswer { Complete, Canceled, Failed, AlreadyOwned, UnknownError };

  struct Product {
    std::string formattedPrice;  // "0,99 €"
    std::string currencyCode;    // "EUR"
    std::string amountMicros;    // "990000"
  };
  struct Purchase {
    std::string token;
    std::vector<std::string> skus;
    std::string originalJson;
    std::string signature;
    bool consumed = false;
  };

  // `ledger`: the file of the store's purchases (none: memory only).
  explicit XaInAppPurchaseScripted(std::filesystem::path ledger = {});
  ~XaInAppPurchaseScripted() override;
  XaInAppPurchaseScripted(const XaInAppPurchaseScripted&) = delete;
  XaInAppPurchaseScripted& operator=(const XaInAppPurchaseScripted&) = delete;

  // The key pair of this process's stores without a ledger.
  static const std::string& TestPublicKey();
  // The public half of this store's key pair (waits while it is being made).
  const std::string& publicKey();
  // Runs `then` with the public key once the key pair is there: now, or on
  // the frame it is ready, before any answer reaches the bridge.
  void WhenKeyReady(std::function<void(const std::string& publicKey)> then);

  void AddProduct(const std::string& id, Product product) { products_[id] = std::move(product); }
  // What the next purchase flows answer (Complete by default).
  PurchaseAnswer purchaseAnswer = PurchaseAnswer::Complete;
  bool queryAnswer = true;
  // Consumes fail while set.
  bool consumeFails = false;
  // The next completed purchase is signed with another key.
  bool forgeNextSignature = false;
  // The products the next completed purchase names (empty: the one bought).
  std::vector<std::string> nextPurchaseProducts;
  // Called on every consume request before the store acts on it.
  std::function<void(const std::string& token)> onConsume;

  // IInAppPurchaseInternals.
  void QueryInvertory(const std::string& csvConsumableSkuList) override;
  void StartPurchaseFlow(const std::string& sku) override;
  std::vector<std::string> GetPurchaseSkus(const std::string& purchaseToken) override;
  std::string GetFormatedPrice(const std::string& productId) override;
  std::string GetPriceCurrencyCode(const std::string& productId) override;
  std::string GetPriceAmountMicros(const std::string& productId) override;
  std::string GetPurchaseOriginalJSON(const std::string& purchaseToken) override;
  std::string GetPurchaseSignature(const std::string& purchaseToken) override;
  void ConsumePurchaseWithToken(const std::string& purchaseToken) override;

  // Queues an answer to the bridge (delivered on the next frame).
  void Answer(const std::string& method, const std::string& argument);
  // Delivers the queued answers now.
  void DeliverAnswers();

  const std::vector<Purchase>& purchases() const { return purchases_; }
  const std::vector<std::string>& queries() const { return queries_; }
  const std::vector<std::string>& purchaseFlows() const { return flows_; }
  int consumeRequests() const { return consumeRequests_; }

 private:
  Purchase* Find(const std::string& token);
  void Load();
  void Store();
  // The ledger's whole text, written owner-only and atomically.
  engine::IoStatus WriteLedger(const std::vector<Purchase>& purchases, const engine::RsaKeyPair& keys) const;
  // Takes the key pair being made once it is there (waiting when told to)
  // and keeps it in the ledger; true when this store has its key pair.
  bool AdoptKeys(bool wait);

  std::filesystem::path ledger_;
  engine::RsaKeyPair keys_;
  std::future<engine::RsaKeyPair> makingKeys_;
  engine::IoStatus keptStatus_;  // the first write of the ledger, by the maker
  std::vector<std::function<void(const std::string&)>> whenKeyReady_;
  std::map<std::string, Product> products_;
  std::vector<Purchase> purchases_;
  std::vector<std::pair<std::string, std::string>> answers_;
  std::vector<std::string> queries_;
  std::vector<std::string> flows_;
  int consumeRequests_ = 0;
  bool inventoryKnown_ = false;
  engine::Loop::HookId hook_ = 0;
};
