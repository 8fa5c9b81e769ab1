// Whole matches on the shipped arenas: the flat court and the hills with
// their props, loaded through the loader overlay from the embedded bundles,
// with the shipped ball catalogue. Two scripted players throw with fixed
// pulls and angles (real launch values, real physics) to the win screen and
// the teardown.
#include <chrono>
#include <cmath>
#include <optional>

#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/net/Http.h"
#include "src/content/ArtSceneDB.h"
#include "src/content/ContentTypes.h"
#include "src/match/MatchEvents.h"
#include "src/physics/LaunchBallParams.h"
#include "src/physics/PhysicsTypes.h"
#include "tests/common/ShippedContent.h"
#include "tests/match/MatchFixture.h"

namespace match_test {
namespace {

// A throw: the pull's intensity as a roll distance, and the aim angle.
struct Pull {
  float distance;
  float angle;
};

class WholeMatchTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    RegisterContentTypes();
    RegisterPhysicsTypes();
    ASSERT_TRUE(content.ReadManifest());
    arenas = test_common::ShippedContent::Arenas();
    shipped = test_common::ShippedContent::Balls();
    ASSERT_NE(shipped, nullptr);
  }

  // Frames (waiting for the bundle loader's file reads between them).
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 60 * 60 * 10) {
    return test_common::StepFramesUntil(done, maxFrames);
  }

  // A player throwing its pulls in order with the real launch calculation.
  std::shared_ptr<ScriptedPlayer<>> Thrower(std::vector<Pull> pulls) {
    auto next = std::make_shared<size_t>(0);
    auto list = std::make_shared<std::vector<Pull>>(std::move(pulls));
    return Player([next, list](const BoccePlayer::StartTurnArguments& turn) {
      const Pull pull = (*list)[std::min(*next, list->size() - 1)];
      ++*next;
      BocceBall* ball = turn.ball.Get();
      std::shared_ptr<BallProperties> props =
          turn.availableBalls.empty() ? nullptr : turn.availableBalls.front().ballProperties();
      const ArtScene* arena = turn.gameArguments->artScene.Get();
      return LaunchBallParams::GetLaunchBallParams(LaunchBallParams::IntensityForDistance(pull.distance), *props, *ball,
                                                   pull.angle, 0, arena ? arena->velocityMult : 1, 0);
    });
  }

  // The rule checked from the world as it stands when a turn starts: the
  // side without the closest thrown ball in play throws, the thrower again
  // when none is in play, a full side skipped; a lost palina is thrown again.
  struct Expectation {
    int player = 0;
    bool palina = false;
  };
  Expectation ExpectedTurn(int lastThrower) const {
    std::vector<BocceBall*> balls;
    for (const auto& b : hub->balls)
      if (b && b->isThrown()) balls.push_back(b.Get());
    if (balls.empty() || balls[0]->isRemovedFromGame) return {lastThrower, true};
    const Vector3 target = balls[0]->GetTransform()->Position();
    int counts[2] = {0, 0};
    const BocceBall* closest = nullptr;
    float best = 0;
    for (size_t i = 1; i < balls.size(); ++i) {
      ++counts[balls[i]->playerIndex];
      if (balls[i]->isRemovedFromGame) continue;
      const float d = Vector3::Distance(balls[i]->GetTransform()->Position(), target);
      if (!closest || d < best) {
        closest = balls[i];
        best = d;
      }
    }
    int next = closest ? 1 - closest->playerIndex : lastThrower;
    if (counts[next] >= 3) next = 1 - next;
    return {next, false};
  }

  // Plays a whole match on a shipped arena; checks every turn against the
  // rule and the result against the final positions.
  void PlayOn(const std::string& arenaName, std::vector<Pull> side0, std::vector<Pull> side1) {
    auto request = std::make_shared<ArtSceneLoading::LoadRequest>();
    request->artSceneDB = arenas.get();
    request->assetDBSceneName = arenaName;
    auto p0 = Thrower(std::move(side0));
    auto p1 = Thrower(std::move(side1));
    auto ga = NewMatch(nullptr, {p0, p1});
    ga->bocceBallsDB = shipped;
    ga->loadRequest = request;
    engine::LogCapture log;
    screen->Show(ga, nav);

    int lastThrower = 0;
    size_t checked = 0;
    std::vector<Expectation> expected;
    std::vector<MatchEvent> events;
    int64_t eventsRead = -1;
    ASSERT_TRUE(RunUntil([&] {
      if (ga->gameContainer && engine::Time::FrameCount() != eventsRead) {
        eventsRead = engine::Time::FrameCount();
        for (const MatchEvent& e : ga->gameContainer->events.OfLastFrame()) events.push_back(e);
      }
      const auto& turn = ga->gameContainer ? ga->gameContainer->currentTurnParams() : nullptr;
      if (turn && expected.size() == throws.size()) {
        expected.push_back(throws.empty() ? Expectation{0, true} : ExpectedTurn(lastThrower));
        lastThrower = turn->player->data.playerIndex;
      }
      return WinScreenShown();
    })) << "throws " << throws.size() << " arena " << (ga->artScene ? "yes" : "no") << " retry " << loader->isShowingRetry()
        << " loading " << (loader->currentLoading ? "yes" : "no") << " turn " << (ga->gameContainer && ga->gameContainer->currentTurnParams() ? "yes" : "no")
        << " balls " << hub->balls.size() << " props " << hub->props.size() << " moving " << hub->isAnyPropMoving();
    ASSERT_NE(ga->artScene.Get(), nullptr);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "still moving")) << "every throw came to rest by itself";
    EXPECT_EQ(ga->artScene->GetGameObject()->Name(), arenaName == "flat" ? "ArenaFlat" : "ArenaHills");
    EXPECT_FLOAT_EQ(loader->loadProgress, 1) << "the arena came through the loader";
    EXPECT_FALSE(loader->GetGameObject()->ActiveSelf()) << "the loader hides once its queue is empty";
    ASSERT_EQ(expected.size(), throws.size());
    for (; checked < throws.size(); ++checked) {
      SCOPED_TRACE("throw " + std::to_string(checked));
      EXPECT_EQ(throws[checked].player, expected[checked].player);
      EXPECT_EQ(throws[checked].palina, expected[checked].palina);
    }
    int perSide[2] = {0, 0};
    for (const Throw& t : throws)
      if (!t.palina) ++perSide[t.player];
    EXPECT_GE(perSide[0], 3);
    EXPECT_GE(perSide[1], 3);

    // The result equals the owner of the closest ball in play, recomputed.
    const Vector3 target = hub->balls.front()->GetTransform()->Position();
    const BocceBall* closest = nullptr;
    float best = 0;
    for (size_t i = 1; i < hub->balls.size(); ++i) {
      const BocceBall* b = hub->balls[i].Get();
      if (b->isRemovedFromGame) continue;
      const float d = Vector3::Distance(b->GetTransform()->Position(), target);
      if (!closest || d < best) {
        closest = b;
        best = d;
      }
    }
    ASSERT_EQ(endTypes.size(), 1u);
    const MatchEndArguments::EndType expectedEnd =
        !closest ? MatchEndArguments::EndType::Cancel
                 : (closest->playerIndex == 0 ? MatchEndArguments::EndType::Won : MatchEndArguments::EndType::Lost);
    EXPECT_EQ(endTypes[0], expectedEnd);
    EXPECT_EQ(hub->balls.size(), 7u);
    CheckEvents(events, closest);

    win->ButtonCallback_OnTapToClick();
    engine::Loop::Frame(kDt);
    EXPECT_EQ(world->Entities().EntityCount(), 0u);
    EXPECT_EQ(LiveMatchBalls(), 0);
    EXPECT_TRUE(hub->balls.empty());
    EXPECT_TRUE(hub->props.empty());
    EXPECT_TRUE(engine::FindObjectsOfType<GameContainer>(true).empty());
    EXPECT_EQ(nav->CurrentScreen()->sceneObject.Get(), tabs->GetGameObject());
  }

  // The match's events tell the same match: every throw announced by its
  // turn, then at rest, then the standings; a lost palina is thrown again;
  // the end once, with the owner of the closest ball.
  void CheckEvents(const std::vector<MatchEvent>& events, const BocceBall* closest) {
    using Kind = MatchEvent::Kind;
    size_t thrown = 0;
    std::optional<MatchEvent> turn;
    bool atRest = true, standings = true, palinaLost = false, ended = false;
    std::optional<Standings> last;
    for (const MatchEvent& e : events) {
      SCOPED_TRACE("event of kind " + std::to_string(static_cast<int>(e.kind)) + " after throw " + std::to_string(thrown));
      EXPECT_FALSE(ended) << "nothing after the end";
      switch (e.kind) {
        case Kind::TurnStarted:
          EXPECT_TRUE(standings) << "a turn starts after the last throw's standings";
          if (palinaLost) {
            EXPECT_TRUE(e.palina) << "a lost palina is thrown again";
          }
          palinaLost = false;
          turn = e;
          break;
        case Kind::BallThrown:
          ASSERT_TRUE(turn.has_value());
          ASSERT_LT(thrown, throws.size());
          EXPECT_EQ(e.player, turn->player);
          EXPECT_EQ(e.palina, turn->palina);
          EXPECT_EQ(e.player, throws[thrown].player);
          EXPECT_EQ(e.palina, throws[thrown].palina);
          EXPECT_FALSE(e.ballName.empty());
          EXPECT_GT(e.launch.velocity.Magnitude(), 0);
          ++thrown;
          atRest = standings = false;
          break;
        case Kind::BallOutOfPlay:
        case Kind::PalinaLost:
          EXPECT_FALSE(atRest) << "balls leave the game while they move";
          if (e.kind == Kind::PalinaLost) {
            EXPECT_EQ(e.ball, 0);
            palinaLost = true;
          }
          break;
        case Kind::BallAtRest:
          EXPECT_FALSE(atRest);
          atRest = true;
          break;
        case Kind::StandingsChanged:
          EXPECT_TRUE(atRest) << "the standings follow the rest";
          EXPECT_EQ(e.standings.palinaInPlay, !palinaLost);
          standings = true;
          last = e.standings;
          break;
        case Kind::MatchEnded:
          EXPECT_TRUE(standings);
          EXPECT_EQ(e.hasWinner, closest != nullptr);
          if (closest) {
            EXPECT_EQ(e.player, closest->playerIndex);
          }
          ended = true;
          break;
      }
    }
    EXPECT_EQ(thrown, throws.size());
    EXPECT_TRUE(ended);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->hasLeader(), closest != nullptr);
    if (closest) {
      EXPECT_EQ(last->leader, closest->playerIndex);
    }
    EXPECT_TRUE(last->IsAllBallsThrown(3));
  }

  test_common::ShippedContent content;
  std::unique_ptr<ArtSceneDB> arenas;
  BocceBallsDB* shipped = nullptr;
};

// The palina first (its zone is z 8..18 on both courts), then the balls;
// the hills run downhill, so their pulls are shorter.
TEST_F(WholeMatchTest, FlatCourt) {
  PlayOn("flat", {{6.5f, 0}, {6.2f, 1.5f}, {6.9f, -2}, {6.4f, 0.5f}}, {{5.9f, -1}, {7.1f, 2}, {6.6f, -0.5f}});
}

TEST_F(WholeMatchTest, HillsWithProps) {
  PlayOn("hills", {{5.0f, 0}, {4.8f, 1.5f}, {5.2f, 1.0f}, {4.9f, 0.5f}}, {{4.6f, 0.8f}, {5.4f, 2}, {5.1f, -0.5f}});
}

}  // namespace
}  // namespace match_test
