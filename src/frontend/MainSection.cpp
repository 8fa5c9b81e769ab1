/*
 * Takes the player from the home page into a match and back. Play opens the room picker, whose
 * choice passes the fee and avatar checks in Calback_RoomSelected before CompleteRoomSelected
 * branches to practice or online play. The matches are built on MenuGameArguments and start
 * through ShowMatch. An online one first waits for the find-match screen to report an opponent,
 * and when it ends with the next-match choice, NextMatchScreen leads back into
 * CompleteRoomSelected. The page works on the configuration that ShowTab stored last, so ShowTab
 * has to run first.
 */
#include "src/frontend/MainSection.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/content/AvatarsDB.h"
#include "src/content/ConfigBase.h"
#include "src/economy/CurrencyShopScreen.h"
#include "src/economy/LootBoxesBackend.h"
#include "src/foundation/Xa.h"
#include "src/frontend/AvatarScreen.h"
#include "src/frontend/LoaderScreen.h"
#include "src/frontend/NavigationManager.h"
#include "src/match/BocceAIPlayer.h"
#include "src/match/BocceGameScreen.h"
#include "src/match/BocceGameType.h"
#include "src/match/BocceHumanPlayer.h"
#include "src/match/BocceRemotePlayer.h"
#include "src/match/GameMechanicsUI.h"
#include "src/match/PracticeAimingGameType.h"
#include "src/online/FindMatchScreen.h"
#include "src/online/OnlineBocceGameType.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/profile/XaUser.h"

// ------------------------------------------------------------ the page

void MainSection::ShowTab(MainConfig* newConfig) {
  // Stored before anything is drawn, since the buttons read it later. Calling ShowTab again with
  // the same configuration serves as a refresh, as the box button does.
  config = newConfig;
  if (boxCases) boxCases->Init(newConfig);
  Xa::Show(GetGameObject());
  MultiplayerRoomsDB* rooms = newConfig ? MultiplayerRoomsDB::Of(*newConfig) : nullptr;
  // With no last room, the label and image keep what they showed before.
  if (MultiplayerRoomsDB::Room* last = rooms ? rooms->LastRoomPlayed() : nullptr) {
    Xa::ChangeText(roomNameLabel, last->displayName);
    Xa::SetSprite(roomImage, last->displaySprite());
  }
  if (freeBoxButton) freeBoxButton->Init(newConfig);
}

void MainSection::ButtonCallback_OnPlay() {
  NavigationManager* nav = NavigationManager::instance();
  RoomsScreen* rooms = nav ? nav->GetObject<RoomsScreen>() : nullptr;
  MultiplayerRoomsDB* db = config ? MultiplayerRoomsDB::Of(*config) : nullptr;
  if (!rooms || !db) {
    engine::Log::Warning("No room picker or no rooms catalogue");
    return;
  }
  RoomsScreen::Args args;
  args.config = config.Get();
  args.onSelected = engine::Delegate<void(const RoomSelected&)>(this, &MainSection::Calback_RoomSelected);
  args.nav = nav;
  // A new room is preselected ahead of the last one played; with neither, selectedRoom is null.
  MultiplayerRoomsDB::Room* fresh = db->FirstNewRoom();
  args.selectedRoom = fresh ? fresh : db->LastRoomPlayed();
  rooms->Show(std::move(args));
}

// ------------------------------------------------------------ a room picked

void MainSection::Calback_RoomSelected(const RoomSelected& args) {
  if (!args.room) return;
  WalletManager* wallet = WalletManager::instance();
  // The fee is tested before the play type is looked at, so it gates practice as well. The pick is
  // not remembered while the shop is open: the player has to choose the room again afterwards.
  if (wallet && wallet->NeedsMoneyToBuy(args.room->fee)) {
    CurrencyShopScreen::Show(args.room->fee);
    return;
  }
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  if (settings && settings->isAvatarSelected()) {
    CompleteRoomSelected(args);
    return;
  }
  NavigationManager* nav = NavigationManager::instance();
  AvatarScreen* picker = nav ? nav->GetObject<AvatarScreen>() : nullptr;
  // Falls back to the loader's configuration when the page has none yet.
  MainConfig* loaded = config ? config.Get() : LoaderScreen::mainConfig();
  if (AvatarsDB* avatars = loaded ? loaded->avatarsDB.Get() : nullptr) avatars->SetSelectedAvatar(avatars->randomAvatar());
  if (!picker) {
    // No picker to show: the preselected avatar stands.
    CompleteRoomSelected(args);
    return;
  }
  // The callback runs after this method has returned, when the args reference may no longer be
  // valid, so it captures a copy. The page is captured as a Ref for the same reason.
  const RoomSelected chosen = args;
  engine::Ref<MainSection> self(this);
  picker->Show([self, chosen] {
    // The picker leaves the history before the match is set up, and this happens even if the page
    // itself is gone.
    if (NavigationManager* n = NavigationManager::instance()) n->Pop(false);
    if (MainSection* s = self.Get()) s->CompleteRoomSelected(chosen);
  });
}

