// The home page's match flows on the game's first scene, with the loader
// logging in at a local login service and loading the shipped
// configuration: a room the wallet cannot pay opens the shop; a player
// without an avatar picks one first and Back goes on to the match; the
// next-match screen goes on only with a known, affordable room; a match
// that cannot be set up gives the tabs back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/bundle/StreamingAssets.h"
#include "engine/core/Application.h"
#include "engine/core/Loop.h"
#include "engine/core/Resources.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "engine/io/Preferences.h"
#include "engine/net/Reachability.h"
#include "engine/physics/LoopBinding.h"
#include "engine/physics/World.h"
#include "engine/ui/PointerRouter.h"
#include "src/backend/ServerRequest.h"
#include "src/content/AvatarsDB.h"
#include "src/content/ContentTypes.h"
#include "src/economy/ConfirmPurchaseScreen.h"
#include "src/economy/CurrencyShopDB.h"
#include "src/economy/CurrencyShopScreen.h"
#include "src/economy/LootBoxScreen.h"
#include "src/economy/LootBoxesBackend.h"
#include "src/economy/LootBoxesDB.h"
#include "src/frontend/AvatarScreen.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/GameScene.h"
#include "src/frontend/XaSupportMenu.h"
#include "src/online/FindMatchScreen.h"
#include "src/physics/PhysicsSystems.h"
#include "src/physics/PhysicsTypes.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"
#include "servers/login/LoginService.h"
#include "tests/common/FramePump.h"
#include "tests/common/Tap.h"
#include "tests/doubles/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using PlayType = RoomSelected::PlayType;

// Each test gets a full scene of its own, built on temporary folders and a login service started
// for it. The tests act through Tap and TapInList and read the outcome from History and Match.
class MainMenuTest : public ::testing::Test {
 protected:
  // The order matters: the changed configuration is on disk before the resource root points at it,
  // the content types are registered before anything is loaded, and the physics world is the
  // default one before the scene is built. A failed assertion here skips the test's body, but
  // TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(service.Start());
    // The shipped resources are copied because Config.json is rewritten below; the shipped folder
    // itself stays as it is.
    fs::copy(engine::Resources::DefaultRoot(), assets.Path(), fs::copy_options::recursive);
    std::ifstream in(assets.Path() / "Config.json");
    nlohmann::json json = nlohmann::json::parse(in);
    // The text is already parsed into memory, so the file can be closed here, before the same path
    // is opened again for writing.
    in.close();
    // The base URL is read after the service has started, and the public key is the one the
    // service member was made with. If the two keys differ, the login no longer matches the
    // service.
    json["servicesApiConfig"] = {{"baseURL", service.BaseUrl()}, {"publicKey", "pk-menu"}, {"privateKey", ""}};
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader can read the file.
    std::ofstream(assets.Path() / "Config.json") << json.dump();

    // The loop, the preferences and the paths are process-wide state. They are cleared and pointed
    // at this test's folders before any game object exists, so nothing carries over from a test
    // run earlier in the same process.
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::Application::SetPlaying(true);
    engine::DataFolder::SetPath(data.Path());
    engine::Resources::SetRoot(assets.Path());
    // As the game's start registers them: the main configuration carries
    // the box, shop and rooms catalogues.
    RegisterContentTypes();
    // Registered before the scene is built, since the catalogues in the configuration are read by
    // the types registered here. Without the rooms type, the lookup of the rooms at the end of
    // SetUp would have nothing to find.
    RegisterEconomyTypes();
    RegisterShopTypes();
    RegisterOnlineTypes();
    RegisterPhysicsTypes();
    world = std::make_unique<engine::physics::World>(GamePhysicsWorldSettings());
    AddGamePhysicsSystems(*world);
    engine::physics::SetDefaultWorld(world.get());
    // The binding refers to the world, so the world is made before it and must outlive it.
    binding = std::make_unique<engine::physics::LoopBinding>(*world);
    // The loader's remote address is set to its local one, so the configuration comes from the
    // copy written above and not from a server.
    MainConfig::Loader::SetRemoteUri(MainConfig::Loader::LocalUri());
    BlurBackground::stack().clear();

