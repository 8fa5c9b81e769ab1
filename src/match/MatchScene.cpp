/*
 * Builds the game's object tree in code: menu, match screen, modal screens, match world, cameras
 * and the template ball. Build is the entry point. It creates the navigation early, since the
 * later steps register what they make with it, then calls BuildGameScreen and BuildHub and
 * assembles the other screens in place. Components are wired together by storing pointers in each
 * other's fields, so a part has to exist before its owner is given it. Sibling order decides what
 * lies on top, which makes the order of creation matter.
 */
#include "src/match/MatchScene.h"

#include <string>

#include "engine/physics/Conversion.h"
#include "engine/scenefile/Rendering.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "src/foundation/RoundRectPosition.h"
#include "src/frontend/AvatarBox.h"
#include "src/frontend/AvatarDisplay.h"
#include "src/frontend/AvatarScreen.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/FocusContainer.h"
#include "src/frontend/PlayerStats.h"
#include "src/frontend/ProfileScreen.h"
#include "src/physics/BocceBall.h"
#include "src/physics/PhysicsComponents.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Makes a child object with one component and returns that component. The child is inactive unless
// the caller asks otherwise, because most parts built here wait until something shows them.
// Passing true suits a part that should appear together with its parent: it stays unseen while the
// parent is inactive and needs no switching of its own.
template <class T>
T* Child(engine::GameObject* parent, const std::string& name, bool active = false) {
  engine::GameObject* go = engine::GameObject::Create(name, parent->GetTransform());
  T* c = go->AddComponent<T>();
  go->SetActive(active);
  return c;
}

// Makes a sized child without placing it; callers that need a position set it afterwards. Note
// that the default is active here, the opposite of Child.
engine::RectTransform* Rect(engine::GameObject* parent, const std::string& name, Vector2 size, bool active = true) {
  engine::GameObject* go = engine::GameObject::Create(name, parent->GetTransform());
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(size);
  go->SetActive(active);
  return rect;
}

// A labelled button of the usual size centred at `at` (screen pixels).
template <class F>
engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, Vector2 at, F onClick) {
  engine::GameObject* go = engine::GameObject::Create(name, parent->GetTransform());
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({320, 120});
  // This is a local position, so `at` means screen pixels only while the parents lie at the
  // origin. The screens and button groups passed in here are never moved, and a group that is
  // given a position would shift its buttons with it.
  rect->SetLocalPosition({at.x, at.y, 0});
  go->AddComponent<engine::TextLabel>()->SetText(name);
  auto* button = go->AddComponent<engine::Button>();
  button->onClick += onClick;
  return button;
}

// Builds the ball that the hub holds as its template: a physics shape, a collider and a body on
// one object, with the look on a child node. The radius is written to both the shape and the
// collider from the same constant; the two must stay equal, or the ball would touch things at
// different distances depending on which one is asked.
BocceBall* MakeTemplateBall(engine::GameObject* parent) {
  engine::GameObject* go = engine::GameObject::Create("BallTemplate", parent->GetTransform());
  auto* shape = go->AddComponent<engine::physics::PhysicsShapeAuthoring>();
  shape->radius = MatchScene::kBallRadius;
  // No friction of the body's own: the game's contact friction rolls and
  // stops the balls on every floor, whatever the floor's material says.
  shape->material.friction = 0;
  // Under this rule the smaller of two frictions counts, so the ball's 0 against a floor's 0.6
  // gives 0. An average would let 0.3 of the floor's friction back in.
  shape->material.frictionCombinePolicy = engine::physics::CombinePolicy::Minimum;
  shape->material.restitution = 0.5f;
  go->AddComponent<SphereCollider>()->radius = MatchScene::kBallRadius;
  go->AddComponent<Rigidbody>()->mass = 0.9f;
  go->AddComponent<engine::MeshRenderer>();
  auto* ball = go->AddComponent<BocceBall>();
  // The launch speed's friction: the catalogue's middle rolling friction,
  // so that a pull's judged distance is about the distance a ball rolls.
  ball->friction = MatchScene::kLaunchFriction;
  ball->lookParent = engine::GameObject::Create("Look", go->GetTransform())->GetTransform();
  // The template itself must not be seen in the match, so it is switched off once it is complete.
  go->SetActive(false);
  return ball;
}

