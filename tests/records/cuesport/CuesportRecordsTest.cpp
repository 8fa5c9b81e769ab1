// The cue-sport records on the wire: the family's two styles (kept unknown
// fields, lists made by the constructor and texts written only when
// non-empty; or unknown fields dropped and texts written whenever present),
// the members with a start value other than zero, and the lists whose every
// element is written and that also read the packed form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "src/records/cuesport/CuesportRecords.h"
#include "tests/records/support/FillRecord.h"
#include "tests/records/support/WireBytes.h"

namespace {

using namespace ProtoModels;
using namespace ProtoModels::Snooker;
namespace Pool = ProtoModels::PoolGameTypeOnlineSerialization;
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

// A fixed32 field holding `value`.
Bytes FloatField(std::uint32_t field, float value) {
  // Copying the bytes gives the float's bit pattern without breaking the aliasing rules, and it
  // keeps negative zero and NaN distinct, which a numeric conversion would not. It relies on a
  // four-byte float.
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  // The shift binds tighter than the |, so this is (field << 3) | 5: field 1 gives 0d, and field
  // 68 gives 549, or a5 04. Picking the bytes by shifting keeps the result independent of the
  // host's byte order; 1.0 becomes 00 00 80 3f.
  return Cat({Varint(field << 3 | 5), B({static_cast<int>(bits & 0xff), static_cast<int>(bits >> 8 & 0xff),
                                         static_cast<int>(bits >> 16 & 0xff), static_cast<int>(bits >> 24)})});
}

// --- every type of the family (the round trips are in TypesTest*.cpp)

TEST(CuesportRecords, EighteenRecordsDropUnknownFields) {
  // The fold counts 1 for a type that drops unknown fields and 0 for one that keeps them. With 102
  // types in the list, 18 droppers leave 84 keepers. Adding a type to the family, or switching its
  // style, means updating these numbers.
  const int dropping = []<class... T>(records::TypeList<T...>) {
    return ((T::Declaration::kKeepsUnknown ? 0 : 1) + ...);
  }(records::family::CuesportTypes{});
  EXPECT_EQ(dropping, 18);
  EXPECT_EQ(records::family::CuesportTypes::size, 102u);
}

// --- start values other than zero

TEST(StartValues, MinusOneAndTwoAreLeftOutZeroIsWrittenAbsentReadsAsTheStartValue) {
  // The std::function members let one table hold rows for different record types: each row wraps
  // setting and reading a single member, and the loop below needs no knowledge of the record. Rows
  // for repositionType use 2 as the start value, the others -1.
  const struct {
    const char* what;
    std::function<Bytes(std::int32_t)> encode;      // the member set to a value
    std::function<std::int32_t(const Bytes&)> read;  // the member after decoding
    std::uint32_t field;
    std::int32_t start;
    // This must be a number field other than the one under test; otherwise the last check of the
    // loop would overwrite the member it expects untouched.
    std::uint32_t other;  // another number field of the record
  } cases[] = {
      {"HitBallParams.playerThatHitServerId",
       [](std::int32_t v) { Pool::HitBallParams r; r.playerThatHitServerId = v; return Enc(r); },
       [](const Bytes& b) { return Dec<Pool::HitBallParams>(b).playerThatHitServerId; }, 1, -1, 13},
      {"StartTurnParams.activePlayerServerId",
       [](std::int32_t v) { Pool::StartTurnParams r; r.activePlayerServerId = v; return Enc(r); },
       [](const Bytes& b) { return Dec<Pool::StartTurnParams>(b).activePlayerServerId; }, 1, -1, 3},
      {"StartTurnParams.repositionType",
       [](std::int32_t v) { Pool::StartTurnParams r; r.repositionType = v; return Enc(r); },
       [](const Bytes& b) { return Dec<Pool::StartTurnParams>(b).repositionType; }, 6, 2, 3},
      {"PoolGameState.playerTagThatWonServerId",
       [](std::int32_t v) { Pool::PoolGameState r; r.playerTagThatWonServerId = v; return Enc(r); },
       [](const Bytes& b) { return Dec<Pool::PoolGameState>(b).playerTagThatWonServerId; }, 5, -1, 7},
      {"PoolGameState.playerIndexThatHasStripesServerId",
       [](std::int32_t v) { Pool::PoolGameState r; r.playerIndexThatHasStripesServerId = v; return Enc(r); },
       [](const Bytes& b) { return Dec<Pool::PoolGameState>(b).playerIndexThatHasStripesServerId; }, 6, -1, 7},
      {"PoolGameState.playerTagThatWonByScoreServerId",
       [](std::int32_t v) { Pool::PoolGameState r; r.playerTagThatWonByScoreServerId = v; return Enc(r); },
       [](const Bytes& b) { return Dec<Pool::PoolGameState>(b).playerTagThatWonByScoreServerId; }, 10, -1, 7},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, since the same lines run for all the cases.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.encode(c.start), Bytes());
    // Zero has to be sent here. If it were left out, the reader would fill in the start value, and
    // a server id of 0 would come back as -1.
    EXPECT_EQ(c.encode(0), VarintField(c.field, 0));
    EXPECT_EQ(c.read(VarintField(c.field, 0)), 0);
    EXPECT_EQ(c.encode(7), VarintField(c.field, 7));
    // Empty input leaves the member as the constructor set it, so leaving out the start value on
    // writing loses nothing.
    EXPECT_EQ(c.read(Bytes()), c.start);
    // Another field only: the member keeps its start value.
    EXPECT_EQ(c.read(VarintField(c.other, 4)), c.start);
  }
  // -1 where it is not the start value: ten bytes.
  Pool::StartTurnParams turn;
  // The member's start value is 2, so -1 is an ordinary negative number and takes the
  // sign-extended ten-byte form after tag 30 (6 << 3). What is left out depends on the member and
  // not on the number.
  turn.repositionType = -1;
  EXPECT_EQ(Enc(turn), B({0x30, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}));
}