    // A new save has neither flag. They are set before the scene is built, so the player counts as
    // having been through the terms and the tutorial when the loader starts.
    settings = XaPlayerSettings::instance();
    settings->Model()->acceptedTermsOfService = true;
    settings->Model()->shownTutorial = true;
    scene = GameScene::Build();
    nav = scene.match.nav;
    // Loading takes many frames and a real login request. Both conditions are needed: the tabs
    // hold the configuration, and the loader is out of the way of the first tap.
    ASSERT_TRUE(Run([&] { return LoaderIdle() && scene.match.tabs->config; })) << "the tabs got the configuration";
    config = scene.match.tabs->config.Get();
    rooms = MultiplayerRoomsDB::Of(*config);
    ASSERT_NE(rooms, nullptr);
  }
  // Undoes SetUp from the top down. The loop is reset first, then the binding goes before the
  // world it refers to, and the default world is cleared before the world is destroyed, so no
  // pointer to a dead world is left behind.
  void TearDown() override {
    MainConfig::Loader::SetRemoteUri({});
    engine::Loop::Reset();
    binding.reset();
    engine::physics::SetDefaultWorld(nullptr);
    world.reset();
    engine::Preferences::Close();
    engine::Resources::SetRoot({});
    engine::DataFolder::SetPath({});
  }

  // A load can be over while the loader's object is still active, so both are checked before a
  // test goes on to tap or count.
  bool LoaderIdle() const {
    LoaderScreen* loader = scene.match.loader;
    return !loader->currentLoading && !loader->GetGameObject()->ActiveSelf();
  }
  // The limit is real time, not game time, because the login service answers in real time; the
  // pause of 1 ms between frames gives it room to do so. Returns whether the condition came true
  // within the limit.
  bool Run(const std::function<bool()>& done, double seconds = 10) {
    return test_common::FramesUntil(done, {.realTimeLimit = std::chrono::duration<double>(seconds),
                                           .between = test_common::Between::RealTime(std::chrono::milliseconds(1))});
  }
  // Oldest entry first, so the last name is the screen on top and the tabs are at the front.
  std::vector<std::string> History() const {
    std::vector<std::string> names;
    for (const NavigationManager::HistoryObject& h : nav->history) names.push_back(h.sceneObject->Name());
    return names;
  }
  // A person's tap on what the screen shows, once it shows it (a screen
  // that slides in is waited for); a failure says why it could not be made.
  ::testing::AssertionResult Tap(const engine::Component* widget) {
    // A timeout is not reported here: the tap is tried all the same, and its own result carries
    // the reason.
    Run([&] { return test_common::Tappable(widget, scene.match.uiCamera); }, 5);
    return test_common::Tap(widget, scene.match.uiCamera);
  }
  // The same for a widget in a scroll list: swiped into view first.
  ::testing::AssertionResult TapInList(const engine::Component* widget) {
    // A failed swipe is returned as it is, so the message names the swipe and not a tap that was
    // never tried.
    if (::testing::AssertionResult swiped = test_common::SwipeIntoView(widget, scene.match.uiCamera); !swiped)
      return swiped;
    return Tap(widget);
  }
  MultiplayerRoomsDB::Room* Room(const std::string& id) const { return rooms->GetRoomById(id); }
  // The card is looked up in the room list's own buttons, so the tests ask for it after the tap on
  // play has opened the list.
  RoomsScreenButton* Card(const std::string& id) const {
    return scene.lobby.rooms->GetButtonWithRoom(Room(id));
  }
  // Null until a match has been set up, which is how the tests check that none was started.
  std::shared_ptr<GameArguments> Match() const { return scene.match.screen->ga; }

  servers::LoginService service{"pk-menu"};
  doubles::TempFolder data;
  doubles::TempFolder assets;
  std::unique_ptr<engine::physics::World> world;
  std::unique_ptr<engine::physics::LoopBinding> binding;
  XaPlayerSettings* settings = nullptr;
  GameScene scene;
  NavigationManager* nav = nullptr;
  MainConfig* config = nullptr;
  MultiplayerRoomsDB* rooms = nullptr;
};

