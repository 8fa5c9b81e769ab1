// Whole matches played by touch on the shipped content, from the match
// screen's show to the win screen and the teardown: a human against the
// computer, two humans on one device, and the tutorial with its hints,
// its end and its skip. The finger only presses, moves and releases; the
// rules are checked from the world as it stands at every turn.
#include <chrono>
#include <cmath>

#include "engine/core/Resources.h"
#include "engine/io/Files.h"
#include "engine/net/Http.h"
#include "src/content/ArtSceneDB.h"
#include "src/content/ContentTypes.h"
#include "src/match/BocceAIPlayer.h"
#include "src/match/PracticeAimingGameType.h"
#include "src/physics/PhysicsTypes.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/XaPlayerSettings.h"
#include "tests/common/ShippedContent.h"
#include "tests/match/TouchFixture.h"

namespace match_test {
namespace {

// Each test builds a match with Match or Tutorial and drives it by touch. ExpectedTurn works out
// the rules again from the balls' positions, so the game's own choice of thrower is compared with
// a separate calculation.
class PlayedMatchTest : public TouchFixture {
 protected:
  // The base fixture goes first because everything here builds on it. A failed ASSERT in SetUp
  // keeps the test body from running, so no match starts without the manifest or the balls.
  void SetUp() override {
    TouchFixture::SetUp();
    RegisterContentTypes();
    RegisterPhysicsTypes();
    ASSERT_TRUE(content.ReadManifest());
    arenas = test_common::ShippedContent::Arenas();
    shipped = test_common::ShippedContent::Balls();
    ASSERT_NE(shipped, nullptr);
  }

  // Frames, waiting for the bundle loader's file reads between them.
  bool Run(const std::function<bool()>& done, int maxFrames = 60 * 60 * 10) {
    return test_common::StepFramesUntil(done, maxFrames);
  }

  // The match is created with a null arena and a load request that names one, so ga->artScene is
  // filled in only while frames run. The request holds a bare pointer into arenas, which the
  // fixture owns and must keep alive.
  std::shared_ptr<GameArguments> Match(const std::string& arena, std::vector<std::shared_ptr<BoccePlayer>> players) {
    auto request = std::make_shared<ArtSceneLoading::LoadRequest>();
    request->artSceneDB = arenas.get();
    request->assetDBSceneName = arena;
    auto ga = NewMatch(nullptr, std::move(players));
    ga->bocceBallsDB = shipped;
    ga->loadRequest = request;
    return ga;
  }

  // The human whose turn it is, ready for a gesture; null otherwise.
  BocceHumanPlayer* HumanInTurn(GameArguments& ga) const {
    GameContainer* c = ga.gameContainer.Get();
    const auto& turn = c ? c->currentTurnParams() : nullptr;
    auto* human = turn ? dynamic_cast<BocceHumanPlayer*>(turn->player) : nullptr;
    // The turn can already name the human before isInTurn() is true, so both are required. A
    // computer's turn gives null through the failed cast.
    return human && human->isInTurn() ? human : nullptr;
  }

  // A person's turn: a pick, then the aim and the throw.
  void PlayTurn(BocceHumanPlayer& human) {
    ASSERT_TRUE(PickBall());
    AimAndThrow(human);
  }

