#pragma once
// The game's first scene as it is authored: the match scene (navigation,
// UI camera, match screen and display, win, profile and avatar screens,
// dialogs, loader) with the main menu's pages in the tabs' snapping scroll
// (the ball collection, the home page with the box slots, the free box,
// the box button, the last room and Play, the currency shop), the room
// picker and the find-match screen, the next-match screen, the ball details, the box details
// dialog and the box-opening show with its box scene; every screen is
// registered with the navigation manager. The tabs are given the hand-over to the
// pages and the tutorial match.
//
// Layout: screen pixels, as the match scene's UI camera sees them.
#include <vector>

#include "engine/ui/Widgets.h"
#include "src/frontend/MainSection.h"
#include "src/match/MatchScene.h"
#include "src/online/LobbyScene.h"

class BallPropertiesScreen;
class BocceBallsScreen;
class ConfirmPurchaseScreen;
class CurrencyDisplay;
class CurrencyShopScreen;
class LootBoxScreen;
class LootCaseUnlockScreen;

struct GameScene {
  MatchScene match;
  LobbyScene lobby;
  BocceBallsScreen* balls = nullptr;
  MainSection* home = nullptr;
  engine::Button* ballsTab = nullptr;  // the tab bar's ball collection, home page and shop buttons
  engine::Button* homeTab = nullptr;
  engine::Button* shopTab = nullptr;
  engine::Button* play = nullptr;     // the home page's Play
  engine::Button* openBox = nullptr;  // its box button: the next box of the drop sequence into a free slot
  CurrencyShopScreen* shop = nullptr;
  NextMatchScreen* nextMatch = nullptr;
  // The ball details (a tap on a card opens them): Choose in its two views
  // (alone; beside Upgrade, which shows the cost) and Back.
  BallPropertiesScreen* ballDetails = nullptr;
  engine::Button* ballDetailsChoose = nullptr;
  engine::Button* ballDetailsChooseBeside = nullptr;
  engine::Button* ballDetailsUpgrade = nullptr;
  engine::Button* ballDetailsBack = nullptr;
  // The box details dialog: its one button (two looks: the plain one and
  // the one with a price) and Back.
  LootCaseUnlockScreen* boxDialog = nullptr;
  engine::Button* boxDialogButton = nullptr;
  engine::Button* boxDialogPriceButton = nullptr;
  engine::Button* boxDialogBack = nullptr;
  // The box-opening show: the tap area (shown while it waits for a tap)
  // and the fast-forward button.
  LootBoxScreen* boxShow = nullptr;
  engine::Button* boxShowTap = nullptr;
  engine::Button* boxShowFastForward = nullptr;

  // The purchase confirmations and the menus' wallet counters (coins,
  // xadollars; a tap opens the shop at that currency).
  ConfirmPurchaseScreen* purchaseConfirmation = nullptr;
  std::vector<CurrencyDisplay*> walletCounters;

  // The home page's slot widget at a slot index (its button is the slot's
  // own), or null.
  engine::Button* BoxSlotButton(int index) const;

  // Builds the scene in the active scene for the current screen size. The
  // navigation starts with the first frame.
  static GameScene Build();
};
