/*
 * Checks the box slots, their opening timers and prices, the stack of free boxes and the progress
 * box against a small JSON catalogue. Boxes mostly enter slots through WinAMatch, and the tests
 * then move one of two clocks: the server clock, by writing ServerTime's state, or the device
 * clock, through engine::Clock. Results are read both from the backend and from the saved model
 * beneath it, which some tests also overwrite to reach states that play would take long to
 * produce.
 */
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "src/economy/LootBoxesBackend.h"
#include "tests/economy/EconomyTestSupport.h"

namespace {

using economy_test::ReadBoxes;
using engine::DateTime;
using engine::TimeSpan;
using Subtype = LootBoxesDB::BoxDescriptor::Variation::Subtype;

// 2030-01-01 on the server.
const DateTime kServerStart = DateTime(2030, 1, 1, 0, 0, 0);

// Box1 opens in `minutes` (season 0) or twice that (season 1); Box2 opens
// for free; the drop sequence is Box1, Box2, then Box1 for ever.
nlohmann::json Catalogue(int minutes = 180) {
  // The upper coin bound is exclusive, so 5 to 9 draws at most 8.
  auto loot = [](int m) { return nlohmann::json{{"durationTillOpen", {{"minutes", m}}}, {"coinsRange", {{"min", 5}, {"max", 9}}}}; };
  // Positions matter here: a slot's boxType is the index in "boxes" (Box1 is 0, Box2 is 1), and a
  // season picks its entry in "seasonLoot".
  return {{"boxes",
           {{{"type", "Box1"},
             {"variations",
              {{{"subtype", "Normal"}, {"seasonLoot", {loot(minutes), loot(2 * minutes)}}},
               {{"subtype", "FreeBox"}, {"seasonLoot", {{{"coinsRange", {{"min", 1}, {"max", 4}}}}}}}}}},
            {{"type", "Box2"}, {"variations", {{{"overridePriceToFree", true}, {"seasonLoot", {loot(60)}}}}}}}},
          {"dropRates",
           {{{"predefinedStartBoxes", {{{"boxType", "Box1"}}, {{"boxType", "Box2"}}}}, {"boxes", {{{"boxType", "Box1"}}}}}}}};
}

// The catalogue is read afresh for each test, so a test may change its pricing or stack fields
// without affecting the next one.
class BoxSlotsTest : public economy_test::EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    boxes = ReadBoxes(Catalogue());
  }

  // What a won match does: the next box into the first free slot.
  LootBoxSpace* WinAMatch(int season) {
    // With every slot full this is null and GetNextBox is not reached, so the count of boxes
    // given, which also drives the drop sequence, stays where it is.
    LootBoxSpace* space = Backend().FirstFreeSpace(*boxes);
    if (space) Backend().GetNextBox(*boxes)->PlaceInSpace(*space, season);
    return space;
  }
  int Saves() const { return saves_; }
  void CountSaves() {
    // Counts change notices from this call on, leaving out those raised during set-up; a second
    // call would count each change twice.
    Settings().onChange += [this] { ++saves_; };
  }

  std::unique_ptr<LootBoxesDB> boxes;
  int saves_ = 0;
};

