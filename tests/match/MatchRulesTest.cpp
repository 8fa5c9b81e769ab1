// The local rules through whole matches on a code-built court: scripted
// players leave each ball resting at a chosen place, so every turn-order
// decision and the result follow from those places.
#include <set>

#include "src/content/MainConfig.h"
#include "src/match/StandingsWidgets.h"
#include "src/frontend/AvatarDisplay.h"
#include "tests/match/MatchFixture.h"

namespace match_test {
namespace {

using EndType = MatchEndArguments::EndType;
using Places = std::vector<std::pair<float, float>>;

struct Scenario {
  const char* name;
  Places side0;  // the palina first
  Places side1;
  // Throwers in order; a palina throw is marked by 'P' after the index.
  std::vector<std::string> order;
  EndType result;
};

std::vector<std::string> Order(const std::vector<Throw>& throws) {
  std::vector<std::string> out;
  for (const Throw& t : throws) out.push_back(std::to_string(t.player) + (t.palina ? "P" : ""));
  return out;
}

class MatchRulesTest : public MatchFixture {
 protected:
  // Plays a whole match and returns after the win screen showed.
  void Play(const Places& side0, const Places& side1) {
    ArtScene* arena = BuildFlatArena();
    p0 = Player(RestingPlaces(side0));
    p1 = Player<BocceAIPlayer>(RestingPlaces(side1));
    ga = NewMatch(arena, {p0, p1});
    screen->Show(ga, nav);
    ASSERT_TRUE(RunToWinScreen());
  }
  std::shared_ptr<ScriptedPlayer<>> p0;
  std::shared_ptr<ScriptedPlayer<BocceAIPlayer>> p1;
  std::shared_ptr<GameArguments> ga;
};

// The palina rests at (0, 10) in every scenario; the other balls are placed
// around it, never touching.
const Scenario kScenarios[] = {
    {"the leader waits while the other side throws, then a full side is skipped",
     {{0, 10}, {0.5f, 10}, {-0.8f, 10}, {0, 10.9f}},
     {{0, 12}, {0.5f, 12.2f}, {-0.5f, 12.4f}},
     {"0P", "0", "1", "1", "1", "0", "0"},
     EndType::Won},
    {"the lead changes hands with every throw and the last one wins",
     {{0, 10}, {0, 13}, {0, 11}, {0, 10.3f}},
     {{0.5f, 12}, {-0.5f, 10}, {0.2f, 9.85f}},
     {"0P", "0", "1", "0", "1", "0", "1"},
     EndType::Lost},
    {"no thrown ball in play: the same side throws again; none left: no winner",
     {{0, 10}, {4, 8}, {4, 9}, {4, 10}},
     {{4, 11}, {4, 12}, {4, 13}},
     {"0P", "0", "0", "0", "1", "1", "1"},
     EndType::Cancel},
    {"a ball out of play does not stand: the other side's ball in play wins",
     {{0, 10}, {0.6f, 10}, {4, 9}, {4, 10}},
     {{4, 11}, {0, 11.5f}, {-0.4f, 10.3f}},
     {"0P", "0", "1", "1", "1", "0", "0"},
     EndType::Lost},
};

TEST_F(MatchRulesTest, ThrowerOrderAndResultFollowTheRestingPlaces) {
  for (const Scenario& s : kScenarios) {
    SCOPED_TRACE(s.name);
    TearDown();
    SetUp();
    Play(s.side0, s.side1);
    EXPECT_EQ(Order(throws), s.order);
    ASSERT_EQ(endTypes.size(), 1u);
    EXPECT_EQ(endTypes[0], s.result);
  }
}

TEST_F(MatchRulesTest, TurnsCarryTheThrownCountsAndTheComputersReason) {
  Play(kScenarios[0].side0, kScenarios[0].side1);
  ASSERT_EQ(throws.size(), 7u);
  const std::pair<int, int> counts[] = {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 3}};
  for (size_t i = 0; i < throws.size(); ++i) {
    EXPECT_EQ(throws[i].p1Thrown, counts[i].first) << i;
    EXPECT_EQ(throws[i].p2Thrown, counts[i].second) << i;
    EXPECT_EQ(throws[i].endTurnReason, throws[i].player == 1 ? "Computer Turn" : "") << i;
  }
  // The message: "Last Ball" on a side's last ball (over "Computer Turn"),
  // else the turn's reason, else "Your Turn"; the focus overlay on the last.
  const char* messages[] = {"Your Turn", "Your Turn",     "Computer Turn", "Computer Turn",
                            "Last Ball", "Your Turn",     "Last Ball"};
  for (size_t i = 0; i < throws.size(); ++i) {
    EXPECT_EQ(throws[i].message, messages[i]) << i;
    EXPECT_EQ(throws[i].focusShown, std::string(messages[i]) == "Last Ball") << i;
  }
  // A side throws each of its slot balls once, the palina turn throws the palina.
  EXPECT_EQ(throws[0].ball, "palina");
  EXPECT_EQ(throws[1].ball, "classic");
  EXPECT_EQ(throws[5].ball, "steady");
  EXPECT_EQ(throws[6].ball, "heavy");
}

TEST_F(MatchRulesTest, ALostPalinaIsThrownAgainByTheSamePlayer) {
  // The first palina lands beyond the palina's zone and leaves the game.
  Play({{0, 25}, {0, 10}, {0.5f, 10}, {-0.8f, 10}, {0, 10.9f}}, {{0, 12}, {0.5f, 12.2f}, {-0.5f, 12.4f}});
  EXPECT_EQ(Order(throws), (std::vector<std::string>{"0P", "0P", "0", "1", "1", "1", "0", "0"}));
  EXPECT_EQ(throws[1].p1Thrown, 0);
  EXPECT_EQ(endTypes, (std::vector<EndType>{EndType::Won}));
}

// The palina knocked beyond its destroy line by a thrown ball: every ball
// is removed, both counts start again and the thrower throws a new palina.
TEST_F(MatchRulesTest, APalinaKnockedOutClearsTheBallsAndTheThrowerThrowsANewOne) {
  ArtScene* arena = BuildFlatArena();
  p0 = Player(RestingPlaces({{0, 20}, {0.5f, 18}, {0, 10}, {0.5f, 10}, {-0.5f, 10}, {0.2f, 10.6f}}));
  int p1Turns = 0;
  p1 = Player<BocceAIPlayer>([&](const BoccePlayer::StartTurnArguments&) {
    ++p1Turns;
    if (p1Turns == 1) {
      LaunchBallParams hit = RestAt(0, 18.5f);
      hit.velocity = {0, 0, 8};  // straight into the palina at z 20
      return hit;
    }
    const float z = 11.5f + 0.4f * static_cast<float>(p1Turns);
    return RestAt(0, z);
  });
  ga = NewMatch(arena, {p0, p1});
  std::vector<size_t> ballsAtTurnStart;
  screen->Show(ga, nav);
  bool sawClearedWorld = false;
  for (int i = 0; i < 60 * 60 * 5 && !WinScreenShown(); ++i) {
    engine::Loop::Frame(kDt);
    if (throws.size() == 3 && ga->gameContainer && ga->gameContainer->currentTurnParams())
      sawClearedWorld = sawClearedWorld || hub->balls.size() == 1;
  }
  ASSERT_TRUE(WinScreenShown());
  const std::vector<std::string> order = Order(throws);
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order[0], "0P");
  EXPECT_EQ(order[1], "0");
  EXPECT_EQ(order[2], "1") << "side 0 holds the only ball near the palina";
  EXPECT_EQ(order[3], "1P") << "the thrower of the knock-out throws the new palina";
  EXPECT_EQ(throws[3].p1Thrown, 0);
  EXPECT_EQ(throws[3].p2Thrown, 0);
  EXPECT_TRUE(sawClearedWorld) << "only the new palina is in the world at its turn";
  EXPECT_EQ(order.size(), 4u + 6u) << "both sides throw three balls after the new palina";
}

