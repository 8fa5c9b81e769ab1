#pragma once
// The lobby screens as the game's scene holds them: the room picker (a
// horizontal scroll of room cards from one card template, a Back button)
// and the find-match screen (the player's and the opponent's avatars, the
// searching spinner, the found-opponent view and the prize pot), each
// registered with the navigation manager.
//
//   const MatchScene scene = MatchScene::Build();
//   const LobbyScene lobby = LobbyScene::Build(scene.nav, scene.tabs->GetTransform()->Parent()->GetGameObject());
//
// Layout: screen pixels, as the match scene's UI camera sees them.
#include "engine/ui/Widgets.h"
#include "src/online/FindMatchScreen.h"
#include "src/online/RoomsScreen.h"

class NavigationManager;

struct LobbyScene {
  RoomsScreen* rooms = nullptr;
  engine::Button* roomsBack = nullptr;
  FindMatchScreen* findMatch = nullptr;

  // Builds both screens (hidden) under `ui` and registers them.
  static LobbyScene Build(NavigationManager* nav, engine::GameObject* ui);
  // A find-match screen (hidden, not registered) under `parent`, covering
  // `area` in screen pixels.
  static FindMatchScreen* BuildFindMatchScreen(engine::GameObject* parent, engine::Rect area);
};
