// Frame sniffing, the matchmaker's JSON answer and the room map.
#include <gtest/gtest.h>

#include "src/online/MatchServer.h"
#include "src/records/encoding/ProtoSerializer.h"

namespace {

// Fills only the text slot and leaves the bytes as nullopt; BinaryMessage does the reverse, so
// every message built here carries exactly one kind of payload.
WebSocketRecMessage TextMessage(std::string text) {
  return WebSocketRecMessage::Create(WebSocketMessageType::Message, std::move(text), std::nullopt);
}
WebSocketRecMessage BinaryMessage(engine::Bytes bytes) {
  return WebSocketRecMessage::Create(WebSocketMessageType::Message, std::nullopt, std::move(bytes));
}
// Runs the real encoder, so the binary cases below read the same bytes that a record has on the
// wire.
template <class T>
engine::Bytes Encoded(const T& record) {
  auto bytes = records::Encode(record);
  EXPECT_TRUE(bytes.ok());
  return *bytes;
}

// Each case goes through both MessageType overloads, one per enum. The return value matters as
// much as the kind: "{}" gives true with kind 0, while a refused frame also leaves 0 but returns
// false.
TEST(MatchServerTest, TellsTheKindOfTextAndBinaryFrames) {
  XaServ::MsgJoinRoomResponse join;
  join.MsgType = 5;
  join.PlayerId = "p";
  struct Case {
    const char* name;
    WebSocketRecMessage message;
    bool read;
    int kind;
  };
  WebSocketRecMessage ping = TextMessage("{\"MsgType\":4}");
  // The payload stays the valid JSON of the first case, so only the frame type can cause the
  // refusal.
  ping.type = WebSocketMessageType::Ping;
  // 4294967296 is 2^32, which would wrap to 0 if cut to 32 bits; it has to be refused, not read as
  // kind 0.
  const std::vector<Case> cases = {
      {"json kind 4", TextMessage("{\"MsgType\":4}"), true, 4},
      {"json with other members", TextMessage("{\"Error\":\"x\",\"MsgType\":7}"), true, 7},
      {"json without MsgType", TextMessage("{}"), true, 0},
      {"json fraction", TextMessage("{\"MsgType\":4.5}"), false, 0},
      {"json text kind", TextMessage("{\"MsgType\":\"4\"}"), false, 0},
      {"json too large", TextMessage("{\"MsgType\":4294967296}"), false, 0},
      {"json array", TextMessage("[4]"), false, 0},
      {"not json", TextMessage("hello"), false, 0},
      {"binary record", BinaryMessage(Encoded(join)), true, 5},
      {"binary not a record", BinaryMessage({0xff, 0xff, 0xff}), false, 0},
      {"not a message", ping, false, 0},
  };
  for (const Case& c : cases) {
    XaServ::MessageType kind = XaServ::MessageType::MtMsgJoinRoom;
    EXPECT_EQ(MatchServer::MessageType(c.message, kind), c.read) << c.name;
    EXPECT_EQ(static_cast<int>(kind), c.kind) << c.name;
    ::MsgType textKind = ::MsgType::MtMsgRoomMapResponse;
    EXPECT_EQ(MatchServer::MessageType(c.message, textKind), c.read) << c.name;
    // The overloads differ on failure: the XaServ kind ends as 0, this one as 1.
    EXPECT_EQ(static_cast<int>(textKind), c.read ? c.kind : 1) << c.name;
  }
}

TEST(MatchServerTest, ReadsTheMatchmakersJsonAnswer) {
  MsgRequestMatchComplete answer;
  ASSERT_TRUE(MatchServer::ReadMessage(
      TextMessage(R"({"MsgType":4,"Guid":"g","ServerName":"127.0.0.1:9","RoomName":"r","Error":"",)"
                  R"("PlayerIndex":1,"Players":[{"PlayerIndex":0,"PlayerData":"AA=="},{"PlayerIndex":1}]})"),
      answer));
  EXPECT_EQ(answer.MsgType, 4);
  EXPECT_EQ(answer.ServerName, "127.0.0.1:9");
  EXPECT_EQ(answer.PlayerIndex, 1);
  // Stops the test here on a wrong size, because the next lines index both players.
  ASSERT_EQ(answer.Players.size(), 2u);
  EXPECT_EQ(answer.Players[0].PlayerData, "AA==");
  EXPECT_EQ(answer.Players[1].PlayerIndex, 1);
  // Round trip through our own writer.
  MsgRequestMatchComplete again;
  ASSERT_TRUE(MatchServer::ReadMessage(TextMessage(WriteJson(answer)), again));
  EXPECT_EQ(again.RoomName, "r");
  EXPECT_EQ(again.Players.size(), 2u);

  // One member of the wrong JSON type, even inside Players, refuses the whole answer.
  for (const char* bad : {"", "nope", R"({"Players":{}})", R"({"Players":[3]})", R"({"PlayerIndex":"1"})",
                          R"({"ServerName":5})"}) {
    MsgRequestMatchComplete r;
    // Planted to show that a failed read still empties the target, so no value of an earlier
    // answer survives.
    r.Guid = "stale";
    EXPECT_FALSE(MatchServer::ReadMessage(TextMessage(bad), r)) << bad;
    EXPECT_EQ(r.Guid, "") << "cleared first: " << bad;
  }
  MsgRequestMatchComplete r;
  EXPECT_FALSE(MatchServer::ReadMessage(BinaryMessage({1, 2}), r));
}

TEST(MatchServerTest, RoomMapSkipsWideNumbersAndEmptyValuesAndRoundTrips) {
  RoomMapType map;
  map["text"] = std::string("hello");
  map["int"] = std::int32_t{-7};
  map["float"] = 2.5f;
  map["bytes"] = engine::Bytes{1, 2, 3};
  map["long"] = std::int64_t{1} << 40;
  // 3.25 fits a float exactly, so this entry is dropped for its type and not for lost precision.
  map["double"] = 3.25;
  map["none"] = std::monostate{};
  const XaServ::MsgRoomMapResponse record = MatchServer::RoomMap(map);
  EXPECT_EQ(record.MsgType, 8);
  using VT = XaServ::MsgRoomMapResponse::ValueType;
  std::vector<std::pair<std::string, VT>> keys;
  for (const auto& kv : record.Data) keys.emplace_back(kv.Key, kv.valueType);
  // Four of the seven entries remain, and the comparison also fixes their order, which is by key
  // and not by insertion.
  EXPECT_EQ(keys, (std::vector<std::pair<std::string, VT>>{
                      {"bytes", VT::Bytes}, {"float", VT::Float}, {"int", VT::Int32}, {"text", VT::String}}));

  // Through the wire and back into a map that already holds other keys.
  auto decoded = records::Decode<XaServ::MsgRoomMapResponse>(Encoded(record));
  ASSERT_TRUE(decoded.ok());
  RoomMapType back;
  // "text" collides with a key in the record and must be overwritten; "kept" is absent from it and
  // must survive the merge.
  back["text"] = std::string("old");
  back["kept"] = std::int32_t{1};
  MatchServer::FillDictionary(back, &*decoded);
  // std::get throws when the variant holds another type, so these lines check the stored type as
  // well as the value.
  EXPECT_EQ(std::get<std::string>(back["text"]), "hello");
  EXPECT_EQ(std::get<std::int32_t>(back["int"]), -7);
  EXPECT_EQ(std::get<float>(back["float"]), 2.5f);
  EXPECT_EQ(std::get<engine::Bytes>(back["bytes"]), (engine::Bytes{1, 2, 3}));
  EXPECT_EQ(std::get<std::int32_t>(back["kept"]), 1);
  // GetDictionary builds its map from the record alone, hence 4 entries without "kept".
  EXPECT_EQ(MatchServer::RoomMap(MatchServer::GetDictionary(&*decoded)).Data.size(), 4u);
  MatchServer::FillDictionary(back, nullptr);
  // A null record changes nothing: four decoded keys plus "kept" still make 5.
  EXPECT_EQ(back.size(), 5u);
}

}  // namespace
