#include "src/devtools/Launcher.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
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
#include "src/match/GameMechanicsUI.h"
#include "src/content/ConfigBase.h"
#include "src/online/FindMatchScreen.h"
#include "src/online/MultiplayerRoomsDB.h"
#include "src/online/OnlineBocceGameType.h"
#include "src/profile/XaPlayerSettings.h"

// ---------------------------------------------------------------- picker

void StringListSelect::Init(InitArguments arguments) {
  initArguments = std::move(arguments);
  SetSelectedIndex(initArguments.selectedIndex);
}

void StringListSelect::SetSelectedIndex(int32_t newIndex) {
  selectedIndex_ = Xa::WrappedIndex(newIndex, initArguments.names);
  UpdateUI();
}

void StringListSelect::UpdateUI() {
  const std::vector<std::string>& names = initArguments.names;
  if (names.empty()) {
    Xa::ChangeText(nameLabel, "NO NAMES");
    return;
  }
  Xa::ChangeText(nameLabel, std::to_string(selectedIndex_) + "-" + names[size_t(selectedIndex_)]);
}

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

StagesList* Stages() {
  NavigationManager* nav = NavigationManager::instance();
  return nav ? nav->GetObject<StagesList>() : nullptr;
}

CameraList* Rigs() {
  NavigationManager* nav = NavigationManager::instance();
  return nav ? nav->GetObject<CameraList>() : nullptr;
}

void ShowRig(DragController* controller) {
  if (!controller) return;
  if (engine::Transform* rig = controller->GetTransform()->Parent()) rig->GetGameObject()->SetActive(true);
}

}  // namespace

int32_t MatchStartScreen::RememberedStage() { return engine::Preferences::GetInt(kStagePreference, 0); }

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

void MatchStartScreen::Update() { Xa::UpdateEnumerator(action); }

void MatchStartScreen::Init() {
  if (NavigationManager* nav = NavigationManager::instance())
    if (GameMechanicsUI* hub = nav->GetObject<GameMechanicsUI>()) hub->Init();
  StagesList* stages = Stages();
  CameraList* rigs = Rigs();
  const int32_t rig = rigs ? rigs->visibleSelectedIndex() : 0;
  if (stages) stages->HideAll();
  if (rigs) rigs->HideAll();
  engine::Ref<MatchStartScreen> self(this);
  auto onUpdate = [self] {
    if (MatchStartScreen* screen = self.Get()) screen->UpdateStageVisuals();
  };
  if (StringListSelect* s = stageSelect.Get())
    s->Init({stages ? stages->stageNames() : std::vector<std::string>{}, RememberedStage(), onUpdate});
  if (StringListSelect* c = controllerSelect.Get())
    c->Init({rigs ? rigs->controllerNames() : std::vector<std::string>{}, rig, onUpdate});
  Xa::Hide(loadingTransform.Get());
  UpdateStageVisuals();
}

void MatchStartScreen::UpdateStageVisuals() {
  StagesList* stages = Stages();
  CameraList* rigs = Rigs();
  if (stages) stages->HideAll();
  if (rigs) rigs->HideAll();
  if (rigs && controllerSelect) ShowRig(rigs->Controller(controllerSelect->selectedIndex()));
  action = DoUpdateStageVisuals(stageSelect ? stageSelect->selectedIndex() : 0);
  Xa::UpdateEnumerator(action);
}

engine::Routine MatchStartScreen::DoUpdateStageVisuals(int32_t selectedIndex) {
  StagesList* stages = Stages();
  if (!stages) co_return;
  const StagesList::StageDef stage = stages->GetStageDef(selectedIndex);
  if (!stage.sceneDef) {
    // A stage built into the scene (or none at all, with no stages).
    stages->ShowStage(selectedIndex);
    co_return;
  }
  ArtSceneDB* db = ArtSceneDB::instance();
  if (!db) co_return;
  Xa::Show(loadingTransform.Get());
  // An arena kept in a content bundle: the bundle opens first, so that the
  // catalogue's loading finds the arena's scene in it.
  if (!stage.sceneDef->bundleName.empty()) {
    using XarvelGames::BundleLoader::BundleLoader;
    BundleLoader* bundles = BundleLoader::instance();
    std::shared_ptr<BundleLoader::AssetBundleRequest> bundle =
        bundles ? bundles->LoadBundle(stage.sceneDef->bundleName) : nullptr;
    while (bundle && !bundle->IsDone) co_yield engine::NextFrame{};
    if (!bundle || bundle->IsError) {
      engine::Log::Error("The bundle " + stage.sceneDef->bundleName + " of stage " + stage.name() + " did not open");
      Xa::Hide(loadingTransform.Get());
      co_return;
    }
  }
  auto request = std::make_shared<ArtSceneDB::LoadRequest>(stage.sceneDef);
  engine::Routine loading = db->Load(request);
  for (;;) {
    if (request->isDone) {
      if (request->isError) engine::Log::Error("The stage " + stage.name() + " did not load");
      stages->ShowStage(selectedIndex);
      Xa::Hide(loadingTransform.Get());
      co_return;
    }
    if (!loading.Step() && !request->isDone) {
      engine::Log::Error("The loading of stage " + stage.name() + " ended without an outcome");
      Xa::Hide(loadingTransform.Get());
      co_return;
    }
    co_yield engine::NextFrame{};
  }
}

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

void MatchStartScreen::RemapReferences(const engine::CloneMap& map) {
  map.Remap(loadingTransform);
  map.Remap(stageSelect);
  map.Remap(controllerSelect);
}

// ---------------------------------------------------------------- split screen

void DoubleScreen::Holder::ClearChild() {
  if (engine::Component* c = child.Get()) engine::DestroyImmediate(c->GetGameObject());
  child.Reset();
}

std::vector<DoubleScreen::Holder>& DoubleScreen::allHolders() {
  if (!holdersBuilt_) {
    holdersBuilt_ = true;
    for (const engine::Ref<engine::RectTransform>& t : holders) allHolders_.push_back({t, {}});
  }
  return allHolders_;
}

engine::GameObject* DoubleScreen::CloneInto(engine::Component* behaviour, int index) {
  std::vector<Holder>& list = allHolders();
  if (!behaviour || index < 0 || size_t(index) >= list.size()) {
    engine::Log::Error("The split screen has no half " + std::to_string(index));
    return nullptr;
  }
  Holder& holder = list[size_t(index)];
  holder.ClearChild();
  engine::GameObject* clone = engine::Instantiate(*behaviour->GetGameObject(), holder.transform.Get(), false);
  for (engine::Component* c : clone->AllComponents())
    if (typeid(*c) == typeid(*behaviour)) {
      holder.child = c;
      break;
    }
  return clone;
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
  auto* rooms = config ? dynamic_cast<MultiplayerRoomsDB*>(config->roomsDB.Get()) : nullptr;
  if (!config || !find || !rooms || rooms->rooms().empty()) {
    engine::Log::Error("The online test needs the main configuration, a room and the find-match screen: nothing started");
    return;
  }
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
  if (settings)
    if (SavedCard* cards = settings->savedCards()) ga->balls = cards->GetBallAndLevels(*config->balls);
  ga->mainConfig = config;
  const std::string localId = screen->localPlayerId();
  auto human = std::make_shared<BocceHumanPlayer>();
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
  if (menu) nav->Push(menu, false);
}
