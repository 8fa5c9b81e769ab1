// The match's events are read after the frame they happened in, like the
// physics layer's contact events; one emitted between frames belongs to the
// next frame.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "src/match/MatchEvents.h"

namespace {

using Kind = MatchEvent::Kind;

// Emits one event of its kind in every update while armed.
class Emitter : public engine::Component {
 public:
  MatchEvents* events = nullptr;
  int armed = 0;
  void Update() override {
    if (armed-- <= 0) return;
    MatchEvent e;
    e.kind = Kind::BallAtRest;
    e.ball = armed;
    events->Emit(e);
  }
};

TEST(MatchEventsTest, EventsAreReadAfterTheirFrameOnly) {
  engine::Loop::Reset();
  MatchEvents events;
  auto* emitter = engine::GameObject::Create("Emitter")->AddComponent<Emitter>();
  emitter->events = &events;
  engine::Loop::Frame(1.0f / 60);
  EXPECT_TRUE(events.OfLastFrame().empty());

  emitter->armed = 2;
  engine::Loop::Frame(1.0f / 60);
  ASSERT_EQ(events.OfLastFrame().size(), 1u);
  EXPECT_EQ(events.OfLastFrame()[0].ball, 1);
  engine::Loop::Frame(1.0f / 60);
  ASSERT_EQ(events.OfLastFrame().size(), 1u);
  EXPECT_EQ(events.OfLastFrame()[0].ball, 0) << "each frame has its own events";

  MatchEvent between;
  between.kind = Kind::MatchEnded;
  events.Emit(between);
  ASSERT_EQ(events.OfLastFrame().size(), 1u) << "an event between frames is the next frame's";
  EXPECT_EQ(events.OfLastFrame()[0].kind, Kind::BallAtRest);
  engine::Loop::Frame(1.0f / 60);
  ASSERT_EQ(events.OfLastFrame().size(), 1u);
  EXPECT_EQ(events.OfLastFrame()[0].kind, Kind::MatchEnded);
  engine::Loop::Frame(1.0f / 60);
  EXPECT_TRUE(events.OfLastFrame().empty());
  engine::Loop::Reset();
}

}  // namespace
