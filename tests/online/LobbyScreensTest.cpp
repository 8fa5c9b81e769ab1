// The lobby screens on the game's scene: the room picker's cards, and the
// find-match screen against a scripted matchmaker and room server (real
// sockets on 127.0.0.1), with the shipped content and a local login service.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

#include "engine/bundle/StreamingAssets.h"
#include "engine/core/ScreenSleep.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/crypto/Base64.h"
#include "servers/login/LoginService.h"
#include "src/frontend/BlurBackground.h"
#include "src/online/LobbyScene.h"
#include "src/online/PeerName.h"
#include "src/profile/ProfileConfig.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaUser.h"
#include "tests/common/FramePump.h"
#include "tests/match/MatchFixture.h"
#include "tests/online/OnlineFixture.h"

namespace {

using match_test::MatchFixture;
using online_test::Frame;
using online_test::RecordingServer;
using Room = MultiplayerRoomsDB::Room;
using PlayType = RoomSelected::PlayType;

constexpr float kDt = 1.0f / 60.0f;

// The game's scene with the lobby screens in it.
class LobbyTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    // The terms dialog may lie on top of the tabs. It has to be accepted first, because the tests
    // compare the whole navigation history and count on the tabs being its single entry.
    if (nav->IsCurrentScreen<TermsOfServiceDialog>()) {
      ASSERT_TRUE(Tap(scene.consentOk));
    }
    engine::Loop::Frame(kDt);
    ASSERT_EQ(HistoryNames(), (std::vector<std::string>{"MainTabsHolder"}));
    lobby = LobbyScene::Build(nav, tabs->GetTransform()->Parent()->GetGameObject());
  }

  // Frames of 1/60 s (with a little real time for the sockets) until
  // `done`; false after ten seconds of real time.
  static bool RunUntil(const std::function<bool()>& done) {
    // Game time and real time run apart here: a wait of three game seconds is 180 frames, with
    // pauses of 180 * 300 microseconds = 54 ms between them. The limit of ten seconds is real
    // time, so a wait that does not end fails the test instead of hanging it.
    return test_common::FramesUntil(done, {.dt = kDt,
                                           .realTimeLimit = std::chrono::seconds(10),
                                           .between = test_common::Between::RealTime(std::chrono::microseconds(300))});
  }

  // Lists the screens from the oldest to the current one, so back() is the name of the screen on
  // top.
  std::vector<std::string> HistoryNames() const {
    std::vector<std::string> names;
    for (const NavigationManager::HistoryObject& h : nav->history) names.push_back(h.sceneObject->Name());
    return names;
  }

  LobbyScene lobby;
};

// ------------------------------------------------------------ room picker

class RoomsScreenTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    auto park = std::make_unique<ArtSceneDB::ArtSceneDef>();
    park->name = "park";
    park->version = "1";
    arenas.artSceneList.push_back(std::move(park));
    db.artSceneDB = &arenas;
    AddRoom("r1", "Park", 50, 100);
    AddRoom("r2", "Harbour", 200, 500, LockCondition::LockType::Trophies, 10);
    // Stands between two offered rooms on purpose of the layout checks: leaving it out has to
    // close the gap, so that the third card is "r3" and not an empty place.
    AddRoom("editor", "Editor only", 0, 0).isOnlyForEditor = true;
    AddRoom("r3", "Castle", 1000, 3000, LockCondition::LockType::Trophies, 40);
    config = engine::GameObject::Create("config")->AddComponent<MainConfig>();
    config->roomsDB = &db;
    // The edge case's sizes: cards 400 wide, 10 apart, in a view 1000 wide.
    lobby.rooms->buttonPool.template_->GetComponent<engine::RectTransform>()->SetSizeDelta({400, 500});
    lobby.rooms->mainTransform->SetSizeDelta({1000, 700});
    // Kept in the middle of the screen's width, so that its Back stays
    // where a person sees it.
    lobby.rooms->mainTransform->SetLocalPosition({(static_cast<float>(engine::Screen::Width()) - 1000) / 2, 0, 0});
    lobby.rooms->scrollRect->GetGameObject()->GetComponent<engine::RectTransform>()->SetSizeDelta({1000, 600});
    lobby.rooms->padding = 10;
  }

  // Adds a room and returns a reference to it, through which SetUp marks the editor's room. The
  // reference outlives later additions, because the list holds pointers and growing it does not
  // move the rooms themselves.
  Room& AddRoom(const std::string& id, const std::string& name, int fee, int prize,
                LockCondition::LockType lock = LockCondition::LockType::None, int lockCount = 0) {
    auto room = std::make_unique<Room>();
    room->id = id;
    room->displayName = name;
    room->rulesText = name + " rules";
    room->displaySprite_ = "room_" + id;
    room->artSceneName = "park";
    room->fee = SingleCurrencyPrice(fee, CurrencyType::coins);
    room->prize = SingleCurrencyPrice(prize, CurrencyType::xadollars);
    room->lockCondition.lockType = lock;
    room->lockCondition.count = lockCount;
    room->Init(&db);
    db.rooms_.push_back(std::move(room));
    db.rooms();
    return *db.rooms_.back();
  }

  // A null room stands for no choice made beforehand. The choices land in `picked` in the order of
  // the taps. The frame at the end lets the screen do its per-frame work before a test reads
  // positions and scales.
  void Show(Room* selected) {
    RoomsScreen::Args args;
    args.config = config;
    args.nav = nav;
    args.selectedRoom = selected;
    args.onSelected = [this](const RoomSelected& s) { picked.push_back(s); };
    lobby.rooms->Show(std::move(args));
    engine::Loop::Frame(kDt);
  }

  // The card's distance from the middle of the view, in the view's own units: 0 is centred,
  // negative is to the left. It goes through the world position, so the scrolling of the row is
  // included, which the card's local position leaves out.
  float ViewX(const RoomsScreenButton* card) const {
    return lobby.rooms->scrollRect->GetTransform()->InverseTransformPoint(card->GetTransform()->Position()).x;
  }

  // Declared before `db`, which keeps a pointer to it: members are destroyed in reverse order, so
  // the database goes first.
  ArtSceneDB arenas;
  MultiplayerRoomsDB db;
  MainConfig* config = nullptr;
  std::vector<RoomSelected> picked;
};

