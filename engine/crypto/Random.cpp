#include "engine/crypto/Random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <climits>
#include <random>

#include "engine/core/Log.h"

namespace engine {

bool RandomBytes(std::span<std::uint8_t> out) {
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t n = std::min<std::size_t>(out.size() - at, INT_MAX);
    if (RAND_bytes(out.data() + at, static_cast<int>(n)) != 1) return false;
    at += n;
  }
  return true;
}

std::string NewGuid() {
  std::array<std::uint8_t, 16> b{};
  if (!RandomBytes(b)) {
    // The system generator is still the source behind random_device here.
    Log::Warning("secure random source failed; GUID drawn from std::random_device");
    std::random_device device;
    for (auto& byte : b) byte = static_cast<std::uint8_t>(device());
  }
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kDigits[b[i] >> 4]);
    text.push_back(kDigits[b[i] & 0x0f]);
  }
  return text;
}

}  // namespace engine
