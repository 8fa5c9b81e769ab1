/*
 * Drives the search screen from its activation to the hand-over of a joined room. OnEnable loads
 * the arena, and DoInit, called back when that is done, starts DoFind, which Update then steps.
 * DoFind polls FindMatch for an answer and RoomServer for the join, and goes round again when
 * either fails. Its routines test their reference to the screen after waiting, since the screen
 * can be destroyed meanwhile. OnDisable undoes what a showing set up: the search, the room client,
 * the blur and the sleep setting.
 */
#include "src/online/FindMatchScreen.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/ScreenSleep.h"
#include "engine/core/Time.h"
#include "engine/routine/Scheduler.h"
#include "src/content/ArtScene.h"
#include "src/content/ArtSceneLoading.h"
#include "src/content/MainConfig.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/Dialog.h"
#include "src/frontend/LoaderScreen.h"
#include "src/frontend/NavigationManager.h"
#include "src/match/BPUtil.h"
#include "src/match/GameMechanicsUI.h"
#include "src/online/OnlineBocceGameType.h"
#include "src/online/PeerName.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/XaUID.h"
#include "src/profile/XaUser.h"

namespace {

GameMechanicsUI* MatchHub() {
  NavigationManager* nav = NavigationManager::instance();
  return nav ? nav->GetObject<GameMechanicsUI>() : nullptr;
}

}  // namespace

void FindMatchScreen::Show(InitArgs args) {
  // The arguments are stored first, because activating the screen runs OnEnable, which reads them.
  Init(std::move(args));
  if (NavigationManager* nav = NavigationManager::instance())
    nav->Push(GetGameObject(), false, true);
  else
    GetGameObject()->SetActive(true);
}

XaUser* FindMatchScreen::User() const { return initArgs.user ? initArgs.user : XaUser::instance(); }

std::string FindMatchScreen::localPlayerId() const {
  XaUser* user = User();
  return user && user->userId() ? *user->userId() : std::string();
}

std::string FindMatchScreen::remotePlayerId() const {
  if (!roomCreated_) return {};
  // Without a login this is empty, so the first non-empty id in the answer is returned.
  const std::string me = localPlayerId();
  for (const std::string& id : roomCreated_->Players)
    if (id != me) return id;
  return {};
}

int32_t FindMatchScreen::MaxTurns() const {
  if (!roomCreated_) return 3;
  std::optional<std::string> token;
  // An empty token is passed on as no token rather than as an empty string.
  if (!roomCreated_->GameConfigToken.empty()) token = roomCreated_->GameConfigToken;
  if (std::optional<XaBocce::BocceConfig> config = BPUtil::GetConfigFromToken(token)) return config->MaxTurns;
  // The game type this screen searched for: the answer's is not read.
  return initArgs.gameType == "bocce_3" ? 3 : 4;
}

XaBoccePlayer::PlayerData FindMatchScreen::GetOpponentData(const XaServ::MsgRequestMatchComplete* matchComplete) {
  if (!matchComplete || matchComplete->Players.empty()) return {};
  const int64_t n = static_cast<int64_t>(matchComplete->Players.size());
  // The opponent is the next player, wrapping round: of two players, index 0 gives 1 and index 1
  // gives 0. The sum is done in 64 bits, so the largest 32-bit index cannot overflow.
  const int64_t at = (static_cast<int64_t>(matchComplete->PlayerIndex) + 1) % n;
  // Both ends need the check: index -2 of two players leaves -1, and PlayerData may be shorter
  // than Players.
  if (at < 0 || at >= static_cast<int64_t>(matchComplete->PlayerData.size())) return {};
  std::optional<XaBoccePlayer::PlayerData> profile;
  const std::string& text = matchComplete->PlayerData[static_cast<size_t>(at)];
  if (!ProtoIO::LoadFromBase64String<XaBoccePlayer::PlayerData>(text, profile) || !profile) return {};
  // The name comes from the other player: no markup, a short one.
  profile->Name = PeerDisplayName(profile->Name);
  return std::move(*profile);
}

void FindMatchScreen::ShowOpponentProfile(const XaServ::MsgRequestMatchComplete* matchComplete) {
  if (AvatarDisplay* remote = remoteAvatar.Get()) {
    Xa::Show(remote->GetGameObject());
    remote->Show(GetOpponentData(matchComplete));
  }
}

