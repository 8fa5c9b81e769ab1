#pragma once
// What the room server can check of a throw and of a simulation answer
// without simulating: launch values a thrown ball can physically have, the
// ball a player may throw, and whether an answer's world can follow from
// the world before the throw and the throw as launched. Pure functions.
#include <optional>
#include <string>
#include <vector>

#include "src/records/match/XaBocce.h"

namespace servers::referee {

// Generous bounds: a full pull rolls a ball 25 m; a court (the developer
// tools put a second one 3000 m along x) lies well within kMaxCoordinate.
inline constexpr float kMaxLaunchSpeed = 100.0f;     // metres per second
inline constexpr float kMaxLaunchSpin = 2000.0f;     // radians per second
inline constexpr float kMaxCoordinate = 100'000.0f;  // metres
inline constexpr float kMaxIntensity = 2.0f;         // a boosted full pull stays below
inline constexpr float kMaxAngle = 3600.0f;          // degrees
inline constexpr float kMaxAccuracyOffset = 100.0f;
inline constexpr std::size_t kMaxStartedBalls = 16;  // balls a player may bring
inline constexpr std::size_t kMaxNameBytes = 64;     // of a ball kind
inline constexpr std::size_t kMaxProps = 256;

bool SameBall(const XaBocce::BallAndLevel& a, const XaBocce::BallAndLevel& b);

// Every launch value finite and within the bounds above, and a ball named.
bool IsPhysicalLaunch(const XaBocce::PlayerTurnResponse& throwRecord);

// A start announcement the server can keep: a bounded list of named balls.
bool IsFairStart(const XaBocce::PlayerStarted& started);

// Whether `thrower` may throw `ball`: one of the balls it started with that
// its own balls in `world` (the palina aside) do not already use up.
bool MayThrow(const std::vector<XaBocce::BallAndLevel>& started, const XaBocce::WorldState& world,
              const std::string& thrower, const XaBocce::BallAndLevel& ball);

// The first of the balls the thrower started with that the world does not
// use up; none when all are used.
std::optional<XaBocce::BallAndLevel> UnthrownBall(const std::vector<XaBocce::BallAndLevel>& started,
                                                  const XaBocce::WorldState& world, const std::string& thrower);

// Whether `after` can be the world at rest after `throwRecord` by
// `thrower` on `before`: every earlier ball kept with its index, owner,
// kind and level (a ball out of the game stays out), exactly one new ball,
// the thrower's, of the launched kind and level, the same props (out stays
// out), and every position finite and on the court.
bool FollowsFromThrow(const XaBocce::WorldState& before, const XaBocce::WorldState& after,
                      const std::string& thrower, const XaBocce::PlayerTurnResponse& throwRecord);

// Exactly the same world, every field to the bit.
bool SameWorld(const XaBocce::WorldState& a, const XaBocce::WorldState& b);

}  // namespace servers::referee
