#pragma once
// Signed backend addresses as another program would build them (the
// backend's rule: SHA-256 of the target up to "&sig=" and the private key).
#include <ctime>
#include <string>

#include "engine/crypto/Hash.h"
#include "engine/crypto/UriEscape.h"

namespace services_test {

// Now, as the backend's "timestamp" parameter wants it (UTC).
inline std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof(text), "%m/%d/%Y %H:%M:%S", &utc);
  return text;
}

inline std::string Signed(const std::string& target, const std::string& privateKey) {
  return target + "&sig=" + engine::UriEscape(engine::Sha256Base64(target + privateKey));
}

}  // namespace services_test
