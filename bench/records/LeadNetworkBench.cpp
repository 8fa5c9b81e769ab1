// Encode and decode of two large records of the backend and dormant
// families by the game's records and by protoc-generated code for the same
// shapes: a competition's `Lead` with 4 leaderboards of 100 rows and 25
// prize tiers each, and an `ANNComitee` of 3 networks, each 4 layers of 12
// nodes with 12 weights (lists absent until read on our side, unpacked
// doubles on both).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/RatioReporter.h"
#include "leaderboard_and_network.pb.h"
#include "src/records/backend/BackendRecords.h"
#include "src/records/dormant/DormantRecords.h"
#include "src/records/encoding/ProtoSerializer.h"

namespace {

// The labels in main repeat the totals by hand: 4 * 100 rows, 4 * 25 prizes, 3 * 4 * 12 = 144
// nodes and 144 * 12 = 1728 weights. A change here must be carried over to them.
constexpr int kBoards = 4, kRows = 100, kPrizes = 25;
constexpr int kNetworks = 3, kLayers = 4, kNodes = 12, kWeights = 12;

// The text always has 36 characters, which with the closing zero fits the buffer of 40. The sums
// are unsigned, and the indexes used, at most 3099, leave the last group at 12 digits.
std::string Id(int i) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x-5d7e-4a61-9b3f-%012llx", 0x8c0f43b2u + static_cast<unsigned>(i),
                0x2e7d1c9a0b11ull + static_cast<unsigned long long>(i) * 7919u);
  return buf;
}
std::string Num(int i) { return std::to_string(i); }
// The seven entries match the i % 7 in OurRow; a shorter list would be read past its end.
const char* kCountries[] = {"IT", "FR", "DE", "ES", "US", "BR", "JP"};

// --- the game's records

using Ranking = ProtoModels::Lead::Leaderboard::Ranking;
using Prize = ProtoModels::Lead::Leaderboard::Prize;

Ranking OurRow(int b, int i) {
  Ranking r;
  r.name = "player " + Num(i);
  // Boards are 1000 apart, so ids stay unique across boards as long as a board has at most 1000
  // rows.
  r.playerId = Id(b * 1000 + i);
  r.stars = Num(i % 4);
  r.country = kCountries[i % 7];
  // Scores fall by 37 per row, from 100000 to 96337 in row 99, in step with the rank, which rises
  // from 1 to 100.
  r.score = Num(100000 - i * 37);
  r.leaderboardIndex = b;
  r.imageUrl = "https://img.example/avatars/" + Num(i) + ".png";
  r.score2 = Num(i * 3);
  // Rows that miss these conditions leave the fields unset, so the data mixes full and sparse
  // rows: 34 of 100 have the composite score and 20 have the replay fields.
  if (i % 3 == 0) r.scoreComposit = Num(i) + "." + Num(b);
  if (i % 5 == 0) r.replayId = "replay-" + Num(i);
  if (i % 5 == 0) r.replayLikes = Num(i / 5);
  r.rank2 = Num(i + 1);
  return r;
}

Prize OurPrize(int i) {
  Prize p;
  p.prize_rank = i + 1;
  // Integer division drops the remainder: the third tier, i = 2, gets 1666 cash and 6666 coins.
  p.prize_cash = 5000 / (i + 1);
  p.prize_coins = 20000 / (i + 1);
  p.name = "tier " + Num(i);
  // Tiers cover four ranks each without gaps, 1 to 4, then 5 to 8, up to 97 to 100 for i = 24,
  // which takes in all the rows of a board.
  p.min_rank = i * 4 + 1;
  p.max_rank = i * 4 + 4;
  p.min_rank_value_type = "rank";
  p.max_rank_value_type = i % 2 ? "percent" : "rank";
  p.prize_group_id = i / 5;
  if (i < 3) p.rewards = "box:gold;card:" + Num(i);
  return p;
}

ProtoModels::Lead OurLead() {
  ProtoModels::Lead lead;
  lead.competitionIndex = 42;
  lead.compEndTimestamp = 1767225600;
  for (int b = 0; b < kBoards; ++b) {
    auto& board = lead.leaderboards.emplace_back();
    board.name = "league " + Num(b);
    for (int i = 0; i < kRows; ++i) board.rankings.push_back(OurRow(b, i));
    // The player repeats row 57, whose rank is 58. The winnings below use tier 14, which covers
    // ranks 57 to 60, so the two belong together.
    board.player = OurRow(b, 57);
    for (int i = 0; i < kPrizes; ++i) board.prizes.push_back(OurPrize(i));
    board.winnings = OurPrize(14);
    board.totalInLead = 18000 + b;
  }
  return lead;
}

// The remainder lies between 0 and 96, so weights run from -1 to about 0.98. All indexes at 0 give
// -1; all at 1 give 56 / 48.5 - 1, about 0.155.
double Weight(int n, int l, int k, int w) { return ((n * 31 + l * 17 + k * 7 + w) % 97) / 48.5 - 1.0; }

