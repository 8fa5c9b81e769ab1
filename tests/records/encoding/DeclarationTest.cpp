// The declaration mechanism's field kinds and options, on records of the
// test's own (outside the type list).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "src/records/encoding/ProtoSerializer.h"
#include "src/records/match/XaBocce.h"
#include "tests/records/support/FillRecord.h"

namespace {

using records::Bytes;


// The smallest record with both styles of member: a is left out when 0, note only when absent. It
// declares no store for unknown fields and so drops them.
struct Leaf final {
  std::int32_t a = 0;
  std::optional<std::string> note;  // default absent: "" is written

  using Declaration =
      records::DeclareUnlisted<"Leaf", records::Field<1, &Leaf::a>, records::Field<2, &Leaf::note>>;
};

// One member for each field kind and option, so that a test can set a single member and read its
// effect from the bytes.
struct Kinds final {
  // The starting value has to agree with DefaultValue<-1> below. A member equal to its default is
  // left out, and reading then leaves the starting value in place; if the two differed, a round
  // trip would change the number.
  std::int32_t minusOne = -1;
  float one = 1.0f;
  bool always = false;
  std::vector<std::int32_t> packed;
  std::vector<std::int32_t> plain;
  records::StableList<Leaf> leaves;
  std::optional<Bytes> blob;
  double amount = 0;
  std::vector<float> floats;
  std::optional<Leaf> leaf;

