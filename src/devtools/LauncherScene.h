#pragma once
// The developer scene as it is authored, over the game's match scene: the
// stage list (a practice lawn built into the scene after the catalogue's
// arenas), two camera rigs each holding a sandbox controller with its
// camera and templates, the sandbox look sources, the sandbox screen with
// its controls, the stage and rig chooser with its pickers and Play button,
// the developer test menu, its split screen and the developer footer.
#include <vector>

#include "engine/ui/Widgets.h"
#include "src/devtools/DragController.h"
#include "src/devtools/Launcher.h"
#include "src/devtools/SandboxScreen.h"
#include "src/devtools/StagesList.h"
#include "src/match/MatchScene.h"

struct LauncherScene {
  StagesList* stages = nullptr;
  CameraList* rigs = nullptr;
  BallLookDBBehaviour* looks = nullptr;
  GameScreen* sandboxScreen = nullptr;
  MatchStartScreen* chooser = nullptr;
  engine::Button* play = nullptr;
  engine::Button* stageNext = nullptr;
  engine::Button* rigNext = nullptr;
  MainScreen* menu = nullptr;
  engine::Button* onlineTest = nullptr;      // the menu's online test
  engine::Button* twoClientTest = nullptr;   // its two-client test
  engine::Button* localGame = nullptr;       // its local game of two humans
  DoubleScreen* split = nullptr;
  FooterPanel* footer = nullptr;
  engine::Button* footerShop = nullptr;  // the footer's ball collection
  engine::Button* footerMain = nullptr;  // its developer test menu

  // Adds the developer objects to a built match scene and registers them
  // with its navigation manager.
  static LauncherScene Build(const MatchScene& scene);
};
