/*
 * Switches between two overlay panels so that showing one hides the other, and activates the
 * object they belong to.
 */
#include "src/match/ConnectingContainer.h"

#include "src/foundation/Xa.h"

void ConnectingContainer::ShowReconneciting() {
  GetGameObject()->SetActive(true);
  Xa::Show(reconnecting);
  Xa::Hide(waitingForOpponent);
}

void ConnectingContainer::ShowWaitingForOpponent() {
  GetGameObject()->SetActive(true);
  Xa::Show(waitingForOpponent);
  Xa::Hide(reconnecting);
}

void ConnectingContainer::HideAll() {
  Xa::Hide(reconnecting);
  Xa::Hide(waitingForOpponent);
  GetGameObject()->SetActive(false);
}

void ConnectingContainer::ButtonCallback_Leave() {
  if (!onLeave) return;
  // The copy stays valid if the handler clears or replaces onLeave.
  const auto leave = onLeave;
  leave();
}
