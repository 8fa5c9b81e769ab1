/*
 * Starts test play from developer menus: a stage and rig chooser for the throwing sandbox, a local
 * two-player match, an online match, and two online clients side by side in one process. Both
 * menus ask the loader for the main configuration when enabled, and their start handlers log an
 * error and return while something they need is missing. Otherwise a handler fills an argument
 * object and hands it to a screen or controller. The two-client test is a routine that polls the
 * shared clients array, which the find-match callbacks fill. The twoClientRuns counter lets
 * waiting routines and match callbacks notice that a newer pair has replaced theirs.
 */
#include "src/devtools/Launcher.h"

#include <memory>

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/routine/Scheduler.h"
#include "engine/ui/PointerRouter.h"
#include "engine/io/Preferences.h"
#include "engine/physics/LoopBinding.h"
#include "engine/physics/World.h"
#include "src/balls/SavedCard.h"
#include "src/balls_screens/BocceBallsScreen.h"
#include "src/content/ArtSceneDB.h"
#include "src/content/BundleLoader.h"
#include "src/devtools/DragController.h"
#include "src/devtools/StagesList.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/foundation/XaUI.h"
#include "src/frontend/LoaderScreen.h"
#include "src/frontend/NavigationManager.h"
#include "src/match/BocceGameScreen.h"
#include "src/match/BocceGameType.h"
#include "src/match/BocceHumanPlayer.h"
#include "src/match/GameArguments.h"
#include "src/match/BocceRemotePlayer.h"
#include "src/match/GameContainer.h"
#include "src/match/GameMechanicsUI.h"
#include "src/match/MatchScene.h"
#include "src/content/ConfigBase.h"
#include "src/content/ArtSceneLoading.h"
#include "src/online/FindMatchScreen.h"
#include "src/online/LobbyScene.h"
#include "src/online/MultiplayerRoomsDB.h"
#include "src/online/OnlineBocceGameType.h"
#include "src/physics/PhysicsSystems.h"
#include "src/profile/XaPlayerSettings.h"

// ---------------------------------------------------------------- picker

void StringListSelect::Init(InitArguments arguments) {
  // The names go in before the index, because SetSelectedIndex wraps against the stored list.
  // onUpdate is not called from here, so an owner can set up several pickers and refresh once at
  // the end.
  initArguments = std::move(arguments);
  SetSelectedIndex(initArguments.selectedIndex);
}

// The one place the index is written. UpdateUI indexes the names without a range test of its own,
// so every change has to pass through this wrap.
void StringListSelect::SetSelectedIndex(int32_t newIndex) {
  selectedIndex_ = Xa::WrappedIndex(newIndex, initArguments.names);
  UpdateUI();
}

// An empty list must return before names is indexed. Otherwise the label joins index and name:
// index 2 with the name Garden reads "2-Garden".
void StringListSelect::UpdateUI() {
  const std::vector<std::string>& names = initArguments.names;
  if (names.empty()) {
    Xa::ChangeText(nameLabel, "NO NAMES");
    return;
  }
  Xa::ChangeText(nameLabel, std::to_string(selectedIndex_) + "-" + names[size_t(selectedIndex_)]);
}

// At index 0 this asks for -1 and leaves the wrapping to SetSelectedIndex. The listener runs last
// because it reads the new selection back through selectedIndex().
void StringListSelect::ButtonCallback_Previous() {
  SetSelectedIndex(selectedIndex_ - 1);
  if (initArguments.onUpdate) initArguments.onUpdate();
}

void StringListSelect::ButtonCallback_Next() {
  SetSelectedIndex(selectedIndex_ + 1);
  if (initArguments.onUpdate) initArguments.onUpdate();
}

// ---------------------------------------------------------------- chooser

namespace {

// Looked up on every call and null without a navigation manager, so callers test the result; Rigs
// below works the same way.
StagesList* Stages() {
  NavigationManager* nav = NavigationManager::instance();
  return nav ? nav->GetObject<StagesList>() : nullptr;
}

CameraList* Rigs() {
  NavigationManager* nav = NavigationManager::instance();
  return nav ? nav->GetObject<CameraList>() : nullptr;
}

// Activates the controller's parent object, since the whole rig hangs under it. A null controller,
// or one without a parent, is passed over.
void ShowRig(DragController* controller) {
  if (!controller) return;
  if (engine::Transform* rig = controller->GetTransform()->Parent()) rig->GetGameObject()->SetActive(true);
}

}  // namespace

