#pragma once
// The JSON forms of the matchmaking and room frames that travel as text
// frames: plain value records whose member names are the JSON keys. Reading
// never throws; a member of the wrong type or out of range fails the read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class MsgType : std::int32_t {
  MtMsgJoinRoom = 1,
  MtMsgSendMesssage = 2,
  MtMsgRequestMatch = 3,
  MtMsgRequestMatchComplete = 4,
  MtMsgJoinRoomResponse = 5,
  MtMsgPlayerCountChanged = 6,
  MtMsgClientMessage = 7,
  MtMsgRoomMapResponse = 8,
  MtMultiPartMessage = 9,
};

struct MsgRequestBase {
  std::int32_t MsgType = 0;
};

struct MsgPlayerData {
  std::int32_t PlayerIndex = 0;
  std::string PlayerData;
};

struct MsgRequestMatchComplete {
  std::int32_t MsgType = 0;
  std::string Guid;
  std::string ServerName;
  std::string RoomName;
  std::string Error;
  std::int32_t PlayerIndex = 0;
  std::vector<MsgPlayerData> Players;
};

struct MsgRequestMatch {
  std::int32_t MsgType = 0;
  std::string Guid;
  std::string RoomName;
  std::int32_t Players = 0;
  std::int32_t Rank = 0;
  std::string RatingChangeName;
  std::string PlayerData;
};

// Each reads a JSON object; false (the record left as it was given) for text
// that is not such an object or holds a member of the wrong kind. Members
// that are missing keep their defaults.
[[nodiscard]] bool ReadJson(std::string_view text, MsgRequestBase& out);
[[nodiscard]] bool ReadJson(std::string_view text, MsgRequestMatchComplete& out);
[[nodiscard]] bool ReadJson(std::string_view text, MsgRequestMatch& out);

std::string WriteJson(const MsgRequestBase& message);
std::string WriteJson(const MsgRequestMatchComplete& message);
std::string WriteJson(const MsgRequestMatch& message);