TEST_F(BoxSlotsTest, AFreshSaveMakesItsSlotsAndFillsThemInOrder) {
  CountSaves();
  EXPECT_EQ(Backend().LootSpaces(*boxes).size(), 4u);
  EXPECT_GE(Saves(), 1);
  // Four slots are handed out before any of them has a record in the save; asking for the first
  // free one adds just that one record.
  EXPECT_TRUE(Settings().Model()->lootCratesModel->lootSpaces.empty());
  LootBoxSpace* first = Backend().FirstFreeSpace(*boxes);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->index, 0);
  EXPECT_EQ(Settings().Model()->lootCratesModel->lootSpaces.size(), 1u);

  // Asking for a free slot does not reserve it, so the win lands in the slot already returned
  // above.
  ASSERT_EQ(WinAMatch(1), first);
  LootBoxSpace* second = WinAMatch(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->index, 1);
  EXPECT_TRUE(first->isOccupied());
  EXPECT_EQ(first->boxType(), 0);  // drop index 0: Box1
  EXPECT_EQ(second->boxType(), 1);  // drop index 1: Box2
  EXPECT_EQ(second->season(), 1);
  EXPECT_TRUE(second->useServerTime());
  EXPECT_EQ(Settings().Model()->lootCratesModel->numberOFBoxesGiven, 2);

  ASSERT_NE(WinAMatch(0), nullptr);
  ASSERT_NE(WinAMatch(0), nullptr);
  EXPECT_EQ(WinAMatch(0), nullptr);  // every slot full: no box ...
  EXPECT_EQ(Settings().Model()->lootCratesModel->numberOFBoxesGiven, 4);  // ... and no count
  EXPECT_FALSE(Backend().IsThereAnyFreeSpace(*boxes));

  // The extra slot is picked up from the model on the next call: 4 + 1 = 5 in total, and the new
  // slot takes index 4.
  Settings().Model()->lootCratesModel->additionalNumberOfSpaces = 1;
  EXPECT_EQ(Backend().TotalNumberOfSpaces(*boxes), 5);
  EXPECT_EQ(WinAMatch(0)->index, 4);

  // Opening frees the slot but leaves the old box type behind, so occupancy has to be read from
  // isOccupied and not from boxType.
  first->OpenBox();
  EXPECT_FALSE(first->isOccupied());
  EXPECT_EQ(first->model().boxType, 0);  // kept in the record
  EXPECT_EQ(Backend().FirstFreeSpace(*boxes), first);
}

TEST_F(BoxSlotsTest, AnExtraSlotCountNoGameGrantsIsRefusedAsCorrupt) {
  struct Case {
    int extra;
    int total;
  };
  // The cases sit on both sides of the limit: the maximum itself is granted, while one more is
  // dropped entirely, back to 4, and not cut down to the maximum.
  for (const Case c : {Case{0, 4}, Case{2, 6}, Case{LootBoxesBackend::kMaxAdditionalSpaces, 4 + LootBoxesBackend::kMaxAdditionalSpaces},
                       Case{LootBoxesBackend::kMaxAdditionalSpaces + 1, 4}, Case{3'000'000, 4},
                       Case{std::numeric_limits<int>::max(), 4}, Case{-1, 4}, Case{std::numeric_limits<int>::min(), 4}}) {
    SCOPED_TRACE(c.extra);
    // emplace replaces the whole crates model, so nothing carries over from the case before.
    Settings().Model()->lootCratesModel.emplace().additionalNumberOfSpaces = c.extra;
    engine::LogCapture log;
    EXPECT_EQ(Backend().TotalNumberOfSpaces(*boxes), c.total);
    EXPECT_LE(Backend().LootSpaces(*boxes).size(), size_t(4 + LootBoxesBackend::kMaxAdditionalSpaces));
    // An extra count of 0 also totals 4 but is valid, so it must not log a refusal.
    EXPECT_EQ(log.Contains("refused as corrupt"), c.total == 4 && c.extra != 0);
  }
}

TEST_F(BoxSlotsTest, OpeningRunsOnTheServerClockOnlyWhileItIsKnown) {
  LootBoxSpace& space = *WinAMatch(0);
  ServerTime::instance()->currentState = std::make_shared<ServerTime::State>();  // not known
  space.StartOpeningBox();
  EXPECT_FALSE(space.isOpening());
  // The start was ignored without a server time, so the whole duration is still to run.
  EXPECT_EQ(space.TimeLeftTillOpen(*boxes), TimeSpan::FromMinutes(180));
  EXPECT_FALSE(space.IsReadyToOpen(*boxes));

  ServerTime& clock = KnownServerTime(kServerStart);
  space.StartOpeningBox();
  ASSERT_TRUE(space.isOpening());
  EXPECT_EQ(space.model().timeWhenStartedOpening, kServerStart.ticks);
  EXPECT_EQ(space.TimeLeftTillOpen(*boxes), TimeSpan::FromMinutes(180));

  auto leave = [&](double secondsLeft) {
    // These seconds are added to the last known server time: leave(1.0) puts the clock 10,799 s
    // after the start of a 10,800 s box.
    clock.currentState->cumulativeTimeInSecoundsSinceLastGotServerTime = 180 * 60 - secondsLeft;
  };
  leave(1.0);
  EXPECT_FALSE(space.IsReadyToOpen(*boxes));
  EXPECT_FALSE(space.isOpened());
  // Half a second left already counts as ready while a full second does not, so the cut-off lies
  // between the two.
  leave(0.5);
  EXPECT_TRUE(space.IsReadyToOpen(*boxes));
  // IsReadyToOpen is more than a query: it records the opened state in the model, and the check
  // after the clock is forgotten depends on that.
  EXPECT_TRUE(space.model().isOpened);
  // Once opened it stays ready, even when the clock is forgotten.
  clock.currentState = std::make_shared<ServerTime::State>();
  EXPECT_TRUE(space.IsReadyToOpen(*boxes));
}

