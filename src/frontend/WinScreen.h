#pragma once
// The end-of-match result screen: one bar per player, the winner marked and
// grown, the won box and the prize coins, then the player's choice (next
// match or back) handed to the match's callback.
#include <memory>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/routine/RoutineField.h"
#include "src/economy/LootBoxesDB.h"
#include "src/economy/SingleCurrencyPrice.h"
#include "src/frontend/ChallengePlayerBar.h"
#include "src/frontend/RewardWidgets.h"
#include "src/records/match/XaBoccePlayer.h"

class MainConfig;

// The won box, shared with the match's winnings.
using BoxDescriptorHandle = std::shared_ptr<const LootBoxesDB::BoxDescriptor>;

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

  engine::Ref<RewardBox> rewardBox;
  engine::Ref<RewardPot> prizePot;
  std::vector<engine::Ref<ChallengePlayerBar>> bars;  // in player order
  std::vector<engine::Ref<engine::Transform>> buttonsTransform;  // next-match buttons
  engine::Ref<engine::Transform> clickTransform;                 // tap to continue
  // The match display that stays visible behind the screen. The match sits
  // above the front end, so it hands in its display's object and its Init.
  engine::Ref<engine::GameObject> matchDisplay;
  engine::Delegate<void()> initMatchDisplay;

  InitArgs initArgs;
  bool hasInitArgs = false;
  engine::RoutineField action;

  // Keeps and applies the arguments, then pushes the screen as an active,
  // non-modal entry.
  void Show(InitArgs args);
  void Init(const InitArgs& args);
  void ButtonCallback_OnTapToClick() { CompleteGame(false); }
  void ButtonCallback_OnNextMatch() { CompleteGame(true); }
  // Deactivates the screen (its entry stays until the caller pops it) and
  // calls the arguments' callback.
  void CompleteGame(bool nextMatch);

  // The entrance: bars in 0.1 s apart, the winner marked and grown, then the
  // box, the prize coins and the buttons.
  static engine::Routine DoAnimateIn(engine::Ref<WinScreen> self);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};
