/*
 * Builds the developer scene on top of an already built match scene and hands back plain pointers
 * to its parts. Build makes the stage list first, then the sandbox screen, the camera rigs, the
 * ball looks, the chooser, the test menu, the split screen and the footer. The order matters: the
 * rigs hang their arrow images under the sandbox screen, and the looks are given to controllers
 * that the rigs create. Button handlers capture a Ref and test it on each press, so a press after
 * the target is gone does nothing. Screens and menus start hidden, and are registered with the
 * match scene's navigation manager once their children exist.
 */
#include "src/devtools/LauncherScene.h"

#include <string>

#include "engine/core/Camera.h"
#include "engine/physics/Conversion.h"
#include "engine/scenefile/Rendering.h"
#include "engine/ui/RectTransform.h"
#include "src/frontend/XaSupportMenu.h"
#include "src/match/CameraBehaviour.h"
#include "src/match/MatchOverlays.h"
#include "src/physics/BocceBall.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Made inactive before its component, so that a screen's enable notice
// comes only when it is shown.
template <class T>
T* Child(engine::GameObject* parent, const std::string& name, bool active = false) {
  // A null parent makes a root object; the stage list, the rigs and the ball looks are created
  // that way.
  engine::GameObject* go = engine::GameObject::Create(name, parent ? parent->GetTransform() : nullptr);
  go->SetActive(false);
  T* c = go->AddComponent<T>();
  go->SetActive(active);
  return c;
}

// Unlike Child, this leaves the new object active while the rectangle is added, and applies the
// active flag last. A caller that adds further components to a rectangle meant to start hidden
// passes false, so those components join an inactive object. The position is local to the parent.
engine::RectTransform* Rect(engine::GameObject* parent, const std::string& name, Vector2 size, Vector2 at,
                            bool active = true) {
  engine::GameObject* go = engine::GameObject::Create(name, parent->GetTransform());
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(size);
  rect->SetLocalPosition({at.x, at.y, 0});
  go->SetActive(active);
  return rect;
}

// The name serves as both object name and visible label. The handler is added to onClick rather
// than replacing it, so a caller can attach more handlers later, as the throw and roll buttons do.
template <class F>
engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, Vector2 at, F onClick) {
  engine::RectTransform* rect = Rect(parent, name, {200, 100}, at);
  rect->GetGameObject()->AddComponent<engine::TextLabel>()->SetText(name);
  auto* button = rect->GetGameObject()->AddComponent<engine::Button>();
  button->onClick += onClick;
  return button;
}

// A previous/next picker with its name label and its two buttons.
StringListSelect* MakePicker(engine::GameObject* parent, const std::string& name, Vector2 at,
                             engine::Button** next) {
  // The picker, its label and its rectangle share one object. The two buttons are children placed
  // 400 to either side of its centre. With a picker 600 wide and buttons 200 wide, each button
  // starts exactly at the picker's edge (300 to 500).
  engine::RectTransform* rect = Rect(parent, name, {600, 100}, at);
  auto* picker = rect->GetGameObject()->AddComponent<StringListSelect>();
  picker->nameLabel = rect->GetGameObject()->AddComponent<engine::TextLabel>();
  // The handlers keep this Ref instead of the raw pointer, so they can tell at press time whether
  // the picker still exists.
  engine::Ref<StringListSelect> ref(picker);
  MakeButton(rect->GetGameObject(), "Previous", {-400, 0}, [ref] {
    if (StringListSelect* p = ref.Get()) p->ButtonCallback_Previous();
  });
  *next = MakeButton(rect->GetGameObject(), "Next", {400, 0}, [ref] {
    if (StringListSelect* p = ref.Get()) p->ButtonCallback_Next();
  });
  // Only the Next button is handed out, through the out parameter; Previous is reachable just as a
  // child object.
  return picker;
}

