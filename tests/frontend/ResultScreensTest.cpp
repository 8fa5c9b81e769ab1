// The result screen's entrance through frames, its rewards and buttons, and
// the profile screen's statistics.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Loop.h"
#include "engine/ui/Widgets.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/NavigationManager.h"
#include "src/frontend/ProfileScreen.h"
#include "src/frontend/UILayer.h"
#include "src/frontend/WinScreen.h"

namespace {

// Two frames make 0.125 s and eight make exactly 0.5 s, which is how the entrance test below
// counts its delays.
constexpr float kFrame = 1.0f / 16;  // exact in binary, so the sums hit the bounds exactly

// What a match's winnings carry to the screen.
struct GameWinningsLike {
  // IncludeWinnings is handed this test-only type, so it depends on these member names; a rename
  // here has to match what WinScreen reads.
  BoxDescriptorHandle box;
  int season = 0;
  std::shared_ptr<SingleCurrencyPrice> prize;
  bool showNextMatch = false;
};

class WinScreenTest : public ::testing::Test {
 protected:
  // The blur stack is static and could carry entries from an earlier test into this one, so it is
  // emptied next to the loop reset. The result screen is built inactive, and its parts are
  // assigned before the first Show.
  void SetUp() override {
    engine::Loop::Reset();
    BlurBackground::stack().clear();
    nav = engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
    engine::GameObject* tabs = engine::GameObject::Create("MainTabsHolder");
    tabs->AddComponent<MainTabsHolder>();
    nav->Register(tabs);
    engine::GameObject* go = engine::GameObject::Create("WinScreen");
    go->SetActive(false);
    win = go->AddComponent<WinScreen>();
    nav->Register(go);
    auto child = [](engine::GameObject* parent, const char* name) {
      return engine::GameObject::Create(name, parent->GetTransform());
    };
    for (int i = 0; i < 2; ++i) {
      engine::GameObject* b = child(go, "Bar");
      auto* bar = b->AddComponent<ChallengePlayerBar>();
      bar->animationTransform = child(b, "Entry")->GetTransform();
      bar->winnerTransform.push_back(child(b, "Crown")->GetTransform());
      bar->avatar = child(b, "Avatar")->AddComponent<AvatarDisplay>();
      // Bar 0 gets x = 0 and bar 1 x = 100, so coins sent to the wrong bar's avatar would fail the
      // comparison of x.
      bar->avatar->GetTransform()->SetLocalPosition({static_cast<float>(100 * i), 50, 0});
      win->bars.push_back(bar);
    }
    engine::GameObject* box = child(go, "Box");
    win->rewardBox = box->AddComponent<RewardBox>();
    win->rewardBox->boxImage = child(box, "Image")->AddComponent<engine::Image>();
    win->rewardBox->seasonLabel = child(box, "Season")->AddComponent<engine::TextLabel>();
    engine::GameObject* pot = child(go, "Pot");
    win->prizePot = pot->AddComponent<RewardPot>();
    win->prizePot->prizeLabel = child(pot, "Label")->AddComponent<engine::TextLabel>();
    engine::GameObject* coins = child(pot, "Coins");
    win->prizePot->reward = coins->AddComponent<RewardCoinsAnimation>();
    win->prizePot->reward->target = child(coins, "Target")->GetTransform();
    win->prizePot->feeStreams.push_back(child(pot, "Fee")->AddComponent<RewardCoinsAnimation>());
    win->buttonsTransform.push_back(child(go, "NextMatch")->GetTransform());
    win->clickTransform = child(go, "TapToContinue")->GetTransform();
    matchDisplay = engine::GameObject::Create("GameMechanicsUI");
    // Starts inactive so that the tests can see Show turn it on and the closing button turn it
    // off.
    matchDisplay->SetActive(false);
    win->matchDisplay = matchDisplay;
    win->initMatchDisplay = [this] { ++displayInits; };
    // Lets the manager's start-up run before any Show, so it cannot fall into an entrance that a
    // test is timing.
    engine::Loop::Frame(kFrame);
  }

