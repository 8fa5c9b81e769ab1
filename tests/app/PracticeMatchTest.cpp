// The shell's main job end to end, in process: a practice match against the
// computer on the embedded default content, played through touch input by
// the shell's finger, for two seeds on both shipped arenas, and the
// tutorial; each with its own temporary data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "app/PracticeMatch.h"
#include "app/ScriptedFinger.h"
#include "engine/core/Loop.h"
#include "engine/ui/PointerRouter.h"
#include "src/frontend/GameScene.h"
#include "src/online/RoomsScreen.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/XaPlayerSettings.h"
#include "tests/doubles/TempFolder.h"

namespace {

// One parameter of the match test: the pair goes into the shell's options, into the test's name
// and into the start line the test expects to be printed.
struct Game {
  std::string arena;
  uint32_t seed;
};

// Both members live as long as one test, so several Play calls in a test share one data folder and
// one list of lines.
class PracticeMatchTest : public ::testing::TestWithParam<Game> {
 protected:
  // The data folder's path is process-wide, so it is cleared here; otherwise the next test in this
  // process could start with the path of this test's folder.
  void TearDown() override { engine::DataFolder::SetPath({}); }

  // Takes the options by value: the folder and frame limit set here never reach the caller's copy,
  // which can be passed again for a second run.
  shell::MatchReport Play(shell::Options options) {
    options.dataFolder = data.Path();
    // 72,000 frames, which is twenty minutes of play at 60 frames a second.
    options.maxFrames = 60 * 60 * 20;
    return shell::PlayPracticeMatch(options, [this](const std::string& line) { lines.push_back(line); });
  }

  // Reads the file on disk, not the report, so it proves the flag was written. The checks run left
  // to right: a missing file, bytes that do not load or an absent model each give false before the
  // model is dereferenced.
  bool SavedShownTutorial() const {
    const auto bytes = engine::Files::ReadBytes(data.Path() / XaPlayerSettings::PlayerFilename);
    std::optional<ProtoModels::PlayerModel> model;
    return bytes && ProtoIO::LoadFromByteStream(engine::ByteView(bytes.value), model) && model && model->shownTutorial;
  }

