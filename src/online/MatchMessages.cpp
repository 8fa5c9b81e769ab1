/*
 * Turns matchmaking records into JSON text and back. Each ReadJson parses the text into an object,
 * fills a local record through ReadInt and ReadText, and copies it to the caller's only after the
 * last check has passed. WriteJson puts out the same keys that the matching ReadJson looks for, so
 * a key changed on one side must change on the other.
 */
#include "src/online/MatchMessages.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

using nlohmann::json;

// The false argument turns parse exceptions off: bad text comes back as a discarded value, which
// is tested here along with arrays and bare values.
std::optional<json> ParseObject(std::string_view text) {
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return doc;
}

// True means "nothing wrong", not "found": a missing key leaves out alone. Unlike in ReadText, an
// explicit null fails, and so does 3.0, which is a float in JSON terms.
bool ReadInt(const json& doc, const char* key, std::int32_t& out) {
  auto it = doc.find(key);
  if (it == doc.end()) return true;
  if (!it->is_number_integer()) return false;
  // The parser stores non-negative integers as unsigned. Checking the 64-bit value before
  // narrowing makes 2147483648 fail instead of wrapping to a negative number.
  if (it->is_number_unsigned()) {
    const auto v = it->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }
  const auto v = it->get<std::int64_t>();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

bool ReadText(const json& doc, const char* key, std::string& out) {
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

bool ReadJson(std::string_view text, MsgRequestBase& out) {
  auto doc = ParseObject(text);
  if (!doc) return false;
  MsgRequestBase r;
  if (!ReadInt(*doc, "MsgType", r.MsgType)) return false;
  out = r;
  return true;
}

bool ReadJson(std::string_view text, MsgRequestMatchComplete& out) {
  auto doc = ParseObject(text);
  if (!doc) return false;
  MsgRequestMatchComplete r;
  if (!ReadInt(*doc, "MsgType", r.MsgType) || !ReadText(*doc, "Guid", r.Guid) ||
      !ReadText(*doc, "ServerName", r.ServerName) || !ReadText(*doc, "RoomName", r.RoomName) ||
      !ReadText(*doc, "Error", r.Error) || !ReadInt(*doc, "PlayerIndex", r.PlayerIndex))
    return false;
  auto players = doc->find("Players");
  // A missing or null list reads as no players, but a single bad entry fails the whole message.
  if (players != doc->end() && !players->is_null()) {
    if (!players->is_array()) return false;
    for (const json& entry : *players) {
      if (!entry.is_object()) return false;
      MsgPlayerData p;
      if (!ReadInt(entry, "PlayerIndex", p.PlayerIndex) || !ReadText(entry, "PlayerData", p.PlayerData)) return false;
      r.Players.push_back(std::move(p));
    }
  }
  out = std::move(r);
  return true;
}

bool ReadJson(std::string_view text, MsgRequestMatch& out) {
  auto doc = ParseObject(text);
  if (!doc) return false;
  MsgRequestMatch r;
  if (!ReadInt(*doc, "MsgType", r.MsgType) || !ReadText(*doc, "Guid", r.Guid) ||
      !ReadText(*doc, "RoomName", r.RoomName) || !ReadInt(*doc, "Players", r.Players) ||
      !ReadInt(*doc, "Rank", r.Rank) || !ReadText(*doc, "RatingChangeName", r.RatingChangeName) ||
      !ReadText(*doc, "PlayerData", r.PlayerData))
    return false;
  out = std::move(r);
  return true;
}

std::string WriteJson(const MsgRequestBase& m) { return json{{"MsgType", m.MsgType}}.dump(); }

std::string WriteJson(const MsgRequestMatchComplete& m) {
  // Starting from an explicit array makes an empty player list come out as [] and not as null.
  json players = json::array();
  for (const MsgPlayerData& p : m.Players) players.push_back({{"PlayerIndex", p.PlayerIndex}, {"PlayerData", p.PlayerData}});
  return json{{"MsgType", m.MsgType}, {"Guid", m.Guid},   {"ServerName", m.ServerName}, {"RoomName", m.RoomName},
              {"Error", m.Error},     {"PlayerIndex", m.PlayerIndex}, {"Players", players}}
      .dump();
}

std::string WriteJson(const MsgRequestMatch& m) {
  return json{{"MsgType", m.MsgType}, {"Guid", m.Guid},
              {"RoomName", m.RoomName}, {"Players", m.Players},
              {"Rank", m.Rank},       {"RatingChangeName", m.RatingChangeName},
              {"PlayerData", m.PlayerData}}
      .dump();
}
