#pragma once
// The headless shell's online match. The host side starts the default local
// services, then two game clients as separate processes of this program,
// each with its own data folder and scripted finger; it prints what each
// client saw, throw by throw, and checks that both saw every resting
// position to the last bit and the same result. The client side is one
// player: it finds a match in a room of the catalogue through the
// matchmaker, joins the room, pays the room's fee, plays the match through
// the online rules with the human driven by the finger, and reports each
// throw, every resting position, the result and its wallet and trophies
// before and after. The client goes the player's way: the find-match
// screen logs it in at the login service (a new player of each data
// folder), searches and joins; the matchmaker checks the login.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/LocalServices.h"
#include "app/PracticeMatch.h"

namespace shell {

struct OnlineClientOptions {
  uint32_t seed = 1;
  std::filesystem::path dataFolder;
  std::filesystem::path assets;
  std::string room = "town";  // the catalogue room
  ServiceAddresses services;  // all given: the client starts none
  int maxFrames = 60 * 60 * 30;
  // Leaves the match (the exit dialog's Exit) once this many throws were
  // made; 0: plays to the end.
  int leaveAfterThrows = 0;
};

struct OnlineClientReport {
  bool reachedWinScreen = false;
  bool cancelled = false;  // ended without a result (the cancel dialog)
  std::string endType;     // "Won", "Lost" or "Cancel"
  // One line per ball at rest after each simulation, exact ("%a").
  std::vector<std::string> restingPositions;
  std::string error;
};

// One client; lines as they come.
OnlineClientReport PlayOnlineClient(const OnlineClientOptions& options, const LineSink& print);

struct OnlineHostOptions {
  uint32_t seed = 1;
  std::filesystem::path dataFolder;  // empty: a new temporary folder, removed afterwards
  std::filesystem::path assets;
  std::string room = "town";
  std::string program;  // this program, started twice with --online-client
  int maxFrames = 60 * 60 * 30;
  // Faults during the match: the room server drops client 1's connection
  // after its third throw (it rejoins), client 2 leaves after its second,
  // or the room server restarts after client 1's third throw (its rooms
  // are gone: both clients' matches are cancelled and the fees returned).
  enum class Fault { None, DropConnection, OpponentLeaves, RoomServerRestarts };
  Fault fault = Fault::None;
  // Services already running (a benchmark starts them once for many
  // matches); none: the match starts its own and stops them afterwards.
  LocalServices* services = nullptr;
};

// What the clients reported of the match (read from their result lines).
struct OnlineHostReport {
  int throws = 0;                // the match's throws, as client 1 counted them
  int frames[2] = {0, 0};        // each client's frames of the match
  // Wall time from the moment both clients show the find-match screen
  // (both started, loaded and through the menu; each then loads the arena,
  // logs in, searches and joins) to the moment both have shown the result;
  // 0 when either did not get there.
  double matchSeconds = 0;
};

// The services and both clients; 0 when both finished and agree.
int PlayOnlineMatch(const OnlineHostOptions& options, const LineSink& print, OnlineHostReport* report = nullptr);

}  // namespace shell