  // A drag toward the palina and a pull for its distance (the palina's
  // turn pulls for 16 m straight on on the flat court: a light ball, it stops
  // near 11 m). The tutorial's pupil also turns the view
  // to and fro first (`wiggle`) and slides the ball right and left
  // (`slide`).
  void AimAndThrow(BocceHumanPlayer& human, bool wiggle = false, bool slide = false) {
    if (slide) {
      Vector2 ball = BallOnScreen();
      Gesture(ball, ball + Vector2(300, 0), 6);
      // The first drag moved the ball, so its place on the screen is read again; a press at the
      // old point could miss it. The second drag is twice as long, which carries the ball past its
      // starting place to the left.
      ball = BallOnScreen();
      Gesture(ball, ball - Vector2(600, 0), 6);
    }
    // This leaves the view turned on purpose. The drag further down is computed from the human's
    // current mainAngle, so it brings the aim back.
    if (wiggle) DragView(240);
    BocceBall* own = human.turn.ball.Get();
    // Read after the slide, so that distance and angle are measured from where the ball will
    // really be thrown.
    const Vector3 start = own->GetTransform()->Position();
    float distance = palinaPull;
    float angle = 0;
    // On a palina turn, or with no thrown palina at the front of the list, there is nothing to aim
    // at, and the defaults above stand: straight on, with palinaPull as the distance.
    if (!human.turn.isTarget && !hub->balls.empty() && hub->balls.front()->isThrown()) {
      const Vector3 palina = hub->balls.front()->GetTransform()->Position();
      distance = Xa::FloorDistance(start, palina);
      angle = BocceAIPlayer::DirectAngle(start, palina);
    }
    // A person never throws twice alike: a small miss that changes from
    // throw to throw.
    const int n = throwsMade++;
    // The offset runs through seven values between -2.7 and 2.7: for n = 0, 1, 2 the remainders 0,
    // 5, 3 give -2.7, 1.8 and 0. It depends on the throw number alone, so a run can be repeated.
    angle += static_cast<float>((n * 5) % 7 - 3) * 0.9f;
    // The factor runs through five values from 0.85 to 1.09: n = 0, 1, 2 give 0.85, 1.03 and 0.91.
    // Cycles of seven and five repeat together only after 35 throws.
    distance *= 0.85f + 0.06f * static_cast<float>((n * 3) % 5);
    // The drag covers only the difference from the present aim, turned from angle into finger
    // travel. A drag shorter than 2 is left out, and the aim stays that little bit off.
    const float drag = (angle - human.mainAngle) / BocceHumanPlayer::kAnglePerDrag;
    if (std::fabs(drag) >= 2) DragView(drag);
    Pull(PullFor(LaunchBallParams::IntensityForDistance(distance)));
  }

  // The side that should throw from the world as it stands (see the
  // rules): without a palina in play the thrower throws a new one.
  struct Expectation {
    int player = 0;
    bool palina = false;
  };
  // Example: side 0 has the closest ball, so side 1 is next; if side 1 has already thrown three,
  // the turn goes back to side 0.
  Expectation ExpectedTurn(int lastThrower) const {
    std::vector<BocceBall*> thrown;
    // The turn has already begun when this is called, so a ball still waiting to be thrown must
    // not count. The order of the list matters: the first thrown ball is taken as the palina.
    for (const auto& b : hub->balls)
      if (b && b->isThrown()) thrown.push_back(b.Get());
    if (thrown.empty() || thrown[0]->isRemovedFromGame) return {lastThrower, true};
    const Vector3 target = thrown[0]->GetTransform()->Position();
    int counts[2] = {0, 0};
    const BocceBall* closest = nullptr;
    float best = 0;
    for (size_t i = 1; i < thrown.size(); ++i) {
      // Counted before the removal check, because a ball out of play still uses up one of its
      // side's three throws, though it cannot be the closest.
      ++counts[thrown[i]->playerIndex];
      if (thrown[i]->isRemovedFromGame) continue;
      const float d = Vector3::Distance(thrown[i]->GetTransform()->Position(), target);
      if (!closest || d < best) {
        closest = thrown[i];
        best = d;
      }
    }
    // The side that is not closest throws next. With no ball in play nobody leads, and the last
    // thrower goes again.
    int next = closest ? 1 - closest->playerIndex : lastThrower;
    if (counts[next] >= 3) next = 1 - next;
    return {next, false};
  }