// A ball that never comes to rest no longer hangs the match: after the
// bound the bodies are stopped and the match goes on. (Here it falls off
// the end of a court whose arena names no floor, so no court bounds catch
// it.)
TEST_F(MatchRulesTest, ABallThatNeverRestsIsStoppedAfterTheBound) {
  engine::LogCapture log;
  ArtScene* arena = BuildFlatArena();
  arena->floorTransform.Reset();
  p0 = Player(RestingPlaces({{0, 10}, {0.5f, 10}, {-0.8f, 10}, {0, 10.9f}}));
  p1 = Player<BocceAIPlayer>(RestingPlaces({{0, 40}, {0.5f, 12.2f}, {-0.5f, 12.4f}}));
  ga = NewMatch(arena, {p0, p1});
  screen->Show(ga, nav);
  ASSERT_TRUE(RunToWinScreen());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Balls still moving after 30 s; stopping them where they are"));
  EXPECT_EQ(Order(throws), kScenarios[0].order);
  EXPECT_EQ(endTypes, (std::vector<EndType>{EndType::Won}));
}

// A ball off the court's floor, or sunk through it, is out of play at once,
// as an out-of-play area would make it: the throw needs no bound, and the
// ball never stands.
TEST_F(MatchRulesTest, ABallOffTheCourtOrBelowItsFloorIsOutAtOnce) {
  struct Case {
    const char* name;
    LaunchBallParams launch;
  };
  LaunchBallParams sunk = RestAt(0.5f, 12.2f);
  sunk.position.y = -0.3f;  // inside the floor's box, wholly below its top
  LaunchBallParams high = RestAt(-31, 12);
  high.position.y = 2;  // above the ground, beyond the floor's side
  const Case cases[] = {{"beyond the floor's end", RestAt(0, 40)}, {"beside the floor, in the air", high},
                        {"below the floor", sunk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    engine::LogCapture log;
    ArtScene* arena = BuildFlatArena();
    p0 = Player(RestingPlaces({{0, 10}, {0.5f, 10}, {-0.8f, 10}, {0, 10.9f}}));
    int turns = 0;
    p1 = Player<BocceAIPlayer>([&](const BoccePlayer::StartTurnArguments&) {
      return ++turns == 1 ? c.launch : RestAt(-0.5f, 12.4f + 0.3f * static_cast<float>(turns));
    });
    ga = NewMatch(arena, {p0, p1});
    screen->Show(ga, nav);
    BocceBall* first = nullptr;
    bool firstOutAfterItsThrow = false;
    for (int i = 0; i < 60 * 60 * 5 && !WinScreenShown(); ++i) {
      engine::Loop::Frame(kDt);
      if (!first && hub->balls.size() >= 3) first = hub->balls[2].Get();
      if (first && throws.size() == 4) firstOutAfterItsThrow = firstOutAfterItsThrow || first->isRemovedFromGame;
    }
    ASSERT_TRUE(WinScreenShown());
    EXPECT_TRUE(firstOutAfterItsThrow) << "the computer's first ball is out before its next throw";
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Balls still moving after 30 s"));
    EXPECT_EQ(Order(throws), kScenarios[0].order);
    EXPECT_EQ(endTypes, (std::vector<EndType>{EndType::Won}));
  }
}

// The flag over the palina shows the leader's avatar from the match's main
// configuration, whichever side leads.
TEST_F(MatchRulesTest, TheFlagShowsTheLeadersAvatarFromTheMainConfiguration) {
  AvatarsDB avatars;
  avatars.FromJson(nlohmann::json::parse(R"({"avatars": [{"id": "first", "sprite": "pic_first"},
      {"id": "fox", "sprite": "pic_fox"}, {"id": "owl", "sprite": "pic_owl"}]})"));
  MainConfig* config = engine::GameObject::Create("MainConfig")->AddComponent<MainConfig>();
  config->avatarsDB = &avatars;
  ArtScene* arena = BuildFlatArena();
  // The lead changes hands with every throw.
  p0 = Player(RestingPlaces(kScenarios[1].side0));
  p0->data.profile.AvatarName = "fox";
  p1 = Player<BocceAIPlayer>(RestingPlaces(kScenarios[1].side1));
  p1->data.profile.AvatarName = "owl";
  ga = NewMatch(arena, {p0, p1});
  ga->mainConfig = config;
  screen->Show(ga, nav);
  std::set<std::pair<int, std::string>> shown;
  for (int i = 0; i < 60 * 60 * 5 && !WinScreenShown(); ++i) {
    engine::Loop::Frame(kDt);
    if (Flag3D* flag = hub->flag.Get(); flag->GetGameObject()->ActiveSelf())
      shown.insert({flag->playerIndex, flag->avatar->image->sprite});
  }
  ASSERT_TRUE(WinScreenShown());
  EXPECT_EQ(shown, (std::set<std::pair<int, std::string>>{{0, "pic_fox"}, {1, "pic_owl"}}));
}