// A rig: the controller at the throwing point, its camera with the match's
// camera director, and hidden copies of the match's template ball as the
// ball and target templates.
void MakeRig(CameraList* rigs, const MatchScene& scene, GameScreen* screen, const std::string& name,
             Vector3 cameraOffset, float pitch) {
  // Everything of the rig except its arrow image goes under this object, so the camera, controller
  // and templates share one parent.
  engine::GameObject* rig = engine::GameObject::Create(name, rigs->GetTransform());
  engine::GameObject* holder = engine::GameObject::Create("DragController", rig->GetTransform());
  // One ball radius above y = 0, which is the height of the practice lawn's surface: a ball
  // centred here just touches the ground.
  holder->GetTransform()->SetPosition({0, MatchScene::kBallRadius, 0});
  auto* controller = holder->AddComponent<DragController>();
  engine::GameObject* cameraObject = engine::GameObject::Create("Camera", rig->GetTransform());
  // The pose must be set before SavePosition is called below; called earlier, it would run on a
  // camera still at its default place. For the first rig the camera stands 1.5 up and 2.5 behind
  // the origin, pitched by 20 degrees.
  cameraObject->GetTransform()->SetPositionAndRotation(cameraOffset, engine::Quaternion::Euler(pitch, 0, 0));
  controller->mainCamera = cameraObject->AddComponent<engine::Camera>();
  auto* director = cameraObject->AddComponent<CameraBehaviour>();
  director->videoParams.push_back({});
  director->SavePosition();
  // Precondition: the match scene's hub and its template ball exist by now, since both are used
  // without a check.
  BocceBall* source = scene.hub->bocceBall.Get();
  engine::GameObject* ball = engine::Instantiate(*source->GetGameObject(), rig->GetTransform());
  ball->SetName("BallTemplate");
  ball->SetActive(false);
  controller->bocceBall = ball->GetComponent<BocceBall>();
  engine::GameObject* target = engine::Instantiate(*source->GetGameObject(), rig->GetTransform());
  target->SetName("TargetTemplate");
  // Changed on the clone only, so the match's own ball and the rig's ball template keep their
  // radius.
  target->GetComponent<engine::physics::PhysicsShapeAuthoring>()->radius = 0.04f;
  target->SetActive(false);
  controller->targetBall = target->GetComponent<BocceBall>();
  // The aim arrow image carries the match's arrow widget.
  auto* arrowImage = Child<engine::Image>(screen->GetGameObject(), name + "Arrow");
  // The arrow lives under the sandbox screen, not under the rig, and carries the rig's name ("Rig
  // behindArrow"), so two rigs on the same screen keep separate arrows. It starts hidden.
  auto* arrow = arrowImage->GetGameObject()->AddComponent<ArrowImage3D>();
  arrow->accuracyImageRect = Rect(arrowImage->GetGameObject(), "Accuracy", {40, 200}, {0, 0});
  controller->image = arrowImage;
}

