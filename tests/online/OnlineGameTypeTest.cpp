// The online rules on the game's match scene against a scripted room server
// that plays a list of states and records every frame the client sends.
#include <gtest/gtest.h>

#include <cmath>

#include <atomic>

#include "src/match/BocceRemotePlayer.h"
#include "src/online/OnlineBocceGameType.h"
#include "src/online/PeerName.h"
#include "src/profile/ProtoIO.h"
#include "tests/common/FramePump.h"
#include "tests/match/MatchFixture.h"
#include "tests/online/OnlineFixture.h"

namespace {

using match_test::MatchFixture;
using online_test::Frame;
using online_test::RecordingServer;

// These two ids tie everything together: the players' `playerId`, the join answer, the started
// list and the turn's thrower all use them, so a state built with one of them refers to a player
// in the match.
constexpr const char* kMe = "me";
constexpr const char* kOpponent = "them";

// What the client sent, decoded: match messages by kind, client messages.
struct Sent {
  // `matchKinds` and `matchData` run in parallel: entry i of both describes the same message,
  // because Decode pushes to both or to neither.
  std::vector<XaBocce::MsgType> matchKinds;
  std::vector<engine::Bytes> matchData;
  std::vector<XaServ::MsgClientMessage> clientMessages;
  int Count(XaBocce::MsgType kind) const {
    return static_cast<int>(std::count(matchKinds.begin(), matchKinds.end(), kind));
  }
  // Decodes the newest message of `kind` as T. The caller has to name the T that belongs to the
  // kind, since the stored bytes are decoded here for the first time as the full message. An empty
  // result means no such message, or one that did not decode, so callers check it before use.
  template <class T>
  std::optional<T> Last(XaBocce::MsgType kind) const {
    // The test reads `i` before decrementing it, so the unsigned index does not wrap inside the
    // body; with no messages the loop ends at once.
    for (size_t i = matchKinds.size(); i-- > 0;)
      if (matchKinds[i] == kind) {
        std::optional<T> out;
        ProtoIO::LoadFromByteStream<T>(matchData[i], out);
        return out;
      }
    return std::nullopt;
  }
};

// Unwraps the frames in up to three passes: the room message's base for its type, the same bytes
// again as the concrete message, then for match messages the inner payload's base for its kind.
// Whatever fails to decode is skipped. The result covers all the frames passed in, so with
// `server->Frames()` the counts in the tests are running totals and not what came since the last
// look.
Sent Decode(const std::vector<Frame>& frames) {
  Sent out;
  for (const Frame& f : frames) {
    const engine::Bytes bytes(f.payload.begin(), f.payload.end());
    std::optional<XaServ::MessageBase> base;
    if (!ProtoIO::LoadFromByteStream<XaServ::MessageBase>(bytes, base) || !base) continue;
    if (base->MsgType == static_cast<int32_t>(XaServ::MessageType::MtMsgMatchMessage)) {
      std::optional<XaServ::MsgMatchMessage> m;
      ProtoIO::LoadFromByteStream<XaServ::MsgMatchMessage>(bytes, m);
      if (!m || !m->Data) continue;
      std::optional<XaBocce::MessageBase> inner;
      ProtoIO::LoadFromByteStream<XaBocce::MessageBase>(*m->Data, inner);
      if (!inner) continue;
      out.matchKinds.push_back(inner->MessageType);
      // The payload is kept encoded because its concrete type is not known here; Last picks it
      // later.
      out.matchData.push_back(*m->Data);
    } else if (base->MsgType == static_cast<int32_t>(XaServ::MessageType::MtMsgClientMessage)) {
      std::optional<XaServ::MsgClientMessage> m;
      ProtoIO::LoadFromByteStream<XaServ::MsgClientMessage>(bytes, m);
      if (m) out.clientMessages.push_back(*m);
    }
  }
  return out;
}

// The three balls at level 1 match the set that SetUp gives the match.
XaBocce::PlayerState Started(const std::string& id, int turnsStarted = 0) {
  XaBocce::PlayerState p;
  p.PlayerId = id;
  p.IsStarted = true;
  p.TurnsStarted = turnsStarted;
  for (const char* ball : {"classic", "steady", "heavy"}) p.Balls.push_back({ball, 1});
  return p;
}

// A state in which `thrower` is to play. World is left unset, so a match joined with it starts
// without balls.
XaBocce::BocceState Turn(int index, const std::string& thrower, const std::string& turnId,
                         XaBocce::TurnStartReason reason = XaBocce::TurnStartReason::StartGame) {
  XaBocce::BocceState s;
  s.Index = index;
  s.State = XaBocce::CommandState::PlayerTurn;
  // The thrower's running turn is already counted as started: Turn(1, kMe, "t1") gives "me" 1 and
  // "them" 0.
  s.StartedPlayers = {Started(kMe, thrower == kMe ? 1 : 0), Started(kOpponent, thrower == kOpponent ? 1 : 0)};
  s.Turn = XaBocce::TurnParams{};
  s.Turn->Player = thrower;
  s.Turn->TurnId = turnId;
  s.Turn->StartReason = reason;
  s.Turn->MaxTurns = 3;
  // 30 s. The relayed aim test depends on it: a sample at 29 s is kept and one at 31 s is dropped.
  s.Turn->TurnDurationMillisec = 30000;
  return s;
}

// State and Position keep their defaults, so two samples from here differ at most in time, angle
// and turn id until a test changes more.
XaBocce::PlayerControl Aim(float time, float angle, const std::string& turnId = "t1") {
  XaBocce::PlayerControl c;
  c.MessageType = XaBocce::MsgType::MtPlayerControl;
  c.TurnId = turnId;
  c.TurnTime = time;
  c.Angle = angle;
  c.BallType = "classic";
  return c;
}

// Runs the real rules and room client against the recording server. A test sets joinState, calls
// Start, pushes further states with Send, and reads back what the client sent through Frames and
// Settle.
class OnlineRulesTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    // The clock offset outlives a test, and one test moves it forward on purpose, so it is cleared
    // both here and in TearDown.
    engine::MonotonicClock::ResetOffset();
    server = std::make_unique<RecordingServer>();
    // Answers joins only; other frames are merely recorded. joinState is read at each join, so a
    // rejoin gets whatever it holds then, and a test has to fill it before calling Start.
    server->onFrame = [this](const Frame& f) {
      std::optional<XaServ::MessageBase> base;
      const engine::Bytes bytes(f.payload.begin(), f.payload.end());
      if (!ProtoIO::LoadFromByteStream<XaServ::MessageBase>(bytes, base) || !base) return;
      if (base->MsgType == static_cast<int32_t>(XaServ::MessageType::MtMsgJoinRoom)) {
        ++joins;
        XaServ::MsgJoinRoomResponse a;
        a.MsgType = static_cast<int32_t>(XaServ::MessageType::MtMsgJoinRoomResponse);
        // A refused answer still carries the player id, the count and the state, so Error alone
        // sets it apart from a good one.
        if (refuseJoins) a.Error = "No such room";
        a.PlayerId = kMe;
        // Two players present is also what lets the reconnecting panel go away after a rejoin.
        a.PlayerCount = 2;
        a.GameState = *records::Encode(joinState);
        // The answer goes to the session that asked, so a rejoin over a new connection gets its
        // own.
        server->SendRecord(f.session, a);
      }
    };
    room = RoomServer::Create();
    local = Player(RestingPlaces({{0, 10}, {0.5f, 9}, {-0.5f, 11}}));
    remote = std::make_shared<BocceRemotePlayer>();
    local->data.playerId = kMe;
    remote->data.playerId = kOpponent;
    rules = std::make_shared<OnlineBocceGameType>(kMe);
    // The order fixes the indices the win screen reports: the local player is 0 and the opponent
    // is 1.
    ga = NewMatch(BuildFlatArena(), {local, remote});
    ga->gameType = rules;
    ga->roomServer = room;
    ga->gameScreen = screen;
    ga->balls = {{"classic", 1}, {"steady", 1}, {"heavy", 1}};
    // Each reported end is recorded, so a test can tell the kind of end and also that it was
    // reported once.
    ga->onMatchEnd = [this](const MatchEndArguments& end) {
      endTypes.push_back(end.endType);
      return winnings;
    };
  }

  // The rules and the match go before the base fixture, and the server goes last, so the client
  // side is taken down while its peer still exists. A test may already have dropped the server;
  // resetting an empty pointer does nothing.
  void TearDown() override {
    rules.reset();
    ga.reset();
    MatchFixture::TearDown();
    server.reset();
    engine::MonotonicClock::ResetOffset();
  }

  // Joins the room (whose answer carries joinState) and starts the match.
  void Start() {
    // Set before connecting, so that it is in place when the join answer arrives with its encoded
    // state.
    room->SetGameMessageConverter(rules->converter);  // as the lobby joins
    room->ConnectToRoom({server->Address(), "room", false, kMe, "token"});
    ASSERT_TRUE(online_test::StepUntil([&] { return room->connectionState() == RoomServer::ConnectionState::JoinedRoom; }));
    screen->Show(ga, nav);
    // The container alone is not enough: the rules' routine has to be running too, otherwise a
    // test could look at the match before the joined state is being handled.
    ASSERT_TRUE(Frames([&] { return ga->gameContainer.Get() != nullptr && rules->action.HasRoutine(); }));
  }

  // Pushes a state and returns once the client holds it. The wait goes by Index, so a state needs
  // an Index other than the current one; with the same number the wait would end at once on the
  // old state.
  void Send(XaBocce::BocceState state) {
    XaServ::MsgMatchStateChange c;
    c.MsgType = static_cast<int32_t>(XaServ::MessageType::MtMsgMatchStateChange);
    c.Data = *records::Encode(state);
    server->SendRecord(server->FirstSession(), c);
    ASSERT_TRUE(online_test::StepUntil([&] {
      const auto* s = room->MatchState<XaBocce::BocceState>();
      return s && s->Index == state.Index;
    }));
    // A few frames more give the rules time to act on the state after the room has stored it.
    for (int i = 0; i < 3; ++i) online_test::Step(match_test::kDt);
  }

  // Frames of 1/60 s (a real millisecond each) until done; false after 20 s of real time.
  bool Frames(const std::function<bool()>& done) {
    // With at least a millisecond per frame, 20 s allow at most 20,000 frames, about 333 s of game
    // time, so a whole 30 s turn fits in one wait.
    return test_common::FramesUntil(done, {.dt = match_test::kDt,
                                           .realTimeLimit = std::chrono::seconds(20),
                                           .between = test_common::Between::RealTime(std::chrono::milliseconds(1))});
  }

  // Frames until what the server got satisfies `until` (when given), then
  // some more so the sockets deliver anything sent after it too.
  Sent Settle(const std::function<bool(const Sent&)>& until = nullptr) {
    if (until) {
      EXPECT_TRUE(Frames([&] { return until(Decode(server->Frames())); })) << "what was awaited never came";
    }
    // 20 frames are a third of a second of game time.
    for (int i = 0; i < 20; ++i) online_test::Step(match_test::kDt);
    return Decode(server->Frames());
  }
  static std::function<bool(const Sent&)> AtLeast(XaBocce::MsgType type, int n) {
    // The wait uses >= so that one message too many still ends it; the exact count is then checked
    // by the caller and fails there with the number, not as a timeout.
    return [type, n](const Sent& s) { return s.Count(type) >= n; };
  }

  // Null once a test has dropped it; Send, Settle and the recorded frames need it alive.
  std::unique_ptr<RecordingServer> server;
  // Comes from RoomServer::Create and is not deleted by the fixture.
  RoomServer* room = nullptr;
  std::shared_ptr<match_test::ScriptedPlayer<>> local;
  std::shared_ptr<BocceRemotePlayer> remote;
  std::shared_ptr<OnlineBocceGameType> rules;
  std::shared_ptr<GameArguments> ga;
  // Neither SetUp nor TearDown clears this, refuseJoins or joins, so a body that repeats SetUp
  // carries them over and sets joinState again itself.
  XaBocce::BocceState joinState;
  // The room server answers joins with an error (as one that was restarted
  // and lost its rooms).
  std::atomic<bool> refuseJoins{false};
  // Counts refused joins as well. Like refuseJoins it is atomic, so the join handler and the test
  // body can both touch it.
  std::atomic<int> joins{0};
};