// Gives 0 when nothing was stored. The stored number may lie beyond the present stage list, so it
// is passed through StringListSelect::Init, which wraps it.
int32_t MatchStartScreen::RememberedStage() { return engine::Preferences::GetInt(kStagePreference, 0); }

// Save is tried only when SetInt succeeded. Failure is just a warning, as the game has already
// been started by the time Play calls this.
void MatchStartScreen::RememberStage(int32_t index) {
  if (!engine::Preferences::SetInt(kStagePreference, index).ok() || !engine::Preferences::Save().ok())
    engine::Log::Warning("The chosen stage could not be remembered");
}

void MatchStartScreen::OnEnable() {
  LoaderScreen* loader = LoaderScreen::instance();
  if (!loader) {
    engine::Log::Error("The stage chooser needs the loader to get the main configuration");
    return;
  }
  // The callback may come after this screen is destroyed, so it holds a Ref and tests it instead
  // of capturing this. If a null configuration is delivered, Init still fills the pickers and
  // CanPlay keeps Play from starting.
  engine::Ref<MatchStartScreen> self(this);
  loader->GetConfig(
      [self](MainConfig* received) {
        if (MatchStartScreen* screen = self.Get()) {
          screen->config = received;
          screen->Init();
        }
      },
      MainConfig::MainConfigLoadType::Local);
}

// Advances the stage routine held in action; its waits for a bundle or a scene make progress only
// through these calls.
void MatchStartScreen::Update() { Xa::UpdateEnumerator(action); }

void MatchStartScreen::Init() {
  if (NavigationManager* nav = NavigationManager::instance())
    if (GameMechanicsUI* hub = nav->GetObject<GameMechanicsUI>()) hub->Init();
  StagesList* stages = Stages();
  CameraList* rigs = Rigs();
  // Has to be read before HideAll below, since it asks for the rig that is visible now.
  const int32_t rig = rigs ? rigs->visibleSelectedIndex() : 0;
  if (stages) stages->HideAll();
  if (rigs) rigs->HideAll();
  engine::Ref<MatchStartScreen> self(this);
  auto onUpdate = [self] {
    if (MatchStartScreen* screen = self.Get()) screen->UpdateStageVisuals();
  };
  // Without a stage list the picker gets no names and shows its empty label; the rig picker is
  // treated alike. Both share one onUpdate, so a change in either refreshes stage and rig
  // together.
  if (StringListSelect* s = stageSelect.Get())
    s->Init({stages ? stages->stageNames() : std::vector<std::string>{}, RememberedStage(), onUpdate});
  if (StringListSelect* c = controllerSelect.Get())
    c->Init({rigs ? rigs->controllerNames() : std::vector<std::string>{}, rig, onUpdate});
  Xa::Hide(loadingTransform.Get());
  UpdateStageVisuals();
}

// Hides everything, then shows the chosen rig at once and leaves the stage to a routine, because
// an arena may need several frames to load. Assigning action replaces the routine of an earlier
// choice, so a slow load can't bring up its stage over the newer one.
void MatchStartScreen::UpdateStageVisuals() {
  StagesList* stages = Stages();
  CameraList* rigs = Rigs();
  if (stages) stages->HideAll();
  if (rigs) rigs->HideAll();
  if (rigs && controllerSelect) ShowRig(rigs->Controller(controllerSelect->selectedIndex()));
  action = DoUpdateStageVisuals(stageSelect ? stageSelect->selectedIndex() : 0);
  // The first step is taken here, so a stage built into the scene appears within this call and not
  // at the next Update.
  Xa::UpdateEnumerator(action);
}

