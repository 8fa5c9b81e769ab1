#pragma once
// A phone store that runs inside the process, for the tests and the local
// services: its products, prices and answers are set by whoever runs it,
// and it answers the bridge by message, one frame later, as a phone's
// store connector does.
//
// Its purchases are signed with its own key pair (made once per process
// unless one is given), whose public half is what the configuration's
// storePublicKey must hold for the shop to credit them. Its ledger of
// purchases may live in a file, so that, like a phone's store, it outlives
// a killed game process: an owned purchase that was never consumed is
// reported complete again after the next inventory query.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Loop.h"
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

  // The key pair of this process's scripted stores.
  static const std::string& TestPublicKey();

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
  void Store() const;

  std::filesystem::path ledger_;
  std::map<std::string, Product> products_;
  std::vector<Purchase> purchases_;
  std::vector<std::pair<std::string, std::string>> answers_;
  std::vector<std::string> queries_;
  std::vector<std::string> flows_;
  int consumeRequests_ = 0;
  bool inventoryKnown_ = false;
  engine::Loop::HookId hook_ = 0;
};
