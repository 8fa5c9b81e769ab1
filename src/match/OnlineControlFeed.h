#pragma once
// What a remote player follows: the online game type's newest batch of the
// opponent's aim samples, relayed by the room server (none before the
// first; replaced whole by each newer one, on the main thread). The online
// rules implement it; a match whose game type does not is not online.
#include <memory>

#include "src/records/match/XaBocce.h"

class OnlineControlFeed {
 public:
  virtual ~OnlineControlFeed() = default;
  virtual std::shared_ptr<const XaBocce::PlayerControlSet> lastControlSet() const = 0;
};
