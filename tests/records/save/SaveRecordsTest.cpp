// The player save records on the wire: the save root, the small-file roots
// and the cloud-sync records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/records/save/SaveRecords.h"
#include "tests/records/save/RealisticSave.h"
#include "tests/records/support/FillRecord.h"
#include "tests/records/support/WireBytes.h"

namespace {

using namespace ProtoModels;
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

// --- every type of the family

// Fields 999 (varint) and 1000 (length-delimited), which no save record defines.
const Bytes kUnknown = B({0xb8, 0x3e, 0x2a, 0xc2, 0x3e, 0x02, 'h', 'i'});

TEST(SaveRecords, EveryTypeRoundTripsAndKeepsOrDropsUnknownFields) {
  // The record types come from the SaveTypes list, so a type left out of that list gets no check
  // from this test.
  records::testing::ExpectFamilyRoundTrips(records::family::SaveTypes{}, kUnknown);
}

// --- the save root

TEST(PlayerModelRecord, NewSaveIsEmptyBothWays) {
  EXPECT_TRUE(Enc(PlayerModel{}).empty());
  const PlayerModel p = Dec<PlayerModel>(Bytes());
  // Optional members must come back absent rather than present and empty, because the two states
  // encode differently, as the next test shows.
  EXPECT_FALSE(p.name || p.pid || p.selectedAvatar);
  EXPECT_FALSE(p.cardsPortfolio || p.cardData || p.lootCratesModel || p.secCoins || p.multiplayerRoomsData);
  EXPECT_TRUE(p.purchases.empty() && p.selectedCues.empty());
  EXPECT_EQ(p.handedness, HandednessSettings::RightHand);
  EXPECT_EQ(p.coins, 0);
}

TEST(PlayerModelRecord, GoldenBytes) {
  PlayerModel named;
  named.name = "";  // present though empty: field 32 of length 0
  // The tag is 32 * 8 + 2 = 258, which as a varint is 0x82 0x02; the last byte is the length 0.
  EXPECT_EQ(Enc(named), B({0x82, 0x02, 0x00}));
  const PlayerModel back = Dec<PlayerModel>(B({0x82, 0x02, 0x00}));
  ASSERT_TRUE(back.name.has_value());
  EXPECT_EQ(*back.name, "");

  // 112 goes out before 113, although `selectedCues` is declared first.
  PlayerModel order;
  order.selectedCues = {"a"};
  order.profileData.emplace().timeLastSet = 1;
  // Tag 112 * 8 + 2 = 898 becomes 0x82 0x07 and tag 113 * 8 + 2 = 906 becomes 0x8a 0x07. The
  // members are filled in the opposite order, so the bytes show that field numbers alone decide
  // the output order.
  EXPECT_EQ(Enc(order), B({0x82, 0x07, 0x02, 0x08, 0x01, 0x8a, 0x07, 0x01, 'a'}));

  // A present scrambled number with nothing set is a zero-length field 109.
  PlayerModel lives;
  lives.secLives.emplace();
  EXPECT_EQ(Enc(lives), B({0xea, 0x06, 0x00}));
  EXPECT_TRUE(Dec<PlayerModel>(B({0xea, 0x06, 0x00})).secLives.has_value());

  PlayerModel left;
  left.handedness = HandednessSettings::LeftHand;
  // Field 83 as a varint has the tag 83 * 8 = 664, or 0x98 0x05. LeftHand is 1; RightHand is the
  // default and would leave the output empty.
  EXPECT_EQ(Enc(left), B({0x98, 0x05, 0x01}));

  // -0.0 is left out, NaN is written.
  PlayerModel floats;
  // -0.0 compares equal to the default 0.0, so its sign does not survive a save and reload. NaN
  // equals nothing, not even itself, so it never passes for a default.
  floats.rankLevelDouble = -0.0;
  EXPECT_TRUE(Enc(floats).empty());
  floats.mood = std::numeric_limits<float>::quiet_NaN();
  const Bytes nan = Enc(floats);
  // Two tag bytes (75 * 8 + 5 = 605, so 0xdd 0x04) and four bytes of float. The size is asserted
  // first because the next line indexes the buffer.
  ASSERT_EQ(nan.size(), 6u);
  EXPECT_EQ(nan[0], 0xdd);  // field 75, fixed32
  EXPECT_TRUE(std::isnan(Dec<PlayerModel>(nan).mood));
}

TEST(PlayerModelRecord, FieldsItDoesNotDefineAreDroppedAtTheNextSave) {
  // Listed in ascending field order, so these bytes can be compared directly with what the encoder
  // writes.
  const Bytes known = Cat({VarintField(9, 250), Text(32, "Ann")});
  // The undefined fields cover four wire types, each with its own way to find its end. They stand
  // before the name, so a skip of the wrong length would spoil field 32 and show up as a missing
  // or wrong name.
  const Bytes input = Cat({
      VarintField(9, 250),
      B({0x88, 0x06, 0x05}),                          // 97, varint
      B({0xf2, 0x06, 0x02, 'x', 'y'}),                // 110, length-delimited
      B({0xa5, 0x07, 0x00, 0x00, 0x80, 0x3f}),        // 116, fixed32
      B({0xe1, 0x08, 1, 2, 3, 4, 5, 6, 7, 8}),        // 140, fixed64
      Text(32, "Ann"),
  });
  const PlayerModel p = Dec<PlayerModel>(input);
  EXPECT_EQ(p.coins, 250);
  EXPECT_EQ(p.name, "Ann");
  EXPECT_EQ(Enc(p), known);
}

TEST(PlayerModelRecord, UndeclaredEnumerationValuesFailTheWholeSave) {
  using Sponsorship = MultiplayerRoomsData::MultiplayerRoomData::RoomSponsorship::Sponsorship;
  // Each stored value sits where a save holds it; all of them are refused.
  const auto sponsorship = [](const Bytes& s) {
    // Builds the path from the inside out: `s` is the body of one sponsorship, where field 1 holds
    // a reward and field 2 a task, as the cases below use them.
    return Sub(111, Sub(1, Sub(8, Sub(1, s))));  // rooms > room > roomSponsorship > sponsorships
  };
  // The cases pair a value just past the declared range with -1 for several enumerations, so both
  // ends are checked, and they place it directly in the save, in a sub-record and in list
  // elements.
  const struct {
    const char* what;
    Bytes save;
  } cases[] = {
      {"handedness 2", VarintField(83, 2)},
      {"handedness -1", VarintField(83, -1)},
      {"speedType 3", Sub(103, VarintField(9, 3))},
      {"speedType -1", Sub(103, VarintField(9, -1))},
      {"reward type 2", sponsorship(Sub(1, VarintField(1, 2)))},
      {"task type 4", sponsorship(Sub(2, VarintField(1, 4)))},
      {"task type -1", sponsorship(Sub(2, VarintField(1, -1)))},
      {"task reward type 2", sponsorship(Sub(2, Sub(4, VarintField(1, 2))))},
      {"skill type 4", Sub(29, VarintField(1, 4))},
      {"attribute type 4", Sub(68, VarintField(1, 4))},
      {"training type 2", Sub(70, VarintField(1, 2))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A valid coins field comes first, so the error has to surface even after part of the save was
    // read well. The test calls Decode itself because it needs the error kind, not a record.
    const auto r = records::Decode<PlayerModel>(Cat({VarintField(9, 1), c.save}));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::EnumOutOfRange);
  }

  // The writer applies the same rule as the reader. Without it a bad value in memory would produce
  // a save that can no longer be loaded.
  PlayerModel bad;
  bad.handedness = static_cast<HandednessSettings>(2);
  EXPECT_EQ(records::Encode(bad).error().kind, ErrorKind::EnumOutOfRange);
  PlayerModel badSkill;
  // Here the bad value sits in a list element, so the error must travel up from the element to the
  // result for the whole save.
  badSkill.skills.emplace_back().type = static_cast<SkillType>(7);
  EXPECT_EQ(records::Encode(badSkill).error().kind, ErrorKind::EnumOutOfRange);
  PlayerModel badTask;
  // The same check at the deepest level: the error has to pass through rooms, roomSponsorship,
  // sponsorships and tasks before it reaches the caller.
  badTask.multiplayerRoomsData.emplace().rooms.emplace_back().roomSponsorship.emplace().sponsorships.emplace_back()
      .tasks.emplace_back().type = static_cast<Sponsorship::Task::Type>(4);
  EXPECT_EQ(records::Encode(badTask).error().kind, ErrorKind::EnumOutOfRange);
}

TEST(PlayerModelRecord, ListsCollectInterleavedElementsInInputOrder) {
  // Elements of one list need not be adjacent on the wire. Field 77 is split by field 78, and
  // field 31 by field 34, so a reader that closed a list at the first foreign field would lose or
  // misplace elements.
  const Bytes input = Cat({
      Sub(77, Cat({VarintField(1, 1), Text(2, "first")})),
      VarintField(78, 1),
      Sub(77, Cat({VarintField(1, 2), Text(2, "second")})),
      Sub(31, VarintField(1, 10)),  // trainings and trainingsCooldown interleaved
      Sub(34, VarintField(1, 20)),
      Sub(31, VarintField(1, 11)),
      Sub(29, Bytes()),  // three all-default skills: zero-length elements
      Sub(29, Bytes()),
      Sub(29, Bytes()),
  });
  const PlayerModel p = Dec<PlayerModel>(input);
  // Sizes are asserted, not just expected, before elements are indexed, so a short list ends the
  // test instead of reading past its end.
  ASSERT_EQ(p.usedItems.size(), 2u);
  EXPECT_EQ(p.usedItems[0].activeId, "first");
  EXPECT_EQ(p.usedItems[1].type, 2);
  EXPECT_TRUE(p.hasShownTrainingTutorial);
  ASSERT_EQ(p.trainings.size(), 2u);
  EXPECT_EQ(p.trainings[0].id, 10);
  EXPECT_EQ(p.trainings[1].id, 11);
  ASSERT_EQ(p.trainingsCooldown.size(), 1u);
  EXPECT_EQ(p.trainingsCooldown[0].id, 20);
  // A zero-length element still counts. Each of the three empty occurrences of field 29 adds a
  // skill whose type stays at the default, Serve.
  ASSERT_EQ(p.skills.size(), 3u);
  EXPECT_EQ(p.skills[2].type, SkillType::Serve);
}

TEST(PlayerModelRecord, ReadingIntoALoadedSaveAppendsAndMerges) {
  PlayerModel p;
  p.purchases.emplace_back().productId = "kept";
  // key1 is set here and does not occur in the input, while value1 and isAssigned do. All three
  // must be present afterwards, so field 106 has to be read into the existing object and not into
  // a new one.
  p.secCoins.emplace().key1 = 9;
  p.coins = 5;
  // Taken before decoding: the two appended purchases must not move the element that is already
  // there.
  const InAppPurchaseDAO* first = &p.purchases[0];

  const Bytes input = Cat({
      Sub(43, Text(3, "second")),
      Sub(43, Text(3, "third")),
      Sub(106, VarintField(1, 77)),
      Sub(106, VarintField(15, 1)),  // a second occurrence merges into the first
  });
  ASSERT_TRUE(records::DecodeInto(p, input).ok());
  ASSERT_EQ(p.purchases.size(), 3u);
  EXPECT_EQ(&p.purchases[0], first);
  EXPECT_EQ(p.purchases[0].productId, "kept");
  EXPECT_EQ(p.purchases[2].productId, "third");
  EXPECT_EQ(p.secCoins->key1, 9);
  EXPECT_EQ(p.secCoins->value1, 77);
  EXPECT_TRUE(p.secCoins->isAssigned);
  EXPECT_EQ(p.coins, 5);  // members whose fields do not occur keep their values
}

// Callers may keep references to list elements while the lists grow. The test holds one element of
// each of three lists across the growth, then writes through the references and checks that the
// changes reach the encoded save.
TEST(PlayerModelRecord, ListElementsKeepTheirAddressWhenListsGrow) {
  PlayerModel p;
  LootCratesModel& loot = p.lootCratesModel.emplace();
  LootCratesModel::LootSpace& slot = loot.lootSpaces.emplace_back();
  MultiplayerRoomsData::MultiplayerRoomData& room = p.multiplayerRoomsData.emplace().rooms.emplace_back();
  room.roomName = "room_piazza";
  CardData::Card& card = p.cardData.emplace().cards.emplace_back();

  // With 500 additions a list that stores its elements in one growing block would have to move
  // them many times, leaving `slot`, `room` and `card` dangling.
  for (int i = 0; i < 500; ++i) {
    loot.lootSpaces.emplace_back();
    p.multiplayerRoomsData->rooms.emplace_back();
    p.cardData->cards.emplace_back();
  }
  // Removes the neighbour of the held element, leaving 1 + 500 - 1 = 500 loot spaces. The held one
  // stays at index 0.
  loot.lootSpaces.erase(loot.lootSpaces.begin() + 1);
  // Users change the elements they hold in place, then save the whole tree.
  slot.isOccupied = true;
  room.trophiesWon = 3;
  card.cardCount = 4;
  EXPECT_EQ(&loot.lootSpaces[0], &slot);
  EXPECT_EQ(&p.multiplayerRoomsData->rooms[0], &room);
  EXPECT_EQ(&p.cardData->cards[0], &card);

  const PlayerModel back = Dec<PlayerModel>(Enc(p));
  EXPECT_EQ(back.lootCratesModel->lootSpaces.size(), 500u);
  EXPECT_TRUE(back.lootCratesModel->lootSpaces[0].isOccupied);
  EXPECT_EQ(back.multiplayerRoomsData->rooms[0].trophiesWon, 3);
  EXPECT_EQ(back.cardData->cards[0].cardCount, 4);
}

// --- branches of the tree

TEST(SaveBranches, SubRecordOccurringTwiceMerges) {
  using RoomData = MultiplayerRoomsData::MultiplayerRoomData;
  // Field 8 occurs twice. Single values are combined (field 2 from the first, field 3 from the
  // second), while the nested list in field 1 is appended to, giving cue_a and then cue_b.
  const Bytes input = Cat({
      Text(2, "room_piazza"),
      Sub(8, Cat({Sub(1, Text(3, "cue_a")), VarintField(2, 5)})),
      Sub(8, Cat({Sub(1, Text(3, "cue_b")), VarintField(3, 2)})),
  });
  const RoomData room = Dec<RoomData>(input);
  ASSERT_TRUE(room.roomSponsorship.has_value());
  EXPECT_EQ(room.roomSponsorship->timeOfLastUpdate, 5);
  EXPECT_EQ(room.roomSponsorship->currentUpdateIteration, 2);
  ASSERT_EQ(room.roomSponsorship->sponsorships.size(), 2u);
  EXPECT_EQ(room.roomSponsorship->sponsorships[1].cueName, "cue_b");

  // Present and empty is a zero-length field 8; absent is no field at all.
  RoomData empty;
  empty.roomSponsorship.emplace();
  // The tag is 8 * 8 + 2 = 66, or 0x42, followed by the length 0. A writer that dropped empty
  // sub-records would turn present into absent on reload.
  EXPECT_EQ(Enc(empty), B({0x42, 0x00}));
  EXPECT_TRUE(Dec<RoomData>(B({0x42, 0x00})).roomSponsorship.has_value());
  EXPECT_FALSE(Dec<RoomData>(Bytes()).roomSponsorship.has_value());
}

TEST(SaveBranches, GoldenBytes) {
  LootCratesModel loot;
  loot.speedType = LootCratesModel::LootboxSpeedType::times4;
  // Field 9 as a varint: 9 * 8 = 72, or 0x48, and times4 is stored as 2. Setting the member back
  // to `def` below removes the field, since a plain enumeration has no way to record that it was
  // set.
  EXPECT_EQ(Enc(loot), B({0x48, 0x02}));
  loot.speedType = LootCratesModel::LootboxSpeedType::def;
  EXPECT_TRUE(Enc(loot).empty());

  CardData::Card card;
  // The id is optional, so empty and absent are distinct states here, unlike the plain speedType
  // above.
  card.id = "";
  EXPECT_EQ(Enc(card), B({0x0a, 0x00}));
  EXPECT_EQ(Dec<CardData::Card>(B({0x0a, 0x00})).id, "");
  EXPECT_FALSE(Dec<CardData::Card>(Bytes()).id.has_value());

  using Task = MultiplayerRoomsData::MultiplayerRoomData::RoomSponsorship::Sponsorship::Task;
  Task task;
  task.type = Task::Type::Trickshot;
  EXPECT_EQ(Enc(task), B({0x08, 0x02}));

  // A negative 32-bit number takes the ten-byte form.
  MultiplayerStats::GameStats game;
  game.opponentFlag = -1;
  // The tag is 14 * 8 = 112, or 0x70. The value is sign-extended to 64 bits: nine bytes carry 63
  // one bits in groups of seven, and the last byte carries the remaining one.
  EXPECT_EQ(Enc(game), B({0x70, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}));
  EXPECT_EQ(Dec<MultiplayerStats::GameStats>(Enc(game)).opponentFlag, -1);

  // An empty text inside a text list is an element like any other.
  CollectableItemsModel::Deck deck;
  deck.items = {"a", "", "b"};
  EXPECT_EQ(Enc(deck), B({0x0a, 0x01, 'a', 0x0a, 0x00, 0x0a, 0x01, 'b'}));
  // Dropping the empty text would shift "b" from index 2 to index 1.
  EXPECT_EQ(Dec<CollectableItemsModel::Deck>(Enc(deck)).items, deck.items);

  SkillLevel serve;
  EXPECT_TRUE(Enc(serve).empty());
  // An enumeration encoded on its own is written as field 1 even when its value is 0, whereas the
  // same value as the type of a SkillLevel is left out, as the line above shows.
  EXPECT_EQ(Enc(SkillType::Serve), B({0x08, 0x00}));

  MultiplayerRoomsData rooms;
  // Above 2,147,483,647, the largest signed 32-bit value, so narrowing the total to that type
  // anywhere on the way would change the result.
  rooms.totalCoinsWon = 2'750'000'000;
  EXPECT_EQ(Dec<MultiplayerRoomsData>(Enc(rooms)).totalCoinsWon, 2'750'000'000);

  // A new portfolio holds its (empty) slot list and writes nothing.
  EXPECT_TRUE(Enc(CardsProtfolio{}).empty());
  EXPECT_TRUE(Dec<CardsProtfolio>(Bytes()).selectedCards.empty());
}

TEST(SaveBranches, UnusedFieldNumbersAreSkipped) {
  // Each row decodes `input`, encodes it again and expects `kept`. The lambdas capture nothing, so
  // they convert to plain function pointers and rows for different record types fit in one table.
  // In the SecureLong row field 3 occurs on both sides of the skipped field, and the later value,
  // 2, wins.
  const struct {
    const char* what;
    Bytes input, kept;
    bool (*decodesAndKeeps)(const Bytes&, const Bytes&);
  } cases[] = {
      {"CityData 3", Cat({Text(1, "rome"), VarintField(2, 4), VarintField(3, 9), Sub(4, Text(1, "p"))}),
       Cat({Text(1, "rome"), VarintField(2, 4), Sub(4, Text(1, "p"))}),
       [](const Bytes& in, const Bytes& kept) { return Enc(Dec<CitiesData::CityData>(in)) == kept; }},
      {"MultiplayerStats 2", Cat({Text(1, "me"), VarintField(2, 1), VarintField(3, 7)}),
       Cat({Text(1, "me"), VarintField(3, 7)}),
       [](const Bytes& in, const Bytes& kept) { return Enc(Dec<MultiplayerStats>(in)) == kept; }},
      {"TrainingStage 2", Cat({Text(1, "t"), Text(2, "gone"), VarintField(4, 3)}), Cat({Text(1, "t"), VarintField(4, 3)}),
       [](const Bytes& in, const Bytes& kept) {
         return Enc(Dec<PlayerTrainingStats::TrainingStage>(in)) == kept;
       }},
      {"Item 21", Cat({Text(1, "cue"), VarintField(21, 1)}), Text(1, "cue"),
       [](const Bytes& in, const Bytes& kept) { return Enc(Dec<CollectableItemsModel::Item>(in)) == kept; }},
      {"LootCratesModel 12", Cat({VarintField(4, 2), VarintField(12, 1)}), VarintField(4, 2),
       [](const Bytes& in, const Bytes& kept) { return Enc(Dec<LootCratesModel>(in)) == kept; }},
      {"SecureLong 17", Cat({VarintField(3, 1), VarintField(17, 1), VarintField(3, 2)}), VarintField(3, 2),
       [](const Bytes& in, const Bytes& kept) { return Enc(Dec<SecureLong>(in)) == kept; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.decodesAndKeeps(c.input, c.kept));
  }
}

// --- small-file roots

TEST(SmallFileRoots, WireForms) {
  // This record passes nothing through the wire: a sessionNum of 5 produces no bytes, and fields 1
  // to 3 in the input leave the members at 0. Code that needs these values cannot get them from
  // the encoded form.
  ProtoModels::AnalyticsDAO analytics;
  analytics.sessionNum = 5;
  EXPECT_TRUE(Enc(analytics).empty());
  const auto readBack = Dec<ProtoModels::AnalyticsDAO>(Cat({VarintField(1, 3), VarintField(2, 5), VarintField(3, 9)}));
  EXPECT_EQ(readBack.version, 0);
  EXPECT_EQ(readBack.sessionNum, 0);
  EXPECT_EQ(readBack.lastTimeWhenExited, 0);

  XaUserLogin login;
  login.deviceId = "d";
  EXPECT_EQ(Enc(login), Text(1, "d"));
  login.accessToken = "";  // after logout: emptied, not absent
  // 0x1a is field 3 with a length (3 * 8 + 2). The empty token has to be written, or a reload
  // could not tell it from one that was never set.
  EXPECT_EQ(Enc(login), Cat({Text(1, "d"), B({0x1a, 0x00})}));
  EXPECT_EQ(Dec<XaUserLogin>(Enc(login)).accessToken, "");

  RequestCache cache;
  EXPECT_TRUE(Enc(cache).empty());
  RequestCache::Request& entry = cache.requests.emplace_back();
  entry.key = "k";
  EXPECT_EQ(Enc(cache), Sub(1, Text(1, "k")));  // ticksToExpire 0 is left out

  OwnedItemsDAO owned;
  // Three elements share one name, so the list must not merge or drop duplicates. Only the middle
  // one gets a timeLeft, which makes a swap or a value carried over to a neighbour visible.
  for (int i = 0; i < 3; ++i) owned.ownedItems.emplace_back().name = "energy_pack";
  owned.ownedItems[1].timeLeft = -1;
  const Bytes ownedBytes = Enc(owned);
  EXPECT_EQ(ownedBytes, Cat({Sub(1, Text(1, "energy_pack")),
                             Sub(1, Cat({Text(1, "energy_pack"), VarintField(4, -1)})),
                             Sub(1, Text(1, "energy_pack"))}));
  EXPECT_EQ(Dec<OwnedItemsDAO>(ownedBytes).ownedItems[1].timeLeft, -1);

  RequestsBackendStorage storage;
  storage.lastKnownPid = "pid";
  // Field 2 is dropped on reading, so the second encoding matches a storage that holds the pid
  // alone.
  EXPECT_EQ(Enc(Dec<RequestsBackendStorage>(Cat({Text(1, "pid"), Text(2, "extra")}))), Enc(storage));
}

// --- cloud-sync records

TEST(CloudSync, GoldenBytes) {
  CloudSyncData::CloudSyncFile file;
  // Most default numbers are left out, but this one is not: 0x10 is field 2 as a varint, followed
  // by the value 0.
  EXPECT_EQ(Enc(file), B({0x10, 0x00}));  // revision is always written
  file.key = "";
  file.guid = "";
  file.data = "";
  // The tags 0x0a, 0x10, 0x1a and 0x22 are fields 1 to 4. The three texts are present though
  // empty, so each takes a tag and a zero length.
  EXPECT_EQ(Enc(file), B({0x0a, 0x00, 0x10, 0x00, 0x1a, 0x00, 0x22, 0x00}));
  const auto back = Dec<CloudSyncData::CloudSyncFile>(Enc(file));
  EXPECT_EQ(back.key, "");
  EXPECT_EQ(back.data, "");
  EXPECT_FALSE(Dec<CloudSyncData::CloudSyncFile>(B({0x10, 0x00})).key.has_value());

  // The state the snapshot mode creates: the three versions -1, no GUIDs.
  SnapshotSyncInfo snapshot;
  snapshot.localSnapVersion = -1;
  snapshot.serverSnapSentVersion = -1;
  snapshot.serverSnapAcceptedVersion = -1;
  const Bytes minusOne = B({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01});
  // The versions are fields 1, 3 and 5 (tags 0x08, 0x18 and 0x28). Each takes 1 + 10 bytes, 33 in
  // total, and the absent GUIDs add nothing.
  EXPECT_EQ(Enc(snapshot), Cat({B({0x08}), minusOne, B({0x18}), minusOne, B({0x28}), minusOne}));

  CloudSyncData envelope;
  envelope.snapshotGUID = "";
  envelope.snapshotId = -1;
  // Only field 2 is written. An empty snapshotGUID counts as the default and is left out, unlike
  // the empty key of a CloudSyncFile above.
  EXPECT_EQ(Enc(envelope), Cat({B({0x10}), minusOne}));

  CloudSyncInfo::CloudSyncFileInfo info;
  info.filename = "player.bytes";
  info.localGuid = "";
  EXPECT_EQ(Enc(info), Cat({Text(1, "player.bytes"), B({0x22, 0x00})}));
}

TEST(CloudSync, EnvelopeKeepsUnknownFieldsStateFilesDropThem) {
  const Bytes field9 = VarintField(9, 300);
  // Field 9 appears both inside the file record and in the envelope, and it stands before fields 3
  // and 2. The expected output can then show that each level keeps its own copy and writes it
  // after its own fields.
  const Bytes reply = Cat({Sub(1, Cat({Text(1, "player.bytes"), VarintField(2, 4), field9})), field9,
                           Text(3, "guid"), VarintField(2, 12)});
  const CloudSyncData envelope = Dec<CloudSyncData>(reply);
  ASSERT_EQ(envelope.files.size(), 1u);
  EXPECT_EQ(envelope.files[0].revision, 4);
  EXPECT_EQ(envelope.snapshotId, 12);
  // Own fields in number order, then the kept field 9, in each record.
  EXPECT_EQ(Enc(envelope), Cat({Sub(1, Cat({Text(1, "player.bytes"), VarintField(2, 4), field9})),
                                VarintField(2, 12), Text(3, "guid"), field9}));

  const SnapshotSyncInfo state = Dec<SnapshotSyncInfo>(Cat({Text(2, "g"), field9}));
  EXPECT_EQ(Enc(state), Text(2, "g"));

  CloudSyncInfo sync;
  ASSERT_TRUE(records::DecodeInto(sync, Sub(1, Text(1, "player.bytes"))).ok());
  ASSERT_EQ(sync.files.size(), 1u);
  EXPECT_EQ(sync.files[0].filename, "player.bytes");
  // A server state inside a state file keeps its own unknown fields.
  const Bytes withState = Sub(1, Sub(3, Cat({VarintField(2, 0), field9})));
  // A kept field depends on the record that directly holds it, not on the root. Field 9 survives
  // here although the enclosing state file discards such fields at its own level.
  EXPECT_EQ(Enc(Dec<CloudSyncInfo>(withState)), withState);
}

// --- the realistic save

// Which (record, field) pairs hold a value other than their default
// somewhere in a tree, and which ones the declarations reach from a root.
using FieldSet = std::set<std::pair<std::string_view, std::uint32_t>>;

// Gives the type to descend into: the content of an optional or a list, and the type itself for
// everything else. Just one layer is removed.
template <class M>
struct ElementOf {
  using type = M;
};
template <class X>
struct ElementOf<std::optional<X>> {
  using type = X;
};
template <class X>
struct ElementOf<std::vector<X>> {
  using type = X;
};
template <class X>
struct ElementOf<records::StableList<X>> {
  using type = X;
};

// Walks the declarations only, without an instance, so a field counts even if no save holds it.
// Nothing tracks visited records: a type reached twice just inserts the same pairs again, but a
// record type that contained itself would make the recursion endless.
template <class T>
void Reachable(FieldSet& out) {
  // The lambda is called at once with an empty TypeList value, whose only purpose is to let the
  // compiler deduce the field types F.
  [&]<class... F>(records::TypeList<F...>) {
    ((out.insert({T::Declaration::kName, F::kNumber}),
      [&] {
        using E = typename ElementOf<typename F::Type>::type;
        // The test is made at compile time, so numbers, texts and enumerations end the walk and
        // the function is not instantiated for them.
        if constexpr (records::Record<E>) Reachable<E>(out);
      }()),
     ...);
  }(typename T::Declaration::Fields{});
}

// The counterpart of Reachable for a real record: it visits the same declarations but goes down
// only through values that are present. Both use the record name and field number as the key, so
// the two sets can be compared.
template <class T>
void Populated(const T& record, FieldSet& out) {
  [&]<class... F>(records::TypeList<F...>) {
    (
        [&] {
          const auto& m = record.*F::kMember;
          using M = typename F::Type;
          using E = typename ElementOf<M>::type;
          bool set = false;
          if constexpr (std::is_arithmetic_v<M> || std::is_enum_v<M>) {
            // Compared with the declared default rather than with zero, so a field with another
            // default is judged correctly.
            set = !(m == F::Default());
          } else if constexpr (requires { m.has_value(); }) {
            // A present optional counts as set even when its content is empty or zero, in line
            // with how presence is written.
            set = m.has_value();
            if constexpr (records::Record<E>) {
              if (m) Populated(*m, out);
            }
          } else {
            // Texts and lists land here and count as set when not empty. The elements are then
            // visited one by one, so a field needs a value in just one of them.
            set = !m.empty();
            if constexpr (records::Record<E>) {
              for (const auto& e : m) Populated(e, out);
            }
          }
          if (set) out.insert({T::Declaration::kName, F::kNumber});
        }(),
        ...);
  }(typename T::Declaration::Fields{});
}

TEST(RealisticSave, EveryMemberOfTheTreeIsPopulated) {
  FieldSet reachable, populated;
  Reachable<PlayerModel>(reachable);
  Populated(records::testing::RealisticSave(), populated);
  FieldSet missing;
  for (const auto& f : reachable) {
    // Keys carry the record's name, not its place in the tree. A field of a record type used in
    // several places passes once a single instance sets it.
    if (!populated.count(f)) missing.insert(f);
  }
  // Reports each missing field separately, so one run lists all the gaps. After adding a field to
  // a record under PlayerModel, give it a value in RealisticSave or this fails.
  for (const auto& [record, field] : missing) ADD_FAILURE() << record << " field " << field << " is never set";
  // The walk reaches the leaves of the deepest branches.
  EXPECT_TRUE(reachable.count({"MultiplayerRoomsData.MultiplayerRoomData.RoomSponsorship.Sponsorship.Task", 4}));
  EXPECT_TRUE(reachable.count({"MultiplayerRoomsData.MultiplayerRoomData.RoomSponsorship.Sponsorship.Reward", 2}));
  EXPECT_TRUE(reachable.count({"CareerScoreDAO.StageChallenge", 3}));
  EXPECT_TRUE(reachable.count({"ProtoModels.SecureLong", 16}));
}

TEST(RealisticSave, SurvivesDecodeEncodeDecodeUnchanged) {
  const PlayerModel original = records::testing::RealisticSave();
  const Bytes bytes = Enc(original);
  // Guards the value of the test: a sample save that shrank to almost nothing would pass the
  // comparisons below without proving much.
  ASSERT_GT(bytes.size(), 10'000u);
  const PlayerModel loaded = Dec<PlayerModel>(bytes);
  EXPECT_TRUE(records::Equal(loaded, original));
  const Bytes saved = Enc(loaded);
  // Byte equality is stricter than equal records, since it also fixes field order and the choice
  // of which defaults are left out.
  EXPECT_EQ(saved, bytes);
  const PlayerModel reloaded = Dec<PlayerModel>(saved);
  EXPECT_TRUE(records::Equal(reloaded, original));

  // A spot check that the comparison looks deep into the tree.
  PlayerModel changed = loaded;
  // Relies on the sample having at least three rooms, two sponsorships in the third, and four
  // tasks in the second of those, the last with a reward. Keep these when changing the sample.
  changed.multiplayerRoomsData->rooms[2].roomSponsorship->sponsorships[1].tasks[3].reward->cost += 1;
  EXPECT_FALSE(records::Equal(changed, original));
}

// Room is made once for each field, or once for a run of number fields,
// before anything of it is written: wherever the end of the writer's buffer
// falls in the save (every byte of it, with the buffer grown from each
// size), nothing is written past it (checked by the sanitizers) and the
// bytes are the same.
TEST(RealisticSave, IsWrittenAlikeWhereverTheWritersBufferEnds) {
  const PlayerModel save = records::testing::RealisticSave();
  const Bytes expected = Enc(save);
  // The range includes both ends: 0 starts with no space at all, and expected.size() is an exact
  // fit. Each step encodes the whole save, so the cost grows with the square of its size.
  for (std::size_t room = 0; room <= expected.size(); ++room) {
    engine::wire::Writer writer{Bytes(room)};
    records::ProtoSerializer::Write(save, writer);
    const engine::wire::ByteView written = writer.View();
    // The four-iterator form also compares lengths, so output that is cut short or has extra bytes
    // at the end fails too.
    if (!std::equal(written.begin(), written.end(), expected.begin(), expected.end())) {
      ADD_FAILURE() << "a buffer of " << room << " bytes to start with";
      // Stops at the first bad size, since one fault could otherwise be reported thousands of
      // times.
      break;
    }
  }
}

}  // namespace
