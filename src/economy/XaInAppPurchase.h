#pragma once
// The bridge to the phone's store. Requests go to the platform's store
// connector behind IInAppPurchaseInternals; the connector answers with
// messages (a method name and one text argument) that reach the bridge
// through ReceiveMessage, on the main thread.
//
// A completed purchase goes to the single handler `onPurchase` (the shop
// catalogue of the last loaded main configuration). A purchase completed
// while no handler is set yet (before the first configuration load) is kept
// and handed over when a handler is set, so it is neither lost nor left
// unconsumed. Purchase tokens are never written to the log.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "src/foundation/Singleton.h"

// The platform's store connector.
class IInAppPurchaseInternals {
 public:
  virtual ~IInAppPurchaseInternals() = default;
  virtual void QueryInvertory(const std::string& csvConsumableSkuList) = 0;
  virtual void StartPurchaseFlow(const std::string& sku) = 0;
  virtual std::vector<std::string> GetPurchaseSkus(const std::string& purchaseToken) = 0;
  virtual std::string GetFormatedPrice(const std::string& productId) = 0;
  virtual std::string GetPriceCurrencyCode(const std::string& productId) = 0;
  virtual std::string GetPriceAmountMicros(const std::string& productId) = 0;
  virtual std::string GetPurchaseOriginalJSON(const std::string& purchaseToken) = 0;
  virtual std::string GetPurchaseSignature(const std::string& purchaseToken) = 0;
  virtual void ConsumePurchaseWithToken(const std::string& purchaseToken) = 0;
};

// No store on this platform: requests do nothing, texts are empty and no
// purchase can complete (desktop builds and the headless game).
class XaInAppPurchaseNone : public IInAppPurchaseInternals {
 public:
  void QueryInvertory(const std::string&) override {}
  void StartPurchaseFlow(const std::string&) override {}
  std::vector<std::string> GetPurchaseSkus(const std::string&) override { return {}; }
  std::string GetFormatedPrice(const std::string&) override { return {}; }
  std::string GetPriceCurrencyCode(const std::string&) override { return {}; }
  std::string GetPriceAmountMicros(const std::string&) override { return {}; }
  std::string GetPurchaseOriginalJSON(const std::string&) override { return {}; }
  std::string GetPurchaseSignature(const std::string&) override { return {}; }
  void ConsumePurchaseWithToken(const std::string&) override {}
};

class XaInAppPurchase : public BehaviourSingletonInit<XaInAppPurchase> {
 public:
  struct PurchaseComplete {
    XaInAppPurchase* container = nullptr;
    std::vector<std::string> productIds;
    std::string purchaseToken;
  };

  engine::Event<void(bool)> onInventory;
  engine::Event<void(bool)> onPurchaseDialogComplete;

  // The connector; created on first use (no store here) unless one was
  // installed.
  IInAppPurchaseInternals& internals();
  // Installs the platform's connector (a phone store, or the scripted store
  // of the tests and the local services). The bridge does not own it.
  static void SetInternals(IInAppPurchaseInternals* internals);

  // Replaces the purchase handler and hands it the purchases kept while
  // there was none, in their order. A handler that answers false has lost
  // what it credits with (its catalogue was unloaded): it is dropped, and
  // that purchase and the later ones are kept for the next handler.
  using PurchaseHandler = std::function<bool(const PurchaseComplete&)>;
  void SetOnPurchase(PurchaseHandler handler);
  bool HasOnPurchase() const { return static_cast<bool>(onPurchase_); }
  size_t PendingPurchaseCount() const { return pending_.size(); }

  // Requests, forwarded unchanged.
  void QueryInvertory(const std::string& csvConsumableSkuList);
  void StartPurchaseFlow(const std::string& sku);
  std::vector<std::string> GetPurchaseSkus(const std::string& purchaseToken);
  std::string GetFormatedPrice(const std::string& productId);
  std::string GetPriceCurrencyCode(const std::string& productId);
  std::string GetPriceAmountMicros(const std::string& productId);
  std::string GetPurchaseOriginalJSON(const std::string& purchaseToken);
  std::string GetPurchaseSignature(const std::string& purchaseToken);
  void ConsumePurchase(const std::string& purchaseToken);

  // The connector's answers.
  void ReceiveMessage(const std::string& method, const std::string& argument);
  void OnSetupFinished(const std::string& success);
  void OnQueryInventoryFinished(const std::string& success);
  void OnPurchaseComplete(const std::string& purchaseToken);
  void OnPurchaseUnknownError(const std::string& token);
  void OnPurchaseAlreadyOwned(const std::string& token);
  void OnPurchaseFailed(const std::string& token);
  void OnPurchaseCanceled(const std::string& token);
  void OnPurchaseConsumeFailed(const std::string& token);
  void OnPurchaseConsumeSuccess(const std::string& token);

  // True exactly for "true" in any mix of cases.
  static bool ToBool(const std::string* success);
  static bool ToBool(const std::string& success) { return ToBool(&success); }

 private:
  void DialogFailed();

  PurchaseHandler onPurchase_;
  // Hands the purchase to the handler, or keeps it.
  void Deliver(PurchaseComplete purchase);
  std::vector<PurchaseComplete> pending_;
  std::unique_ptr<IInAppPurchaseInternals> ownInternals_;
};
