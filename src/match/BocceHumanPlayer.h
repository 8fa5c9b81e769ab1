#pragma once
// The player on this device, whose turns are played by touch. The match
// core uses its two static swing helpers (the throw simulation swings the
// thrown ball the way a pull does) and tells it apart from the other
// players; its aiming joins it with the aim gesture.
#include "engine/core/Math.h"
#include "src/match/BoccePlayer.h"

class BocceBall;

class BocceHumanPlayer : public BoccePlayer {
 public:
  static constexpr float upSwingAngleMax = 40;  // degrees of the back swing at full pull
  static constexpr float rotDistance = 1;       // radius of that swing

  // Places a ball on the back swing of a pull: at intensity 0 exactly on
  // `position`, at 1 0.2891 above and 0.6200 behind it.
  static void SetBallPosition(BocceBall* ball, engine::Vector3 position, float angle, float intensity,
                              engine::Vector3 initialPos);
  // The arc length of the back swing: intensity x 40/360 x 2 pi.
  static float DistanceForIntensity(float intensity);
};
