/*
 * Drives a match from Show to teardown, with GameArguments as the state shared by each step. Show
 * stores LoadSequence in action, and Update advances it frame by frame until the container is
 * started. A finished match goes through EndGame, whose win screen calls back into EndGameNow; a
 * failed load calls EndGameNow directly. Since the screen can be destroyed during any wait, the
 * sequence tests its reference to it again before going on.
 */
#include "src/match/BocceGameScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Conversion.h"
#include "engine/physics/World.h"
#include "engine/scenefile/Rendering.h"
#include "engine/scenefile/Terrain.h"
#include "src/content/ArtScene.h"
#include "src/content/ArtSceneLoading.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/frontend/LoaderScreen.h"
#include "src/frontend/UILayer.h"
#include "src/frontend/WinScreen.h"
#include "src/match/GameContainer.h"
#include "src/match/GameMechanicsUI.h"
#include "src/match/IGameType.h"
#include "src/physics/BocceBall.h"
#include "src/physics/BocceProp.h"
#include "src/physics/PhysicsTerrain.h"

namespace {

// What the loader hands back; shared with its callback, which may come
// after the sequence has been replaced.
struct ArenaLoad {
  // Kept apart from arena because a load can finish with a null arena: the wait then ends and the
  // sequence stops at its missing-arena check.
  bool done = false;
  engine::Ref<ArtScene> arena;
};

// A clone of `go` under the same parent, made while the original is
// inactive so that nothing of the clone wakes before it is set up.
engine::GameObject* InactiveClone(engine::GameObject* go) {
  const bool wasActive = go->ActiveSelf();
  go->SetActive(false);
  engine::GameObject* clone = engine::Instantiate(*go, go->GetTransform()->Parent(), false);
  // The original is off only while it is copied, and one that was already inactive stays inactive.
  go->SetActive(wasActive);
  return clone;
}

// Into the match's world; one standing away from the scene's origin takes
// the arena's poses below the arena's own transform.
void ConvertAndActivate(engine::GameObject* clone, engine::physics::World* world, engine::Transform* arena) {
  // The settings have to be in place before SetActive, which wakes the clone. The mode has the
  // clone destroyed after conversion, so callers keep no pointer to it.
  auto* convert = clone->AddComponent<engine::physics::ConvertToEntity>();
  convert->conversionMode = engine::physics::ConversionMode::ConvertAndDestroy;
  convert->world = world;
  if (world && world->HasOrigin()) convert->frame = arena;
  clone->SetActive(true);
}

// Climbs from the object itself to the root. Colliders below a prop are left out of the stage's
// bodies because props are created separately through CreateNewProp; without this test they would
// be built twice.
bool IsUnderProp(engine::GameObject* go) {
  for (engine::Transform* t = go->GetTransform(); t; t = t->Parent())
    if (t->GetGameObject()->GetComponent<BocceProp>()) return true;
  return false;
}

// Used when the settle wait runs out. Each prop still moving is given a state built from itself,
// with the same offset passed to both calls; dead references and resting props are skipped, and a
// prop without an entity only gets a warning.
void FreezeMovingProps(GameArguments* ga) {
  GameMechanicsUI* ui = ga->ui.Get();
  if (!ui) return;
  for (size_t i = 0; i < ui->props.size(); ++i) {
    BocceProp* prop = ui->props[i].Get();
    if (!prop || prop->isNotMoving()) continue;
    if (!prop->isEntityAssigned) {
      engine::Log::Warning("Prop " + prop->GetGameObject()->Name() + " has no body to stop");
      continue;
    }
    prop->SetState(prop->CreatePropProto(ga->gameOffset, static_cast<int32_t>(i)), ga->gameOffset);
  }
}

}  // namespace