engine::Routine MatchStartScreen::DoUpdateStageVisuals(int32_t selectedIndex) {
  StagesList* stages = Stages();
  if (!stages) co_return;
  // A copy kept in the routine's own frame, as it is read again after waits that span frames.
  const StagesList::StageDef stage = stages->GetStageDef(selectedIndex);
  if (!stage.sceneDef) {
    // A stage built into the scene (or none at all, with no stages).
    stages->ShowStage(selectedIndex);
    co_return;
  }
  ArtSceneDB* db = ArtSceneDB::instance();
  if (!db) co_return;
  // Each exit from here on hides the loading sign again; a new early return must do the same.
  Xa::Show(loadingTransform.Get());
  // An arena kept in a content bundle: the bundle opens first, so that the
  // catalogue's loading finds the arena's scene in it.
  if (!stage.sceneDef->bundleName.empty()) {
    using XarvelGames::BundleLoader::BundleLoader;
    BundleLoader* bundles = BundleLoader::instance();
    // Without a bundle loader the request stays null, the wait is skipped and the test below
    // reports the failure.
    std::shared_ptr<BundleLoader::AssetBundleRequest> bundle =
        bundles ? bundles->LoadBundle(stage.sceneDef->bundleName) : nullptr;
    while (bundle && !bundle->IsDone) co_yield engine::NextFrame{};
    if (!bundle || bundle->IsError) {
      engine::Log::Error("The bundle " + stage.sceneDef->bundleName + " of stage " + stage.name() + " did not open");
      Xa::Hide(loadingTransform.Get());
      co_return;
    }
  }
  // The request is shared with the catalogue's routine, which reports its outcome through isDone
  // and isError.
  auto request = std::make_shared<ArtSceneDB::LoadRequest>(stage.sceneDef);
  engine::Routine loading = db->Load(request);
  for (;;) {
    if (request->isDone) {
      if (request->isError) engine::Log::Error("The stage " + stage.name() + " did not load");
      // Reached after a failed load as well: the error is logged and the stage is still shown, so
      // the rest of it can be seen.
      stages->ShowStage(selectedIndex);
      Xa::Hide(loadingTransform.Get());
      co_return;
    }
    // This loop drives the catalogue's routine by hand. If its last step also sets isDone, the
    // second test lets the loop yield once and the next pass handles the outcome. Ending without
    // isDone would otherwise leave the loop waiting forever.
    if (!loading.Step() && !request->isDone) {
      engine::Log::Error("The loading of stage " + stage.name() + " ended without an outcome");
      Xa::Hide(loadingTransform.Get());
      co_return;
    }
    co_yield engine::NextFrame{};
  }
}

// Covers what BttonCallback_Play then uses without further tests: the ball catalogue, both lists
// and both pickers. Anything new that Play dereferences belongs in this condition too.
bool MatchStartScreen::CanPlay() {
  StagesList* stages = Stages();
  CameraList* rigs = Rigs();
  return config && config->balls && stages && !stages->stages().empty() && rigs && !rigs->dragControllers().empty() &&
         stageSelect && controllerSelect;
}

void MatchStartScreen::BttonCallback_Play() {
  if (!CanPlay()) {
    engine::Log::Error("Play needs the main configuration, a stage and a rig: nothing started");
    return;
  }
  StagesList* stages = Stages();
  CameraList* rigs = Rigs();
  const int32_t stage = stageSelect->selectedIndex();
  stages->ShowStage(stage);
  DragController* controller = rigs->Controller(controllerSelect->selectedIndex());
  // The rig is made active before Show, so the controller begins its game on an active object.
  ShowRig(controller);
  StartGameArguments arguments;
  arguments.newPhysics = newPhysics;
  arguments.stagesList = stages;
  arguments.stageIndex = stage;
  arguments.ballsDb = config->balls.Get();
  controller->Show(arguments);
  // A developer preference: the player's save is left alone.
  RememberStage(stage);
}

void MatchStartScreen::ButtonCallback_OnSelectBocce() {
  if (NavigationManager* nav = NavigationManager::instance()) nav->PushScreen<BocceBallsScreen>(false);
}

// A cloned screen starts with references to the source's children; the map turns them to the
// matching copies. A new reference to a child must be added here, or the clone would drive the
// original's widget.
void MatchStartScreen::RemapReferences(const engine::CloneMap& map) {
  map.Remap(loadingTransform);
  map.Remap(stageSelect);
  map.Remap(controllerSelect);
}

// ---------------------------------------------------------------- split screen

void DoubleScreen::Holder::ClearChild() {
  // Destroys the child's whole game object at once, so the half is free before the next occupant
  // arrives. A child already destroyed elsewhere reads as null and is skipped.
  if (engine::Component* c = child.Get()) engine::DestroyImmediate(c->GetGameObject());
  child.Reset();
}

std::vector<DoubleScreen::Holder>& DoubleScreen::allHolders() {
  // Built once from the scene's transforms, on first use. The flag is set even when there are
  // none, and later changes to holders are not picked up.
  if (!holdersBuilt_) {
    holdersBuilt_ = true;
    for (const engine::Ref<engine::RectTransform>& t : holders) allHolders_.push_back({t, {}});
  }
  return allHolders_;
}

