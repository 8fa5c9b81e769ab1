/*
 * Classifies received frames and converts room maps to and from their record. Both MessageType
 * overloads go through Kind, which reads a text frame's JSON or a binary frame's kind field.
 * RoomMap and FillDictionary mirror each other over the four value types that travel, so a new
 * type needs a branch in both.
 */
#include "src/online/MatchServer.h"

#include "src/records/match/Frames.h"

namespace {

std::optional<std::int32_t> Kind(const WebSocketRecMessage& message) {
  if (message.type != WebSocketMessageType::Message) return std::nullopt;
  // Binary data takes precedence; the text is looked at only when there are no bytes.
  if (!message.byteData) {
    MsgRequestBase base;
    if (!message.strData || !ReadJson(*message.strData, base)) return std::nullopt;
    return base.MsgType;
  }
  return XaServ::FrameKind(engine::ByteView(*message.byteData));
}

}  // namespace

bool MatchServer::MessageType(const WebSocketRecMessage& message, XaServ::MessageType& msgType) {
  msgType = XaServ::MessageType::MtMsgNone;
  const auto kind = Kind(message);
  if (!kind) return false;
  msgType = static_cast<XaServ::MessageType>(*kind);
  return true;
}

bool MatchServer::MessageType(const WebSocketRecMessage& message, ::MsgType& msgType) {
  // On failure msgType holds a real kind, so callers must go by the return value.
  msgType = ::MsgType::MtMsgJoinRoom;
  const auto kind = Kind(message);
  if (!kind) return false;
  // The number is cast without a range check, so a value with no named enumerator can come through
  // and a switch on it needs a default.
  msgType = static_cast<::MsgType>(*kind);
  return true;
}

bool MatchServer::ReadMessage(const WebSocketRecMessage& message, MsgRequestMatchComplete& r) {
  // Cleared first because ReadJson leaves its target alone on failure; a false return therefore
  // comes with an empty record, not the previous message.
  r = MsgRequestMatchComplete{};
  if (!message.strData) return false;
  return ReadJson(*message.strData, r);
}

XaServ::MsgRoomMapResponse MatchServer::RoomMap(const RoomMapType& map) {
  XaServ::MsgRoomMapResponse out;
  out.MsgType = static_cast<std::int32_t>(XaServ::MessageType::MtMsgRoomMapResponse);
  using VT = XaServ::MsgRoomMapResponse::ValueType;
  for (const auto& [key, value] : map) {
    XaServ::MsgRoomMapResponse::KeyValue kv;
    kv.Key = key;
    if (const auto* b = std::get_if<engine::Bytes>(&value)) {
      kv.valueType = VT::Bytes;
      kv.BytesValue = *b;
    } else if (std::holds_alternative<std::monostate>(value)) {
      // Skipping before the push_back drops the key as well: an int64_t entry is simply absent at
      // the receiver.
      continue;
    } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
      kv.valueType = VT::Int32;
      kv.Int32Value = *i;
    } else if (const auto* f = std::get_if<float>(&value)) {
      kv.valueType = VT::Float;
      kv.FloatValue = *f;
    } else if (const auto* s = std::get_if<std::string>(&value)) {
      kv.valueType = VT::String;
      kv.StrValue = *s;
    } else {
      continue;
    }
    out.Data.push_back(std::move(kv));
  }
  return out;
}

void MatchServer::FillDictionary(RoomMapType& map, const XaServ::MsgRoomMapResponse* record) {
  if (record == nullptr) return;
  using VT = XaServ::MsgRoomMapResponse::ValueType;
  // Entries are merged into the map: keys not in the record stay, and for a repeated key the last
  // one wins.
  for (const auto& kv : record->Data) {
    switch (kv.valueType) {
      case VT::String:
        map[kv.Key] = kv.StrValue;
        break;
      case VT::Int32:
        map[kv.Key] = kv.Int32Value;
        break;
      case VT::Float:
        map[kv.Key] = kv.FloatValue;
        break;
      case VT::Bytes:
        map[kv.Key] = kv.BytesValue.value_or(engine::Bytes{});
        break;
    }
  }
}

RoomMapType MatchServer::GetDictionary(const XaServ::MsgRoomMapResponse* record) {
  RoomMapType map;
  FillDictionary(map, record);
  return map;
}
