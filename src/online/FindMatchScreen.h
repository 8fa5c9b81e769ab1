#pragma once
// The find-match screen: it loads the room's arena behind the loader
// overlay, shows the arena blurred, logs the player in again when needed,
// asks the matchmaker for a match until a room is found, joins that room,
// shows the opponent and the prize pot, and hands the joined room client
// to whoever showed it (the main menu), which starts the match. A room
// whose arena is not in the catalogue closes the screen with a dialog
// rather than wait.
//
// Every failure of the search loops back after 3 s of frame time: no login
// (renewed first), no room found, a matchmaker error (the login renewed
// first when the error says the user is not authenticated), a join that
// fails. The same request, with the same GUID, serves every attempt. The
// back key closes the screen while it searches, and only then: not while
// the arena loads, not once the room is joined. Before each attempt the
// room's fee must be payable: a search for a match that could not start
// closes the screen with a dialog instead, so no match is found that the
// fee, charged at the match's start, would then refuse.
//
// While shown the phone's screen never sleeps; hiding the screen puts back
// the sleep setting it found, so the phone does not stay awake after the
// search. A change of application focus stops the search; when the focus
// comes back the screen closes itself.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/economy/SingleCurrencyPrice.h"
#include "src/frontend/AvatarDisplay.h"
#include "src/frontend/RewardWidgets.h"
#include "src/frontend/UILayer.h"
#include "src/online/FindMatch.h"
#include "src/online/MultiplayerRoomsDB.h"
#include "src/online/RoomServer.h"
#include "src/records/match/XaBoccePlayer.h"
#include "src/records/match/XaServ.h"

class ArtScene;
class MainConfig;
class XaUser;

class FindMatchScreen : public UILayer {
 public:
  // Seconds of frame time between two attempts.
  static constexpr int kRetryWaitSeconds = 3;

  struct InitArgs {
    std::string roomName;  // the room's name on the room server
    MultiplayerRoomsDB::Room* room = nullptr;
    std::string artSceneName;
    MainConfig* config = nullptr;
    std::string gameType;  // the main menu passes "bocce_3"
    std::string gameConfigToken;
    XaBoccePlayer::PlayerData profileData;
    XaUser* user = nullptr;  // none: XaUser::instance()
    std::string address;     // the matchmaker's websocket address
    SingleCurrencyPrice prize;
    engine::Delegate<void(RoomServer*, FindMatchScreen*)> onComplete;
    int32_t index = 0;  // carried, not read
  };

  // Set on the scene object.
  engine::Ref<AvatarDisplay> localAtavar;
  engine::Ref<AvatarDisplay> remoteAvatar;
  engine::Ref<engine::GameObject> mainContainer;
  std::vector<engine::Ref<engine::GameObject>> widgetsToHide;
  engine::Ref<engine::GameObject> spinContainer;
  engine::Ref<engine::GameObject> avatarContainer;
  engine::Ref<RewardPot> rewardPot;

  // Run time.
  bool canGoBack = false;
  engine::RoutineField action;
  InitArgs initArgs;
  engine::Ref<FindMatch> findMatch;
  engine::Ref<RoomServer> roomServer;  // none outside a join

  // Init(args), then pushes the screen as a non-modal, active entry.
  void Show(InitArgs args);
  void Init(InitArgs args) { initArgs = std::move(args); }

  // The accepted matchmaker answer; null before one.
  const XaServ::MsgRequestMatchComplete* roomCreated() const { return roomCreated_ ? &*roomCreated_ : nullptr; }
  // The user's id (empty when not logged in).
  std::string localPlayerId() const;
  // The first of the answer's players that is not the user; empty without
  // an answer or such a player.
  std::string remotePlayerId() const;
  // Balls per player of the found match: 3 before an answer, else the
  // answer's configuration token's, else 3 for "bocce_3" and 4 for any
  // other game type.
  int32_t MaxTurns() const;
  // The opponent's profile from the answer (its name made safe to show);
  // an empty profile when there is none or it does not decode.
  static XaBoccePlayer::PlayerData GetOpponentData(const XaServ::MsgRequestMatchComplete* matchComplete);
  void ShowOpponentProfile(const XaServ::MsgRequestMatchComplete* matchComplete);
  void ShowOpponent(bool active);
  void DestroyRoomServer();

  // The back key: closes the screen only while it searches.
  void OnGoBack(NavigationManager* nav) override;
  // The arena is loaded: show it blurred and start the search.
  void DoInit(ArtScene* artScene);

  // Search attempts of the current showing (matchmaker requests sent).
  int searchAttempts() const { return searchAttempts_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  static engine::Routine DoFind(engine::Ref<FindMatchScreen> self);
  static engine::Routine DoShowPotAnim(engine::Ref<FindMatchScreen> self);
  static engine::Routine Relogin(XaUser* user);
  XaUser* User() const;
  void StopFind();

  std::optional<XaServ::MsgRequestMatchComplete> roomCreated_;
  int searchAttempts_ = 0;
  // Each showing has its own number, so a late arena load of an earlier
  // showing starts nothing.
  int showing_ = 0;
  bool blurPushed_ = false;
  std::optional<int> sleepBefore_;
};