// Fills a half with a copy of the behaviour's game object, destroying what was there. A bad index
// returns null and leaves the current occupant alone.
engine::GameObject* DoubleScreen::CloneInto(engine::Component* behaviour, int index) {
  std::vector<Holder>& list = allHolders();
  if (!behaviour || index < 0 || size_t(index) >= list.size()) {
    engine::Log::Error("The split screen has no half " + std::to_string(index));
    return nullptr;
  }
  Holder& holder = list[size_t(index)];
  holder.ClearChild();
  engine::GameObject* clone = engine::Instantiate(*behaviour->GetGameObject(), holder.transform.Get(), false);
  // Instantiate returns a game object, while the holder keeps a component, so the counterpart of
  // behaviour is searched for. typeid compares the exact runtime type: a derived class does not
  // match, and the first match wins.
  for (engine::Component* c : clone->AllComponents())
    if (typeid(*c) == typeid(*behaviour)) {
      holder.child = c;
      break;
    }
  return clone;
}

// Moves an existing object into the half, where CloneInto copies one. The object must not be the
// half's current child, because ClearChild destroys that before the new parent is set. On false
// nothing has changed.
bool DoubleScreen::Place(engine::Component* built, int index) {
  std::vector<Holder>& list = allHolders();
  if (!built || index < 0 || size_t(index) >= list.size() || !list[size_t(index)].transform) {
    engine::Log::Error("The split screen has no half " + std::to_string(index));
    return false;
  }
  Holder& holder = list[size_t(index)];
  holder.ClearChild();
  built->GetTransform()->SetParent(holder.transform.Get(), true);
  holder.child = built;
  return true;
}

engine::Rect DoubleScreen::ScreenRect(int index, const engine::Camera& uiCamera) {
  std::vector<Holder>& list = allHolders();
  // A missing half gives a default rectangle without logging, so callers check the number of
  // halves first.
  if (index < 0 || size_t(index) >= list.size() || !list[size_t(index)].transform) return {};
  return engine::PointerRouter::ScreenRect(*list[size_t(index)].transform, uiCamera);
}

// ---------------------------------------------------------------- test menu

void MainScreen::OnEnable() {
  LoaderScreen* loader = LoaderScreen::instance();
  if (!loader) {
    engine::Log::Error("The developer menu needs the loader to get the main configuration");
    return;
  }
  engine::Ref<MainScreen> self(this);
  loader->GetConfig(
      [self](MainConfig* received) {
        if (MainScreen* screen = self.Get()) screen->config = received;
        engine::Log::Info(std::string("Config Loaded ") + (received ? "True" : "False"));
      },
      MainConfig::MainConfigLoadType::Local);
}

namespace {

// The art-scene catalogue's selected arena, or none (logged) when the index
// names none.
ArtSceneDB::ArtSceneDef* SelectedArena() {
  ArtSceneDB* arenas = ArtSceneDB::instance();
  if (!arenas) {
    engine::Log::Error("No arena catalogue: nothing started");
    return nullptr;
  }
  const std::vector<ArtSceneDB::ArtSceneDef*>& list = arenas->artScenes();
  if (arenas->selectedIndex < 0 || size_t(arenas->selectedIndex) >= list.size()) {
    engine::Log::Error("The arena catalogue's selected index " + std::to_string(arenas->selectedIndex) +
                       " names no arena: nothing started");
    return nullptr;
  }
  return list[size_t(arenas->selectedIndex)];
}

}  // namespace

void MainScreen::ButtonCallback_OnOnlineMatch() {
  NavigationManager* nav = NavigationManager::instance();
  FindMatchScreen* find = nav ? nav->GetObject<FindMatchScreen>() : nullptr;
  // The cast gives null both for an empty reference and for another kind of database, so the one
  // test of rooms below covers both.
  auto* rooms = config ? dynamic_cast<MultiplayerRoomsDB*>(config->roomsDB.Get()) : nullptr;
  if (!config || !find || !rooms || rooms->rooms().empty()) {
    engine::Log::Error("The online test needs the main configuration, a room and the find-match screen: nothing started");
    return;
  }
  // Kept as a member because the arguments carry only a raw pointer to it, and the search goes on
  // after this handler returns.
  testUser = std::make_unique<XaUser>(kTestLogin1);
  FindMatchScreen::InitArgs args;
  args.roomName = kTestRoom;
  args.room = rooms->rooms().front();
  args.artSceneName = args.room->artSceneName;
  args.config = config.Get();
  args.gameType = kGameType;
  if (XaPlayerSettings* settings = XaPlayerSettings::instance()) args.profileData = settings->boccePlayerData();
  args.user = testUser.get();
  if (ConfigBase* base = ConfigBase::instance()) args.address = base->matchAddress;
  engine::Ref<MainScreen> self(this);
  // The search ends in a later frame, when this menu may be gone; the Ref turns the callback into
  // a no-op then.
  args.onComplete = [self](RoomServer* roomServer, FindMatchScreen* screen) {
    if (MainScreen* menu = self.Get()) menu->OnFoundOnlineMatchComplete(roomServer, screen);
  };
  args.index = 0;
  find->Show(std::move(args));
}

