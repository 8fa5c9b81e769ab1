/*
 * Each widget here follows one pattern: Init reads the state of a slot or the free-box stock,
 * shows the matching look and, where a countdown is running, starts a routine that Update steps
 * each frame. When a box becomes ready the routine runs the set-up again, so the look changes
 * without a click. A click on a slot leads either straight to the loot or to the dialog, which
 * returns to the slot's static CreateLootAndOpenBox overloads. Paying, drawing loot and emptying a
 * slot are grouped in an XaPlayerSettings::Transaction. The catalogue is reached through BoxesOf,
 * and a null result makes the caller stop.
 */
#include "src/economy/BoxScreens.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "src/backend/ServerTime.h"
#include "src/content/MainConfig.h"
#include "src/economy/CurrencyShopScreen.h"
#include "src/economy/LootBoxScreen.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/foundation/XaFormat.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/NavigationManager.h"
#include "src/online/MultiplayerRoomsDB.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"

namespace {

using Subtype = LootBoxesDB::BoxDescriptor::Variation::Subtype;

// Gives nullptr while there is no player settings instance, so callers test the result before use.
LootBoxesBackend* Slots() {
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  return settings ? &LootBoxesBackend::Of(*settings) : nullptr;
}

// A null configuration, a missing catalogue and an asset of another type all give nullptr, so one
// test by the caller covers the three.
LootBoxesDB* BoxesOf(MainConfig* config) {
  return config && config->boxesDB ? dynamic_cast<LootBoxesDB*>(config->boxesDB.Get()) : nullptr;
}

// Drops the fraction, so 12.9 s and 12.1 s both count as 12. The countdowns compare these values
// to rewrite their labels when the second changes instead of on every frame.
int64_t WholeSeconds(engine::TimeSpan span) { return static_cast<int64_t>(span.TotalSeconds()); }

// A slot without a time provider counts as one whose time is unknown.
bool TimeKnown(LootBoxSpace& space) {
  TimeProvider* provider = space.timeProvider();
  return provider && provider->IsTimeKnown();
}

}  // namespace

// ------------------------------------------------------------ a slot

LootBoxesDB* BoxCasesSlot::boxesDB() const { return BoxesOf(config.Get()); }

// Can be run again at any time to redraw the slot from its current state; Reinit and the countdown
// do so. The old countdown is dropped before anything else, so it cannot go on writing for a slot
// that has changed. Without a slot or a catalogue the widgets stay as they were.
void BoxCasesSlot::Init(MainConfig* mainConfig, LootBoxSpace* slot) {
  config = mainConfig;
  space = slot;
  action = nullptr;
  LootBoxesDB* boxes = boxesDB();
  if (!space || !boxes) return;
  // Clears the previous look before one of the containers is shown. A container that is not in
  // widgetsToHide would stay visible beside the new one.
  Xa::Hide(widgetsToHide);
  LootBoxesDB::BoxDescriptor* box = space->GetBox(*boxes);
  // A slot whose box is not found in the catalogue is drawn as empty, even if it is occupied.
  if (!box || !space->isOccupied()) {
    Xa::Show(emptyContainer);
    return;
  }
  for (const auto& image : lootBoxImages)
    if (image) image->sprite = box->sprite;
  // Ready is tested before opening, so a slot that answers yes to both gets the ready look and no
  // countdown.
  if (space->IsReadyToOpen(*boxes)) {
    Xa::Show(readyToOpen);
  } else if (space->isOpening()) {
    Xa::Show(openingContainer);
    action = DoUpdateTime(this);
    // Runs the first step now, so the time label is filled in before the next Update.
    Xa::UpdateEnumerator(action);
  } else {
    Xa::Show(fullContainer);
  }
  for (const auto& label : tourLabels) Xa::ChangeText(label, LootBoxesDB::FormatSeason(space->season()));
}

void BoxCasesSlot::UpdateTime(engine::TimeSpan timeLeft, LootBoxSpace& slot) {
  Xa::ChangeText(timeLabel, TimeKnown(slot) ? XaFormat::FormatTimeSpan(timeLeft) : std::string("Loading"));
}

