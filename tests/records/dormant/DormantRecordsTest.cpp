// The dormant shared records on the wire: the style that makes nothing and
// drops unknown fields, its departures, and the errors of damaged values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "src/records/dormant/DormantRecords.h"
#include "src/records/encoding/ProtoSerializer.h"
#include "tests/records/support/FillRecord.h"
#include "tests/records/support/WireBytes.h"

namespace {

using namespace ProtoModels;
using engine::wire::Object;
using engine::wire::TypeDesc;
using records::Bytes;
using records::ErrorKind;
using records::testing::B;
using records::testing::Cat;
using records::testing::Dec;
using records::testing::Enc;
using records::testing::Sub;
using records::testing::Text;
using records::testing::Varint;
using records::testing::VarintField;

// Fields 999 (varint) and 1000 (length-delimited), which no dormant record defines.
const Bytes kUnknown = B({0xb8, 0x3e, 0x2a, 0xc2, 0x3e, 0x02, 'h', 'i'});

// Builds the expected bytes of one double field: the tag with wire type 1, then eight bytes,
// lowest first. Fixed64(1, 0.5) gives 0x09, six zero bytes, 0xe0, 0x3f.
Bytes Fixed64(std::uint32_t field, double value) {
  Bytes out = Varint(field << 3 | 1);
  // Copying the bits rather than converting the value keeps the sign of -0.0 and the exact pattern
  // of a NaN, so callers can compare whole encodings by byte.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  return out;
}

// The four-byte counterpart of Fixed64, with wire type 5: field 2 starts with the tag byte 0x15.
Bytes Fixed32(std::uint32_t field, float value) {
  Bytes out = Varint(field << 3 | 5);
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  return out;
}

// Decodes bytes that must be refused and returns the kind of error. If the decode succeeds, the
// expectation is recorded as failed and UnknownType stands in, because error() has no error to
// give then; a caller expecting UnknownType could not tell the two apart by the return value
// alone.
template <class T>
ErrorKind DecodeError(const Bytes& bytes) {
  const auto r = records::Decode<T>(bytes);
  EXPECT_FALSE(r.ok());
  return r.ok() ? ErrorKind::UnknownType : r.error().kind;
}

TEST(DormantRecords, EveryTypeRoundTripsAndDropsUnknownFieldsButTheResponse) {
  records::testing::ExpectFamilyRoundTrips(records::family::DormantTypes{}, kUnknown);
  // The round trip above does not say which types keep unknown fields, so the declarations are
  // asked directly. The generic lambda unpacks the type list and joins one answer per type with
  // &&.
  const bool onlyResponseKeeps = []<class... T>(records::TypeList<T...>) {
    auto keeps = []<class X>(X*) {
      if constexpr (records::Record<X>) {
        // The equality binds in both directions: the response must keep unknown fields, and
        // another record that starts keeping them fails as well.
        return X::Declaration::kKeepsUnknown == std::is_same_v<X, FBModels::Response>;
      } else {
        // Types of the list that are not records pass. The if constexpr matters here, since
        // X::Declaration is then not instantiated for them.
        return true;
      }
    };
    // The null pointers only carry the type into the lambda and are never dereferenced.
    return (keeps(static_cast<T*>(nullptr)) && ...);
  }(records::family::DormantTypes{});
  EXPECT_TRUE(onlyResponseKeeps);
}

// --- the style of the family

TEST(SkipStyle, NewRecordsWriteNothingAndReadNothingBack) {
  EXPECT_EQ(Enc(CareerScoreDAO{}), Bytes());
  EXPECT_EQ(Enc(FBModels::Response{}), Bytes());
  const auto score = Dec<CareerScoreDAO>(Bytes());
  // These members tell absent from empty, so reading nothing must leave them without a value
  // rather than with an empty one.
  EXPECT_FALSE(score.stageScores || score.sections || score.stageScoresForName || score.variantStages ||
               score.sideQuestsDAO);
  const auto response = Dec<FBModels::Response>(Bytes());
  EXPECT_FALSE(response.callbackHandle || response.status);
  // Data and error have no absent state to check: they read back as plain empty texts, while the
  // handle and status above stay absent.
  EXPECT_EQ(response.data, "");
  EXPECT_EQ(response.error, "");
}

// A list travels only as its elements, so a present list of size 0 has no trace on the wire and
// its presence is lost in a round trip. Code that needs to tell the two apart cannot rely on the
// encoded form.
TEST(SkipStyle, AnEmptyListWritesNothingAndReadsBackAbsent) {
  CareerDAO career;
  career.groups.emplace();
  EXPECT_EQ(Enc(career), Bytes());
  EXPECT_FALSE(Dec<CareerDAO>(Enc(career)).groups.has_value());
  // A list read is made at its first element.
  const auto one = Dec<CareerDAO>(Sub(1, Bytes()));
  // Sub(1, Bytes()) is 0x0a 0x00: one element of length zero. It still counts as an element, so
  // the list exists with size 1.
  ASSERT_TRUE(one.groups.has_value());
  EXPECT_EQ(one.groups->size(), 1u);
}

TEST(SkipStyle, PresentEmptyTextsAreWrittenAbsentOnesAreNot) {
  TournamentDAO t;
  t.semiName = t.quarterName = t.tirdPlaceName = t.finalsName = t.buttonName = "";
  // The five tags 0x2a to 0x4a are fields 5 to 9 as length-delimited values, each followed by
  // length 0. The stage was never set and so adds nothing.
  EXPECT_EQ(Enc(t), B({0x2a, 0x00, 0x32, 0x00, 0x3a, 0x00, 0x42, 0x00, 0x4a, 0x00}));
  const auto back = Dec<TournamentDAO>(Enc(t));
  EXPECT_EQ(back.tirdPlaceName, std::optional<std::string>(""));
  EXPECT_FALSE(back.stage.has_value());

  // The response's data and error are left out when "", its other texts are not.
  FBModels::Response r;
  r.callbackHandle = "";
  // Only field 1 appears: the handle is present and empty, while data and error still hold "".
  EXPECT_EQ(Enc(r), B({0x0a, 0x00}));
  r.error = "e";
  EXPECT_EQ(Enc(r), Cat({B({0x0a, 0x00}), Text(4, "e")}));
}

TEST(SkipStyle, FieldsOutsideTheTableAreDroppedTheResponseKeepsThem) {
  // Gaps of the tables are skipped like any other number.
  const auto side = Dec<SideQuestsDAO::StageData>(Cat({VarintField(2, 4), VarintField(3, 1), VarintField(9, 2)}));
  // Fields 2 and 9 are gone after the round trip and field 3 survives, so skipping a gap must also
  // step over its value correctly for the next tag to be found.
  EXPECT_EQ(Enc(side), VarintField(3, 1));
  const auto challenge = Dec<OnlineChallengesDAO::StageData>(Cat({VarintField(2, 1), VarintField(9, 1)}));
  EXPECT_EQ(Enc(challenge), Bytes());
  const auto event = Dec<OnlineEventsData::OnlineEventData>(Cat({VarintField(8, 1), VarintField(9, 1)}));
  EXPECT_EQ(Enc(event), Bytes());
  const auto info = Dec<PlayerInfoStats>(Cat({Text(2, "x"), VarintField(3, 1), Text(5, "d")}));
  EXPECT_EQ(Enc(info), Text(5, "d"));
  const auto stage = Dec<CarrerStageDAO>(Cat({VarintField(12, 1), VarintField(2, 3)}));
  EXPECT_EQ(Enc(stage), VarintField(2, 3));

  const auto response = Dec<FBModels::Response>(Cat({VarintField(9, 5), Text(3, "d")}));
  // Field 9 came first on input but is written last: the record's own fields go out first and the
  // kept ones follow.
  EXPECT_EQ(Enc(response), Cat({Text(3, "d"), VarintField(9, 5)}));
}

TEST(SkipStyle, NestedBackendRecordsKeepWhatTheyLack) {
  // Field 9 of the Lead is kept inside it; field 4 of the WinningsDAO is lost.
  const Bytes input = Cat({Sub(1, Cat({VarintField(1, 2), VarintField(9, 7)})), VarintField(4, 1)});
  // Keeping is decided by each record's own declaration. The outer record drops field 4 without
  // affecting what the Lead inside it retains, and the Lead's field 9 is not passed up to the
  // outer record.
  const auto winnings = Dec<WinningsDAO>(input);
  EXPECT_EQ(Enc(winnings), Sub(1, Cat({VarintField(1, 2), VarintField(9, 7)})));

  // The same for a challenge's server record; field 9 of the stage is lost.
  const Bytes stage = Cat({VarintField(9, 1), Sub(11, Cat({Text(1, "app"), VarintField(40, 1)}))});
  EXPECT_EQ(Enc(Dec<OnlineChallengesDAO::StageData>(stage)), Sub(11, Cat({Text(1, "app"), VarintField(40, 1)})));
}

// Walks the encoded bytes tag by tag instead of comparing them whole, so the test depends on the
// field numbers and their order but not on the values the filler chose.
TEST(SkipStyle, EveryMemberSetWritesTheTableInOrder) {
  const auto stage = records::testing::Filled<OnlineChallengesDAO::StageData>();
  std::vector<std::uint32_t> order;
  const Bytes bytes = Enc(stage);
  engine::wire::Reader reader(bytes);
  // The loop ends on tag 0, which stands for the end of the input and is no valid field tag.
  while (const std::uint32_t tag = reader.ReadTag()) {
    order.push_back(engine::wire::TagField(tag));
    // The value has to be stepped over, or the next ReadTag would take its bytes for a tag.
    reader.SkipField(tag);
  }
  // Numbers 2 and 9 are missing because they are gaps in this table. A number appearing twice
  // would fail too.
  EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16}));
}