TEST_F(OnlineRulesTest, WaitingToStartAnnouncesThePlayerWithItsBallsUntilTheServerListsIt) {
  joinState.Index = 1;  // waiting, nobody listed
  Start();
  Sent sent = Settle(AtLeast(XaBocce::MsgType::MtPlayerStarted, 1));
  // Exactly one: the extra frames in Settle would show an announcement repeated every frame.
  ASSERT_EQ(sent.Count(XaBocce::MsgType::MtPlayerStarted), 1);
  auto started = sent.Last<XaBocce::PlayerStarted>(XaBocce::MsgType::MtPlayerStarted);
  ASSERT_TRUE(started);
  ASSERT_EQ(started->Balls.size(), 3u);
  EXPECT_EQ(started->Balls[1].BallType, "steady");
  EXPECT_EQ(started->Balls[1].BallLevel, 1);

  XaBocce::BocceState other;
  other.Index = 2;
  // The opponent alone is listed, so this new state calls for a second announcement and the total
  // goes from 1 to 2.
  other.StartedPlayers = {Started(kOpponent)};
  Send(other);
  EXPECT_EQ(Settle(AtLeast(XaBocce::MsgType::MtPlayerStarted, 2)).Count(XaBocce::MsgType::MtPlayerStarted), 2)
      << "again while the server does not list the player";

  XaBocce::BocceState listed;
  listed.Index = 3;
  listed.StartedPlayers = {Started(kOpponent), Started(kMe)};
  Send(listed);
  // Nothing is awaited here, so Settle gets no condition; the total has to stay at 2.
  EXPECT_EQ(Settle().Count(XaBocce::MsgType::MtPlayerStarted), 2) << "nothing once listed";
}

