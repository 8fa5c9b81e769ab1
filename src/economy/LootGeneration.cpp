// Drawing a box's contents and granting them: the game road (CreateLoot over
// CreateLootArguments, AddCards per rarity), the pools and lists, and the
// second generator that the catalogue keeps for its precise rules.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/content/MainConfig.h"
#include "src/economy/LootBoxesBackend.h"
#include "src/economy/LootBoxesDB.h"
#include "src/foundation/Xa.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"

using BoxDescriptor = LootBoxesDB::BoxDescriptor;
using LootDescription = BoxDescriptor::LootDescription;
using Variation = BoxDescriptor::Variation;
using Loot = LootBoxesDB::Loot;
using LootElement = LootBoxesDB::LootElement;
using BallsList = LootBoxesDB::BallsList;
using LootList = LootBoxesDB::LootList;
using Ball = LootBoxesDB::Ball;

namespace {

// The order matters in two places: the game road appends Normal cards first and Epic cards last,
// and the second generator's enforced search for a new ball stops at the first rarity in this
// order that still has one.
constexpr CollectableCardType kRarities[] = {CollectableCardType::Normal, CollectableCardType::Rare,
                                             CollectableCardType::Epic};

// In the default rounding mode a half goes to its even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// A new loot of this box, variation and season with nothing in it yet.
Loot NewLoot(const BoxDescriptor& box, const Variation& variation, int season) {
  Loot loot;
  loot.box = &box;
  loot.variationIndex = int(variation.subtype);
  loot.season = season;
  return loot;
}

// Coins, then xadollars, each only when the draw gives something.
void AddCurrencies(Loot& loot, const LootDescription& d) {
  const int coins = d.coinsRange.Random();
  const int cash = d.cashRange.NextRandom();
  if (coins > 0) loot.lootList.emplace_back(LootBoxesDB::LootElementType::Coins, coins);
  if (cash > 0) loot.lootList.emplace_back(LootBoxesDB::LootElementType::Cash, cash);
}

// Cards from a quantity range (min, max), limited to what is still missing.
int QuantityFromRange(const LootBoxesDB::FloatRange& range, int missing) {
  // The result is at least 1, so loops that add it make progress. A range of (2, 5) with 3 missing
  // gives hi 3 and lo 2, so 2 or 3 is drawn; Range leaves out its upper bound, hence hi + 1. A
  // range of (4, 6) with 2 missing gives lo 4 above hi 2, and the smaller, 2, is returned.
  const int hi = std::min(std::max(1, RoundEven(range.max)), std::max(1, missing));
  const int lo = std::max(1, RoundEven(range.min));
  if (lo < hi) return engine::Random::Range(lo, hi + 1);
  return std::min(lo, hi);
}

}  // namespace

// ------------------------------------------------------------------ arguments

BoxDescriptor::CreateLootArguments BoxDescriptor::CreateLootArguments::Create(MainConfig& config, int season,
                                                                                int subtype) {
  CreateLootArguments args;
  if (BocceBallsDB* balls = config.balls.Get()) {
    args.allBalls = balls->NewPlayingBallsList();
    args.ownedBalls = balls->OwnedBalls(XaPlayerSettings::PlayerCards());
  }
  args.season = season;
  args.variationIndex = subtype;
  return args;
}

BoxDescriptor::CreateLootArguments BoxDescriptor::CreateLootArguments::Create(LootBoxSpace& space,
                                                                                MainConfig& config) {
  return Create(config, space.season(), space.subtype());
}

// ------------------------------------------------------------------ the game road

Loot BoxDescriptor::CreateLoot(const CreateLootArguments& args) const {
  // An unknown variation and a variation without contents for the season end alike: an error is
  // logged and the caller gets an empty loot that still holds its box and season.
  const Variation* variation = VariationAtIndex(args.variationIndex);
  const LootDescription* lootDesc = variation ? variation->GetForSeason(args.season) : nullptr;
  if (!lootDesc) {
    engine::Log::Error("Box " + name + " has no contents to draw");
    Loot empty;
    empty.box = this;
    empty.season = args.season;
    return empty;
  }
  Loot loot = NewLoot(*this, *variation, args.season);
  AddCurrencies(loot, *lootDesc);
  for (CollectableCardType type : kRarities) AddCards(type, loot, *lootDesc, args);
  return loot;
}

