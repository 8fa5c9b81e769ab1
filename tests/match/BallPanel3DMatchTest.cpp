// A whole match in which the human picks every ball by tapping the 3D
// panel's buttons where the screen shows them, then aims and throws by
// touch, against the computer, to the win screen and the teardown.
#include <cmath>
#include <string>
#include <vector>

#include "src/match/BocceAIPlayer.h"
#include "tests/match/TouchFixture.h"

namespace match_test {
namespace {

class BallPanelMatchTest : public TouchFixture {
 protected:
  // The human whose turn it is, with the panel entered; null otherwise.
  BocceHumanPlayer* HumanChoosing(GameArguments& ga) const {
    GameContainer* c = ga.gameContainer.Get();
    const auto& turn = c ? c->currentTurnParams() : nullptr;
    auto* human = turn ? dynamic_cast<BocceHumanPlayer*>(turn->player) : nullptr;
    if (!human || !human->isInTurn() || PanelButtons().empty()) return nullptr;
    return hub->ballPanel3D->action.HasRoutine() ? nullptr : human;  // still rolling in
  }

  // A match on the flat court of `human` against the computer, shown.
  std::shared_ptr<GameArguments> StartAgainstComputer(const std::shared_ptr<BocceHumanPlayer>& human) {
    auto ga = NewMatch(BuildFlatArena(), {human, std::make_shared<BocceAIPlayer>(BocceAIPlayer::AISettings{})});
    screen->Show(ga, nav);
    return ga;
  }

  // A finger's tap on the screen point of a panel button.
  static void Tap(const SelectBallPanelUIButton& button, const engine::Camera& uiCamera) {
    const Vector3 p = uiCamera.WorldToScreenPoint(button.myTransform->Position());
    engine::Input::PointerDown({p.x, p.y});
    engine::Loop::Frame(kDt);
    engine::Input::PointerUp({p.x, p.y});
    engine::Loop::Frame(kDt);
  }

  // Turned towards the palina and pulled for its distance.
  void AimAndThrow(BocceHumanPlayer& human) {
    const Vector3 start = human.turn.ball->GetTransform()->Position();
    float distance = 12;
    float angle = 0;
    if (!human.turn.isTarget && hub->balls.front()->isThrown()) {
      const Vector3 palina = hub->balls.front()->GetTransform()->Position();
      distance = Xa::FloorDistance(start, palina);
      angle = BocceAIPlayer::DirectAngle(start, palina);
    }
    const float drag = (angle - human.mainAngle) / BocceHumanPlayer::kAnglePerDrag;
    if (std::fabs(drag) >= 2) DragView(drag);
    Pull(PullFor(LaunchBallParams::IntensityForDistance(distance)));
  }
};

TEST_F(BallPanelMatchTest, TheHumanPicksEveryBallByTappingThePanel) {
  auto human = std::make_shared<BocceHumanPlayer>();
  auto ga = StartAgainstComputer(human);
  engine::Camera* uiCamera = nav->GetCamera();
  ASSERT_NE(uiCamera, nullptr);

  int picks = 0;
  std::vector<std::string> tapped;
  for (int frame = 0; frame < 60 * 60 * 20 && !WinScreenShown(); ++frame) {
    BocceHumanPlayer* choosing = HumanChoosing(*ga);
    if (!choosing) {
      engine::Loop::Frame(kDt);
      continue;
    }
    // Tap a different button each turn where there is more than one, so
    // that the pick is the tap's, not the ball selected at the start.
    const std::vector<SelectBallPanelUIButton*> buttons = PanelButtons();
    const size_t index = static_cast<size_t>(picks) % buttons.size();
    const std::string expected = buttons[index]->ballAndLevel.ball->name;
    const size_t ballsBefore = hub->balls.size();
    Tap(*buttons[index], *uiCamera);
    ASSERT_TRUE(FramesUntil([&] { return AimingShown() && PanelButtons().empty(); })) << "the tap picked a ball";
    EXPECT_EQ(choosing->selectedBallAndLevel.ball->name, expected);
    ++picks;
    tapped.push_back(expected);
    AimAndThrow(*choosing);
    if (HasFatalFailure()) return;
    // The ball thrown is the one tapped.
    ASSERT_EQ(hub->balls.size(), ballsBefore);
    BocceBall* thrown = hub->balls.back().Get();
    ASSERT_TRUE(FramesUntil([&] { return thrown->isThrown(); }, 60 * 5));
    ASSERT_NE(thrown->ballProperties, nullptr);
    EXPECT_EQ(thrown->ballProperties->name, expected);
  }
  ASSERT_TRUE(WinScreenShown()) << "after " << picks << " picks";
  EXPECT_GE(picks, 4) << "the palina and the human's three balls";
  ASSERT_GE(tapped.size(), 3u);
  EXPECT_NE(tapped[1], tapped[2]) << "different buttons tapped, different balls thrown";
  int perSide[2] = {0, 0};
  for (size_t i = 1; i < hub->balls.size(); ++i) ++perSide[hub->balls[i]->playerIndex];
  EXPECT_EQ(perSide[0], 3);
  EXPECT_EQ(perSide[1], 3);
  ASSERT_EQ(endTypes.size(), 1u);

  win->ButtonCallback_OnTapToClick();
  engine::Loop::Frame(kDt);
  EXPECT_EQ(LiveMatchBalls(), 0);
  EXPECT_FALSE(hub->ballPanel3D->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(PanelButtons().empty());
}


// The fly-in holds the panel, its ball and the UI ball by handle: a panel
// and a UI ball destroyed while the picked ball flies in (their memory
// reclaimed at the end of that frame) end the fly-in without touching them,
// and the turn goes on to the aim.
TEST_F(BallPanelMatchTest, ThePanelAndTheUIBallDestroyedDuringTheFlyInEndItAndTheAimFollows) {
  auto human = std::make_shared<BocceHumanPlayer>();
  auto ga = StartAgainstComputer(human);
  engine::Camera* uiCamera = nav->GetCamera();
  ASSERT_NE(uiCamera, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return HumanChoosing(*ga) != nullptr; }));
  const engine::Ref<BocceBall> uiBall(hub->uiBall());
  const engine::Ref<BallPanel3D> panel(hub->ballPanel3D.Get());
  Tap(*PanelButtons().front(), *uiCamera);
  ASSERT_TRUE(human->blPanelState.closing) << "the fly-in runs";
  engine::Destroy(uiBall->GetGameObject());
  engine::Destroy(panel->GetGameObject());
  engine::Loop::Frame(kDt);
  EXPECT_TRUE(uiBall.IsDestroyed());
  EXPECT_TRUE(panel.IsDestroyed());
  ASSERT_TRUE(FramesUntil([&] { return AimingShown() && PanelButtons().empty(); }, 60 * 2))
      << "the fly-in ended and the aim is shown";
  EXPECT_TRUE(human->isInTurn());
  EXPECT_FALSE(human->blPanelState.open);
}

}  // namespace
}  // namespace match_test