// Counts down for as long as the box is opening. It ends when the catalogue is gone or when the
// box is ready, in which case Init chooses the new look.
engine::Routine BoxCasesSlot::DoUpdateTime(BoxCasesSlot* self) {
  LootBoxSpace* slot = self->space;
  LootBoxesDB* boxes = self->boxesDB();
  if (!slot || !boxes) co_return;
  engine::TimeSpan last = slot->TimeLeftTillOpen(*boxes);
  self->UpdateTime(last, *slot);
  while (true) {
    boxes = self->boxesDB();  // a content update may have taken it while this waited
    if (!boxes) co_return;
    // Within the same whole second only a frame is waited: going from 65.9 s to 65.1 s writes
    // nothing, and 64.9 s rewrites the label.
    if (WholeSeconds(slot->TimeLeftTillOpen(*boxes)) == WholeSeconds(last)) {
      co_yield engine::NextFrame{};
      continue;
    }
    last = slot->TimeLeftTillOpen(*boxes);
    self->UpdateTime(last, *slot);
    if (slot->IsReadyToOpen(*boxes)) {
      self->Init(self->config.Get(), slot);
      co_return;
    }
  }
}

void BoxCasesSlot::Update() { Xa::UpdateEnumerator(action); }

// A slot that reports isOpened gives its loot at once; an occupied slot in another state brings up
// the dialog, whose button depends on that state.
void BoxCasesSlot::Button_OnClick() {
  LootBoxesDB* boxes = boxesDB();
  if (!space || !boxes || !space->isOccupied()) return;
  if (space->isOpened()) {
    // The catalogue tested above was reached through config, so config is not null here.
    CreateLootAndOpenBox(*space, *boxes, *config.Get());
    return;
  }
  NavigationManager* nav = NavigationManager::instance();
  LootCaseUnlockScreen* dialog = nav ? nav->GetObject<LootCaseUnlockScreen>() : nullptr;
  if (!dialog) return;
  if (!space->GetBox(*boxes)) return;
  LootCaseUnlockScreen::InitArgs args;
  args.boxType = LootBoxesDB::LootBoxType(space->boxType());
  args.config = config;
  // With space set, the dialog describes and draws the loot through the slot, so this value does
  // not decide the contents.
  args.subtype = Subtype::Normal;
  args.season = space->season();
  args.space = space;
  // Lets the dialog have this widget redraw itself from the slot when it is done.
  args.onComplete = engine::Delegate<void()>(this, &BoxCasesSlot::Reinit);
  dialog->Show(std::move(args), *nav);
}

// Serves both the direct click and the dialog. On the dialog's paid path OpenForSpace already
// holds a transaction that includes the payment, and the one opened here nests inside it.
void BoxCasesSlot::CreateLootAndOpenBox(LootBoxSpace& slot, LootBoxesDB& boxes, MainConfig& mainConfig) {
  LootBoxesDB::BoxDescriptor* box = slot.GetBox(boxes);
  if (!box) return;
  // The payment, the loot and the slot it empties are one save: a kill at
  // any write leaves all of it or none, never the loot with the box still there.
  const XaPlayerSettings::Transaction transaction;
  // The arguments are built from the slot, so the loot has to be drawn before OpenBox empties it.
  LootBoxesDB::Loot loot = box->CreateLoot(LootBoxesDB::BoxDescriptor::CreateLootArguments::Create(slot, mainConfig));
  LootBoxScreen::Show(loot);
  slot.OpenBox();
}

// For a box that sits in no slot: there is nothing to empty, and no transaction is opened here. A
// caller that takes money has to hold one around this call, as OpenForShopItem does.
void BoxCasesSlot::CreateLootAndOpenBox(const LootBoxesDB::BoxDescriptor& box, int season, Subtype subtype,
                                        LootBoxesDB&, MainConfig& mainConfig) {
  LootBoxScreen::Show(box.CreateLoot(LootBoxesDB::BoxDescriptor::CreateLootArguments::Create(mainConfig, season, int(subtype))));
}