// Adds the controls for aiming, turning the view and choosing a ball to the screen. The aim
// control is made first because the view drag is then placed relative to it. `area` is the part of
// the screen in pixels that the match may use, and it sizes the drag area and places the side
// buttons.
void BuildAimingControl(BocceGameScreen* screen, engine::Rect area) {
  engine::GameObject* s = screen->GetGameObject();
  AimingControl* aiming = Child<AimingControl>(s, "AimingControl");
  engine::GameObject* a = aiming->GetGameObject();
  aiming->mainTarget = Rect(a, "MainTarget", {120, 120});
  aiming->thumbRepresentation = Rect(a, "Thumb", {60, 60});
  aiming->arrow = Rect(a, "Arrow", {40, 80});
  // Starts with no height, so there is no stretch to see before a pull.
  aiming->stretchImage = Rect(a, "Stretch", {80, 0});
  engine::GameObject* label = engine::GameObject::Create("Power", a->GetTransform());
  aiming->powerLabel = label->AddComponent<engine::TextLabel>();
  aiming->maxDistance = MatchScene::kMaxPullDistance;
  screen->aimingControl = aiming;

  MoveCameraControl* drag = Child<MoveCameraControl>(s, "MoveCameraControl");
  engine::RectTransform* clickArea = Rect(drag->GetGameObject(), "ClickArea", area.Size());
  // Sized and centred on the area, so a drag can begin anywhere in it.
  clickArea->SetLocalPosition({area.Center().x, area.Center().y, 0});
  drag->clickArea = clickArea;
  screen->moveCameraControl = drag;
  // The drag area lies beneath the aim control: a press on the ball is the
  // aim's, anywhere else it turns the view.
  drag->GetTransform()->SetSiblingIndex(a->GetTransform()->GetSiblingIndex());

  SelectBallPanelUI* panelUI = Child<SelectBallPanelUI>(s, "SelectBallPanel");
  // The open button lies on the screen where the panel flies out, so that
  // a person can bring the panel back.
  engine::RectTransform* openRect = Rect(panelUI->GetGameObject(), "Open", {120, 240});
  // Keeps the button's centre 80 pixels from the right edge. In an area 1080 wide that is x =
  // 1000, and the button of width 120 reaches from 940 to 1060.
  openRect->SetLocalPosition({area.XMax() - 80, area.Center().y, 0});
  engine::GameObject* open = openRect->GetGameObject();
  // The handler keeps a Ref and asks it at each click, so a click that arrives after the panel is
  // gone does nothing. The other handlers in these builders follow the same pattern.
  engine::Ref<SelectBallPanelUI> ref(panelUI);
  open->AddComponent<engine::Button>()->onClick += [ref] {
    if (SelectBallPanelUI* ui = ref.Get()) ui->ButtonCallback_OnOpen();
  };
  panelUI->openTransform = open->GetTransform();
  panelUI->buttonsTransform = engine::GameObject::Create("Buttons", panelUI->GetTransform())->GetTransform();
  screen->selectBallPanelUI = panelUI;
  // Has the size and place of the panel's open button but hangs on the screen itself, so it can be
  // shown while the panel is inactive. No click handler is attached to it here.
  engine::RectTransform* side = Rect(s, "OpenSideButton", {120, 240});
  side->SetLocalPosition({area.XMax() - 80, area.Center().y, 0});
  screen->openSideButton = side;
}

// Builds the ball panel as a small stage of its own, viewed by its own camera. The stage lies 100
// units below the match, which keeps its objects apart from the court and out of the main camera's
// way.
void BuildBallPanel(GameMechanicsUI* hub) {
  BallPanel3D* panel = Child<BallPanel3D>(hub->GetGameObject(), "BallPanel3D");
  engine::GameObject* cameraGo = engine::GameObject::Create("PanelCamera", panel->GetTransform());
  cameraGo->GetTransform()->SetPosition({0, -100, -1});
  panel->panelCamera = cameraGo->AddComponent<engine::Camera>();
  engine::GameObject* holder = engine::GameObject::Create("Holder", panel->GetTransform());
  // One unit in front of the panel camera, a little to the right and below its axis. This is a
  // world position, so it has to be kept in step with the camera's when the stage is moved.
  holder->GetTransform()->SetPosition({0.35f, -100.25f, 0});
  holder->GetTransform()->SetLocalScale({0.01f, 0.01f, 0.01f});
  panel->panelHolder = holder->GetTransform();
  panel->scalerTransform = engine::GameObject::Create("Scaler", holder->GetTransform())->GetTransform();
  // Together with the holder's 0.01 this makes one row unit 0.08 world units. A ball is then 0.08
  // across and the padding of 0.5 below adds a gap of 0.04, so neighbouring balls lie 0.12 apart.
  // The backgrounds hang on the holder directly and do not get this factor of 8.
  panel->scalerTransform->SetLocalScale({8, 8, 8});
  // The gap between balls in the row's units (a ball is one): the row of a
  // full hand then fits on the screen beside the open button.
  panel->distancePadding = 0.5f;
  for (int i = 0; i < 2; ++i)
    panel->backgrounds.push_back(
        engine::GameObject::Create("Background" + std::to_string(i), holder->GetTransform())->GetTransform());
  hub->ballPanel3D = panel;
}

