#include "src/frontend/GameScene.h"

#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "src/balls_screens/BallScreenWidgets.h"
#include "src/balls_screens/BocceBallsScreen.h"
#include "src/economy/BoxScreens.h"
#include "src/economy/CurrencyShopScreen.h"
#include "src/foundation/ScrollCenter.h"
#include "src/frontend/SceneParts.h"
#include "src/match/GameMechanicsUI.h"
#include "src/online/MultiplayerRoomsDB.h"

namespace {

using engine::Vector2;

using scene_parts::Child;
using scene_parts::Label;
using scene_parts::Rect;

template <class F>
engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, Vector2 size, Vector2 at, F onClick) {
  engine::RectTransform* rect = Rect(parent, name, size, at);
  rect->GetGameObject()->AddComponent<engine::TextLabel>()->SetText(name);
  auto* button = rect->GetGameObject()->AddComponent<engine::Button>();
  button->onClick += onClick;
  return button;
}

// An inactive template with a rectangle of the size and a component T.
template <class T>
T* Template(engine::Transform* parent, const std::string& name, Vector2 size) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  go->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
  T* t = go->AddComponent<T>();
  go->SetActive(false);
  return t;
}

BocceBallCard* CardTemplate(engine::Transform* parent, Vector2 size) {
  BocceBallCard* card = Template<BocceBallCard>(parent, "Card", size);
  card->levelIndexLabel = Label(card->GetGameObject(), "LevelIndex");
  card->levelCountLabel = Label(card->GetGameObject(), "LevelCount");
  card->levelFillBar = Child<engine::Image>(card->GetGameObject(), "Fill");
  card->nameLabel = Label(card->GetGameObject(), "Name");
  card->lockedShow.push_back(engine::GameObject::Create("Lock", card->GetTransform()));
  return card;
}

// The ball collection page: the selected balls' slots, the sections of
// cards, and the change view.
BocceBallsScreen* BuildBallsPage(engine::GameObject* page, Vector2 size) {
  auto* screen = page->AddComponent<BocceBallsScreen>();
  engine::RectTransform* scroll = Rect(page, "Scroll", size);
  screen->scrollContainer = scroll->GetGameObject();
  engine::RectTransform* content = Rect(scroll->GetGameObject(), "Content", {size.x, 100});
  screen->contentRect = content;
  screen->scrollRect = scroll->GetGameObject()->AddComponent<engine::ScrollRect>();
  screen->scrollRect->horizontal = false;
  screen->scrollRect->content = content;
  ArsenalGroup* group = Template<ArsenalGroup>(content, "Arsenal", {size.x, 0});
  group->GetGameObject()->SetActive(true);
  group->label = Label(group->GetGameObject(), "Heading");
  group->reservedTop = 30;
  group->reservedBottom = 10;
  group->paddingX = 15;
  screen->arsenalGroup = group;
  SelectedCardHolder* slot = Template<SelectedCardHolder>(content, "Slot", {size.x * 0.3f, 160});
  slot->typeLabel = Label(slot->GetGameObject(), "Type");
  slot->container = engine::GameObject::Create("Wobble", slot->GetTransform())->GetTransform();
  slot->ballCard.template_ = CardTemplate(slot->container.Get(), {size.x * 0.28f, 150})->GetGameObject();
  slot->ballCard.parent = slot->container;
  screen->selectedBallPool.template_ = slot->GetGameObject();
  screen->selectedBallPool.parent = content;
  BallsSelectionSectionPanel* header = Template<BallsSelectionSectionPanel>(content, "Section", {size.x, 60});
  header->sectionLabel = Label(header->GetGameObject(), "Label");
  header->background = Rect(header->GetGameObject(), "Background", {size.x, 60});
  header->additionalBackgroundHeight = 12;
  screen->sectionPool.template_ = header->GetGameObject();
  screen->sectionPool.parent = content;
  screen->ballPool.template_ = CardTemplate(content, {size.x * 0.3f, 220})->GetGameObject();
  screen->ballPool.parent = content;
  engine::RectTransform* change = Rect(page, "ChangeView", {size.x * 0.8f, size.y * 0.6f}, {}, false);
  screen->arsenalContainer = change;
  ArsenalGroup* changeGroup = Template<ArsenalGroup>(change, "Arsenal", {size.x * 0.8f, 0});
  changeGroup->GetGameObject()->SetActive(true);
  changeGroup->reservedTop = 30;
  changeGroup->reservedBottom = 10;
  screen->arsenalGroupInChangeBall = changeGroup;
  screen->arsenalSelectedBallPool.template_ = slot->GetGameObject();
  screen->arsenalSelectedBallPool.parent = change;
  screen->changeBallCard.template_ = screen->ballPool.template_;
  screen->changeBallCard.parent = change;
  return screen;
}