void MainSection::CompleteRoomSelected(const RoomSelected& args) {
  // Checks neither fee nor avatar: Calback_RoomSelected and, for the fee,
  // NextMatchScreen::TryFindRoom do so before calling.
  if (!args.room) return;
  args.room->MarkThisRoomAsLastPlayed();
  // Passing false leaves the tabs inactive, because a match or search screen is about to cover
  // them. A path below that fails must therefore go through BackToTabs, which activates them
  // again.
  if (NavigationManager* nav = NavigationManager::instance()) nav->PopToScreen<MainTabsHolder>(false);
  switch (args.playType) {
    case RoomSelected::PlayType::Play:
      OnlineGame(args);
      break;
    case RoomSelected::PlayType::Practice:
      PracticeGame(args);
      break;
  }
}

// ------------------------------------------------------------ the matches

std::shared_ptr<GameArguments> MainSection::MenuGameArguments(MainConfig* cfg, ArtSceneDB::ArtSceneDef* artScene) {
  // Pieces that cannot be found are left null instead of stopping here; ShowMatch decides whether
  // the match can do without them.
  auto ga = std::make_shared<GameArguments>();
  NavigationManager* nav = NavigationManager::instance();
  ga->bocceBallsDB = cfg ? cfg->balls : nullptr;
  ga->artSceneDef = artScene;
  ga->ui = nav ? nav->GetObject<GameMechanicsUI>() : nullptr;
  ga->uiCamera = nav ? nav->GetCamera() : nullptr;
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  // The saved cards are resolved against the ball catalogue, so without one the list of balls
  // stays as GameArguments created it.
  if (SavedCard* cards = settings ? settings->savedCards() : nullptr; cards && cfg && cfg->balls)
    ga->balls = cards->GetBallAndLevels(*cfg->balls);
  ga->mainConfig = cfg;
  return ga;
}

void MainSection::BackToTabs(const std::string& why) {
  engine::Log::Warning(why);
  if (NavigationManager* nav = NavigationManager::instance()) nav->PopToScreen<MainTabsHolder>(true);
}

void MainSection::ShowMatch(const std::shared_ptr<GameArguments>& ga) {
  NavigationManager* nav = NavigationManager::instance();
  BocceGameScreen* screen = nav ? nav->GetObject<BocceGameScreen>() : nullptr;
  // Arena, ball catalogue and match display are required. The UI camera, the balls and the
  // configuration are not tested. The arguments themselves must not be null.
  if (!screen || !ga->artSceneDef || !ga->bocceBallsDB || !ga->ui) {
    BackToTabs("The match cannot start: no match screen, arena, ball catalogue or match display");
    return;
  }
  screen->Show(ga, nav);
}

void MainSection::PracticeAimGame(MainConfig* cfg, ArtSceneDB::ArtSceneDef* artScene) {
  // Takes its configuration as a parameter because it is static and has no page to read it from.
  // The one player and the aiming game type are what set it apart from PracticeGame.
  std::shared_ptr<GameArguments> ga = MenuGameArguments(cfg, artScene);
  auto human = std::make_shared<BocceHumanPlayer>();
  if (XaPlayerSettings* settings = XaPlayerSettings::instance()) human->data.profile = settings->boccePlayerData();
  ga->players = {human};
  ga->gameType = std::make_shared<PracticeAimingGameType>();
  ShowMatch(ga);
}

void MainSection::PracticeGame(const RoomSelected& selected) {
  std::shared_ptr<GameArguments> ga = MenuGameArguments(config.Get(), selected.artScene());
  auto human = std::make_shared<BocceHumanPlayer>();
  BocceAIPlayer::AISettings ai;
  ai.angleRange = {-5, 5};
  ai.distanceRange = {0.5f, 1.5f};
  auto computer = std::make_shared<BocceAIPlayer>(ai);
  if (XaPlayerSettings* settings = XaPlayerSettings::instance()) human->data.profile = settings->boccePlayerData();
  // The computer gets a profile like a human player, so code that reads player profiles needs no
  // special case for it.
  computer->data.profile = AIProfile();
  ga->players = {human, computer};
  ga->gameType = std::make_shared<BocceGameType>();
  ShowMatch(ga);
}

