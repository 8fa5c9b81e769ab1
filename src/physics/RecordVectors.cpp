#include "src/physics/RecordVectors.h"

#include "engine/physics/World.h"

engine::Vector3 RecordVectors::BodyPosition(const engine::physics::World& world, engine::Vector3 recordPosition,
                                            engine::Vector3 offset) {
  return world.HasOrigin() ? recordPosition + (offset - world.Origin()) : recordPosition + offset;
}

engine::Vector3 RecordVectors::RecordPosition(const engine::physics::World& world, engine::Vector3 bodyPosition,
                                              engine::Vector3 offset) {
  return world.HasOrigin() ? bodyPosition + (world.Origin() - offset) : bodyPosition - offset;
}

XaBocce::Vector3 RecordVectors::ToVec(engine::Vector3 v) {
  XaBocce::Vector3 r;
  r.x = v.x;
  r.y = v.y;
  r.z = v.z;
  return r;
}

engine::Vector3 RecordVectors::ToV3(const XaBocce::Vector3* v) {
  return v ? engine::Vector3{v->x, v->y, v->z} : engine::Vector3{};
}

XaBocce::Quaternion RecordVectors::ToQuat(engine::Quaternion q) {
  XaBocce::Quaternion r;
  r.x = q.x;
  r.y = q.y;
  r.z = q.z;
  r.k = q.w;
  return r;
}

engine::Quaternion RecordVectors::FromQuat(const XaBocce::Quaternion* q) {
  return q ? engine::Quaternion{q->x, q->y, q->z, q->k} : engine::Quaternion{0, 0, 0, 1};
}