  doubles::TempFolder data;
  // Play only appends, so a test that compares two runs has to clear this between them.
  std::vector<std::string> lines;
};

TEST_P(PracticeMatchTest, AMatchAgainstTheComputerReachesTheWinScreenWithTheResultOfTheFinalPositions) {
  shell::Options options;
  options.arena = GetParam().arena;
  options.seed = GetParam().seed;
  const shell::MatchReport r = Play(options);
  ASSERT_TRUE(r.reachedWinScreen) << r.error;

  // Every throw was told, and each side threw its three balls.
  ASSERT_FALSE(r.throws.empty());
  EXPECT_TRUE(r.throws.front().palina);
  EXPECT_EQ(r.throws.front().player, 0) << "the human throws the palina first";
  // Indexed by the throw's player: 0 is the human, 1 the computer. Palina throws are left out of
  // the count.
  int balls[2] = {0, 0};
  for (const shell::ThrowReport& t : r.throws) {
    EXPECT_GT(t.velocity.Magnitude(), 0);
    EXPECT_GE(t.intensity, 0);
    EXPECT_LE(t.intensity, 1);
    if (!t.palina) ++balls[t.player];
  }
  EXPECT_GE(balls[0], 3);
  EXPECT_GE(balls[1], 3);
  EXPECT_EQ(r.standings.size(), r.throws.size()) << "the standings after every throw";

  // The result is the owner of the closest ball still in play.
  ASSERT_EQ(r.finalBalls.size(), 7u);
  // -1 means no ball counts yet, and `best` has no meaning until this changes; that is why the
  // first ball in play is taken whatever its distance.
  int closest = -1;
  float best = 0;
  const engine::Vector3 palina = r.finalBalls[0].position;
  for (size_t i = 1; i < r.finalBalls.size(); ++i) {
    // Entry 0 is the palina and the other six are the balls. If the palina itself is out of play
    // every ball is skipped, `closest` stays -1 and the match must end as cancelled.
    if (!r.finalBalls[i].inPlay || !r.finalBalls[0].inPlay) continue;
    const float d = engine::Vector3::Distance(r.finalBalls[i].position, palina);
    // The strict comparison keeps the earlier ball on a tie: distances 2.0 (player 0), 1.5 (player
    // 1) and 1.5 (player 0) give player 1.
    if (closest < 0 || d < best) {
      closest = r.finalBalls[i].player;
      best = d;
    }
  }
  EXPECT_EQ(r.hasWinner, closest >= 0);
  if (closest >= 0) {
    EXPECT_EQ(r.winnerIndex, closest);
    // The end type is told from the human's side, so the computer's win reads as "Lost".
    EXPECT_EQ(r.endType, closest == 0 ? "Won" : "Lost");
  } else {
    EXPECT_EQ(r.endType, "Cancel");
  }
  EXPECT_TRUE(r.torndown) << "nothing of the match is left after the win screen";

  // The printed lines: the start, a line per throw and per standings, the
  // result.
  ASSERT_GE(lines.size(), 2 * r.throws.size() + 2);
  EXPECT_NE(lines.front().find("'" + GetParam().arena + "', seed " + std::to_string(GetParam().seed)), std::string::npos);
  // The printed result names the owner of the closest ball in the final
  // positions (worked out above), not just whatever the report holds.
  const std::string outcome = closest < 0    ? "no winner (no ball left in play) (Cancel)"
                              : closest == 0 ? "You win (Won)"
                                             : "the Computer wins (Lost)";
  // The whole line is compared: with player 0 closest after 7 throws it starts "result: You win
  // (Won) after 7 throws in".
  EXPECT_EQ(lines.back(), "result: " + outcome + " after " + std::to_string(r.throws.size()) + " throws in " +
                              std::to_string(r.frames) + " frames");
}

INSTANTIATE_TEST_SUITE_P(ShippedArenas, PracticeMatchTest,
                         ::testing::Values(Game{"flat", 1}, Game{"flat", 2}, Game{"hills", 1}, Game{"hills", 2}),
                         [](const ::testing::TestParamInfo<Game>& info) {
                           // Gives names such as flat_seed1; googletest needs them unique and made
                           // of letters, digits and underscores.
                           return info.param.arena + "_seed" + std::to_string(info.param.seed);
                         });

// Reuses the fixture's Play and folder without its parameters. Tests here must not call GetParam,
// as TEST_F supplies none.
class ShellTest : public PracticeMatchTest {};

TEST_F(ShellTest, TheSameSeedPlaysTheSameMatch) {
  shell::Options options;
  options.seed = 3;
  const shell::MatchReport a = Play(options);
  const std::vector<std::string> first = lines;
  lines.clear();
  // This run starts on the folder the first one left, so the equality below also requires that the
  // earlier save changes neither the printed lines nor the frame count.
  const shell::MatchReport b = Play(options);
  ASSERT_TRUE(a.reachedWinScreen);
  ASSERT_TRUE(b.reachedWinScreen);
  EXPECT_EQ(first, lines);
  EXPECT_EQ(a.frames, b.frames);
}

TEST_F(ShellTest, TheTutorialEndsAsAWinAndIsSavedAsShown) {
  shell::Options options;
  options.tutorial = true;
  const shell::MatchReport r = Play(options);
  ASSERT_TRUE(r.reachedWinScreen) << r.error;
  EXPECT_TRUE(r.hasWinner);
  EXPECT_EQ(r.winnerIndex, 0);
  EXPECT_EQ(r.endType, "Won");
  int balls = 0;
  for (const shell::ThrowReport& t : r.throws) {
    EXPECT_EQ(t.player, 0) << "one player throws every ball";
    balls += t.palina ? 0 : 1;
  }
  EXPECT_GE(balls, 4);
  EXPECT_TRUE(SavedShownTutorial());
  EXPECT_TRUE(r.torndown);
}

TEST_F(ShellTest, AnUnknownArenaIsAClearErrorAndTouchesNoSave) {
  shell::Options options;
  options.arena = "moon";
  const shell::MatchReport r = Play(options);
  EXPECT_FALSE(r.reachedWinScreen);
  EXPECT_NE(r.error.find("no arena named 'moon'"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("flat"), std::string::npos) << "the known arenas are named";
  // The refusal has to come before the player's save is first written.
  EXPECT_FALSE(engine::Files::Exists(data.Path() / XaPlayerSettings::PlayerFilename));
}

TEST_F(ShellTest, TheSaveGoesToTheGivenDataFolderAndNeverToTheUsersOwn) {
  doubles::TempFolder home;
  const char* before = std::getenv("XDG_DATA_HOME");
  // Copied because the setenv below may invalidate the pointer getenv returned. Afterwards
  // `before` is only tested for null, to tell a variable that was unset from one to restore.
  const std::string saved = before ? before : "";
  setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
  shell::Options options;
  const shell::MatchReport r = Play(options);
  // Restored ahead of the first ASSERT, which would leave the test at once and let the changed
  // variable reach later tests.
  if (before)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  ASSERT_TRUE(r.reachedWinScreen);
  EXPECT_TRUE(engine::Files::Exists(data.Path() / XaPlayerSettings::PlayerFilename));
  EXPECT_TRUE(home.Entries().empty()) << "the default data folder was not touched";
}

}  // namespace

// The shell's finger taps only what a person could: a button off the
// screen, on a screen not shown, or under another target fails the run
// with the button's name.
TEST(ShellFingerTest, ATapAPersonCouldNotMakeFailsWithTheButtonsName) {
  doubles::TempFolder data;
  engine::Loop::Reset();
  engine::DataFolder::SetPath(data.Path());
  const GameScene built = GameScene::Build();
  // The navigation's start hides every screen but the start layer.
  engine::Loop::Frame(1.0f / 60);
  ASSERT_EQ(engine::PointerRouter::GetCamera(), built.match.uiCamera);
  engine::GameObject* rooms = built.lobby.rooms->GetGameObject();
  engine::Button* back = built.lobby.roomsBack;
  engine::Transform* backAt = back->GetTransform();
  const engine::Vector3 home = backAt->LocalPosition();
  engine::GameObject* cover = nullptr;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* fault;  // empty: the tap is made
  };
  // The first case is the control: it shows the button can be pressed as arranged, so each later
  // fault comes from the one thing its case changes.
  const Case cases[] = {
      {"on the shown rooms screen", [&] { rooms->SetActive(true); }, ""},
      {"moved off the screen", [&] { backAt->SetLocalPosition({-200, home.y, 0}); }, "off the screen"},
      {"its screen hidden", [&] { rooms->SetActive(false); }, "not shown"},
      {"under a button drawn over it",
       [&] {
         auto* rect = engine::GameObject::Create("Cover", built.match.tabs->GetTransform()->Parent())
                          ->AddComponent<engine::RectTransform>();
         // Placed at the Back button's own position and given a Button, so that it is a target for
         // the pointer and not just a picture.
         rect->SetSizeDelta({400, 400});
         rect->SetPosition(backAt->Position());
         rect->GetGameObject()->AddComponent<engine::Button>();
         // Kept so the loop can remove the cover after the tap.
         cover = rect->GetGameObject();
       },
       "'Cover' lies over it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes what the case before changed, such as the moved button or the hidden screen, so the
    // cases do not depend on their order.
    rooms->SetActive(true);
    backAt->SetLocalPosition(home);
    c.arrange();
    ScriptedFinger finger(built.match, 1);
    std::string fault;
    try {
      // A tap that cannot be made arrives as a FingerFault, whose text is kept for the checks
      // below.
      EXPECT_TRUE(finger.Press(back));
    } catch (const FingerFault& f) {
      fault = f.what();
    }
    if (*c.fault == '\0') {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_NE(fault.find("'Back'"), std::string::npos) << fault;
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
    // Destroyed at once, before the frame that ends the case, so no later case finds the button
    // covered.
    if (cover) engine::DestroyImmediate(cover);
    cover = nullptr;
    engine::Loop::Frame(1.0f / 60);
  }
  // The loop and the data folder's path are global and this test has no fixture to clear them, so
  // it does so itself.
  engine::Loop::Reset();
  engine::DataFolder::SetPath({});
}
