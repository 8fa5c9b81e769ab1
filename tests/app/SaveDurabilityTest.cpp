// The player's save across runs of the game, started the way the game
// starts (the start-up the shell runs) and as the real `bocce` program:
// what a run leaves is what the next start reads, also when runs are
// killed at random moments or two run on one folder at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameStartup.h"
#include "app/PracticeMatch.h"
#include "engine/core/Loop.h"
#include "engine/core/Resources.h"
#include "engine/crypto/Base64.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "engine/io/Preferences.h"
#include "engine/net/Http.h"
#include "src/content/AvatarsDB.h"
#include "src/content/MainConfig.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/XaPlayerSettings.h"
#include "tests/common/ShippedContent.h"
#include "tests/doubles/TempFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ProtoModels::PlayerModel;

// ---------------------------------------------------------------- the program

struct Child {
  pid_t pid = -1;
  fs::path err;
};

// Starts `bocce` with the arguments; stdout goes to `out` (the null device
// by default), stderr to a file next to nothing the game reads.
Child Spawn(const std::vector<std::string>& args, const fs::path& errFile, const char* out = "/dev/null") {
  std::vector<std::string> all = {BOCCE_APP_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Child run;
  run.err = errFile;
  EXPECT_EQ(posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// The exit status, or 128 + the signal that ended it.
int Wait(const Child& run) {
  int status = 0;
  while (waitpid(run.pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Text(const fs::path& file) {
  engine::IoResult<std::string> read = engine::Files::ReadText(file);
  return read ? read.value : std::string();
}

// ---------------------------------------------------------------- the game's start

class SaveAcrossRunsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath({});
  }

  // The game's own start on `folder`; fails the test when it does not start.
  std::unique_ptr<shell::GameStartup> Start(const fs::path& folder) {
    engine::Loop::Reset();
    std::string error;
    std::unique_ptr<shell::GameStartup> game = shell::GameStartup::Start(folder, {}, error);
    EXPECT_NE(game, nullptr) << error;
    return game;
  }

  // The main configuration, loaded as the shell loads it.
  MainConfig* LoadMainConfig() {
    MainConfig::Loader loader;
    return content.LoadMainConfig(loader);
  }
  test_common::ShippedContent content;

  // The save as the next start reads it, checked against what must hold
  // after any run: the start balance is there (a run's box may have added
  // to it, an upgrade taken from it). Nothing when it does not start.
  std::optional<PlayerModel> NextStart(const fs::path& folder) {
    std::unique_ptr<shell::GameStartup> game = Start(folder);
    if (!game || !game->Settings() || !game->Settings()->Model()) return std::nullopt;
    PlayerModel model = *game->Settings()->Model();
    // A run may have paid a ball's upgrade from it: what the saved levels
    // cost counts as there.
    long long upgrades = 0;
    MainConfig* config = LoadMainConfig();
    if (config && config->balls && game->Settings()->cardsData())
      for (const auto& ball : config->balls->balls)
        for (int i = 0; i < ball->levelIndex(*game->Settings()->cardsData()); ++i)
          if (ball->levels[size_t(i)].price.currency == CurrencyType::coins) upgrades += ball->levels[size_t(i)].price.cost;
    EXPECT_GE(model.coins + upgrades, 100);
    EXPECT_GE(model.xarvelDollars, 3);
    EXPECT_NE(model.creationTime, 0);
    for (const std::string& name : EntriesOf(folder))
      EXPECT_EQ(name.find(".tmp."), std::string::npos) << "a killed write's temporary file is left: " << name;
    game.reset();
    engine::Loop::Reset();
    return model;
  }

  static std::vector<std::string> EntriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
    return names;
  }

  static std::optional<PlayerModel> SaveFile(const fs::path& folder) {
    engine::IoResult<engine::Bytes> bytes = engine::Files::ReadBytes(folder / XaPlayerSettings::PlayerFilename);
    std::optional<PlayerModel> model;
    if (bytes) ProtoIO::LoadFromByteStream(engine::ByteView(bytes.value), model);
    return model;
  }

  doubles::TempFolder scratch;  // stderr files and the like
};

TEST_F(SaveAcrossRunsTest, AFreshGameRunTwiceKeepsTheExperienceAndTheChosenAvatar) {
  doubles::TempFolder data;
  std::string chosen;
  {
    // First run: a fresh save; the player picks an avatar (as the avatar
    // picker does) and has online results (as online play records them).
    std::unique_ptr<shell::GameStartup> game = Start(data.Path());
    ASSERT_NE(game, nullptr);
    XaPlayerSettings* settings = game->Settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Model()->coins, 100);
    MainConfig* config = LoadMainConfig();
    ASSERT_NE(config, nullptr);
    AvatarsDB* avatars = config->avatarsDB.Get();
    ASSERT_NE(avatars, nullptr);
    ASSERT_GE(avatars->avatarsAvailableToPick().size(), 2u);
    AvatarsDB::Avatar* pick = avatars->avatarsAvailableToPick()[1];
    chosen = pick->id;
    avatars->SetSelectedAvatar(pick);
    EXPECT_EQ(avatars->selectedAvatar()->id, chosen);
    settings->Model()->multiplayerWins = 6;
    settings->Model()->multiplayerLoses = 20;
    ASSERT_TRUE(settings->Save());
  }
  engine::Loop::Reset();

  // Second run: the real program plays the tutorial, which saves.
  const Child second = Spawn({"--data", data.Path().string(), "--tutorial"}, scratch / "second.err");
  ASSERT_EQ(Wait(second), 0) << Text(second.err);
  const std::optional<PlayerModel> file = SaveFile(data.Path());
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->rankExperienceLong, 65 + 25) << "the start-up granted the experience and the tutorial saved it";
  EXPECT_EQ(file->selectedAvatar, chosen);
  EXPECT_TRUE(file->shownTutorial);
  EXPECT_EQ(file->coins, 100);

  // Third run: the game's start reads both back, and the match shows them.
  {
    std::unique_ptr<shell::GameStartup> game = Start(data.Path());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Settings()->Model()->rankExperienceLong, 90);
    MainConfig* config = LoadMainConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->avatarsDB->selectedAvatar()->id, chosen);
  }
  engine::Loop::Reset();
  shell::Options options;
  options.dataFolder = data.Path();
  const shell::MatchReport match = shell::PlayPracticeMatch(options, nullptr);
  ASSERT_TRUE(match.reachedWinScreen) << match.error;
  ASSERT_EQ(match.profiles.size(), 2u);
  // The program logged in (the login is kept with the save), so the player
  // is shown as the guest of that login.
  EXPECT_EQ(match.profiles[0].Name.rfind("Guest-", 0), 0u) << match.profiles[0].Name;
  EXPECT_EQ(match.profiles[0].AvatarName, chosen);
  EXPECT_EQ(match.profiles[1].Name, "Computer");
  EXPECT_FALSE(match.profiles[1].AvatarName.empty()) << "the catalogue's computer avatar";
  EXPECT_NE(match.profiles[1].AvatarName, chosen);
  EXPECT_EQ(match.profiles[1].Trophies, 0);
}

