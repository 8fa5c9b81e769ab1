/*
 * Plays the home page's box, shop and ball-details rounds as a person would, by taps of a scripted
 * finger on the live scene. Each round presses a button, steps frames until the scene or the
 * game's data shows the effect, and gives up with a reason once a frame limit is spent. Pace is
 * the one way the rounds move time on, so touch, frame, log lines and network keep the same order
 * everywhere. Results are read from the shared wallet, box slots and card data, which the taps
 * change through the game itself. A round expects the main tabs in front and tries to leave them
 * there for the next one.
 */
#include "app/HomeBox.h"

#include "app/ShellSession.h"

#include <chrono>

#include "engine/core/Application.h"
#include "engine/core/Loop.h"
#include "engine/ui/PointerRouter.h"
#include "src/balls/BocceBallsDB.h"
#include "src/balls_screens/BallPropertiesScreen.h"
#include "src/balls_screens/BallScreenWidgets.h"
#include "src/balls_screens/BocceBallsScreen.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/backend/ServerTime.h"
#include "src/economy/BoxScreens.h"
#include "src/economy/ConfirmPurchaseScreen.h"
#include "src/economy/CurrencyShopScreen.h"
#include "src/economy/LootBoxScreen.h"
#include "src/economy/LootBoxesBackend.h"
#include "src/foundation/XaFormat.h"
#include "src/frontend/MainTabsHolder.h"

