/*
 * Stamps each match event with the frame it belongs to and returns copies of those stamped with
 * the current frame count; old ones are dropped only when a new event is emitted.
 */
#include "src/match/MatchEvents.h"

#include <algorithm>

#include "engine/core/Loop.h"
#include "engine/core/Time.h"

void MatchEvents::Emit(MatchEvent event) {
  // Emitted between frames at count 7, an event is stamped 8, so it is returned once frame 8 runs.
  const int64_t frame = engine::Loop::InFrame() ? engine::Time::FrameCount() : engine::Time::FrameCount() + 1;
  // Only the frame before this one may still be unread.
  std::erase_if(events_, [&](const Stamped& s) { return s.frame < frame - 1; });
  events_.push_back({frame, std::move(event)});
}

std::vector<MatchEvent> MatchEvents::OfLastFrame() const {
  std::vector<MatchEvent> out;
  const int64_t frame = engine::Time::FrameCount();
  for (const Stamped& s : events_)
    if (s.frame == frame) out.push_back(s.event);
  return out;
}