// Empties one stored copy of the save while no run is going, as a wiped
// store or a write cut short to nothing would leave it.
void EmptyOneCopy(const fs::path& folder, bool theFile) {
  if (theFile) {
    std::ofstream(folder / XaPlayerSettings::PlayerFilename, std::ios::trunc);
    return;
  }
  auto store = engine::PreferencesStore::Open(folder / std::string(engine::Preferences::kFileName));
  ASSERT_TRUE(store) << store.status.message;
  ASSERT_TRUE(store.value->SetString(XaPlayerSettings::PlayerFilename, ""));
}

TEST_F(SaveAcrossRunsTest, KilledRunsNeverCostTheStartBalanceOrTheLastCompletedSave) {
  std::mt19937 random(20240301);
  std::uniform_int_distribution<int> firstRun(0, 30);   // ms: the first save is made early
  std::uniform_int_distribution<int> laterRun(0, 150);  // ms: a whole run takes about this long
  int killed = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    doubles::TempFolder data;
    const std::vector<std::string> args = {"--data", data.Path().string(), "--seed", std::to_string(round)};

    // The first run, killed at once or while it makes the first save.
    Child first = Spawn(args, scratch / "first.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(firstRun(random)));
    ::kill(first.pid, SIGKILL);
    killed += Wait(first) == 128 + SIGKILL;
    const std::optional<PlayerModel> made = NextStart(data.Path());
    ASSERT_TRUE(made.has_value());
    bool tutorialDone = made->shownTutorial;

    // Later runs, killed anywhere; now and then a copy is emptied first.
    for (int later = 0; later < 3; ++later) {
      SCOPED_TRACE("later run " + std::to_string(later));
      if (later > 0) EmptyOneCopy(data.Path(), (round + later) % 2 == 0);
      std::vector<std::string> laterArgs = args;
      if (later == 1) laterArgs.push_back("--tutorial");
      Child run = Spawn(laterArgs, scratch / "later.err");
      std::this_thread::sleep_for(std::chrono::milliseconds(laterRun(random)));
      ::kill(run.pid, SIGKILL);
      const int status = Wait(run);
      killed += status == 128 + SIGKILL;
      EXPECT_TRUE(status == 0 || status == 128 + SIGKILL) << status << ": " << Text(run.err);
      const std::optional<PlayerModel> next = NextStart(data.Path());
      ASSERT_TRUE(next.has_value());
      EXPECT_EQ(next->creationTime, made->creationTime) << "the save was replaced by a new one";
      if (tutorialDone) {
        EXPECT_TRUE(next->shownTutorial) << "a completed save was lost";
      }
      tutorialDone = next->shownTutorial;
    }
  }
  EXPECT_GT(killed, 6) << "the kills came too late to hit a running game";
}