// The leader's flag: the rising inner part holding the leader's avatar and
// a part for each player.
void BuildFlag(GameMechanicsUI* hub) {
  Flag3D* flag = Child<Flag3D>(hub->GetGameObject(), "Flag");
  engine::GameObject* f = flag->GetGameObject();
  flag->flagGroup = f->AddComponent<engine::CanvasGroup>();
  engine::RectTransform* inner = Rect(f, "Inner", {1, 1.5f});
  flag->flagInnerTransform = inner;
  // Active inside the inactive flag, so the avatar appears as soon as the flag is shown and rises
  // with the inner part.
  AvatarDisplay* avatar = Child<AvatarDisplay>(inner->GetGameObject(), "Avatar", true);
  avatar->image = Child<engine::Image>(avatar->GetGameObject(), "Picture", true);
  flag->avatar = avatar;
  // Each part is stored with its player index and starts hidden, so that the flag can show the
  // part belonging to the leader.
  for (int i = 0; i < 2; ++i)
    flag->playerDependents.push_back({i, Rect(inner->GetGameObject(), "Player" + std::to_string(i), {1, 0.5f}, false)});
  hub->flag = flag;
}

}  // namespace

// Builds the match screen inside `area`. Both out parameters may be null, in which case the
// buttons are made all the same and only not reported; avatarBoxButtons must otherwise have room
// for two. The widgets are created from the bottom layer up, and the avatar boxes are raised over
// the earlier ones near the end.
BocceGameScreen* MatchScene::BuildGameScreen(engine::GameObject* parent, engine::Rect area,
                                             engine::Button* avatarBoxButtons[2], engine::Button** exit) {
  BocceGameScreen* screen = Child<BocceGameScreen>(parent, "GameScreen");
  engine::GameObject* s = screen->GetGameObject();
  // Message, description and avatar box are appended in the same pass, so index i means the same
  // player in all three lists.
  for (int i = 0; i < 2; ++i) {
    auto* message = Child<GameScreenMessage>(s, "Message" + std::to_string(i));
    message->label = message->GetGameObject()->AddComponent<engine::TextLabel>();
    screen->messages.push_back(message);
    screen->ballDescriptionContainers.push_back(Child<BallDescriptionContainer>(s, "Description" + std::to_string(i)));
    // The player boxes in the area's top corners; a tap on one opens that
    // player's profile over the match.
    engine::RectTransform* boxRect = Rect(s, "AvatarBox" + std::to_string(i), {200, 200});
    // Box 0 is centred at 12 percent of the width and box 1 at 88 percent. In an area of 1000 by
    // 2000 from the origin that is x = 120 and x = 880, both at y = 1840.
    boxRect->SetLocalPosition(
        {area.x + area.width * (0.12f + 0.76f * static_cast<float>(i)), area.y + area.height * 0.92f, 0});
    auto* box = boxRect->GetGameObject()->AddComponent<AvatarBox>();
    engine::Ref<AvatarBox> boxRef(box);
    engine::Button* boxButton = boxRect->GetGameObject()->AddComponent<engine::Button>();
    boxButton->onClick += [boxRef] {
      if (AvatarBox* b = boxRef.Get()) b->ButtonCallback_OnClick();
    };
    if (avatarBoxButtons) avatarBoxButtons[i] = boxButton;
    box->group = box->GetGameObject()->AddComponent<engine::CanvasGroup>();
    box->fillImage = Child<engine::Image>(box->GetGameObject(), "Ring", true);
    box->dot = Child<RoundRectPosition>(box->GetGameObject(), "Dot", true);
    box->timerTransform = Child<engine::Transform>(box->GetGameObject(), "Timer", true);
    auto* counter = Child<BallCounter>(box->GetGameObject(), "BallCounter", true);
    // The column is a separate object under the counter, because BallCounter::Show switches the
    // column off when no ball is left. The counter itself stays active and goes on stepping its
    // move-out.
    counter->holder = Child<engine::Transform>(counter->GetGameObject(), "Column", true);
    box->ballCounter = counter;
    screen->avatarBoxes.push_back(box);
  }
  screen->tutorialHand = Child<TutorialHandContainer>(s, "TutorialHand");
  screen->winParticle = Child<engine::Transform>(s, "WinParticle");
  BuildAimingControl(screen, area);
  screen->loadingTransform = Child<engine::Transform>(s, "Loading");
  // The not-your-turn catcher covers the screen's area; a touch on it while
  // shown plays its feedback.
  engine::RectTransform* catcherArea = Rect(s, "WrongClick", area.Size(), false);
  catcherArea->SetLocalPosition({area.Center().x, area.Center().y, 0});
  auto* catcher = catcherArea->GetGameObject()->AddComponent<WrongClickContainer>();
  // A second, inner switch: the catcher can be active and take touches while its feedback is still
  // hidden.
  catcher->displayContainer = Child<engine::Transform>(catcher->GetGameObject(), "Display");
  screen->wrongClickContainer = catcher;
  auto* connecting = Child<ConnectingContainer>(s, "Connecting");
  // The two notices are separate inactive children, so one can be shown without the other once the
  // container is active.
  connecting->reconnecting = Child<engine::Transform>(connecting->GetGameObject(), "Reconnecting")->GetGameObject();
  connecting->waitingForOpponent =
      Child<engine::Transform>(connecting->GetGameObject(), "WaitingForOpponent")->GetGameObject();
  screen->connecting = connecting;
  // Drawn over the aim gesture, the view drag area and the catcher, the
  // boxes take a press only where they are hit.
  for (const engine::Ref<AvatarBox>& box : screen->avatarBoxes) box->GetTransform()->SetAsLastSibling();
  // The exit control at the top, between the boxes and above the view
  // drag's band: it asks the rules whether to leave (an online match asks
  // to confirm the loss). Over the catcher too, so it works in either turn.
  engine::RectTransform* exitRect = Rect(s, "ExitButton", {120, 60});
  // Made after the boxes were raised, so it lies above them as well. With a width of 1000 it
  // covers x from 440 to 560, clear of the boxes, which end at 220 and begin again at 780.
  exitRect->SetLocalPosition({area.Center().x, area.y + area.height * 0.95f, 0});
  engine::Ref<BocceGameScreen> screenRef(screen);
  engine::Button* exitButton = exitRect->GetGameObject()->AddComponent<engine::Button>();
  exitButton->onClick += [screenRef] {
    if (BocceGameScreen* gs = screenRef.Get()) gs->ButtonCallback_OnBack();
  };
  if (exit) *exit = exitButton;
  // Created last and therefore on top of the rest of the screen, as a finger marker has to be seen
  // over whatever it points at.
  auto* finger = Child<InputShow>(s, "InputShow");
  finger->fingerPosition = Rect(finger->GetGameObject(), "Finger", {40, 40});
  screen->inputShow = finger;
  return screen;
}

