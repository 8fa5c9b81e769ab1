#include "src/devtools/DragController.h"

BocceBall* DragController::GetBall(Entity entity) {
  for (auto& ref : balls)
    if (BocceBall* b = ref.Get(); b && b->IsConnectedToEntity(entity)) return b;
  return nullptr;
}
