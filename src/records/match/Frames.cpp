/*
 * Reduces received bytes and matchmaker answers to plain values, turning each failure into none, a
 * default profile or an empty text. OpponentProfile gets its entry from OpponentProfileIndex, then
 * undoes base64 and record encoding, the two layers ProfileText applies in reverse order.
 */
#include "src/records/match/Frames.h"

#include "engine/crypto/Base64.h"

namespace XaServ {

std::optional<std::int32_t> FrameKind(records::ByteView frame) {
  auto header = records::Decode<MessageBase>(frame);
  if (!header.ok()) return std::nullopt;
  return header->MsgType;
}

std::optional<std::string> OpponentId(const MsgRequestMatchComplete& answer, std::string_view localUserId) {
  for (const std::string& id : answer.Players) {
    if (id != localUserId) return id;
  }
  return std::nullopt;
}

std::optional<std::size_t> OpponentProfileIndex(const MsgRequestMatchComplete& answer) {
  // Guarded: an empty Players list would divide by zero, and a PlayerIndex
  // outside it would pick an unrelated entry.
  const std::size_t players = answer.Players.size();
  if (players == 0 || answer.PlayerIndex < 0 || static_cast<std::size_t>(answer.PlayerIndex) >= players) {
    return std::nullopt;
  }
  // Of two players, index 0 gives 1 and index 1 wraps to 0. A lone player gets 0, their own entry.
  const std::size_t index = (static_cast<std::size_t>(answer.PlayerIndex) + 1) % players;
  // PlayerData is a separate list and may be shorter than Players.
  if (index >= answer.PlayerData.size()) return std::nullopt;
  return index;
}

XaBoccePlayer::PlayerData OpponentProfile(const MsgRequestMatchComplete& answer) {
  const auto index = OpponentProfileIndex(answer);
  if (!index) return {};
  const auto bytes = engine::Base64Decode(answer.PlayerData[*index]);
  if (!bytes) return {};
  auto profile = records::Decode<XaBoccePlayer::PlayerData>(*bytes);
  if (!profile.ok()) return {};
  return std::move(*profile);
}

std::string ProfileText(const XaBoccePlayer::PlayerData& profile) {
  auto bytes = records::Encode(profile);
  // A failed encoding yields an empty text, not an error.
  return bytes.ok() ? engine::Base64Encode(*bytes) : std::string();
}

}  // namespace XaServ
