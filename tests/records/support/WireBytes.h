#pragma once
// Test support for record families: expected encodings built by hand, and
// encode/decode helpers that report a failure where it happens.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "src/records/encoding/ProtoSerializer.h"

namespace records::testing {

inline Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes Varint(std::uint64_t v) {
  Bytes out;
  do {
    std::uint8_t b = v & 0x7f;
    v >>= 7;
    if (v != 0) b |= 0x80;
    out.push_back(b);
  } while (v != 0);
  return out;
}

// A varint field (negative numbers as their 64-bit two's complement).
inline Bytes VarintField(std::uint32_t field, std::int64_t value) {
  return Cat({Varint(field << 3), Varint(static_cast<std::uint64_t>(value))});
}

// A length-delimited field around `payload`.
inline Bytes Sub(std::uint32_t field, const Bytes& payload) {
  return Cat({Varint(field << 3 | 2), Varint(payload.size()), payload});
}

inline Bytes Text(std::uint32_t field, std::string_view text) { return Sub(field, Bytes(text.begin(), text.end())); }

template <class T>
Bytes Enc(const T& record) {
  auto r = Encode(record);
  EXPECT_TRUE(r.ok()) << r.error().message;
  return r.ok() ? *r : Bytes();
}

template <class T>
T Dec(const Bytes& bytes) {
  auto r = Decode<T>(bytes);
  EXPECT_TRUE(r.ok()) << r.error().message;
  return r.ok() ? std::move(*r) : T{};
}

}  // namespace records::testing