// Null arguments clear ga and show nothing. With a navigation manager the screen is pushed onto
// it, otherwise the object is simply activated. A container supplied by the caller is kept, and
// one is created only when there is none.
void BocceGameScreen::Show(std::shared_ptr<GameArguments> arguments, NavigationManager* nav) {
  ga = std::move(arguments);
  if (!ga) return;
  if (nav)
    nav->Push(GetGameObject(), false, true);
  else
    GetGameObject()->SetActive(true);
  if (!ga->gameContainer) ga->gameContainer = GameContainer::Create();
  ga->gameScreen = this;
  Init();
  action = LoadSequence(this, ga);
  Xa::UpdateEnumerator(action);
}

// Runs twice per match, on Show and again once loading is over, so it has to stay repeatable. It
// also copes with a missing ga or UI.
void BocceGameScreen::Init() {
  Xa::Hide(tutorialHand);
  GameMechanicsUI* ui = ga ? ga->ui.Get() : nullptr;
  if (ui) {
    Xa::Show(ui);
    ui->Init();
  }
  ShowWinParticle(false);
  Xa::Hide(aimingControl);
  Xa::Hide(throwAnimation);
  Xa::Hide(moveCameraControl);
  Xa::Hide(selectBallPanelUI);
  Xa::Hide(inputShow);
  HideMessages();
  Xa::Hide(wrongClickContainer);
  HideBallDescriptionContainers();
  if (ui) ui->ResetCameraPosition();
  Xa::Hide(connecting);
  const size_t players = ga ? ga->players.size() : 0;
  // With four boxes and two players, boxes 0 and 1 get profiles and are shown, and the last loop
  // switches 2 and 3 off. A null player gets an empty profile.
  for (size_t i = 0; i < std::min(avatarBoxes.size(), players); ++i)
    if (AvatarBox* box = avatarBoxes[i].Get()) {
      box->SetProfile(ga->players[i] ? ga->players[i]->data.profile : XaBoccePlayer::PlayerData{});
      Xa::Show(box);
    }
  for (size_t i = 0; i < avatarBoxes.size(); ++i) Xa::SetActive(avatarBoxes[i], i < players);
}

// The tag is wrapped into the list's range, so the empty test must come first: an empty list has
// no index to wrap to. The result can still be null if the reference is. The two lookups below
// follow the same rule.
AvatarBox* BocceGameScreen::GetAvatarBox(int playerTag) const {
  if (avatarBoxes.empty()) return nullptr;
  return avatarBoxes[static_cast<size_t>(Xa::WrappedIndex(playerTag, avatarBoxes))].Get();
}

GameScreenMessage* BocceGameScreen::MessageForPlayer(int index) const {
  if (messages.empty()) return nullptr;
  return messages[static_cast<size_t>(Xa::WrappedIndex(index, messages))].Get();
}

BallDescriptionContainer* BocceGameScreen::BallDescriptionForPlayer(int index) const {
  if (ballDescriptionContainers.empty()) return nullptr;
  return ballDescriptionContainers[static_cast<size_t>(Xa::WrappedIndex(index, ballDescriptionContainers))].Get();
}

engine::Camera* BocceGameScreen::uiCamera() const {
  NavigationManager* nav = NavigationManager::instance();
  return nav ? nav->GetCamera() : nullptr;
}

void BocceGameScreen::HidePlayerWidgets() {
  Xa::Hide(aimingControl);
  Xa::Hide(selectBallPanelUI);
  Xa::Hide(moveCameraControl);
  Xa::Hide(inputShow);
  Xa::Hide(tutorialHand);
}

// Narrower than HidePlayerWidgets: the ball panel, the input display and the tutorial hand keep
// their state.
void BocceGameScreen::HideInteractControls() {
  Xa::Hide(aimingControl);
  Xa::Hide(moveCameraControl);
}

void BocceGameScreen::HideBallDescriptionContainers() {
  for (const auto& d : ballDescriptionContainers)
    if (d) d->Hide();
}

void BocceGameScreen::HideMessages() {
  for (const auto& m : messages)
    if (m) m->Hide();
}

