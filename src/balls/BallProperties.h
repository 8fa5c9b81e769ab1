#pragma once
// A ball's properties at one level: the normalised values the aiming, the
// launch calculation and the physics body read. A fresh object per request,
// owned by whoever asked.
//
// The derived values turn a normalised field into a physical one through a
// range of the catalogue, read at the moment of the call (so changing a
// range changes every live properties object of that catalogue), and
// extrapolate outside 0..1. Without a catalogue the catalogue's default
// ranges apply.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/balls/BocceBallsDB.h"

class BallProperties {
 public:
  enum class DestroyOnImpact : int32_t { Dont = 0, DestroyWithImpactWithBall = 1, DestroyOnAnyImpact = 2 };

  std::string name;
  std::string displayName;
  int level = 0;
  engine::Ref<BocceBallsDB> ballsDb;
  BocceBallsDB::BallType ballType = BocceBallsDB::BallType::Precise;
  float aimLength = 0;            // Guide
  float height = 0;               // Air
  float accuracy = 0;             // Accuracy
  float roll = 0;                 // Roll
  float needleWidthNorm = 0;      // NeedleWidth
  float needleFrequencyNorm = 0;  // NeedleFrequency
  float bounce = 0;               // Bounce
  float perfectLimitNorm = 0;     // PerfectLimit
  float spin = 0;                 // never set
  engine::Color color = engine::Color::White();
  float handSpin = 0;             // HandSpin
  float size = 0;                 // Size
  float massMult = 0;             // Weight
  float powerMult = 0;            // Power
  DestroyOnImpact destroyOnImpact = DestroyOnImpact::Dont;

  float friction() const;         // rollRange at roll
  float staticFriction() const;   // staticRollRange at roll
  float restitution() const;      // restitutionRange at bounce
  float scale() const;            // scaleRange at size
  float realMassMult() const;     // massMultRange at massMult
  float maxHOffset() const;       // horizontalOffset at accuracy
  float perfectLimit() const;     // perfectLimitRange at perfectLimitNorm
  float needleWidth() const;      // needleWidthRange at needleWidthNorm
  float needleFrequency() const;  // needleFrequencyRange at needleFrequencyNorm
  float typePowerMult() const;    // the catalogue's power factor of the type
  std::string ballTypeName() const;

 private:
  // The catalogue's ranges, or the defaults without one.
  const BocceBallsDB& Ranges() const;
};
