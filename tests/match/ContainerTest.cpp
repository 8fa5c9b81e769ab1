// The container's snapshots, lookups and forwarding, the match screen's load
// sequence and its player boxes, and the local rules' ball offer.
#include "src/match/BPUtil.h"
#include "src/match/SavedState.h"
#include "src/profile/XaPlayerSettings.h"
#include "tests/match/MatchFixture.h"

namespace match_test {
namespace {

// Builds one ball of a snapshot. Its position is relative to the match's offset, and its height is
// the radius, so it rests on a floor at y 0 and doesn't fall once it has a body.
XaBocce::Ball Record(int index, float x, float z, const std::string& owner, bool destroyed = false,
                     const std::string& ball = "classic", int level = 0) {
  XaBocce::Ball r;
  r.Index = index;
  r.Position = BPUtil::ToVec({x, kBallRadius, z});
  r.Player = owner;
  r.IsDestroyed = destroyed;
  // The ball's kind is optional in a record and has to be given a value before its fields are set.
  r.BallAndLevel = XaBocce::BallAndLevel{};
  r.BallAndLevel->BallType = ball;
  r.BallAndLevel->BallLevel = level;
  return r;
}

// Rules that do nothing except count their updates and record the focus changes in order, which
// shows what the container passes on.
struct CountingRules : IGameType {
  std::vector<bool> focus;
  int updates = 0;
  void Init(GameArguments*) override {}
  void StartGame() override {}
  void Update() override { ++updates; }
  void OnFocusChange(bool f) override { focus.push_back(f); }
  void OnButtonCallback_PlayerWantsToExit() override {}
};

class ContainerTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    ga = std::make_shared<GameArguments>();
    ga->bocceBallsDB = catalogue.get();
    ga->ui = hub;
    // An offset other than zero makes a mix-up of world and snapshot coordinates visible.
    ga->gameOffset = {100, 0, 0};
    // The players start without ids or indices; a test sets those it depends on.
    ga->players = {std::make_shared<BoccePlayer>(), std::make_shared<BoccePlayer>()};
    container = GameContainer::Create();
    container->Init(ga);
  }
  XaBocce::WorldState World(std::vector<XaBocce::Ball> balls) {
    XaBocce::WorldState w;
    w.Balls = std::move(balls);
    return w;
  }
  std::shared_ptr<GameArguments> ga;
  GameContainer* container = nullptr;
};

TEST_F(ContainerTest, ASnapshotRestoresBallsRelativeToTheOffsetAndRoundTrips) {
  XaBocce::WorldState world =
      World({Record(0, 0, 10, "a"), Record(1, 0.5f, 11, "a", false, "heavy", 1), Record(2, -1, 12, "b", true)});
  ASSERT_TRUE(container->SetWorldState(&world));
  ASSERT_EQ(hub->balls.size(), 3u);
  // The record with index 0 becomes the target ball, the palina.
  EXPECT_EQ(container->currentTargetBall(), hub->balls[0].Get());
  EXPECT_TRUE(hub->balls[0]->isTarget);
  // A record marked as destroyed still makes a ball and keeps its place in the list. It is only
  // flagged as out of the game, which is why the snapshot taken back below has three balls again.
  EXPECT_TRUE(hub->balls[2]->isRemovedFromGame);
  EXPECT_EQ(container->GetBall(1)->ballProperties->name, "heavy");
  EXPECT_EQ(container->GetBall(1)->ballProperties->level, 1);
  engine::Loop::Frame(kDt);  // the objects follow their bodies
  // The snapshot's x of 0.5 plus the offset of 100.
  EXPECT_TRUE(engine::Vector3::Approximately(hub->balls[1]->GetTransform()->Position(), {100.5f, kBallRadius, 11}, 0.05f));

  const XaBocce::WorldState again = container->CreateWorldState();
  ASSERT_EQ(again.Balls.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(again.Balls[size_t(i)].Index, i);
    EXPECT_EQ(again.Balls[size_t(i)].Player, world.Balls[size_t(i)].Player);
    EXPECT_EQ(again.Balls[size_t(i)].IsDestroyed, world.Balls[size_t(i)].IsDestroyed);
  }
  EXPECT_EQ(again.Balls[1].BallAndLevel->BallType, "heavy");
  EXPECT_EQ(again.Balls[1].BallAndLevel->BallLevel, 1);
  // The offset is taken off again on the way out. The tolerance is there because a frame of
  // physics has run in between.
  EXPECT_NEAR(again.Balls[1].Position->x, 0.5f, 0.05f);
  EXPECT_NEAR(again.Balls[1].Position->z, 11, 0.05f);
}

