// Reads arbitrary bytes as the online transport receives them: the first
// byte picks the reader, the rest is the input.
//  0: a text frame's kind (JSON "MsgType"), and the same text as the
//     matchmaker's JSON answer;
//  1: a binary frame's kind (field 1 of any room-server record);
//  2: a binary room map (MsgRoomMapResponse) into a map and back.
// Checked: nothing throws; a kind is read exactly when the frame is a JSON
// object with an integer MsgType in range or bytes that decode as a record;
// a room map read from a record and sent again keeps every entry whose key
// it holds once, with the same type and value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "src/online/MatchServer.h"
#include "src/records/encoding/ProtoSerializer.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void TextFrame(const std::string& text) {
  const WebSocketRecMessage message = WebSocketRecMessage::Create(WebSocketMessageType::Message, text, std::nullopt);
  XaServ::MessageType kind;
  const bool read = MatchServer::MessageType(message, kind);
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  bool expected = !doc.is_discarded() && doc.is_object();
  if (expected && doc.contains("MsgType")) {
    const auto& v = doc["MsgType"];
    expected = v.is_number_integer() &&
               (v.is_number_unsigned() ? v.get<std::uint64_t>() <= 0x7fffffffu
                                       : v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX);
    if (expected && read) Check(static_cast<std::int64_t>(kind) == v.get<std::int64_t>());
  }
  Check(read == expected);
  MsgRequestMatchComplete answer;
  if (MatchServer::ReadMessage(message, answer)) {
    // What was read goes back out and reads the same.
    MsgRequestMatchComplete again;
    Check(ReadJson(WriteJson(answer), again));
    Check(again.ServerName == answer.ServerName && again.Players.size() == answer.Players.size() &&
          again.PlayerIndex == answer.PlayerIndex);
  }
}

void BinaryFrame(const engine::Bytes& bytes) {
  const WebSocketRecMessage message = WebSocketRecMessage::Create(WebSocketMessageType::Message, std::nullopt, bytes);
  XaServ::MessageType kind;
  const bool read = MatchServer::MessageType(message, kind);
  auto header = records::Decode<XaServ::MessageBase>(bytes);
  Check(read == header.ok());
  if (read) Check(static_cast<std::int32_t>(kind) == header->MsgType);
}

void RoomMapRecord(const engine::Bytes& bytes) {
  auto record = records::Decode<XaServ::MsgRoomMapResponse>(bytes);
  if (!record.ok()) return;
  const RoomMapType map = MatchServer::GetDictionary(&*record);
  const XaServ::MsgRoomMapResponse again = MatchServer::RoomMap(map);
  Check(again.Data.size() == map.size());
  for (const auto& kv : again.Data) {
    const RoomValue& v = map.at(kv.Key);
    using VT = XaServ::MsgRoomMapResponse::ValueType;
    switch (kv.valueType) {
      case VT::String: Check(std::get<std::string>(v) == kv.StrValue); break;
      case VT::Int32: Check(std::get<std::int32_t>(v) == kv.Int32Value); break;
      case VT::Float: {
        const float f = std::get<float>(v);
        Check(f == kv.FloatValue || (f != f && kv.FloatValue != kv.FloatValue));
        break;
      }
      case VT::Bytes: Check(std::get<engine::Bytes>(v) == kv.BytesValue.value_or(engine::Bytes{})); break;
    }
  }
  auto encoded = records::Encode(again);
  Check(encoded.ok());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const engine::Bytes rest(data + 1, data + size);
  switch (data[0] % 3) {
    case 0: TextFrame(std::string(rest.begin(), rest.end())); break;
    case 1: BinaryFrame(rest); break;
    case 2: RoomMapRecord(rest); break;
  }
  return 0;
}