TEST_F(MatchRulesTest, TeardownLeavesNoMatchObjectAndReturnsToTheMainTabs) {
  winnings = std::make_shared<GameArguments::Winnings>();
  winnings->season = 2;
  winnings->prize->cost = 50;
  winnings->showNextMatch = true;
  Play(kScenarios[1].side0, kScenarios[1].side1);
  EXPECT_GT(world->Entities().EntityCount(), 0u);
  EXPECT_EQ(win->initArgs.season, 2);
  EXPECT_TRUE(win->initArgs.showNextMatchButtons);
  EXPECT_EQ(win->initArgs.prize->cost, 50);
  EXPECT_TRUE(win->initArgs.hasWinner);
  EXPECT_EQ(win->initArgs.winnerIndex, 1);
  ASSERT_EQ(win->initArgs.players.size(), 2u);
  EXPECT_TRUE(nav->HasInHistory<MainTabsHolder>());
  EXPECT_FALSE(nav->HasInHistory<BocceGameScreen>()) << "the win screen sits on the main tabs";

  win->ButtonCallback_OnTapToClick();
  engine::Loop::Frame(kDt);
  EXPECT_EQ(world->Entities().EntityCount(), 0u);
  EXPECT_EQ(LiveMatchBalls(), 0);
  EXPECT_TRUE(hub->balls.empty());
  EXPECT_TRUE(engine::FindObjectsOfType<GameContainer>(true).empty());
  EXPECT_FALSE(hub->GetGameObject()->ActiveSelf());
  ASSERT_NE(nav->CurrentScreen(), nullptr);
  EXPECT_EQ(nav->CurrentScreen()->sceneObject.Get(), tabs->GetGameObject());
  EXPECT_TRUE(tabs->GetGameObject()->ActiveSelf());
}

