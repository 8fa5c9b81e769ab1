#pragma once
// The plain events of a match, read after each frame like the physics
// layer's contact events: the container and its actions emit them as the
// match goes (turn started, ball thrown, ball at rest, ball out of play,
// palina lost, standings changed, match ended), and anyone who follows the
// match (the shell, a recorder, a server) reads the events of the frame
// that has just run. An event emitted between frames belongs to the next
// frame, like an injected touch.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "src/match/Standings.h"
#include "src/physics/LaunchBallParams.h"
#include "src/records/match/XaBocce.h"

struct MatchEvent {
  enum class Kind { TurnStarted, BallThrown, BallAtRest, BallOutOfPlay, PalinaLost, StandingsChanged, MatchEnded };

  Kind kind = Kind::TurnStarted;
  int player = 0;          // the side concerned: thrower, owner, winner
  int ball = -1;           // the ball's index in the match, where one is concerned
  bool palina = false;     // the turn or the ball is the palina's
  bool stoppedAtSettleCap = false;  // BallAtRest: frozen at the settle time bound
  std::string turnId;      // TurnStarted
  std::string ballName;    // BallThrown: the thrown ball's type
  LaunchBallParams launch; // BallThrown
  // StandingsChanged: the standings of the world as restored at rest, and
  // the palina's position (zero without a palina).
  Standings standings;
  engine::Vector3 palinaPosition;
  // MatchEnded.
  bool hasWinner = false;
  XaBocce::WinReasonEnum winReason = XaBocce::WinReasonEnum::NotWon;
};

class MatchEvents {
 public:
  void Emit(MatchEvent event);
  // The events of the frame that has run last (or, during a frame, those
  // of this frame so far), in the order they were emitted.
  std::vector<MatchEvent> OfLastFrame() const;
  void Clear() { events_.clear(); }

 private:
  struct Stamped {
    int64_t frame;
    MatchEvent event;
  };
  std::vector<Stamped> events_;
};