TEST_F(MainMenuTest, PlayShowsTheRoomsAndAPracticeCardStartsAMatchAgainstTheComputerFreeOfCharge) {
  ASSERT_NE(Room("town"), nullptr);
  // With an avatar chosen beforehand the flow goes from the card straight to the match; without
  // one the picker would come in between.
  config->avatarsDB->SetSelectedAvatar(config->avatarsDB->avatarsAvailableToPick().at(0));
  ASSERT_TRUE(settings->isAvatarSelected());
  // Read before the match, to be compared at the end: a practice match must leave the balance as
  // it was.
  const int64_t coins = WalletManager::instance()->CurrencyCount(CurrencyType::coins);
  ASSERT_TRUE(Tap(scene.play));
  EXPECT_EQ(History(), (std::vector<std::string>{"MainTabsHolder", "RoomsScreen"}));
  ASSERT_NE(Card("town"), nullptr);
  ASSERT_TRUE(Tap(Card("town")->practiceButton.Get()));
  // The room list is no longer in the history: the match screen takes its place above the tabs and
  // is not stacked on top of it.
  EXPECT_EQ(History(), (std::vector<std::string>{"MainTabsHolder", "GameScreen"}));
  EXPECT_FALSE(scene.match.tabs->GetGameObject()->ActiveSelf());
  ASSERT_NE(Match(), nullptr);
  // The person is player 0 and the computer player 1.
  ASSERT_EQ(Match()->players.size(), 2u);
  EXPECT_EQ(Match()->players[1]->data.profile.Name, "Computer");
  EXPECT_EQ(Match()->players[1]->data.profile.AvatarName, config->avatarsDB->computerAvatar()->id);
  EXPECT_EQ(Match()->artSceneDef, Room("town")->artSceneDef());
  EXPECT_FALSE(Match()->onMatchEnd) << "a practice match has no bookkeeping";
  EXPECT_EQ(rooms->LastRoomPlayed(), Room("town"));
  EXPECT_EQ(WalletManager::instance()->CurrencyCount(CurrencyType::coins), coins);
}

TEST_F(MainMenuTest, ARoomTheWalletCannotPayOpensTheShopAndStartsNoMatch) {
  // An open room, its fee one coin more than the wallet holds.
  MultiplayerRoomsDB::Room* town = Room("town");
  ASSERT_NE(town, nullptr);
  // A fee of 0 would ask for a wallet of -1 below and leave no room that is too dear, so the test
  // would prove nothing.
  ASSERT_GT(town->fee.cost, 0);
  ASSERT_TRUE(WalletManager::instance()->SetCurrency(town->fee.currency, town->fee.cost - 1));
  ASSERT_TRUE(Tap(scene.play));
  // Practice costs nothing, yet the wallet must still cover the room's fee. No avatar is chosen in
  // this test either, so a history without the picker also shows that the fee is checked before
  // the avatar.
  ASSERT_TRUE(TapInList(Card("town")->practiceButton.Get()));
  EXPECT_EQ(History(), (std::vector<std::string>{"MainTabsHolder"}));
  EXPECT_TRUE(scene.match.tabs->GetGameObject()->ActiveSelf());
  EXPECT_EQ(Match(), nullptr);
  // Passes both when there is no room record at all and when there is one without a last room.
  EXPECT_FALSE(settings->roomDataBackend() && settings->roomDataBackend()->lastRoomPlayedName)
      << "no room recorded as played";
  // Sixty frames of 1/60 s give the page strip one second of game time to finish its scroll; the
  // position is 1 at the last page, the shop.
  for (int i = 0; i < 60; ++i) engine::Loop::Frame(1 / 60.0f);
  EXPECT_NEAR(scene.match.tabs->scroll->HorizontalNormalizedPosition(), 1.0f, 1e-3) << "on the shop page";
}

TEST_F(MainMenuTest, WithoutAnAvatarThePickerOpensPreselectedAndBackGoesOnToTheMatch) {
  // The save lies in a fresh temporary folder, so no avatar is chosen yet; the test depends on
  // this.
  ASSERT_FALSE(settings->isAvatarSelected());
  ASSERT_TRUE(Tap(scene.play));
  ASSERT_TRUE(Tap(Card("town")->practiceButton.Get()));
  // Here the room list stays under the picker, as the match has not started yet.
  EXPECT_EQ(History(), (std::vector<std::string>{"MainTabsHolder", "RoomsScreen", "AvatarScreen"}));
  EXPECT_EQ(Match(), nullptr);
  EXPECT_TRUE(settings->isAvatarSelected()) << "a random avatar preselected";
  // Remembered before Back is tapped, so that the match can be checked against the avatar chosen
  // by the picker and not against a later choice.
  const std::string preselected = settings->Model()->selectedAvatar.value_or("");
  ASSERT_TRUE(Tap(scene.match.avatarsBack));
  // Back does not return to the room list: both the list and the picker are gone and the match
  // screen is above the tabs.
  EXPECT_EQ(History(), (std::vector<std::string>{"MainTabsHolder", "GameScreen"}));
  ASSERT_NE(Match(), nullptr);
  EXPECT_EQ(Match()->players[0]->data.profile.AvatarName, preselected);
  EXPECT_TRUE(BlurBackground::stack().empty()) << "the picker's and the room list's blur are gone";
}