// Lists the widget references to be repointed when this object is cloned, so a new reference to a
// child widget needs its own line here. The slot, configuration and routine are left out because
// Init sets them.
void BoxCasesSlot::RemapReferences(const engine::CloneMap& map) {
  map.Remap(emptyContainer);
  map.Remap(fullContainer);
  map.Remap(readyToOpen);
  map.Remap(openingContainer);
  map.Remap(timeLabel);
  map.Remap(widgetsToHide);
  map.Remap(lootBoxImages);
  map.Remap(tourLabels);
}

// ------------------------------------------------------------ the row

void BoxCases::Init(MainConfig* mainConfig) {
  // Clear, Next and HideNotUsed belong together: Next hands out one widget per slot and
  // HideNotUsed puts the leftover ones away. Without a catalogue or a save no widget is taken, and
  // the row ends up empty.
  boxCasesPool.Clear();
  LootBoxesDB* boxes = BoxesOf(mainConfig);
  LootBoxesBackend* slots = Slots();
  if (boxes && slots)
    for (LootBoxSpace* slot : slots->LootSpaces(*boxes))
      if (auto* widget = boxCasesPool.Next<BoxCasesSlot>(true)) {
        // The widget is filled in before it is shown, so it does not appear with an earlier slot's
        // look.
        widget->Init(mainConfig, slot);
        Xa::Show(widget->GetGameObject());
      }
  boxCasesPool.HideNotUsed();
}

// ------------------------------------------------------------ free box

void FreeBoxButton::Init(MainConfig* mainConfig) {
  config = mainConfig;
  LootBoxesDB* boxes = BoxesOf(mainConfig);
  LootBoxesBackend* slots = Slots();
  if (!boxes || !slots) return;
  const int n = slots->StackedFreeBoxes(*boxes);
  // At least one box picture stays visible: a stock of 0 still shows one, under the look for no
  // boxes, and a stock of 3 shows three.
  ShowBoxes(std::max(n, 1));
  // Box1 only lends its picture here; the loot of a free box comes from CreateLootForFreeBox.
  if (const LootBoxesDB::BoxDescriptor* box = boxes->GetBox(LootBoxesDB::LootBoxType::Box1))
    for (const auto& image : boxImages)
      if (image) image->sprite = box->sprite;
  // Drops the old countdown first. With boxes in stock none is started, so nothing overwrites the
  // fixed label below.
  action = nullptr;
  Xa::SetActive(noBoxesLook, n <= 0);
  Xa::SetActive(boxesAvailableLook, n > 0);
  if (n > 0) {
    Xa::ChangeText(mainLabel, "Free Box");
  } else {
    action = DoChangeTime(this);
    Xa::UpdateEnumerator(action);
  }
}

// Shows the first numBoxes pictures and hides the rest. A count above the number of pictures shows
// them all: 5 boxes with 3 pictures shows 3.
void FreeBoxButton::ShowBoxes(int numBoxes) {
  for (size_t i = 0; i < boxImages.size(); ++i) Xa::SetActive(boxImages[i], static_cast<int>(i) < numBoxes);
}

engine::Routine FreeBoxButton::DoChangeTime(FreeBoxButton* self) {
  const std::string format = "Next: {0}";
  // Captures by reference are good here because the routine's locals and its self parameter live
  // in the coroutine frame, which lasts across the yields.
  auto write = [&](engine::TimeSpan t) {
    std::string text = format;
    // The 3 is the length of the placeholder, which is found at index 6 of the format, so only the
    // time after "Next: " varies.
    text.replace(text.find("{0}"), 3, XaFormat::FormatTimeSpan(t));
    Xa::ChangeText(self->mainLabel, text);
  };
  LootBoxesDB* boxes = BoxesOf(self->config.Get());
  LootBoxesBackend* slots = Slots();
  if (!boxes || !slots) co_return;
  engine::TimeSpan last = slots->TimeLeftTillFreeBox(*boxes);
  write(last);
  // Init runs the first step itself. Yielding here ends that step before the loop can call Init
  // again from inside the same Init.
  co_yield engine::NextFrame{};
  while (true) {
    // A content update may have taken the catalogue while this waited.
    boxes = BoxesOf(self->config.Get());
    slots = Slots();
    if (!boxes || !slots) co_return;
    // The stock decides when the countdown ends, not the time left, and it is read on every frame.
    if (slots->StackedFreeBoxes(*boxes) > 0) {
      self->Init(self->config.Get());
      co_return;
    }
    const engine::TimeSpan t = slots->TimeLeftTillFreeBox(*boxes);
    if (WholeSeconds(t) != WholeSeconds(last)) {
      last = t;
      write(t);
    }
    co_yield engine::NextFrame{};
  }
}

