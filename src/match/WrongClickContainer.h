#pragma once
// The not-your-turn catcher over the match, shown while the computer or a
// remote player aims; a touch on it plays a short feedback (the in-match
// visuals).
#include "engine/core/GameObject.h"

class WrongClickContainer : public engine::Cloneable<WrongClickContainer> {
 public:
  engine::Ref<engine::Transform> displayContainer;

  // Shows the catcher with its feedback hidden.
  void Show();
  void HideDisplayContainer();

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(displayContainer); }
};
