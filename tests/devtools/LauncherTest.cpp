// The developer launcher: the pickers, the stage and rig chooser with its
// Play, the split screen's holders and the developer menu's local game.
#include "src/devtools/Launcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "src/content/ArtSceneDB.h"
#include "src/devtools/DragController.h"
#include "src/devtools/StagesList.h"
#include "src/frontend/NavigationManager.h"
#include "src/online/FindMatchScreen.h"
#include "src/online/MultiplayerRoomsDB.h"
#include "src/profile/XaFileIO.h"
#include "src/profile/XaPlayerSettings.h"
#include "tests/doubles/TempFolder.h"
#include "tests/physics/GamePhysicsFixture.h"

namespace {

// Puts the picker and its label on one object and wires nameLabel by hand. The picker has no names
// yet, so a caller or the screen that owns it must still run Init.
StringListSelect* Picker() {
  auto* go = engine::GameObject::Create("Picker");
  auto* picker = go->AddComponent<StringListSelect>();
  picker->nameLabel = go->AddComponent<engine::TextLabel>();
  return picker;
}

// Follows one picker through wrapping in both directions. With three names, stepping back from 0
// gives 2, and stepping on from 2 gives 0. The same wrapping applies to the start index handed to
// Init, so a stored index may come from a longer list.
TEST(LauncherPicker, StepsWrapAroundAndShowIndexAndName) {
  engine::Loop::Reset();
  StringListSelect* picker = Picker();
  int updates = 0;
  // The callback belongs to stepping: after this Init and two steps the counter stands at 2, so
  // Init itself does not call it. The later Init calls pass nullptr, which the picker must accept
  // when it is stepped as well.
  picker->Init({{"flat", "hills", "court"}, 0, [&updates] { ++updates; }});
  EXPECT_EQ(picker->nameLabel->Text(), "0-flat");
  picker->ButtonCallback_Previous();
  EXPECT_EQ(picker->selectedIndex(), 2);
  EXPECT_EQ(picker->nameLabel->Text(), "2-court");
  picker->ButtonCallback_Next();
  EXPECT_EQ(picker->nameLabel->Text(), "0-flat");
  EXPECT_EQ(updates, 2);
  // A remembered index beyond the list is wrapped into it; -1 names the last.
  picker->Init({{"flat", "hills", "court"}, 7, nullptr});
  // 7 wraps to 7 - 2 * 3 = 1.
  EXPECT_EQ(picker->selectedIndex(), 1);
  picker->Init({{"flat", "hills", "court"}, -1, nullptr});
  EXPECT_EQ(picker->nameLabel->Text(), "2-court");
  // The label is written only when its text changes.
  const int writes = picker->nameLabel->TextWrites();
  // Index 2 is already selected and "2-court" already shown, so the write counter must stay where
  // it was.
  picker->SetSelectedIndex(2);
  EXPECT_EQ(picker->nameLabel->TextWrites(), writes);
  // No names: "NO NAMES", and stepping keeps working without an entry.
  picker->Init({{}, 4, nullptr});
  EXPECT_EQ(picker->nameLabel->Text(), "NO NAMES");
  // With an empty list there is no length to wrap by, so this step covers the case where a plain
  // modulo would divide by zero.
  picker->ButtonCallback_Next();
  EXPECT_EQ(picker->nameLabel->Text(), "NO NAMES");
  engine::Loop::Reset();
}

using physics_test::GamePhysicsFixture;

// A chooser scene: the navigation with the stage list (three built-in
// stages, no catalogue arenas), two rigs and the sandbox screen.
class Chooser : public GamePhysicsFixture {
 protected:
  // Builds the scene from the bottom up: storage first, then the stage list and the rigs, then the
  // screen and the configuration. The screen's config is left unset on purpose for the tests: each
  // one hands it over itself, which lets some of them press Play or the menu buttons without it.
  void SetUp() override {
    GamePhysicsFixture::SetUp();
    // Closed before the folder changes, so that preferences are next opened in this test's
    // temporary folder and no remembered stage carries over from another test.
    engine::Preferences::Close();
    engine::DataFolder::SetPath(data.Path());
    engine::Application::SetPlaying(true);
    // Catalogue arenas would add to the three built-in stages and shift the indices and wrapping
    // the tests expect. The arena test further down also relies on this list being empty.
    if (ArtSceneDB* db = ArtSceneDB::instance()) db->artSceneList.clear();
    nav = engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
    stages = engine::GameObject::Create("Stages")->AddComponent<StagesList>();
    nav->Register(stages->GetGameObject(), false);
    for (const char* name : {"Flat", "Hill", "Court"}) {
      auto* stage = engine::GameObject::Create(name, stages->GetTransform());
      auto* floor = engine::GameObject::Create("Floor", stage->GetTransform());
      auto* shape = floor->AddComponent<engine::physics::PhysicsShapeAuthoring>();
      shape->shapeType = engine::physics::ShapeType::Box;
      shape->size = {20, 1, 20};
      // The box is 1 high and centred at -0.5, so it reaches from -1 to 0 and its top lies at
      // height 0, with balls of the templates placed at 0.1 above it.
      shape->center = {0, -0.5f, 0};
    }
    rigs = engine::GameObject::Create("Rigs")->AddComponent<CameraList>();
    nav->Register(rigs->GetGameObject(), false);
    for (const char* name : {"Front", "Side"}) {
      auto* rig = engine::GameObject::Create(name, rigs->GetTransform());
      auto* holder = engine::GameObject::Create("Controller", rig->GetTransform());
      auto* controller = holder->AddComponent<DragController>();
      // Each rig gets templates of its own, parented under it, so the two controllers share no
      // ball.
      controller->bocceBall = Template("Ball", rig);
      controller->targetBall = Template("Target", rig);
    }
    auto* screenObject = engine::GameObject::Create("MatchStartScreen");
    screen = screenObject->AddComponent<MatchStartScreen>();
    screen->stageSelect = Picker();
    screen->controllerSelect = Picker();
    screen->loadingTransform = engine::GameObject::Create("Loading")->AddComponent<engine::RectTransform>();
    configObject = engine::GameObject::Create("Config");
    config = configObject->AddComponent<MainConfig>();
    ballsDb = std::make_unique<BocceBallsDB>();
    // A plain pointer: the fixture keeps ownership through ballsDb, which is a member and
    // therefore outlives TearDown.
    config->balls = ballsDb.get();
    // Comes last, once both lists are registered and filled.
    nav->StartNavigation();
  }
  // The base fixture is taken down first, while the temporary folder and ballsDb still exist.
  // Preferences are closed before the path is cleared, the same order as in SetUp.
  void TearDown() override {
    GamePhysicsFixture::TearDown();
    engine::Preferences::Close();
    engine::DataFolder::SetPath({});
  }

