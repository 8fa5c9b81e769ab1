#pragma once
// The developer sandbox's pieces that the balls reach: its start arguments,
// which a ball only carries, and its drag controller, which finds the
// sandbox's ball of a physics body when no match container exists.
//
// Only what the ball bodies need so far; the sandbox grows the rest here.
#include <vector>

#include "engine/core/GameObject.h"
#include "src/physics/BocceBall.h"

struct StartGameArguments {};

class DragController : public engine::Cloneable<DragController>, public IBallProvider {
 public:
  // The sandbox's balls, in the order it made them.
  std::vector<engine::Ref<BocceBall>> balls;

  // The first live ball whose body is the entity (same index and version).
  BocceBall* GetBall(Entity entity) override;
};
