// Encode and decode of a realistic full player save ("player.bytes": every
// branch of the tree populated) by the game's records and by protoc-generated
// code for the same messages, side by side; prints the speed ratios.
//
// protoc's message is parsed from the game's own encoding, so both sides
// hold the same save; the run checks first that protoc writes it back
// byte for byte.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "save_records.pb.h"
#include "src/records/encoding/ProtoSerializer.h"
#include "src/records/save/SaveRecords.h"
#include "tests/records/save/RealisticSave.h"

namespace {

const ProtoModels::PlayerModel& OurSave() {
  static const ProtoModels::PlayerModel save = records::testing::RealisticSave();
  return save;
}

const records::Bytes& OurBytes() {
  static const records::Bytes bytes = *records::Encode(OurSave());
  return bytes;
}

const std::string& TheirBytes() {
  static const std::string bytes(OurBytes().begin(), OurBytes().end());
  return bytes;
}

const benchsave::PlayerModel& TheirSave() {
  static const benchsave::PlayerModel save = [] {
    benchsave::PlayerModel m;
    m.ParseFromString(TheirBytes());
    return m;
  }();
  return save;
}

void Encode_Records(benchmark::State& st) {
  const auto& save = OurSave();
  for (auto _ : st) {
    auto bytes = records::Encode(save);
    benchmark::DoNotOptimize(bytes);
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * OurBytes().size()));
}

void Encode_Protoc(benchmark::State& st) {
  const auto& save = TheirSave();
  for (auto _ : st) {
    std::string bytes;
    save.SerializeToString(&bytes);
    benchmark::DoNotOptimize(bytes);
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * TheirBytes().size()));
}

void Decode_Records(benchmark::State& st) {
  const auto& bytes = OurBytes();
  for (auto _ : st) {
    auto save = records::Decode<ProtoModels::PlayerModel>(bytes);
    benchmark::DoNotOptimize(save);
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bytes.size()));
}

void Decode_Protoc(benchmark::State& st) {
  const auto& bytes = TheirBytes();
  for (auto _ : st) {
    benchsave::PlayerModel save;
    save.ParseFromString(bytes);
    benchmark::DoNotOptimize(save);
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bytes.size()));
}

BENCHMARK(Encode_Records);
BENCHMARK(Encode_Protoc);
BENCHMARK(Decode_Records);
BENCHMARK(Decode_Protoc);

}  // namespace

int main(int argc, char** argv) {
  std::string again;
  TheirSave().SerializeToString(&again);
  const bool same = again == TheirBytes();
  std::printf("save of %zu bytes; protoc writes it back identically: %s\n", OurBytes().size(), same ? "yes" : "NO");

  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("speed vs protoc (protoc time / records time): encode %.2fx, decode %.2fx\n",
              reporter.Ratio("Encode_Records", "Encode_Protoc"), reporter.Ratio("Decode_Records", "Decode_Protoc"));
  benchmark::Shutdown();
  return same ? 0 : 1;
}