// Creates the sandbox screen and stores each control in the screen's matching field. Sizes and
// positions are computed from the screen size at build time and are not updated here if it changes
// later.
void BuildScreen(LauncherScene& out, const MatchScene& scene, engine::GameObject* ui) {
  const float width = static_cast<float>(engine::Screen::Width());
  const float height = static_cast<float>(engine::Screen::Height());
  GameScreen* screen = Child<GameScreen>(ui, "SandboxScreen");
  out.sandboxScreen = screen;
  engine::GameObject* s = screen->GetGameObject();

  // The control itself starts hidden while its rectangles are active, so showing the control
  // brings them up with it.
  AimingControl* aiming = Child<AimingControl>(s, "AimingControl");
  engine::GameObject* a = aiming->GetGameObject();
  aiming->mainTarget = Rect(a, "MainTarget", {120, 120}, {0, 0});
  aiming->thumbRepresentation = Rect(a, "Thumb", {60, 60}, {0, 0});
  aiming->arrow = Rect(a, "Arrow", {40, 80}, {0, 0});
  aiming->stretchImage = Rect(a, "Stretch", {80, 0}, {0, 0});
  aiming->powerLabel = Child<engine::TextLabel>(a, "Power", true);
  // Uses the match's own constant, so a change to the match's pull limit carries over to the
  // sandbox.
  aiming->maxDistance = MatchScene::kMaxPullDistance;
  screen->aimingControl = aiming;

  MoveCameraControl* drag = Child<MoveCameraControl>(s, "MoveCameraControl");
  // Covers the whole screen: the rectangle is placed by its centre, so on a 1000 by 2000 screen it
  // is that size at (500, 1000).
  drag->clickArea = Rect(drag->GetGameObject(), "ClickArea", {width, height}, {width * 0.5f, height * 0.5f});
  // This control was created after the aiming control and would follow it among the siblings.
  // Taking over its index puts the full-screen click area ahead of it in the order instead.
  drag->GetTransform()->SetSiblingIndex(a->GetTransform()->GetSiblingIndex());
  screen->moveCameraControl = drag;

  HeightControl* heightControl = Child<HeightControl>(s, "HeightControl");
  heightControl->slider = Child<engine::Slider>(heightControl->GetGameObject(), "Slider", true);
  // The buttons are made with empty handlers because the real ones are attached below, after both
  // fields of the height control are set.
  heightControl->throwButton = MakeButton(heightControl->GetGameObject(), "Throw", {80, height * 0.4f}, [] {})->GetGameObject();
  heightControl->rollButton = MakeButton(heightControl->GetGameObject(), "Roll", {80, height * 0.3f}, [] {})->GetGameObject();
  {
    engine::Ref<HeightControl> ref(heightControl);
    heightControl->throwButton->GetComponent<engine::Button>()->onClick += [ref] {
      if (HeightControl* h = ref.Get()) h->ButtonCallback_OnThrow();
    };
    heightControl->rollButton->GetComponent<engine::Button>()->onClick += [ref] {
      if (HeightControl* h = ref.Get()) h->ButtonCallback_OnRoll();
    };
  }
  screen->heightControl = heightControl;
  SpinControl* spin = Child<SpinControl>(s, "SpinControl");
  spin->slider = Child<engine::Slider>(spin->GetGameObject(), "Slider", true);
  screen->spinControl = spin;

  // Created inactive, so the panel component is added and filled in before the object is ever
  // shown.
  engine::RectTransform* panelRect = Rect(s, "SelectBallPanel", {width * 0.6f, 200}, {width * 0.5f, height * 0.8f}, false);
  auto* panel = panelRect->GetGameObject()->AddComponent<SelectBallPanel>();
  panel->backgroundImage = panelRect->GetGameObject()->AddComponent<engine::Image>();
  // The template stays inactive; it is only the source the button pool works from, with the panel
  // as the pool's parent.
  engine::RectTransform* buttonTemplate = Rect(panelRect->GetGameObject(), "ButtonTemplate", {160, 120}, {0, 0}, false);
  auto* button = buttonTemplate->GetGameObject()->AddComponent<SelectBallPanelButton>();
  button->label = Child<engine::TextLabel>(buttonTemplate->GetGameObject(), "Type", true);
  button->nameLabel = Child<engine::TextLabel>(buttonTemplate->GetGameObject(), "Name", true);
  button->ballImage = Child<engine::Image>(buttonTemplate->GetGameObject(), "Ball", true);
  // Each clone wires its own press when it is first shown.
  buttonTemplate->GetGameObject()->AddComponent<engine::Button>();
  panel->buttonPool.template_ = buttonTemplate->GetGameObject();
  panel->buttonPool.parent = panelRect;
  screen->selectBallPanel = panel;

  // The centre is 100 from the right edge and half the width is 80, which leaves a margin of 20.
  engine::RectTransform* chooseRect = Rect(s, "ButtonSelectBall", {160, 160}, {width - 100, height * 0.5f}, false);
  auto* choose = chooseRect->GetGameObject()->AddComponent<ButtonSelectBall>();
  choose->image = chooseRect->GetGameObject()->AddComponent<engine::Image>();
  {
    engine::Ref<ButtonSelectBall> ref(choose);
    chooseRect->GetGameObject()->AddComponent<engine::Button>()->onClick += [ref] {
      if (ButtonSelectBall* b = ref.Get()) b->ButtonCallback_OnClick();
    };
  }
  screen->buttonSelectBall = choose;

  ThrowAnimation* quality = Child<ThrowAnimation>(s, "ThrowAnimation");
  quality->animator = quality->GetGameObject()->AddComponent<engine::Animator>();
  // The label starts hidden as well, unlike the labels above, so showing the parent alone does not
  // bring it up.
  quality->label = Child<engine::TextLabel>(quality->GetGameObject(), "Label");
  screen->throwAnimation = quality;

  engine::RectTransform* looksRect = Rect(s, "RotateBallLook", {300, 100}, {width * 0.5f, 80}, false);
  auto* looks = looksRect->GetGameObject()->AddComponent<RotateBallLookControl>();
  {
    engine::Ref<RotateBallLookControl> ref(looks);
    MakeButton(looksRect->GetGameObject(), "Left", {-200, 0}, [ref] {
      if (RotateBallLookControl* l = ref.Get()) l->ButtonCallback_OnLeft();
    });
    MakeButton(looksRect->GetGameObject(), "Right", {200, 0}, [ref] {
      if (RotateBallLookControl* l = ref.Get()) l->ButtonCallback_OnRight();
    });
  }
  screen->rotateBallLook = looks;
  // Registered last, when all controls are attached to the screen.
  scene.nav->Register(s);
}

}  // namespace