void MainSection::OnlineGame(const RoomSelected& selected) {
  NavigationManager* nav = NavigationManager::instance();
  FindMatchScreen* find = nav ? nav->GetObject<FindMatchScreen>() : nullptr;
  const ArtSceneDB::ArtSceneDef* arena = selected.artScene();
  // Tested before the arguments are filled, since the lines below read through both the room and
  // the arena.
  if (!find || !selected.room || !arena) {
    BackToTabs("The online match cannot start: no find-match screen or no arena for the room");
    return;
  }
  FindMatchScreen::InitArgs args;
  args.roomName = selected.room->serverRoomName();
  args.room = selected.room;
  args.artSceneName = arena->name;
  args.config = config.Get();
  args.gameType = "bocce_3";
  args.gameConfigToken = selected.room->gameConfigToken();
  if (XaPlayerSettings* settings = XaPlayerSettings::instance()) args.profileData = settings->boccePlayerData();
  args.user = XaUser::instance();
  // Without a ConfigBase, the address keeps the default of InitArgs.
  if (ConfigBase* base = ConfigBase::instance()) args.address = base->matchAddress;
  args.prize = selected.room->prize;
  // The search answers through this delegate, so the match is built in OnFoundOnlineMatchComplete
  // and not here.
  args.onComplete =
      engine::Delegate<void(RoomServer*, FindMatchScreen*)>(this, &MainSection::OnFoundOnlineMatchComplete);
  args.index = 0;
  find->Show(std::move(args));
}

void MainSection::OnFoundOnlineMatchComplete(RoomServer* roomServer, FindMatchScreen* screen) {
  if (!screen) return;
  // Room and profile come from the arguments the search began with, so the match uses the same
  // values even if the page or settings changed meanwhile. A null room gives no arena, and
  // ShowMatch then returns to the tabs.
  MultiplayerRoomsDB::Room* room = screen->initArgs.room;
  onlineRoomId_ = room ? room->id : std::string();
  std::shared_ptr<GameArguments> ga = MenuGameArguments(config.Get(), room ? room->artSceneDef() : nullptr);
  ga->copyArtScene = false;
  ga->roomServer = roomServer;
  ga->turnCount = screen->MaxTurns();
  auto human = std::make_shared<BocceHumanPlayer>();
  human->data.playerId = screen->localPlayerId();
  // Index 0 is the local player and 1 the opponent, whoever joined first. The index is thus only a
  // local order; the player ids from the search tell the two apart, which is why the game type is
  // given the local one.
  human->data.playerIndex = 0;
  human->data.profile = screen->initArgs.profileData;
  auto remote = std::make_shared<BocceRemotePlayer>();
  remote->data.playerId = screen->remotePlayerId();
  remote->data.playerIndex = 1;
  remote->data.profile = FindMatchScreen::GetOpponentData(screen->roomCreated());
  ga->players = {human, remote};
  ga->gameType = std::make_shared<OnlineBocceGameType>(screen->localPlayerId());
  engine::Ref<MainSection> self(this);
  // Only the id is kept for after the match. The room belongs to a configuration that may have
  // been replaced by then, and TryFindRoom looks the id up in the current one.
  const std::string roomId = onlineRoomId_;
  ga->onGameEnded = [self, roomId](bool nextMatch) {
    if (MainSection* s = self.Get()) s->OnOnlineGameEnded(nextMatch, roomId);
  };
  // Takes the find-match screen off the history, so that it is not underneath the match when that
  // ends.
  if (NavigationManager* nav = NavigationManager::instance()) nav->Pop(false);
  // Comes after onGameEnded is assigned, so that the assignment cannot overwrite anything the room
  // hooks, and before ShowMatch, so that the match starts with the hooks in place.
  if (room) room->HookToGameArgumentsCallbacks(*ga);
  ShowMatch(ga);
}