// Follows one local turn from the throw to the answered simulation, then sends states that look
// like a reconnect. The turn id and the list of players who responded decide what is done again,
// not the state's Index.
TEST_F(OnlineRulesTest, TheLocalThrowIsSentAndSimulatedAndAnsweredOnceAndAReplayedTurnOnlyResends) {
  joinState = Turn(1, kMe, "t1");
  // The server asks for the simulation as soon as the throw arrives, while
  // the thrower still simulates.
  XaBocce::BocceState sym = Turn(2, kMe, "t1");
  sym.State = XaBocce::CommandState::SymulationStart;
  sym.Symulation = XaBocce::SymulationState{};
  sym.Symulation->SymId = "s1";
  Start();
  // Its own turn: the match runs here (a fast frame driver must not wait).
  EXPECT_FALSE(rules->OnlyAwaitsTheRoomServer());
  ASSERT_TRUE(Frames([&] { return !throws.empty(); })) << "the turn started and the scripted player threw";
  ASSERT_EQ(throws.size(), 1u);
  EXPECT_TRUE(throws[0].palina) << "an empty world opens with the palina";
  EXPECT_EQ(throws[0].endTurnReason, "Throw Palina");
  ASSERT_TRUE(Frames([&] { return Decode(server->Frames()).Count(XaBocce::MsgType::MtPlayerTurnResponse) == 1; }));
  auto response = Decode(server->Frames()).Last<XaBocce::PlayerTurnResponse>(XaBocce::MsgType::MtPlayerTurnResponse);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->TurnId, "t1");
  ASSERT_TRUE(response->BallAndLevel);
  // The request carries back the very throw the client sent, as a server that recorded it would.
  sym.Symulation->turnResponse = *response;
  ASSERT_TRUE(rules->currentSym.isSymulating) << "the thrower simulates without waiting";
  EXPECT_FALSE(rules->OnlyAwaitsTheRoomServer());
  Send(sym);
  // The request has arrived but the local simulation is still running, so there is no result to
  // send yet.
  EXPECT_EQ(Decode(server->Frames()).Count(XaBocce::MsgType::MtSymulationResponse), 0);
  ASSERT_TRUE(Frames([&] { return !rules->currentSym.isSymulating; }));
  EXPECT_FALSE(rules->OnlyAwaitsTheRoomServer()) << "the answer is queued, not yet sent";
  Sent sent = Settle(AtLeast(XaBocce::MsgType::MtSymulationResponse, 1));
  ASSERT_EQ(sent.Count(XaBocce::MsgType::MtSymulationResponse), 1);
  auto answer = sent.Last<XaBocce::SymulationResponse>(XaBocce::MsgType::MtSymulationResponse);
  ASSERT_TRUE(answer && answer->World);
  // The simulation began before the client had seen any id, so "s1" can only come from the request
  // that arrived meanwhile.
  EXPECT_EQ(answer->SymId, "s1");
  EXPECT_EQ(answer->World->Balls.size(), 1u) << "the palina at rest";
  EXPECT_TRUE(rules->OnlyAwaitsTheRoomServer()) << "thrown and answered: only the server's next state is awaited";

  // A reconnect into the turn already thrown: the throw goes again, no turn starts.
  const int turns = local->turnsStarted;
  // A new Index with the old turn id "t1": the state is new to the client, the turn is not.
  Send(Turn(3, kMe, "t1"));
  sent = Settle(AtLeast(XaBocce::MsgType::MtPlayerTurnResponse, 2));
  EXPECT_EQ(sent.Count(XaBocce::MsgType::MtPlayerTurnResponse), 2);
  EXPECT_EQ(local->turnsStarted, turns);

  // A simulation request the player already answered gets nothing.
  XaBocce::BocceState answered = sym;
  answered.Index = 4;
  // A fresh id, so it is the entry in RespondedPlayers that keeps the client silent and not an id
  // it has seen before.
  answered.Symulation->SymId = "s2";
  answered.Symulation->RespondedPlayers = {kMe};
  Send(answered);
  EXPECT_EQ(Settle().Count(XaBocce::MsgType::MtSymulationResponse), 1);
}