TEST(StartValues, TopAimLengthMultOfOneIsLeftOutZeroNegativeZeroAndNaNAreWritten) {
  Challenge challenge;
  EXPECT_EQ(challenge.topAimLengthMult, 1.0f);
  // The value left out is the one that the constructor sets. Writer and constructor must agree on
  // 1.0, or an omitted field would be read back as something else.
  EXPECT_EQ(Enc(challenge), Bytes());
  EXPECT_EQ(Dec<Challenge>(Bytes()).topAimLengthMult, 1.0f);

  challenge.topAimLengthMult = 0.0f;
  // Tag 549 is 68 << 3 | 5, written a5 04. The four zero bytes must follow, because an omitted
  // zero would turn into 1.0 on reading.
  EXPECT_EQ(Enc(challenge), B({0xa5, 0x04, 0x00, 0x00, 0x00, 0x00}));  // field 68, fixed32
  EXPECT_EQ(Dec<Challenge>(Enc(challenge)).topAimLengthMult, 0.0f);
  // Negative zero differs from 1.0 and is therefore written, with its sign in the last byte. The
  // check uses signbit because -0.0 == 0.0 holds and a plain comparison would miss a lost sign.
  challenge.topAimLengthMult = -0.0f;
  EXPECT_EQ(Enc(challenge), B({0xa5, 0x04, 0x00, 0x00, 0x00, 0x80}));
  EXPECT_TRUE(std::signbit(Dec<Challenge>(Enc(challenge)).topAimLengthMult));
  challenge.topAimLengthMult = 2.5f;
  EXPECT_EQ(Enc(challenge), FloatField(68, 2.5f));
  EXPECT_EQ(Dec<Challenge>(Enc(challenge)).topAimLengthMult, 2.5f);
  // NaN is unequal to 1.0 as well and must be sent; the result can only be recognised with isnan.
  challenge.topAimLengthMult = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(Dec<Challenge>(Enc(challenge)).topAimLengthMult));

  // Other floats of the record keep the usual rule.
  Challenge other;
  // With a start value of zero the comparison goes the other way: -0.0 equals 0.0, so it is left
  // out and its sign is lost.
  other.aimLengthMult = -0.0f;
  EXPECT_EQ(Enc(other), Bytes());

  // Input without field 68 leaves an existing record's value alone.
  Challenge existing;
  existing.topAimLengthMult = 3.0f;
  // DecodeInto adds to a record that already holds values and does not reset it first. The 3.0
  // must survive; falling back to 1.0 would mean that the start values had been applied a second
  // time.
  ASSERT_TRUE(records::DecodeInto(existing, VarintField(2, 4)).ok());
  EXPECT_EQ(existing.topAimLengthMult, 3.0f);
  EXPECT_EQ(existing.numCueBalls, 4);

  // A new challenge inside a local stage: a zero-length field 1 that reads
  // back as a present challenge with 1.0.
  LocalStages::LocalStage stage;
  // Presence is carried by the field itself, even when its body is empty. Without the two bytes
  // the reader could not tell a default challenge from none.
  stage.challenge.emplace();
  EXPECT_EQ(Enc(stage), B({0x0a, 0x00}));
  const auto back = Dec<LocalStages::LocalStage>(B({0x0a, 0x00}));
  ASSERT_TRUE(back.challenge.has_value());
  EXPECT_EQ(back.challenge->topAimLengthMult, 1.0f);
}

// --- value records

TEST(ValueRecords, PlainVectorsDropUnknownFieldsInternalOnesWriteThemBack) {
  const Bytes xyz = Cat({FloatField(1, 1.0f), FloatField(2, 2.0f), FloatField(3, 3.0f)});
  const Bytes seven = VarintField(7, 5);
  // Field 7 is placed between two known fields, so a reader that stopped at an unknown number
  // would lose y and z.
  const Bytes input = Cat({FloatField(1, 1.0f), seven, FloatField(2, 2.0f), FloatField(3, 3.0f)});
  EXPECT_EQ(Enc(Dec<Snooker::Vector3>(input)), xyz);
  // The two vector types read the same input but differ in what they do with field 7: the line
  // above loses it, this one moves it behind z.
  EXPECT_EQ(Enc(Dec<InternalVector3>(input)), Cat({xyz, seven}));
  EXPECT_EQ(Enc(Dec<Snooker::Vector4>(Cat({input, FloatField(4, 4.0f)}))), Cat({xyz, FloatField(4, 4.0f)}));
  EXPECT_EQ(Enc(Dec<Vector2>(Cat({seven, FloatField(2, 2.0f)}))), FloatField(2, 2.0f));
  EXPECT_EQ(Enc(Dec<InternalVector2>(Cat({seven, FloatField(2, 2.0f)}))), Cat({FloatField(2, 2.0f), seven}));
  // For these records the known field is an empty nested one, so the result shows both that its
  // presence is kept and that field 7 goes after it.
  EXPECT_EQ(Enc(Dec<XaPhyTransform>(Cat({seven, Sub(1, Bytes())}))), Cat({Sub(1, Bytes()), seven}));
  EXPECT_EQ(Enc(Dec<XaPhyMotionParams>(Cat({seven, Sub(2, Bytes())}))), Cat({Sub(2, Bytes()), seven}));
}

