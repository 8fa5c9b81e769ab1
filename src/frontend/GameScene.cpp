/*
 * Builds the front end's screens in code on top of the match scene and wires their buttons to the
 * screen components. GameScene::Build takes the tabs and the navigation from the match scene,
 * fills the three tab pages, then adds the lobby, the dialogs, the box show and the wallet views.
 * The builders store what they make in the screen components' fields and keep the main screens and
 * buttons in the GameScene. Repeated items are made once as templates for pools to clone.
 * LayOutBoxSlots places the box slots again after the home page has changed them.
 */
#include "src/frontend/GameScene.h"

#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "src/balls_screens/BallPropertiesScreen.h"
#include "src/balls_screens/BallScreenWidgets.h"
#include "src/balls_screens/BocceBallsScreen.h"
#include "src/economy/BoxScreens.h"
#include "src/economy/ConfirmPurchaseScreen.h"
#include "src/economy/CurrencyShopScreen.h"
#include "src/economy/LootBoxScreen.h"
#include "src/foundation/ScrollCenter.h"
#include "src/frontend/SceneParts.h"
#include "src/frontend/XaSupportMenu.h"
#include "src/match/GameMechanicsUI.h"
#include "src/online/MultiplayerRoomsDB.h"

namespace {

using engine::Vector2;

using scene_parts::Child;
using scene_parts::Label;
using scene_parts::Rect;

// The name serves twice, as the object's name and as the text on the button. The label sits on the
// button's own object, so callers that need to change the text get it from there with
// GetComponent.
template <class F>
engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, Vector2 size, Vector2 at, F onClick) {
  engine::RectTransform* rect = Rect(parent, name, size, at);
  rect->GetGameObject()->AddComponent<engine::TextLabel>()->SetText(name);
  auto* button = rect->GetGameObject()->AddComponent<engine::Button>();
  button->onClick += onClick;
  return button;
}

// The button of a template's object calling a component on the same
// object: bound whenever the object is enabled, so each clone calls its own
// component (a handler made for the template would call the template's).
template <class T, void (T::*Method)()>
class OwnButton : public engine::Cloneable<OwnButton<T, Method>> {
 protected:
  // Looks both components up on its own object at enable time, so the Button and the T have to be
  // there before the object is enabled. If either is missing, nothing is bound and the button
  // keeps the handlers it had.
  void OnEnable() override {
    engine::GameObject* go = this->GetGameObject();
    auto* button = go->template GetComponent<engine::Button>();
    T* target = go->template GetComponent<T>();
    if (!button || !target) return;
    // Enabling can happen many times. Without the clear, a second enable would add the method
    // again and one tap would call it twice. The clear also drops handlers added by other code, so
    // those do not outlast the next enable.
    button->onClick.Clear();
    button->onClick.Add(engine::Delegate<void()>(target, Method));
  }
};

// An inactive template with a rectangle of the size and a component T.
template <class T>
T* Template(engine::Transform* parent, const std::string& name, Vector2 size) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  go->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
  T* t = go->AddComponent<T>();
  // Switched off last, once the component is in place. A caller that wants to use the object
  // itself instead of cloning it has to switch it on again, as the arsenal groups do.
  go->SetActive(false);
  return t;
}