TEST_F(ContainerTest, FewerBallsRemoveTheSurplusFromTheEndAndNoneRemovesAll) {
  XaBocce::WorldState three = World({Record(0, 0, 10, "a"), Record(1, 1, 11, "a"), Record(2, -1, 12, "b")});
  ASSERT_TRUE(container->SetWorldState(&three));
  // These references notice when their ball is destroyed, so they can be asked after the list has
  // dropped it.
  engine::Ref<BocceBall> first = hub->balls[0];
  engine::Ref<BocceBall> last = hub->balls[2];
  XaBocce::WorldState two = World({Record(0, 0, 10, "a"), Record(1, 1, 11, "a")});
  ASSERT_TRUE(container->SetWorldState(&two));
  EXPECT_EQ(hub->balls.size(), 2u);
  EXPECT_TRUE(last.IsDestroyed());
  // A ball that stays is updated in place and not made again, so references to it held elsewhere
  // remain valid.
  EXPECT_EQ(hub->balls[0], first);
  ASSERT_TRUE(container->SetWorldState(nullptr));
  EXPECT_TRUE(hub->balls.empty());
  EXPECT_TRUE(first.IsDestroyed());
  EXPECT_TRUE(container->isAllBallsNotMoving()) << "no balls: nothing moves";
}

// Snapshot indices come from a peer: each must name a ball the match can
// hold (the palina and three per side here: 0..6), once.
TEST_F(ContainerTest, ASnapshotWithBadIndicesIsRefusedAndChangesNothing) {
  XaBocce::WorldState good = World({Record(0, 0, 10, "a"), Record(1, 1, 11, "a")});
  ASSERT_TRUE(container->SetWorldState(&good));
  // One palina and three balls for each of two sides: 1 + 2 * 3 = 7, so 6 is the highest index.
  ASSERT_EQ(container->TotalBallCount(), 7);
  // Several of these worlds begin with a valid record. They would change ball 0 if records were
  // applied one by one, so the indices have to be checked before anything is touched.
  const struct {
    const char* name;
    XaBocce::WorldState world;
  } bad[] = {
      {"beyond the match's balls", World({Record(0, 0, 10, "a"), Record(7, 0, 12, "b")})},
      {"negative", World({Record(-1, 0, 10, "a")})},
      {"twice", World({Record(0, 0, 10, "a"), Record(0, 0, 12, "b")})},
      {"huge", World({Record(0, 0, 10, "a"), Record(2000000000, 0, 12, "b")})},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    EXPECT_FALSE(container->SetWorldState(&c.world));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "World snapshot refused"));
    EXPECT_EQ(hub->balls.size(), 2u);
    // The accepted snapshot's owner is still there; a partly applied one could have brought in
    // "b".
    EXPECT_EQ(hub->balls[1]->playerId, "a");
  }
  XaBocce::WorldState highest = World({Record(0, 0, 10, "a"), Record(6, 0, 12, "b")});
  EXPECT_TRUE(container->SetWorldState(&highest));
  // The indices may have gaps: with only 0 and 6 present, the lookup goes by a ball's index and
  // not by its place in a list of two.
  EXPECT_NE(container->GetBall(6), nullptr);
}

