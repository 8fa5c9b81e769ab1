// The merge toolbox and the progress rule of the resolver.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/cloudsync/ConflictResolver.h"
#include "src/profile/ProtoIO.h"

namespace {

struct Item {
  std::string id;
  int count = 0;
  bool operator==(const Item&) const = default;
};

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
  auto empty = std::make_shared<Items>();
  EXPECT_EQ(XaResolveConflict::ResolveConflictMerge(empty, local, merger), local);
  EXPECT_EQ(XaResolveConflict::ResolveConflictMerge(std::shared_ptr<Items>(), local, merger), local);
  EXPECT_EQ(XaResolveConflict::ResolveConflictMerge(remote, empty, merger), remote);
  // Three copies of one element and two others: the final elements fill
  // the places of merged ones.
  auto many = std::make_shared<Items>(Items{{"a", 1}, {"c", 3}, {"a", 2}});
  auto more = std::make_shared<Items>(Items{{"a", 9}, {"d", 4}});
  EXPECT_EQ(*XaResolveConflict::ResolveConflictMerge(many, more, merger), (Items{{"a", 9}, {"c", 3}, {"d", 4}}));
}

TEST(ResolveConflictTest, TheChoicesTable) {
  const int r = 1, l = 2;
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeLocalClassIfNotNull(&r, &l), &l);
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeLocalClassIfNotNull<int>(&r, nullptr), &r);
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeRemoteClassIfNotNull(&r, &l), &r);
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeRemoteClassIfNotNull<int>(nullptr, &l), &l);
  const std::vector<int> full{1}, none;
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeLocalListIfNotEmpty(&full, &none), &full);
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeRemoteListIfNotEmpty(&none, &full), &full);
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeRemoteListIfNotEmpty(&full, &none), &full);
  const int a = 3, b = 3;
  EXPECT_EQ(&XaResolveConflict::ResolveConflictTakeMax(a, b), &b) << "ties give local";
  EXPECT_EQ(&XaResolveConflict::ResolveConflictTakeMin(a, b), &b);
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeMax(7, 3), 7);
  EXPECT_EQ(XaResolveConflict::ResolveConflictTakeMin(7, 3), 3);
}

TEST(ConflictResolverTest, StagesThenCoinsDecideTheOldRuleAndEqualKeepsLocal) {
  using R = ConflictResolverXaRallyport2015;
  EXPECT_EQ(R::GetVersionToResolve({1, 10}, {2, 0}), R::ConflictVersion::Remote);
  EXPECT_EQ(R::GetVersionToResolve({1, 10}, {1, 11}), R::ConflictVersion::Remote);
  EXPECT_EQ(R::GetVersionToResolve({1, 10}, {1, 10}), R::ConflictVersion::Local);
  EXPECT_EQ(R::GetVersionToResolve({2, 0}, {1, 99}), R::ConflictVersion::Local);
}

TEST(ConflictResolverTest, MergedProgressKeepsTheHigherOfEveryCounterAndEveryPurchase) {
  ProtoModels::PlayerModel base, other;
  base.rankExperience = 100;
  base.coins = 5;
  other.rankExperience = 50;
  other.multiplayerWins = 4;
  other.coins = 900;  // coins are spent too: never maxed
  ProtoModels::InAppPurchaseDAO p;
  p.productId = "pack";
  other.purchases.push_back(p);
  base.purchases.push_back(p);
  ProtoModels::InAppPurchaseDAO q;
  q.productId = "other";
  other.purchases.push_back(q);
  EXPECT_GT(ConflictResolverXaRallyport2015::CompareProgress(base, other), 0);
  ProtoModels::PlayerModel merged = ConflictResolverXaRallyport2015::MergeProgress(base, other);
  EXPECT_EQ(merged.rankExperience, 100);
  EXPECT_EQ(merged.multiplayerWins, 4);
  EXPECT_EQ(merged.coins, 5);
  EXPECT_EQ(merged.purchases.size(), 2u);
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
