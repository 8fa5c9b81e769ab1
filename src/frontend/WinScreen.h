#pragma once
// The end-of-match result screen. It keeps the result arguments, shows
// itself as a non-modal history entry and hands the player's choice (next
// match or back) to the match's callback. The bars, the reward box and the
// prize pot join it with the rest of the front end.
#include <memory>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "src/economy/SingleCurrencyPrice.h"
#include "src/records/match/XaBoccePlayer.h"

class MainConfig;

// The won box. The box catalogue's descriptor type comes with the loot
// boxes; until then the box travels as an opaque shared handle.
using BoxDescriptorHandle = std::shared_ptr<const void>;

class WinScreen : public engine::Component {
 public:
  struct PlayerDef {
    XaBoccePlayer::PlayerData profile;
  };

  struct InitArgs {
    MainConfig* config = nullptr;
    BoxDescriptorHandle boxDescriptor;
    std::shared_ptr<SingleCurrencyPrice> prize;
    int season = 0;
    bool hasWinner = false;
    int winnerIndex = 0;
    std::vector<PlayerDef> players;
    engine::Delegate<void(bool)> onComplete;
    bool showNextMatchButtons = false;

    // Copies box, season, prize and showNextMatch of a match's winnings;
    // nothing for none.
    template <class Winnings>
    void IncludeWinnings(const Winnings* winnings) {
      if (!winnings) return;
      boxDescriptor = winnings->box;
      season = winnings->season;
      prize = winnings->prize;
      showNextMatchButtons = winnings->showNextMatch;
    }
  };

  InitArgs initArgs;
  bool hasInitArgs = false;

  // Keeps and applies the arguments, then pushes the screen as an active,
  // non-modal entry.
  void Show(InitArgs args);
  void Init(const InitArgs& args);
  void ButtonCallback_OnTapToClick() { CompleteGame(false); }
  void ButtonCallback_OnNextMatch() { CompleteGame(true); }
  // Deactivates the screen (its entry stays until the caller pops it) and
  // calls the arguments' callback.
  void CompleteGame(bool nextMatch);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