TEST_F(RoomsScreenTest, ThreeVisibleRoomsLieSideBySideAroundTheMiddleOfAWideEnoughRow) {
  Show(nullptr);
  ASSERT_EQ(lobby.rooms->btns.size(), 3u) << "the editor's room is not offered";
  // Three cards of 400 and two gaps of 10 make 1220. The extra 1000 - 400 = 600 is 300 at either
  // end, just enough for the first and the last card to be scrolled to the middle of the view.
  EXPECT_EQ(lobby.rooms->scrollRect->content->SizeDelta().x, 1820) << "1220 of cards plus 1000 - 400";
  // Neighbouring centres are a card and a gap apart, 400 + 10 = 410, and the middle one of three
  // sits at 0.
  const float expected[] = {-410, 0, 410};
  const char* ids[] = {"r1", "r2", "r3"};
  for (size_t i = 0; i < 3; ++i) {
    RoomsScreenButton* card = lobby.rooms->btns[i].Get();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetTransform()->LocalPosition().x, expected[i]) << i;
    EXPECT_EQ(card->room->id, ids[i]);
    EXPECT_TRUE(card->GetGameObject()->ActiveSelf());
  }
  EXPECT_EQ(lobby.rooms->scrollRect->HorizontalNormalizedPosition(), 0) << "no room chosen: the start";
  EXPECT_EQ(HistoryNames().back(), "RoomsScreen");
  EXPECT_EQ(BlurBackground::stack().size(), 1u);

  // A second showing with fewer rooms reuses the cards and hides the rest.
  db.rooms_.pop_back();
  // With "r3" gone, two offered rooms remain, and the three cards made before are more than
  // needed: two are bound again and the third goes back to the pool, inactive.
  db.rooms();
  lobby.rooms->Init();
  EXPECT_EQ(lobby.rooms->btns.size(), 2u);
  EXPECT_EQ(lobby.rooms->buttonPool.NotUsedObjects().size(), 1u);
  EXPECT_FALSE(lobby.rooms->buttonPool.NotUsedObjects().front()->ActiveSelf());

  ASSERT_TRUE(Tap(lobby.roomsBack));
  engine::Loop::Frame(kDt);
  EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"MainTabsHolder"}));
  EXPECT_TRUE(BlurBackground::stack().empty()) << "the picker's blur goes with it";
}

TEST_F(RoomsScreenTest, CardsShrinkFromAQuarterOfTheViewToHalfSizeAWholeViewAway) {
  struct Case {
    float distance;
    float scale;
  };
  // Full size up to a quarter of the view, 250 of 1000, then a straight line down to half size at
  // 1000. At 625 half of that way is done, (625 - 250) / 750 = 0.5, so the scale is 1 - 0.5 * 0.5
  // = 0.75. Beyond a whole view it stays at 0.5.
  for (const Case c : {Case{0, 1}, Case{250, 1}, Case{625, 0.75f}, Case{1000, 0.5f}, Case{1500, 0.5f}})
    EXPECT_FLOAT_EQ(RoomsScreen::CardScale(c.distance, 1000), c.scale) << c.distance;

  // On the screen: the first room centred, the others 410 and 820 away.
  Show(db.GetRoomById("r1"));
  ASSERT_EQ(lobby.rooms->btns.size(), 3u);
  EXPECT_NEAR(ViewX(lobby.rooms->btns[0].Get()), 0, 0.01f) << "the chosen room is centred";
  // By the same line, 410 gives 1 - 0.5 * 160 / 750, about 0.893, and 820 gives 1 - 0.5 * 570 /
  // 750 = 0.62. The last check of the test makes sure that the two really differ.
  const float scales[] = {1, RoomsScreen::CardScale(410, 1000), RoomsScreen::CardScale(820, 1000)};
  for (size_t i = 0; i < 3; ++i) {
    const engine::Vector3 s = lobby.rooms->btns[i]->GetTransform()->LocalScale();
    EXPECT_NEAR(s.x, scales[i], 1e-4f) << i;
    EXPECT_EQ(s.x, s.y);
    EXPECT_EQ(s.x, s.z);
  }
  EXPECT_LT(scales[2], scales[1]);
}