void FreeBoxButton::Update() { Xa::UpdateEnumerator(action); }

void FreeBoxButton::ButtonCallback_OnFreeBoxClick() {
  MainConfig* mainConfig = config.Get();
  LootBoxesDB* boxes = BoxesOf(mainConfig);
  LootBoxesBackend* slots = Slots();
  // The stock is tested again at the click, so a press while the button is still counting down
  // does nothing.
  if (!boxes || !slots || slots->StackedFreeBoxes(*boxes) <= 0) return;
  {
    // Using up the free box and drawing its loot are one transaction. The inner block closes it
    // before Init reads the new stock and redraws the button.
    const XaPlayerSettings::Transaction transaction;
    slots->OnFreeBoxGiven(*boxes);
    LootBoxScreen::Show(boxes->CreateLootForFreeBox(*mainConfig));
  }
  Init(mainConfig);
}

void FreeBoxButton::RemapReferences(const engine::CloneMap& map) {
  map.Remap(boxImages);
  map.Remap(noBoxesLook);
  map.Remap(boxesAvailableLook);
  map.Remap(mainLabel);
}

// ------------------------------------------------------------ the dialog

LootBoxesDB* LootCaseUnlockScreen::InitArgs::boxesDB() const { return BoxesOf(config.Get()); }

const LootBoxesDB::BoxDescriptor* LootCaseUnlockScreen::InitArgs::box() const {
  LootBoxesDB* boxes = boxesDB();
  return boxes ? boxes->GetBox(boxType) : nullptr;
}

// The dialog is filled in before Push brings it up.
void LootCaseUnlockScreen::Show(InitArgs args, NavigationManager& nav) {
  Init(std::move(args));
  nav.Push(this, true);
}

// Takes its arguments by value, which lets OpenForSpace pass the member initArgs itself: the copy
// exists before the member is overwritten.
void LootCaseUnlockScreen::Init(InitArgs args) {
  initArgs = std::move(args);
  const LootBoxesDB::BoxDescriptor* box = initArgs.box();
  LootBoxesDB* boxes = initArgs.boxesDB();
  if (boxImage) boxImage->sprite = box ? box->sprite : std::string();
  Xa::ChangeText(boxNameLabel, box ? box->name : std::string());
  // Both are reset because the steps below set them only when a case applies. Without a match the
  // button is left with None and a press carries out no action.
  action = nullptr;
  actionType = ActionType::None;
  // What the box really gives: the variation its loot is drawn from (a
  // slot's own subtype) and the amounts a draw can give (the coin range's
  // upper bound is never drawn).
  LootBoxesDB::BoxDescriptor::ContentsDescription d;
  if (initArgs.space && boxes)
    d = initArgs.space->DescribeContents(*boxes);
  else if (box)
    d = box->DescribeContents(int(initArgs.subtype), initArgs.season);
  if (d.loot) {
    Xa::ChangeText(totalCardCount, "x" + std::to_string(d.loot->cardCount));
    Xa::SetActive(atLeastRareContainer, d.loot->guaranteedRareCount > 0);
    Xa::ChangeText(atLeastRareCount, "x" + std::to_string(d.loot->guaranteedRareCount));
    Xa::SetActive(atLeastEpicContainer, d.loot->guaranteedEpicCount > 0);
    Xa::ChangeText(atLeastEpicCount, "x" + std::to_string(d.loot->guaranteedEpicCount));
  }
  Xa::ChangeText(boxSeasonLabel, LootBoxesDB::FormatSeason(initArgs.season));
  // Builds up to two lines. Coins of 50 to 100 with no cash give one line, "50 - 100" and the
  // icon; cash of 0 to 2 adds a second line after a newline. If the text stays empty the whole
  // container is hidden.
  std::string range;
  // A line whenever a draw can give any of the currency (a range from 0
  // gives some now and then).
  if (d.loot && d.coins.max > 0)
    range = std::to_string(d.coins.min) + " - " + std::to_string(d.coins.max) + "<sprite name=\"UI_Menu_Icon_Chip\"/>";
  if (d.loot && d.cash.max > 0) {
    if (!range.empty()) range += "\n";
    range += std::to_string(d.cash.min) + " - " + std::to_string(d.cash.max) + "<sprite name=\"UI_Menu_Icon_Coins\"/>";
  }
  Xa::SetActive(cashContainer, !range.empty());
  Xa::ChangeText(cashLabel, range);
  Xa::Hide(timeLeftContainer);
  if (boxes) InitWithSpace(initArgs.space, *boxes);
  // Comes after the slot's set-up, so if both a slot and a shop item were given, the item's price
  // and OpenNow would win.
  InitWithShopItem();
  // Every Init starts this check afresh, so the delay before the loading sign counts from zero
  // again.
  loadingCheckAction = LoadingCheck(this, initArgs);
  Xa::UpdateEnumerator(loadingCheckAction);
}