// One look for the ball cards in the slots, the collection, the ball details and the box show,
// which differ only in size. It adds no button: a caller whose cards take taps adds a Button and
// an OwnButton itself.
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
  // This page scrolls only up and down, while the view around the pages, set up in
  // GameScene::Build, scrolls only sideways, so the two scrolls work on different axes.
  screen->scrollRect->horizontal = false;
  screen->scrollRect->content = content;
  ArsenalGroup* group = Template<ArsenalGroup>(content, "Arsenal", {size.x, 0});
  // Template leaves its object inactive, but this group goes to the screen directly and not to a
  // pool, so it has to be switched on here.
  group->GetGameObject()->SetActive(true);
  group->label = Label(group->GetGameObject(), "Heading");
  group->reservedTop = 30;
  group->reservedBottom = 10;
  group->paddingX = 15;
  screen->arsenalGroup = group;
  SelectedCardHolder* slot = Template<SelectedCardHolder>(content, "Slot", {size.x * 0.3f, 160});
  slot->typeLabel = Label(slot->GetGameObject(), "Type");
  slot->container = engine::GameObject::Create("Wobble", slot->GetTransform())->GetTransform();
  // The card hangs under the inner object and not under the slot, so moving that object moves the
  // card while the slot keeps its place in the page. The card is slightly smaller than the slot:
  // on a page 1000 wide it is 280 by 150 inside 300 by 160.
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
  // A tap on a card or a slot opens the ball's details.
  BocceBallCard* card = CardTemplate(content, {size.x * 0.3f, 220});
  card->GetGameObject()->AddComponent<engine::Button>();
  card->GetGameObject()->AddComponent<OwnButton<BocceBallCard, &BocceBallCard::ButtonCallback_OnClick>>();
  // The slot is already set as its pool's template, but the pool refers to this same object, so
  // components added here still reach the clones made afterwards. They have to be added before the
  // first clone.
  slot->GetGameObject()->AddComponent<engine::Button>();
  slot->GetGameObject()->AddComponent<OwnButton<SelectedCardHolder, &SelectedCardHolder::ButtonCallback_OnClick>>();
  screen->ballPool.template_ = card->GetGameObject();
  screen->ballPool.parent = content;
  engine::RectTransform* change = Rect(page, "ChangeView", {size.x * 0.8f, size.y * 0.6f}, {}, false);
  screen->arsenalContainer = change;
  ArsenalGroup* changeGroup = Template<ArsenalGroup>(change, "Arsenal", {size.x * 0.8f, 0});
  changeGroup->GetGameObject()->SetActive(true);
  changeGroup->reservedTop = 30;
  changeGroup->reservedBottom = 10;
  screen->arsenalGroupInChangeBall = changeGroup;
  // The change view clones the same slot and card templates as the page and differs only in the
  // parent, so an edit to either template shows in both places.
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
  // The four looks all have the slot's full size and cover one another, so they are alternatives
  // and not parts of one picture. The list names all four, and a new look belongs in it too.
  slot->widgetsToHide = {slot->emptyContainer, slot->fullContainer, slot->readyToOpen, slot->openingContainer};
  slot->timeLabel = Label(go, "Time");
  slot->lootBoxImages = {Child<engine::Image>(go, "Box")};
  slot->tourLabels = {Label(go, "Court")};
  go->AddComponent<engine::Button>();
  go->AddComponent<OwnButton<BoxCasesSlot, &BoxCasesSlot::Button_OnClick>>();
  return go;
}

// The slots of the row side by side, centred, in the order the row made
// them.
void LayOutBoxSlots(MainSection& home) {
  // Has to run again whenever the set of active slots may have changed, which is why both the
  // page's ShowTab and the open-box button are followed by it. A home page without a row is left
  // alone.
  BoxCases* row = home.boxCases.Get();
  if (!row) return;
  std::vector<engine::RectTransform*> shown;
  for (int i = 0; i < row->GetTransform()->ChildCount(); ++i) {
    auto* slot = dynamic_cast<engine::RectTransform*>(row->GetTransform()->GetChild(i));
    // Inactive children are passed over, so a switched-off slot takes no room in the row, and so
    // are children that are not box slots.
    if (slot && slot->GetGameObject()->ActiveSelf() && slot->GetGameObject()->GetComponent<BoxCasesSlot>())
      shown.push_back(slot);
  }
  constexpr float kGap = 10;
  for (size_t i = 0; i < shown.size(); ++i) {
    const float w = shown[i]->SizeDelta().x;
    // Counts from the middle of the row: three slots 100 wide get (0 - 1) * 110 = -110, then 0,
    // then 110, and two get -55 and 55. The spacing uses each slot's own width, so it is even only
    // when the widths are equal. With no slots the loop body never runs, so the unsigned size() -
    // 1 is never taken from zero.
    const float x = (static_cast<float>(i) - static_cast<float>(shown.size() - 1) * 0.5f) * (w + kGap);
    shown[i]->SetLocalPosition({x, 0, 0});
  }
}