TEST_F(RoomsScreenTest, APreselectedRoomIsCentredAndItsUnlockMarkedAsSeen) {
  Room* castle = db.GetRoomById("r3");
  // Checked before the showing, since a flag that was already set would let the test pass without
  // the screen having done anything.
  ASSERT_FALSE(castle->isSeenUnlocked());
  Show(castle);
  EXPECT_TRUE(castle->isSeenUnlocked());
  EXPECT_FALSE(db.GetRoomById("r1")->isSeenUnlocked());
  RoomsScreenButton* card = lobby.rooms->GetButtonWithRoom(castle);
  ASSERT_NE(card, nullptr);
  EXPECT_NEAR(ViewX(card), 0, 0.01f);
  // The row of 1820 can move 1820 - 1000 = 820 in a view of 1000, half of it to either side. The
  // third card sits 410 right of the middle, so centring it uses up the whole way and the scroll
  // position is exactly 1.
  EXPECT_EQ(lobby.rooms->scrollRect->HorizontalNormalizedPosition(), 1) << "the last card at the row's end";
  // The mark is written to the player's settings and not just to the room object, so it is looked
  // up there too.
  EXPECT_TRUE(XaPlayerSettings::instance()->DataForRoom("r3")->seenUnlocked);
}

TEST_F(RoomsScreenTest, ACardShowsItsRoomAndALockOnlyWhileTheTrophiesAreMissing) {
  // The two numbers differ so that the test can tell which one is used. The locks go by the
  // maximum: 12 opens the lock of 10, which the current 5 would leave shut. They were won in "r1"
  // and still count for the locks of other rooms. The progress on the card goes by the current
  // number, 5 of 20, a fill of 0.25.
  XaPlayerSettings::instance()->DataForRoom("r1")->maxTrophiesWon = 12;
  XaPlayerSettings::instance()->DataForRoom("r1")->trophiesWon = 5;
  Show(nullptr);
  RoomsScreenButton* park = lobby.rooms->btns[0].Get();
  EXPECT_EQ(park->nameLabel->Text(), "Park");
  EXPECT_EQ(park->mainSprite->sprite, "room_r1");
  EXPECT_EQ(park->trophyLoseLabel->Text(), "-3");
  EXPECT_EQ(park->trophyWinLabel->Text(), "3");
  EXPECT_EQ(park->feeLabel->Text(), "Fee: 50" + SingleCurrencyPrice::GetCurrencyRichTextString(CurrencyType::coins));
  EXPECT_EQ(park->prizeLabel->Text(), "100" + SingleCurrencyPrice::GetCurrencyRichTextString(CurrencyType::xadollars));
  EXPECT_EQ(park->trophyCountLabel->Text(), "5/20");
  EXPECT_FLOAT_EQ(park->trophyFill->FillAmount(), 0.25f);
  EXPECT_EQ(park->rulesLabel->Text(), "Park rules");

  struct Case {
    size_t card;
    bool locked;
  };
  // 12 trophies: the lock of 10 is open, the lock of 40 is not.
  for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
    RoomsScreenButton* card = lobby.rooms->btns[c.card].Get();
    EXPECT_EQ(card->lockContainer->GetGameObject()->ActiveSelf(), c.locked) << card->room->id;
  }
  // 40 trophies needed less the 12 counted leaves 28.
  EXPECT_EQ(lobby.rooms->btns[2]->lockLabel->Text(),
            "Collect 28 <sprite name=\"UI_Menu_Icon_Trophy\"/> to open Castle");

  // The tabs: the prize tab first; the rules tab on its button.
  auto shown = [](RoomsScreenButton* card, RoomsScreenButton::TabType type) {
    // A tab counts as shown when its content is active and the overlay for unselected tabs is off,
    // so a card that switched just one of the two would fail. A type the card does not have gives
    // false.
    for (const RoomsScreenButton::Tab& t : card->tabs)
      if (t.tabType == type) return t.content->ActiveSelf() && !t.notSelectedOverlay->ActiveSelf();
    return false;
  };
  EXPECT_TRUE(shown(park, RoomsScreenButton::TabType::Prize));
  EXPECT_FALSE(shown(park, RoomsScreenButton::TabType::Rules));
  ASSERT_TRUE(Tap(park->rulesTabButton.Get()));
  EXPECT_TRUE(shown(park, RoomsScreenButton::TabType::Rules));
  EXPECT_FALSE(shown(park, RoomsScreenButton::TabType::Prize));
  EXPECT_TRUE(shown(lobby.rooms->btns[1].Get(), RoomsScreenButton::TabType::Prize)) << "only that card's tab";
}