void FindMatchScreen::ShowOpponent(bool active) {
  Xa::SetActive(spinContainer, !active);
  Xa::SetActive(avatarContainer, active);
}

// The connection is stopped before its object is destroyed. With no room client this does nothing,
// so callers need not check first.
void FindMatchScreen::DestroyRoomServer() {
  if (RoomServer* room = roomServer.Get()) {
    room->StopConnection();
    engine::DestroyImmediate(room->GetGameObject());
  }
  roomServer.Reset();
}

void FindMatchScreen::StopFind() {
  if (FindMatch* find = findMatch.Get()) find->StopFind();
}

void FindMatchScreen::OnGoBack(NavigationManager* nav) {
  if (canGoBack && nav) nav->Pop(true);
}

void FindMatchScreen::OnEnable() {
  ++showing_;
  searchAttempts_ = 0;
  roomCreated_.reset();
  // Kept awake while it searches; what was set before comes back on hiding.
  if (!sleepBefore_) sleepBefore_ = engine::ScreenSleep::Timeout();
  // The earlier timeout is stored before this line, and only when none is held yet; otherwise
  // NeverSleep itself could be saved and later put back.
  engine::ScreenSleep::SetTimeout(engine::ScreenSleep::NeverSleep);
  canGoBack = false;
  // The FindMatch object is made once and reused by later showings. As a child of the screen it is
  // destroyed along with it.
  if (!findMatch) {
    FindMatch* find = FindMatch::Create();
    find->GetTransform()->SetParent(GetTransform(), false);
    findMatch = find;
  }
  StopFind();
  Xa::Hide(mainContainer);

  MultiplayerRoomsDB::Room* room = initArgs.room;
  ArtSceneDB* arenas = initArgs.config ? initArgs.config->artDB() : nullptr;
  ArtSceneDB::ArtSceneDef* arena = room ? room->artSceneDef() : nullptr;
  LoaderScreen* loader = LoaderScreen::instance();
  if (!arena || !arenas || !loader) {
    // Nothing to play on: say so rather than wait for ever.
    engine::Log::Error("The room " + (room ? room->id : std::string("(none)")) + " has no arena to load");
    engine::Ref<FindMatchScreen> self(this);
    // The routine takes the reference as a parameter, because a capture would die with this
    // temporary lambda while the routine still runs. It lets a frame pass first, as OnEnable can
    // still be running inside the push that shows the screen.
    engine::Scheduler::Start(this, [](engine::Ref<FindMatchScreen> s) -> engine::Routine {
      co_yield engine::NextFrame{};
      NavigationManager* nav = NavigationManager::instance();
      // Popping is limited to the current screen, but the dialog appears even if this one has
      // already gone.
      if (s && nav && nav->IsCurrentScreen(s.Get())) nav->Pop(true);
      Dialog::ShowArgs args;
      args.header = "Room unavailable";
      args.main = "This room cannot be played right now.";
      args.okText = "OK";
      Dialog::Show(std::move(args));
    }(self));
    return;
  }
  auto request = std::make_shared<ArtSceneLoading::LoadRequest>();
  request->artSceneDB = arenas;
  request->assetDBSceneName = arena->name;
  auto args = std::make_shared<LoaderScreen::LoadRoomArgs>();
  args->loadRequest = std::move(request);
  engine::Ref<FindMatchScreen> self(this);
  const int showing = showing_;
  // The load can end after the screen was hidden or shown again: one begun in showing 1 that ends
  // in showing 2 compares 1 with 2 and is dropped.
  args->onComplete = [self, showing](ArtScene* artScene) {
    FindMatchScreen* screen = self.Get();
    if (screen && screen->showing_ == showing && screen->IsActiveAndEnabled()) screen->DoInit(artScene);
  };
  loader->Show(std::move(args));
}

void FindMatchScreen::DoInit(ArtScene* artScene) {
  canGoBack = true;
  Xa::Hide(widgetsToHide);
  Xa::Show(mainContainer);
  ShowOpponent(false);
  if (artScene) artScene->Show();
  if (GameMechanicsUI* hub = MatchHub()) {
    hub->Init();
    hub->ResetCameraPosition();
    Xa::Show(hub->GetGameObject());
    if (CameraBehaviour* camera = hub->cameraBehaviour.Get()) {
      Xa::Show(camera->GetGameObject());
      camera->SetEnabled(true);
    }
  }
  BlurBackground::Push(BlurBackground::SourceType::UICamera, true);
  // OnDisable pops the blur only when this is set, since a showing that ends before its arena is
  // loaded has pushed none.
  blurPushed_ = true;
  action = DoFind(this);
  // Stepping once here sets up the displays in this frame instead of at the next Update.
  Xa::UpdateEnumerator(action);
}