// Builds the match world under one root object, so hiding that root hides the court's widgets
// together. The main camera is made as a root of its own and is not hidden with it. mainCamera may
// be null when the caller does not need the camera.
GameMechanicsUI* MatchScene::BuildHub(engine::Camera** mainCamera) {
  engine::GameObject* h = engine::GameObject::Create("GameMechanicsUI");
  GameMechanicsUI* hub = h->AddComponent<GameMechanicsUI>();
  hub->focusContainer = Child<FocusContainer>(h, "Focus");
  hub->focusContainer->group = hub->focusContainer->GetGameObject()->AddComponent<engine::CanvasGroup>();
  hub->focusContainer->image = hub->focusContainer->GetGameObject()->AddComponent<engine::Image>();
  BuildBallPanel(hub);
  hub->rangeCircle = Child<RangeCircle>(h, "RangeCircle");
  hub->ballMarkers = Child<BallMarkers>(h, "BallMarkers");
  hub->trajectoryPlot = Child<TrajectoryPlot>(h, "TrajectoryPlot");
  // Unlike most of the hub's other parts this is a bare object, since lineRenderer holds the
  // object and not a component on it.
  hub->trajectoryPlot->lineRenderer = engine::GameObject::Create("Line", hub->trajectoryPlot->GetTransform());
  hub->trajectoryPlot->landingImage = Child<engine::Image>(hub->trajectoryPlot->GetGameObject(), "Landing");
  hub->rubberBand3D = Child<RubberBand3D>(h, "RubberBand3D");
  hub->rubberBand3D->rubberBand = Child<engine::Image>(hub->rubberBand3D->GetGameObject(), "Band", true);
  hub->trajectoryPointer = Child<TrajectoryPointer>(h, "TrajectoryPointer");
  hub->trajectoryPointer->image = Child<engine::Image>(hub->trajectoryPointer->GetGameObject(), "Pointer", true);
  hub->trajectoryPointer->minSize = 0.5f;
  hub->trajectoryPointer->maxSize = 2;
  hub->arrow = Child<ArrowImage3D>(h, "Arrow");
  hub->distanceLineAnimation = Child<DistanceLineAnimation>(h, "DistanceLine");
  BuildFlag(hub);
  hub->ballPosition = Child<engine::Transform>(h, "BallPosition", true);
  // Raised by one radius, so that a ball centred here just touches the plane y = 0.
  hub->ballPosition->SetLocalPosition({0, kBallRadius, 0});
  hub->bocceBall = MakeTemplateBall(h);
  engine::GameObject* camera = engine::GameObject::Create("MainCamera");
  engine::Camera* cam = camera->AddComponent<engine::Camera>();
  if (mainCamera) *mainCamera = cam;
  // Behind and above the origin, pitched 20 degrees down. The middle of the view meets the floor
  // about 1.5 / tan(20°) = 4.1 units ahead, at roughly z = 1.6.
  camera->GetTransform()->SetPositionAndRotation({0, 1.5f, -2.5f}, engine::Quaternion::Euler(20, 0, 0));
  hub->cameraBehaviour = camera->AddComponent<CameraBehaviour>();
  hub->cameraBehaviour->videoParams.push_back({});
  return hub;
}