#ifdef BOCCE_APP_HAS_DEV_TOOLS
// Each way to a box's loot or to currency, played by the real program after
// its match and killed right after each write of the save in turn: every
// next start holds the player's wallet and cards as they were before the
// way or as the finished run left them, never a part of it: no box given
// twice or without its payment, no payment without its box. A store
// purchase left pending by a kill is credited once by the next run.
TEST_F(SaveAcrossRunsTest, EveryWayToABoxOrCurrencyKilledAfterAnyWriteLeavesTheStateBeforeOrAfter) {
  struct Wallet {
    std::int64_t coins = 0, xadollars = 0, cards = 0;
    bool operator==(const Wallet&) const = default;
  };
  struct State {
    Wallet wallet;
    bool boxThere = false;
    int boxesGiven = 0;
    std::int64_t freeBoxAnchor = 0;
    int storePurchases = 0, storeConsumed = 0;
  };
  // The save as the next start reads it (the game's own start, as above),
  // and the store's ledger beside it.
  auto read = [&](const fs::path& folder) {
    State state;
    std::optional<PlayerModel> model;
    {
      std::unique_ptr<shell::GameStartup> game = Start(folder);
      if (game && game->Settings() && game->Settings()->Model()) model = *game->Settings()->Model();
    }
    engine::Loop::Reset();
    EXPECT_TRUE(model.has_value()) << "the next start loads a save";
    if (!model) return state;
    if (model->lootCratesModel) {
      for (const auto& slot : model->lootCratesModel->lootSpaces) state.boxThere |= slot.isOccupied;
      state.boxesGiven = model->lootCratesModel->numberOFBoxesGiven;
      state.freeBoxAnchor = model->lootCratesModel->lastTimeWhenFreeBoxGiven;
    }
    state.wallet.coins = model->coins;
    state.wallet.xadollars = model->xarvelDollars;
    if (model->cardData)
      for (const auto& card : model->cardData->cards) state.wallet.cards += card.cardCount;
    const nlohmann::json ledger = nlohmann::json::parse(Text(folder / "local-store.json"), nullptr, false);
    if (ledger.is_object() && ledger.contains("purchases") && ledger["purchases"].is_array())
      for (const auto& purchase : ledger["purchases"]) {
        ++state.storePurchases;
        state.storeConsumed += purchase.value("consumed", false) ? 1 : 0;
      }
    return state;
  };
  auto run = [&](const fs::path& folder, std::vector<std::string> args, const char* err) {
    args.insert(args.begin(), {"--data", folder.string()});
    const Child child = Spawn(args, scratch / err);
    return std::make_pair(Wait(child), Text(child.err));
  };
  auto copyOf = [&](const fs::path& from, const fs::path& to) {
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(to / ".lock");
  };

  // One whole run first (the save exists, its own box opened), then one
  // that buys xadollars, for the ways that spend them.
  doubles::TempFolder played, rich;
  {
    const auto [status, err] = run(played.Path(), {}, "first.err");
    ASSERT_EQ(status, 0) << err;
    copyOf(played.Path(), rich.Path());
    const auto [bought, boughtErr] = run(rich.Path(), {"--dev-shop-way", "store"}, "rich.err");
    ASSERT_EQ(bought, 0) << boughtErr;
  }
  constexpr int kPack = 250;  // the "Chest of Gold"

  struct Case {
    const char* way;  // the --dev-shop-way; none: the run's box round
    fs::path from;
  };
  const Case cases[] = {
      {nullptr, played.Path()},    {"open-now", rich.Path()}, {"bought-box", rich.Path()},
      {"free-box", played.Path()}, {"store", played.Path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way ? c.way : "the box round");
    const State start = read(c.from);
    ASSERT_FALSE(start.boxThere);
    std::vector<std::string> args;
    if (c.way) args = {"--dev-shop-way", c.way};
    std::vector<State> killed;
    std::optional<State> finished;
    for (int saves = 1; saves <= 200 && !finished; ++saves) {
      SCOPED_TRACE("killed after save " + std::to_string(saves));
      doubles::TempFolder data;
      copyOf(c.from, data.Path());
      std::vector<std::string> killArgs = args;
      killArgs.insert(killArgs.end(), {"--dev-kill-after-saves", std::to_string(saves)});
      const auto [status, err] = run(data.Path(), killArgs, "later.err");
      ASSERT_TRUE(status == 0 || status == 128 + SIGKILL) << status << ": " << err;
      const State state = read(data.Path());
      if (status == 0) {
        finished = state;
        continue;
      }
      killed.push_back(state);
      if (c.way && std::string(c.way) == "store" && state.storePurchases > 0) {
        // The store took the money: the next run (which buys another pack)
        // credits the pending one once, and consumes both.
        const auto [again, againErr] = run(data.Path(), args, "again.err");
        ASSERT_EQ(again, 0) << againErr;
        const State after = read(data.Path());
        EXPECT_EQ(after.storePurchases, 2);
        EXPECT_EQ(after.storeConsumed, after.storePurchases);
        EXPECT_EQ(after.wallet.xadollars, start.wallet.xadollars + kPack * after.storePurchases)
            << "every pack the store sold is credited, once";
      }
    }
    ASSERT_TRUE(finished.has_value()) << "the run never ended";
    ASSERT_FALSE(killed.empty());
    const Wallet before = killed.front().wallet;
    EXPECT_FALSE(finished->boxThere);
    EXPECT_NE(finished->wallet, before) << "the way gave or took nothing";
    if (!c.way) {
      // The box round is followed by the ball collection, whose upgrade
      // pays: while the box is in its slot the player holds what they held
      // when it came.
      bool sawBox = false;
      for (const State& s : killed)
        if (s.boxThere) {
          sawBox = true;
          EXPECT_EQ(s.wallet, before) << "the box is still there beside a part of its loot";
        }
      EXPECT_TRUE(sawBox) << "no kill came while the box was in its slot";
      continue;
    }
    const std::string way = c.way;
    EXPECT_TRUE(std::any_of(killed.begin(), killed.end(), [&](const State& s) { return s.wallet == finished->wallet; }))
        << "no kill came after the way's write";
    if (way == "store") {
      EXPECT_TRUE(std::any_of(killed.begin(), killed.end(), [](const State& s) { return s.storePurchases > 0; }))
          << "no kill came while the store's purchase was there";
    }
    for (const State& s : killed) {
      EXPECT_TRUE(s.wallet == before || s.wallet == finished->wallet)
          << s.wallet.coins << " coins, " << s.wallet.xadollars << " xadollars, " << s.wallet.cards
          << " cards: neither before (" << before.coins << ", " << before.xadollars << ", " << before.cards
          << ") nor after (" << finished->wallet.coins << ", " << finished->wallet.xadollars << ", "
          << finished->wallet.cards << ")";
      if (way == "open-now" && s.boxThere) {
        EXPECT_EQ(s.wallet, before) << "paid with the box still there";
      }
      if (way == "open-now" && !s.boxThere && s.boxesGiven > start.boxesGiven) {
        EXPECT_EQ(s.wallet, finished->wallet) << "the box is gone without its loot";
      }
      if (way == "free-box") {
        EXPECT_EQ(s.freeBoxAnchor == start.freeBoxAnchor, s.wallet == before) << "the free box claimed apart from its loot";
      }
    }
    if (way == "store") {
      EXPECT_EQ(finished->wallet.xadollars, start.wallet.xadollars + kPack);
      EXPECT_EQ(finished->storePurchases, 1);
      EXPECT_EQ(finished->storeConsumed, 1);
    }
  }
}
#endif

