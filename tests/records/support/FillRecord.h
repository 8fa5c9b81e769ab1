#pragma once
// Test support for record families: fills every declared member of a record
// with a value that differs from its default, driven by the declaration
// itself, and lists the field numbers present in an encoding. A round trip
// of a filled record exercises every field of the type without a hand-written
// test per type.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <type_traits>

#include "engine/wire/Reader.h"
#include "src/records/encoding/ProtoSerializer.h"

namespace records::testing {

template <class X>
void FillValue(X& value, int seed);

template <class F, class T>
void FillField(T& record, int seed) {
  using M = typename F::Type;
  M& member = record.*F::kMember;
  if constexpr (std::is_same_v<M, bool>) {
    member = !F::Default();
  } else if constexpr (DeclaredEnum<M>) {
    const std::int32_t count = EnumInfo<M>::count;
    std::int32_t v = 1 + seed % (count - 1);
    if (v == static_cast<std::int32_t>(F::Default())) v = (v + 1) % count;
    member = static_cast<M>(v);
  } else if constexpr (std::is_arithmetic_v<M>) {
    // Odd seeds give negative integers, so the ten-byte form is covered.
    M v = std::is_floating_point_v<M> ? static_cast<M>(seed + 0.5) : static_cast<M>(seed % 2 ? -seed : seed);
    if (v == F::Default()) v = v + 1;
    member = v;
  } else {
    FillValue(member, seed);
  }
}

template <class X>
void FillValue(X& value, int seed) {
  if constexpr (Record<X>) {
    [&]<class... F>(TypeList<F...>) { (FillField<F>(value, seed * 7 + static_cast<int>(F::kNumber)), ...); }(
        typename X::Declaration::Fields{});
  } else if constexpr (std::is_same_v<X, std::string>) {
    value = "text " + std::to_string(seed);
  } else if constexpr (std::is_same_v<X, Bytes>) {
    value = Bytes{static_cast<std::uint8_t>(seed), 0, 0xff};
  } else if constexpr (requires { value.reset(); value.has_value(); }) {  // std::optional
    FillValue(value.emplace(typename X::value_type{}), seed);
  } else if constexpr (requires { value.emplace_back(); value.clear(); }) {  // lists
    using E = std::remove_cvref_t<decltype(*value.begin())>;
    for (int i = 0; i < 2; ++i) {
      E element{};
      if constexpr (DeclaredEnum<E>) {
        element = static_cast<E>((seed + i) % EnumInfo<E>::count);
      } else if constexpr (std::is_arithmetic_v<E>) {
        element = static_cast<E>(seed + i);
      } else {
        FillValue(element, seed + i);
      }
      value.push_back(std::move(element));
    }
  } else {
    static_assert(sizeof(X) == 0, "member kind the filler does not know");
  }
}

template <Record T>
T Filled(int seed = 1) {
  T record;
  FillValue(record, seed);
  return record;
}

// The field numbers present at the top level of an encoding.
inline std::set<std::uint32_t> FieldNumbers(ByteView bytes) {
  std::set<std::uint32_t> numbers;
  engine::wire::Reader reader(bytes);
  while (const std::uint32_t tag = reader.ReadTag()) {
    numbers.insert(engine::wire::TagField(tag));
    reader.SkipField(tag);
  }
  return numbers;
}

template <Record T>
std::set<std::uint32_t> DeclaredNumbers() {
  return [&]<class... F>(TypeList<F...>) { return std::set<std::uint32_t>{F::kNumber...}; }(
      typename T::Declaration::Fields{});
}

// Fill, encode, decode into a new record, compare; encode again and compare
// the bytes; every declared field is on the wire.
template <Record T>
void ExpectFilledRoundTrip(int seed = 1) {
  SCOPED_TRACE(std::string(T::Declaration::kName));
  const T original = Filled<T>(seed);
  const auto bytes = Encode(original);
  ASSERT_TRUE(bytes.ok()) << bytes.error().message;
  EXPECT_EQ(FieldNumbers(*bytes), DeclaredNumbers<T>());
  const auto decoded = Decode<T>(*bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  EXPECT_TRUE(Equal(original, *decoded));
  const auto again = Encode(*decoded);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *bytes);
}

// One row of a family's table over every type. A record: the filled round
// trip, then fields `unknown` (numbers no record of the family defines) put
// before and after the record's own: a record that keeps unknown fields
// writes both copies back after its own fields, the others drop them. An
// enumeration: its root form, also for 0; the first undeclared value fails
// both ways.
template <class T>
void ExpectTypeRoundTrip(const Bytes& unknown) {
  if constexpr (Record<T>) {
    ExpectFilledRoundTrip<T>();
    SCOPED_TRACE(std::string(T::Declaration::kName));
    const auto own = Encode(Filled<T>(3));
    ASSERT_TRUE(own.ok()) << own.error().message;
    Bytes input = unknown;
    input.insert(input.end(), own->begin(), own->end());
    input.insert(input.end(), unknown.begin(), unknown.end());
    const auto read = Decode<T>(input);
    ASSERT_TRUE(read.ok()) << read.error().message;
    Bytes expected = *own;
    if constexpr (T::Declaration::kKeepsUnknown) {
      expected.insert(expected.end(), unknown.begin(), unknown.end());
      expected.insert(expected.end(), unknown.begin(), unknown.end());
    }
    const auto written = Encode(*read);
    ASSERT_TRUE(written.ok()) << written.error().message;
    EXPECT_EQ(*written, expected);
  } else {
    constexpr std::int32_t count = EnumInfo<T>::count;
    SCOPED_TRACE(std::string(EnumInfo<T>::name));
    EXPECT_EQ(*Encode(T{}), (Bytes{0x08, 0x00}));
    const auto last = Decode<T>(Bytes{0x08, static_cast<std::uint8_t>(count - 1)});
    ASSERT_TRUE(last.ok());
    EXPECT_EQ(*last, static_cast<T>(count - 1));
    const auto written = Encode(static_cast<T>(count));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().kind, engine::wire::ErrorKind::EnumOutOfRange);
    const auto read = Decode<T>(Bytes{0x08, static_cast<std::uint8_t>(count)});
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().kind, engine::wire::ErrorKind::EnumOutOfRange);
  }
}

// The table over every type of a family.
template <class... T>
void ExpectFamilyRoundTrips(TypeList<T...>, const Bytes& unknown) {
  (ExpectTypeRoundTrip<T>(unknown), ...);
}

}  // namespace records::testing
