#pragma once
// Conversions between engine values and the match records, the players'
// colours, and the match configuration carried in a room's configuration
// token. Positions are plain floats here: callers add or subtract the
// match's world offset. The vector and rotation conversions (ToVec, ToV3,
// ToF3, ToQuat, FromQuat) are the physics layer's, which the ball and prop
// bodies below the match write the world snapshot through.
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "src/physics/RecordVectors.h"
#include "src/records/match/XaBocce.h"

class BPUtil : public RecordVectors {
 public:
  // The JSON payload of a configuration token; `ctype` is carried and not
  // used.
  struct TokenJson {
    std::optional<std::string> conf;  // Base64 of an encoded XaBocce::BocceConfig
    std::optional<std::string> ctype;
  };

  // The zero vector when the record is absent.
  static engine::Vector2 ToV2(const XaBocce::Vector2* v);
  static engine::Vector2 ToV2(const std::optional<XaBocce::Vector2>& v) { return ToV2(v ? &*v : nullptr); }

  // num x 65536 (single precision), rounded to the nearest integer with
  // ties to even. Values beyond the 32-bit range are clamped to it and NaN
  // gives 0 (the range is never reached by a position).
  static int32_t ToFixed1616(float num);
  static float FromFixed1616(int32_t num);

  // Blue for player index 0, red for any other index.
  static engine::Color GetColor(int playerIndex);

  // The match configuration inside a token "<header>.<payload>.<signature>",
  // whose payload is unpadded Base64 of JSON {"conf": Base64 record}. None
  // for an absent token, fewer than three pieces, bad Base64, JSON that does
  // not parse, or a missing or undecodable record; Base64 and JSON failures
  // are logged as errors. The token is not verified here.
  static std::optional<XaBocce::BocceConfig> GetConfigFromToken(const std::optional<std::string>& token);
};
