// Decodes arbitrary bytes as a root type of the model and re-encodes what
// decoded. The first two bytes choose the type (key = their value mod 372);
// the rest is the encoding. Checked: decoding never crashes; what decoded
// encodes, and that encoding decodes and encodes again to the same bytes;
// the type model's dispatch by key agrees with the type's own reader.
// The round trips themselves are made in slices (RoundTripTable.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/records/RoundTripTable.h"

namespace {

using fuzz_records::FillSlice;
using fuzz_records::Table;

// The round trip of each key, in a table built once (no fold over 372 types).
Table MakeTable() {
  Table table{};
  FillSlice<0>(table);
  FillSlice<1>(table);
  FillSlice<2>(table);
  FillSlice<3>(table);
  FillSlice<4>(table);
  FillSlice<5>(table);
  FillSlice<6>(table);
  FillSlice<7>(table);
  static_assert(fuzz_records::kSlices == 8, "one FillSlice call per slice");
  // A slice left out would leave its keys without a round trip.
  for (const auto fn : table) {
    if (fn == nullptr) std::abort();
  }
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int key = (data[0] | (data[1] << 8)) % records::kTypeCount;
  static const Table table = MakeTable();
  table[key](engine::wire::ByteView(data + 2, size - 2));
  return 0;
}
