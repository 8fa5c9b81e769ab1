#pragma once
// What each of the shell's programs (the practice match, an online client,
// the developer launcher) plays inside: the frame loop emptied and the
// random stream seeded, the game started on its data folder, the local
// services started and the game pointed at them, and the game's physics
// world made the default and bound to the frame loop. It ends in one order
// on every way out: the loop's objects first (they still reach the world
// and the services), then the world, the services and the game.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameStartup.h"
#include "app/LocalServices.h"

namespace engine::physics {
class LoopBinding;
class World;
}  // namespace engine::physics

namespace shell {

using LineSink = std::function<void(const std::string&)>;

// The shell's frames are 1/60 s of game time. After each one: while a
// backend request is out, the frame lasts its 1/60 s on the clock (a
// request's time-out counts frame time, which must not outrun the reply);
// otherwise a short wait for file reads when `briefly`.
inline constexpr float kShellFrame = 1.0f / 60.0f;
void AwaitNetwork(bool briefly = true);

class ShellSession {
 public:
  struct Options {
    uint32_t seed = 1;
    std::filesystem::path dataFolder;  // empty: the app's default data folder
    std::filesystem::path assets;      // empty: the built-in resources
    // Starts the local services (a service with an address in
    // otherServices is used there instead) and points the game at them.
    bool localServices = false;
    ServiceAddresses otherServices;
    int cloudSync = 0;
    bool scriptedStore = true;
    // Prints the services' addresses (LocalServices::Describe) as they start.
    bool announceServices = true;
    // Crash tests: the process kills itself right after the save's n-th
    // write from here on, as a crash at that moment would (0: never).
    int killAfterSaves = 0;
  };

  // Nothing, with the reason in `error`, when the game or a service cannot
  // start; what had started is stopped again and the loop left empty.
  static std::unique_ptr<ShellSession> Start(const Options& options, const LineSink& say, std::string& error);
  ~ShellSession();
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  GameStartup& Game() { return *game_; }
  LocalServices* Services() { return services_.get(); }  // none without localServices
  engine::physics::World& World() { return *world_; }
  // How long the services took to start (a start-up's own time leaves it out).
  std::chrono::steady_clock::duration ServicesTook() const { return servicesTook_; }

 private:
  ShellSession() = default;
  std::unique_ptr<GameStartup> game_;
  std::unique_ptr<LocalServices> services_;
  std::unique_ptr<engine::physics::World> world_;
  std::unique_ptr<engine::physics::LoopBinding> binding_;
  std::chrono::steady_clock::duration servicesTook_{};
};

}  // namespace shell
