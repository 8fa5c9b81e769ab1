#pragma once
// SHA-256 digests and HMAC-SHA256, as raw bytes or as hex / Base64 text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"

namespace engine {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(ByteView data);
inline Sha256Digest Sha256(std::string_view text) { return Sha256(AsBytes(text)); }

// Lower-case hexadecimal text of the digest (64 characters).
std::string Sha256Hex(std::string_view text);
// Standard padded Base64 text of the digest (44 characters, ending in "=").
std::string Sha256Base64(std::string_view text);

Sha256Digest HmacSha256(ByteView key, ByteView message);
inline Sha256Digest HmacSha256(std::string_view key, std::string_view message) {
  return HmacSha256(AsBytes(key), AsBytes(message));
}
std::string HmacSha256Hex(std::string_view key, std::string_view message);
std::string HmacSha256Base64(std::string_view key, std::string_view message);

// Lower-case hexadecimal text of any bytes.
std::string HexEncode(ByteView bytes);

}  // namespace engine
