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

constexpr int kBoards = 4, kRows = 100, kPrizes = 25;
constexpr int kNetworks = 3, kLayers = 4, kNodes = 12, kWeights = 12;

std::string Id(int i) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x-5d7e-4a61-9b3f-%012llx", 0x8c0f43b2u + static_cast<unsigned>(i),
                0x2e7d1c9a0b11ull + static_cast<unsigned long long>(i) * 7919u);
  return buf;
}
std::string Num(int i) { return std::to_string(i); }
const char* kCountries[] = {"IT", "FR", "DE", "ES", "US", "BR", "JP"};

// --- the game's records

using Ranking = ProtoModels::Lead::Leaderboard::Ranking;
using Prize = ProtoModels::Lead::Leaderboard::Prize;

Ranking OurRow(int b, int i) {
  Ranking r;
  r.name = "player " + Num(i);
  r.playerId = Id(b * 1000 + i);
  r.stars = Num(i % 4);
  r.country = kCountries[i % 7];
  r.score = Num(100000 - i * 37);
  r.leaderboardIndex = b;
  r.imageUrl = "https://img.example/avatars/" + Num(i) + ".png";
  r.score2 = Num(i * 3);
  if (i % 3 == 0) r.scoreComposit = Num(i) + "." + Num(b);
  if (i % 5 == 0) r.replayId = "replay-" + Num(i);
  if (i % 5 == 0) r.replayLikes = Num(i / 5);
  r.rank2 = Num(i + 1);
  return r;
}

Prize OurPrize(int i) {
  Prize p;
  p.prize_rank = i + 1;
  p.prize_cash = 5000 / (i + 1);
  p.prize_coins = 20000 / (i + 1);
  p.name = "tier " + Num(i);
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
    board.player = OurRow(b, 57);
    for (int i = 0; i < kPrizes; ++i) board.prizes.push_back(OurPrize(i));
    board.winnings = OurPrize(14);
    board.totalInLead = 18000 + b;
  }
  return lead;
}

double Weight(int n, int l, int k, int w) { return ((n * 31 + l * 17 + k * 7 + w) % 97) / 48.5 - 1.0; }

ProtoModels::ANNComitee OurCommittee() {
  using NodeType = ProtoModels::ANNComitee::ANNData::ANNLayerData::ANNNodeData::ANNNodeType;
  ProtoModels::ANNComitee c;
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
    net.hasConverged = n != 1;
    net.name = "shot net " + Num(n);
    net.datasetFile = "";
    net.normalisationFactor = 2.5;
  }
  return c;
}

// --- protoc's messages

void TheirRow(benchfam::Lead::Leaderboard::Ranking* r, int b, int i) {
  r->set_name("player " + Num(i));
  r->set_playerid(Id(b * 1000 + i));
  r->set_stars(Num(i % 4));
  r->set_country(kCountries[i % 7]);
  r->set_score(Num(100000 - i * 37));
  r->set_leaderboardindex(b);
  r->set_imageurl("https://img.example/avatars/" + Num(i) + ".png");
  r->set_score2(Num(i * 3));
  if (i % 3 == 0) r->set_scorecomposit(Num(i) + "." + Num(b));
  if (i % 5 == 0) r->set_replayid("replay-" + Num(i));
  if (i % 5 == 0) r->set_replaylikes(Num(i / 5));
  r->set_rank2(Num(i + 1));
}

void TheirPrize(benchfam::Lead::Leaderboard::Prize* p, int i) {
  p->set_prize_rank(i + 1);
  p->set_prize_cash(5000 / (i + 1));
  p->set_prize_coins(20000 / (i + 1));
  p->set_name("tier " + Num(i));
  p->set_min_rank(i * 4 + 1);
  p->set_max_rank(i * 4 + 4);
  p->set_min_rank_value_type("rank");
  p->set_max_rank_value_type(i % 2 ? "percent" : "rank");
  p->set_prize_group_id(i / 5);
  if (i < 3) p->set_rewards("box:gold;card:" + Num(i));
}

benchfam::Lead TheirLead() {
  benchfam::Lead lead;
  lead.set_competitionindex(42);
  lead.set_compendtimestamp(1767225600);
  for (int b = 0; b < kBoards; ++b) {
    auto* board = lead.add_leaderboards();
    board->set_name("league " + Num(b));
    for (int i = 0; i < kRows; ++i) TheirRow(board->add_rankings(), b, i);
    TheirRow(board->mutable_player(), b, 57);
    for (int i = 0; i < kPrizes; ++i) TheirPrize(board->add_prizes(), i);
    TheirPrize(board->mutable_winnings(), 14);
    board->set_totalinlead(18000 + b);
  }
  return lead;
}

benchfam::ANNComitee TheirCommittee() {
  benchfam::ANNComitee c;
  for (int n = 0; n < kNetworks; ++n) {
    auto* net = c.add_networks();
    for (int l = 0; l < kLayers; ++l) {
      auto* layer = net->add_layers();
      for (int k = 0; k < kNodes; ++k) {
        auto* node = layer->add_nodes();
        for (int w = 0; w < kWeights; ++w) node->add_weights(Weight(n, l, k, w));
        node->set_biasweight(0.01 * k);
        node->set_nodetype(static_cast<benchfam::ANNNodeType>((l + k) % 6));
      }
    }
    net->set_inputnum(kWeights);
    net->set_outputnum(2);
    auto* params = net->mutable_trainingparams();
    params->set_momentumconstant(0.9);
    params->set_leakconstant(0.01);
    params->set_deltastep(0.001);
    params->set_trainingsetpercentage(0.8f);
    net->set_hasconverged(n != 1);
    net->set_name("shot net " + Num(n));
    net->set_datasetfile("");
    net->set_normalisationfactor(2.5);
  }
  return c;
}

// --- the benchmarks

template <class Ours>
void EncodeOurs(benchmark::State& st, const Ours& record) {
  for (auto _ : st) {
    auto bytes = records::Encode(record);
    benchmark::DoNotOptimize(bytes);
  }
}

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

void Lead_Encode_Records(benchmark::State& st) { EncodeOurs(st, OurLead()); }
void Lead_Encode_Protoc(benchmark::State& st) { EncodeTheirs(st, TheirLead()); }
void Lead_Decode_Records(benchmark::State& st) { DecodeOurs(st, OurLead()); }
void Lead_Decode_Protoc(benchmark::State& st) { DecodeTheirs(st, TheirLead()); }
void Committee_Encode_Records(benchmark::State& st) { EncodeOurs(st, OurCommittee()); }
void Committee_Encode_Protoc(benchmark::State& st) { EncodeTheirs(st, TheirCommittee()); }
void Committee_Decode_Records(benchmark::State& st) { DecodeOurs(st, OurCommittee()); }
void Committee_Decode_Protoc(benchmark::State& st) { DecodeTheirs(st, TheirCommittee()); }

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
  const bool same = a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
  std::printf("%s: %zu bytes; identical to protoc's: %s\n", what, a.size(), same ? "yes" : "NO");
  return same;
}

}  // namespace

int main(int argc, char** argv) {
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
  return same ? 0 : 1;
}
