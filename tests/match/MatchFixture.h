#pragma once
// The game's match scene (MatchScene: the navigation manager with the main
// tabs, the match screen and its widgets, the world hub with its camera and
// template ball, the win screen, the dialog and the loader) for tests; a
// physics world driven by the engine loop; a small ball catalogue; a save in
// a temporary data folder. Players are scripted stand-ins that
// complete their turns through the container with fixed launch values.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Conversion.h"
#include "engine/physics/LoopBinding.h"
#include "engine/physics/World.h"
#include "engine/scenefile/Rendering.h"
#include "src/content/ArtScene.h"
#include "src/frontend/Dialog.h"
#include "src/frontend/LoaderScreen.h"
#include "src/frontend/NavigationManager.h"
#include "src/frontend/UILayer.h"
#include "src/frontend/WinScreen.h"
#include "src/match/BocceAIPlayer.h"
#include "src/match/BocceGameScreen.h"
#include "src/match/BocceGameType.h"
#include "src/match/BocceHumanPlayer.h"
#include "src/match/GameContainer.h"
#include "src/match/GameMechanicsUI.h"
#include "src/match/MatchScene.h"
#include "src/physics/BocceBall.h"
#include "src/physics/BocceProp.h"
#include "src/physics/PhysicsComponents.h"
#include "src/physics/PhysicsSystems.h"
#include "src/physics/RenderState.h"
#include "tests/common/FramePump.h"
#include "tests/common/PhysicsMaterial.h"
#include "tests/common/Tap.h"
#include "tests/doubles/TempFolder.h"

namespace match_test {

using engine::Vector3;

inline constexpr float kDt = 1.0f / 60.0f;
inline constexpr float kBallRadius = MatchScene::kBallRadius;
// 2024-03-01 12:00:00 UTC.
inline constexpr int64_t kNowUtc = 638'448'912'000'000'000;

// One throw as the scripted players made it.
struct Throw {
  int player = 0;
  bool palina = false;
  std::string ball;
  int p1Thrown = 0;
  int p2Thrown = 0;
  std::string endTurnReason;
  std::string message;     // the turn message the turn showed
  bool focusShown = false;  // the last-ball focus overlay was up
};

// Completes each turn in its first step with launch values from `aim`
// (the ball's resting place, or a real throw), picking the first ball
// offered, as a player would after choosing and pulling.
template <class Base = BoccePlayer>
class ScriptedPlayer : public Base {
 public:
  using Aim = std::function<LaunchBallParams(const BoccePlayer::StartTurnArguments&)>;
  Aim aim;
  std::vector<Throw>* log = nullptr;
  int turnsStarted = 0;
  int endTurns = 0;
  int updates = 0;

  void StartTurn(BoccePlayer::StartTurnArguments turn) override {
    turn_ = std::move(turn);
    pending_ = true;
    ++turnsStarted;
    message_.clear();
    focusShown_ = false;
    if (GameArguments* ga = turn_.gameArguments) {
      if (BocceGameScreen* screen = ga->gameScreen.Get())
        if (GameScreenMessage* m = screen->MessageForPlayer(this->data.playerIndex)) message_ = m->label->Text();
      if (GameMechanicsUI* ui = ga->ui.Get()) focusShown_ = ui->focusContainer->GetGameObject()->ActiveSelf();
    }
  }
  void EndTurn() override { ++endTurns; }
  void Update() override {
    ++updates;
    if (!pending_) return;
    pending_ = false;
    BoccePlayer::TurnCompleteArguments done;
    done.ball = turn_.ball;
    if (!turn_.availableBalls.empty()) done.ballAndLevel = turn_.availableBalls.front();
    if (BocceBall* ball = turn_.ball.Get()) ball->SetLook(done.ballAndLevel);
    done.launch = aim(turn_);
    if (log) {
      const StartTurnParams* t = turn_.startTurn.get();
      log->push_back({this->data.playerIndex, turn_.isTarget, done.ballAndLevel.ball ? done.ballAndLevel.ball->name : "",
                      t ? t->p1Thrown : 0, t ? t->p2Thrown : 0, t ? t->endTurnReason : "", message_, focusShown_});
    }
    turn_.onComplete(done);
  }

