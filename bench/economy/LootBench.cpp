// Drawing box contents over the shipped ball and box catalogues: one box of
// each kind (the time per box), and the first thousand boxes of the drop
// sequence, each drawn at the court it would come from. The player owns the
// preowned balls and nothing else; nothing is granted or saved.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "src/balls/BocceBallsDB.h"
#include "src/economy/LootBoxesDB.h"
#include "src/profile/XaPlayerSettings.h"

namespace {

using BoxDescriptor = LootBoxesDB::BoxDescriptor;

struct World {
  World() {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    engine::Loop::Reset();
    engine::Resources::SetRoot(BOCCE_MAINCONFIG_SOURCE);
    balls = engine::Resources::Load<BocceBallsDB>("BocceBallsDB");
    boxes = engine::Resources::Load<LootBoxesDB>("LootBoxesDB");
  }
  BoxDescriptor::CreateLootArguments Args(int season, int subtype) const {
    BoxDescriptor::CreateLootArguments args;
    args.allBalls = balls->NewPlayingBallsList();
    args.ownedBalls = balls->OwnedBalls(XaPlayerSettings::PlayerCards());
    args.season = season;
    args.variationIndex = subtype;
    return args;
  }
  BocceBallsDB* balls = nullptr;
  LootBoxesDB* boxes = nullptr;
};

World& TheWorld() {
  static World world;
  return world;
}

void CreateLoot(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.balls || !w.boxes) return state.SkipWithError("the shipped catalogues did not load");
  const BoxDescriptor* box = w.boxes->GetBox(static_cast<int>(state.range(0)));
  if (!box) return state.SkipWithError("no such box");
  engine::Random::InitState(1);
  const auto args = w.Args(1, 0);
  int64_t entries = 0;
  for (auto _ : state) {
    LootBoxesDB::Loot loot = box->CreateLoot(args);
    entries += static_cast<int64_t>(loot.lootList.size());
    benchmark::DoNotOptimize(loot);
  }
  state.SetLabel(box->name);
  state.SetItemsProcessed(state.iterations());
  state.counters["entries/box"] = benchmark::Counter(double(entries) / double(state.iterations()));
}
BENCHMARK(CreateLoot)->Arg(0)->Arg(1)->Arg(2);

// Includes building each box's arguments from the catalogue, as a slot does.
void DropSequence1000(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.balls || !w.boxes) return state.SkipWithError("the shipped catalogues did not load");
  engine::Random::InitState(1);
  int64_t cards = 0;
  for (auto _ : state) {
    for (int n = 0; n < 1000; ++n) {
      const LootBoxesDB::BoxDropRates::Box* entry = w.boxes->GetNextBox(n);
      const BoxDescriptor* box = w.boxes->GetBox(entry->boxType);
      LootBoxesDB::Loot loot = box->CreateLoot(w.Args(n % 2, static_cast<int>(entry->subtype)));
      for (const auto& e : loot.lootList) cards += e.ball ? e.quantity : 0;
      benchmark::DoNotOptimize(loot);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["cards/box"] = benchmark::Counter(double(cards) / double(state.iterations() * 1000));
}
BENCHMARK(DropSequence1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
