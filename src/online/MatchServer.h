#pragma once
// Stateless helpers beside the transport: the kind of a received frame, the
// matchmaker's JSON answer, and a room's shared key-value map to and from its
// record. Every function takes outside input and never throws.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/crypto/Bytes.h"
#include "src/online/MatchMessages.h"
#include "src/online/WebSocketMessages.h"
#include "src/records/match/XaServ.h"

// A room map value. Only text, 32-bit integers, floats and bytes travel;
// an entry without a value (monostate) or of a wider number type is skipped
// when the map is sent.
using RoomValue = std::variant<std::monostate, std::string, std::int32_t, float, engine::Bytes, std::int64_t, double>;
using RoomMapType = std::map<std::string, RoomValue>;

class MatchServer {
 public:
  // The kind of a received message: a text frame's JSON "MsgType", a binary
  // frame's field 1. False for anything else, for text that is not a JSON
  // object with an integer MsgType, and for bytes that are not a record.
  [[nodiscard]] static bool MessageType(const WebSocketRecMessage& message, XaServ::MessageType& msgType);
  [[nodiscard]] static bool MessageType(const WebSocketRecMessage& message, ::MsgType& msgType);
  [[nodiscard]] static bool ReadMessage(const WebSocketRecMessage& message, MsgRequestMatchComplete& r);

  static XaServ::MsgRoomMapResponse RoomMap(const RoomMapType& map);
  static void FillDictionary(RoomMapType& map, const XaServ::MsgRoomMapResponse* record);
  static RoomMapType GetDictionary(const XaServ::MsgRoomMapResponse* record);
};