// The home page: the last room played, Play, the box slots, the free box
// and the box button.
MainSection* BuildHomePage(engine::GameObject* page, Vector2 size, engine::Button*& play, engine::Button*& openBox) {
  auto* home = page->AddComponent<MainSection>();
  home->roomNameLabel = Label(page, "RoomName");
  home->roomImage = Child<engine::Image>(page, "RoomImage");
  // The tap handlers here and in the other builders capture a Ref and ask it for the component on
  // each tap, so a tap does nothing when the Ref gives null.
  engine::Ref<MainSection> ref(home);
  play = MakeButton(page, "Play", {size.x * 0.5f, 140}, {0, size.y * 0.05f}, [ref] {
    if (MainSection* s = ref.Get()) s->ButtonCallback_OnPlay();
  });
  // Offsets count from the page's own origin, with y going up. On a page 1000 high the row is at
  // -300, Play at 50, and the free box and the box button at 250, on opposite sides.
  engine::RectTransform* row = Rect(page, "BoxCases", {size.x, 200}, {0, -size.y * 0.3f});
  home->boxCases = row->GetGameObject()->AddComponent<BoxCases>();
  home->boxCases->boxCasesPool.parent = row;
  // The slot template is itself a child of the row it serves, so code that walks the row's
  // children meets it as well and has to tell it apart from the slots in use.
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
  openBox = MakeButton(page, "OpenBox", {size.x * 0.3f, 120}, {-size.x * 0.3f, size.y * 0.25f}, [ref] {
    if (MainSection* s = ref.Get()) {
      s->ButtonCallback_OnOpenBox();
      // Laid out after the callback, so that the places follow the slots it has left active.
      LayOutBoxSlots(*s);
    }
  });
  return home;
}


// The currency shop page: a vertical scroll of sections of tiles.
CurrencyShopScreen* BuildShopPage(engine::GameObject* page, Vector2 size) {
  auto* shop = page->AddComponent<CurrencyShopScreen>();
  engine::RectTransform* view = Rect(page, "Scroll", size);
  shop->scroll = view->GetGameObject()->AddComponent<engine::ScrollRect>();
  shop->scroll->horizontal = false;
  // The content starts with no height. With its pivot on the top edge, height given to it later
  // extends downwards and the top stays where it is.
  engine::RectTransform* content = Rect(view->GetGameObject(), "Content", {size.x, 0});
  content->SetPivot({0.5f, 1});
  shop->scroll->content = content;
  shop->container = content;
  // Putting both anchors on one point keeps the rectangle's size independent of its parent's, and
  // its position then counts from the parent's top centre. That matches the content, whose pivot
  // is at the top too.
  auto topAnchored = [](engine::RectTransform* rect) {
    rect->SetAnchorMin({0.5f, 1});
    rect->SetAnchorMax({0.5f, 1});
  };
  // The header and tile templates are children of the page and not of the scrolled content, so the
  // content starts out with no children.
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
  tile->GetGameObject()->AddComponent<engine::Button>();
  tile->GetGameObject()->AddComponent<OwnButton<CurrencyShopItem, &CurrencyShopItem::ButtonCallback_OnClick>>();
  shop->defaultTemplate = tile->GetGameObject();
  return shop;
}

// A plain screen object under the UI: its children are placed in screen
// pixels.
template <class T>
T* ScreenObject(engine::GameObject* ui, const std::string& name) {
  return engine::GameObject::Create(name, ui->GetTransform())->AddComponent<T>();
}

