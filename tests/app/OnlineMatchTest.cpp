// The online match end to end: the real program starts the local services
// and two game clients (processes of its own, each with its own data folder
// and scripted finger), which find each other in a room of the catalogue,
// pay its fee and play a whole match through the room server; the program
// checks that both saw every resting position to the last bit and the same
// result. Also with faults: a connection dropped by the room server
// mid-match (the client rejoins) and the opponent leaving. Each client goes
// through the menu as a person does: the consent and the tutorial of a
// fresh save, the tabs, the room's Play, the find-match screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/doubles/TempFolder.h"

namespace {

struct GameRun {
  int status = -1;
  std::vector<std::string> lines;
  bool Has(const std::string& text) const {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  // "[client N] matched in room R as ID against ...": the id the login
  // service gave the client.
  std::string PlayerId(int client) const {
    const std::string prefix = "[client " + std::to_string(client) + "] matched in room ";
    for (const std::string& l : lines) {
      if (l.rfind(prefix, 0) != 0) continue;
      const std::size_t as = l.find(" as ");
      if (as != std::string::npos) return l.substr(as + 4, l.find(' ', as + 4) - (as + 4));
    }
    return {};
  }
  // "[client N] player ... after: C coins, T trophies" (or "before").
  std::pair<long, long> Wallet(int client, const std::string& when) const {
    const std::string prefix = "[client " + std::to_string(client) + "] player ";
    const std::string word = " " + when + ": ";
    for (const std::string& l : lines) {
      if (l.rfind(prefix, 0) != 0) continue;
      const std::size_t at = l.rfind(word);
      if (at == std::string::npos) continue;
      long coins = 0, trophies = 0;
      char tail = 0;
      if (std::sscanf(l.c_str() + at + word.size(), "%ld coins, %ld trophies%c", &coins, &trophies, &tail) == 2)
        return {coins, trophies};
    }
    return {-1, -1};
  }
  std::pair<long, long> After(int client) const { return Wallet(client, "after"); }
  // "[client N] finger: judged its feel by J of its T throws": {J, T}.
  std::pair<int, int> Judged(int client) const {
    const std::string prefix = "[client " + std::to_string(client) + "] finger: judged its feel by ";
    for (const std::string& l : lines) {
      int judged = 0, thrown = 0;
      if (l.rfind(prefix, 0) == 0 && std::sscanf(l.c_str() + prefix.size(), "%d of its %d", &judged, &thrown) == 2)
        return {judged, thrown};
    }
    return {-1, -1};
  }
  // The screens a client showed, in order ("[client N] screen: NAME (...)").
  std::vector<std::string> Screens(int client) const {
    const std::string prefix = "[client " + std::to_string(client) + "] screen: ";
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size(), l.rfind(" (") - prefix.size()));
    return out;
  }
};

// Whether `all` holds `wanted` in order (other screens between).
bool InOrder(const std::vector<std::string>& all, const std::vector<std::string>& wanted) {
  size_t next = 0;
  for (const std::string& s : all)
    if (next < wanted.size() && s == wanted[next]) ++next;
  return next == wanted.size();
}