// A picker the room flow left (a focus change popped it) holds no stale
// way into that match: opened again from the profile, Back only closes it.
TEST_F(MainMenuTest, APickerLeftByTheRoomFlowForgetsItsMatch) {
  ASSERT_TRUE(Tap(scene.play));
  ASSERT_TRUE(Tap(Card("town")->practiceButton.Get()));
  ASSERT_EQ(nav->history.back().sceneObject->Name(), "AvatarScreen");
  // Leaves the picker without its Back button, so the way into the match is neither used nor
  // cleared by a tap.
  nav->PopToScreen<MainTabsHolder>(true);
  nav->PushScreen<AvatarScreen>(true);
  // The same button started the match in the test before. If the picker still held that match,
  // this tap would show the match screen and Match would not be null.
  ASSERT_TRUE(Tap(scene.match.avatarsBack));
  EXPECT_EQ(History(), (std::vector<std::string>{"MainTabsHolder"}));
  EXPECT_EQ(Match(), nullptr);
}

// The wallet is not set here, so town and hills are judged against the balance of a new save. A
// change to the shipped fees or to the starting balance can turn these cases around.
TEST_F(MainMenuTest, TheNextMatchScreenGoesOnOnlyWithAKnownAffordableRoom) {
  struct Case {
    const char* what;
    std::string roomId;
    bool goesOn;
  };
  for (const Case& c : {Case{"known and affordable", "town", true}, Case{"unknown", "gone", false},
                        Case{"too dear", "hills", false}}) {
    SCOPED_TRACE(c.what);
    std::vector<RoomSelected> picked;
    // The cases share one scene, so each starts again from the tabs, whatever screen the one
    // before left on top.
    nav->PopToScreen<MainTabsHolder>(false);
    // The callback writes into a vector local to this pass of the loop. Waiting for the loader to
    // be idle lets the answer arrive while that vector still exists.
    scene.nextMatch->Show({c.roomId, [&picked](const RoomSelected& s) { picked.push_back(s); }});
    ASSERT_TRUE(Run([&] { return LoaderIdle(); }));
    if (c.goesOn) {
      // The callback must come exactly once; a second call would start the match twice.
      ASSERT_EQ(picked.size(), 1u);
      EXPECT_EQ(picked[0].playType, PlayType::Play);
      EXPECT_EQ(picked[0].room, Room(c.roomId));
    } else {
      EXPECT_TRUE(picked.empty());
      EXPECT_EQ(History(), (std::vector<std::string>{"MainTabsHolder"}));
      EXPECT_TRUE(scene.match.tabs->GetGameObject()->ActiveSelf());
    }
  }
}

TEST_F(MainMenuTest, AnOnlineMatchEndedWithNextMatchSearchesTheSameRoomAgain) {
  scene.home->OnOnlineGameEnded(true, "town");
  // The search screen comes after a pass of the loader, so the test waits for both the idle loader
  // and the new screen.
  ASSERT_TRUE(Run([&] { return LoaderIdle() && nav->IsCurrentScreen<FindMatchScreen>(); }));
  EXPECT_EQ(History(), (std::vector<std::string>{"MainTabsHolder", "FindMatchScreen"}));
  EXPECT_EQ(scene.lobby.findMatch->initArgs.room, Room("town"));
  EXPECT_EQ(scene.lobby.findMatch->initArgs.gameType, "bocce_3");
  // The search uses the name the server knows the room by, taken from the room itself, and not the
  // id passed in above.
  EXPECT_EQ(scene.lobby.findMatch->initArgs.roomName, Room("town")->serverRoomName());
  // Back to the tabs, so that the second half does not find the search screen of the first.
  nav->PopToScreen<MainTabsHolder>(true);

  scene.home->OnOnlineGameEnded(false, "town");
  // Checked without running a frame: when no next match is asked for, the tabs are shown at once
  // and no load is waited for.
  EXPECT_EQ(History(), (std::vector<std::string>{"MainTabsHolder"}));
  EXPECT_TRUE(scene.match.tabs->GetGameObject()->ActiveSelf());
}