// The box details dialog: the box, what it holds, the time left, its one
// button in two looks and Back.
void BuildBoxDialog(engine::GameObject* ui, float width, float height, GameScene& scene) {
  auto* dialog = ScreenObject<LootCaseUnlockScreen>(ui, "LootCaseUnlockScreen");
  engine::GameObject* d = dialog->GetGameObject();
  Rect(d, "Panel", {width * 0.8f, height * 0.6f}, {width * 0.5f, height * 0.5f});
  dialog->boxImage = Child<engine::Image>(d, "BoxImage");
  dialog->boxNameLabel = Label(d, "Name");
  dialog->boxSeasonLabel = Label(d, "Court");
  dialog->totalCardCount = Label(d, "Cards");
  // Each optional line has its own container with the label inside it, so switching the container
  // off hides the line and its text together.
  dialog->atLeastRareContainer = engine::GameObject::Create("AtLeastRare", d->GetTransform());
  dialog->atLeastRareCount = Label(dialog->atLeastRareContainer.Get(), "Count");
  dialog->atLeastEpicContainer = engine::GameObject::Create("AtLeastEpic", d->GetTransform());
  dialog->atLeastEpicCount = Label(dialog->atLeastEpicContainer.Get(), "Count");
  dialog->cashContainer = engine::GameObject::Create("Cash", d->GetTransform());
  dialog->cashLabel = Label(dialog->cashContainer.Get(), "Range");
  dialog->timeLeftContainer = engine::GameObject::Create("TimeLeft", d->GetTransform());
  dialog->timeLeftLabel = Label(dialog->timeLeftContainer.Get(), "Time");
  dialog->loadingContainer = engine::GameObject::Create("Loading", d->GetTransform());
  dialog->loadingContainer->AddComponent<engine::CanvasGroup>();
  engine::Ref<LootCaseUnlockScreen> ref(dialog);
  // One handler serves both looks of the button, so a tap does the same thing whichever of the two
  // is shown.
  auto open = [ref] {
    if (LootCaseUnlockScreen* screen = ref.Get()) screen->ButtonCallback_OnOpen();
  };
  const Vector2 buttonSize{width * 0.5f, height * 0.1f};
  // Both looks share this size and place, so swapping one for the other does not move the button.
  // On a 1000 by 2000 screen each is 500 by 200, centred at 500, 640.
  const Vector2 buttonAt{width * 0.5f, height * 0.32f};
  scene.boxDialogButton = MakeButton(d, "Button", buttonSize, buttonAt, open);
  scene.boxDialogPriceButton = MakeButton(d, "PriceButton", buttonSize, buttonAt, open);
  dialog->nomalButton = scene.boxDialogButton->GetGameObject();
  dialog->openButton = scene.boxDialogPriceButton->GetGameObject();
  // These are the labels MakeButton put on the two buttons. Both are listed because either look
  // can be the one on screen.
  dialog->buttonLabel = {scene.boxDialogButton->GetGameObject()->GetComponent<engine::TextLabel>(),
                         scene.boxDialogPriceButton->GetGameObject()->GetComponent<engine::TextLabel>()};
  scene.boxDialogBack = MakeButton(d, "Back", {width * 0.3f, height * 0.08f}, {width * 0.5f, height * 0.22f}, [ref] {
    if (LootCaseUnlockScreen* screen = ref.Get()) screen->ButtonCallback_OnBack();
  });
  scene.boxDialog = dialog;
  // The navigation gets the dialog only after its fields and buttons are set. The other builders
  // keep the same order.
  scene.match.nav->Register(d);
}