void MainScreen::OnFoundOnlineMatchComplete(RoomServer* roomServer, FindMatchScreen* screen) {
  NavigationManager* nav = NavigationManager::instance();
  BocceGameScreen* matchScreen = nav ? nav->GetObject<BocceGameScreen>() : nullptr;
  ArtSceneDB::ArtSceneDef* arena = SelectedArena();
  if (!config || !config->balls || !matchScreen || !screen || !arena) {
    engine::Log::Error("The online test's match needs the configuration, an arena and the match screen");
    return;
  }
  auto ga = std::make_shared<GameArguments>();
  ga->turnCount = 3;
  ga->artSceneDef = arena;
  ga->copyArtScene = false;
  ga->bocceBallsDB = config->balls;
  ga->roomServer = roomServer;
  ga->uiCamera = nav->GetCamera();
  ga->ui = nav->GetObject<GameMechanicsUI>();
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  // Without settings or saved cards, balls stays as GameArguments made it and the match is started
  // all the same.
  if (settings)
    if (SavedCard* cards = settings->savedCards()) ga->balls = cards->GetBallAndLevels(*config->balls);
  ga->mainConfig = config;
  const std::string localId = screen->localPlayerId();
  auto human = std::make_shared<BocceHumanPlayer>();
  // The local player comes first: index 0 matches its place in players and the remote one has
  // index 1. The game type gets the same local id, so the two must agree.
  human->data.playerId = localId;
  human->data.playerIndex = 0;
  if (settings) human->data.profile = settings->boccePlayerData();
  auto remote = std::make_shared<BocceRemotePlayer>();
  remote->data.playerId = screen->remotePlayerId();
  remote->data.playerIndex = 1;
  ga->players = {human, remote};
  ga->gameType = std::make_shared<OnlineBocceGameType>(localId);
  matchScreen->Show(ga, nav);
}

// ---------------------------------------------------------------- two clients

MainScreen::Client::Client() = default;
// Defaulted in this file, where the types behind the client's unique_ptr members are complete, as
// deleting through them requires.
MainScreen::Client::~Client() = default;
MainScreen::Client::Client(Client&&) noexcept = default;
// DropClients relies on this move assignment to put a blank client over a used one.
MainScreen::Client& MainScreen::Client::operator=(Client&&) noexcept = default;

void MainScreen::OnDestroy() { DropClients(); }

// Takes the pair down in dependency order: the match container, the room with its connection
// stopped first, then the screens, hub and camera, and the physics world after them. Unset or
// already destroyed references are skipped, so it also works on clients that never started or got
// only halfway.
void MainScreen::DropClients() {
  for (Client& c : clients) {
    if (c.ga)
      if (GameContainer* container = c.ga->gameContainer.Get()) engine::DestroyImmediate(container->GetGameObject());
    if (RoomServer* room = c.roomServer.Get()) {
      room->StopConnection();
      engine::DestroyImmediate(room->GetGameObject());
    }
    for (engine::Component* built : {static_cast<engine::Component*>(c.findMatch.Get()),
                                     static_cast<engine::Component*>(c.screen.Get()),
                                     static_cast<engine::Component*>(c.hub.Get()),
                                     static_cast<engine::Component*>(c.camera.Get())})
      if (built) engine::DestroyImmediate(built->GetGameObject());
    // The world goes after everything that reaches its bodies; the loop
    // stops stepping it first.
    c.binding.reset();
    c.world.reset();
    // Clears found, the ids and the result for the next pair. The user goes only now, after the
    // find-match screen that was given a raw pointer to it.
    c = Client{};
  }
}

void MainScreen::ButtonCallback_OnFindMatch() {
  // Stops the routine of an earlier press, so that two of them never fill the same clients.
  engine::Scheduler::StopAll(this);
  engine::Scheduler::Start(this, DoFindMatch());
}

