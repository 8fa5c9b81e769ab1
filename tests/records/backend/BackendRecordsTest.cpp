// The backend service records on the wire: the conventions every record of
// the family follows, and each record's own golden forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "src/records/backend/BackendRecords.h"
#include "tests/records/support/FillRecord.h"
#include "tests/records/support/WireBytes.h"

namespace {

using namespace ProtoModels;
using records::Bytes;
using records::testing::B;
using records::testing::Cat;
using records::testing::Dec;
using records::testing::Enc;
using records::testing::Sub;
using records::testing::Text;
using records::testing::VarintField;

// Fields 999 (varint) and 1000 (length-delimited), which no backend record defines.
const Bytes kUnknown = B({0xb8, 0x3e, 0x2a, 0xc2, 0x3e, 0x02, 'h', 'i'});

// kUnknown is plain bytes, so the numbers can be checked by hand: 999 << 3 is 7992, which as a
// varint is b8 3e, followed by the value 2a; 1000 << 3 | 2 is 8002, or c2 3e, followed by length 2
// and "hi".
TEST(BackendRecords, EveryTypeRoundTripsAndKeepsUnknownFieldsAfterItsOwn) {
  records::testing::ExpectFamilyRoundTrips(records::family::BackendTypes{}, kUnknown);
}

TEST(BackendRecords, EveryRecordKeepsUnknownFields) {
  // The empty TypeList object exists so that the lambda can deduce T... from it. The fold joins
  // the flags with &&, so a single type that drops unknown fields turns the result false; the
  // failure does not tell which type it was.
  const bool all = []<class... T>(records::TypeList<T...>) {
    return (T::Declaration::kKeepsUnknown && ...);
  }(records::family::BackendTypes{});
  EXPECT_TRUE(all);
}

// --- player id, status and exchange

TEST(SmallReplies, GoldenBytes) {
  // An optional text has three states on the wire: absent writes nothing, present but empty writes
  // tag 0a with length 0, and a value writes its bytes. Turning the member into a plain string
  // would lose the difference between the first two.
  Pid pid;
  EXPECT_EQ(Enc(pid), Bytes());
  pid.pid = "";
  EXPECT_EQ(Enc(pid), B({0x0a, 0x00}));
  pid.pid = "p7";
  EXPECT_EQ(Enc(pid), Text(1, "p7"));

  // The success flag is written even when false, while the empty message beside it is left out, so
  // a default reply is two bytes and not zero.
  EXPECT_EQ(Enc(StatusMessage{}), B({0x08, 0x00}));
  StatusMessage status;
  status.success = true;
  status.message = "ok";
  EXPECT_EQ(Enc(status), Cat({B({0x08, 0x01}), Text(2, "ok")}));

  // The amount follows the same written-at-zero rule as a fixed64: tag 11 is 2 << 3 | 1, then
  // eight bytes. The absent currency adds nothing.
  EXPECT_EQ(Enc(CurrencyExchange{}), B({0x11, 0, 0, 0, 0, 0, 0, 0, 0}));
  CurrencyExchange exchange;
  exchange.currency = "";
  exchange.amount = 1.5;
  // 1.5 as a double is 0x3ff8000000000000. Fixed-width values go out lowest byte first, which is
  // why f8 3f stand at the end.
  EXPECT_EQ(Enc(exchange), B({0x0a, 0x00, 0x11, 0, 0, 0, 0, 0, 0, 0xf8, 0x3f}));
}

TEST(SmallReplies, EmptyInputGivesTheConstructorState) {
  // Empty input is valid and yields a record with nothing set. An optional member must then report
  // no value, while a plain member reads as false or "".
  EXPECT_FALSE(Dec<Pid>(Bytes()).pid.has_value());
  const auto status = Dec<StatusMessage>(Bytes());
  EXPECT_FALSE(status.success);
  EXPECT_EQ(status.message, "");
  // A present empty id stays present.
  const auto empty = Dec<Pid>(B({0x0a, 0x00}));
  // The check has to stop the test here, because the next line dereferences the optional, which is
  // undefined when it holds nothing.
  ASSERT_TRUE(empty.pid.has_value());
  EXPECT_EQ(*empty.pid, "");
}

TEST(SmallReplies, UnknownFieldIsWrittenBackAfterTheRecordsOwn) {
  // Field 3 of a StatusMessage arrives before fields 1 and 2.
  const Bytes input = Cat({Text(3, "kept"), B({0x08, 0x01}), Text(2, "m")});
  // Reading accepts fields in whatever order they arrive. Writing puts the known ones in number
  // order and the kept one behind them, so the output here differs from the input although nothing
  // was lost.
  const auto status = Dec<StatusMessage>(input);
  EXPECT_TRUE(status.success);
  EXPECT_EQ(Enc(status), Cat({B({0x08, 0x01}), Text(2, "m"), Text(3, "kept")}));
}

TEST(SmallReplies, NegativeInt32TakesTenBytes) {
  // A negative int32 is sign-extended to 64 bits before it is cut into groups of seven, which
  // takes ten bytes: nine ff and a final 01. With the one-byte tag the field is eleven bytes long.
  // A five-byte form would not match the expected bytes.
  Lead lead;
  lead.competitionIndex = -1;
  EXPECT_EQ(Enc(lead), B({0x08, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}));
}

// --- leaderboards

TEST(Leaderboards, GoldenBytes) {
  // The two records differ in what a default writes: this one sends fields 1 and 3 as explicit
  // zeros (18 is 3 << 3), whereas a default Lead is empty.
  EXPECT_EQ(Enc(CompetitionMessage{}), B({0x08, 0x00, 0x18, 0x00}));
  EXPECT_EQ(Enc(Lead{}), Bytes());

  Lead::Leaderboard::Ranking row;
  row.rank2 = "7";
  // From field 16 on, a tag needs two bytes: 20 << 3 | 2 is 162, written a2 01. Then come length 1
  // and the character.
  EXPECT_EQ(Enc(row), B({0xa2, 0x01, 0x01, '7'}));

  Lead lead;
  // 2^32 is the smallest value that no longer fits 32 bits, so a narrowed member would come out as
  // 0. As a varint it is four 80 bytes and then 10, since 16 << 28 is 2^32.
  lead.compEndTimestamp = 4294967296;
  EXPECT_EQ(Enc(lead), B({0x18, 0x80, 0x80, 0x80, 0x80, 0x10}));
}

TEST(Leaderboards, SubRecordLengthsOfEverySizeInOneList) {
  // Lengths of one, two and three bytes, one after another in both
  // directions: each written in its shortest form, the bodies in place.
  Lead lead;
  Bytes expected;
  // The length that matters is that of the whole sub-record. A name of 3 gives a body of 5 bytes
  // and a one-byte length; 300 gives 303 and two bytes; 20000 gives 20004 and three bytes, because
  // two bytes reach only to 16383. The mix of growing and shrinking sizes would expose a length
  // slot sized for a neighbour.
  for (std::size_t size : {3u, 300u, 20000u, 5u, 20000u, 200u, 100u}) {
    // The reference points into the vector and may dangle after the next emplace_back, so it must
    // not be used beyond its own pass of the loop.
    auto& board = lead.leaderboards.emplace_back();
    board.name = std::string(size, 'n');
    expected = Cat({expected, Sub(2, Text(1, board.name))});
  }
  EXPECT_EQ(Enc(lead), expected);
  // Reading the expected bytes and writing them again checks the decoder's handling of the same
  // lengths, which the comparison above does not touch.
  EXPECT_EQ(Enc(Dec<Lead>(expected)), expected);
}

TEST(Leaderboards, RowKeepsItsUndefinedNumbersAfterField20) {
  // Field 15 lies in the row's gap (12 to 19).
  const Bytes input = Cat({Text(1, "ann"), Text(15, "x"), Text(20, "2")});
  // Field 15 arrives between 1 and 20 and has a number between them, yet it is written last: kept
  // fields are appended and not sorted in among the known ones.
  const auto row = Dec<Lead::Leaderboard::Ranking>(input);
  EXPECT_EQ(row.name, "ann");
  EXPECT_EQ(row.rank2, "2");
  EXPECT_EQ(Enc(row), Cat({Text(1, "ann"), Text(20, "2"), Text(15, "x")}));
}

TEST(Leaderboards, NestedRecordOccurringTwiceMergesListElementsAppend) {
  const Bytes input = Cat({
      Sub(2, Cat({VarintField(1, 3), Text(4, "gold")})),  // prizes
      Sub(3, Text(1, "first")),                           // players
      Sub(2, VarintField(2, 50)),                         // prizes again
      Sub(3, Text(1, "second")),
  });
  // Both kinds of repetition are in one input. The second prizes block adds the cash of 50 and
  // must leave rank 3 and "gold" from the first alone; replacing the record would lose them. A
  // second players block is instead a new element of the list.
  const auto range = Dec<Lead::SegmentedLeaderboard::RankRange>(input);
  ASSERT_TRUE(range.prizes.has_value());
  EXPECT_EQ(range.prizes->prize_rank, 3);
  EXPECT_EQ(range.prizes->prize_cash, 50);
  EXPECT_EQ(range.prizes->name, "gold");
  // The size is asserted because the following lines index the vector without a bounds check.
  ASSERT_EQ(range.players.size(), 2u);
  EXPECT_EQ(range.players[0].name, "first");
  EXPECT_EQ(range.players[1].name, "second");
}

TEST(Leaderboards, UpdateResponse) {
  EXPECT_EQ(Enc(UpdateLeadResponse{}), Bytes());
  UpdateLeadResponse only;
  // Tag 20 is field 4 as a varint. The flag is left out when false, as the empty default above
  // shows, so two bytes appear only once it is set.
  only.shouldUploadReplay = true;
  EXPECT_EQ(Enc(only), B({0x20, 0x01}));

  // Field 10 is a row's replayId only in the leaderboard's own row type.
  const Bytes row = Cat({Text(9, "90"), Text(10, "r1")});
  // This type does not know field 10 and stores it in extensions. As 10 is above the known field
  // 9, the bytes come out exactly as they went in, so the check of extensions is what shows that
  // the field was kept as an unknown one.
  const auto update = Dec<UpdateLeadResponse::LeaderboardUpdate::Ranking>(row);
  EXPECT_EQ(update.score, "90");
  EXPECT_EQ(Enc(update), row);
  EXPECT_TRUE(update.extensions.present());

  // Elements of the two lists interleaved still land in their own lists.
  const Bytes input = Cat({Sub(2, Text(1, "u1")), Sub(3, Text(1, "l1")), Sub(2, Text(1, "u2")),
                           Sub(3, Text(1, "l2"))});
  // The order between the two lists is lost: writing finishes field 2 before it starts field 3.
  // Only the order inside a list is preserved, so u1, l1, u2, l2 becomes u1, u2, l1, l2.
  const auto response = Dec<UpdateLeadResponse>(input);
  ASSERT_EQ(response.updatedLeaderboards.size(), 2u);
  ASSERT_EQ(response.lastPlaces.size(), 2u);
  EXPECT_EQ(response.updatedLeaderboards[1].name, "u2");
  EXPECT_EQ(response.lastPlaces[0].name, "l1");
  EXPECT_EQ(Enc(response), Cat({Sub(2, Text(1, "u1")), Sub(2, Text(1, "u2")), Sub(3, Text(1, "l1")),
                                Sub(3, Text(1, "l2"))}));
}

// --- positions

TEST(Positions, GoldenBytes) {
  PlayerPositions positions;
  // A player holding just an id takes five bytes in the list: 0a, length 3, then 12 (field 2 as
  // text), length 1 and the digit.
  for (const char* id : {"1", "2", "3"}) positions.players.emplace_back().playerId = id;
  EXPECT_EQ(Enc(positions), B({0x0a, 0x03, 0x12, 0x01, 0x31, 0x0a, 0x03, 0x12, 0x01, 0x32, 0x0a, 0x03, 0x12, 0x01,
                               0x33}));
  const auto back = Dec<PlayerPositions>(Enc(positions));
  ASSERT_EQ(back.players.size(), 3u);
  EXPECT_TRUE(back.players[2].leadPositions.empty());

  Positions times;
  // A negative 64-bit time takes the full ten varint bytes plus a one-byte tag, hence eleven.
  // Reading it back checks that the sign survives.
  times.serverTimeTimestamp = -2;
  EXPECT_EQ(Enc(times).size(), 11u);
  EXPECT_EQ(Dec<Positions>(Enc(times)).serverTimeTimestamp, -2);

  // A LeadPosition's field 3 (its gap) comes back after field 5.
  const Bytes input = Cat({VarintField(3, 9), VarintField(4, 1), VarintField(5, 100)});
  // Arriving in order 3, 4, 5, the fields leave as 4, 5, 3, so even input already sorted by number
  // is not reproduced byte for byte when it carries a gap field.
  const auto place = Dec<PlayerPositions::PlayerPosition::LeadPosition>(input);
  EXPECT_EQ(Enc(place), Cat({VarintField(4, 1), VarintField(5, 100), VarintField(3, 9)}));
}

// --- server messages

TEST(ServerMessageRecords, TextsWrittenWhenPresent) {
  ServerMessages::XaServerMessage message;
  EXPECT_EQ(Enc(message), Bytes());
  message.title = "";
  EXPECT_EQ(Enc(message), B({0x0a, 0x00}));
  const auto back = Dec<ServerMessages::XaServerMessage>(B({0x0a, 0x00}));
  // Comparing with an optional tests presence and content at once: an absent title does not equal
  // an optional holding "".
  EXPECT_EQ(back.title, std::optional<std::string>(""));
  EXPECT_FALSE(back.message || back.type || back.requestId);

  ServerMessages::XaServerMessage::Sender sender;
  // Two empty texts are set, but one field is written, field 1 with length zero. Text members of a
  // single record can therefore follow different rules, and neither can be inferred from the
  // other.
  sender.name = "";
  sender.FBId = "";
  EXPECT_EQ(Enc(sender), B({0x0a, 0x00}));
}

TEST(ServerMessageRecords, AttachmentArguments) {
  using Params = ServerMessages::XaServerMessage::Attachment::Params;
  Params p;
  // Negative zero compares equal to zero and is left out, so its sign does not survive a round
  // trip.
  p.floatArg = -0.0f;
  EXPECT_EQ(Enc(p), Bytes());
  // NaN is unequal to zero, so it counts as a value and is written: tag 1d (3 << 3 | 5) and four
  // bytes. It is also unequal to itself, which is why the result is tested with isnan and not with
  // ==.
  p.floatArg = std::numeric_limits<float>::quiet_NaN();
  const Bytes nan = Enc(p);
  ASSERT_EQ(nan.size(), 5u);
  EXPECT_EQ(nan[0], 0x1d);
  EXPECT_TRUE(std::isnan(Dec<Params>(nan).floatArg));
  Params flag;
  flag.boolArg = true;
  EXPECT_EQ(Enc(flag), B({0x20, 0x01}));

  ServerMessages::XaServerMessage::Attachment attachment;
  // The number 2 appears at both levels: the list is field 2 of the attachment, and intArg is
  // field 2 inside each element.
  for (int i = 1; i <= 3; ++i) attachment.args.emplace_back().intArg = i;
  EXPECT_EQ(Enc(attachment),
            Cat({Sub(2, VarintField(2, 1)), Sub(2, VarintField(2, 2)), Sub(2, VarintField(2, 3))}));
  const auto back = Dec<ServerMessages::XaServerMessage::Attachment>(Enc(attachment));
  ASSERT_EQ(back.args.size(), 3u);
  EXPECT_EQ(back.args[2].intArg, 3);
}

// --- message lists

TEST(MessageListRecords, GoldenBytesGapsAndMerging) {
  // Both values are 1, so the expected bytes pin the field numbers: 08 is field 1 and 38 is field
  // 7. A default point writes neither.
  MessageDetails::MessagePoint point;
  EXPECT_EQ(Enc(point), Bytes());
  point.is_read = true;
  point.message_id = 1;
  EXPECT_EQ(Enc(point), B({0x08, 0x01, 0x38, 0x01}));

  // Field 3 of a point and field 1 of a body are their gaps: kept.
  const auto withGap = Dec<MessageDetails::MessagePoint>(Cat({VarintField(3, 4), VarintField(1, 1)}));
  EXPECT_EQ(Enc(withGap), Cat({VarintField(1, 1), VarintField(3, 4)}));
  const auto body = Dec<MessageDetails::MessageBody>(Cat({Text(1, "a"), Text(3, "b")}));
  // The kept field has the lower number here and still goes last, so a writer that sorted kept
  // fields by number would fail on this line.
  EXPECT_EQ(Enc(body), Cat({Text(3, "b"), Text(1, "a")}));

  // MessageDetails keeps whatever it reads.
  const Bytes any = Cat({VarintField(1, 5), Text(2, "z")});
  EXPECT_EQ(Enc(Dec<MessageDetails>(any)), any);

  // A second message_body, attachments or rank_obj merges into the first.
  const Bytes twice = Cat({Sub(8, Text(2, "d")), Sub(15, Text(1, "n")), Sub(8, Text(3, "m")),
                           Sub(15, Text(5, "10"))});
  // The blocks arrive as 8, 15, 8, 15. Merging must find the record that already exists even
  // though a different field was read in between.
  const auto merged = Dec<MessageDetails::MessagePoint>(twice);
  EXPECT_EQ(merged.message_body->data, "d");
  EXPECT_EQ(merged.message_body->message, "m");
  EXPECT_EQ(merged.rank_obj->name, "n");
  EXPECT_EQ(merged.rank_obj->score, "10");
}

// --- social profiles

TEST(SocialRecords, GoldenBytes) {
  FBLogin login;
  EXPECT_EQ(Enc(login), Bytes());
  login.fbId = "";
  EXPECT_EQ(Enc(login), B({0x0a, 0x00}));

  // The three Data types are separate declarations of similar shape, so each is checked for
  // writing field 1 at zero. The Picture around it writes nothing while it has no data.
  EXPECT_EQ(Enc(FBPlayerProfile::Picture::Data{}), B({0x08, 0x00}));
  EXPECT_EQ(Enc(FriendsProfiles::FriendProfileData::Picture::Data{}), B({0x08, 0x00}));
  EXPECT_EQ(Enc(InvitableFriends::InvitableFriend::Picture::Data{}), B({0x08, 0x00}));
  EXPECT_EQ(Enc(FBPlayerProfile::Picture{}), Bytes());
  EXPECT_EQ(Enc(FriendsProfiles{}), Bytes());
  EXPECT_EQ(Enc(InvitableFriends{}), Bytes());

  const auto empty = Dec<FriendsProfiles>(Bytes());
  EXPECT_FALSE(empty.myId || empty.myName || empty.myPicture);
  EXPECT_TRUE(empty.profiles.empty());
}

TEST(SocialRecords, FriendFilesAreCloudSyncFilesInOrder) {
  FriendsProfiles::FriendProfileData friendData;
  for (int i = 0; i < 3; ++i) {
    auto& file = friendData.files.emplace_back();
    file.key = "f" + std::to_string(i);
  }
  Bytes expected;
  // The expected bytes are built with the file's own encoder, so this comparison covers the field
  // number 4, the framing and the order. The bytes of the file itself are pinned separately below.
  for (const auto& file : friendData.files) expected = Cat({expected, Sub(4, Enc(file))});
  EXPECT_EQ(Enc(friendData), expected);
  // Each file is complete: revision 0 is always written.
  EXPECT_EQ(Enc(friendData.files[0]), Cat({Text(1, "f0"), B({0x10, 0x00})}));
  const auto back = Dec<FriendsProfiles::FriendProfileData>(expected);
  ASSERT_EQ(back.files.size(), 3u);
  EXPECT_EQ(back.files[2].key, std::optional<std::string>("f2"));
}

TEST(SocialRecords, PictureDataKeepsFieldsItLacks) {
  // Field 4 is known to this type and field 3 is not, so 3 goes behind 4.
  const auto data = Dec<FriendsProfiles::FriendProfileData::Picture::Data>(
      Cat({VarintField(4, 2), VarintField(1, 1), VarintField(3, 1)}));
  EXPECT_EQ(Enc(data), Cat({VarintField(1, 1), VarintField(4, 2), VarintField(3, 1)}));
  // Field 3 is known to this type, unlike in the friend's Data above: its zero is dropped on
  // writing and not kept as an unknown field. Field 1 appears although the input lacked it,
  // because it is written at zero as well.
  const auto sized = Dec<FBPlayerProfile::Picture::Data>(Cat({VarintField(5, 7), VarintField(3, 0)}));
  EXPECT_EQ(sized.width, 0);
  EXPECT_EQ(Enc(sized), Cat({B({0x08, 0x00}), VarintField(5, 7)}));
}

// --- online events

TEST(OnlineEventRecords, ListsInFieldOrderAndInterleavedOnInput) {
  OnlineEvent event;
  event.startTimeTimestamp = 1;
  event.min_client_version = 5;
  event.data.emplace_back().name = "d1";
  event.data.emplace_back().name = "d2";
  event.imageUrl = "i";
  event.panel.emplace_back().title = "p";
  event.messages.emplace_back().message = "m";
  const Bytes expected = Cat({VarintField(1, 1), VarintField(5, 5), Sub(6, Text(1, "d1")), Sub(6, Text(1, "d2")),
                              Text(7, "i"), Sub(9, Text(2, "p")), Sub(10, Text(6, "m"))});
  EXPECT_EQ(Enc(event), expected);

  // The members above were already set in number order, so that case alone could not show a
  // sorting fault. Here the numbers arrive as 6, 10, 7, 1, 9, 6, 5 and must give the same bytes,
  // with d1 still ahead of d2.
  const Bytes shuffled = Cat({Sub(6, Text(1, "d1")), Sub(10, Text(6, "m")), Text(7, "i"), VarintField(1, 1),
                              Sub(9, Text(2, "p")), Sub(6, Text(1, "d2")), VarintField(5, 5)});
  EXPECT_EQ(Enc(Dec<OnlineEvent>(shuffled)), expected);

  // The same message inside an event and inside a bare message list.
  OnlineEventMessageList list;
  // The element is copied into the list, and its encoding must not depend on the record that holds
  // it: field 10 of an event and field 1 of the list differ in the tag around it.
  list.messages.push_back(event.messages[0]);
  EXPECT_EQ(Enc(list), Sub(1, Enc(event.messages[0])));

  // Field 11 of an event comes back after field 10.
  const auto extra = Dec<OnlineEvent>(Cat({VarintField(11, 3), Sub(10, Text(6, "m"))}));
  EXPECT_EQ(Enc(extra), Cat({Sub(10, Text(6, "m")), VarintField(11, 3)}));
}

// --- user challenges

TEST(UserChallengeRecords, GoldenBytes) {
  // Two types share this name but not their layout. Here score is an integer and 7 is the varint
  // 10 07; in the nested type score is a float under tag 15 (2 << 3 | 5), where 1.0 is 0x3f800000
  // with its lowest byte first.
  userchallengeleaderboard top;
  top.player_id = 5;
  top.score = 7;
  EXPECT_EQ(Enc(top), B({0x08, 0x05, 0x10, 0x07}));
  UserChallengeDetails::userchallengeleaderboard nested;
  nested.score = 1.0f;
  EXPECT_EQ(Enc(nested), B({0x15, 0x00, 0x00, 0x80, 0x3f}));

  // PlayerInfo's field 5 is its gap.
  const auto info = Dec<UserChallengeDetails::PlayerInfo>(Cat({Text(5, "x"), Text(6, "it")}));
  EXPECT_EQ(Enc(info), Cat({Text(6, "it"), Text(5, "x")}));

  UserChallengeDetails::UserChallengeBody body;
  // The numbers 13, 14, 14, 15 put the list between two single fields, so its elements must be
  // finished before field 15 starts.
  body.verifylevel = "v";
  body.leaderboards.emplace_back().player_id = "a";
  body.leaderboards.emplace_back().player_id = "b";
  body.challenge_id = 9;
  EXPECT_EQ(Enc(body),
            Cat({Text(13, "v"), Sub(14, Text(1, "a")), Sub(14, Text(1, "b")), VarintField(15, 9)}));

  LeaderboardUpdateResponse response;
  // The response takes the same element type as the body's list, where player_id is text. The
  // bytes differ from the body's only in the outer field number, 1 in place of 14.
  response.leaderboards.push_back(body.leaderboards[0]);
  EXPECT_EQ(Enc(response), Sub(1, Text(1, "a")));
}

}  // namespace
