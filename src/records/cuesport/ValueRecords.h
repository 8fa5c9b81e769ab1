/*
 * Pairs each struct's data members with a Declaration alias, a compile-time list that ties a field
 * number to a member pointer; no read or write code stands beside the data. The pose and motion
 * records hold internal vectors inside std::optional, which needs a complete type, so the vectors
 * must stay defined above them. Plain numbers start at 0, while nested vectors start absent.
 */
#pragma once
// The small value records that the other cue-sport records embed: vectors in
// two flavours, a colour, a rigid-body pose and motion. The plain vectors drop
// fields they do not know; the internal ones keep them and write them back.
#include <optional>

#include "src/records/encoding/Declare.h"

namespace ProtoModels::Snooker {

struct Vector2 final {
  float x = 0;
  float y = 0;

  using Declaration = records::Declare<"Snooker.Vector2",
      records::Field<1, &Vector2::x>,
      records::Field<2, &Vector2::y>>;
};

struct Vector3 final {
  float x = 0;
  float y = 0;
  float z = 0;

  using Declaration = records::Declare<"Snooker.Vector3",
      records::Field<1, &Vector3::x>,
      records::Field<2, &Vector3::y>,
      records::Field<3, &Vector3::z>>;
};

struct Vector4 final {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 0;

  using Declaration = records::Declare<"Snooker.Vector4",
      records::Field<1, &Vector4::x>,
      records::Field<2, &Vector4::y>,
      records::Field<3, &Vector4::z>,
      records::Field<4, &Vector4::w>>;
};

// Numbers its fields as Vector2 does; the difference lies in the store named through KeepUnknown.
struct InternalVector2 final {
  float x = 0;
  float y = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.InternalVector2", records::KeepUnknown<&InternalVector2::extensions>,
      records::Field<1, &InternalVector2::x>,
      records::Field<2, &InternalVector2::y>>;
};

struct InternalVector3 final {
  float x = 0;
  float y = 0;
  float z = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.InternalVector3", records::KeepUnknown<&InternalVector3::extensions>,
      records::Field<1, &InternalVector3::x>,
      records::Field<2, &InternalVector3::y>,
      records::Field<3, &InternalVector3::z>>;
};

struct InternalVector4 final {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.InternalVector4", records::KeepUnknown<&InternalVector4::extensions>,
      records::Field<1, &InternalVector4::x>,
      records::Field<2, &InternalVector4::y>,
      records::Field<3, &InternalVector4::z>,
      records::Field<4, &InternalVector4::w>>;
};

// The channels are numbered blue, alpha, red, green.
struct InternalColor final {
  // Members stand in field-number order, not the usual r, g, b, a. Positional initialisation
  // follows it: {1, 0.5, 0, 0} sets b to 1 and a to 0.5, and leaves red at 0.
  float b = 0;
  float a = 0;
  float r = 0;
  float g = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.InternalColor", records::KeepUnknown<&InternalColor::extensions>,
      records::Field<1, &InternalColor::b>,
      records::Field<2, &InternalColor::a>,
      records::Field<3, &InternalColor::r>,
      records::Field<4, &InternalColor::g>>;
};

struct XaPhyTransform final {
  // Absent differs from a position that is present at 0, 0, 0. A present vector also has an
  // extension store of its own, separate from the one below.
  std::optional<InternalVector3> position;
  // A freshly made rotation is 0 in all four components, w included; code that wants another start
  // must set it.
  std::optional<InternalVector4> rotation;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.XaPhyTransform", records::KeepUnknown<&XaPhyTransform::extensions>,
      records::Field<1, &XaPhyTransform::position>,
      records::Field<2, &XaPhyTransform::rotation>>;
};

// Both members have the same type, so the field number alone tells them apart: swapping 1 and 2
// would still compile but exchange the two.
struct XaPhyMotionParams final {
  std::optional<InternalVector3> velocity;
  std::optional<InternalVector3> angularVelocity;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.XaPhyMotionParams", records::KeepUnknown<&XaPhyMotionParams::extensions>,
      records::Field<1, &XaPhyMotionParams::velocity>,
      records::Field<2, &XaPhyMotionParams::angularVelocity>>;
};

}  // namespace ProtoModels::Snooker
