// The type model: keys, dense dispatch by key, the root enumeration form and
// the errors of misuse.
#include <gtest/gtest.h>

#include "src/records/backend/BackendRecords.h"
#include "src/records/cuesport/CuesportRecords.h"
#include "src/records/dormant/DormantRecords.h"
#include "src/records/encoding/ProtoSerializer.h"
#include "src/records/match/MatchRecords.h"
#include "src/records/save/SaveRecords.h"

namespace {

using engine::wire::Object;
using engine::wire::Reader;
using engine::wire::TypeDesc;
using engine::wire::WireException;
using engine::wire::Writer;
using records::Bytes;
using records::ErrorKind;
using records::ProtoSerializer;

// Taking ints lets one brace list mix hex bytes and character literals, since neither needs a cast
// of its own; the cast keeps the low eight bits of each.
Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

// Runs the action and gives back the kind of the WireException it throws. An exception of another
// type passes through to the test framework. If nothing is thrown the helper records a failure, so
// the UnknownType it then returns is a mere filler and cannot turn a missing error into a pass.
ErrorKind KindOf(auto&& action) {
  try {
    action();
  } catch (const WireException& e) {
    return e.error().kind;
  }
  ADD_FAILURE() << "no error";
  return ErrorKind::UnknownType;
}

// Keys run from 0 to 371 in list order, so a type inserted in the middle shifts the key of each
// type after it, and the numbers here have to move with it.
TEST(TypeList, KeysArePositionsInTheList) {
  const ProtoSerializer model;
  EXPECT_EQ(model.GetKeyImpl(typeid(FBModels::Response)), 0);
  EXPECT_EQ(model.GetKeyImpl(typeid(ProtoModels::WinningsDAO)), 371);
  EXPECT_EQ(model.GetKeyImpl(typeid(XaBocce::BocceState)), 5);
  // Nested enumerations and nested records take keys of their own, independent of the type that
  // encloses them.
  EXPECT_EQ(model.GetKeyImpl(typeid(XaServ::MsgRoomMapResponse::ValueType)), 48);
  EXPECT_EQ(model.GetKeyImpl(typeid(ProtoModels::CareerScoreDAO::StageChallenge)), 83);
  EXPECT_EQ(model.GetKeyImpl(typeid(ProtoModels::SecureLong)), 245);
  // Four different Vector3 types, four keys.
  EXPECT_EQ(model.GetKeyImpl(typeid(ProtoModels::Snooker::Vector3)), 344);
  EXPECT_EQ(model.GetKeyImpl(typeid(ProtoModels::PoolGameTypeOnlineSerialization::Vector3)), 229);
  EXPECT_EQ(model.GetKeyImpl(typeid(ProtoModels::PlayerSkillDataDB::Vector3)), 212);
  EXPECT_EQ(model.GetKeyImpl(typeid(XaBocce::Vector3)), 28);
  // Types outside the list.
  EXPECT_EQ(model.GetKeyImpl(typeid(int)), -1);
  EXPECT_EQ(model.GetKeyImpl(typeid(std::string)), -1);
  EXPECT_EQ(ProtoSerializer::knownTypes().size(), 372u);
  // Every entry maps back to the key of its name.
  for (const auto& [type, key] : ProtoSerializer::knownTypes()) {
    // Going from key to name and back to the same key also proves the names distinct: two entries
    // sharing a name could not both get their own key back.
    EXPECT_EQ(records::KeyOf(records::TypeName(key)), key);
  }
}

TEST(TypeModel, KeysOutsideTheListDoNothing) {
  const ProtoSerializer model;
  XaBocce::Vector3 v;
  v.x = 1;
  // The nearest numbers on either side of the valid range 0 to 371.
  for (int key : {-1, 372}) {
    Writer w;
    model.Serialize(key, Object::Borrow(v), w);
    EXPECT_EQ(w.Position(), 0u);
    // A well-formed field 1: 0x0d is field 1 with wire type 5, followed by 1.0f in little-endian
    // order. A reader still at position 0 therefore means that nothing was attempted, not that the
    // input was refused.
    const Bytes input = B({0x0d, 0, 0, 0x80, 0x3f});
    Reader r(input);
    EXPECT_FALSE(model.Deserialize(key, Object(), r).present());
    EXPECT_EQ(r.Position(), 0);
  }
}

TEST(TypeModel, DispatchesByKeyToTheTypesWriterAndReader) {
  const ProtoSerializer model;
  XaBocce::Quaternion q;
  q.k = 1;
  auto bytes = model.Encode(Object::Borrow(q));
  ASSERT_TRUE(bytes.ok()) << bytes.error().message;
  // 0x25 is 4 * 8 + 5, field 4 as a fixed32, and 00 00 80 3f is 1.0f. The members left at zero
  // write nothing.
  EXPECT_EQ(*bytes, B({0x25, 0, 0, 0x80, 0x3f}));

  // Without a target argument, Decode makes the record itself and hands it back inside an Object,
  // from which As gives a typed pointer.
  auto decoded = model.Decode(TypeDesc::Of<XaBocce::Quaternion>(), *bytes);
  ASSERT_TRUE(decoded.ok());
  ASSERT_NE(decoded->As<XaBocce::Quaternion>(), nullptr);
  EXPECT_EQ(decoded->As<XaBocce::Quaternion>()->k, 1.0f);

  // Into a given record: members whose fields do not occur keep their values.
  XaBocce::Quaternion into;
  into.x = 5;
  // The result refers to the caller's record and not to a copy, which the address comparison below
  // proves.
  auto filled = model.Decode(TypeDesc::Of<XaBocce::Quaternion>(), *bytes, Object::Borrow(into));
  ASSERT_TRUE(filled.ok());
  EXPECT_EQ(filled->get(), &into);
  EXPECT_EQ(into.x, 5.0f);
  EXPECT_EQ(into.k, 1.0f);

  // An empty input gives a new record with its constructor's values.
  auto empty = model.Decode(TypeDesc::Of<XaBocce::BocceState>(), Bytes());
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->As<XaBocce::BocceState>()->WinnerId, "");
}

