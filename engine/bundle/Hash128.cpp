/*
 * Converts 16-byte version hashes to and from hexadecimal text, and derives them from the SHA-256
 * of a text. Parse reads back what ToString writes.
 */
#include "engine/bundle/Hash128.h"

#include <algorithm>

#include "engine/crypto/Hash.h"

namespace engine {
namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool Hash128::IsZero() const {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

std::string Hash128::ToString() const { return HexEncode(ByteView(bytes.data(), bytes.size())); }

std::optional<Hash128> Hash128::Parse(std::string_view text) {
  if (text.size() != 32) return std::nullopt;
  Hash128 h;
  for (size_t i = 0; i < 16; ++i) {
    const int hi = Hex(text[2 * i]), lo = Hex(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Two digits make one byte, high half first: "a3" is 10 * 16 + 3 = 163. A single bad digit
    // refuses the whole text.
    h.bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return h;
}

Hash128 Hash128::Compute(std::string_view text) {
  const Sha256Digest digest = Sha256(text);
  Hash128 h;
  std::copy_n(digest.begin(), 16, h.bytes.begin());
  return h;
}

}  // namespace engine