  WinScreen::InitArgs Args(int players, int winner) {
    WinScreen::InitArgs args;
    args.hasWinner = true;
    args.winnerIndex = winner;
    for (int i = 0; i < players; ++i) {
      XaBoccePlayer::PlayerData p;
      p.Name = "P" + std::to_string(i);
      args.players.push_back({p});
    }
    args.onComplete = [this](bool next) { completions.push_back(next); };
    return args;
  }
  // A bar counts as entered once its animation child is active, and as crowned once its winner
  // child is.
  bool Entered(int i) const { return win->bars[static_cast<size_t>(i)]->animationTransform->GetGameObject()->ActiveSelf(); }
  bool Crowned(int i) const { return win->bars[static_cast<size_t>(i)]->winnerTransform[0]->GetGameObject()->ActiveSelf(); }
  float Scale(int i) const { return win->bars[static_cast<size_t>(i)]->GetTransform()->LocalScale().x; }
  bool Active(const engine::Component* c) const { return c->GetGameObject()->ActiveSelf(); }
  // Frames until the entrance routine has ended; the time it took.
  float RunEntrance() {
    float t = 0;
    // The limit of 1000 frames, 62.5 s of loop time, keeps a routine that does not end from
    // hanging the run; the caller's own checks then meet the unfinished state.
    for (int i = 0; i < 1000 && win->action.HasRoutine(); ++i) {
      engine::Loop::Frame(kFrame);
      t += kFrame;
    }
    return t;
  }