// Spreads the rarity's total over at most UniqueCount different balls, as evenly as whole numbers
// allow. The loot is left as it was when the rarity has no cards or no ball can be found.
void BoxDescriptor::AddCards(CollectableCardType cardType, Loot& loot, const LootDescription& lootDesc,
                             const CreateLootArguments& args) const {
  const int total = lootDesc.TotalCount(cardType);
  const int unique = lootDesc.UniqueCount(cardType);
  if (total == 0) return;
  // The later season wins: a loot of season 1 under a minSeason of 3 draws from season 3.
  const int season = std::max(lootDesc.minSeason, loot.season);
  const BallsList all(args.allBalls, args.ownedBalls);
  // The season filter has to come last. It tops the pool up from the nearest other seasons when
  // fewer than unique balls are left, and so counts and borrows only balls that already passed the
  // level and rarity filters.
  BallsList pool = all.FilterByNotMaxedOut().FilterByCardType(cardType).FilterSeasons(season, season, unique);
  // Balls at their last level still take cards when nothing else is left.
  if (pool.Count() == 0) pool = all.FilterByCardType(cardType).FilterSeasons(season, season, unique);
  if (pool.Count() == 0) {
    engine::Log::Error(std::string("Did not find card type ") + ::ToString(cardType));
    return;
  }
  // The balls are taken from the front of the pool below, so this shuffle is what makes the choice
  // random.
  pool.Shuffle(1);
  // Never more balls than cards: a ball entry of no cards would be shown
  // (and counted as a new ball) without giving anything.
  const int n = std::min({unique, pool.Count(), total});
  if (n <= 0) return;
  // The last ball takes the remainder, so the quantities add up to total: 10 cards over 3 balls
  // give 3, 3 and 4.
  const int each = total / n;
  for (int i = 0; i < n; ++i)
    loot.lootList.emplace_back(pool.balls[size_t(i)], i + 1 < n ? each : total - each * (n - 1));
}

Loot LootBoxesDB::CreateLootForFreeBox(MainConfig& config) {
  BoxDescriptor* box = GetBox(LootBoxType::Box1);
  const Variation* variation = box ? box->GetVariationOrDefault(Variation::Subtype::FreeBox) : nullptr;
  if (!variation) {
    engine::Log::Error("The box catalogue has no Box1 for the free box");
    return Loot();
  }
  int season = 0;
  if (XaPlayerSettings* settings = XaPlayerSettings::instance())
    season = LootBoxesBackend::Of(*settings).highestSeasonReached();
  // Passes the subtype of the variation that was found, not FreeBox itself: the lookup above may
  // have settled for a default, and CreateLoot looks the variation up again by this number.
  return box->CreateLoot(BoxDescriptor::CreateLootArguments::Create(config, season, int(variation->subtype)));
}

// ------------------------------------------------------------------ granting

void LootElement::RecordPlayerState() {
  if (ball) {
    CardsData& cards = XaPlayerSettings::PlayerCards();
    wasBallOwned = ball->isOwned(cards);
    collectedCardsAtStart = ball->cardData(cards).cardCount();
  }
  if (isCurrency()) {
    WalletManager* wallet = WalletManager::instance();
    quantityAtStart = wallet ? wallet->CurrencyCount(currencyType()) : 0;
  }
}

// Meant for Coins and Cash entries. Any other type is logged as an error and answered with coins,
// so test isCurrency first.
CurrencyType LootElement::currencyType() const {
  if (elementType == LootBoxesDB::LootElementType::Coins) return CurrencyType::coins;
  if (elementType == LootBoxesDB::LootElementType::Cash) return CurrencyType::xadollars;
  engine::Log::Error(std::string("Problem with currency type ") + ::ToString(elementType));
  return CurrencyType::coins;
}

// Compares the two enumerations by number, so Coins and Cash must keep the same values as coins
// and xadollars. The first test keeps diamonds from matching an element type that happens to share
// its number.
bool LootElement::IsCurrency(CurrencyType c) const {
  return (c == CurrencyType::coins || c == CurrencyType::xadollars) && int(c) == int(elementType);
}

// Takes the state as it is at the time of the call, so it belongs before GiveLootToPlayer;
// afterwards the amounts would already include this loot.
void Loot::RecordPlayerState() {
  for (LootElement& e : lootList) e.RecordPlayerState();
}

// Credits every currency and ball entry and returns false when part of a currency did not reach
// the wallet, be it for the cap or for want of a wallet. Nothing marks the loot as given, so a
// second call would credit it again.
bool Loot::GiveLootToPlayer() {
  WalletManager* wallet = WalletManager::instance();
  bool all = true;
  for (LootElement& e : lootList) {
    e.quantityNotCredited = 0;
    switch (e.elementType) {
      case LootBoxesDB::LootElementType::Coins:
      case LootBoxesDB::LootElementType::Cash: {
        if (!wallet) {
          e.quantityNotCredited = e.quantity;
          break;
        }
        e.quantityNotCredited = wallet->AddCurrencyUpToCap(e.currencyType(), e.quantity).notCredited;
        break;
      }
      case LootBoxesDB::LootElementType::Ball:
        if (e.ball) e.ball->AddCards(XaPlayerSettings::PlayerCards(), e.quantity);
        break;
      case LootBoxesDB::LootElementType::Chalk:
      case LootBoxesDB::LootElementType::DeckCard:
        break;
    }
    // Only the Coins and Cash cases can leave this above 0, which is why currencyType can be asked
    // here without running into its error branch.
    if (e.quantityNotCredited > 0) {
      all = false;
      engine::Log::Warning("Box contents over the wallet's cap: " + std::to_string(e.quantityNotCredited) + " " +
                           ::ToString(e.currencyType()) + " not credited");
    }
  }
  return all;
}

