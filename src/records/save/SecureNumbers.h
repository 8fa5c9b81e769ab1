/*
 * Two passive records of the same shape, one with 64-bit numbers and one with 32-bit numbers,
 * whose members are mapped to fields 1 to 16 in the same order. Neither has methods, so assigning
 * a member updates no other copy, key or flag. Their declared names include the `ProtoModels.`
 * prefix, unlike records such as `CitiesData`.
 */
#pragma once
// The stored forms of the scrambled numbers: ten scrambled copies, four keys
// and two flags. The records only carry them; scrambling and checking belong
// to the wallet that owns the values.
#include <cstdint>

#include "src/records/encoding/Declare.h"

namespace ProtoModels {

struct SecureLong final {
  std::int64_t value1 = 0;
  std::int64_t value2 = 0;
  std::int64_t value3 = 0;
  std::int64_t value4 = 0;
  std::int64_t value5 = 0;
  std::int64_t value6 = 0;
  std::int64_t value7 = 0;
  std::int64_t value8 = 0;
  std::int64_t value9 = 0;
  std::int64_t value10 = 0;
  // The field number is not the suffix: keys follow the ten values, so `key1` is field 11 and
  // `key4` is field 14.
  std::int64_t key1 = 0;
  std::int64_t key2 = 0;
  std::int64_t key3 = 0;
  std::int64_t key4 = 0;
  // Starts false, so a default-built record reads as unassigned until its owner sets this.
  bool isAssigned = false;
  // Saved as field 16 along with the numbers, so a mark set here is stored with the value.
  bool isTamperedWith = false;

  using Declaration = records::Declare<"ProtoModels.SecureLong",
      records::Field<1, &SecureLong::value1>,
      records::Field<2, &SecureLong::value2>,
      records::Field<3, &SecureLong::value3>,
      records::Field<4, &SecureLong::value4>,
      records::Field<5, &SecureLong::value5>,
      records::Field<6, &SecureLong::value6>,
      records::Field<7, &SecureLong::value7>,
      records::Field<8, &SecureLong::value8>,
      records::Field<9, &SecureLong::value9>,
      records::Field<10, &SecureLong::value10>,
      records::Field<11, &SecureLong::key1>,
      records::Field<12, &SecureLong::key2>,
      records::Field<13, &SecureLong::key3>,
      records::Field<14, &SecureLong::key4>,
      records::Field<15, &SecureLong::isAssigned>,
      records::Field<16, &SecureLong::isTamperedWith>>;
};

// Held by no record; reachable only by its own key.
struct SecureInt final {
  // Narrower than in `SecureLong`: a 64-bit value copied here would lose its upper half, so the
  // two records are not interchangeable despite their matching field numbers.
  std::int32_t value1 = 0;
  std::int32_t value2 = 0;
  std::int32_t value3 = 0;
  std::int32_t value4 = 0;
  std::int32_t value5 = 0;
  std::int32_t value6 = 0;
  std::int32_t value7 = 0;
  std::int32_t value8 = 0;
  std::int32_t value9 = 0;
  std::int32_t value10 = 0;
  std::int32_t key1 = 0;
  std::int32_t key2 = 0;
  std::int32_t key3 = 0;
  std::int32_t key4 = 0;
  bool isAssigned = false;
  bool isTamperedWith = false;

  using Declaration = records::Declare<"ProtoModels.SecureInt",
      records::Field<1, &SecureInt::value1>,
      records::Field<2, &SecureInt::value2>,
      records::Field<3, &SecureInt::value3>,
      records::Field<4, &SecureInt::value4>,
      records::Field<5, &SecureInt::value5>,
      records::Field<6, &SecureInt::value6>,
      records::Field<7, &SecureInt::value7>,
      records::Field<8, &SecureInt::value8>,
      records::Field<9, &SecureInt::value9>,
      records::Field<10, &SecureInt::value10>,
      records::Field<11, &SecureInt::key1>,
      records::Field<12, &SecureInt::key2>,
      records::Field<13, &SecureInt::key3>,
      records::Field<14, &SecureInt::key4>,
      records::Field<15, &SecureInt::isAssigned>,
      records::Field<16, &SecureInt::isTamperedWith>>;
};

}  // namespace ProtoModels
