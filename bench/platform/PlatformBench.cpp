// Costs of what every save pays: encoding the save as Base64, hashing a
// request, a durable preferences write and a crash-safe file write.
#include <benchmark/benchmark.h>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Hash.h"
#include "engine/io/Files.h"
#include "engine/io/Preferences.h"
#include "tests/doubles/TempFolder.h"

namespace {

// The bytes follow i * 37 + 11 modulo 256: 11, 48, 85 and so on, with i = 7 wrapping to 14. As 37
// is odd, all 256 values appear before the pattern repeats.
engine::Bytes SaveSized(std::size_t size) {
  engine::Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return bytes;
}

void BM_Base64RoundTrip(benchmark::State& state) {
  const engine::Bytes save = SaveSized(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::string text = engine::Base64Encode(engine::ByteView(save));
    benchmark::DoNotOptimize(engine::Base64Decode(text));
  }
  // The throughput counts the raw bytes once per round trip, not the longer Base64 text and not
  // both directions.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Base64RoundTrip)->Arg(1 << 10)->Arg(64 << 10);

void BM_Sha256Base64(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), 'q');
  for (auto _ : state) benchmark::DoNotOptimize(engine::Sha256Base64(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Sha256Base64)->Arg(256)->Arg(64 << 10);

void BM_PreferencesWrite(benchmark::State& state) {
  doubles::TempFolder folder;
  auto store = engine::PreferencesStore::Open(folder / "prefs.sqlite");
  std::string value = engine::Base64Encode(engine::ByteView(SaveSized(static_cast<std::size_t>(state.range(0)))));
  std::size_t n = 0;
  for (auto _ : state) {
    // One bit of one character flips per write, moving along the text and wrapping at its end, so
    // no write repeats the value just before it.
    value[n++ % value.size()] ^= 1;  // a changed save each time, as in play
    if (!store.value->SetString("player.bytes", value)) state.SkipWithError("write failed");
  }
}
// Time spent waiting for the disk isn't CPU time, so the wall clock is what gets reported.
BENCHMARK(BM_PreferencesWrite)->Arg(1 << 10)->Arg(64 << 10)->UseRealTime();

void BM_AtomicFileWrite(benchmark::State& state) {
  doubles::TempFolder folder;
  const engine::Bytes save = SaveSized(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // The path is the same in each iteration, so after the first write the target already exists.
    if (!engine::Files::WriteBytes(folder / "player.bytes", save)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_AtomicFileWrite)->Arg(1 << 10)->Arg(64 << 10)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