TEST_F(BoxSlotsTest, OnlyOneBoxOpensAtATime) {
  ServerTime& clock = KnownServerTime(kServerStart);
  LootBoxSpace& a = *WinAMatch(0);
  LootBoxSpace& b = *WinAMatch(0);
  EXPECT_TRUE(a.CanStartOpening(*boxes));
  a.StartOpeningBox();
  // The box already opening is refused as well, so a second start cannot reset its timer.
  EXPECT_FALSE(a.CanStartOpening(*boxes));
  EXPECT_FALSE(b.CanStartOpening(*boxes));
  EXPECT_EQ(Backend().SpaceThatHasOpeningBox(*boxes), &a);
  // 180 frames of 60 s make 10,800 s, the whole of Box1's time. From then on it no longer holds up
  // the other box, although it still sits in its slot.
  RunFrames(180, 60.0f);  // three hours of frames on the server clock
  EXPECT_GE(clock.currentTime(), kServerStart + TimeSpan::FromMinutes(180));
  EXPECT_TRUE(b.CanStartOpening(*boxes));
  EXPECT_EQ(Backend().FirstBoxReadyToOpen(*boxes), &a);
}

TEST_F(BoxSlotsTest, AServerClockSteppingBackNeverMakesABoxTakeLonger) {
  LootBoxSpace& space = *WinAMatch(0);
  KnownServerTime(kServerStart);
  space.StartOpeningBox();
  // Each call installs a new state, so the elapsed seconds restart at zero and the clock reads
  // exactly the given time.
  KnownServerTime(kServerStart + TimeSpan::FromMinutes(60));
  EXPECT_EQ(space.TimeLeftTillOpen(*boxes), TimeSpan::FromMinutes(120));
  // A later answer two hours behind the start: the box counts from now.
  KnownServerTime(kServerStart - TimeSpan::FromHours(2));
  // Counted from the stored start, the wait would have grown to 180 + 120 = 300 minutes; it is
  // held to the full 180, and the price below is that of 180 minutes.
  EXPECT_EQ(space.TimeLeftTillOpen(*boxes), TimeSpan::FromMinutes(180));
  EXPECT_EQ(space.CurrentPriceToOpen(*boxes).cost, 13);
  EXPECT_FALSE(space.IsReadyToOpen(*boxes));
}

