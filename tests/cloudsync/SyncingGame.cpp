// A game process that keeps playing and synchronising its save, for the
// tests that kill it at random moments.
//
//   cloudsync_syncing_game DATA_DIR ASSETS_DIR CLOCK_TICKS
//
// Writes to stdout, one line each, as it happens: "loaded N" with the
// experience of the save it started on, "saved N" once a save of
// experience N has been written, "out" when an exchange with the backend
// starts and "back" when it has finished. Runs until it is killed.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/Loop.h"
#include "engine/core/Resources.h"
#include "engine/io/DataFolder.h"
#include "engine/net/Http.h"
#include "engine/net/Reachability.h"
#include "src/cloudsync/XaCloudSyncFileIOSync.h"
#include "src/cloudsync/XaFileIOCloudSync.h"
#include "src/cloudsync/XaSnapshotCloudSync.h"
#include "src/profile/XaPlayerSettings.h"

namespace {

// Straight to the file: a line written is there even if the process is
// killed right after.
void Say(const std::string& line) {
  const std::string text = line + "\n";
  if (::write(1, text.data(), text.size()) < 0) std::_Exit(3);
}

bool Exchanging() {
  XaFileIOCloudSync* sync = XaFileIOCloudSync::instance();
  if (auto* snapshot = dynamic_cast<XaSnapshotCloudSync*>(sync)) return snapshot->isSynchronizationInProgress();
  if (auto* perFile = dynamic_cast<XaCloudSyncFileIOSync*>(sync)) return perFile->isSynchronizationInProgress();
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: cloudsync_syncing_game DATA_DIR ASSETS_DIR CLOCK_TICKS\n");
    return 2;
  }
  engine::DataFolder::SetPath(argv[1]);
  engine::Resources::SetRoot(argv[2]);
  // The local backend checks request times against the test's clock.
  engine::Clock::SetFixed(std::strtoll(argv[3], nullptr, 10), engine::TimeSpan::TicksPerHour);
  engine::Network::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  engine::Application::SetPlaying(true);
  XaSnapshotCloudSync::SetSyncWithoutConsent(true);
  XaFileIOCloudSync::Install();

  XaPlayerSettings* settings = XaPlayerSettings::instance();
  if (settings == nullptr || settings->Model() == nullptr) return 4;
  Say("loaded " + std::to_string(settings->Model()->rankExperience));
  bool out = false;
  for (long frame = 0;; ++frame) {
    engine::Loop::Frame(0.05f);
    engine::HttpClient::Shared().Wait(std::chrono::milliseconds(2));
    if (frame % 3 == 0) {
      // A throw's worth of progress, saved at once as the game does.
      settings = XaPlayerSettings::instance();
      ++settings->Model()->rankExperience;
      ++settings->Model()->practiceModeGamesPlayed;
      if (settings->Save()) Say("saved " + std::to_string(settings->Model()->rankExperience));
    }
    if (Exchanging() != out) {
      out = !out;
      Say(out ? "out" : "back");
    }
  }
}