TEST_F(OnlineRulesTest, TheOpponentsTurnShowsItsMessagesAndItsThrowIsSimulatedFromTheServersRecord) {
  joinState = Turn(1, kOpponent, "t1", XaBocce::TurnStartReason::Timeout);
  Start();
  ASSERT_TRUE(ga->gameContainer->currentTurnParams());
  // The start reason the server gives for this turn becomes the end reason shown for the one
  // before.
  EXPECT_EQ(ga->gameContainer->currentTurnParams()->endTurnReason, "Timeout");
  EXPECT_EQ(ga->gameContainer->currentTurnParams()->player, remote.get());
  // Turn gives the opponent TurnsStarted 1, which includes the running turn, so the balls already
  // thrown come to 0.
  EXPECT_EQ(ga->gameContainer->currentTurnParams()->p2Thrown, 0) << "the opponent's own turn is not counted";
  EXPECT_TRUE(rules->OnlyAwaitsTheRoomServer()) << "the opponent's throw comes from the server";

  XaBocce::BocceState sym = Turn(2, kOpponent, "t1");
  sym.State = XaBocce::CommandState::SymulationStart;
  sym.Symulation = XaBocce::SymulationState{};
  sym.Symulation->SymId = "s1";
  XaBocce::PlayerTurnResponse thrown;
  thrown.MessageType = XaBocce::MsgType::MtPlayerTurnResponse;
  thrown.TurnId = "t1";
  thrown.BallAndLevel = XaBocce::BallAndLevel{"palina", 0};
  // The ball starts resting on the ground at z = 8 with hardly any speed, straight down, so it
  // should stay there; that is why the answer can be checked to within 0.05.
  thrown.BallPosition = XaBocce::Vector3{0, match_test::kBallRadius, 8};
  thrown.Velocity = XaBocce::Vector3{0, -0.05f, 0};
  sym.Symulation->turnResponse = thrown;
  Send(sym);
  ASSERT_TRUE(Frames([&] { return rules->currentSym.isSymulating; }));
  EXPECT_FALSE(rules->OnlyAwaitsTheRoomServer()) << "its simulation runs here";
  ASSERT_TRUE(Frames([&] { return Decode(server->Frames()).Count(XaBocce::MsgType::MtSymulationResponse) == 1; }));
  EXPECT_TRUE(rules->OnlyAwaitsTheRoomServer());
  auto answer = Decode(server->Frames()).Last<XaBocce::SymulationResponse>(XaBocce::MsgType::MtSymulationResponse);
  ASSERT_TRUE(answer && answer->World && answer->World->Balls.size() == 1);
  EXPECT_NEAR(answer->World->Balls[0].Position->z, 8, 0.05);
  // The throw record filled in above names no player, so the owner has to come from the turn.
  EXPECT_EQ(answer->World->Balls[0].Player, kOpponent);
  // The client answers the simulation but must not send a throw of its own in the opponent's turn.
  EXPECT_EQ(Decode(server->Frames()).Count(XaBocce::MsgType::MtPlayerTurnResponse), 0);
}

TEST_F(OnlineRulesTest, AimSamplesAreBatchedAboutTwiceASecondWithRepeatsDropped) {
  joinState = Turn(1, kOpponent, "t1");
  Start();
  // 0.3 repeats 0.2; 0.6 is past half a second and closes the batch.
  for (auto [t, angle] : std::vector<std::pair<float, float>>{{0.0f, 1}, {0.2f, 2}, {0.3f, 2}, {0.4f, 3}, {0.6f, 4}})
    rules->OnAimSample(Aim(t, angle));
  Sent sent = Settle([](const Sent& s) { return !s.clientMessages.empty(); });
  ASSERT_EQ(sent.clientMessages.size(), 1u);
  auto data = BocceGameMessageConverter::DeserializeBocceData(sent.clientMessages[0].Data);
  auto* set = std::get_if<XaBocce::PlayerControlSet>(&data);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->Set.size(), 4u);
  EXPECT_FLOAT_EQ(set->Set[0].TurnTime, 0.0f);
  EXPECT_FLOAT_EQ(set->Set[1].TurnTime, 0.2f);
  EXPECT_FLOAT_EQ(set->Set[2].TurnTime, 0.4f);
  EXPECT_FLOAT_EQ(set->Set[3].TurnTime, 0.6f);
  // The sample at 0.6 is in both batches, so the next one starts where the sent one ended.
  ASSERT_EQ(rules->controlCollector.list.size(), 1u) << "the boundary sample opens the next batch";
  EXPECT_FLOAT_EQ(rules->controlCollector.list[0].TurnTime, 0.6f);
}