TEST_F(ContainerTest, LookupsAndRestingFollowTheBodies) {
  EXPECT_EQ(container->GetBall(0), nullptr);
  XaBocce::WorldState world = World({Record(0, 0, 10, "a"), Record(1, 1, 11, "b", true)});
  ASSERT_TRUE(container->SetWorldState(&world));
  BocceBall* palina = container->GetBall(0);
  ASSERT_NE(palina, nullptr);
  // A ball can be found by its index or by the entity of its body; the null entity matches no
  // ball.
  EXPECT_EQ(container->GetBall(palina->entity), palina);
  EXPECT_EQ(container->GetBall(Entity{}), nullptr);
  // The ball that is out of the game doesn't keep the others from counting as at rest.
  EXPECT_TRUE(container->isAllBallsNotMoving());
  // A ball in hand (no body yet) counts as moving.
  hub->CreateNewBall(hub->bocceBall.Get(), ga.get());
  EXPECT_FALSE(container->isAllBallsNotMoving());
}

TEST_F(ContainerTest, TheLatePassDrivesTheRulesAndFocusChangesReachThem) {
  // A container without Init has no arguments. It stays alive through the whole test, so the frame
  // and the focus changes reach it too and must not make it fail.
  GameContainer* bare = GameContainer::Create();
  bare->GetGameObject()->SetName("Bare");
  engine::Application::SetFocus(false);  // no rules anywhere yet: nothing to tell
  engine::Application::SetFocus(true);
  auto rules = std::make_shared<CountingRules>();
  ga->gameType = rules;
  engine::Loop::Frame(kDt);
  EXPECT_EQ(rules->updates, 1);
  engine::Application::SetFocus(false);
  engine::Application::SetFocus(true);
  // Just the two changes made after the rules were set: earlier ones are not kept and replayed.
  EXPECT_EQ(rules->focus, (std::vector<bool>{false, true}));
  EXPECT_EQ(bare->gameArguments, nullptr);
}

TEST_F(ContainerTest, ArgumentsFindPlayersByIdAndTheLastBallByTheThrowersCount) {
  ga->players[0]->data.playerId = "a";
  ga->players[1]->data.playerId = "b";
  ga->players[1]->data.playerIndex = 1;
  EXPECT_EQ(ga->GetPlayer("b"), ga->players[1].get());
  EXPECT_EQ(ga->GetPlayer("c"), nullptr);
  EXPECT_EQ(ga->GetOtherPlayer("a"), ga->players[1].get());
  // An id that belongs to nobody gives the first player whose id differs, not null.
  EXPECT_EQ(ga->GetOtherPlayer("nobody"), ga->players[0].get());
  // Lookup by id reports a missing player with null, but lookup by index throws.
  EXPECT_THROW(ga->GetPlayer(2), std::out_of_range);

  StartTurnParams turn;
  turn.player = ga->players[1].get();
  turn.ballCount = 3;
  turn.p1Thrown = 0;
  turn.p2Thrown = 2;
  // It is the last ball when the thrower has one left: 2 of 3 are thrown by index 1. For index 0,
  // with none thrown, the other side's count must not matter.
  EXPECT_TRUE(turn.isLastBall());
  turn.player = ga->players[0].get();
  EXPECT_FALSE(turn.isLastBall());
}

TEST_F(ContainerTest, CreateBallGivesTheLookPropertiesAndOwnerOfACatalogueBall) {
  ga->players[1]->data.playerIndex = 1;
  ga->players[1]->data.playerId = "b";
  BocceBall* ball = container->CreateBall(false, "heavy", 1, ga->players[1].get());
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->playerIndex, 1);
  EXPECT_EQ(ball->playerId, "b");
  EXPECT_EQ(ball->ballProperties->name, "heavy");
  EXPECT_EQ(ball->ballProperties->level, 1);
  // Indices are handed out in the order of creation, so the second ball below gets 1.
  EXPECT_EQ(ball->ballIndex(), 0);
  engine::LogCapture log;
  BocceBall* unknown = container->CreateBall(false, "no such ball", 0, ga->players[1].get());
  EXPECT_EQ(unknown->ballProperties->name, "classic") << "an unknown name from a peer gets the default ball";
  EXPECT_EQ(unknown->ballIndex(), 1);
}