  // Plays to the win screen with every turn checked; then closes it and
  // checks the teardown.
  void PlayWholeMatch(std::shared_ptr<GameArguments> ga) {
    screen->Show(ga, nav);
    std::string lastTurnId;
    int lastThrower = 0;
    int turns = 0;
    int perSide[2] = {0, 0};
    for (int frame = 0; frame < 60 * 60 * 20 && !WinScreenShown(); ++frame) {
      GameContainer* c = ga->gameContainer.Get();
      const auto& turn = c ? c->currentTurnParams() : nullptr;
      // A turn lasts many frames, so its id marks the first sight of it. The check runs before the
      // finger acts, while the balls still lie as the last throw left them.
      if (turn && turn->turnId != lastTurnId) {
        SCOPED_TRACE("turn " + std::to_string(turns));
        const Expectation e = turns == 0 ? Expectation{0, true} : ExpectedTurn(lastThrower);
        EXPECT_EQ(turn->player->data.playerIndex, e.player);
        EXPECT_EQ(turn->isTargetBall, e.palina);
        if (!turn->isTargetBall) ++perSide[turn->player->data.playerIndex];
        lastTurnId = turn->turnId;
        lastThrower = turn->player->data.playerIndex;
        ++turns;
      }
      if (BocceHumanPlayer* human = HumanInTurn(*ga)) {
        PlayTurn(*human);
        // An ASSERT inside a helper leaves only that helper, so the failure has to be looked for
        // here to stop the match.
        if (HasFatalFailure()) return;
        continue;
      }
      engine::Loop::Frame(kDt);
      // Loading takes real time, not frame time. Without this short wait the loop could use up its
      // passes before the arena has arrived.
      if (!ga->artScene) engine::HttpClient::Shared().Wait(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(WinScreenShown()) << "after " << turns << " turns";
    // At least three, not exactly three: a palina knocked out of play clears the balls and both
    // sides start again. The balls left at the end must still be three a side.
    EXPECT_GE(perSide[0], 3);
    EXPECT_GE(perSide[1], 3);
    ASSERT_EQ(hub->balls.size(), 7u) << "the palina and three balls a side";
    int perSideAtEnd[2] = {0, 0};
    const Vector3 target = hub->balls.front()->GetTransform()->Position();
    const BocceBall* closest = nullptr;
    float best = 0;
    for (size_t i = 1; i < hub->balls.size(); ++i) {
      const BocceBall* b = hub->balls[i].Get();
      ++perSideAtEnd[b->playerIndex];
      if (b->isRemovedFromGame) continue;
      const float d = Vector3::Distance(b->GetTransform()->Position(), target);
      if (!closest || d < best) {
        closest = b;
        best = d;
      }
    }
    EXPECT_EQ(perSideAtEnd[0], 3);
    EXPECT_EQ(perSideAtEnd[1], 3);
    ASSERT_EQ(endTypes.size(), 1u);
    // The result is told from side 0's view, also when both players are human. No ball in play
    // besides the palina means no winner.
    EXPECT_EQ(endTypes[0], !closest ? MatchEndArguments::EndType::Cancel
                           : closest->playerIndex == 0 ? MatchEndArguments::EndType::Won
                                                       : MatchEndArguments::EndType::Lost);
    EXPECT_EQ(win->initArgs.hasWinner, closest != nullptr);
    if (closest) {
      EXPECT_EQ(win->initArgs.winnerIndex, closest->playerIndex);
    }

    ASSERT_TRUE(Tap(scene.winTap));
    engine::Loop::Frame(kDt);
    ExpectTornDown();
  }

  void ExpectTornDown() {
    EXPECT_EQ(world->Entities().EntityCount(), 0u);
    EXPECT_EQ(LiveMatchBalls(), 0);
    EXPECT_TRUE(hub->balls.empty());
    EXPECT_TRUE(hub->props.empty());
    EXPECT_TRUE(engine::FindObjectsOfType<GameContainer>(true).empty());
    EXPECT_FALSE(AimingShown());
    EXPECT_FALSE(screen->moveCameraControl->GetGameObject()->ActiveSelf());
    EXPECT_EQ(nav->CurrentScreen()->sceneObject.Get(), tabs->GetGameObject());
  }

  // The saved file's flag, read back from the data folder.
  bool SavedShownTutorial() const {
    // Reads the file and not the model in memory, so true proves that the save was written. A
    // missing or unreadable file counts as not shown.
    const auto bytes = engine::Files::ReadBytes(engine::DataFolder::FullPath(XaPlayerSettings::PlayerFilename));
    if (!bytes) return false;
    std::optional<ProtoModels::PlayerModel> model;
    if (!ProtoIO::LoadFromByteStream(engine::ByteView(bytes.value), model) || !model) return false;
    return model->shownTutorial;
  }

  std::shared_ptr<GameArguments> Tutorial(std::shared_ptr<BocceHumanPlayer> human) {
    auto ga = Match("flat", {human});
    // Replaces the game type that came with the match, and must happen before the screen shows it.
    ga->gameType = std::make_shared<PracticeAimingGameType>();
    ga->turnCount = PracticeAimingGameType::kBalls;
    for (const char* name : {"classic", "rookie", "heavy", "sniper"}) ga->balls.push_back({name, 0});
    return ga;
  }

  test_common::ShippedContent content;
  std::unique_ptr<ArtSceneDB> arenas;
  BocceBallsDB* shipped = nullptr;
  float palinaPull = 16;
  // Counts palina throws too and is shared by both humans on one device. Each test gets a fresh
  // fixture, so it starts at 0.
  int throwsMade = 0;
};

TEST_F(PlayedMatchTest, AHumanAgainstTheComputerOnTheFlatCourt) {
  auto ai = std::make_shared<BocceAIPlayer>(BocceAIPlayer::AISettings{});
  PlayWholeMatch(Match("flat", {std::make_shared<BocceHumanPlayer>(), ai}));
}

TEST_F(PlayedMatchTest, AHumanAgainstTheComputerOnTheHillsWithProps) {
  // A fixed seed makes the engine's random numbers the same on each run; it is set before the
  // match is built.
  engine::Random::InitState(5);
  palinaPull = 12;  // the court runs downhill
  auto ai = std::make_shared<BocceAIPlayer>(BocceAIPlayer::AISettings{});
  PlayWholeMatch(Match("hills", {std::make_shared<BocceHumanPlayer>(), ai}));
}

TEST_F(PlayedMatchTest, TwoHumansOnOneDevice) {
  PlayWholeMatch(Match("flat", {std::make_shared<BocceHumanPlayer>(), std::make_shared<BocceHumanPlayer>()}));
}

TEST_F(PlayedMatchTest, TheTutorialTeachesThrowsEndsAsAWinAndIsSavedAsShown) {
  auto human = std::make_shared<BocceHumanPlayer>();
  auto ga = Tutorial(human);
  // The flag must start out unset, or finding it saved later would prove nothing.
  ASSERT_FALSE(XaPlayerSettings::instance()->Model()->shownTutorial);
  screen->Show(ga, nav);
  ASSERT_TRUE(Run([&] { return dialog->GetGameObject()->ActiveSelf(); }));
  EXPECT_EQ(dialog->args.header, "Tutorial");
  EXPECT_EQ(dialog->args.main, "Let's learn how to play bocce");
  EXPECT_EQ(dialog->args.okText, "OK");
  EXPECT_EQ(dialog->args.showType, Dialog::ShowType::OnlyOk);
  EXPECT_EQ(ga->gameContainer->currentTurnParams(), nullptr) << "the first turn waits for the dialog";
  ASSERT_TRUE(Tap(scene.dialogOk));
  auto* rules = dynamic_cast<PracticeAimingGameType*>(ga->gameType.get());
  ASSERT_NE(rules, nullptr);

  int throws = 0;
  bool handForPull = false;
  bool savedBeforeTheEnd = false;
  for (int frame = 0; frame < 60 * 60 * 10 && !WinScreenShown(); ++frame) {
    // The turn can begin before the panel offers its buttons, and PickBall needs one to tap, so
    // frames run until both are there.
    if (HumanInTurn(*ga) && !PanelButtons().empty()) {
      ASSERT_TRUE(PickBall());
      // Looked at between the pick and the throw, while the ball is being aimed. One sighting is
      // enough.
      if (rules->progress.phase == 1) handForPull = handForPull || screen->tutorialHand->IsActive();
      // The first throw is plain, the second also turns the view, and from the third on the ball
      // slides as well, so the hints are met one after another.
      AimAndThrow(*human, throws >= 1, throws >= 2);
      if (HasFatalFailure()) return;
      ++throws;
      // Sampled right after a throw with the win screen still away, which shows that the save does
      // not wait for the end of the match.
      savedBeforeTheEnd = savedBeforeTheEnd || (rules->progress.phase == 4 && !WinScreenShown() && SavedShownTutorial());
      continue;
    }
    engine::Loop::Frame(kDt);
  }
  ASSERT_TRUE(WinScreenShown());
  EXPECT_TRUE(handForPull) << "the pull hint showed while the palina was aimed";
  EXPECT_EQ(rules->progress.phase, 4) << "turning the aim and sliding the start finished the hints";
  EXPECT_TRUE(rules->progress.isAiminigChanged);
  EXPECT_TRUE(rules->progress.isPositionChanged);
  EXPECT_TRUE(savedBeforeTheEnd) << "the save is marked once the last hint is done";
  ASSERT_EQ(endTypes.size(), 1u);
  EXPECT_EQ(endTypes[0], MatchEndArguments::EndType::Won);
  EXPECT_TRUE(win->initArgs.hasWinner);
  EXPECT_EQ(win->initArgs.winnerIndex, 0);
  int balls = 0;
  // Starts at 1 to pass over the palina, and leaves out a ball that was never thrown.
  for (size_t i = 1; i < hub->balls.size(); ++i) balls += hub->balls[i]->isThrown() ? 1 : 0;
  EXPECT_EQ(balls, 4) << "four balls after the palina";
  EXPECT_TRUE(SavedShownTutorial());
  ASSERT_TRUE(Tap(scene.winTap));
  engine::Loop::Frame(kDt);
  ExpectTornDown();
}

TEST_F(PlayedMatchTest, SkippingTheTutorialMarksItShownAndEndsAsAWin) {
  auto human = std::make_shared<BocceHumanPlayer>();
  auto ga = Tutorial(human);
  screen->Show(ga, nav);
  ASSERT_TRUE(Run([&] { return dialog->GetGameObject()->ActiveSelf(); }));
  ASSERT_TRUE(Tap(scene.dialogOk));
  // The exit is tapped during a live turn, so the match is really under way when it is skipped.
  ASSERT_TRUE(Run([&] { return HumanInTurn(*ga) != nullptr; }));
  ASSERT_TRUE(Tap(scene.matchExit));
  ASSERT_TRUE(dialog->GetGameObject()->ActiveSelf());
  EXPECT_EQ(dialog->args.header, "Exit Game");
  EXPECT_EQ(dialog->args.main, "Exit game skip tutorial?");
  EXPECT_EQ(dialog->args.okText, "Skip Tutorial");
  EXPECT_EQ(dialog->args.showType, Dialog::ShowType::TapToClose);
  ASSERT_TRUE(Tap(scene.dialogOk));
  ASSERT_TRUE(Run([&] { return WinScreenShown(); }));
  EXPECT_TRUE(SavedShownTutorial());
  ASSERT_EQ(endTypes.size(), 1u);
  EXPECT_EQ(endTypes[0], MatchEndArguments::EndType::Won);
  screen->ButtonCallback_OnBack();
  EXPECT_FALSE(dialog->GetGameObject()->ActiveSelf()) << "no exit dialog once the match is done";
}

}  // namespace
}  // namespace match_test