  // MakeBall adds the new ball to the fixture's list, and pop_back takes that last entry out
  // again, so a template is not treated as a ball in play. The two lines must stay together:
  // another ball made in between would be removed in its place.
  BocceBall* Template(const std::string& name, engine::GameObject* rig) {
    BocceBall* t = MakeBall(name, {0, 0.1f, 0});
    balls.balls.pop_back();
    t->GetTransform()->SetParent(rig->GetTransform());
    return t;
  }

  doubles::TempFolder data;
  NavigationManager* nav = nullptr;
  StagesList* stages = nullptr;
  CameraList* rigs = nullptr;
  MatchStartScreen* screen = nullptr;
  engine::GameObject* configObject = nullptr;
  MainConfig* config = nullptr;
  std::unique_ptr<BocceBallsDB> ballsDb;
};

// Checks both sources of the first selection. The stage comes from the preference, where 7 wraps
// to 1 among three stages; the rig comes from what is visible in the scene, index 1 once "Front"
// is hidden. Both must show in the labels and in the scene itself, with the other stages and the
// other rig inactive.
TEST_F(Chooser, InitPreselectsTheRememberedStageAndTheVisibleRigAndPreviewsThem) {
  ASSERT_TRUE(engine::Preferences::SetInt(MatchStartScreen::kStagePreference, 7));  // 7 of 3 stages: 1
  rigs->GetTransform()->GetChild(0)->GetGameObject()->SetActive(false);  // only "Side" visible
  screen->config = config;
  screen->Init();
  EXPECT_EQ(screen->stageSelect->nameLabel->Text(), "1-Hill");
  EXPECT_EQ(screen->controllerSelect->nameLabel->Text(), "1-Side");
  EXPECT_EQ(stages->visibleSelectedIndex(), 1);
  EXPECT_FALSE(stages->GetStageDef(0).isActive());
  EXPECT_FALSE(stages->GetStageDef(2).isActive());
  EXPECT_TRUE(rigs->GetTransform()->GetChild(1)->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(rigs->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
  // Stepping a picker previews the new choice.
  screen->stageSelect->ButtonCallback_Next();
  EXPECT_EQ(stages->visibleSelectedIndex(), 2);
  // With two rigs, stepping on from index 1 wraps to 0, so "Front" comes back and "Side" is
  // hidden.
  screen->controllerSelect->ButtonCallback_Next();
  EXPECT_TRUE(rigs->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(rigs->GetTransform()->GetChild(1)->GetGameObject()->ActiveSelf());
}

// Goes from the pickers to a running sandbox. The fresh folder holds no remembered stage, so the
// picker starts at 0 and two steps reach index 2. Play must pass that index, the stage list and
// the ball database on to the chosen rig's controller.
TEST_F(Chooser, PlayStartsTheSandboxAndRemembersTheStageOutsideTheSave) {
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  ASSERT_NE(settings, nullptr);
  // A marker value that differs from the stage index 2, so that a stage written into the player's
  // save would show as a changed count.
  settings->Model()->leagueGamesPlayed = 5;
  screen->config = config;
  screen->Init();
  screen->stageSelect->ButtonCallback_Next();
  screen->stageSelect->ButtonCallback_Next();  // "Court"
  screen->BttonCallback_Play();
  DragController* controller = rigs->Controller(screen->controllerSelect->selectedIndex());  // the visible rig: "Side"
  EXPECT_EQ(controller, rigs->dragControllers()[1]);
  ASSERT_EQ(controller->balls.size(), 1u);  // the target ball of a new game
  EXPECT_TRUE(controller->currentTargetBall->isTarget);
  EXPECT_EQ(controller->startGameArguments.stageIndex, 2);
  EXPECT_EQ(controller->startGameArguments.stagesList, stages);
  EXPECT_EQ(controller->startGameArguments.ballsDb, ballsDb.get());
  EXPECT_TRUE(stages->GetStageDef(2).isActive());
  // The stage's physics: one body from its floor's clone.
  engine::Loop::FlushDestroys();
  EXPECT_EQ(em().GetAllEntities().size(), 1u);
  // Remembered as a developer preference; the save's count is the player's.
  EXPECT_EQ(MatchStartScreen::RememberedStage(), 2);
  EXPECT_EQ(settings->Model()->leagueGamesPlayed, 5);
  // Closing drops the open preferences, so the second read has to come from storage and not from
  // memory.
  engine::Preferences::Close();
  EXPECT_EQ(MatchStartScreen::RememberedStage(), 2);  // kept across launches
}

// Tries Play in two incomplete states: first without a configuration, then with one but with no
// stages. In both, the first rig's controller must end up without balls. The loop that removes the
// stages walks a copy of the child list, because DestroyImmediate changes the real list during the
// walk.
TEST_F(Chooser, PlayWithoutConfigurationStagesOrRigsStartsNothing) {
  engine::LogCapture log;
  screen->Init();  // no configuration yet
  screen->BttonCallback_Play();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "nothing started"));
  EXPECT_TRUE(rigs->Controller(0)->balls.empty());
  // With the configuration but no stages: "NO NAMES", and still nothing.
  for (engine::Transform* child : std::vector<engine::Transform*>(stages->GetTransform()->Children()))
    engine::DestroyImmediate(child->GetGameObject());
  screen->config = config;
  screen->Init();
  EXPECT_EQ(screen->stageSelect->nameLabel->Text(), "NO NAMES");
  // The screen reports beforehand that it cannot play; the Play call after it checks that the
  // button itself holds to this too.
  EXPECT_FALSE(screen->CanPlay());
  screen->BttonCallback_Play();
  EXPECT_TRUE(rigs->Controller(0)->balls.empty());
  // The capture covers both attempts, so neither may have got as far as trying to start a stage
  // that has no scene.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "has no loaded scene"));
}

// A half holds at most one clone: showing something in an occupied half replaces what was there.
// Both calls use half 1, so half 0 must stay empty throughout, and index 2 lies just past the two
// halves.
TEST(LauncherSplitScreen, EachHalfHoldsOneCloneAndAMissingHalfNone) {
  engine::Loop::Reset();
  auto* go = engine::GameObject::Create("DoubleScreen");
  auto* split = go->AddComponent<DoubleScreen>();
  for (const char* name : {"Top", "Bottom"})
    split->holders.push_back(engine::GameObject::Create(name, go->GetTransform())->AddComponent<engine::RectTransform>());
  auto* source = engine::GameObject::Create("Source")->AddComponent<StringListSelect>();
  StringListSelect* first = split->CreateAndShow(source, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, source);
  EXPECT_EQ(first->GetTransform()->Parent(), split->holders[1].Get());
  // The second call destroys this clone and leaves the raw pointer first dangling, so its end is
  // observed through a Ref, which can be asked whether its object is live.
  engine::Ref<StringListSelect> firstRef(first);
  StringListSelect* second = split->CreateAndShow(source, 1);
  EXPECT_FALSE(firstRef.IsLive());  // destroyed at once
  EXPECT_EQ(split->allHolders()[1].child.Get(), second);
  // No frame runs in between, so a destroy put off to the end of a frame would leave two children
  // here.
  EXPECT_EQ(split->holders[1]->ChildCount(), 1);
  EXPECT_EQ(split->allHolders()[0].child.Get(), nullptr);
  engine::LogCapture log;
  EXPECT_EQ(split->CreateAndShow(source, 2), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no half 2"));
  // The clone helper of the developer menu: a copy under the same parent.
  StringListSelect* copy = MainScreen::Clone(second);
  // Clone is given no holder; the copy takes its parent from the object it was made from.
  EXPECT_EQ(copy->GetTransform()->Parent(), split->holders[1].Get());
  engine::Loop::Reset();
}

// Presses the same button in two states that must each stop with an error of their own. The
// messages differ, so one capture serves both: the first error cannot satisfy the second check.
TEST_F(Chooser, TheLocalGameNeedsAnExistingSelectedArena) {
  auto* menu = engine::GameObject::Create("MainScreen")->AddComponent<MainScreen>();
  engine::LogCapture log;
  menu->ButtonCallback_OnPlayGame();  // no configuration yet
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "needs the main configuration"));
  menu->config = config;
  ArtSceneDB::instance()->selectedIndex = 3;  // the catalogue is empty here
  menu->ButtonCallback_OnPlayGame();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "selected index 3 names no arena"));
}