TEST(SkipStyle, SubRecordsMergeListsAppend) {
  // Field 3 of a sub-stage twice: one progress score, the later value winning.
  const Bytes twice = Cat({Sub(3, Cat({VarintField(1, 4), VarintField(3, 100)})), Sub(3, VarintField(1, 5))});
  const auto sub = Dec<CareerProgressDAO::SubStage>(twice);
  ASSERT_TRUE(sub.p1Score.has_value());
  EXPECT_EQ(sub.p1Score->playedGames, 5);
  // The second sub-record carries only field 1. maxBreak stays 100 because that value is read into
  // the existing score instead of replacing it with a new one.
  EXPECT_EQ(sub.p1Score->maxBreak, 100);

  const auto active = Dec<TournamentCareerDAO::ActiveSeasonInterval::ActiveEvent>(
      Cat({Sub(1, VarintField(1, 8)), Sub(1, VarintField(2, 30))}));
  EXPECT_EQ(active.eventInfo->namedEventId, 8);
  EXPECT_EQ(active.eventInfo->score, 30);

  // Reading into a loaded record appends to its side quests.
  CareerScoreDAO loaded;
  // Every level is made by hand so that the read below meets an existing sub-record, an existing
  // list and one element already in it.
  loaded.sideQuestsDAO.emplace().sideQuests.emplace().emplace_back().sideQuestId = "old";
  ASSERT_TRUE(records::DecodeInto(loaded, Sub(6, Sub(1, Text(1, "new")))).ok());
  ASSERT_EQ(loaded.sideQuestsDAO->sideQuests->size(), 2u);
  // The new quest is at index 1, behind "old". Merging applies to the single sub-record, appending
  // to the list inside it.
  EXPECT_EQ((*loaded.sideQuestsDAO->sideQuests)[1].sideQuestId, std::optional<std::string>("new"));

  OnlineEventsData::OnlineEventData event;
  event.likes.emplace().emplace_back().playerId = "a";
  ASSERT_TRUE(records::DecodeInto(event, Sub(11, Text(2, "r"))).ok());
  ASSERT_EQ(event.likes->size(), 2u);
  EXPECT_EQ((*event.likes)[1].replayId, std::optional<std::string>("r"));

  // Two lists of one type, interleaved on input, each keep their own.
  const auto group = Dec<CareerGroupDAO>(Cat({Sub(7, VarintField(1, 1)), Sub(8, VarintField(1, 2)),
                                              Sub(7, VarintField(1, 3))}));
  ASSERT_EQ(group.scores->size(), 2u);
  ASSERT_EQ(group.bestScores->size(), 1u);
  EXPECT_EQ((*group.scores)[1].player1Pts, 3);
  // Writing goes by field, so the interleaving of 7, 8, 7 is not restored. Within each list the
  // order of arrival holds: 1 then 3 for field 7.
  EXPECT_EQ(Enc(group), Cat({Sub(7, VarintField(1, 1)), Sub(7, VarintField(1, 3)), Sub(8, VarintField(1, 2))}));
}