TEST_F(RoomsScreenTest, EachCardsButtonsChooseThatCardsRoom) {
  // 50 is above both locks, 10 and 40, so the play and practice buttons of all three cards can be
  // used.
  XaPlayerSettings::instance()->DataForRoom("r1")->maxTrophiesWon = 50;  // no card locked
  Show(nullptr);
  // The taps go to cards 1, 2 and 0, not in the order of the row. A button bound to the wrong
  // card, or to the last one bound, would then give a different list of rooms.
  ASSERT_TRUE(TapInList(lobby.rooms->btns[1]->playButton.Get()));
  ASSERT_TRUE(TapInList(lobby.rooms->btns[2]->practiceButton.Get()));
  ASSERT_TRUE(TapInList(lobby.rooms->btns[0]->playButton.Get()));
  ASSERT_EQ(picked.size(), 3u);
  EXPECT_EQ(picked[0].room, db.GetRoomById("r2"));
  EXPECT_EQ(picked[0].playType, PlayType::Play);
  EXPECT_EQ(picked[1].room, db.GetRoomById("r3"));
  EXPECT_EQ(picked[1].playType, PlayType::Practice);
  // The choice carries the arena as well: "park", the arena name given to the room, is found in
  // the arena list behind the database.
  EXPECT_EQ(picked[1].artScene(), arenas.Get("park"));
  EXPECT_EQ(picked[2].room, db.GetRoomById("r1"));
  EXPECT_EQ(lobby.rooms->buttonPool.template_->GetComponent<RoomsScreenButton>()->room, nullptr)
      << "the template stays unbound";
}

// ------------------------------------------------------------ find match

TEST(FindMatchOpponentTest, TheOpponentIsTheEntryAfterThePlayersOwnAndAnythingMissingIsAnEmptyProfile) {
  XaBoccePlayer::PlayerData ann, bob;
  ann.Name = "Ann";
  ann.Trophies = 4;
  // Holds markup, a control character and more text than a name may show. The space after \x07
  // matters to the compiler: a hex escape runs on for as long as hex digits follow.
  bob.Name = "<b>Bob</b>\x07 with a name far longer than any screen shows";
  bob.Trophies = 9;
  const std::string a = ProtoIO::SerializeToByte64(ann), b = ProtoIO::SerializeToByte64(bob);
  auto answer = [](int index, std::vector<std::string> players, std::vector<std::string> data) {
    XaServ::MsgRequestMatchComplete m;
    m.PlayerIndex = index;
    m.Players = std::move(players);
    m.PlayerData = std::move(data);
    return m;
  };
  struct Case {
    const char* name;
    std::optional<XaServ::MsgRequestMatchComplete> answer;
    std::string expectedName;
    int expectedTrophies;
  };
  // The rows fit the entry (PlayerIndex + 1) % 2 for two players: 0 gives 1, 1 wraps to 0, -1
  // gives 0, and -2 gives -1, which is no entry. Names and profiles are separate lists, so there
  // is also a row where the player is listed but the profile is not.
  const Case cases[] = {
      {"no answer", std::nullopt, "", 0},
      {"no players", answer(0, {}, {}), "", 0},
      {"index 0 meets entry 1", answer(0, {"me", "them"}, {a, b}), PeerDisplayName(bob.Name), 9},
      {"index 1 meets entry 0", answer(1, {"them", "me"}, {a, b}), "Ann", 4},
      {"no profile for the entry", answer(0, {"me", "them"}, {a}), "", 0},
      {"a profile that does not decode", answer(1, {"them", "me"}, {"%%% not base64", b}), "", 0},
      {"index -1 meets entry 0", answer(-1, {"them", "me"}, {a, b}), "Ann", 4},
      {"an index that meets no entry", answer(-2, {"them", "me"}, {a, b}), "", 0},
  };
  for (const Case& c : cases) {
    // A missing answer is passed as a null pointer, which has to give the empty profile like the
    // other gaps.
    const XaBoccePlayer::PlayerData got = FindMatchScreen::GetOpponentData(c.answer ? &*c.answer : nullptr);
    EXPECT_EQ(got.Name, c.expectedName) << c.name;
    EXPECT_EQ(got.Trophies, c.expectedTrophies) << c.name;
  }
  // The table takes its expected name from PeerDisplayName itself, so this line checks on its own
  // that the markup is really gone.
  EXPECT_EQ(PeerDisplayName(bob.Name).find('<'), std::string::npos);
}

