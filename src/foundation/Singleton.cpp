#include "src/foundation/Singleton.h"

#include <vector>

#include "engine/core/Loop.h"

namespace {

struct ResetRegistry {
  std::vector<std::function<void()>> resets;
  ResetRegistry() {
    // A fresh engine world for a test also means fresh services.
    engine::Loop::AddResetHook([] { ResetAllSingletons(); });
  }
};

ResetRegistry& Registry() {
  static ResetRegistry r;
  return r;
}

}  // namespace

void RegisterSingletonReset(std::function<void()> reset) { Registry().resets.push_back(std::move(reset)); }

void ResetAllSingletons() {
  // Copy: a reset may register another type's reset.
  const auto resets = Registry().resets;
  for (const auto& r : resets) r();
}
