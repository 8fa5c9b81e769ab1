#pragma once
// Vectors and rotations of the match records (the world snapshot's ball and
// prop poses) as engine values and back. The ball and prop bodies write and
// read the snapshot through them, so they sit here below the match, whose
// record helpers (BPUtil) offer the same conversions. Plain copies: no
// scale, no offset; callers add or subtract the match's world offset.
#include <optional>

#include "engine/core/Math.h"
#include "engine/physics/Math.h"
#include "src/records/match/XaBocce.h"

namespace engine::physics {
class World;
}

class RecordVectors {
 public:
  static XaBocce::Vector3 ToVec(engine::Vector3 v);
  // The zero vector when the record is absent.
  static engine::Vector3 ToV3(const XaBocce::Vector3* v);
  static engine::Vector3 ToV3(const std::optional<XaBocce::Vector3>& v) { return ToV3(v ? &*v : nullptr); }
  // The physics engine's vector; (0, 0, 0) when absent.
  static engine::physics::Vec3 ToF3(const XaBocce::Vector3* v) { return ToV3(v); }
  static engine::physics::Vec3 ToF3(const std::optional<XaBocce::Vector3>& v) { return ToV3(v); }
  // k holds the rotation's w.
  static XaBocce::Quaternion ToQuat(engine::Quaternion q);
  // The identity when the record is absent.
  static engine::Quaternion FromQuat(const XaBocce::Quaternion* q);
  static engine::Quaternion FromQuat(const std::optional<XaBocce::Quaternion>& q) {
    return FromQuat(q ? &*q : nullptr);
  }
  // A record's position (relative to the match's `offset`) as a body's
  // position in `world`, and back. In a world standing at the offset the
  // bodies hold the record's very values, with no rounding far out.
  static engine::Vector3 BodyPosition(const engine::physics::World& world, engine::Vector3 recordPosition,
                                      engine::Vector3 offset);
  static engine::Vector3 RecordPosition(const engine::physics::World& world, engine::Vector3 bodyPosition,
                                        engine::Vector3 offset);
};
