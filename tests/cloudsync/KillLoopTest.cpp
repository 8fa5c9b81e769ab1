// A game that keeps saving and synchronising, killed at random moments
// (also while an exchange is out): each next start loads a save that holds
// everything the killed run had saved, and the backend ends up with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <random>
#include <sstream>
#include <thread>

#include "engine/io/Files.h"
#include "src/cloudsync/XaCloudSyncFileIOSync.h"
#include "tests/cloudsync/CloudSyncTestSupport.h"

extern char** environ;

namespace cloudsync_test {
namespace {

struct GameRun {
  long loaded = -1;      // the experience the run started on
  long lastSaved = -1;   // the last save it reported written
  int saves = 0;         // how many saves it reported
  bool killedWhileOut = false;
};

// What the run said, complete lines only.
GameRun ReadRun(const std::filesystem::path& out) {
  GameRun run;
  engine::IoResult<std::string> text = engine::Files::ReadText(out);
  std::string all = text ? text.value : std::string();
  all.erase(all.find_last_of('\n') == std::string::npos ? 0 : all.find_last_of('\n') + 1);
  std::istringstream lines(all);
  std::string word;
  long n = 0;
  bool out_ = false;
  while (lines >> word) {
    if (word == "loaded" && lines >> n) run.loaded = n;
    if (word == "saved" && lines >> n) {
      run.lastSaved = n;
      ++run.saves;
    }
    if (word == "out") out_ = true;
    if (word == "back") out_ = false;
  }
  run.killedWhileOut = out_;
  return run;
}

class KillLoopTest : public SyncTest, public ::testing::WithParamInterface<int> {
 protected:
  int Mode() const override { return GetParam(); }

  // Starts the game on the device's folder and kills it `after` it has
  // reported `saves` saves (none: after its start).
  GameRun KillAfter(int saves, std::chrono::milliseconds after, const std::filesystem::path& out) {
    const std::string ticks = std::to_string(engine::Clock::UtcNowTicks());
    std::vector<std::string> all = {CLOUDSYNC_SYNCING_GAME, data_.Path().string(), assets_.Path().string(), ticks};
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The moment counts from the game's progress, not from the spawn: on a
    // busy machine a start or a synced save can take longer than any fixed
    // moment, and every kill would come too early.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto reached = [&] {
      const GameRun run = ReadRun(out);
      return run.loaded >= 0 && run.saves >= saves;
    };
    while (!reached() && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(after);
    ::kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return ReadRun(out);
  }
};

TEST_P(KillLoopTest, EveryNextStartLoadsASaveWithNothingLost) {
  // Exchanges follow each other closely, so kills find them out.
  WriteConfig(GetParam(), R"(, "cloudSyncTimeDelay": 0.1, "maxSyncFrequency": 1000)");
  // The device's first start (the install) happens here, then the runs.
  StartDevice(data_.Path());
  SavePlayer();
  engine::Loop::Reset();
  engine::Preferences::Close();

  std::mt19937 random(25);
  std::uniform_int_distribution<int> moment(20, 750);
  // A third of the kills may come before the run's first save.
  std::uniform_int_distribution<int> afterSaves(0, 2);
  long saved = 0;
  int runsThatSaved = 0, killedWhileOut = 0;
  for (int kill = 0; kill < 12; ++kill) {
    SCOPED_TRACE(kill);
    const int saves = afterSaves(random);
    const GameRun run =
        KillAfter(saves, std::chrono::milliseconds(moment(random)), data_ / ("run" + std::to_string(kill) + ".out"));
    if (run.loaded >= 0) {
      EXPECT_GE(run.loaded, saved) << "the start lost what the last run saved";
    }
    if (run.lastSaved >= 0) {
      saved = run.lastSaved;
      ++runsThatSaved;
    }
    killedWhileOut += run.killedWhileOut;
  }
  RecordProperty("runsThatSaved", runsThatSaved);
  RecordProperty("killedWhileOut", killedWhileOut);
  RecordProperty("lastSaved", static_cast<int>(saved));
  EXPECT_GE(runsThatSaved, 6) << "the kills came too early to hit a playing game";
  EXPECT_GE(killedWhileOut, 1) << "no kill came while an exchange was out";

  // The next start has it all, and once it has synchronised, so has the
  // backend.
  StartDevice(data_.Path());
  EXPECT_GE(Player().rankExperience, saved);
  EXPECT_GE(Player().practiceModeGamesPlayed, saved);
  XaFileIOCloudSync::instance()->synchronize();
  if (Sync()) Sync()->SynchronizeIfPossible();
  ASSERT_TRUE(RunUntil(
      [&] {
        std::optional<ProtoModels::PlayerModel> stored = StoredPlayer();
        return stored && stored->rankExperience == Player().rankExperience;
      },
      4000, 0.25f));
}

INSTANTIATE_TEST_SUITE_P(PerFileAndSnapshot, KillLoopTest, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("PerFile") : std::string("Snapshot");
                         });

}  // namespace
}  // namespace cloudsync_test