TEST_F(BoxSlotsTest, PriceForTime) {
  struct Case {
    TimeSpan left;
    int cost;
  };
  // The rows at 90 minutes and 90 minutes 1 second pin the edge of a price step, 7 against 8.
  // Exactly zero time left still costs 1; only a negative time costs 0.
  const Case cases[] = {
      {TimeSpan::FromMinutes(4), 1},  {TimeSpan::FromMinutes(5), 1},    {TimeSpan::FromMinutes(20), 3},
      {TimeSpan::FromMinutes(30), 3}, {TimeSpan::FromMinutes(60), 7},   {TimeSpan::FromMinutes(90), 7},
      {TimeSpan(0, 90, 1), 8},        {TimeSpan::FromMinutes(91), 8},   {TimeSpan::FromHours(2), 9},
      {TimeSpan::FromHours(8), 33},   {TimeSpan(), 1},                  {TimeSpan::FromSeconds(-1), 0},
  };
  for (const Case& c : cases) {
    const SingleCurrencyPrice p = LootBoxSpace::PriceForTime(*boxes, c.left);
    EXPECT_EQ(p.cost, c.cost) << c.left.TotalMinutes() << " min";
    EXPECT_EQ(p.currency, CurrencyType::xadollars);
  }
  // A time under this minimum is free: 9 minutes against 10. Each block below first switches off
  // the setting before it, so one rule is tested at a time.
  boxes->minMinutesForPricing = 10;
  EXPECT_EQ(LootBoxSpace::PriceForTime(*boxes, TimeSpan::FromMinutes(9)).cost, 0);
  boxes->minMinutesForPricing = 0;
  boxes->usePriceScaler = true;
  boxes->timePriceScaler = 1.5f;
  // The scaler applies to the 7 that an hour costs above: 7 x 1.5 = 10.5, rounded to 11.
  EXPECT_EQ(LootBoxSpace::PriceForTime(*boxes, TimeSpan::FromMinutes(60)).cost, 11);
  boxes->usePriceScaler = false;
  boxes->maxPriceForSpeedup = 20;
  boxes->minPriceForSpeedup = 2;
  // The limits work in both directions: eight hours, 33 above, comes down to 20, and one minute is
  // raised to 2.
  EXPECT_EQ(LootBoxSpace::PriceForTime(*boxes, TimeSpan::FromHours(8)).cost, 20);
  EXPECT_EQ(LootBoxSpace::PriceForTime(*boxes, TimeSpan::FromMinutes(1)).cost, 2);
}

TEST_F(BoxSlotsTest, TheOpenNowPriceOfEachState) {
  LootBoxSpace& box = *WinAMatch(0);     // Box1, three hours
  LootBoxSpace& free = *WinAMatch(0);    // Box2, free to open
  ServerTime::instance()->currentState = std::make_shared<ServerTime::State>();
  EXPECT_EQ(box.CurrentPriceToOpen(*boxes).cost, 14);  // round(1.1 x 13), not yet opening
  EXPECT_TRUE(free.IsFreeToOpen(*boxes));
  EXPECT_FALSE(box.IsFreeToOpen(*boxes));
  EXPECT_EQ(free.CurrentPriceToOpen(*boxes).cost, 0);

  ServerTime& clock = KnownServerTime(kServerStart);
  // Knowing the server time does not change the price by itself. It is StartOpeningBox that
  // removes the 1.1 factor and brings 14 down to 13.
  EXPECT_EQ(box.CurrentPriceToOpen(*boxes).cost, 14);
  box.StartOpeningBox();
  free.StartOpeningBox();
  EXPECT_EQ(box.CurrentPriceToOpen(*boxes).cost, 13);
  EXPECT_EQ(free.CurrentPriceToOpen(*boxes).cost, 0);
  // 170 of the 180 minutes are gone, so the price is that of the 10 minutes left.
  clock.currentState->cumulativeTimeInSecoundsSinceLastGotServerTime = 170 * 60;
  EXPECT_EQ(box.CurrentPriceToOpen(*boxes).cost, 3);
  EXPECT_EQ(box.PriceForSpeedUpTime(*boxes).cost, 3);
  // Server time lost while opening: the early price of the whole time.
  clock.currentState = std::make_shared<ServerTime::State>();
  EXPECT_EQ(box.CurrentPriceToOpen(*boxes).cost, 14);

  // The catalogue has only indices 0 and 1, so 9 finds no box. The price and duration then fall
  // back to 1000 and 100 hours, which keeps an unknown box from opening cheaply or at once.
  box.model().boxType = 9;  // a box the catalogue does not know
  EXPECT_EQ(box.CurrentPriceToOpen(*boxes).cost, 1000);
  EXPECT_EQ(box.TotalDurationToOpen(*boxes), TimeSpan::FromHours(100));
  EXPECT_EQ(box.GetBox(*boxes), nullptr);
  EXPECT_FALSE(box.IsFreeToOpen(*boxes));
}