TEST(SkipStyle, NumbersAtTheirEdges) {
  CareerGroupDAO group;
  group.id = -3;
  EXPECT_EQ(Enc(group), VarintField(9, -3));
  // A negative number is extended to 64 bits before it becomes a varint: one tag byte and ten
  // value bytes make 11.
  EXPECT_EQ(Enc(group).size(), 11u);
  EXPECT_EQ(Dec<CareerGroupDAO>(Enc(group)).id, -3);

  CareerScoreDAO::StageScore score;
  score.score = -0.0f;
  // The value is compared with zero as a number, and -0.0 equals 0.0. It is left out, so the sign
  // does not survive a round trip.
  EXPECT_EQ(Enc(score), Bytes());
  score.score = std::numeric_limits<float>::quiet_NaN();
  // NaN is unequal to everything, zero included, so the same comparison has it written.
  EXPECT_EQ(Enc(score), Fixed32(2, score.score));
  EXPECT_TRUE(std::isnan(Dec<CareerScoreDAO::StageScore>(Enc(score)).score));

  OnlineEventsData::OnlineEventScore eventScore;
  eventScore.score = -0.0;
  eventScore.score2 = std::numeric_limits<double>::quiet_NaN();
  // Doubles follow the same rule: score is left out as -0.0, and only score2 appears, as field 2.
  EXPECT_EQ(Enc(eventScore), Fixed64(2, eventScore.score2));

  CareerScoreDAO::StageScore best;
  best.isBestPositionSet = true;
  // The flag, field 8, is written although the score beside it is zero and left out; each member
  // is judged on its own.
  EXPECT_EQ(Enc(best), B({0x40, 0x01}));
}

