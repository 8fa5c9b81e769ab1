// Decodes arbitrary bytes as a root type of the model and re-encodes what
// decoded. The first two bytes choose the type (key = their value mod 372);
// the rest is the encoding. Checked: decoding never crashes; what decoded
// encodes, and that encoding decodes and encodes again to the same bytes;
// the type model's dispatch by key agrees with the type's own reader.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "src/records/backend/BackendRecords.h"
#include "src/records/cuesport/CuesportRecords.h"
#include "src/records/dormant/DormantRecords.h"
#include "src/records/encoding/ProtoSerializer.h"
#include "src/records/match/MatchRecords.h"
#include "src/records/save/SaveRecords.h"

namespace {

using records::ByteView;
using records::Bytes;

void Check(bool condition) {
  if (!condition) std::abort();
}

template <class T>
void RoundTrip(ByteView input) {
  auto decoded = records::Decode<T>(input);
  // Through the type model: the same outcome, the same bytes.
  const records::ProtoSerializer model;
  auto viaModel = model.Decode(engine::wire::TypeDesc::Of<T>(), input);
  Check(decoded.ok() == viaModel.ok());
  if (!decoded.ok()) return;

  auto encoded = records::Encode(*decoded);
  Check(encoded.ok());
  auto encodedViaModel = model.Encode(viaModel.value());
  Check(encodedViaModel.ok() && *encodedViaModel == *encoded);

  auto again = records::Decode<T>(*encoded);
  Check(again.ok());
  auto reencoded = records::Encode(*again);
  Check(reencoded.ok() && *reencoded == *encoded);
}

using All = records::detail::Concat<records::family::MatchTypes, records::family::SaveTypes,
                                    records::family::BackendTypes, records::family::DormantTypes,
                                    records::family::CuesportTypes>::type;

using RoundTripFn = void (*)(ByteView);

// The round trip of each key, in a table built once (no fold over 372 types).
template <class... T>
std::array<RoundTripFn, records::kTypeCount> MakeTable(records::TypeList<T...>) {
  const int keys[] = {records::KeyOfType<T>()...};
  const RoundTripFn fns[] = {&RoundTrip<T>...};
  std::array<RoundTripFn, records::kTypeCount> table{};
  for (std::size_t i = 0; i < sizeof...(T); ++i) table[keys[i]] = fns[i];
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int key = (data[0] | (data[1] << 8)) % records::kTypeCount;
  static const auto table = MakeTable(All{});
  table[key](ByteView(data + 2, size - 2));
  return 0;
}