// The ball details: the card, a bar per property, Choose (and Upgrade with
// its cost when the player can upgrade), the locked view and Back.
void BuildBallDetails(engine::GameObject* ui, float width, float height, GameScene& scene) {
  auto* details = ScreenObject<BallPropertiesScreen>(ui, "BallPropertiesScreen");
  engine::GameObject* d = details->GetGameObject();
  details->escToGoBack = true;
  Rect(d, "Panel", {width * 0.8f, height * 0.8f}, {width * 0.5f, height * 0.5f});
  engine::RectTransform* bars = Rect(d, "Bars", {width * 0.45f, height * 0.45f}, {width * 0.62f, height * 0.58f});
  details->propertyLineContainer = bars;
  BallPropertyLine* bar = Template<BallPropertyLine>(bars, "Bar", {width * 0.45f, 44});
  bar->titleLabel = Label(bar->GetGameObject(), "Title");
  bar->countLabel = Label(bar->GetGameObject(), "Count");
  bar->upgradeLabel = Label(bar->GetGameObject(), "Upgrade");
  bar->fillImage = Child<engine::Image>(bar->GetGameObject(), "Fill");
  bar->fillUpgrade = Child<engine::Image>(bar->GetGameObject(), "FillUp");
  bar->fillMax = Child<engine::Image>(bar->GetGameObject(), "FillMax");
  // The bar template lies in the same container that receives its clones, and Template has left it
  // inactive, so it does not show among them.
  details->propertyLinePool.template_ = bar->GetGameObject();
  details->propertyLinePool.parent = bars;
  details->padding = 8;
  engine::RectTransform* cardAt = Rect(d, "Card", {width * 0.22f, height * 0.45f}, {width * 0.25f, height * 0.58f});
  // The holder sets the card's place and the template repeats the holder's size, so the two sizes
  // have to be changed together.
  details->ballCardTemplate.template_ = CardTemplate(cardAt, {width * 0.22f, height * 0.45f})->GetGameObject();
  details->ballCardTemplate.parent = cardAt;
  engine::Ref<BallPropertiesScreen> ref(details);
  auto choose = [ref] {
    if (BallPropertiesScreen* screen = ref.Get()) screen->ButtonCallback_OnChooseSlot();
  };
  const Vector2 buttonSize{width * 0.25f, height * 0.1f};
  engine::GameObject* chooseView = engine::GameObject::Create("ChooseSlot", d->GetTransform());
  // Choose exists twice, with the same handler: alone in the middle here, and to the left of
  // Upgrade in the other view. On a screen 1000 wide the pair spans 225 to 475 and 525 to 775,
  // which leaves a gap of 50.
  scene.ballDetailsChoose = MakeButton(chooseView, "Choose", buttonSize, {width * 0.5f, height * 0.24f}, choose);
  engine::GameObject* upgradeView = engine::GameObject::Create("ChooseSlotAndUpgrade", d->GetTransform());
  scene.ballDetailsChooseBeside = MakeButton(upgradeView, "Choose", buttonSize, {width * 0.35f, height * 0.24f}, choose);
  scene.ballDetailsUpgrade = MakeButton(upgradeView, "Upgrade", buttonSize, {width * 0.65f, height * 0.24f}, [ref] {
    if (BallPropertiesScreen* screen = ref.Get()) screen->ButtonCallback_OnUpgrade();
  });
  // The upgrade button's own label doubles as the cost label, so a cost written to it takes the
  // place of the word the button was made with.
  details->upgradeCostLabel = scene.ballDetailsUpgrade->GetGameObject()->GetComponent<engine::TextLabel>();
  engine::GameObject* lockedView = engine::GameObject::Create("LockedView", d->GetTransform());
  details->lockLabel = Label(lockedView, "Locked");
  details->chooseSlotContainer = chooseView;
  details->chooseSlotAndUpgradeContainer = upgradeView;
  details->lockedContainer = lockedView;
  // The three views are alternatives for the same part of the dialog, so they are listed together.
  // The card, the bars and Back are outside them and stay whichever view is shown.
  details->widgetsToHide = {chooseView, upgradeView, lockedView};
  scene.ballDetailsBack = MakeButton(d, "Back", {width * 0.15f, height * 0.08f}, {width * 0.18f, height * 0.84f}, [ref] {
    if (BallPropertiesScreen* screen = ref.Get()) screen->ButtonCallback_OnBack();
  });
  scene.ballDetails = details;
  scene.match.nav->Register(d);
}

// Makes a card that is used in place, with no pool and no template. The box show has one for chips
// and one for gold, both under the moving object.
CurrencyCard* CurrencyCardOf(engine::GameObject* parent, const std::string& name, Vector2 size) {
  engine::RectTransform* rect = Rect(parent, name, size);
  auto* card = rect->GetGameObject()->AddComponent<CurrencyCard>();
  card->titleLabel = Label(rect->GetGameObject(), "Title");
  card->quantityLabel = Label(rect->GetGameObject(), "Quantity");
  return card;
}