TEST_F(BoxSlotsTest, TheFreeBoxStacksOnTheDeviceClock) {
  EXPECT_EQ(Backend().StackedFreeBoxes(*boxes), 2);  // a new save: a full stack at once
  Backend().OnFreeBoxGiven(*boxes);
  const DateTime now = DateTime::Now();
  // A claim from a full stack sets the stamp one 240-minute period back, so that one box of the
  // two remains. The exact tick comparison needs the device clock to stand still between the claim
  // and the reading of now.
  EXPECT_EQ(Backend().model().lastTimeWhenFreeBoxGiven, (now - TimeSpan::FromMinutes(240)).ticks);
  EXPECT_EQ(Backend().StackedFreeBoxes(*boxes), 1);
  Backend().OnFreeBoxGiven(*boxes);  // the only one: the period starts now
  EXPECT_EQ(Backend().model().lastTimeWhenFreeBoxGiven, now.ticks);

  struct Case {
    double minutes;
    int stacked;
  };
  // One box per full 240 minutes, capped at 2: 479 minutes give 1, 480 give 2, and 5000, enough
  // for 20, still give 2.
  for (const Case c : {Case{0, 0}, Case{239.9, 0}, Case{240, 1}, Case{479, 1}, Case{480, 2}, Case{5000, 2}}) {
    Backend().model().lastTimeWhenFreeBoxGiven = (DateTime::Now() - TimeSpan::FromMinutes(c.minutes)).ticks;
    EXPECT_EQ(Backend().StackedFreeBoxes(*boxes), c.stacked) << c.minutes << " min";
  }
  Backend().model().lastTimeWhenFreeBoxGiven = (now - TimeSpan::FromMinutes(60)).ticks;
  EXPECT_EQ(Backend().TimeLeftTillFreeBox(*boxes), TimeSpan::FromMinutes(180));
  Backend().OnFreeBoxGiven(*boxes);  // nothing stacked: nothing booked
  EXPECT_EQ(Backend().model().lastTimeWhenFreeBoxGiven, (now - TimeSpan::FromMinutes(60)).ticks);
}

TEST_F(BoxSlotsTest, ADeviceClockSetBackNeitherStacksBelowZeroNorPostponesTheNextBox) {
  // Two claims empty the full stack of a new save, and the second stamps the current time.
  Backend().OnFreeBoxGiven(*boxes);
  Backend().OnFreeBoxGiven(*boxes);
  ASSERT_EQ(Backend().StackedFreeBoxes(*boxes), 0);
  // The player moves the clock a day back.
  engine::Clock::Advance(TimeSpan::FromHours(-24));
  CountSaves();
  // This query also repairs the stamp, which now lies a day ahead, and saves once. Left as it was,
  // the next box would take 24 + 4 = 28 hours.
  EXPECT_EQ(Backend().StackedFreeBoxes(*boxes), 0);
  EXPECT_EQ(Backend().model().lastTimeWhenFreeBoxGiven, DateTime::Now().ticks);  // pulled back to now
  EXPECT_EQ(Saves(), 1);
  EXPECT_EQ(Backend().TimeLeftTillFreeBox(*boxes), TimeSpan::FromMinutes(240));
  engine::Clock::Advance(TimeSpan::FromMinutes(240));
  EXPECT_EQ(Backend().StackedFreeBoxes(*boxes), 1);
}

TEST_F(BoxSlotsTest, WithTheServerTimeKnownMovingTheDeviceClockBackAndForthStacksNoFreeBox) {
  // The stack is emptied first, so any box that turns up in the loop below could come only from
  // the clock moves.
  ServerTime& clock = KnownServerTime(kServerStart);
  while (Backend().StackedFreeBoxes(*boxes) > 0) Backend().OnFreeBoxGiven(*boxes);
  // The claim is booked on the server's time, on the device's time of day.
  EXPECT_EQ(Backend().model().lastTimeWhenFreeBoxGiven,
            (kServerStart + TimeSpan(engine::Clock::LocalOffsetTicks())).ticks);
  int given = 0;
  for (int move = 0; move < 10; ++move) {
    // Nine hours is 540 minutes, more than two periods, so a stack counted on the device clock
    // would fill up on every forward move. Five moves each way bring the clock back to where it
    // began.
    engine::Clock::Advance(TimeSpan::FromHours(move % 2 == 0 ? 9 : -9));
    while (Backend().StackedFreeBoxes(*boxes) > 0) {
      Backend().OnFreeBoxGiven(*boxes);
      ++given;
    }
  }
  EXPECT_EQ(given, 0) << "no real time passed";
  EXPECT_EQ(Backend().TimeLeftTillFreeBox(*boxes), TimeSpan::FromMinutes(240));
  // Real time, as the server clock counts it, still fills the stack.
  clock.currentState->cumulativeTimeInSecoundsSinceLastGotServerTime = 241 * 60;
  EXPECT_EQ(Backend().StackedFreeBoxes(*boxes), 1);
}