// Waits until the login call reports back, whatever the outcome, so callers test isLoggedIn
// afterwards.
engine::Routine FindMatchScreen::Relogin(XaUser* user) {
  if (!user) co_return;
  // The flag is shared because the callback may come after OnDisable has dropped the routine.
  auto done = std::make_shared<bool>(false);
  user->ReloginUser([done](XaUser&) { *done = true; });
  while (!*done) co_yield engine::NextFrame{};
}

// A pass of the loop checks the fee, the login, the search and the join in that order. A failed
// login, search or join starts another pass, while an unpayable fee, a missing user or a missing
// FindMatch ends the routine.
engine::Routine FindMatchScreen::DoFind(engine::Ref<FindMatchScreen> self) {
  if (!self) co_return;
  // Prepared once: the same request (and GUID) serves every attempt.
  if (RewardPot* pot = self->rewardPot.Get()) pot->Hide();
  if (AvatarDisplay* local = self->localAtavar.Get()) local->Show(self->initArgs.profileData);
  if (AvatarDisplay* remote = self->remoteAvatar.Get()) Xa::Hide(remote->GetGameObject());
  XaServ::MsgRequestMatch request;
  request.MsgType = static_cast<int32_t>(XaServ::MessageType::MtMsgRequestMatch);
  request.Players = 2;
  request.Rank = 0;
  request.Guid = XaUID::NewGuid();
  request.GameType = self->initArgs.gameType;
  request.GameConfigToken = self->initArgs.gameConfigToken;
  request.RoomName = self->initArgs.roomName;
  request.PlayerDataString = ProtoIO::SerializeToByte64(self->initArgs.profileData);
  engine::Log::Info("Game type " + request.GameType);

  int attempt = 0;
  for (;;) {
    if (!self) co_return;
    // A client left over from an earlier pass is removed before the wait, not after it.
    self->DestroyRoomServer();
    if (attempt > 0) {
      co_await Xa::Wait(kRetryWaitSeconds);
      if (!self) co_return;
    }
    // A match whose fee cannot be paid would not start: no search for it.
    if (MultiplayerRoomsDB::Room* room = self->initArgs.room; room && !room->CanPayFee()) {
      engine::Log::Warning("The fee of the room " + room->id + " cannot be paid; no search");
      NavigationManager* nav = NavigationManager::instance();
      // If another screen is on top, a pop here would close that one instead.
      if (nav && nav->IsCurrentScreen(self.Get())) nav->Pop(true);
      Dialog::ShowArgs args;
      args.header = "Not enough " + room->fee.currencyDisplayName();
      args.main = "The entry fee of this room is " + room->fee.ToPriceString() + ".";
      args.okText = "OK";
      Dialog::Show(std::move(args));
      co_return;
    }
    XaUser* user = self->User();
    if (!user) co_return;
    if (!user->isLoggedIn()) {
      co_await Relogin(user);
      if (!self) co_return;
      if (!user->isLoggedIn()) {
        // This path skips the count further down; without its own, a login that keeps failing
        // would be retried with no pause.
        ++attempt;  // the next try waits first
        continue;
      }
    }
    // The id and token are read again on every pass, because a renewed login can have changed
    // them; the rest of the request stays as prepared.
    request.PlayerId = user->userId().value_or("");
    request.UserAccessToken = user->userAccessToken().value_or("");
    ++attempt;
    ++self->searchAttempts_;
    FindMatch* find = self->findMatch.Get();
    if (!find) co_return;
    find->Find(request, self->initArgs.address);
    while (self && self->findMatch && !self->findMatch->isComplete()) co_yield engine::NextFrame{};
    if (!self || !self->findMatch) co_return;
    find = self->findMatch.Get();
    // StopFind also marks a search complete, so the running flag is needed to tell a stop, such as
    // one from a focus change, from a real result.
    if (!(find->isRunning() && find->isRoomFound())) {
      find->StopFind();
      continue;
    }
    find->StopFind();
    // Taken as a copy, so the answer stays valid through the waits below even if the FindMatch
    // object goes or starts another search.
    const XaServ::MsgRequestMatchComplete answer = find->roomCreated();
    if (!answer.Error.empty()) {
      engine::Log::Warning("Matchmaking failed: " + answer.Error);
      // Only this error renews the login, as the next pass would otherwise send the same token
      // again. Other errors just go round.
      if (answer.ErrorType == static_cast<int32_t>(XaServ::ErrorType::UserNotAuthenticated)) {
        co_await Relogin(user);
        if (!self) co_return;
      }
      continue;
    }
    const std::optional<std::string> address = find->RoomAddress();
    if (!address) continue;  // FindMatch counts such an answer as no room
    // The answer is kept from here on, even if the join then fails; the next accepted one replaces
    // it.
    self->roomCreated_ = answer;
    engine::Log::Info("Room " + answer.RoomName + " on " + answer.ServerName + " for " + self->GetGameObject()->Name() +
                      ", player index " + std::to_string(answer.PlayerIndex));
    self->DestroyRoomServer();
    RoomServer* room = RoomServer::Create();
    // Set before connecting, so the converter is in place when the first game message arrives.
    room->SetGameMessageConverter(std::make_shared<BocceGameMessageConverter>());
    self->roomServer = room;
    room->ConnectToRoom({*address, answer.RoomName, true, request.PlayerId, answer.RoomAuthToken});
    while (self && self->roomServer &&
           self->roomServer->connectionState() == RoomServer::ConnectionState::Connecting)
      co_yield engine::NextFrame{};
    if (!self) co_return;
    // The wait also ends when the client object disappears, so that is tested before its state is
    // read.
    if (!self->roomServer || self->roomServer->connectionState() != RoomServer::ConnectionState::JoinedRoom) {
      self->DestroyRoomServer();
      continue;
    }
    break;
  }

  // Joined: no way back from here.
  self->canGoBack = false;
  self->ShowOpponent(true);
  self->ShowOpponentProfile(self->roomCreated());
  co_await DoShowPotAnim(self);
  if (!self) co_return;

  // The hand-over: the room client leaves the screen's keeping, so hiding
  // the screen does not destroy it.
  engine::Ref<RoomServer> handed = self->roomServer;
  self->roomServer.Reset();
  if (GameMechanicsUI* hub = MatchHub()) Xa::Hide(hub->GetGameObject());
  // The delegate is copied to a local, because the receiver may show this screen again and so
  // replace initArgs during the call.
  engine::Delegate<void(RoomServer*, FindMatchScreen*)> complete = self->initArgs.onComplete;
  if (complete) complete(handed.Get(), self.Get());
}