// The pointers lead into lootList, so that callers can change the entries. They hold only while
// the loot lives and lootList is not resized.
std::vector<LootElement*> Loot::GetBalls() {
  std::vector<LootElement*> out;
  for (LootElement& e : lootList)
    if (e.ball) out.push_back(&e);
  return out;
}

std::vector<LootElement*> Loot::GetBallsOfType(CollectableCardType type) {
  std::vector<LootElement*> out;
  for (LootElement& e : lootList)
    if (e.ball && e.ball->cardType == type) out.push_back(&e);
  return out;
}

// Adds up cards, not entries: three balls with 3, 3 and 4 cards count as 10.
int Loot::GetTotalCountOfType(CollectableCardType type) const {
  int total = 0;
  for (const LootElement& e : lootList)
    if (e.ball && e.ball->cardType == type) total += e.quantity;
  return total;
}

int Loot::TotalCurrency(CurrencyType type) const {
  int total = 0;
  for (const LootElement& e : lootList)
    if (e.IsCurrency(type)) total += e.quantity;
  return total;
}

// Meaningful only after GiveLootToPlayer, which sets the leftover of each entry.
int Loot::TotalNotCredited(CurrencyType type) const {
  int total = 0;
  for (const LootElement& e : lootList)
    if (e.IsCurrency(type)) total += e.quantityNotCredited;
  return total;
}

LootElement BoxDescriptor::LootItemDescription::CreateLootElement() const { return LootElement(elementType, quantity); }

// Appends to the target without clearing it; what the loot already holds stays in front.
void BoxDescriptor::PredefinedLoot::FillLoot(Loot& target) const {
  for (const LootItemDescription& item : loot) target.lootList.push_back(item.CreateLootElement());
}

// ------------------------------------------------------------------ pools

BallsList BallsList::Carrying(BallList list) const {
  // Wraps a filtered list and hands on the owned list by sharing the pointer, not by copying the
  // balls. Shuffle therefore has to replace that list instead of reordering it in place.
  BallsList out(std::move(list));
  out.owned = owned;
  return out;
}

// An empty list gives null, which callers use to move on to their next fallback.
Ball* BallsList::Random() const {
  if (balls.empty()) return nullptr;
  return balls[size_t(engine::Random::Range(0, Count()))];
}

void BallsList::Remove(Ball* ball) {
  auto it = std::find(balls.begin(), balls.end(), ball);
  if (it != balls.end()) balls.erase(it);
}

void BallsList::AddIfNotExist(Ball* ball) {
  if (std::find(balls.begin(), balls.end(), ball) == balls.end()) balls.push_back(ball);
}

BallsList& BallsList::Shuffle(int repeats) {
  for (int i = 0; i < repeats; ++i) {
    Xa::Shuffle(&balls);
    if (owned) {
      // The owned list is shared with the pools filtered from this one.
      auto copy = std::make_shared<BallList>(*owned);
      Xa::Shuffle(copy.get());
      owned = copy;
    }
  }
  return *this;
}

BallsList BallsList::FilterSeasons(int minSeasonInclusive, int maxSeasonInclusive) const {
  BallList out;
  for (Ball* b : balls)
    if (b->season >= minSeasonInclusive && b->season <= maxSeasonInclusive) out.push_back(b);
  return Carrying(std::move(out));
}

// Widens the season range when it holds fewer than minCards balls; despite the name it counts
// balls, not cards. With minCards 3 and one ball in range, the two nearest of the others are
// added. If there are not enough others, all of them are taken and the result stays short.
BallsList BallsList::FilterSeasons(int minSeasonInclusive, int maxSeasonInclusive, int minCards) const {
  BallsList in = FilterSeasons(minSeasonInclusive, maxSeasonInclusive);
  const int missing = minCards - in.Count();
  if (missing <= 0) return in;
  const LootBoxesDB::IntRange range{minSeasonInclusive, maxSeasonInclusive};
  BallList others;
  for (Ball* b : balls)
    if (!range.IsInRange(b->season)) others.push_back(b);
  // Equally near balls in a random order: taken in catalogue order, the
  // last of them would never drop.
  if (int(others.size()) > missing) Xa::Shuffle(&others);
  // The sort must be stable: it keeps the shuffled order among balls at the same distance, which
  // is what gives each of them a chance.
  std::stable_sort(others.begin(), others.end(),
                   [&](const Ball* a, const Ball* b) { return range.Distance(a->season) < range.Distance(b->season); });
  for (int i = 0; i < missing && i < int(others.size()); ++i) in.balls.push_back(others[size_t(i)]);
  return in;
}

