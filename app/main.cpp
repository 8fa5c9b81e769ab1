#include "engine/core/Log.h"

int main() {
  engine::Log::Info("bocce: the engine loop is not built yet");
  return 0;
}
