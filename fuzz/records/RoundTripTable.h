#pragma once
// The fuzz target's table: one round trip per type key. Its entries are made
// in slices, each in a file of its own (RoundTrip0.cpp ... RoundTrip7.cpp), so
// that no translation unit instantiates the writers and readers of all 372
// types at once: that one unit took longer to compile than the rest of the
// fuzz build together.
#include <array>
#include <cstddef>

#include "src/records/encoding/TypeList.h"
#include "engine/wire/Bytes.h"

namespace fuzz_records {

using RoundTripFn = void (*)(engine::wire::ByteView);
using Table = std::array<RoundTripFn, records::kTypeCount>;

// The slices: runs of the record families' type lists, in list order.
inline constexpr std::size_t kSlices = 8;

// Sets the entries of the slice's types; each slice is instantiated in its own file.
template <std::size_t Slice>
void FillSlice(Table& table);

}  // namespace fuzz_records