// The backend asks the device bridge whether the network is up: a bridge
// that says it is down keeps every request at home, whatever the engine's
// own reachability says.
TEST_F(MainMenuTest, TheBackendAsksTheDeviceBridgeWhetherTheNetworkIsUp) {
  auto bridge = std::make_unique<XaSupportMenuScripted>();
  // The bridge is handed over in the next line, so this plain pointer is what the test uses to
  // switch the network on and off. It must not be used once the instance is replaced at the end.
  XaSupportMenuScripted* scripted = bridge.get();
  XaSupportMenu::SetInstance(std::move(bridge));
  // The engine itself reports a connection throughout, so the refusal below can come from the
  // bridge alone.
  ASSERT_TRUE(engine::Network::IsNetworkConnected());
  auto ask = [] {
    auto request = std::make_shared<XaServerRequestsBackend::ServerRequest>();
    // The routine is stepped by hand to its end, without the frame loop. The request is given no
    // address, so nothing is sent even when the network counts as up.
    engine::Routine run = request->RequestRoutine();
    while (run.Step()) {
    }
    return request->errorMessage.value_or("");
  };
  scripted->networkConnected = false;
  EXPECT_EQ(ask(), "Not Connected to internet! Please connect and try again");
  scripted->networkConnected = true;
  // The missing address is reported only once the network check has passed, so this message shows
  // that the request got beyond the bridge.
  EXPECT_EQ(ask(), "The request has no address") << "on its way once the bridge sees the network";
  // The instance is static and would otherwise stay in place for the tests that follow.
  XaSupportMenu::SetInstance(nullptr);
}

TEST_F(MainMenuTest, AMatchThatCannotBeSetUpGivesTheActiveTabsBack) {
  // A selection without a room stands for a match that cannot be set up. It is passed straight to
  // the home page, since a card in the list has a room.
  RoomSelected noArena{PlayType::Practice, nullptr};
  scene.home->PracticeGame(noArena);
  EXPECT_EQ(History(), (std::vector<std::string>{"MainTabsHolder"}));
  EXPECT_TRUE(scene.match.tabs->GetGameObject()->ActiveSelf());
  EXPECT_EQ(Match(), nullptr);
}

TEST_F(MainMenuTest, TheComputersProfileAndTheOpenBoxButton) {
  const XaBoccePlayer::PlayerData ai = MainSection::AIProfile();
  EXPECT_EQ(ai.Name, "Computer");
  EXPECT_EQ(ai.AvatarName, config->avatarsDB->computerAvatar()->id);
  EXPECT_EQ(ai.Trophies, 0);
  LootBoxesDB* boxes = LootBoxesDB::Of(*config);
  ASSERT_NE(boxes, nullptr);
  LootBoxesBackend* backend = LootBoxesBackend::instance();
  int placed = 0;
  // The limit of 10 ends the loop if a tap stops filling slots; the check for a free space after
  // it then fails instead of the test hanging.
  while (backend->FirstFreeSpace(*boxes) && placed < 10) {
    ASSERT_TRUE(Tap(scene.openBox));
    ++placed;
  }
  EXPECT_GT(placed, 0);
  EXPECT_EQ(backend->FirstFreeSpace(*boxes), nullptr) << "every slot filled";
  // The box types are copied in slot order, because the slots themselves are live objects and
  // would show any change on both sides of the comparison.
  const std::vector<int> before = [&] {
    std::vector<int> types;
    for (LootBoxSpace* s : backend->LootSpaces(*boxes)) types.push_back(s->boxType());
    return types;
  }();
  ASSERT_TRUE(Tap(scene.openBox));  // "NO FREE SPACE": nothing changes
  std::vector<int> after;
  for (LootBoxSpace* s : backend->LootSpaces(*boxes)) after.push_back(s->boxType());
  EXPECT_EQ(after, before);
}