BallsList BallsList::FilterByCardType(int cardType) const {
  BallList out;
  for (Ball* b : balls)
    if (int(b->cardType) == cardType) out.push_back(b);
  return Carrying(std::move(out));
}

BallsList BallsList::FilterByNotMaxedOut() const {
  BallList out;
  CardsData& cards = XaPlayerSettings::PlayerCards();
  for (Ball* b : balls)
    if (!b->isMaxLevel(cards)) out.push_back(b);
  return Carrying(std::move(out));
}

// Ownership is read from the player's cards, not from the owned list. Unlike the other filters,
// this one does not hand that list on to its result.
BallsList BallsList::FilterByOwned(bool isOwned) const {
  BallList out;
  CardsData& cards = XaPlayerSettings::PlayerCards();
  for (Ball* b : balls)
    if (b->isOwned(cards) == isOwned) out.push_back(b);
  return BallsList(std::move(out));
}

// Sorted and without duplicates. std::unique drops only neighbouring repeats, so the sort must
// come first, and FilterByMinSeasons relies on the order for its binary search.
std::vector<int> BallsList::AvailableSeasons() const {
  std::vector<int> seasons;
  for (const Ball* b : balls) seasons.push_back(b->season);
  std::sort(seasons.begin(), seasons.end());
  seasons.erase(std::unique(seasons.begin(), seasons.end()), seasons.end());
  return seasons;
}

// Keeps the balls of the lowest seasons that occur in the list: with seasons 1, 2, 4 and 7 and a
// number of 2, those of 1 and 2 remain. A number at or above the count of seasons keeps
// everything, 0 or less keeps nothing.
BallsList BallsList::FilterByMinSeasons(int numberOfMinSeasons) const {
  std::vector<int> seasons = AvailableSeasons();
  if (numberOfMinSeasons < int(seasons.size())) seasons.resize(size_t(std::max(0, numberOfMinSeasons)));
  BallList out;
  for (Ball* b : balls)
    if (std::binary_search(seasons.begin(), seasons.end(), b->season)) out.push_back(b);
  return Carrying(std::move(out));
}

// ------------------------------------------------------------------ the second generator's list

int LootList::CueCardCount() const {
  int n = 0;
  for (const LootElement& e : loot)
    if (e.elementType == LootBoxesDB::LootElementType::Ball) n += e.quantity;
  return n;
}

int LootList::ChalkCardCount() const {
  int n = 0;
  for (const LootElement& e : loot)
    if (e.elementType == LootBoxesDB::LootElementType::Chalk) n += e.quantity;
  return n;
}

// Counts balls, not cards. AddBall keeps one entry per ball, so a ball drawn several times counts
// once. Ownership is the player's at the moment of the call, and since drawing grants nothing, a
// ball stays new for the whole draw.
int LootList::NewCuesCount() const {
  int n = 0;
  CardsData& cards = XaPlayerSettings::PlayerCards();
  for (const LootElement& e : loot)
    if (e.ball && !e.ball->isOwned(cards)) ++n;
  return n;
}

BallsList LootList::NewCues() const {
  BallsList out;
  CardsData& cards = XaPlayerSettings::PlayerCards();
  for (const LootElement& e : loot)
    if (e.ball && !e.ball->isOwned(cards)) out.balls.push_back(e.ball);
  return out;
}

BallsList LootList::AllCues() const {
  BallsList out;
  for (const LootElement& e : loot)
    if (e.ball) out.balls.push_back(e.ball);
  return out;
}

// The pointer holds only until loot grows or loses an entry. A null ball would match the first
// entry that carries none, so pass a real one.
LootElement* LootList::LootElementForCue(const Ball* ball) {
  for (LootElement& e : loot)
    if (e.ball == ball) return &e;
  return nullptr;
}

// Merges repeated draws into one entry: 2 cards and later 3 of the same ball become a single entry
// of 5.
void LootList::AddBall(Ball* ball, int count) {
  LootElement* entry = LootElementForCue(ball);
  if (!entry) entry = &loot.emplace_back(ball, 0);
  entry->quantity += count;
}

// other must be a different list, because appending to loot while walking it would invalidate the
// loop.
void LootList::Add(const LootList& other) {
  for (const LootElement& e : other.loot) {
    if (e.ball) AddBall(e.ball, e.quantity);
    else loot.push_back(e);
  }
}