// Assembles the whole scene and returns its handles by value. Needs a valid screen size on entry,
// because the layout is computed once from width and height and is not adapted here later. The
// handlers hold Refs to components and never to the local `scene`, so they go on working after it
// has been returned.
MatchScene MatchScene::Build() {
  MatchScene scene;
  const float width = static_cast<float>(engine::Screen::Width());
  const float height = static_cast<float>(engine::Screen::Height());

  engine::GameObject* ui = engine::GameObject::Create("UI");
  scene.nav = engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
  engine::GameObject* uiCameraGo = engine::GameObject::Create("UICamera");
  // With the camera at the middle of the screen and a half height of height / 2, one world unit
  // equals one pixel and the origin is the bottom left corner. For a height of 1920 the view spans
  // y from 0 to 1920. The pixel positions used below rest on this.
  uiCameraGo->GetTransform()->SetPosition({width * 0.5f, height * 0.5f, -10});
  scene.uiCamera = uiCameraGo->AddComponent<engine::Camera>();
  scene.uiCamera->orthographic = true;
  scene.uiCamera->orthographicSize = height * 0.5f;
  // The UI camera, the hub and the blur layers are registered with false, while the screens take
  // the default. Keep to that split when adding an object.
  scene.nav->Register(uiCameraGo, false);

  scene.tabs = Child<MainTabsHolder>(ui, "MainTabsHolder", true);
  {
    // The player bar at the top of the menu; a tap opens the own profile.
    engine::RectTransform* r = Rect(scene.tabs->GetGameObject(), "PlayerStats", {width * 0.5f, 120});
    // Centred at 30 percent and half the screen wide, so the bar spans from 5 to 55 percent of the
    // width.
    r->SetLocalPosition({width * 0.3f, height * 0.94f, 0});
    auto* stats = r->GetGameObject()->AddComponent<PlayerStats>();
    stats->nameLabel = Child<engine::TextLabel>(r->GetGameObject(), "Name", true);
    stats->trophiesLabel = Child<engine::TextLabel>(r->GetGameObject(), "Trophies", true);
    stats->avatarImage = Child<engine::Image>(r->GetGameObject(), "Avatar", true);
    engine::Ref<PlayerStats> ref(stats);
    r->GetGameObject()->AddComponent<engine::Button>()->onClick += [ref] {
      if (PlayerStats* s = ref.Get()) s->ButtonCallback_OnClick();
    };
  }
  scene.nav->Register(scene.tabs->GetGameObject());

  // The match screen and its widgets.
  scene.screen = BuildGameScreen(ui, engine::Rect(0, 0, width, height), scene.avatarBoxButtons, &scene.matchExit);
  scene.nav->Register(scene.screen->GetGameObject());

  // The match world hub, its widgets, the template ball and the camera.
  scene.hub = BuildHub(&scene.mainCamera);
  engine::GameObject* h = scene.hub->GetGameObject();
  GameMechanicsUI* hub = scene.hub;
  scene.nav->Register(h, false);
  // Back on the menu the match display is hidden.
  scene.tabs->matchDisplay = h;

  // The two blur layers behind modal screens; each one's producer is a
  // stand-in switched on and off with it.
  for (const auto& [name, type] : {std::pair{"BlurBackground", BlurBackground::SourceType::MainCamera},
                                   std::pair{"BlurBackgroundTop", BlurBackground::SourceType::UICamera}}) {
    // Created after the menu and the match screen but before the modal screens, so in sibling
    // order the layers fall between the two groups. Moving this loop would put the blur over the
    // dialogs or under the menu.
    BlurBackground* blur = Child<BlurBackground>(ui, name, true);
    blur->background = Child<BlurImage>(blur->GetGameObject(), "Background");
    BlurBackground::Source source;
    source.sourceType = type;
    // The producer is active inside its layer while the background beside it starts hidden, so the
    // source is ready before there is a picture to show.
    source.source = Child<BlurSource>(blur->GetGameObject(), "Producer", true);
    blur->sources.push_back(source);
    scene.nav->Register(blur->GetGameObject(), false);
  }

  scene.win = Child<WinScreen>(ui, "WinScreen");
  {
    WinScreen* win = scene.win;
    engine::GameObject* w = win->GetGameObject();
    // One bar per player side by side, each with its avatar, entry
    // animation and winner markers.
    for (int i = 0; i < 2; ++i) {
      engine::RectTransform* b = Rect(w, "PlayerBar" + std::to_string(i), {width * 0.4f, height * 0.3f});
      // The centres are at 28 and 72 percent and a bar is 40 percent wide, so the bars cover 8 to
      // 48 and 52 to 92 percent, with a gap of 4 between them.
      b->SetLocalPosition({width * (0.28f + 0.44f * static_cast<float>(i)), height * 0.6f, 0});
      auto* bar = b->GetGameObject()->AddComponent<ChallengePlayerBar>();
      // The entry animation and the crown start hidden, unlike the bar they belong to, so the
      // result can be revealed in steps.
      bar->animationTransform = Child<engine::Transform>(b->GetGameObject(), "EntryAnimation");
      bar->winnerTransform.push_back(Child<engine::Transform>(b->GetGameObject(), "Crown"));
      AvatarDisplay* avatar = Rect(b->GetGameObject(), "Avatar", {160, 160})->GetGameObject()->AddComponent<AvatarDisplay>();
      avatar->image = Child<engine::Image>(avatar->GetGameObject(), "Picture", true);
      avatar->nameLabel = Child<engine::TextLabel>(avatar->GetGameObject(), "Name", true);
      avatar->trophyCountLabel = Child<engine::TextLabel>(avatar->GetGameObject(), "Trophies", true);
      // Lists the same three widgets that were just assigned, so the avatar can treat them as a
      // group. A widget added to this avatar has to be entered here too.
      avatar->allWidgets = {avatar->image->GetTransform(), avatar->nameLabel->GetTransform(),
                            avatar->trophyCountLabel->GetTransform()};
      bar->avatar = avatar;
      win->bars.push_back(bar);
    }
    win->rewardBox = Child<RewardBox>(w, "RewardBox");
    win->rewardBox->boxImage = Child<engine::Image>(win->rewardBox->GetGameObject(), "BoxImage", true);
    win->rewardBox->seasonLabel = Child<engine::TextLabel>(win->rewardBox->GetGameObject(), "Season", true);
    win->prizePot = Child<RewardPot>(w, "PrizePot");
    {
      engine::GameObject* pot = win->prizePot->GetGameObject();
      win->prizePot->prizeLabel = Child<engine::TextLabel>(pot, "Prize", true);
      win->prizePot->reward = Child<RewardCoinsAnimation>(pot, "PrizeCoins");
      win->prizePot->reward->target = Child<engine::Transform>(win->prizePot->reward->GetGameObject(), "Target", true);
      // One stream of fee coins for each player, in player order, apart from the prize stream
      // above.
      for (int i = 0; i < 2; ++i) win->prizePot->feeStreams.push_back(Child<RewardCoinsAnimation>(pot, "FeeCoins" + std::to_string(i)));
    }
    engine::Ref<WinScreen> ref(win);
    // A common parent for both buttons, so that the win screen can show or hide them through the
    // single entry in buttonsTransform. It stays at the origin, which keeps the button positions
    // in screen pixels.
    engine::GameObject* next = engine::GameObject::Create("NextMatchButtons", w->GetTransform());
    scene.winNextMatch = MakeButton(next, "NextMatch", {width * 0.65f, height * 0.2f}, [ref] {
      if (WinScreen* screen = ref.Get()) screen->ButtonCallback_OnNextMatch();
    });
    // Going back runs the same callback as tapping the screen, so both ways out of the result
    // behave alike.
    scene.winBack = MakeButton(next, "Back", {width * 0.35f, height * 0.2f}, [ref] {
      if (WinScreen* screen = ref.Get()) screen->ButtonCallback_OnTapToClick();
    });
    win->buttonsTransform.push_back(next->GetTransform());
    // The tap-to-continue area covers the lower part of the screen.
    engine::RectTransform* tap = Rect(w, "TapToContinue", {width, height * 0.3f});
    tap->SetLocalPosition({width * 0.5f, height * 0.15f, 0});
    scene.winTap = tap->GetGameObject()->AddComponent<engine::Button>();
    scene.winTap->onClick += [ref] {
      if (WinScreen* screen = ref.Get()) screen->ButtonCallback_OnTapToClick();
    };
    win->clickTransform = tap;
    // The match display stays visible behind the result.
    win->matchDisplay = h;
    // The win screen gets the hub in two forms: the plain object to keep visible, and a function
    // that calls Init on it. The function tests its Ref, so it has no effect after the hub is
    // destroyed.
    engine::Ref<GameMechanicsUI> display(hub);
    win->initMatchDisplay = [display] {
      if (GameMechanicsUI* d = display.Get()) d->Init();
    };
  }
  scene.nav->Register(scene.win->GetGameObject());

  // A player's statistics, opened from the menu's player bar and from a tap
  // on a player's box in the match.
  scene.profile = Child<ProfileScreen>(ui, "ProfileScreen");
  {
    ProfileScreen* profile = scene.profile;
    engine::GameObject* p = profile->GetGameObject();
    profile->chipsEarnedLabel = Child<engine::TextLabel>(p, "ChipsEarned", true);
    profile->matchesPlayedLabel = Child<engine::TextLabel>(p, "MatchesPlayed", true);
    profile->totalWinsLabel = Child<engine::TextLabel>(p, "TotalWins", true);
    profile->winRateLabel = Child<engine::TextLabel>(p, "WinRate", true);
    profile->longestWinStreakLabel = Child<engine::TextLabel>(p, "LongestWinStreak", true);
    AvatarDisplay* avatar = Rect(p, "Avatar", {200, 200})->GetGameObject()->AddComponent<AvatarDisplay>();
    avatar->image = Child<engine::Image>(avatar->GetGameObject(), "Picture", true);
    avatar->nameLabel = Child<engine::TextLabel>(avatar->GetGameObject(), "Name", true);
    // This avatar has no trophy label, so only two widgets are listed; putting the unset label in
    // would mean dereferencing null here.
    avatar->allWidgets = {avatar->image->GetTransform(), avatar->nameLabel->GetTransform()};
    profile->avatar = avatar;
    engine::Ref<ProfileScreen> ref(profile);
    // Holds only the button for changing the avatar. Close is attached to the screen itself, so
    // hiding this group still leaves a way out.
    engine::GameObject* buttons = engine::GameObject::Create("Buttons", p->GetTransform());
    MakeButton(buttons, "ChangeAvatar", {width * 0.5f, height * 0.3f}, [ref] {
      if (ProfileScreen* screen = ref.Get()) screen->ButtoenCallback_ChangeAvatar();
    });
    profile->buttons.push_back(buttons->GetTransform());
    scene.profileClose = MakeButton(p, "Close", {width * 0.85f, height * 0.9f}, [ref] {
      if (ProfileScreen* screen = ref.Get()) screen->ButtonCallback_OnClose();
    });
  }
  scene.nav->Register(scene.profile->GetGameObject());

  // The avatar picker: a vertical scroll over the grid of items.
  scene.avatars = Child<AvatarScreen>(ui, "AvatarScreen");
  {
    AvatarScreen* avatars = scene.avatars;
    engine::GameObject* a = avatars->GetGameObject();
    engine::RectTransform* view = Rect(a, "Scroll", {width * 0.9f, height * 0.6f});
    view->SetLocalPosition({width * 0.5f, height * 0.45f, 0});
    avatars->scroll = view->GetGameObject()->AddComponent<engine::ScrollRect>();
    avatars->scroll->horizontal = false;
    // Starts with no height, as the grid holds no items yet; its width matches the view, because
    // scrolling is vertical only.
    avatars->container = Rect(view->GetGameObject(), "Grid", {width * 0.9f, 0});
    avatars->scroll->content = avatars->container;
    // Turns an object into an avatar item with picture, hidden selection mark, animator and
    // button. It is used for both the pool's template and the large main avatar, so a change here
    // affects the two alike.
    auto item = [](engine::GameObject* go) {
      auto* it = go->AddComponent<AvatarScreenAvatar>();
      it->avatarImage = go->AddComponent<engine::Image>();
      it->selectedTransform = Child<engine::Transform>(go, "Selected");
      it->animator = go->AddComponent<StateAnimator>();
      engine::Ref<AvatarScreenAvatar> ref(it);
      go->AddComponent<engine::Button>()->onClick += [ref] {
        if (AvatarScreenAvatar* i = ref.Get()) i->ButtonCallback_OnSelected();
      };
      return it;
    };
    // Inactive because it serves as the pattern for the pool below and is not an entry of the grid
    // itself.
    engine::RectTransform* templ = Rect(avatars->container->GetGameObject(), "AvatarItem", {180, 180}, false);
    item(templ->GetGameObject());
    avatars->avatarsPool.parent = avatars->container;
    avatars->avatarsPool.template_ = templ->GetGameObject();
    // Placed at 85 percent of the height, above the scroll view, whose upper edge is at 75 percent
    // (centre 45 plus half of 60).
    avatars->mainAvatar = item(Rect(a, "MainAvatar", {260, 260})->GetGameObject());
    avatars->mainAvatar->GetTransform()->SetLocalPosition({width * 0.5f, height * 0.85f, 0});
    engine::Ref<AvatarScreen> ref(avatars);
    scene.avatarsBack = MakeButton(a, "Back", {width * 0.15f, height * 0.9f}, [ref] {
      if (AvatarScreen* screen = ref.Get()) screen->ButtonCallback_OnBack();
    });
  }
  scene.nav->Register(scene.avatars->GetGameObject());
  scene.dialog = Child<Dialog>(ui, "Dialog");
  {
    engine::GameObject* d = scene.dialog->GetGameObject();
    scene.dialog->headerLabel = Child<engine::TextLabel>(d, "Header", true);
    scene.dialog->mainLabel = Child<engine::TextLabel>(d, "Main", true);
    // Put together by hand with the size MakeButton uses, because the dialog needs the label
    // component in okLabel. No text is set here, so the label has to be filled before the dialog
    // is shown.
    engine::GameObject* ok = engine::GameObject::Create("OK", d->GetTransform());
    auto* okRect = ok->AddComponent<engine::RectTransform>();
    okRect->SetSizeDelta({320, 120});
    okRect->SetLocalPosition({width * 0.5f, height * 0.3f, 0});
    scene.dialog->okLabel = ok->AddComponent<engine::TextLabel>();
    scene.dialogOk = ok->AddComponent<engine::Button>();
    engine::Ref<Dialog> ref(scene.dialog);
    scene.dialogOk->onClick += [ref] {
      if (Dialog* dialog = ref.Get()) dialog->ButtonCallback_OnOK();
    };
    engine::GameObject* around = engine::GameObject::Create("TapToClose", d->GetTransform());
    around->AddComponent<engine::Button>()->onClick += [ref] {
      if (Dialog* dialog = ref.Get()) dialog->ButtonCallback_OnTapToClose();
    };
    // Kept in a list of its own, so that closing by a tap outside can be switched separately from
    // the OK button.
    scene.dialog->tapToClose.push_back(around->GetTransform());
  }
  scene.nav->Register(scene.dialog->GetGameObject());

  // The consent asked on a first start: OK and Cancel side by side.
  scene.consent = Child<TermsOfServiceDialog>(ui, "TermsOfServiceDialog");
  {
    engine::Ref<TermsOfServiceDialog> ref(scene.consent);
    scene.consentOk = MakeButton(scene.consent->GetGameObject(), "OK", {width * 0.65f, height * 0.3f}, [ref] {
      if (TermsOfServiceDialog* consent = ref.Get()) consent->ButtonCallback_OnOK();
    });
    scene.consentCancel = MakeButton(scene.consent->GetGameObject(), "Cancel", {width * 0.35f, height * 0.3f}, [ref] {
      if (TermsOfServiceDialog* consent = ref.Get()) consent->ButtonCallback_OnCancel();
    });
  }
  scene.nav->Register(scene.consent->GetGameObject());

  scene.loader = Child<LoaderScreen>(ui, "LoaderScreen");
  {
    engine::GameObject* l = scene.loader->GetGameObject();
    // Active from the start while the retry group is hidden, so the loader opens showing its
    // progress and not the retry button.
    scene.loader->loadingContainer = Child<engine::Transform>(l, "Loading", true);
    scene.loader->loadBar = Rect(scene.loader->loadingContainer->GetGameObject(), "LoadBar", {width * 0.6f, 24});
    engine::GameObject* retry = engine::GameObject::Create("Retry", l->GetTransform());
    retry->SetActive(false);
    scene.loader->retryContainer = retry->GetTransform();
    engine::Ref<LoaderScreen> ref(scene.loader);
    // The button stays active inside its group; showing retryContainer alone is enough to bring it
    // up.
    scene.loaderRetry = MakeButton(retry, "RetryButton", {width * 0.5f, height * 0.4f}, [ref] {
      if (LoaderScreen* loader = ref.Get()) loader->ButtonCallback_OnRetry();
    });
  }
  scene.nav->Register(scene.loader->GetGameObject());
  return scene;
}