GameRun Play(const std::string& arguments) {
  doubles::TempFolder data;
  const std::string command = std::string(BOCCE_APP_BINARY) + " --online --data '" + data.Path().string() + "' " +
                              arguments + " 2>/dev/null";
  GameRun run;
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return run;
  std::string line;
  for (int c; (c = std::fgetc(out)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    run.lines.push_back(line);
    line.clear();
  }
  const int status = ::pclose(out);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Each client starts with the new save's 100 coins; the room's fee is 50 and
// its prize 100, a win gives 3 trophies and a loss takes none below 0.
void ExpectPaidOnce(const GameRun& run, int winner) {
  const int loser = 3 - winner;
  EXPECT_EQ(run.Wallet(1, "before"), (std::pair<long, long>{100, 0}));
  EXPECT_EQ(run.Wallet(2, "before"), (std::pair<long, long>{100, 0}));
  EXPECT_EQ(run.After(winner), (std::pair<long, long>{150, 3})) << "the fee once, the prize once";
  EXPECT_EQ(run.After(loser), (std::pair<long, long>{50, 0})) << "the fee once";
}

int Winner(const GameRun& run) {
  if (run.Has("[client 1] result: I win (Won)") && run.Has("[client 2] result: the opponent wins (Lost)")) return 1;
  if (run.Has("[client 2] result: I win (Won)") && run.Has("[client 1] result: the opponent wins (Lost)")) return 2;
  return 0;
}

TEST(OnlineMatchTest, TwoClientsPlayAWholeMatchAndAgreeOnEveryRestingPositionAndTheResult) {
  const GameRun run = Play("--seed 3");
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(run.Has("local service matchmaker: ws://127.0.0.1:"));
  EXPECT_TRUE(run.Has("local service room server: ws://127.0.0.1:"));
  EXPECT_TRUE(run.Has("to the last bit, and on the result"));
  const int throws1 = run.Count("[client 1] throw "), throws2 = run.Count("[client 2] throw ");
  EXPECT_GE(throws1, 7) << "a palina and six balls at least";
  EXPECT_EQ(throws1, throws2) << "both saw every throw";
  EXPECT_EQ(run.Count("[client 1] rest after turn"), run.Count("[client 2] rest after turn"));
  const int winner = Winner(run);
  ASSERT_NE(winner, 0);
  ExpectPaidOnce(run, winner);
  // Each client logged in at the local login service as a player of its
  // own (the matchmaker refuses anyone else).
  EXPECT_FALSE(run.PlayerId(1).empty());
  EXPECT_FALSE(run.PlayerId(2).empty());
  EXPECT_NE(run.PlayerId(1), run.PlayerId(2));
  EXPECT_TRUE(run.Has("[client 1] matched in room ") && run.Has(" against Guest-" + run.PlayerId(2) + " (" + run.PlayerId(2) + ")"));
  // Each client goes the person's way on a fresh save: the consent, the
  // tutorial, the tabs, Play, the room's Play, the avatar, the find-match
  // screen, the match, the result, back to the tabs.
  for (int client : {1, 2}) {
    SCOPED_TRACE(client);
    const std::vector<std::string> screens = run.Screens(client);
    EXPECT_TRUE(InOrder(screens, {"consent", "match", "win screen", "main tabs", "rooms", "avatar", "find match",
                                  "match", "win screen", "main tabs"}));
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back(), "main tabs");
    // The finger judges its pulls by the rolls of its throws before, though
    // the online game makes each thrown ball anew for its simulation.
    const auto [judged, thrown] = run.Judged(client);
    EXPECT_GE(thrown, 3);
    EXPECT_GE(judged, 1) << "it follows the ball that flies";
  }
}

TEST(OnlineMatchTest, AConnectionDroppedMidMatchRejoinsAndTheMatchEndsAsUsual) {
  const GameRun run = Play("--seed 5 --online-fault drop");
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(run.Has("room server: dropping client 1's connection (" + run.PlayerId(1) + ")"));
  EXPECT_TRUE(run.Has("to the last bit, and on the result"));
  const int winner = Winner(run);
  ASSERT_NE(winner, 0);
  ExpectPaidOnce(run, winner);
}

TEST(OnlineMatchTest, ARestartedRoomServerCancelsBothMatchesWithTheFeesReturnedInsteadOfRejoiningForEver) {
  const GameRun run = Play("--seed 5 --online-fault restart");
  std::string all;
  for (const std::string& l : run.lines) all += l + "\n";
  ASSERT_EQ(run.status, 0) << all;
  EXPECT_TRUE(run.Has("room server: restarted, its rooms are gone"));
  for (int client : {1, 2}) {
    const std::string c = "[client " + std::to_string(client) + "] ";
    EXPECT_TRUE(run.Has(c + "result: the match is cancelled (Cancel)")) << client;
    EXPECT_TRUE(run.Has(c + "dialog: Match Cancelled: The match was lost by the server")) << client;
    EXPECT_EQ(run.After(client), (std::pair<long, long>{100, 0})) << "the fee back, no trophies lost";
  }
}

TEST(OnlineMatchTest, TheOpponentLeavingLosesAndTheOtherWinsOnce) {
  const GameRun run = Play("--seed 7 --online-fault leave");
  std::string all;
  for (const std::string& l : run.lines) all += l + "\n";
  ASSERT_EQ(run.status, 0) << all;
  EXPECT_TRUE(run.Has("[client 2] leaving the match"));
  EXPECT_EQ(Winner(run), 1);
  ExpectPaidOnce(run, 1);
}

}  // namespace
