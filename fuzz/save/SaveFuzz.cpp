// Decodes arbitrary bytes as the root of a file the device keeps: the save
// "player.bytes" (PlayerModel), the small-file roots and the two sync state
// files. The first byte chooses the root; the rest is the file. Checked:
// decoding never crashes; what decoded encodes (every value read is one the
// writers accept), that encoding decodes and encodes again to the same bytes,
// and reading the file a second time into the loaded record succeeds too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "src/records/encoding/ProtoSerializer.h"
#include "src/records/save/SaveRecords.h"

namespace {

using records::ByteView;

void Check(bool condition) {
  if (!condition) std::abort();
}

template <class T>
void RoundTrip(ByteView input) {
  auto decoded = records::Decode<T>(input);
  if (!decoded.ok()) return;

  const auto encoded = records::Encode(*decoded);
  Check(encoded.ok());
  auto again = records::Decode<T>(*encoded);
  Check(again.ok());
  const auto reencoded = records::Encode(*again);
  Check(reencoded.ok() && *reencoded == *encoded);

  // Merging the same file into what it gave: lists grow, the rest is replaced.
  Check(records::DecodeInto(*decoded, input).ok());
  Check(records::Encode(*decoded).ok());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const ByteView input(data + 1, size - 1);
  switch (data[0] % 9) {
    case 0: RoundTrip<ProtoModels::PlayerModel>(input); break;
    case 1: RoundTrip<ProtoModels::OwnedItemsDAO>(input); break;
    case 2: RoundTrip<ProtoModels::XaUserLogin>(input); break;
    case 3: RoundTrip<ProtoModels::RequestCache>(input); break;
    case 4: RoundTrip<ProtoModels::RequestsBackendStorage>(input); break;
    case 5: RoundTrip<ProtoModels::AnalyticsDAO>(input); break;
    case 6: RoundTrip<ProtoModels::CloudSyncData>(input); break;
    case 7: RoundTrip<ProtoModels::CloudSyncInfo>(input); break;
    default: RoundTrip<ProtoModels::SnapshotSyncInfo>(input); break;
  }
  return 0;
}