TEST(ValueRecords, ColourChannelsAreNumberedBlueAlphaRedGreen) {
  InternalColor red;
  // Both channels are 1.0 here, so these bytes confirm that fields 2 and 3 are used but not which
  // channel is which. The four distinct values further down settle that.
  red.r = 1.0f;
  red.a = 1.0f;
  EXPECT_EQ(Enc(red), Cat({FloatField(2, 1.0f), FloatField(3, 1.0f)}));
  InternalColor all;
  all.r = 0.25f;
  all.g = 0.5f;
  all.b = 0.75f;
  all.a = 1.0f;
  EXPECT_EQ(Enc(all), Cat({FloatField(1, 0.75f), FloatField(2, 1.0f), FloatField(3, 0.25f), FloatField(4, 0.5f)}));
  // Reading must use the same unusual numbering as writing: with channels numbered in r, g, b, a
  // order, b would come back as 0.25.
  const InternalColor back = Dec<InternalColor>(Enc(all));
  EXPECT_EQ(back.g, 0.5f);
  EXPECT_EQ(back.b, 0.75f);
}

TEST(ValueRecords, PresentAllZeroVectorStaysPresentAndRepeatsMerge) {
  XaPhyTransform pose;
  // The vector is created but holds nothing worth writing, so the result is a zero-length field 1.
  // The rotation, which was not created, must stay absent after reading.
  pose.position.emplace();
  pose.position->x = -0.0f;  // left out like 0
  EXPECT_EQ(Enc(pose), B({0x0a, 0x00}));
  const XaPhyTransform back = Dec<XaPhyTransform>(B({0x0a, 0x00}));
  EXPECT_TRUE(back.position.has_value());
  EXPECT_FALSE(back.rotation.has_value());

  // Two positions merge: x from the first survives, y from the second wins.
  const Bytes twice = Cat({Sub(1, Cat({FloatField(1, 1.0f), FloatField(2, 2.0f)})), Sub(1, FloatField(2, 5.0f))});
  // A second occurrence works field by field: it carries just y, so y becomes 5.0 and x stays 1.0.
  // Replacing the whole vector would reset x to 0.
  const XaPhyTransform merged = Dec<XaPhyTransform>(twice);
  EXPECT_EQ(merged.position->x, 1.0f);
  EXPECT_EQ(merged.position->y, 5.0f);
  // A float given twice keeps the last value.
  EXPECT_EQ(Dec<Snooker::Vector3>(Cat({FloatField(3, 1.0f), FloatField(3, 9.0f)})).z, 9.0f);
}

// --- online pool game state

TEST(PoolGameState, TouchingBallsWriteEveryElementAndReadPacked) {
  Pool::StartTurnParams turn;
  // The rule that leaves out zeros must not apply to list elements. Skipping them would shrink {0,
  // 3, 0} to {3} and change both the count and the positions.
  turn.touchingBallsIndexes = {0, 3, 0};
  const Bytes plain = Cat({VarintField(10, 0), VarintField(10, 3), VarintField(10, 0)});
  EXPECT_EQ(Enc(turn), plain);
  // The packed form is one length-delimited block under the same field number, holding the bare
  // varints one after another: length 3, then 00 03 00.
  const Bytes packed = Sub(10, B({0x00, 0x03, 0x00}));
  // The extra parentheses around the vector are needed, because the macro would otherwise split
  // its argument at the commas inside the braces.
  EXPECT_EQ(Dec<Pool::StartTurnParams>(packed).touchingBallsIndexes, (std::vector<std::int32_t>{0, 3, 0}));
  // The form that was read is not remembered: packed input is written back as one tagged varint
  // per element.
  EXPECT_EQ(Enc(Dec<Pool::StartTurnParams>(packed)), plain);
}

TEST(PoolGameState, TwoStartTurnParamsMergeAndUnknownFieldsFollowField10) {
  const Bytes first = Sub(1, Cat({VarintField(1, 4), Text(4, "foul")}));
  const Bytes second = Sub(1, VarintField(1, 9));
  const Bytes eleven = VarintField(11, 1);
  // The input is arranged to test two things together: the unknown field 11 comes first and must
  // end up last, and field 10 separates the two parts of startTurnParams, which must still merge.
  const Pool::PoolGameState state = Dec<Pool::PoolGameState>(Cat({eleven, first, VarintField(10, 2), second}));
  ASSERT_TRUE(state.startTurnParams.has_value());
  EXPECT_EQ(state.startTurnParams->activePlayerServerId, 9);
  EXPECT_EQ(state.startTurnParams->foulReason, "foul");
  // Neither part mentions this field, so it holds the start value 2. A merge that treated
  // unmentioned members as zero would fail here.
  EXPECT_EQ(state.startTurnParams->repositionType, 2);
  EXPECT_EQ(state.playerTagThatWonServerId, -1);
  // The members at their start values do not reappear in the output, neither 2 inside
  // startTurnParams nor -1 in the state around it.
  EXPECT_EQ(Enc(state), Cat({Sub(1, Cat({VarintField(1, 9), Text(4, "foul")})), VarintField(10, 2), eleven}));

  // An empty text is left out and reads back as "".
  Pool::Command command;
  command.commandId = "";
  EXPECT_EQ(Enc(command), Bytes());
  EXPECT_EQ(Dec<Pool::Command>(Sub(2, Bytes())).commandId, "");
}

// --- promotions

