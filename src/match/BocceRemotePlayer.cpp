/*
 * Replays the opponent's aim as a coroutine: StartTurn builds a new state, prepares the puppet and
 * starts the routine, and Update steps it on. The state is shared with the routine, which can
 * therefore go on using it after currentState_ is replaced.
 */
#include "src/match/BocceRemotePlayer.h"

#include "src/foundation/Routines.h"
#include "src/match/GameArguments.h"
#include "src/match/IGameType.h"

void BocceRemotePlayer::StartTurn(StartTurnArguments turn) {
  auto state = std::make_shared<CurrentState>();
  state->player = this;
  state->turn = turn;
  currentState_ = state;
  PuppetReplay::PrepareTurn(*state);
  action = FollowState(state, state->turn);
  Xa::UpdateEnumerator(action);
}

void BocceRemotePlayer::Update() { Xa::UpdateEnumerator(action); }

engine::Routine BocceRemotePlayer::FollowState(std::shared_ptr<CurrentState> state, StartTurnArguments turn) {
  GameArguments* ga = turn.gameArguments;
  auto* feed = ga ? dynamic_cast<OnlineControlFeed*>(ga->gameType.get()) : nullptr;
  if (!state || !feed) co_return;
  // Keeps the game type alive while it is followed.
  const std::shared_ptr<IGameType> keep = ga->gameType;
  std::shared_ptr<const XaBocce::PlayerControlSet> acceptedControlSet;
  state->turn = turn;
  state->isPanelOpen = false;
  state->isPanelClosing = false;
  PuppetReplay::OpenPanel(*state);
  for (;;) {
    std::shared_ptr<const XaBocce::PlayerControlSet> batch = feed->lastControlSet();
    if (batch == acceptedControlSet) {
      co_yield engine::NextFrame{};
      continue;
    }
    // Batches are told apart by pointer, not by content. Recording the batch before the empty
    // check means an empty one is passed over once, and a batch that is superseded while another
    // is replayed is skipped.
    acceptedControlSet = batch;
    if (!batch || batch->Set.empty()) {
      co_yield engine::NextFrame{};
      continue;
    }
    engine::Routine play = PuppetReplay::MoveThroughControlSet(state, batch);  // named: see PuppetReplay.cpp
    co_await std::move(play);
  }
}
