/*
 * Carries requests to the installed store connector, or to a do-nothing one, and turns the
 * connector's text messages back into events and purchases. Each request goes through internals(),
 * which picks the connector anew at every call. An answer enters through ReceiveMessage, which
 * looks its name up in a table; a completed purchase then goes on to Deliver. Deliver and
 * SetOnPurchase share onPurchase_ and pending_, so a purchase that no handler takes waits there
 * until one is set again.
 */
#include "src/economy/XaInAppPurchase.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace {
IInAppPurchaseInternals*& Installed() {
  static IInAppPurchaseInternals* installed = nullptr;
  return installed;
}
}  // namespace

// Null uninstalls the connector: the next internals() call then falls back to the bridge's own
// one. The raw pointer is used on every request, so uninstall before destroying the object behind
// it.
void XaInAppPurchase::SetInternals(IInAppPurchaseInternals* internals) { Installed() = internals; }

IInAppPurchaseInternals& XaInAppPurchase::internals() {
  if (IInAppPurchaseInternals* installed = Installed()) return *installed;
  if (!ownInternals_) ownInternals_ = std::make_unique<XaInAppPurchaseNone>();
  return *ownInternals_;
}

void XaInAppPurchase::SetOnPurchase(PurchaseHandler handler) {
  onPurchase_ = std::move(handler);
  // An empty handler only clears the slot; the kept purchases stay for a later one.
  if (!onPurchase_ || pending_.empty()) return;
  std::vector<PurchaseComplete> kept;
  // Emptied before the loop because Deliver may append to pending_ again. With three kept
  // purchases and a handler that refuses the second, the first is taken, and the second and third
  // go back to pending_ in that order.
  kept.swap(pending_);
  engine::Log::Info("Handing over " + std::to_string(kept.size()) + " store purchases completed before the shop was ready");
  for (PurchaseComplete& purchase : kept) Deliver(std::move(purchase));
}

void XaInAppPurchase::Deliver(PurchaseComplete purchase) {
  if (onPurchase_ && onPurchase_(purchase)) return;
  if (onPurchase_) {
    engine::Log::Info("XaInAppPurchase: the shop's catalogue is gone; the purchase waits for the next one");
    // With the handler gone, later purchases of the same hand-over go straight to pending_ without
    // asking it again.
    onPurchase_ = nullptr;
  }
  pending_.push_back(std::move(purchase));
}

void XaInAppPurchase::QueryInvertory(const std::string& csv) { internals().QueryInvertory(csv); }
void XaInAppPurchase::StartPurchaseFlow(const std::string& sku) { internals().StartPurchaseFlow(sku); }
std::vector<std::string> XaInAppPurchase::GetPurchaseSkus(const std::string& token) {
  return internals().GetPurchaseSkus(token);
}
std::string XaInAppPurchase::GetFormatedPrice(const std::string& id) { return internals().GetFormatedPrice(id); }
std::string XaInAppPurchase::GetPriceCurrencyCode(const std::string& id) { return internals().GetPriceCurrencyCode(id); }
std::string XaInAppPurchase::GetPriceAmountMicros(const std::string& id) { return internals().GetPriceAmountMicros(id); }
std::string XaInAppPurchase::GetPurchaseOriginalJSON(const std::string& token) {
  return internals().GetPurchaseOriginalJSON(token);
}
std::string XaInAppPurchase::GetPurchaseSignature(const std::string& token) {
  return internals().GetPurchaseSignature(token);
}
void XaInAppPurchase::ConsumePurchase(const std::string& token) { internals().ConsumePurchaseWithToken(token); }

bool XaInAppPurchase::ToBool(const std::string* success) {
  // A missing text counts as failure.
  if (!success) return false;
  std::string lower = *success;
  // The lambda takes unsigned char because std::tolower is undefined for the negative values a
  // plain char can hold.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "true";
}

void XaInAppPurchase::ReceiveMessage(const std::string& method, const std::string& argument) {
  using Handler = void (XaInAppPurchase::*)(const std::string&);
  static const std::pair<const char*, Handler> kMessages[] = {
      {"OnSetupFinished", &XaInAppPurchase::OnSetupFinished},
      {"OnQueryInventoryFinished", &XaInAppPurchase::OnQueryInventoryFinished},
      {"OnPurchaseComplete", &XaInAppPurchase::OnPurchaseComplete},
      {"OnPurchaseUnknownError", &XaInAppPurchase::OnPurchaseUnknownError},
      {"OnPurchaseAlreadyOwned", &XaInAppPurchase::OnPurchaseAlreadyOwned},
      {"OnPurchaseFailed", &XaInAppPurchase::OnPurchaseFailed},
      {"OnPurchaseCanceled", &XaInAppPurchase::OnPurchaseCanceled},
      {"OnPurchaseConsumeFailed", &XaInAppPurchase::OnPurchaseConsumeFailed},
      {"OnPurchaseConsumeSuccess", &XaInAppPurchase::OnPurchaseConsumeSuccess},
  };
  // Names must match exactly, case included. The return after the call leaves the warning below to
  // names outside the table.
  for (const auto& [name, handler] : kMessages)
    if (method == name) {
      (this->*handler)(argument);
      return;
    }
  // The argument is left out of the log because it can be a purchase token.
  engine::Log::Warning("XaInAppPurchase: unknown store message " + method);
}

// Does nothing, but being in the table keeps the message from being logged as unknown.
void XaInAppPurchase::OnSetupFinished(const std::string&) {}

void XaInAppPurchase::OnQueryInventoryFinished(const std::string& success) {
  if (!onInventory.IsEmpty()) onInventory.Invoke(ToBool(success));
}

void XaInAppPurchase::OnPurchaseComplete(const std::string& purchaseToken) {
  PurchaseComplete purchase;
  purchase.container = this;
  // The message carries only the token, so the products are asked back from the connector before
  // the purchase is passed on.
  purchase.productIds = GetPurchaseSkus(purchaseToken);
  purchase.purchaseToken = purchaseToken;
  engine::Log::Info("XaInAppPurchase: purchase complete");
  for (const std::string& id : purchase.productIds) engine::Log::Info("ProductId " + id);
  Deliver(std::move(purchase));
}

void XaInAppPurchase::DialogFailed() {
  if (!onPurchaseDialogComplete.IsEmpty()) onPurchaseDialogComplete.Invoke(false);
}
void XaInAppPurchase::OnPurchaseUnknownError(const std::string&) { DialogFailed(); }
void XaInAppPurchase::OnPurchaseAlreadyOwned(const std::string&) { DialogFailed(); }
void XaInAppPurchase::OnPurchaseFailed(const std::string&) { DialogFailed(); }
void XaInAppPurchase::OnPurchaseCanceled(const std::string&) { DialogFailed(); }
void XaInAppPurchase::OnPurchaseConsumeFailed(const std::string&) {}
void XaInAppPurchase::OnPurchaseConsumeSuccess(const std::string&) {}