  NavigationManager* nav = nullptr;
  WinScreen* win = nullptr;
  engine::GameObject* matchDisplay = nullptr;
  int displayInits = 0;
  std::vector<bool> completions;
};

// Time line for winner 1: bar 0 at Show; bar 1 in the frame at 0.125 s, because 0.0625 s is still
// below the tenth; the crown more than half a second later; then the scaling; and at the end the
// coins and the prompt to continue.
TEST_F(WinScreenTest, WinnerIndexOneEntersAfterATenthThenIsCrownedAndGrownWhileTheOtherShrinks) {
  WinScreen::InitArgs args = Args(2, 1);
  args.prize = std::make_shared<SingleCurrencyPrice>(250, CurrencyType::coins);
  win->Show(std::move(args));
  EXPECT_EQ(displayInits, 1);
  EXPECT_TRUE(matchDisplay->ActiveSelf()) << "the 3D world stays visible behind the screen";
  EXPECT_TRUE(nav->IsCurrentScreen<WinScreen>());
  EXPECT_EQ(BlurBackground::stack().size(), 1u);
  EXPECT_TRUE(Entered(0)) << "bar 0 starts at once";
  EXPECT_FALSE(Entered(1));
  EXPECT_FALSE(Active(win->rewardBox.Get()));
  EXPECT_FALSE(win->clickTransform->GetGameObject()->ActiveSelf());
  EXPECT_EQ(win->prizePot->prizeLabel->Text(), "250 " + SingleCurrencyPrice::GetCurrencyRichTextString(CurrencyType::coins));

  engine::Loop::Frame(kFrame);  // 0.0625 s
  EXPECT_FALSE(Entered(1));
  engine::Loop::Frame(kFrame);  // 0.125 s
  EXPECT_TRUE(Entered(1));

  // Bar 1 entered at 0.125 s. Eight more frames make the wait equal to 0.5 s, which is not yet
  // enough, and the ninth brings the crown.
  for (int i = 0; i < 8; ++i) engine::Loop::Frame(kFrame);  // 0.5 s after bar 1
  EXPECT_FALSE(Crowned(1)) << "the half second must have passed, not just been reached";
  engine::Loop::Frame(kFrame);
  EXPECT_TRUE(Crowned(1));
  EXPECT_FALSE(Crowned(0));

  // Three frames are 0.1875 s, so the winner must be strictly between 1 and 1.1, and the coins are
  // still waiting for the scaling to finish.
  for (int i = 0; i < 3; ++i) engine::Loop::Frame(kFrame);  // halfway through the scaling
  EXPECT_GT(Scale(1), 1.0f);
  EXPECT_LT(Scale(1), 1.1f);
  EXPECT_LT(Scale(0), 1.0f);
  EXPECT_FALSE(Active(win->prizePot->reward.Get()));

  RunEntrance();
  EXPECT_FLOAT_EQ(Scale(1), 1.1f);
  EXPECT_FLOAT_EQ(Scale(0), 0.9f);
  EXPECT_FALSE(Active(win->rewardBox.Get())) << "no box was won";
  ASSERT_TRUE(Active(win->prizePot->reward.Get()));
  const engine::Vector3 target = win->prizePot->reward->target->Position();
  const engine::Vector3 avatar = win->bars[1]->avatarPosition();
  EXPECT_FLOAT_EQ(target.x, avatar.x) << "the coins fly to the winner's avatar";
  EXPECT_FLOAT_EQ(target.y, avatar.y);
  EXPECT_TRUE(win->clickTransform->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(win->buttonsTransform[0]->GetGameObject()->ActiveSelf());
}

// Clearing hasWinner does not stop the crowning: winnerIndex is still 0, so bar 0 gets its crown
// and grows to 1.1.
TEST_F(WinScreenTest, TheLoserIsStillMarkedFromTheWinnerIndexWithoutAWinner) {
  WinScreen::InitArgs args = Args(2, 0);
  args.hasWinner = false;
  win->Show(std::move(args));
  RunEntrance();
  EXPECT_TRUE(Crowned(0));
  EXPECT_FLOAT_EQ(Scale(0), 1.1f);
}

// A prize worth 0 differs from no prize: the pot and its label stay and just the coins are left
// out, whereas the null prize in the next test hides the pot. One player for two bars also shows
// what becomes of the spare bar.
TEST_F(WinScreenTest, APrizeOfNothingShowsThePotLabelButNoCoins) {
  WinScreen::InitArgs args = Args(1, 0);
  args.prize = std::make_shared<SingleCurrencyPrice>(0, CurrencyType::coins);
  win->Show(std::move(args));
  EXPECT_FALSE(Active(win->bars[1].Get())) << "a bar without a player is hidden";
  RunEntrance();
  EXPECT_TRUE(Active(win->prizePot.Get()));
  EXPECT_FALSE(win->prizePot->prizeLabel->Text().empty());
  EXPECT_FALSE(Active(win->prizePot->reward.Get()));
}

TEST_F(WinScreenTest, WinningsBringTheBoxAndTheNextMatchButtons) {
  auto box = std::make_shared<LootBoxesDB::BoxDescriptor>();
  box->sprite = "Box_Gold";
  // Box, season 2, no prize, next match offered. The last value swaps the tap prompt for the
  // buttons.
  GameWinningsLike winnings{box, 2, nullptr, true};
  WinScreen::InitArgs args = Args(2, 0);
  args.IncludeWinnings(&winnings);
  win->Show(std::move(args));
  EXPECT_FALSE(Active(win->prizePot.Get())) << "no prize: no pot";
  RunEntrance();
  ASSERT_TRUE(Active(win->rewardBox.Get()));
  EXPECT_EQ(win->rewardBox->boxImage->sprite, "Box_Gold");
  EXPECT_EQ(win->rewardBox->seasonLabel->Text(), LootBoxesDB::FormatSeason(2));
  EXPECT_TRUE(win->buttonsTransform[0]->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(win->clickTransform->GetGameObject()->ActiveSelf());

  // Reports true, the answer for another match. The screen then hides itself and the match display
  // and gives up its blur, but does not touch the history.
  win->ButtonCallback_OnNextMatch();
  EXPECT_EQ(completions, std::vector<bool>{true});
  EXPECT_FALSE(win->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(matchDisplay->ActiveSelf());
  EXPECT_TRUE(BlurBackground::stack().empty());
  EXPECT_TRUE(nav->IsCurrentScreen<WinScreen>()) << "the caller pops the entry";
}

// Show has not been called, so there is no onComplete to run; the button has to return without
// effect.
TEST_F(WinScreenTest, AScreenWithoutArgumentsIgnoresItsButtons) {
  win->ButtonCallback_OnTapToClick();
  EXPECT_TRUE(completions.empty());
  EXPECT_EQ(displayInits, 0);
}

// The percentage is cut, not rounded: 2 of 3 is 66.7 and gives 66, 1 of 8 is 12.5 and gives 12.
// With no matches played there is nothing to divide by, so that case needs its own answer of 0.
TEST(ProfileScreenTest, WinRateIsAWholePercentAndZeroWithoutMatches) {
  struct Case {
    int won, played;
    const char* text;
  };
  for (const Case& c : {Case{2, 3, "66%"}, Case{0, 0, "0%"}, Case{1, 1, "100%"}, Case{1, 8, "12%"}})
    EXPECT_EQ(ProfileScreen::WinRateText(c.won, c.played), c.text) << c.won << "/" << c.played;
}

TEST(ProfileScreenTest, AnOpponentsProfileFillsTheLabelsAndHidesTheButtons) {
  engine::Loop::Reset();
  // There is no fixture here to empty the shared stack, and the size of 1 checked after Show
  // counts from zero.
  BlurBackground::stack().clear();
  auto* nav = engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
  engine::GameObject* tabs = engine::GameObject::Create("MainTabsHolder");
  tabs->AddComponent<MainTabsHolder>();
  nav->Register(tabs);
  engine::Loop::Frame(kFrame);
  engine::GameObject* go = engine::GameObject::Create("ProfileScreen");
  // Inactive until Show, and the labels are assigned before that, so they exist when the screen
  // fills them.
  go->SetActive(false);
  auto* screen = go->AddComponent<ProfileScreen>();
  auto label = [go](const char* name) {
    return engine::GameObject::Create(name, go->GetTransform())->AddComponent<engine::TextLabel>();
  };
  screen->chipsEarnedLabel = label("Chips");
  screen->matchesPlayedLabel = label("Played");
  screen->totalWinsLabel = label("Wins");
  screen->winRateLabel = label("Rate");
  screen->longestWinStreakLabel = label("Streak");
  screen->buttons.push_back(engine::GameObject::Create("ChangeAvatar", go->GetTransform())->GetTransform());
  nav->Register(go);
  XaBoccePlayer::PlayerData p;
  // The coins appear as the number followed by the chip sprite, and 2 wins in 3 matches give the
  // 66% checked below.
  p.TotalCoinsWon = 1200;
  p.TotalMatchesPlayed = 3;
  p.TotalMatchesWon = 2;
  p.LongestWinStreak = 2;
  screen->Show({false, p, true});
  EXPECT_TRUE(nav->IsCurrentScreen<ProfileScreen>());
  EXPECT_EQ(screen->chipsEarnedLabel->Text(), "1200 <sprite name=\"UI_Menu_Icon_Chip\"/>");
  EXPECT_EQ(screen->matchesPlayedLabel->Text(), "3");
  EXPECT_EQ(screen->totalWinsLabel->Text(), "2");
  EXPECT_EQ(screen->winRateLabel->Text(), "66%");
  EXPECT_FALSE(screen->buttons[0]->GetGameObject()->ActiveSelf());
  EXPECT_EQ(BlurBackground::stack().size(), 1u);
  // Closing has to take back the one blur entry that Show added, or the blur would outlast the
  // screen.
  screen->ButtonCallback_OnClose();
  EXPECT_FALSE(go->ActiveSelf());
  EXPECT_TRUE(BlurBackground::stack().empty());
}

}  // namespace