// The box-opening show: the tap area under everything, the card that flies
// in with its counter or progress bar, the summary grid, fast-forward on
// top; and the 3D box scene it shows the box in.
void BuildBoxShow(engine::GameObject* ui, float width, float height, GameScene& scene) {
  auto* show = ScreenObject<LootBoxScreen>(ui, "LootBoxScreen");
  engine::GameObject* s = show->GetGameObject();
  engine::Ref<LootBoxScreen> ref(show);
  // Covers the whole screen and is made before the show's other widgets, so it lies beneath them.
  // Fast-forward is made last for the opposite reason: it has to stay above the cards and the
  // summary to get its own taps.
  scene.boxShowTap = MakeButton(s, "TapToContinue", {width, height}, {width * 0.5f, height * 0.5f}, [ref] {
    if (LootBoxScreen* screen = ref.Get()) screen->ButtonCallback_OnTapToContinue();
  });
  show->clickTransform = scene.boxShowTap->GetGameObject();
  engine::GameObject* main = engine::GameObject::Create("Main", s->GetTransform());
  show->mainContainer = main;

  const Vector2 cardSize{width * 0.45f, height * 0.35f};
  engine::RectTransform* cards = Rect(main, "Cards", {width, height * 0.6f}, {width * 0.5f, height * 0.55f});
  show->cardContainer = cards->GetGameObject();
  show->cardParentTransform = Rect(cards->GetGameObject(), "CardParent", cardSize);
  // The chips, gold and ball cards all hang under this object, so moving it carries whichever one
  // is shown. The start marker is a child of the card area and not of the mover, so it stays put
  // while the mover travels. On a screen 1000 high the area is centred at 550 and the marker is at
  // 550 - 400 = 150.
  engine::RectTransform* mover = Rect(show->cardParentTransform->GetGameObject(), "Mover", cardSize);
  show->cardMoverTransform = mover;
  show->cardMoverStart = Rect(cards->GetGameObject(), "MoverStart", {10, 10}, {0, -height * 0.4f});
  show->chipsCard = CurrencyCardOf(mover->GetGameObject(), "Chips", cardSize);
  show->goldCard = CurrencyCardOf(mover->GetGameObject(), "Gold", cardSize);
  show->bigBallCard.template_ = CardTemplate(mover, cardSize)->GetGameObject();
  show->bigBallCard.parent = mover;
  show->holderForFill = engine::GameObject::Create("Holder", cards->GetTransform());
  engine::GameObject* holder = show->holderForFill.Get();
  show->cardTypeLabel = Label(holder, "Type");
  show->cardLevelLabel = Label(holder, "Level");
  show->collectedCountLabel = Label(holder, "Collected");
  // Sits just below the card: with a card 350 high the lower edge is at -175 and the bar's centre
  // at -210, so the bar, 30 high, begins 20 below the card. The fill is built as wide as its
  // container, which makes its starting size a full bar.
  show->cardFillContainer = Rect(holder, "FillBar", {cardSize.x, 30}, {0, -cardSize.y * 0.6f});
  show->cardFill = Rect(show->cardFillContainer->GetGameObject(), "Fill", {cardSize.x, 30});
  show->cardFill->GetGameObject()->AddComponent<engine::Image>();
  show->newCardContainer = Rect(holder, "New", {120, 60}, {cardSize.x * 0.4f, cardSize.y * 0.45f})->GetGameObject();

  engine::RectTransform* counter = Rect(main, "Counter", {width * 0.5f, 80}, {width * 0.5f, height * 0.85f});
  auto* count = counter->GetGameObject()->AddComponent<CurrencyCountContainer>();
  count->titleLabel = Label(counter->GetGameObject(), "Title");
  count->countLabel = Label(counter->GetGameObject(), "Count");
  show->currencyCountContainer = count;
  // The new-card badge is inside the card area but is listed separately, so it can be hidden while
  // the card stays in view. The type, level and fill bar need no entry, since they go with the
  // card area.
  show->widgetsToHide = {show->cardContainer, counter->GetGameObject(), show->newCardContainer};

  // The summary: cells of the pool laid out by the show, under the top.
  engine::RectTransform* totals = Rect(main, "Totals", {width * 0.9f, height * 0.6f}, {width * 0.5f, height * 0.8f});
  show->endTotalsContainer = totals->GetGameObject();
  engine::RectTransform* cell = Rect(totals->GetGameObject(), "Cell", {width * 0.25f, height * 0.2f}, {}, false);
  auto* cellCard = cell->GetGameObject()->AddComponent<LootBoxScreenEndTotalCard>();
  // The cell has only an empty holder of its own size for the card and a badge near the upper
  // right corner. Nothing is put in the holder here.
  cellCard->cardParent = Rect(cell->GetGameObject(), "CardParent", {width * 0.25f, height * 0.2f})->GetGameObject();
  cellCard->newContainer = Rect(cell->GetGameObject(), "New", {80, 40}, {width * 0.1f, height * 0.08f})->GetGameObject();
  show->endTotalCards.template_ = cell->GetGameObject();
  show->endTotalCards.parent = totals;

  scene.boxShowFastForward =
      MakeButton(s, "FastForward", {width * 0.2f, height * 0.08f}, {width * 0.88f, height * 0.94f}, [ref] {
        if (LootBoxScreen* screen = ref.Get()) screen->ButtonCallback_OnFastFwd();
      });
  show->fastFwd = scene.boxShowFastForward->GetGameObject();
  scene.boxShow = show;
  scene.match.nav->Register(s);

  // The box scene is created without a parent, outside the UI tree, so hiding the show's screen
  // object does not hide the box. It is registered with the navigation separately for that reason.
  auto* boxScene = engine::GameObject::Create("LootBoxScene")->AddComponent<LootBoxScene>();
  boxScene->boxParent = engine::GameObject::Create("Box", boxScene->GetTransform());
  scene.match.nav->Register(boxScene->GetGameObject(), false);
}

}  // namespace