// Slots that repeat a ball leave nothing to offer once it was thrown: the
// default ball is offered instead of an empty list.
TEST_F(ContainerTest, TheRulesOfferTheDefaultBallWhenTheSlotsAreUsedUp) {
  SavedCard* slots = XaPlayerSettings::instance()->savedCards();
  const auto& cards = slots->GetUsedCards(*catalogue);
  ASSERT_EQ(cards.size(), 3u);
  // All three slots now hold the same ball. The cards are shared with the settings, so the rules
  // see the change.
  for (const auto& card : cards) card->SetBall(catalogue->GetBall("steady"));
  ga->players[1]->data.playerIndex = 1;
  BocceGameType rules;
  rules.Init(ga.get());
  std::vector<BallAndLevel> offer = rules.AvailableBalls(0);
  // Repeats are offered as they are while none has been thrown.
  ASSERT_EQ(offer.size(), 3u);
  EXPECT_EQ(offer[0].ball->name, "steady");

  // The palina and one thrown "steady". That single throw uses up all three slots, because they
  // are matched by the ball they hold.
  XaBocce::WorldState world = World({Record(0, 0, 10, "a"), Record(1, 1, 11, "a", false, "steady")});
  ASSERT_TRUE(container->SetWorldState(&world));
  offer = rules.AvailableBalls(0);
  ASSERT_EQ(offer.size(), 1u);
  EXPECT_EQ(offer[0].ball, catalogue->GetDefaultBall());
  EXPECT_EQ(rules.AvailableBalls(1).size(), 3u) << "the other side has thrown nothing";
}

TEST_F(ContainerTest, TheLastThrowOfBothSidesIsKnownBeforeItIsSimulated) {
  BocceSymulationAction::SymulationParams p;
  p.turn.startTurn = std::make_shared<StartTurnParams>();
  p.turn.startTurn->player = ga->players[0].get();
  p.turn.startTurn->ballCount = 3;
  p.turn.startTurn->p1Thrown = 2;
  p.turn.startTurn->p2Thrown = 3;
  // The throw in question counts as made: the thrower's 2 become 3, and the other side already has
  // 3. With 1 thrown, the sum is 2 and a ball is left.
  EXPECT_TRUE(p.IsAllBallsThrown());
  p.turn.startTurn->p1Thrown = 1;
  EXPECT_FALSE(p.IsAllBallsThrown());
  // Now the thrower is the second side, so its count is the one raised. The index decides which of
  // the two counts belongs to the thrower.
  ga->players[1]->data.playerIndex = 1;
  p.turn.startTurn->player = ga->players[1].get();
  p.turn.startTurn->p1Thrown = 3;
  p.turn.startTurn->p2Thrown = 2;
  EXPECT_TRUE(p.IsAllBallsThrown());
}

