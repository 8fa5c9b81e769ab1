#pragma once
// Byte buffers of the wire layer (the same types as engine/crypto's).
#include <cstdint>
#include <span>
#include <vector>

namespace engine::wire {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

enum class WireType : std::uint32_t {
  Varint = 0,
  Fixed64 = 1,
  LengthDelimited = 2,
  StartGroup = 3,
  EndGroup = 4,
  Fixed32 = 5,
};

// The field header: field number × 8 + wire type.
constexpr std::uint32_t MakeTag(std::uint32_t field, WireType type) {
  return (field << 3) | static_cast<std::uint32_t>(type);
}
constexpr std::uint32_t TagField(std::uint32_t tag) { return tag >> 3; }
constexpr WireType TagWireType(std::uint32_t tag) { return static_cast<WireType>(tag & 7u); }

constexpr std::size_t VarintSize(std::uint64_t value) {
  std::size_t n = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++n;
  }
  return n;
}

}  // namespace engine::wire
