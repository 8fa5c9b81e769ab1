#pragma once
// The game's first scene as it is authored: the match scene (navigation,
// UI camera, match screen and display, win, profile and avatar screens,
// dialogs, loader) with the main menu's pages in the tabs' snapping scroll
// (the ball collection, the home page with the box slots, the free box,
// the last room and Play, the currency shop), the room picker and the
// find-match screen, and the next-match screen; every screen is registered
// with the navigation manager. The tabs are given the hand-over to the
// pages and the tutorial match.
//
// Layout: screen pixels, as the match scene's UI camera sees them.
#include "engine/ui/Widgets.h"
#include "src/frontend/MainSection.h"
#include "src/match/MatchScene.h"
#include "src/online/LobbyScene.h"

class BocceBallsScreen;
class CurrencyShopScreen;

struct GameScene {
  MatchScene match;
  LobbyScene lobby;
  BocceBallsScreen* balls = nullptr;
  MainSection* home = nullptr;
  engine::Button* play = nullptr;  // the home page's Play
  CurrencyShopScreen* shop = nullptr;
  NextMatchScreen* nextMatch = nullptr;

  // Builds the scene in the active scene for the current screen size. The
  // navigation starts with the first frame.
  static GameScene Build();
};