// One box slot of the home page's row.
engine::GameObject* BoxSlotTemplate(engine::GameObject* row, Vector2 size) {
  engine::RectTransform* rect = Rect(row, "BoxSlot", size, {}, false);
  engine::GameObject* go = rect->GetGameObject();
  auto* slot = go->AddComponent<BoxCasesSlot>();
  slot->emptyContainer = Rect(go, "Empty", size)->GetGameObject();
  slot->fullContainer = Rect(go, "Full", size)->GetGameObject();
  slot->readyToOpen = Rect(go, "Ready", size)->GetGameObject();
  slot->openingContainer = Rect(go, "Opening", size)->GetGameObject();
  slot->widgetsToHide = {slot->emptyContainer, slot->fullContainer, slot->readyToOpen, slot->openingContainer};
  slot->timeLabel = Label(go, "Time");
  slot->lootBoxImages = {Child<engine::Image>(go, "Box")};
  slot->tourLabels = {Label(go, "Court")};
  engine::Ref<BoxCasesSlot> ref(slot);
  go->AddComponent<engine::Button>()->onClick += [ref] {
    if (BoxCasesSlot* s = ref.Get()) s->Button_OnClick();
  };
  return go;
}

// The home page: the last room played, Play, the box slots and the free box.
MainSection* BuildHomePage(engine::GameObject* page, Vector2 size, engine::Button*& play) {
  auto* home = page->AddComponent<MainSection>();
  home->roomNameLabel = Label(page, "RoomName");
  home->roomImage = Child<engine::Image>(page, "RoomImage");
  engine::Ref<MainSection> ref(home);
  play = MakeButton(page, "Play", {size.x * 0.5f, 140}, {0, size.y * 0.05f}, [ref] {
    if (MainSection* s = ref.Get()) s->ButtonCallback_OnPlay();
  });
  engine::RectTransform* row = Rect(page, "BoxCases", {size.x, 200}, {0, -size.y * 0.3f});
  home->boxCases = row->GetGameObject()->AddComponent<BoxCases>();
  home->boxCases->boxCasesPool.parent = row;
  home->boxCases->boxCasesPool.template_ = BoxSlotTemplate(row->GetGameObject(), {size.x * 0.22f, 200});
  engine::RectTransform* free = Rect(page, "FreeBox", {size.x * 0.3f, 120}, {size.x * 0.3f, size.y * 0.25f});
  auto* freeBox = free->GetGameObject()->AddComponent<FreeBoxButton>();
  freeBox->boxImages = {Child<engine::Image>(free->GetGameObject(), "Box")};
  freeBox->noBoxesLook = Rect(free->GetGameObject(), "NoBoxes", {size.x * 0.3f, 120})->GetGameObject();
  freeBox->boxesAvailableLook = Rect(free->GetGameObject(), "Boxes", {size.x * 0.3f, 120})->GetGameObject();
  freeBox->mainLabel = Label(free->GetGameObject(), "Label");
  engine::Ref<FreeBoxButton> freeRef(freeBox);
  free->GetGameObject()->AddComponent<engine::Button>()->onClick += [freeRef] {
    if (FreeBoxButton* f = freeRef.Get()) f->ButtonCallback_OnFreeBoxClick();
  };
  home->freeBoxButton = freeBox;
  return home;
}

// The currency shop page: a vertical scroll of sections of tiles.
CurrencyShopScreen* BuildShopPage(engine::GameObject* page, Vector2 size) {
  auto* shop = page->AddComponent<CurrencyShopScreen>();
  engine::RectTransform* view = Rect(page, "Scroll", size);
  shop->scroll = view->GetGameObject()->AddComponent<engine::ScrollRect>();
  shop->scroll->horizontal = false;
  engine::RectTransform* content = Rect(view->GetGameObject(), "Content", {size.x, 0});
  content->SetPivot({0.5f, 1});
  shop->scroll->content = content;
  shop->container = content;
  auto topAnchored = [](engine::RectTransform* rect) {
    rect->SetAnchorMin({0.5f, 1});
    rect->SetAnchorMax({0.5f, 1});
  };
  engine::RectTransform* header = Rect(page, "SectionHeader", {size.x, 60}, {}, false);
  topAnchored(header);
  header->GetGameObject()->AddComponent<BallsSelectionSectionPanel>()->sectionLabel = Label(header->GetGameObject(), "Title");
  shop->sectionTemplate = header->GetGameObject();
  engine::RectTransform* tile = Rect(page, "Tile", {size.x * 0.3f, 240}, {}, false);
  topAnchored(tile);
  auto* item = tile->GetGameObject()->AddComponent<CurrencyShopItem>();
  item->nameLabel = Label(tile->GetGameObject(), "Name");
  item->priceLabel = Label(tile->GetGameObject(), "Price");
  item->getsCurrencyLabel = Label(tile->GetGameObject(), "Gets");
  item->image = Child<engine::Image>(tile->GetGameObject(), "Image");
  engine::Ref<CurrencyShopItem> ref(item);
  tile->GetGameObject()->AddComponent<engine::Button>()->onClick += [ref] {
    if (CurrencyShopItem* i = ref.Get()) i->ButtonCallback_OnClick();
  };
  shop->defaultTemplate = tile->GetGameObject();
  return shop;
}

}  // namespace