TEST(Promotions, CueNamesWriteEveryElementAndTemplateNameSitsAtField29) {
  InAppPromotionDB::InAppObject offer;
  // An empty name inside a list is an element like the others: it is sent as a zero-length field
  // 6. Dropping it would move "gold" from index 1 to index 0.
  offer.getsCues = {"", "gold"};
  EXPECT_EQ(Enc(offer), Cat({Sub(6, Bytes()), Text(6, "gold")}));
  EXPECT_EQ(Dec<InAppPromotionDB::InAppObject>(Enc(offer)).getsCues, (std::vector<std::string>{"", "gold"}));

  InAppPromotionDB::InAppObject named;
  named.discountProductId = "d";
  named.templateName = "t";
  named.numStacks = 2;
  // Fields 28, 29 and 30 are neighbours, so a template name written under a wrong number or in the
  // wrong place shows at once.
  EXPECT_EQ(Enc(named), Cat({Text(28, "d"), Text(29, "t"), VarintField(30, 2)}));

  InAppPromotionDB::UIWidgetSetting widget;
  widget.isChanging = "yes";
  EXPECT_EQ(Enc(widget), Text(15, "yes"));
}

TEST(Promotions, KeptFieldTwoOfAPersistentObjectFollowsField12AndOffersMerge) {
  const Bytes two = VarintField(2, 8);
  const auto kept = Dec<InAppPromotionDAO::PromotionPersistentObject>(
      Cat({Text(1, "p"), two, VarintField(12, 3)}));
  EXPECT_EQ(kept.timesCounterPurchase, 3);
  // The kept field 2 lies between the known fields 1 and 12 by number and by arrival, yet it is
  // written after both.
  EXPECT_EQ(Enc(kept), Cat({Text(1, "p"), VarintField(12, 3), two}));

  // Two offers in one promotion merge: the second's fields win, the others stay.
  const auto promotion = Dec<InAppPromotionDB::InAppPromotion>(
      Cat({Sub(3, Cat({Text(1, "a"), VarintField(3, 10)})), Sub(3, VarintField(3, 20))}));
  ASSERT_TRUE(promotion.PromotionBundle.has_value());
  EXPECT_EQ(promotion.PromotionBundle->name, "a");
  // The later number replaces the earlier one: 10 followed by 20 gives 20 and not 30. The name
  // stays because the second offer does not carry one.
  EXPECT_EQ(promotion.PromotionBundle->getsCoins, 20);

  // An unknown field inside a list element of the catalogue comes back inside it.
  const Bytes widget = Sub(19, Cat({VarintField(1, 2), VarintField(40, 1)}));
  // The unknown field 40 sits three levels down: catalogue, field 1, then widget, field 19. As it
  // already follows the widget's known field, correct handling reproduces the input exactly, while
  // hoisting it to an outer record would change the lengths.
  const Bytes catalogue = Sub(1, Cat({Text(1, "id"), widget}));
  EXPECT_EQ(Enc(Dec<InAppPromotionDB>(catalogue)), catalogue);
}

// --- recorded actions and matches

TEST(RecordedMatch, DefaultActionsAndTurnsAreZeroLengthElements) {
  RecMatch::PlayerActions actions;
  actions.changeAimActions.emplace_back();
  actions.changeReboundShowActions.emplace_back();
  // A default action has an empty body, but the element still has to be written as a tag and
  // length 0, as the count of actions depends on it.
  EXPECT_EQ(Enc(actions), Cat({Sub(1, Bytes()), Sub(14, Bytes())}));
  const auto back = Dec<RecMatch::PlayerActions>(Enc(actions));
  EXPECT_EQ(back.changeAimActions.size(), 1u);
  EXPECT_EQ(back.changeReboundShowActions.size(), 1u);

  RecMatch::RecPlayerBreak run;
  // Two empty turns must stay two: consecutive zero-length fields with the same number are
  // separate elements and are not merged.
  run.playerTurns.emplace_back();
  run.playerTurns.emplace_back();
  EXPECT_EQ(Enc(run), Cat({Sub(2, Bytes()), Sub(2, Bytes())}));
  EXPECT_EQ(Dec<RecMatch::RecPlayerBreak>(Enc(run)).playerTurns.size(), 2u);
}

TEST(RecordedMatch, ActionsComeOutGroupedByKind) {
  // Aim, spin, aim arrives; both aims are written before the spin.
  const Bytes aim1 = FloatField(1, 1.0f), spin = FloatField(1, 2.0f), aim2 = FloatField(1, 3.0f);
  // Arrival order across kinds is not stored; the lists are written one after another by field
  // number. The time inside an action is kept, so the second aim still reads 3.0 after being moved
  // ahead of the spin.
  const auto actions = Dec<RecMatch::PlayerActions>(Cat({Sub(1, aim1), Sub(2, spin), Sub(1, aim2)}));
  ASSERT_EQ(actions.changeAimActions.size(), 2u);
  EXPECT_EQ(actions.changeAimActions[1].timeOfAction, 3.0f);
  EXPECT_EQ(Enc(actions), Cat({Sub(1, aim1), Sub(1, aim2), Sub(2, spin)}));

  // Own members start at field 201; 3 to 200 are kept unknown fields.
  RecMatch::ChangePowerAction power;
  power.power = 0.5f;
  // 201 << 3 | 5 is 1613, which as a varint is cd 0c. The value 0.5 is 0x3f000000, lowest byte
  // first.
  EXPECT_EQ(Enc(power), B({0xcd, 0x0c, 0x00, 0x00, 0x00, 0x3f}));
  const Bytes hundred = VarintField(100, 1);
  // Field 100 arrives first and is below 201, but it is not a known field of the action and so
  // moves behind the power.
  EXPECT_EQ(Enc(Dec<RecMatch::ChangePowerAction>(Cat({hundred, Enc(power)}))), Cat({Enc(power), hundred}));
  // A spin given twice in one action merges.
  const auto spun = Dec<RecMatch::ChangeSpinAction>(
      Cat({Sub(201, FloatField(1, 1.0f)), Sub(201, FloatField(2, 2.0f))}));
  EXPECT_EQ(spun.spin->x, 1.0f);
  EXPECT_EQ(spun.spin->y, 2.0f);
}

