#include "src/frontend/MainTabsHolder.h"

#include <optional>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "src/foundation/Xa.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/LoaderScreen.h"
#include "src/profile/XaPlayerSettings.h"

namespace {

bool TutorialShown() {
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  const auto* model = settings ? settings->Model() : nullptr;
  return model && model->shownTutorial;
}

}  // namespace

void MainTabsHolder::OnEnable() {
  Xa::Hide(tabScreens);
  loading = true;
  LoaderScreen* loader = LoaderScreen::instance();
  if (!loader) return;
  Unsubscribe();
  loader->onConfig += engine::Delegate<void(MainConfig*)>(this, &MainTabsHolder::OnConfigLoaded);
  loader->GetConfig(engine::Delegate<void(MainConfig*)>(this, &MainTabsHolder::OnConfigLoaded),
                    TutorialShown() ? MainConfig::MainConfigLoadType::Remote : MainConfig::MainConfigLoadType::Local);
}

void MainTabsHolder::OnDisable() { Unsubscribe(); }

void MainTabsHolder::Unsubscribe() {
  if (LoaderScreen* loader = LoaderScreen::instance())
    loader->onConfig -= engine::Delegate<void(MainConfig*)>(this, &MainTabsHolder::OnConfigLoaded);
}

void MainTabsHolder::OnConfigLoaded(MainConfig* loaded) {
  loading = false;
  Init(loaded);
  CenterOn(PageOf(mainSection.Get()));
  if (!loaded || TutorialShown()) return;
  // Only the tabs in front of the player start the tutorial: the second
  // run of this handler for the same load, or a load finishing after the
  // tabs were left, finds another screen in front (the match, for one).
  NavigationManager* nav = NavigationManager::instance();
  engine::GameObject* go = GetGameObject();
  if (!go || !go->ActiveInHierarchy() || !nav || !nav->IsCurrentScreen(this)) return;
  if (!tutorialArenas || !practiceAimGame) return;  // a scene without the match layer's part
  ArtSceneDB* arenas = tutorialArenas(loaded);
  if (!arenas || arenas->artScenes().empty()) {
    engine::Log::Warning("No arena for the tutorial");
    return;
  }
  PracticeAimGame(arenas->artScenes()[0]);
}

void MainTabsHolder::Init(MainConfig* newConfig) {
  config = newConfig;
  const int n = static_cast<int>(tabScreens.size());
  if (mainContainer) {
    // The container's rectangle: a container stretched by its anchors has
    // a size delta that is not its size.
    const engine::Rect area = mainContainer->GetRect();
    const float w = area.width;
    const float h = area.height;
    if (scroll && scroll->content) {
      engine::Vector2 size = scroll->content->SizeDelta();
      size.x = w * static_cast<float>(n);
      scroll->content->SetSizeDelta(size);
    }
    for (int i = 0; i < n; ++i) {
      engine::GameObject* page = tabScreens[static_cast<size_t>(i)].Get();
      if (!page) continue;
      if (auto* rect = page->GetComponent<engine::RectTransform>()) rect->SetSizeDelta({w, h});
      const float fi = static_cast<float>(i);
      page->GetTransform()->SetLocalPosition({w / 2 + w * fi - w * static_cast<float>(n) / 2, 0, 0});
    }
  }
  if (showPages && newConfig) {
    // The pages fill in their parts of the save as they show (the box
    // slots, the balls in use): one write of the save for all of them.
    const XaPlayerSettings::Transaction batch;
    showPages(*this, newConfig);
  }
}

void MainTabsHolder::Update() {
  // The tabs' own rectangle, or, on tabs without one, the page-sized one.
  const engine::RectTransform* own = GetGameObject() ? GetGameObject()->GetComponent<engine::RectTransform>() : nullptr;
  if (!own) own = mainContainer.Get();
  if (!own) return;
  const engine::Rect rect = own->GetRect();
  const engine::Vector2 size{rect.width, rect.height};
  const bool changed = sizeSeen_ && (size.x != lastSize_.x || size.y != lastSize_.y);
  lastSize_ = size;
  sizeSeen_ = true;
  if (!changed || loading || !config) return;
  engine::Transform* closest = ScrollCenter::FindClosestContentChild(scroll);
  Init(config.Get());
  if (closest) Xa::Center(scroll, closest);
}

engine::GameObject* MainTabsHolder::PageOf(const engine::Component* c) const {
  if (!c || !c->IsAlive()) return nullptr;
  for (const engine::Ref<engine::GameObject>& page : tabScreens) {
    engine::GameObject* go = page.Get();
    if (!go) continue;
    for (const engine::Transform* t = c->GetTransform(); t; t = t->Parent())
      if (t == go->GetTransform()) return go;
  }
  return nullptr;
}

void MainTabsHolder::CenterOn(engine::GameObject* page) {
  if (page) Xa::Center(scroll, page->GetTransform());
}

void MainTabsHolder::ScrollTo(engine::Component* to) {
  engine::GameObject* page = PageOf(to);
  if (!page) return;
  Xa::Show(page);
  if (snapping)
    snapping->SnapTo(page->GetTransform());
  else
    CenterOn(page);
}

void MainTabsHolder::ButtonCallback_ShowShop() { ScrollTo(ballCollection.Get()); }

void MainTabsHolder::ButtonCallback_ShowMainSection() { ScrollTo(mainSection.Get()); }

void MainTabsHolder::ButtonCallback_ShowCurrencyShopSection() { ScrollTo(currencyShop.Get()); }

void MainTabsHolder::ClearBlur() {
  Xa::Hide(matchDisplay);
  BlurBackground::PopAll();
}

void MainTabsHolder::PracticeAimGame(ArtSceneDB::ArtSceneDef* artScene) {
  if (practiceAimGame && artScene) practiceAimGame(*this, artScene);
}

void MainTabsHolder::ShowAllCameras() {
  engine::Transform* parent = GetTransform() ? GetTransform()->Parent() : nullptr;
  engine::Transform* grand = parent ? parent->Parent() : nullptr;
  if (!grand) return;
  int index = 0;
  for (engine::Camera* camera : grand->GetGameObject()->GetComponentsInChildren<engine::Camera>(true)) {
    if (camera->GetGameObject()->ActiveInHierarchy())
      engine::Log::Info("ACTIVE CAMERA " + std::to_string(index) + " " + camera->GetGameObject()->Name());
    ++index;
  }
}