// The purchase confirmations, over everything, and the menus' wallet
// counters above the pages (a tap opens the shop at that currency).
void BuildWalletViews(engine::GameObject* ui, engine::GameObject* tabs, float width, float height, GameScene& scene) {
  engine::RectTransform* r = Rect(ui, "ConfirmPurchaseScreen", {width * 0.6f, height * 0.3f}, {width * 0.5f, height * 0.5f}, false);
  auto* confirm = r->GetGameObject()->AddComponent<ConfirmPurchaseScreen>();
  confirm->container = Rect(r->GetGameObject(), "Tile", {width * 0.3f, 240})->GetGameObject();
  confirm->text = Label(r->GetGameObject(), "Text");
  scene.purchaseConfirmation = confirm;
  scene.match.nav->Register(r->GetGameObject());
  // Each currency comes with its centre as a fraction of the screen width. At a width of 1000 the
  // counters, 300 wide, span 100 to 400 and 600 to 900. The order here is also the order of
  // walletCounters: coins first, then xadollars.
  const std::pair<CurrencyType, float> counters[] = {{CurrencyType::coins, 0.25f}, {CurrencyType::xadollars, 0.75f}};
  for (const auto& [currency, x] : counters) {
    // The counters are children of the tabs object, so they disappear along with the tabs.
    engine::RectTransform* rect =
        Rect(tabs, std::string("Wallet.") + ::ToString(currency), {width * 0.3f, height * 0.06f}, {width * x, height * 0.92f});
    auto* display = rect->GetGameObject()->AddComponent<CurrencyDisplay>();
    display->currencyType = currency;
    display->countLabel = rect->GetGameObject()->AddComponent<engine::TextLabel>();
    // Called once the currency and the label are set, so that the update has both to work with.
    display->UpdateUI();
    // Declared inside the loop, so each handler keeps its own counter and not the last one made.
    engine::Ref<CurrencyDisplay> own(display);
    rect->GetGameObject()->AddComponent<engine::Button>()->onClick += [own] {
      if (CurrencyDisplay* d = own.Get()) d->ButtonCallback_OnClick();
    };
    scene.walletCounters.push_back(display);
  }
}

