#pragma once
// 128-bit hashes: the version key of a content bundle. Text form: 32
// lower-case hexadecimal digits, the bytes in order.
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Hash128 {
  std::array<std::uint8_t, 16> bytes{};

  bool IsZero() const;
  std::string ToString() const;
  // Exactly 32 hexadecimal digits (either case); nothing otherwise.
  static std::optional<Hash128> Parse(std::string_view text);
  // The hash of a text: the first 16 bytes of its SHA-256.
  static Hash128 Compute(std::string_view text);

  friend auto operator<=>(const Hash128&, const Hash128&) = default;
  friend bool operator==(const Hash128&, const Hash128&) = default;
};

}  // namespace engine