// The shipped content loaded through the loader (with a login at a local
// login service), a scripted matchmaker and a scripted room server.
class FindMatchScreenTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    engine::StreamingAssets::SetPath({});
    // The service has to be running before the overrides are filled in, because they carry its
    // address and its public key.
    ASSERT_TRUE(login.Start());
    profile_config::ServicesApiOverrides o;
    o.baseURL = login.BaseUrl();
    o.publicKey = login.PublicKey();
    profile_config::SetServicesApiOverrides(o);
    RegisterOnlineTypes();
    // The tabs asked for the configuration when the consent showed them,
    // before there was a login service: that request ends on the Retry view,
    // and Retry asks again.
    ASSERT_TRUE(RunUntil([&] { return loader->isShowingRetry() || !loader->currentLoading; }));
    if (loader->isShowingRetry()) {
      ASSERT_TRUE(Tap(scene.loaderRetry));
    }
    // The loader answers through the callback some frames later. The wait also asks for its
    // overlay to be hidden again, so that the tests start with the loader out of the way. The user
    // is expected to be logged in by then, which the tests about renewed logins count from.
    loader->GetConfig([this](MainConfig* c) { config = c; }, MainConfig::MainConfigLoadType::Local);
    ASSERT_TRUE(RunUntil([&] { return config != nullptr && !loader->GetGameObject()->ActiveSelf(); }));
    ASSERT_TRUE(XaUser::instance()->isLoggedIn());
    room = MultiplayerRoomsDB::Of(*config)->GetRoomById("town");
    ASSERT_NE(room, nullptr);

    // The handlers are set before any test shows the screen, so the first request already meets
    // them. What they share with the test body is guarded by `mutex`.
    matchmaker.onFrame = [this](const Frame& f) { OnMatchRequest(f); };
    rooms.onFrame = [this](const Frame& f) { OnJoin(f); };
  }

  void TearDown() override {
    LobbyTest::TearDown();
    // The overrides are global and would otherwise lead later tests to a login service that ended
    // with this one. They go after the scene's own teardown, which may still use them.
    profile_config::SetServicesApiOverrides({});
  }

  // The matchmaker's side: each request is kept, with the logins seen so
  // far, and answered with the next scripted answer.
  void OnMatchRequest(const Frame& f) {
    std::optional<XaServ::MsgRequestMatch> r;
    ProtoIO::LoadFromByteStream<XaServ::MsgRequestMatch>(engine::Bytes(f.payload.begin(), f.payload.end()), r);
    if (!r) return;
    std::lock_guard lock(mutex);
    requests.push_back(*r);
    // Goes in step with `requests`: entry i is the number of logins seen when request i arrived.
    // Comparing neighbours tells whether a login took place between two attempts.
    loginsAtRequest.push_back(Logins());
    if (answers.empty()) return;  // searching for ever
    XaServ::MsgRequestMatchComplete a = answers.front();
    answers.erase(answers.begin());
    a.MsgType = static_cast<int32_t>(XaServ::MessageType::MtMsgRequestMatchComplete);
    a.Guid = r->Guid;
    // Completes a successful script with what depends on the request: the player takes entry 0 and
    // the scripted opponent entry 1. An error answer gets just the type and the request's guid.
    if (a.Error.empty()) {
      a.Players = {r->PlayerId, "them"};
      a.PlayerData = {r->PlayerDataString, ProtoIO::SerializeToByte64(opponent)};
      a.PlayerIndex = 0;
      // Takes the port from the server's own address: the text after the last colon, for example
      // "5000/", goes behind the host, and the next line cuts off the slash. The client wants a
      // plain host:port.
      a.ServerName = "127.0.0.1:" + rooms.Address().substr(rooms.Address().rfind(':') + 1);
      a.ServerName.pop_back();  // the address's closing "/"
    }
    matchmaker.SendRecord(f.session, a);
  }

  // The room server's side: joins refused while `refuseJoins` says so.
  void OnJoin(const Frame& f) {
    std::optional<XaServ::MsgJoinRoom> j;
    ProtoIO::LoadFromByteStream<XaServ::MsgJoinRoom>(engine::Bytes(f.payload.begin(), f.payload.end()), j);
    // Other messages reach the room server as well, and one may decode as this record, so the type
    // is checked before it is counted as a join.
    if (!j || j->MsgType != static_cast<int32_t>(XaServ::MessageType::MtMsgJoinRoom)) return;
    XaServ::MsgJoinRoomResponse a;
    a.MsgType = static_cast<int32_t>(XaServ::MessageType::MtMsgJoinRoomResponse);
    {
      // The inner block ends the lock before the answer is sent, so the mutex is not held during
      // the call into the server.
      std::lock_guard lock(mutex);
      joins.push_back(*j);
      // Counts down, so a value of 1 refuses the first join and lets the second one through.
      if (refuseJoins > 0) {
        --refuseJoins;
        a.Error = "No such room";
      }
    }
    a.PlayerId = j->PlayerId;
    a.PlayerCount = 1;
    rooms.SendRecord(f.session, a);
  }

  size_t Logins() const {
    size_t n = 0;
    // Counts both ways to get a token, the device login and the refresh; the service's other
    // requests do not matter here.
    for (const std::string& p : login.Paths()) n += p == "/auth/deviceid" || p == "/auth/refresh" ? 1 : 0;
    return n;
  }
  size_t Requests() const {
    // The mutex is not recursive, so this must not be called by a test or handler that already
    // holds the lock. It is fine in a RunUntil condition, which is where the tests use it.
    std::lock_guard lock(mutex);
    return requests.size();
  }

  // Gives just the room's part of an answer; OnMatchRequest adds the players, the profiles and the
  // server. The default game type differs from the "bocce_3" that Show searches for, so a test can
  // tell which of the two the screen goes by.
  static XaServ::MsgRequestMatchComplete Found(const std::string& gameType = "bocce", std::string token = {}) {
    XaServ::MsgRequestMatchComplete a;
    a.RoomName = "town-1";
    a.RoomAuthToken = "room-token";
    a.GameType = gameType;
    a.GameConfigToken = std::move(token);
    return a;
  }
  static XaServ::MsgRequestMatchComplete Failed(const std::string& why, XaServ::ErrorType type) {
    XaServ::MsgRequestMatchComplete a;
    a.Error = why;
    a.ErrorType = static_cast<int32_t>(type);
    return a;
  }

  // A configuration token as the servers issue them: header.payload.signature,
  // the payload a JSON object whose "conf" is the Base64 BocceConfig.
  static std::string Token(int32_t maxTurns) {
    // The configuration is encoded twice: the record's bytes become Base64 text inside the JSON,
    // and the JSON becomes Base64 in turn as the middle part of the token.
    XaBocce::BocceConfig c;
    c.MaxTurns = maxTurns;
    const records::Bytes bytes = *records::Encode(c);
    const std::string conf = engine::Base64Encode(engine::ByteView(bytes.data(), bytes.size()));
    const std::string payload = nlohmann::json{{"conf", conf}}.dump();
    return "h." + engine::Base64Encode(std::string_view(payload)) + ".s";
  }

  // Runs no frame itself, unlike the room picker's Show, so a test can look at the screen before
  // any answer. The callback stores what was handed over and counts, so a second hand-over would
  // show too.
  void Show(SingleCurrencyPrice prize = SingleCurrencyPrice(100, CurrencyType::coins)) {
    FindMatchScreen::InitArgs args;
    args.roomName = room->serverRoomName();
    args.room = room;
    args.artSceneName = room->artSceneName;
    args.config = config;
    args.gameType = "bocce_3";
    args.gameConfigToken = room->gameConfigToken();
    args.profileData = XaPlayerSettings::instance()->boccePlayerData();
    args.user = XaUser::instance();
    args.address = matchmaker.Address();
    args.prize = prize;
    args.onComplete = [this](RoomServer* server, FindMatchScreen* screen) {
      handedOver = server;
      handedBy = screen;
      ++completions;
    };
    lobby.findMatch->Show(std::move(args));
  }
  // The state in which the back key works: going back is allowed and the screen's action is under
  // way. Tests wait for this as well as for the request, since the request arriving does not yet
  // prove it.
  bool Searching() const { return lobby.findMatch->canGoBack && lobby.findMatch->action; }

  servers::LoginService login{"pk-lobby"};
  RecordingServer matchmaker;
  RecordingServer rooms;
  MainConfig* config = nullptr;
  Room* room = nullptr;
  XaBoccePlayer::PlayerData opponent = [] {
    XaBoccePlayer::PlayerData p;
    p.Name = "<color=red>Eve</color>";
    p.Trophies = 7;
    return p;
  }();

  mutable std::mutex mutex;
  std::vector<XaServ::MsgRequestMatchComplete> answers;
  std::vector<XaServ::MsgRequestMatch> requests;
  std::vector<size_t> loginsAtRequest;
  std::vector<XaServ::MsgJoinRoom> joins;
  int refuseJoins = 0;

  // A Ref tells whether its object still lives, which a plain pointer could not: the test checks
  // it after the screen has been popped.
  engine::Ref<RoomServer> handedOver;
  FindMatchScreen* handedBy = nullptr;
  int completions = 0;
};