// --- the departures

TEST(Departures, PromotionsTravelAsEmptySubRecords) {
  Promotions promotions;
  promotions.promotions.emplace(3);
  // An element has no content to write, so the number of 0x0a 0x00 pairs is all that a list of
  // promotions conveys.
  EXPECT_EQ(Enc(promotions), B({0x0a, 0x00, 0x0a, 0x00, 0x0a, 0x00}));
  // A promotion skips every field it meets but is still made.
  const auto back = Dec<Promotions>(Cat({Sub(1, VarintField(1, 9)), B({0x0a, 0x00, 0x0a, 0x00})}));
  ASSERT_TRUE(back.promotions.has_value());
  EXPECT_EQ(back.promotions->size(), 3u);
  EXPECT_EQ(Enc(back), B({0x0a, 0x00, 0x0a, 0x00, 0x0a, 0x00}));
}

// A bare enumeration value needs a wrapper to be a message, so it is written as varint field 1.
// The zero is written too; otherwise the first value would encode to nothing.
TEST(Departures, RootEnumerationsAreField1EvenFor0) {
  EXPECT_EQ(Enc(ActionLinkType::AppLink), B({0x08, 0x00}));
  EXPECT_EQ(Enc(BoosterType::BombBooster), B({0x08, 0x00}));
  using NodeType = ANNComitee::ANNData::ANNLayerData::ANNNodeData::ANNNodeType;
  EXPECT_EQ(Enc(NodeType::Tanh), B({0x08, 0x05}));
  // As a member, the first value is left out.
  AdConfigModel ad;
  EXPECT_EQ(Enc(ad), Bytes());
  ad.linkType = ActionLinkType::PublisherLink;
  EXPECT_EQ(Enc(ad), B({0x10, 0x01}));
  // Leaving out the first value loses nothing, because a new record starts with AppLink and an
  // empty input leaves it so.
  EXPECT_EQ(Dec<AdConfigModel>(Bytes()).linkType, ActionLinkType::AppLink);
}