// The online test: the find-match screen for the test room, the game
// type of the test, and a test login of its own whose file is written
// owner-only.
TEST_F(Chooser, TheOnlineTestSearchesTheTestRoomWithAPrivateTestLogin) {
  auto* menu = engine::GameObject::Create("MainScreen")->AddComponent<MainScreen>();
  auto* findObject = engine::GameObject::Create("FindMatchScreen");
  // Switched off before the component is added, so that the screen is not active from the start
  // and a later ActiveSelf of true can be credited to the menu button.
  findObject->SetActive(false);
  auto* find = findObject->AddComponent<FindMatchScreen>();
  nav->Register(findObject);
  engine::LogCapture log;
  menu->ButtonCallback_OnOnlineMatch();  // no configuration: nothing
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "nothing started"));
  EXPECT_FALSE(findObject->ActiveSelf());

  MultiplayerRoomsDB rooms;
  auto room = std::make_unique<MultiplayerRoomsDB::Room>();
  room->id = "park";
  room->artSceneName = "flat";
  // The list takes over the room, and room is empty afterwards; changes to it have to be made
  // before this line.
  rooms.rooms_.push_back(std::move(room));
  config->roomsDB = &rooms;
  menu->config = config;
  menu->ButtonCallback_OnOnlineMatch();
  EXPECT_TRUE(findObject->ActiveSelf());
  // The name searched for is fixed and does not come from the configured room, whose id is "park";
  // that room is the entry at index 0.
  EXPECT_EQ(find->initArgs.roomName, "TestRoom");
  EXPECT_EQ(find->initArgs.gameType, "bocce_3");
  EXPECT_EQ(find->initArgs.index, 0);
  ASSERT_NE(menu->testUser, nullptr);
  // The screen is handed the menu's own test user and not a copy, so the menu has to keep it alive
  // while the search uses it.
  EXPECT_EQ(find->initArgs.user, menu->testUser.get());
  EXPECT_EQ(menu->testUser->filename, "user1.bytes");
  // Privacy goes by file name and is already in force here, ahead of the Save below that writes
  // the token.
  EXPECT_TRUE(XaFileIOLocal::IsPrivate("user1.bytes"));
  // Its token file, once written, is readable by its owner only.
  menu->testUser->model.accessToken = "token";
  ASSERT_TRUE(menu->testUser->Save());
  const auto perms = std::filesystem::status(XaFileIOLocal::FullPath("user1.bytes")).permissions();
  // The mask keeps only the group and other bits, octal 077. A mode of 600 gives 0 and passes; 644
  // leaves 044 and fails. The owner's own bits are not examined.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  // rooms is a local that ends with this test, while config lives on into TearDown, so the pointer
  // is cleared before it would dangle.
  config->roomsDB = nullptr;
}

}  // namespace