// The win action presents by its reason; without standings to show it ends
// in its first step, and the match screen shows the result at once.
TEST_F(ContainerTest, TheWinActionPresentsByReason) {
  ga->gameScreen = screen;
  screen->ga = ga;  // as Show leaves it
  nav->Push(screen->GetGameObject(), false, true);
  ga->players[0]->data.playerIndex = 0;
  ga->players[1]->data.playerIndex = 1;
  // What a reason must lead to: whether the particles play, and the text to be logged, or null
  // when the log isn't checked.
  struct Case {
    XaBocce::WinReasonEnum reason;
    bool particles;
    const char* logged;
  };
  for (const Case& c : {Case{XaBocce::WinReasonEnum::NotWon, false, nullptr},
                        Case{XaBocce::WinReasonEnum::OtherPlayerClientError, false, nullptr},
                        Case{XaBocce::WinReasonEnum::OtherPlayerDisconnect, true, "Other player disconnect"},
                        Case{XaBocce::WinReasonEnum::PlayerWonByPoints, true, nullptr}}) {
    SCOPED_TRACE(static_cast<int>(c.reason));
    // The win screen and the particles are shared by all cases. They are put back to their hidden
    // state first, or a case could pass on what the one before it left.
    win->hasInitArgs = false;
    win->GetGameObject()->SetActive(false);
    screen->ShowWinParticle(false);
    // A container that has ended its game stays done, so each case gets a new one on the same
    // arguments.
    GameContainer* match = GameContainer::Create();
    match->Init(ga);
    engine::LogCapture log;
    EndGameState end;
    end.winReason = c.reason;
    match->EndGame(end);
    // No frame has run since EndGame. The action's first step runs within the call, so the results
    // can be read at once.
    EXPECT_TRUE(match->isGameDone());
    EXPECT_TRUE(WinScreenShown()) << "no palina: nothing to present";
    EXPECT_EQ(screen->winParticle->GetGameObject()->ActiveSelf(), c.particles);
    if (c.logged) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Info, c.logged));
    }
    EXPECT_FALSE(win->initArgs.hasWinner);
    engine::DestroyImmediate(match->GetGameObject());
    // Makes the match screen the current one again for the next case, after the win screen has
    // taken its place.
    nav->Push(screen->GetGameObject(), false, true);
  }
}

TEST(SavedStateTest, MadeOnceOnFirstUse) {
  engine::Loop::Reset();
  SavedState* first = SavedState::instance();
  EXPECT_EQ(SavedState::instance(), first);
}

class ScreenTest : public MatchFixture {};

TEST_F(ScreenTest, AGivenArenaSkipsTheLoaderAndMovesToTheOffsetNextFrame) {
  ArtScene* arena = BuildFlatArena();
  auto ga = NewMatch(arena, {Player(RestingPlaces({{0, 10}})), Player(RestingPlaces({{0, 12}}))});
  ga->gameOffset = {50, 0, 0};
  screen->Show(ga, nav);
  EXPECT_NE(ga->gameContainer, nullptr);
  EXPECT_EQ(ga->gameScreen.Get(), screen);
  EXPECT_EQ(nav->CurrentScreen()->sceneObject.Get(), screen->GetGameObject());
  // Show leaves the arena where it was; the move to the offset comes with the next frame.
  EXPECT_EQ(arena->GetTransform()->Position(), engine::Vector3::Zero());
  EXPECT_TRUE(screen->loadingTransform->GetGameObject()->ActiveSelf());
  engine::Loop::Frame(kDt);
  EXPECT_EQ(arena->GetTransform()->Position(), engine::Vector3(50, 0, 0));
  EXPECT_EQ(hub->GetTransform()->Position(), engine::Vector3(50, 0, 0));
  EXPECT_FALSE(loader->GetGameObject()->ActiveSelf()) << "the loader was not used";
  // Physics step and one more frame, then the container starts the rules.
  for (int i = 0; i < 3; ++i) engine::Loop::Frame(kDt);
  EXPECT_FALSE(screen->loadingTransform->GetGameObject()->ActiveSelf());
  EXPECT_EQ(hub->cameraBehaviour->gameOffset, engine::Vector3(50, 0, 0));
  // Turn parameters exist once the rules have started a turn, which makes them the sign that
  // loading is over.
  EXPECT_NE(ga->gameContainer->currentTurnParams(), nullptr);
  EXPECT_GT(world->Entities().EntityCount(), 0u) << "the floor became a body";
}