GameScene GameScene::Build() {
  GameScene scene;
  XaSupportMenu::InstallNetworkCheck();
  // Has to come before the rest, because the tabs, the navigation and, through the tabs' parent,
  // the UI object are taken from its result. They are used without a check, so the match scene
  // must supply both and the tabs must have a parent.
  scene.match = MatchScene::Build();
  MainTabsHolder* tabs = scene.match.tabs;
  NavigationManager* nav = scene.match.nav;
  engine::GameObject* ui = tabs->GetTransform()->Parent()->GetGameObject();
  const float width = static_cast<float>(engine::Screen::Width());
  const float height = static_cast<float>(engine::Screen::Height());
  const Vector2 page{width, height * 0.8f};

  // The tabs: one page fills the view; the view snaps onto a page.
  engine::GameObject* t = tabs->GetGameObject();
  // The view is centred at 0.45 of the height and is 0.8 high. On a screen 1000 high it covers 50
  // to 850, which leaves the wallet counters, at 890 to 950, clear above it.
  engine::RectTransform* container = Rect(t, "MainContainer", page, {width * 0.5f, height * 0.45f});
  tabs->mainContainer = container;
  auto* scroll = container->GetGameObject()->AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  engine::RectTransform* content = Rect(container->GetGameObject(), "Pages", page);
  scroll->content = content;
  tabs->scroll = scroll;
  auto* snap = container->GetGameObject()->AddComponent<ScrollCenter>();
  snap->scroll = scroll;
  // The curve goes from 0 to 1 over a time of 0 to 1, with a slow start and a slow end.
  snap->curve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  tabs->snapping = snap;
  engine::GameObject* ballsPage = Rect(content->GetGameObject(), "BallsPage", page)->GetGameObject();
  engine::GameObject* homePage = Rect(content->GetGameObject(), "HomePage", page)->GetGameObject();
  engine::GameObject* shopPage = Rect(content->GetGameObject(), "ShopPage", page)->GetGameObject();
  // The order matches the tab buttons from left to right: balls at 0, home at 1, shop at 2.
  tabs->tabScreens = {ballsPage, homePage, shopPage};
  scene.balls = BuildBallsPage(ballsPage, page);
  scene.home = BuildHomePage(homePage, page, scene.play, scene.openBox);
  scene.shop = BuildShopPage(shopPage, page);
  tabs->ballCollection = scene.balls;
  tabs->mainSection = scene.home;
  tabs->currencyShop = scene.shop;
  // The tab bar under the pages.
  engine::Ref<MainTabsHolder> tabsRef(tabs);
  // Half the height of the tab buttons, so buttons centred at this y stand on the bottom edge of
  // the screen. Each is a third of the width: at 1200 the centres are 200, 600 and 1000, and the
  // buttons meet at 400 and 800 without a gap.
  const float bar = height * 0.05f;
  scene.ballsTab = MakeButton(t, "BallsTab", {width / 3, bar * 2}, {width / 6, bar}, [tabsRef] {
    if (MainTabsHolder* h = tabsRef.Get()) h->ButtonCallback_ShowShop();
  });
  scene.homeTab = MakeButton(t, "HomeTab", {width / 3, bar * 2}, {width / 2, bar}, [tabsRef] {
    if (MainTabsHolder* h = tabsRef.Get()) h->ButtonCallback_ShowMainSection();
  });
  scene.shopTab = MakeButton(t, "ShopTab", {width / 3, bar * 2}, {width * 5 / 6, bar}, [tabsRef] {
    if (MainTabsHolder* h = tabsRef.Get()) h->ButtonCallback_ShowCurrencyShopSection();
  });

  // What the tabs hand the configuration to, and the tutorial match.
  tabs->showPages = [](MainTabsHolder& holder, MainConfig* config) {
    if (auto* b = holder.GetObject<BocceBallsScreen>()) b->ShowTab(config->balls.Get());
    if (auto* m = holder.GetObject<MainSection>()) {
      m->ShowTab(config);
      // Follows ShowTab, so that the slots are placed as that call leaves them.
      LayOutBoxSlots(*m);
    }
    if (auto* s = holder.GetObject<CurrencyShopScreen>()) s->ShowTab(config);
  };
  // Gives null when there is no configuration or it has no rooms, so whoever calls this has to
  // accept a null result.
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
  BuildBallDetails(ui, width, height, scene);
  BuildBoxDialog(ui, width, height, scene);
  BuildBoxShow(ui, width, height, scene);
  // Comes last because later children of the UI object lie over earlier ones, and the purchase
  // confirmation has to cover the dialogs and the box show.
  BuildWalletViews(ui, t, width, height, scene);
  return scene;
}

// Finds a slot by the index of the space it shows, not by its position among the row's children.
// If the active slots show spaces 0 and 2, asking for 1 gives null, as does a missing home page or
// row.
engine::Button* GameScene::BoxSlotButton(int index) const {
  BoxCases* row = home ? home->boxCases.Get() : nullptr;
  if (!row) return nullptr;
  for (int i = 0; i < row->GetTransform()->ChildCount(); ++i) {
    engine::GameObject* go = row->GetTransform()->GetChild(i)->GetGameObject();
    auto* slot = go->GetComponent<BoxCasesSlot>();
    // The space is tested before its index is read, so a slot without one is passed over. The
    // active test keeps switched-off slots from being returned.
    if (go->ActiveSelf() && slot && slot->space && slot->space->index == index) return go->GetComponent<engine::Button>();
  }
  return nullptr;
}