TEST(RecordedMatch, PottedBallTypesAndPoolParameterGaps) {
  RecMatch::RecPlayerTurn turn;
  turn.potBallTypes = {0, 3, 0};
  const Bytes plain = Cat({VarintField(14, 0), VarintField(14, 3), VarintField(14, 0)});
  // Zero is a valid ball type in this list, so it is written for every element that holds it, and
  // packed input leads to the same plain bytes.
  EXPECT_EQ(Enc(turn), plain);
  EXPECT_EQ(Enc(Dec<RecMatch::RecPlayerTurn>(Sub(14, B({0, 3, 0})))), plain);

  // 1, 2, 5 and 17 are not fields of the game parameters: kept, after 33.
  const Bytes gaps = Cat({VarintField(1, 1), VarintField(2, 2), VarintField(5, 5), VarintField(17, 17)});
  const auto params = Dec<RecMatch::PoolGameParams>(Cat({gaps, VarintField(3, 4), Text(33, "look")}));
  EXPECT_EQ(params.tableConfigIndex, 4);
  // The four kept fields stay in the order in which they arrived and follow field 33 as one group,
  // although their numbers are all below it.
  EXPECT_EQ(Enc(params), Cat({VarintField(3, 4), Text(33, "look"), gaps}));

  // A negative flag is ten bytes; a rank name of one space is written, "" is not.
  RecMatch::RecPlayerConfig player;
  // Eleven bytes are a one-byte tag and ten bytes for the sign-extended value. Reading it back
  // must give -2 and not a large positive number.
  player.flag = -2;
  EXPECT_EQ(Enc(player).size(), 11u);
  EXPECT_EQ(Dec<RecMatch::RecPlayerConfig>(Enc(player)).flag, -2);
  RecMatch match;
  match.playerRankName = "";
  match.matchStartTime = -0.0f;
  // Both members were assigned, but the empty text and the negative zero count as defaults, so the
  // whole match encodes to nothing.
  EXPECT_EQ(Enc(match), Bytes());
  match.playerRankName = " ";
  // The test is for emptiness alone: a space is content, is not trimmed, and goes out as field 8
  // with length 1.
  EXPECT_EQ(Enc(match), Text(8, " "));

  // Two match configurations merge.
  const auto merged = Dec<RecMatch>(Cat({Sub(1, Cat({Sub(1, VarintField(3, 7)), Text(2, "ev")})),
                                         Sub(1, Sub(1, VarintField(4, 2)))}));
  // Both levels are asserted before the lines below go through them, since following an absent
  // optional is undefined.
  ASSERT_TRUE(merged.matchConfig && merged.matchConfig->gameParams);
  EXPECT_EQ(merged.matchConfig->eventId, "ev");
  // Merging reaches the second level: index 7 comes from the first configuration and stage type 2
  // from the second, both inside the same gameParams. Replacing the inner record would leave index
  // 0.
  EXPECT_EQ(merged.matchConfig->gameParams->tableConfigIndex, 7);
  EXPECT_EQ(merged.matchConfig->gameParams->stageType, 2);
}

// --- turn and board state: the dropping style

TEST(TurnState, TextsAreWrittenWhenPresentUnknownFieldsAreDropped) {
  // The id is optional here, so an empty one is sent as field 2 with length 0 and reads back as
  // present. The pool Command above leaves its empty id out, so the two must not be treated alike.
  GameStateCommand command;
  command.id = "";
  EXPECT_EQ(Enc(command), B({0x12, 0x00}));
  ASSERT_TRUE(Dec<GameStateCommand>(B({0x12, 0x00})).id.has_value());
  EXPECT_FALSE(Dec<GameStateCommand>(Bytes()).id.has_value());

  HitInfo hit;
  // The id is field 16, the first number whose tag needs two bytes: 16 << 3 | 2 is 130, written 82
  // 01.
  hit.id = "";
  hit.playerThatHitServerId = -1;  // no start value here: ten bytes
  EXPECT_EQ(Enc(hit), Cat({VarintField(5, -1), B({0x82, 0x01, 0x00})}));
  // Re-encoding gives exactly the bytes of hit: field 21 disappears without an error, and the
  // known fields around it are unaffected.
  EXPECT_EQ(Enc(Dec<HitInfo>(Cat({Enc(hit), VarintField(21, 1)}))), Enc(hit));
  EXPECT_EQ(Enc(Dec<Snooker::BoardState>(Cat({VarintField(4, 1), VarintField(2, 3)}))), VarintField(2, 3));

  // A present all-zero position is a zero-length field.
  Snooker::BoardState::BallState ball;
  // Dropping unknown fields does not extend to nested records that are empty: the position was
  // created, so its presence must be written.
  ball.position.emplace();
  EXPECT_EQ(Enc(ball), B({0x0a, 0x00}));
}