TEST_F(FindMatchScreenTest, AFailedJoinSearchesAgainWithTheSameGuidAfterThreeSecondsThenHandsTheRoomOver) {
  // A value unlike NeverSleep, so that the last check can tell a restored setting from one that
  // was left alone.
  engine::ScreenSleep::SetTimeout(30);
  // The first answer leads to the refused join; the second one brings a configuration of 5 turns,
  // different from the 3 of the game type, so the source of MaxTurns can be seen.
  answers = {Found(), Found("bocce", Token(5))};
  refuseJoins = 1;
  Show();
  EXPECT_EQ(lobby.findMatch->MaxTurns(), 3) << "before any answer";
  EXPECT_EQ(engine::ScreenSleep::Timeout(), engine::ScreenSleep::NeverSleep);

  ASSERT_TRUE(RunUntil([&] { return lobby.findMatch->searchAttempts() == 1; }));
  EXPECT_TRUE(lobby.findMatch->mainContainer->ActiveSelf());
  EXPECT_TRUE(lobby.findMatch->spinContainer->ActiveSelf());
  EXPECT_FALSE(lobby.findMatch->avatarContainer->ActiveSelf());
  EXPECT_FALSE(lobby.findMatch->rewardPot->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(hub->GetGameObject()->ActiveSelf()) << "the arena shows behind the blur";
  EXPECT_EQ(BlurBackground::stack().size(), 1u);

  // The join is refused: the room client goes, the search waits 3 s.
  ASSERT_TRUE(RunUntil([&] {
    // Both parts are needed: before the join there is no room client either, so its absence alone
    // would be true too early.
    std::lock_guard lock(mutex);
    return !joins.empty() && !lobby.findMatch->roomServer;
  }));
  // Measured in game time, from the frame in which the test sees the client gone. The screen's own
  // wait may have begun a frame earlier, which is why the check below allows kDt less than 3 s.
  const double refusedAt = engine::Time::TimeSinceStart();
  EXPECT_EQ(lobby.findMatch->MaxTurns(), 3)
      << "no configuration: the game type searched for (bocce_3), never the answer's (bocce)";
  ASSERT_TRUE(RunUntil([&] { return Requests() == 2; }));
  EXPECT_GE(engine::Time::TimeSinceStart() - refusedAt, 3.0 - kDt);
  {
    // The lock lasts just for this block: the RunUntil after it needs the handlers to get the
    // mutex for the next answer.
    std::lock_guard lock(mutex);
    EXPECT_FALSE(requests[0].Guid.empty());
    EXPECT_EQ(requests[1].Guid, requests[0].Guid) << "the same request serves every attempt";
    EXPECT_EQ(requests[0].RoomName, room->serverRoomName());
    EXPECT_EQ(requests[0].GameType, "bocce_3");
    EXPECT_EQ(requests[0].Players, 2);
    EXPECT_EQ(requests[0].PlayerId, *XaUser::instance()->userId());
    EXPECT_EQ(requests[0].UserAccessToken, *XaUser::instance()->userAccessToken());
    EXPECT_EQ(loginsAtRequest[1], loginsAtRequest[0]) << "a failed join needs no new login";
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].RoomName, "town-1");
    EXPECT_TRUE(joins[0].Create);
    EXPECT_EQ(joins[0].RoomAuthToken, "room-token");
  }

  // The second answer joins: the opponent, then the pot, then the hand-over.
  ASSERT_TRUE(RunUntil([&] { return lobby.findMatch->avatarContainer->ActiveSelf(); }));
  EXPECT_FALSE(lobby.findMatch->canGoBack);
  EXPECT_FALSE(lobby.findMatch->spinContainer->ActiveSelf());
  EXPECT_EQ(lobby.findMatch->remoteAvatar->nameLabel->Text(), "Eve") << "a peer's markup is not shown";
  EXPECT_EQ(lobby.findMatch->remoteAvatar->trophyCountLabel->Text(), "7");
  EXPECT_FALSE(lobby.findMatch->rewardPot->GetGameObject()->ActiveSelf()) << "the pot comes after a second";
  ASSERT_TRUE(RunUntil([&] { return lobby.findMatch->rewardPot->GetGameObject()->ActiveSelf(); }));
  EXPECT_EQ(completions, 0);
  ASSERT_TRUE(RunUntil([&] { return completions == 1; }));
  EXPECT_EQ(handedBy, lobby.findMatch);
  ASSERT_TRUE(handedOver);
  EXPECT_EQ(handedOver->connectionState(), RoomServer::ConnectionState::JoinedRoom);
  // The screen drops its own reference at the hand-over. That is what lets the client, still
  // joined, outlive the screen when it is popped below.
  EXPECT_FALSE(lobby.findMatch->roomServer) << "the screen lets the room client go";
  EXPECT_FALSE(hub->GetGameObject()->ActiveSelf());
  EXPECT_EQ(lobby.findMatch->MaxTurns(), 5) << "the answer's configuration";
  EXPECT_EQ(lobby.findMatch->localPlayerId(), *XaUser::instance()->userId());
  EXPECT_EQ(lobby.findMatch->remotePlayerId(), "them");
  const XaBoccePlayer::PlayerData them = FindMatchScreen::GetOpponentData(lobby.findMatch->roomCreated());
  EXPECT_EQ(them.Name, "Eve");
  EXPECT_EQ(them.Trophies, 7);

  // The main menu pops the screen: the room client survives, the rest goes.
  nav->Pop(false);
  engine::Loop::Frame(kDt);
  EXPECT_TRUE(handedOver) << "handed over, not destroyed";
  EXPECT_EQ(handedOver->connectionState(), RoomServer::ConnectionState::JoinedRoom);
  EXPECT_TRUE(BlurBackground::stack().empty());
  EXPECT_EQ(engine::ScreenSleep::Timeout(), 30) << "the sleep setting from before comes back";
}

