#pragma once
// The game's match scene as it is authored: the navigation manager with the
// UI camera and the main tabs, the match screen with its widgets (messages,
// ball descriptions, player boxes, the aim gesture, the camera drag area,
// the ball panel overlay, the tutorial hand, the replayed finger and the
// not-your-turn catcher), the world hub with its widgets, the template ball
// and the start point of throws, the match camera and the 3D ball panel
// with its camera, the win screen, the dialog, the consent dialog and the
// loader overlay with its Retry button.
//
// Layout: the UI camera is orthographic over the screen, so one UI unit is
// one screen pixel with (0, 0) at the bottom left. The match camera stands
// 2.5 m behind and 1.5 m above the start point, looking 20 degrees down.
#include "engine/core/Camera.h"
#include "engine/ui/Widgets.h"
#include "src/frontend/Dialog.h"
#include "src/frontend/LoaderScreen.h"
#include "src/frontend/NavigationManager.h"
#include "src/frontend/UILayer.h"
#include "src/frontend/WinScreen.h"
#include "src/match/BocceGameScreen.h"
#include "src/match/GameMechanicsUI.h"

class AvatarScreen;
class ProfileScreen;

struct MatchScene {
  static constexpr float kBallRadius = 0.1f;
  // The aim gesture's full linear pull, in UI units (screen pixels here).
  static constexpr float kMaxPullDistance = 200;
  // The template ball's launch friction.
  static constexpr float kLaunchFriction = 0.36f;

  NavigationManager* nav = nullptr;
  engine::Camera* uiCamera = nullptr;
  MainTabsHolder* tabs = nullptr;
  BocceGameScreen* screen = nullptr;
  GameMechanicsUI* hub = nullptr;
  engine::Button* avatarBoxButtons[2] = {nullptr, nullptr};  // a tap on a player's box
  engine::Button* matchExit = nullptr;  // the match screen's exit control
  engine::Camera* mainCamera = nullptr;
  WinScreen* win = nullptr;
  engine::Button* winTap = nullptr;        // the win screen's tap-to-continue area
  engine::Button* winNextMatch = nullptr;  // its next-match button
  engine::Button* winBack = nullptr;       // and the Back beside it
  ProfileScreen* profile = nullptr;
  engine::Button* profileClose = nullptr;
  AvatarScreen* avatars = nullptr;
  engine::Button* avatarsBack = nullptr;
  Dialog* dialog = nullptr;
  engine::Button* dialogOk = nullptr;  // the dialog's OK button
  TermsOfServiceDialog* consent = nullptr;
  engine::Button* consentOk = nullptr;
  engine::Button* consentCancel = nullptr;
  LoaderScreen* loader = nullptr;
  engine::Button* loaderRetry = nullptr;

  // Builds the scene in the active scene for the current screen size. The
  // navigation starts with the first frame.
  static MatchScene Build();
  // The match screen with its widgets (inactive, not registered) under
  // `parent`; its screen-wide parts (the view drag area, the not-your-turn
  // catcher, the side button's column) cover `area`, in screen pixels.
  // The player boxes' buttons go to `avatarBoxButtons`, the exit control
  // to `exit`, when given.
  static BocceGameScreen* BuildGameScreen(engine::GameObject* parent, engine::Rect area,
                                          engine::Button* avatarBoxButtons[2] = nullptr,
                                          engine::Button** exit = nullptr);
  // The match world hub with its widgets and template ball, and the match
  // camera with its camera director (given back through `mainCamera`).
  static GameMechanicsUI* BuildHub(engine::Camera** mainCamera);
};