void LootCaseUnlockScreen::SetButtonLabels(const std::string& text) {
  for (const auto& label : buttonLabel) Xa::ChangeText(label, text);
}

void LootCaseUnlockScreen::SetPriceOnButtonLabel(const SingleCurrencyPrice& price) {
  SetButtonLabels("Open Now:\n" + std::to_string(price.cost) + price.CurrencyRichTextString());
}

// Exactly one of the two buttons is active at a time.
void LootCaseUnlockScreen::ShowButton(ButtonType type) {
  Xa::SetActive(nomalButton, type == ButtonType::NormalButton);
  Xa::SetActive(openButton, type == ButtonType::OpenButton);
}

// Turns the slot's state into a button, its label and the action a press will carry out. The order
// of the tests matters: finished boxes come first, so they are never offered for a price, and
// OpenNow is left for an occupied slot that can neither be collected nor start opening.
// UpdateTimer calls this again once the box is ready.
void LootCaseUnlockScreen::InitWithSpace(LootBoxSpace* space, LootBoxesDB& boxes) {
  if (!space) return;
  Xa::Hide(timeLeftContainer);
  if (space->isOpened() || space->IsReadyToOpen(boxes)) {
    ShowButton(ButtonType::NormalButton);
    SetButtonLabels("Open");
    actionType = ActionType::GetLoot;
  } else if (space->isOpening()) {
    ShowButton(ButtonType::OpenButton);
    actionType = ActionType::SpeedUpOpening;
    // No label is set in this case because the routine's first step, run right below, writes both
    // the time and the price.
    action = UpdateTimer(this, space);
    Xa::UpdateEnumerator(action);
  } else if (space->CanStartOpening(boxes)) {
    ShowButton(ButtonType::NormalButton);
    SetButtonLabels("Start Opening");
    actionType = ActionType::StartOpening;
  } else if (space->isOccupied()) {
    ShowButton(ButtonType::OpenButton);
    SetPriceOnButtonLabel(space->CurrentPriceToOpen(boxes));
    actionType = ActionType::OpenNow;
  }
}

void LootCaseUnlockScreen::InitWithShopItem() {
  if (!initArgs.hasShopItem) return;
  ShowButton(ButtonType::OpenButton);
  SetPriceOnButtonLabel(initArgs.shopItem.price);
  actionType = ActionType::OpenNow;
}