// The target's type is checked before the first byte moves, so a caller that catches the error
// still has an untouched writer. Key 28 is XaBocce::Vector3 and key 6 is XaBocce::CommandState.
TEST(TypeModel, MisuseFailsBeforeAnythingIsWritten) {
  const ProtoSerializer model;
  XaBocce::Vector2 wrong;
  // A value other than zero, because a zero member is left out and a wrongly accepted record could
  // then go unnoticed.
  wrong.x = 3;
  Writer w;
  EXPECT_EQ(KindOf([&] { model.Serialize(28, Object::Borrow(wrong), w); }), ErrorKind::InvalidCast);
  EXPECT_EQ(w.Position(), 0u);
  EXPECT_EQ(KindOf([&] { model.Serialize(28, Object(), w); }), ErrorKind::NullReference);
  EXPECT_EQ(KindOf([&] { model.Serialize(6, Object(), w); }), ErrorKind::NullReference);
  // An int is refused even though 4 is a valid CommandState number: the match is on the type, not
  // on the value.
  const int notAnEnum = 4;
  EXPECT_EQ(KindOf([&] { model.Serialize(6, Object::Borrow(notAnEnum), w); }), ErrorKind::InvalidCast);
  EXPECT_EQ(w.Position(), 0u);

  const Bytes input;
  // The input is empty, so the errors that follow can come from the type check alone.
  Reader r(input);
  EXPECT_EQ(KindOf([&] { model.Deserialize(28, Object::Borrow(wrong), r); }), ErrorKind::InvalidCast);
  EXPECT_EQ(KindOf([&] { model.Deserialize(6, Object::Borrow(wrong), r); }), ErrorKind::InvalidCast);
  // Calls the typed writer directly, without a key; the cast on nullptr selects the overload for
  // Vector2.
  EXPECT_EQ(KindOf([&] { ProtoSerializer::Write(static_cast<const XaBocce::Vector2*>(nullptr), w); }),
            ErrorKind::NullReference);

  // Encode looks the key up from the object's type and reports a type outside the list as an error
  // result, whereas Serialize with key -1 quietly does nothing.
  auto unknown = model.Encode(Object::Own(std::string("no key")));
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().kind, ErrorKind::UnknownType);
}