TEST_F(MatchRulesTest, LeavingLosesToPlayerOneAndAStartingHumanTurnClosesTheDialog) {
  ArtScene* arena = BuildFlatArena();
  // The order is 0P, 0, 1, 0, ...: the fourth turn is the human's again.
  auto human = Player<BocceHumanPlayer>(RestingPlaces(kScenarios[1].side0));
  p1 = Player<BocceAIPlayer>(RestingPlaces(kScenarios[1].side1));
  ga = NewMatch(arena, {human, p1});
  screen->Show(ga, nav);
  for (int i = 0; i < 6000 && throws.size() < 3; ++i) engine::Loop::Frame(kDt);
  ASSERT_EQ(throws.size(), 3u);
  ga->gameType->OnButtonCallback_PlayerWantsToExit();
  ASSERT_TRUE(dialog->GetGameObject()->ActiveSelf());
  EXPECT_EQ(dialog->args.header, "Exit Game");
  EXPECT_EQ(dialog->args.main, "Exit game and lose progress?");
  EXPECT_EQ(dialog->args.okText, "Exit");
  EXPECT_EQ(dialog->args.showType, Dialog::ShowType::TapToClose);
  // The human's turn starts while the dialog is up: the turn pops it.
  for (int i = 0; i < 6000 && !(ga->gameContainer->currentTurnParams() &&
                                ga->gameContainer->currentTurnParams()->player == human.get());
       ++i)
    engine::Loop::Frame(kDt);
  EXPECT_FALSE(dialog->GetGameObject()->ActiveSelf());
  EXPECT_EQ(nav->CurrentScreen()->sceneObject.Get(), screen->GetGameObject());

  ga->gameType->OnButtonCallback_PlayerWantsToExit();
  ASSERT_TRUE(dialog->GetGameObject()->ActiveSelf());
  dialog->ButtonCallback_OnOK();
  EXPECT_FALSE(dialog->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(ga->gameContainer->isGameDone());
  ASSERT_TRUE(RunToWinScreen());
  EXPECT_EQ(endTypes, (std::vector<EndType>{EndType::Lost}));
  EXPECT_EQ(win->initArgs.winnerIndex, 1);
  const size_t shownBefore = nav->history.size();
  ga->gameType->OnButtonCallback_PlayerWantsToExit();
  EXPECT_EQ(nav->history.size(), shownBefore) << "no dialog once the match is done";
}

}  // namespace
}  // namespace match_test