// Needs a match scene whose hub, navigation manager and tabs already exist. The returned pointers
// do not own anything: the objects belong to the scene, and the pointers are good only as long as
// those objects live.
LauncherScene LauncherScene::Build(const MatchScene& scene) {
  LauncherScene out;
  XaSupportMenu::InstallNetworkCheck();
  const float width = static_cast<float>(engine::Screen::Width());
  const float height = static_cast<float>(engine::Screen::Height());
  engine::GameObject* ui = engine::GameObject::Create("DeveloperUI");

  // The stages: the catalogue's arenas, then a lawn built into the scene.
  out.stages = Child<StagesList>(nullptr, "Stages", true);
  {
    engine::GameObject* lawn = engine::GameObject::Create("Practice lawn", out.stages->GetTransform());
    engine::GameObject* floor = engine::GameObject::Create("Floor", lawn->GetTransform());
    auto* shape = floor->AddComponent<engine::physics::PhysicsShapeAuthoring>();
    shape->shapeType = engine::physics::ShapeType::Box;
    // With the centre below, the box spans x from -6 to 6 and z from -10 to 30, and its top lies
    // at -0.5 + 0.5 = 0. Changing the thickness without the centre would lift or sink the playing
    // surface.
    shape->size = {12, 1, 40};
    shape->center = {0, -0.5f, 10};
    // Under the Minimum policy the smaller value of a contact counts, so friction is 0 whatever
    // the ball has, and the bounce is at most 0.2.
    shape->material.friction = 0;
    shape->material.frictionCombinePolicy = engine::physics::CombinePolicy::Minimum;
    shape->material.restitution = 0.2f;
    shape->material.restitutionCombinePolicy = engine::physics::CombinePolicy::Minimum;
    floor->AddComponent<engine::MeshRenderer>();
    // Hidden until something selects it as the stage.
    lawn->SetActive(false);
  }
  scene.nav->Register(out.stages->GetGameObject(), false);

  BuildScreen(out, scene, ui);

  // Two rigs: behind the throwing point, and high above it.
  out.rigs = Child<CameraList>(nullptr, "Rigs", true);
  // The rigs come after BuildScreen because MakeRig puts each arrow image under the sandbox
  // screen.
  MakeRig(out.rigs, scene, out.sandboxScreen, "Rig behind", {0, 1.5f, -2.5f}, 20);
  MakeRig(out.rigs, scene, out.sandboxScreen, "Rig high", {0, 5, -3}, 50);
  scene.nav->Register(out.rigs->GetGameObject(), false);

  // Two looks for the sandbox balls.
  out.looks = Child<BallLookDBBehaviour>(nullptr, "BallLooks", true);
  for (const char* id : {"red", "blue"}) {
    engine::GameObject* look = engine::GameObject::Create(std::string("Look ") + id, out.looks->GetTransform());
    look->AddComponent<engine::MeshRenderer>();
    look->SetActive(false);
    // The same hidden object fills both object fields of the look.
    out.looks->balls.push_back(BallLook{id, look, look});
  }
  // Has to follow the MakeRig calls: only controllers that exist by now receive the look source.
  for (DragController* c : out.rigs->dragControllers()) c->ballLookDBs = {out.looks};

  // The chooser.
  out.chooser = Child<MatchStartScreen>(ui, "MatchStartScreen");
  engine::GameObject* c = out.chooser->GetGameObject();
  // Both pickers are created without names here; the chooser has to fill them before they have
  // something to choose from.
  out.chooser->stageSelect = MakePicker(c, "StageSelect", {width * 0.5f, height * 0.7f}, &out.stageNext);
  out.chooser->controllerSelect = MakePicker(c, "ControllerSelect", {width * 0.5f, height * 0.5f}, &out.rigNext);
  out.chooser->loadingTransform = Rect(c, "Loading", {200, 200}, {width * 0.5f, height * 0.3f}, false);
  {
    engine::Ref<MatchStartScreen> ref(out.chooser);
    out.play = MakeButton(c, "Play", {width * 0.5f, height * 0.15f}, [ref] {
      if (MatchStartScreen* screen = ref.Get()) screen->BttonCallback_Play();
    });
  }
  scene.nav->Register(c);

  // The developer menu, its split screen and the footer.
  out.menu = Child<MainScreen>(ui, "DeveloperMainScreen");
  {
    engine::GameObject* m = out.menu->GetGameObject();
    engine::Ref<MainScreen> ref(out.menu);
    out.onlineTest = MakeButton(m, "OnlineMatch", {width * 0.5f, height * 0.7f}, [ref] {
      if (MainScreen* menu = ref.Get()) menu->ButtonCallback_OnOnlineMatch();
    });
    out.twoClientTest = MakeButton(m, "FindMatch", {width * 0.5f, height * 0.5f}, [ref] {
      if (MainScreen* menu = ref.Get()) menu->ButtonCallback_OnFindMatch();
    });
    out.localGame = MakeButton(m, "PlayGame", {width * 0.5f, height * 0.3f}, [ref] {
      if (MainScreen* menu = ref.Get()) menu->ButtonCallback_OnPlayGame();
    });
  }
  scene.nav->Register(out.menu->GetGameObject());
  out.split = Child<DoubleScreen>(ui, "DoubleScreen");
  // The order of the holders is their index: 0 is the top half, 1 the bottom half. On a screen
  // 2000 high each is 1000 high, centred at 1500 and 500, so they meet at 1000 without
  // overlapping.
  out.split->holders.push_back(Rect(out.split->GetGameObject(), "Top", {width, height * 0.5f}, {width * 0.5f, height * 0.75f}));
  out.split->holders.push_back(Rect(out.split->GetGameObject(), "Bottom", {width, height * 0.5f}, {width * 0.5f, height * 0.25f}));
  scene.nav->Register(out.split->GetGameObject());
  // The footer hangs under the match scene's tabs and is active at once, so it shows whenever the
  // tabs do. It is not registered with the navigation manager.
  out.footer = Child<FooterPanel>(scene.tabs->GetGameObject(), "DeveloperFooter", true);
  {
    engine::Ref<FooterPanel> ref(out.footer);
    out.footerShop = MakeButton(out.footer->GetGameObject(), "Shop", {width * 0.35f, 60}, [ref] {
      if (FooterPanel* f = ref.Get()) f->ButtonCallback_Shop();
    });
    out.footerMain = MakeButton(out.footer->GetGameObject(), "Main", {width * 0.65f, 60}, [ref] {
      if (FooterPanel* f = ref.Get()) f->ButtonCallback_Main();
    });
  }
  return out;
}