// Keeps the time left and the price for it in step on the dialog, and hands over to InitWithSpace
// when the box is ready.
engine::Routine LootCaseUnlockScreen::UpdateTimer(LootCaseUnlockScreen* self, LootBoxSpace* space) {
  LootBoxesDB* boxes = self->initArgs.boxesDB();
  if (!boxes) co_return;
  // Holds boxes by reference, so after the loop has looked the catalogue up again this writes from
  // the new one. It returns the whole second it has shown.
  auto write = [&] {
    Xa::Show(self->timeLeftContainer);
    Xa::ChangeText(self->timeLeftLabel, XaFormat::FormatTimeSpan(space->TimeLeftTillOpen(*boxes)));
    self->SetPriceOnButtonLabel(LootBoxSpace::PriceForTime(*boxes, space->TimeLeftTillOpen(*boxes)));
    return WholeSeconds(space->TimeLeftTillOpen(*boxes));
  };
  int64_t shown = write();
  while (true) {
    boxes = self->initArgs.boxesDB();  // a content update may have taken it while this waited
    if (!boxes) co_return;
    if (WholeSeconds(space->TimeLeftTillOpen(*boxes)) == shown) {
      // The box can become ready without a change of the whole second, since 0.4 s and 0 s both
      // count as 0, so readiness is tested in this branch too.
      if (space->IsReadyToOpen(*boxes)) {
        self->InitWithSpace(space, *boxes);
        co_return;
      }
      co_yield engine::NextFrame{};
      continue;
    }
    const int64_t now = write();
    if (space->IsReadyToOpen(*boxes)) {
      self->InitWithSpace(space, *boxes);
      co_return;
    }
    // There is no yield on this path: the next pass normally finds the same second and yields
    // there.
    shown = now;
  }
}

engine::Routine LootCaseUnlockScreen::LoadingCheck(LootCaseUnlockScreen* self, InitArgs args) {
  // A box without a slot has no countdown to wait for, so the loading sign is hidden for good.
  if (!args.space) {
    Xa::Hide(self->loadingContainer);
    co_return;
  }
  engine::CanvasGroup* group = self->loadingContainer ? self->loadingContainer->GetComponent<engine::CanvasGroup>() : nullptr;
  engine::Time::SetTimeScale(1);
  float clock = 0;
  while (true) {
    clock += engine::Time::DeltaTime();
    const float from = self->timeBeforeLoadingAppears;
    // With the default values of 0.5 and 0.5 the sign starts to fade in at 0.5 s, is half visible
    // at 0.75 s and fully visible at 1 s.
    if (group) group->alpha = engine::Mathf::InverseLerp(from, from + self->durationForLoadingFadeIn, clock);
    // The sign needs both an unknown time and the delay to have passed, so a quick answer from the
    // server does not make it flash. The loop has no end of its own and goes on until Init
    // replaces the routine.
    Xa::SetActive(self->loadingContainer, !TimeKnown(*args.space) && clock >= from);
    co_yield engine::NextFrame{};
  }
}

void LootCaseUnlockScreen::Update() {
  Xa::UpdateEnumerator(action);
  Xa::UpdateEnumerator(loadingCheckAction);
}

// Each Push here is paired with the Pop in OnDisable; changing one without the other would leave
// the blur stack uneven.
void LootCaseUnlockScreen::OnEnable() { BlurBackground::Push(BlurBackground::SourceType::UICamera, false); }
void LootCaseUnlockScreen::OnDisable() { BlurBackground::Pop(); }

// Both are called, and each returns at once if its own source, the slot or the shop item, is not
// set.
void LootCaseUnlockScreen::ButtonCallback_OnOpen() {
  OpenForSpace();
  OpenForShopItem();
}

void LootCaseUnlockScreen::ButtonCallback_OnBack() {
  // Copied before Pop, so the call afterwards does not depend on what initArgs holds by then.
  engine::Delegate<void()> onComplete = initArgs.onComplete;
  if (NavigationManager* nav = NavigationManager::instance()) nav->Pop(true);
  if (onComplete) onComplete();
}