TEST(AimCollectorTest, EqualityComparesTheAimOnlyWhileAiming) {
  XaBocce::PlayerControl a = Aim(0, 10), b = Aim(1, 10);
  EXPECT_TRUE(BoccePlayerControlCollector::IsEqual(a, b)) << "the time is not compared";
  b.BallType = "heavy";
  EXPECT_FALSE(BoccePlayerControlCollector::IsEqual(a, b));
  b = Aim(1, 11);
  EXPECT_FALSE(BoccePlayerControlCollector::IsEqual(a, b));
  // `a` still has angle 10 and `b` has 11, with the same ball type, so the state alone turns the
  // result from unequal to equal.
  a.State = b.State = XaBocce::PlayerControlState::SelectingBall;
  EXPECT_TRUE(BoccePlayerControlCollector::IsEqual(a, b)) << "choosing a ball: the aim is not compared";
  b = Aim(1, 10);
  b.Position = XaBocce::Vector3{0, 0, 0};
  EXPECT_TRUE(BoccePlayerControlCollector::IsEqual(Aim(0, 10), b)) << "a missing position is zero";
  // A millimetre-sized step already counts as a change, so small movements are not swallowed as
  // repeats.
  b.Position->x = 0.001f;
  EXPECT_FALSE(BoccePlayerControlCollector::IsEqual(Aim(0, 10), b));
  BoccePlayerControlCollector c;
  c.Add(Aim(0, 1), false);
  c.Add(Aim(0.1f, 1), true);
  EXPECT_EQ(c.list.size(), 2u) << "a forced sample is kept even when equal";
  // Measured from the first sample: 0.7 - 0 = 0.7, where the last one would give 0.6. An empty
  // collector has no start and gives 0 whatever time is passed.
  EXPECT_FLOAT_EQ(c.GetTotalTime(0.7f), 0.7f);
  EXPECT_FLOAT_EQ(BoccePlayerControlCollector().GetTotalTime(3), 0);
}

TEST_F(OnlineRulesTest, RelayedAimIsTakenOnlyFromTheOpponentForItsRunningTurn) {
  joinState = Turn(1, kOpponent, "t1");
  Start();
  // Hands the message straight to the rules without the server, so the result can be checked on
  // the next line with no frames in between.
  auto relay = [&](const std::string& from, std::vector<XaBocce::PlayerControl> set) {
    XaBocce::PlayerControlSet s;
    s.MessageType = XaBocce::MsgType::MtPlayerControlSet;
    s.Set = std::move(set);
    XaServ::MsgClientMessage m;
    m.MsgType = static_cast<int32_t>(XaServ::MessageType::MtMsgClientMessage);
    m.PlayerId = from;
    m.Data = *records::Encode(s);
    rules->OnClientMessage(m);
  };
  relay("stranger", {Aim(0, 1)});
  EXPECT_EQ(rules->lastControlSet(), nullptr) << "not from the opponent";
  relay(kOpponent, {Aim(0, 1, "old-turn")});
  EXPECT_EQ(rules->lastControlSet(), nullptr) << "not for the running turn";
  relay(kOpponent, {Aim(0, 1), Aim(0.2f, 2, "old-turn")});
  ASSERT_NE(rules->lastControlSet(), nullptr);
  EXPECT_EQ(rules->lastControlSet()->Set.size(), 1u) << "samples of another turn are dropped";
  // Samples past the turn's 30 s (or not a number) would hold the replay,
  // and with it the opponent's simulation, for good.
  const auto kept = rules->lastControlSet();
  // Of the five samples, those at 0 and 29 remain. NaN needs care because every ordered comparison
  // with it is false, so a test for "later than 30" alone would let it pass.
  relay(kOpponent, {Aim(0, 1), Aim(1e9f, 2), Aim(std::nanf(""), 3), Aim(-5, 4), Aim(29, 5)});
  ASSERT_NE(rules->lastControlSet(), kept);
  ASSERT_EQ(rules->lastControlSet()->Set.size(), 2u);
  EXPECT_EQ(rules->lastControlSet()->Set[1].TurnTime, 29);
  // With its only sample dropped the batch is empty, and the set taken before stays in place.
  relay(kOpponent, {Aim(31, 1)});
  EXPECT_EQ(rules->lastControlSet()->Set.size(), 2u) << "a batch of samples past the turn only is dropped";
  XaServ::MsgClientMessage single;
  single.PlayerId = kOpponent;
  single.Data = *records::Encode(Aim(1, 5));
  const auto before = rules->lastControlSet();
  rules->OnClientMessage(single);
  XaServ::MsgClientMessage junk;
  junk.PlayerId = kOpponent;
  junk.Data = engine::Bytes{0xff, 0xff, 0xff};
  rules->OnClientMessage(junk);
  EXPECT_EQ(rules->lastControlSet(), before) << "a single sample and undecodable bytes are ignored";
}

