#pragma once
// Backend addresses: base address, path, the ordered query keys (always
// "timestamp" and "run_platform" first), and, for signed requests, "ap"
// with the public key and "sig" with the signature. The signature is the
// SHA-256 of the address without its scheme and host, followed by the body
// and the private key, as standard Base64, escaped. The backend recomputes
// it the same way.
//
// Every number and the timestamp are written in one fixed form, whatever the
// device's language: decimal integers, general-format decimals with "." and
// at most 15 (double) or 7 (float) significant digits, and the timestamp as
// "MM/dd/yyyy HH:mm:ss" in UTC.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/DateTime.h"
#include "src/backend/XaServerRequestsBackend.h"

class XaServerRequestsBackend::UrlBuilder {
 public:
  std::string urlBase;
  // Single-valued keys in the order they were added; an absent value is kept
  // and left out of the address.
  std::vector<std::pair<std::string, std::optional<std::string>>> paramPairs;
  std::vector<std::pair<std::string, std::vector<std::string>>> paramListPairs;
  // The body the signature covers; never part of the address.
  std::string data;

  // Adds "timestamp" (UTC now) and "run_platform" = "android".
  explicit UrlBuilder(std::string hostName);

  UrlBuilder& addPath(std::string_view path);
  // Adding a name twice throws std::logic_error (a caller's mistake).
  UrlBuilder& addParams(std::string paramName, std::optional<std::string> paramVal);
  UrlBuilder& addParams(std::string paramName, const std::string& paramVal);
  UrlBuilder& addParams(std::string paramName, const char* paramVal);
  UrlBuilder& addParams(std::string paramName, std::int32_t paramVal);
  UrlBuilder& addParams(std::string paramName, double paramVal);
  UrlBuilder& addParams(std::string paramName, float paramVal);
  UrlBuilder& addParams(std::string paramName, std::vector<std::string> paramVal);
  UrlBuilder& addData(std::string newData);

  static std::string GetTimestampAttributeName() { return "timestamp"; }

  // The unsigned address.
  std::string ToString() const;
  // The signed address. A builder is signed once; a second call throws.
  std::string SignAndToString(std::string_view publicKey, std::string_view privateKey);

  // The fixed forms of the values.
  static std::string FormatTimestamp(engine::DateTime utc);
  static std::string FormatDouble(double value);
  static std::string FormatFloat(float value);
  // The address text that enters the signature: every "http://host" and
  // "https://host" removed, wherever it occurs.
  static std::string RemoveSchemeAndHost(std::string_view url);
  // The signature over an address (without "&sig="), a body and a key.
  static std::string Signature(std::string_view unsignedUrl, std::string_view body, std::string_view privateKey);

 private:
  void AppendSeparator(std::string& text) const;
  void AddPair(std::string name, std::optional<std::string> value);
};