void BocceGameScreen::ShowWinParticle(bool active) { Xa::SetActive(winParticle, active); }

void BocceGameScreen::PopToMatchScreen() {
  NavigationManager* nav = NavigationManager::instance();
  if (nav && nav->HasInHistory<BocceGameScreen>()) nav->PopToScreen<BocceGameScreen>(true);
}

void BocceGameScreen::DestroyAllEntities(engine::physics::World* world) {
  if (!world) return;
  engine::physics::EntityManager& em = world->Entities();
  for (Entity e : em.GetAllEntities()) em.DestroyEntity(e);
}

// Builds bodies from clones so that the visible arena objects stay as they are. Terrain goes
// first, then authored shapes, then props. Without a UI the static bodies are still made, but no
// props.
void BocceGameScreen::ShowStageWithPhysics(ArtScene* artScene, GameMechanicsUI* ui) {
  if (!artScene) return;
  artScene->Show();
  engine::physics::World* world = ga ? ga->PhysicsWorld() : engine::physics::DefaultWorld();
  engine::Transform* root = artScene->PhysicsTransform();
  if (root) {
    // Terrain colliders: an invisible clone carries the height-field body.
    for (engine::Terrain* terrain : root->GetGameObject()->GetComponentsInChildren<engine::Terrain>()) {
      engine::GameObject* go = terrain->GetGameObject();
      if (!terrain->IsEnabled() || IsUnderProp(go)) continue;
      engine::GameObject* clone = InactiveClone(go);
      // Removed while the clone is still inactive, so the terrain is never drawn a second time.
      for (auto* renderer : clone->GetComponents<engine::MeshRenderer>()) engine::DestroyImmediate(renderer);
      auto* body = clone->AddComponent<PhysicsTerrain>();
      // All 32 category bits are set in both masks, so the terrain's own filter excludes nothing.
      body->belongsTo = 0xFFFFFFFFu;
      body->collidesWith = 0xFFFFFFFFu;
      ConvertAndActivate(clone, world, artScene->GetTransform());
    }
    // Shape authoring: a clone of each object converts into its body.
    for (engine::physics::PhysicsShapeAuthoring* shape :
         root->GetGameObject()->GetComponentsInChildren<engine::physics::PhysicsShapeAuthoring>()) {
      engine::GameObject* go = shape->GetGameObject();
      // An object with a Terrain is left to the loop above, which keeps it from getting a second
      // body.
      if (!shape->IsEnabled() || IsUnderProp(go) || go->GetComponent<engine::Terrain>()) continue;
      ConvertAndActivate(InactiveClone(go), world, artScene->GetTransform());
    }
  }
  if (!ui) return;
  // Props of an earlier stage go first, so the new ones aren't added to them. The cast below
  // passes over null entries and props of other types.
  ui->DestroyAllProps();
  for (const engine::Ref<ArtSceneProp>& prop : artScene->props)
    if (auto* bocceProp = dynamic_cast<BocceProp*>(prop.Get())) ui->CreateNewProp(bocceProp, artScene, world);
}