TEST_F(SaveAcrossRunsTest, ASecondProcessOnTheFolderIsRefusedAndTheSaveIsWhole) {
  doubles::TempFolder data;
  const std::vector<std::string> args = {"--data", data.Path().string()};
  {
    // A running game holds the folder: the program says so and fails.
    std::unique_ptr<shell::GameStartup> game = Start(data.Path());
    ASSERT_NE(game, nullptr);
    const Child refused = Spawn(args, scratch / "refused.err");
    EXPECT_NE(Wait(refused), 0);
    EXPECT_NE(Text(refused.err).find("is in use by another process"), std::string::npos) << Text(refused.err);
  }
  engine::Loop::Reset();

  // Two programs started together on a new folder: each one either plays
  // or is refused, and the save they leave is whole.
  doubles::TempFolder fresh;
  const std::vector<std::string> freshArgs = {"--data", fresh.Path().string()};
  const Child a = Spawn(freshArgs, scratch / "a.err");
  const Child b = Spawn(freshArgs, scratch / "b.err");
  int played = 0;
  for (const Child* run : {&a, &b}) {
    const int status = Wait(*run);
    if (status == 0) {
      ++played;
    } else {
      EXPECT_NE(Text(run->err).find("is in use by another process"), std::string::npos) << Text(run->err);
    }
  }
  EXPECT_GE(played, 1);
  EXPECT_TRUE(NextStart(fresh.Path()).has_value());
}

