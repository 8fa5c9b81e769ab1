#pragma once
// The match rules plug-in. The rules decide; the container carries out each
// decision as a queued action and the actions call back into the rules.
class GameArguments;

class IGameType {
 public:
  virtual ~IGameType() = default;
  virtual void Init(GameArguments* ga) = 0;
  virtual void StartGame() = 0;
  virtual void Update() = 0;
  virtual void OnFocusChange(bool focus) = 0;
  virtual void OnButtonCallback_PlayerWantsToExit() = 0;
};