GameScene GameScene::Build() {
  GameScene scene;
  scene.match = MatchScene::Build();
  MainTabsHolder* tabs = scene.match.tabs;
  NavigationManager* nav = scene.match.nav;
  engine::GameObject* ui = tabs->GetTransform()->Parent()->GetGameObject();
  const float width = static_cast<float>(engine::Screen::Width());
  const float height = static_cast<float>(engine::Screen::Height());
  const Vector2 page{width, height * 0.8f};

  // The tabs: one page fills the view; the view snaps onto a page.
  engine::GameObject* t = tabs->GetGameObject();
  engine::RectTransform* container = Rect(t, "MainContainer", page, {width * 0.5f, height * 0.45f});
  tabs->mainContainer = container;
  auto* scroll = container->GetGameObject()->AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  engine::RectTransform* content = Rect(container->GetGameObject(), "Pages", page);
  scroll->content = content;
  tabs->scroll = scroll;
  auto* snap = container->GetGameObject()->AddComponent<ScrollCenter>();
  snap->scroll = scroll;
  snap->curve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  tabs->snapping = snap;
  engine::GameObject* ballsPage = Rect(content->GetGameObject(), "BallsPage", page)->GetGameObject();
  engine::GameObject* homePage = Rect(content->GetGameObject(), "HomePage", page)->GetGameObject();
  engine::GameObject* shopPage = Rect(content->GetGameObject(), "ShopPage", page)->GetGameObject();
  tabs->tabScreens = {ballsPage, homePage, shopPage};
  scene.balls = BuildBallsPage(ballsPage, page);
  scene.home = BuildHomePage(homePage, page, scene.play);
  scene.shop = BuildShopPage(shopPage, page);
  tabs->ballCollection = scene.balls;
  tabs->mainSection = scene.home;
  tabs->currencyShop = scene.shop;
  // The tab bar under the pages.
  engine::Ref<MainTabsHolder> tabsRef(tabs);
  const float bar = height * 0.05f;
  MakeButton(t, "BallsTab", {width / 3, bar * 2}, {width / 6, bar}, [tabsRef] {
    if (MainTabsHolder* h = tabsRef.Get()) h->ButtonCallback_ShowShop();
  });
  MakeButton(t, "HomeTab", {width / 3, bar * 2}, {width / 2, bar}, [tabsRef] {
    if (MainTabsHolder* h = tabsRef.Get()) h->ButtonCallback_ShowMainSection();
  });
  MakeButton(t, "ShopTab", {width / 3, bar * 2}, {width * 5 / 6, bar}, [tabsRef] {
    if (MainTabsHolder* h = tabsRef.Get()) h->ButtonCallback_ShowCurrencyShopSection();
  });

  // What the tabs hand the configuration to, and the tutorial match.
  tabs->showPages = [](MainTabsHolder& holder, MainConfig* config) {
    if (auto* b = holder.GetObject<BocceBallsScreen>()) b->ShowTab(config->balls.Get());
    if (auto* m = holder.GetObject<MainSection>()) m->ShowTab(config);
    if (auto* s = holder.GetObject<CurrencyShopScreen>()) s->ShowTab(config);
  };
  tabs->tutorialArenas = [](MainConfig* config) -> ArtSceneDB* {
    MultiplayerRoomsDB* rooms = config ? MultiplayerRoomsDB::Of(*config) : nullptr;
    return rooms ? rooms->artSceneDB : nullptr;
  };
  tabs->practiceAimGame = [](MainTabsHolder& holder, ArtSceneDB::ArtSceneDef* arena) {
    MainSection::PracticeAimGame(holder.config.Get(), arena);
  };

  scene.lobby = LobbyScene::Build(nav, ui);
  engine::RectTransform* next = Rect(ui, "NextMatchScreen", {width, height}, {width * 0.5f, height * 0.5f}, false);
  scene.nextMatch = next->GetGameObject()->AddComponent<NextMatchScreen>();
  nav->Register(next->GetGameObject());
  return scene;
}
