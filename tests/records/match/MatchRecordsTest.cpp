// The match and room-server records on the wire.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "src/records/match/MatchRecords.h"
#include "tests/records/support/FillRecord.h"

namespace {

using records::Bytes;
using records::ErrorKind;

Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

// The first argument is taken by value, so the caller's bytes stay as they are. Two encodings
// placed end to end form a valid input again, in which later fields act on what earlier ones set.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

template <class T>
Bytes Enc(const T& record) {
  auto r = records::Encode(record);
  EXPECT_TRUE(r.ok()) << r.error().message;
  return r.ok() ? *r : Bytes();
}

template <class T>
T Dec(const Bytes& bytes) {
  auto r = records::Decode<T>(bytes);
  EXPECT_TRUE(r.ok()) << r.error().message;
  return r.ok() ? std::move(*r) : T{};
}

// Every record type of the family, filled from its declaration, survives a
// round trip; and every one keeps a field it does not define.
template <class T>
void RoundTripOne() {
  // The family list also holds types that are not records. These are skipped at compile time,
  // since the body needs T::Declaration.
  if constexpr (records::Record<T>) {
    records::testing::ExpectFilledRoundTrip<T>();
    SCOPED_TRACE(std::string(T::Declaration::kName));
    const Bytes own = Enc(records::testing::Filled<T>(3));
    const Bytes unknown = B({0xb8, 0x3e, 0x2a, 0xc2, 0x3e, 0x02, 'h', 'i'});  // fields 999 and 1000
    // The unknown fields go in first and are expected last: a record writes its own fields and
    // then the kept ones, in the order they arrived.
    const T withUnknown = Dec<T>(Cat(unknown, own));
    EXPECT_EQ(Enc(withUnknown), Cat(own, unknown));
  }
}

TEST(MatchRecords, EveryTypeRoundTripsAndKeepsUnknownFields) {
  // Passing a TypeList value lets the lambda deduce its types, and the fold then calls
  // RoundTripOne for them one after another. A type added to the family is covered without a
  // change here.
  []<class... T>(records::TypeList<T...>) { (RoundTripOne<T>(), ...); }(records::family::MatchTypes{});
}

TEST(MatchRecords, NewStateEncodesToNothingAndDecodesFromNothing) {
  // Members at their default write nothing, so a new record takes no bytes at all.
  EXPECT_TRUE(Enc(XaBocce::BocceState{}).empty());
  const auto s = Dec<XaBocce::BocceState>(Bytes());
  EXPECT_EQ(s.State, XaBocce::CommandState::WaitingToStart);
  EXPECT_TRUE(s.StartedPlayers.empty());
  EXPECT_EQ(s.WinnerId, "");
  EXPECT_FALSE(s.World || s.Turn || s.Symulation);
}

TEST(MatchRecords, GoldenBytes) {
  XaBocce::BocceState negative;
  negative.TurnNumber = -1;
  // 0x30 is field 6. A negative int32 is sign-extended to 64 bits, so it takes ten value bytes,
  // not five.
  EXPECT_EQ(Enc(negative), B({0x30, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}));

  XaBocce::Ball palina;
  palina.Position.emplace();  // a zero vector is present: field 3 of length 0
  EXPECT_EQ(Enc(palina), B({0x1a, 0x00}));
  const auto back = Dec<XaBocce::Ball>(B({0x1a, 0x00}));
  EXPECT_EQ(back.Index, 0);
  ASSERT_TRUE(back.Position.has_value());
  EXPECT_EQ(back.Position->x, 0.0f);
  // Presence is kept apart from value: without field 3 there is no Position, while a field 3 of
  // length 0 gives a zero vector.
  EXPECT_FALSE(Dec<XaBocce::Ball>(Bytes()).Position.has_value());

  XaBocce::Quaternion identity;
  identity.k = 1;
  EXPECT_EQ(Enc(identity), B({0x25, 0x00, 0x00, 0x80, 0x3f}));

  XaBocce::Vector3 v;
  // Negative zero compares equal to zero and is left out, so its sign does not survive. NaN equals
  // nothing, so it is written: one header byte and four value bytes.
  v.x = -0.0f;
  v.y = std::numeric_limits<float>::quiet_NaN();
  const Bytes nan = Enc(v);
  ASSERT_EQ(nan.size(), 5u);
  EXPECT_EQ(nan[0], 0x15);  // only field 2

  XaBocce::PlayerControlSet set;
  set.MessageType = XaBocce::MsgType::MtPlayerControlSet;
  set.Set.resize(2);
  set.Set[1].TurnTime = 1.0f;
  // The first entry is at its defaults and still takes aa 06 00; dropping it would move the second
  // entry to index 0. The second has a body of six bytes: the two-byte header of field 108 and
  // 1.0f.
  EXPECT_EQ(Enc(set), B({0x08, 0x06, 0xaa, 0x06, 0x00, 0xaa, 0x06, 0x06, 0xe5, 0x06, 0, 0, 0x80, 0x3f}));
}

TEST(MatchRecords, SubRecordFieldsMergeAndListsDouble) {
  XaBocce::TurnParams first;
  first.Player = "a";
  first.TurnId = "t1";
  XaBocce::TurnParams second;
  second.TurnId = "t2";
  second.MaxTurns = 3;
  XaBocce::BocceState one, two;
  one.Turn = first;
  two.Turn = second;
  // Turn occurs twice in the joined input. The second occurrence is read into the record the first
  // one made, so Player keeps a, TurnId becomes t2 and MaxTurns is added.
  const auto merged = Dec<XaBocce::BocceState>(Cat(Enc(one), Enc(two)));
  ASSERT_TRUE(merged.Turn.has_value());
  EXPECT_EQ(merged.Turn->Player, "a");
  EXPECT_EQ(merged.Turn->TurnId, "t2");
  EXPECT_EQ(merged.Turn->MaxTurns, 3);

  XaBocce::WorldState world;
  world.Balls.resize(2);
  world.Balls[1].Index = 1;
  world.Props.resize(1);
  const Bytes bytes = Enc(world);
  XaBocce::WorldState into = Dec<XaBocce::WorldState>(bytes);
  // Decoding into a filled record appends to its lists: 2 + 2 balls and 1 + 1 props. Whoever wants
  // a replacement has to start from a new record.
  ASSERT_TRUE(records::DecodeInto(into, bytes).ok());
  EXPECT_EQ(into.Balls.size(), 4u);
  EXPECT_EQ(into.Props.size(), 2u);
  EXPECT_EQ(into.Balls[3].Index, 1);
}

TEST(MatchRecords, EnumerationsOutOfRangeFailBothWays) {
  XaBocce::BocceState bad;
  bad.State = static_cast<XaBocce::CommandState>(5);
  auto written = records::Encode(bad);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().kind, ErrorKind::EnumOutOfRange);

  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The second row puts the bad number inside the sub-record at field 3, so the error has to
  // travel out through the enclosing record.
  const Case cases[] = {
      {"State 5", B({0x10, 0x05})},
      {"StartReason 3", B({0x1a, 0x02, 0x28, 0x03})},
      {"negative State", B({0x10, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = records::Decode<XaBocce::BocceState>(c.bytes);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::EnumOutOfRange);
  }
  auto message = records::Decode<XaBocce::MessageBase>(B({0x08, 0x08}));
  ASSERT_FALSE(message.ok());
  EXPECT_EQ(message.error().kind, ErrorKind::EnumOutOfRange);
}

}  // namespace

namespace {

TEST(MatchRecords, MalformedInputFailsCleanly) {
  struct Case {
    const char* name;
    Bytes bytes;
    ErrorKind kind;
  };
  // Each row pins the error kind as well as the failure. In the nested row the inner length of 3
  // would fit the whole input, but the parent's 2 bytes are already used up by the inner header,
  // so the limit that counts is the parent's. In the last row 0x0d promises four bytes and two
  // remain.
  const Case cases[] = {
      {"truncated varint", B({0x30, 0x96}), ErrorKind::Truncated},
      {"truncated header", B({0x30, 0x01, 0xd0}), ErrorKind::Truncated},
      {"length past the end", B({0x42, 0x05, 'a', 'b'}), ErrorKind::LengthPastEnd},
      {"sub-record past the end", B({0x0a, 0x7f, 0x0a, 0x00}), ErrorKind::LengthPastEnd},
      {"nested length past its parent", B({0x0a, 0x02, 0x0a, 0x03, 0x08, 0x01, 0x00}), ErrorKind::LengthPastEnd},
      {"wrong wire type", B({0x12, 0x01, 0x00}), ErrorKind::WrongWireType},
      {"wrong wire type deep down", B({0x0a, 0x06, 0x0a, 0x04, 0x1a, 0x02, 0x08, 0x00}), ErrorKind::WrongWireType},
      {"zero header", B({0x30, 0x01, 0x00}), ErrorKind::BadFieldHeader},
      {"group", B({0x5b, 0x5c}), ErrorKind::BadFieldHeader},
      {"fixed32 cut inside a sub-record", B({0x0a, 0x07, 0x0a, 0x05, 0x1a, 0x03, 0x0d, 0x00, 0x00}),
       ErrorKind::Truncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XaBocce::BocceState state;
    // Set beforehand to show that a failed decode leaves this member alone. Some rows hold a
    // complete field 6 before the fault, and nothing is claimed here about TurnNumber.
    state.WinnerId = "kept";
    const auto status = records::DecodeInto(state, c.bytes);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().kind, c.kind) << status.error().message;
    EXPECT_EQ(state.WinnerId, "kept");
  }
}

TEST(MatchRecords, DeepNestingInsideAnUnknownFieldIsKeptNotFollowed) {
  // 100,000 nested length-delimited layers under an unknown field number: a
  // record that keeps unknown fields stores them without descending.
  auto varint = [](Bytes& out, std::size_t n) {
    // Seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes ac
    // 02. The loop tests at the end so that 0 still writes one byte.
    do {
      out.push_back(static_cast<std::uint8_t>((n & 0x7f) | (n >= 0x80 ? 0x80 : 0)));
      n >>= 7;
    } while (n != 0);
  };
  // Headers from the innermost (empty) layer outwards, then laid out reversed.
  std::vector<Bytes> headers;
  // Bytes within the layer about to be wrapped: 0, then 2, then 4 and so on. An outer length
  // depends on the inner ones, hence the order from the inside out.
  std::size_t inner = 0;
  for (int i = 0; i < 100000; ++i) {
    Bytes h = B({0x0a});
    varint(h, inner);
    inner += h.size();
    headers.push_back(std::move(h));
  }
  Bytes nested;
  for (auto it = headers.rbegin(); it != headers.rend(); ++it) nested.insert(nested.end(), it->begin(), it->end());
  ASSERT_EQ(nested.size(), inner);
  Bytes input = B({0xda, 0x06});  // field 107, length-delimited
  varint(input, nested.size());
  input.insert(input.end(), nested.begin(), nested.end());
  const auto state = Dec<XaBocce::BocceState>(input);
  // A reader that called itself once per layer could exhaust the stack at this depth.
  EXPECT_EQ(Enc(state), input);
  // The same layers as World: a reader follows only the records' own nesting,
  // so it stops at World.Balls[0].Index, which is no sub-record.
  Bytes asWorld = input;
  // Swaps the two-byte header of field 107 for the one byte 0x0a, field 1. The length after it
  // counts the payload alone and stays right.
  asWorld[0] = 0x0a;
  asWorld.erase(asWorld.begin() + 1);
  const auto r = records::Decode<XaBocce::BocceState>(asWorld);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, ErrorKind::WrongWireType) << r.error().message;
}

}  // namespace