TEST_F(FindMatchScreenTest, AnUnauthenticatedAnswerRenewsTheLoginBeforeTheNextAttemptAndOtherErrorsOnlyWait) {
  // Two scripted errors for three requests: the third finds the script empty and stays unanswered,
  // so the numbers hold still while they are compared.
  answers = {Failed("Not logged in", XaServ::ErrorType::UserNotAuthenticated),
             Failed("Matchmaking is not available", XaServ::ErrorType::NoError)};
  Show();
  ASSERT_TRUE(RunUntil([&] { return Requests() == 3; }));
  // Held to the end of the test, which is possible because no frame is run and Requests() is not
  // called after it.
  std::lock_guard lock(mutex);
  EXPECT_EQ(loginsAtRequest[1], loginsAtRequest[0] + 1) << "ErrorType 1 logs in again";
  EXPECT_EQ(loginsAtRequest[2], loginsAtRequest[1]) << "any other error only waits";
  EXPECT_EQ(requests[1].UserAccessToken, *XaUser::instance()->userAccessToken()) << "the renewed token";
  EXPECT_NE(requests[1].UserAccessToken, requests[0].UserAccessToken);
  EXPECT_EQ(requests[2].Guid, requests[0].Guid);
  EXPECT_EQ(lobby.findMatch->searchAttempts(), 3);
}

TEST_F(FindMatchScreenTest, AUserWhoIsNotLoggedInLogsInBeforeTheFirstRequest) {
  XaUser::instance()->Logout();
  // Taken after the logout, so that the one login counted below is the one the screen asked for.
  const size_t before = Logins();
  Show();
  ASSERT_TRUE(RunUntil([&] { return Requests() == 1; }));
  std::lock_guard lock(mutex);
  EXPECT_EQ(loginsAtRequest[0], before + 1);
  EXPECT_EQ(requests[0].UserAccessToken, *XaUser::instance()->userAccessToken());
}

