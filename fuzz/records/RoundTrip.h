#pragma once
// The round trip of one type, and the filling of a slice of the table (see
// RoundTripTable.h). Included only by the slice files.
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "fuzz/records/RoundTripTable.h"
#include "src/records/backend/BackendRecords.h"
#include "src/records/cuesport/CuesportRecords.h"
#include "src/records/dormant/DormantRecords.h"
#include "src/records/encoding/ProtoSerializer.h"
#include "src/records/match/MatchRecords.h"
#include "src/records/save/SaveRecords.h"

namespace fuzz_records {

using records::ByteView;

inline void Check(bool condition) {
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

template <std::size_t Slice, std::size_t Position, class T>
void PutIfInSlice(Table& table) {
  constexpr int key = records::KeyOfType<T>();
  static_assert(key >= 0 && key < records::kTypeCount);
  if constexpr (Position * kSlices / records::kTypeCount == Slice) table[key] = &RoundTrip<T>;
}

template <std::size_t Slice, std::size_t Offset, class... T, std::size_t... I>
void FillFrom(Table& table, records::TypeList<T...>, std::index_sequence<I...>) {
  (PutIfInSlice<Slice, Offset + I, T>(table), ...);
}

// Family by family (a fold over all 372 types at once is deeper than
// compilers allow), in list order: a record and the records nested in it
// are mostly listed together, so they mostly fall in the same slice and
// their writers and readers are made once.
template <std::size_t Slice>
void FillSlice(Table& table) {
  static_assert(Slice < kSlices);
  using namespace records::family;
  constexpr std::size_t save = MatchTypes::size;
  constexpr std::size_t backend = save + SaveTypes::size;
  constexpr std::size_t dormant = backend + BackendTypes::size;
  constexpr std::size_t cuesport = dormant + DormantTypes::size;
  static_assert(cuesport + CuesportTypes::size == records::kTypeCount);
  FillFrom<Slice, 0>(table, MatchTypes{}, std::make_index_sequence<MatchTypes::size>{});
  FillFrom<Slice, save>(table, SaveTypes{}, std::make_index_sequence<SaveTypes::size>{});
  FillFrom<Slice, backend>(table, BackendTypes{}, std::make_index_sequence<BackendTypes::size>{});
  FillFrom<Slice, dormant>(table, DormantTypes{}, std::make_index_sequence<DormantTypes::size>{});
  FillFrom<Slice, cuesport>(table, CuesportTypes{}, std::make_index_sequence<CuesportTypes::size>{});
}

}  // namespace fuzz_records