TEST(TurnState, ListsStayAbsentUntilAnElementIsRead) {
  State state;
  EXPECT_FALSE(state.scores.has_value());
  // The list is an optional around a vector and so has an empty state that the wire cannot
  // express. Code that needs to tell "no list" from "empty list" cannot rely on a round trip.
  state.scores.emplace();  // present but empty: nothing written, absent again on reading
  EXPECT_EQ(Enc(state), Bytes());
  EXPECT_FALSE(Dec<State>(Bytes()).scores.has_value());
  // A single zero-length field 3 is enough to create the list with one default element. The lists
  // inside that element are still absent.
  const State one = Dec<State>(Sub(3, Bytes()));
  ASSERT_TRUE(one.scores.has_value());
  EXPECT_EQ(one.scores->size(), 1u);
  EXPECT_FALSE((*one.scores)[0].playerBreaks.has_value());
  EXPECT_FALSE(Dec<Snooker::RoomFormats>(VarintField(1, 2)).ranges.has_value());
  // Breaks, turns and potted balls come back in the order written.
  PlayerBreak brk;
  // emplace creates the vector and returns a reference to it, so the loop can append directly.
  // Appending through the optional before this call would be undefined.
  auto& turns = brk.turns.emplace();
  // The chain works from the outside in: add a turn, create its list of potted balls, add one ball
  // and set its type. Ball types 1, 2, 3 mark the turns, so the last line can check the order by
  // looking at index 2.
  for (int i = 1; i <= 3; ++i) turns.emplace_back().pottedBalls.emplace().emplace_back().ballType = i;
  const PlayerBreak back = Dec<PlayerBreak>(Enc(brk));
  ASSERT_TRUE(back.turns.has_value());
  ASSERT_EQ(back.turns->size(), 3u);
  EXPECT_EQ((*(*back.turns)[2].pottedBalls)[0].ballType, 3);
}

TEST(TurnState, CurrentHitGivenTwiceMergesAndListsGrow) {
  const Bytes ballAt = Sub(1, Sub(1, Sub(1, FloatField(1, 1.0f))));  // stateAtStart > state > position
  const Bytes first = Sub(4, Cat({ballAt, VarintField(15, 1)}));
  const Bytes second = Sub(4, Cat({ballAt, VarintField(15, 2)}));
  // Field 5 stands between the two occurrences of currentHit, so the merge cannot depend on them
  // being neighbours. Each brings one ball and its own turn number.
  const State state = Dec<State>(Cat({first, VarintField(5, 9), second}));
  ASSERT_TRUE(state.currentHit && state.currentHit->stateAtStart);
  ASSERT_TRUE(state.currentHit->stateAtStart->state.has_value());
  // The same merge treats its members differently: the list three levels down grows from one ball
  // to two, while the single turn number is overwritten, 1 by 2.
  EXPECT_EQ(state.currentHit->stateAtStart->state->size(), 2u);
  EXPECT_EQ(state.currentHit->turnNumber, 2);
  EXPECT_EQ(state.gameNum, 9);
}

// --- rooms

TEST(Rooms, TheTwoRoomFormatPairsReadTheSameBytesButOnlyOneKeepsField5) {
  // Both types accept these bytes, a number and one nested range. The difference appears only when
  // a record is written again: the Snooker one loses field 5 and the MultiplayerRooms one keeps
  // it.
  const Bytes known = Cat({VarintField(1, 3), Sub(2, Cat({VarintField(1, 10), VarintField(3, 2)}))});
  const Bytes five = VarintField(5, 1);
  EXPECT_EQ(Enc(Dec<Snooker::RoomFormats>(Cat({known, five}))), known);
  EXPECT_EQ(Enc(Dec<MultiplayerRooms::RoomFormats>(Cat({known, five}))), Cat({known, five}));
}

TEST(Rooms, IntroMessageTextsAreWrittenWhenPresentConnectionNamesOnlyWhenNonEmpty) {
  RoomIntroMessage intro;
  intro.cueName = "";
  // The constant has to be 64 bits wide before the shift, as shifting a 32-bit int by 40 is
  // undefined. The value 2^40 would not survive a 32-bit member.
  intro.totalCashWon = std::int64_t{1} << 40;
  intro.totalCashWonInRoom = -5;
  // Negative zero is left out, so the expected bytes hold four fields, 3, 4, 9 and 15, and none
  // for the rank level.
  intro.rankLevel = -0.0;
  intro.mutliplayerStats.emplace();
  const Bytes expected = Cat({VarintField(3, std::int64_t{1} << 40), B({0x22, 0x00}), VarintField(9, -5),
                              B({0x7a, 0x00})});
  EXPECT_EQ(Enc(intro), expected);
  const RoomIntroMessage back = Dec<RoomIntroMessage>(expected);
  // The comparison with "" fails for an absent name, so it checks presence too. The line after it
  // shows that a text that was not sent stays absent.
  EXPECT_EQ(back.cueName, "");
  EXPECT_FALSE(back.analyticsId.has_value());
  EXPECT_EQ(back.totalCashWon, std::int64_t{1} << 40);
  EXPECT_EQ(back.totalCashWonInRoom, -5);
  EXPECT_TRUE(back.mutliplayerStats.has_value());
  // NaN is unequal to zero and therefore goes out, unlike the negative zero used before.
  intro.rankLevel = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(Dec<RoomIntroMessage>(Enc(intro)).rankLevel));

  ConnectionDescription connection;
  // The same assignment as for cueName writes nothing here, because this name is left out when
  // empty.
  connection.name = "";
  EXPECT_EQ(Enc(connection), Bytes());
  // An unknown field of a try comes back inside that try.
  const Bytes tries = Cat({Text(1, "ranked"), Sub(2, Cat({VarintField(1, 3), VarintField(9, 1)}))});
  EXPECT_EQ(Enc(Dec<ConnectionDescription>(tries)), tries);
}