// Shows the opponent for a little over 1 s, starts the fee streams, then waits a little over 2 s.
// At 0.25 s a frame the first wait takes five frames, since exactly 1.0 still passes the test, and
// the second takes nine. Without a prize the pot is skipped but both waits still run.
engine::Routine FindMatchScreen::DoShowPotAnim(engine::Ref<FindMatchScreen> self) {
  float waited = 0;
  while (waited <= 1.0f) {
    co_yield engine::NextFrame{};
    waited += engine::Time::DeltaTime();
  }
  if (!self) co_return;
  if (self->initArgs.prize.cost > 0)
    if (RewardPot* pot = self->rewardPot.Get()) {
      pot->Init(&self->initArgs.prize);
      pot->ShowFeeStreams();
    }
  waited = 0;
  while (waited <= 2.0f) {
    co_yield engine::NextFrame{};
    waited += engine::Time::DeltaTime();
  }
}

void FindMatchScreen::Update() { Xa::UpdateEnumerator(action); }

// This also runs after a hand-over; roomServer is empty by then, so the client that was handed on
// is not destroyed.
void FindMatchScreen::OnDisable() {
  StopFind();
  DestroyRoomServer();
  // Dropping the routine keeps a half-finished search from resuming in the next showing.
  action = nullptr;
  if (blurPushed_) BlurBackground::Pop();
  blurPushed_ = false;
  if (sleepBefore_) engine::ScreenSleep::SetTimeout(*sleepBefore_);
  // Emptied so that the next showing stores the setting in force at that time.
  sleepBefore_.reset();
}

void FindMatchScreen::OnApplicationFocus(bool hasFocus) {
  StopFind();
  // Losing focus leaves the screen open with its search stopped; the pop below waits for focus to
  // return.
  if (!hasFocus) return;
  NavigationManager* nav = NavigationManager::instance();
  if (nav && nav->IsCurrentScreen(this)) nav->Pop(true);
}