// An enumeration that is itself the root is written as field 1, a varint. Its zero value is
// written too, as 08 00, unlike a zero member inside a record.
TEST(TypeModel, EnumerationRootForm) {
  const ProtoSerializer model;
  using XaBocce::CommandState;
  EXPECT_EQ(*model.Encode(Object::Own(CommandState::WaitingToStart)), B({0x08, 0x00}));
  EXPECT_EQ(*model.Encode(Object::Own(CommandState::MatchComplete)), B({0x08, 0x04}));
  EXPECT_EQ(*records::Encode(CommandState::WaitingToStart), B({0x08, 0x00}));

  // Value 5 fails after the header has been written.
  Writer w;
  // The range check sits between header and value, so a caller of Serialize has to discard the
  // writer after this error.
  EXPECT_EQ(KindOf([&] { model.Serialize(6, Object::Own(static_cast<CommandState>(5)), w); }),
            ErrorKind::EnumOutOfRange);
  EXPECT_EQ(Bytes(w.View().begin(), w.View().end()), B({0x08}));
  // ... and the root helpers hand out nothing.
  EXPECT_FALSE(records::Encode(static_cast<CommandState>(5)).ok());

  const auto desc = TypeDesc::Of<CommandState>();
  auto four = model.Decode(desc, B({0x08, 0x04}));
  ASSERT_TRUE(four.ok());
  EXPECT_EQ(*four->As<CommandState>(), CommandState::MatchComplete);
  // Other fields are skipped; the last field 1 wins.
  auto last = model.Decode(desc, B({0x10, 0x07, 0x08, 0x01, 0x08, 0x02}));
  // 10 07 is field 2 and is passed over; 08 01 is then replaced by 08 02, which leaves the value
  // 2.
  EXPECT_EQ(*last->As<CommandState>(), CommandState::SymulationStart);
  // Empty input is valid and gives the value 0.
  auto none = model.Decode(desc, Bytes());
  EXPECT_EQ(*none->As<CommandState>(), CommandState::WaitingToStart);

  // 5 is the first number after MatchComplete, which is 4.
  auto five = model.Decode(desc, B({0x08, 0x05}));
  ASSERT_FALSE(five.ok());
  EXPECT_EQ(five.error().kind, ErrorKind::EnumOutOfRange);
  EXPECT_NE(five.error().message.find("XaBocce.CommandState"), std::string::npos);
  // -1 sign-extended to 64 bits takes ten varint bytes: nine groups of seven set bits and a last
  // byte for the remaining bit. It must be refused as out of range, not cut down to something
  // valid.
  auto negative = model.Decode(desc, B({0x08, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}));
  ASSERT_FALSE(negative.ok());
  EXPECT_EQ(negative.error().kind, ErrorKind::EnumOutOfRange);
  EXPECT_FALSE(records::Decode<CommandState>(B({0x08, 0x05})).ok());
  EXPECT_EQ(*records::Decode<CommandState>(B({0x08, 0x03})), CommandState::CancelMatchError);
}

TEST(TypeModel, RecordsOfEveryFamilyKeepOrDropUnknownFieldsAsListed) {
  // Fields 1000 and 1001, which no record defines.
  const Bytes unknown = B({0xc0, 0x3e, 0x05, 0xca, 0x3e, 0x01, 'x'});
  // The null pointer argument exists for its type, from which T is deduced; it is not
  // dereferenced.
  auto check = [&]<class T>(T*) {
    SCOPED_TRACE(std::string(T::Declaration::kName));
    auto decoded = records::Decode<T>(unknown);
    ASSERT_TRUE(decoded.ok());
    // Starts from the encoding of a default record, so a type whose defaults are not empty on the
    // wire is compared correctly too.
    Bytes expected = *records::Encode(T{});
    // The flag comes from the type list, so changing an entry there changes this expectation along
    // with it. Kept fields follow the record's own fields.
    if (records::kTypeList[T::Declaration::kKey].keepsUnknown) expected.insert(expected.end(), unknown.begin(), unknown.end());
    EXPECT_EQ(*records::Encode(*decoded), expected);
  };
  check(static_cast<ProtoModels::StatusMessage*>(nullptr));         // backend: keeps
  check(static_cast<ProtoModels::CloudSyncData*>(nullptr));         // save: keeps
  check(static_cast<ProtoModels::SnapshotSyncInfo*>(nullptr));      // save: drops
  check(static_cast<ProtoModels::Snooker::Vector3*>(nullptr));      // cue-sport: drops
  check(static_cast<ProtoModels::Snooker::Challenge*>(nullptr));    // cue-sport: keeps
  check(static_cast<FBModels::Response*>(nullptr));                 // dormant: keeps
  check(static_cast<ProtoModels::ABTestData*>(nullptr));            // dormant: drops
}

}  // namespace