namespace shell {
namespace {

constexpr float kFrame = kShellFrame;
constexpr int kLook = 30;  // frames a person looks before pressing

// The currencies are told by their type first, so the ball is looked at only for the other kinds,
// and a missing ball still gives a text. Three cards of a new ball named X read "3 cards of 'X'
// (new)", a single one "1 card of 'X' (new)".
std::string Describe(const LootBoxesDB::LootElement& e) {
  switch (e.elementType) {
    case LootBoxesDB::LootElementType::Coins: return std::to_string(e.quantity) + " coins";
    case LootBoxesDB::LootElementType::Cash: return std::to_string(e.quantity) + " xadollars";
    default: break;
  }
  if (!e.ball) return std::to_string(e.quantity) + " of an unknown kind";
  return std::to_string(e.quantity) + (e.quantity == 1 ? " card of '" : " cards of '") + e.ball->name + "'" +
         (e.isNew() ? " (new)" : "");
}

// The rounds' frames: the finger's touch before each, the shell's lines
// after it.
struct Pace {
  // Both members are references to the round's own parameters, so a Pace must not outlive the call
  // that made it.
  ScriptedFinger& finger;
  const std::function<void()>& afterFrame;
  // The touch goes in before the frame so that this frame handles it, and the callback runs after
  // it so that it sees the outcome. An empty callback is allowed. The network wait comes last,
  // after everything the frame may have sent.
  void Frame() const {
    finger.BeforeFrame();
    engine::Loop::Frame(kFrame);
    if (afterFrame) afterFrame();
    AwaitNetwork();
  }
  // Frames until `done`, at most `limit`; false when it did not come.
  bool Until(const std::function<bool()>& done, int limit) const {
    // The condition is tested before each frame and once more after the last: with a limit of 10
    // there are at most 10 frames and 11 tests, and a condition that already holds costs no frame.
    // It is asked once per frame, which lets a condition count frames itself.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // A person looks before pressing.
  void Look() const {
    for (int i = 0; i < kLook; ++i) Frame();
  }
};

// Being the current screen is not enough: the tabs must also be active and done loading, with the
// loader gone from over them. The box and shop rounds use this both to begin and to tell that they
// are back.
bool OnTabs(const MatchScene& match) {
  return match.nav->IsCurrentScreen<MainTabsHolder>() && match.tabs->GetGameObject()->ActiveSelf() &&
         !match.tabs->loading && !match.loader->GetGameObject()->ActiveSelf();
}

// A tap on the slot opens the dialog, whose button starts the opening
// (once the server time is known); the dialog stays. The failure, or empty.
std::string StartOpening(const GameScene& scene, ScriptedFinger& finger, const Pace& pace, LootBoxSpace& space) {
  // The slot must hold a box that is not opening yet. On success the dialog is left open on
  // purpose: the box round closes it with Back, the shop round pays in it.
  pace.Look();
  if (!finger.Press(scene.BoxSlotButton(space.index))) return "the slot shows no button";
  if (!pace.Until([&] { return scene.boxDialog->GetGameObject()->ActiveSelf(); }, 10))
    return "a tap on the slot opened no dialog";
  // The slot's own state ends the loop, not the press. Each try looks for 30 frames and a press
  // adds one more, so 20 tries last 600 to 620 frames before the failure.
  for (int tries = 0; !space.isOpening(); ++tries) {
    if (tries >= 20) return "the dialog's button did not start the opening (no server time?)";
    pace.Look();
    // The button is pressed only while the dialog offers to start the opening; with another action
    // in it the try passes without a touch, but still counts.
    if (scene.boxDialog->actionType != LootCaseUnlockScreen::ActionType::StartOpening) continue;
    finger.Press(scene.boxDialogButton);
    pace.Frame();
  }
  return {};
}

}  // namespace

// Goes through choosing a box, starting it, waiting and opening, and sets a flag in the result as
// each stage is reached, so a failed round shows how far it came. `services` may be null; then a
// box that still needs time is left opening.
BoxRound PlayBoxRound(const GameScene& scene, ScriptedFinger& finger, const LocalServices* services,
                      const std::function<void()>& afterFrame, const std::function<void(const std::string&)>& say) {
  BoxRound round;
  const MatchScene& match = scene.match;
  const Pace pace{finger, afterFrame};
  auto frame = [&] { pace.Frame(); };
  auto until = [&](const std::function<bool()>& done, int limit) { return pace.Until(done, limit); };
  auto look = [&] { pace.Look(); };
  auto onTabs = [&] { return OnTabs(match); };
  // Returns a copy of the round as it stands, so the flags and texts gathered before the failure
  // are kept beside the reason.
  auto fail = [&](const std::string& why) {
    round.error = why;
    say("box: " + why);
    return round;
  };

  MainConfig* config = match.tabs->config.Get();
  LootBoxesDB* boxes = config ? LootBoxesDB::Of(*config) : nullptr;
  LootBoxesBackend* slots = LootBoxesBackend::instance();
  // A missing configuration has already made the catalogue null, so this one test covers both.
  if (!boxes || !slots || !onTabs()) return fail("the main tabs are not in front with a box catalogue");

  // A box already opening (or ready) is the one to open; otherwise the box
  // button fills the first free slot; with every slot full the round opens
  // the first box there is.
  look();
  // A ready box goes before one still opening, and that before a free slot. Each later search acts
  // only while nothing is chosen, so the first match in slot order wins.
  LootBoxSpace* space = slots->FirstBoxReadyToOpen(*boxes);
  for (LootBoxSpace* s : slots->LootSpaces(*boxes))
    if (!space && s->isOpening()) space = s;
  if (!space) space = slots->FirstFreeSpace(*boxes);
  if (space && !space->isOccupied()) {
    if (!finger.Press(scene.openBox)) return fail("the home page shows no box button");
    frame();
    // The button is expected to fill the very slot found above as the first free one, so that slot
    // is asked again after the frame.
    if (!space->isOccupied()) return fail("the box button placed no box");
    round.placed = true;
  }
  for (LootBoxSpace* s : slots->LootSpaces(*boxes))
    if (!space && s->isOccupied()) space = s;
  if (!space) return fail("no box in a slot and no free slot");
  // The slot is kept counting from 0, as the scene's button lookup takes it, and printed from 1:
  // index 0 reads "slot 1".
  round.slot = space->index;
  const LootBoxesDB::BoxDescriptor* box = space->GetBox(*boxes);
  round.box = box ? box->name : "?";
  say("box: " + std::string(round.placed            ? "the home page's box button puts the next box of the drop sequence, '"
                           : space->isOpening() ? "the round opens the box already opening, '"
                                                : "the round opens the box already there, '") +
      round.box + "', in slot " + std::to_string(round.slot + 1) +
      (round.placed ? " (a practice match wins no box)" : ""));

  // A tap on the slot opens the dialog; its button starts the opening
  // (once the server time is known), Back closes it.
  if (!space->isOpening() && !space->IsReadyToOpen(*boxes)) {
    if (const std::string why = StartOpening(scene, finger, pace, *space); !why.empty()) return fail(why);
    round.started = true;
    say("box: opening started, " + XaFormat::FormatTimeSpan(space->TimeLeftTillOpen(*boxes)) +
        " left on the server clock");
    look();
    // The dialog has to go before the wait for the ready slot below, which looks for the slot's
    // button only while the tabs are in front.
    if (!finger.Press(scene.boxDialogBack)) return fail("the dialog shows no Back");
    if (!until(onTabs, 60)) return fail("Back on the dialog did not lead to the main tabs");
  }

  // Away from the game while the box opens: the wait is the local
  // backend's clock moved ahead; back, the game asks for the time again.
  if (!space->IsReadyToOpen(*boxes)) {
    // The game's server clock runs on its frames, ahead of the wall clock
    // the backend keeps: the backend is moved to the box's end as the game
    // counts it, and a second on.
    const engine::TimeSpan left = space->TimeLeftTillOpen(*boxes);
    // At 12:00:00 on the game's clock with three hours left, the backend is moved to 15:00:01.
    const engine::DateTime end = space->Now() + left + engine::TimeSpan::FromSeconds(1);
    // Not being able to move the clock is no failure: the round returns without an error and with
    // `waited` and `ready` not set. The box stays in its slot, where a later round finds it
    // opening.
    if (!services || !services->AdvanceServerClockTo(end)) {
      say("box: left opening: the backend is not in this process, so its clock cannot be moved on");
      return round;
    }
    round.waited = true;
    say("box: the player leaves the game for the " + XaFormat::FormatTimeSpan(left) +
        " the box takes; the local backend's clock moves on to its end");
    // Focus goes before the pause and comes back after it, with one frame stepped in between so
    // that the loop runs once while the game is paused.
    engine::Application::SetFocus(false);
    engine::Application::SetPaused(true);
    frame();
    engine::Application::SetPaused(false);
    engine::Application::SetFocus(true);
  }
  engine::Button* slotButton = nullptr;
  // Waits for what the slot shows, not for the backend's answer, because the tap needs a slot
  // already drawn as ready. The button is looked up anew in each frame and is null while the tabs
  // are covered; the one found last is the one tapped below.
  const bool shown = until(
      [&] {
        slotButton = onTabs() ? scene.BoxSlotButton(round.slot) : nullptr;
        auto* widget = slotButton ? slotButton->GetGameObject()->GetComponent<BoxCasesSlot>() : nullptr;
        return widget && widget->readyToOpen && widget->readyToOpen->ActiveInHierarchy();
      },
      60 * 60);
  if (!shown) return fail("the slot never showed the box ready to open");
  round.ready = true;
  say("box: ready to open");

  // A tap opens it; the finger taps the show through.
  look();
  if (!finger.Press(slotButton)) return fail("the ready slot shows no button");
  if (!until([&] { return scene.boxShow->GetGameObject()->ActiveSelf(); }, 10)) return fail("no opening show");
  // The loot is noted as soon as the show is up, before the frames that play it through to its
  // end.
  for (const LootBoxesDB::LootElement& e : scene.boxShow->loot.lootList) round.loot.push_back(Describe(e));
  std::string loot;
  for (const std::string& l : round.loot) loot += (loot.empty() ? "" : ", ") + l;
  say("box: the loot: " + (loot.empty() ? std::string("nothing") : loot));
  if (!until([&] { return !scene.boxShow->GetGameObject()->ActiveSelf(); }, 60 * 120))
    return fail("the opening show did not end");
  // Set before the wait for the tabs, so a show that ends elsewhere still counts as an opened box.
  round.opened = true;
  round.backOnTabs = until(onTabs, 60 * 10);
  if (!round.backOnTabs) return fail("the show did not end on the main tabs");
  return round;
}

namespace {

// On the screen where a tap reaches it.
bool Reachable(const engine::GameObject* go, const engine::Camera& camera) {
  // Being active does not make a button tappable. Its centre must lie in the view, and a click
  // there must land on this very object, so a tile scrolled half out past its centre, or one with
  // something over it, does not count.
  auto* rect = go ? dynamic_cast<engine::RectTransform*>(go->GetTransform()) : nullptr;
  if (!rect || !go->ActiveInHierarchy()) return false;
  const engine::Rect r = engine::PointerRouter::ScreenRect(*rect, camera);
  return engine::PointerRouter::ViewRect().Contains(r.Center()) && engine::PointerRouter::ClickTarget(r.Center()) == go;
}

}  // namespace

// All ways share the checks, the money lines before and after, and the helpers below; the switch
// holds only what differs. `None` prints the money and returns without setting `done`.
ShopWayRound PlayShopWay(const GameScene& scene, ScriptedFinger& finger, ShopWay way,
                         const std::function<void()>& afterFrame, const std::function<void(const std::string&)>& say) {
  ShopWayRound round;
  const MatchScene& match = scene.match;
  const Pace pace{finger, afterFrame};
  auto onTabs = [&] { return OnTabs(match); };
  auto fail = [&](const std::string& why) {
    round.error = why;
    say("shop: " + why);
    return round;
  };
  WalletManager* wallet = WalletManager::instance();
  // Without a wallet the configuration stays null, and with it the catalogue. The one test below
  // thus also guards the wallet, which the helpers use without asking again.
  MainConfig* config = wallet ? match.tabs->config.Get() : nullptr;
  LootBoxesDB* boxes = config ? LootBoxesDB::Of(*config) : nullptr;
  LootBoxesBackend* slots = LootBoxesBackend::instance();
  if (!boxes || !slots || !onTabs()) return fail("the main tabs are not in front with a box catalogue");
  auto money = [&] {
    return std::to_string(wallet->CurrencyCount(CurrencyType::coins)) + " coins, " +
           std::to_string(wallet->CurrencyCount(CurrencyType::xadollars)) + " xadollars";
  };
  // The opening show, tapped through by the finger, back to the tabs.
  auto showThrough = [&]() -> bool {
    // Three waits in a row: up to 60 frames for the show to appear, 7200 for it to end and 600 for
    // the tabs. False does not tell which of them ran out.
    if (!pace.Until([&] { return scene.boxShow->GetGameObject()->ActiveSelf(); }, 60)) return false;
    std::string loot;
    for (const LootBoxesDB::LootElement& e : scene.boxShow->loot.lootList) loot += (loot.empty() ? "" : ", ") + Describe(e);
    say("shop: the loot: " + (loot.empty() ? std::string("nothing") : loot));
    return pace.Until([&] { return !scene.boxShow->GetGameObject()->ActiveSelf(); }, 60 * 120) && pace.Until(onTabs, 60 * 10);
  };
  // A shop tile by its item's name, once the shop shows it still.
  auto shopTile = [&](const std::string& name) -> engine::Button* {
    // The result of the wait is not needed, since `found` stays null when no tile of that name
    // became reachable in 600 frames. The look afterwards gives the shop time to settle before the
    // caller taps.
    engine::Button* found = nullptr;
    pace.Until(
        [&] {
          for (CurrencyShopItem* tile : engine::FindObjectsOfType<CurrencyShopItem>(false))
            if (tile->hasItem && tile->shopItem.name == name && Reachable(tile->GetGameObject(), *match.uiCamera))
              found = tile->GetGameObject()->GetComponent<engine::Button>();
          return found != nullptr;
        },
        60 * 10);
    pace.Look();
    return found;
  };
  // True means only that the counter was pressed; whether the shop came is learned from the search
  // for a tile that follows.
  auto openShopAtXadollars = [&] {
    CurrencyDisplay* counter = nullptr;
    for (CurrencyDisplay* d : scene.walletCounters)
      if (d && d->currencyType == CurrencyType::xadollars) counter = d;
    return counter && finger.Press(counter->GetGameObject()->GetComponent<engine::Button>());
  };
  // The dialog's price button pays; the show comes.
  auto payInDialog = [&]() -> bool {
    pace.Look();
    say("shop: the dialog's price button (" + money() + ")");
    // The press itself is not checked. If nothing was bought, no show appears and showThrough
    // gives the failure.
    finger.Press(scene.boxDialogPriceButton);
    return showThrough();
  };

  pace.Look();
  say("shop: before (" + money() + ")");
  switch (way) {
    case ShopWay::None: return round;
    case ShopWay::FreeBox: {
      if (slots->StackedFreeBoxes(*boxes) <= 0) return fail("no free box is stacked");
      FreeBoxButton* free = scene.home ? scene.home->freeBoxButton.Get() : nullptr;
      if (!free || !finger.Press(free->GetGameObject()->GetComponent<engine::Button>()))
        return fail("the home page shows no free box button");
      say("shop: the free box button gives a stacked free box");
      if (!showThrough()) return fail("the free box showed no opening show back to the tabs");
      break;
    }
    case ShopWay::OpenNow: {
      // This way needs a free slot and does not fall back on a box already there, unlike the box
      // round.
      LootBoxSpace* space = slots->FirstFreeSpace(*boxes);
      if (!space) return fail("no free slot for a box");
      if (!finger.Press(scene.openBox)) return fail("the home page shows no box button");
      pace.Frame();
      if (!space->isOccupied()) return fail("the box button placed no box");
      if (const std::string why = StartOpening(scene, finger, pace, *space); !why.empty()) return fail(why);
      say("shop: opening started; open it now for its price");
      if (!payInDialog()) return fail("the paid open-now showed no opening show back to the tabs");
      // The show alone does not prove that the box was used up, so the slot must be empty as well.
      if (space->isOccupied()) return fail("the paid box is still in its slot");
      break;
    }
    case ShopWay::BoughtBox: {
      if (!openShopAtXadollars()) return fail("the menus show no xadollar counter");
      engine::Button* tile = shopTile("Silver Box");
      if (!tile) return fail("the shop shows no \"Silver Box\" tile");
      finger.Press(tile);
      // The shop's box opens the same dialog as a slot does, which is why payInDialog serves both
      // ways.
      if (!pace.Until([&] { return scene.boxDialog->GetGameObject()->ActiveSelf(); }, 10))
        return fail("a tap on the box tile opened no dialog");
      if (!payInDialog()) return fail("the bought box showed no opening show back to the tabs");
      break;
    }
    case ShopWay::StorePurchase: {
      if (!openShopAtXadollars()) return fail("the menus show no xadollar counter");
      engine::Button* tile = shopTile("Chest of Gold");
      if (!tile) return fail("the shop shows no \"Chest of Gold\" tile");
      // The balance is taken before the tap, because the credit is told by its growth: from 50, a
      // count of 51 or more ends the wait. The amount itself is not compared.
      const std::int64_t before = wallet->CurrencyCount(CurrencyType::xadollars);
      finger.Press(tile);
      if (!pace.Until([&] { return wallet->CurrencyCount(CurrencyType::xadollars) > before; }, 60 * 30))
        return fail("the store's purchase was not credited");
      say("shop: the store's \"Chest of Gold\" is credited");
      if (!pace.Until([&] { return !scene.purchaseConfirmation->GetGameObject()->ActiveInHierarchy(); }, 60 * 30))
        return fail("the purchase confirmation stayed");
      break;
    }
  }
  pace.Look();
  round.done = true;
  say("shop: after (" + money() + ")");
  return round;
}

// Opens one ball's details from the collection, upgrades it if that can be paid, and goes back
// home. With nothing to upgrade the round still succeeds, with `upgraded` not set.
BallDetailsRound PlayBallDetailsRound(const GameScene& scene, ScriptedFinger& finger,
                                      const std::function<void()>& afterFrame,
                                      const std::function<void(const std::string&)>& say) {
  BallDetailsRound round;
  const MatchScene& match = scene.match;
  const Pace pace{finger, afterFrame};
  auto frame = [&] { pace.Frame(); };
  auto until = [&](const std::function<bool()>& done, int limit) { return pace.Until(done, limit); };
  auto look = [&] { pace.Look(); };
  auto fail = [&](const std::string& why) {
    round.error = why;
    say("balls: " + why);
    return round;
  };
  CardsData& cards = XaPlayerSettings::PlayerCards();
  WalletManager* wallet = WalletManager::instance();
  auto affordable = [&](BocceBallsDB::Ball* ball) {
    // The price is read only for an owned ball that can rise a level. Without a wallet only a free
    // upgrade counts as affordable.
    if (!ball || !ball->isOwned(cards) || !ball->canUpgrade(cards)) return false;
    const SingleCurrencyPrice& price = ball->currentLevel(cards).price;
    return price.isFree() || (wallet && wallet->CanBuyItemWithPrice(price));
  };
  // The cards and the selected balls' slots the page shows on the screen,
  // where a tap reaches them.
  struct Shown {
    // These are plain pointers to objects in the page's pools, so a list is made anew after frames
    // have run and not carried over.
    engine::GameObject* go;
    BocceBallsDB::Ball* ball;
    engine::Rect at;
  };
  // The selected slots come before the collection's cards, so the first entry is a selected ball
  // whenever one can be tapped. The list is empty while there is no page.
  auto cardsOnScreen = [&] {
    std::vector<Shown> shown;
    if (!scene.balls) return shown;
    auto add = [&](engine::GameObject* go, BocceBallsDB::Ball* ball) {
      auto* rect = go ? dynamic_cast<engine::RectTransform*>(go->GetTransform()) : nullptr;
      if (!rect || !ball || !go->ActiveInHierarchy()) return;
      const engine::Rect r = engine::PointerRouter::ScreenRect(*rect, *match.uiCamera);
      if (engine::PointerRouter::ViewRect().Contains(r.Center()) && engine::PointerRouter::ClickTarget(r.Center()) == go)
        shown.push_back({go, ball, r});
    };
    for (const auto& go : scene.balls->selectedBallPool.usedObjects)
      if (auto* slot = go ? go->GetComponent<SelectedCardHolder>() : nullptr) add(go.Get(), slot->ball());
    for (const auto& go : scene.balls->ballPool.usedObjects)
      if (auto* card = go ? go->GetComponent<BocceBallCard>() : nullptr) add(go.Get(), card->ball);
    return shown;
  };
  look();
  if (!finger.Press(scene.ballsTab)) return fail("the tab bar shows no ball button");
  engine::Rect last;
  // Counts the frames in a row in which the first card kept its place; a move or an empty page
  // sets it back to 0. A card that reaches its final place at the third test is taken at the
  // eighth, after five equal ones. A tap during the slide could miss the card.
  int still = 0;
  if (!until(
          [&] {
            const std::vector<Shown> shown = cardsOnScreen();
            const engine::Rect at = shown.empty() ? engine::Rect() : shown.front().at;
            still = !shown.empty() && at == last ? still + 1 : 0;
            last = at;
            return still >= 5;
          },
          60 * 10))
    return fail("the ball collection shows no card");
  look();
  const std::vector<Shown> shown = cardsOnScreen();
  if (shown.empty()) return fail("the ball collection shows no card");
  // The first card is the fallback, so the details can be opened even when no ball can be
  // upgraded.
  Shown pick = shown.front();
  for (const Shown& s : shown)
    if (affordable(s.ball)) {
      pick = s;
      break;
    }
  BocceBallsDB::Ball* ball = pick.ball;
  round.ball = ball->name;
  finger.Press(pick.go->GetComponent<engine::Button>());
  if (!until([&] { return scene.ballDetails && scene.ballDetails->GetGameObject()->ActiveInHierarchy(); }, 60))
    return fail("a tap on the card of '" + ball->name + "' opened no details");
  round.opened = true;
  say("balls: the details of '" + ball->name + "'");
  look();
  // Asked again here for the chosen ball, which may be the fallback. The button must be showing
  // too, otherwise the upgrade is passed over without an error.
  if (affordable(ball) && scene.ballDetailsUpgrade->GetGameObject()->ActiveInHierarchy()) {
    round.levelBefore = ball->levelIndex(cards);
    finger.Press(scene.ballDetailsUpgrade);
    frame();
    // `cards` refers to the player's own card data, so the new level can be read after one frame.
    // Levels count from 0 and are printed from 1: index 2 reads "level 3".
    round.levelAfter = ball->levelIndex(cards);
    round.upgraded = round.levelAfter > round.levelBefore;
    if (!round.upgraded) return fail("Upgrade left '" + ball->name + "' at its level");
    say("balls: '" + ball->name + "' upgraded to level " + std::to_string(round.levelAfter + 1));
    look();
  }
  finger.Press(scene.ballDetailsBack);
  if (!until([&] { return !scene.ballDetails->GetGameObject()->ActiveInHierarchy(); }, 60))
    return fail("Back left the ball details open");
  look();
  finger.Press(scene.homeTab);
  look();
  round.backOnTabs = match.nav->IsCurrentScreen<MainTabsHolder>();
  if (!round.backOnTabs) return fail("the details did not lead back to the tabs");
  return round;
}

}  // namespace shell
