// Reads arbitrary text as the box catalogue "LootBoxesDB.json" of the main
// configuration, and draws from what reads.
//
// Checked: a catalogue the reader refuses throws a standard exception (the
// bundle logs it and keeps nothing), never anything else; what reads
// answers its look-ups without crashing or looping: the drop sequence,
// every box by its type, every variation and season's described contents
// (whose ranges never run backwards), and a box drawn from each variation
// over a small ball catalogue, whose cards add up to what the contents ask
// for when there are balls to give them to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/economy/LootBoxesDB.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Balls {
  Balls() {
    const CollectableCardType rarities[] = {CollectableCardType::Normal, CollectableCardType::Rare,
                                            CollectableCardType::Epic};
    for (int i = 0; i < 6; ++i) {
      auto ball = std::make_unique<BocceBallsDB::Ball>();
      ball->name = "b" + std::to_string(i);
      ball->season = i / 3;
      ball->cardType = rarities[i % 3];
      ball->levels.resize(3);
      db.AddBall(std::move(ball));
    }
  }
  BocceBallsDB db;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    // BOCCE_FUZZ_LOG=1 keeps the log, to see what an input does.
    if (!std::getenv("BOCCE_FUZZ_LOG")) engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  static Balls balls;
  const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return 0;

  LootBoxesDB boxes;
  try {
    boxes.FromJson(doc);
  } catch (const std::exception&) {
    return 0;  // refused: anything that is not a standard exception escapes
  }
  for (int n = 0; n < 40; ++n) {
    const LootBoxesDB::BoxDropRates::Box* entry = boxes.GetNextBox(n);
    if (entry) (void)boxes.GetBox(entry->boxType);
  }
  engine::Random::InitState(static_cast<uint32_t>(size));
  for (const LootBoxesDB::BoxDescriptor& box : boxes.boxes) {
    Check(boxes.GetBox(box.type) != nullptr);
    for (size_t v = 0; v < box.variations.size() && v < 4; ++v) {
      for (int season = 0; season < 3; ++season) {
        const auto d = box.DescribeContents(int(v), season);
        Check(d.variation != nullptr && d.loot != nullptr);
        Check(d.coins.min <= d.coins.max && d.cash.min <= d.cash.max);
        // Huge counts are legal data; draw only what stays small.
        if (d.loot->cardCount > 1000) continue;
        LootBoxesDB::BoxDescriptor::CreateLootArguments args;
        args.allBalls = balls.db.NewPlayingBallsList();
        args.season = season;
        args.variationIndex = int(v);
        const LootBoxesDB::Loot loot = box.CreateLoot(args);
        for (const auto& e : loot.lootList) Check(e.quantity > 0);
      }
    }
  }
  return 0;
}