// ---------------------------------------------------------------- failures the program reports

TEST_F(SaveAcrossRunsTest, TheProgramFailsWithTheReasonWhenItCannotDoItsJob) {
  doubles::TempFolder data;
  doubles::TempFolder assets;
  for (const char* name : {"Config.json", "ArtSceneDB.json"})
    fs::copy_file(engine::Resources::DefaultRoot() / name, assets / name);
  std::ofstream(assets / "XaApplication.json") << R"({"currentVersion": 0})";
  doubles::TempFolder blocked;
  fs::create_directories(blocked / XaPlayerSettings::PlayerFilename / "in-the-way");

  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* out;
    int status;  // -1: any failure
    const char* says;
    rlim_t fileSizeLimit = 0;  // bytes; 0: none
  };
  const Case cases[] = {
      {"an empty data folder", {"--data", ""}, "/dev/null", 2, "--data needs a folder"},
      {"a missing resources folder", {"--data", data.Path().string(), "--assets", (data / "none").string()},
       "/dev/null", 1, "is not a folder"},
      {"a refused application version", {"--data", data.Path().string(), "--assets", assets.Path().string()},
       "/dev/null", 1, "needs application version 1 or newer"},
      {"a save that cannot be written", {"--data", blocked.Path().string(), "--tutorial"}, "/dev/null", 1,
       "the player's save could not be written"},
      {"output that cannot be written", {"--data", data.Path().string()}, "/dev/full", 1,
       "cannot write the output"},
      // The preferences store's first write is past the limit.
      {"a file-size limit", {"--data", (scratch / "limited").string(), "--tutorial"}, "/dev/null", 1,
       "could not be written", 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The program inherits the limit; this test writes nothing meanwhile.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    if (c.fileSizeLimit != 0) {
      rlimit limited = before;
      limited.rlim_cur = c.fileSizeLimit;
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    const Child run = Spawn(c.args, scratch / "case.err", c.out);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    const int status = Wait(run);
    if (c.status >= 0) {
      EXPECT_EQ(status, c.status) << Text(run.err);
    } else {
      EXPECT_NE(status, 0) << Text(run.err);
    }
    EXPECT_NE(Text(run.err).find(c.says), std::string::npos) << Text(run.err);
  }
}

}  // namespace
