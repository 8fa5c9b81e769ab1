#pragma once
// The home page of the main tabs: the box slots and the free box, the last
// room played, and the Play button, which leads through the room picker to
// a practice match against the computer or, through the find-match screen,
// an online match; after an online match the next-match screen can lead
// straight into the next one in the same room. The tutorial match the tabs
// start on a first run is built here too, as the practice match is.
//
// A picked room whose fee the wallet cannot pay opens the currency shop
// instead. Before the first match the player picks an avatar: the picker
// opens with a random one preselected, and its Back continues to the match.
// A match that cannot be set up (no arena, no match screen, no find-match
// screen) returns to the active tabs instead of leaving them inactive with
// nothing in front.
//
// Main thread only.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "src/content/ArtSceneDB.h"
#include "src/content/MainConfig.h"
#include "src/economy/BoxScreens.h"
#include "src/frontend/LoaderScreen.h"
#include "src/frontend/UILayer.h"
#include "src/match/GameArguments.h"
#include "src/online/RoomsScreen.h"
#include "src/records/match/XaBoccePlayer.h"

class FindMatchScreen;
class RoomServer;

class MainSection : public engine::Component {
 public:
  engine::Ref<MainConfig> config;
  engine::Ref<BoxCases> boxCases;
  engine::Ref<FreeBoxButton> freeBoxButton;
  engine::Ref<engine::TextLabel> roomNameLabel;
  engine::Ref<engine::Image> roomImage;

  void ShowTab(MainConfig* config);
  void ButtonCallback_OnPlay();
  void Calback_RoomSelected(const RoomSelected& args);
  void CompleteRoomSelected(const RoomSelected& args);
  void PracticeGame(const RoomSelected& selected);
  void OnlineGame(const RoomSelected& selected);
  void OnFoundOnlineMatchComplete(RoomServer* roomServer, FindMatchScreen* screen);
  void OnOnlineGameEnded(bool nextMatch, const std::string& roomId);
  void ButtonCallback_OnOpenBox();

  static XaBoccePlayer::PlayerData AIProfile();
  // Nothing in the game calls it.
  static XaBoccePlayer::PlayerData RandomProfile();

  // The tutorial match on an arena (the tabs' tutorial).
  static void PracticeAimGame(MainConfig* config, ArtSceneDB::ArtSceneDef* artScene);
  // The arguments every menu match starts from: the catalogue, the arena,
  // the match display, the UI camera, the player's balls and the
  // configuration.
  static std::shared_ptr<GameArguments> MenuGameArguments(MainConfig* config, ArtSceneDB::ArtSceneDef* artScene);

 private:
  // Shows the match, or goes back to the active tabs when it cannot.
  static void ShowMatch(const std::shared_ptr<GameArguments>& ga);
  static void BackToTabs(const std::string& why);
  std::string onlineRoomId_;
};

// Between an online match that ended with the next-match choice and the
// next search in the same room.
// Regaining the focus on it reloads nothing: the player is between two
// matches of a room.
class NextMatchScreen : public UILayer, public INoFocusReload {
 public:
  struct InitArgs {
    std::string roomId;
    engine::Delegate<void(const RoomSelected&)> onRoomSelected;
  };
  InitArgs initArgs;

  void Show(InitArgs init);
  void TryFindRoom(MainConfig* config);

 protected:
  void OnEnable() override;
};