TEST_F(ScreenTest, ACopiedArenaHidesTheGivenOneAndThePlayUsesTheClone) {
  ArtScene* arena = BuildFlatArena();
  auto ga = NewMatch(arena, {Player(RestingPlaces({{0, 10}})), Player(RestingPlaces({{0, 12}}))});
  // Must be set before Show, which starts the load sequence that reads it.
  ga->copyArtScene = true;
  bool started = false;
  ga->onMatchStart = [&](GameArguments* g) { started = g == ga.get(); };
  screen->Show(ga, nav);
  for (int i = 0; i < 4; ++i) engine::Loop::Frame(kDt);
  EXPECT_TRUE(started);
  // The arguments now point to the clone, so code that needs the arena in play has to go through
  // them and not keep the pointer it passed in.
  ASSERT_NE(ga->artScene.Get(), arena);
  EXPECT_FALSE(arena->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(ga->artScene->GetGameObject()->ActiveSelf());
}

TEST_F(ScreenTest, PlayerBoxesFollowThePlayers) {
  auto* third = Child<AvatarBox>(screen->GetGameObject(), "AvatarBox2", true);
  // Added before Show so that there is one box more than there are players; the spare one must end
  // up hidden.
  screen->avatarBoxes.push_back(third);
  auto ga = NewMatch(BuildFlatArena(), {Player(RestingPlaces({{0, 10}})), Player(RestingPlaces({{0, 12}}))});
  ga->players[0]->data.profile.Name = "Ann";
  ga->players[1]->data.profile.Name = "Bob";
  screen->Show(ga, nav);
  EXPECT_EQ(screen->avatarBoxes[0]->playerData.Name, "Ann");
  EXPECT_EQ(screen->avatarBoxes[1]->playerData.Name, "Bob");
  EXPECT_FALSE(third->GetGameObject()->ActiveSelf());
  // With three boxes, 4 modulo 3 is 1.
  EXPECT_EQ(screen->GetAvatarBox(4), screen->avatarBoxes[1].Get()) << "tags wrap around the boxes";
  EXPECT_EQ(screen->MessageForPlayer(-1), screen->messages[1].Get());
}

TEST_F(ScreenTest, PropsThatNeverRestAreStoppedAndTheMatchStarts) {
  ArtScene* arena = BuildFlatArena();
  // A prop beyond the court's edge falls for ever.
  engine::GameObject* go = engine::GameObject::Create("Barrel", arena->GetTransform());
  // Nothing holds the prop up out here, so it doesn't come to rest and the wait for the props can
  // end only by its time limit.
  go->GetTransform()->SetPosition({0, 0, 45});
  auto* shape = go->AddComponent<engine::physics::PhysicsShapeAuthoring>();
  shape->radius = 0.2f;
  go->AddComponent<SphereCollider>()->radius = 0.2f;
  go->AddComponent<BocceProp>()->massKg = 2;
  // The arena gathers its props in Init, so it has to run again after the barrel was added.
  arena->Init();
  ASSERT_EQ(arena->props.size(), 1u);
  auto ga = NewMatch(arena, {Player(RestingPlaces({{0, 10}})), Player(RestingPlaces({{0, 12}}))});
  engine::LogCapture log;
  screen->Show(ga, nav);
  // At most 60 * 32 = 1920 frames, leaving the loop as soon as a turn has begun. The bound keeps a
  // match that doesn't start from hanging the test.
  for (int i = 0; i < 60 * 32 && !ga->gameContainer->currentTurnParams(); ++i) engine::Loop::Frame(kDt);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Waiting"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Props still moving after 30 s; stopping them where they are"));
  EXPECT_NE(ga->gameContainer->currentTurnParams(), nullptr) << "the match started after the bound";
  // The prop is stopped, not removed: the match still has it.
  ASSERT_EQ(hub->props.size(), 1u);
}

}  // namespace
}  // namespace match_test

