/*
 * Computes a ball's derived values on demand: each getter asks Ranges() for the catalogue, then
 * interpolates a range or looks up the ball type there, and keeps no result.
 */
#include "src/balls/BallProperties.h"

const BocceBallsDB& BallProperties::Ranges() const {
  if (const BocceBallsDB* db = ballsDb.Get()) return *db;
  // Built on the first call that finds no catalogue, then shared by all properties objects without
  // one.
  static const BocceBallsDB* defaults = new BocceBallsDB();  // never released: outlives every reader
  return *defaults;
}

// For a range of 2 to 6, roll 0.5 gives 4 and roll 1.5 gives 8, beyond the range's end.
float BallProperties::friction() const { return Ranges().rollRange.LerpUnclamped(roll); }
float BallProperties::staticFriction() const { return Ranges().staticRollRange.LerpUnclamped(roll); }
float BallProperties::restitution() const { return Ranges().restitutionRange.LerpUnclamped(bounce); }
float BallProperties::scale() const { return Ranges().scaleRange.LerpUnclamped(size); }
float BallProperties::realMassMult() const { return Ranges().massMultRange.LerpUnclamped(massMult); }
float BallProperties::maxHOffset() const { return Ranges().horizontalOffset.LerpUnclamped(accuracy); }
float BallProperties::perfectLimit() const { return Ranges().perfectLimitRange.LerpUnclamped(perfectLimitNorm); }
float BallProperties::needleWidth() const { return Ranges().needleWidthRange.LerpUnclamped(needleWidthNorm); }
float BallProperties::needleFrequency() const {
  return Ranges().needleFrequencyRange.LerpUnclamped(needleFrequencyNorm);
}
float BallProperties::typePowerMult() const { return Ranges().PowerMult(ballType); }
std::string BallProperties::ballTypeName() const { return Ranges().BallTypeName(ballType); }
