// The matchmaking search against the local matchmaker: pairing, the attempt
// budget against a matchmaker that never opens, a silent one, a refused port
// and one that drops, an error answer, a room address that is not a plain
// host:port, and requests without a valid login.
#include <gtest/gtest.h>

#include "engine/net/NetActivity.h"
#include "servers/login/LoginService.h"
#include "servers/matchmaker/Matchmaker.h"
#include "servers/wshost/RoomToken.h"
#include "src/records/match/Frames.h"
#include "tests/online/OnlineFixture.h"

namespace online_test {
namespace {

// Derives the texts from one name, so the checks can tell the players apart: "ann" gives the guid
// "ann-guid", the profile name "ann name" and the token "access-ann". Two calls that differ just
// in the player make a pair, since room and game type default to the same values; another game
// type keeps a request apart.
XaServ::MsgRequestMatch Request(const std::string& player, const std::string& room = "court",
                                const std::string& gameType = "bocce") {
  XaServ::MsgRequestMatch r;
  r.MsgType = 3;
  r.Players = 2;
  r.Guid = player + "-guid";
  r.GameType = gameType;
  r.RoomName = room;
  r.GameConfigToken = "cfg";
  XaBoccePlayer::PlayerData profile;
  profile.Name = player + " name";
  profile.PlayerId = player;
  r.PlayerDataString = XaServ::ProfileText(profile);
  r.PlayerId = player;
  r.UserAccessToken = "access-" + player;
  return r;
}

class FindMatchTest : public OnlineTest {
 protected:
  // Kept in the fixture because the pairing test checks the issued room tokens with the same key
  // the matchmaker was given. GoogleTest builds a new fixture object per test, so keys and queues
  // are not shared between tests.
  std::string key = servers::NewTokenKey();
  std::unique_ptr<servers::Matchmaker> matchmaker;
  void SetUp() override {
    OnlineTest::SetUp();
    servers::Matchmaker::Options o;
    o.tokenKey = key;
    o.roomServerName = "127.0.0.1:4567";
    o.pingInterval = 20ms;
    matchmaker = std::make_unique<servers::Matchmaker>(o);
    ASSERT_TRUE(matchmaker->Start());
  }
};

TEST_F(FindMatchTest, PairsTwoRequestsForTheSameRoomAndGame) {
  FindMatch* ann = FindMatch::Create();
  FindMatch* bob = FindMatch::Create();
  FindMatch* cid = FindMatch::Create();
  // The counter is not tied to one search, so the test compares it with this starting value and
  // not with zero.
  const int awaitedBefore = engine::NetActivity::AwaitingCount();
  ann->Find(Request("ann"), matchmaker->Address());
  // Ann must stand in the queue before anyone else is sent: arriving first is what makes
  // PlayerIndex 0 hers and puts her first in Players below.
  ASSERT_TRUE(StepUntil([&] { return matchmaker->Waiting() == 1; }));
  // A search awaits the answer all along (a fast frame driver waits for it).
  EXPECT_GE(engine::NetActivity::AwaitingCount(), awaitedBefore + 1);
  // Same room, other game type: the queue grows to 2 where a match would have emptied it. Bob then
  // meets two waiting requests and has to be paired with ann, which leaves 2 + 1 - 2 = 1 waiting.
  cid->Find(Request("cid", "court", "other game"), matchmaker->Address());
  ASSERT_TRUE(StepUntil([&] { return matchmaker->Waiting() == 2; }));
  bob->Find(Request("bob"), matchmaker->Address());
  ASSERT_TRUE(StepUntil([&] { return ann->isComplete() && bob->isComplete(); }));
  EXPECT_FALSE(cid->isComplete());
  EXPECT_EQ(matchmaker->Waiting(), 1u);
  // Answered searches await nothing more; the unanswered one still does
  // until it is stopped.
  EXPECT_TRUE(StepUntil([&] { return engine::NetActivity::AwaitingCount() == awaitedBefore + 1; }));
  cid->StopFind();
  EXPECT_EQ(engine::NetActivity::AwaitingCount(), awaitedBefore);

  // An answer completes a search but does not stop it: isRunning() stays true until StopFind, and
  // isComplete() stays true after it, as the last lines of the test check.
  for (FindMatch* f : {ann, bob}) {
    EXPECT_TRUE(f->isRoomFound());
    EXPECT_TRUE(f->isRunning());
    EXPECT_EQ(f->attempts(), 1);
    const auto& answer = f->roomCreated();
    EXPECT_EQ(answer.MsgType, 4);
    EXPECT_TRUE(answer.Error.empty());
    EXPECT_EQ(answer.ServerName, "127.0.0.1:4567");
    EXPECT_EQ(f->RoomAddress(), "ws://127.0.0.1:4567/");
    EXPECT_EQ(answer.Players, (std::vector<std::string>{"ann", "bob"}));
    EXPECT_EQ(answer.GameConfigToken, "cfg");
    EXPECT_EQ(XaServ::OpponentProfile(answer).Name, f == ann ? "bob name" : "ann name");
  }
  EXPECT_EQ(ann->roomCreated().PlayerIndex, 0);
  EXPECT_EQ(bob->roomCreated().PlayerIndex, 1);
  EXPECT_EQ(ann->roomCreated().RoomName, bob->roomCreated().RoomName);
  const std::string room = ann->roomCreated().RoomName;
  // A room token is bound to the player as well as the room: checking it gives the player's index,
  // 0 for ann and 1 for bob, and ann's token under bob's name is turned down.
  EXPECT_EQ(servers::CheckRoomToken(key, room, "ann", ann->roomCreated().RoomAuthToken), 0);
  EXPECT_EQ(servers::CheckRoomToken(key, room, "bob", bob->roomCreated().RoomAuthToken), 1);
  EXPECT_FALSE(servers::CheckRoomToken(key, room, "bob", ann->roomCreated().RoomAuthToken));
  ann->StopFind();
  EXPECT_FALSE(ann->isRunning());
  EXPECT_TRUE(ann->isComplete());
}

TEST_F(FindMatchTest, AMatchmakerThatNeverOpensCostsFourAttemptsOfSevenSeconds) {
  matchmaker->SetMode(servers::Matchmaker::Mode::NeverOpen);
  FindMatch* find = FindMatch::Create();
  find->Find(Request("ann"), matchmaker->Address());
  // Adds up the time handed to Step, not time on the wall clock. Four attempts of 7 s make 28 s,
  // or 56 steps of 0.5 s; the upper bound of 32 s leaves 8 steps for whatever lies between the
  // attempts. The limit of 60 ends the loop if the search does not give up.
  float spent = 0;
  while (!find->isComplete() && spent < 60) {
    Step(0.5f);
    spent += 0.5f;
  }
  EXPECT_TRUE(find->isComplete());
  EXPECT_FALSE(find->isRoomFound());
  EXPECT_EQ(find->attempts(), 4);
  EXPECT_GE(spent, 28.0f);
  EXPECT_LE(spent, 32.0f);
}

TEST_F(FindMatchTest, SilentDroppingOrRefusedMatchmakersEndWithoutARoom) {
  struct Case {
    const char* name;
    servers::Matchmaker::Mode mode;
    bool refused;
  };
  for (const Case& c : {Case{"silent", servers::Matchmaker::Mode::Silent, false},
                        Case{"drops", servers::Matchmaker::Mode::DropOnRequest, false},
                        Case{"refused port", servers::Matchmaker::Mode::Normal, true}}) {
    matchmaker->SetMode(c.mode);
    const std::string address =
        c.refused ? "ws://127.0.0.1:" + std::to_string(RefusedPort()) + "/" : matchmaker->Address();
    FindMatch* find = FindMatch::Create();
    find->Find(Request("ann"), address);
    // The connection's clock jumps on steps 19, 39 and so on, at most 20 times or 160 s in 400
    // steps, which has to be enough for four silent connections to be given up one after another.
    for (int i = 0; i < 400 && !find->isComplete(); ++i) {
      // Eight silent seconds pass on the connection's clock now and then.
      if (i % 20 == 19) engine::MonotonicClock::Advance(8s);
      Step();
    }
    EXPECT_TRUE(find->isComplete()) << c.name;
    EXPECT_FALSE(find->isRoomFound()) << c.name;
    EXPECT_EQ(find->attempts(), 4) << c.name;
    find->StopFind();
  }
}

TEST_F(FindMatchTest, AnErrorAnswerIsAnAnswerForTheScreenToRead) {
  matchmaker->SetMode(servers::Matchmaker::Mode::ErrorAnswer);
  FindMatch* find = FindMatch::Create();
  find->Find(Request("ann"), matchmaker->Address());
  ASSERT_TRUE(StepUntil([&] { return find->isComplete(); }));
  // True for an error answer too, so a caller has to look at Error before using the room. The
  // error also ends the search on attempt 1 instead of using up the four attempts.
  EXPECT_TRUE(find->isRoomFound());
  EXPECT_FALSE(find->roomCreated().Error.empty());
  EXPECT_EQ(find->attempts(), 1);
}

TEST_F(FindMatchTest, ARoomServerNameThatIsNotAHostAndPortIsNoRoom) {
  // The names break the host:port form in different ways, among them a path, a user part, text
  // after the port and a port above 65535. The matchmaker still pairs the two requests; it is the
  // client that turns the address down, so both searches complete without a room.
  for (const char* bad : {"evil.example/path", "user@127.0.0.1:1", "127.0.0.1:1 x", "", "127.0.0.1:70000"}) {
    matchmaker->SetRoomServerName(bad);
    FindMatch* ann = FindMatch::Create();
    FindMatch* bob = FindMatch::Create();
    ann->Find(Request("ann"), matchmaker->Address());
    ASSERT_TRUE(StepUntil([&] { return matchmaker->Waiting() == 1; }));
    bob->Find(Request("bob"), matchmaker->Address());
    ASSERT_TRUE(StepUntil([&] { return ann->isComplete() && bob->isComplete(); })) << bad;
    EXPECT_FALSE(ann->isRoomFound()) << bad;
    EXPECT_FALSE(bob->RoomAddress()) << bad;
    ann->StopFind();
    bob->StopFind();
  }
}

TEST_F(FindMatchTest, ARequestWithoutALoginIsRefused) {
  XaServ::MsgRequestMatch r = Request("ann");
  r.UserAccessToken.clear();
  FindMatch* find = FindMatch::Create();
  find->Find(r, matchmaker->Address());
  ASSERT_TRUE(StepUntil([&] { return find->isComplete(); }));
  EXPECT_EQ(find->roomCreated().Error, "Not logged in");
  EXPECT_EQ(find->roomCreated().ErrorType, static_cast<std::int32_t>(XaServ::ErrorType::UserNotAuthenticated));
  EXPECT_EQ(matchmaker->Waiting(), 0u);
}

// A matchmaker that asks the login service whether the token is the user's
// current one searches only for a player who is logged in now.
TEST_F(FindMatchTest, WithALoginServiceOnlyTheUsersCurrentAccessTokenSearches) {
  // Declared before the matchmaker `checked`, whose callback holds a reference to it: locals are
  // destroyed in reverse order, so the matchmaker goes first.
  servers::LoginService login;
  ASSERT_TRUE(login.Start());
  servers::Matchmaker::Options o;
  o.tokenKey = key;
  o.roomServerName = "127.0.0.1:4567";
  o.pingInterval = 20ms;
  // The fixture's matchmaker has no such callback and takes the made-up tokens of Request(); here
  // the user id and the token are looked up together.
  o.verifyAccess = [&login](const std::string& id, const std::string& token) {
    return login.IsCurrentAccessToken(id, token);
  };
  servers::Matchmaker checked(o);
  ASSERT_TRUE(checked.Start());

  const servers::LoginService::Account stale = login.AddAccount("ann-phone");
  const servers::LoginService::Account ann = login.AddAccount("ann-phone");  // logged in again: new tokens
  const servers::LoginService::Account bob = login.AddAccount("bob-phone");
  // These two conditions give the table its meaning: the same user id with a different token is
  // what makes stale.accessToken an earlier token of the same user.
  ASSERT_EQ(ann.userId, stale.userId);
  ASSERT_NE(ann.accessToken, stale.accessToken);

  struct Case {
    const char* name;
    std::string playerId;
    std::string token;
    bool searches;
  };
  for (const Case& c : {Case{"the current token", ann.userId, ann.accessToken, true},
                        Case{"an earlier token of the same user", ann.userId, stale.accessToken, false},
                        Case{"another user's token", ann.userId, bob.accessToken, false},
                        Case{"a refresh token", ann.userId, ann.refreshToken, false},
                        Case{"a token never issued", ann.userId, "access-1-Zq7T-forged", false},
                        Case{"an unknown user", "nobody", ann.accessToken, false}}) {
    XaServ::MsgRequestMatch r = Request(c.playerId);
    r.UserAccessToken = c.token;
    FindMatch* find = FindMatch::Create();
    find->Find(r, checked.Address());
    if (c.searches) {
      // Searching: no answer until a second player comes.
      ASSERT_TRUE(StepUntil([&] { return checked.Waiting() == 1u; })) << c.name;
      EXPECT_FALSE(find->isComplete()) << c.name;
    } else {
      ASSERT_TRUE(StepUntil([&] { return find->isComplete(); })) << c.name;
      EXPECT_EQ(find->roomCreated().Error, "Not logged in") << c.name;
      EXPECT_EQ(find->roomCreated().ErrorType, static_cast<std::int32_t>(XaServ::ErrorType::UserNotAuthenticated))
          << c.name;
      EXPECT_EQ(checked.Waiting(), 0u) << c.name;
    }
    find->StopFind();  // a closed socket leaves the queue
    // The server learns of the closed socket a little later. Without this wait the next row could
    // still count this row's request and fail its check for 0 waiting.
    ASSERT_TRUE(StepUntil([&] { return checked.Waiting() == 0u; })) << c.name;
  }
}

}  // namespace
}  // namespace online_test