// Compares addresses, not contents, so entry has to point into this very list; a copy of an entry
// removes nothing. Later entries move up by one, so pointers to them must be fetched again.
void LootList::Remove(const LootElement* entry) {
  loot.erase(std::remove_if(loot.begin(), loot.end(), [&](const LootElement& e) { return &e == entry; }), loot.end());
}

// ------------------------------------------------------------------ the second generator

namespace {

// The working state of one draw. A new ball leaves notOwned once it is given, but it is not put
// into owned, which keeps to balls the player had before the box.
struct Pools {
  BallsList allCues, seasonCues, owned, notOwned;
};

Pools MakePools(BocceBallsDB& ballsDB, int season) {
  Pools p;
  p.allCues = BallsList(ballsDB.GetAllLootBalls());
  // The filters keep this order, so every pool below is shuffled too. The top-up loop in
  // CreateLoot depends on it when it takes the first ball of a pool.
  p.allCues.Shuffle(1);
  p.seasonCues = p.allCues.FilterSeasons(0, season);
  p.owned = p.seasonCues.FilterByOwned(true);
  p.notOwned = p.seasonCues.FilterByOwned(false);
  return p;
}

// The balls of a rarity to draw from: the season's, else those of the
// lowest seasons reaching up as far as needed, else any.
BallsList RarityPool(BocceBallsDB& ballsDB, CollectableCardType cardType, const Pools& pools, int season) {
  BallsList pool = pools.seasonCues.FilterByCardType(cardType);
  if (pool.Count() == 0) {
    const BallsList all(ballsDB.GetAllLootBalls());
    // With season 3 and no ball of the rarity up to it, seasons 0 to 4 are tried, then 0 to 5, and
    // so on up to the last season, stopping at the first range that has one.
    for (int s = season; s <= ballsDB.maxSeason() && pool.Count() == 0; ++s)
      pool = all.FilterSeasons(0, s).FilterByCardType(cardType);
  }
  if (pool.Count() == 0) pool = pools.allCues.FilterByCardType(cardType);
  return pool;
}

// Uses the one shared Chances object and clears it, so a table a caller has loaded is lost. Load a
// table after this call and draw from it before the next one. A percent of 30 weighs 30 for true
// against 70 for false.
bool PercentDraw(float percent) {
  auto& chances = *LootBoxesDB::Chances::instance();
  chances.Clear();
  chances.Chance(percent, true).Chance(100 - percent, false);
  return chances.GetRandomBool();
}

// Draws balls of one rarity until desired cards are reached and merges them into list. Under the
// precise rules, *introduce asks for one new ball and is cleared once one is given; otherwise a
// single draw of chanceForNewCue decides for the whole call. Returns the number of cards added, 0
// when no ball of the rarity exists.
int FillLootWithCards(BocceBallsDB& ballsDB, LootList& list, CollectableCardType cardType, int desired, Pools& pools,
                      const LootDescription& d, int season, bool precise, bool* introduce) {
  BallsList pool = RarityPool(ballsDB, cardType, pools, season);
  if (pool.Count() == 0) {
    engine::Log::Info("BOX: Cues of card type is zero!");
    return 0;
  }
  if (precise)
    engine::Log::Info(std::string("Adding cards ") + ::ToString(cardType) + " desired " + std::to_string(desired) +
                      " introduce new " + (*introduce ? "True" : "False"));
  bool newCue = false;
  if (!precise && d.chanceForNewCue > 0 && d.maxNewCuesPerDrop > 0) newCue = PercentDraw(d.chanceForNewCue);
  BallsList ownedPool = pool.FilterByOwned(true);
  BallsList notOwnedPool = pool.FilterByOwned(false);
  if (!precise)
    engine::Log::Info("BOX: for type " + std::string(::ToString(cardType)) + " count is " +
                      std::to_string(pool.Count()) + " and desired is " + std::to_string(desired));
  // A list of its own, so that the loop counts only the cards of this call and not those list
  // already holds.
  LootList work;
  // Every pass gives at least one card, so this ends.
  while (work.CueCardCount() < desired) {
    BallsList* source = nullptr;
    bool fromNotOwned = false;
    if (precise) {
      source = &ownedPool;
      // A new ball also comes when the player owns none of the rarity. It then joins ownedPool, so
      // later passes can draw it again: with nothing owned, 5 desired and a new-ball range of (2,
      // 2), the same ball gets 2, 2 and 1 cards.
      if (notOwnedPool.Count() > 0 && (*introduce || ownedPool.Count() == 0)) {
        source = &notOwnedPool;
        fromNotOwned = true;
        *introduce = false;
      }
    } else if (notOwnedPool.Count() > 0 && (newCue || ownedPool.Count() == 0)) {
      source = &notOwnedPool;
      fromNotOwned = true;
    }
    Ball* ball = source ? source->Random() : pool.Random();
    // pool was found non-empty above and is not reduced in the loop, so ball is set from here on
    // and needs no null check.
    if (!ball) ball = pool.Random();
    const bool owned = ball->isOwned(XaPlayerSettings::PlayerCards());
    const LootBoxesDB::FloatRange range = owned ? d.MinMaxQuantityForType(cardType) : d.NewMinMaxQuantityForType(cardType);
    const int quantity = QuantityFromRange(range, desired - work.CueCardCount());
    // Taken out of both pools so that neither a later pass nor the top-up loop hands the ball out
    // as a new one again. For an owned ball this changes nothing.
    pools.notOwned.Remove(ball);
    notOwnedPool.Remove(ball);
    work.AddBall(ball, quantity);
    if (precise && ball->cardType == cardType) ownedPool.AddIfNotExist(ball);
    if (!precise)
      engine::Log::Info("BOX: Adding " + std::to_string(quantity) + " from " + ball->name + " (min max " +
                        std::to_string(std::max(1, RoundEven(range.min))) + " " +
                        std::to_string(std::max(1, RoundEven(range.max))) + ") source " +
                        (fromNotOwned ? "notOwnedCT" : "ownedCT"));
  }
  list.Add(work);
  return work.CueCardCount();
}

// Folds surplus new balls of one rarity into the first of them, so the number of cards stays the
// same. With a limit of 1 and new balls of 3 and 2 cards, the first ends with 5 and the second is
// gone. One new ball per rarity always remains, whatever the limit.
void RemoveExcessNewCards(LootList& list, CollectableCardType cardType, Pools& pools, const LootDescription& d) {
  if (list.NewCuesCount() < d.maxNewCuesPerDrop) return;
  LootElement* first = nullptr;
  for (size_t i = 0; i < list.loot.size() && list.NewCuesCount() >= d.maxNewCuesPerDrop;) {
    LootElement& e = list.loot[i];
    if (!e.ball || e.ball->isOwned(XaPlayerSettings::PlayerCards()) || e.ball->cardType != cardType) {
      ++i;
      continue;
    }
    if (!first) {
      first = &e;
      ++i;
      continue;
    }
    Ball* ball = e.ball;
    first->quantity += e.quantity;
    const size_t firstIndex = size_t(first - list.loot.data());
    // The next entry slides into place i, so i is not advanced. The kept entry lies before i, so
    // its index stays right across the erase.
    list.loot.erase(list.loot.begin() + std::ptrdiff_t(i));
    first = &list.loot[firstIndex];
    // The dropped ball counts as not given, so the top-up loop may introduce it later.
    pools.notOwned.AddIfNotExist(ball);
    pools.owned.Remove(ball);
  }
}

}  // namespace