TEST_F(BoxSlotsTest, TheDescribedContentsAreTheSlotsOwnVariationWithTheRealCoinRange) {
  LootBoxSpace& space = *Backend().FirstFreeSpace(*boxes);
  // Placing directly goes round the drop sequence, which is why the count of boxes given is still
  // 0 below.
  space.PlaceBoxInSpace(0, int(Subtype::FreeBox), 0, true, false);
  const auto d = space.DescribeContents(*boxes);
  ASSERT_NE(d.variation, nullptr);
  EXPECT_EQ(d.variation->subtype, Subtype::FreeBox);
  EXPECT_EQ(d.coins.min, 1);
  EXPECT_EQ(d.coins.max, 3);  // stored 1..4, the draw excludes 4
  EXPECT_EQ(Settings().Model()->lootCratesModel->numberOFBoxesGiven, 0);

  // Placing into an occupied slot replaces its box; no OpenBox is needed in between.
  space.PlaceBoxInSpace(0, int(Subtype::Normal), 1, true, false);
  const auto normal = space.DescribeContents(*boxes);
  EXPECT_EQ(normal.variation->subtype, Subtype::Normal);
  // Season 1 of Box1 takes twice the base time, 2 x 180.
  EXPECT_EQ(normal.loot->durationTillOpen.minutes, 360);  // the slot's own season
  EXPECT_EQ(normal.coins.max, 8);
}

TEST_F(BoxSlotsTest, SeasonSpeedAndTheProgressBox) {
  Backend().SetHighestSeasonReached(3);
  EXPECT_EQ(Settings().Model()->lootCratesModel->maxMultiplayerSeasonReached, 3);
  boxes->toCollectForProgressBox = 10;
  boxes->stackSizeForProgressBox = 3;
  ServerTime& clock = KnownServerTime(kServerStart);
  // With 10 needed per box, 25 makes two whole boxes and 5 towards a third; the stack of 3 sets
  // the total at 30.
  Backend().SetProgressBoxProgress(25);
  EXPECT_EQ(Backend().StackedProgressBoxes(*boxes), 2);
  EXPECT_EQ(Backend().ProgressBoxTotalMax(*boxes), 30);
  EXPECT_EQ(Backend().ProgressBoxSingleBoxProgress(*boxes), 10);
  EXPECT_TRUE(Backend().IsProgressBoxAvailable(*boxes));
  Backend().OnProgressBoxGiven(*boxes);
  // A given box costs its 10 points, and the 5 left over are kept: 25 - 10 = 15.
  EXPECT_EQ(Backend().progressBoxProgress(), 15);
  EXPECT_EQ(Backend().progressBoxesOpenedLast24Hours(), 1);
  // The 15 points would pay for another box, but giving one also starts a wait on the server
  // clock. A full day of server time ends the wait and clears the 24-hour count.
  EXPECT_TRUE(Backend().IsProgressBoxBlockedByTime(*boxes));
  clock.currentState->cumulativeTimeInSecoundsSinceLastGotServerTime = 24 * 3600;
  EXPECT_TRUE(Backend().IsProgressBoxAvailable(*boxes));
  EXPECT_EQ(Backend().progressBoxesOpenedLast24Hours(), 0);

  // The speed must be set before the time is marked: times2 halves the 24-hour wait to 720
  // minutes.
  Backend().SetSpeedType(LootBoxesBackend::Model::LootboxSpeedType::times2);
  ASSERT_TRUE(Backend().MarkWinChestAvailableTime());
  EXPECT_EQ(Backend().timeLeftTillProgressBoxAvailable(), TimeSpan::FromMinutes(720));
  // A requirement of zero gives an empty stack and must not lead to a division by zero.
  boxes->toCollectForProgressBox = 0;
  EXPECT_EQ(Backend().StackedProgressBoxes(*boxes), 0);
}

}  // namespace