// Holding the arguments by shared pointer keeps them alive even if the screen's ga is replaced
// during a wait.
engine::Routine BocceGameScreen::LoadSequence(engine::Ref<BocceGameScreen> self, std::shared_ptr<GameArguments> ga) {
  if (!self || !ga) co_return;
  Xa::Show(self->loadingTransform);
  // Bodies left over from an earlier match would otherwise collide in this one.
  DestroyAllEntities(ga->PhysicsWorld());

  if (!ga->artScene) {
    // A request supplied by the caller wins; otherwise one is put together from the config's
    // database and the scene definition's name.
    std::shared_ptr<ArtSceneLoading::LoadRequest> request = ga->loadRequest;
    if (!request) {
      request = std::make_shared<ArtSceneLoading::LoadRequest>();
      request->artSceneDB = ga->mainConfig ? ga->mainConfig->artDB() : nullptr;
      request->assetDBSceneName = ga->artSceneDef ? ga->artSceneDef->name : std::string();
    }
    auto load = std::make_shared<ArenaLoad>();
    auto args = std::make_shared<LoaderScreen::LoadRoomArgs>();
    args->loadRequest = request;
    args->onComplete = [load](ArtScene* arena) {
      load->arena = arena;
      load->done = true;
    };
    LoaderScreen* loader = LoaderScreen::instance();
    if (loader)
      loader->Show(args);
    else
      engine::Log::Error("No loader screen to load the arena");
    // Without a loader nothing sets done, so this limit is what ends the wait.
    float waited = 0;
    while (!load->done) {
      LoaderScreen* l = LoaderScreen::instance();
      // A load waiting for the player's retry is not counted.
      if (!(l && l->isShowingRetry())) waited += engine::Time::DeltaTime();
      if (waited > kMaxArenaLoadSeconds) {
        engine::Log::Warning("The arena did not load within " + std::to_string(static_cast<int>(kMaxArenaLoadSeconds)) +
                             " s; leaving the match");
        if (self) self->EndGameNow(false, EndGameState{});
        co_return;
      }
      co_yield engine::NextFrame{};
      if (!self) co_return;
    }
    ga->artScene = load->arena;
    co_yield engine::NextFrame{};
  } else {
    co_yield engine::NextFrame{};
  }
  if (!self) co_return;

  // Arena step.
  ArtScene* arena = ga->artScene.Get();
  if (!arena) {
    engine::Log::Error("The match has no arena");
    self->EndGameNow(false, EndGameState{});
    co_return;
  }
  // The original stays switched off and ga->artScene now refers to the clone, so the later steps
  // move, clear and show only the copy.
  if (ga->copyArtScene) {
    engine::GameObject* original = arena->GetGameObject();
    original->SetActive(false);
    engine::GameObject* clone = engine::Instantiate(*original, original->GetTransform()->Parent(), false);
    arena = clone->GetComponent<ArtScene>();
    ga->artScene = arena;
  }
  // Has to precede the physics step, because the bodies are made from the arena's objects at their
  // moved positions.
  arena->GetTransform()->SetPosition(ga->gameOffset);
  if (GameMechanicsUI* ui = ga->ui.Get()) ui->GetTransform()->SetPosition(ga->gameOffset);
  co_yield engine::NextFrame{};
  if (!self || !ga->artScene) co_return;

  // Physics step.
  arena = ga->artScene.Get();
  arena->ClearBeforeGame();
  self->ShowStageWithPhysics(arena, ga->ui.Get());
  co_yield engine::NextFrame{};
  co_yield engine::NextFrame{};
  if (!self) co_return;

  // Settle wait.
  float waited = 0;
  // The UI is fetched anew on each pass as it may vanish between frames; without it there is
  // nothing to wait for. At 60 frames a second the 30-second limit is about 1800 passes.
  for (;;) {
    GameMechanicsUI* ui = ga->ui.Get();
    if (!ui || !ui->isAnyPropMoving()) break;
    if (waited > kMaxPropsSettleSeconds) {
      engine::Log::Warning("Props still moving after " + std::to_string(static_cast<int>(kMaxPropsSettleSeconds)) +
                           " s; stopping them where they are");
      FreezeMovingProps(ga.get());
      break;
    }
    engine::Log::Info("Waiting");
    waited += engine::Time::DeltaTime();
    co_yield engine::NextFrame{};
    if (!self) co_return;
  }
  if (ga->onMatchStart) ga->onMatchStart(ga.get());
  // The callback may have destroyed the screen.
  if (!self) co_return;
  Xa::Hide(self->loadingTransform);
  // Init hides the in-match widgets, so it must run before the container starts; in the other
  // order it would hide what the container had just shown.
  self->Init();
  if (GameContainer* container = ga->gameContainer.Get()) container->Init(ga);
}

