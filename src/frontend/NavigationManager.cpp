/*
 * Drives which front-end screen is active by keeping a stack of scene objects whose last entry is
 * the current screen. Start-up prepares the registered objects first and then pushes the start
 * layer as the bottom entry, which Pop never removes. Push and Pop both switch objects through
 * HistoryObject::SetActive, so every activation through the stack also delivers the focus notice.
 * Lookups by type or name read the registry, not the stack.
 */
#include "src/frontend/NavigationManager.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerRouter.h"
#include "src/backend/ServerTime.h"
#include "src/content/MainConfig.h"
#include "src/foundation/Xa.h"
#include "src/frontend/Dialog.h"
#include "src/frontend/LoaderScreen.h"
#include "src/frontend/UILayer.h"
#include "src/profile/XaPlayerSettings.h"

namespace {
engine::Ref<NavigationManager>& Cached() {
  static engine::Ref<NavigationManager> cached;
  return cached;
}
}  // namespace

void NavigationManager::HistoryObject::SetActive(bool active) const {
  engine::GameObject* go = sceneObject.Get();
  if (!go) return;
  go->SetActive(active);
  // The notice follows activation even if the object was already active, so a screen left visible
  // under a modal entry still learns that the modal closed. Only the first live receiver is told.
  if (!active) return;
  for (engine::Component* c : go->AllComponents())
    if (auto* screen = dynamic_cast<INavigationScreen*>(c); screen && c->IsAlive()) {
      screen->OnGotFocus();
      break;
    }
}

NavigationManager* NavigationManager::instance() {
  engine::Ref<NavigationManager>& cached = Cached();
  if (!cached.IsLive()) cached = engine::FindObjectOfType<NavigationManager>(true);
  return cached.Get();
}

void NavigationManager::Register(engine::GameObject* sceneObject, bool isScreen) {
  objectsList.push_back(ObjectDefinition{sceneObject, isScreen});
}

void NavigationManager::StartNavigation() {
  if (started_) return;
  // Set before the receivers run, so a receiver that calls StartNavigation again returns at once.
  started_ = true;
  // The UI's touch goes through the UI camera.
  if (engine::Camera* camera = GetCamera()) engine::PointerRouter::SetCamera(camera);
  for (const ObjectDefinition& def : objectsList) {
    engine::GameObject* go = def.sceneObject.Get();
    if (go) {
      for (engine::Component* c : go->AllComponents())
        if (auto* receiver = dynamic_cast<INavigationStart*>(c); receiver && c->IsAlive()) receiver->OnNavigationStart();
    }
    if (!def.isScreen) continue;
    // Fetched again because a receiver above may have destroyed the object.
    go = def.sceneObject.Get();
    if (go && Xa::isPartOfHierarchy(go)) Xa::Hide(go);
    if (go) Xa::SetAnchor(go, engine::Vector2(0, 0), engine::Vector2(1, 1));
    if (go && Xa::isPartOfHierarchy(go)) go->GetTransform()->SetLocalPosition(engine::Vector3::Zero());
  }
  // Must follow the loop, which would otherwise hide the start layer again.
  LoadStartLayer();
  ServerTime::instance();
}

void NavigationManager::LoadStartLayer() {
  const ObjectDefinition* start = GetObjectByName(layerToLoadAtStart);
  if (!start) return;
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  ProtoModels::PlayerModel* model = settings ? settings->Model() : nullptr;
  // Without settings or a model the terms count as not accepted, so the player is asked.
  const bool accepted = model && model->acceptedTermsOfService;
  // Pushed even when inactive: Pop refuses to remove the last entry, so the consent callback's Pop
  // can only uncover the start layer if it already lies below.
  Push(start->sceneObject.Get(), false, accepted);
  if (accepted) return;
  TermsOfServiceDialog* consent = GetObject<TermsOfServiceDialog>();
  if (!consent) return;
  // The answer may come after this manager is destroyed; the reference lets the callback check
  // that before popping.
  engine::Ref<NavigationManager> self(this);
  consent->Show([self](bool ok) {
    if (!ok) {
      engine::Application::Quit();
      return;
    }
    if (XaPlayerSettings* s = XaPlayerSettings::instance(); s && s->Model()) {
      s->Model()->acceptedTermsOfService = true;
      s->Save();
    }
    if (self.IsLive()) self->Pop(true);
  });
}

void NavigationManager::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) TryToGoBack();
}

void NavigationManager::OnApplicationFocus(bool hasFocus) {
  if (LoaderScreen* loader = LoaderScreen::instance()) loader->ApplicationChangedFocus(hasFocus);
}

void NavigationManager::ReloadCurrentScreen() {
  if (history.empty()) return;
  engine::GameObject* go = history.back().sceneObject.Get();
  if (!go) return;
  // Switches the object directly, not through the history entry, so OnGotFocus is not sent.
  go->SetActive(false);
  go->SetActive(true);
}

void NavigationManager::TryToGoBack() {
  if (history.empty()) return;
  if (UILayer* layer = FirstLive<UILayer>(history.back().sceneObject)) layer->OnGoBack(this);
}

MainConfig* NavigationManager::mainConfig() const { return mainConfig_.Get(); }

void NavigationManager::SetMainConfig(MainConfig* config) { mainConfig_ = config; }

void NavigationManager::Push(engine::GameObject* screen, bool isModal, bool activate) {
  // Only a modal entry over a non-modal one leaves the screen below visible. With the tabs at the
  // bottom, a modal profile keeps them shown; a modal avatar screen pushed next hides the profile,
  // but the tabs stay.
  if (!history.empty() && (history.back().isModal || !isModal)) history.back().Hide();
  history.push_back(HistoryObject{screen, isModal});
  history.back().SetActive(activate);
}

void NavigationManager::Push(engine::Component* behaviour, bool isModal) {
  if (!engine::IsLive(behaviour)) return;
  Push(behaviour->GetGameObject(), isModal, true);
}

void NavigationManager::Pop(bool activateNextScreen) {
  if (history.empty()) return;
  if (history.size() == 1) {
    engine::Log::Error("Cant remove first screen of history");
    return;
  }
  // Copied because pop_back destroys the entry. Removing it before hiding means that code run by
  // the disabling already sees the next entry as current.
  HistoryObject top = history.back();
  history.pop_back();
  top.Hide();
  // False actively deactivates the next entry, even one that had stayed visible under a modal.
  history.back().SetActive(activateNextScreen);
}

void NavigationManager::PopMultiple(int screensToPopCount, bool activateNextScreen) {
  if (screensToPopCount <= 0) return;
  const int count = std::min(screensToPopCount, static_cast<int>(history.size()));
  // Entries passed on the way stay inactive and get no focus notice. From A, B, C with a count of
  // 2, closing C leaves B off, and closing B applies the flag to A.
  for (int i = 0; i < count; ++i) Pop(i == count - 1 ? activateNextScreen : false);
}

bool NavigationManager::IsCurrentScreen(const engine::Component* beh) const {
  if (!engine::IsLive(beh) || history.empty()) return false;
  // Compares objects, so any live component on the current screen's object matches.
  return history.back().sceneObject.Get() == beh->GetGameObject();
}

const NavigationManager::ObjectDefinition* NavigationManager::GetObjectByName(const std::string& name) const {
  for (const ObjectDefinition& def : objectsList) {
    engine::GameObject* go = def.sceneObject.Get();
    // Points into objectsList, so a later Register may invalidate it; use it at once and don't
    // store it.
    if (go && go->Name() == name) return &def;
  }
  return nullptr;
}

engine::Camera* NavigationManager::GetCamera() const { return GetObject<engine::Camera>(); }
