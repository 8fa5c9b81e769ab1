// One frame of the engine loop with a fixed set of components that have
// per-frame code (Update, LateUpdate, FixedUpdate) among a registry of
// objects that have none (plain transforms and data components), as in a
// match scene. The frame's cost should follow the first number, not the
// second.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"

namespace {

using namespace engine;

int sink = 0;

class Ticker : public Component {
 protected:
  void Update() override { ++sink; }
  void LateUpdate() override { ++sink; }
};
class Stepper : public Component {
 protected:
  void FixedUpdate() override { ++sink; }
};
class Data : public Component {
 public:
  int value = 0;
};

// range(0): components with per-frame code; range(1): objects without any.
void FrameLoop(benchmark::State& state) {
  Loop::Reset();
  const int active = static_cast<int>(state.range(0));
  const int idle = static_cast<int>(state.range(1));
  for (int i = 0; i < idle; ++i) GameObject::Create("idle")->AddComponent<Data>();
  for (int i = 0; i < active; ++i) {
    GameObject* go = GameObject::Create("active");
    if (i % 3 == 2)
      go->AddComponent<Stepper>();
    else
      go->AddComponent<Ticker>();
  }
  Loop::Frame(Time::FixedDeltaTime);
  for (auto _ : state) Loop::Frame(Time::FixedDeltaTime);
  benchmark::DoNotOptimize(sink);
  state.counters["registry"] = static_cast<double>(2 * (idle + active));
  Loop::Reset();
}

BENCHMARK(FrameLoop)->Args({75, 160})->Args({75, 1600})->Args({75, 16000})->Args({750, 1600});

}  // namespace

BENCHMARK_MAIN();
