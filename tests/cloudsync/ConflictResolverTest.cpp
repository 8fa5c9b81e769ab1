// The merge toolbox and the progress rule of the resolver.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "src/cloudsync/ConflictResolver.h"
#include "src/profile/ProtoIO.h"

namespace {

// Pins down how two copies of player data become one. A small element type and plain ints drive
// the generic list and pick helpers, and results are compared by address where it matters which
// argument came back. The larger tests build a common state, change two copies of it and hand all
// three to MergeSaves, so most expected numbers are the common value plus both changes. The box
// loot granter is static state that outlives a merge, so the test that installs one also clears
// it.
struct Item {
  std::string id;
  int count = 0;
  bool operator==(const Item&) const = default;
};

// Matches on id alone, while Item's own operator== compares both fields. The merger can therefore
// join {"a", 1} with {"a", 5}, and the expectations still see a wrong count.
class ById : public IMergeInterface<Item> {
 public:
  bool MyEquals(const Item& a, const Item& b) override { return a.id == b.id; }
  Item MyResolver(const Item& a, const Item& b) override { return {a.id, std::max(a.count, b.count)}; }
};

using Items = std::vector<Item>;

TEST(ResolveConflictTest, MergeJoinsEqualElementsAndAnEmptySideGivesTheOtherItself) {
  ById merger;
  auto remote = std::make_shared<Items>(Items{{"a", 1}, {"b", 2}});
  auto local = std::make_shared<Items>(Items{{"a", 5}});
  EXPECT_EQ(*XaResolveConflict::ResolveConflictMerge(remote, local, merger), (Items{{"a", 5}, {"b", 2}}));
  // Comparing shared_ptrs compares addresses: with an empty or null side the very list passed in
  // comes back, not an equal copy.
  auto empty = std::make_shared<Items>();
  EXPECT_EQ(XaResolveConflict::ResolveConflictMerge(empty, local, merger), local);
  EXPECT_EQ(XaResolveConflict::ResolveConflictMerge(std::shared_ptr<Items>(), local, merger), local);
  EXPECT_EQ(XaResolveConflict::ResolveConflictMerge(remote, empty, merger), remote);
  // Three copies of one element and two others: the final elements fill
  // the places of merged ones.
  auto many = std::make_shared<Items>(Items{{"a", 1}, {"c", 3}, {"a", 2}});
  // The counts 1, 2 and 9 of "a" collapse into one element with 9. Vector equality also fixes the
  // order, so "d" has to land behind "c".
  auto more = std::make_shared<Items>(Items{{"a", 9}, {"d", 4}});
  EXPECT_EQ(*XaResolveConflict::ResolveConflictMerge(many, more, merger), (Items{{"a", 9}, {"c", 3}, {"d", 4}}));
}

TEST(ResolveConflictTest, TheChoicesTable) {
  const int r = 1, l = 2;
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeLocalClassIfNotNull(&r, &l), &l);
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeLocalClassIfNotNull<int>(&r, nullptr), &r);
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeRemoteClassIfNotNull(&r, &l), &r);
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeRemoteClassIfNotNull<int>(nullptr, &l), &l);
  // Here the fallback depends on emptiness, not on null: &none is a valid pointer to a list
  // without elements.
  const std::vector<int> full{1}, none;
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeLocalListIfNotEmpty(&full, &none), &full);
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeRemoteListIfNotEmpty(&none, &full), &full);
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeRemoteListIfNotEmpty(&full, &none), &full);
  // Equal values in two separate objects, so the address of the result shows which one a tie
  // returns.
  const int a = 3, b = 3;
  EXPECT_EQ(&XaResolveConflict::ResolveConflictTakeMax(a, b), &b) << "ties give local";
  EXPECT_EQ(&XaResolveConflict::ResolveConflictTakeMin(a, b), &b);
  // The literals live until the end of the full expression, so a returned reference to one is
  // still valid during the comparison.
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeMax(7, 3), 7);
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeMin(7, 3), 3);
}

TEST(ConflictResolverTest, StagesThenCoinsDecideTheOldRuleAndEqualKeepsLocal) {
  using R = ConflictResolverXaRallyport2015;
  // The first number of a pair outranks the second: {2, 0} beats {1, 10} although it has fewer
  // coins. Coins decide when the stages are equal.
  EXPECT_EQ(R::GetVersionToResolve({1, 10}, {2, 0}), R::ConflictVersion::Remote);
  EXPECT_EQ(R::GetVersionToResolve({1, 10}, {1, 11}), R::ConflictVersion::Remote);
  EXPECT_EQ(R::GetVersionToResolve({1, 10}, {1, 10}), R::ConflictVersion::Local);
  EXPECT_EQ(R::GetVersionToResolve({2, 0}, {1, 99}), R::ConflictVersion::Local);
}