engine::Routine MainScreen::DoFindMatch() {
  NavigationManager* nav = NavigationManager::instance();
  DoubleScreen* split = nav ? nav->GetObject<DoubleScreen>() : nullptr;
  auto* rooms = config ? dynamic_cast<MultiplayerRoomsDB*>(config->roomsDB.Get()) : nullptr;
  // The order of the tests matters: a null config makes rooms null, so the chain stops before
  // config->artDB() is reached.
  if (!nav || !split || split->allHolders().size() < 2 || !rooms || rooms->rooms().empty() || !config->artDB() ||
      !nav->GetCamera()) {
    engine::Log::Error(
        "The two-client test needs the main configuration, a room, the split screen with two halves and the "
        "navigation: nothing started");
    co_return;
  }
  // A press while an earlier pair runs starts afresh: one pair at a time.
  DropClients();
  // Identifies this pair. If run 1 is waiting when a second start raises the counter to 2, it
  // finds 1 != 2 after its wait and leaves the new clients alone.
  const int run = ++twoClientRuns;
  MultiplayerRoomsDB::Room* room = rooms->rooms().front();

  auto request = std::make_shared<ArtSceneLoading::LoadRequest>();
  request->assetDBSceneName = room->artSceneName;
  request->artSceneDB = config->artDB();
  if (ArtSceneLoading* loading = ArtSceneLoading::instance()) {
    loading->QueueLoadRequest(request);
    // The load's failure is not looked at: the find-match screens report
    // their own.
    while (!request->isDone) co_yield engine::NextFrame{};
  }
  // The load may have taken many frames, so the run and the configuration are tested again before
  // they are used.
  if (run != twoClientRuns || !config) co_return;

  XaPlayerSettings* settings = XaPlayerSettings::instance();
  const XaBoccePlayer::PlayerData profile = settings ? settings->boccePlayerData() : XaBoccePlayer::PlayerData{};
  std::string address;
  if (ConfigBase* base = ConfigBase::instance()) address = base->matchAddress;
  // The local address wins only on localhost and only when one is set; otherwise the configured
  // address stays.
  if (ConfigBase::isLocalhost() && !localMatchAddress.empty()) address = localMatchAddress;
  engine::Camera* uiCamera = nav->GetCamera();
  // New screens are built beside the split screen, or under it when it has no parent, and Place
  // then moves each into its half.
  engine::GameObject* parent = split->GetTransform()->Parent() ? split->GetTransform()->Parent()->GetGameObject()
                                                                : split->GetGameObject();
  engine::Ref<MainScreen> self(this);
  for (int i = 0; i < 2; ++i) {
    Client& c = clients[i];
    // Built as the scene builds its find-match screen, over this half.
    FindMatchScreen* find = LobbyScene::BuildFindMatchScreen(parent, split->ScreenRect(i, *uiCamera));
    split->Place(find, i);
    c.findMatch = find;
    // Each client logs in afresh as a player of its own.
    c.user = std::make_unique<XaUser>(i == 0 ? kTestLogin1 : kTestLogin2);
    c.user->Logout();
    FindMatchScreen::InitArgs args;
    // Both clients ask for the same name, built from the test room and the room's server name, so
    // that they can meet each other.
    args.roomName = std::string(kTestRoom) + room->serverRoomName();
    args.room = room;
    args.artSceneName = room->artSceneName;
    args.config = config.Get();
    args.gameType = kGameType;
    args.gameConfigToken = room->gameConfigToken();
    args.user = c.user.get();
    args.address = address;
    args.onComplete = [self](RoomServer* roomServer, FindMatchScreen* screen) {
      if (MainScreen* menu = self.Get()) menu->OnFoundMatchComplete(roomServer, screen);
    };
    // OnFoundMatchComplete reads this index back from the screen to find the client the result
    // belongs to.
    args.index = i;
    if (i == 0) {
      args.profileData = profile;
    } else {
      // The second client changes a copy of the shared profile, so the opponents can be told apart
      // while the first keeps the player's own data.
      XaBoccePlayer::PlayerData second = profile;
      if (AvatarsDB* avatars = config->avatarsDB.Get())
        if (AvatarsDB::Avatar* avatar = avatars->randomAvatar()) second.AvatarName = avatar->id;
      second.Trophies = engine::Random::Range(0, kMaxDrawnTrophies + 1);
      args.profileData = second;
    }
    // Stored before args is moved into Init, because StartClientMatch needs the profile again for
    // the human player.
    c.profile = args.profileData;
    find->Init(std::move(args));
  }
  for (Client& c : clients) Xa::Show(c.findMatch.Get());
  Xa::Hide(this);
  nav->Push(split->GetGameObject(), false, true);

  // Each match starts once its client has joined the room, here rather than
  // inside the find-match screen's callback: the match screen replaces that
  // screen, which must not go while its own routine runs.
  bool started[2] = {false, false};
  // The clients start independently: one may be playing while the other still searches. The loop
  // ends when both have been started, or when a newer run takes over.
  while (!(started[0] && started[1])) {
    co_yield engine::NextFrame{};
    if (run != twoClientRuns) co_return;
    for (int i = 0; i < 2; ++i)
      if (clients[i].found && !started[i]) {
        // Marked before the call, so a start that fails and logs is not repeated every frame.
        started[i] = true;
        StartClientMatch(i);
      }
  }
}

