/*
 * Turns match record values into engine values, converts floats to and from 16.16 fixed point,
 * picks a player's colour and unwraps the match configuration from a room token. The token path
 * runs in stages, each fed by the one before: split at the dots, pad and decode the middle piece,
 * parse its JSON, then decode the record held in conf. A stage that fails ends the path with no
 * configuration, so callers test the optional result. No state is kept between calls.
 */
#include "src/match/BPUtil.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "src/records/encoding/ProtoSerializer.h"

engine::Vector2 BPUtil::ToV2(const XaBocce::Vector2* v) { return v ? engine::Vector2{v->x, v->y} : engine::Vector2{}; }

int32_t BPUtil::ToFixed1616(float num) {
  // For example, 1.5 becomes 98304, which FromFixed1616 turns back into 1.5.
  const float scaled = num * 65536.0f;
  const double rounded = std::nearbyint(static_cast<double>(scaled));  // ties to even
  // NaN has to be caught before the range tests: it compares false with both limits and would
  // reach the integer cast, which is undefined for it.
  if (std::isnan(rounded)) return 0;
  if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

float BPUtil::FromFixed1616(int32_t num) { return static_cast<float>(num) * (1.0f / 65536.0f); }

engine::Color BPUtil::GetColor(int playerIndex) {
  return playerIndex == 0 ? engine::Color(0, 0, 1, 1) : engine::Color(1, 0, 0, 1);
}

namespace {

std::vector<std::string> SplitKeepingEmpty(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type at = text.find(separator, start);
    // Neighbouring separators give an empty piece, so "a..b" splits into "a", "" and "b", and an
    // empty text still gives one piece.
    if (at == std::string::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::optional<std::string> OptionalText(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  return it->get<std::string>();  // a value of another kind throws: a JSON failure
}

}  // namespace

std::optional<XaBocce::BocceConfig> BPUtil::GetConfigFromToken(const std::optional<std::string>& token) {
  if (!token) return std::nullopt;
  const std::vector<std::string> pieces = SplitKeepingEmpty(*token, '.');
  if (pieces.size() < 3) return std::nullopt;
  std::string payload = pieces[1];
  // A payload of 10 characters leaves remainder 2 and gets two '='. A length that is a multiple of
  // 4 makes fill 4, which the next test skips.
  const size_t fill = 4 - payload.size() % 4;
  if (fill >= 1 && fill <= 3) payload.append(fill, '=');
  try {
    std::string error;
    std::optional<engine::Bytes> bytes = engine::Base64Decode(payload, &error);
    if (!bytes) throw std::runtime_error("Invalid Base64 in the token's payload: " + error);
    // The payload is read as ASCII: bytes outside it become '?'.
    std::string text;
    text.reserve(bytes->size());
    for (auto b : *bytes) {
      const auto c = static_cast<unsigned char>(b);
      text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    const nlohmann::json json = nlohmann::json::parse(text);
    if (!json.is_object()) throw std::runtime_error("The token's payload is not a JSON object");
    TokenJson parsed;
    parsed.conf = OptionalText(json, "conf");
    parsed.ctype = OptionalText(json, "ctype");
    if (!parsed.conf) return std::nullopt;
    std::optional<engine::Bytes> record = engine::Base64Decode(*parsed.conf);
    if (!record) return std::nullopt;
    auto decoded = records::Decode<XaBocce::BocceConfig>(engine::ByteView(*record));
    if (!decoded) return std::nullopt;
    return std::move(decoded.value());
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return std::nullopt;
  }
}