  using Declaration = records::DeclareUnlisted<
      "Kinds", records::Field<1, &Kinds::minusOne, records::DefaultValue<-1>>,
      records::Field<2, &Kinds::one, records::DefaultValue<1.0f>>,
      records::Field<3, &Kinds::always, records::AlwaysWritten>,
      records::Field<4, &Kinds::packed, records::AcceptsPacked>, records::Field<5, &Kinds::plain>,
      records::Field<6, &Kinds::leaves>, records::Field<7, &Kinds::blob>,
      records::Field<8, &Kinds::amount, records::AlwaysWritten>,
      records::Field<9, &Kinds::floats, records::AcceptsPacked>, records::Field<10, &Kinds::leaf>>;
};

// Leaf's counterpart with a store for unknown fields: KeepUnknown names the member that holds them
// between reading and writing.
struct Keeper final {
  std::int32_t a = 0;
  records::ExtensionStore extensions;
  using Declaration = records::DeclareUnlisted<"Keeper", records::KeepUnknown<&Keeper::extensions>,
                                               records::Field<1, &Keeper::a>>;
};

// Takes ints so that byte values and character literals can be mixed in one list.
Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

// Encodes a record that must succeed. On failure it records the error and returns no bytes, so a
// test expecting an empty encoding still fails.
template <class T>
Bytes Enc(const T& record) {
  auto r = records::Encode(record);
  EXPECT_TRUE(r.ok()) << r.error().message;
  return r.ok() ? *r : Bytes();
}

TEST(RecordDeclaration, DefaultsAndAlwaysWrittenMembers) {
  Kinds k;
  // Only the always-written members appear: field 3 false and field 8 0.0.
  EXPECT_EQ(Enc(k), B({0x18, 0x00, 0x41, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Zero is not the default of these two members, so both are written: 0x08 0x00 for field 1 and
  // 0x15 with four zero bytes for field 2.
  k.minusOne = 0;
  k.one = 0.0f;
  EXPECT_EQ(Enc(k), B({0x08, 0x00, 0x15, 0, 0, 0, 0, 0x18, 0x00, 0x41, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(RecordDeclaration, NullableTextWritesTheEmptyText) {
  Leaf leaf;
  EXPECT_EQ(Enc(leaf), Bytes());
  leaf.note = "";
  EXPECT_EQ(Enc(leaf), B({0x12, 0x00}));
  auto back = records::Decode<Leaf>(B({0x12, 0x00}));
  ASSERT_TRUE(back.ok());
  ASSERT_TRUE(back->note.has_value());
  EXPECT_EQ(*back->note, "");
  // With nothing on the wire the note stays absent, which keeps it distinct from the empty text
  // read above.
  EXPECT_FALSE(records::Decode<Leaf>(Bytes())->note.has_value());
}

TEST(RecordDeclaration, PackedFormOnlyWhereDeclared) {
  // Field 4 packed [1, 150] and field 9 packed [1.0f].
  auto k = records::Decode<Kinds>(B({0x22, 0x03, 0x01, 0x96, 0x01, 0x4a, 0x04, 0, 0, 0x80, 0x3f}));
  ASSERT_TRUE(k.ok()) << k.error().message;
  // 0x96 0x01 is one value of two bytes: 22 + 1 * 128 = 150. The block length 3 counts bytes, not
  // elements.
  EXPECT_EQ(k->packed, (std::vector<std::int32_t>{1, 150}));
  EXPECT_EQ(k->floats, (std::vector<float>{1.0f}));
  // Field 5 does not accept it.
  auto plain = records::Decode<Kinds>(B({0x2a, 0x01, 0x01}));
  // 0x2a is field 5 as length-delimited. Without AcceptsPacked the list takes only single varints,
  // so the block is an error and is not skipped.
  ASSERT_FALSE(plain.ok());
  EXPECT_EQ(plain.error().kind, records::ErrorKind::WrongWireType);
  // A packed block cut inside a value fails.
  auto cut = records::Decode<Kinds>(B({0x22, 0x02, 0x01, 0x96}));
  // 0x96 announces a further byte, but the block ends there. The end of the block limits the value
  // just as the end of the input does.
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(cut.error().kind, records::ErrorKind::Truncated);
}

TEST(RecordDeclaration, ListsAppendInOrderAndAreWrittenPerElement) {
  Kinds k;
  k.always = true;
  k.plain = {0, -1};
  k.leaves.emplace_back().a = 1;
  k.leaves.emplace_back();
  const Bytes bytes = Enc(k);
  // Inside lists nothing is left out: the 0 is written as 0x28 0x00, and the second leaf, all
  // defaults, as 0x32 0x00. The -1 takes ten bytes.
  EXPECT_EQ(bytes, B({0x18, 0x01, 0x28, 0x00, 0x28, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01, 0x32,
                      0x02, 0x08, 0x01, 0x32, 0x00, 0x41, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Reading into a record that already holds elements appends after them.
  Kinds into = k;
  ASSERT_TRUE(records::DecodeInto(into, bytes).ok());
  EXPECT_EQ(into.plain, (std::vector<std::int32_t>{0, -1, 0, -1}));
  EXPECT_EQ(into.leaves.size(), 4u);
}

// References to elements must stay valid while the list grows, which a std::vector would not
// guarantee once it reallocates.
TEST(RecordDeclaration, StableListElementsKeepTheirAddress) {
  Kinds k;
  Leaf& first = k.leaves.emplace_back();
  first.a = 7;
  const Bytes more = B({0x32, 0x02, 0x08, 0x02, 0x32, 0x02, 0x08, 0x03, 0x32, 0x02, 0x08, 0x04});
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(records::DecodeInto(k, more).ok());
  EXPECT_EQ(&k.leaves[0], &first);
  first.a = 8;
  EXPECT_EQ(k.leaves.front().a, 8);
  // One leaf made by hand and 50 reads of three leaves each: 1 + 50 * 3 = 151.
  EXPECT_EQ(k.leaves.size(), 151u);
  // Removing a neighbour must not move the first element either.
  k.leaves.erase(k.leaves.begin() + 1);
  EXPECT_EQ(&k.leaves[0], &first);
}

TEST(RecordDeclaration, ByteBlocksJoinAndSubRecordsMerge) {
  // Field 7 twice, field 10 twice: {a=5} then {note="n"}.
  auto k = records::Decode<Kinds>(
      B({0x3a, 0x02, 'a', 'b', 0x3a, 0x01, 'c', 0x52, 0x02, 0x08, 0x05, 0x52, 0x03, 0x12, 0x01, 'n'}));
  ASSERT_TRUE(k.ok()) << k.error().message;
  // Repeated byte blocks are joined, "ab" and "c" to "abc"; the later one does not replace the
  // earlier.
  EXPECT_EQ(*k->blob, B({'a', 'b', 'c'}));
  ASSERT_TRUE(k->leaf.has_value());
  // The second value of field 10 carries only the note, so a keeps its 5 from the first.
  EXPECT_EQ(k->leaf->a, 5);
  EXPECT_EQ(k->leaf->note, "n");
  // An empty sub-record value still makes the sub-record.
  auto empty = records::Decode<Kinds>(B({0x52, 0x00}));
  ASSERT_TRUE(empty->leaf.has_value());
  // An empty byte block is present and empty.
  auto block = records::Decode<Kinds>(B({0x3a, 0x00}));
  ASSERT_TRUE(block->blob.has_value());
  EXPECT_TRUE(block->blob->empty());
}

TEST(RecordDeclaration, FloatsLeaveOutZeroAndNegativeZeroButWriteNaN) {
  Kinds k;
  k.one = -0.0f;
  k.amount = -0.0;  // always written anyway
  const Bytes zero = Enc(k);
  EXPECT_EQ(zero[0], 0x15);  // field 2: -0.0 differs from its default 1.0
  // Back at its default, field 2 is left out again, and the NaN is tested as an element of a list.
  k.one = 1.0f;
  k.floats = {std::numeric_limits<float>::quiet_NaN()};
  auto back = records::Decode<Kinds>(Enc(k));
  ASSERT_TRUE(back.ok());
  ASSERT_EQ(back->floats.size(), 1u);
  EXPECT_TRUE(std::isnan(back->floats[0]));
}

TEST(RecordDeclaration, UnknownFieldsKeptAfterOwnFieldsOrDropped) {
  // Field 9 (unknown, fixed32), field 1, field 20 (unknown, varint 300 in a padded form).
  const Bytes in = B({0x4d, 1, 2, 3, 4, 0x08, 0x05, 0xa0, 0x01, 0xac, 0x82, 0x00});
  auto keeper = records::Decode<Keeper>(in);
  ASSERT_TRUE(keeper.ok()) << keeper.error().message;
  // Field 1 moves to the front. The padded varint 0xac 0x82 0x00 comes back as 0xac 0x02: its
  // value 300 is kept, not its original bytes.
  EXPECT_EQ(Enc(*keeper), B({0x08, 0x05, 0x4d, 1, 2, 3, 4, 0xa0, 0x01, 0xac, 0x02}));
  auto leaf = records::Decode<Leaf>(in);
  ASSERT_TRUE(leaf.ok());
  EXPECT_EQ(Enc(*leaf), B({0x08, 0x05}));
}

// A known number with the wrong wire type is an error and is not treated as an unknown field to
// skip. The message has to name the field and the record.
TEST(RecordDeclaration, WrongWireTypeForAKnownFieldFails) {
  auto r = records::Decode<Leaf>(B({0x0a, 0x01, 0x00}));  // field 1 as length-delimited
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, records::ErrorKind::WrongWireType);
  EXPECT_NE(r.error().message.find("field 1 of Leaf"), std::string::npos) << r.error().message;
}

TEST(RecordDeclaration, FailedEncodeHandsOutNoBytes) {
  struct Painted final {  // a list of enumeration values
    std::vector<XaBocce::CommandState> colours;
    using Declaration = records::DeclareUnlisted<"Painted", records::Field<1, &Painted::colours>>;
  };
  Painted p;
  // The first colour is valid and the second is not, so the encoder has already handled one
  // element when it fails.
  p.colours = {XaBocce::CommandState::PlayerTurn, static_cast<XaBocce::CommandState>(9)};
  auto r = records::Encode(p);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, records::ErrorKind::EnumOutOfRange);
  // The scratch buffer is clean for the next encode.
  p.colours = {XaBocce::CommandState::SymulationStart};
  // Exactly one element is expected; bytes left over from the failed attempt would show up here.
  EXPECT_EQ(Enc(p), B({0x08, 0x02}));
}

// Kinds is the only record passed here, with Leaf reached through its members. A new field kind
// needs a member in Kinds to be covered by this test.
TEST(RecordDeclaration, FillerCoversEveryKind) { records::testing::ExpectFilledRoundTrip<Kinds>(); }

}  // namespace
