#pragma once
#include <string>

#include "engine/core/GameObject.h"

// An animation player as plain state: which state it plays on which layer.
// It lives in the foundation because the match overlays and the front end's
// avatar picker both play it.
class StateAnimator : public engine::Cloneable<StateAnimator> {
 public:
  std::string playingState;  // "" while stopped
  int layer = 0;
  // Every Play, counted (a restart plays the state again from its start).
  int plays = 0;

  void Play(const std::string& stateName, int layerIndex) {
    playingState = stateName;
    layer = layerIndex;
    ++plays;
  }
  void StopPlayback() { playingState.clear(); }
  bool isPlaying() const { return !playingState.empty(); }
};
