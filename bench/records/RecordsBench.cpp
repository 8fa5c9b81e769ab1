// Encode and decode of a room-server match state frame (MsgMatchStateChange
// carrying an encoded BocceState: 7 balls, 3 props, the turn, the simulation
// with its PlayerTurnResponse) by the game's records and by protoc-generated
// code for the same shapes, side by side; prints the speed ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/RatioReporter.h"
#include "match_state.pb.h"
#include "src/records/match/MatchRecords.h"
#include "src/records/encoding/ProtoSerializer.h"

namespace {

// Each id is a 36-character string, so ids make up a good share of the frame's bytes. The two
// players and the turn id recur in several records below.
const char* kPlayer1 = "8c0f43b2-5d7e-4a61-9b3f-2e7d1c9a0b11";
const char* kPlayer2 = "f21a9c07-3b44-4e8d-a1c2-6d5e0f7b8a22";
const char* kTurnId = "3e9b7a15-c0d2-4f68-8b1e-9a4c2d6f0e33";
const char* kSymId = "7d4e2b90-1f3a-4c5b-9e8d-0a6b3c7f1d44";
// The ball loop reads one entry for each of its seven indices, and the player loop reads entries 1
// to 3, so the array must keep at least seven names.
const char* kBalls[] = {"palina", "classic", "classic", "granite", "bronze", "glass", "meteor"};

// --- the game's records

XaBocce::Vector3 V(float x, float y, float z) {
  XaBocce::Vector3 v;
  v.x = x;
  v.y = y;
  v.z = z;
  return v;
}

XaBocce::BallAndLevel Level(const char* type, int level) {
  XaBocce::BallAndLevel b;
  b.BallType = type;
  b.BallLevel = level;
  return b;
}

// Every value is fixed, so two separate calls give equal states. main relies on this when it
// compares frames built from different calls.
XaBocce::BocceState OurState() {
  XaBocce::BocceState s;
  auto& world = s.World.emplace();
  for (int i = 0; i < 7; ++i) {
    auto& ball = world.Balls.emplace_back();
    ball.Index = i;
    // Positions are spread so that the floats differ from ball to ball: ball 3 gets x = 0.37 * 3 -
    // 1.1 = 0.01 and z = 9.5 + 0.61 * 3 = 11.33.
    ball.Position = V(0.37f * static_cast<float>(i) - 1.1f, 0.052f, 9.5f + 0.61f * static_cast<float>(i));
    ball.Player = i % 2 == 0 ? kPlayer1 : kPlayer2;
    ball.IsDestroyed = i == 5;
    // Levels cycle from 1 to 4, giving 1, 2, 3, 4, 1, 2, 3 over the seven balls.
    ball.BallAndLevel = Level(kBalls[i], 1 + i % 4);
  }
  for (int i = 0; i < 3; ++i) {
    auto& prop = world.Props.emplace_back();
    prop.Index = i;
    prop.Position = V(3.0f + static_cast<float>(i), 0.0f, 14.25f - static_cast<float>(i));
    auto& q = prop.Rotation.emplace();
    q.y = 0.2588f * static_cast<float>(i);
    q.k = 0.9659f;
  }
  s.State = XaBocce::CommandState::SymulationStart;
  auto& turn = s.Turn.emplace();
  turn.Player = kPlayer1;
  turn.StartTime = 638412345678901234;
  turn.TurnId = kTurnId;
  turn.TurnDurationMillisec = 30000;
  turn.StartReason = XaBocce::TurnStartReason::ThrownBall;
  turn.PreviousPlayer = kPlayer2;
  turn.BallLookRotVect = V(0.0f, 0.0f, 1.0f);
  turn.MaxTurns = 3;
  for (const char* id : {kPlayer1, kPlayer2}) {
    auto& p = s.StartedPlayers.emplace_back();
    p.PlayerId = id;
    p.IsStarted = true;
    p.ConnectionChangeTime = 638412345600000000;
    p.TurnsStarted = 3;
    p.PalinasThrown = 1;
    // Both players get classic, classic and granite, all at level 2.
    for (int i = 0; i < 3; ++i) p.Balls.push_back(Level(kBalls[1 + i], 2));
  }
  auto& sym = s.Symulation.emplace();
  sym.StartTime = 638412345699999999;
  sym.SymId = kSymId;
  sym.RespondedPlayers.push_back(kPlayer2);
  auto& thr = sym.turnResponse.emplace();
  thr.MessageType = XaBocce::MsgType::MtPlayerTurnResponse;
  thr.BallPosition = V(0.1f, 0.3f, 1.2f);
  thr.Velocity = V(0.05f, 2.1f, 7.7f);
  thr.Torque = V(-1.5f, 0.0f, 0.25f);
  thr.TurnId = kTurnId;
  thr.BallAndLevel = Level("granite", 2);
  thr.Angle = 12.5f;
  thr.Intensity = 0.82f;
  thr.AccuracyOffset = -0.031f;
  s.TurnNumber = 5;
  s.CreateTime = 638412340000000000;
  s.Index = 17;
  return s;
}

// --- protoc's messages

// Parsed from the records' bytes: protoc's presence rules then mark the very
// fields the records write (a value equal to its default is left out).
benchproto::BocceState TheirState() {
  const records::Bytes bytes = *records::Encode(OurState());
  benchproto::BocceState s;
  s.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
  return s;
}

// Encodes twice: the state first, then the frame that carries those bytes as its Data field.
// TheirFrame nests the same way with the same message type, or the two frames could not match.
records::Bytes OurFrame(const XaBocce::BocceState& state) {
  XaServ::MsgMatchStateChange frame;
  frame.MsgType = 12;
  frame.Data = *records::Encode(state);
  return *records::Encode(frame);
}

std::string TheirFrame(const benchproto::BocceState& state) {
  benchproto::MsgMatchStateChange frame;
  frame.set_msgtype(12);
  // Serializes straight into the frame's own field, so protoc's side pays for no extra copy of the
  // state's bytes.
  state.SerializeToString(frame.mutable_data());
  std::string out;
  frame.SerializeToString(&out);
  return out;
}

void Encode_Records(benchmark::State& st) {
  // Built ahead of the loop, so only the two encodes and the frame around them are timed.
  const auto state = OurState();
  for (auto _ : st) {
    XaServ::MsgMatchStateChange frame;
    frame.MsgType = 12;
    frame.Data = std::move(*records::Encode(state));
    auto bytes = records::Encode(frame);
    benchmark::DoNotOptimize(bytes);
  }
}

// The same encode after one 1 MiB record went through this thread's scratch buffer.
void Encode_Records_AfterLargeEncode(benchmark::State& st) {
  XaServ::MsgMatchStateChange large;
  // The payload is 1048576 - 16 = 1048560 bytes, which leaves room for the field's tag and length
  // within 1 MiB.
  large.Data = records::Bytes((1 << 20) - 16, 0x5a);
  // Runs before the timed loop that Encode_Records starts, on the same thread, so its own cost
  // stays out of the result.
  benchmark::DoNotOptimize(records::Encode(large));
  Encode_Records(st);
}

void Encode_Protoc(benchmark::State& st) {
  const auto state = TheirState();
  for (auto _ : st) {
    benchproto::MsgMatchStateChange frame;
    frame.set_msgtype(12);
    state.SerializeToString(frame.mutable_data());
    std::string bytes;
    frame.SerializeToString(&bytes);
    benchmark::DoNotOptimize(bytes);
  }
}

void Decode_Records(benchmark::State& st) {
  const records::Bytes bytes = OurFrame(OurState());
  for (auto _ : st) {
    auto frame = records::Decode<XaServ::MsgMatchStateChange>(bytes);
    // The state travels as plain bytes inside the frame, so it takes a second decode.
    // Decode_Protoc parses twice for the same reason.
    auto state = records::Decode<XaBocce::BocceState>(*frame->Data);
    benchmark::DoNotOptimize(state);
  }
}

void Decode_Protoc(benchmark::State& st) {
  const std::string bytes = TheirFrame(TheirState());
  for (auto _ : st) {
    // Both messages are created anew in each round. A reused protoc message would keep its
    // allocated memory and save work that the records' side repeats.
    benchproto::MsgMatchStateChange frame;
    frame.ParseFromString(bytes);
    benchproto::BocceState state;
    state.ParseFromString(frame.data());
    benchmark::DoNotOptimize(state);
  }
}

// The function names registered here are the ones main passes to the reporter, so renaming a
// benchmark means changing the Ratio calls too.
BENCHMARK(Encode_Records);
BENCHMARK(Encode_Records_AfterLargeEncode);
BENCHMARK(Encode_Protoc);
BENCHMARK(Decode_Records);
BENCHMARK(Decode_Protoc);

}  // namespace

int main(int argc, char** argv) {
  // Both sides must put the same bytes on the wire for the comparison to hold.
  const records::Bytes ours = OurFrame(OurState());
  const std::string theirs = TheirFrame(TheirState());
  // Sizes are compared first, so memcmp never reads past the end of a shorter frame.
  const bool same = ours.size() == theirs.size() && std::memcmp(ours.data(), theirs.data(), ours.size()) == 0;
  std::printf("frame of %zu bytes; identical to protoc's: %s\n", ours.size(), same ? "yes" : "NO");


  benchmark::Initialize(&argc, argv);
  // Ratio is asked only after this reporter has been through the run, because the times come from
  // there.
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A value above one means the records are faster: 900 ns for protoc against 300 ns for the
  // records prints 3.00x.
  std::printf("speed vs protoc (protoc time / records time): encode %.2fx, decode %.2fx\n",
              reporter.Ratio("Encode_Records", "Encode_Protoc"), reporter.Ratio("Decode_Records", "Decode_Protoc"));
  benchmark::Shutdown();
  // A mismatch does not stop the benchmarks, but it makes the process exit with 1.
  return same ? 0 : 1;
}
