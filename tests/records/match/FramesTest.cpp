// Match messages and room-server frames: recognition through the header
// views, byte fields, room map entries, the send limit and the opponent of a
// matchmaking answer.
#include <gtest/gtest.h>

#include "engine/crypto/Base64.h"
#include "src/records/match/Frames.h"
#include "src/records/match/MatchRecords.h"

namespace {

using records::Bytes;
using records::ErrorKind;

Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

// Encodes or records a failure and returns empty bytes. EXPECT is used because ASSERT cannot leave
// a function that returns a value. Empty bytes are also a valid encoding, so the recorded failure
// is what tells the two apart.
template <class T>
Bytes Enc(const T& record) {
  auto r = records::Encode(record);
  EXPECT_TRUE(r.ok()) << r.error().message;
  return r.ok() ? *r : Bytes();
}

// The counterpart of Enc: on failure the test goes on with a default record instead of reading a
// result that holds an error.
template <class T>
T Dec(const Bytes& bytes) {
  auto r = records::Decode<T>(bytes);
  EXPECT_TRUE(r.ok()) << r.error().message;
  return r.ok() ? std::move(*r) : T{};
}

TEST(MatchMessages, HeaderViewRecognisesAndKeepsTheRest) {
  // A PlayerStarted without balls is empty and reads as type MtPlayerStarted.
  const Bytes started = Enc(XaBocce::PlayerStarted{});
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(Dec<XaBocce::MessageBase>(started).MessageType, XaBocce::MsgType::MtPlayerStarted);

  XaBocce::PlayerControlSet set;
  set.MessageType = XaBocce::MsgType::MtPlayerControlSet;
  // The entry for i = 0 has a zero time and so an empty body, but it still counts as one of the
  // 30.
  for (int i = 0; i < 30; ++i) set.Set.emplace_back().TurnTime = static_cast<float>(i);
  const Bytes bytes = Enc(set);
  // MessageBase takes field 1 as its type and stores the field 101 entries unread in extensions,
  // so a receiver can look at the type first and then decode the same bytes as the full message.
  const auto header = Dec<XaBocce::MessageBase>(bytes);
  EXPECT_EQ(header.MessageType, XaBocce::MsgType::MtPlayerControlSet);
  ASSERT_TRUE(header.extensions.present());
  // Re-encoding the header gives field 1 and the same 30 field-101 entries.
  EXPECT_EQ(Enc(header), bytes);
  const auto again = Dec<XaBocce::PlayerControlSet>(bytes);
  ASSERT_EQ(again.Set.size(), 30u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(again.Set[i].TurnTime, static_cast<float>(i));
}

TEST(MatchMessages, BuiltMessagesLeaveOutWhatTheirSendersDoNotSet) {
  XaBocce::PlayerTurnResponse throwMsg;
  throwMsg.MessageType = XaBocce::MsgType::MtPlayerTurnResponse;
  throwMsg.BallPosition.emplace().x = 1;
  // An emplaced sub-record is written even when its members are zero, so Velocity and Torque
  // appear in the expected numbers below.
  throwMsg.Velocity.emplace();
  throwMsg.Torque.emplace();
  throwMsg.TurnId = "turn";
  throwMsg.BallAndLevel.emplace().BallType = "test";
  throwMsg.Angle = 0.5f;
  throwMsg.Intensity = 0.5f;
  throwMsg.AccuracyOffset = 0.1f;
  // Collects the field numbers at the top level. A tag holds number * 8 + wire type, so shifting
  // 0x1a by three gives 3. SkipField must follow each tag, or payload bytes would be read as tags;
  // a tag of 0 ends the loop.
  const auto numbers = [](const Bytes& b) {
    std::set<std::uint32_t> n;
    engine::wire::Reader r(b);
    while (auto tag = r.ReadTag()) n.insert(tag >> 3), r.SkipField(tag);
    return n;
  };
  // Nine members were set and nine numbers come out; a member left at its default adds none.
  EXPECT_EQ(numbers(Enc(throwMsg)), (std::set<std::uint32_t>{1, 3, 4, 5, 6, 8, 9, 10, 12}));

  XaBocce::PlayerControl aim;
  aim.MessageType = XaBocce::MsgType::MtPlayerControl;
  aim.TurnId = "t";
  aim.TurnTime = 0.25f;
  EXPECT_EQ(numbers(Enc(aim)), (std::set<std::uint32_t>{1, 101, 108}));
}

TEST(RoomFrames, RecognitionByKind) {
  XaServ::MsgJoinRoom join;
  join.MsgType = 1;
  join.RoomName = "r";
  join.Create = true;
  EXPECT_EQ(XaServ::FrameKind(Enc(join)), 1);
  EXPECT_EQ(XaServ::FrameKind(Bytes()), 0);  // MtMsgNone: no field 1
  // 0x63 is 99, accepted because no enumeration range applies to this header, unlike
  // XaBocce::MessageBase.
  EXPECT_EQ(XaServ::FrameKind(B({0x08, 0x63})), 99);  // MsgType is a plain int32
  // A header without its value gives no kind, which is different from the kind 0 of an empty
  // frame.
  EXPECT_FALSE(XaServ::FrameKind(B({0x08})).has_value());
  EXPECT_FALSE(XaServ::FrameKind(B({0x0a, 0x01, 0x00})).has_value());  // field 1 with a wrong wire type

  // Read as the header and written again: every field reproduced, field 1 first;
  // a field 1 holding 0 is not written again.
  const Bytes frame = B({0x08, 0x07, 0xaa, 0x06, 0x01, 'p', 0xb2, 0x06, 0x02, 0x01, 0x02});
  // After field 1 = 7 come field 101 with one byte and field 102 with two. Neither is known to the
  // header, and both return in their original order.
  EXPECT_EQ(Enc(Dec<XaServ::MessageBase>(frame)), frame);
  EXPECT_EQ(Enc(Dec<XaServ::MessageBase>(B({0x08, 0x00, 0x10, 0x01}))), B({0x10, 0x01}));
}

TEST(RoomFrames, ByteFieldsAndTexts) {
  XaServ::MsgMatchStateChange change;
  EXPECT_TRUE(Enc(change).empty());  // absent Data
  change.Data.emplace();
  EXPECT_EQ(Enc(change), B({0xb2, 0x06, 0x00}));  // empty Data is a zero-length field
  EXPECT_TRUE(Dec<XaServ::MsgMatchStateChange>(B({0xb2, 0x06, 0x00})).Data.has_value());
  // Field 102 twice reads as both payloads joined.
  const auto joined = Dec<XaServ::MsgMatchStateChange>(B({0xb2, 0x06, 0x02, 'a', 'b', 0xb2, 0x06, 0x01, 'c'}));
  // The two payloads are appended, not replaced, so ab and c give abc.
  EXPECT_EQ(*joined.Data, B({'a', 'b', 'c'}));

  // An unknown field survives and is written after field 104.
  const auto join = Dec<XaServ::MsgJoinRoom>(B({0x90, 0x03, 0x05, 0x08, 0x01, 0xc2, 0x06, 0x01, 'u'}));
  // 90 03 is field 50 with the value 5, placed before the known fields on purpose, so that the
  // next check can show it moving to the end.
  EXPECT_EQ(join.PlayerId, "u");
  EXPECT_EQ(Enc(join), B({0x08, 0x01, 0xc2, 0x06, 0x01, 'u', 0x90, 0x03, 0x05}));

  XaBoccePlayer::PlayerData profile;
  // Above the int32 range, so a field narrowed to 32 bits on either side would fail here.
  profile.TotalCoinsWon = 5'000'000'000;
  EXPECT_EQ(Dec<XaBoccePlayer::PlayerData>(Enc(profile)).TotalCoinsWon, 5'000'000'000);
}

TEST(RoomFrames, RoomMapEntries) {
  using KeyValue = XaServ::MsgRoomMapResponse::KeyValue;
  KeyValue text;
  text.Key = "k";
  // String is the zero value, so neither the type nor the empty text is written and the key stands
  // alone.
  EXPECT_EQ(Enc(text), B({0x0a, 0x01, 'k'}));  // a String entry with an empty value
  EXPECT_EQ(Dec<KeyValue>(Enc(text)).valueType, XaServ::MsgRoomMapResponse::ValueType::String);
  KeyValue number;
  number.Key = "k";
  number.valueType = XaServ::MsgRoomMapResponse::ValueType::Int32;  // Int32Value 0 is left out
  EXPECT_EQ(Enc(number), B({0x0a, 0x01, 'k', 0x10, 0x01}));

  // A valueType of 4 anywhere makes the whole frame unreadable.
  const Bytes badEntry = B({0x0a, 0x01, 'k', 0x10, 0x04});
  // MsgType 8 followed by field 101 holding the five-byte entry. One byte is enough for a length
  // below 128.
  Bytes map = B({0x08, 0x08, 0xaa, 0x06, static_cast<int>(badEntry.size())});
  map.insert(map.end(), badEntry.begin(), badEntry.end());
  auto r = records::Decode<XaServ::MsgRoomMapResponse>(map);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, ErrorKind::EnumOutOfRange);
  // Wraps the ten-byte map once more as field 103, to show that an error two levels down still
  // fails the outer frame.
  Bytes joinResponse = B({0x08, 0x05, 0xba, 0x06, static_cast<int>(map.size())});
  joinResponse.insert(joinResponse.end(), map.begin(), map.end());
  EXPECT_FALSE(records::Decode<XaServ::MsgJoinRoomResponse>(joinResponse).ok());
  EXPECT_EQ(XaServ::FrameKind(joinResponse), 5);  // the header view still recognises its kind

  // The range is checked on writing as well, so such an entry cannot be sent.
  number.valueType = static_cast<XaServ::MsgRoomMapResponse::ValueType>(4);
  EXPECT_FALSE(records::Encode(number).ok());
}

TEST(RoomFrames, SendLimitIsSixtyFourThousandBytes) {
  // Field 1 (2 bytes) + field 102 header (2) + length (3) + payload.
  XaServ::MsgClientMessage message;
  message.MsgType = 7;
  // A payload of 63,993 bytes needs a three-byte length, so the frame is 2 + 2 + 3 + 63,993 =
  // 64,000 bytes.
  message.Data = Bytes(64000 - 7, 0x55);
  auto exact = XaServ::EncodeForSend(message);
  ASSERT_TRUE(exact.ok());
  EXPECT_EQ(exact->size(), 64000u);
  // One byte more keeps the length at three bytes and makes the frame 64,001, so the limit itself
  // is still allowed.
  message.Data->push_back(0x55);
  auto over = XaServ::EncodeForSend(message);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().message, "CANT SEND MESSAGE OF THIS SIZE");
}

TEST(Matchmaking, OpponentOfTheAnswer) {
  XaBoccePlayer::PlayerData me, them;
  me.Name = "me";
  them.Name = "them";
  them.Trophies = 12;
  XaServ::MsgRequestMatchComplete answer;
  answer.Players = {"u1", "u2"};
  // PlayerData runs parallel to Players: entry 0 belongs to u1 and entry 1 to u2.
  answer.PlayerData = {XaServ::ProfileText(me), XaServ::ProfileText(them)};
  EXPECT_EQ(XaServ::OpponentId(answer, "u1"), "u2");
  EXPECT_EQ(XaServ::OpponentId(answer, "u2"), "u1");

  // PlayerIndex is the receiver's own place, so 0 selects the profile at 1 and 1 selects the
  // profile at 0.
  answer.PlayerIndex = 0;
  EXPECT_EQ(XaServ::OpponentProfile(answer).Name, "them");
  EXPECT_EQ(XaServ::OpponentProfile(answer).Trophies, 12);
  answer.PlayerIndex = 1;
  EXPECT_EQ(XaServ::OpponentProfile(answer).Name, "me");

  struct Case {
    const char* name;
    std::vector<std::string> players;
    std::vector<std::string> data;
    std::int32_t index;
  };
  // Each row must give a default profile and no error. The names in the data are not empty, so
  // picking a wrong entry would show. The largest index is there because adding one to it would
  // overflow an int32.
  const Case defaults[] = {
      {"missing entry", {"u1", "u2"}, {XaServ::ProfileText(me)}, 0},
      {"no players", {}, {XaServ::ProfileText(them)}, 0},
      {"index past the players", {"u1", "u2"}, {XaServ::ProfileText(me), XaServ::ProfileText(them)}, 2},
      {"negative index", {"u1", "u2"}, {XaServ::ProfileText(me), XaServ::ProfileText(them)}, -1},
      {"largest index", {"u1", "u2"}, {XaServ::ProfileText(me), XaServ::ProfileText(them)}, 2147483647},
      {"not base64", {"u1", "u2"}, {"", "%%%"}, 0},
      {"not a profile", {"u1", "u2"}, {"", engine::Base64Encode(std::string_view("\x08"))}, 0},
  };
  for (const Case& c : defaults) {
    SCOPED_TRACE(c.name);
    answer.Players = c.players;
    answer.PlayerData = c.data;
    answer.PlayerIndex = c.index;
    const auto profile = XaServ::OpponentProfile(answer);
    EXPECT_EQ(profile.Name, "");
    EXPECT_EQ(profile.Trophies, 0);
  }
  // With one player there is nobody else to name, so the result is empty rather than the player's
  // own id.
  answer.Players = {"u1"};
  EXPECT_FALSE(XaServ::OpponentId(answer, "u1").has_value());
}

}  // namespace