TEST_F(FindMatchScreenTest, AFeeTheWalletCannotPaySearchesForNothingAndSaysSo) {
  // The wallet gets 10, so the shipped fee has to be above that for the test to mean anything.
  ASSERT_GT(room->fee.cost, 10);
  WalletManager::instance()->SetCurrency(room->fee.currency, 10);
  // An answer lies ready although none should be fetched: a search started by mistake would then
  // go on to a room instead of just waiting.
  answers = {Found()};
  Show();
  ASSERT_TRUE(RunUntil([&] { return nav->IsCurrentScreen<Dialog>(); }));
  EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"MainTabsHolder", "Dialog"}));
  EXPECT_EQ(scene.dialog->headerLabel->Text(), "Not enough " + room->fee.currencyDisplayName());
  // Half a second of frames, so that a request sent late would still be seen before the count is
  // compared with 0.
  for (int i = 0; i < 30; ++i) engine::Loop::Frame(kDt);
  EXPECT_EQ(Requests(), 0u);
  EXPECT_EQ(WalletManager::instance()->CurrencyCount(room->fee.currency), 10) << "nothing charged";
}

TEST_F(FindMatchScreenTest, TheBackKeyIsIgnoredWhileTheArenaLoads) {
  // An arena whose bundle is not to be had: the loader waits on its Retry
  // view, the screen behind it has not started searching.
  auto ghost = std::make_unique<ArtSceneDB::ArtSceneDef>();
  ghost->name = "ghost";
  ghost->bundleName = "not_in_manifest";
  ghost->sceneName = "Ghost";
  config->artDB()->artSceneList.push_back(std::move(ghost));
  // A copy is changed, so the shipped room keeps its arena. Show reads the fixture's `room`, which
  // is why that pointer is turned to the copy.
  Room unreachable = *room;
  unreachable.artSceneName = "ghost";
  room = &unreachable;
  Show();
  ASSERT_TRUE(RunUntil([&] { return loader->isShowingRetry(); }));
  engine::Input::KeyDown(engine::KeyCode::Escape);
  engine::Loop::Frame(kDt);
  EXPECT_EQ(HistoryNames().back(), "FindMatchScreen");
  // This is the reason the key did nothing: going back is not allowed until the arena is there and
  // the search has begun.
  EXPECT_FALSE(lobby.findMatch->canGoBack);
  EXPECT_EQ(Requests(), 0u);
}

TEST_F(FindMatchScreenTest, TheBackKeyClosesTheScreenWhileItSearches) {
  engine::ScreenSleep::SetTimeout(45);
  Show();
  // Searching (the matchmaker never answers): the back key closes it.
  ASSERT_TRUE(RunUntil([&] { return Requests() == 1 && Searching(); }));
  // One frame after the key is enough: the screen leaves, the search stops, and the blur and the
  // sleep setting are put back together.
  engine::Input::KeyDown(engine::KeyCode::Escape);
  engine::Loop::Frame(kDt);
  EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"MainTabsHolder"}));
  EXPECT_FALSE(lobby.findMatch->findMatch->isRunning()) << "the search stops";
  EXPECT_FALSE(lobby.findMatch->action);
  EXPECT_TRUE(BlurBackground::stack().empty());
  EXPECT_EQ(engine::ScreenSleep::Timeout(), 45) << "the screen may sleep again as before";
  EXPECT_EQ(completions, 0);
}

TEST_F(FindMatchScreenTest, TheBackKeyIsIgnoredOnceTheRoomIsJoinedAndAFreePrizeShowsNoPot) {
  answers = {Found("bocce_3")};
  Show(SingleCurrencyPrice(0, CurrencyType::coins));
  // The opponent's avatar appears once the room is joined, and from then on going back is no
  // longer allowed, so the key must leave the screen where it is.
  ASSERT_TRUE(RunUntil([&] { return lobby.findMatch->avatarContainer->ActiveSelf(); }));
  engine::Input::KeyDown(engine::KeyCode::Escape);
  engine::Loop::Frame(kDt);
  EXPECT_EQ(HistoryNames().back(), "FindMatchScreen");
  EXPECT_EQ(lobby.findMatch->MaxTurns(), 3) << "bocce_3 without a configuration";
  ASSERT_TRUE(RunUntil([&] { return completions == 1; }));
  // Checked after the hand-over, because the pot would have appeared before it; an earlier look
  // could pass just by being too soon.
  EXPECT_FALSE(lobby.findMatch->rewardPot->GetGameObject()->ActiveSelf()) << "no pot for a free prize";
}

TEST_F(FindMatchScreenTest, AFocusChangeStopsTheSearchAndTheScreenClosesWhenTheFocusComesBack) {
  Show();
  ASSERT_TRUE(RunUntil([&] { return Requests() == 1 && Searching(); }));
  // Losing the focus stops the search but leaves the screen in place; it is the return of the
  // focus that closes it. Both take effect inside SetFocus, as no frame is run before the checks.
  engine::Application::SetFocus(false);
  EXPECT_FALSE(lobby.findMatch->findMatch->isRunning());
  EXPECT_EQ(HistoryNames().back(), "FindMatchScreen");
  engine::Application::SetFocus(true);
  EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"MainTabsHolder"}));
  EXPECT_TRUE(BlurBackground::stack().empty());
}

}  // namespace