// The local shared pointer keeps the match alive through the callbacks, even if one of them
// replaces ga.
void BocceGameScreen::EndGame(const EndGameState& state) {
  std::shared_ptr<GameArguments> match = ga;
  if (!match) return;
  if (GameMechanicsUI* ui = match->ui.Get()) ui->HideAll();
  NavigationManager* nav = NavigationManager::instance();
  PopToMatchScreen();
  MatchEndArguments end;
  end.gameArguments = match.get();
  // Cancel stands unless there is a winner. Winner index 0 gives Won, index 1 or higher gives
  // Lost.
  end.endType = MatchEndArguments::EndType::Cancel;
  if (state.hasWinner)
    end.endType = state.winnerIndex == 0 ? MatchEndArguments::EndType::Won : MatchEndArguments::EndType::Lost;
  std::shared_ptr<GameArguments::Winnings> winnings;
  // Asked before the win screen's arguments are filled, since they include the winnings; without a
  // callback the pointer passed on is null.
  if (match->onMatchEnd) winnings = match->onMatchEnd(end);

  WinScreen* win = nav ? nav->GetObject<WinScreen>() : nullptr;
  WinScreen::InitArgs args;
  args.config = match->mainConfig.Get();
  args.hasWinner = state.hasWinner;
  args.winnerIndex = state.winnerIndex;
  // The win screen may close after this screen is gone, in which case the callback does nothing.
  // The state is captured by copy because the parameter is only a reference.
  engine::Ref<BocceGameScreen> self(this);
  args.onComplete = [self, state](bool nextMatch) {
    if (BocceGameScreen* screen = self.Get()) screen->OnWinScreenComplete(nextMatch, state);
  };
  args.IncludeWinnings(winnings.get());
  for (const auto& p : match->players) args.players.push_back({p ? p->data.profile : XaBoccePlayer::PlayerData{}});
  if (nav) nav->PopToScreen<MainTabsHolder>(false);
  if (win)
    win->Show(std::move(args));
  else
    engine::Log::Error("No win screen to show the result");
}

// Also reached when loading fails, so the match, its UI and its container may each be missing. The
// local pointer keeps the arguments alive until the end, even if onGameEnded shows a new match and
// replaces ga.
void BocceGameScreen::EndGameNow(bool nextMatch, const EndGameState& state) {
  std::shared_ptr<GameArguments> match = ga;
  GameMechanicsUI* ui = match ? match->ui.Get() : nullptr;
  if (ui) ui->HideAll();
  DestroyAllEntities(match ? match->PhysicsWorld() : engine::physics::DefaultWorld());
  if (ui) ui->DestroyAllBallsAndProps();
  if (match)
    if (GameContainer* container = match->gameContainer.Get()) engine::DestroyImmediate(container->GetGameObject());
  ShowWinParticle(false);
  if (ui) Xa::Hide(ui);
  Xa::Hide(wrongClickContainer);
  Xa::Hide(connecting);
  Xa::Hide(tutorialHand);
  // Drops a load sequence that is still pending, which would otherwise start a container for a
  // finished match. It must come before the callback: if that calls Show, clearing action
  // afterwards would discard the new match's sequence.
  action = nullptr;
  if (state.onGameEnded) {
    // The copy outlasts state if the callback destroys whatever holds it. When a callback is set,
    // where to go next is left to it, and the main tabs are only the fallback.
    const auto callback = state.onGameEnded;
    callback(nextMatch);
  } else if (NavigationManager* nav = NavigationManager::instance()) {
    nav->PopToScreen<MainTabsHolder>(true);
  }
}

// Only forwards the wish to the rules; the screen itself ends nothing here.
void BocceGameScreen::ButtonCallback_OnBack() {
  if (ga && ga->gameType) ga->gameType->OnButtonCallback_PlayerWantsToExit();
}

// Each frame's step moves the load sequence on to its next yield.
void BocceGameScreen::Update() { Xa::UpdateEnumerator(action); }
