/*
 * Checks the wire format's Writer and Reader against exact bytes, against each other and on
 * damaged input. Writer tests compare released buffers with hand-made byte lists, and varints also
 * with a simple reference encoder. Reader tests walk the input in order, narrowing it with
 * BeginSubMessage or BeginPacked and widening it with the matching end call. Failures arrive as
 * WireException, and the tests compare the kind it carries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/wire/Reader.h"
#include "engine/wire/Writer.h"

namespace engine::wire {
namespace {

// Takes ints so that byte values, characters and computed lengths can be mixed in one list; only
// the low eight bits of each are kept.
Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

// The callback is a plain function pointer, so only lambdas without captures fit. If nothing is
// thrown, a test failure is recorded and the returned kind is just a filler. Exceptions of other
// types pass through to the test runner.
ErrorKind FailureOf(const Bytes& input, void (*read)(Reader&)) {
  try {
    Reader reader(input);
    read(reader);
  } catch (const WireException& e) {
    return e.error().kind;
  }
  ADD_FAILURE() << "reading did not fail";
  return ErrorKind::UnknownType;
}

// An int32 of -1 is sign-extended to 64 bits and takes ten bytes. 150 is 1 * 128 + 22, giving 0x96
// 0x01. The float is stored low byte first. Tag 101 is 101 * 8 = 808, or 6 * 128 + 40, giving 0xa8
// 0x06.
TEST(WireWriter, NumbersTakeTheirCanonicalForms) {
  Writer w;
  w.WriteTag<MakeTag(1, WireType::Varint)>();
  w.WriteInt32(-1);
  w.WriteTag<MakeTag(2, WireType::Varint)>();
  w.WriteInt32(150);
  w.WriteTag<MakeTag(3, WireType::Fixed32)>();
  w.WriteFloat(1.0f);
  w.WriteTag<MakeTag(101, WireType::Varint)>();
  w.WriteBool(true);
  EXPECT_EQ(w.Release(), B({0x08, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01,  //
                            0x10, 0x96, 0x01,                                                 //
                            0x1d, 0x00, 0x00, 0x80, 0x3f,                                     //
                            0xa8, 0x06, 0x01}));
}

TEST(WireWriter, SubMessageLengthsArePatchedAlsoWhenLong) {
  // An outer value of 300 bytes holding an inner one of 200: both lengths
  // need two bytes, so both bodies are moved up once.
  Writer w;
  const auto outer = w.BeginSubMessage();
  const auto inner = w.BeginSubMessage();
  // Alternating values reveal a body that was moved by the wrong distance, which equal bytes would
  // hide.
  for (int i = 0; i < 200; ++i) w.WriteBool(i % 2 == 1);
  // The inner message is closed first: its length grows to two bytes, and the outer length has to
  // count them, 2 + 200 + 97 = 299.
  w.EndSubMessage(inner);
  for (int i = 0; i < 97; ++i) w.WriteBool(true);
  w.EndSubMessage(outer);
  const Bytes out = w.Release();
  ASSERT_EQ(out.size(), 2u + 2u + 200u + 97u);
  EXPECT_EQ(out[0], 0xab);  // 299 = 0x12b
  EXPECT_EQ(out[1], 0x02);
  EXPECT_EQ(out[2], 0xc8);  // 200
  EXPECT_EQ(out[3], 0x01);
  // The bodies start after two lengths of two bytes each, so the inner one fills 4 to 203 and the
  // rest begins at 204.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(out[4 + i], i % 2) << i;
  for (int i = 0; i < 97; ++i) ASSERT_EQ(out[204 + i], 1) << i;

  Reader r(out);
  const auto l1 = r.BeginSubMessage();
  const auto l2 = r.BeginSubMessage();
  // BytesLeft counts to the end of the innermost open sub-message, not of the input. Closing that
  // one brings back the outer limit, with 97 bytes to go.
  EXPECT_EQ(r.BytesLeft(), 200);
  for (int i = 0; i < 200; ++i) r.ReadBool();
  r.EndSubMessage(l2);
  EXPECT_EQ(r.BytesLeft(), 97);
  for (int i = 0; i < 97; ++i) r.ReadBool();
  r.EndSubMessage(l1);
  EXPECT_EQ(r.ReadTag(), 0u);
}

TEST(WireWriter, ReusedBufferStartsEmpty) {
  Bytes old = B({1, 2, 3});
  old.reserve(64);
  Writer w(std::move(old));
  w.WriteString("ab");
  EXPECT_EQ(w.Release(), B({0x02, 'a', 'b'}));
}

TEST(WireWriter, BufferKeptForReuseAfterALargeWriteYieldsOnlyTheNewBytes) {
  Writer big;
  for (int i = 0; i < 5000; ++i) big.WriteString("0123456789");
  const std::size_t capacity = big.Position();
  Bytes kept = big.ReleaseRoom();
  // ReleaseRoom hands back the buffer with its spare room still counted in size(), so the size
  // says nothing about how much was written. The next writer must start at position 0 regardless.
  EXPECT_GE(kept.size(), capacity);
  Writer small(std::move(kept));
  small.WriteString("ab");
  EXPECT_EQ(small.Position(), 3u);
  EXPECT_EQ(small.Release(), B({0x02, 'a', 'b'}));
}

TEST(WireReader, ReadsWhatTheWriterWrote) {
  Writer w;
  w.WriteInt32(std::numeric_limits<std::int32_t>::min());
  w.WriteInt64(-123456789012);
  w.WriteDouble(-2.5);
  w.WriteFloat(std::numeric_limits<float>::quiet_NaN());
  w.WriteString("text");
  const Bytes bytes = w.Release();
  // The values carry no tags, so they must be read in the order and with the types they were
  // written.
  Reader r(bytes);
  EXPECT_EQ(r.ReadInt32(), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(r.ReadInt64(), -123456789012);
  EXPECT_EQ(r.ReadDouble(), -2.5);
  // NaN is not equal to itself, so a comparison would fail even on a correct read.
  EXPECT_TRUE(std::isnan(r.ReadFloat()));
  // Starts filled to show that ReadString replaces the old text and does not append.
  std::string text = "old";
  r.ReadString(text);
  EXPECT_EQ(text, "text");
  EXPECT_EQ(r.ReadTag(), 0u);
}

// The shortest form, byte by byte: what every writer must produce.
Bytes ReferenceVarint(std::uint64_t v) {
  // Seven bits per byte, lowest group first, with the top bit set on all but the last. 300 gives
  // 0xac 0x02, and 0 still gives one byte.
  Bytes out;
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

TEST(WireVarints, EveryLengthIsWrittenInItsShortestFormAndReadBackWhereverItStands) {
  std::vector<std::uint64_t> values = {0, 1, 0x7f, std::numeric_limits<std::uint64_t>::max(),
                                       0x8000000000000000ull, 0x7fffffffffffffffull,
                                       static_cast<std::uint64_t>(std::int64_t{-2}), 638'500'000'000'000'000ull};
  // For 7 bits this adds 127, the last one-byte value, then 128 and 213, which need two.
  for (int bits = 7; bits < 64; bits += 7) {  // both sides of every length step
    values.push_back((std::uint64_t{1} << bits) - 1);
    values.push_back(std::uint64_t{1} << bits);
    values.push_back((std::uint64_t{1} << bits) | 0x55);
  }
  for (const std::uint64_t v : values) {
    SCOPED_TRACE(v);
    const Bytes expected = ReferenceVarint(v);
    Writer fieldWriter;  // the generated writers' way: room made once, then unchecked
    // Ten bytes is the longest varint, as 64 bits in groups of seven need ten groups. PutVarint
    // returns the advanced cursor, which has to be handed back or the writer would not count the
    // bytes.
    fieldWriter.SetCursor(Writer::PutVarint(fieldWriter.Ensure(fieldWriter.Cursor(), 10), v));
    EXPECT_EQ(fieldWriter.Release(), expected);
    Writer plain;
    plain.WriteVarint64(v);
    EXPECT_EQ(plain.Release(), expected);

    // Followed by more input, at the very end, and at the end of a sub-message
    // with more input after it.
    Bytes followed = expected;
    // The filler bytes all have the continuation bit set, so a read that runs on too far shows up
    // as a wrong value, a wrong position or an exception.
    followed.insert(followed.end(), 12, 0xff);
    Bytes nested = B({0x0a, static_cast<int>(expected.size())});
    nested.insert(nested.end(), expected.begin(), expected.end());
    nested.insert(nested.end(), 12, 0x80);
    // The cast gives both list entries the same type, without which the braced list cannot be
    // deduced.
    for (const Bytes* input : {static_cast<const Bytes*>(&followed), &expected}) {
      Reader r(*input);
      EXPECT_EQ(r.ReadVarint64(), v);
      EXPECT_EQ(r.Position(), static_cast<int>(expected.size()));
    }
    Reader r(nested);
    r.ReadTag();
    const Reader::Limit limit = r.BeginSubMessage();
    EXPECT_EQ(r.ReadVarint64(), v);
    // Passes only if the read stopped exactly at the sub-message's end.
    r.EndSubMessage(limit);
  }
  // Longer forms than needed read as their value; an eleventh byte is refused
  // also with room after it.
  for (const Bytes& padded : {B({0x80, 0x00}), B({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 7, 7})}) {
    Reader r(padded);
    EXPECT_EQ(r.ReadVarint64(), 0u);
  }
  Bytes overlong(10, 0xff);
  overlong.push_back(0x01);
  overlong.insert(overlong.end(), 8, 0x00);
  EXPECT_EQ(FailureOf(overlong, [](Reader& r) { r.ReadVarint64(); }), ErrorKind::Truncated);
}

TEST(WireReader, DamagedInputFailsWithItsKind) {
  struct Case {
    const char* name;
    Bytes input;
    void (*read)(Reader&);
    ErrorKind kind;
  };
  // The low three bits of a header are the wire type and the rest the field number: 0x0b is field
  // 1 with group type 3, 0x0f is field 1 with type 7, and 0x02 is field 0. A zero header inside
  // the input is an error, unlike the 0 that ReadTag returns at the end.
  const Case cases[] = {
      {"varint cut short", B({0x08, 0x96}), [](Reader& r) { r.ReadTag(), r.ReadInt32(); }, ErrorKind::Truncated},
      {"header cut short", B({0x08, 0x01, 0x80}), [](Reader& r) { r.ReadTag(), r.ReadInt32(), r.ReadTag(); },
       ErrorKind::Truncated},
      {"header cut short after a zero", B({0x08, 0x00, 0x80}),
       [](Reader& r) { r.ReadTag(), r.ReadInt32(), r.ReadTag(); }, ErrorKind::Truncated},
      {"fixed32 cut short", B({0x0d, 0x00, 0x00}), [](Reader& r) { r.ReadTag(), r.ReadFloat(); },
       ErrorKind::Truncated},
      {"length past the end", B({0x0a, 0x05, 'a', 'b'}),
       [](Reader& r) {
         std::string s;
         r.ReadTag(), r.ReadString(s);
       },
       ErrorKind::LengthPastEnd},
      {"huge length", B({0x0a, 0xff, 0xff, 0xff, 0xff, 0x0f}),
       [](Reader& r) {
         Bytes b;
         r.ReadTag(), r.AppendBytes(b);
       },
       ErrorKind::LengthPastEnd},
      {"sub-message past its parent", B({0x0a, 0x02, 0x0a, 0x05, 0, 0, 0, 0, 0}),
       [](Reader& r) {
         // The outer body is 2 bytes and the inner one claims 5. The input does hold five more
         // bytes, so only a check against the parent's limit catches this.
         r.ReadTag();
         r.BeginSubMessage();
         r.ReadTag();
         r.BeginSubMessage();
       },
       ErrorKind::LengthPastEnd},
      {"zero field header", B({0x08, 0x01, 0x00, 0x08, 0x01}),
       [](Reader& r) { r.ReadTag(), r.ReadInt32(), r.ReadTag(); }, ErrorKind::BadFieldHeader},
      {"group", B({0x0b, 0x0c}), [](Reader& r) { r.SkipField(r.ReadTag()); }, ErrorKind::BadFieldHeader},
      {"wire type 7", B({0x0f, 0x00}),
       [](Reader& r) {
         Bytes store;
         r.CopyField(r.ReadTag(), store);
       },
       ErrorKind::BadFieldHeader},
      {"field number 0", B({0x02, 0x00}), [](Reader& r) { r.SkipField(r.ReadTag()); }, ErrorKind::BadFieldHeader},
      {"zero header in two bytes", B({0x80, 0x00}), [](Reader& r) { r.ReadTag(); }, ErrorKind::BadFieldHeader},
      {"two-byte header cut short", B({0x80}), [](Reader& r) { r.ReadTag(); }, ErrorKind::Truncated},
      {"varint of eleven bytes", B({0x08, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}),
       [](Reader& r) { r.ReadTag(), r.ReadInt64(); }, ErrorKind::Truncated},
      {"varint running past its sub-message", B({0x0a, 0x01, 0x96, 0x01}),
       [](Reader& r) {
         // The second varint byte is present in the input but lies outside the one-byte
         // sub-message, so it must not be used.
         r.ReadTag();
         r.BeginSubMessage();
         r.ReadVarint32();
       },
       ErrorKind::Truncated},
      {"length cut short", B({0x0a, 0x96}),
       [](Reader& r) {
         std::string s;
         r.ReadTag(), r.ReadString(s);
       },
       ErrorKind::Truncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FailureOf(c.input, c.read), c.kind);
  }
}

TEST(WireReader, HeadersOfOneTwoAndMoreBytesAndTheirExpectedForms) {
  // Field 1 varint; field 300 varint (two bytes, 0xe0 0x12); field 5 in a
  // longer form than needed (0x a8 0x80 0x00); a ten-byte -1; field 2^20.
  const Bytes bytes = B({0x08, 0x01, 0xe0, 0x12, 0x02, 0xa8, 0x80, 0x00, 0x07, 0x10, 0xff, 0xff, 0xff, 0xff, 0xff,
                         0xff, 0xff, 0xff, 0xff, 0x01, 0x80, 0x80, 0x80, 0x04, 0x09});
  Reader r(bytes);
  // A refused TryReadTag leaves the position alone, so the next call sees the same header.
  EXPECT_FALSE(r.TryReadTag(0x10));
  EXPECT_TRUE(r.TryReadTag(0x08));
  EXPECT_EQ(r.ReadVarint32(), 1u);
  EXPECT_FALSE(r.TryReadTag(0x08));
  EXPECT_TRUE(r.TryReadTag(300u << 3));
  EXPECT_EQ(r.FieldNumber(), 300u);
  EXPECT_EQ(r.ReadVarint32(), 2u);
  EXPECT_EQ(r.ReadTag(), 5u << 3);
  EXPECT_EQ(r.ReadVarint32(), 7u);
  EXPECT_EQ(r.ReadTag(), 2u << 3);
  EXPECT_EQ(r.ReadInt32(), -1);
  // The four-byte header does match, yet the answer is false. A false result therefore does not
  // prove that the field is absent, and callers need ReadTag as the fallback.
  EXPECT_FALSE(r.TryReadTag((1u << 20) << 3));  // left to ReadTag
  EXPECT_EQ(r.ReadTag(), (1u << 20) << 3);
  EXPECT_EQ(r.ReadVarint32(), 9u);
  EXPECT_EQ(r.ReadTag(), 0u);
}

TEST(WireReader, NestingIsCappedAndReportedCleanly) {
  // kMaxDepth + 1 sub-messages, each holding the next as field 1.
  Bytes bytes;
  const int levels = Reader::kMaxDepth + 1;
  for (int i = 0; i < levels; ++i) {
    bytes.push_back(0x0a);
    // Each level takes two bytes, so the length is what the deeper levels occupy: four levels
    // would have 6, 4, 2 and 0. A length is a single byte here, which requires 2 * kMaxDepth to
    // stay below 128.
    bytes.push_back(static_cast<std::uint8_t>(2 * (levels - 1 - i)));
  }
  auto descend = [](Reader& r, int levels) {
    for (int i = 0; i < levels; ++i) {
      r.ReadTag();
      r.BeginSubMessage();
    }
  };
  {
    Reader ok(bytes);
    // Exactly kMaxDepth levels must still be accepted; the reader below goes one further and has
    // to fail on that last step.
    EXPECT_NO_THROW(descend(ok, Reader::kMaxDepth));
  }
  Reader deep(bytes);
  try {
    descend(deep, levels);
    ADD_FAILURE() << "no error";
  } catch (const WireException& e) {
    EXPECT_EQ(e.error().kind, ErrorKind::TooDeep);
  }
}

TEST(WireReader, UnconsumedSubMessageIsAnError) {
  const Bytes bytes = B({0x0a, 0x02, 0x08, 0x01});
  Reader r(bytes);
  r.ReadTag();
  const auto limit = r.BeginSubMessage();
  try {
    // The two body bytes were not read, so closing must throw instead of silently skipping them.
    r.EndSubMessage(limit);
    ADD_FAILURE() << "no error";
  } catch (const WireException& e) {
    EXPECT_EQ(e.error().kind, ErrorKind::NotReadToEnd);
  }
}

TEST(WireReader, CopiedFieldsUseShortestVarints) {
  // Field 5 varint 1 in a padded three-byte form, a fixed64, a fixed32 and a
  // length-delimited field.
  const Bytes bytes = B({0x28, 0x81, 0x80, 0x00, 0x31, 1, 2, 3, 4, 5, 6, 7, 8, 0x3d, 9, 9, 9, 9, 0x42, 0x01, 'x'});
  Reader r(bytes);
  Bytes store;
  while (const std::uint32_t tag = r.ReadTag()) r.CopyField(tag, store);
  EXPECT_EQ(store, B({0x28, 0x01, 0x31, 1, 2, 3, 4, 5, 6, 7, 8, 0x3d, 9, 9, 9, 9, 0x42, 0x01, 'x'}));
}

TEST(WireReader, PackedBlockIsReadToItsEnd) {
  const Bytes bytes = B({0x0a, 0x03, 0x01, 0x96, 0x01});
  Reader r(bytes);
  r.ReadTag();
  // A packed block states its length in bytes, not its number of values. Three bytes hold 1 and
  // 150 here, so HasPackedValue decides when to stop, and EndPacked lifts the limit for the next
  // ReadTag.
  const auto limit = r.BeginPacked();
  std::vector<std::int32_t> values;
  while (r.HasPackedValue()) values.push_back(r.ReadInt32());
  r.EndPacked(limit);
  EXPECT_EQ(values, (std::vector<std::int32_t>{1, 150}));
  EXPECT_EQ(r.ReadTag(), 0u);
}

}  // namespace
}  // namespace engine::wire
