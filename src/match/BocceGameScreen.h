#pragma once
// The match screen, the entry point of every match. A menu builds a
// GameArguments and calls Show; the screen loads the arena, turns its
// colliders and props into physics bodies, waits until the props rest and
// starts the container, which starts the rules. At the end it builds the
// match-end arguments, asks the menu for the winnings, shows the win screen
// and, when that closes, tears the whole match down. It also holds the
// per-player in-match widgets the actions and players use.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/RectTransform.h"
#include "src/frontend/AvatarBox.h"
#include "src/frontend/LoaderScreen.h"
#include "src/frontend/NavigationManager.h"
#include "src/match/AimingControl.h"
#include "src/match/ConnectingContainer.h"
#include "src/match/GameArguments.h"
#include "src/match/InputShow.h"
#include "src/match/MatchOverlays.h"
#include "src/match/MoveCameraControl.h"
#include "src/match/SelectBallPanelUI.h"
#include "src/match/StartTurnParams.h"
#include "src/match/TutorialHandContainer.h"
#include "src/match/WrongClickContainer.h"

class ArtScene;

// A focus change during a match neither pops nor reloads.
class BocceGameScreen : public engine::Component, public INoFocusReload {
 public:
  bool anywhereInHistory() const override { return true; }
  using EndGameState = ::EndGameState;

  // Bounds of the load sequence's waits, in game seconds: an arena whose
  // load never finishes (while the loader is not waiting for a retry) and
  // props that never come to rest.
  static constexpr float kMaxArenaLoadSeconds = 120;
  static constexpr float kMaxPropsSettleSeconds = 30;

  // --- fields (declaration order; widgets are set on the scene object)
  std::vector<engine::Ref<GameScreenMessage>> messages;
  std::vector<engine::Ref<BallDescriptionContainer>> ballDescriptionContainers;
  engine::Ref<TutorialHandContainer> tutorialHand;
  engine::Ref<engine::Transform> winParticle;
  engine::Ref<AimingControl> aimingControl;
  engine::Ref<engine::Component> throwAnimation;  // the developer sandbox's throw-quality label
  engine::Ref<MoveCameraControl> moveCameraControl;
  engine::Ref<engine::Transform> loadingTransform;
  engine::Ref<SelectBallPanelUI> selectBallPanelUI;
  engine::Ref<WrongClickContainer> wrongClickContainer;
  engine::Ref<InputShow> inputShow;
  std::vector<engine::Ref<AvatarBox>> avatarBoxes;
  engine::Ref<engine::RectTransform> openSideButton;
  engine::Ref<ConnectingContainer> connecting;  // the online connection overlay
  std::shared_ptr<GameArguments> ga;
  engine::RoutineField action;

  void Show(std::shared_ptr<GameArguments> ga, NavigationManager* nav);
  void Init();
  AvatarBox* GetAvatarBox(int playerTag) const;
  GameScreenMessage* MessageForPlayer(int index) const;
  BallDescriptionContainer* BallDescriptionForPlayer(int index) const;
  engine::Camera* uiCamera() const;
  void HidePlayerWidgets();
  void HideInteractControls();
  void HideBallDescriptionContainers();
  void HideMessages();
  void ShowWinParticle(bool active);
  // Pops the navigation back to the match screen. A match shown without
  // the navigation (each half of the developer split screen) has no entry
  // in its history: nothing to pop, and no error.
  static void PopToMatchScreen();
  // Destroys every entity of the world (none: nothing).
  static void DestroyAllEntities(engine::physics::World* world);
  void ShowStageWithPhysics(ArtScene* artScene, GameMechanicsUI* ui);
  void EndGame(const EndGameState& state);
  void OnWinScreenComplete(bool nextMatch, const EndGameState& state) { EndGameNow(nextMatch, state); }
  void EndGameNow(bool nextMatch, const EndGameState& state);
  void ButtonCallback_OnBack();

 protected:
  void Update() override;

 private:
  static engine::Routine LoadSequence(engine::Ref<BocceGameScreen> self, std::shared_ptr<GameArguments> ga);
};