// The slot widgets and the shop's tiles are clones of one template each:
// every clone's button acts on its own widget (a handler made for the
// template would act on the template's), and the slots stand side by side.
TEST_F(MainMenuTest, EachClonedSlotAndShopTileButtonActsOnItsOwnWidget) {
  ASSERT_NE(scene.openBox, nullptr);
  // Two taps fill slots 0 and 1, so slot 1, opened below, holds a box. Its index differs from that
  // of the first slot, which shows up a handler tied to the wrong widget.
  ASSERT_TRUE(Tap(scene.openBox));
  ASSERT_TRUE(Tap(scene.openBox));
  engine::Loop::Frame(1 / 60.0f);
  std::vector<float> xs;
  for (int i = 0; i < 4; ++i) {
    engine::Button* slot = scene.BoxSlotButton(i);
    ASSERT_NE(slot, nullptr) << i;
    const auto* rect = dynamic_cast<engine::RectTransform*>(slot->GetTransform());
    // Measured on the screen through the UI camera, so the check covers what the player sees.
    // Slots lying on top of each other would have the same x and fail the gap of 100 below.
    xs.push_back(engine::PointerRouter::ScreenRect(*rect, *scene.match.uiCamera).x);
  }
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i], xs[i - 1] + 100) << "slot " << i << " right of the one before";

  ASSERT_TRUE(Tap(scene.BoxSlotButton(1)));
  engine::Loop::Frame(1 / 60.0f);
  ASSERT_TRUE(nav->IsCurrentScreen<LootCaseUnlockScreen>());
  ASSERT_NE(scene.boxDialog->initArgs.space, nullptr);
  // The dialog must have been given the tapped slot's own space; index 0 here would mean that the
  // button acted on another slot.
  EXPECT_EQ(scene.boxDialog->initArgs.space->index, 1);
  ASSERT_TRUE(Tap(scene.boxDialogBack));
  engine::Loop::Frame(1 / 60.0f);
  EXPECT_TRUE(nav->IsCurrentScreen<MainTabsHolder>());

  // A box tile of the shop opens the dialog selling that very box.
  std::vector<CurrencyShopItem*> boxTiles;
  for (CurrencyShopItem* tile : scene.shop->container->GetGameObject()->GetComponentsInChildren<CurrencyShopItem>())
    if (tile->hasItem && tile->shopItem.group == CurrencyShopDB::Group::Boxes) boxTiles.push_back(tile);
  // With a single tile, a button acting on a shared target would go unnoticed; two different boxes
  // tell them apart.
  ASSERT_GE(boxTiles.size(), 2u) << "the shop sells two boxes";
  ASSERT_TRUE(Tap(scene.shopTab));
  for (CurrencyShopItem* tile : boxTiles) {
    SCOPED_TRACE(tile->shopItem.name);
    ASSERT_TRUE(TapInList(tile->GetGameObject()->GetComponent<engine::Button>()));
    engine::Loop::Frame(1 / 60.0f);
    ASSERT_TRUE(nav->IsCurrentScreen<LootCaseUnlockScreen>());
    // The dialog also opens from a slot, as above, so it must be told that this time it sells an
    // item of the shop.
    EXPECT_TRUE(scene.boxDialog->initArgs.hasShopItem);
    EXPECT_EQ(scene.boxDialog->initArgs.shopItem.name, tile->shopItem.name);
    // The dialog has to be closed before the next tile can be tapped.
    ASSERT_TRUE(Tap(scene.boxDialogBack));
    engine::Loop::Frame(1 / 60.0f);
  }
}