void MainScreen::OnFoundMatchComplete(RoomServer* roomServer, FindMatchScreen* screen) {
  if (!screen) return;
  const int index = screen->initArgs.index;
  // Accepts only the screen that this client currently holds. A late answer from an earlier pair's
  // screen may carry a valid index, but its pointer no longer matches.
  if (index < 0 || index > 1 || clients[index].findMatch.Get() != screen) return;
  Client& c = clients[index];
  // The screen is replaced by the match only after its own routine has
  // handed over (the start runs in the test's routine).
  c.localId = screen->localPlayerId();
  c.remoteId = screen->remotePlayerId();
  c.maxTurns = screen->MaxTurns();
  c.roomServer = roomServer;
  // Set last, since the polling routine takes it as the sign that the ids, the turn count and the
  // room are filled in.
  c.found = true;
  engine::Log::Info("Two-client test: client " + std::to_string(index) + " joined as " + c.localId + " against " +
                    c.remoteId);
}

void MainScreen::StartClientMatch(int index) {
  NavigationManager* nav = NavigationManager::instance();
  DoubleScreen* split = nav ? nav->GetObject<DoubleScreen>() : nullptr;
  Client& c = clients[index];
  auto* rooms = config ? dynamic_cast<MultiplayerRoomsDB*>(config->roomsDB.Get()) : nullptr;
  // The catalogue attached to the room database comes first and the global one is the fallback.
  // The arena index is checked against whichever was chosen.
  ArtSceneDB* arenas = rooms && rooms->artSceneDB ? rooms->artSceneDB : ArtSceneDB::instance();
  engine::Camera* uiCamera = nav ? nav->GetCamera() : nullptr;
  if (!split || !uiCamera || !config || !config->balls || !arenas || arenas->selectedIndex < 0 ||
      size_t(arenas->selectedIndex) >= arenas->artScenes().size()) {
    engine::Log::Error("The two-client test's match needs the configuration, an arena and the split screen");
    return;
  }
  const engine::Rect half = split->ScreenRect(index, *uiCamera);
  engine::GameObject* parent = split->GetTransform()->Parent() ? split->GetTransform()->Parent()->GetGameObject()
                                                                : split->GetGameObject();
  // The match screen, the world hub and the match camera of this half, as
  // the scene builds the first ones.
  BocceGameScreen* screen = MatchScene::BuildGameScreen(parent, half);
  // Place destroys the half's old occupant, so everything needed from the find-match screen must
  // already be in the Client.
  split->Place(screen, index);  // the find-match screen goes
  c.findMatch.Reset();
  c.screen = screen;
  engine::Camera* camera = nullptr;
  GameMechanicsUI* hub = MatchScene::BuildHub(&camera);
  c.hub = hub;
  c.camera = camera;
  // What the navigation tells the scene's hub when it starts: the camera
  // keeps its place as the one it goes back to.
  hub->OnNavigationStart();
  Xa::Hide(hub);

  auto ga = std::make_shared<GameArguments>();
  ga->artSceneDef = arenas->artScenes()[size_t(arenas->selectedIndex)];
  ga->bocceBallsDB = config->balls;
  ga->ui = hub;
  // Both matches use the same selected arena in one process, so each asks for its own copy.
  ga->copyArtScene = true;
  // Full width, half the height: the upper half for the first client.
  const engine::Rect viewport = index == 1 ? engine::Rect(0, 0, 1, 0.5f) : engine::Rect(0, 0.5f, 1, 0.5f);
  if (CameraBehaviour* director = hub->cameraBehaviour.Get())
    if (engine::Camera* view = director->Camera()) view->rect = viewport;
  if (BallPanel3D* panel = hub->ballPanel3D.Get()) panel->SetCameraRect(viewport);
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  if (index >= 1) {
    if (index == 1) {
      // Only the second match is shifted and gets a physics world of its own. World origin and
      // game offset must be equal, or its bodies and its arena would lie in different places.
      ga->gameOffset = engine::Vector3(kSecondClientOffset, 0, 0);
      c.world = std::make_unique<engine::physics::World>(GamePhysicsWorldSettings());
      AddGamePhysicsSystems(*c.world);
      c.world->SetOrigin(ga->gameOffset);
      // Bound after the systems and the origin are set, because from here on the loop steps the
      // world.
      c.binding = std::make_unique<engine::physics::LoopBinding>(*c.world);
      // A raw pointer: the client owns the world and must outlive the match's use of it, which is
      // why DropClients removes the match first.
      ga->physicsWorld = c.world.get();
    }
    // The second client plays with every ball of the catalogue in random order, while the first
    // uses the player's saved cards.
    ga->balls = config->balls->GetAllBallsAndLevels();
    Xa::Shuffle(ga->balls);
  } else if (settings) {
    if (SavedCard* cards = settings->savedCards()) ga->balls = cards->GetBallAndLevels(*config->balls);
  }
  ga->roomServer = c.roomServer.Get();
  ga->uiCamera = uiCamera;
  auto human = std::make_shared<BocceHumanPlayer>();
  human->data.playerId = c.localId;
  human->data.playerIndex = 0;
  human->data.profile = c.profile;
  auto remote = std::make_shared<BocceRemotePlayer>();
  remote->data.playerId = c.remoteId;
  remote->data.playerIndex = 1;
  ga->players = {human, remote};
  ga->gameType = std::make_shared<OnlineBocceGameType>(c.localId);
  ga->mainConfig = config;
  ga->turnCount = c.maxTurns;
  engine::Ref<MainScreen> self(this);
  // Captured by value so that a match of an earlier pair, ending late, is logged but can't write
  // its result into the new pair's client.
  const int run = twoClientRuns;
  ga->onMatchEnd = [self, run, index](const MatchEndArguments& end) {
    // Every end type other than Won and Lost is reported as Cancel.
    const char* result = end.endType == MatchEndArguments::EndType::Won    ? "Won"
                         : end.endType == MatchEndArguments::EndType::Lost ? "Lost"
                                                                           : "Cancel";
    engine::Log::Info("Two-client test: client " + std::to_string(index) + " " + result);
    if (MainScreen* menu = self.Get(); menu && menu->twoClientRuns == run) menu->clients[index].result = result;
    return std::shared_ptr<GameArguments::Winnings>();
  };
  // Stored before Show, because DropClients finds the match container through these arguments.
  c.ga = ga;
  // No navigation: the split screen stays the history entry.
  screen->Show(ga, nullptr);
}