ProtoModels::ANNComitee OurCommittee() {
  using NodeType = ProtoModels::ANNComitee::ANNData::ANNLayerData::ANNNodeData::ANNNodeType;
  ProtoModels::ANNComitee c;
  // The lists are optional, so each one must be created with emplace before anything can be added
  // to it.
  auto& networks = c.networks.emplace();
  for (int n = 0; n < kNetworks; ++n) {
    auto& net = networks.emplace_back();
    auto& layers = net.layers.emplace();
    for (int l = 0; l < kLayers; ++l) {
      auto& nodes = layers.emplace_back().nodes.emplace();
      for (int k = 0; k < kNodes; ++k) {
        auto& node = nodes.emplace_back();
        auto& weights = node.weights.emplace();
        for (int w = 0; w < kWeights; ++w) weights.push_back(Weight(n, l, k, w));
        node.biasWeight = 0.01 * k;
        // Layer and node number together pick one of the codes 0 to 5, so neighbouring nodes
        // differ in type.
        node.nodeType = static_cast<NodeType>((l + k) % 6);
      }
    }
    net.inputNum = kWeights;
    net.outputNum = 2;
    auto& params = net.trainingParams.emplace();
    params.momentumConstant = 0.9;
    params.leakConstant = 0.01;
    params.deltaStep = 0.001;
    params.trainingSetPercentage = 0.8f;
    // Only the middle network is marked as not converged, so both values of the flag occur.
    net.hasConverged = n != 1;
    net.name = "shot net " + Num(n);
    net.datasetFile = "";
    net.normalisationFactor = 2.5;
  }
  return c;
}

// --- protoc's messages

// Parsed from the records' bytes: protoc's presence rules then mark the very
// fields the records write (a value equal to its default is left out).
template <class Message, class Record>
Message Theirs(const Record& ours) {
  const records::Bytes bytes = *records::Encode(ours);
  Message message;
  message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
  return message;
}

benchfam::Lead TheirLead() { return Theirs<benchfam::Lead>(OurLead()); }
benchfam::ANNComitee TheirCommittee() { return Theirs<benchfam::ANNComitee>(OurCommittee()); }

// --- the benchmarks

template <class Ours>
void EncodeOurs(benchmark::State& st, const Ours& record) {
  // As in the other three loops, the result is made anew on each pass, so allocation counts
  // equally for both sides.
  for (auto _ : st) {
    auto bytes = records::Encode(record);
    benchmark::DoNotOptimize(bytes);
  }
}

// In this template and in DecodeTheirs the parameter Theirs is the message type, and it hides the
// function of the same name above.
template <class Theirs>
void EncodeTheirs(benchmark::State& st, const Theirs& message) {
  for (auto _ : st) {
    std::string bytes;
    message.SerializeToString(&bytes);
    benchmark::DoNotOptimize(bytes);
  }
}

template <class Ours>
void DecodeOurs(benchmark::State& st, const Ours& record) {
  // The input is encoded once before the loop, so only decoding is timed.
  const records::Bytes bytes = *records::Encode(record);
  for (auto _ : st) {
    auto decoded = records::Decode<Ours>(bytes);
    benchmark::DoNotOptimize(decoded);
  }
}

template <class Theirs>
void DecodeTheirs(benchmark::State& st, const Theirs& message) {
  const std::string bytes = message.SerializeAsString();
  for (auto _ : st) {
    Theirs decoded;
    decoded.ParseFromString(bytes);
    benchmark::DoNotOptimize(decoded);
  }
}

// The record is built before the timed loop starts. As a temporary it lives until the whole call
// has returned, so the reference inside stays valid.
void Lead_Encode_Records(benchmark::State& st) { EncodeOurs(st, OurLead()); }
void Lead_Encode_Protoc(benchmark::State& st) { EncodeTheirs(st, TheirLead()); }
void Lead_Decode_Records(benchmark::State& st) { DecodeOurs(st, OurLead()); }
void Lead_Decode_Protoc(benchmark::State& st) { DecodeTheirs(st, TheirLead()); }
void Committee_Encode_Records(benchmark::State& st) { EncodeOurs(st, OurCommittee()); }
void Committee_Encode_Protoc(benchmark::State& st) { EncodeTheirs(st, TheirCommittee()); }
void Committee_Decode_Records(benchmark::State& st) { DecodeOurs(st, OurCommittee()); }
void Committee_Decode_Protoc(benchmark::State& st) { DecodeTheirs(st, TheirCommittee()); }

// The function name becomes the benchmark's name, and the Ratio calls in main look it up as text,
// so renaming a function means changing the string there.
BENCHMARK(Lead_Encode_Records);
BENCHMARK(Lead_Encode_Protoc);
BENCHMARK(Lead_Decode_Records);
BENCHMARK(Lead_Decode_Protoc);
BENCHMARK(Committee_Encode_Records);
BENCHMARK(Committee_Encode_Protoc);
BENCHMARK(Committee_Decode_Records);
BENCHMARK(Committee_Decode_Protoc);

// Both sides must put the same bytes on the wire for the comparison to hold.
template <class Ours, class Theirs>
bool SameBytes(const char* what, const Ours& ours, const Theirs& theirs) {
  const records::Bytes a = *records::Encode(ours);
  const std::string b = theirs.SerializeAsString();
  // The length test comes first, so memcmp never reads past the shorter buffer.
  const bool same = a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
  std::printf("%s: %zu bytes; identical to protoc's: %s\n", what, a.size(), same ? "yes" : "NO");
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  // With a single & both comparisons run and print their line, even when one of them fails.
  const bool same = SameBytes("Lead (400 rows, 100 prizes)", OurLead(), TheirLead()) &
                    SameBytes("ANNComitee (144 nodes, 1728 weights)", OurCommittee(), TheirCommittee());

  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("speed vs protoc (protoc time / records time): lead encode %.2fx, decode %.2fx; committee encode %.2fx, decode %.2fx\n",
              reporter.Ratio("Lead_Encode_Records", "Lead_Encode_Protoc"),
              reporter.Ratio("Lead_Decode_Records", "Lead_Decode_Protoc"),
              reporter.Ratio("Committee_Encode_Records", "Committee_Encode_Protoc"),
              reporter.Ratio("Committee_Decode_Records", "Committee_Decode_Protoc"));
  benchmark::Shutdown();
  // A mismatch is reported through the exit code only after all benchmarks have run, and slow
  // results don't affect it.
  return same ? 0 : 1;
}