void MainSection::OnOnlineGameEnded(bool nextMatch, const std::string& roomId) {
  NavigationManager* nav = NavigationManager::instance();
  if (!nav) return;
  // Without a next match the tabs come back active. With one they stay inactive behind the
  // next-match screen, and BackToTabs wakes them if that screen is missing.
  if (!nextMatch) {
    nav->PopToScreen<MainTabsHolder>(true);
    return;
  }
  nav->PopToScreen<MainTabsHolder>(false);
  NextMatchScreen* next = nav->GetObject<NextMatchScreen>();
  if (!next) {
    BackToTabs("No next-match screen");
    return;
  }
  engine::Ref<MainSection> self(this);
  next->Show({roomId, [self](const RoomSelected& selected) {
                // Removes the next-match screen even when the page no longer exists.
                if (NavigationManager* n = NavigationManager::instance()) n->PopToScreen<MainTabsHolder>(false);
                if (MainSection* s = self.Get()) s->CompleteRoomSelected(selected);
              }});
}

// ------------------------------------------------------------ profiles, boxes

XaBoccePlayer::PlayerData MainSection::AIProfile() {
  XaBoccePlayer::PlayerData profile;
  profile.Name = "Computer";
  // Static, so it asks the loader and not a page. Without a configuration or a computer avatar,
  // AvatarName keeps its default and the match can still start.
  MainConfig* loaded = LoaderScreen::mainConfig();
  if (AvatarsDB* avatars = loaded ? loaded->avatarsDB.Get() : nullptr)
    if (const AvatarsDB::Avatar* computer = avatars->computerAvatar()) profile.AvatarName = computer->id;
  profile.Trophies = 0;
  return profile;
}

XaBoccePlayer::PlayerData MainSection::RandomProfile() {
  XaBoccePlayer::PlayerData profile;
  profile.Name = "Opponent";
  MainConfig* loaded = LoaderScreen::mainConfig();
  if (AvatarsDB* avatars = loaded ? loaded->avatarsDB.Get() : nullptr)
    if (const AvatarsDB::Avatar* random = avatars->randomAvatar()) profile.AvatarName = random->id;
  profile.Trophies = engine::Random::Range(0, 100);
  return profile;
}

void MainSection::ButtonCallback_OnOpenBox() {
  LootBoxesBackend* backend = LootBoxesBackend::instance();
  LootBoxesDB* boxes = config ? LootBoxesDB::Of(*config) : nullptr;
  if (!backend || !boxes) return;
  // The slot is looked up first, so with all slots full the method returns without asking for the
  // next box.
  LootBoxSpace* space = backend->FirstFreeSpace(*boxes);
  if (!space) {
    engine::Log::Info("NO FREE SPACE");
    return;
  }
  if (const LootBoxesDB::BoxDropRates::Box* box = backend->GetNextBox(*boxes))
    space->PlaceBoxInSpace(static_cast<int>(box->boxType), static_cast<int>(box->subtype), 0, true, true);
  // Redraws the slots from the changed state; this also runs when there was no next box to place.
  ShowTab(config.Get());
}

// ------------------------------------------------------------ next match

void NextMatchScreen::Show(InitArgs init) {
  // Must come before Push: enabling the object runs OnEnable, and a fresh remote configuration
  // makes GetConfig call TryFindRoom at once, which reads these arguments.
  initArgs = std::move(init);
  if (NavigationManager* nav = NavigationManager::instance()) nav->Push(GetGameObject(), false, true);
}

void NextMatchScreen::OnEnable() {
  // Asks for Remote, so a held Local configuration is not enough and the fee is checked against
  // remotely loaded data. Enabling the screen again repeats the search.
  if (LoaderScreen* loader = LoaderScreen::instance())
    loader->GetConfig(engine::Delegate<void(MainConfig*)>(this, &NextMatchScreen::TryFindRoom),
                      MainConfig::MainConfigLoadType::Remote);
}

void NextMatchScreen::TryFindRoom(MainConfig* config) {
  MultiplayerRoomsDB* rooms = config ? MultiplayerRoomsDB::Of(*config) : nullptr;
  MultiplayerRoomsDB::Room* room = rooms ? rooms->GetRoomById(initArgs.roomId) : nullptr;
  WalletManager* wallet = WalletManager::instance();
  // The fee is tested again because the last match may have changed the wallet. If the room is
  // gone from the catalogue, the fee is too high or there is no callback or wallet, the player
  // lands on the active tabs.
  if (room && initArgs.onRoomSelected && wallet && wallet->CanBuyItemWithPrice(room->fee)) {
    initArgs.onRoomSelected(RoomSelected{RoomSelected::PlayType::Play, room});
    return;
  }
  if (NavigationManager* nav = NavigationManager::instance()) nav->PopToScreen<MainTabsHolder>(true);
}