void MainScreen::ButtonCallback_OnPlayGame() {
  NavigationManager* nav = NavigationManager::instance();
  if (!config || !config->balls || !nav) {
    engine::Log::Error("The local game needs the main configuration: nothing started");
    return;
  }
  ArtSceneDB::ArtSceneDef* arena = SelectedArena();
  if (!arena) return;
  auto ga = std::make_shared<GameArguments>();
  ga->turnCount = 3;
  ga->bocceBallsDB = config->balls;
  ga->artSceneDef = arena;
  ga->ui = nav->GetObject<GameMechanicsUI>();
  ga->uiCamera = nav->GetCamera();
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  // The local rules give both players their ids and indices.
  for (int i = 0; i < 2; ++i) {
    auto human = std::make_shared<BocceHumanPlayer>();
    // Both local players carry the same profile; without settings each keeps its default one.
    if (settings) human->data.profile = settings->boccePlayerData();
    ga->players.push_back(human);
  }
  ga->gameType = std::make_shared<BocceGameType>();
  if (settings)
    if (SavedCard* cards = settings->savedCards()) ga->balls = cards->GetBallAndLevels(*config->balls);
  ga->mainConfig = config;
  BocceGameScreen* screen = nav->GetObject<BocceGameScreen>();
  if (!screen) {
    engine::Log::Error("The local game needs the match screen: nothing started");
    return;
  }
  screen->Show(ga, nav);
}

// ---------------------------------------------------------------- footer

void FooterPanel::ButtonCallback_Shop() {
  NavigationManager* nav = NavigationManager::instance();
  // The footer holds no configuration of its own and takes the loader's, which may still be null
  // if it is pressed early.
  MainConfig* config = LoaderScreen::mainConfig();
  BocceBallsScreen* screen = nav ? nav->GetObject<BocceBallsScreen>() : nullptr;
  if (!screen || !config || !config->balls) {
    engine::Log::Error("The ball collection needs the main configuration and its screen");
    return;
  }
  screen->Show(config->balls.Get(), nav);
}

void FooterPanel::ButtonCallback_Main() {
  NavigationManager* nav = NavigationManager::instance();
  MainScreen* menu = nav ? nav->GetObject<MainScreen>() : nullptr;
  // Without navigation or a menu the press does nothing, and no error is logged.
  if (menu) nav->Push(menu, false);
}
