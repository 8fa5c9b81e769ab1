/*
 * Shows a match's result and reports the player's choice. Show stores the arguments, Init fills
 * the bars and starts the entrance routine, and Update steps that routine each frame until the
 * continue area or the buttons appear. CompleteGame then hides the screen and calls the stored
 * callback.
 */
#include "src/frontend/WinScreen.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/NavigationManager.h"

void WinScreen::Show(InitArgs args) {
  initArgs = std::move(args);
  hasInitArgs = true;
  Init(initArgs);
  if (NavigationManager* nav = NavigationManager::instance())
    nav->Push(GetGameObject(), false, true);
  else
    GetGameObject()->SetActive(true);
}

void WinScreen::Init(const InitArgs& args) {
  // Show passes initArgs itself, so the address check avoids a self-assignment.
  if (&args != &initArgs) initArgs = args;
  hasInitArgs = true;
  if (initMatchDisplay) initMatchDisplay();
  Xa::Show(matchDisplay);
  if (RewardPot* pot = prizePot.Get()) pot->Init(initArgs.prize.get());
  const size_t players = initArgs.players.size();
  for (size_t i = 0; i < bars.size(); ++i) {
    ChallengePlayerBar* bar = bars[i].Get();
    if (!bar) continue;
    if (i < players) {
      bar->Init({initArgs.players[i].profile});
      bar->GetGameObject()->SetActive(true);
    } else {
      bar->GetGameObject()->SetActive(false);
    }
  }
  action = DoAnimateIn(engine::Ref<WinScreen>(this));
  // Stepped at once rather than at the next Update, so the click area, buttons and box are hidden
  // before Show pushes the screen.
  Xa::UpdateEnumerator(action);
}

engine::Routine WinScreen::DoAnimateIn(engine::Ref<WinScreen> self) {
  WinScreen* s = self.Get();
  if (!s) co_return;
  Xa::Hide(s->clickTransform);
  Xa::Hide(s->buttonsTransform);
  Xa::Hide(s->rewardBox);
  for (const auto& bar : s->bars)
    if (ChallengePlayerBar* b = bar.Get()) b->SetAnimationActive(false);
  const int winnerIndex = s->initArgs.winnerIndex;
  const int barCount = static_cast<int>(s->bars.size());

  float elapsed = 0;
  for (int i = 0; i < barCount; ++i) {
    // The clock keeps running from bar to bar, so the delays share one start: bar 0 begins at
    // once, bar 3 at 0.3 s.
    while (elapsed < 0.1f * static_cast<float>(i)) {
      co_yield engine::NextFrame{};
      // The screen may be destroyed while the routine waits, so the pointer is fetched again after
      // every yield.
      if (!(s = self.Get())) co_return;
      elapsed += engine::Time::DeltaTime();
    }
    if (ChallengePlayerBar* b = Xa::Get(s->bars, i, {}).Get()) b->SetAnimationActive(true);
  }

  elapsed = 0;
  while (elapsed <= 0.5f) {
    co_yield engine::NextFrame{};
    if (!(s = self.Get())) co_return;
    elapsed += engine::Time::DeltaTime();
  }

  ChallengePlayerBar* winner = Xa::Get(s->bars, winnerIndex, {}).Get();
  if (winner) winner->ShowWinnerTransform();
  EnumeratorsList scaling;
  for (int i = 0; i < barCount; ++i)
    if (ChallengePlayerBar* b = s->bars[static_cast<size_t>(i)].Get())
      scaling.Add(ChallengePlayerBar::ChangeScale(b, i == winnerIndex ? 1.1f : 0.9f, 0.5f));
  while (scaling.Update()) {
    co_yield engine::NextFrame{};
    if (!(s = self.Get())) co_return;
  }

  if (RewardBox* box = s->rewardBox.Get())
    box->Init(s->initArgs.config, s->initArgs.boxDescriptor.get(), s->initArgs.season);
  const SingleCurrencyPrice* prize = s->initArgs.prize.get();
  // Looked up again because the bar may have gone during the scaling frames.
  winner = Xa::Get(s->bars, winnerIndex, {}).Get();
  if (prize && prize->cost >= 1)
    if (RewardPot* pot = s->prizePot.Get())
      pot->ShowPrizeAnimation(winner ? winner->avatarPosition() : s->GetTransform()->Position());
  if (s->initArgs.showNextMatchButtons)
    Xa::Show(s->buttonsTransform);
  else
    Xa::Show(s->clickTransform);
}

void WinScreen::CompleteGame(bool nextMatch) {
  if (!hasInitArgs) return;
  Xa::Hide(matchDisplay);
  GetGameObject()->SetActive(false);
  if (initArgs.onComplete) {
    // Called through a copy, since the callback may show this screen again and replace initArgs
    // while it runs.
    engine::Delegate<void(bool)> callback = initArgs.onComplete;
    callback(nextMatch);
  }
}

// Paired with the Pop in OnDisable, so each activation adds one blur entry and each deactivation
// removes one.
void WinScreen::OnEnable() { BlurBackground::Push(BlurBackground::SourceType::UICamera, true); }

void WinScreen::OnDisable() { BlurBackground::Pop(); }

void WinScreen::Update() { Xa::UpdateEnumerator(action); }
