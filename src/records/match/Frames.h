#pragma once
// What the room-server and matchmaking frames ask of their records beyond
// encoding: recognising a received frame by its kind, the size limit on
// frames sent after joining, and reading the opponent out of the
// matchmaker's answer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "src/records/encoding/ProtoSerializer.h"
#include "src/records/match/XaBoccePlayer.h"
#include "src/records/match/XaServ.h"

namespace XaServ {

// A frame the room client sends after joining may be at most this long.
inline constexpr std::size_t kMaxSendBytes = 64000;
inline constexpr std::string_view kTooLargeToSend = "CANT SEND MESSAGE OF THIS SIZE";
inline constexpr std::string_view kNotConnected = "CANT SEND MESSAGE NO CONNECTED";

// The kind of a received binary frame: field 1 read through MessageBase, 0
// when the field is absent. None when the frame does not decode.
std::optional<std::int32_t> FrameKind(records::ByteView frame);

// Encodes a frame sent after joining. An encoding longer than kMaxSendBytes
// is refused with the error text kTooLargeToSend (kind TooLarge); exactly
// kMaxSendBytes is still sent.
template <records::Record T>
engine::wire::Result<records::Bytes> EncodeForSend(const T& frame) {
  auto bytes = records::Encode(frame);
  if (bytes.ok() && bytes->size() > kMaxSendBytes) {
    return engine::wire::Error{engine::wire::ErrorKind::TooLarge, std::string(kTooLargeToSend)};
  }
  return bytes;
}

// The opponent's player id: the first entry of Players that differs from the
// local user id; none when every entry equals it.
std::optional<std::string> OpponentId(const MsgRequestMatchComplete& answer, std::string_view localUserId);

// Where the opponent's profile is in PlayerData: (PlayerIndex + 1) modulo the
// number of players. None when there are no players, PlayerIndex is not a
// position in Players, or PlayerData has no such entry.
std::optional<std::size_t> OpponentProfileIndex(const MsgRequestMatchComplete& answer);

// The opponent's profile decoded from its base64 entry; a new default profile
// when the entry is missing or does not decode.
XaBoccePlayer::PlayerData OpponentProfile(const MsgRequestMatchComplete& answer);

// The base64 text of an encoded profile, as frames carry it.
std::string ProfileText(const XaBoccePlayer::PlayerData& profile);

}  // namespace XaServ