void LootCaseUnlockScreen::OpenForSpace() {
  LootBoxSpace* space = initArgs.space;
  LootBoxesDB* boxes = initArgs.boxesDB();
  if (!space || !boxes) return;
  switch (actionType) {
    case ActionType::SpeedUpOpening:
    case ActionType::OpenNow: {
      // An opening box's price follows the time left, which is unknown
      // without the server time: the label cannot show what would be
      // charged, so nothing is sold until the time is known.
      if (space->isOpening() && !TimeKnown(*space)) {
        engine::Log::Warning("Open Now waits for the server time");
        return;
      }
      // Nothing is sold that could not be opened.
      if (!initArgs.config || !space->GetBox(*boxes)) return;
      // Read once, so the amount tested against the wallet is also the amount charged, although
      // the countdown goes on. CreateLootAndOpenBox returns early without a slot, a configuration
      // or a box, which is why all of them are tested before any money is taken.
      const SingleCurrencyPrice price = space->CurrentPriceToOpen(*boxes);
      WalletManager* wallet = WalletManager::instance();
      if (!wallet || wallet->NeedsMoneyToBuy(price)) {
        CurrencyShopScreen::Show(price);
        return;
      }
      // Opened before the payment, so the money, the loot and the emptied slot end up in the same
      // save. It closes with this case's block, ahead of the Init below.
      const XaPlayerSettings::Transaction transaction;
      if (!wallet->BuyItem(price)) return;  // refused (logged): nothing opens unpaid
      CreateLootAndOpenBox();
      break;
    }
    case ActionType::GetLoot: CreateLootAndOpenBox(); break;
    case ActionType::StartOpening: space->StartOpeningBox(); break;
    case ActionType::None: break;
  }
  // Redraws the dialog for the slot's new state: once a box has started opening, the button
  // becomes the paid one with a countdown. The early returns above skip this and leave the dialog
  // as it was.
  Init(initArgs);
}

void LootCaseUnlockScreen::OpenForShopItem() {
  if (!initArgs.hasShopItem) return;
  if (!initArgs.config || !initArgs.box()) {
    engine::Log::Warning("The shop's box is gone with its configuration: nothing sold");
    return;
  }
  const SingleCurrencyPrice price = initArgs.shopItem.price;
  WalletManager* wallet = WalletManager::instance();
  if (!wallet || wallet->NeedsMoneyToBuy(price)) {
    CurrencyShopScreen::Show(price);
    return;
  }
  // Lasts until the function returns and so covers the loot as well, because the overload for
  // boxes without a slot opens no transaction of its own.
  const XaPlayerSettings::Transaction transaction;
  if (!wallet->BuyItem(price)) return;  // refused (logged): nothing opens unpaid
  CreateLootAndOpenBoxShopItem();
}

void LootCaseUnlockScreen::CreateLootAndOpenBox() {
  LootBoxSpace* space = initArgs.space;
  MainConfig* config = initArgs.config.Get();
  LootBoxesDB* boxes = initArgs.boxesDB();
  if (!space || !config || !boxes) return;
  // The slot, configuration and catalogue are already held in locals, so the callback and Pop may
  // change the dialog's state. The dialog leaves the screen before the loot is shown.
  if (initArgs.onComplete) initArgs.onComplete();
  if (NavigationManager* nav = NavigationManager::instance()) nav->Pop(false);
  BoxCasesSlot::CreateLootAndOpenBox(*space, *boxes, *config);
}

void LootCaseUnlockScreen::CreateLootAndOpenBoxShopItem() {
  MainConfig* config = initArgs.config.Get();
  LootBoxesDB* boxes = initArgs.boxesDB();
  const LootBoxesDB::BoxDescriptor* box = initArgs.box();
  if (initArgs.onComplete) initArgs.onComplete();
  if (NavigationManager* nav = NavigationManager::instance()) nav->Pop(false);
  if (box && config && boxes) BoxCasesSlot::CreateLootAndOpenBox(*box, initArgs.season, initArgs.subtype, *boxes, *config);
}

void LootCaseUnlockScreen::RemapReferences(const engine::CloneMap& map) {
  map.Remap(boxImage);
  map.Remap(boxNameLabel);
  map.Remap(boxSeasonLabel);
  map.Remap(totalCardCount);
  map.Remap(atLeastRareContainer);
  map.Remap(atLeastRareCount);
  map.Remap(atLeastEpicContainer);
  map.Remap(atLeastEpicCount);
  map.Remap(cashContainer);
  map.Remap(cashLabel);
  map.Remap(buttonLabel);
  map.Remap(timeLeftContainer);
  map.Remap(timeLeftLabel);
  map.Remap(nomalButton);
  map.Remap(openButton);
  map.Remap(loadingContainer);
}
