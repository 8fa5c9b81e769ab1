#pragma once
// The family's table over every type, in slices: each slice is compiled in a
// test file of its own, so that no translation unit instantiates the writers
// and readers of all 102 types at once.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <tuple>
#include <utility>

#include "src/records/cuesport/CuesportRecords.h"
#include "tests/records/support/FillRecord.h"
#include "tests/records/support/WireBytes.h"

namespace records::testing::cuesport {

// Fields 999 (varint) and 1000 (length-delimited), which no cue-sport record defines.
inline const Bytes kUnknown = B({0xb8, 0x3e, 0x2a, 0xc2, 0x3e, 0x02, 'h', 'i'});

// Types [Begin, End) of the family's list.
template <std::size_t Begin, class Seq, class List>
struct SliceOf;
template <std::size_t Begin, std::size_t... I, class... T>
struct SliceOf<Begin, std::index_sequence<I...>, TypeList<T...>> {
  using type = TypeList<std::tuple_element_t<Begin + I, std::tuple<T...>>...>;
};

template <class T>
void NewRecordIsEmptyBothWays() {
  SCOPED_TRACE(std::string(T::Declaration::kName));
  EXPECT_EQ(Enc(T{}), Bytes());
  // A record read from nothing equals a new one (start values other than
  // zero included).
  EXPECT_TRUE(Equal(Dec<T>(Bytes()), T{}));
}

// The filled round trip with the family's unknown-field rule, and the empty
// encoding of a new record, for every type of the slice.
template <std::size_t Begin, std::size_t End>
void ExpectSliceRoundTrips() {
  static_assert(End <= family::CuesportTypes::size && Begin < End);
  using Slice = typename SliceOf<Begin, std::make_index_sequence<End - Begin>, family::CuesportTypes>::type;
  ExpectFamilyRoundTrips(Slice{}, kUnknown);
  []<class... T>(TypeList<T...>) { (NewRecordIsEmptyBothWays<T>(), ...); }(Slice{});
}

}  // namespace records::testing::cuesport