Loot BoxDescriptor::CreateLoot(BocceBallsDB& ballsDB, int variationIndex, int season) const {
  const Variation* variation = VariationAtIndex(variationIndex);
  if (!variation) return Loot();
  return CreateLoot(ballsDB, *variation, season);
}

// Picks the road by variation: precise rules go to CreateLootPrecise, and predefined contents
// replace the whole draw, currencies included. Otherwise the guaranteed rare and epic cards come
// first, and the loop fills up to cardCount. With a cardCount of 10 and 4 guaranteed cards given,
// it has 6 to find.
Loot BoxDescriptor::CreateLoot(BocceBallsDB& ballsDb, const Variation& variation, int season) const {
  if (variation.preciseGiveRules) return CreateLootPrecise(ballsDb, variation, season);
  const LootDescription* d = variation.GetForSeason(season);
  Loot loot = NewLoot(*this, variation, season);
  if (!d) return loot;
  if (d->predefinedLoot.usePredefinedLoot) {
    d->predefinedLoot.FillLoot(loot);
    return loot;
  }
  const int s = std::max(d->minSeason, season);
  AddCurrencies(loot, *d);
  Pools pools = MakePools(ballsDb, s);
  engine::Log::Info("BOX: rare count is " + std::to_string(d->guaranteedRareCount) + " and epic count is " +
                    std::to_string(d->guaranteedEpicCount));
  LootList list;
  // FillLootWithCards touches introduce only under the precise rules, so this just fills the
  // parameter.
  bool unused = false;
  if (d->guaranteedRareCount > 0)
    FillLootWithCards(ballsDb, list, CollectableCardType::Rare, d->guaranteedRareCount, pools, *d, s, false, &unused);
  if (d->guaranteedEpicCount > 0)
    FillLootWithCards(ballsDb, list, CollectableCardType::Epic, d->guaranteedEpicCount, pools, *d, s, false, &unused);
  // The limit covers new balls of all rarities together, and the surplus must be folded before the
  // loop below, which checks that count before it introduces another.
  RemoveExcessNewCards(list, CollectableCardType::Epic, pools, *d);
  RemoveExcessNewCards(list, CollectableCardType::Rare, pools, *d);

  auto& chances = *LootBoxesDB::Chances::instance();
  // Each pass adds at least one card or breaks off, so the loop ends. If the guaranteed cards
  // already reach cardCount it does not run.
  while (list.CueCardCount() < d->cardCount) {
    const int missing = d->cardCount - list.CueCardCount();
    if (d->chanceForNewCue > 0 && list.NewCuesCount() < d->maxNewCuesPerDrop && PercentDraw(d->chanceForNewCue) &&
        pools.notOwned.Count() > 0) {
      // The table is loaded only now because PercentDraw in the condition above has just used the
      // same object.
      chances.Clear();
      chances.Chance(d->newNormalChance, CollectableCardType::Normal)
          .Chance(d->newRareChance, CollectableCardType::Rare)
          .Chance(d->newEpicChance, CollectableCardType::Epic);
      const auto rarity = static_cast<CollectableCardType>(chances.GetRandomInt());
      BallsList pool = pools.notOwned.FilterByCardType(rarity);
      // The rarity has been drawn by now, so this call may overwrite the table. When the enforcing
      // draw succeeds and the rarity has no new ball, another rarity is searched; if pool stays
      // empty, the pass goes on to the owned balls.
      if (PercentDraw(d->chanceToEnforceGetCue) && pool.Count() == 0)
        for (CollectableCardType t : kRarities)
          if ((pool = pools.notOwned.FilterByCardType(t)).Count() > 0) break;
      if (Ball* ball = pool.First()) {
        const int q = d->canGiveMoveThanOneCardPerNewCue
                          ? QuantityFromRange(d->NewMinMaxQuantityForType(ball->cardType), missing)
                          : 1;
        list.AddBall(ball, q);
        pools.notOwned.Remove(ball);
        continue;
      }
    }
    chances.Clear();
    // Normal goes in without a check, while Rare and Epic enter only if the player owns such a
    // ball. With chances of 70, 25 and 5 and no owned epic, the draw is between 70 and 25.
    chances.Chance(d->normalChance, CollectableCardType::Normal);
    if (pools.owned.FilterByCardType(CollectableCardType::Rare).Count() > 0)
      chances.Chance(d->rareChance, CollectableCardType::Rare);
    if (pools.owned.FilterByCardType(CollectableCardType::Epic).Count() > 0)
      chances.Chance(d->epicChance, CollectableCardType::Epic);
    const auto rarity = static_cast<CollectableCardType>(chances.GetRandomInt());
    Ball* ball = pools.owned.FilterByCardType(rarity).Random();
    // No owned ball of that rarity: any owned ball, else any ball of the
    // seasons, else nothing more can be given.
    if (!ball) ball = pools.owned.Random();
    if (!ball) ball = pools.seasonCues.Random();
    if (!ball) break;
    const auto range =
        ball->isOwned(XaPlayerSettings::PlayerCards()) ? d->MinMaxQuantityForType(ball->cardType) : d->NewMinMaxQuantityForType(ball->cardType);
    list.AddBall(ball, QuantityFromRange(range, missing));
  }
  for (LootElement& e : list.loot) loot.lootList.push_back(e);
  return loot;
}