namespace match_test {
namespace {

// A snapshot applied while a throw is under way (as online play does) that
// no longer holds the thrown ball: the ball is destroyed at once, and the
// throw ends without touching it again, whatever its phase (swing, flight,
// rolling, standings); the match goes on with the next turn.
class DestroyedMidThrowTest : public MatchFixture, public ::testing::WithParamInterface<int> {};

TEST_P(DestroyedMidThrowTest, TheThrowEndsAndTheMatchGoesOn) {
  ArtScene* arena = BuildFlatArena();
  // The palina set down, then balls that roll a while.
  auto turns = std::make_shared<int>(0);
  // The first call sets the palina down at z 14. Later ones launch from z 8 at speed 5 towards it,
  // so the ball has a rolling phase to be interrupted in. The shared counter keeps its value when
  // the callback is copied.
  auto p0 = Player([turns](const BoccePlayer::StartTurnArguments&) {
    if ((*turns)++ == 0) return RestAt(0, 14);
    LaunchBallParams l = RestAt(0.2f, 8);
    l.velocity = {0, 0, 5};
    return l;
  });
  // Three places for three balls, all set down at rest, so the other side's throws end quickly.
  auto p1 = Player(RestingPlaces({{0.3f, 13}, {-0.3f, 13}, {0, 13.5f}}));
  auto ga = NewMatch(arena, {p0, p1});
  screen->Show(ga, nav);

  // Frames until the first ball after the palina is thrown.
  engine::Ref<BocceBall> thrown;
  // Stops in the frame that reports the throw; that frame is the zero from which the parameter
  // counts.
  for (int i = 0; i < 60 * 60 && !thrown; ++i) {
    engine::Loop::Frame(kDt);
    if (GameContainer* c = ga->gameContainer.Get())
      for (const MatchEvent& e : c->events.OfLastFrame())
        if (e.kind == MatchEvent::Kind::BallThrown && !e.palina) thrown = c->GetBall(e.ball);
  }
  ASSERT_TRUE(thrown.IsLive());
  GameContainer* container = ga->gameContainer.Get();
  ASSERT_NE(container, nullptr);
  // A negative count: that many frames after the ball came to rest.
  bool atRest = false;
  // A parameter of 0 runs no frame here and 20 runs twenty. A negative one runs until the ball
  // rests, with an hour-like bound of 3600 frames, then as many more as its absolute value.
  for (int i = 0; GetParam() >= 0 ? i < GetParam() : i < 60 * 60; ++i) {
    engine::Loop::Frame(kDt);
    for (const MatchEvent& e : container->events.OfLastFrame()) {
      // A new turn would mean that the throw is already over and the snapshot would come too late
      // to test anything.
      ASSERT_NE(e.kind, MatchEvent::Kind::TurnStarted) << "still in the throw";
      atRest = atRest || e.kind == MatchEvent::Kind::BallAtRest;
    }
    if (atRest && GetParam() < 0) {
      for (int k = 0; k < -GetParam(); ++k) engine::Loop::Frame(kDt);
      break;
    }
  }
  // Confirms the phase: the positive counts must end before the ball rests, and the negative one
  // after it.
  ASSERT_EQ(atRest, GetParam() < 0);
  XaBocce::WorldState world = container->CreateWorldState();
  ASSERT_EQ(world.Balls.size(), 2u);
  // The thrown ball is the last of the two, so the snapshot now holds just the palina.
  world.Balls.pop_back();
  ASSERT_TRUE(container->SetWorldState(&world));
  // Checked before another frame runs: the ball goes within SetWorldState, while the throw's own
  // routine is still active and has yet to find out.
  EXPECT_TRUE(thrown.IsDestroyed());

  bool nextTurn = false;
  for (int i = 0; i < 60 * 60 && !nextTurn; ++i) {
    engine::Loop::Frame(kDt);
    for (const MatchEvent& e : container->events.OfLastFrame())
      nextTurn = nextTurn || e.kind == MatchEvent::Kind::TurnStarted;
  }
  EXPECT_TRUE(nextTurn) << "the throw ended and the rules went on";
  // The destroyed ball isn't brought back. The second ball is the one made for the turn that has
  // just begun.
  EXPECT_EQ(hub->balls.size(), 2u) << "the palina and the next turn's ball";
  EXPECT_TRUE(RunToWinScreen()) << "the match still ends";
}

// Frames after the throw began: in the swing, in flight, rolling; and
// frames after the rest, while the standings are shown.
INSTANTIATE_TEST_SUITE_P(Phases, DestroyedMidThrowTest, ::testing::Values(0, 3, 20, -10));

}  // namespace
}  // namespace match_test