 private:
  BoccePlayer::StartTurnArguments turn_;
  bool pending_ = false;
  std::string message_;
  bool focusShown_ = false;
};

// Launch values that leave the ball resting at a floor point: set down on
// it with a slight downward speed, so that the throw is simulated.
inline LaunchBallParams RestAt(float x, float z) {
  LaunchBallParams l;
  l.position = {x, kBallRadius, z};
  l.velocity = {0, -0.05f, 0};
  l.directionOnFloor = {0, 0, 1};
  return l;
}

// The catalogue of the tests: three playing balls and a palina.
inline nlohmann::json CatalogueJson() {
  auto level = [](float roll, float bounce) {
    return nlohmann::json{{"properties",
                           {{{"propertyType", "Roll"}, {"value", roll}},
                            {{"propertyType", "Bounce"}, {"value", bounce}},
                            {{"propertyType", "Size"}, {"value", 0.0}},
                            {{"propertyType", "Weight"}, {"value", 0.0}}}},
                          {"cardCount", 5},
                          {"price", {{"cost", 100}, {"currency", "coins"}}}};
  };
  auto ball = [&](const char* name, const char* type) {
    return nlohmann::json{{"name", name}, {"displayName_", name}, {"ballType", type}, {"preowned", true},
                          {"levels", {level(0.5f, 0.2f), level(0.6f, 0.3f)}}};
  };
  return nlohmann::json{{"ballSlotsCount_", 3},
                        {"rollRange", {{"min", 0.3}, {"max", 0.7}}},
                        {"staticRollRange", {{"min", 0.4}, {"max", 0.9}}},
                        {"restitutionRange", {{"min", 0.2}, {"max", 0.5}}},
                        {"balls",
                         {ball("classic", "Precise"), ball("steady", "Precise"), ball("heavy", "Power"),
                          ball("palina", "Palina")}}};
}

class MatchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    throws.clear();
    endTypes.clear();
    winnings.reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath(data_.Path());
    engine::Clock::SetFixed(kNowUtc, 0);
    engine::Application::SetPlaying(true);
    world = std::make_unique<engine::physics::World>(GamePhysicsWorldSettings());
    AddGamePhysicsSystems(*world);
    engine::physics::SetDefaultWorld(world.get());
    binding = std::make_unique<engine::physics::LoopBinding>(*world);
    catalogue = std::make_unique<BocceBallsDB>();
    catalogue->FromJson(CatalogueJson());
    BuildScene();
    engine::Loop::Frame(kDt);  // the navigation starts: main tabs, camera start pose
  }

  void TearDown() override {
    engine::Loop::Reset();
    binding.reset();
    engine::physics::SetDefaultWorld(nullptr);
    world.reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath({});
  }

  template <class T>
  T* Child(engine::GameObject* parent, const std::string& name, bool active = false) {
    engine::GameObject* go = engine::GameObject::Create(name, parent->GetTransform());
    T* c = go->AddComponent<T>();
    go->SetActive(active);
    return c;
  }

  // The game's authored match scene.
  void BuildScene() {
    scene = MatchScene::Build();
    nav = scene.nav;
    tabs = scene.tabs;
    screen = scene.screen;
    hub = scene.hub;
    win = scene.win;
    dialog = scene.dialog;
    loader = scene.loader;
    // The scripted pulls of these tests are tuned for the plain launch
    // friction and a ball body with friction of its own.
    hub->bocceBall->friction = 1;
    auto& material = hub->bocceBall->GetComponent<engine::physics::PhysicsShapeAuthoring>()->material;
    material = test_common::MakeMaterial(0.5f, material.restitution, engine::physics::CombinePolicy::GeometricMean,
                                         material.restitutionCombinePolicy);
  }

  engine::physics::Material GroundMaterial() {
    return test_common::MakeMaterial(0, 0.2f, engine::physics::CombinePolicy::Minimum,
                                     engine::physics::CombinePolicy::Minimum);
  }

  engine::Transform* Marker(engine::GameObject* parent, const std::string& name, Vector3 position) {
    engine::GameObject* go = engine::GameObject::Create(name, parent->GetTransform());
    go->GetTransform()->SetPosition(position);
    return go->GetTransform();
  }

  // A flat court: a 60 m floor (its edges at +-30), the palina's zone
  // z 5..20 and x -2..2, its destroy line at z 20.5, and an out-of-play strip
  // at x 3..5.
  ArtScene* BuildFlatArena() {
    engine::GameObject* root = engine::GameObject::Create("TestArena");
    auto* arena = root->AddComponent<ArtScene>();
    engine::GameObject* physics = engine::GameObject::Create("Physics", root->GetTransform());
    engine::GameObject* floor = engine::GameObject::Create("Floor", physics->GetTransform());
    auto* floorShape = floor->AddComponent<engine::physics::PhysicsShapeAuthoring>();
    floorShape->shapeType = engine::physics::ShapeType::Box;
    floorShape->center = {0, -0.5f, 0};
    floorShape->size = {60, 1, 60};
    floorShape->material = GroundMaterial();
    engine::GameObject* out = engine::GameObject::Create("OutOfPlay", physics->GetTransform());
    out->GetTransform()->SetPosition({4, 0.5f, 12});
    auto* outShape = out->AddComponent<engine::physics::PhysicsShapeAuthoring>();
    outShape->shapeType = engine::physics::ShapeType::Box;
    outShape->size = {2, 1, 30};
    outShape->material.collisionResponse = engine::physics::CollisionResponse::RaiseTriggerEvents;
    out->AddComponent<AreaMarkerAuthoring>()->area = AreaMarkerArea::OutsidePlayArea;
    arena->rootTransform = root->GetTransform();
    arena->physicsTransform = physics->GetTransform();
    arena->floorTransform = floor->GetTransform();
    arena->palinaBounds.start = Marker(root, "PalinaStart", {0, 0, 5});
    arena->palinaBounds.end = Marker(root, "PalinaEnd", {0, 0, 20});
    arena->palinaBounds.left = Marker(root, "PalinaLeft", {-2, 0, 0});
    arena->palinaBounds.right = Marker(root, "PalinaRight", {2, 0, 0});
    arena->palinaBounds.palinaDestroy = Marker(root, "PalinaDestroy", {0, 0, 20.5f});
    arena->Init();
    return arena;
  }

  // A match on a given arena between the players, with the local rules.
  std::shared_ptr<GameArguments> NewMatch(ArtScene* arena, std::vector<std::shared_ptr<BoccePlayer>> players) {
    auto ga = std::make_shared<GameArguments>();
    ga->bocceBallsDB = catalogue.get();
    ga->ui = hub;
    ga->artScene = arena;
    ga->players = std::move(players);
    ga->gameType = std::make_shared<BocceGameType>();
    ga->onMatchEnd = [this](const MatchEndArguments& end) {
      endTypes.push_back(end.endType);
      return winnings;
    };
    return ga;
  }

  template <class Base = BoccePlayer>
  std::shared_ptr<ScriptedPlayer<Base>> Player(typename ScriptedPlayer<Base>::Aim aim) {
    auto p = std::make_shared<ScriptedPlayer<Base>>();
    p->aim = std::move(aim);
    p->log = &throws;
    return p;
  }

  // Resting places taken in order, one per turn of that player.
  static typename ScriptedPlayer<>::Aim RestingPlaces(std::vector<std::pair<float, float>> places) {
    auto queue = std::make_shared<std::vector<std::pair<float, float>>>(std::move(places));
    auto next = std::make_shared<size_t>(0);
    return [queue, next](const BoccePlayer::StartTurnArguments&) {
      const auto& p = (*queue)[std::min(*next, queue->size() - 1)];
      ++*next;
      return RestAt(p.first, p.second);
    };
  }

  // A person's tap on what the screen shows, once it shows it (within
  // `maxFrames`: a widget that flies in is waited for); a failure says why
  // it could not be made.
  ::testing::AssertionResult Tap(const engine::Component* widget, int maxFrames = 600) {
    test_common::FramesUntil([&] { return test_common::Tappable(widget, scene.uiCamera); },
                             {.dt = kDt, .maxFrames = maxFrames});
    return test_common::Tap(widget, scene.uiCamera, kDt);
  }
  // The same for a widget in a scroll list: swiped into view first.
  ::testing::AssertionResult TapInList(const engine::Component* widget) {
    if (::testing::AssertionResult swiped = test_common::SwipeIntoView(widget, scene.uiCamera, kDt); !swiped)
      return swiped;
    return Tap(widget);
  }

  bool WinScreenShown() const { return win->hasInitArgs && win->GetGameObject()->ActiveSelf(); }

  // Frames until the win screen shows; false past the limit.
  bool RunToWinScreen(int maxFrames = 60 * 60 * 5) {
    return test_common::FramesUntil([this] { return WinScreenShown(); },
                                    {.dt = kDt, .maxFrames = maxFrames, .ask = test_common::Ask::AfterEachFrame});
  }

  // What is left of a match once it is torn down.
  int LiveMatchBalls() const {
    int n = 0;
    for (BocceBall* b : engine::FindObjectsOfType<BocceBall>(true))
      if (b != hub->bocceBall.Get() && b != hub->uiBall_.Get()) ++n;
    return n;
  }

  doubles::TempFolder data_;
  MatchScene scene;
  std::unique_ptr<engine::physics::World> world;
  std::unique_ptr<engine::physics::LoopBinding> binding;
  std::unique_ptr<BocceBallsDB> catalogue;
  NavigationManager* nav = nullptr;
  MainTabsHolder* tabs = nullptr;
  BocceGameScreen* screen = nullptr;
  GameMechanicsUI* hub = nullptr;
  WinScreen* win = nullptr;
  Dialog* dialog = nullptr;
  LoaderScreen* loader = nullptr;
  std::vector<Throw> throws;
  std::vector<MatchEndArguments::EndType> endTypes;
  std::shared_ptr<GameArguments::Winnings> winnings;
};

}  // namespace match_test