TEST(Rooms, RoomInfoKeepsFields73And89AfterItsOwnAndReadsPackedArenas) {
  using RoomInfo = MultiplayerRooms::RoomInfo;
  // 2^31 + 5 is just above the largest int32, 2147483647. Stored in 32 bits it would turn into a
  // large negative interval.
  const std::int64_t longInterval = (std::int64_t{1} << 31) + 5;
  RoomInfo room;
  room.timeIntervalForUpdateSponsorshipsInSeconds = longInterval;
  room.connectionProtocolExtended = 1;
  const Bytes own = Cat({VarintField(72, longInterval), VarintField(101, 1)});
  EXPECT_EQ(Enc(room), own);
  EXPECT_EQ(Dec<RoomInfo>(own).timeIntervalForUpdateSponsorshipsInSeconds, longInterval);

  const Bytes gaps = Cat({VarintField(73, 1), Text(89, "x")});
  // Fields 73 and 89 lie between the known 72 and 101 both by number and by position, so a correct
  // result has to move them behind 101.
  const Bytes input = Cat({VarintField(72, longInterval), VarintField(73, 1), Text(89, "x"), VarintField(101, 1)});
  EXPECT_EQ(Enc(Dec<RoomInfo>(input)), Cat({own, gaps}));

  // Field 87 packed: three elements, written back one varint field each.
  const RoomInfo arenas = Dec<RoomInfo>(Sub(87, B({1, 0, 2})));
  EXPECT_EQ(arenas.arenaIndexes, (std::vector<std::int32_t>{1, 0, 2}));
  // The zero in the middle stays an element, and the packed block is not restored on writing.
  EXPECT_EQ(Enc(arenas), Cat({VarintField(87, 1), VarintField(87, 0), VarintField(87, 2)}));

  // Inside the catalogue: a room's unknown field stays inside the room.
  const Bytes catalogue = Cat({Sub(1, Cat({Text(22, "Lobby"), VarintField(73, 4)})), VarintField(2, 30)});
  // Field 73 is the highest number in that room and already last, so the catalogue comes back
  // unchanged. Moving the field out to the catalogue would place it after the minimum version and
  // change the room's length.
  EXPECT_EQ(Enc(Dec<MultiplayerRooms>(catalogue)), catalogue);

  // Two catalogues read into one record append, and the later minimum version wins.
  MultiplayerRooms rooms;
  ASSERT_TRUE(records::DecodeInto(rooms, catalogue).ok());
  // The second catalogue adds a room with no content, which still counts, a name rule, and version
  // 31. Lists grow from one call to the next, while the single number is replaced, so the calls
  // cannot be swapped without changing the result.
  ASSERT_TRUE(records::DecodeInto(rooms, Cat({Sub(1, Bytes()), Sub(4, Text(1, "^a")), VarintField(2, 31)})).ok());
  EXPECT_EQ(rooms.rooms.size(), 2u);
  EXPECT_EQ(rooms.usernameRules.size(), 1u);
  EXPECT_EQ(rooms.minVersion, 31);
}

// --- spreads, locks, stages and challenges

TEST(SpreadsAndLocks, EveryAchievementIsWrittenAndRangesMerge) {
  LockCondition lock;
  // The two empty texts are treated differently: the one in the list is an element and is written
  // with length 0, the manufacturer's name is a single member and is left out.
  lock.achievementsToUnlock = {"a", "", "b"};
  lock.cueManufacturerName = "";
  const Bytes three = Cat({Text(7, "a"), Sub(7, Bytes()), Text(7, "b")});
  EXPECT_EQ(Enc(lock), three);
  LockCondition existing;
  existing.achievementsToUnlock = {"x"};
  // Decoding into a record that already has "x" appends behind it. A caller who wants the list
  // replaced has to clear it or start from a new record.
  ASSERT_TRUE(records::DecodeInto(existing, Cat({three, VarintField(11, 1)})).ok());
  EXPECT_EQ(existing.achievementsToUnlock, (std::vector<std::string>{"x", "a", "", "b"}));
  EXPECT_EQ(Enc(existing), Cat({Text(7, "x"), three, VarintField(11, 1)}));

  SpreadDefinition::LengthSpreadRange range;
  range.spreadType = 3;
  EXPECT_EQ(Enc(range), VarintField(3, 3));
  // The halves arrive in reverse, max first and then min. Merging keeps both; taking just the last
  // block would leave max at 0.
  const auto merged = Dec<SpreadDefinition::LengthSpreadRange>(
      Cat({Sub(4, FloatField(2, 8.0f)), Sub(4, FloatField(1, 1.0f))}));
  EXPECT_EQ(merged.lengthRange->min, 1.0f);
  EXPECT_EQ(merged.lengthRange->max, 8.0f);

  // min above max is carried as it is.
  SpreadDefinition::FloatRange backwards;
  // The range is not checked or swapped on the way through, so code that uses it cannot assume
  // that min is at most max.
  backwards.min = 2.0f;
  backwards.max = -1.0f;
  EXPECT_EQ(Dec<SpreadDefinition::FloatRange>(Enc(backwards)).max, -1.0f);
}