TEST_F(OnlineRulesTest, MatchCompleteEndsWithTheServersWinnerOrNone) {
  struct Case {
    std::string winner;
    bool hasWinner;
    int winnerIndex;
  };
  for (const Case& c : {Case{"", false, -1}, Case{kMe, true, 0}, Case{kOpponent, true, 1}}) {
    SCOPED_TRACE(c.winner);
    // gtest has already run SetUp, so each round first closes the previous fixture and builds a
    // fresh one; gtest's own TearDown then closes the last round.
    TearDown();
    SetUp();
    joinState.Index = 1;
    joinState.StartedPlayers = {Started(kMe), Started(kOpponent)};
    Start();
    XaBocce::BocceState done;
    done.Index = 2;
    done.State = XaBocce::CommandState::MatchComplete;
    done.WinnerId = c.winner;
    done.WinReason = XaBocce::WinReasonEnum::PlayerWonByPoints;
    Send(done);
    ASSERT_TRUE(Frames([&] { return WinScreenShown(); }));
    EXPECT_EQ(win->initArgs.hasWinner, c.hasWinner);
    // The -1 of the case without a winner is just a filler and is not compared.
    if (c.hasWinner) {
      EXPECT_EQ(win->initArgs.winnerIndex, c.winnerIndex);
    }
    EXPECT_EQ(room->connectionState(), RoomServer::ConnectionState::Disconnected);
    // Done: the exit button, focus changes and frames do nothing.
    const size_t frames = server->FrameCount();
    rules->OnButtonCallback_PlayerWantsToExit();
    rules->OnFocusChange(false);
    // During a running match, regaining focus starts a reconnect; after the end it must not, which
    // the check on connectAction confirms.
    rules->OnFocusChange(true);
    rules->Update();
    EXPECT_FALSE(dialog->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(rules->connectAction.HasRoutine());
    EXPECT_EQ(Settle().matchKinds.size(), Decode(server->Frames()).matchKinds.size());
    EXPECT_EQ(server->FrameCount(), frames);
  }
}

TEST_F(OnlineRulesTest, AServerCancelGivesTheRoomsCancelBookkeepingAndShowsTheDialog) {
  joinState = Turn(1, kOpponent, "t1");
  Start();
  XaBocce::BocceState cancel;
  cancel.Index = 2;
  cancel.State = XaBocce::CommandState::CancelMatchError;
  Send(cancel);
  ASSERT_EQ(endTypes.size(), 1u);
  EXPECT_EQ(endTypes[0], MatchEndArguments::EndType::Cancel);
  ASSERT_TRUE(dialog->GetGameObject()->ActiveSelf());
  EXPECT_EQ(dialog->headerLabel->Text(), "Match Cancelled");
  EXPECT_EQ(room->connectionState(), RoomServer::ConnectionState::Disconnected);
  // A tap outside leaves the match here, unlike in the exit dialog, where it only closes the
  // dialog.
  dialog->ButtonCallback_OnTapToClose();
  Settle();
  EXPECT_EQ(engine::FindObjectsOfType<GameContainer>(true).size(), 0u) << "the match is left";
  // Leaving through the dialog must not report a second end, or the bookkeeping would run twice.
  EXPECT_EQ(endTypes.size(), 1u);
}

TEST_F(OnlineRulesTest, LeavingIsALossOfTheLocalPlayerFromTheExitDialogOrTheReconnectOverlay) {
  for (bool fromOverlay : {false, true}) {
    SCOPED_TRACE(fromOverlay ? "overlay" : "dialog");
    TearDown();
    SetUp();
    joinState = Turn(1, kOpponent, "t1");
    Start();
    if (fromOverlay) {
      // The overlay's button leaves at once, without the confirmation that the other way goes
      // through.
      screen->connecting->ButtonCallback_Leave();
    } else {
      rules->OnButtonCallback_PlayerWantsToExit();
      ASSERT_TRUE(dialog->GetGameObject()->ActiveSelf());
      dialog->ButtonCallback_OnTapToClose();
      EXPECT_FALSE(ga->gameContainer->isGameDone()) << "a tap outside only closes the dialog";
      // The tap closed the dialog, so it has to be opened again before OK can be pressed.
      rules->OnButtonCallback_PlayerWantsToExit();
      dialog->ButtonCallback_OnOK();
    }
    ASSERT_TRUE(Frames([&] { return WinScreenShown(); }));
    // The exit message has to reach the server before the room disconnects, so it is awaited first
    // and the disconnect after it.
    ASSERT_TRUE(Frames([&] { return Decode(server->Frames()).Count(XaBocce::MsgType::MtPlayerExitedGame) == 1; }));
    ASSERT_FALSE(endTypes.empty());
    EXPECT_EQ(endTypes.back(), MatchEndArguments::EndType::Lost);
    EXPECT_TRUE(win->initArgs.hasWinner);
    // Index 1 is the opponent, who wins when the local player leaves.
    EXPECT_EQ(win->initArgs.winnerIndex, 1);
    ASSERT_TRUE(Frames([&] { return room->connectionState() == RoomServer::ConnectionState::Disconnected; }));
  }
}

TEST_F(OnlineRulesTest, ADroppedRoomShowsTheReconnectingPanelAndRejoinsIntoTheCurrentState) {
  joinState = Turn(1, kOpponent, "t1");
  Start();
  rules->OnFocusChange(false);
  // Checked without running a frame: losing focus drops the connection right away.
  EXPECT_EQ(room->connectionState(), RoomServer::ConnectionState::Disconnected);
  rules->OnFocusChange(true);
  online_test::Step(match_test::kDt);
  EXPECT_TRUE(screen->connecting->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(screen->connecting->reconnecting->ActiveSelf());
  ASSERT_TRUE(Frames([&] { return room->connectionState() == RoomServer::ConnectionState::JoinedRoom; }));
  EXPECT_TRUE(Frames([&] { return !screen->connecting->GetGameObject()->ActiveSelf(); })) << "two players again: hidden";
  ASSERT_TRUE(ga->gameContainer->currentTurnParams());
  // The rejoin is answered with the same joinState, so the client meets "t1" again and has to
  // recognise it as the turn it already shows.
  EXPECT_EQ(ga->gameContainer->currentTurnParams()->turnId, "t1") << "the running turn goes on, not started again";
}

TEST_F(OnlineRulesTest, ARejoinTheRoomServerRefusesCancelsTheMatchWithTheRoomsRefundInsteadOfRetryingForEver) {
  joinState = Turn(1, kOpponent, "t1");
  Start();
  ASSERT_EQ(joins.load(), 1);
  // Set only after the first join has succeeded, so it affects just the rejoin.
  refuseJoins = true;
  // The connection goes; the server that answers has no such room any more.
  rules->OnFocusChange(false);
  rules->OnFocusChange(true);
  ASSERT_TRUE(Frames([&] { return dialog->GetGameObject()->ActiveSelf(); }));
  EXPECT_EQ(dialog->headerLabel->Text(), "Match Cancelled");
  EXPECT_EQ(dialog->mainLabel->Text(), "The match was lost by the server, it is cancelled");
  ASSERT_EQ(endTypes.size(), 1u);
  EXPECT_EQ(endTypes[0], MatchEndArguments::EndType::Cancel) << "the room's refund";
  EXPECT_FALSE(screen->connecting->GetGameObject()->ActiveSelf());
  EXPECT_EQ(room->connectionState(), RoomServer::ConnectionState::Disconnected);
  Settle();
  // One join from Start and one refused. The frames run by Settle leave room for a further attempt
  // to be seen.
  EXPECT_EQ(joins.load(), 2) << "no more rejoins";
  dialog->ButtonCallback_OnOK();
  Settle();
  EXPECT_EQ(engine::FindObjectsOfType<GameContainer>(true).size(), 0u) << "the match is left";
  EXPECT_EQ(endTypes.size(), 1u);
}

TEST_F(OnlineRulesTest, AServerGoneLongerThanTheTurnTimeCancelsTheMatchWithTheRefund) {
  joinState = Turn(1, kOpponent, "t1");
  Start();
  ASSERT_EQ(joins.load(), 1);
  server.reset();  // the services die mid-match: every rejoin fails
  ASSERT_TRUE(Frames([&] { return screen->connecting->GetGameObject()->ActiveSelf(); }));
  // 30 frames are half a second of game time, during which the failing rejoins must not end the
  // match yet.
  for (int i = 0; i < 30; ++i) online_test::Step(match_test::kDt);
  EXPECT_TRUE(endTypes.empty()) << "retried within the bound";
  EXPECT_FALSE(dialog->GetGameObject()->ActiveSelf());
  // Moves the clock by the whole bound instead of waiting it out; the time already spent retrying
  // comes on top, so the limit is passed.
  engine::MonotonicClock::Advance(OnlineBocceGameType::roomServerLostAfter);
  ASSERT_TRUE(Frames([&] { return dialog->GetGameObject()->ActiveSelf(); }));
  EXPECT_EQ(dialog->headerLabel->Text(), "Match Cancelled");
  EXPECT_EQ(dialog->mainLabel->Text(), "The room server was lost, the match is cancelled");
  ASSERT_EQ(endTypes.size(), 1u);
  EXPECT_EQ(endTypes[0], MatchEndArguments::EndType::Cancel) << "the room's refund";
  EXPECT_EQ(room->connectionState(), RoomServer::ConnectionState::Disconnected);
}

}  // namespace

namespace {

// The centre lies one radius above the ground, so the ball is at rest on the flat arena.
XaBocce::Ball BallAt(int index, const std::string& player, const char* type, float x, float z) {
  XaBocce::Ball b;
  b.Index = index;
  b.Player = player;
  b.Position = XaBocce::Vector3{x, match_test::kBallRadius, z};
  b.BallAndLevel = XaBocce::BallAndLevel{type, 0};
  return b;
}

// The opponent's throw `turnId` from `world`, as the server asks for it.
XaBocce::BocceState SymOf(int index, const std::string& turnId, XaBocce::WorldState world, XaBocce::Vector3 from,
                          XaBocce::Vector3 velocity) {
  // The thrower is the opponent, so the client simulates the recorded throw and does not play a
  // turn itself.
  XaBocce::BocceState s = Turn(index, kOpponent, turnId, XaBocce::TurnStartReason::ThrownBall);
  s.State = XaBocce::CommandState::SymulationStart;
  s.World = std::move(world);
  s.Symulation = XaBocce::SymulationState{};
  // Derived from the turn id, as in "sym-shot" for "shot", so Simulate can tell which throw an
  // answer belongs to.
  s.Symulation->SymId = "sym-" + turnId;
  XaBocce::PlayerTurnResponse r;
  r.MessageType = XaBocce::MsgType::MtPlayerTurnResponse;
  r.TurnId = turnId;
  r.BallAndLevel = XaBocce::BallAndLevel{"heavy", 0};
  r.BallPosition = from;
  r.Velocity = velocity;
  // Some spin, so that rotation takes part in the comparison as well.
  r.Torque = XaBocce::Vector3{3, 0.5f, 0};
  s.Symulation->turnResponse = r;
  return s;
}

class DeterminismTest : public OnlineRulesTest {
 protected:
  // Simulates each throw in turn; the encoded world answered for the last.
  engine::Bytes Simulate(const std::vector<XaBocce::BocceState>& throwsInOrder) {
    // The opening turn has an id that none of the throws use, so each of them is new to the
    // client.
    joinState = Turn(1, kOpponent, "opening");
    Start();
    for (const XaBocce::BocceState& s : throwsInOrder) {
      // Waiting for the total to rise above this value finishes one simulation before the next
      // state is sent, so the throws run strictly in order.
      const int before = Decode(server->Frames()).Count(XaBocce::MsgType::MtSymulationResponse);
      Send(s);
      EXPECT_TRUE(Frames([&] { return Decode(server->Frames()).Count(XaBocce::MsgType::MtSymulationResponse) > before; }));
    }
    auto answer = Decode(server->Frames()).Last<XaBocce::SymulationResponse>(XaBocce::MsgType::MtSymulationResponse);
    EXPECT_TRUE(answer && answer->World);
    // The function returns a value, so gtest's ASSERT macros cannot be used in it, and EXPECT does
    // not stop; the early return keeps the lines below from reading an empty answer.
    if (!answer || !answer->World) return {};
    EXPECT_EQ(answer->SymId, throwsInOrder.back().Symulation->SymId);
    auto bytes = records::Encode(*answer->World);
    return bytes.ok() ? *bytes : engine::Bytes{};
  }
};

TEST_F(DeterminismTest, AThrowFromASnapshotComesToRestBitForBitWhateverTheDeviceSimulatedBefore) {
  // Three balls at rest and a hard throw into them: contacts decide.
  XaBocce::WorldState rest;
  rest.Balls = {BallAt(0, kMe, "palina", 0, 10), BallAt(1, kMe, "classic", 0.05f, 9.6f),
                BallAt(2, kOpponent, "steady", -0.1f, 10.4f)};
  // Index 10 is above the warm-up's 5, so the states reach the client in rising order in the
  // second run.
  const XaBocce::BocceState shot = SymOf(10, "shot", rest, {0, match_test::kBallRadius, 6}, {0.02f, 0, 7});
  // Another device's history first: a different throw on a different world.
  XaBocce::WorldState other;
  other.Balls = {BallAt(0, kMe, "palina", 1, 12), BallAt(1, kOpponent, "classic", 1.2f, 11)};
  const XaBocce::BocceState warmUp = SymOf(5, "warm-up", other, {0, match_test::kBallRadius, 1}, {0.1f, 0, 8});

  const engine::Bytes fresh = Simulate({shot});
  TearDown();
  SetUp();
  const engine::Bytes afterHistory = Simulate({warmUp, shot});
  // Simulate returns no bytes when it fails, and two failures would compare equal, so this has to
  // come first.
  ASSERT_FALSE(fresh.empty());
  EXPECT_EQ(fresh, afterHistory) << "both devices answer the same world to the last bit";

  std::optional<XaBocce::WorldState> world;
  ASSERT_TRUE(ProtoIO::LoadFromByteStream<XaBocce::WorldState>(fresh, world) && world);
  // The three balls at rest plus the thrown one.
  ASSERT_EQ(world->Balls.size(), 4u);
  const XaBocce::Ball& moved = world->Balls[1];
  ASSERT_TRUE(moved.Position);
  // The classic ball started at x 0.05, z 9.6. Had the throw missed it, the equal bytes would say
  // nothing about contacts, which are the hard part to reproduce.
  EXPECT_GT(std::abs(moved.Position->z - 9.6f) + std::abs(moved.Position->x - 0.05f), 0.01f) << "the throw hit the balls";
}

}  // namespace

namespace {

TEST(PeerNameTest, NamesFromPeersLoseTheirMarkupAndControlsAndAreCapped) {
  struct Case {
    std::string in, out;
  };
  const std::string longName(40, 'a');
  // Tags and control characters are removed without a space in their place, so "Tab\there\nnew"
  // closes up to "Tabherenew", and an unclosed <b> goes like any other tag.
  for (const Case& c : std::vector<Case>{
           {"Ann", "Ann"},
           {"<color=red>Ann</color>", "Ann"},
           {"<size=400>Big</size><b>Bob", "BigBob"},
           {"a<b", "ab"},  // a lone '<' goes, the rest stays
           {"Tab\there\nnew", "Tabherenew"},
           {"Zo\xC3\xAB", "Zo\xC3\xAB"},     // UTF-8 kept whole
           {"bad\xC3", "bad"},                // a cut sequence goes
           {longName, std::string(kMaxPeerNameLength, 'a')},
           {std::string(30, '\xE2'), ""},    // only broken bytes
           {"", ""},
       }) {
    EXPECT_EQ(PeerDisplayName(c.in), c.out) << c.in;
  }
  // The cap counts characters, not bytes.
  std::string wide;
  // 30 characters of two bytes each make 60 bytes. Cut by characters, twice kMaxPeerNameLength
  // bytes remain; a cap in bytes would leave only half of that.
  for (int i = 0; i < 30; ++i) wide += "\xC3\xAB";
  EXPECT_EQ(PeerDisplayName(wide).size(), kMaxPeerNameLength * 2);
}

}  // namespace