// Spreads new balls and extra rare and epic cards over successive boxes by means of saved
// progress, instead of leaving each box to chance. Without player settings there is no progress to
// read, and the loot holds its currencies only.
Loot BoxDescriptor::CreateLootPrecise(BocceBallsDB& ballsDB, const Variation& variation, int season) const {
  const LootDescription* d = variation.GetForSeason(season);
  Loot loot = NewLoot(*this, variation, season);
  if (!d) return loot;
  if (d->predefinedLoot.usePredefinedLoot) {
    d->predefinedLoot.FillLoot(loot);
    return loot;
  }
  const int s = std::max(d->minSeason, season);
  AddCurrencies(loot, *d);
  Pools pools = MakePools(ballsDB, s);

  XaPlayerSettings* settings = XaPlayerSettings::instance();
  if (!settings) return loot;
  LootBoxesBackend& backend = LootBoxesBackend::Of(*settings);
  const int boxType = int(type), subtype = int(variation.subtype);
  LootBoxesBackend::LootBoxProgress progress = backend.GetLootBoxProgress(boxType, subtype, s);
  LootBoxesBackend::LootBoxProgress typeProgress = backend.GetLootBoxProgressPerType(boxType, subtype, s);

  bool shouldIntroduce = false;
  if (d->chanceForNewCue > 0) {
    // The first box introduces a new ball at once. After that the chance adds up: at 40 percent,
    // starting from 0, the next boxes reach 0.4, 0.8 and 1.2, and the third of them introduces
    // one.
    if (typeProgress.numTimesGiven() == 0) {
      shouldIntroduce = true;
    } else {
      typeProgress.SetCumulativeNewChance(typeProgress.cumulativeNewChance() + d->chanceForNewCue / 100);
      shouldIntroduce = typeProgress.cumulativeNewChance() >= 1;
    }
  }
  // Counted up only after the test for the first box, which needs the number before this one.
  progress.SetNumTimesGiven(progress.numTimesGiven() + 1);
  typeProgress.SetNumTimesGiven(typeProgress.numTimesGiven() + 1);

  // Indexed by the number of the rarity: 0 Normal, 1 Rare, 2 Epic.
  bool introduce[3] = {false, false, false};
  if (shouldIntroduce) {
    auto& chances = *LootBoxesDB::Chances::instance();
    chances.Clear();
    chances.Chance(d->newNormalChance, CollectableCardType::Normal)
        .Chance(d->newRareChance, CollectableCardType::Rare)
        .Chance(d->newEpicChance, CollectableCardType::Epic);
    int rarity = chances.GetRandomInt();
    engine::Log::Info(std::string("NEW CUE TYPE ") + ::ToString(static_cast<CollectableCardType>(rarity)));
    // When the drawn rarity has no new ball left, the search starts at the highest rarity with a
    // chance above 0 and steps down to one that has some, ending at Normal in any case.
    if (pools.notOwned.FilterByCardType(rarity).Count() == 0) {
      rarity = d->newEpicChance > 0 ? 2 : (d->newRareChance > 0 ? 1 : 0);
      while (rarity > 0 && pools.notOwned.FilterByCardType(rarity).Count() == 0) --rarity;
    }
    introduce[std::clamp(rarity, 0, 2)] = true;
  }

  int rare = d->guaranteedRareCount, epic = d->guaranteedEpicCount;
  if (pools.owned.FilterByCardType(CollectableCardType::Rare).Count() > 0)
    progress.SetRareCardsSubcount(progress.rareCardsSubcount() + d->ownedRare);
  if (pools.owned.FilterByCardType(CollectableCardType::Epic).Count() > 0)
    progress.SetEpicCardsSubcount(progress.epicCardsSubcount() + d->ownedEpic);
  // Whole cards are paid out and the fraction is carried to a later box: a subcount of 0.75 plus
  // an ownedRare of 0.5 makes 1.25, so one more rare card now and 0.25 kept.
  if (progress.rareCardsSubcount() >= 1) {
    const float whole = std::floor(progress.rareCardsSubcount());
    rare += int(whole);
    progress.SetRareCardsSubcount(progress.rareCardsSubcount() - whole);
  }
  if (progress.epicCardsSubcount() >= 1) {
    const float whole = std::floor(progress.epicCardsSubcount());
    epic += int(whole);
    progress.SetEpicCardsSubcount(progress.epicCardsSubcount() - whole);
  }

  LootList list;
  if (rare >= 1)
    FillLootWithCards(ballsDB, list, CollectableCardType::Rare, rare, pools, *d, s, true, &introduce[1]);
  if (epic >= 1)
    FillLootWithCards(ballsDB, list, CollectableCardType::Epic, epic, pools, *d, s, true, &introduce[2]);
  RemoveExcessNewCards(list, CollectableCardType::Epic, pools, *d);
  RemoveExcessNewCards(list, CollectableCardType::Rare, pools, *d);
  // Worked out from the cards really given, so Normal cards also make up for a rare or epic fill
  // that found no ball.
  const int normal = d->cardCount - list.CueCardCount();
  if (normal >= 1)
    FillLootWithCards(ballsDB, list, CollectableCardType::Normal, normal, pools, *d, s, true, &introduce[0]);
  RemoveExcessNewCards(list, CollectableCardType::Normal, pools, *d);

  // Only a box that did give a new ball uses up the whole part: 1.2 becomes 0.2. Otherwise the sum
  // stays at 1 or more and the next box tries again.
  if (list.NewCuesCount() >= 1)
    typeProgress.SetCumulativeNewChance(typeProgress.cumulativeNewChance() -
                                        std::floor(typeProgress.cumulativeNewChance()));
  // Orders by element type, then from Normal to Epic. std::sort does not keep the order of equals,
  // so balls of one rarity may come out in any order.
  std::sort(list.loot.begin(), list.loot.end(), [](const LootElement& a, const LootElement& b) {
    if (a.elementType != b.elementType) return int(a.elementType) < int(b.elementType);
    const int ra = a.ball ? int(a.ball->cardType) : 0, rb = b.ball ? int(b.ball->cardType) : 0;
    return ra < rb;
  });
  for (LootElement& e : list.loot) loot.lootList.push_back(e);
  return loot;
}