TEST_F(MainMenuTest, TheMenusShowTheWalletAndABoughtPackIsConfirmedOnTheScreen) {
  // The first counter shows coins and the second gold; the lines below rely on this order.
  ASSERT_EQ(scene.walletCounters.size(), 2u);
  WalletManager& wallet = *WalletManager::instance();
  // A known balance that covers the pack's price; the gold left after the purchase is worked out
  // from this 50.
  ASSERT_TRUE(wallet.SetCurrency(CurrencyType::xadollars, 50));
  // The counters are read after a frame, so that they have had the chance to take up the new
  // balance.
  engine::Loop::Frame(1 / 60.0f);
  CurrencyDisplay* coins = scene.walletCounters[0];
  CurrencyDisplay* gold = scene.walletCounters[1];
  ASSERT_EQ(gold->currencyType, CurrencyType::xadollars);
  EXPECT_TRUE(coins->GetGameObject()->ActiveInHierarchy());
  EXPECT_EQ(coins->countLabel->Text(), std::to_string(wallet.CurrencyCount(CurrencyType::coins)));
  EXPECT_EQ(gold->countLabel->Text(), "50");

  // An in-game pack bought on its tile: credited, counted and confirmed.
  CurrencyShopItem* pack = nullptr;
  for (CurrencyShopItem* tile : scene.shop->container->GetGameObject()->GetComponentsInChildren<CurrencyShopItem>())
    if (tile->hasItem && tile->shopItem.name == "Chips for Gold") pack = tile;
  ASSERT_NE(pack, nullptr);
  // Read before the purchase, so the gain is checked against the pack's own amount and not against
  // a number fixed in the test.
  const std::int64_t before = wallet.CurrencyCount(CurrencyType::coins);
  ASSERT_TRUE(Tap(scene.shopTab));
  ASSERT_TRUE(TapInList(pack->GetGameObject()->GetComponent<engine::Button>()));
  engine::Loop::Frame(1 / 60.0f);
  EXPECT_EQ(wallet.CurrencyCount(CurrencyType::coins), before + pack->shopItem.getsCurrency.cost);
  EXPECT_EQ(coins->countLabel->Text(), std::to_string(before + pack->shopItem.getsCurrency.cost));
  // Starts from the 50 set above: a price of 20, for example, would leave "30".
  EXPECT_EQ(gold->countLabel->Text(), std::to_string(50 - pack->shopItem.price.cost));
  ASSERT_NE(scene.purchaseConfirmation, nullptr);
  EXPECT_TRUE(scene.purchaseConfirmation->GetGameObject()->ActiveInHierarchy());
  EXPECT_EQ(scene.purchaseConfirmation->text->Text(), "Chips for Gold Purchased!");
  // The time limit of Run is long enough for the confirmation to hide itself; nothing is tapped to
  // close it.
  EXPECT_TRUE(Run([&] { return !scene.purchaseConfirmation->GetGameObject()->ActiveSelf(); }))
      << "the confirmation goes after its time";

  // A tap on a counter opens the shop at that currency.
  ASSERT_TRUE(Tap(scene.homeTab));
  for (int i = 0; i < 60; ++i) engine::Loop::Frame(1 / 60.0f);
  // Makes sure the strip has left the shop page. If it were still there, the last check would pass
  // without the counter doing anything.
  ASSERT_LT(scene.match.tabs->scroll->HorizontalNormalizedPosition(), 0.9f);
  ASSERT_TRUE(Tap(gold->GetGameObject()->GetComponent<engine::Button>()));
  for (int i = 0; i < 60; ++i) engine::Loop::Frame(1 / 60.0f);
  EXPECT_NEAR(scene.match.tabs->scroll->HorizontalNormalizedPosition(), 1.0f, 1e-3) << "on the shop page";
}

// The pages record their parts of a new save as they show (the box slots one
// by one): the save is written once for all of them, and holds them all.
TEST_F(MainMenuTest, ThePagesFillingInTheirPartsOfTheSaveWriteItOnce) {
  settings->Model()->lootCratesModel.reset();  // as on a new save: no slot recorded yet
  // The counter goes up with each change the settings announce. It is hooked up after the reset
  // above, so it covers just the refill.
  int writes = 0;
  settings->onChange += [&] { ++writes; };
  // Hands the same configuration over again, so the pages show anew and fill in the part that was
  // just removed.
  scene.match.tabs->OnConfigLoaded(config);
  EXPECT_EQ(writes, 1);
  ASSERT_TRUE(settings->Model()->lootCratesModel.has_value());
  const size_t slots = settings->Model()->lootCratesModel->lootSpaces.size();
  // With a single slot, one write would prove nothing about several parts being gathered.
  EXPECT_GT(slots, 1u);
  // Read back from the disk and not from the model in memory, since a write made too early would
  // hold just some of the slots.
  engine::IoResult<engine::Bytes> file = engine::Files::ReadBytes(data / XaPlayerSettings::PlayerFilename);
  ASSERT_TRUE(file) << file.status.message;
  std::optional<ProtoModels::PlayerModel> written;
  ASSERT_TRUE(ProtoIO::LoadFromByteStream(engine::ByteView(file.value), written));
  ASSERT_TRUE(written->lootCratesModel.has_value());
  EXPECT_EQ(written->lootCratesModel->lootSpaces.size(), slots);
}

}  // namespace