TEST(Stages, ClassifiersWriteEveryElementAndReadPackedExceptRightAfterPlain) {
  StageChallengeSetup setup;
  setup.classifiers = {5, 0, 7};
  EXPECT_EQ(Enc(setup), Cat({VarintField(3, 5), VarintField(3, 0), VarintField(3, 7)}));
  // A plain element may follow a packed block: the 4 is appended to 1, 2, 3.
  const auto read = Dec<StageChallengeSetup>(Cat({Sub(3, B({1, 2, 3})), VarintField(3, 4)}));
  EXPECT_EQ(read.classifiers, (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(Dec<StageChallengeSetup>(Sub(4, B({9, 8}))).okBallsToPotWithReds, (std::vector<std::int32_t>{9, 8}));
  // A packed block right after a plain element of the same list is refused.
  const auto refused = records::Decode<StageChallengeSetup>(Cat({VarintField(3, 4), Sub(3, B({1, 2}))}));
  // The order matters: tag 18 (field 3, varint) directly followed by tag 1a (field 3,
  // length-delimited) is an error and not a continuation of the list, and the kind reported is a
  // wrong wire type.
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, ErrorKind::WrongWireType);
  // With field 2 in between, the same two blocks are accepted. The refusal therefore concerns
  // direct neighbours and not the mixing of both forms in one record.
  EXPECT_TRUE(records::Decode<StageChallengeSetup>(Cat({VarintField(3, 4), VarintField(2, 1), Sub(3, B({1, 2}))})).ok());

  // A default skill bonus is still one element.
  setup.classifiers.clear();
  // Tag 72 is 14 << 3 | 2. The bonus has no content, yet the element is kept with length 0 so that
  // the count survives.
  setup.skillBonuses.emplace_back();
  EXPECT_EQ(Enc(setup), B({0x72, 0x00}));
  EXPECT_EQ(Dec<StageChallengeSetup>(B({0x72, 0x00})).skillBonuses.size(), 1u);

  StageDefinition stage;
  stage.gameParameters.emplace();
  EXPECT_EQ(Enc(stage), B({0x12, 0x00}));
  // The first block brings the nested opponent and the second a number. Both end up in one
  // gameParameters, so a later block without an aiPlayer must not remove the earlier one.
  const auto twice = Dec<StageDefinition>(Cat({Sub(2, Sub(5, Text(1, "bot"))), Sub(2, VarintField(1, 2))}));
  EXPECT_EQ(twice.gameParameters->aiPlayer->name, "bot");
  EXPECT_EQ(twice.gameParameters->stageType, 2);
}

TEST(Challenges, FieldsFollowNumbersNotDeclarationsAndListsAppend) {
  Challenge challenge;
  // The members are set in the order 51, 44, 41 and must come out reversed: ca 02 is 41 << 3 | 2,
  // an empty cue ball, and e0 02 is 44 << 3, the aiming type.
  challenge.cueNameOverride = "x";
  challenge.aimingType = 1;
  challenge.cueBall.emplace();
  EXPECT_EQ(Enc(challenge), Cat({B({0xca, 0x02, 0x00}), B({0xe0, 0x02, 0x01}), Text(51, "x")}));

  Challenge::BallSetting placed;
  placed.position.emplace();
  EXPECT_EQ(Enc(placed), B({0x0a, 0x00}));
  Challenge two;
  // The first ball stays a default one. It has to be sent as an empty element, or the ball of type
  // 3 would land at index 1 after decoding.
  two.balls.resize(2);
  two.balls[1].type = 3;
  Challenge existing;
  existing.balls.emplace_back().type = 9;
  // One existing ball and two decoded ones give three: type 9 stays at index 0, the default ball
  // follows, and type 3 is last.
  ASSERT_TRUE(records::DecodeInto(existing, Enc(two)).ok());
  ASSERT_EQ(existing.balls.size(), 3u);
  EXPECT_EQ(existing.balls[0].type, 9);
  EXPECT_EQ(existing.balls[2].type, 3);

  // Field 75 is kept after 74.
  const Bytes own = Text(74, "cam");
  const Bytes seventyFive = FloatField(75, 1.5f);
  EXPECT_EQ(Enc(Dec<Challenge>(Cat({seventyFive, own}))), Cat({own, seventyFive}));
}

TEST(LocalStages, TicksAndStagesInOrderAndKeptFieldsInsideAStage) {
  LocalStages::LocalStage stage;
  // 2^32 needs more than 32 bits, and a narrowed member would store 0 and write nothing at all.
  stage.stageCreationTimeTicks = 4294967296;
  EXPECT_EQ(Enc(stage), VarintField(7, 4294967296));
  stage.stageCreationTimeTicks = -1;
  // One byte of tag and ten of sign-extended value.
  EXPECT_EQ(Enc(stage).size(), 11u);
  EXPECT_EQ(Dec<LocalStages::LocalStage>(Enc(stage)).stageCreationTimeTicks, -1);

  LocalStages existing;
  existing.localStages.emplace_back().stageName = "old";
  const Bytes input = Cat({Sub(1, Text(8, "a")), Sub(1, Cat({Text(8, "b"), VarintField(11, 2)}))});
  // Stages from the input are added behind "old", in the order in which they arrive.
  ASSERT_TRUE(records::DecodeInto(existing, input).ok());
  ASSERT_EQ(existing.localStages.size(), 3u);
  EXPECT_EQ(existing.localStages[1].stageName, "a");
  EXPECT_EQ(existing.localStages[2].stageName, "b");
  // Stage b keeps field 11 inside its own body, so the input appears unchanged after the encoding
  // of the older stage. Had the field been moved to the outer record, both the length of b and the
  // end of the output would differ.
  EXPECT_EQ(Enc(existing), Cat({Sub(1, Text(8, "old")), input}));
}

}  // namespace