TEST(Departures, NumberListsAreWrittenUnpackedAndReadBothWays) {
  using Node = ANNComitee::ANNData::ANNLayerData::ANNNodeData;
  Node node;
  node.weights = std::vector<double>{0.5, 0.0, -1.0};
  // Each element has its own tag, 27 bytes for the three. The 0.0 in the middle must be written:
  // leaving out zeros, as for single members, would shift the later weights.
  const Bytes plain = Cat({Fixed64(1, 0.5), Fixed64(1, 0.0), Fixed64(1, -1.0)});
  EXPECT_EQ(Enc(node), plain);
  Bytes block;
  for (double w : {0.5, 0.0, -1.0}) {
    const Bytes f = Fixed64(1, w);
    // Drops the tag to leave the eight value bytes. Skipping exactly one byte is right only while
    // the field number is below 16, where a tag fits in one byte.
    block.insert(block.end(), f.begin() + 1, f.end());
  }
  const auto packed = Dec<Node>(Sub(1, block));
  EXPECT_EQ(packed.weights, node.weights);
  // The packed form is not remembered: both inputs give the same record, and it is written plain.
  EXPECT_EQ(Enc(packed), plain);

  TazzleStages::Stage stage;
  stage.forbittenBoosters = std::vector<BoosterType>{BoosterType::BombBooster, BoosterType::DiscoBooster};
  EXPECT_EQ(Enc(stage), B({0x20, 0x00, 0x20, 0x02}));
  // 0x22 is field 4 as a length-delimited block of two bytes. Both are the value 1, and the
  // duplicate is kept.
  const auto fromPacked = Dec<TazzleStages::Stage>(B({0x22, 0x02, 0x01, 0x01}));
  EXPECT_EQ(fromPacked.forbittenBoosters,
            (std::vector<BoosterType>{BoosterType::VericalRocketBooster, BoosterType::VericalRocketBooster}));

  // Strings are one element per field, never packed.
  GameplayAchievementDAO achievement;
  achievement.items = std::vector<std::string>{"a", ""};
  EXPECT_EQ(Enc(achievement), Cat({Text(4, "a"), Text(4, "")}));
}

// The order of input decides here, not only its content: the same two forms are accepted once
// something else separates them or the packed one comes first.
TEST(Departures, PackedRightAfterPlainIsRefusedElsewhereAccepted) {
  // Kept as the format's readers have it: a packed block that follows plain
  // elements of the same list belongs to their run and does not fit there.
  const Bytes plainThenPacked = B({0x20, 0x01, 0x22, 0x01, 0x02});
  EXPECT_EQ(DecodeError<TazzleStages::Stage>(plainThenPacked), ErrorKind::WrongWireType);
  // The same after another field, or first, or after a packed block, reads.
  for (const Bytes& input : {B({0x20, 0x01, 0x10, 0x01, 0x22, 0x01, 0x02}), B({0x22, 0x01, 0x02, 0x20, 0x01}),
                             B({0x22, 0x01, 0x02, 0x22, 0x01, 0x00})}) {
    const auto stage = records::Decode<TazzleStages::Stage>(input);
    ASSERT_TRUE(stage.ok()) << stage.error().message;
    // Each of the three inputs holds two values across its blocks and plain fields, so a lost or
    // doubled element shows in the size.
    EXPECT_EQ(stage->forbittenBoosters->size(), 2u);
  }
  using Node = ANNComitee::ANNData::ANNLayerData::ANNNodeData;
  const Bytes f = Fixed64(1, 2.0);
  // The rule is not particular to enumerations: a plain double directly followed by a packed one
  // is refused as well.
  EXPECT_EQ(DecodeError<Node>(Cat({f, Sub(1, Bytes(f.begin() + 1, f.end()))})), ErrorKind::WrongWireType);
}