using ProtoModels::PlayerModel;
using Space = ProtoModels::LootCratesModel::LootSpace;

// The product id is the same for all purchases made here, so the receipt is what tells two of them
// apart.
ProtoModels::InAppPurchaseDAO Purchase(const char* receipt, int coins) {
  ProtoModels::InAppPurchaseDAO p;
  p.productId = "coins_pack";
  p.receipt = receipt;
  p.coins = coins;
  return p;
}
// Updates an existing card in place, so an id stays unique in the list. Leaving out the level sets
// it back to 1, also on a card that had a higher one.
void SetCard(PlayerModel& m, const char* id, int count, int level = 1) {
  if (!m.cardData) m.cardData.emplace();
  for (auto& c : m.cardData->cards)
    if (c.id == id) {
      c.cardCount = count;
      c.level = level;
      return;
    }
  ProtoModels::CardData::Card card;
  card.id = id;
  card.cardCount = count;
  card.level = level;
  m.cardData->cards.push_back(card);
}
// -1 keeps a missing card apart from one whose count is 0.
int CardCount(const PlayerModel& m, const char* id) {
  if (m.cardData)
    for (const auto& c : m.cardData->cards)
      if (c.id == id) return c.cardCount;
  return -1;
}
void SetTrophies(PlayerModel& m, const char* room, int trophies) {
  if (!m.multiplayerRoomsData) m.multiplayerRoomsData.emplace();
  for (auto& r : m.multiplayerRoomsData->rooms)
    if (r.roomName == room) {
      r.trophiesWon = trophies;
      return;
    }
  ProtoModels::MultiplayerRoomsData::MultiplayerRoomData r;
  r.roomName = room;
  r.trophiesWon = trophies;
  m.multiplayerRoomsData->rooms.push_back(r);
}
int Trophies(const PlayerModel& m, const char* room) {
  if (m.multiplayerRoomsData)
    for (const auto& r : m.multiplayerRoomsData->rooms)
      if (r.roomName == room) return r.trophiesWon;
  return -1;
}
// Use types from 1 up: Slots reports a free slot as 0, so a box of type 0 would look like no box.
Space Box(int type, bool opening = false) {
  Space s;
  s.isOccupied = true;
  s.boxType = type;
  s.isOpening = opening;
  s.timeWhenStartedOpening = opening ? 1000 : 0;
  return s;
}
// emplace drops the slots the model had before, so the list given is the whole new set.
void SetSlots(PlayerModel& m, std::vector<Space> slots) {
  m.lootCratesModel.emplace();
  for (auto& s : slots) m.lootCratesModel->lootSpaces.push_back(s);
}
// Needs a model that SetSlots has filled, since the optional is read without a check.
std::vector<int> Slots(const PlayerModel& m) {
  std::vector<int> out;
  for (const auto& s : m.lootCratesModel->lootSpaces) out.push_back(s.isOccupied ? s.boxType : 0);
  return out;
}

