#include "engine/crypto/Hash.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <climits>

#include "engine/crypto/Base64.h"

namespace engine {

Sha256Digest Sha256(ByteView data) {
  Sha256Digest digest{};
  unsigned int length = 0;
  // Only an allocation failure inside OpenSSL makes this fail; the digest then stays zero.
  EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr);
  return digest;
}

std::string Sha256Hex(std::string_view text) { return HexEncode(Sha256(text)); }

std::string Sha256Base64(std::string_view text) { return Base64Encode(ByteView(Sha256(text))); }

Sha256Digest HmacSha256(ByteView key, ByteView message) {
  Sha256Digest digest{};
  // Keys longer than a block are hashed first by HMAC itself, so a key past
  // INT_MAX bytes can be reduced the same way without changing the result.
  Sha256Digest reducedKey{};
  ByteView usedKey = key;
  if (key.size() > static_cast<std::size_t>(INT_MAX)) {
    reducedKey = Sha256(key);
    usedKey = reducedKey;
  }
  unsigned int length = 0;
  HMAC(EVP_sha256(), usedKey.data(), static_cast<int>(usedKey.size()), message.data(), message.size(),
       digest.data(), &length);
  return digest;
}

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
  return HexEncode(HmacSha256(key, message));
}

std::string HmacSha256Base64(std::string_view key, std::string_view message) {
  return Base64Encode(ByteView(HmacSha256(key, message)));
}

std::string HexEncode(ByteView bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0x0f]);
  }
  return text;
}

}  // namespace engine