// Unlike an empty list, an empty sub-record keeps its presence: it is written with length 0 and
// read back as present.
TEST(Departures, ShotReviewWithAnEmptyShot) {
  UserShotReviews::UserShotReview review;
  review.shot.emplace();
  EXPECT_EQ(Enc(review), B({0x0a, 0x00}));
  EXPECT_TRUE(Dec<UserShotReviews::UserShotReview>(B({0x0a, 0x00})).shot.has_value());
}

// --- damaged values: nothing is handed out

TEST(DamagedValues, UndeclaredEnumerationValuesFailTheWholeRecord) {
  const records::ProtoSerializer model;
  InAppAdsModel ads;
  // The values 2, 3 and 6 used here come directly after PublisherLink, DiscoBooster and Tanh. They
  // sit at different depths, as a member, in a list and four lists down, so the error has to
  // travel up through every enclosing record.
  ads.adConfig.emplace().emplace_back().linkType = static_cast<ActionLinkType>(2);
  TazzleStages stages;
  stages.stages.emplace().emplace_back().forbittenBoosters = std::vector<BoosterType>{static_cast<BoosterType>(3)};
  ANNComitee committee;
  committee.networks.emplace().emplace_back().layers.emplace().emplace_back().nodes.emplace().emplace_back().nodeType =
      static_cast<ANNComitee::ANNData::ANNLayerData::ANNNodeData::ANNNodeType>(6);
  // Each record is encoded directly and through the type-erased model, and both ways must report
  // the same kind. A failed ASSERT leaves only this lambda, so the remaining records are still
  // checked.
  auto check = [&](const auto& record) {
    const auto direct = records::Encode(record);
    ASSERT_FALSE(direct.ok());
    EXPECT_EQ(direct.error().kind, ErrorKind::EnumOutOfRange);
    const auto viaModel = model.Encode(Object::Borrow(record));
    ASSERT_FALSE(viaModel.ok());
    EXPECT_EQ(viaModel.error().kind, ErrorKind::EnumOutOfRange);
  };
  check(ads);
  check(stages);
  check(committee);

  // Reading refuses them before anything is stored or added.
  EXPECT_EQ(DecodeError<AdConfigModel>(B({0x10, 0x02})), ErrorKind::EnumOutOfRange);
  EXPECT_EQ(DecodeError<TazzleStages::Stage>(B({0x20, 0x03})), ErrorKind::EnumOutOfRange);
  TazzleStages::Stage into;
  EXPECT_FALSE(records::DecodeInto(into, B({0x20, 0x01, 0x20, 0x03})).ok());
  // The first value, 1, was stored before the 3 was refused. DecodeInto does not roll back: after
  // a failure the target keeps what was read up to that point.
  EXPECT_EQ(into.forbittenBoosters->size(), 1u);
  EXPECT_EQ(DecodeError<ANNComitee::ANNData::ANNLayerData::ANNNodeData>(B({0x18, 0x06})), ErrorKind::EnumOutOfRange);
}

TEST(DamagedValues, TypesOutsideTheModelFailToEncodeAndDecode) {
  const records::ProtoSerializer model;
  // A type without a declaration. The model cannot see this at compile time, since Object and
  // TypeDesc hide the type, so it has to fail at run time.
  struct NotARecord {
    int x = 1;
  };
  const NotARecord value;
  const auto encoded = model.Encode(Object::Borrow(value));
  ASSERT_FALSE(encoded.ok());
  EXPECT_EQ(encoded.error().kind, ErrorKind::UnknownType);
  // The bytes are a well-formed varint field, so the error can only come from the type.
  const auto decoded = model.Decode(TypeDesc::Of<NotARecord>(), B({0x08, 0x01}));
  ASSERT_FALSE(decoded.ok());
  EXPECT_EQ(decoded.error().kind, ErrorKind::UnknownType);
}

}  // namespace
