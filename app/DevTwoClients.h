#pragma once
// The developer build's two-client test (bocce --dev-launcher --two-clients):
// the game's scene with the developer objects, the developer footer's test
// menu, and its two-client test pressed: two online clients, each with its
// own test login, search the local matchmaker side by side in the two
// halves of the split screen, find each other and play each other to the
// end of the match, each half's human played through touch input by a
// finger of its own that touches only its half. Each throw, as each client
// saw it, and each client's result are printed.
#include <string>
#include <vector>

#include "app/DevLauncher.h"
#include "engine/core/Math.h"

namespace shell {

struct TwoClientReport {
  struct Client {
    std::string localId, remoteId;  // as its find-match screen knew them
    // Each throw as this client's rules sent or received it: turn id,
    // thrower, ball, launch; the same text on both clients for one throw.
    std::vector<std::string> throws;
    // The world at rest after each simulated turn, as this client answered
    // it: every coordinate exact (bit for bit; the printed lines round to
    // the millimetre).
    std::vector<std::string> worlds;
    std::string result;          // "Won", "Lost" or "Cancel"
    engine::Rect viewport;       // its match camera's part of the screen
    engine::Rect panelViewport;  // its 3D ball panel camera's
    engine::Vector3 offset;      // where its match world lies
    int presses = 0;             // its finger's presses
  };
  Client clients[2];
  int frames = 0;
  // From the frame both clients showed their find-match screens (both
  // searching) to the frame both had their result; 0 when it did not end.
  double matchSeconds = 0;
  int matchFrames = 0;
  std::string error;
};

TwoClientReport RunTwoClientTest(const DevLauncherOptions& options, const LineSink& print);

}  // namespace shell
