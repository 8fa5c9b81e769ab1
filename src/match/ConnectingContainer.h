#pragma once
// The online match's connection overlay on the match screen: one panel while
// the room is being rejoined, one while the opponent is away. The
// reconnecting panel carries a leave button, so a player is never held by
// an endless reconnect: it calls onLeave (the online rules end the match).
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class ConnectingContainer : public engine::Component {
 public:
  engine::Ref<engine::GameObject> reconnecting;
  engine::Ref<engine::GameObject> waitingForOpponent;
  engine::Delegate<void()> onLeave;

  void ShowReconneciting();
  void ShowWaitingForOpponent();
  void HideAll();
  // The reconnecting panel's leave button.
  void ButtonCallback_Leave();
};