// Two copies changed since their common state: whatever each earned,
// bought or spent is in the merge once, whichever copy is the base.
TEST(ConflictResolverTest, TheMergeKeepsWhatEitherCopyEarnedBoughtOrSpentSinceTheCommonState) {
  PlayerModel common;
  common.coins = 100;
  common.rankExperience = 10;
  common.practiceModeGamesPlayed = 2;
  SetCard(common, "red", 5);
  SetTrophies(common, "park", 30);
  SetSlots(common, {Box(1), Box(2), Space{}, Space{}});
  common.purchases.push_back(Purchase("old", 500));

  PlayerModel a = common, b = common;
  // A: wins 40 coins, buys a pack of 1000, opens box 1, places box 3, wins
  // 3 cards and 10 trophies.
  a.coins = 100 + 40 + 1000;
  a.purchases.push_back(Purchase("a-pack", 1000));
  a.lootCratesModel->lootSpaces[0] = Space{};
  a.lootCratesModel->lootSpaces[2] = Box(3);
  SetCard(a, "red", 8);
  SetCard(a, "blue", 2);
  SetTrophies(a, "park", 40);
  a.rankExperience = 25;
  a.practiceModeGamesPlayed = 5;
  // B: spends 60 coins, places box 4 (the same free slot as A's), starts
  // opening box 2, upgrades red (cards spent), loses 5 trophies.
  b.coins = 40;
  // Index 2 was free in the common state and A has filled it too, so the merge must move one of
  // the two boxes.
  b.lootCratesModel->lootSpaces[2] = Box(4);
  b.lootCratesModel->lootSpaces[1] = Box(2, true);
  SetCard(b, "red", 1, 2);
  SetTrophies(b, "park", 25);
  b.rankExperience = 13;
  b.practiceModeGamesPlayed = 3;

  // Both argument orders must give the same totals, otherwise the result would depend on which
  // device happens to merge.
  for (bool aIsBase : {true, false}) {
    SCOPED_TRACE(aIsBase ? "A is the base" : "B is the base");
    std::string what;
    PlayerModel m = aIsBase ? ConflictResolverXaRallyport2015::MergeSaves(a, b, common, &what)
                            : ConflictResolverXaRallyport2015::MergeSaves(b, a, common, &what);
    // A's change is 1140 - 100 = +1040 and B's is 40 - 100 = -60, which gives 1080. The pack's
    // 1000 coins are inside A's change and must not be added again for the purchase record.
    EXPECT_EQ(m.coins, 100 + 40 + 1000 - 60);
    EXPECT_EQ(m.purchases.size(), 2u);
    // Changes are summed, not the larger count taken: A went from 5 to 8 and B from 5 to 1, which
    // leaves 4.
    EXPECT_EQ(CardCount(m, "red"), 5 + 3 - 4);
    EXPECT_EQ(CardCount(m, "blue"), 2);
    EXPECT_EQ(Trophies(m, "park"), 30 + 10 - 5);
    EXPECT_EQ(m.rankExperience, 10 + 15 + 3);
    EXPECT_EQ(m.practiceModeGamesPlayed, 2 + 3 + 1);
    // Box 1 stays opened; box 2 keeps opening; 3 and 4 both placed.
    std::vector<int> slots = Slots(m);
    // Sorted because the places of boxes 3 and 4 may depend on the base. The slot freed by box 1
    // makes room for both, with one slot left over.
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_TRUE(m.lootCratesModel->lootSpaces[1].isOpening);
    EXPECT_NE(what.find("coins"), std::string::npos) << what;
  }
}

TEST(ConflictResolverTest, APurchaseBothCopiesCreditedCountsOnceAndABoxWithoutASlotIsGranted) {
  PlayerModel common;
  common.coins = 100;
  SetSlots(common, {Space{}});
  PlayerModel a = common, b = common;
  // The store reported one purchase to both devices; both credited it.
  a.coins = b.coins = 1100;
  a.purchases.push_back(Purchase("same", 1000));
  b.purchases.push_back(Purchase("same", 1000));
  a.lootCratesModel->lootSpaces[0] = Box(1);
  b.lootCratesModel->lootSpaces[0] = Box(2);
  int granted = 0;
  ConflictResolverXaRallyport2015::SetBoxLootGranter([&](PlayerModel& save, const Space& box) {
    ++granted;
    // The payout depends on the type, so the total names the box that found no slot: 14 coins mean
    // box 2, while box 1 would have given 7.
    save.coins += 7 * box.boxType;
    return true;
  });
  PlayerModel m = ConflictResolverXaRallyport2015::MergeSaves(a, b, common);
  // The granter captures a local by reference, so it must be gone before this test returns.
  ConflictResolverXaRallyport2015::SetBoxLootGranter({});
  EXPECT_EQ(m.purchases.size(), 1u);
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(Slots(m), (std::vector<int>{1}));
  EXPECT_EQ(m.coins, 1100 + 14) << "the pack once, the homeless box's loot granted";
}

TEST(ConflictResolverTest, ItemsAreAUnion) {
  ProtoModels::OwnedItemsDAO a, b;
  ProtoModels::OwnedItemDAO x, y;
  x.name = "x";
  y.name = "y";
  a.ownedItems.push_back(x);
  b.ownedItems.push_back(x);
  b.ownedItems.push_back(y);
  // "x" is owned on both sides and counts once, so the union has two items, not three.
  EXPECT_EQ(ConflictResolverXaRallyport2015::MergeItems(a, b).ownedItems.size(), 2u);
}

TEST(ConflictResolverTest, OnlyLoadableSavesPass) {
  ProtoModels::PlayerModel model;
  EXPECT_FALSE(ConflictResolverBase::IsLoadableSave("player.bytes", {})) << "an empty file is no save";
  model.coins = 3;
  std::optional<engine::Bytes> bytes = ProtoIO::SerializeToByteArray(&model);
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(ConflictResolverBase::IsLoadableSave("player.bytes", engine::ByteView(*bytes)));
  const engine::Bytes junk{0xff, 0xff, 0xff};
  EXPECT_FALSE(ConflictResolverBase::IsLoadableSave("player.bytes", engine::ByteView(junk)));
}

}  // namespace
